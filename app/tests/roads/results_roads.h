// Helpers of the roads through the results trees.
#pragma once

#include "results/results_tree_data.h"
#include "results/results_trees.h"

#include <QTest>
#include <QTreeWidget>

namespace road {

// Unticks the run chosen last as a user does, by a click on its state image
// in the runs tree; false when no item of the tree holds it.
inline bool UntickLastChosenRun(results::CTreeViewRuns& runsTree) {
    if (results::SelectedResultRuns().empty()) return false;
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < runsTree.topLevelItemCount(); ++i)
        for (int j = 0; j < runsTree.topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* item = runsTree.topLevelItem(i)->child(j);
            const results::CZqResultsEntry* run = results::CTreeViewRuns::RunOf(item);
            if (run && run == results::SelectedResultRuns().back()) last = item;
        }
    if (!last) return false;
    runsTree.scrollToItem(last);
    QTest::mouseClick(runsTree.viewport(), Qt::LeftButton, {},
                      results::CRunStateDelegate::StateRect(runsTree.visualItemRect(last)).center());
    return true;
}

// Chooses a report as a user does, by a click on its item in the reports
// tree; false when the tree has no item for it.
inline bool ClickReportItem(results::CTreeViewReports& reportsTree, int reportNumber) {
    QTreeWidgetItem* item = reportsTree.ReportItem(reportNumber);
    if (!item) return false;
    reportsTree.scrollToItem(item);
    QTest::mouseClick(reportsTree.viewport(), Qt::LeftButton, {}, reportsTree.visualItemRect(item).center());
    return true;
}

}  // namespace road
