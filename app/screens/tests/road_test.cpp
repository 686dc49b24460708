// The edit road end to end, in-process and offscreen: a project opened by the
// document's open road, the shipped properties dialog of a SPACE, a new AREA
// typed and entered, the frame told before the dialog, the project marked
// modified, saved, reopened with the value and its status.
#include "road_fixture.h"

#include "screens/bound_controls.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "gui_test/grab.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace screens;

using roadtest::Bin;

// Records the order in which the frame and the dialog receive messages.
class OrderFilter : public QObject {
public:
    OrderFilter(std::vector<std::string>& log, const char* who) : log_(log), who_(who) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e))
            if (m->type() == util::WM_ZQ_DATAMODIFIED || m->type() == util::WM_ZQ_DATACHANGED)
                log_.push_back(std::string(who_) + ":" + util::ZqMessageName(m->type()));
        return false;
    }

private:
    std::vector<std::string>& log_;
    const char* who_;
};

class Road : public roadtest::RoadFixture {
protected:
    Road() : RoadFixture("screens-road") {}
};

CZqCtrlEdit* FindEdit(QWidget* root, int dbid) {
    for (CZqCtrlEdit* e : root->findChildren<CZqCtrlEdit*>())
        if (e->Bound().dbid == dbid) return e;
    return nullptr;
}

TEST_F(Road, AnAreaTypedInTheSpaceDialogIsStoredSavedAndReopened) {
    // A saved project with one space.
    const std::string path =
        SaveNewProject("Road", "\"Ground Floor\" = FLOOR ..\n\"Office\" = SPACE AREA = 1200 ..\n");
    std::unique_ptr<shell::CZq2Doc> opened = Reopen(path);
    shell::CZq2Doc& doc = *opened;
    doc.SetModifiedFlag(false);
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    ASSERT_GT(space, 0);
    const int areaDbid = Extora_ComKeyArrToDBID(space, KLOOMGetVetraKeywordIndex("AREA", space, 1), 0);
    const int office = cindrel::CurrentModel()->NameToReference("Office");
    ASSERT_GT(office, 0);
    SetActiveVetraReference(office, 0);

    shell::CMainFrame frame;
    shell::SetMainFrame(&frame);
    frame.SetDocument(&doc);
    InstallFrameHandlers();

    ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (Bin() + "/VetraKey.bin").c_str(),
                                               (Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
    Formvane_ReadPictureIDDefinitions(nullptr, (Bin() + "/VetraKey.bin").c_str(),
                                      (Bin() + "/Screens/PictureIDs.txt").c_str(), "", 1);
    int tab = 0;
    const int id = Formvane_GetPropertiesDialogID(&tab, space);
    ASSERT_GT(id, 0);

    CZqTabDialog dialog(id, tab, nullptr, space, 0, false);
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_NE(dialog.Sheet(), nullptr);
    // The AREA edit, on whichever sub-tab of the space's page holds it.
    CZqCtrlEdit* area = FindEdit(&dialog, areaDbid);
    for (int s = 0; !area && dialog.SubTabCtrl() && s < dialog.SubTabCtrl()->Bar()->count(); ++s) {
        dialog.SelectSubTab(s);
        area = FindEdit(&dialog, areaDbid);
    }
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text(), "1,200.00");  // the shipped item shows 2 decimals

    std::vector<std::string> order;
    OrderFilter onFrame(order, "frame"), onDialog(order, "dialog");
    frame.installEventFilter(&onFrame);
    dialog.installEventFilter(&onDialog);
    int sets = 0;
    VetraExpResetModStruct();
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, "2500");
    QTest::keyClick(area, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // One store: one modification of the data model, for AREA.
    for (int i = 0; i < VetraExpGetNumVetraMods(); ++i) ++sets;
    EXPECT_EQ(sets, 1);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "frame:WM_ZQ_DATAMODIFIED");
    EXPECT_EQ(order[1], "dialog:WM_ZQ_DATACHANGED");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(area->text(), "2,500.00");
    EXPECT_EQ(Extora_GetDataStatus(areaDbid, office), 5);
    frame.removeEventFilter(&onFrame);
    dialog.removeEventFilter(&onDialog);

    // Grabs of every page and sub-page.
    QTabBar* tabs = dialog.TabCtrl() ? dialog.TabCtrl()->Bar() : nullptr;
    // A page of a command without components would end the dialog (it has
    // nothing to show): the prerequisites step makes one, as the user's
    // creation would, so that every page shows its controls.
    Services().ensurePrerequisiteComponents = [](int command, QWidget*) {
        if (VetraExpGetCommandNumOccurences(command) > 0) return true;
        char name[64] = {};
        KLOOMGetCommandName(command, name, 1);
        const int made = cindrel::CurrentModel()->CreateComponent(command, std::string(name) + " 1");
        if (made > 0) SetActiveVetraReference(made, 0);
        return made > 0;
    };
    for (int t = 0; tabs && t < tabs->count(); ++t) {
        dialog.SelectTab(t);
        if (tabs->currentIndex() != t) continue;  // no component could be made for it
        ASSERT_FALSE(dialog.ComponentGone()) << tabs->tabText(t).toStdString();
        const int subs = dialog.SubTabCtrl() ? dialog.SubTabCtrl()->Bar()->count() : 1;
        for (int s = 0; s < subs; ++s) {
            if (dialog.SubTabCtrl()) dialog.SelectSubTab(s);
            QCoreApplication::processEvents();
            int shown = 0;
            for (QWidget* w : dialog.findChildren<QWidget*>())
                if (BindingOf(w) && w->isVisible()) ++shown;
            EXPECT_GT(shown, 0) << tabs->tabText(t).toStdString() << " " << s;
            EXPECT_FALSE(guitest::SaveGrab(&dialog, "tab" + std::to_string(t) + "-" + std::to_string(s)).empty());
        }
    }
    dialog.done(1);

    // Save, reopen: the value is there with status 5.
    ASSERT_TRUE(doc.SaveProject(path, true));
    EXPECT_FALSE(doc.IsModified());
    shell::SetMainFrame(nullptr);
    std::unique_ptr<shell::CZq2Doc> again = Reopen(path);
    const int reopened = cindrel::CurrentModel()->NameToReference("Office");
    ASSERT_GT(reopened, 0);
    float value = 0;
    int reserved = 0;
    EXPECT_EQ(Extora_RetrieveFloat(areaDbid, &value, &reserved, reopened, -1), 5);
    EXPECT_FLOAT_EQ(value, 2500.0f);
}

}  // namespace
