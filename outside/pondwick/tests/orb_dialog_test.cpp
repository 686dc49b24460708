// The building-database properties dialog on a small class of every data
// type: rows, labels, excluded ids, tabs, and the writes of each editor.
#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "pondwick/orb_dialog.h"
#include "pondwick/wizard_dialog.h"

#include <gtest/gtest.h>

#include "test_app.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <utility>
#include <vector>

namespace {

const char* kSource =
    "class Site 2\n"
    "    1 Name text\n"
    "end\n"
    "class Job 1 max=1\n"
    "    1 Name text\n"
    "    2 FloorCount integer default=3\n"
    "    3 GlassRatio real default=0.25\n"
    "    4 Mode symbol default=1 symbols=1:\"Quick\"|2:\"Detailed\"\n"
    "    5 JobSite reference ref=Site\n"
    "    6 Secret integer\n"
    "    7 SavedBy text readonly\n"
    "end\n";

class OrbDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        orlimo::Definition def;
        std::string error;
        ASSERT_TRUE(def.parseSource(kSource, "test.odl", error)) << error;
        ASSERT_TRUE(def.finish(error)) << error;
        ASSERT_EQ(orlimo::InitFromDefinition(def), 1);
        ASSERT_NE(ZIV_CreateObject(2, "North Lot"), nullptr);
        ASSERT_NE(ZIV_CreateObject(1, "Job One"), nullptr);
    }
    static long Id(const char* p) { return ZIV_GetDatabaseID((std::string("Job:") + p).c_str()); }
    static QLineEdit* Edit(CSolvaneOrbDialog& d, const char* p) {
        return qobject_cast<QLineEdit*>(d.RowOf(Id(p))->editor);
    }
    static QComboBox* Combo(CSolvaneOrbDialog& d, const char* p) {
        return qobject_cast<QComboBox*>(d.RowOf(Id(p))->editor);
    }
};

TEST_F(OrbDialogTest, OneRowPerPropertySpreadOverTheTabsAsked) {
    const long excluded[] = {Id("Secret")};
    CSolvaneOrbDialog d(1, 0, 0, 1, nullptr, 1, 700, 400, 3, "Job Properties", "Done", excluded, 1, nullptr,
                        "ProjectInput", 1, -1, nullptr, 0);
    EXPECT_EQ(d.windowTitle(), "Job Properties");
    EXPECT_EQ(d.ScreenName(), "ProjectInput");
    ASSERT_EQ(d.Rows().size(), 6u);  // seven properties, one excluded
    EXPECT_EQ(d.RowOf(Id("Secret")), nullptr);
    const char* labels[] = {"Name", "Floor Count", "Glass Ratio", "Mode", "Job Site", "Saved By"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Rows()[static_cast<std::size_t>(i)].label, labels[i]);
    // Six rows over three tabs: two each, in order.
    ASSERT_EQ(d.Tabs()->count(), 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Rows()[static_cast<std::size_t>(i)].tab, i / 2);
    // Edits for numbers and text, lists for the symbol and the reference.
    EXPECT_NE(Edit(d, "FloorCount"), nullptr);
    EXPECT_NE(Combo(d, "Mode"), nullptr);
    EXPECT_NE(Combo(d, "JobSite"), nullptr);
    EXPECT_FALSE(Edit(d, "SavedBy")->isEnabled());
    // The values as stored.
    EXPECT_EQ(Edit(d, "Name")->text(), "");  // the Name property, not the object's name, unset
    EXPECT_EQ(Edit(d, "FloorCount")->text(), "3");
    EXPECT_EQ(Edit(d, "GlassRatio")->text(), "0.25");
    EXPECT_EQ(Combo(d, "Mode")->currentText(), "Quick");
    EXPECT_EQ(Combo(d, "JobSite")->currentIndex(), 0);  // no site yet
    // More tabs asked than rows: one row a tab; none: one tab.
    CSolvaneOrbDialog many(1, 0, 0, 1, nullptr, 1, 700, 400, 99, "", "", nullptr, 0, nullptr, "", 1, -1, nullptr, 0);
    EXPECT_EQ(many.Tabs()->count(), 7);
    CSolvaneOrbDialog one(1, 0, 0, 1, nullptr, 1, 700, 400, 0, "", "", nullptr, 0, nullptr, "", 1, -1, nullptr, 0);
    EXPECT_EQ(one.Tabs()->count(), 1);
}

TEST_F(OrbDialogTest, EditsWriteInPlaceAsUserDefined) {
    // The program hears of every stored change: (2, the property).
    std::vector<std::pair<int, long>> told;
    BDWXProgramCalls calls;
    calls.dataModified = [&told](int what, long id) { told.emplace_back(what, id); };
    BDWX_SetProgramCalls(calls);
    struct Reset {
        ~Reset() { BDWX_SetProgramCalls({}); }
    } reset;
    CSolvaneOrbDialog d(1, 0, 0, 1, nullptr, 1, 700, 400, 1, "", "", nullptr, 0, nullptr, "", 1, -1, nullptr, 0);
    Edit(d, "Name")->setText("Renamed");
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("Name"))));
    std::string name;
    ZIV_SetDataString(Id("Name"), name);
    EXPECT_EQ(name, "Renamed");
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("Name")), 7);
    Edit(d, "FloorCount")->setText("12");
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("FloorCount"))));
    int floors = 0;
    ZIV_SetDataInteger(Id("FloorCount"), &floors);
    EXPECT_EQ(floors, 12);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("FloorCount")), 7);
    Edit(d, "GlassRatio")->setText("0.4");
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("GlassRatio"))));
    float ratio = 0;
    ZIV_SetDataFloat(Id("GlassRatio"), &ratio);
    EXPECT_FLOAT_EQ(ratio, 0.4f);
    Combo(d, "Mode")->setCurrentIndex(1);
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("Mode"))));
    int mode = 0;
    ZIV_SetDataInteger(Id("Mode"), &mode);
    EXPECT_EQ(mode, 2);
    QComboBox* site = Combo(d, "JobSite");
    ASSERT_EQ(site->count(), 2);
    site->setCurrentIndex(1);
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("JobSite"))));
    std::string siteName;
    ZIV_SetDataString(Id("JobSite"), siteName);
    EXPECT_EQ(siteName, "North Lot");
    const std::vector<std::pair<int, long>> expected = {
        {2, Id("Name")}, {2, Id("FloorCount")}, {2, Id("GlassRatio")}, {2, Id("Mode")}, {2, Id("JobSite")}};
    EXPECT_EQ(told, expected);
    // An emptied number takes its default again (status 1).
    Edit(d, "FloorCount")->setText("");
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("FloorCount"))));
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("FloorCount")), 1);
    EXPECT_EQ(Edit(d, "FloorCount")->text(), "3");
    // Typing goes through the validators: letters never reach a number.
    Edit(d, "FloorCount")->clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(Edit(d, "FloorCount"), &press);
    EXPECT_EQ(Edit(d, "FloorCount")->text(), "");
}

// An integer the program gave a symbol list is chosen from the list; the
// choice is stored as the integer (status 7).
TEST_F(OrbDialogTest, AnIntegerWithASymbolListIsChosenFromIt) {
    const int values[] = {0, 1, 2};
    const char* const texts[] = {"- none -", "First (a.bin)", "Second (b.bin)"};
    ASSERT_EQ(ZIV_SetSymbolList(Id("Secret"), 3, values, texts), 1);
    CSolvaneOrbDialog d(1, 0, 0, 1, nullptr, 1, 700, 400, 1, "", "", nullptr, 0, nullptr, "", 1, -1, nullptr, 0);
    QComboBox* list = Combo(d, "Secret");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), "Second (b.bin)");
    list->setCurrentIndex(2);
    EXPECT_TRUE(d.Commit(*d.RowOf(Id("Secret"))));
    int v = -1;
    ZIV_SetDataInteger(Id("Secret"), &v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("Secret")), 7);
    // Without a list the integer keeps its edit.
    EXPECT_NE(Edit(d, "FloorCount"), nullptr);
}

TEST_F(OrbDialogTest, LabelsOfPropertyNames) {
    EXPECT_EQ(CSolvaneOrbDialog::LabelOfName("InterfaceMode"), "Interface Mode");
    EXPECT_EQ(CSolvaneOrbDialog::LabelOfName("Render3DObjtype"), "Render3D Objtype");
    EXPECT_EQ(CSolvaneOrbDialog::LabelOfName("CompLEEDReport"), "Comp LEED Report");
    EXPECT_EQ(CSolvaneOrbDialog::LabelOfName("Name"), "Name");
}

}  // namespace
