// The floors' diagram data over the real building-database definition, the
// start-up rule lists and a data model of floors made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "document/diag_data.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/ui_strings.h"

namespace {

std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

class DiagData : public ::testing::Test {
protected:
    // Runs once for the suite: the interface strings and the start-up rules stay loaded across the
    // tests. The first test reads plan-window defaults that come from these rules.
    static void SetUpTestSuite() {
        ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1);
        ASSERT_NE(RuleProcRead((Source() + "/data/rules/Startup.rul").c_str(), 1), 0) << RuleProcGetLastError();
    }
    // Gives each test a newly opened database and an empty model, so object indices start at 0 and
    // the tests can count objects exactly.
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
        std::string error;
        auto m = cindrel::Model::Create(Bin() + "/VetraKey.bin", &error);
        ASSERT_TRUE(m) << error;
        // The raw pointer is taken before the move empties m. It is for use only until TearDown
        // replaces the installed model.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        diag = ZIV_GetDBComponentID("DiagData");
        cad = ZIV_GetDBComponentID("CADFile");
        ASSERT_GT(diag, 0);
        ASSERT_GT(cad, 0);
        // Answers No to every message box and records what it would have shown, so the tests run
        // without a user. The handler captures this fixture, so it must be taken out again before
        // the fixture is destroyed.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            captions.push_back(r.caption);
            styles.push_back(r.style);
            return platform::IDNO;
        });
    }
    void TearDown() override {
        // Put back first, so nothing later in the teardown can reach the recording handler.
        platform::SetMessageBoxHandler(previous);
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
    }
    // Without a diagram the keyword is left unset, which differs from naming an object that does
    // not exist; the tests use both cases.
    int Floor(const std::string& name, const char* diagram = nullptr) {
        cindrel::ModelBuilder b(*model);
        b.Add("FLOOR", name);
        if (diagram) b.Set("C-DIAGRAM-DATA", diagram);
        return b.ref();
    }
    // Reads the floor's keyword back from the model, not from the database, so it shows what the
    // code under test wrote to the floor.
    std::string DiagramOf(int floor) const {
        const int k = model->KeywordIndex(model->CommandIndex("FLOOR"), "C-DIAGRAM-DATA");
        return model->Get(floor, k, 0).text;
    }
    std::string Object(int type, int i) const {
        // Starts as a failure, so a name counts only if the call itself clears the error.
        // Otherwise the result is an empty string.
        int error = 1;
        const char* n = ZIV_GetObject(type, &error, i);
        return n && !error ? n : "";
    }
    std::string Text(const char* property, int object) const {
        std::string s;
        ZIV_SetDataString(ZIV_GetDatabaseID(property), s, 1, 0, -1, object);
        return s;
    }
    int Int(const char* property, int object) const {
        // Starts at -1, so a value that was never written is not mistaken for a stored 0 or 1.
        int v = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(property), &v, 0, -1, object);
        return v;
    }
    void SetInt(const char* property, int object, int v) { ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(property), 0, &v, 0, object), 0); }
    // Creates a diagram object, optionally tied to a drawing, and returns its index. It uses
    // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
    int NewDiag(const char* name, const char* drawing = nullptr) {
        EXPECT_NE(ZIV_CreateObject(diag, name), nullptr);
        // A new object goes to the end of its type's list, so its 0-based index is the count less
        // one.
        const int i = ZIV_GetNumObjects(diag) - 1;
        if (drawing) EXPECT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("DiagData:CADFileComp"), 4, drawing, 0, i), 0);
        return i;
    }
    cindrel::Model* model = nullptr;
    int diag = 0, cad = 0;
    platform::MessageBoxHandler previous;
    std::vector<std::string> texts, captions;
    std::vector<unsigned> styles;
};

TEST_F(DiagData, WithNoObjectAndOneDrawingEveryFloorNamesANewDefaultObject) {
    ASSERT_NE(ZIV_CreateObject(cad, "Plan.dxf"), nullptr);
    // F2 names an object that does not exist, so it has to be treated like the two floors that
    // name none.
    const int f1 = Floor("F1"), f2 = Floor("F2", "Gone"), f3 = Floor("F3");
    ASSERT_TRUE(shell::DefaultFloorDiagData());
    // One default object is shared by the three floors; it is not made once per floor.
    ASSERT_EQ(ZIV_GetNumObjects(diag), 1);
    EXPECT_EQ(Object(diag, 0), "Default Diagram Data");
    for (int f : {f1, f2, f3}) EXPECT_EQ(DiagramOf(f), "Default Diagram Data");
    EXPECT_EQ(Text("DiagData:CADFileComp", 0), "Plan.dxf");
    // The rule list's plan-window defaults.
    EXPECT_EQ(Int("DiagData:PolyWndShowGrid", 0), 1);
    float width = 0;
    ZIV_SetDataFloat(ZIV_GetDatabaseID("DiagData:PolyWndWidth"), &width, 0, 0, 0);
    EXPECT_FLOAT_EQ(width, 100);
    EXPECT_EQ(Int("DiagData:PolyWndSnapOrder[0]", 0), 2);
    EXPECT_EQ(Int("DiagData:PolyWndSnapOrder[1]", 0), 3);
    EXPECT_EQ(Int("DiagData:PolyWndSnapOrder[2]", 0), 0);
    // A second pass finds every floor named.
    ASSERT_TRUE(shell::DefaultFloorDiagData());
    EXPECT_EQ(ZIV_GetNumObjects(diag), 1);
}

TEST_F(DiagData, TheOnlyObjectServesFloorsThatNameNoneAndTheNamesMatchInAnyCase) {
    NewDiag("Plan");
    // Three cases against the single object "Plan": no name, the same name in another case, and a
    // name that matches nothing.
    const int f1 = Floor("F1"), f2 = Floor("F2", "plan"), f3 = Floor("F3", "Other");
    ASSERT_TRUE(shell::DefaultFloorDiagData());
    EXPECT_EQ(ZIV_GetNumObjects(diag), 1);
    EXPECT_EQ(DiagramOf(f1), "Plan");
    EXPECT_EQ(DiagramOf(f3), "Plan");
    // "plan" names no object exactly, so it was replaced as well.
    EXPECT_EQ(DiagramOf(f2), "Plan");
    const int k = model->KeywordIndex(model->CommandIndex("FLOOR"), "C-DIAGRAM-DATA");
    // Written straight into the model after the defaulting pass, so the different case survives
    // and the collecting call has to match "PLAN" with "Plan" itself.
    model->SetText(f2, k, 0, "PLAN");
    std::vector<int> floors;
    EXPECT_EQ(shell::CollectFloorsUsingDiagData(floors, 0), 3);
    EXPECT_EQ(floors, (std::vector<int>{f1, f2, f3}));
    floors.clear();
    // Index 5 is past the only object, so no floor is collected.
    EXPECT_EQ(shell::CollectFloorsUsingDiagData(floors, 5), 0);
}

TEST_F(DiagData, TheQuestionNamesTheOtherFloors) {
    NewDiag("Shared");
    std::vector<int> refs;
    for (const char* f : {"F1", "F2", "F3"}) refs.push_back(Floor(f, "Shared"));
    // The middle floor is made active, so the text must leave out F2 and still list F1 and F3 in
    // model order.
    model->SetActive(refs[1]);
    int answer = 0;
    // With a null window the question is not asked and 0 is returned, though three floors share
    // the object. The single recorded text checked below confirms that.
    EXPECT_EQ(shell::AskModifyOnlyActiveFloor(answer, nullptr, 0, "The drawing"), 0);
    int window = 0;
    // The address of a local int is enough as a window, because the installed handler shows
    // nothing. A return of 1 means the question was put, and the answer is the handler's No.
    ASSERT_EQ(shell::AskModifyOnlyActiveFloor(answer, &window, 0, "The drawing is assigned to the active floor"), 1);
    EXPECT_EQ(answer, platform::IDNO);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "The drawing is assigned to the active floor, 'F2', in addition to 2 other floors, including 'F1' and 'F3'.\n\n"
              "Choose 'Yes' to install these changes only to the currently active floor ('F2'),\n"
              "choose 'No' to install these changes to ALL floors with this CAD file assignment,\n"
              "or choose 'Cancel' to abort these changes altogether.");
    EXPECT_EQ(captions[0], "Modify Only Active Floor?");
    // The low four bits of a message box style select its buttons; the mask drops icon and other
    // flags.
    EXPECT_EQ(styles[0] & 0x0f, static_cast<unsigned>(platform::MB_YESNOCANCEL));
    // Two floors: the other one after a comma; eight: five names and more.
    const std::string tail = ".\n\nChoose 'Yes'";
    // Keeps only the part before the instructions. The floor count includes the active floor,
    // while the list holds the others: 2 floors with {"B"} read as "1 other floor".
    auto lead = [&](int floors, const std::vector<std::string>& others) {
        const std::string t = shell::ModifyOnlyActiveFloorText("L", "A", floors, others);
        return t.substr(0, t.find(tail));
    };
    EXPECT_EQ(lead(2, {"B"}), "L, 'A', in addition to 1 other floor, 'B'");
    EXPECT_EQ(lead(8, {"B", "C", "D", "E", "F", "G", "H"}),
              "L, 'A', in addition to 7 other floors, including 'B', 'C', 'D', 'E', 'F' (and others)");
    EXPECT_EQ(lead(4, {"B", "C", "D"}), "L, 'A', in addition to 3 other floors, including 'B', 'C' and 'D'");
    // Five others is the limit at which all are still named, joined by "and"; with seven, the list
    // above stops after five and adds "(and others)".
    EXPECT_EQ(lead(6, {"B", "C", "D", "E", "F"}), "L, 'A', in addition to 5 other floors, including 'B', 'C', 'D', 'E' and 'F'");
}

TEST_F(DiagData, NothingIsAskedForOneFloorOrWithoutAnActiveFloor) {
    NewDiag("Shared");
    const int f1 = Floor("F1", "Shared");
    int answer = 0, window = 0;
    model->SetActive(f1);
    EXPECT_EQ(shell::AskModifyOnlyActiveFloor(answer, &window, 0, "L"), 0);
    // The return value alone would not show that no box appeared; the empty record does.
    EXPECT_TRUE(texts.empty());
}

TEST_F(DiagData, AFloorGetsItsOwnCopyOfItsObject) {
    NewDiag("Shared", nullptr);
    // A stored 0 is used so that the copy must carry over a set value, which the status comparison
    // and the value check below confirm.
    SetInt("DiagData:ShowCADLayer[3]", 0, 0);
    const int f2 = Floor("F2", "Shared");
    Floor("F1", "Shared");
    ASSERT_TRUE(shell::CopyFloorDiagData(f2));
    EXPECT_EQ(DiagramOf(f2), "F2 UI DiagData");
    ASSERT_EQ(ZIV_GetNumObjects(diag), 2);
    EXPECT_EQ(Object(diag, 1), "F2 UI DiagData");
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:ShowCADLayer[3]"), 0, 1), ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:ShowCADLayer[3]"), 0, 0));
    EXPECT_EQ(Int("DiagData:ShowCADLayer[3]", 1), 0);
    // Its second copy takes the database's free variant of the name.
    ASSERT_TRUE(shell::CopyFloorDiagData(f2));
    EXPECT_EQ(DiagramOf(f2), "F2 UI DiagData (2)");
    // F9 names an object that does not exist, so there is nothing to copy and the call reports
    // false.
    EXPECT_FALSE(shell::CopyFloorDiagData(Floor("F9", "Nothing")));
}

TEST_F(DiagData, LayerFlagsComeFromTheOtherObjectOfTheSameDrawing) {
    ASSERT_NE(ZIV_CreateObject(cad, "A.dxf"), nullptr);
    ASSERT_NE(ZIV_CreateObject(cad, "B.dxf"), nullptr);
    const int first = NewDiag("First", "A.dxf"), second = NewDiag("Second", "A.dxf"), third = NewDiag("Third", "B.dxf");
    // Covers the first element, one in the middle and 255, with element 7 set to 0 and the others
    // to 1, so a copy that stops early or writes one value throughout is caught.
    for (int e : {0, 7, 255}) SetInt(("DiagData:ShowCADLayer[" + std::to_string(e) + "]").c_str(), first, e == 7 ? 0 : 1);
    // Set only in the receiving object, to show whether the copy replaces the whole group or
    // merely adds to it.
    SetInt("DiagData:ShowCADLayer[100]", second, 0);
    EXPECT_EQ(shell::CopyDiagDataLayerSettings(second), 1);
    EXPECT_EQ(Int("DiagData:ShowCADLayer[0]", second), 1);
    EXPECT_EQ(Int("DiagData:ShowCADLayer[7]", second), 0);
    EXPECT_EQ(Int("DiagData:ShowCADLayer[255]", second), 1);
    // The whole group was copied: its own element 100 went back to no value.
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:ShowCADLayer[100]"), 0, second), 0);
    // No other object uses B.dxf, so there is no source and the result is 0.
    EXPECT_EQ(shell::CopyDiagDataLayerSettings(third), 0);
}

TEST_F(DiagData, TheDocumentDefaultsTheFloorsWhenItInitialisesTheActiveComponents) {
    const int f1 = Floor("F1");
    shell::CZq2Doc doc;
    // With false the floor's diagram name stays empty; only the call with true runs the
    // defaulting. No drawing exists here, and the default object is still assigned.
    doc.InitActiveRefs(false);
    EXPECT_EQ(DiagramOf(f1), "");
    doc.InitActiveRefs(true);
    EXPECT_EQ(DiagramOf(f1), "Default Diagram Data");
}

}  // namespace
