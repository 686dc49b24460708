// The dialogs of a compliance analysis: the step dialog (526), the
// completion dialog (525), the missing-inputs dialog (670), the flagged-input
// tree (674) and the input details dialog (497); and the commands that run an
// analysis: Tools > Perform Compliance Analysis (33052), Perform Ecowend
// Analysis (33037), the action button 1120 (0x802E) and Write Input Details
// (32930).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "compliance/compliance_analysis.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class CMainFrame;
}

namespace compliance {

// "Compliance Analysis": the final step (list 1131, Continue 1).
class CDlgPartialCompliance : public QDialog {
public:
    CDlgPartialCompliance(QWidget* parent, int limit);
    int SelectedStep() const { return m_step; }
    static int& RememberedStep();  // program-wide, 999 at start

private:
    void OnContinue();
    QListWidget* m_list = nullptr;
    int m_step = 999, m_limit = 999;
    bool m_remember = true;
};

// "Compliance Analysis Completed": the result lines of C-RESULT-1..5, the
// project re-opened when asked, View Report (1126) and Done (1).
class CDlgComplianceResult : public QDialog {
public:
    CDlgComplianceResult(const std::string& projectPath, bool reinitialise, bool incentive, QWidget* parent);
    // The result lines (not reserved, more than a single space), CR LF joined.
    static std::string ResultLines();
    // Re-opens the project (the document's OpenProject); false on failure.
    static std::function<bool(const std::string& path)>& ReopenHook();
    bool Reopened() const { return m_reopened; }
    // The re-opening done before the dialog is shown (a project opened from
    // inside the open dialog's event handler waits for the dialog to end):
    // false after "Error Reinitializing Project.".
    bool ReinitialiseBeforeShowing();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnReinitialise();
    std::string m_path;
    bool m_reinitialise, m_incentive, m_reopened = false, m_firstPaint = true;
    QLabel* m_text3 = nullptr;
    QPushButton *m_view = nullptr, *m_done = nullptr;
};

// "Missing Compliance Analysis Inputs".
class CDlgComplianceRequiredKeywords : public QDialog {
public:
    CDlgComplianceRequiredKeywords(CFlaggedKeywordData& data, QWidget* parent);
    int ResultCode() const { return m_result; }
    bool DefaultsInstalled() const { return m_installed; }
    // The stores' follow-up of InstallDefaults (the frame's ProcessVetraMods).
    static std::function<bool()>& AfterStoreHook();
    int Position(int p) const { return m_codes[p]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseButtons();
    void OnAction(int position);
    CFlaggedKeywordData& m_data;
    int m_result = 0;
    bool m_installed = false;
    int m_codes[4] = {580, -1, -1, 588};
    QCheckBox* m_install = nullptr;
    QLabel* m_explain[3] = {nullptr, nullptr, nullptr};
    QLabel* m_warning = nullptr;
    QPushButton* m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};
};

// "View/Specify Compliance Analysis Inputs".
class CDlgViewCompReqdKeywords : public QDialog {
public:
    CDlgViewCompReqdKeywords(CFlaggedKeywordData& data, QWidget* parent);
    int Specified() const { return m_specified; }
    int Shown() const { return m_shown; }
    // Opens the data screen of a DBID for a component (the screens' tab
    // dialog); tests replace it.
    static std::function<void(int dbid, int reference, QWidget* parent)>& SpecifyHook();
    void Refresh();
    QTreeWidget* Tree() const { return m_tree; }

private:
    void Fill();
    void ExpandAll();
    void ShowDetails(QTreeWidgetItem* item);
    void OnSpecify();
    void OnInstallDefault();
    void OnContinue();
    CFlaggedKeywordData& m_data;
    QTreeWidget* m_tree = nullptr;
    QLabel *m_description = nullptr, *m_descriptionLabel = nullptr, *m_expressionLabel = nullptr;
    QPlainTextEdit* m_expression = nullptr;
    QPushButton *m_specify = nullptr, *m_installDefault = nullptr;
    int m_selected = -1, m_shown = 0, m_specified = 0;
    unsigned m_offset = 0;
};

// "Write Input Details" / "Compliance Analysis Debugging".
class CDlgDebugWriteInput : public QDialog {
public:
    CDlgDebugWriteInput(const std::string& outputPath, std::vector<int>& flags, int flagsLength, bool& firstUse,
                        bool includeWithoutComponents, int selector, QWidget* parent);
    int Ticked() const { return m_ticked; }
    QListWidget* List() const { return m_list; }
    // The engine-support object of a selector (0 main, 1 reporting).
    static std::function<CKelvoBaseClass*(int selector)>& EngineHook();

private:
    void ReadList();
    void WriteList();
    void OnOK();
    std::string m_path;
    std::vector<int>& m_flags;
    int m_length, m_selector, m_ticked = 0;
    QListWidget* m_list = nullptr;
};

// The commands on the frame; the batch driver's compliance directive and the
// frame service of the analysis.
void RegisterComplianceAnalysisCommands(shell::CMainFrame& frame);
// The program's analysis (interactive or batch).
bool RunProgramComplianceAnalysis(shell::CMainFrame& frame, std::string& log, bool batch, bool incentive);
void OnPerformEcowendAnalysis(shell::CMainFrame& frame);

// The launcher the analysis's runs go through (the program folder's
// runnagate); tests give a stand-in.
std::function<std::string()>& ComplianceLauncherPath();

// The analysis-debugging selection of the input details (program-wide).
std::vector<int>& AnalysisDetailFlags();
bool& AnalysisDetailsFirstUse();

}  // namespace compliance
