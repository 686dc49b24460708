// The rule-list error list (dialog 379 "Rules Evaluation Error List"), its
// column description, the Evaluate Compliance Rulelist dialog (491) and the
// commands View Error Listing (33053), Evaluate Compliance Rulelist (32895)
// and Install Compliance Ruleset Defaults (32933).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "tesmar/variant.h"

class QListWidget;
class QPushButton;
class QTreeWidget;

namespace shell {
class CMainFrame;
}

namespace compliance {

// The visible columns: titles and widths (pixels).
class CHeaderInfo {
public:
    int AddColumn(const std::string& title, int width);  // the new count
    // The count, or -1 with an empty title and width 0 for a column past it.
    int GetColumn(int i, std::string& title, int& width) const;
    void Copy(const CHeaderInfo& other) { *this = other; }
    void Clear() {
        m_titles.clear();
        m_widths.clear();
    }
    int GetCount() const { return static_cast<int>(m_titles.size()); }

private:
    std::vector<std::string> m_titles;
    std::vector<int> m_widths;
};

// ---- the plain rules of the dialogs ------------------------------------------------

// A cell's width: the widest of the title and the cells, plus twice the
// dialog frame width plus 20 pixels.
int ErrorColumnWidth(int titleWidth, int widestCell, int frameWidth);
// Navigation is offered for a row whose block (position 2) is 0 and whose
// DBID and reference are both at least 1.
bool ErrorRowNavigable(int block, long dbid, long reference);
// "\n\nTime Elapsed (min:sec):  %2d:%s%d" of the whole seconds.
std::string ElapsedTimeText(long seconds);
// The evaluation's message: success or failure, the errors and the time.
std::string EvaluationMessage(int result, long errors, long seconds);

class CErrorListDlg : public QDialog {
public:
    // Copies the error data; without columns: "Error Code" and "Message",
    // 70 pixels each.
    CErrorListDlg(const tesmar::KvVariantArray& data, const CHeaderInfo* columns, QWidget* parent);
    int RowCount() const;
    QTreeWidget* List() const { return m_list; }
    QPushButton* NavigateButton() const { return m_navigate; }
    int SelectedRow() const { return m_selected; }
    void OnNavigate();
    // How navigation opens the tabbed dialog (dialog, tab, sub-tab): the
    // main frame's modal run by default.
    static std::function<void(int dialog, int tab, int subTab, QWidget* parent)>& OpenTabDialogHook();

private:
    void Fill();
    void OnSelectionChanged();

    tesmar::KvVariantArray m_data;
    CHeaderInfo m_columns;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_navigate = nullptr;
    std::vector<int> m_block, m_pos4, m_pos6;
    std::vector<long> m_dbids, m_references;
    bool m_initialised = false;
    int m_selected = -1;
};

class CDlgEvaluateRulelist : public QDialog {
public:
    explicit CDlgEvaluateRulelist(QWidget* parent);
    QListWidget* List() const { return m_list; }
    void OnEvaluate();
    // The clock of the elapsed time (whole seconds); tests replace it.
    static std::function<long()>& Clock();

private:
    QListWidget* m_list = nullptr;
    std::string m_selected;
};

// The commands' handlers.
void OnViewErrorListing(QWidget* parent);
void OnEvaluateComplianceRulelist(QWidget* parent);
// Registers 33053, 32895 and 32933 (enabled while a ruleset is active), the
// document's ruleset loads and the reaction to a changed ComplianceRules.
void RegisterComplianceCommands(shell::CMainFrame& frame);

}  // namespace compliance
