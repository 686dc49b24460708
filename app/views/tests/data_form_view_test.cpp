// The data form view on fixture form files: rows, control ids and
// positions worked out from the layout constants, whole arrays, rows left
// out for a not-in-use default, building-database rows without a control,
// untitled groups, the rebuild on a TYPE change, and grabs.
#include "screens_fixture.h"

#include "views/data_form_view.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"

#include <QScrollBar>

#include <cstring>

namespace {

using util::X;
using util::Y;
using views::CDataFormView;

class DataFormViewTest : public sctest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
        static bool defaults = false;
        if (!defaults) {
            // The bound controls look up their help ids in the keyword defaults.
            ASSERT_TRUE(Formvane_ReadDefaultsFile(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                                  (sctest::Bin() + "/Screens/VetraDefaults.txt").c_str(), "", 1));
            defaults = true;
        }
        util::ResetActiveDataObject();
        savedModule_ = shell::g_nInputModule;
        savedVetra_ = shell::g_strVetraScreensFile;
        savedOrb_ = shell::g_strOrbScreensFile;
        shell::g_nInputModule = 1;
    }
    void TearDown() override {
        shell::g_nInputModule = savedModule_;
        shell::g_strVetraScreensFile = savedVetra_;
        shell::g_strOrbScreensFile = savedOrb_;
        screens::VetraFormData().DeleteContents();
        screens::OrbFormData().DeleteContents();
        ScreensTest::TearDown();
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(testing::TempDir()) / ("formview-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Installs the two form files for the views to read.
    void UseForms(const std::string& vetra, const std::string& orb = "HDR_END\n") {
        screens::VetraFormData().DeleteContents();
        screens::OrbFormData().DeleteContents();
        shell::g_strVetraScreensFile = WriteFile("VetraScreens.txt", vetra);
        shell::g_strOrbScreensFile = WriteFile("OrbScreens.txt", orb);
    }
    static int Pitch() { return Y(21) + 4; }

    int savedModule_ = 0;
    std::string savedVetra_, savedOrb_;
};

TEST_F(DataFormViewTest, RowsIdsAndPositionsOfASpaceForm) {
    UseForms("HDR_COMP SPACE -1 2\n"
             "HDR_GROUP \"Geometry\"\n"
             "  AREA 1 2 \"Area\" \"Floor area\"\n"
             "  HEIGHT 1 2 \"Height\" \"Height of the space\"\n"
             "HDR_GROUP \"\"\n"
             "  LIGHTING-W/AREA[0] 1 2 \"Lighting\" \"Lighting power\"\n"
             "  SHAPE 1 0 \"Shape\" \"How the shape is given\"\n"
             "HDR_END\n");
    const int space = NewComponent("SPACE", "Office");
    SetFloat("SPACE", "AREA", 1200, space);
    // Three defined elements of the lighting array.
    for (int e = 0; e < 3; ++e) ASSERT_TRUE(SetFloat("SPACE", "LIGHTING-W/AREA", 1.0f + e, space, e));
    util::SetActiveDataObject(1, Cmd("SPACE"), space, nullptr, 0);
    CDataFormView view;
    view.resize(X(560), Y(420));
    view.show();
    ASSERT_NE(view.Entry(), nullptr);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    const auto* geometry = view.Entry()->GetGroup(0);
    const auto* untitled = view.Entry()->GetGroup(1);
    // The titled group's heading at 45v, its rows below the 18v heading.
    EXPECT_EQ(geometry->m_nYPos, Y(45));
    EXPECT_EQ(geometry->GetProperty(0)->m_nYPos, Y(45) + Y(18));
    EXPECT_EQ(geometry->GetProperty(0)->m_nControlID, 1200);
    EXPECT_EQ(geometry->GetProperty(1)->m_nYPos, Y(45) + Y(18) + Pitch());
    EXPECT_EQ(geometry->GetProperty(1)->m_nControlID, 1201);
    // The untitled group: no heading, no 18v; 12v after the first group.
    const int second = Y(45) + Y(18) + 2 * Pitch() + Y(12);
    EXPECT_EQ(untitled->m_nYPos, 0);
    const auto* lighting = untitled->GetProperty(0);
    EXPECT_EQ(lighting->m_nYPos, second);
    // The whole array: one row per defined element, consecutive ids.
    const int n = Extora_ArrayOrListMaxOrNumDefined(Cmd("SPACE"), Key(Cmd("SPACE"), "LIGHTING-W/AREA"), 0, -1, 0, -1, 0);
    EXPECT_EQ(lighting->m_nNumElements, n);
    EXPECT_GE(n, 3);
    EXPECT_EQ(lighting->m_nControlID, 1202);
    for (int k = 0; k < n; ++k) {
        auto* edit = qobject_cast<screens::CZqCtrlEdit*>(view.ControlById(1202 + k));
        ASSERT_NE(edit, nullptr) << k;
        EXPECT_EQ(edit->geometry().top(), second + k * Pitch());
        EXPECT_EQ(edit->geometry().left(), X(280));
        EXPECT_EQ(edit->geometry().right() + 1, X(415));  // a number: the narrow control
        EXPECT_EQ(edit->Bound().Element(), k);
    }
    const auto* shape = untitled->GetProperty(1);
    EXPECT_EQ(shape->m_nControlID, 1202 + n);
    EXPECT_NE(qobject_cast<screens::CZqCtrlComboBox*>(view.ControlById(1202 + n)), nullptr);
    EXPECT_EQ(view.ContentSize(), QSize(X(520), second + (n + 1) * Pitch() + Y(12) + 10));
    EXPECT_EQ(view.TitleText(), UI(11, 0) + "Space - Office");
    EXPECT_NE(view.ToolTipText(1200).find("Floor area"), std::string::npos);
    guitest::SaveGrab(&view, "space_form");
}

TEST_F(DataFormViewTest, NotInUseDefaultsTakeNoRow) {
    // The rule needs a dictionary default (status 1) of the not-in-use
    // marker; the shipped dictionary has none (its defaults are numbers,
    // symbols or "required") and a user default (status 7) does not count,
    // so the test writes one into this model's default table for
    // SPACE:HEIGHT (type set 1, element 0).
    const int space = Cmd("SPACE");
    const int height = Key(space, "HEIGHT");
    {
        const cindrel::Tables t = model_->tables();
        const cindrel::CommandRecord& c = t.command(space);
        const std::int32_t idx = c.defaultStart + 3 * c.valueDistance + t.keyword(height).dataOffset - 2;
        const float notInUse = -100000.0f;  // the data model's not-in-use marker
        std::memcpy(&t.data()[idx], &notInUse, sizeof notInUse);
        t.data()[idx - c.valueDistance] = (t.data()[idx - c.valueDistance] & ~31) | cindrel::kStatusDefault;
    }
    alignas(8) char value[4096] = {};
    ASSERT_EQ(VetraRetrieveDefault(0, space, height, value, 0, -1, -1), 1);
    ASSERT_EQ(IsVetraReservedValue(value), 2);
    UseForms("HDR_COMP SPACE -1 2\nHDR_GROUP \"G\"\n  AREA 1 2 \"Area\" \"\"\n  HEIGHT 1 2 \"Height\" \"\"\n"
             "  VOLUME 1 2 \"Volume\" \"\"\nHDR_END\n");
    util::SetActiveDataObject(1, space, NewComponent("SPACE", "Probe"), nullptr, 0);
    CDataFormView view;
    view.show();
    ASSERT_NE(view.Entry(), nullptr);
    const auto* g = view.Entry()->GetGroup(0);
    EXPECT_EQ(g->GetProperty(1)->m_nControlID, 0);
    EXPECT_EQ(g->GetProperty(1)->m_nYPos, 0);
    // The row below moves up and takes the next id.
    EXPECT_EQ(g->GetProperty(2)->m_nYPos, g->GetProperty(0)->m_nYPos + Pitch());
    EXPECT_EQ(g->GetProperty(2)->m_nControlID, g->GetProperty(0)->m_nControlID + 1);
}

TEST_F(DataFormViewTest, TypeChangeRebuildsOtherChangesRefresh) {
    UseForms("HDR_COMP CIRCULATION-LOOP 4 8\nHDR_GROUP \"Hot\"\n  TYPE 1 0 \"Type\" \"\"\n"
             "HDR_COMP CIRCULATION-LOOP -1 8\nHDR_GROUP \"Any\"\n  TYPE 1 0 \"Type\" \"\"\n  SUBTYPE 1 0 \"Sub\" \"\"\n"
             "HDR_END\n");
    shell::g_nInputModule = 3;
    const int loop = Cmd("CIRCULATION-LOOP");
    const int ref = NewComponent("CIRCULATION-LOOP", "Loop");
    util::SetActiveDataObject(1, loop, ref, nullptr, 0);
    CDataFormView view;
    view.show();
    ASSERT_NE(view.Entry(), nullptr);
    EXPECT_EQ(view.Entry()->GetGroup(0)->m_strTitle, "Any");  // not a hot-water loop yet
    // TYPE = HW (4): the typed form after the TYPE change.
    const int k = KLOOMGetVetraKeywordIndex("TYPE", loop, -1);
    ASSERT_GT(model_->SetSymbol(ref, k, 0, model_->SymbolByValueAndType(4, GetVetraSymbolType(loop, k))), 0);
    ASSERT_EQ(CindrelGetComponentType(ref, -1, 0, -1), 4);
    QWidget* before = view.ControlById(1200);
    util::SendZqMessage(view.Surface(), util::WM_ZQ_DATACHANGED, 0, Dbid("CIRCULATION-LOOP", "SUBTYPE"));
    EXPECT_EQ(view.ControlById(1200), before);  // another keyword: refreshed, not rebuilt
    util::SendZqMessage(view.Surface(), util::WM_ZQ_DATACHANGED, 0, Dbid("CIRCULATION-LOOP", "TYPE"));
    ASSERT_NE(view.Entry(), nullptr);
    EXPECT_EQ(view.Entry()->GetGroup(0)->m_strTitle, "Hot");
    EXPECT_EQ(view.ControlById(1201), nullptr);
}

TEST_F(DataFormViewTest, BuildingDatabaseRowsAndMissingForms) {
    UseForms("HDR_END\n", "HDR_COMP Project -1 2\nHDR_GROUP \"Project\"\n"
                          "  Name 1 32 \"Name\" \"\"\n  Render3DObjtype 1 0 \"Objects\" \"\"\n  RunDate 0 32 \"Run\" \"\"\n"
                          "HDR_END\n");
    const int type = ZIV_GetDBComponentID("Project");
    util::SetActiveDataObject(2, type, 0, nullptr, 0);
    CDataFormView view;
    view.show();
    ASSERT_NE(view.Entry(), nullptr);
    const auto* g = view.Entry()->GetGroup(0);
    // Every property keeps its row and its id; one of data type 5 or more has no control.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g->GetProperty(i)->m_nControlID, 1200 + i);
        EXPECT_EQ(g->GetProperty(i)->m_nYPos, Y(45) + Y(18) + i * Pitch());
        EXPECT_EQ(view.ControlById(1200 + i) != nullptr, g->GetProperty(i)->m_nDataType < 5) << i;
    }
    EXPECT_EQ(view.TitleText().rfind(UI(11, 0) + "Project - ", 0), 0u);
    guitest::SaveGrab(&view, "project_form");

    // No entry for the object: the message and a height of 200v + 10.
    util::SetActiveDataObject(1, Cmd("SPACE"), NewComponent("SPACE", "S"), nullptr, 0);
    util::SendZqMessage(&view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0);
    EXPECT_EQ(view.Entry(), nullptr);
    EXPECT_EQ(view.ContentSize().height(), Y(200) + 10);
    guitest::SaveGrab(&view, "no_form");
}

TEST_F(DataFormViewTest, UnreadableFormFilesAreReported) {
    shell::g_strVetraScreensFile = WriteFile("x", "") + ".missing-vetra";
    shell::g_strOrbScreensFile = WriteFile("y", "") + ".missing-orb";
    screens::VetraFormData().DeleteContents();
    screens::OrbFormData().DeleteContents();
    CDataFormView view;
    view.OnInitialUpdate();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error loading Orlimo screen data from file '" + shell::g_strOrbScreensFile + "'.");
    EXPECT_EQ(boxes[1].text, "Error loading Vetra screen data from file '" + shell::g_strVetraScreensFile + "'.");
    EXPECT_EQ(view.Entry(), nullptr);
    EXPECT_EQ(util::SendZqMessage(&view, util::WM_ZQ_ISDATASCREEN), 1);
}

}  // namespace
