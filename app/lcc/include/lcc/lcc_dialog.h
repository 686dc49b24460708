// The life-cycle cost dialog: the workbook (CDlgLCCSpread) on tabs, with
// "Done" (calculate and store), "Print" (the current sheet's range), the
// formula box of the active cell, the General sheet's checks on leaving a
// cell, the Delete key on input cells and the window placement remembered
// under the caption. Closing the window any other way stores nothing.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lcc/lcc_dialog_rules.h"
#include "lcc/lcc_spread.h"

class QLineEdit;
class QPainter;
class QPrintDialog;
class QPrinter;
class QPushButton;
class QTabBar;

namespace spread {
class TSpread;
}

namespace lcc {

class LccSheetView;

// Answers the print dialog instead of showing it (tests, a FrameServices
// style hook): QDialog::Accepted prints to the dialog's printer. Empty:
// the dialog is shown. Answers the previous hook.
using PrintDialogHook = std::function<int(QPrintDialog&)>;
PrintDialogHook SetLccPrintDialogHook(PrintDialogHook hook);

// Draws cells (1,1)..(lastCol,lastRow) of the sheet fitted into the page
// rectangle: the cells' shown texts, grid lines and a border; hidden columns
// and rows are left out; no colours and no headers.
void DrawSheetRange(QPainter& painter, const QRectF& page, const spread::SheetModel& sheet, int lastCol,
                    int lastRow);

class CDlgLCCSpreadWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 558;
    static constexpr int kPrintId = 1206;
    static constexpr int kFormulaId = 1221;
    static constexpr int kTabsId = 1205;

    CDlgLCCSpreadWindow(LccHost& host, std::string caption, bool resultsMode, bool eemMode, bool parametricMode,
                        bool loadFromDatabase, bool incentiveMode, QWidget* parent = nullptr);
    ~CDlgLCCSpreadWindow() override;

    CDlgLCCSpread& Workbook() { return workbook_; }
    // The first initialisation (also run when the dialog first shows):
    // false when a control or the workbook could not be made.
    bool OnInitDialog();
    int CurrentTab() const;
    void SelectTab(int tab);
    spread::TSpread* SheetView(int sheet);
    QTabBar* Tabs() const { return tabs_; }
    QLineEdit* FormulaBox() const { return formula_; }
    void ShowCellFormula(int tab, int col, int row);
    void OnPrint();
    void SaveWindowPlacement();
    void RestoreWindowPlacement();

    // The view's notifications (the sheets' leave-cell and key-down).
    long OnLeaveCell(int sheet, int col, int row, int newCol, int newRow);
    long OnKeyDown(int sheet, int key);
    void OnEditModeOff(int sheet, int col, int row);

    // "Done": reads the General inputs when that tab shows, calculates and
    // stores everything, ends with OK.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;

private:
    void OnTabChanging(int tab);
    void OnTabChanged(int tab);
    void PlaceControls();
    void ShowSheet(int sheet);

    CDlgLCCSpread workbook_;
    LccHost& host_;
    std::string caption_;
    bool firstInit_ = true;
    bool created_ = false;
    bool destroying_ = false;
    int captionCorrection_ = 0;
    int shownTab_ = -1;
    QPushButton* done_ = nullptr;
    QPushButton* print_ = nullptr;
    QLineEdit* formula_ = nullptr;
    QTabBar* tabs_ = nullptr;
    std::vector<LccSheetView*> views_;
    std::vector<bool> viewFilled_;
};

}  // namespace lcc
