// Shared by the data screens' tests: the system dictionary with a fresh
// model per test, the UI strings, pinned 8 x 20 metrics, a recording frame,
// counted beeps, captured message boxes and fixture definitions read from
// text.
#pragma once

#include "screens/bound_controls.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/active_object.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace sctest {

// The folder comes without a trailing slash, so callers add their own. With the variable unset,
// paths are relative to the working directory.
inline std::string Bin() {
    const char* b = std::getenv("TERMOVA_BIN_DIR");
    return b ? b : ".";
}

// A data screen host: answers WM_ZQ_ISDATASCREEN.
class DataHost : public QDialog {
public:
    DataHost() { setProperty("zqDataDialog", true); }
    std::vector<QEvent::Type> received;

protected:
    bool event(QEvent* e) override {
        // Program messages stop here and do not reach QDialog. Queries are recorded too, so a test
        // comparing the whole list must expect WM_ZQ_ISDATASCREEN in it.
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            received.push_back(m->type());
            m->setAnswer(m->type() == util::WM_ZQ_ISDATASCREEN ? 1 : 0);
            return true;
        }
        return QDialog::event(e);
    }
};

// A window that records the program messages it receives.
class Recorder : public QObject {
public:
    struct Entry {
        QEvent::Type type;
        util::ZqWParam w;
        util::ZqLParam l;
    };
    std::vector<Entry> log;
    // Not owned: the list must outlive the messages delivered here. Sharing one list with another
    // recorder shows which window was told first.
    std::vector<std::string>* order = nullptr;  // shared order of events, when set
    // One answer serves all program messages; a test that needs a refusal sets it before the
    // action.
    util::ZqResult answer = 1;
    int Count(QEvent::Type t) const {
        int n = 0;
        for (const Entry& e : log) n += e.type == t;
        return n;
    }
    // Searches from the newest entry back and gives null if the type never came. The pointer leads
    // into the log, so a further message may invalidate it.
    const Entry* Last(QEvent::Type t) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->type == t) return &*it;
        return nullptr;
    }

protected:
    bool event(QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            log.push_back({m->type(), m->wParam(), m->lParam()});
            if (order) order->push_back(std::string("frame:") + util::ZqMessageName(m->type()));
            m->setAnswer(answer);
            return true;
        }
        return QObject::event(e);
    }
};

// The database and symbol data are loaded once per process, while the model, services, counters
// and captured boxes are new for each test. What a test writes to the database is therefore still
// there for the next one.
class ScreensTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1);
        // Initialised on the first call only, so the result holds for later suites in the process,
        // a failed load included.
        static bool symbols = Extora_LoadSymbolData(0, (Bin() + "/").c_str()) != 0;
        ASSERT_TRUE(symbols);
        static bool orlimo = false;
        if (!orlimo) {
            ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
            // Reached only if the assertion passed, since a failing ASSERT returns; the next suite
            // then tries again.
            orlimo = true;
        }
    }
    void SetUp() override {
        std::string error;
        auto model = cindrel::Model::Create(Bin() + "/VetraKey.bin", &error);
        ASSERT_TRUE(model) << error;
        // Taken before the move, after which the local pointer is empty. model_ does not own the
        // model.
        model_ = model.get();
        cindrel::InstallModel(std::move(model));
        util::SetMeasuredFont(20, 8);
        util::SetScreenClientSizeOverride(QSize(1280, 1000));
        util::InitSharedGDIObjects(nullptr);
        util::g_bImmediateEvaluation = 1;
        util::g_bComplianceRulesetActive = 0;
        // Must precede the hooks set below. They capture this fixture, so TearDown resets the
        // services again before the object goes.
        screens::ResetScreenServices();
        screens::Services().topLevelFrame = [this](QWidget*) { return &frame; };
        screens::Services().beep = [this] { ++beeps; };
        // Nothing is posted: the type is noted at once, in call order, and the values are dropped.
        screens::Services().postToMainView = [this](QEvent::Type t, util::ZqWParam w, util::ZqLParam l) {
            mainView.push_back(t);
            (void)w;
            (void)l;
        };
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            // Prepared answers are used up in order, one per box. With two prepared and three
            // boxes, the third gets the default for its style. The box is recorded either way.
            if (!answers.empty()) {
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }
            return platform::SafeDefaultAnswer(r.style);
        });
        // Makes a later count of model modifications cover the test's own changes only.
        VetraExpResetModStruct();
        AllowDetailedEditing();
    }
    // The project's interface mode 1 (detailed editing).
    static void AllowDetailedEditing() {
        const long id = ZIV_GetDatabaseID("Project:InterfaceMode");
        ASSERT_GT(id, 0);
        // The digits above the lowest six are the object type: an id of 12003004 would give 12.
        const int type = static_cast<int>(id / 1000000);
        // The database outlives the test, so the object is made only when there is none; otherwise
        // each test would add another.
        if (ZIV_GetNumObjects(type, 0) == 0) ZIV_CreateObject(type, "Project");
        const int one = 1;
        ASSERT_GE(ZIV_SetBDData(id, 0, &one, 0, -1, 7), 0);
        ASSERT_TRUE(util::IsDetailedEditAllowed(0));
    }
    // The hooks go first, so that events flushed afterwards no longer call into this fixture.
    // processEvents leaves deferred deletions pending outside an event loop; the explicit send
    // carries out those made by deleteLater, while the fixture's members still exist.
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        screens::ResetScreenServices();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
    static int Key(int command, const char* name) { return KLOOMGetVetraKeywordIndex(name, command, 1); }
    // A null keyword gives keyword index 0. The keyword is looked up within its command, so the
    // command index has to come first.
    static int Dbid(const char* command, const char* keyword, int element = 0) {
        const int c = Cmd(command);
        return Extora_ComKeyArrToDBID(c, keyword ? Key(c, keyword) : 0, element);
    }
    int NewComponent(const char* command, const char* name) {
        int parent = 0;
        // A SPACE needs a FLOOR as its parent: the active one, or a new one if none is active.
        // Make a particular floor active first to place the space on it.
        if (std::string(command) == "SPACE") {
            parent = GetActiveVetraReference(Cmd("FLOOR"));
            if (parent <= 0) parent = model_->CreateComponent(Cmd("FLOOR"), "Floor");
        }
        const int ref = model_->CreateComponent(Cmd(command), name, parent);
        SetActiveVetraReference(ref, 0);
        return ref;
    }
    static bool SetFloat(const char* command, const char* keyword, float v, int ref, int element = 0) {
        const int c = Cmd(command);
        return VetraSetData(c, Key(c, keyword), &v, ref, 0, 1, element, 5, 0, 1, 0, 0, 1, 1, 1) != 0;
    }
    static float GetFloat(const char* command, const char* keyword, int ref, int* status = nullptr, int element = 0) {
        // Stays -1 if the retrieval stores nothing; ask for the status to tell that from a stored
        // -1.
        float v = -1;
        int reserved = 0;
        const int s = Extora_RetrieveFloat(Dbid(command, keyword, element), &v, &reserved, ref, -1);
        if (status) *status = s;
        return v;
    }
    // Reads a definitions text as the dialog definitions of the program.
    bool LoadDialogs(const std::string& text) {
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(testing::TempDir()) / ("screens-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path file = dir / "Dialogs.txt";
        // The unnamed stream closes at the end of the statement, so the text is on disk before it
        // is read. Each call replaces the previous file, and the process id in the folder name
        // keeps parallel runs apart.
        std::ofstream(file) << text;
        return Formvane_ReadDialogDefinitions(nullptr, (Bin() + "/VetraKey.bin").c_str(), file.string().c_str(), "",
                                              1, 0) != 0;
    }
    std::string UI(int g, int i) const {
        // Building a string from a null pointer is undefined, so a string that is not found
        // becomes empty.
        const char* s = util::GetUIString(g, i);
        return s ? s : "";
    }
    // An empty part matches any box, so this is only telling for a part known to have text.
    bool BoxWith(const std::string& part) const {
        for (const auto& b : boxes)
            if (b.text.find(part) != std::string::npos) return true;
        return false;
    }
    static void Pump() {
        // Handling one event may post another; the further rounds deliver such follow-ups.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    cindrel::Model* model_ = nullptr;
    Recorder frame;
    int beeps = 0;
    std::vector<QEvent::Type> mainView;
    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<int> answers;
    platform::MessageBoxHandler previous_;
};

// The caption keywords of a window with none.
inline const char* kNoCaption = "NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0";

}  // namespace sctest
