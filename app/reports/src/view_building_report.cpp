/*
 * Builds building summary reports and shows them as pages that can be zoomed, printed, previewed
 * or saved as PDF. GenerateReport reads the active object and, by input module, either has rule
 * lists write HTML to temp.htm, which is then loaded, or loads a short HTML head and adds plant
 * tables straight to the text document. One page renderer serves screen, printer and PDF, so all
 * three share the same page geometry. The text view is created late, on first show, paint or
 * command, so code that uses it calls FirstUpdate first or tests the pointer. The toolbar and the
 * main frame's commands both end in RunCommand.
 */
#include "reports/view_building_report.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "cindrel/cindrel.h"
#include "document/file_commands.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/plant.h"
#include "extora/relations.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/paper.h"
#include "quorvel/processor.h"
#include "reports/building_report_math.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "shell/type_strings.h"
#include "shell/versions.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/zq_messages.h"

namespace reports {

namespace {

// A twip is 1/1440 inch, so 1440 / 15 gives 96 units. Page geometry in the view is kept in these
// units and scaled for the screen or printer only at drawing time.
constexpr double kUnitsPerTwip = 1.0 / 15.0;  // 96 units an inch
constexpr double kPageWidth = kReportPageWidthTwips * kUnitsPerTwip;    // 1056
constexpr double kPageHeight = kReportPageHeightTwips * kUnitsPerTwip;  // 816
constexpr double kMargin = kReportMarginTwips * kUnitsPerTwip;          // 48
// 1056 - 2 * 48 = 960 units. The document is laid out to this width, so changing the margin
// changes line breaks and page counts.
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
// 816 - 2 * 48 = 720 units, the slice of the document that one page shows.
constexpr double kTextHeight = kPageHeight - 2 * kMargin;
constexpr int kPageGap = 16;  // between pages on the screen
constexpr int kSystemCommand = 48;
constexpr int kZoneCommand = 55;
constexpr int kConstructionCommand = 6;
constexpr int kLoopCommand = 64;
constexpr const char* kCaption = "Termova";

// Each byte becomes the character with the same code, so no input can fail to decode. The size is
// passed along so that the text does not end at an embedded zero byte.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

void Message(const std::string& text) { platform::MessageBox(text, kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION); }

// A cell of a one-row header or footer table: text, width in percent,
// size in points, alignment code (4 left over the row, 2 right).
struct BandCell {
    std::string text;
    int width;
    int points;
    int alignment;
};

// The widths of the cells are percentages of the whole band, so callers pass sets that add up to
// 100. Text is escaped because titles and project paths may hold characters such as & or <, which
// would otherwise be read as markup.
std::string BandHtml(const std::vector<BandCell>& cells) {
    std::string html = "<table width='100%' cellspacing='0' cellpadding='0'><tr>";
    for (const BandCell& c : cells) {
        html += "<td width='" + std::to_string(c.width) + "%' align='" + (c.alignment == 4 ? "left" : "right") +
                "' style=\"font-family:'Verdana';font-size:" + std::to_string(c.points) + "pt\">" + quorvel::EscapeHtml(c.text) +
                "</td>";
    }
    return html + "</tr></table>";
}

// The band is laid out in a document of its own, so it takes no room in the report text and cannot
// shift its page breaks. Position and width are in page units; the painter must already be scaled,
// and its state is put back afterwards.
void DrawBand(QPainter& painter, const std::string& html, double x, double y) {
    QTextDocument band;
    band.setDocumentMargin(0);
    band.setHtml(Latin1(html));
    band.setTextWidth(kTextWidth);
    painter.save();
    painter.translate(x, y);
    band.drawContents(&painter);
    painter.restore();
}

}  // namespace

// ---- the paged text view ------------------------------------------------------------

CReportTextView::CReportTextView(QWidget* parent)
    : QAbstractScrollArea(parent), m_document(std::make_unique<QTextDocument>()) {
    // The document's own margin is zero because RenderPage adds the page margins itself. With a
    // margin here as well, the text would no longer fill the 960 by 720 area that the page slices
    // rely on.
    setObjectName(QStringLiteral("1234"));
    m_document->setDocumentMargin(0);
    m_document->setPageSize(QSizeF(kTextWidth, kTextHeight));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(7);
    m_document->setDefaultFont(font);
    viewport()->setAutoFillBackground(false);
    // Changes are many while a report is built: the scroll ranges follow once
    // the building is over.
    connect(m_document.get(), &QTextDocument::contentsChanged, this, [this] {
        if (m_updatePending) return;
        m_updatePending = true;
        QTimer::singleShot(0, this, [this] {
            m_updatePending = false;
            UpdateScrollBars();
            viewport()->update();
        });
    });
}

CReportTextView::~CReportTextView() = default;

// Replaces the whole document with the file's contents, read as Latin-1. A file that cannot be
// opened leaves the view empty and returns false, so an old report is not taken for the new one.
// The writer must have closed the file before this call, or buffered output may still be missing.
bool CReportTextView::LoadHtmlFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Clear();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_document->setHtml(Latin1(bytes));
    // The page size is set again once the new contents are in, so that PageCount and RenderPage go
    // on working with 720-unit slices.
    m_document->setPageSize(QSizeF(kTextWidth, kTextHeight));
    UpdateScrollBars();
    viewport()->update();
    return true;
}

void CReportTextView::Clear() {
    m_document->clear();
    viewport()->update();
}

// Accepts the two known modes and refuses others without changing anything. Passing the current
// mode is allowed and serves as an immediate refresh of the scroll ranges; PlantReport uses it
// that way.
bool CReportTextView::SetMode(int mode) {
    if (mode != kReportModePrintLayout && mode != kReportModeNormal) return false;
    m_mode = mode;
    UpdateScrollBars();
    viewport()->update();
    return true;
}

// Zoom is in percent, 10 to 400 inclusive. A value outside is refused, not clamped: 401 returns
// false and the old zoom stays, so callers that remember a zoom should look at the result.
bool CReportTextView::SetZoom(int zoom) {
    if (zoom < 10 || zoom > 400) return false;
    m_zoom = zoom;
    UpdateScrollBars();
    viewport()->update();
    return true;
}

// At least 1, so an empty document still shows and prints one blank sheet.
int CReportTextView::PageCount() const { return std::max(1, m_document->pageCount()); }

// The bands are drawn inside the page margins, so new ones need a repaint but no new layout or
// scroll ranges.
void CReportTextView::SetHeaderFooter(const HeaderFooter& h) {
    m_header = h;
    viewport()->update();
}

// The title is set at 14 points on page 1 and at 8 points on later pages. The two widths, 85 and
// 15, fill the row.
std::string CReportTextView::HeaderHtml(int page) const {
    const int titleSize = page == 1 ? 14 : 8;
    return BandHtml({{m_header.title, 85, titleSize, 4}, {m_header.date, 15, 8, 2}});
}

// The three widths, 17, 75 and 8, add up to 100, so widening one cell means narrowing another.
std::string CReportTextView::FooterHtml(int page) const {
    return BandHtml({{m_header.version, 17, 8, 2},
                     {m_header.projectPath, 75, 8, 2},
                     {"Page #" + std::to_string(page), 8, 8, 2}});
}

// Draws one page, counted from 1, at the painter's origin in page units; the caller does the
// scaling and placing. The document is one tall strip in which page p covers (p - 1) * 720 to p *
// 720. For page 2 the shift is 48 - 720 = -672, so strip position 720 lands at 48, just under the
// top margin.
void CReportTextView::RenderPage(QPainter& painter, int page) const {
    painter.save();
    painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
    // The bands go first, while the origin is still the page corner and no clip is set. The header
    // starts at 48 * 0.2 = 9.6 and the footer at 816 - 36 = 780. Until a report has been generated
    // the bands may be switched off, and the text stays where it is either way.
    if (m_header.enabled) {
        DrawBand(painter, HeaderHtml(page), kMargin, kMargin * 0.2);
        DrawBand(painter, FooterHtml(page), kMargin, kPageHeight - kMargin * 0.75);
    }
    painter.translate(kMargin, kMargin - (page - 1) * kTextHeight);
    // The clip is in strip coordinates, after the shift. It keeps text of the neighbouring pages
    // out of this page's margins, where the bands have already been drawn.
    const QRectF clip(0, (page - 1) * kTextHeight, kTextWidth, kTextHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    painter.setClipRect(clip);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

// Prints the whole document, one sheet for each page, and returns false as soon as the printer
// cannot be started or a new sheet fails. Starting the painter opens the first sheet, so newPage
// is called from page 2 on; calling it for page 1 would put out an empty sheet.
bool CReportTextView::PrintTo(QPrinter& printer) const {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // The smaller ratio keeps the page's proportions and fits it on the paper. On a sheet of 13200
    // by 10200 dots both ratios are 12.5; on other proportions one side is left with unused paper.
    const double scale = std::min(paper.width() / kPageWidth, paper.height() / kPageHeight);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const int pages = PageCount();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1 && !printer.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        // The page's own origin is the paper's corner.
        painter.translate(-printable.left(), -printable.top());
        painter.scale(scale, scale);
        RenderPage(painter, p);
        painter.restore();
    }
    return painter.end();
}

// Writes to a file with ".part" added to the name and renames it once it is complete. If printing
// fails, an existing file at the path is left as it was, and the partial file is removed.
bool CReportTextView::SavePdf(const std::string& path) const {
    const std::string part = path + ".part";
    bool ok = false;
    {
        // The printer lives in its own block so that it is destroyed, and done with the file,
        // before the size is checked and the rename is tried.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(part));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ok = PrintTo(printer);
    }
    std::error_code error;
    // A successful print is not taken as proof: the file must also exist and hold at least one
    // byte before it takes the final name.
    if (ok && std::filesystem::exists(part, error) && std::filesystem::file_size(part, error) > 0) {
        std::filesystem::rename(part, path, error);
        if (!error) return true;
    }
    std::filesystem::remove(part, error);
    return false;
}

// Must run after a change of zoom, mode, contents or viewport size, since PaintView takes its
// offsets from the bars. In print layout at 100 percent, three pages need 3 * (816 + 16) + 16 =
// 2512 pixels; with a viewport 700 high the vertical range is 0 to 1812. Contents smaller than the
// viewport give a range of 0.
void CReportTextView::UpdateScrollBars() {
    const double z = m_zoom / 100.0;
    double width = 0, height = 0;
    if (m_mode == kReportModePrintLayout) {
        width = kPageWidth * z + 2 * kPageGap;
        height = PageCount() * (kPageHeight * z + kPageGap) + kPageGap;
    } else {
        // Normal mode has no sheets, gaps or margins: the strip is shown as one run of text, so
        // its own height counts instead of the number of pages.
        width = kTextWidth * z;
        height = m_document->size().height() * z;
    }
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(width) - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(height) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

// Shared by paintEvent and Render, so an image of the view matches the screen. After the first
// translate, coordinates are those of the scrolled contents.
void CReportTextView::PaintView(QPainter& painter) {
    const QSize view = viewport()->size();
    const double z = m_zoom / 100.0;
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    if (m_mode == kReportModePrintLayout) {
        // The origin has moved with the scrolling, so the fill starts at the scroll offsets; that
        // makes it cover exactly the visible area.
        painter.fillRect(QRect(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), view),
                         QColor(128, 128, 128));
        // Pages are centred when there is room: in a viewport 1300 wide at 100 percent, left is
        // (1300 - 1056) / 2 = 122. In a narrow viewport the value would fall below the gap, and 16
        // is used.
        const double left = std::max<double>(kPageGap, (view.width() - kPageWidth * z) / 2);
        const int pages = PageCount();
        for (int p = 1; p <= pages; ++p) {
            // Must follow the same arithmetic as UpdateScrollBars, or the last page could not be
            // scrolled fully into view. At 100 percent page 2 starts at 16 + 832 = 848.
            const double top = kPageGap + (p - 1) * (kPageHeight * z + kPageGap);
            // Pages entirely above or below the viewport are skipped, so a long report costs
            // little more to paint than a short one.
            if (top - verticalScrollBar()->value() > view.height() ||
                top + kPageHeight * z < verticalScrollBar()->value())
                continue;
            painter.save();
            painter.translate(left, top);
            painter.scale(z, z);
            RenderPage(painter, p);
            painter.restore();
        }
    } else {
        painter.fillRect(QRect(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), view), Qt::white);
        painter.scale(z, z);
        m_document->drawContents(&painter);
    }
}

void CReportTextView::paintEvent(QPaintEvent*) {
    // In a scroll area, paint events are about the viewport, so the painter has to be opened on
    // the viewport and not on this widget.
    QPainter painter(viewport());
    PaintView(painter);
}

QImage CReportTextView::Render() {
    // An image with a zero side is null and cannot be painted on, so a view that has no size yet
    // still gets one pixel.
    QImage image(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintView(painter);
    return image;
}

void CReportTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// ---- the report page ------------------------------------------------------------------

std::function<std::time_t()>& CViewBuildingReport::Clock() {
    static std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    return clock;
}

// The step that lets the user confirm a print, replaceable in the same way as Clock. Returning
// false cancels the print, and Print treats an empty function as a refusal too.
std::function<bool(QPrinter&)>& CViewBuildingReport::PreparePrinter() {
    static std::function<bool(QPrinter&)> prepare = [](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    };
    return prepare;
}

CViewBuildingReport::CViewBuildingReport(shell::CZq2Doc* document, QWidget* parent)
    : QWidget(parent), m_docRef(document) {
    setProperty("viewClass", QStringLiteral("CViewBuildingReport"));
    setObjectName(QStringLiteral("374"));
    setAutoFillBackground(true);
    // The bar exists from the start while the text view does not. Until FirstUpdate has run,
    // button states come from the defaults in CommandEnabled.
    CreateReportBar(false);
}

CViewBuildingReport::~CViewBuildingReport() { DestroyReportBar(); }

// Made on first use and then kept, so settings chosen in one print dialog are still there for the
// next one. Print and PrintPreview set paper and orientation anew each time.
QPrinter& CViewBuildingReport::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::Letter));
        m_printer->setPageOrientation(QPageLayout::Landscape);
    }
    return *m_printer;
}

std::string CViewBuildingReport::ProjectPath() const {
    if (m_docRef) return m_docRef->PathName();
    return std::string();
}

// Builds the bar once; later calls just show it again. Unless leaveWhereItIs is set, the bar goes
// to the position saved by DestroyReportBar, where a negative x means that there is none to
// restore.
bool CViewBuildingReport::CreateReportBar(bool leaveWhereItIs) {
    if (!m_bar) {
        auto* bar = new shell::CZqNavBar(QStringLiteral("Input Report Bar"), this);
        bar->setObjectName(QStringLiteral("33033"));
        bar->setMovable(false);
        bar->setFloatable(true);
        bar->setIconSize(QSize(16, 15));
        const QPixmap strip(QStringLiteral(":/bitmaps/508.png"));
        static const char* const kTips[] = {"Print", "Save as PDF", "Normal View", "Print Layout View",
                                            "Zoom Out", "Zoom In", "Fit Width", "Fit Height"};
        // Counts buttons, not entries: an id of 0 is a separator and uses up neither a tip nor a
        // picture. The order of ReportBarButtons must therefore match kTips and the strip, and it
        // may hold no more than the eight buttons that have tips.
        int picture = 0;
        for (int id : ReportBarButtons()) {
            if (!id) {
                bar->addSeparator();
                continue;
            }
            QAction* a = bar->addAction(QString::fromLatin1(kTips[picture]));
            // Each picture is 16 pixels wide, so button 2, counted from 0, is cut from 32 to 47.
            // If the strip is missing or too short, the button has text but no icon.
            if (!strip.isNull() && strip.width() >= 16 * (picture + 1))
                a->setIcon(QIcon(strip.copy(16 * picture, 0, 16, 15)));
            a->setObjectName(QString::number(id));
            a->setData(id);
            a->setToolTip(a->text());
            connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
            ++picture;
        }
        bar->adjustSize();
        m_bar = bar;
        UpdateBar();
    }
    if (!leaveWhereItIs && m_barPos.x() >= 0) m_bar->move(m_barPos);
    m_bar->show();
    m_bar->raise();
    return true;
}

void CViewBuildingReport::DestroyReportBar() {
    if (!m_bar) return;
    // The position is saved before the bar goes, so that CreateReportBar can put a new one in the
    // same place.
    m_barPos = m_bar->pos();
    delete m_bar.data();
    m_bar = nullptr;
}

// Before the text view exists the answer is worked out as if it showed print layout at 100
// percent.
bool CViewBuildingReport::CommandEnabled(int command) const {
    return ReportCommandEnabled(command, m_bar != nullptr, m_text ? m_text->Mode() : kReportModePrintLayout,
                                m_text ? m_text->Zoom() : 100);
}

void CViewBuildingReport::UpdateBar() {
    if (!m_bar) return;
    // Separators carry no data, which reads as 0, so they are passed over.
    for (QAction* a : m_bar->actions())
        if (a->data().toInt() > 0) a->setEnabled(CommandEnabled(a->data().toInt()));
}

// Does the delayed set-up once and returns at once on later calls, so any entry point may call it.
// It creates the text view and fills it with the report shown when nothing is chosen. If that file
// cannot be opened the view stays blank but still counts as set up.
void CViewBuildingReport::FirstUpdate() {
    if (!m_initialPending) return;
    m_text = new CReportTextView(this);
    m_text->show();
    PlaceText();
    // The placeholder until a component is chosen.
    shell::CZq2App* app = shell::GetZq2App();
    CKelvoBaseClass* base = app ? app->m_pReportKelvoBase : nullptr;
    const std::string path = ReportFilePath(ReportProjectFolder(ProjectPath()));
    if (base && !path.empty()) {
        if (std::FILE* f = std::fopen(path.c_str(), "w")) {
            std::string message;
            base->EvalReportList("NoInputReport", 0, message, f, this, 0);
            // The result of fclose matters, since buffered text may fail to reach the disk only
            // then. A file that was not written whole is not shown.
            const bool closed = std::fclose(f) == 0;
            m_htmlPath = path;
            if (!closed || !m_text->LoadHtmlFile(path)) m_text->Clear();
        }
    }
    m_initialPending = false;
    // The text view was created after the bar and would lie on top of it.
    if (m_bar) m_bar->raise();
    UpdateBar();
}

// Runs once, but not before the frame reports a ready project, so paint events keep coming back
// here until then. Without a frame it goes ahead at once.
void CViewBuildingReport::FirstPaint() {
    shell::CMainFrame* frame = shell::GetMainFrame();
    if (!m_firstPaintPending || !m_bar || (frame && frame->m_nProjectReady == 0)) return;
    m_bar->adjustSize();
    // Puts the bar near the top right corner: in a view 1000 wide, a bar of 250 goes to x = 715.
    // In a view too narrow for that, x is held at 0.
    m_bar->move(std::max(0, width() - 35 - m_bar->width()), 10);
    PlaceText();
    // The default printer, when there is one, at landscape letter.
    QPrinter& printer = Printer();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) printer.setPrinterName(info.printerName());
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    m_firstPaintPending = false;
}

void CViewBuildingReport::PlaceText() {
    if (!m_text) return;
    // The margin around the text is 15 units scaled for the screen; plain 15 is used when the
    // scaling gives zero or less.
    const int inset = util::X(15) > 0 ? util::X(15) : 15;
    const int insetY = util::Y(15) > 0 ? util::Y(15) : 15;
    m_text->setGeometry(rect().adjusted(inset, insetY, -inset, -insetY));
}

void CViewBuildingReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FirstUpdate();
}

void CViewBuildingReport::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    FirstUpdate();
    FirstPaint();
}

void CViewBuildingReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceText();
}

// Handles the program's own messages and leaves the rest to QWidget. The answer is stored in the
// message for the sender: 1 or 0 for print and preview, according to whether they succeeded.
bool CViewBuildingReport::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            // A change of the active object before the first show builds nothing, since
            // GenerateReport would otherwise create the text view early. The message is still
            // answered with 1.
            if (m_text) GenerateReport();
            m->setAnswer(1);
            return true;
        }
        if (m->type() == util::WM_ZQ_PRINT || m->type() == util::WM_ZQ_PRINT2) {
            m->setAnswer(Print() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_PRINTPREVIEW) {
            m->setAnswer(PrintPreview() ? 1 : 0);
            return true;
        }
    }
    return QWidget::event(e);
}

// Gives the path of temp.htm and makes its folder if needed. The name is appended directly, so a
// folder passed in must end with a separator. Each report for the same folder overwrites the last
// one.
std::string CViewBuildingReport::ReportFilePath(const std::string& folder) const {
    std::string dir = folder;
    if (dir.empty()) {
        // No saved project: the per-user cache folder.
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
        if (dir.empty()) dir = QDir::tempPath().toStdString();
        dir += '/';
    }
    std::error_code error;
    // An error here is not reported; it shows up when the caller fails to open the file.
    std::filesystem::create_directories(dir, error);
    return dir + "temp.htm";
}

// The arguments are not used: the object to report on is always the active one.
void CViewBuildingReport::GenerateReport(int, int) { GenerateReport(); }

// Returns 0 when there is no rule base or the rule-list file cannot be opened, and a positive
// value when a report was produced. Only then are the header, the footer and the last reported
// object updated.
int CViewBuildingReport::GenerateReport() {
    FirstUpdate();
    shell::CZq2App* app = shell::GetZq2App();
    CKelvoBaseClass* base = app ? app->m_pReportKelvoBase : nullptr;
    if (!base || !m_text) return 0;
    const std::string project = ProjectPath();
    const std::string folder = ReportProjectFolder(project);
    base->SetCurrentProjectPath(project);
    const CReportTextView::HeaderFooter kept = m_text->GetHeaderFooter();
    // Defaults that the report functions replace. A branch that sets no code of its own keeps this
    // one, which then goes into the suggested PDF name.
    m_title = "<Report Title>";
    m_reportCode = "SmryRpt";
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    int command = active.objectClass, index = active.index;
    // The screen's text scale for the lists.
    const util::LayoutMetrics& metrics = util::GetLayoutMetrics();
    base->SetRulesetVariable(0, 1, "qcrSysResourceScale",
                             ReportResourceScale(metrics.BaseFontHeight > 0 ? metrics.BaseFontHeight : 16));
    base->SetRulesetVariable(0, 0, "qcrSysResourceScale",
                             ReportResourceScale(metrics.BaseFontHeight > 0 ? metrics.BaseFontHeight : 16));
    // Both functions load the text view themselves and set m_title, so the header can be filled in
    // only after they return.
    const int result = shell::g_nInputModule == 3 ? PlantReport(*base, command, index, folder)
                                                  : RuleListReport(*base, command, index, folder);
    if (result > 0) {
        CReportTextView::HeaderFooter h = kept;
        h.enabled = true;
        h.title = m_title;
        char date[64] = {0};
        const std::time_t now = Clock()();
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(date, sizeof date, "%B %d, %Y", &tm);
        h.date = date;
        std::string version;
        shell::FormatProgramVersion(version, true, false);
        h.version = version;
        h.projectPath = project;
        m_text->SetHeaderFooter(h);
        m_lastCommand = command;
        m_lastIndex = index;
    }
    UpdateBar();
    return result;
}

namespace {

// True for the pair of the project class and index 0. The exception comes first: if the active
// object is this very pair but its kind is 1, it does not count as the project. A class id of 0 or
// less, when the name is not found, never matches.
bool IsProject(int objectClass, int index) {
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    const int project = ZIV_GetDBComponentID("Project");
    if (a.objectClass == objectClass && a.index == index && a.kind == 1) return false;
    return project > 0 && objectClass == project && index == 0;
}

// Asks for the number of children first, because the second call fills a buffer that must already
// have that size. A failure in either call gives an empty list, and references that are not zones
// are dropped.
std::vector<int> ChildZones(int system) {
    std::vector<int> zones;
    const int n = VetraGetNumChildrenAndOrAssignments(kSystemCommand, system, 0, 1, 0, kZoneCommand, 0);
    if (n <= 0) return zones;
    std::vector<int> refs(static_cast<size_t>(n), 0);
    if (VetraGetChildRefs(kSystemCommand, n, refs.data(), system, kZoneCommand, 0) != 1) return zones;
    for (int r : refs)
        if (r > 0 && VetraExpGetCommandFromReference(r) == kZoneCommand) zones.push_back(r);
    return zones;
}

// The zone's TYPE as an integer (false when it cannot be read).
bool ZoneType(int zone, long& type) {
    const int keyword = KLOOMGetVetraKeywordIndex("TYPE", kZoneCommand, 1);
    if (keyword <= 0) return false;
    const int dbid = Extora_ComKeyArrToDBID(kZoneCommand, keyword, 0);
    int reserved = 0;
    return Extora_RetrieveLong(dbid, &type, &reserved, zone, -1, 0) > 0;
}

}  // namespace

// Evaluates the rules for one system, then writes its table. The rule passes alternate between
// system and zones, and each pass over the zones is complete before the next step starts, so later
// lists can build on values of all zones. The document header is written for the first system
// only.
void CViewBuildingReport::WriteSystemSection(CKelvoBaseClass& base, std::FILE* file, int system, bool first) {
    std::string message;
    const std::vector<int> zones = ChildZones(system);
    base.EvalRuleList("SystemDataFirst", 0, message, nullptr, 0, 0, nullptr, system);
    for (int z : zones) base.EvalRuleList("ZoneData", 0, message, nullptr, 0, 0, nullptr, z);
    base.EvalRuleList("SystemDataAfterZone", 0, message, nullptr, 0, 0, nullptr, system);
    for (int z : zones) base.EvalRuleList("ZoneData_SecondPass", 0, message, nullptr, 0, 0, nullptr, z);
    if (first) base.EvalReportList("SystemInputReport-Header", 0, message, file, this, system);
    base.EvalReportList("SystemInputReport-TableHdr", 0, message, file, this, system);
    base.EvalReportList("SystemInputReport-SystemRec", 0, message, file, this, system);
    int counter = 0;
    for (int z : zones) {
        long type = 0;
        // Plenum zones (TYPE 3) have no row.
        if (!ZoneType(z, type) || type == 3) continue;
        // The number has to be set before the zone's row is evaluated, so that the row list can
        // read it. It counts rows, not zones: types 1, 3 and 1 give 0, no row, and 1.
        base.SetRulesetVariable(kZoneCommand, z, "qcrNonPlenumChildIdx", counter);
        ++counter;
        base.EvalReportList("SystemInputReport-ZoneRec", 0, message, file, this, z);
    }
    base.EvalReportList("SystemInputReport-TableFtr", 0, message, file, this, system);
}

// Chooses the report by the active object and writes it to temp.htm. The project gets all systems
// when the input module is 4, a construction gets its own report, and a system gets its section.
// Anything else gets the placeholder report. Returns 0 only when the file cannot be opened, in
// which case the text shown before stays.
int CViewBuildingReport::RuleListReport(CKelvoBaseClass& base, int command, int index, const std::string& folder) {
    const std::string path = ReportFilePath(folder);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return 0;
    std::string message;
    if (IsProject(command, index) && shell::g_nInputModule == 4) {
        const int systems = VetraExpGetCommandNumOccurences(kSystemCommand);
        const int firstRef = VetraExpGetFirstCommandReference(kSystemCommand);
        if (systems <= 0 || firstRef <= 0) {
            base.EvalReportList("NoInputReport", 0, message, file, this, 0);
        } else {
            // Treats system references as consecutive numbers: with a first reference of 1 and
            // three systems, it reports 1, 2 and 3. The header goes out once, with the first
            // system, while totals and footer follow the last.
            for (int i = 0; i < systems; ++i) WriteSystemSection(base, file, firstRef + i, i == 0);
            base.EvalReportList("SystemInputReport-ProjectTotals", 0, message, file, this, 0);
            base.EvalReportList("SystemInputReport-Footer", 0, message, file, this, firstRef);
        }
        m_title = "Termova System & Zone Air-Side Summary Report";
        m_reportCode = "AirHVAC-All";
    } else if (!IsProject(command, index) && command == kConstructionCommand && index > 0) {
        base.EvalReportList("ConstructionInputReport", 0, message, file, this, index);
        m_title = "Termova Construction Summary Report";
        m_reportCode = "Construction";
    } else if (!IsProject(command, index) && command == kSystemCommand && index > 0) {
        WriteSystemSection(base, file, index, true);
        base.EvalReportList("SystemInputReport-Footer", 0, message, file, this, index);
        m_title = "Termova System & Zone Air-Side Summary Report";
        m_reportCode = "AirHVAC-System";
    } else if (!IsProject(command, index) && command == kZoneCommand && index > 0 &&
               VetraExpGetParentReference(index) > 0) {
        // A zone is reported through its parent, so the table shows the whole system with all its
        // rows and not just the chosen zone.
        const int system = VetraExpGetParentReference(index);
        WriteSystemSection(base, file, system, true);
        base.EvalReportList("SystemInputReport-Footer", 0, message, file, this, system);
        m_title = "Termova System & Zone Air-Side Summary Report";
        m_reportCode = "AirHVAC-Zone";
    } else {
        base.EvalReportList("NoInputReport", 0, message, file, this, 0);
        // The project and an empty selection have no component type to name, so the title function
        // gets null for them.
        const bool component = !IsProject(command, index) && command > 0;
        m_title = ReportTitleFor(component ? shell::GetComponentTypeString(command) : nullptr);
    }
    // Closing comes before loading because the view reads the file back from disk.
    const bool closed = std::fclose(file) == 0;
    m_htmlPath = path;
    if (!closed || !m_text->LoadHtmlFile(path)) m_text->Clear();
    return 1;
}

namespace {

// One line of the details table. Depth is 0 for a top-level loop and sets the prefix in front of
// the name.
struct PlantRow {
    int command, reference, depth;
};

// Appends the loop and what hangs on it in display order: the loop, its pump, its equipment with
// their pumps, then the secondary loops. For a loop at depth 0, its pump and equipment are at 1, a
// pump on the equipment at 2, and a secondary loop at 1 again. Null and invalid items are left
// out, and so are zones.
void CollectLoopRows(const CVetraCirculationLoop& loop, int depth, std::vector<PlantRow>& rows) {
    rows.push_back({kLoopCommand, loop.m_reference, depth});
    if (loop.m_pump && loop.m_pump->IsValid())
        rows.push_back({loop.m_pump->m_command, loop.m_pump->m_reference, depth + 1});
    for (const auto& role : loop.m_role) {
        for (const CVetraPlantEquipment* item : role) {
            if (!item || !item->IsValid() || item->m_command == kZoneCommand) continue;
            rows.push_back({item->m_command, item->m_reference, depth + 1});
            for (const CVetraPlantEquipment* attached : item->m_pumps)
                if (attached && attached->IsValid())
                    rows.push_back({attached->m_command, attached->m_reference, depth + 2});
        }
    }
    for (const CVetraCirculationLoop* child : loop.m_secondary)
        if (child && child->IsValid()) CollectLoopRows(*child, depth + 1, rows);
}

QString CellText(const std::string& text) {
    QString s = Latin1(text);
    // A newline given to insertText would start a new paragraph in the cell. A line separator
    // breaks the line but keeps the cell one block, so its block format covers all the text.
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

QColor Tint(const ReportRgb& c) { return QColor(c.r, c.g, c.b); }

// Row and column count from 0 here, while the heading and tint functions count columns from 1. The
// background is added to the cell's existing format so that its other properties stay, and the top
// margin is touched only when one is asked for.
void SetCell(QTextTable* table, int row, int column, const QString& text, const QTextCharFormat& format,
             const QColor& background, double spaceAbove = 0) {
    QTextTableCell cell = table->cellAt(row, column);
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    cf.setBackground(background);
    cell.setFormat(cf);
    QTextCursor c = cell.firstCursorPosition();
    if (spaceAbove > 0) {
        QTextBlockFormat bf = c.blockFormat();
        bf.setTopMargin(spaceAbove);
        c.setBlockFormat(bf);
    }
    c.insertText(text, format);
}

QTextTableFormat TableFormat(const std::vector<int>& widths) {
    QTextTableFormat f;
    QVector<QTextLength> lengths;
    // Widths come in twips and are fixed: 1440 becomes 96 units. They do not adapt to the text, so
    // long text wraps inside its column.
    for (int w : widths) lengths.append(QTextLength(QTextLength::FixedLength, w * kUnitsPerTwip));
    f.setColumnWidthConstraints(lengths);
    f.setCellPadding(1);
    f.setCellSpacing(0);
    f.setBorder(0.5);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    return f;
}

}  // namespace

// Appends two tables for each valid loop of types 1 to 9, a one-row group heading and the details
// below it, and returns the number of loops written. The source supplies the data through
// functions, any of which may be empty; the defaults then take their place.
int AddPlantTables(QTextDocument& document, const PlantReportSource& source) {
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // One edit: the document is laid out once, when the tables are whole.
    cursor.beginEditBlock();
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(7);
    QTextCharFormat normal;
    normal.setFont(arial);
    QTextCharFormat bold = normal;
    QFont boldFont(QStringLiteral("Arial"));
    boldFont.setPointSize(8);
    boldFont.setBold(true);
    bold.setFont(boldFont);
    int tables = 0;
    for (int type = 1; type <= 9; ++type) {
        const std::vector<CVetraCirculationLoop*> loops = source.loops ? source.loops(type) : std::vector<CVetraCirculationLoop*>();
        for (const CVetraCirculationLoop* loop : loops) {
            if (!loop || !loop->IsValid()) continue;
            std::vector<PlantRow> rows;
            CollectLoopRows(*loop, 0, rows);
            if (rows.empty()) continue;
            if (tables > 0)
                for (int i = 0; i < 3; ++i) {
                    cursor.insertBlock();
                    cursor.insertText(QStringLiteral("  "), normal);
                }
            float flag = 2;
            // A failed lookup may have left something in the variable, so the default 2 is put
            // back. The first row is the loop itself, so the flag is read from the loop.
            if (!source.number || !source.number(rows[0].command, rows[0].reference, "qcrWSRColHdrFlag", flag)) flag = 2;
            // The group heading.
            QTextTable* group = cursor.insertTable(1, 5, TableFormat(PlantGroupWidths()));
            for (int c = 1; c <= 5; ++c)
                SetCell(group, 0, c - 1, CellText(PlantGroupHeadings()[c - 1]), bold, Tint(PlantGroupHeadingTint(c)));
            // Inserting a table leaves the cursor in its first cell. Without this move the details
            // table would be nested inside the group heading.
            cursor.movePosition(QTextCursor::End);
            // The details.
            QTextTable* details = cursor.insertTable(1 + static_cast<int>(rows.size()), 18, TableFormat(PlantDetailWidths()));
            for (int c = 1; c <= 18; ++c)
                SetCell(details, 0, c - 1, CellText(PlantDetailHeading(c, flag)), bold, Tint(PlantDetailHeadingTint(c)));
            for (size_t r = 0; r < rows.size(); ++r) {
                const PlantRow& row = rows[r];
                // Row 0 holds the headings, so item 0 goes to table row 1.
                const int itemRow = static_cast<int>(r) + 1;
                const std::string name = source.name ? source.name(row.command, row.reference) : std::string();
                QTextCharFormat nameFormat = normal;
                // Loop rows in bold (character attribute 4); top-level loops
                // (paragraph setting 1) 6 pt lower.
                if (row.command == kLoopCommand) nameFormat.setFontWeight(QFont::Bold);
                // At 96 units an inch, 6 points are 6 / 72 * 96 = 8 units.
                const double above = row.command == kLoopCommand && row.depth == 0 ? 8.0 : 0.0;
                SetCell(details, itemRow, 0, CellText(PlantDepthPrefix(row.depth) + name), nameFormat,
                        Tint(PlantBodyTint(itemRow, 1)), above);
                static const char* const kVars[] = {"qcrWSREquipType", "qcrWSRAreaServedStr", "qcrWSRDesFlowStr",
                                                    "qcrWSRDesHeadStr"};
                for (int c = 2; c <= 5; ++c) {
                    std::string text;
                    // A missing value is shown as a dash; an empty string that was found stays
                    // empty.
                    if (!source.text || !source.text(row.command, row.reference, kVars[c - 2], text)) text = "-";
                    QTextCharFormat f = normal;
                    float attr = 0;
                    const char* attrName = c == 4 ? "qcrWSRDesFlowFontAttr" : c == 5 ? "qcrWSRDesHeadFontAttr" : nullptr;
                    // The font attribute's bits: 1 bold, 2 italic, 4 underline.
                    if (attrName && source.number && source.number(row.command, row.reference, attrName, attr) &&
                        attr > 0) {
                        // The attribute is stored as a float but used as a set of bits: 3 gives
                        // bold and italic, 5 bold and underline. Only columns 4 and 5 have one.
                        const int bits = static_cast<int>(attr);
                        if (bits & 1) f.setFontWeight(QFont::Bold);
                        if (bits & 2) f.setFontItalic(true);
                        if (bits & 4) f.setFontUnderline(true);
                    }
                    SetCell(details, itemRow, c - 1, CellText(text), f, Tint(PlantBodyTint(itemRow, c)));
                }
                for (int c = 6; c <= 18; ++c)
                    SetCell(details, itemRow, c - 1, QStringLiteral("-"), normal, Tint(PlantBodyTint(itemRow, c)));
            }
            // Leaves the details table, so that the spacing and tables of the next loop follow it
            // at the end of the document.
            cursor.movePosition(QTextCursor::End);
            ++tables;
        }
    }
    cursor.endEditBlock();
    return tables;
}

// Loads a short HTML head and then adds the tables to the document directly, so temp.htm does not
// contain them. The head has to come first because loading replaces the whole document. It returns
// 1 even if the plant data cannot be set up; the user then gets a message and a report without
// tables.
int CViewBuildingReport::PlantReport(CKelvoBaseClass& base, int command, int index, const std::string& folder) {
    // Override cursors are stacked, so this needs its matching restore at the end. An early return
    // in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string path = ReportFilePath(folder);
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        const std::string& head = PlantReportHead();
        std::fwrite(head.data(), 1, head.size(), f);
        const bool closed = std::fclose(f) == 0;
        m_htmlPath = path;
        if (!closed || !m_text->LoadHtmlFile(path)) m_text->Clear();
    } else {
        m_text->Clear();
    }
    if (IsProject(command, index)) {
        m_title = "Termova Plant and Water-Side HVAC Summary Report";
        m_reportCode = "WaterHVAC-All";
    } else {
        m_title = ReportTitleFor(command > 0 ? shell::GetComponentTypeString(command) : nullptr);
    }
    QTextDocument* doc = m_text->Document();
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(7);
    doc->setDefaultFont(arial);
    std::string message;
    // The rules run before the plant is read, so the values that the tables look up are there when
    // the rows are written.
    base.EvalRuleList("AllHVACPlantData", 0, message);
    CVetraPlant plant;
    if (!plant.Init() || plant.Failed()) {
        Message("Failed to initialize Vetra HVAC plant data.");
    } else {
        PlantReportSource source;
        // Captures the plant by reference, which holds because source and its use in
        // AddPlantTables end within the plant's own scope.
        source.loops = [&plant](int type) {
            std::vector<CVetraCirculationLoop*> loops;
            plant.GetLoops(loops, type, 1);
            return loops;
        };
        source.name = [](int c, int r) {
            // The name may come back null, and a std::string must not be built from a null
            // pointer.
            const char* n = Extora_GetComponentName(c, r);
            return std::string(n ? n : "");
        };
        source.text = [&base](int c, int r, const std::string& v, std::string& out) {
            return base.GetRulesetVariableString(c, r, v, out) != 0;
        };
        source.number = [&base](int c, int r, const std::string& v, float& out) {
            return base.GetRulesetVariableFloat(c, r, v, &out) != 0;
        };
        AddPlantTables(*doc, source);
    }
    // Setting the same mode again refreshes the scroll ranges now, without waiting for the queued
    // update.
    m_text->SetMode(m_text->Mode());
    QApplication::restoreOverrideCursor();
    return 1;
}

// ---- commands ----------------------------------------------------------------------------

void CViewBuildingReport::FitWidth() {
    if (!m_text) {
        Message("Unable to perform a zoom to fit width.");
        return;
    }
    // Pixels times 15 gives twips at 96 an inch, the unit of the page width: a viewport of 1056
    // pixels is 15840 twips, exactly one page. The zoom is remembered only if the view accepts it.
    const int zoom = ReportFitZoom(m_text->viewport()->width() * 15, kReportPageWidthTwips);
    if (m_text->SetZoom(zoom)) m_keptZoom = zoom;
}

void CViewBuildingReport::FitHeight() {
    if (!m_text) return;
    const int zoom = ReportFitZoom(m_text->viewport()->height() * 15, kReportPageHeightTwips);
    if (m_text->SetZoom(zoom)) m_keptZoom = zoom;
}

// The common end of toolbar buttons and menu commands. FirstUpdate makes sure that the text view
// exists, which the cases below rely on, and a command that is not enabled is dropped. Button
// states are refreshed afterwards, since mode or zoom may have changed.
void CViewBuildingReport::RunCommand(int command) {
    FirstUpdate();
    if (!CommandEnabled(command)) return;
    switch (command) {
        case kCmdReportPrint:
            Print();
            break;
        case kCmdReportSavePdf:
            SaveAsPdf();
            break;
        case kCmdReportNormalView: {
            // Fits the text without its margins, as normal view shows none. The zoom is not stored
            // in m_keptZoom, so print layout later comes back at the zoom it had.
            const int zoom = ReportFitZoom(m_text->viewport()->width() * 15, kReportTextWidthTwips);
            m_text->SetZoom(zoom);
            if (!m_text->SetMode(kReportModeNormal)) {
                Message("Unable to change to Normal View.");
                m_text->SetZoom(m_keptZoom);
            }
            break;
        }
        case kCmdReportPrintLayout:
            m_text->SetZoom(m_keptZoom);
            if (!m_text->SetMode(kReportModePrintLayout)) {
                Message("Unable to change to Print Layout View.");
                FitWidth();
            }
            break;
        case kCmdReportZoomIn:
            // The step starts from the zoom in use and also replaces the one that print layout
            // returns to.
            m_keptZoom = ReportZoomIn(m_text->Zoom());
            if (!m_text->SetZoom(m_keptZoom)) Message("Unable to Zoom in the control.");
            break;
        case kCmdReportZoomOut:
            m_keptZoom = ReportZoomOut(m_text->Zoom());
            if (!m_text->SetZoom(m_keptZoom)) Message("Unable to Zoom out the control.");
            break;
        case kCmdReportFitWidth:
            FitWidth();
            break;
        case kCmdReportFitHeight:
            FitHeight();
            break;
        case kCmdReportBar:
            if (m_bar) m_bar->setVisible(!m_bar->isVisible());
            break;
        default:
            break;
    }
    UpdateBar();
}

// Sets up the kept printer, asks for confirmation and prints all pages. False means cancelled as
// well as failed.
bool CViewBuildingReport::Print() {
    FirstUpdate();
    if (!m_text) return false;
    QPrinter& printer = Printer();
    // The paper matched to the page size.
    const platform::PaperChoice paper = platform::SetPaperForPageSize(kReportPageWidthTwips, kReportPageHeightTwips);
    platform::PaperSize size;
    // A known paper code is looked up and its twips divided by 1440 to get inches. Otherwise the
    // size comes in tenths of a millimetre, so 2100 becomes 210 mm.
    if (paper.paperCode != platform::DMPAPER_USER && platform::FindPaperSize(paper.paperCode, size)) {
        printer.setPageSize(QPageSize(QSizeF(size.widthTwips / 1440.0, size.heightTwips / 1440.0), QPageSize::Inch,
                                      QString(), QPageSize::FuzzyMatch));
    } else {
        printer.setPageSize(QPageSize(QSizeF(paper.paperWidthTenthsMm / 10.0, paper.paperLengthTenthsMm / 10.0),
                                      QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    }
    printer.setPageOrientation(paper.orientation == platform::DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setDocName(Latin1(m_title));
    // Zero for both stands for the whole document. The printer object is reused, so a range chosen
    // for an earlier print could otherwise still be set.
    printer.setFromTo(0, 0);
    // Asked after all settings are made, so the dialog opens with them and the user's changes have
    // the last word.
    if (!(PreparePrinter() && PreparePrinter()(printer))) return false;
    // The view is switched to print layout while printing and put back whatever the result.
    const int mode = m_text->Mode();
    m_text->SetMode(kReportModePrintLayout);
    const bool ok = m_text->PrintTo(printer);
    m_text->SetMode(mode);
    return ok;
}

bool CViewBuildingReport::PrintPreview() {
    FirstUpdate();
    if (!m_text) return false;
    QPrinter& printer = Printer();
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    printer.setDocName(Latin1(m_title));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    int drawn = 0;
    // The dialog may ask for the pages more than once, for example after a change of paper, so
    // drawn counts finished requests and not pages. Capturing it by reference works because exec
    // returns before it goes out of scope.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &drawn](QPrinter* p) {
        if (m_text->PrintTo(*p)) ++drawn;
    });
    dialog.exec();
    m_previewPages = drawn > 0 ? m_text->PageCount() : 0;
    return drawn > 0;
}

// Asks for a name and writes the PDF. Cancelling returns false without a message; a failed write
// returns false after telling the user.
bool CViewBuildingReport::SaveAsPdf() {
    FirstUpdate();
    if (!m_text) return false;
    const std::string project = ProjectPath();
    shell::FileDialogRequest request;
    request.open = false;
    request.title = shell::StandardDialogTitle(61441);
    request.filters = {{"PDF Files (*.pdf)", "*.pdf"}};
    request.defaultSuffix = "pdf";
    request.startFolder = ReportProjectFolder(project);
    request.initialFile = ReportSuggestedPdf(project, m_reportCode);
    // The question about replacing a file has to be asked here, since SavePdf takes over an
    // existing name without asking.
    request.overwritePrompt = true;
    request.owner = this;
    std::string path;
    if (!shell::RunFileDialog(request, path) || path.empty()) return false;
    if (!m_text->SavePdf(path)) {
        Message("The report could not be saved as " + path + ".");
        return false;
    }
    return true;
}

// ---- registration -------------------------------------------------------------------------

namespace {

// Returns the first report view in the frame that is visible, or null. Hidden views are passed
// over, so commands act on the report the user sees.
CViewBuildingReport* ShownReportView(shell::CMainFrame* frame) {
    if (!frame) return nullptr;
    for (CViewBuildingReport* v : frame->findChildren<CViewBuildingReport*>())
        if (v->isVisible()) return v;
    return nullptr;
}

}  // namespace

// Registers an installer that connects the report commands to a frame. The view is looked up on
// each call and not stored, since it may not exist yet or may be gone later; without a shown view,
// handlers do nothing and commands are disabled. The print command is not in the list, as event
// answers the print messages.
void RegisterBuildingReportCommands() {
    shell::AddFileCommandInstaller("building-report", [](shell::CMainFrame& frame) {
        shell::CMainFrame* f = &frame;
        for (int id : {kCmdReportSavePdf, kCmdReportNormalView, kCmdReportPrintLayout, kCmdReportZoomIn,
                       kCmdReportZoomOut, kCmdReportFitWidth, kCmdReportFitHeight, kCmdReportBar}) {
            frame.RegisterCommandHandler(id, [f, id] {
                if (CViewBuildingReport* v = ShownReportView(f)) v->RunCommand(id);
            });
            frame.SetCommandUpdateRule(id, [f, id] {
                CViewBuildingReport* v = ShownReportView(f);
                return v && v->CommandEnabled(id);
            });
        }
        // The menu item is ticked while the bar is visible, matching the toggle in RunCommand.
        frame.SetCommandCheckRule(kCmdReportBar, [f] {
            CViewBuildingReport* v = ShownReportView(f);
            return v && v->ReportBar() && v->ReportBar()->isVisible();
        });
    });
}

}  // namespace reports
