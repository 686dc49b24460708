// Report pages on the screen and on paper: the plain host, the page
// operations of CReportLayout, the headers and footers, rules and logos.
#include "reports/page_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "util/qt_support.h"
#include "util/shared_gdi.h"
#include "yieldset/yieldset.h"

namespace reports {

namespace {

// The host's widget: white paper on which the layout draws the page.
class PaperWidget : public QWidget {
public:
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // area itself.
    explicit PaperWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    // Not owned. CReportLayout sets it in its constructor and clears it in its destructor; while
    // it is null the paper stays blank.
    CReportLayout* layout = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (layout) layout->DrawPage(p);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The plain host.

PlainReportPageHost::PlainReportPageHost(const CZq2Report& report, QWidget* parent)
    : widget_(std::make_unique<PaperWidget>(parent)) {
    paperWidth_ = report.portrait ? kLetterShortSide : kLetterLongSide;
    paperHeight_ = report.portrait ? kLetterLongSide : kLetterShortSide;
    frame_.left = report.horizontalMargin;
    frame_.right = paperWidth_ - report.horizontalMargin;
    // Page y runs downward as negative numbers: a paper height of 12240 with a margin of 720 gives
    // top -720 and bottom -11520.
    frame_.top = -report.verticalMargin;
    frame_.bottom = -(paperHeight_ - report.verticalMargin);
    widget_->setObjectName("ReportPage");
    SetZoom(1.0f);
}

PlainReportPageHost::~PlainReportPageHost() = default;

// Resizes the paper only; a CreatePage afterwards passes the new zoom to the report and makes the
// page objects at it.
void PlainReportPageHost::SetZoom(float zoom) {
    zoom_ = zoom;
    widget_->resize(static_cast<int>(paperWidth_ * zoom / kTwipsPerScreenPixel),
                    static_cast<int>(paperHeight_ * zoom / kTwipsPerScreenPixel));
}

QWidget* PlainReportPageHost::PageWidget() { return widget_.get(); }

// Expects coordinates that are already zoomed, and turns y to run downward. The second corner of a
// QRect is inclusive, hence the - 1: at 15 units a pixel, 0 to 1440 covers pixels 0 to 95.
QRect PlainReportPageHost::LogicalToDeviceRect(const PageRect& r) const {
    const int x0 = r.left / kTwipsPerScreenPixel, x1 = r.right / kTwipsPerScreenPixel;
    const int y0 = -r.top / kTwipsPerScreenPixel, y1 = -r.bottom / kTwipsPerScreenPixel;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// 1440 page units make an inch: at 600 dots per inch, (720, -720) lands on (300, 300).
QPoint ReportPrintInfo::Device(int x, int y) const {
    return QPoint(static_cast<int>(std::lround(x * dotsPerInch / 1440.0)),
                  static_cast<int>(std::lround(-y * dotsPerInch / 1440.0)));
}

QRect ReportPrintInfo::Device(const PageRect& r) const {
    return QRect(Device(r.left, r.top), Device(r.right, r.bottom) - QPoint(1, 1));
}

// ---------------------------------------------------------------------------
// The layout.

// Page units to the device: on the screen through the host at the zoom, on
// paper at the printer's resolution.
struct CReportLayout::Mapper {
    std::function<QPoint(int, int)> point;
    double devicePerUnit = 1.0;  // device pixels per (unzoomed) page unit
};

// Copies the host's frame into the report, where the placing of headers, rules and objects reads
// it. Both references are kept, so the report and the host must outlive the layout.
CReportLayout::CReportLayout(CZq2Report& report, IReportPageHost& host) : report_(report), host_(host) {
    const PageRect f = host.Frame();
    report.frameLeft = f.left;
    report.frameTop = f.top;
    report.frameRight = f.right;
    report.frameBottom = f.bottom;
    report.zoom = host.Zoom();
    // With a widget of another kind nothing is connected here, and DrawPage has to be called from
    // elsewhere.
    if (auto* page = dynamic_cast<PaperWidget*>(host.PageWidget())) page->layout = this;
}

CReportLayout::~CReportLayout() {
    // The objects go while the host is still usable; the paper's pointer is then cleared so that a
    // later paint does not reach a layout that is gone.
    DestroyPageObjects();
    if (auto* page = dynamic_cast<PaperWidget*>(host_.PageWidget())) page->layout = nullptr;
}

PageRect CReportLayout::ScreenRect(const CReportObject& o) const {
    const float z = host_.Zoom();
    // Each edge is zoomed and cut separately, so objects sharing an edge in page units share it on
    // the screen too: 1721 at zoom 0.75 gives 1290.
    auto t = [z](int v) { return TruncateToInt(static_cast<double>(v) * z); };
    return PageRect{t(o.left + report_.frameLeft), t(o.top + report_.frameTop), t(o.right + report_.frameLeft),
                    t(o.bottom + report_.frameTop)};
}

QRect CReportLayout::WidgetRect(const CReportObject& o) const { return host_.LogicalToDeviceRect(ScreenRect(o)); }

// Builds the current page, with the zoom handed to the report before the headers, objects and
// logos are made. Both results are taken before they are combined, so the objects are made even
// when the headers answer 0; logos do not affect the answer.
int CReportLayout::CreatePage(int flag) {
    report_.zoom = host_.Zoom();
    const int headers = report_.CreateHeadersFooters(flag);
    const int objects = CreateObjects(flag);
    if (logoLoader_) {
        const QPoint origin = host_.PageOrigin();
        report_.LoadLogos(logoFolder_, logoLoader_, origin.x(), origin.y());
    }
    return headers && objects;
}

// Takes effect at the next CreatePage; without a loader that step leaves the logos alone.
void CReportLayout::SetLogoSource(std::string folder, LogoImageLoader loader) {
    logoFolder_ = std::move(folder);
    logoLoader_ = std::move(loader);
}

int CReportLayout::CreateObjects(int flag) {
    DestroyPageObjects();
    CReportPage* page = report_.CurrentPageDef();
    if (!page) return 1;
    // Cleared first so that a failed lookup does not leave the name of another component on the
    // page.
    page->componentName.clear();
    if (page->keyType >= 0 && page->currentComponent >= 0) {
        char name[33] = {};
        if (KvR_GetComponentName(page->keyType, -1, page->currentComponent, name, sizeof name) >= 0)
            page->componentName = name;
    }
    // Back to 1 before the objects are made, so that factors from an earlier making do not carry
    // over.
    page->chartFontFactor = page->tableFontFactor = 1.0f;
    page->unzoomedChartFactor = page->unzoomedTableFactor = 1.0f;
    // Ranges of the chart groups over the data now loaded (the component of
    // a repeated page decides its charts' values).
    report_.ComputeGroupRanges();
    int result = 1;
    for (const auto& object : page->objects) {
        CReportPageObject* made = nullptr;
        if (object->GetKind() == kObjectChart)
            made = new CReportChartView(*this, static_cast<CReportChart&>(*object));
        else if (object->GetKind() == kObjectTable)
            made = new CReportTableGrid(*this, static_cast<CReportTable&>(*object));
        if (!made) continue;
        // From here objects_ owns the object, and DestroyPageObjects deletes it.
        objects_.push_back(made);
        made->CreateInPage(PageRect(), host_.Zoom(), flag);
    }
    return result;
}

namespace {

// The index-th object of a kind among the page's objects.
template <class T>
T* NthOf(const std::vector<CReportPageObject*>& objects, int index) {
    // Counts only objects of type T, from 0: on a page with a table and then two charts, chart 1
    // is the third object. An index out of range gives null.
    int n = 0;
    for (CReportPageObject* o : objects)
        if (auto* t = dynamic_cast<T*>(o))
            if (n++ == index) return t;
    return nullptr;
}

}  // namespace

CReportChartView* CReportLayout::Chart(int index) const { return NthOf<CReportChartView>(objects_, index); }

CReportTableGrid* CReportLayout::Table(int index) const { return NthOf<CReportTableGrid>(objects_, index); }

void CReportLayout::ShowPageObjects(bool show) {
    for (CReportPageObject* o : objects_) o->ShowObject(show);
}

void CReportLayout::DestroyPageObjects() {
    std::vector<CReportPageObject*> objects;
    // The list is emptied first, so a call back into the layout during DestroyObject meets no
    // object that is half gone.
    objects.swap(objects_);
    for (CReportPageObject* o : objects) {
        o->DestroyObject();
        delete o;
    }
}

void CReportLayout::FillData() {
    // Ranges come first, as in CreateObjects, so that they match the data the charts are then
    // filled with.
    report_.ComputeGroupRanges();
    for (CReportPageObject* o : objects_)
        if (auto* c = dynamic_cast<CReportChartView*>(o)) c->FillData();
}

// Draws the left, centre and right texts of one header or footer on a common line and leaves their
// lower edge in textBottom, which drawRules needs for the headers.
void CReportLayout::drawHeader(QPainter& dc, CReportHeaderFooter& h, const Mapper& m, bool screen) {
    const float zoom = screen ? host_.Zoom() : 1.0f;
    // On the screen this height and devicePerUnit both contain the zoom, so the pixel size divides
    // it out once: at zoom 2, 400 units * 0.1333 / 2 gives 26 pixels. The lower limit of 1 is
    // needed because Qt refuses a pixel size of 0.
    const int heightUnits = std::abs(HeaderFontHeight(h.fontHeight, screen, zoom));
    QFont font(QString::fromLatin1(h.fontFace.c_str()));
    // The height is the zoomed size on the screen: device pixels of it.
    font.setPixelSize(std::clamp(TruncateToInt(heightUnits * m.devicePerUnit / zoom), 1, 2000));
    font.setWeight(h.fontWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(h.fontStyle == 1);
    font.setUnderline(h.fontStyle == 2);
    dc.setFont(font);
    dc.setPen(Qt::black);
    const QFontMetrics fm = dc.fontMetrics();
    // Turns measured pixels back into unzoomed page units, so that text widths can be subtracted
    // from page coordinates.
    const auto units = [&](int pixels) { return static_cast<int>(pixels / m.devicePerUnit); };

    const int L = report_.frameLeft, R = report_.frameRight, T = report_.frameTop, B = report_.frameBottom;
    const bool bottom = UsesBottomLogos(T, B, h.position);
    const int li = LogoIndentOf(report_.logos[bottom ? kLogoBottomLeft : kLogoTopLeft]);
    const int ri = LogoIndentOf(report_.logos[bottom ? kLogoBottomRight : kLogoTopRight]);
    const int y = T + h.position;
    const QString left = QString::fromLatin1(h.leftText.c_str());
    const QString centre = QString::fromLatin1(h.centreText.c_str());
    const QString right = QString::fromLatin1(h.rightText.c_str());
    const QPoint at = m.point(L + li, y);
    // drawText takes the baseline, so the ascent is added to put the top of the text at y.
    dc.drawText(QPoint(at.x(), at.y() + fm.ascent()), left);
    const int cw = units(fm.horizontalAdvance(centre));
    // Half the difference of the indents centres the text in the space the logos leave: L = 720, R
    // = 15120, li = 1000 and ri = 0 give 8420, midway between 1720 and 15120.
    const QPoint c = m.point(L + (R - L) / 2 + (li - ri) / 2 - cw / 2, y);
    dc.drawText(QPoint(c.x(), c.y() + fm.ascent()), centre);
    const int rw = units(fm.horizontalAdvance(right));
    const QPoint r = m.point(R - ri - rw, y);
    dc.drawText(QPoint(r.x(), r.y() + fm.ascent()), right);
    h.textBottom = h.position - units(fm.height());
}

// Must run after drawHeader has set textBottom for the headers on the same device. headerRule_ and
// footerRule_ keep the places of the last drawing, whether screen or paper.
void CReportLayout::drawRules(QPainter& dc, const Mapper& m, bool screen) {
    const util::SharedGDIObjects& gdi = util::GetSharedGDIObjects();
    const auto pen = [&](const QPen& shared) {
        // Pen widths are page units: 12 at 600 dots per inch gives 5 pixels, and the lower limit
        // of one pixel keeps the rule from thinning out at small zooms.
        const double width = gdi.created ? shared.widthF() : 12.0;
        QPen p(Qt::black);
        p.setWidthF(std::max(1.0, width * m.devicePerUnit));
        return p;
    };
    const int L = report_.frameLeft, R = report_.frameRight, T = report_.frameTop, B = report_.frameBottom;
    std::vector<int> bottoms, positions;
    for (const auto& h : report_.headers) bottoms.push_back(h->textBottom);
    for (const auto& f : report_.footers) positions.push_back(f->position);
    headerRule_ = HeaderRuleY(T, bottoms);
    const int printable = screen ? host_.PrintableHeight() : T - B;
    footerRule_ = FooterRuleY(T, printable, positions);
    const QPen old = dc.pen();
    dc.setPen(pen(gdi.ReportHeaderPen));
    dc.drawLine(m.point(L + LogoIndentOf(report_.logos[kLogoTopLeft]), headerRule_),
                m.point(R - LogoIndentOf(report_.logos[kLogoTopRight]), headerRule_));
    dc.setPen(pen(gdi.ReportFooterPen));
    dc.drawLine(m.point(L + LogoIndentOf(report_.logos[kLogoBottomLeft]), footerRule_),
                m.point(R - LogoIndentOf(report_.logos[kLogoBottomRight]), footerRule_));
    dc.setPen(old);
}

void CReportLayout::drawLogos(QPainter& dc, const Mapper& m, bool screen) {
    for (const ReportLogo& logo : report_.logos) {
        if (!logo.IsLoaded() || logo.scaledWidth <= 0) continue;
        const int x = screen ? logo.screenX : logo.printX;
        const int y = screen ? logo.screenY : logo.printY;
        // Up is positive in page units, so the lower edge is y minus the height.
        const QPoint a = m.point(x, y), b = m.point(x + logo.scaledWidth, y - logo.height);
        logo.image->DrawInto(dc, QRect(a, b - QPoint(1, 1)));
    }
}

int CReportLayout::DrawPage(QPainter& dc) {
    const float zoom = host_.Zoom();
    Mapper m;
    m.point = [this, zoom](int x, int y) {
        const int zx = TruncateToInt(static_cast<double>(x) * zoom), zy = TruncateToInt(static_cast<double>(y) * zoom);
        return host_.LogicalToDeviceRect(PageRect{zx, zy, zx, zy}).topLeft();
    };
    // Measures one zoomed inch through the host, so the scale follows the host's own mapping: 144
    // pixels at zoom 1.5 give 0.1 pixel a unit.
    const QRect inch = host_.LogicalToDeviceRect(PageRect{0, 0, static_cast<int>(1440 * zoom), -static_cast<int>(1440 * zoom)});
    m.devicePerUnit = inch.width() / 1440.0;
    for (const auto& h : report_.headers) drawHeader(dc, *h, m, true);
    int result = 1;
    // Draw stands before the && so that the remaining objects are still drawn after one has
    // failed.
    for (CReportPageObject* o : objects_) result = o->Draw(dc) && result;
    drawLogos(dc, m, true);
    for (const auto& f : report_.footers) drawHeader(dc, *f, m, true);
    drawRules(dc, m, true);
    return result;
}

// Draws at the printer's resolution without the zoom, and puts the logos last, over the objects.
// The mapper holds info by reference, so it must not be kept beyond this call.
int CReportLayout::PrintPage(QPainter& dc, const ReportPrintInfo& info) {
    Mapper m;
    m.point = [&info](int x, int y) { return info.Device(x, y); };
    m.devicePerUnit = info.dotsPerInch / 1440.0;
    for (const auto& h : report_.headers) drawHeader(dc, *h, m, false);
    for (const auto& f : report_.footers) drawHeader(dc, *f, m, false);
    drawRules(dc, m, false);
    int result = 1;
    for (CReportPageObject* o : objects_) result = o->Print(dc, info) && result;
    drawLogos(dc, m, false);
    return result;
}

}  // namespace reports
