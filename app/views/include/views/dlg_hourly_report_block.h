// The hourly report and report block dialog: a tree of the hourly reports
// with the report blocks each lists (and the report blocks no report
// lists), buttons to create and delete both kinds, and on the right the
// selected component's name and, for an hourly report, the check list of
// the report blocks it prints. Every change is written to the model at once
// and the frame is told that the data was modified.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace views {

class CDlgHourlyReportBlock : public QDialog {
    Q_OBJECT
public:
    enum {
        ID_DELETE = 31901,
        ID_TREE = 31902,
        ID_NEW_REPORT = 31903,
        ID_NEW_BLOCK = 31904,
        ID_REPORT_NAME = 31905,
        ID_BLOCK_LIST = 31907,
        ID_BLOCK_NAME = 31908,
    };
    static constexpr int kReportBlockCommand = 21;
    static constexpr int kHourlyReportCommand = 22;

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
    void RenameShown(const std::string& name);

    int CurrentCommand() const { return m_nCommand; }
    int ShownComponent() const { return m_nShown; }
    bool HourlyShownFirst() const { return m_bHourly; }
    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* Button(int id) const;
    QListWidget* BlockList() const { return m_blockList; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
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
    QLineEdit* m_nameEdit = nullptr;
    QListWidget* m_blockList = nullptr;
    int m_nPaneCommand = 0;
};

}  // namespace views
