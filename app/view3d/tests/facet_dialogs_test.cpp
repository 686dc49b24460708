// The colour and lighting dialogs of the 3-D view on the office's building
// database (offscreen): the byte conversion, what saving stores (only what
// the user changed, as the user's), the option and set switches with their
// questions, the layouts and the refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

#include "cindrel/model.h"
#include "document/facet_colors.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "view3d/facet_dialogs.h"
#include "office_model.h"

namespace {

using namespace view3d;

// Runs the colour and lighting dialogs against a freshly opened building database and reads the
// database back to see what they stored. The fixture replaces message boxes with a queue of
// answers and keeps their texts, so a test can let a switch or refusal ask its question without
// blocking. Edits go through the grids, lists and a substitute colour chooser, then accept, reject
// or a switch decides their fate. A stored value with status 7 counts as the user's. The two tests
// without the fixture check the number conversions alone.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// Scaling by 255 drops the fraction: 0.090 gives 22.95 and so 22, and 0.741 gives 188.955 and so
// 188. Rounding would give 23 and 189.
TEST(View3dFacetDialogs, ColourComponentsShowAsTruncatedBytes) {
    struct Case {
        float c;
        int b;
    } cases[] = {{0.090f, 22}, {1.0f, 255}, {0.0f, 0}, {0.5f, 127}, {0.741f, 188}, {0.2f, 51}};
    for (const Case& c : cases) EXPECT_EQ(ComponentToByte(c.c), c.b) << c.c;
    EXPECT_FLOAT_EQ(ByteToComponent(22), 22.0f / 255);
    EXPECT_FLOAT_EQ(ByteToComponent(255), 1.0f);
    // Truncation makes the way back delicate: 22 / 255 x 255 must not land just under 22, or a
    // byte would lose one with each pass.
    EXPECT_EQ(ComponentToByte(ByteToComponent(22)), 22);
}

TEST(View3dFacetDialogs, IntensitiesAreTruncatedNumbersAndTextIsZero) {
    EXPECT_EQ(ParseIntensity("55.9"), 55);
    EXPECT_EQ(ParseIntensity("abc"), 0);
    EXPECT_EQ(ParseIntensity("40"), 40);
    EXPECT_EQ(ParseIntensity(""), 0);
    // 1e300 does not fit an int, and C++ leaves such a conversion undefined, so the parser has to
    // limit the number before it converts; the limit expected here is 1000000.
    EXPECT_EQ(ParseIntensity("1e300"), 1000000);
}

class FacetDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The default tables outlive a test, and OpenOfficeColorSchemes stores them in the
        // database, so the reset has to come before that call.
        shell::ResetDefaultColorTables();
        util::SetMeasuredFont(16, 7);
        util::SetScreenClientSizeOverride(QSize(1280, 800));
        util::InitSharedGDIObjects(nullptr);
        ASSERT_GT(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 0);
        ASSERT_TRUE(view3dtest::OpenOfficeColorSchemes());
        // The handler notes each text and hands out the queued answers in order. With an empty
        // queue it returns the safe default for the box's style, so an unexpected question shows
        // up in boxes instead of waiting for input.
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (answers.empty()) return platform::SafeDefaultAnswer(r.style);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    // The handler holds a pointer to this fixture and the chooser is set globally, so both are put
    // back before the fixture goes; otherwise the next test would call into a destroyed object or
    // get an old colour.
    void TearDown() override {
        SetColorChooser(nullptr);
        platform::SetMessageBoxHandler(previous_);
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
    }
    // The number of values of the object (colours and intensities) the user set.
    static int UserValues(int type, int object, const std::vector<long>& ids, int elements) {
        (void)type;
        int n = 0;
        // Each id starts a run of consecutive values, one per row, so row e is at id + e. Twelve
        // colour ids with 8 rows make 96 values looked at.
        for (long id : ids)
            for (int e = 0; e < elements; ++e) n += ZIV_GetBDDataStatus(id + e, 0, object) == 7;
        return n;
    }
    // Four colour columns of three components each give twelve ids; fill on white, grid column 3,
    // has ids 6 to 8.
    static std::vector<long> ColourIds() {
        const shell::FacetColorIds ids = shell::GetFacetColorIds();
        return std::vector<long>(ids.colors, ids.colors + 12);
    }
    static int Surfaces() { return shell::FindFacetColorObject(0, 0); }
    static int ByConstruction() { return shell::FindFacetColorObject(0, 1); }
    platform::MessageBoxHandler previous_;
    std::deque<int> answers;
    std::vector<std::string> boxes;
};

// The shown bytes are coarser than the stored numbers: 0.090 shows 22, but 22 / 255 is about
// 0.0863. Writing every cell back on OK would shift the colours and mark them as the user's.
TEST_F(FacetDialogs, OkOnUntouchedDefaultsStoresNothing) {
    CDlg3DFacetColor d(0, 0, true);
    ASSERT_TRUE(d.Found());
    ASSERT_EQ(d.Grid()->GetRowCount(), 9);
    // 0.090 shows 22 (the floors are not a row; exterior walls' frame 0.439 shows 111).
    EXPECT_EQ(d.Grid()->GetItemBkColour(1, 2), QColor(111, 102, 86));
    // Run does not return until the dialog is closed, so the click is queued first and arrives
    // once its event loop turns. The buttons are found by their control number as object name.
    QTimer::singleShot(0, &d, [&d] { static_cast<QPushButton*>(d.findChild<QPushButton*>("1"))->click(); });
    EXPECT_EQ(d.Run(), QDialog::Accepted);
    EXPECT_EQ(UserValues(0, Surfaces(), ColourIds(), 8), 0);
    // So a later INI default still reaches the rows.
    shell::ReadDefault3DViewSettings([](const std::string& key, int v) { return key == "FillColorB4R" ? 1000 : v; });
    const double lights[5] = {1, 0.4, 0.4, 0.4, 0.4};
    shell::StoreFacetColorSettings(shell::DefaultColorTables(), lights, {}, {});
    shell::Rgb fill, frame;
    ASSERT_TRUE(shell::ReadRowColors(Surfaces(), 0, 0, fill, frame));
    EXPECT_FLOAT_EQ(fill.r, 1.0f);
    // Keeps the changed default from reaching later tests; if an assertion above ends the test
    // early, the reset in SetUp does the same.
    shell::ResetDefaultColorTables();
}

TEST_F(FacetDialogs, AChosenCellIsStoredAsTheUsersAndCancelStoresNothing) {
    // Stands in for the colour dialog: the colour goes back through the reference, and true means
    // that one was chosen.
    SetColorChooser([](QColor& c, QWidget*) {
        c = QColor(255, 0, 51);
        return true;
    });
    {
        CDlg3DFacetColor d(0, 0, true);
        d.ChooseCellColor(2, 3);  // interior walls, fill on white
        d.reject();
        EXPECT_EQ(UserValues(0, Surfaces(), ColourIds(), 8), 0) << "Cancel";
    }
    CDlg3DFacetColor d(0, 0, true);
    d.ChooseCellColor(2, 3);
    EXPECT_EQ(d.Grid()->GetItemBkColour(2, 3), QColor(255, 0, 51));
    d.accept();
    const shell::FacetColorIds ids = shell::GetFacetColorIds();
    const int o = Surfaces();
    // One chosen cell is one colour of three components, so exactly three of the 96 values may
    // change status.
    EXPECT_EQ(UserValues(0, o, ColourIds(), 8), 3);
    // Row 0 of the grid is the header, so grid row 2 is element 1, hence the + 1 on the id.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ZIV_GetBDDataStatus(ids.colors[6 + k] + 1, 0, o), 7);
    float v = 0;
    // Despite its name this call fills v from the database. Id 8 is the blue of the white fill,
    // chosen as 51, so 51 / 255 = 0.2 is expected.
    ASSERT_TRUE(ZIV_SetDataFloat(ids.colors[8] + 1, &v, 0, 0, o));
    EXPECT_FLOAT_EQ(v, 51.0f / 255);
}

TEST_F(FacetDialogs, SwitchingTheOptionAsksAndShowsTheNewRows) {
    SetColorChooser([](QColor& c, QWidget*) {
        c = QColor(10, 20, 30);
        return true;
    });
    CDlg3DFacetColor d(0, 0, true);
    ASSERT_EQ(d.OptionList()->count(), 2);
    EXPECT_EQ(d.OptionList()->itemText(0), "Surface Type");
    EXPECT_EQ(d.OptionList()->itemText(1), "Construction");
    EXPECT_EQ(d.OptionList()->currentIndex(), 0);
    // No: the change to surface type is dropped.
    d.ChooseCellColor(1, 1);
    // The answer has to be queued before the index changes, because the question is asked inside
    // setCurrentIndex.
    answers = {platform::IDNO};
    d.OptionList()->setCurrentIndex(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Do you wish to save the existing facet color option settings?");
    EXPECT_EQ(UserValues(0, Surfaces(), ColourIds(), 8), 0);
    EXPECT_EQ(d.CurrentOption(), 1);
    // The header and three construction rows.
    ASSERT_EQ(d.Grid()->GetRowCount(), 4);
    EXPECT_EQ(d.Grid()->GetItemText(1, 0), "Wall");
    EXPECT_EQ(d.Grid()->GetItemText(2, 0), "Roof");
    EXPECT_EQ(d.Grid()->GetItemText(3, 0), "Slab");
    EXPECT_EQ(d.Grid()->GetItemBkColour(1, 1), QColor(0, 0, 255));
    // Yes: the change to the construction rows is stored before switching back.
    d.ChooseCellColor(2, 2);
    answers = {platform::IDYES};
    d.OptionList()->setCurrentIndex(0);
    // The colour went to the object of the option being left, not the one switched to; that object
    // has 3 rows, so 3 elements are counted.
    EXPECT_EQ(UserValues(0, ByConstruction(), ColourIds(), 3), 3);
    EXPECT_EQ(d.Grid()->GetRowCount(), 9);
}

// The constructor only records that no scheme matched; the message comes from Run, which then
// returns Rejected without waiting for input. Callers can test Found first.
TEST_F(FacetDialogs, NoSchemeOfTheTypeAndOptionIsRefused) {
    CDlg3DFacetColor d(0, 7, true);
    EXPECT_FALSE(d.Found());
    EXPECT_EQ(d.Run(), QDialog::Rejected);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unknown Facet Type.");
    CDlg3DFacetLighting l(9);
    EXPECT_FALSE(l.Found());
    EXPECT_EQ(l.Run(), QDialog::Rejected);
    EXPECT_EQ(boxes.back(), "Unknown Facet Type.");
}

TEST_F(FacetDialogs, TheColourGridSpansTheClientWidthInFiveColumns) {
    CDlg3DFacetColor d(0, 0, false);
    const int w = d.width();
    const FacetGridLayout g = FacetColorGridLayout(w);
    // The height is the difference of two scaled positions, not a scaled 185, so the lower edge
    // falls exactly on Y(251) whatever the rounding.
    EXPECT_EQ(d.Grid()->geometry(), QRect(7, util::Y(66), w - 14, util::Y(251) - util::Y(66)));
    EXPECT_EQ(g.column, w / 5);
    // Column 0 takes what the division leaves over: a width of 502 gives four columns of 100 and a
    // first one of 102, with no gap at the right.
    EXPECT_EQ(g.column0, w - 4 * (w / 5));
    for (int c = 1; c < 5; ++c) EXPECT_EQ(d.Grid()->columnWidth(c), w / 5);
    const char* headers[4] = {"Fill Color", "Frame Color", "Fill Color", "Frame Color"};
    for (int c = 1; c < 5; ++c) EXPECT_EQ(d.Grid()->GetItemText(0, c), headers[c - 1]);
    QStringList labels;
    for (QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Black Background"));
    EXPECT_TRUE(labels.contains("White Background"));
    EXPECT_FALSE(d.findChild<QCheckBox*>("1030")->isChecked());
    EXPECT_EQ(d.windowTitle(), "3D Facet Coloring");
    EXPECT_EQ(d.findChild<QPushButton*>("1")->text(), "OK");
}

TEST_F(FacetDialogs, ShowLegendStartsWithTheViewsStateAndComesBackAfterOk) {
    CDlg3DFacetColor d(1, 10, true);
    auto* box = d.findChild<QCheckBox*>("1030");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    d.accept();
    EXPECT_FALSE(d.ShowLegend());
}

TEST_F(FacetDialogs, TheLightingGridShowsTheSetAndSetZeroIsReadOnly) {
    CDlg3DFacetLighting d(0);
    ASSERT_TRUE(d.Found());
    EXPECT_EQ(d.windowTitle(), "Ambient Lighting");
    ASSERT_EQ(d.SetList()->count(), 3);
    EXPECT_EQ(d.SetList()->currentIndex(), 0);
    const char* rows[6] = {"Light Source", "Viewer", "Top", "Bottom", "Left", "Right"};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(d.Grid()->GetItemText(r, 0), rows[r]);
    EXPECT_EQ(d.Grid()->GetItemText(0, 1), "Intensity");
    // The sets are stored from fractions, so 1 shows as 100 and 0.4 as 40.
    EXPECT_EQ(d.Grid()->GetItemText(1, 1), "100");
    EXPECT_EQ(d.Grid()->GetItemText(2, 1), "40");
    EXPECT_TRUE(d.Grid()->GetItemState(2, 1) & spread::GVIS_READONLY);
    // SetItemText changes the cell in spite of its read-only state, so this also checks that
    // accept itself stores nothing for set 0.
    d.Grid()->SetItemText(2, 1, "75");
    d.accept();
    const long ambient = shell::GetFacetColorIds().ambientLight;
    EXPECT_EQ(UserValues(0, 0, {ambient}, 5), 0);
}

TEST_F(FacetDialogs, TypedIntensitiesAreStoredTruncatedAndTheSetSwitchAsks) {
    const long ambient = shell::GetFacetColorIds().ambientLight;
    CDlg3DFacetLighting d(1);
    ASSERT_TRUE(d.Found());
    EXPECT_EQ(d.SetList()->currentIndex(), 1);
    EXPECT_FALSE(d.Grid()->GetItemState(2, 1) & spread::GVIS_READONLY);
    // EndEdit delivers the text as if typed into the cell. Row 2 is element 1 and row 3 element 2,
    // since row 0 is the header.
    d.Grid()->EndEdit(2, 1, "55.9");
    d.Grid()->EndEdit(3, 1, "bright");
    answers = {platform::IDYES};
    d.SetList()->setCurrentIndex(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Do you wish to save the existing light option settings?");
    int v = -1;
    ASSERT_TRUE(ZIV_SetDataInteger(ambient + 1, &v, 0, -1, 1));
    EXPECT_EQ(v, 55);
    ASSERT_TRUE(ZIV_SetDataInteger(ambient + 2, &v, 0, -1, 1));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ZIV_GetBDDataStatus(ambient + 1, 0, 1), 7);
    // Row 1 was not edited, so its value keeps status 1 while its neighbour has 7.
    EXPECT_EQ(ZIV_GetBDDataStatus(ambient, 0, 1), 1) << "unchanged values are not written";
    EXPECT_EQ(d.CurrentSet(), 2);
    EXPECT_EQ(d.Grid()->GetItemText(2, 1), "40");
}

TEST_F(FacetDialogs, ASetThatIsTheFirstObjectKeepsItsEdits) {
    // A project whose first light set is not the read-only one.
    ZIV_CloseOrlimo();
    ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
    const shell::FacetColorIds ids = shell::GetFacetColorIds();
    // Created before CreateMissingFacetColorObjects adds the rest, so that this set becomes object
    // 0.
    ASSERT_NE(ZIV_CreateObject(ids.lightType, "Mine"), nullptr);
    const int two = 2, fifty = 50;
    ZIV_SetBDData(ids.lightSet, orlimo::kSymbol, &two, 0, 0, 7);
    for (int i = 0; i < 5; ++i) ZIV_SetBDData(ids.ambientLight + i, orlimo::kInteger, &fifty, 0, 0, 7);
    shell::CreateMissingFacetColorObjects();
    // The 2 is the set's symbol, not its object index: it finds object 0 here. Being read-only
    // must therefore follow the symbol, or this edit would be lost.
    CDlg3DFacetLighting d(2);
    ASSERT_TRUE(d.Found());
    d.Grid()->EndEdit(1, 1, "65");
    d.accept();
    int v = 0;
    ASSERT_TRUE(ZIV_SetDataInteger(ids.ambientLight, &v, 0, -1, 0));
    EXPECT_EQ(v, 65);
}

TEST_F(FacetDialogs, TheLightingLayoutScalesTheTemplateSize) {
    const LightingLayout l = FacetLightingLayout(1280, 800, 20, 16);
    EXPECT_EQ(l.width, util::X(180));
    EXPECT_EQ(l.height, util::Y(203));
    EXPECT_EQ(l.left, 640 - l.width / 2);
    // The dialog is centred on a point Y(20) below the middle of the 800 high area, while it is
    // centred exactly across the width.
    EXPECT_EQ(l.top, 400 + util::Y(20) - l.height / 2);
    // 20 - 1.19 x 16 + 0.49 = 1.45, truncated 1.
    EXPECT_EQ(l.windowHeight, l.height + 1);
}

}  // namespace
