// The quality-control report window (Tools > Quality Control Reporting...,
// command 33095): modeless and resizable, it evaluates the check tree once
// against the project's ruleset and its base run's results and shows a
// summary sheet (a row and an icon per category) and a detail sheet
// (categories, subcategories, checks and the lines the rule lists wrote per
// component) filtered by the result bands of the project's
// QCDetDisplayOption. The first rule-list failure of the evaluation is shown
// in a line of the window. The window deletes itself when it closes; several
// may be open.
#pragma once

#include <QDialog>
#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

#include "compliance/qc_checks.h"
#include "compliance/qc_report_rules.h"

class QLabel;
class QPushButton;
class QTabBar;
class CKelvoBaseClass;

namespace screens {
class CZqCtrlComboBox;
}
namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell
namespace spread {
class TSpread;
}

namespace compliance {

class CDlgQCReport : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 558;
    static constexpr int kCloseId = 1;
    static constexpr int kTabsId = 1335;
    static constexpr int kSummaryId = 1337;
    static constexpr int kDetailId = 1338;
    static constexpr int kFilterId = 1339;
    static constexpr int kPictureStyle = 0x220880;
    static constexpr const char* kPlacementKey = "Window Size";

    CDlgQCReport(shell::CZq2Doc* document, std::string title, QRect initial, QWidget* parent);
    ~CDlgQCReport() override;

    // Makes the window's controls the first time and fills the current tab;
    // false when a sheet window cannot be made.
    bool Create();

    QTabBar* Tabs() const { return tabs_; }
    // The sheet of a tab (0 summary, 1 detail); null when its seed is missing.
    spread::TSpread* Sheet(int tab) const;
    screens::CZqCtrlComboBox* Filter() const { return filter_; }
    QLabel* ErrorLine() const { return error_; }
    QPushButton* CloseButton() const { return close_; }
    const QCCategories& Categories() const { return categories_; }
    const QCEvaluation& Evaluation() const { return evaluation_; }
    bool Evaluated() const { return evaluated_ != 0; }
    // The seed folder: [paths] ScreensPath + "QC/".
    static std::string SeedFolder();

    void FillTab(int tab);
    void SavePlacement();
    void RestorePlacement();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void PlaceControls();
    void OnTabChanged(int tab);
    void EvaluateOnce();
    bool LoadSeed(int tab);
    void FillSummary();
    void FillDetail();

    std::string title_;
    QPushButton* close_ = nullptr;
    QTabBar* tabs_ = nullptr;
    std::vector<int> filled_;
    std::vector<spread::TSpread*> sheets_;  // per tab; null without a seed
    int evaluated_ = 0;
    shell::CZq2Doc* document_;
    QCCategories categories_;
    QCEvaluation evaluation_;
    screens::CZqCtrlComboBox* filter_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QLabel* error_ = nullptr;
    QRect initial_;
    int firstCreation_ = 1;
    int shownTab_ = -1;
    int detailFilter_ = -1;  // the filter the details were last filled with
    bool placementSaved_ = false;
    QImage icons_[3];
};

// Writes the detail rows into the detail sheet: heights, white cells from
// the row's column on, grey text for a count of 0, each text spanning to
// column 6, locked.
void WriteQCDetailRows(spread::TSpread& sheet, const std::vector<QCDetailRow>& rows, const QColor& text);

// The command: the window over the frame's active document; a failure shows
// UI string (52, 1).
void OnQualityControlReporting(shell::CMainFrame& frame);
// Enabled with valid input-language data in project-input mode.
bool QualityControlReportingEnabled();
// Registers 33095 at the frame.
void RegisterQualityControlCommand(shell::CMainFrame& frame);

}  // namespace compliance
