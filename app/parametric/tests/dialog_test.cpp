// The parametric runs dialog offscreen on the office: runs, parameters, the
// parameter editor's rules, deletion, Esc, the command and its refusal.
#include "dialog_fixture.h"

#include "extora/extora.h"
#include "gui_test/grab.h"

#include <QLabel>
#include <QPlainTextEdit>
#include "parametric/run_rules.h"
#include "shell/app_context.h"
#include "shell/main_frame_private.h"
#include "spread/grid_ctrl.h"

namespace {

using namespace parametric;
using ptest::DialogTest;
using ptest::UIText;

// With a 7 x 16 font the layout units are pixels.
TEST_F(DialogTest, LayoutInLayoutUnits) {
    const RunsDialogLayout l = ComputeRunsDialogLayout(4, 2);
    EXPECT_EQ(l.dialog.size(), QSize(720, 560));
    EXPECT_EQ(l.tree, QRect(QPoint(15, 32), QPoint(254, 433)));
    EXPECT_EQ(l.newRun, QRect(QPoint(15, 439), QPoint(254, 461)));
    EXPECT_EQ(l.newParameter.top(), 467);
    EXPECT_EQ(l.deleteButton.top(), 495);
    EXPECT_EQ(l.runsGrid, QRect(QPoint(720 - 170, 560 - 56 - 4), QPoint(720 - 99 - 1, 560 - 33 - 4 - 1)));
    EXPECT_EQ(l.done, QRect(QPoint(720 - 85, 560 - 56 - 4), QPoint(720 - 14 - 1, 560 - 33 - 4 - 1)));
    EXPECT_EQ(l.paneRight, 705 - 4);
    EXPECT_EQ(l.label, QRect(QPoint(255 + 80, 20), QPoint(255 + 120 - 1, 42)));
    EXPECT_EQ(l.runName.left(), 255 + 190);
    EXPECT_EQ(l.baseRun, QRect(QPoint(255 + 146, 51), QPoint(701 - 1, 73)));
    EXPECT_EQ(l.componentList, QRect(QPoint(255 + 145, 140), QPoint(700, 294)));
    EXPECT_EQ(l.selectAll, QRect(QPoint(255 + 55, 232), QPoint(255 + 136, 254)));
    EXPECT_EQ(l.clear.top(), 262);
    EXPECT_EQ(l.keywordGrid, QRect(QPoint(255 + 35, 315), QPoint(700, 489)));
    // The enable rule: valid data, input mode, the edition's flag.
    EXPECT_TRUE(ParametricRunsEnabled(true, 0, 1));
    EXPECT_FALSE(ParametricRunsEnabled(false, 0, 1));
    EXPECT_FALSE(ParametricRunsEnabled(true, 1, 1));
    EXPECT_FALSE(ParametricRunsEnabled(true, 0, 0));
}

TEST_F(DialogTest, NoRunsThenTwoNewRuns) {
    auto d = Open();
    EXPECT_FALSE(d->Tree()->isEnabled());
    EXPECT_FALSE(d->Button(kIdNewParameter)->isEnabled());
    EXPECT_FALSE(d->Button(kIdDelete)->isEnabled());
    EXPECT_FALSE(d->Button(kIdRunsGrid)->isEnabled());
    EXPECT_TRUE(d->Button(kIdNewRun)->isDefault());
    EXPECT_EQ(d->Button(1)->text().toStdString(), "Done");
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewRun));
    auto& runs = document->m_parametricRuns;
    ASSERT_EQ(runs.NumRuns(), 2);
    EXPECT_EQ(runs.Run(0)->Name, "Run #1");
    EXPECT_EQ(runs.Run(0)->ShortLabel, "1");
    EXPECT_EQ(runs.Run(1)->Name, "Run #2");
    EXPECT_EQ(runs.Run(1)->ShortLabel, "2");
    EXPECT_EQ(TreeTexts(d->Tree()), (std::vector<std::string>{"1 - Run #1", "2 - Run #2"}));
    EXPECT_EQ(d->SelectedRun(), 1);
    EXPECT_TRUE(d->Tree()->isEnabled());
    EXPECT_TRUE(d->Button(kIdRunsGrid)->isEnabled());
    ASSERT_NE(d->NameEdit(), nullptr);
    EXPECT_EQ(d->NameEdit()->text().toStdString(), "Run #2");
    EXPECT_EQ(d->LabelEdit()->maxLength(), 4);
    // The base-run combo offers the earlier runs only.
    ASSERT_EQ(d->BaseRunCombo()->count(), 2);
    EXPECT_EQ(d->BaseRunCombo()->itemText(0).toStdString(), UIText(39, 20));
    Choose(d->BaseRunCombo(), "Run #1");
    EXPECT_EQ(runs.Run(1)->BaseRun, runs.Run(0));
    // A label that would order before the base is refused, the old label back.
    d->LabelEdit()->setFocus();
    d->LabelEdit()->setText("-1");
    d->LabelEdit()->setModified(true);
    EXPECT_FALSE(d->CommitLabel(false));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Unable to perform the run label change.\n\"-1 - Run #2\" is based on \"1 - Run #1\".");
    EXPECT_EQ(d->LabelEdit()->text().toStdString(), "2");
    // A duplicate name is refused with the name.
    d->NameEdit()->setText("run #1");
    d->NameEdit()->setModified(true);
    EXPECT_FALSE(d->CommitName(false));
    EXPECT_EQ(boxes.back(), FillOne(UIText(39, 30), "run #1"));
    EXPECT_EQ(runs.Run(1)->Name, "Run #2");
}

// A parameter on SPACE: two spaces checked, LIGHTING-W/AREA = 1.2 typed.
TEST_F(DialogTest, SpaceParameterWithTwoSpaces) {
    auto d = Open();
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewParameter));
    CParametricComponent* c = d->SelectedComponent();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name, "Parameter #1");
    EXPECT_EQ(TreeTexts(d->Tree()), (std::vector<std::string>{"1 - Run #1", "Parameter #1"}));
    // Incomplete: the tree refuses another selection.
    EXPECT_FALSE(d->SelectItemCode(0));
    EXPECT_EQ(boxes.back(), UIText(39, 22));
    Choose(d->CommandCombo(), "Space");
    c = d->SelectedComponent();
    EXPECT_EQ(c->Command, KLOOMGetVetraCommandIndex("SPACE", 0));
    EXPECT_EQ(c->CommandTypeName, "Space");
    EXPECT_EQ(c->AllComponents, 1);
    EXPECT_EQ(ListNames(d->ComponentList()), (std::vector<std::string>{"South", "East", "North", "West", "Core"}));
    Click(d->Button(kIdClear));
    EXPECT_EQ(c->AllComponents, 0);
    EXPECT_TRUE(c->ComponentNames.empty());
    Check(d->ComponentList(), "South", true);
    Check(d->ComponentList(), "East", true);
    EXPECT_EQ(c->ComponentNames, (std::vector<std::string>{"South", "East"}));
    spread::CZqGridCtrl* grid = d->KeywordGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetItemText(0, 0), UIText(39, 13));
    ASSERT_TRUE(grid->ChooseInCell(1, 0, "LIGHTING-W/AREA"));
    QApplication::processEvents();
    grid = d->KeywordGrid();
    ASSERT_EQ(c->NumKeywords(), 1);
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(1, 0), "LIGHTING-W/AREA");
    // An array keyword starts at index 1.
    EXPECT_EQ(grid->GetItemText(1, 1), "1");
    EXPECT_TRUE(grid->EndEdit(1, 2, "1.2"));
    emit grid->cellNotify(8, 1, 1, 2);
    const CParametricKeyword& k = *c->Keyword(0);
    EXPECT_EQ(k.ValueKind, kValueNumber);
    EXPECT_FLOAT_EQ(k.NumericValue, 1.2f);
    EXPECT_EQ(k.ArrayIndex, 1);
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    EXPECT_EQ(k.ValueDBID, Extora_ComKeyArrToDBID(space, KLOOMGetVetraKeywordIndex("LIGHTING-W/AREA", space, -1), 0));
    EXPECT_FALSE(c->IsIncomplete());
    // Complete now: the run can be selected again.
    EXPECT_TRUE(d->SelectItemCode(0));
    EXPECT_EQ(d->SelectedParameter(), -1);
}

// The parameter command: checking a parameter fills the type and value;
// a numeric value accepts 12.5 and refuses abc.
TEST_F(DialogTest, ParameterCommandValue) {
    auto d = Open();
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewParameter));
    Choose(d->CommandCombo(), "Parameter");
    CParametricComponent* c = d->SelectedComponent();
    EXPECT_EQ(c->Command, kParameterCommand);
    EXPECT_EQ(c->AllComponents, 0);
    EXPECT_EQ(ListNames(d->ComponentList()), (std::vector<std::string>{"LPD", "Setback"}));
    spread::CZqGridCtrl* grid = d->KeywordGrid();
    ASSERT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetItemState(1, 0) & spread::GVIS_READONLY, spread::GVIS_READONLY);
    Check(d->ComponentList(), "LPD", true);
    EXPECT_EQ(grid->GetItemText(1, 0), "Numeric");
    EXPECT_EQ(grid->GetItemText(1, 1), "1.1000");
    ASSERT_EQ(c->NumKeywords(), 1);
    EXPECT_EQ(c->Keyword(0)->Name, "Numeric");
    boxes.clear();
    grid->EndEdit(1, 1, "abc");
    emit grid->cellNotify(8, 1, 1, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], FillOne(UIText(39, 29), "abc"));
    EXPECT_EQ(c->Keyword(0)->NumericValue, kUnsetNumber);
    grid->EndEdit(1, 1, "12.5");
    emit grid->cellNotify(8, 1, 1, 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(c->Keyword(0)->NumericValue, 12.5f);
    EXPECT_EQ(c->Keyword(0)->SymbolName, "12.500000");
    EXPECT_EQ(c->Keyword(0)->ValueDBID, Extora_ComKeyArrToDBID(kParameterCommand, kParamValueKeyword, 0));
    EXPECT_FALSE(c->IsIncomplete());
}

// The editor's edge cases: another command empties the grid and the list;
// a typed command preselects its first type and lists its components only;
// TYPE in row 1 changes the keyword set; the no-keyword entry removes a
// change; a single-value keyword shows N/A read-only.
TEST_F(DialogTest, EditorEdgeCases) {
    auto d = Open();
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewParameter));
    Choose(d->CommandCombo(), "Space");
    CParametricComponent* c = d->SelectedComponent();
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(1, 0, "AREA"));
    QApplication::processEvents();
    ASSERT_EQ(c->NumKeywords(), 1);
    spread::CZqGridCtrl* grid = d->KeywordGrid();
    EXPECT_EQ(grid->GetItemText(1, 1), "N/A");
    EXPECT_EQ(grid->GetItemState(1, 1) & spread::GVIS_READONLY, spread::GVIS_READONLY);
    EXPECT_EQ(c->Keyword(0)->ArrayIndex, -1);
    // The same command again keeps the changes; another empties them.
    Choose(d->CommandCombo(), "Space");
    EXPECT_EQ(c->NumKeywords(), 1);
    Choose(d->CommandCombo(), "Thermal Storage");
    EXPECT_EQ(c->NumKeywords(), 0);
    EXPECT_EQ(d->KeywordGrid()->GetRowCount(), 2);
    // The first type found is preselected; its components only.
    ASSERT_NE(d->ComponentTypeCombo(), nullptr);
    EXPECT_EQ(c->HasMultipleKeywordTables, 1);
    EXPECT_EQ(c->ComponentType, 1);
    EXPECT_EQ(c->KeywordSet, 1);
    EXPECT_EQ(d->ComponentTypeCombo()->currentText().toStdString(), "CHILLED-WATER");
    EXPECT_EQ(ListNames(d->ComponentList()), (std::vector<std::string>{"TES-A"}));
    // Another type: changes gone, the all-components flag on.
    Choose(d->ComponentTypeCombo(), "ICE");
    EXPECT_EQ(c->ComponentType, 3);
    EXPECT_EQ(c->AllComponents, 1);
    EXPECT_EQ(ListNames(d->ComponentList()), (std::vector<std::string>{"TES-B", "TES-C"}));
    // Unchecking one turns the flag off and keeps the other listed.
    Check(d->ComponentList(), "TES-C", false);
    EXPECT_EQ(c->AllComponents, 0);
    EXPECT_EQ(c->ComponentNames, (std::vector<std::string>{"TES-B"}));
    // TYPE in row 1, then a type value: the keyword set follows.
    Click(d->Button(kIdSelectAll));
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(1, 0, "TYPE"));
    QApplication::processEvents();
    ASSERT_EQ(c->NumKeywords(), 1);
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(1, 2, "CHILLED-WATER"));
    QApplication::processEvents();
    EXPECT_EQ(c->KeywordSet, 1);
    EXPECT_EQ(c->Keyword(0)->SymbolName, "CHILLED-WATER");
    // TYPE below row 1 is undone.
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(2, 0, "TYPE"));
    QApplication::processEvents();
    EXPECT_EQ(c->NumKeywords(), 1);
    // The next fill (after a keyword common to all types) offers the new
    // set's keywords: FREEZE-LOOP of type 1.
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(2, 0, "CAPACITY"));
    QApplication::processEvents();
    ASSERT_EQ(c->NumKeywords(), 2);
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(3, 0, "FREEZE-LOOP"));
    QApplication::processEvents();
    ASSERT_EQ(c->NumKeywords(), 3);
    EXPECT_EQ(c->Keyword(2)->ValueKind, kValueSymbol);
    // A keyword another row has: undone.
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(4, 0, "CAPACITY"));
    QApplication::processEvents();
    EXPECT_EQ(c->NumKeywords(), 3);
    // The no-keyword entry removes a change; in the last row nothing.
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(4, 0, UIText(39, 26)));
    QApplication::processEvents();
    EXPECT_EQ(c->NumKeywords(), 3);
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(2, 0, UIText(39, 26)));
    QApplication::processEvents();
    ASSERT_EQ(c->NumKeywords(), 2);
    EXPECT_EQ(c->Keyword(0)->Name, "TYPE");
    EXPECT_EQ(c->Keyword(1)->Name, "FREEZE-LOOP");
    EXPECT_EQ(d->KeywordGrid()->GetRowCount(), 4);
}

TEST_F(DialogTest, DeleteReBasesAndEscKeepsEverything) {
    auto& runs = document->m_parametricRuns;
    auto d = Open();
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewRun));
    runs.Run(1)->BaseRun = runs.Run(0);
    runs.Run(2)->BaseRun = runs.Run(1);
    ASSERT_TRUE(d->SelectItemCode(1));
    answers.push_back(platform::IDNO);
    Click(d->Button(kIdDelete));
    EXPECT_EQ(runs.NumRuns(), 3);
    EXPECT_EQ(boxes.back(), UIText(39, 33));
    answers.push_back(platform::IDYES);
    Click(d->Button(kIdDelete));
    ASSERT_EQ(runs.NumRuns(), 2);
    EXPECT_EQ(runs.Run(1)->Name, "Run #3");
    EXPECT_EQ(runs.Run(1)->BaseRun, runs.Run(0));
    // The following run is selected.
    EXPECT_EQ(d->SelectedRun(), 1);
    EXPECT_EQ(d->NameEdit()->text().toStdString(), "Run #3");
    // Esc closes, and every change stays.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(runs.NumRuns(), 2);
    // Deleting the last runs disables the tree and its buttons.
    auto again = Open();
    answers.push_back(platform::IDYES);
    Click(again->Button(kIdDelete));
    answers.push_back(platform::IDYES);
    Click(again->Button(kIdDelete));
    EXPECT_EQ(runs.NumRuns(), 0);
    EXPECT_FALSE(again->Tree()->isEnabled());
    EXPECT_FALSE(again->Button(kIdDelete)->isEnabled());
    EXPECT_TRUE(again->Button(kIdNewRun)->isDefault());
    EXPECT_EQ(again->NameEdit(), nullptr);
}

// Tools > Parametric Runs... through the frame: refused in wizard data edit
// mode while the interface mode is enforced; else the dialog, and the
// document marked modified when it has runs.
TEST_F(DialogTest, TheCommandOnTheFrame) {
    shell::CMainFrame frame;
    frame.SetDocument(document.get());
    document->SetModifiedFlag(false);
    int dialogs = 0;
    frame.m_services.runModal = [&](QDialog& dialog) {
        ++dialogs;
        auto* runs = qobject_cast<CDlgParametricRuns*>(&dialog);
        if (runs) {
            dialog.show();
            QApplication::processEvents();
            runs->OnNewRun();
        }
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    };
    const long id = ZIV_GetDatabaseID("Project:InterfaceMode");
    ASSERT_GT(id, 0);
    const int type = static_cast<int>(id / 1000000);
    if (ZIV_GetNumObjects(type, 0) == 0) ZIV_CreateObject(type, "Project");
    const int zero = 0, one = 1;
    ASSERT_GE(ZIV_SetBDData(id, 0, &zero, 0, -1, 7), 0);
    const int enforce = shell::g_bEnforceInterfaceMode;
    shell::g_bEnforceInterfaceMode = 1;
    boxes.clear();
    OnParametricRuns(frame);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UIText(10, 158));
    EXPECT_FALSE(document->IsModified());
    ASSERT_GE(ZIV_SetBDData(id, 0, &one, 0, -1, 7), 0);
    OnParametricRuns(frame);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(document->m_parametricRuns.NumRuns(), 1);
    EXPECT_TRUE(document->IsModified());
    shell::g_bEnforceInterfaceMode = enforce;
}

// For review: the dialog with three runs (the third based on the first) and
// the editor pane showing a two-row keyword grid; the runs grid of them.
TEST_F(DialogTest, Grabs) {
    auto& runs = document->m_parametricRuns;
    auto d = Open();
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewParameter));
    Choose(d->CommandCombo(), "Space");
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(1, 0, "LIGHTING-W/AREA"));
    QApplication::processEvents();
    d->KeywordGrid()->EndEdit(1, 2, "0.8");
    emit d->KeywordGrid()->cellNotify(8, 1, 1, 2);
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(2, 0, "EQUIPMENT-W/AREA"));
    QApplication::processEvents();
    d->KeywordGrid()->EndEdit(2, 2, "0.9");
    emit d->KeywordGrid()->cellNotify(8, 1, 2, 2);
    ASSERT_FALSE(d->SelectedComponent()->IsIncomplete());
    ASSERT_TRUE(d->SelectItemCode(0));
    Click(d->Button(kIdNewRun));
    Click(d->Button(kIdNewParameter));
    Choose(d->CommandCombo(), "Space");
    ASSERT_TRUE(d->KeywordGrid()->ChooseInCell(1, 0, "LIGHTING-W/AREA"));
    QApplication::processEvents();
    d->KeywordGrid()->EndEdit(1, 2, "0.6");
    emit d->KeywordGrid()->cellNotify(8, 1, 1, 2);
    ASSERT_TRUE(d->SelectItemCode(1));
    Click(d->Button(kIdNewRun));
    Choose(d->BaseRunCombo(), "Run #1");
    EXPECT_EQ(runs.Run(2)->BaseRun, runs.Run(0));
    ASSERT_TRUE(d->SelectItemCode(ParameterItemCode(0, 0)));
    ASSERT_EQ(d->KeywordGrid()->GetRowCount(), 4);  // header, two changes, the new row
    EXPECT_FALSE(guitest::SaveGrab(d.get(), "parametric_runs_dialog").empty());
    CDlgParamRunsSpread grid(runs);
    grid.show();
    QApplication::processEvents();
    EXPECT_FALSE(guitest::SaveGrab(&grid, "parametric_runs_grid").empty());
}

}  // namespace

namespace {

using namespace parametric;
using ptest::DialogTest;
using ptest::UIText;

// Deleting a parameter selects the following one, or the first run after
// the last parameter; deleting the last run selects the first run.
TEST_F(DialogTest, DeleteSelectsTheFollowingItem) {
    auto& runs = document->m_parametricRuns;
    runs.AddRun(std::make_unique<CParametricRun>(&runs, "Run #1", "1", 1));
    runs.AddRun(std::make_unique<CParametricRun>(&runs, "Run #2", "2", 1));
    for (const char* name : {"A", "B"}) {
        auto c = std::make_unique<CParametricComponent>(runs.Run(1));
        c->Name = name;
        c->m_kind = 0;  // complete rule-list changes, as a run file brings them
        c->RuleListName = "Checks";
        runs.Run(1)->AddComponent(std::move(c));
    }
    auto d = Open();
    EXPECT_EQ(d->SelectedRun(), 0);
    ASSERT_TRUE(d->SelectItemCode(ParameterItemCode(1, 0)));
    // A rule-list change shows its rule list; named, it is complete, so the
    // tree lets the selection move (mended: it used to lock the tree).
    auto* ruleList = d->findChild<QComboBox*>("548");
    ASSERT_NE(ruleList, nullptr);
    EXPECT_EQ(ruleList->currentText().toStdString(), "Checks");
    EXPECT_EQ(d->CommandCombo(), nullptr);
    ASSERT_TRUE(d->SelectItemCode(ParameterItemCode(1, 1)));
    ASSERT_TRUE(d->SelectItemCode(ParameterItemCode(1, 0)));
    Click(d->Button(kIdDelete));
    ASSERT_EQ(runs.Run(1)->NumComponents(), 1);
    EXPECT_EQ(d->SelectedRun(), 1);
    EXPECT_EQ(d->SelectedParameter(), 0);
    EXPECT_EQ(d->NameEdit()->text().toStdString(), "B");
    Click(d->Button(kIdDelete));
    EXPECT_EQ(d->SelectedRun(), 0);
    EXPECT_EQ(d->SelectedParameter(), -1);
    ASSERT_TRUE(d->SelectItemCode(1));
    answers.push_back(platform::IDYES);
    Click(d->Button(kIdDelete));
    EXPECT_EQ(runs.NumRuns(), 1);
    EXPECT_EQ(d->SelectedRun(), 0);
}

// The run file's issues in the program's list dialog: its caption, text and
// the issues as the list.
TEST_F(DialogTest, IssuesShownInTheListDialog) {
    shell::CMainFrame frame;
    frame.SetDocument(document.get());
    RegisterParametricCommands(frame);
    std::string title, text, list;
    frame.m_services.runModal = [&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        title = dialog.windowTitle().toStdString();
        if (auto* label = dialog.findChild<QLabel*>("1248")) text = label->text().toStdString();
        if (auto* edit = dialog.findChild<QPlainTextEdit*>("1249")) list = edit->toPlainText().toStdString();
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    // The list dialog is owned by the program's main frame.
    shell::CMainFrame* previous = shell::GetMainFrame();
    shell::SetMainFrame(&frame);
    const std::string file = "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"Gone\",\r\nPARAMETRIC_END ,";
    CParametricRunSet runs;
    std::vector<std::string> issues;
    ReadParametricRunText(runs, "shown.prd", file, &issues);
    ASSERT_EQ(issues.size(), 1u);
    shell::SetMainFrame(previous);
    EXPECT_EQ(title, "Parametric Run File Issue(s)");
    EXPECT_EQ(text, "1 Issue(s) Encountered Reading Parametric Run File:");
    EXPECT_NE(list.find("Parametric Run Gone that A is based on"), std::string::npos) << list;
    parametric::SetIssuesDisplay(nullptr);
}

}  // namespace
