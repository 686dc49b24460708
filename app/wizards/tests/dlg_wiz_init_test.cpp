// The footprint and zoning set-up dialogs offscreen over the real
// definition: the start modes, the extents' range, the CAD selection taken
// on OK (what is stored, what only sets the new-file flag).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/zq_messages.h"
#include "wizards/gui/dlg_wiz_init.h"

namespace {

using namespace wizards;

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// The frame: records WM_ZQ_DATAMODIFIED.
class Frame : public QWidget {
public:
    std::vector<long> modified;
    bool event(QEvent* e) override {
        if (e->type() == util::WM_ZQ_DATAMODIFIED) {
            auto* m = static_cast<util::ZqMessageEvent*>(e);
            modified.push_back(static_cast<long>(m->lParam()));
            m->setAnswer(0);
            return true;
        }
        return QWidget::event(e);
    }
};

class WizInitDialogs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_TRUE(ZIV_CreateObject(1, "P"));
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("DiagData"), "Diagram"));
        for (const char* name : {"Plan A.dxf", "Plan B.dxf"})
            ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("CADFile"), name));
        // A filler as the plan editor's: none, new, the two files; "Plan A.dxf" selected.
        CadFileComboFiller() = [](QComboBox* c, int* data) {
            c->addItem("- none -", kCadEntryNone);
            c->addItem("New CAD file...", kCadEntryNew);
            c->addItem("Plan A.dxf", 0);
            c->addItem("Plan B.dxf", 1);
            c->setCurrentIndex(2);
            *data = 0;
        };
    }
    void TearDown() override {
        CadFileComboFiller() = nullptr;
        ZIV_CloseOrlimo();
    }
    static std::string Stored() {
        std::string s = "?";
        const int diag = ZIV_GetActiveObjectIndex(ZIV_GetDBComponentID("DiagData"));
        if (ZIV_GetBDDataStatus(ZIV_GetDatabaseID("DiagData:CADFileComp"), 0, diag) == 0) return "(none)";
        ZIV_SetDataString(ZIV_GetDatabaseID("DiagData:CADFileComp"), s, 1, 0, -1, diag);
        return s;
    }
};

// The extents: shown for a blank slate only; 0.5 and 10,001 refused (the
// dialog stays open), 1 and 10,000 taken.
TEST_F(WizInitDialogs, FootprintModesAndExtents) {
    Frame frame;
    CDlgWizFootprintInit d(nullptr, &frame);
    d.show();
    EXPECT_TRUE(d.Mode(0)->isChecked());
    EXPECT_FALSE(d.WidthEdit()->isVisible());
    d.Mode(1)->click();
    EXPECT_EQ(d.m_nMode, 1);
    EXPECT_TRUE(d.WidthEdit()->isVisible());
    EXPECT_TRUE(d.DepthEdit()->isVisible());
    struct Case { const char* width; const char* depth; bool accepted; };
    platform::ScopedMessageBoxCapture boxes(platform::IDOK);
    for (const Case& c : {Case{"0.5", "250", false}, Case{"250", "10001", false}, Case{"x", "250", false},
                          Case{"1", "10000", true}}) {
        d.WidthEdit()->setText(c.width);
        d.DepthEdit()->setText(c.depth);
        d.accept();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.width << " x " << c.depth;
    }
    EXPECT_EQ(boxes.requests().size(), 3u);
    EXPECT_EQ(d.m_fWidth, 1.0f);
    EXPECT_EQ(d.m_fDepth, 10000.0f);
    // The drawing selected at opening again: nothing stored, no message.
    EXPECT_EQ(Stored(), "(none)");
    EXPECT_TRUE(frame.modified.empty());
    EXPECT_FALSE(d.m_bNewCADFile);
    // Back to the footprint defined before: the extents hidden.
    d.Mode(0)->click();
    EXPECT_FALSE(d.WidthEdit()->isVisible());
}

// The CAD selection on OK, as a table: the new-file entry only sets the
// flag; another file is stored (status 7), the frame told, the file made
// active; "none" stores the empty text.
TEST_F(WizInitDialogs, TheCadSelectionTakenOnOk) {
    struct Case { int entry; bool newFile; const char* stored; int active; };
    const int cad = ZIV_GetDBComponentID("CADFile");
    for (const Case& c : {Case{1, true, "(none)", -2}, Case{3, false, "Plan B.dxf", 1}, Case{0, false, "", -2}}) {
        Frame frame;
        ZIV_SetActiveObjectIndex(cad, 0);
        const long id = ZIV_GetDatabaseID("DiagData:CADFileComp");
        int status = 0;
        ZIV_DefaultProperty(id, &status, 0, 0);
        CDlgWizZoningInit d(nullptr, 0, &frame);
        d.CadCombo()->setCurrentIndex(c.entry);
        QTest::mouseClick(d.findChild<QPushButton*>("1"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.m_bNewCADFile, c.newFile) << c.entry;
        EXPECT_EQ(Stored(), c.stored) << c.entry;
        if (!c.newFile) {
            EXPECT_EQ(ZIV_GetBDDataStatus(id, 0, 0), ORLIMO_STATUS_USER_DEFINED) << c.entry;
            ASSERT_EQ(frame.modified.size(), 1u) << c.entry;
            EXPECT_EQ(frame.modified[0], id);
        } else {
            EXPECT_TRUE(frame.modified.empty()) << c.entry;
        }
        if (c.active >= 0) EXPECT_EQ(ZIV_GetActiveObjectIndex(cad), c.active);
    }
}

// Without custom zones defined before the middle choice is disabled and an
// opening mode 1 falls back to the current pattern; with them it counts them.
TEST_F(WizInitDialogs, ZoningChoicesFollowTheCustomZones) {
    CDlgWizZoningInit none(nullptr, 0, nullptr, 1);
    EXPECT_FALSE(none.Mode(1)->isEnabled());
    EXPECT_TRUE(none.Mode(0)->isChecked());
    EXPECT_EQ(none.m_nMode, 0);
    CDlgWizZoningInit some(nullptr, 4, nullptr, 1);
    EXPECT_TRUE(some.Mode(1)->isEnabled());
    EXPECT_TRUE(some.Mode(1)->isChecked());
    EXPECT_EQ(some.Mode(1)->text().toStdString(), "Previously Defined (4) &Custom Zones");
    some.show();
    some.Mode(2)->click();
    EXPECT_EQ(some.m_nMode, 2);
    // Cancel leaves the dialog rejected.
    QTest::mouseClick(some.findChild<QPushButton*>("2"), Qt::LeftButton);
    EXPECT_EQ(some.result(), QDialog::Rejected);
}

}  // namespace
