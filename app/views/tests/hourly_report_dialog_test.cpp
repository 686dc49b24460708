// The hourly report and report block dialog: the tree of reports and their
// blocks, the selection kept under the same report, the buttons' states,
// deletion switching the kind shown and the report's check list of blocks.
#include "screens_fixture.h"

#include "views/dlg_hourly_report_block.h"
#include "views/tree_view_project.h"

#include "gui_test/grab.h"
#include "shell/type_strings.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using views::CDlgHourlyReportBlock;

class HourlyReportDialogTest : public sctest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        static bool loaded = false;
        if (!loaded) {
            ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
            loaded = true;
        }
        util::ResetActiveDataObject();
    }
    int Block(const char* name) { return model_->CreateComponent(21, name); }
    int Report(const char* name, std::vector<int> blocks) {
        const int r = model_->CreateComponent(22, name);
        for (size_t e = 0; e < blocks.size(); ++e)
            EXPECT_GT(model_->SetSymbol(r, Key(22, "REPORT-BLOCK"), static_cast<int>(e),
                                        model_->SymbolOfReference(blocks[e])),
                      0);
        return r;
    }
    static QStringList Texts(const QTreeWidgetItem* item) {
        QStringList t;
        for (int i = 0; i < item->childCount(); ++i) t << item->child(i)->text(0);
        return t;
    }
    static QStringList TopLevel(QTreeWidget* tree) {
        QStringList t;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) t << tree->topLevelItem(i)->text(0);
        return t;
    }
    static QStringList ListTexts(QListWidget* list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? " [x]" : "");
        return t;
    }
    std::vector<std::string> ListedNames(int report) {
        std::vector<std::string> names;
        const int kw = Key(22, "REPORT-BLOCK");
        for (int e = 0; e < model_->ListCount(report, kw); ++e)
            names.push_back(model_->Name(VetraExpGetRefFromComAndSym(21, model_->Get(report, kw, e).word)));
        return names;
    }
};

TEST_F(HourlyReportDialogTest, TreeOfReportsWithTheirBlocksKeepsTheSelectionUnderItsReport) {
    const int zones = Block("Zone temps");
    const int fans = Block("Fan power");
    Block("Weather");
    const int daily = Report("Daily", {zones, fans});
    Report("Peak", {zones});
    SetActiveVetraReference(daily, 0);
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    QTreeWidget* tree = dialog.Tree();
    EXPECT_EQ(TopLevel(tree), (QStringList{"Daily", "Peak", "Weather"}));
    EXPECT_EQ(Texts(tree->topLevelItem(0)), (QStringList{"Zone temps", "Fan power"}));
    EXPECT_EQ(Texts(tree->topLevelItem(1)), QStringList{"Zone temps"});
    // The active hourly report is selected and shown.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(dialog.CurrentCommand(), 22);
    EXPECT_EQ(dialog.NameEdit()->text(), "Daily");
    EXPECT_EQ(util::GetActiveDataObject().objectClass, 22);
    EXPECT_TRUE(dialog.Button(CDlgHourlyReportBlock::ID_NEW_REPORT)->isEnabled());
    EXPECT_EQ(dialog.Button(CDlgHourlyReportBlock::ID_DELETE)->text().toStdString(), UI(26, 4));
    dialog.resize(dialog.size());
    guitest::SaveGrab(&dialog, "daily_report");
    // The block listed twice, selected under "Peak", stays under "Peak" after a refill.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    EXPECT_EQ(dialog.CurrentCommand(), 21);
    EXPECT_EQ(dialog.ShownComponent(), zones);
    EXPECT_EQ(dialog.BlockList(), nullptr);  // a block's pane has no block list
    EXPECT_EQ(dialog.Button(CDlgHourlyReportBlock::ID_DELETE)->text().toStdString(), UI(26, 5));
    dialog.FillTree(true);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->parent(), tree->topLevelItem(1));
}

TEST_F(HourlyReportDialogTest, CheckListAddsAndRemovesTheReportsBlocks) {
    const int zones = Block("Zone temps");
    const int fans = Block("Fan power");
    Block("Weather");
    const int daily = Report("Daily", {zones, fans});
    SetActiveVetraReference(daily, 0);
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    QListWidget* list = dialog.BlockList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListTexts(list), (QStringList{" Zone temps [x]", " Fan power [x]", "------------------------------",
                                            " Weather"}));
    // Unchecking removes the block from the list; checking appends one.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(ListedNames(daily), std::vector<std::string>{"Fan power"});
    ASSERT_EQ(dialog.BlockList()->item(3)->text(), " Weather");
    dialog.BlockList()->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(ListedNames(daily), (std::vector<std::string>{"Fan power", "Weather"}));
    EXPECT_EQ(Texts(dialog.Tree()->topLevelItem(0)), (QStringList{"Fan power", "Weather"}));
    // The separator does nothing.
    dialog.BlockList()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(ListedNames(daily).size(), 2u);
    // A rename through the name edit shows in the tree.
    dialog.RenameShown("Daily temps");
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->text(0), "Daily temps");
}

TEST_F(HourlyReportDialogTest, ButtonStatesAndDeletionSwitchTheKind) {
    {
        // Nothing at all: only a new block can be made.
        CDlgHourlyReportBlock empty(true, nullptr, false);
        EXPECT_EQ(empty.CurrentCommand(), 0);
        EXPECT_FALSE(empty.Button(CDlgHourlyReportBlock::ID_NEW_REPORT)->isEnabled());
        EXPECT_FALSE(empty.Button(CDlgHourlyReportBlock::ID_DELETE)->isEnabled());
        EXPECT_TRUE(empty.Button(CDlgHourlyReportBlock::ID_NEW_BLOCK)->isEnabled());
    }
    // A report without any block: no new report either.
    const int lone = model_->CreateComponent(22, "Lone");
    SetActiveVetraReference(lone, 0);
    {
        CDlgHourlyReportBlock dialog(true, nullptr, false);
        EXPECT_EQ(dialog.CurrentCommand(), 22);
        EXPECT_FALSE(dialog.Button(CDlgHourlyReportBlock::ID_NEW_REPORT)->isEnabled());
        EXPECT_TRUE(dialog.Button(CDlgHourlyReportBlock::ID_DELETE)->isEnabled());
        // Creating a block switches to blocks.
        dialog.OnNewReportBlock();
        EXPECT_EQ(VetraExpGetCommandNumOccurences(21), 1);
        EXPECT_EQ(dialog.CurrentCommand(), 21);
        EXPECT_TRUE(dialog.Button(CDlgHourlyReportBlock::ID_NEW_REPORT)->isEnabled());
        // Deleting the last hourly report while a block remains shows the blocks.
        dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
        ASSERT_EQ(dialog.CurrentCommand(), 22);
        dialog.OnDelete();
        EXPECT_EQ(VetraExpGetCommandNumOccurences(22), 0);
        EXPECT_EQ(dialog.CurrentCommand(), 21);
        EXPECT_FALSE(dialog.HourlyShownFirst());
        EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 1);
        // And the last block: nothing left.
        dialog.OnDelete();
        EXPECT_EQ(dialog.CurrentCommand(), 0);
        EXPECT_EQ(dialog.NameEdit(), nullptr);
    }
}

TEST_F(HourlyReportDialogTest, TreeOpensItForBothCommands) {
    std::vector<std::pair<bool, int>> opened;
    screens::Services().runModal = [&](QDialog* d) {
        auto* dialog = dynamic_cast<CDlgHourlyReportBlock*>(d);
        opened.emplace_back(dialog && dialog->HourlyShownFirst(), dialog ? dialog->CurrentCommand() : -1);
        return 1;
    };
    const int block = Block("Zone temps");
    SetActiveVetraReference(block, 0);
    SetActiveVetraReference(Report("Daily", {block}), 0);
    views::ResetTreeViewServices();
    views::TreeServices().hourlyReportDialog(nullptr, true);
    views::TreeServices().hourlyReportDialog(nullptr, false);
    EXPECT_EQ(opened, (std::vector<std::pair<bool, int>>{{true, 22}, {false, 21}}));
    views::ResetTreeViewServices();
}

}  // namespace
