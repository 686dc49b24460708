// The hourly report and report block dialog: the tree of reports and their
// blocks, the selection kept under the same report, the buttons' states,
// deletion switching the kind shown, the report's check list of blocks, its
// schedule and option, and a block's variable type, component and variables.
#include "views_fixture.h"

#include "views/dlg_hourly_report_block.h"
#include "views/tree_view_project.h"

#include "keyloom/keyloom.h"
#include "screens/bound_controls.h"

#include "gui_test/grab.h"
#include "shell/type_strings.h"

#include "util/image_list.h"
#include "util/shared_gdi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {

using views::CDlgHourlyReportBlock;

QStringList ComboTexts(const QComboBox* combo) {
    QStringList t;
    for (int i = 0; i < combo->count(); ++i) t << combo->itemText(i);
    return t;
}

class HourlyReportDialogTest : public vtest::ViewsTest {
protected:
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
    std::vector<float> Variables(int block) {
        std::vector<float> numbers;
        const int kw = Key(21, "VARIABLE-LIST");
        for (int e = 0; e < model_->ListCount(block, kw); ++e) numbers.push_back(model_->Get(block, kw, e).number);
        return numbers;
    }
    int VariableType(int block) { return model_->Get(block, Key(21, "VARIABLE-TYPE"), 0).word; }
    // A report block reporting the component's variables of the numbers given.
    int BlockOf(const char* name, int component, std::vector<float> numbers) {
        const int b = Block(name);
        EXPECT_GT(model_->SetSymbol(b, Key(21, "VARIABLE-TYPE"), 0, model_->SymbolOfReference(component)), 0);
        for (size_t e = 0; e < numbers.size(); ++e)
            EXPECT_GT(model_->SetNumber(b, Key(21, "VARIABLE-LIST"), static_cast<int>(e), numbers[e]), 0);
        return b;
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
}

TEST_F(HourlyReportDialogTest, NameEditIsBoundToTheShownComponentsName) {
    const int zones = Block("Zone temps");
    const int daily = Report("Daily", {zones});
    Report("Monthly", {zones});
    SetActiveVetraReference(daily, 0);
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    screens::CZqCtrlEdit* edit = dialog.NameEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), "31905");
    EXPECT_EQ(edit->Bound().source, 1);
    EXPECT_EQ(edit->Bound().Command(), 22);
    EXPECT_EQ(edit->Bound().Keyword(), KLOOM_KEY_NAME);
    EXPECT_EQ(edit->text(), "Daily");
    struct Case {
        const char* typed;
        const char* stored;  // the report's name afterwards, and the tree's label
    };
    const Case cases[] = {
        {"Daily temps", "Daily temps"},  // a rename is stored and shows in the tree
        {"Monthly", "Daily temps"},      // a name another report has is refused
    };
    for (const Case& c : cases) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(model_->Name(daily), c.stored) << c.typed;
        EXPECT_EQ(dialog.Tree()->topLevelItem(0)->text(0).toStdString(), c.stored) << c.typed;
        EXPECT_EQ(dialog.NameEdit()->text().toStdString(), c.stored) << c.typed;
    }
    // A block's pane binds its own edit to the block's name.
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0)->child(0));
    ASSERT_EQ(dialog.CurrentCommand(), 21);
    ASSERT_NE(dialog.NameEdit(), nullptr);
    EXPECT_EQ(dialog.NameEdit()->objectName(), "31908");
    EXPECT_EQ(dialog.NameEdit()->Bound().Command(), 21);
    EXPECT_EQ(dialog.NameEdit()->text(), "Zone temps");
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

TEST_F(HourlyReportDialogTest, ReportPaneBindsTheScheduleAndTheOption) {
    const int always = model_->CreateComponent(Cmd("SCHEDULE"), "Always");
    model_->CreateComponent(Cmd("SCHEDULE"), "Weekdays");
    const int daily = Report("Daily", {Block("Zone temps")});
    ASSERT_GT(model_->SetSymbol(daily, Key(22, "REPORT-SCHEDULE"), 0, model_->SymbolOfReference(always)), 0);
    SetActiveVetraReference(daily, 0);
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    ASSERT_NE(dialog.ScheduleCombo(), nullptr);
    ASSERT_NE(dialog.OptionCombo(), nullptr);
    EXPECT_EQ(dialog.ScheduleCombo()->objectName(), "31906");
    EXPECT_EQ(dialog.OptionCombo()->objectName(), "31912");
    EXPECT_TRUE(ComboTexts(dialog.ScheduleCombo()).contains("Weekdays"));
    EXPECT_EQ(dialog.ScheduleCombo()->currentText(), "Always");
    // The option's dictionary default REPORT, shown by its display text.
    EXPECT_EQ(dialog.OptionCombo()->currentText(), "Report");
    EXPECT_TRUE(ComboTexts(dialog.OptionCombo()).contains("Report and save"));
    // The quick menu's restore default brings the option back to REPORT.
    const int option = Key(22, "OPTION");
    ASSERT_GT(model_->SetSymbol(daily, option, 0, model_->EnumSymbol(150, "SAVE")), 0);
    util::SendZqMessage(dialog.OptionCombo(), util::WM_ZQ_REFRESHCTRL, 0, 0);
    ASSERT_EQ(dialog.OptionCombo()->currentText(), "Save");
    EXPECT_EQ(util::SendZqMessage(&dialog, util::WM_ZQ_QMRESTOREDEFAULT, 1, Extora_ComKeyArrToDBID(22, option, 0)), 1);
    EXPECT_EQ(model_->Get(daily, option, 0).status, cindrel::kStatusDefault);
    EXPECT_EQ(dialog.OptionCombo()->currentText(), "Report");
    // A report block's pane has neither.
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0)->child(0));
    EXPECT_EQ(dialog.ScheduleCombo(), nullptr);
    EXPECT_EQ(dialog.OptionCombo(), nullptr);
    EXPECT_NE(dialog.VariableTypeCombo(), nullptr);
}

TEST_F(HourlyReportDialogTest, VariableTypeComponentAndVariablesOfABlock) {
    const int floor = model_->CreateComponent(Cmd("FLOOR"), "Ground");
    const int office = model_->CreateComponent(Cmd("SPACE"), "Office", floor);
    const int lobby = model_->CreateComponent(Cmd("SPACE"), "Lobby", floor);
    ASSERT_GT(office, 0);
    ASSERT_GT(lobby, 0);
    const int loads = BlockOf("Office loads", office, {3, 1});
    // Only VARIABLE-TYPE takes a component in place of its fixed symbols.
    const int daily = Report("Daily", {});
    EXPECT_EQ(model_->SetSymbol(daily, Key(22, "OPTION"), 0, model_->SymbolOfReference(office)), 0);
    EXPECT_EQ(model_->SetSymbol(loads, Key(21, "VARIABLE-TYPE"), 0, model_->EnumSymbol(150, "SAVE")), 0);
    SetActiveVetraReference(loads, 0);
    SetActiveVetraReference(office, 0);
    CDlgHourlyReportBlock dialog(false, nullptr, false);
    ASSERT_EQ(dialog.CurrentCommand(), 21);
    QComboBox* type = dialog.VariableTypeCombo();
    QComboBox* source = dialog.VariableSourceCombo();
    QListWidget* list = dialog.VariableList();
    ASSERT_TRUE(type && source && list);
    EXPECT_EQ(dialog.NameEdit()->objectName(), "31908");
    // The fixed group of REPORT-VARIABLE-TYPE (Symbols.txt texts), then the
    // component kinds by their display names: spaces first.
    const QStringList texts = ComboTexts(type);
    ASSERT_GE(texts.size(), 7);
    EXPECT_EQ(texts.mid(0, 5), (QStringList{"Global", "Building loads", "Building hvac", "Weather", "Loads data"}));
    EXPECT_EQ(texts[5].toStdString(), shell::GetComponentTypeString(Cmd("SPACE")));
    EXPECT_EQ(texts[6].toStdString(), shell::GetComponentTypeString(Cmd("EXTERIOR-WALL")));
    EXPECT_EQ(type->itemData(5).toInt(), CDlgHourlyReportBlock::kCommandTypeEntry + 8);  // SPACE's symbol type
    EXPECT_EQ(type->currentIndex(), 5);
    // The spaces, the block's own one current.
    EXPECT_FALSE(source->isHidden());
    EXPECT_EQ(ComboTexts(source), (QStringList{"Office", "Lobby"}));
    EXPECT_EQ(source->currentText(), "Office");
    // Variables 1 and 3 of a space in the series' order, then the others
    // after the longer separator: the engine's space items (air temperature
    // 1, sensible 2 and latent 3 loads, ..., infiltration flow 11).
    ASSERT_EQ(list->count(), 2 + 1 + 9);
    EXPECT_EQ(ListTexts(list).mid(0, 4), (QStringList{" Space temperature (F) [x]", " Latent load (Btu/h) [x]",
                                                       QString(45, '-'), " Sensible load (Btu/h)"}));
    EXPECT_EQ(list->item(11)->text(), " Infiltration flow (cfm)");
    EXPECT_EQ(list->item(2)->flags(), Qt::NoItemFlags);
    dialog.resize(dialog.size());
    guitest::SaveGrab(&dialog, "space_block");

    // Unchecking removes the number; the last one stays with a message.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Variables(loads), std::vector<float>{3});
    ASSERT_EQ(list->item(0)->text(), " Latent load (Btu/h)");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    boxes.clear();
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Variables(loads), std::vector<float>{3});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(26, 14));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    // Checking appends; the separator does nothing.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Variables(loads), std::vector<float>{3});
    ASSERT_EQ(list->item(2)->text(), " Space temperature (F)");
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(Variables(loads), (std::vector<float>{3, 1}));

    // Another space as the source keeps the variables.
    dialog.OnVariableSourceChosen(source->findText("Lobby"));
    EXPECT_EQ(VariableType(loads), model_->SymbolOfReference(lobby));
    EXPECT_EQ(Variables(loads), (std::vector<float>{3, 1}));

    // Walls without an active one: the type stays, with the message.
    boxes.clear();
    dialog.OnVariableTypeChosen(6);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(26, 16) + shell::GetComponentTypeString(Cmd("EXTERIOR-WALL")) + UI(26, 17));
    EXPECT_EQ(VariableType(loads), model_->SymbolOfReference(lobby));
    EXPECT_EQ(type->currentIndex(), 5);
    // With a wall: its active one, and the list starts again from variable 1.
    const int wall = model_->CreateComponent(Cmd("EXTERIOR-WALL"), "South wall", office);
    ASSERT_GT(wall, 0);
    SetActiveVetraReference(wall, 0);
    dialog.OnVariableTypeChosen(6);
    EXPECT_EQ(VariableType(loads), model_->SymbolOfReference(wall));
    EXPECT_EQ(Variables(loads), std::vector<float>{1});
    EXPECT_EQ(ComboTexts(source), QStringList{"South wall"});
    EXPECT_EQ(ListTexts(dialog.VariableList()).value(0), " Outside surface temperature (F) [x]");
    EXPECT_EQ(dialog.VariableList()->count(), 1 + 1 + 4);
    // A fixed kind: its symbol, no component to choose, variable 1 again.
    dialog.VariableList()->item(3)->setCheckState(Qt::Checked);
    ASSERT_EQ(Variables(loads).size(), 2u);
    dialog.OnVariableTypeChosen(type->findText("Weather"));
    EXPECT_EQ(VariableType(loads), model_->EnumSymbol(149, "WEATHER"));
    EXPECT_EQ(Variables(loads), std::vector<float>{1});
    EXPECT_TRUE(dialog.VariableSourceCombo()->isHidden());
    EXPECT_EQ(type->currentText(), "Weather");
}

TEST_F(HourlyReportDialogTest, FixedGroupsListTheVariablesTheEngineReportsForThem) {
    const int block = Block("Fixed");
    SetActiveVetraReference(block, 0);
    CDlgHourlyReportBlock dialog(false, nullptr, false);
    QComboBox* type = dialog.VariableTypeCombo();
    ASSERT_NE(type, nullptr);
    // The numbers are the engine's item numbers of its hourly-variable
    // dictionary: the loads program's GLOBAL buffer (calendar 1-9, weather
    // 10-17, sun 18-20) and the systems program's building totals (type 152,
    // items 8 and 10 unnamed sums, not offered). WEATHER and LOADS-DATA have
    // no variables of their own there.
    struct Case {
        const char* group;
        int count;  // variables offered: the checked variable 1 and the others
        const char* first;
        const char* tenth;  // the tenth offered variable (after the separator)
    };
    const Case cases[] = {
        {"Global", 20, " Year [x]", " Outdoor dry-bulb temperature (F)"},
        {"Building hvac", 8, " Building cooling load (Btu/h) [x]", nullptr},
        {"Weather", 0, nullptr, nullptr},
        {"Loads data", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        dialog.OnVariableTypeChosen(type->findText(c.group));
        EXPECT_EQ(type->currentText(), c.group);
        EXPECT_EQ(Variables(block), std::vector<float>{1}) << c.group;
        const QStringList texts = ListTexts(dialog.VariableList());
        EXPECT_EQ(texts.size(), c.count ? c.count + 1 : 0) << c.group;  // with the separator
        if (c.first) {
            EXPECT_EQ(texts.value(0), c.first) << c.group;
        }
        if (c.tenth) {
            EXPECT_EQ(texts.value(10), c.tenth) << c.group;
        }
    }
    // Checking a variable of the group stores its number.
    dialog.OnVariableTypeChosen(type->findText("Global"));
    dialog.VariableList()->item(20)->setCheckState(Qt::Checked);  // total horizontal solar
    EXPECT_EQ(Variables(block), (std::vector<float>{1, 20}));
}

TEST_F(HourlyReportDialogTest, TreeItemsShowTheirKindsImages) {
    const int block = Block("Zone temps");
    Report("Daily", {block});
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    const QPixmap report = util::ImageListImage(CDlgHourlyReportBlock::kTreeBitmap, 2);
    const QPixmap blockImage = util::ImageListImage(CDlgHourlyReportBlock::kTreeBitmap, 0);
    ASSERT_FALSE(report.isNull());
    ASSERT_FALSE(blockImage.isNull());
    EXPECT_NE(report.toImage().convertToFormat(QImage::Format_ARGB32), blockImage.toImage().convertToFormat(QImage::Format_ARGB32));
    // The strip's mask colour is transparent.
    EXPECT_EQ(qAlpha(blockImage.toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 0);
    const QIcon reportIcon = dialog.Tree()->topLevelItem(0)->icon(0);
    const QIcon blockIcon = dialog.Tree()->topLevelItem(0)->child(0)->icon(0);
    EXPECT_EQ(reportIcon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), report.toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(blockIcon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), blockImage.toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(blockIcon.pixmap(16, 16, QIcon::Selected).toImage().convertToFormat(QImage::Format_ARGB32),
              util::ImageListImage(CDlgHourlyReportBlock::kTreeBitmap, 1).toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(HourlyReportDialogTest, GeometryOfTheTreeAndTheButtons) {
    Report("Daily", {Block("Zone temps")});
    for (bool hourly : {true, false}) {
        CDlgHourlyReportBlock dialog(hourly, nullptr, true);
        EXPECT_EQ(dialog.size(), QSize(util::X(635), util::Y(470)));
        // Centred on the screen, 20 pixels below the centre.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            EXPECT_EQ(dialog.geometry().center(), screen->geometry().center() + QPoint(0, 20));
        EXPECT_EQ(dialog.Tree()->geometry(), QRect(util::X(15), util::Y(32), util::X(240), util::Y(368)));
        const struct {
            int id, left, right;
            std::string text;
        } buttons[] = {{CDlgHourlyReportBlock::ID_NEW_REPORT, 15, 94, UI(26, 2)},
                       {CDlgHourlyReportBlock::ID_NEW_BLOCK, 100, 173, UI(26, 3)},
                       {CDlgHourlyReportBlock::ID_DELETE, 179, 255, UI(26, hourly ? 4 : 5)}};
        for (const auto& b : buttons) {
            QPushButton* button = dialog.Button(b.id);
            ASSERT_NE(button, nullptr) << b.id;
            EXPECT_EQ(button->geometry(), QRect(util::X(b.left), util::Y(405), util::X(b.right - b.left), util::Y(23)))
                << b.id;
            EXPECT_EQ(button->text().toStdString(), b.text) << b.id;
        }
        QPushButton* close = dialog.Button(1);
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isDefault());
        EXPECT_EQ(close->text().toStdString(), UI(14, 0));
        EXPECT_EQ(close->geometry(),
                  QRect(dialog.width() - util::X(85), dialog.height() - util::Y(56), util::X(71), util::Y(23)));
    }
}

TEST_F(HourlyReportDialogTest, AFullBlockListRefusesAnotherWithTheMessageAndUndoesTheCheck) {
    // 32 blocks fill the report's REPORT-BLOCK list; a 33rd may not join it.
    std::vector<int> blocks;
    for (int i = 1; i <= 32; ++i) blocks.push_back(Block(("B" + std::to_string(i)).c_str()));
    Block("Extra");
    const int full = Report("Full", blocks);
    SetActiveVetraReference(full, 0);
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    QListWidget* list = dialog.BlockList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 34);  // 32 checked, the separator, the extra one
    ASSERT_EQ(list->item(33)->text(), " Extra");
    boxes.clear();
    list->item(33)->setCheckState(Qt::Checked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 115));
    EXPECT_EQ(ListedNames(full).size(), 32u);
    ASSERT_EQ(dialog.BlockList()->count(), 34);
    EXPECT_EQ(dialog.BlockList()->item(33)->checkState(), Qt::Unchecked);
}

TEST_F(HourlyReportDialogTest, ASourceEntryWithoutAValueShowsItsMessageAndKeepsTheSource) {
    const int floor = model_->CreateComponent(Cmd("FLOOR"), "Ground");
    const int office = model_->CreateComponent(Cmd("SPACE"), "Office", floor);
    ASSERT_GT(office, 0);
    const int loads = BlockOf("Office loads", office, {3, 1});
    SetActiveVetraReference(loads, 0);
    CDlgHourlyReportBlock dialog(false, nullptr, false);
    QComboBox* source = dialog.VariableSourceCombo();
    ASSERT_NE(source, nullptr);
    // An entry that carries no component.
    source->addItem("(none)", 0);
    boxes.clear();
    dialog.OnVariableSourceChosen(source->count() - 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(26, 18));
    EXPECT_EQ(VariableType(loads), model_->SymbolOfReference(office));
    EXPECT_EQ(Variables(loads), (std::vector<float>{3, 1}));
    // The list is filled again from the model: the entry is gone.
    EXPECT_EQ(ComboTexts(dialog.VariableSourceCombo()), QStringList{"Office"});
}

TEST_F(HourlyReportDialogTest, PaintsTheEtchedLineRightOfTheTree) {
    Report("Daily", {Block("Zone temps")});
    CDlgHourlyReportBlock dialog(true, nullptr, false);
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The etched line: the dark edge at the tree's right edge + 15, the
    // light one beside it, from y 15 to the bottom less 15.
    const int x = util::X(255 + 15);
    const QRgb dark = dialog.palette().color(QPalette::Dark).rgb() | 0xff000000;
    const QRgb light = dialog.palette().color(QPalette::Light).rgb() | 0xff000000;
    for (int y : {util::Y(15), util::Y(200), dialog.height() - util::Y(15) - 1}) {
        EXPECT_EQ(image.pixel(x, y), dark) << y;
        EXPECT_EQ(image.pixel(x + 1, y), light) << y;
    }
    EXPECT_NE(image.pixel(x, util::Y(15) - 2), dark);
}

}  // namespace
