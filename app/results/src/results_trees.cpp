/*
 * Shows the reports and the runs as two trees and turns the user's clicks and keys into the active
 * report and the chosen runs. The runs tree works in two ways: at capacity 1 the current item is
 * the chosen run, and at higher capacities numbered boxes drawn by the delegate are toggled and
 * renumbered through m_treeData. Either way the result lands in the shared list of chosen runs,
 * and in results mode a message is posted to the window so that the change takes effect. Tree
 * items hold plain pointers to runs owned by m_treeData, so items must be cleared before the data
 * are scanned again.
 */
#include "results/results_trees.h"

#include "results/report_catalogue.h"
#include "document/zq2_doc.h"
#include "parametric/parametric_run.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/image_list.h"
#include "util/zq_messages.h"
#include "platform/paths.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace results {

namespace {

constexpr int kStateSize = 13;
constexpr int kStateGap = 2;

QFont boldFont(const QTreeWidget* tree) {
    QFont f = tree->font();
    f.setBold(true);
    return f;
}

// Outside results mode the trees still update their own choice but post nothing to the window.
bool inResultsMode() { return shell::g_nProgramMode == 1; }

}  // namespace

// Cuts image n out of a strip of 13-pixel squares. A strip 39 pixels wide holds images 0 to 2;
// asking for 3 would need 52 pixels and gives an empty pixmap. A strip that failed to load stays
// null, so the next call tries again.
QPixmap StateImage(int n) {
    static QPixmap strip;
    if (strip.isNull()) {
        QPixmap raw(QStringLiteral(":/bitmaps/378.png"));
        if (raw.isNull()) return QPixmap();
        // Pixels of this colour become transparent.
        raw.setMask(raw.createMaskFromColor(QColor(0, 128, 128)));
        strip = raw;
    }
    if (n < 0 || (n + 1) * kStateSize > strip.width()) return QPixmap();
    return strip.copy(n * kStateSize, 0, kStateSize, kStateSize);
}

// ---------------------------------------------------------------------------
// The state image delegate.

QRect CRunStateDelegate::StateRect(const QRect& itemRect) {
    // Used for both drawing and clicking, so the clickable square matches the picture. In a row 17
    // pixels high it starts (17 - 13) / 2 = 2 pixels down.
    return QRect(itemRect.left(), itemRect.top() + (itemRect.height() - kStateSize) / 2, kStateSize, kStateSize);
}

void CRunStateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int state = index.data(kStateImageRole).toInt();
    if (state <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->drawPixmap(StateRect(option.rect).topLeft(), StateImage(state));
    QStyleOptionViewItem rest(option);
    // The base class paints the icon and text 15 pixels further right, 13 for the image and 2 for
    // the gap; sizeHint adds the same amount.
    rest.rect.setLeft(option.rect.left() + kStateSize + kStateGap);
    QStyledItemDelegate::paint(painter, rest, index);
}

QSize CRunStateDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(kStateImageRole).toInt() > 0) s.rwidth() += kStateSize + kStateGap;
    return s;
}

// ---------------------------------------------------------------------------
// The reports tree.

CTreeViewReports::CTreeViewReports(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("CTreeViewReports"));
    setProperty("viewClass", QStringLiteral("CTreeViewReports"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    struct Category {
        const char* title;
        int normal, selected;
        std::vector<int> reports;
    };
    // Report 15 ("Greenhouse Gases") is a comparison the program ships and
    // fills: it is offered with the others, after the electric use by run.
    std::vector<Category> categories = {
        {"Comparison Reports", 2, 3, {5, 6, 8, 9, 10, 15, 16, 17, 18}},
        {"Single-Run Reports", 4, 5, {1, 2, 3, 4, 7, 11}},
        {"Parametric Run Reports", 4, 5, {12, 14}},
    };
    if (shell::g_bShowRestaurantReport) categories.push_back({"Analysis Reports", 4, 5, {13}});
    for (const Category& c : categories) {
        auto* root = new QTreeWidgetItem(this, QStringList(QString::fromLatin1(c.title)));
        root->setFont(0, boldFont(this));
        root->setIcon(0, util::ImageListIcon(368, 0, 1));
        // Number 0 marks a category row, which the selection handler and ReportItem do not take
        // for a report.
        root->setData(0, kReportNumberRole, 0);
        for (int n : c.reports) {
            // The catalogue entry is used without a null test, so each number in the table above
            // must exist there.
            auto* item = new QTreeWidgetItem(root, QStringList(QString::fromLatin1(GetReportInfo(n)->name)));
            item->setIcon(0, util::ImageListIcon(368, c.normal, c.selected));
            item->setData(0, kReportNumberRole, n);
        }
        root->setExpanded(true);
    }
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CTreeViewReports::OnSelectionChanged);
    if (QTreeWidgetItem* item = ReportItem(shell::g_nDefaultReportID)) {
        // Set directly, because the selection handler that setCurrentItem may trigger returns
        // before setting it when the program is not in results mode.
        SetActiveReport(shell::g_nDefaultReportID);
        setCurrentItem(item);
    }
}

QTreeWidgetItem* CTreeViewReports::ReportItem(int reportNumber) const {
    if (reportNumber <= 0) return nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            if (topLevelItem(i)->child(j)->data(0, kReportNumberRole).toInt() == reportNumber)
                return topLevelItem(i)->child(j);
    return nullptr;
}

// Category rows are ignored. The message is posted rather than sent, so the switch happens after
// the tree has finished changing its selection.
void CTreeViewReports::OnSelectionChanged() {
    QTreeWidgetItem* item = currentItem();
    const int number = item ? item->data(0, kReportNumberRole).toInt() : 0;
    if (number <= 0 || !inResultsMode()) return;
    SetActiveReport(number);
    util::PostZqMessage(window(), util::WM_ZQ_SWITCHREPORT, static_cast<util::ZqWParam>(number), 0);
}

// ---------------------------------------------------------------------------
// The runs tree.

CTreeViewRuns::CTreeViewRuns(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("CTreeViewRuns"));
    setProperty("viewClass", QStringLiteral("CTreeViewRuns"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setItemDelegate(new CRunStateDelegate(this));
    // The fallback ends with a separator because ScanProjects cuts off the last character of the
    // folder it gets.
    m_treeData.m_sDefaultProjectPath = shell::g_strProjectsFolder.empty() ? "Projects\\" : shell::g_strProjectsFolder;
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CTreeViewRuns::OnSelectionChanged);
}

CTreeViewRuns::~CTreeViewRuns() {
    // The items go, quietly, while the runs they point at are still there.
    blockSignals(true);
    clear();
}

// Project rows keep a project pointer in the same role, so the flag must be tested first or a
// project would be cast to a run.
CZqResultsEntry* CTreeViewRuns::RunOf(const QTreeWidgetItem* item) {
    if (!item || !item->data(0, kItemIsRunRole).toBool()) return nullptr;
    return reinterpret_cast<CZqResultsEntry*>(item->data(0, kItemPointerRole).value<quintptr>());
}

// Rebuilds the tree in a fixed order: items cleared, projects scanned, runs numbered, chosen list
// built, items made, boxes set. Signals stay blocked while items are made, so that a half-built
// tree does not change the chosen run.
void CTreeViewRuns::RefreshRunTree(const QString& projectPath) {
    // The items go before the data they point at.
    blockSignals(true);
    clear();
    blockSignals(false);
    m_nRunCapacity = GetReportRunCapacity(GetActiveReport());
    m_treeData.m_iReportCapacity = m_nRunCapacity;
    const std::string path = projectPath.toStdString();
    // The placeholder row has no run flag, so RunOf gives null for it and it can be neither chosen
    // nor toggled.
    if (!m_treeData.ScanProjects(path.empty() ? nullptr : path.c_str())) {
        auto* none = new QTreeWidgetItem(this, QStringList(QStringLiteral("No Results Available")));
        none->setFont(0, boldFont(this));
        none->setIcon(0, util::ImageListIcon(369, 0, 1));
        return;
    }
    // "house.zq2" becomes "house.zqh"; the last four characters are taken to be the extension. An
    // empty index path matches no project as the current one.
    const std::string indexPath = path.size() > 4 ? path.substr(0, path.size() - 4) + ".zqh" : std::string();
    m_treeData.AssignSelection(indexPath);
    if (m_nRunCapacity > 1) m_treeData.BuildSelectedRunList(m_nRunCapacity);

    QTreeWidgetItem* currentRun = nullptr;
    QTreeWidgetItem* anyRun = nullptr;
    blockSignals(true);
    for (int p = 0; p < m_treeData.GetProjectCount(); ++p) {
        CZqResultsArray* project = m_treeData.GetProject(p);
        auto* root = new QTreeWidgetItem(this, QStringList(QString::fromStdString(project->m_sProjectTitle)));
        root->setFont(0, boldFont(this));
        root->setIcon(0, util::ImageListIcon(369, 0, 1));
        root->setData(0, kItemPointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(project)));
        root->setData(0, kItemIsRunRole, false);
        const bool current = !indexPath.empty() && platform::EqualsNoCase(project->m_sIndexPath, indexPath);
        for (int r = 0; r < project->GetSize(); ++r) {
            CZqResultsEntry* run = project->GetAt(r);
            auto* item = new QTreeWidgetItem(root, QStringList(QString::fromStdString(run->m_sRunName)));
            item->setIcon(0, util::ImageListIcon(369, 2, 3));
            item->setData(0, kItemPointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(run)));
            item->setData(0, kItemIsRunRole, true);
            // The first run of the open project is preferred as the current item; failing that,
            // the first run in the tree is used.
            if (r == 0 && current && !currentRun) currentRun = item;
            if (!anyRun) anyRun = item;
        }
        root->setExpanded(true);
    }
    SetStateImages();
    blockSignals(false);
    // Done with signals on again, because at capacity 1 it is OnSelectionChanged that puts this
    // run into the chosen list.
    if (QTreeWidgetItem* chosen = currentRun ? currentRun : anyRun) setCurrentItem(chosen);
}

// State 0 draws nothing, 1 an empty box, and n + 1 the number n. At capacity 3 the run numbered 2
// gets state 3, while the run numbered 4 shows an empty box although it keeps its number.
void CTreeViewRuns::SetStateImages() {
    for (int p = 0; p < topLevelItemCount(); ++p)
        for (int r = 0; r < topLevelItem(p)->childCount(); ++r) {
            QTreeWidgetItem* item = topLevelItem(p)->child(r);
            const CZqResultsEntry* run = RunOf(item);
            int state = 0;
            if (run && m_nRunCapacity > 1) {
                const int n = run->m_iSelection;
                state = n <= m_nRunCapacity ? n + 1 : 1;
            }
            item->setData(0, kStateImageRole, state);
        }
    viewport()->update();
}

// At capacity 1 only the first place is written, so a longer list left by a comparison report
// keeps its other entries. Without a current run the list stays as it is.
void CTreeViewRuns::StoreRunSelection() {
    if (m_nRunCapacity < 2) {
        if (CZqResultsEntry* run = RunOf(currentItem())) {
            auto& list = SelectedResultRuns();
            if (list.empty()) list.resize(1);
            list[0] = run;
        }
    } else {
        m_treeData.BuildSelectedRunList(m_nRunCapacity);
    }
}

// At capacity 2 or more the boxes choose the runs and a selected row means nothing. Selecting a
// project row moves on to its first run, which calls this handler again with a run.
void CTreeViewRuns::OnSelectionChanged() {
    if (m_nRunCapacity >= 2) return;
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    if (CZqResultsEntry* run = RunOf(item)) {
        auto& list = SelectedResultRuns();
        if (list.empty()) list.resize(1);
        list[0] = run;
        if (inResultsMode()) util::PostZqMessage(window(), util::WM_ZQ_SWITCHPROJECTRUN, 0, 0);
    } else if (item->childCount() > 0) {
        setCurrentItem(item->child(0));
    }
}

// A report number of 0 keeps the active report and only takes its capacity again. The boxes are
// redrawn when the capacity changed or force is set, as after a toggle, when the numbers change
// but the capacity does not.
void CTreeViewRuns::OnSwitchReport(int reportNumber, bool force) {
    if (reportNumber > 0) SetActiveReport(reportNumber);
    const int capacity = GetReportRunCapacity(GetActiveReport());
    if (!force && capacity == m_nRunCapacity) return;
    m_nRunCapacity = capacity;
    m_treeData.m_iReportCapacity = capacity;
    SetStateImages();
}

void CTreeViewRuns::ToggleItem(QTreeWidgetItem* item) {
    CZqResultsEntry* run = RunOf(item);
    const int state = item ? item->data(0, kStateImageRole).toInt() : 0;
    if (!run || state < 1) return;
    // State minus 1 is the number on show: state 3 removes number 2, and state 1 gives 0, which
    // adds the run or brings a hidden one to the front. The list is stored before the message is
    // posted, so the receiver finds the new runs.
    m_treeData.ToggleRunSelection(run, state - 1, m_nRunCapacity);
    OnSwitchReport(0, true);
    StoreRunSelection();
    if (inResultsMode()) {
        // Other runs chosen: the life-cycle costs are to be calculated again.
        if (auto* frame = dynamic_cast<shell::CMainFrame*>(window()))
            if (shell::CZq2Doc* doc = frame->GetActiveDocument()) doc->m_parametricRuns.LCCSummaryCurrent = false;
        util::PostZqMessage(window(), util::WM_ZQ_SWITCHPROJECTRUN, 0, 0);
    }
}

// Both messages are answered with 1. The view sends them one after the other, first the switch for
// the new capacity and then the store that rebuilds the list with it.
bool CTreeViewRuns::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (e->type() == util::WM_ZQ_STORERUNSELECTION) {
            StoreRunSelection();
            m->setAnswer(1);
            return true;
        }
        if (e->type() == util::WM_ZQ_SWITCHREPORT) {
            // Here a positive lParam means force, whereas the results view takes lParam of the
            // same message as the runs tree's pointer.
            OnSwitchReport(static_cast<int>(m->wParam()), m->lParam() > 0);
            m->setAnswer(1);
            return true;
        }
    }
    return QTreeWidget::event(e);
}

void CTreeViewRuns::keyPressEvent(QKeyEvent* e) {
    // Space toggles only a run that shows a box; otherwise the key keeps its usual meaning in the
    // tree.
    if (e->key() == Qt::Key_Space && RunOf(currentItem()) && currentItem()->data(0, kStateImageRole).toInt() >= 1) {
        ToggleItem(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void CTreeViewRuns::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = itemAt(e->pos());
        // A press on the box is not passed on, so toggling a run does not change the current item.
        if (item && item->data(0, kStateImageRole).toInt() >= 1 &&
            CRunStateDelegate::StateRect(visualItemRect(item)).contains(e->pos())) {
            ToggleItem(item);
            return;
        }
    }
    QTreeWidget::mousePressEvent(e);
}

}  // namespace results
