// The results view's arithmetic (results_view_math.h).
#include "results/results_view_math.h"

#include <cmath>
#include <cstdio>

#include "extora/extora.h"

namespace results {

namespace {

int Truncate(double v) { return static_cast<int>(v); }

}  // namespace

// Sizes start as dots at 300 to the inch and end as twips. Portrait is 2550 dots wide, 8.5 inches,
// which at 1440 twips to the inch gives 12240. The margins arguments are in twips and count only
// when there is a report; otherwise the default in inches applies to both.
PageGeometry ComputePageGeometry(bool portrait, bool haveReport, int horizontalMargin, int verticalMargin) {
    PageGeometry g;
    const int w300 = portrait ? 2550 : 3300;
    const int h300 = portrait ? 3300 : 2550;
    g.pageWidth = Truncate(w300 / 300.0 * kTwipsPerInch);
    g.pageHeight = Truncate(h300 / 300.0 * kTwipsPerInch);
    const double left = haveReport ? horizontalMargin / double(kTwipsPerInch) : kDefaultMarginInches;
    const double top = haveReport ? verticalMargin / double(kTwipsPerInch) : kDefaultMarginInches;
    g.leftMargin = Truncate(left * kTwipsPerInch + 0.5);
    // Negative because y falls going down the page. LayoutPage adds this value to a negative
    // offset, so the sign must stay.
    g.topMargin = -Truncate(top * kTwipsPerInch + 0.5);
    // The printable size is rounded to whole dots first and only then turned into twips, so both
    // units describe the same area. One-inch margins on a portrait page leave 2550 - 600 = 1950
    // dots, or 9360 twips.
    g.printableWidth300 = Truncate(w300 - 2 * left * kDotsPerInch300 + 0.5);
    g.printableHeight300 = Truncate(h300 - 2 * top * kDotsPerInch300 + 0.5);
    g.printableWidth = Truncate(g.printableWidth300 / 300.0 * kTwipsPerInch + 0.5);
    g.printableHeight = Truncate(g.printableHeight300 / 300.0 * kTwipsPerInch + 0.5);
    return g;
}

// Puts a border of half a centimetre around the page, with y negative downward. The integer
// halving gives an odd remainder to the far side: for 567, the near border is 283 and the far one
// 284.
PageLayout LayoutPage(const PageGeometry& g, int centimetreX, int centimetreY) {
    PageLayout l;
    const int x0 = centimetreX / 2, y0 = centimetreY / 2;
    l.totalWidth = g.pageWidth + centimetreX;
    l.totalHeight = -(g.pageHeight + centimetreY);
    l.page = {x0, -y0, x0 + g.pageWidth, -(g.pageHeight + y0)};
    l.printable.left = x0 + g.leftMargin;
    l.printable.right = l.printable.left + g.printableWidth;
    l.printable.top = g.topMargin - y0;
    l.printable.bottom = l.printable.top - g.printableHeight;
    // The negated corner of the printable area is the shift that brings that corner to (0, 0).
    l.originX = -l.printable.left;
    l.originY = -l.printable.top;
    return l;
}

// In the fit modes one side equals the client area and the other follows from the page's
// proportions. A zero total gives a zero side instead of a division by zero.
Extent ScrollExtent(int fitMode, const PageLayout& layout, int clientWidth, int clientHeight, int zoomLevel,
                    int centimetreX, int centimetreY) {
    Extent e;
    const double tw = layout.totalWidth, th = layout.totalHeight;
    switch (fitMode) {
        case kFixedZoom:
            e.width = Truncate(tw * zoomLevel / 100.0);
            e.height = Truncate(th * zoomLevel / 100.0);
            break;
        case kFitWidth:
            e.width = clientWidth;
            e.height = tw != 0 ? Truncate(th * clientWidth / tw) : 0;
            break;
        case kFitHeight:
            e.width = th != 0 ? Truncate(tw * clientHeight / std::fabs(th)) : 0;
            e.height = clientHeight;
            break;
        default:
            e.width = centimetreX;
            e.height = centimetreY;
            break;
    }
    // totalHeight is negative, so the fixed zoom and fit-width cases produce heights below zero.
    // Callers get magnitudes only.
    e.width = std::abs(e.width);
    e.height = std::abs(e.height);
    return e;
}

// Only the widths are compared, which suffices where the extent keeps the page's proportions. A
// layout without width counts as 100 %.
float FittedZoom(const Extent& extent, const PageLayout& layout) {
    if (layout.totalWidth <= 0) return 1.0f;
    return static_cast<float>(double(extent.width) / layout.totalWidth);
}

int ZoomInLevel(float zoomFactor) {
    // The small addition absorbs float error: 0.9f times 100 is about 89.999998 and would truncate
    // to 89, so a view already at 90 would look as if it were below it.
    const int now = Truncate(double(zoomFactor) * 100.0 + 1e-4);
    // The first larger entry wins, so the table has to ascend for this to be the next step up.
    for (int level : kZoomLevels)
        if (level > now) return level;
    return 150;
}

int ZoomOutLevel(float zoomFactor) {
    const int now = Truncate(double(zoomFactor) * 100.0 + 1e-4);
    // Walks down from index 3, so the first smaller entry is the nearest one below in an ascending
    // table.
    for (int i = 3; i >= 0; --i)
        if (kZoomLevels[i] < now) return kZoomLevels[i];
    return 75;
}

// The bounds 1.5 and 0.75 are exact in float, so a view exactly at a bound has that direction
// disabled. Pages count from 0: of three pages, page 2 has no next. An invalid report disables
// paging but not zooming.
CommandStates ComputeMenuStates(float zoomFactor, bool validReport, int currentPage, int pageCount) {
    CommandStates s;
    s.zoomIn = zoomFactor < 1.5f;
    s.zoomOut = zoomFactor > 0.75f;
    s.nextPage = validReport && currentPage < pageCount - 1;
    s.previousPage = validReport && currentPage > 0;
    return s;
}

CommandStates ComputeCommandStates(bool hasToolbar, float zoomFactor, bool validReport, int currentPage,
                                   int pageCount) {
    if (!hasToolbar) return CommandStates();
    return ComputeMenuStates(zoomFactor, validReport, currentPage, pageCount);
}

namespace {

// -1 marks an index outside the list, which keeps it apart from a definition that has 0
// components.
int Components(const std::vector<int>& defs, int d) {
    return d >= 0 && d < static_cast<int>(defs.size()) ? defs[static_cast<std::size_t>(d)] : -1;
}

}  // namespace

// Walks the components of a page definition, then goes to the next definition. With {2, 1} the
// cursor (definition, component) runs (0,0), (0,1), (1,0) as page goes 0, 1, 2. On false the
// cursor is unchanged.
bool StepToNextPage(PageCursor& c, const std::vector<int>& defs) {
    const int n = Components(defs, c.pageDef);
    if (n >= 0 && c.component < n - 1) {
        ++c.component;
        ++c.page;
        return true;
    }
    if (c.pageDef + 1 < static_cast<int>(defs.size())) {
        ++c.pageDef;
        ++c.page;
        c.component = 0;
        return true;
    }
    return false;
}

bool StepToPreviousPage(PageCursor& c, const std::vector<int>& defs) {
    const int n = Components(defs, c.pageDef);
    if (n >= 0 && c.component > 0) {
        --c.component;
        --c.page;
        return true;
    }
    if (c.pageDef > 0) {
        --c.pageDef;
        --c.page;
        const int m = Components(defs, c.pageDef);
        // Going back lands on the last component of the earlier definition. One without components
        // still takes up one page, at component 0, just as it does going forward.
        c.component = m > 0 ? m - 1 : 0;
        return true;
    }
    return false;
}

int TipDecimals(double v) {
    const double a = std::fabs(v);
    if (a >= 100) return 0;
    // Zero has to be caught before the small ranges, or it would be shown with six decimals.
    if (v == 0) return 1;
    if (a < 0.001) return 6;
    if (a < 0.01) return 5;
    if (a < 0.1) return 4;
    if (a < 1) return 3;
    if (a < 10) return 2;
    return 1;
}

// The missing marker is compared with the raw value, since multiplying would change it. Decimals
// follow the scaled value: 5e8 with 1e-6 becomes 500 and shows none.
std::string FormatTipText(const std::string& seriesLabel, float value, double multiplier,
                          const std::string& unitSuffix) {
    if (value == kMissingValue) return seriesLabel + ":\n  <missing>" + unitSuffix;
    const double v = value * multiplier;
    std::string number;
    Extora_FloatToString(&number, static_cast<float>(v), TipDecimals(v), 1);
    return seriesLabel + ":\n  " + number + unitSuffix;
}

// Steps run from largest to smallest and the first one exceeded wins. The test is strict, so 1000
// stays unscaled while 7932 gets 1e3 and "(x000)". With base100 the same step needs more than
// 100,000. A large negative minimum counts too.
ValueScale ComputeChartValueScale(double maximum, double minimum, bool parentheses, bool base100) {
    static const struct {
        double limit;
        const char* suffix;
    } kSteps[] = {{1e12, "x000,000,000,000"}, {1e9, "x000,000,000"}, {1e6, "x000,000"}, {1e3, "x000"}};
    const double b = base100 ? 100.0 : 1.0;
    ValueScale s;
    for (const auto& step : kSteps)
        if (maximum > b * step.limit || minimum < -b * step.limit) {
            s.divisor = step.limit;
            s.suffix = step.suffix;
            break;
        }
    if (parentheses && !s.suffix.empty()) s.suffix = "(" + s.suffix + ")";
    return s;
}

int ChooseValueDecimals(double x) {
    if (x >= 10000) return 0;
    if (x >= 1000) return 1;
    return 2;
}

std::string FormatReportValue(float value, int decimals) {
    // Written as a negation so that NaN gets the dash as well as zero and negative values.
    if (!(value > 0)) return "- ";
    std::string text;
    Extora_FloatToString(&text, value, decimals, 1);
    return text;
}

// Puts the scale, without its parentheses, before the last character, so the text should end in
// its closing one: "Use (kWh)" with "(x000)" becomes "Use (kWh x000)". A suffix of two characters
// or fewer, such as "()", holds no scale.
std::string InsertScaleInHeader(const std::string& text, const std::string& suffix) {
    if (suffix.size() <= 2 || text.empty()) return text;
    std::string bare = suffix;
    if (!bare.empty() && bare.front() == '(') bare.erase(0, 1);
    if (!bare.empty() && bare.back() == ')') bare.pop_back();
    std::string out = text;
    out.insert(out.size() - 1, " " + bare);
    return out;
}

// Slivers and a nearly whole pie get no label: 0.01 and 1.0 give an empty text, 0.99 gives "99%".
// NaN fails the range test too.
std::string PieShareLabel(double share) {
    if (!(share >= 0.015 && share <= 0.99)) return std::string();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(share * 100.0)));
    return buffer;
}

// The table is static, so the reference stays valid. An index out of range falls back to
// electricity. The last field is null for steam and chilled water, so test it before making a
// string of it.
const MeterInfo& Meter(int m) {
    static const MeterInfo kMeters[4] = {
        {" Electric Consumption (kWh) ", " Electric Demand (kW) ", "Electricity", "Electric Use (kWh"},
        {" Gas Consumption (Btu) ", " Gas Demand (Btu/h) ", "Natural Gas", "Fuel Use (Btu"},
        {" Steam Consumption (Btu) ", " Steam Demand (Btu/h) ", "Steam", nullptr},
        {" Chilled Water Consumption (Btu) ", " Chilled Water Demand (Btu/h) ", "Chilled Water", nullptr},
    };
    return kMeters[m >= 0 && m < 4 ? m : 0];
}

int TipChartLabel(int reportIndex, int slot) {
    if ((reportIndex == 1 || reportIndex == 6) && slot >= 0 && slot <= 3) return 13;
    return 0;
}

}  // namespace results
