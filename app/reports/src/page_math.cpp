// The arithmetic of report pages: header codes, rules, font factors, chart
// values, ranges, scales and fills, legend heights, table widths and texts.
#include "reports/page_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace reports {

// ---------------------------------------------------------------------------
// Headers and footers.

HeaderParts SplitHeaderText(const std::string& text) {
    HeaderParts parts;
    const std::size_t first = text.find(';');
    // Both semicolons are needed to fill all three parts. Text without one, such as "Title",
    // leaves every part empty.
    if (first == std::string::npos) return parts;
    parts.left = text.substr(0, first);
    const std::string rest = text.substr(first + 1);
    const std::size_t second = rest.find(';');
    // With a single semicolon only the left part is set: "a;b" gives left "a" and an empty centre
    // and right.
    if (second == std::string::npos) return parts;
    parts.centre = rest.substr(0, second);
    // Only the first two semicolons split, so "a;b;c;d" gives right "c;d".
    parts.right = rest.substr(second + 1);
    return parts;
}

// The time is shown in the machine's local time zone, month first, on a 24-hour clock. The result
// is 16 characters long, well within the buffer.
std::string FormatRunTime(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%m/%d/%y @ %H:%M", &local);
    return buffer;
}

// Letters count in either case. The page number is kept from zero, so 0 prints "Page 1". An
// unknown code comes back with its percent sign, which leaves text such as "%x" as it was typed.
std::string ExpandHeaderCode(char code, const HeaderContext& c) {
    switch (code) {
        case '#': return "Page " + std::to_string(c.pageNumber + 1);
        case 'd': case 'D': return "Run Date/Time:  " + FormatRunTime(c.runTime);
        case 'n': case 'N': return "Project:  " + c.projectName;
        case 'p': case 'P': return "Project/Run:  " + c.runName;
        case 'r': case 'R': return c.title;
        case 'v': case 'V': return c.versionText;
        default: return std::string("%") + code;
    }
}

namespace {

// Every "%" and its next character through the expander; a "%" ending the
// text stays as it is.
template <class Expand>
std::string ExpandEach(const std::string& part, Expand expand) {
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 1 < part.size()) {
            out += expand(part[i + 1]);
            // The code character is consumed together with its "%", and the expansion is not
            // scanned again: a project name containing "%d" stays literal. For the same reason
            // "%%d" comes out as "%%d", since the second "%" is the code of the first.
            ++i;
        } else {
            out += part[i];
        }
    }
    return out;
}

}  // namespace

std::string ExpandHeaderCodes(const std::string& part, const HeaderContext& context) {
    return ExpandEach(part, [&](char code) { return ExpandHeaderCode(code, context); });
}

// Titles know only the component code; the header codes, such as "%d", pass through unchanged.
std::string ExpandTitleCodes(const std::string& title, const std::string& componentName) {
    return ExpandEach(title, [&](char code) {
        return code == 'c' || code == 'C' ? componentName : std::string("%") + code;
    });
}

// The text is split before its codes are expanded, so a semicolon inside a project or run name
// cannot move text into another part. The source text is left alone, which lets the same header be
// evaluated again for the next page.
void EvaluateHeaderFooter(CReportHeaderFooter& header, const HeaderContext& context) {
    const HeaderParts parts = SplitHeaderText(header.text);
    header.leftText = ExpandHeaderCodes(parts.left, context);
    header.centreText = ExpandHeaderCodes(parts.centre, context);
    header.rightText = ExpandHeaderCodes(parts.right, context);
}

// Rewrites the three texts of every header and footer from the report's present state. It has to
// run again after currentPage changes, or "Page n" keeps the number of the earlier page.
int CZq2Report::CreateHeadersFooters(int /*flag*/) {
    HeaderContext context;
    context.pageNumber = currentPage;
    context.runTime = runTime;
    context.projectName = projectName;
    context.runName = runName;
    context.title = title;
    context.versionText = versionText;
    for (const auto& h : headers) EvaluateHeaderFooter(*h, context);
    for (const auto& f : footers) EvaluateHeaderFooter(*f, context);
    return 1;
}

// Gives null while no valid page is selected, so callers have to test the result. The page stays
// owned by the pages list.
CReportPage* CZq2Report::CurrentPageDef() const {
    if (currentPageDef < 0 || currentPageDef >= static_cast<int>(pages.size())) return nullptr;
    return pages[currentPageDef].get();
}

// Heights fall going down the page, so the smallest bottom is the lowest one. With frameTop -100
// and bottoms -300 and -450 the rule lies at -100 - 450 - 20 = -570; with no bottoms it lies 20
// under the frame top.
int HeaderRuleY(int frameTop, const std::vector<int>& bottoms) {
    int a = 0;
    for (int b : bottoms) a = std::min(a, b);
    return frameTop + a - 20;
}

// The mirror of HeaderRuleY: the search starts at the foot of the printable area and keeps the
// highest position. With frameTop 0, a height of 10000 and positions -9700 and -9600, the rule
// lies at -9600 + 20 = -9580.
int FooterRuleY(int frameTop, int printableHeight, const std::vector<int>& positions) {
    int d = -printableHeight;
    for (int p : positions) d = std::max(d, p);
    return frameTop + d + 20;
}

// True for a position in the lower half of the frame, on the same downward-negative scale. For a
// frame from 0 to -10000 the middle is -5000, so -9000 gives true and -2000 gives false.
bool UsesBottomLogos(int frameTop, int frameBottom, int position) { return (frameBottom - frameTop) / 2 >= position; }

int LogoIndentOf(const ReportLogo& logo) {
    // A logo that is not loaded or has no width takes no room at all, not even the 180 units of
    // spacing.
    return logo.IsLoaded() && logo.scaledWidth > 0 ? logo.scaledWidth + 180 : 0;
}

int HeaderFontHeight(int points, bool screen, float zoom) {
    // Twenty units to the point, with a negative sign: 12 points give -240. Zoom applies only on
    // the screen, where a zoom of 0.5 makes that -120.
    const int h = -TruncateToInt(points * 20.0);
    return screen ? TruncateToInt(static_cast<float>(h) * zoom) : h;
}

// ---------------------------------------------------------------------------
// Font factors.

float ChartDialogFontCorrection(int h) { return h > kLargeDialogFont ? 16.0f * 0.9f / static_cast<float>(h) : 1.0f; }
// Past the limit this is 20 / h where the chart version is 14.4 / h, so tables are reduced less
// than charts. If 40 is past the limit, it gives 0.5 here and 0.36 there. Up to the limit both are
// 1.
float TableDialogFontCorrection(int h) { return h > kLargeDialogFont ? 16.0f * 1.25f / static_cast<float>(h) : 1.0f; }

// Two ratios to the same reference height, one for the object as shown and one for its unzoomed
// page size, each multiplied by the dialog font correction. Heights 300 and 600 against a
// reference of 400 give 0.75 and 1.5 before the correction.
FontFactors ComputeFontFactors(int screenHeight, int pageHeight, int referenceHeight, int dialogFontHeight) {
    FontFactors f;
    // The reference height is the divisor below; zero or less leaves the factors at their
    // defaults.
    if (referenceHeight <= 0) return f;
    const float screen = static_cast<float>(screenHeight) / static_cast<float>(referenceHeight);
    const float page = static_cast<float>(pageHeight) / static_cast<float>(referenceHeight);
    const float chart = ChartDialogFontCorrection(dialogFontHeight);
    const float table = TableDialogFontCorrection(dialogFontHeight);
    f.chart = screen * chart;
    f.unzoomedChart = page * chart;
    f.table = screen * table;
    f.unzoomedTable = page * table;
    return f;
}

int ScreenHeight(int top, int bottom, float zoom) {
    // Each edge is converted before the subtraction, so the height agrees with edges that were
    // converted one by one. At zoom 0.5, top -3 and bottom -10 become -1 and -5, a height of 4,
    // where converting the difference of 3.5 would give 3.
    return std::abs(TruncateToInt(static_cast<float>(top) * zoom) - TruncateToInt(static_cast<float>(bottom) * zoom));
}

// ---------------------------------------------------------------------------
// Chart values and ranges.

int CZq2Report::GetChartValues(CReportChartData& record, std::vector<float>& sums, float& minimum, float& maximum,
                               const std::string& componentName) const {
    // Loads the record's values and widens the caller's minimum, maximum and sums, which are added
    // to and never reset here. The result is 0 on success, -1 when the data id is unknown and -2
    // when the entry, component or value range does not fit.
    const CReportData* d = FindData(record.dataId);
    if (!d) return -1;
    // Entries count from 1 in the record and from 0 in the list, so an entry of 0 is refused
    // below.
    const int index = record.entry - 1;
    if (index < 0 || index >= static_cast<int>(d->items.size())) return -2;
    const CReportDataEntry* source = d->items[index].get();
    // Keyed data keeps its values in sub-entries, one scope each; the first whose scope matches
    // the component is used.
    if (d->componentKeyType >= 0) {
        const CReportDataEntry* found = nullptr;
        for (const auto& sub : source->subEntries)
            if (SameWord(sub->scope, componentName)) {
                found = sub.get();
                break;
            }
        if (!found) {
            // The values of a component shown earlier must not stay in the record when this one
            // has none.
            record.ResetValues(record.valueCount);
            return -2;
        }
        source = found;
    }
    // In this mode the entry's whole value list is copied, without the record's own value window.
    // PlanChartFill later cuts it into runs of valueCount values each.
    if (runMode != 0) {
        record.values = source->values;
        for (float v : record.values) {
            maximum = std::max(maximum, v);
            minimum = std::min(minimum, v);
        }
        return 0;
    }
    const int first = record.firstValue, end = record.EndValue();
    if (first < 0 || end < first) {
        record.ResetValues(record.valueCount);
        return -2;
    }
    // The window from first up to, but not including, end is moved to the start of the record.
    // With first 2, end 5 and a source of four values, slots 0 and 1 get source values 2 and 3,
    // and slot 2 gets kMissingValue.
    record.ResetValues(record.valueCount);
    for (int j = first; j < end; ++j) {
        const float v = j < static_cast<int>(source->values.size()) ? source->values[j] : kMissingValue;
        maximum = std::max(maximum, v);
        // A gap must not become the smallest value, or it would stretch the range.
        if (v != kMissingValue) minimum = std::min(minimum, v);
        const std::size_t k = static_cast<std::size_t>(j - first);
        // The window and the record's value count are separate settings, so both targets are
        // checked before they are written.
        if (k < record.values.size()) record.values[k] = v;
        if (k < sums.size()) sums[k] += v;
    }
    return 0;
}

void CReportChart::ComputeRange(float& minimum, float& maximum, const std::string& componentName) {
    // One running total per point, cleared on each call. A negative count is turned into zero
    // first, because the cast would make it a huge size.
    sums.assign(valueCount > 0 ? static_cast<std::size_t>(valueCount) : 0u, 0.0f);
    // The limits start crossed over, so that the first real value replaces both. If nothing is
    // found they stay that way and do not affect a caller who started from the same limits.
    float mx = -100000000.0f, mn = 100000000.0f;
    for (CReportChartData& record : data)
        if (report()->GetChartValues(record, sums, mn, mx, componentName) < 0) record.ResetValues(record.valueCount);
    // Here the range is that of the totals per point, not of the single values. Records {1, 4} and
    // {2, 3} add up to {3, 7}, so the range is 3 to 7 instead of 1 to 4.
    if (sumRange) {
        mx = -100000000.0f;
        mn = 100000000.0f;
        for (float s : sums) {
            mx = std::max(mx, s);
            mn = std::min(mn, s);
        }
    }
    // Merged into the caller's range rather than assigned, which lets a chart group pass the same
    // pair through all its charts.
    maximum = std::max(maximum, mx);
    minimum = std::min(minimum, mn);
}

int CReportChartGroup::IndexOfChart(int chartId) const {
    for (std::size_t i = 0; i < chartIds.size(); ++i)
        if (chartIds[i] == chartId) return static_cast<int>(i);
    return -1;
}

void CReportChartGroup::ComputeRange(const CZq2Report& report) {
    // Besides finding the common range, this loads the values of each chart in the group, since
    // the chart's ComputeRange fills its records. Ids without a chart are skipped.
    maximum = -100000000.0f;
    minimum = 100000000.0f;
    for (int id : chartIds)
        if (CReportChart* chart = report.FindChart(id))
            chart->ComputeRange(minimum, maximum, chart->page ? chart->page->componentName : std::string());
}

// PlanChartFill takes a grouped chart's range and record values as they stand, so this has to run
// before such charts are filled.
void CZq2Report::ComputeGroupRanges() {
    for (const auto& g : chartGroups) g->ComputeRange(*this);
}

namespace {

// Values beyond limit are divided by scale and shown with suffix.
struct Threshold {
    double limit;
    double scale;
    const char* suffix;
};
// Ordered from largest to smallest, because the searches below take the first row that is
// exceeded.
constexpr Threshold kThresholds[] = {{999999995904.0, 1e12, "x000,000,000,000"},
                                     {1e9, 1e9, "x000,000,000"},
                                     {1e6, 1e6, "x000,000"},
                                     {1000.0, 1000.0, "x000"}};

ChartScale Decorated(const Threshold& t, bool decorate) {
    ChartScale s;
    s.scale = t.scale;
    s.suffix = decorate ? std::string("(") + t.suffix + ")" : std::string(t.suffix);
    return s;
}

}  // namespace

// With factor set, a value must be a hundred times larger before it is scaled. A maximum of 50,000
// gets "x000" without it, but no scale with it, as 50,000 is below 100 * 1000. The comparison is
// strict, so exactly 1000 stays unscaled.
ChartScale ChooseScale(double maximum, bool decorate, bool factor) {
    const double x = factor ? 100.0 : 1.0;
    for (const Threshold& t : kThresholds)
        if (maximum > x * t.limit) return Decorated(t, decorate);
    return ChartScale();
}

// Looks at both ends of the range, so large negative values are scaled too: a minimum of -5000
// with a maximum of 200 gives "(x000)".
ChartScale ComputeChartValueScale(double maximum, double minimum) {
    for (const Threshold& t : kThresholds)
        if (maximum > t.limit || minimum < -t.limit) return Decorated(t, true);
    return ChartScale();
}

// Rounds up to an even axis end, with steps that widen as the value grows; 1.16 * L only selects
// the step. For L = 0.5, M is 0.58 and the result (5 + 1) * 0.1 = 0.6. For L = 50, M is 58 and the
// result 6 * 10 = 60. For L = 1000, M is 1160 and the result 12 * 100 = 1200. Past 5000 there is
// no rounding and M itself is returned.
double ValueAxisMaximum(double L) {
    const double M = 1.16 * L;
    if (M <= 1) return (TruncateToInt(10 * L + 0.5) + 1) * 0.1;
    if (M <= 2) return (TruncateToInt(5 * L + 0.5) + 1) * 0.2;
    if (M <= 5) return (TruncateToInt(2 * L + 0.5) + 1) * 0.5;
    if (M <= 8) return TruncateToInt(L) + 1;
    if (M <= 10) return 10;
    if (M <= 500) return TruncateToInt(0.1 * M + 1) * 10;
    if (M <= 5000) return TruncateToInt(0.01 * M + 1) * 100;
    return M;
}

int LegendDrivenHeight(int height, int limit, int itemCount, double fontSize, int dialogFontHeight) {
    // A limit of zero or less turns the adjustment off; the other two tests keep zero out of the
    // divisions.
    if (limit <= 0 || itemCount <= 0 || fontSize == 0.0) return height;
    double w = itemCount / (fontSize * 4.0 / 3.0);
    if (dialogFontHeight > kLargeDialogFont) w = w * 16 * 0.9 / dialogFontHeight;
    const double x = limit;
    // Between x and x + 1 the height already fits and is left alone. Otherwise the height is
    // scaled by the target over w, where the target is x + 0.5 when shrinking and x + 0.2 when
    // growing. With limit 2, 48 items, font size 9 and no dialog correction, w is 48 / 12 = 4, and
    // a height of 400 becomes 400 * 2.5 / 4 = 250.
    if (w > x && w < x + 1) return height;
    return TruncateToInt(height + TruncateToInt(((x + (w > x ? 0.5 : 0.2)) / w - 1) * height));
}

// Finds the last real value over all records, so trailing gaps are cut while gaps in the middle
// keep their place. A record of 1, gap, 3, gap counts as 3 points.
int PointsShown(const std::vector<CReportChartData>& records, int valueCount) {
    int largest = 0;
    for (const CReportChartData& r : records)
        for (int j = static_cast<int>(r.values.size()) - 1; j >= 0; --j)
            if (r.values[j] != kMissingValue) {
                largest = std::max(largest, j + 1);
                break;
            }
    return std::min(valueCount, largest);
}

std::vector<std::string> PieLabels(const std::vector<double>& values, double total) {
    std::vector<std::string> labels;
    for (double v : values) {
        // Rounded to whole percent. A share below 2 gets an empty label instead of none, which
        // keeps labels and slices at the same index: 50, 49 and 1 of 100 give "50%", "49%" and "".
        // The total must not be zero; PlanChartFill checks that before calling.
        const int p = TruncateToInt(v / total * 100 + 0.5);
        labels.push_back(p < 2 ? std::string() : std::to_string(p) + "%");
    }
    return labels;
}

ChartFill PlanChartFill(const CZq2Report& report, CReportChart& chart, int runCount, int chartType, int labelCount) {
    // Works out everything a chart shows as plain data, which CReportChartView::ApplyFill then
    // turns into series and axes. For file versions up to 2 the plan comes back with filled unset,
    // and FillData stops there.
    ChartFill fill;
    const int version = report.GetFileVersion();
    if (version <= 2) return fill;
    fill.filled = true;
    const std::string component = chart.page ? chart.page->componentName : std::string();

    // Scale and suffix.
    double usedMax = 0.0, usedMin = 0.0;
    const CReportChartGroup* group = report.FindChartGroup(chart.chartId);
    // A grouped chart uses the group's range, so that all charts of the group share one scale.
    // Nothing is loaded in this branch; the record values come from the earlier group pass.
    if (group) {
        const ChartScale s = group->ChooseScale(true, false);
        fill.scale = s.scale;
        fill.suffix = s.suffix;
        usedMax = group->maximum;
        usedMin = group->minimum;
    } else {
        // The minimum starts at 0, not at a huge value, so usedMin is negative only when the data
        // is. The call also loads the record values read further down.
        float mx = -100000000.0f, mn = 0.0f;
        chart.ComputeRange(mn, mx, component);
        const ChartScale s = ComputeChartValueScale(mx, mn);
        fill.scale = s.scale;
        fill.suffix = s.suffix;
        usedMax = mx;
        usedMin = mn;
    }
    fill.header = ExpandTitleCodes(chart.headerTitle, component);
    fill.footer = chart.footerTitle;
    fill.axis1Shown = chart.axis != kYAxis;
    fill.axis2Shown = chart.axis != kXAxis;

    // The count goes into unsigned index arithmetic below, where a negative one would wrap.
    const int vc = std::max(0, chart.valueCount);
    const int records = static_cast<int>(chart.data.size());
    if (version > 4 && report.runMode != 0) {
        for (int r = 0; r < runCount; ++r) {
            std::vector<double> points;
            for (const CReportChartData& record : chart.data)
                for (int i = 0; i < vc; ++i) {
                    // Runs lie one after another in a record: with three values per run, value 2
                    // of run 1 is at 2 + 1 * 3 = 5. One series is made per run, holding the points
                    // of all records in turn.
                    const std::size_t k = static_cast<std::size_t>(i) + static_cast<std::size_t>(r) * vc;
                    if (k < record.values.size()) {
                        points.push_back(record.values[k] / fill.scale);
                        fill.total += record.values[k];
                    } else {
                        // A placeholder instead of nothing, so the points of the following records
                        // keep their positions.
                        points.push_back(NoValue());
                    }
                }
            fill.series.push_back(std::move(points));
            fill.seriesLabels.push_back(r < records ? chart.data[r].label : std::string());
        }
    } else {
        int seriesCount = records;
        const bool lifeCycle = (report.title == "Life-Cycle Savings Graph" && chart.number == 0) ||
                               (report.title == "Life-Cycle Savings Comparison" && chart.number >= 0 &&
                                chart.number <= 7);
        // These reports draw one series fewer than there are runs: four runs with five records
        // give three series. With fewer records than that, the count of records stands.
        if (lifeCycle && runCount >= 2 && records >= runCount - 1) seriesCount = runCount - 1;
        // From version 6 on, the series labels can come from a data entry of their own, numbered
        // from 1. If it has too few texts, the remaining labels are empty.
        const CReportDataEntry* labelEntry =
            version > 5 && chart.labelDataId != 0
                ? report.FindDataEntry(chart.labelDataId, chart.labelEntry - 1, std::string(), std::string())
                : nullptr;
        // One length for all series, so that they cover the same categories.
        const int shown = PointsShown(chart.data, vc);
        for (int i = 0; i < seriesCount; ++i) {
            const CReportChartData& record = chart.data[i];
            if (labelEntry)
                fill.seriesLabels.push_back(i < static_cast<int>(labelEntry->texts.size()) ? labelEntry->texts[i]
                                                                                           : std::string());
            else
                fill.seriesLabels.push_back(record.label);
            std::vector<double> points;
            for (int j = 0; j < shown; ++j) {
                const float v = j < static_cast<int>(record.values.size()) ? record.values[j] : 0.0f;
                points.push_back(v == kMissingValue ? v : v / fill.scale);
                fill.total += v;
            }
            fill.series.push_back(std::move(points));
        }
    }

    if (labelCount > 0) {
        // Share labels need a single value per record, a label for each record and a total that
        // can be divided by. In every other case the first label carries the axis title and the
        // scale suffix.
        bool oneValueEach = chartType == kChartPie && vc == 1 && labelCount >= records && fill.total != 0.0;
        if (oneValueEach) {
            std::vector<double> values;
            for (const CReportChartData& record : chart.data)
                values.push_back(record.values.empty() ? 0.0 : record.values[0]);
            fill.chartLabels = PieLabels(values, fill.total);
        } else {
            std::string text = chart.valueAxisTitle;
            // Keeps exactly one blank where the parts meet if the title ends in one: both
            // "Savings" and "Savings " become "Savings (x000)".
            if (!text.empty() && !fill.suffix.empty() && text.back() != ' ') text += ' ';
            fill.chartLabels.push_back(text + fill.suffix);
        }
    }
    if (group) {
        fill.hasAxisMaximum = true;
        // The group maximum is unscaled while the points are scaled, so it is divided first. A
        // maximum of 5000 at scale 1000 gives L = 5 and an axis end of 6.
        fill.axisMaximum = ValueAxisMaximum(group->maximum / fill.scale);
    }
    // Tells ApplyFill to start the value axis at 0 instead of at the lowest point.
    fill.minimumZero = usedMax == 0.0 || usedMin >= 0.0;
    return fill;
}

// ---------------------------------------------------------------------------
// Tables.

std::vector<int> TableColumnWidths(int columns, const std::vector<double>& fractions, int stretchedWidth, int w0,
                                   int rectWidth) {
    std::vector<int> widths;
    // An empty list tells the caller to keep the widths it has.
    if (columns <= 1) return widths;
    // Fractions count only when there is one for each column; otherwise the first column keeps w0
    // and the others share the rest.
    if (static_cast<int>(fractions.size()) == columns) {
        int sum = 0;
        for (int c = 0; c + 1 < columns; ++c) {
            const int w = TruncateToInt(stretchedWidth * fractions[c]);
            widths.push_back(w);
            sum += w;
        }
        // The last column takes what is left, its own fraction being ignored, so the widths add up
        // in spite of rounding. A width of 100 with 0.333, 0.333 and 0.334 gives 33, 33 and 34. If
        // the others already use up the width, it still gets 20.
        widths.push_back(sum < stretchedWidth ? stretchedWidth - sum : 20);
        return widths;
    }
    widths.push_back(w0);
    const int rest = std::max(0, rectWidth - w0);
    const int n = columns - 1;
    // Leftover pixels go to the first columns one by one: 100 over three columns gives 34, 33 and
    // 33.
    for (int c = 0; c < n; ++c) widths.push_back(rest / n + (c < rest % n ? 1 : 0));
    return widths;
}

std::string FormatTableValue(const std::string& format, double value, double divisor) {
    // The reader only keeps formats that pass the check; a table built in
    // code is checked again here.
    if (!IsSafeValueFormat(format)) return std::string();
    char buffer[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Exactly one double is passed, so a format that asks for another argument would be undefined
    // behaviour; the check above has to stay ahead of this call. Longer results are cut at 127
    // characters.
    std::snprintf(buffer, sizeof buffer, format.c_str(), value / divisor);
#pragma GCC diagnostic pop
    return buffer;
}

std::vector<CellText> PlanTableFill(const CReportTable& table, const std::string& pageComponentName) {
    std::vector<CellText> out;
    for (const ReportTableData& run : table.data) {
        const CReportDataEntry* source = run.entry;
        if (!source) continue;
        // Keyed entries hold their content in sub-entries, chosen by the page's component and the
        // run's own; a run without a match writes nothing.
        if (source->key >= 0) source = source->FindSubEntry(pageComponentName, run.componentName);
        if (!source) continue;
        // A run goes down one column from startRow, or right along one row from startColumn, and
        // stops at the table's edge.
        const int start = run.byColumn ? run.startRow : run.startColumn;
        const int end = run.byColumn ? table.rows : table.columns;
        auto place = [&](int k, std::string text) {
            const int row = run.byColumn ? k : run.startRow;
            const int col = run.byColumn ? run.startColumn : k;
            // A position without a cell is dropped, but the value index still moves on, so later
            // values keep their places.
            if (table.Cell(row, col)) out.push_back({row, col, std::move(text)});
        };
        std::size_t i = run.firstValue < 0 ? 0 : static_cast<std::size_t>(run.firstValue);
        // Texts take precedence: the numbers are used only when an entry has no texts.
        if (!source->texts.empty()) {
            // An undefined entry marks just the first cell of the run and leaves the others as
            // they are.
            if (source->texts.front() == "#Undef") {
                place(start, "#Undef");
                continue;
            }
            for (int k = start; k < end && i < source->texts.size(); ++k, ++i) place(k, source->texts[i]);
        } else {
            for (int k = start; k < end && i < source->values.size(); ++k, ++i)
                place(k, FormatTableValue(run.format, source->values[i], run.divisor));
        }
    }
    return out;
}

std::string RunLegendText(bool numbered, int counter, const std::string& fileBaseName, long runTime) {
    char when[32] = {0};
    const std::time_t t = static_cast<std::time_t>(runTime);
    std::tm local{};
    // If the conversion fails, the time stays empty and the text ends in "()".
    if (localtime_r(&t, &local)) std::strftime(when, sizeof when, "%m/%d/%y @ %H:%M", &local);
    char buffer[512];
    if (numbered)
        std::snprintf(buffer, sizeof buffer, "%d.  %s  (%s)", counter, fileBaseName.c_str(), when);
    else
        std::snprintf(buffer, sizeof buffer, "%s  (%s)", fileBaseName.c_str(), when);
    return buffer;
}

}  // namespace reports
