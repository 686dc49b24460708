// The component services on the 500-zone project of the document's
// benchmarks: a like copy of a space with 10 walls that refer to 20
// components (planning and creation, the dialogs answered by script), the
// processing and refresh after one keyword edit (the tree relabelled at
// most, never rebuilt), the delete dialog's refresh for a schedule that 100
// values name and 20 schedules are like, and the library dialog's category
// change over a main library of 2,000 entries.
#include "../../document/bench/tower.h"

#include "editing/component_services.h"
#include "editing/create_dialogs.h"
#include "editing/delete_dialog.h"
#include "editing/dlg_required.h"
#include "editing/error_manager.h"
#include "editing/library_dialogs.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "shell/main_frame.h"
#include "vaultry/vaultry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>

namespace {

// Times five editing operations on one shared project and fails a run whose work did not happen as
// intended. The first benchmark to ask for the project builds it, with a main frame whose dialogs
// are answered by code and whose tree rebuilds are only counted. Every benchmark then works on
// that same model, so what one adds must be removed or made only once. A project that could not be
// built is reported as an error by each benchmark before it touches the frame or the model.
int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
int Key(int command, const char* name) { return KLOOMGetVetraKeywordIndex(name, command, 1); }

struct Bench {
    // Declared before the frame, so it is built first and destroyed last: the frame is given a
    // pointer to this project's document.
    towerbench::Tower tower{"editing-bench", true};
    // Stays null when the project could not be built, which is why the benchmarks test the error
    // text first.
    std::unique_ptr<shell::CMainFrame> frame;
    int rebuilds = 0;
    int source = 0;
    Bench() {
        if (!tower.error.empty()) return;
        frame = std::make_unique<shell::CMainFrame>();
        frame->SetDocument(tower.doc.get());
        // Replaces the real rebuild with a count, so the edit benchmark can tell whether one was
        // asked for.
        editing::Hooks().rebuildTree = [this](int) { ++rebuilds; };
        // A modal dialog would wait for a user and stall the run, so each is answered here as soon
        // as it would open.
        frame->m_services.runModal = [](QDialog& d) {
            if (auto* c = qobject_cast<editing::CDlgCreateComponent*>(&d)) {
                c->SetMode(2);
                // One name serves every round because the previous copy is deleted before the next
                // is made; a name still in use would fail the dialog's OK check.
                c->NameEdit()->setText("Copy");
                c->OnOK();
                // Hands back what OnOK left as the result, so a refused input is not passed off as
                // an acceptance.
                return d.result();
            }
            d.done(QDialog::Accepted);
            return static_cast<int>(QDialog::Accepted);
        };
        // The source: a space with 10 walls, each referring to a schedule
        // and a construction of its own.
        cindrel::Model* m = cindrel::CurrentModel();
        const int wall = Cmd("EXTERIOR-WALL");
        source = m->CreateComponent(Cmd("SPACE"), "Src", m->NameToReference("Floor 1"));
        // Wall i gets schedule i and construction i, none shared, so a copy of the space has 10
        // children and 10 x 2 = 20 assignments to plan.
        for (int i = 1; i <= 10; ++i) {
            const int w = m->CreateComponent(wall, "Src W" + std::to_string(i), source);
            const int sch = m->CreateComponent(Cmd("SCHEDULE"), "Src Sch" + std::to_string(i));
            const int con = m->CreateComponent(Cmd("CONSTRUCTION"), "Src Con" + std::to_string(i));
            // The assignment takes a symbol index, not a component reference, hence the conversion
            // of sch first.
            m->SetSymbol(w, Key(wall, "VENT-SCHEDULE"), 0, VetraComRefToSymbolIndex(Cmd("SCHEDULE"), sch, 0, 0, 0, 0));
            m->SetSymbol(w, Key(wall, "CONSTRUCTION"), 0,
                         VetraComRefToSymbolIndex(Cmd("CONSTRUCTION"), con, 0, 0, 0, 0));
        }
        SetActiveVetraReference(source, 0);
        // Drops the modifications recorded while the source was built, so they do not count
        // towards the first timed operation.
        VetraExpResetModStruct();
    }
};

// Built on the first call, not at program start: the frame is a widget, and Qt needs the
// application object, made in main, to exist before any widget.
Bench& B() {
    static Bench b;
    return b;
}

void BM_LikeCopyOfASpaceWith10ChildrenAnd20Assignments(benchmark::State& state) {
    Bench& b = B();
    if (!b.tower.error.empty()) {
        state.SkipWithError(b.tower.error.c_str());
        return;
    }
    const int commands[] = {Cmd("SPACE"), Cmd("EXTERIOR-WALL"), Cmd("SCHEDULE"), Cmd("CONSTRUCTION")};
    std::map<int, int> before;
    // Taken once before the loop, as the mark each round's clean-up returns to.
    for (int c : commands) before[c] = VetraExpGetCommandNumOccurences(c);
    for (auto _ : state) {
        // Set again each round so that every copy starts from the same active space, whatever the
        // last creation left active.
        SetActiveVetraReference(b.source, 0);
        if (b.frame->CreateComponent(Cmd("SPACE"), nullptr, false, 2, 0) != 1) {
            state.SkipWithError("the copy failed");
            break;
        }
        state.PauseTiming();
        int made = 0;
        for (int c : commands) {
            const int first = VetraExpGetFirstCommandReference(c);
            // Deletes from the last component backwards, so the positions still to be deleted do
            // not shift. With 12 before and 22 now, n runs from 22 to 13 and the references from
            // first + 21 down to first + 12.
            for (int n = VetraExpGetCommandNumOccurences(c); n > before[c]; --n, ++made)
                Extora_DeleteComponent(c, first + n - 1);
        }
        state.counters["components"] = made;
        // The deletions are modifications too; cleared here, they stay out of the next timed copy.
        VetraExpResetModStruct();
        state.ResumeTiming();
    }
}
// Each copy is removed again outside the timing (slow on this model): a
// fixed number of copies.
BENCHMARK(BM_LikeCopyOfASpaceWith10ChildrenAnd20Assignments)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ProcessAndRefreshAfterOneKeywordEdit(benchmark::State& state) {
    Bench& b = B();
    if (!b.tower.error.empty()) {
        state.SkipWithError(b.tower.error.c_str());
        return;
    }
    const int space = Cmd("SPACE"), area = Key(space, "AREA");
    const int s = cindrel::CurrentModel()->NameToReference("S250");
    // The count is shared by all benchmarks, so rebuilds asked for by earlier ones are dropped
    // first.
    b.rebuilds = 0;
    float value = 1000;
    for (auto _ : state) {
        // A new value each round (1001, 1002, ...), so no round writes what the last one left.
        value += 1;
        // Leaves the list holding just the edit that follows.
        VetraExpResetModStruct();
        VetraSetData(space, area, &value, s, 0, 1, 0, 5, 0, 1, 0, 0, 1, 1, 1);
        editing::g_bUserEdit = 1;
        const bool stands = b.frame->ProcessVetraMods(nullptr, true);
        b.frame->RefreshAfterVetraMods(false, false);
        // Cleared before the result is looked at, so leaving the loop early cannot leave the
        // program-wide flag set.
        editing::g_bUserEdit = 0;
        if (!stands) {
            state.SkipWithError("the edit did not stand");
            break;
        }
    }
    if (b.rebuilds != 0) state.SkipWithError("the tree was rebuilt");
}
BENCHMARK(BM_ProcessAndRefreshAfterOneKeywordEdit)->Unit(benchmark::kMillisecond);

void BM_DeleteDialogRefreshWith100ValuesAnd20Linked(benchmark::State& state) {
    Bench& b = B();
    if (!b.tower.error.empty()) {
        state.SkipWithError(b.tower.error.c_str());
        return;
    }
    cindrel::Model* m = cindrel::CurrentModel();
    const int schedule = Cmd("SCHEDULE"), space = Cmd("SPACE");
    static int target = 0;
    // The library calls a benchmark function several times to settle its iteration count; the
    // static target keeps the schedules from being made again on each call.
    if (target == 0) {
        target = m->CreateComponent(schedule, "Bench Deleted");
        const int symbol = m->SymbolOfReference(target);
        for (int i = 1; i <= 20; ++i) m->SetLike(m->CreateComponent(schedule, "Bench Like " + std::to_string(i)), target);
        const int people = Key(space, "PEOPLE-SCHEDULE");
        for (int i = 1; i <= 100; ++i) m->SetSymbol(m->NameToReference("S" + std::to_string(i)), people, 0, symbol);
    }
    editing::CDlgDeleteComponent dialog(schedule, target, nullptr);
    // The constructor has already filled the state, so a set-up that fell short is caught before a
    // refresh over too little work is timed.
    if (dialog.State().counts.assignments < 100 || dialog.State().counts.linked < 20) {
        state.SkipWithError("the schedule has not its 100 values and 20 linked schedules");
        return;
    }
    for (auto _ : state) dialog.Refresh();
    state.counters["values"] = dialog.State().counts.assignments;
    state.counters["linked"] = dialog.State().counts.linked;
}
BENCHMARK(BM_DeleteDialogRefreshWith100ValuesAnd20Linked)->Unit(benchmark::kMillisecond);

void BM_LibraryCategoryChangeOver2000Entries(benchmark::State& state) {
    Bench& b = B();
    if (!b.tower.error.empty()) {
        state.SkipWithError(b.tower.error.c_str());
        return;
    }
    // A main library of 2,000 materials in two categories, in a folder of
    // its own.
    const std::string folder = QDir::tempPath().toStdString() + "/editing-bench-library";
    QDir().mkpath(QString::fromStdString(folder));
    {
        // Binary keeps the written CR LF pairs as they are on every platform; the enclosing block
        // closes the file before the library is opened.
        std::ofstream out(folder + "/Standard.lib", std::ios::binary);
        out << "$CATEGORY MATERIAL 1 First\r\n$CATEGORY MATERIAL 2 Second\r\n";
        for (int i = 0; i < 2000; ++i) {
            std::string name = "Material " + std::to_string(i);
            // Pads the name to a fixed 32 columns: "Material 7" has 10 characters and gets 22
            // spaces.
            name.resize(32, ' ');
            // Even i goes to category 1 and odd i to category 2, 1,000 entries each.
            out << "$LIBRARY-ENTRY " << name << "MATERIAL        " << (i % 2 + 1) << "\r\n$Bench entry\r\n"
                << "   THICKNESS = 0.1\r\n   ..\r\n";
        }
    }
    vaultry::CloseAll();
    vaultry::SetLibraryFolder(folder);
    vaultry::SetCommandLookup([](const char* n) { return KLOOMGetVetraCommandIndex(n, 0); });
    editing::CDlgLibrary dialog(Cmd("MATERIAL"), nullptr, 0);
    if (dialog.Categories()->count() != 2) {
        state.SkipWithError("the library's two categories are not offered");
        return;
    }
    int category = 0;
    for (auto _ : state) {
        // Alternates 1, 0, 1, ..., so each round really changes the category; this relies on
        // exactly two being offered.
        category = 1 - category;
        dialog.Categories()->setCurrentIndex(category);
        dialog.OnCategoryChange();
    }
    state.counters["entries"] = dialog.Entries()->count();
    vaultry::CloseAll();
    vaultry::SetLibraryFolder("");
}
BENCHMARK(BM_LibraryCategoryChangeOver2000Entries)->Unit(benchmark::kMillisecond);

// The error manager's refresh (the tree plan and the tree's items) over
// 5,000 stored errors of 50 commands, on the project's components.
void BM_ErrorManagerRefreshOver5000Errors(benchmark::State& state) {
    Bench& b = B();
    if (!b.tower.error.empty()) {
        state.SkipWithError(b.tower.error.c_str());
        return;
    }
    const std::vector<int> order = editing::ConfiguredCommandOrder();
    std::vector<int> commands(order.begin(), order.begin() + std::min<size_t>(50, order.size()));
    const int space = Cmd("SPACE");
    const int spaces = VetraExpGetCommandNumOccurences(space);
    std::vector<shell::VetraErrorStore>& store = b.tower.doc->m_errorStore;
    store.clear();
    for (int i = 0; i < 5000; ++i) {
        shell::VetraErrorStore e;
        // Every fifth error belongs to a space, the rest cycle through the list: i = 10 gives a
        // space, i = 7 with 50 commands gives commands[7].
        e.command = i % 5 == 0 ? space : commands[static_cast<size_t>(i) % commands.size()];
        // Space errors are spread over the existing spaces, i = 505 with 501 spaces taking index
        // 4; the test for spaces > 0 also guards the remainder against division by zero. Other
        // errors carry symbol 0.
        e.symbol = e.command == space && spaces > 0
                       ? VetraExpGetSymbolIndexOfReference(CindrelGetReferenceIndex(space, i % spaces, 1))
                       : 0;
        e.message = "Error " + std::to_string(i) + " of the benchmark: a value lies outside its range.";
        store.push_back(e);
    }
    editing::CDlgVetraErrors dialog(b.tower.doc.get(), "Errors", nullptr);
    for (auto _ : state) dialog.Refresh();
    state.counters["rows"] = static_cast<double>(dialog.Tree()->topLevelItemCount());
    // The store belongs to the shared document, so it is emptied for whatever runs next.
    store.clear();
}
BENCHMARK(BM_ErrorManagerRefreshOver5000Errors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
