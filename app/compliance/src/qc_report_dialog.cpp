// The quality-control report window. See qc_report_dialog.h.
#include "compliance/qc_report_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <filesystem>

#include "cindrel/cindrel.h"
#include "compliance/compliance_rulesets.h"
#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/global_ids.h"
#include "spread/seed_sheet.h"
#include "spread/sheet_model.h"
#include "spread/sheet_view.h"
#include "spread/tspread.h"
#include "tesmar/tesmar.h"
#include "util/dlg_display_list.h"
#include "util/image_file.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"
#include "orlimo/orlimo.h"

namespace compliance {

namespace {

// Shows the quality-control checks in a modeless window with a summary sheet and a detail sheet.
// Create builds the controls, loads the seed sheets and the check tree, and has to succeed before
// the window is shown. A tab is filled when first shown, and both tabs use the one evaluation that
// EvaluateOnce keeps. A change of the project's filter rebuilds the detail rows without running
// the checks again. The window position is written once on the way out and read back by the next
// Create. The functions at the end tie the window to a main frame command.
constexpr const char* kSeedMessage = "Unable to load seed spreadsheet.";
constexpr int kTabCount = 2;
// Column counts of the summary and detail sheets, used when the seed that normally sets them
// cannot be loaded.
constexpr int kSeedColumns[kTabCount] = {3, 6};
// The order is that of icons_, which FillSummary indexes as 0 for a check mark, 1 for a question
// and 2 for an X.
const char* const kIconFiles[3] = {"Check 22x22.gif", "Ques 22x22.gif", "X 22x22.gif"};

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// A UI text with its "%s" markers replaced in order (the texts come from an
// editable file: never a printf format).
std::string Fill(std::string text, const std::vector<std::string>& values) {
    // The search resumes behind the inserted value, so a "%s" inside a value is left alone. "%s:
    // %s" with "QC0007_Rules" and "no data" gives "QC0007_Rules: no data". Surplus values are
    // dropped and surplus markers stay.
    size_t at = 0;
    for (const std::string& v : values) {
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, v);
        at += v.size();
    }
    return text;
}

// Makes a folder ready for appending a file name: "Data\Runs" becomes "Data/Runs/". An empty path
// stays empty rather than turning into the root folder.
std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The engine folder of the runs: [paths] KelvoPath, made absolute.
std::string EngineFolder() {
    // The default folder is entry 1 for edition variant 1 and entry 0 for all other variants.
    return Slashed(util::ReadINIString("paths", "KelvoPath",
                                       shell::g_strKelvoFolder[shell::g_nEditionVariant == 1 ? 1 : 0].c_str(), true,
                                       -1));
}

long FilterDBID() { return shell::OrlimoPropertyID("Project", "QCDetDisplayOption"); }

// Falls back to 7 both for a missing property and for a failed read; the second return does not
// depend on what the failed call left in value.
int ReadFilter() {
    const long id = FilterDBID();
    int value = 7;
    if (id <= 0 || !ZIV_SetDataInteger(id, &value)) return 7;
    return value;
}

// Ties the cursor to a scope, so early returns restore it too. Qt stacks override cursors, so the
// nested use in OnTabChanged and EvaluateOnce unwinds correctly.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The right and bottom of a QCRect lie just outside it, while QRect wants sizes: left 10 and right
// 110 give a width of 100.
QRect ToQRect(const QCRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// The fallback folder depends on the edition variant. The result ends in "QC/", so file names can
// be appended directly.
std::string CDlgQCReport::SeedFolder() {
    const char* screens = shell::g_nEditionVariant == 1 ? "ScreensR\\" : "Screens\\";
    return Slashed(util::ReadINIString("paths", "ScreensPath", screens, true, -1)) + "QC/";
}

// Sets window properties only; the controls do not exist until Create. Because the window deletes
// itself on closing, it has to be allocated with new.
CDlgQCReport::CDlgQCReport(shell::CZq2Doc* document, std::string title, QRect initial, QWidget* parent)
    : QDialog(parent), title_(std::move(title)), document_(document), initial_(initial) {
    setObjectName("CDlgQCReport");
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CDlgQCReport::~CDlgQCReport() {
    // Until Create has finished, firstCreation_ is nonzero and there is no placement worth
    // keeping.
    if (!firstCreation_ && !placementSaved_) SavePlacement();
    // Deleting a child widget removes it from its parent, so Qt does not delete the sheets a
    // second time. Entries of tabs without a seed are null, which delete accepts.
    for (spread::TSpread* s : sheets_) delete s;
}

// Returns null for an index out of range, including -1, and for a tab whose seed file was missing.
// Callers have to test for it.
spread::TSpread* CDlgQCReport::Sheet(int tab) const {
    return tab >= 0 && tab < static_cast<int>(sheets_.size()) ? sheets_[static_cast<size_t>(tab)] : nullptr;
}

// A repeated call does nothing and returns true. False means a sheet could not be allocated, and
// the caller then deletes the window.
bool CDlgQCReport::Create() {
    if (!firstCreation_) return true;
    const util::PlacementRect desktop = util::GetDesktopClientRect();
    QSize size(desktop.width() - 20, desktop.height() - 40);
    // The requested size counts only if it is smaller than the default in both directions. On a
    // desktop of 1920 by 1040 the default is 1900 by 1000.
    if (!initial_.isEmpty() && initial_.width() < size.width() && initial_.height() < size.height())
        size = initial_.size();
    resize(size);
    move(desktop.left + (desktop.width() - size.width()) / 2,
         desktop.top + (desktop.height() - size.height()) / 2 + util::Y(20));
    setWindowTitle(QString::fromStdString(title_));
    // The program's icon (its resource 128 is the application's icon).
    if (!QApplication::windowIcon().isNull()) setWindowIcon(QApplication::windowIcon());

    const QFont* font = util::GetSharedFont(1);
    close_ = new QPushButton(QString::fromStdString(UI(52, 2)), this);
    close_->setObjectName(QString::number(kCloseId));
    if (font) close_->setFont(*font);
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QString::number(kTabsId));
    if (font) tabs_->setFont(*font);
    error_ = new QLabel(this);
    error_->setObjectName("QCRuleError");
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    error_->setStyleSheet("color: #a00000");
    error_->hide();

    {
        WaitCursor wait;
        const int ids[kTabCount] = {kSummaryId, kDetailId};
        for (int t = 0; t < kTabCount; ++t) {
            tabs_->addTab(QString::fromStdString(UI(52, 4 + t).substr(0, 79)));
            spread::TSpread* sheet = nullptr;
            // Without a seed file the tab still appears, but its sheet stays null.
            if (std::filesystem::exists(SeedFolder() + "QC" + std::to_string(t + 1) + ".ss7")) {
                sheet = new (std::nothrow) spread::TSpread(this);
                if (!sheet) return false;
                sheet->setObjectName(QString::number(ids[t]));
                if (t == 1) {
                    // The detail rows are from 10 points high: a font that fits.
                    QFont f = sheet->font();
                    // The font is 3 pixels smaller than the row but at least 8: a row of 14 pixels
                    // gets 11, one of 10 gets 8.
                    f.setPixelSize(std::max(8, sheet->PointsToPixels(kQCDetailRowHeight) - 3));
                    sheet->SetCellFont(f);
                }
                sheet->setFrameShape(QFrame::StyledPanel);
                sheet->hide();
            }
            // Null sheets are stored too, so that the index in sheets_ and filled_ equals the tab
            // index. This has to come before LoadSeed, which finds the sheet through that index.
            sheets_.push_back(sheet);
            filled_.push_back(0);
            if (sheet) LoadSeed(t);
        }
    }
    // The filter box, bound to the project's QCDetDisplayOption, which the
    // user may change in any interface mode.
    util::SetDetailedDisplayOptionDBID(static_cast<int>(FilterDBID()));
    filterLabel_ = new QLabel(QString::fromStdString(UI(52, 7)), this);
    filter_ = new screens::CZqCtrlComboBox(this);
    const QCControlRects r = ComputeQCControlRects(width(), height(), 0);
    filter_->Create(ToQRect(r.combo), this, kFilterId, 1, util::Y(120), UI(52, 7), 2, static_cast<int>(FilterDBID()),
                    -1, 0, 0, true, -1, 0, 0, 0, 0, false, 0);
    filter_->setObjectName(QString::number(kFilterId));
    filter_->hide();
    filterLabel_->hide();

    // The tree has to exist before OnTabChanged below, which fills the first tab and so evaluates
    // it.
    BuildQCCategories(categories_);
    const util::PlacementRect d = util::GetDesktopClientRect();
    // The limits are set before RestorePlacement, so Qt also holds a restored size within them.
    setMaximumSize(d.width() - 15, d.height() - 15);
    setMinimumSize(kQCMinWidth, kQCMinHeight);
    firstCreation_ = 0;
    RestorePlacement();
    // Connected this late because adding the first tab already emits currentChanged, and
    // OnTabChanged needs the filter box and the tree. The direct call below makes up for the
    // signal that was not heard.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    OnTabChanged(tabs_->currentIndex());
    PlaceControls();
    return true;
}

// Called by Create and again by each refill of the details. Returns false without a message if the
// tab has no sheet.
bool CDlgQCReport::LoadSeed(int tab) {
    spread::TSpread* sheet = Sheet(tab);
    if (!sheet) return false;
    spread::SheetModel seed;
    std::string error;
    const bool ok = spread::ReadSeedSheet(SeedFolder() + "QC" + std::to_string(tab + 1) + ".ss7", seed, error);
    if (ok) {
        spread::ShowSheetModel(*sheet, seed);
    } else {
        platform::MessageBox(kSeedMessage, title_, platform::MB_OK);
        // The sheet remains usable after a failed load: with its column count set, the rows can
        // still be written.
        sheet->SetMaxCols(kSeedColumns[tab]);
    }
    // Whatever rows the seed brings are dropped, since the fill methods set their own count.
    sheet->SetMaxRows(0);
    return ok;
}

void CDlgQCReport::PlaceControls() {
    // A resize can arrive before Create has made the controls.
    if (!tabs_) return;
    const QCControlRects r = ComputeQCControlRects(width(), height(), 0);
    close_->setGeometry(ToQRect(r.close));
    tabs_->setGeometry(r.tabs.left, r.tabs.top, r.tabs.width(), tabs_->sizeHint().height());
    for (spread::TSpread* s : sheets_)
        if (s) s->setGeometry(ToQRect(r.sheets));
    const QRect combo = ToQRect(r.combo);
    filter_->setGeometry(combo.left(), combo.top(), combo.width(), filter_->sizeHint().height());
    // The label starts 80 pixels left of the box and is 76 wide, which leaves a gap of 4.
    filterLabel_->setGeometry(combo.left() - 80, combo.top(), 76, filter_->sizeHint().height());
    // The rule-list failure line: below the sheets, left of the filter box.
    const int left = r.sheets.left, top = r.sheets.bottom + 4;
    // The text ends 90 pixels left of the box, 10 before the filter label. With the box at 600 and
    // the sheets at 10, it is 500 wide. The lower bounds of 10 keep the size positive in a small
    // window.
    error_->setGeometry(left, top, std::max(10, r.combo.left - 90 - left), std::max(10, r.close.bottom - top));
}

void CDlgQCReport::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    PlaceControls();
}

void CDlgQCReport::OnTabChanged(int tab) {
    WaitCursor wait;
    if (spread::TSpread* old = Sheet(shownTab_)) old->hide();
    shownTab_ = tab;
    // Filled on the first showing; returning to the tab later reuses the rows.
    if (tab >= 0 && tab < static_cast<int>(filled_.size()) && !filled_[static_cast<size_t>(tab)]) FillTab(tab);
    if (spread::TSpread* s = Sheet(tab)) {
        s->show();
        s->raise();
    }
    filter_->setVisible(tab == 1);
    filterLabel_->setVisible(tab == 1);
}

// Both fill methods come here, and evaluated_ makes the second one reuse the stored tree and
// outcome.
void CDlgQCReport::EvaluateOnce() {
    if (evaluated_) return;
    WaitCursor wait;
    shell::SetMainFrameStatusText(UI(52, 6).c_str());
    // base may stay null. The evaluation still runs then, and the host's message about missing
    // engine support appears in the failure line.
    CKelvoBaseClass* base = Services().engineSupport ? Services().engineSupport() : nullptr;
    if (base) {
        // The project's base run: the results the checks read.
        std::string results;
        // A project that has not been saved has no path, hence no results file to look for.
        if (document_ && !document_->PathName().empty()) results = shell::CZq2Doc::LastRunResultsFile(document_->PathName());
        const bool available = !results.empty() && std::filesystem::exists(results);
        if (available) results.resize(results.size() - 4);  // less ".srp"
        // Without results an empty name is passed and the variable below is 0, but the checks are
        // still evaluated. Both have to be set before the tree runs.
        base->SetSimulationResultFiles(EngineFolder(), available ? results : std::string());
        base->SetRulesetVariable(0, 0, "rvQCResultsAvailable", available ? 1.0 : 0.0);
    }
    KelvoQCHost host(base);
    evaluation_ = EvaluateQCTree(categories_, host);
    // Set after a failed evaluation as well, so switching tabs does not repeat it.
    evaluated_ = 1;
    shell::SetMainFrameStatusText("");
    if (!evaluation_.ok) {
        // The first marker of the text receives the list name and the second the message.
        error_->setText(QString::fromStdString(Fill(UI(52, 3), {evaluation_.failedList, evaluation_.message})));
        error_->show();
    }
}

// Fills regardless of the flag, which lets the filter change in event force a refill.
void CDlgQCReport::FillTab(int tab) {
    if (tab == 0) FillSummary();
    else if (tab == 1) FillDetail();
    if (tab >= 0 && tab < static_cast<int>(filled_.size())) filled_[static_cast<size_t>(tab)] = 1;
}

void CDlgQCReport::FillSummary() {
    for (int i = 0; i < 3; ++i) {
        util::CImageFile file(SeedFolder() + kIconFiles[i]);
        // An icon that cannot be read becomes an empty image, and its rows are still written.
        icons_[i] = file.GetImpl() && file.HasPixels() ? file.GetImpl()->ToQImage() : QImage();
    }
    // Comes before the sheet test, so the checks run and a failure is shown even when the summary
    // has no sheet.
    EvaluateOnce();
    if (util::ReadINIInt("preferences", "DebugQCReports", 0) > 0) util::WriteInputDetailsFromMainFrame(1);
    spread::TSpread* sheet = Sheet(0);
    if (!sheet) return;
    const std::vector<QCSummaryRow> rows = BuildQCSummaryRows(categories_);
    sheet->SetMaxRows(static_cast<int>(rows.size()));
    const QColor back = palette().color(QPalette::Button), text = palette().color(QPalette::WindowText);
    const QColor grey(128, 128, 128);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const QCSummaryRow& r = rows[static_cast<size_t>(i)];
        // Sheet rows count from 1, the vector from 0. Column 1 holds the icon, 2 the number and 3
        // the name.
        const int row = i + 1;
        sheet->SetRowHeightPoints(row, r.height);
        for (int c = 2; c <= 3; ++c) sheet->SetColor(c, row, back, r.grey ? grey : text);
        sheet->SetText(2, row, r.number);
        sheet->SetText(3, row, r.name);
        sheet->Lock(spread::kAll, row, true);
        if (r.icon != QCIcon::None) {
            spread::CellType t;
            t.kind = spread::kCellPicture;
            t.style = kPictureStyle;
            t.picture = icons_[r.icon == QCIcon::Check ? 0 : r.icon == QCIcon::Question ? 1 : 2];
            sheet->SetCellType(1, row, t);
        }
    }
}

void CDlgQCReport::FillDetail() {
    const int filter = ReadFilter();
    // Stored before the sheet test, so event can recognize a repeated notice for the same filter
    // value even when no sheet exists.
    detailFilter_ = filter;
    spread::TSpread* sheet = Sheet(1);
    if (!sheet) return;
    // A refill may have fewer rows with other spans, so the sheet is reset and its seed loaded
    // again before writing.
    sheet->Reset();
    if (!std::filesystem::exists(SeedFolder() + "QC2.ss7")) {
        platform::MessageBox(kSeedMessage, title_, platform::MB_OK);
        sheet->SetMaxCols(kSeedColumns[1]);
    } else {
        LoadSeed(1);
    }
    if (!evaluated_) EvaluateOnce();
    CKelvoBaseClass* base = Services().engineSupport ? Services().engineSupport() : nullptr;
    KelvoQCHost host(base);
    // The filter acts here on results already in the tree, and the callback measures texts at the
    // width of column 6 for the row heights.
    const std::vector<QCDetailRow> rows = BuildQCDetailRows(
        categories_, host, filter, [sheet](const std::string& text) { return sheet->TextHeightPoints(6, text); });
    WriteQCDetailRows(*sheet, rows, palette().color(QPalette::WindowText));
}

void WriteQCDetailRows(spread::TSpread& sheet, const std::vector<QCDetailRow>& rows, const QColor& text) {
    // Painting is held back while rows are written. A return added before the matching call at the
    // end would leave the sheet frozen.
    sheet.setUpdatesEnabled(false);
    sheet.SetMaxRows(static_cast<int>(rows.size()));
    const QColor white(255, 255, 255), grey(128, 128, 128);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const QCDetailRow& r = rows[static_cast<size_t>(i)];
        // The kind of a row is also its first column, counting from 1. setSpan counts from 0, so a
        // row of kind 2 spans five cells from index 1, which are columns 2 to 6.
        const int row = i + 1, col = static_cast<int>(r.kind);
        sheet.SetRowHeightPoints(row, r.height);
        for (int c = col; c <= 6; ++c) sheet.SetColor(c, row, white, r.grey ? grey : text);
        sheet.SetText(col, row, r.text);
        // The tree's texts run on to the last column.
        if (col < 6) sheet.setSpan(row - 1, col - 1, 1, 6 - col + 1);
        sheet.Lock(spread::kAll, row, true);
    }
    sheet.setUpdatesEnabled(true);
}

bool CDlgQCReport::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e); m && m->type() == util::WM_ZQ_DATACHANGED) {
        // One change of the filter reaches the window twice (from its box and
        // from the frame's refresh of its windows): the details are refilled
        // once per new filter value.
        if (m->lParam() == FilterDBID() && FilterDBID() > 0 && tabs_) {
            const int tab = tabs_->currentIndex();
            // On the detail tab the second notice finds detailFilter_ already equal to the new
            // value and does nothing.
            if (tab != 1 || ReadFilter() != detailFilter_) FillTab(tab);
        }
        // Data change messages end here even when they concern another property.
        return true;
    }
    return QDialog::event(e);
}

void CDlgQCReport::SavePlacement() {
    QCPlacement p;
    // For a maximized or minimized window the normal rectangle is stored, so that it has a
    // sensible size to return to.
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // Computed from the width and height because QRect::right() is one less than left plus width.
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.showCommand = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    util::WriteINIString(title_, kPlacementKey, FormatQCPlacement(p).c_str(), -1);
    // done, closeEvent and the destructor may all run for one closing; this flag makes the first
    // of them the one that writes.
    placementSaved_ = true;
}

void CDlgQCReport::RestorePlacement() {
    const util::PlacementRect d = util::GetDesktopClientRect();
    const auto p = PlaceQCReport(util::ReadINIString(title_, kPlacementKey, "", false, -1), {d.left, d.top, d.right, d.bottom});
    // Without a usable stored placement the centred position from Create remains.
    if (!p) return;
    setGeometry(p->normal.left, p->normal.top, p->normal.width(), p->normal.height());
    // The normal rectangle is set first, so leaving the maximized state returns to it. A window
    // stored as minimized opens in its normal size.
    if (p->showCommand == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

void CDlgQCReport::done(int result) {
    // Stored before QDialog::done hides the window.
    if (!placementSaved_ && !firstCreation_) SavePlacement();
    QDialog::done(result);
    close();
}

void CDlgQCReport::closeEvent(QCloseEvent* e) {
    // Covers closing through the window frame, which does not start with done.
    if (!placementSaved_ && !firstCreation_) SavePlacement();
    QDialog::closeEvent(e);
}

// ---- The command --------------------------------------------------------------------

void OnQualityControlReporting(shell::CMainFrame& frame) {
    // Each use of the command opens a new window, owned by the frame until it closes and deletes
    // itself. A failed Create never shows it, so it is deleted here by hand.
    auto* dialog = new CDlgQCReport(frame.GetActiveDocument(), UI(52, 0), QRect(), &frame);
    if (!dialog->Create()) {
        delete dialog;
        platform::MessageBox(UI(52, 1), shell::g_strEditionTitle, platform::MB_OK);
        return;
    }
    dialog->setEnabled(true);
    // The window is modeless, so show returns at once and the frame stays usable.
    dialog->show();
}

// The command is available only with valid data and in program mode 0.
bool QualityControlReportingEnabled() { return VetraDataValid() != 0 && shell::g_nProgramMode == 0; }

void RegisterQualityControlCommand(shell::CMainFrame& frame) {
    // The handler outlives this call, so it captures a copy of the pointer rather than a reference
    // to the parameter.
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(33095, [f] { OnQualityControlReporting(*f); });
    frame.SetCommandUpdateRule(33095, [] { return QualityControlReportingEnabled(); });
}

}  // namespace compliance
