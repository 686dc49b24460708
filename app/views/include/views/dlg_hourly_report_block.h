// The hourly report and report block dialog: a tree of the hourly reports
// with the report blocks each lists (and the report blocks no report
// lists), buttons to create and delete both kinds, and on the right the
// selected component's name and, for an hourly report, the check list of
// the report blocks it prints, its reporting schedule and option; for a
// report block the kind of component (or fixed group) whose hourly variables
// it reports, the component, and the check list of those variables. Every
// change is written to the model at once and the frame is told that the data
// was modified.
#pragma once

#include "screens/report_block_variables.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace screens {
class CZqCtrlEdit;
}

namespace views {

// The report-block type a fixed VARIABLE-TYPE value (REPORT-VARIABLE-TYPE
// symbols) stands for; its hourly series are the variables the dialog lists.
using screens::FixedVariableTypeBlockType;

class CDlgHourlyReportBlock : public QDialog {
    Q_OBJECT
public:
    enum {
        ID_DELETE = 31901,
        ID_TREE = 31902,
        ID_NEW_REPORT = 31903,
        ID_NEW_BLOCK = 31904,
        ID_REPORT_NAME = 31905,
        ID_SCHEDULE = 31906,
        ID_BLOCK_LIST = 31907,
        ID_BLOCK_NAME = 31908,
        ID_VARIABLE_TYPE = 31909,
        ID_VARIABLE_SOURCE = 31910,
        ID_VARIABLE_LIST = 31911,
        ID_OPTION = 31912,
    };
    // Item data of a variable-type entry that stands for a command's
    // components: this base + the command's symbol type.
    static constexpr int kCommandTypeEntry = 100000;
    // The tree's images (bitmap 507): block, block selected, report, report selected.
    static constexpr int kTreeBitmap = 507;
    static constexpr int kReportBlockCommand = 21;
    static constexpr int kHourlyReportCommand = 22;
    // The longest component name the name edit takes.
    static constexpr int kNameLength = 32;

    CDlgHourlyReportBlock(bool hourly, QWidget* parent, bool centre);
    ~CDlgHourlyReportBlock() override;

    // The component's name; without one false, and (unless namedOnly) the
    // command's display name in text.
    static bool GetComponentNameOrType(int command, int reference, bool namedOnly, std::string& text);

    void FillTree(bool keepSelection);
    void FillHourlyReportBlockList();
    void OnActiveObjectChanged();
    void OnNewHourlyReport() { CreateOf(kHourlyReportCommand); }
    void OnNewReportBlock() { CreateOf(kReportBlockCommand); }
    void OnDelete();
    void ToggleHourlyReportBlock(QListWidgetItem* item);
    // The report block's pane.
    void FillVariableTypeList();
    void FillVariableSourceList();
    void FillReportBlockVariableList();
    void ToggleReportBlockVariable(QListWidgetItem* item);
    void ResetReportBlockVariableList();
    // The user's choice of a variable type or of the source component (the
    // entry's index in its combo).
    void OnVariableTypeChosen(int index);
    void OnVariableSourceChosen(int index);

    int CurrentCommand() const { return m_nCommand; }
    int ShownComponent() const { return m_nShown; }
    bool HourlyShownFirst() const { return m_bHourly; }
    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* Button(int id) const;
    QListWidget* BlockList() const { return m_blockList; }
    screens::CZqCtrlEdit* NameEdit() const { return m_nameEdit; }
    QComboBox* ScheduleCombo() const { return m_schedule; }
    QComboBox* OptionCombo() const { return m_option; }
    QComboBox* VariableTypeCombo() const { return m_variableType; }
    QComboBox* VariableSourceCombo() const { return m_variableSource; }
    QListWidget* VariableList() const { return m_variableList; }
    // The item data of a tree item: the component reference.
    static int ReferenceOf(const QTreeWidgetItem* item);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void CreateOf(int command);
    void OnSelectionChanged();
    void CreatePane();
    void DestroyPane();
    void RefreshPane();
    void DataModified();

    bool m_bHourly;
    bool m_bCentre;
    int m_nCommand = 0;
    int m_nShown = 0;
    bool m_bBuilding = false;
    bool m_bFillingList = false;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_newReport = nullptr;
    QPushButton* m_newBlock = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    screens::CZqCtrlEdit* m_nameEdit = nullptr;
    QListWidget* m_blockList = nullptr;
    QComboBox* m_schedule = nullptr;
    QComboBox* m_option = nullptr;
    QComboBox* m_variableType = nullptr;
    QComboBox* m_variableSource = nullptr;
    QListWidget* m_variableList = nullptr;
    int m_nPaneCommand = 0;
};

}  // namespace views
