// The two trees of the frame's "Results Trees" bar: the reports by category
// (CTreeViewReports) and the projects with results and their runs
// (CTreeViewRuns), whose state images number the runs ticked for a
// comparison report.
#pragma once

#include "results/results_tree_data.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace results {

// Item data of both trees.
inline constexpr int kReportNumberRole = Qt::UserRole;       // reports tree: report number, 0 for a category
inline constexpr int kItemPointerRole = Qt::UserRole + 1;    // runs tree: the index or the entry behind the item
inline constexpr int kItemIsRunRole = Qt::UserRole + 2;      // runs tree: true on a run item
inline constexpr int kStateImageRole = Qt::UserRole + 3;     // runs tree: state image 0 (none) .. 21

// Image n (13 x 13) of the runs tree's state images (bitmap 378).
QPixmap StateImage(int n);

// Draws an item's state image in front of its picture and text.
class CRunStateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the state image of an item drawn in rect lies.
    static QRect StateRect(const QRect& itemRect);
};

class CTreeViewReports : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeViewReports(QWidget* parent = nullptr);
    // The item of a report number, or null.
    QTreeWidgetItem* ReportItem(int reportNumber) const;

private:
    void OnSelectionChanged();
};

class CTreeViewRuns : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeViewRuns(QWidget* parent = nullptr);
    ~CTreeViewRuns() override;

    // Rebuilds the tree over every project's results (path: the open project
    // file, empty without one).
    Q_INVOKABLE void RefreshRunTree(const QString& projectPath);

    CZqResultsTreeData& TreeData() { return m_treeData; }
    int RunCapacity() const { return m_nRunCapacity; }
    // The run behind an item, or null.
    static CZqResultsEntry* RunOf(const QTreeWidgetItem* item);
    // Ticks or unticks the run of an item (as Space or a click on its box).
    void ToggleItem(QTreeWidgetItem* item);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnSelectionChanged();
    void SetStateImages();
    void StoreRunSelection();
    void OnSwitchReport(int reportNumber, bool force);

    CZqResultsTreeData m_treeData;
    int m_nRunCapacity = 0;
};

}  // namespace results
