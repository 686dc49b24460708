// The life-cycle cost dialog (see lcc/lcc_dialog.h).
#include "lcc/lcc_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <cmath>

#include "spread/sheet_view.h"
#include "spread/tspread.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

namespace lcc {

namespace {

// Shows the cost workbook as a dialog with one tab and one grid view per sheet. The workbook's
// sheet models hold the data, while the views are copies refreshed from them: an edit goes from
// view to model, the model recalculates, and the view is filled again. Changing tabs first takes
// over what the old sheet holds, then fills and shows the new one. The controls are built on the
// first show, not in the constructor. Done runs the final calculation, and each way of closing
// through done() saves the window's place.
PrintDialogHook& PrintHook() {
    static PrintDialogHook hook;
    return hook;
}

constexpr const char* kPlacementKey = "Window Size";

// The wait cursor for the duration of a step.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The right and bottom edges are exclusive, so a plain difference gives the size: left 705 and
// right 776 make a width of 71.
QRect ToQRect(const ControlRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// Hands back the previous hook so that a caller can put it back later. With an empty hook,
// printing runs the normal print dialog.
PrintDialogHook SetLccPrintDialogHook(PrintDialogHook hook) {
    PrintDialogHook old = std::move(PrintHook());
    PrintHook() = std::move(hook);
    return old;
}

// A sheet's view: hands the kit's notifications to the dialog.
class LccSheetView : public spread::TSpread {
public:
    // The sheet number is fixed for the view's life and equals its tab index, which is how the
    // dialog finds the matching model.
    LccSheetView(CDlgLCCSpreadWindow* dialog, int sheet) : spread::TSpread(dialog), dialog_(dialog), sheet_(sheet) {}

protected:
    long OnLeaveCell(int col, int row, int newCol, int newRow) override {
        return dialog_->OnLeaveCell(sheet_, col, row, newCol, newRow);
    }
    long OnKeyDown(int key) override { return dialog_->OnKeyDown(sheet_, key); }
    // An edit that changed nothing is dropped here, which spares a recalculation and a full refill
    // of the view.
    long OnEditModeOff(int col, int row, bool changed) override {
        if (changed) dialog_->OnEditModeOff(sheet_, col, row);
        return 0;
    }

private:
    CDlgLCCSpreadWindow* dialog_;
    int sheet_;
};

// Draws columns 1 to lastCol and rows 1 to lastRow as a grid scaled to fit one page. Ten columns
// of the default width 9 and 30 rows measure 630 x 480 units; on a page of 1260 x 1440 the factors
// are 2 and 3, and the smaller one, 2, is used so that both directions fit.
void DrawSheetRange(QPainter& painter, const QRectF& page, const spread::SheetModel& sheet, int lastCol,
                    int lastRow) {
    // The caller's range is a fixed size for the kind of sheet, so it is cut down to what this
    // sheet really has.
    lastCol = std::min(lastCol, sheet.MaxCols());
    lastRow = std::min(lastRow, sheet.MaxRows());
    // Widths in characters (default 9), heights in lines (default 1).
    std::vector<int> cols, rows;
    std::vector<double> widths, heights;
    for (int c = 1; c <= lastCol; ++c) {
        if (sheet.IsColHidden(c)) continue;
        const auto it = sheet.ColWidths().find(c);
        const double w = it == sheet.ColWidths().end() ? 9.0 : it->second;
        if (w <= 0) continue;
        cols.push_back(c);
        widths.push_back(w);
    }
    for (int r = 1; r <= lastRow; ++r) {
        if (sheet.IsRowHidden(r)) continue;
        rows.push_back(r);
        heights.push_back(1.0);
    }
    // With nothing visible the totals would be 0, and the scale below would divide by them.
    if (cols.empty() || rows.empty()) return;
    // One character: 7 x 16 units; the whole range fitted to the page with
    // its proportions kept.
    double totalW = 0, totalH = 0;
    for (double w : widths) totalW += w * 7.0;
    for (double h : heights) totalH += h * 16.0;
    const double scale = std::min(page.width() / totalW, page.height() / totalH);
    painter.save();
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    QFont font = painter.font();
    // Set in pixels, so the text is measured in the same units as the 16-unit rows and grows with
    // the painter's scale; a point size would also depend on the printer's resolution.
    font.setPixelSize(11);
    painter.setFont(font);
    QPen grid(Qt::black);
    grid.setWidthF(0.5);
    painter.setPen(grid);
    double y = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
        double x = 0;
        const double h = heights[j] * 16.0;
        for (size_t i = 0; i < cols.size(); ++i) {
            const double w = widths[i] * 7.0;
            const QRectF cell(x, y, w, h);
            painter.drawRect(cell);
            const std::string text = spread::ShownText(sheet, cols[i], rows[j]);
            if (!text.empty()) {
                const auto kind = sheet.CellKind(cols[i], rows[j]);
                // Numbers, and formulas whose result is a number, are aligned right; other text is
                // aligned left.
                const bool number = kind == spread::SheetModel::kNumber ||
                                    (kind == spread::SheetModel::kFormula && sheet.CellValueKind(cols[i], rows[j]) ==
                                                                                spread::SheetModel::kValueNumber);
                painter.drawText(cell.adjusted(2, 0, -2, 0),
                                 (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                                 QString::fromStdString(text));
            }
            x += w;
        }
        y += h;
    }
    // The frame is drawn after the cells so that its thicker line lies on top of the outer grid
    // lines.
    QPen border(Qt::black);
    border.setWidthF(1.5);
    painter.setPen(border);
    painter.drawRect(QRectF(0, 0, totalW, totalH));
    painter.restore();
}

// Members are initialised in the order of their declaration, not of this list. The workbook reads
// the caption and caption_ moves it away, so workbook_ has to stay declared ahead of caption_.
CDlgLCCSpreadWindow::CDlgLCCSpreadWindow(LccHost& host, std::string caption, bool resultsMode, bool eemMode,
                                         bool parametricMode, bool loadFromDatabase, bool incentiveMode,
                                         QWidget* parent)
    : QDialog(parent),
      workbook_(host, caption, resultsMode, eemMode, parametricMode, loadFromDatabase, incentiveMode),
      host_(host),
      caption_(std::move(caption)) {
    setObjectName(QString::number(kTemplateId));
    setSizeGripEnabled(true);
}

// The views are children of this window, and Qt would delete them only in the base class
// destructor, after the workbook and the other members are gone. Deleting them here by hand also
// removes them from the parent, so they are not deleted twice.
CDlgLCCSpreadWindow::~CDlgLCCSpreadWindow() {
    // The views' last focus-out comes while the window closes: nothing is
    // checked any more.
    destroying_ = true;
    hide();
    // The views go before the members they call into.
    for (LccSheetView* v : views_) delete v;
    views_.clear();
}

// The set-up runs before the base class handles the event, so the controls and the first sheet are
// in place when the window appears.
void CDlgLCCSpreadWindow::showEvent(QShowEvent* e) {
    if (firstInit_) OnInitDialog();
    QDialog::showEvent(e);
}

// Runs once; later calls just report whether the first one succeeded. If the workbook cannot be
// created, it stops with no tabs or views and created_ stays false, which also keeps done() from
// saving a placement.
bool CDlgLCCSpreadWindow::OnInitDialog() {
    if (!firstInit_) return created_;
    firstInit_ = false;
    const util::PlacementRect desktop = util::GetDesktopClientRect();
    const int unitH = std::max(1, util::GetLayoutMetrics().BaseFontHeight);
    // 1-2. Size and place: the full-screen client area less 20 x 40, centred,
    // 20 vertical units below the middle.
    const int width = desktop.width() - 20;
    const int height = desktop.height() - 40;
    const int left = desktop.left + (desktop.width() - width) / 2;
    const int top = desktop.top + (desktop.height() - height) / 2 + 20 * unitH / 16;
    setWindowTitle(QString::fromStdString(caption_));
    if (!QApplication::windowIcon().isNull()) setWindowIcon(QApplication::windowIcon());
    const int captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    captionCorrection_ = CaptionCorrection(captionHeight, unitH);

    // 3. The buttons, the formula box and the tabs.
    const QFont* font = util::GetSharedFont(util::kFontNormal);
    done_ = new QPushButton(QStringLiteral("Done"), this);
    done_->setObjectName(QStringLiteral("1"));
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    print_ = new QPushButton(QStringLiteral("Print"), this);
    print_->setObjectName(QString::number(kPrintId));
    print_->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
    formula_ = new QLineEdit(this);
    formula_->setObjectName(QString::number(kFormulaId));
    formula_->setReadOnly(true);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QString::number(kTabsId));
    tabs_->setExpanding(false);
    if (font) {
        for (QWidget* w : {static_cast<QWidget*>(done_), static_cast<QWidget*>(print_),
                           static_cast<QWidget*>(formula_), static_cast<QWidget*>(tabs_)})
            w->setFont(*font);
    }
    setGeometry(left, top, width, height);

    // 4. The workbook with its tabs and one view per sheet.
    if (!workbook_.CreateSpreadsheets(true)) return false;
    // Tabs and views are added in the same loop, so a tab index, a sheet index and a position in
    // views_ are the same number.
    for (int s = 0; s < workbook_.NumSheets(); ++s) {
        tabs_->addTab(QString::fromStdString(workbook_.Tabs()[static_cast<size_t>(s)]));
        auto* view = new LccSheetView(this, s);
        view->setObjectName(QString::number(workbook_.SheetId(s)));
        view->hide();
        views_.push_back(view);
    }
    viewFilled_.assign(views_.size(), false);
    PlaceControls();
    // Made while the window shows: shown here.
    for (QWidget* w : {static_cast<QWidget*>(done_), static_cast<QWidget*>(print_), static_cast<QWidget*>(formula_),
                       static_cast<QWidget*>(tabs_)})
        w->show();
    // 5. Sheet 0 shown.
    ShowSheet(0);
    shownTab_ = 0;
    // Connected only after the tabs exist and sheet 0 is shown, because adding the first tab
    // already makes QTabBar report a current tab. The comparison with shownTab_ ignores a report
    // for the sheet on display.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab == shownTab_) return;
        OnTabChanging(shownTab_);
        OnTabChanged(tab);
    });
    created_ = true;

    // Tracking sizes, then the saved placement.
    setMaximumSize(desktop.width() - 15, desktop.height() - 15);
    setMinimumSize(kMinDialogWidth, kMinDialogHeight);
    RestoreWindowPlacement();
    return true;
}

void CDlgLCCSpreadWindow::PlaceControls() {
    // Resize events can arrive before the first set-up. The four controls are created together, so
    // testing one of them is enough.
    if (!done_) return;
    const DialogControlRects r = ComputeDialogControlRects(width(), height(), captionCorrection_);
    done_->setGeometry(ToQRect(r.done));
    print_->setGeometry(ToQRect(r.print));
    formula_->setGeometry(ToQRect(r.formula));
    tabs_->setGeometry(ToQRect(r.tabs).adjusted(0, 0, 0, 0));
    // The computed rectangle covers the whole tab area down to the buttons, but a QTabBar is only
    // the strip of tabs, so just its own preferred height is used.
    tabs_->resize(tabs_->width(), tabs_->sizeHint().height());
    for (LccSheetView* v : views_) v->setGeometry(ToQRect(r.sheets));
}

void CDlgLCCSpreadWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    PlaceControls();
}

int CDlgLCCSpreadWindow::CurrentTab() const { return tabs_ ? tabs_->currentIndex() : -1; }

// Goes through the tab bar's signal, so the old sheet is taken over and the new one filled just as
// for a click.
void CDlgLCCSpreadWindow::SelectTab(int tab) {
    if (tabs_) tabs_->setCurrentIndex(tab);
}

// Gives null for an index without a view, such as -1 when there is no current tab; callers test
// for it.
spread::TSpread* CDlgLCCSpreadWindow::SheetView(int sheet) {
    return sheet >= 0 && static_cast<size_t>(sheet) < views_.size() ? views_[static_cast<size_t>(sheet)] : nullptr;
}

// Copies the model into the view each time, so whatever was recalculated while the sheet was
// hidden appears. The other views are hidden, and one with the focus passes it to the tab bar
// first.
void CDlgLCCSpreadWindow::ShowSheet(int sheet) {
    spread::TSpread* view = SheetView(sheet);
    if (!view) return;
    spread::ShowSheetModel(*view, workbook_.Sheet(sheet));
    viewFilled_[static_cast<size_t>(sheet)] = true;
    for (LccSheetView* v : views_)
        if (v != view && v->isVisible()) {
            if (v->hasFocus()) tabs_->setFocus();
            v->hide();
        }
    view->show();
    view->raise();
}

// Leaving the general sheet reads its inputs before sheet 1 is filled, and sheet 1 is filled
// before its base data goes to the alternatives; another order would pass on old figures. Leaving
// sheet 1 only needs the last step.
void CDlgLCCSpreadWindow::OnTabChanging(int tab) {
    WaitCursor wait;
    if (spread::TSpread* v = SheetView(tab)) {
        // The focus goes to the tabs first: a focused view being hidden
        // passes the focus on as a Tab key, which would move its cursor.
        if (v->hasFocus() || v->isAncestorOf(QApplication::focusWidget())) tabs_->setFocus();
        v->hide();
    }
    if (tab == 0) {
        workbook_.ReadGeneralInputs();
        workbook_.FillSheet(1);
        workbook_.HandBaseToAlternatives();
    } else if (tab == 1) {
        workbook_.HandBaseToAlternatives();
    }
}

// With 3 alternatives the tabs are 0 for general, 1 to 3 for alternatives, 4 for the fuel table
// and 5 for user rates. Tabs 2 and 3 are filled, recalculated and compared with the base, 4 and 5
// are only filled, and 0 and 1 are shown as they stand.
void CDlgLCCSpreadWindow::OnTabChanged(int tab) {
    const int n = workbook_.NumAlternatives();
    if (tab < 0 || tab >= n + 3 || tab >= workbook_.NumSheets()) return;
    WaitCursor wait;
    if (tab >= 2 && tab <= n) {
        workbook_.FillSheet(tab);
        // The recalculation comes first so that the payback is worked out from current cell
        // values.
        workbook_.Sheet(tab).Recalc();
        workbook_.ComputePaybackVsBase(tab);
    } else if (tab >= n + 1) {
        workbook_.FillSheet(tab);
    }
    shownTab_ = tab;
    ShowSheet(tab);
    ShowCellFormula(tab, -1, -1);
}

// A negative tab means the current one, and a negative column or row means the view's active cell.
// The box is cleared first, so a cell without a formula leaves it empty.
void CDlgLCCSpreadWindow::ShowCellFormula(int tab, int col, int row) {
    if (!formula_) return;
    formula_->clear();
    if (tab < 0) tab = CurrentTab();
    spread::TSpread* view = SheetView(tab);
    if (!view) return;
    if (col < 0 || row < 0) view->GetActiveCell(col, row);
    std::string text;
    if (workbook_.Sheet(tab).GetFormula(col, row, text) && !text.empty())
        formula_->setText(QString::fromStdString(text.substr(0, spread::SheetModel::kMaxFormulaText)));
}

// Returns 1 to hold the cursor in the cell and 0 to let it go. User rates are taken over even when
// the focus leaves the sheet, since otherwise the last one typed would be lost.
long CDlgLCCSpreadWindow::OnLeaveCell(int sheet, int col, int row, int newCol, int newRow) {
    spread::TSpread* view = destroying_ ? nullptr : SheetView(sheet);
    if (!view) return 0;
    const SheetKind kind = KindOfTab(sheet, workbook_.NumAlternatives());
    // The checks keep the cursor in the sheet; when the focus leaves the
    // sheet (another tab, a button) there is no cell to keep it in.
    if (kind == SheetKind::General && newCol > 0 && newRow > 0) {
        // Cell 8,19 holds the number of years, which the check needs when another cell is being
        // left. Messages can come without a refusal; they are then shown and the cursor still
        // moves.
        const LeaveCheck check = CheckGeneralLeave(col, row, view->GetText(col, row), view->GetText(8, 19),
                                                   workbook_.UserDefElecRates, kRateYears);
        for (const std::string& m : check.messages) host_.Message(m, false);
        if (check.keep) return 1;
    } else if (kind == SheetKind::UserRates) {
        CaptureUserRate(col, row, view->GetText(col, row), workbook_.UserDefElecRates,
                        workbook_.UserDefSecondFuelRates);
    }
    if (newCol > 0 && newRow > 0) ShowCellFormula(sheet, newCol, newRow);
    return 0;
}

// The typed cell goes into the model, and the whole view is then refilled, because a recalculation
// can change other cells too. If the cell is not taken over, nothing is recalculated.
void CDlgLCCSpreadWindow::OnEditModeOff(int sheet, int col, int row) {
    spread::TSpread* view = SheetView(sheet);
    if (!view) return;
    spread::SheetModel& model = workbook_.Sheet(sheet);
    if (!spread::TakeCellFromView(*view, col, row, model)) return;
    model.Recalc();
    spread::ShowSheetModel(*view, model);
}

long CDlgLCCSpreadWindow::OnKeyDown(int sheet, int key) {
    if (key != Qt::Key_Delete) return 0;
    spread::TSpread* view = SheetView(sheet);
    if (!view) return 0;
    int col = 0, row = 0;
    if (!view->GetActiveCell(col, row)) return 0;
    // Only input cells may be emptied, so Delete cannot wipe out a formula or a label.
    if (!IsDeletableCell(KindOfTab(sheet, workbook_.NumAlternatives()), col, row)) return 0;
    spread::SheetModel& model = workbook_.Sheet(sheet);
    model.ClearCell(col, row);
    view->ClearCell(col, row);
    model.Recalc();
    spread::ShowSheetModel(*view, model);
    ShowCellFormula(sheet, col, row);
    return 0;
}

// Inputs are normally read when the general tab is left, so if it is still in front they are read
// here before the calculation. Closing by Escape goes through reject() and skips both steps.
void CDlgLCCSpreadWindow::accept() {
    {
        WaitCursor wait;
        if (CurrentTab() == 0) workbook_.ReadGeneralInputs();
        workbook_.CalculateLCC();
    }
    QDialog::accept();
}

// QDialog sends both accept and reject through here, so the placement is saved in either case.
void CDlgLCCSpreadWindow::done(int result) {
    if (created_) SaveWindowPlacement();
    QDialog::done(result);
}

void CDlgLCCSpreadWindow::OnPrint() {
    const int tab = CurrentTab();
    if (tab < 0 || tab >= workbook_.NumSheets()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    const int answer = PrintHook() ? PrintHook()(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return;
    printer.setDocName(QStringLiteral("LCC Printout"));
    // The page set-up is repeated because the user can change the layout or the printer in the
    // dialog.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    QPainter painter;
    if (!painter.begin(&printer)) {
        host_.Message("The sheet could not be printed.", false);
        return;
    }
    const PrintRange range = PrintRangeOf(KindOfTab(tab, workbook_.NumAlternatives()));
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin on a printer is the corner of the printable area, so the page rectangle
    // starts at 0,0 and only the size is taken from the layout.
    DrawSheetRange(painter, QRectF(0, 0, page.width(), page.height()), workbook_.Sheet(tab), range.lastCol,
                   range.lastRow);
    painter.end();
}

// A maximized or minimized window stores its normal geometry, with the state kept apart as 3 or 2.
// The right and bottom edges are computed from the size because QRect::right() and bottom() lie
// one pixel short.
void CDlgLCCSpreadWindow::SaveWindowPlacement() {
    util::WindowPlacementRecord p;
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.showCommand = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    util::WriteINIString(caption_, kPlacementKey, util::FormatWindowPlacement(p).c_str(), -1);
}

// Without a readable entry the initial geometry stays. A window saved as minimized opens at its
// normal size; one saved as maximized gets its normal geometry first, so that un-maximizing
// returns to it.
void CDlgLCCSpreadWindow::RestoreWindowPlacement() {
    const auto saved = util::ParseWindowPlacement(util::ReadINIString(caption_, kPlacementKey, "", false, -1));
    if (!saved) return;
    const util::PlacementRect r = util::FitPlacementToDesktop(saved->normal, util::GetDesktopClientRect());
    setGeometry(r.left, r.top, r.width(), r.height());
    if (saved->showCommand == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace lcc
