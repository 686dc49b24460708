// The parametric runs dialog (Tools > Parametric Runs..., command 32937): the
// run tree with New Run, New Parameter and Delete, the run pane (label, name,
// base run), the parameter editor (kind, command, component type, component
// list, keyword grid) and the Runs Grid button. Every edit goes straight into
// the document's runs; Done and Esc both keep everything.
#pragma once

#include "parametric/parametric_run.h"
#include "screens/data_dialogs.h"

#include <QRect>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace spread {
class CZqGridCtrl;
}

namespace parametric {

// Control identifiers.
enum RunsDialogIds {
    kIdNewRun = 539,
    kIdNewParameter = 540,
    kIdDelete = 541,
    kIdTree = 542,
    kIdComponentList = 543,
    kIdName = 544,
    kIdLabel = 545,
    kIdBaseRun = 546,
    kIdRuleList = 548,
    kIdSelectAll = 549,
    kIdClear = 550,
    kIdCommand = 551,
    kIdKind = 552,
    kIdKeywordGrid = 553,
    kIdRunsGrid = 557,
    kIdComponentType = 559,
};

// Rectangles of the dialog in pixels for the current layout metrics (layout
// units scaled by the measured font: with a 7 x 16 font a unit is a pixel).
// a is the caption allowance, edge the system edge width.
struct RunsDialogLayout {
    QRect dialog;  // size only
    QRect tree, newRun, newParameter, deleteButton, runsGrid, done;
    // The run pane.
    QRect label, runName, baseRun;
    // The parameter pane.
    QRect parameterName, kind, ruleList, command, componentType, componentList, selectAll, clear, keywordGrid;
    int treeRight = 0, paneRight = 0;
};
RunsDialogLayout ComputeRunsDialogLayout(int captionAllowance, int edge);

class CDlgParametricRuns : public screens::CZqDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 538;

    CDlgParametricRuns(shell::CZq2Doc* doc, QWidget* parent = nullptr);
    ~CDlgParametricRuns() override;

    void OnInitDialog() override;

    // The commands of the buttons.
    void OnNewRun();
    void OnNewParameter();
    void OnDelete();
    void OnRunsGrid();

    // State for the tests.
    int SelectedRun() const { return m_selectedRun; }
    int SelectedParameter() const { return m_selectedParameter; }
    QTreeWidget* Tree() const { return m_tree; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* LabelEdit() const { return m_label; }
    QComboBox* BaseRunCombo() const { return m_baseRun; }
    QComboBox* CommandCombo() const { return m_command; }
    QComboBox* ComponentTypeCombo() const { return m_componentType; }
    QListWidget* ComponentList() const { return m_componentList; }
    spread::CZqGridCtrl* KeywordGrid() const { return m_grid; }
    QPushButton* Button(int id) const;
    CParametricRunSet& Runs() const { return m_runs; }
    CParametricComponent* SelectedComponent() const;
    // Selects a tree item by its code through the tree (as a click does);
    // false when the dialog refused the change or there is no such item.
    bool SelectItemCode(int code);

    // Commits of the name and label edits (false when refused).
    bool CommitName(bool fromFocusLoss);
    bool CommitLabel(bool fromFocusLoss);

    // The runs grid dialog is run through this hook when set (tests).
    std::function<int(QDialog&)> m_runModal;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void FillTree();
    void BuildPane();
    void DestroyPane();
    void BuildRunPane();
    void BuildParameterPane();
    void FillBaseRunCombo();
    void FillComponentTypeCombo(CParametricComponent& c);
    void FillComponentList(CParametricComponent& c);
    void FillKeywordGrid(CParametricComponent& c);
    void SetColumnWidths();
    bool SelectionIsIncomplete() const;
    bool BeforeSelectionChange();
    void OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnBaseRunChosen(int index);
    void OnCommandChosen(int index);
    void OnComponentTypeChosen(int index);
    void OnComponentChecked(QListWidgetItem* item);
    void OnSelectAll();
    void OnClear();
    void OnGridChoice(int row, int col, const QString& text);
    void OnGridEndEdit(int row, int col);
    void NewKeywordRow(CParametricComponent& c, int row, const std::string& keyword);
    void SetKeywordCells(CParametricComponent& c, CParametricKeyword& k, int row, bool newChange);
    int KeywordIndexOf(const CParametricComponent& c, const std::string& name) const;
    int GridKeywordSet(const CParametricComponent& c) const;
    void ShowMessage(const std::string& text, unsigned style);

    shell::CZq2Doc* m_doc;
    CParametricRunSet& m_runs;
    RunsDialogLayout m_layout;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_newRun = nullptr;
    QPushButton* m_newParameter = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_runsGrid = nullptr;
    QPushButton* m_done = nullptr;
    int m_selectedRun = -1;
    int m_selectedParameter = -1;
    int m_itemCode = 0;
    bool m_refillTree = false;
    bool m_filling = false;
    bool m_firstInitDone = false;
    bool m_handlingGrid = false;
    // The pane's controls (created and destroyed with the pane).
    QLineEdit* m_name = nullptr;
    QLineEdit* m_label = nullptr;
    QComboBox* m_baseRun = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_ruleList = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clear = nullptr;
    QComboBox* m_command = nullptr;
    QComboBox* m_componentType = nullptr;
    QListWidget* m_componentList = nullptr;
    spread::CZqGridCtrl* m_grid = nullptr;
};

// The command's enable rule: valid building data, project-input mode and
// the edition's parametric runs.
bool ParametricRunsEnabled(bool dataValid, int programMode, int editionFlag);
// Runs Tools > Parametric Runs... on the frame's active document: the
// wizard-mode refusal, the dialog, and the document marked modified when it
// had or has runs.
void OnParametricRuns(shell::CMainFrame& frame);
// Registers command 32937 and its enable rule with the frame, and the issues
// list of the run file's reader.
void RegisterParametricCommands(shell::CMainFrame& frame);

}  // namespace parametric
