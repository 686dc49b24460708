// The drawing dialogs offscreen on a small host that keeps the drawing the
// floor's diagram data names, over the real building-database definition,
// the start-up rule lists and a model of floors made here.
#include "geometry/cad_host.h"
#include "geometry/dlg_acad_layer_list.h"
#include "geometry/dlg_acad_prop.h"

#include "cadmesh/cadmesh.h"
#include "cindrel/model.h"
#include "document/diag_data.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace view2d {
namespace {

namespace fs = std::filesystem;

// Environment variables let the build point the tests at its output; without them the paths fall
// back to the working directory here and to its parent in Source below.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

// Records the program's messages it receives.
class Receiver : public QWidget {
public:
    // Holds copies of the event's values, because the event itself does not outlive its delivery.
    struct Message {
        QEvent::Type type;
        util::ZqWParam w;
        util::ZqLParam l;
    };
    std::vector<Message> messages;
    // A program message is recorded, answered with 1 and stopped here by returning true. Other
    // events must go on to QWidget, or the widget would lose its ordinary handling of show, focus
    // and the like.
    bool event(QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            messages.push_back({m->type(), m->wParam(), m->lParam()});
            m->setAnswer(1);
            return true;
        }
        return QWidget::event(e);
    }
    // Counts one message type, so a test can ignore other types that arrive in between.
    int Count(QEvent::Type t) const {
        int n = 0;
        for (const Message& m : messages) n += m.type == t ? 1 : 0;
        return n;
    }
};

// The host side the dialogs talk to. State sits in public members: the dialogs change it through
// the interface, and the tests then read it directly. The blink and redraw calls only bump
// counters, so a test can tell that a call came without anything being painted.
class Host : public ICadDrawingHost {
public:
    // Not owned; the fixture sets it after making the document and keeps both alive for the test.
    shell::CZq2Doc* doc = nullptr;
    Receiver window, frame;
    int last = -1, current = -1, starts = 0, stops = 0, redraws = 0;
    std::vector<int> selected, drawn;
    CAutoCadData* bound = nullptr;

    int CadEditKind() const override { return 0; }
    // Goes from the active floor to the name in its C-DIAGRAM-DATA keyword, then to the index of
    // the DiagData object with that name. With no active floor or an empty name the result is -1.
    // It is worked out afresh on each call, so it follows a change of floor or a floor that has
    // been given a copy of its diagram data.
    int CadDiagDataIndex() const override {
        cindrel::Model* m = cindrel::CurrentModel();
        const int command = m->CommandIndex("FLOOR");
        const int active = m->Active(command);
        if (active <= 0) return -1;
        const std::string name = m->Get(active, m->KeywordIndex(command, "C-DIAGRAM-DATA"), 0).text;
        return name.empty() ? -1 : ZIV_GetObjectIndex(ZIV_GetDBComponentID("DiagData"), name.c_str());
    }
    void SetLastDiagDataIndex(int i) override { last = i; }
    int LastDiagDataIndex() const override { return last; }
    // Finds the document's drawing whose name equals the CADFileComp text of the active floor's
    // diagram data. Clearing bound first matters: the early return, an empty name and a name no
    // drawing carries then all leave it null, not on the previous drawing.
    void BindCadDrawing() override {
        bound = nullptr;
        std::string name;
        const int diag = CadDiagDataIndex();
        if (diag < 0) return;
        // Despite its name, the call fills the local string from the database here; the last
        // argument picks the DiagData object.
        ZIV_SetDataString(ZIV_GetDatabaseID("DiagData:CADFileComp"), name, 1, 0, -1, diag);
        for (auto& d : doc->m_drawings)
            if (!name.empty() && d->GetName() == name) bound = d.get();
    }
    CAutoCadData* BoundCadDrawing() const override { return bound; }
    void StartCadLayerBlink() override { ++starts; }
    void StopCadLayerBlink() override { ++stops; }
    void DrawCadLayer(int layer) override { drawn.push_back(layer); }
    // Handed out by reference, as the selection below is, so the dialog writes straight into the
    // members the tests compare.
    int& CurrentCadLayer() override { return current; }
    std::vector<int>& SelectedCadLayers() override { return selected; }
    void RedrawCad(bool) override { ++redraws; }
    QWidget* CadWindow() override { return &window; }
    QObject* CadFrame() override { return &frame; }
    shell::CZq2Doc* CadDocument() override { return doc; }
};

// The office outline in feet on four layers, one of them empty.
const char* const kOffice =
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
    "0\nLAYER\n2\nWalls\n70\n0\n62\n7\n0\nLAYER\n2\nZones\n70\n0\n62\n7\n"
    "0\nLAYER\n2\nEmpty\n70\n0\n62\n7\n0\nLAYER\n2\nDoors\n70\n0\n62\n7\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\nWalls\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n"
    "0\nLWPOLYLINE\n8\nZones\n90\n4\n70\n1\n10\n15\n20\n15\n10\n85\n20\n15\n10\n85\n20\n45\n10\n15\n20\n45\n"
    "0\nARC\n8\nDoors\n10\n48.5\n20\n0.5\n30\n0\n40\n3\n50\n0\n51\n90\n"
    "0\nENDSEC\n0\nEOF\n";
// The same in millimetres.
const char* const kOfficeMm =
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\nWalls\n90\n4\n70\n1\n10\n0\n20\n0\n10\n30480\n20\n0\n10\n30480\n20\n18288\n10\n0\n20\n18288\n"
    "0\nENDSEC\n0\nEOF\n";

// Gives each test a fresh database, model, document and temporary directory, and replaces the
// message box and file dialog by queues, so no test waits for a user. A test puts its replies in
// answers and files before the step that needs them, and reads what was asked from boxes,
// fileDialogs and lastFilter.
class CadDialogs : public ::testing::Test {
protected:
    // The strings and the start-up rules are read once for the whole suite. The rules have to be
    // there before a test picks a new file, since they make the CADFile component.
    static void SetUpTestSuite() {
        ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1);
        ASSERT_NE(RuleProcRead((Source() + "/data/rules/Startup.rul").c_str(), 1), 0) << RuleProcGetLastError();
    }
    // The database is opened before the model is installed and before objects are created or
    // component IDs looked up. The document comes last, and the host gets its pointer only then.
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
        std::string error;
        auto m = cindrel::Model::Create(Bin() + "/VetraKey.bin", &error);
        ASSERT_TRUE(m) << error;
        // The plain pointer is taken before ownership moves to the installed model. It stays
        // usable until TearDown installs nullptr.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Office"), nullptr);
        diagType = ZIV_GetDBComponentID("DiagData");
        cadType = ZIV_GetDBComponentID("CADFile");
        // The process number in the name keeps test processes running side by side out of each
        // other's files.
        dir = fs::path(testing::TempDir()) / ("cad-dialogs-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Records the text, then takes the next queued answer. With an empty queue the answer is
        // IDNO, so an unexpected box does not hang the run but still shows up in boxes.
        previousBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) -> int {
            boxes.push_back(r.text);
            if (answers.empty()) return platform::IDNO;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // An empty queue acts as Cancel, and so does a queued empty path. The count goes up before
        // that choice, so cancelled dialogs are counted too.
        previousFile = shell::SetFileDialogHook([this](const shell::FileDialogRequest& r, std::string& path) {
            ++fileDialogs;
            lastFilter = r.filters;
            if (files.empty()) return false;
            path = files.front();
            files.pop_front();
            return !path.empty();
        });
        doc = std::make_unique<shell::CZq2Doc>();
        host.doc = doc.get();
    }
    // Takes things down in the opposite order: the document goes while the model and database are
    // still open, the earlier handlers come back before the next test, and the directory is
    // removed last.
    void TearDown() override {
        doc.reset();
        shell::SetFileDialogHook(previousFile);
        platform::SetMessageBoxHandler(previousBox);
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
        fs::remove_all(dir);
    }
    // Adds a floor that names the given diagram data and returns its reference, the value
    // SetActive expects. It does not make the floor active; several floors may name the same
    // diagram data, which is how the sharing tests are built.
    int Floor(const std::string& name, const char* diagram) {
        cindrel::ModelBuilder b(*model);
        b.Add("FLOOR", name);
        b.Set("C-DIAGRAM-DATA", diagram);
        return b.ref();
    }
    // A new object goes to the end of its type's list, so its index is the count less one: the
    // first diagram data gets 0, which later calls pass as the object number.
    int NewDiag(const char* name) {
        EXPECT_NE(ZIV_CreateObject(diagType, name), nullptr);
        return ZIV_GetNumObjects(diagType) - 1;
    }
    std::string Write(const std::string& name, const char* text) {
        // Binary mode keeps the line ends as written. The unnamed stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    // Reads a property of one object as text. The string stays empty when nothing is put into it,
    // so a test that expects text also checks that it is not empty.
    std::string Text(const char* property, int object) const {
        std::string s;
        ZIV_SetDataString(ZIV_GetDatabaseID(property), s, 1, 0, -1, object);
        return s;
    }
    // One floor on its own diagram data with the office drawing read and
    // assigned through the dialog's new-file entry.
    void OneFloorWithTheOffice() {
        // D1 becomes DiagData 0 and the office drawing CADFile 0, the indices the tests rely on
        // afterwards. The floor must be active before the dialog runs, because the host finds the
        // diagram data through it.
        NewDiag("D1");
        model->SetActive(Floor("F1", "D1"));
        files.push_back(Write("office.dxf", kOffice));
        CDlgAcadProp dlg(nullptr, &host, nullptr);
        Choose(dlg, kCadFileNew);
        ASSERT_EQ(doc->m_drawings.size(), 1u);
        host.BindCadDrawing();
        ASSERT_NE(host.bound, nullptr);
    }
    // Picks the entry by its item data, not its row, then calls the handler directly. The handler
    // thus runs even when the row does not change, which the tests of choosing the same entry
    // twice need.
    static void Choose(CDlgAcadProp& dlg, int itemData) {
        dlg.FileList()->setCurrentIndex(dlg.FileList()->findData(itemData));
        dlg.OnFileSelection();
    }

    // Owned by the installed model, not by the fixture.
    cindrel::Model* model = nullptr;
    int diagType = 0, cadType = 0;
    fs::path dir;
    // The handlers found at SetUp, kept so that TearDown can put them back.
    platform::MessageBoxHandler previousBox;
    shell::FileDialogHook previousFile;
    std::vector<std::string> boxes;
    std::deque<int> answers;
    std::deque<std::string> files;
    int fileDialogs = 0;
    std::vector<std::pair<std::string, std::string>> lastFilter;
    std::unique_ptr<shell::CZq2Doc> doc;
    Host host;
};

TEST_F(CadDialogs, ANewFileIsReadAssignedAndStored) {
    OneFloorWithTheOffice();
    EXPECT_EQ(fileDialogs, 1);
    ASSERT_EQ(lastFilter.size(), 2u);
    EXPECT_EQ(lastFilter[0].first, "AutoCAD DWG Files (*.dwg)");
    EXPECT_EQ(lastFilter[1].second, "*.dxf");
    // The rule list's CADFile, named by the diagram data, its five values
    // stored by Apply with status 7, its path relative to the project.
    ASSERT_EQ(ZIV_GetNumObjects(cadType), 1);
    const std::string name = Text("DiagData:CADFileComp", 0);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(doc->m_drawings[0]->GetName(), name);
    EXPECT_EQ(doc->m_drawings[0]->GetOrlimoCADFileComponentIndex(), 0);
    for (const char* p : {"CADFile:ScaleUnits", "CADFile:ScaleValue", "CADFile:OriginX", "CADFile:OriginY", "CADFile:Azimuth"})
        EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID(p), 0, 0), 7) << p;
    EXPECT_EQ(Text("Project:DWGFileName", 0), (dir / "office.dxf").string());
    EXPECT_EQ(host.window.Count(util::WM_ZQ_GEOMETRYCHANGED), 0) << "posted, not yet delivered";
    // Delivers what was posted to the window; no event loop runs in the test, so the message would
    // otherwise stay queued.
    QApplication::processEvents();
    EXPECT_EQ(host.window.Count(util::WM_ZQ_GEOMETRYCHANGED), 1);
    // The layers' flags stored for the diagram data.
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:ShowCADLayer[3]"), 0, 0), 7);
    EXPECT_TRUE(boxes.empty());
}

// Edge cases of the values: a table of (units entry, 1 CAD Unit =, message, focus, scale).
TEST_F(CadDialogs, ApplyChecksTheUnitsAndStoresTheScale) {
    // The scale is drawing units per foot. Metres with 0.001 give 0.3048 / 0.001 = 304.8, inches
    // with 1 give 12, and centimetres with 2 give 30.48 / 2 = 15.24.
    OneFloorWithTheOffice();
    CAutoCadData& d = *host.bound;
    struct Case {
        int units;
        const char* value;
        const char* message;  // "" none
        const char* focus;
        double scale;         // drawing units a foot after a good Apply
        int result;
    } cases[] = {
        {3, "0.001", "", "", 304.8, 1},
        {0, "1", "", "", 12, 1},
        {3, "0", "The number of CAD drawing units must be positive.", "1078", 12, 0},
        {3, "-2", "The number of CAD drawing units must be positive.", "1078", 12, 0},
        {-1, "1", "Please specifiy and unit type for the CAD Drawing Units", "1080", 12, 0},
        {1, "x", "Please enter a number.", "1078", 12, 0},
        {2, "2", "", "", 15.24, 1},
    };
    // The rows work on one drawing, so their order counts: the four refused rows expect 12 because
    // the second row left that scale. A refused Apply returns 0, shows one message, puts the focus
    // on the field at fault and leaves the scale alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CDlgAcadProp dlg(&d, &host, nullptr);
        dlg.show();
        // An index of -1 leaves the list with no entry chosen, which is the case of the missing
        // unit.
        dlg.UnitsList()->setCurrentIndex(c.units);
        dlg.ScaleEdit()->setText(c.value);
        boxes.clear();
        EXPECT_EQ(dlg.ApplyProperties(), c.result);
        if (*c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.message);
            ASSERT_NE(dlg.focusWidget(), nullptr);
            EXPECT_EQ(dlg.focusWidget()->objectName().toStdString(), c.focus);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_NEAR(d.m_scale, c.scale, 1e-4);
    }
    // Metres with 0.001 stored, and the dialog opened again shows 0.001.
    {
        // The last row left 15.24, so this Apply has a real change to make. The block ends the
        // dialog's life, and the one opened next must take its values from what was stored.
        CDlgAcadProp dlg(&d, &host, nullptr);
        dlg.UnitsList()->setCurrentIndex(3);
        dlg.ScaleEdit()->setText("0.001");
        ASSERT_EQ(dlg.ApplyProperties(), 1);
    }
    EXPECT_NEAR(d.m_scale, 304.8, 1e-4);
    CDlgAcadProp again(&d, &host, nullptr);
    EXPECT_EQ(again.UnitsList()->currentIndex(), 3);
    EXPECT_EQ(again.ScaleEdit()->text(), "0.001");
    EXPECT_EQ(again.Message().toStdString(), util::GetUIString(47, 2));
    // Starts at a value that is not a valid entry, so a read that puts nothing here fails the
    // check below.
    int units = -1;
    float value = 0;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("CADFile:ScaleUnits"), &units, 0, -1, 0);
    ZIV_SetDataFloat(ZIV_GetDatabaseID("CADFile:ScaleValue"), &value, 0, 0, 0);
    EXPECT_EQ(units, 3);
    EXPECT_FLOAT_EQ(value, 0.001f);
}

TEST_F(CadDialogs, ADrawingWithoutLayersStoresNothing) {
    NewDiag("D1");
    model->SetActive(Floor("F1", "D1"));
    // The component exists and the drawing points at it, so a store would have somewhere to go and
    // would show in the status.
    ASSERT_NE(ZIV_CreateObject(cadType, "Nothing"), nullptr);
    CAutoCadData empty;
    ASSERT_TRUE(empty.ReadBuffer("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", "e.dxf", "Nothing"));
    empty.SetOrlimoCADFileComponentIndex(0);
    CDlgAcadProp dlg(&empty, &host, nullptr);
    dlg.UnitsList()->setCurrentIndex(3);
    // The same 0 is refused for a drawing with layers. Here Apply returns 1 without a message, so
    // the empty drawing is recognised before the values are checked.
    dlg.ScaleEdit()->setText("0");
    EXPECT_EQ(dlg.ApplyProperties(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("CADFile:ScaleUnits"), 0, 0), 0);
    // No drawing at all: success too.
    CDlgAcadProp none(nullptr, &host, nullptr);
    EXPECT_EQ(none.ApplyProperties(), 1);
}

TEST_F(CadDialogs, TheFileListsEntries) {
    OneFloorWithTheOffice();
    // Only one path is queued: the first new-file choice takes it, and the second finds the queue
    // empty and counts as cancelled.
    files.push_back(Write("mm.dxf", kOfficeMm));
    {
        CDlgAcadProp dlg(host.bound, &host, nullptr);
        QComboBox* list = dlg.FileList();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0).toStdString(), util::GetUIString(15, 0));
        EXPECT_EQ(list->itemText(1).toStdString(), util::GetUIString(15, 32));
        EXPECT_EQ(list->itemData(0).toInt(), kCadFileNone);
        EXPECT_EQ(list->itemData(1).toInt(), kCadFileNew);
        // A drawing's entry carries its index in the document as item data, while the two fixed
        // entries carry their own constants. Row 2 is therefore drawing 0.
        EXPECT_EQ(list->itemData(2).toInt(), 0);
        EXPECT_EQ(list->currentIndex(), 2) << "the diagram data's drawing";
        EXPECT_EQ(dlg.FileChoice(), 0);
        // The same entry again changes nothing.
        host.frame.messages.clear();
        Choose(dlg, 0);
        EXPECT_TRUE(host.frame.messages.empty());
        EXPECT_EQ(fileDialogs, 1);
        // The new-file entry: a millimetre drawing, proposed in metres with 0.001.
        Choose(dlg, kCadFileNew);
        EXPECT_EQ(fileDialogs, 2);
        ASSERT_EQ(doc->m_drawings.size(), 2u);
        EXPECT_EQ(dlg.Drawing(), doc->m_drawings[1].get());
        EXPECT_EQ(dlg.UnitsIndex(), 3);
        EXPECT_NEAR(dlg.ScaleValue(), 0.001, 1e-7);
        // One millimetre is 0.001 metre, so a foot is 304.8 drawing units; the 30480 wide outline
        // is then 100 feet, as in the office drawing.
        EXPECT_NEAR(doc->m_drawings[1]->m_scale, 304.8, 1e-3);
        EXPECT_EQ(ZIV_GetNumObjects(cadType), 2);
        EXPECT_EQ(list->count(), 4);
        // It again: the file dialog opens each time (cancelled here).
        Choose(dlg, kCadFileNew);
        EXPECT_EQ(fileDialogs, 3);
        // After a cancelled choice the dialog holds no drawing, although the one read before stays
        // in the document.
        EXPECT_EQ(dlg.Drawing(), nullptr);
        // The first entry empties CADFileComp and tells the frame.
        host.frame.messages.clear();
        Choose(dlg, kCadFileNone);
        EXPECT_EQ(Text("DiagData:CADFileComp", 0), "");
        ASSERT_EQ(host.frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
        EXPECT_EQ(host.frame.messages[0].w, 2u);
        EXPECT_EQ(host.frame.messages[0].l, ZIV_GetDatabaseID("DiagData:CADFileComp"));
        // The test has not called BindCadDrawing itself, so the dialog did: it must rebind after
        // emptying the name, or the host would go on showing the old drawing.
        EXPECT_EQ(host.bound, nullptr);
        // Choosing the first drawing reads its placement into the dialog.
        Choose(dlg, 0);
        EXPECT_EQ(Text("DiagData:CADFileComp", 0), doc->m_drawings[0]->GetName());
        // The office drawing is in feet, entry 1, so the dialog has dropped the metres left from
        // the other drawing.
        EXPECT_EQ(dlg.UnitsIndex(), 1);
        EXPECT_EQ(host.bound, doc->m_drawings[0].get());
    }
}

// The rule list makes a CADFile before the read: a file that cannot be read
// leaves no component and the diagram data naming what it named before.
TEST_F(CadDialogs, AReadFailureRemovesTheNewComponent) {
    OneFloorWithTheOffice();
    const std::string before = Text("DiagData:CADFileComp", 0);
    // A LINE whose coordinate is not a number, in a file that stops without ENDSEC or EOF.
    files.push_back(Write("broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n10\nnan\n"));
    CDlgAcadProp dlg(host.bound, &host, nullptr);
    boxes.clear();
    Choose(dlg, kCadFileNew);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "An error occurred while trying to read in the AutoCAD file.");
    EXPECT_EQ(dlg.Drawing(), nullptr);
    // Only the office drawing's component is left; the one the rules made for the broken file is
    // gone again.
    EXPECT_EQ(ZIV_GetNumObjects(cadType), 1);
    EXPECT_EQ(Text("DiagData:CADFileComp", 0), before);
    EXPECT_EQ(doc->m_drawings.size(), 1u);
    // The two fixed entries and the office drawing; the failed file adds no entry.
    EXPECT_EQ(dlg.FileList()->count(), 3);
}

// Three floors on one diagram data: the question; Yes gives the active floor
// a copy, Cancel puts the file list back.
TEST_F(CadDialogs, SharedDiagramDataAsksFirst) {
    OneFloorWithTheOffice();
    // The second floor is made active, so the message must name F2 and count F1 and F3 as the
    // other two.
    const int f2 = Floor("F2", "D1");
    Floor("F3", "D1");
    model->SetActive(f2);
    CDlgAcadProp dlg(host.bound, &host, nullptr);
    answers = {platform::IDCANCEL};
    Choose(dlg, kCadFileNone);
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves its rest open.
    EXPECT_EQ(boxes[0].rfind("The CAD file assignment being changed is assigned to the active floor, 'F2', in addition to 2 other floors", 0), 0u)
        << boxes[0];
    // Cancel must undo the list as well as skip the store: the row returns to the drawing, the
    // name stays and no copy is made.
    EXPECT_EQ(dlg.FileList()->currentIndex(), 2);
    EXPECT_EQ(Text("DiagData:CADFileComp", 0), doc->m_drawings[0]->GetName());
    EXPECT_EQ(ZIV_GetNumObjects(diagType), 1);
    answers = {platform::IDYES};
    boxes.clear();
    Choose(dlg, kCadFileNone);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(ZIV_GetNumObjects(diagType), 2);
    EXPECT_EQ(host.last, 1);
    // The host reads the floor's own keyword, so index 1 shows that the active floor now names the
    // copy.
    EXPECT_EQ(host.CadDiagDataIndex(), 1);
    EXPECT_EQ(Text("DiagData:CADFileComp", 1), "") << "the copy changed";
    EXPECT_EQ(Text("DiagData:CADFileComp", 0), doc->m_drawings[0]->GetName()) << "the other floors keep theirs";
}

// ---- the layers dialog ------------------------------------------------------------------

std::vector<std::string> Column(QTreeWidget* list, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) out.push_back(list->topLevelItem(r)->text(column).toStdString());
    return out;
}

TEST_F(CadDialogs, TheLayersListAndItsButtons) {
    OneFloorWithTheOffice();
    CAutoCadData& d = *host.bound;
    CDlgAcadLayerList dlg(&d, &host, nullptr);
    QTreeWidget* list = dlg.List();
    // The layer without entities is not listed; columns and their widths.
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Walls", "Zones", "Doors"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"Visible", "Visible", "Visible"}));
    // Row and layer numbers part ways after the empty layer: the third row is layer 3. The row's
    // item data keeps the layer's own index, which code going from row to layer has to use.
    EXPECT_EQ(list->topLevelItem(2)->data(0, Qt::UserRole).toInt(), 3);
    EXPECT_EQ(list->headerItem()->text(1), "Num Entities");
    EXPECT_EQ(list->columnWidth(0), 300);
    EXPECT_TRUE(list->isColumnHidden(3));
    EXPECT_EQ(dlg.DoneButton()->text().toStdString(), util::GetUIString(14, 0));
    // A box switched twice: toggle count 0, the layer as it was.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(d.GetLayer(1)->IsVisible());
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Invisible");
    EXPECT_EQ(dlg.ToggleCounts()[1], 1);
    EXPECT_EQ(dlg.HighlightedLayer(), 1);
    EXPECT_EQ(host.current, 1);
    EXPECT_GE(host.starts, 1);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dlg.ToggleCounts()[1], 0);
    EXPECT_TRUE(d.GetLayer(1)->IsVisible());
    // Select All, then De-Select All: no layer left blinking.
    dlg.SelectAllButton()->click();
    EXPECT_EQ(dlg.SelectAllButton()->text(), "&De-Select All Layers");
    // The selection holds layer indices, not rows, so the empty layer 2 is skipped.
    EXPECT_EQ(host.selected, (std::vector<int>{0, 1, 3}));
    dlg.SelectAllButton()->click();
    EXPECT_EQ(dlg.SelectAllButton()->text(), "&Select All Layers");
    EXPECT_TRUE(host.selected.empty());
    // Un-Check All, then Check All.
    dlg.UncheckAllButton()->click();
    EXPECT_EQ(dlg.UncheckAllButton()->text(), "&Check All Layers");
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"Invisible", "Invisible", "Invisible"}));
    // There is one count per listed row, three here, though the drawing has four layers.
    EXPECT_EQ(dlg.ToggleCounts(), (std::vector<int>{1, 1, 1}));
    dlg.UncheckAllButton()->click();
    EXPECT_EQ(dlg.UncheckAllButton()->text(), "&Un-Check All Layers");
    EXPECT_EQ(dlg.ToggleCounts(), (std::vector<int>{0, 0, 0}));
    // Reset All: the visibility at opening, no toggles, nothing selected.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dlg.SelectAllButton()->click();
    // Earlier steps may have stopped the blinking already, so the check compares with the count
    // just before Reset.
    const int stops = host.stops;
    dlg.ResetButton()->click();
    EXPECT_GT(host.stops, stops);
    EXPECT_TRUE(d.GetLayer(0)->IsVisible());
    EXPECT_EQ(dlg.ToggleCounts(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(host.selected.empty());
    EXPECT_EQ(dlg.SelectAllButton()->text(), "&Select All Layers");
    // Done with no net change asks and stores nothing.
    host.frame.messages.clear();
    boxes.clear();
    // Assigning the drawing has already stored layer flags, so the test compares the status before
    // and after Done and does not expect it to be unset.
    const int status = ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:ShowCADLayer[0]"), 0, 0);
    dlg.DoneButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(host.frame.messages.empty());
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:ShowCADLayer[0]"), 0, 0), status);
}

TEST_F(CadDialogs, AllLayersEmptyGiveAnEmptyList) {
    CAutoCadData d;
    ASSERT_TRUE(d.ReadBuffer("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA\n70\n0\n62\n1\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
                             "e.dxf", "E"));
    ASSERT_EQ(d.GetNumLayers(), 1);
    CDlgAcadLayerList dlg(&d, &host, nullptr);
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 0);
    // With nothing listed there is nothing to select, so the button must keep its caption and not
    // turn into De-Select.
    dlg.SelectAllButton()->click();
    EXPECT_EQ(dlg.SelectAllButton()->text(), "&Select All Layers");
}

TEST_F(CadDialogs, CancelRestoresTheStoredVisibility) {
    OneFloorWithTheOffice();
    CAutoCadData& d = *host.bound;
    // The project stored Zones hidden.
    const int zero = 0;
    // Hides Zones in the database only; the next call carries the stored flags over to the
    // drawing's layers.
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("DiagData:ShowCADLayer[1]"), 0, &zero, 0, 0), 0);
    d.ApplyProjectDWGLayerVisibilityFlags(0);
    ASSERT_FALSE(d.GetLayer(1)->IsVisible());
    CDlgAcadLayerList dlg(&d, &host, nullptr);
    // One layer is changed in each direction, so Cancel cannot pass by simply showing or hiding
    // everything.
    dlg.List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dlg.List()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(d.GetLayer(1)->IsVisible());
    // reject is virtual, so calling it through QDialog still reaches an override in the dialog.
    static_cast<QDialog&>(dlg).reject();
    EXPECT_TRUE(d.GetLayer(0)->IsVisible());
    EXPECT_FALSE(d.GetLayer(1)->IsVisible());
    EXPECT_GE(host.stops, 1);
}

// Done with toggled layers: the question when floors share the diagram data
// (its lead naming how many), then the flags stored and the frame told.
TEST_F(CadDialogs, DoneAsksAndStoresTheToggledLayers) {
    OneFloorWithTheOffice();
    Floor("F2", "D1");
    Floor("F3", "D1");
    CAutoCadData& d = *host.bound;
    struct Case {
        std::vector<int> rows;
        const char* lead;
    } cases[] = {{{2}, "The toggled CAD drawing layer corresponds to the active floor, 'F1'"},
                 {{0, 1, 2}, "The 3 toggled CAD drawing layers correspond to the active floor, 'F1'"}};
    // Both cases use the same drawing and diagram data, so the second starts from the first one's
    // result: Doors goes hidden and then shown, while Walls and Zones end up hidden.
    for (const Case& c : cases) {
        CDlgAcadLayerList dlg(&d, &host, nullptr);
        for (int r : c.rows) {
            QTreeWidgetItem* item = dlg.List()->topLevelItem(r);
            // Flips the present state and does not set a fixed one, so each listed row counts as
            // one net toggle whatever the case before left.
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        boxes.clear();
        host.frame.messages.clear();
        // No keeps the diagram data shared: the flags go into D1 for all three floors, and no copy
        // is made.
        answers = {platform::IDNO};
        dlg.DoneButton()->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.lead, 0), 0u) << boxes[0];
        ASSERT_EQ(host.frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
        EXPECT_EQ(host.frame.messages[0].w, 2u);
        EXPECT_EQ(host.frame.messages[0].l, ZIV_GetDatabaseID("DiagData:ShowCADLayer"));
    }
    // Doors toggled twice over, the others once: Walls and Zones hidden, Doors shown.
    int flags[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i)
        ZIV_SetDataInteger(ZIV_GetDatabaseID(("DiagData:ShowCADLayer[" + std::to_string(i) + "]").c_str()), &flags[i], -1, -1, 0);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    // The empty layer is not listed and cannot be toggled, but it keeps its place among the flags
    // and stays shown.
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 1);
    // Yes: the active floor gets its own copy holding the flags.
    CDlgAcadLayerList dlg(&d, &host, nullptr);
    // Walls was left hidden, so checking it is a net change and Done has to ask again.
    dlg.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    answers = {platform::IDYES};
    dlg.DoneButton()->click();
    ASSERT_EQ(ZIV_GetNumObjects(diagType), 2);
    EXPECT_EQ(host.last, 1);
    int copy = -1, shared = -1;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("DiagData:ShowCADLayer[0]"), &copy, -1, -1, 1);
    ZIV_SetDataInteger(ZIV_GetDatabaseID("DiagData:ShowCADLayer[0]"), &shared, -1, -1, 0);
    // The copy, object 1, holds the new flag, while object 0 keeps the 0 that the other two floors
    // still use.
    EXPECT_EQ(copy, 1);
    EXPECT_EQ(shared, 0);
}

}  // namespace
}  // namespace view2d
