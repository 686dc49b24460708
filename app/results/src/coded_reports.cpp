// The coded reports' fills (coded_reports.h).
#include "results/coded_reports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "extora/extora.h"
#include "reports/page_math.h"
#include "results/results_view_math.h"
#include "yieldset/yieldset.h"

namespace results {

// ---------------------------------------------------------------------------
// The real source.

ReaderResultSource::ReaderResultSource(std::string listDir, std::vector<std::string> runPaths)
    : listDir_(std::move(listDir)), paths_(std::move(runPaths)) {}

// Gives one value per requested slot, in query order, and one flag per query. Both vectors are
// sized and preset to missing and false before the first return, so a caller may index them even
// after a failure. The result is -1 for a run out of range or an empty query list, otherwise the
// reader's own code, which counts as a failure when negative.
int ReaderResultSource::Read(int run, int fileKind, const std::vector<CodedQuery>& queries, std::vector<float>& values,
                             std::vector<bool>& ok) {
    int total = 0;
    // A negative count is taken as zero here and again in the copy loop. The two must agree, or
    // the offsets would drift from the size of the vector.
    for (const CodedQuery& q : queries) total += std::max(0, q.values);
    values.assign(static_cast<std::size_t>(total), kMissingValue);
    ok.assign(queries.size(), false);
    if (run < 0 || run >= RunCount() || queries.empty()) return -1;
    std::vector<ResultQuery> raw(queries.size());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        // The whole entry is cleared because the name copy below stops at 32 characters and the
        // status is read back after the call.
        std::memset(&raw[i], 0, sizeof raw[i]);
        raw[i].resultId = queries[i].resultId;
        std::strncpy(raw[i].name, queries[i].name.c_str(), 32);
    }
    // The buffer has at least one element, so its data pointer stays usable when the counts add up
    // to 0. Slots the reader leaves unwritten keep the missing value.
    std::vector<float> buffer(static_cast<std::size_t>(std::max(total, 1)), kMissingValue);
    const int r = KvR_GetMultipleResult(listDir_.c_str(), paths_[static_cast<std::size_t>(run)].c_str(), fileKind,
                                        buffer.data(), total, static_cast<int>(raw.size()), raw.data());
    if (r < 0) return r;
    // The reader packs the values of the resolved queries one after the
    // other; each goes to its own query's place.
    std::size_t from = 0, to = 0;
    // Two offsets run side by side: one through the packed buffer, one through the caller's
    // layout. With counts 12, 1 and 12 and the middle query unresolved, the third query's values
    // are taken from buffer positions 12-23 and go to 13-24, while position 12 stays missing.
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const std::size_t n = static_cast<std::size_t>(std::max(0, queries[i].values));
        if (raw[i].status == 0) {
            bool any = false;
            for (std::size_t k = 0; k < n && from + k < buffer.size(); ++k) {
                values[to + k] = buffer[from + k];
                // A resolved query whose values are all missing is still reported as not ok, so
                // the flag means that at least one real number arrived.
                any = any || buffer[from + k] != kMissingValue;
            }
            ok[i] = any;
            // The read offset moves only for a resolved query, while the write offset below moves
            // for each one. Moving both together would shift the results behind an unresolved
            // query.
            from += n;
        }
        to += n;
    }
    return r;
}

// False means the run is out of range or its data could not be loaded; true with an empty list
// means it loaded but named no rates. FillMonthlyBills depends on the difference: it leaves the
// page alone in the first case and shows the no-bills chart in the second.
bool ReaderResultSource::RateNames(int run, std::vector<std::string>& names) {
    names.clear();
    if (run < 0 || run >= RunCount()) return false;
    // The load has to come first, because the component calls below take no run path and so work
    // on what was loaded last.
    if (KvR_LoadNHKData(paths_[static_cast<std::size_t>(run)].c_str()) < 0) return false;
    const int n = KvR_GetNumComponents(2005, -1);
    for (int i = 0; i < n; ++i) {
        // This holds 32 characters and the terminator, the same length Read copies into a query,
        // so a name found here can be used there to ask for that rate's bills. Empty names are
        // dropped.
        char name[33] = {0};
        if (KvR_GetComponentName(2005, -1, i, name, sizeof name) >= 0 && name[0]) names.emplace_back(name);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Helpers.

namespace {

// Indexed by the end use's position in the result records, not by display order. Display code goes
// through kEndUseOrderA or kEndUseOrderB first: the fourth entry of order A is 11, which gives
// "Ext Usage".
const char* const kEndUseNames[12] = {"Lights",         "Task Lights",     "Misc Equip",   "Space Heating",
                                      "Space Cooling",  "Heat Rejection",  "Pumps & Aux",  "Vent Fans",
                                      "Refrig Display", "Ht Pump Supplem", "Domest Hot Wtr", "Ext Usage"};

// Exact comparison is enough because the marker is a constant that is copied and never computed.
// It must be tested before any scaling, since a divided marker would no longer match.
bool Missing(float v) { return v == kMissingValue; }
// Sums and chart points take a missing value as zero; adding the marker itself would pull a total
// down by 99999.
double Plain(float v) { return Missing(v) ? 0.0 : static_cast<double>(v); }

std::string Whole(double v) {
    std::string s;
    Extora_FloatToString(&s, static_cast<float>(v), 0, 1);
    return s;
}

// Reads one run's queries of a common value count.
std::vector<float> ReadRun(CodedResultSource& source, int run, int kind, const std::vector<int>& ids, int count,
                           const std::string& name = std::string(), std::vector<bool>* okOut = nullptr) {
    // The values come back flat, id by id: value k of id number i is at i * count + k. The name,
    // when given, applies to each query, which is how the bills of one rate are read.
    std::vector<CodedQuery> queries;
    for (int id : ids) queries.push_back({id, name, count});
    std::vector<float> values;
    std::vector<bool> ok;
    source.Read(run, kind, queries, values, ok);
    // The return code of Read is not looked at, so a failed read shows up as missing values. The
    // resize guarantees ids times count elements whatever the source delivered, for example 144
    // for 12 end uses by 12 months, and the callers index on that basis without checking.
    values.resize(ids.size() * static_cast<std::size_t>(count), kMissingValue);
    if (okOut) *okOut = ok;
    return values;
}

CodedObjectFill ChartObject(int object) {
    CodedObjectFill f;
    f.object = object;
    f.chart = true;
    f.fill.filled = true;
    return f;
}

CodedObjectFill TableObject(int object) {
    CodedObjectFill f;
    f.object = object;
    f.chart = false;
    return f;
}

// A legend is a chart object that carries series labels and no points; the labelsOnly flag tells
// it from a chart that is to be plotted.
CodedObjectFill LegendObject(int object, const std::vector<std::string>& labels) {
    CodedObjectFill f = ChartObject(object);
    f.labelsOnly = true;
    f.fill.seriesLabels = labels;
    return f;
}

// The distinct rate names of the runs, at most 12 a run (more: the message).
std::vector<std::string> CollectRates(CodedResultSource& source, std::vector<std::string>& messages,
                                      std::vector<bool>& runUsable) {
    // Names are kept in order of first appearance, so a rate shared by several runs becomes one
    // entry. The limit of 12 applies to each run and not to the union: two runs with 12 different
    // rates each give 24.
    std::vector<std::string> all;
    runUsable.assign(static_cast<std::size_t>(source.RunCount()), false);
    bool told = false;
    for (int r = 0; r < source.RunCount(); ++r) {
        std::vector<std::string> names;
        if (!source.RateNames(r, names)) continue;
        // Usable means the rate names could be read, even if there were none. The bill reports
        // skip the other runs, whose bars then stay at zero while their places on the chart are
        // kept.
        runUsable[static_cast<std::size_t>(r)] = true;
        if (names.size() > 12) {
            // The message is given once however many runs are over the limit, but each of those
            // runs is cut to 12.
            if (!told) messages.push_back("Maximum number of components from a single run exceeded.");
            told = true;
            names.resize(12);
        }
        for (const std::string& n : names)
            if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(n);
    }
    return all;
}

// Reports 0 and 3: the two meters' monthly end uses.
void FillMonthly(CodedReportFill& out, CodedResultSource& source, bool demand) {
    // Only the first run is examined, since this report shows run 0 alone. At most the first two
    // meters found are used below.
    out.meters = FindMetersWithData(source, 1);
    for (int i = 0; i < 2; ++i) {
        // Without a second meter its chart is blanked, and no fill is issued for the header and
        // table that belong to it.
        if (i >= static_cast<int>(out.meters.size())) {
            CodedObjectFill empty = EmptiedChart(i);
            out.objects.push_back(empty);
            continue;
        }
        const int m = out.meters[static_cast<std::size_t>(i)];
        std::vector<int> ids;
        // Each meter's ids lie 1000 apart, with the end use added on top. Demand for meter 1 and
        // end use 5 is 2305161 + 1000 + 5 = 2306166.
        for (int e = 0; e < 12; ++e) ids.push_back((demand ? 2305161 : 2305059) + 1000 * m + e);
        const std::vector<float> v = ReadRun(source, 0, kSystemsSummaryFile, ids, 12);
        auto at = [&](int e, int month) { return v[static_cast<std::size_t>(e * 12 + month)]; };
        double monthTotals[12] = {0};
        double largest = 0, annual = 0;
        for (int p = 0; p < 12; ++p) {
            for (int e = 0; e < 12; ++e) monthTotals[p] += Plain(at(e, p));
            // The scale follows the largest month with all end uses added together, not the
            // largest single end use, because the series add up to the month's total.
            largest = std::max(largest, monthTotals[p]);
            annual += monthTotals[p];
        }
        // A largest month of 250000 passes 1000 but not 10^6, so the divisor is 1000. The chart
        // and the table share this scale, and the header fill shows its suffix.
        const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
        CodedObjectFill chart = ChartObject(i);
        chart.fill.header = demand ? Meter(m).demandTitle : Meter(m).energyTitle;
        chart.fill.scale = scale.divisor;
        chart.fill.suffix = scale.suffix;
        for (int s = 0; s < 12; ++s) {
            const int e = kEndUseOrderA[s];
            chart.fill.seriesLabels.push_back(kEndUseNames[e]);
            std::vector<double> points;
            for (int p = 0; p < 12; ++p) points.push_back(Plain(at(e, p)) / scale.divisor);
            chart.fill.series.push_back(points);
        }
        chart.fill.chartLabels = {scale.suffix};
        out.objects.push_back(chart);

        // The objects of the page pair up by meter: the first has header 3 and table 4, the second
        // header 5 and table 6.
        CodedObjectFill header = TableObject(2 * i + 3);
        header.headerScale = scale.suffix;
        out.objects.push_back(header);

        CodedObjectFill table = TableObject(2 * i + 4);
        // The decimals come from the scaled annual total and serve the whole table. An annual
        // 1800000 over 1000 gives 1800, hence one decimal.
        const int decimals = ChooseValueDecimals(annual / scale.divisor);
        double columnSums[12] = {0};
        for (int s = 0; s < 12; ++s) {
            const int e = kEndUseOrderA[s];
            // The table runs opposite to the series: the first series lands in row 12, the last in
            // row 1, and row 13 is left for the column totals.
            const int row = 12 - s;
            double sum = 0;
            for (int p = 0; p < 12; ++p) {
                const double x = Plain(at(e, p)) / scale.divisor;
                sum += x;
                // Row and column totals add the unrounded values, so a printed total can differ in
                // its last digit from the sum of the printed cells. A month without a value counts
                // as 0 and prints as "- ".
                columnSums[p] += x;
                table.cells.push_back({row, p + 1, FormatReportValue(static_cast<float>(x), decimals)});
            }
            table.cells.push_back({row, 13, FormatReportValue(static_cast<float>(sum), decimals)});
        }
        double grand = 0;
        for (int p = 0; p < 12; ++p) {
            grand += columnSums[p];
            table.cells.push_back({13, p + 1, FormatReportValue(static_cast<float>(columnSums[p]), decimals)});
        }
        table.cells.push_back({13, 13, FormatReportValue(static_cast<float>(grand), decimals)});
        out.objects.push_back(table);
    }
}

// Reports 1 and 6: the four meters' annual end uses as pies and a table.
void FillAnnualPies(CodedReportFill& out, CodedResultSource& source, bool demand) {
    CodedObjectFill title = TableObject(5);
    title.cells.push_back({0, 0, demand ? "Annual Peak Demand by Enduse" : "Annual Energy Consumption by Enduse"});
    out.objects.push_back(title);
    CodedObjectFill table = TableObject(6);
    for (int m = 0; m < 4; ++m) {
        // The energy result is requested with 13 values and the demand result with 12. Only the
        // first 12, one per end use, are used from either.
        const int count = demand ? 12 : 13;
        const std::vector<float> v =
            ReadRun(source, 0, kSystemsSummaryFile, {(demand ? 2305185 : 2305005) + 1000 * m}, count);
        CodedTipSetting tip;
        tip.slot = m;
        std::string unit;
        if (m == 0) {
            tip.multiplier = 1.0;
            tip.unitSuffix = demand ? " kW" : " kWh";
            unit = demand ? "kW" : "kWh";
        } else {
            // The results of these meters are in Btu and the tips show millions of them, so a
            // slice of 2500000 reads as 2.5 MBtu.
            tip.multiplier = 1e-6;
            tip.unitSuffix = demand ? " MBtu/h" : " MBtu";
            unit = demand ? "Btu/h" : "Btu";
        }
        out.tips.push_back(tip);
        double sum = 0;
        for (int e = 0; e < 12; ++e) sum += Plain(v[static_cast<std::size_t>(e)]);
        CodedObjectFill pie = ChartObject(m);
        for (int s = 0; s < 12; ++s) {
            const int e = kEndUseOrderA[s];
            const double x = Plain(v[static_cast<std::size_t>(e)]);
            pie.fill.seriesLabels.push_back(kEndUseNames[e]);
            pie.fill.series.push_back({x});
            // A slice of 30 in a total of 200 has the share 0.15 and is labelled 15%. The test on
            // the sum avoids a division by zero for a meter without consumption, which also loses
            // its footer.
            pie.fill.chartLabels.push_back(sum > 0 ? PieShareLabel(x / sum) : std::string());
        }
        pie.fill.footer = sum > 0 ? Meter(m).name : "";
        pie.fill.total = sum;
        out.objects.push_back(pie);

        // With the base-100 flag the scale sets in later than on the bar charts: a total of 50000
        // stays unscaled, and 1000 is used only above 100000.
        ValueScale scale = ComputeChartValueScale(sum, 0.0, true, true);
        // The unit MBtu already stands for a factor of 10^6, so the suffix is worked out again for
        // the remainder while the divisor stays. For 2.5e8 Btu the divisor is 1e6 and the column
        // reads 250 in MBtu without a suffix. For 2e11 it is 1e9, and the 200 shown carries the
        // suffix for thousands of MBtu.
        if (m > 0 && scale.divisor >= 1e6) {
            unit = demand ? "MBtu/h" : "MBtu";
            scale.suffix = ComputeChartValueScale(sum * 1e-6, 0.0, true, true).suffix;
        }
        const int column = m + 1;
        table.cells.push_back({1, column, scale.suffix.empty() ? unit : unit + " " + scale.suffix});
        const int decimals = ChooseValueDecimals(sum / scale.divisor);
        for (int s = 0; s < 12; ++s) {
            const float x = v[static_cast<std::size_t>(kEndUseOrderA[s])];
            const float shown = Missing(x) ? x : static_cast<float>(x / scale.divisor);
            // Row 1 holds the unit and row 14 the total, so the end uses fill rows 13 up to 2 in
            // reverse series order.
            table.cells.push_back({13 - s, column, FormatReportValue(shown, decimals)});
        }
        table.cells.push_back({14, column, FormatReportValue(static_cast<float>(sum / scale.divisor), decimals)});
    }
    // The table goes out after the loop because each meter contributes one column to the same
    // object.
    out.objects.push_back(table);
}

CodedObjectFill NoBillsChart(int object) {
    CodedObjectFill c = EmptiedChart(object, " No Utility Bill Results Available ");
    c.legendShown = false;
    return c;
}

void FillMonthlyBills(CodedReportFill& out, CodedResultSource& source) {
    std::vector<std::string> rates;
    if (!source.RateNames(0, rates)) return;  // nothing changed
    if (rates.empty()) {
        out.objects.push_back(NoBillsChart(0));
        return;
    }
    if (rates.size() > 12) rates.resize(12);
    double total = 0;
    std::vector<double> annual;
    std::vector<std::vector<float>> monthly;
    for (const std::string& rate : rates) {
        // The annual bill is a result of its own and is not derived from the twelve months read
        // below, so the footer and legend amounts need not equal the sum of the plotted points.
        const std::vector<float> a = ReadRun(source, 0, kEconomicsFile, {3005013}, 1, rate);
        annual.push_back(Plain(a[0]));
        total += Plain(a[0]);
        monthly.push_back(ReadRun(source, 0, kEconomicsFile, {3005032}, 12, rate));
    }
    double largest = 0;
    for (int p = 0; p < 12; ++p) {
        double s = 0;
        for (const auto& m : monthly) s += Plain(m[static_cast<std::size_t>(p)]);
        // The rates add up within a month, so the scale has to cover the month's sum over all
        // rates.
        largest = std::max(largest, s);
    }
    const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
    CodedObjectFill chart = ChartObject(0);
    chart.fill.header = " Monthly Utility Bills ($) ";
    chart.fill.footer = " Total Annual Bill Across All Rates:  $ " + Whole(total) + " ";
    chart.fill.scale = scale.divisor;
    chart.fill.suffix = scale.suffix;
    for (std::size_t r = 0; r < rates.size(); ++r) {
        chart.fill.seriesLabels.push_back(rates[r] + " (annual bill: $ " + Whole(annual[r]) + ")");
        std::vector<double> points;
        for (int p = 0; p < 12; ++p) points.push_back(Plain(monthly[r][static_cast<std::size_t>(p)]) / scale.divisor);
        chart.fill.series.push_back(points);
    }
    chart.fill.chartLabels = {scale.suffix};
    chart.fill.total = total;
    out.annualTotal = static_cast<float>(total);
    out.objects.push_back(chart);
}

void FillMonthlyTotals(CodedReportFill& out, CodedResultSource& source, const std::vector<std::string>& legend) {
    const int capacity = 5;
    // The meters are searched over the same first five runs that are plotted, so a meter used by
    // only one of them still gets its chart.
    out.meters = FindMetersWithData(source, capacity);
    const int runs = std::min(capacity, source.RunCount());
    for (int i = 0; i < 2; ++i) {
        if (i >= static_cast<int>(out.meters.size())) {
            out.objects.push_back(EmptiedChart(i));
            continue;
        }
        const int m = out.meters[static_cast<std::size_t>(i)];
        std::vector<std::vector<float>> byRun;
        double largest = 0, largestAnnual = 0;
        std::vector<double> annual;
        for (int r = 0; r < runs; ++r) {
            byRun.push_back(ReadRun(source, r, kSystemsSummaryFile, {2305055 + 1000 * m}, 12));
            double a = 0;
            for (float x : byRun.back()) {
                // Runs are compared with each other and not added, so the scale follows the
                // largest single month of any run. The decimals likewise follow the largest annual
                // total, which keeps one format for all rows.
                largest = std::max(largest, Plain(x));
                a += Plain(x);
            }
            annual.push_back(a);
            largestAnnual = std::max(largestAnnual, a);
        }
        const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
        CodedObjectFill chart = ChartObject(i);
        chart.fill.header = Meter(m).energyTitle;
        chart.fill.scale = scale.divisor;
        chart.fill.suffix = scale.suffix;
        CodedObjectFill table = TableObject(i + 3);
        const int decimals = ChooseValueDecimals(largestAnnual / scale.divisor);
        for (int r = 0; r < runs; ++r) {
            // The legend may be shorter than the number of runs; a run without an entry gets an
            // empty label, so labels and series stay the same in number.
            chart.fill.seriesLabels.push_back(r < static_cast<int>(legend.size()) ? legend[static_cast<std::size_t>(r)]
                                                                                  : std::string());
            std::vector<double> points;
            for (int p = 0; p < 12; ++p) {
                const double x = Plain(byRun[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)]) / scale.divisor;
                points.push_back(x);
                table.cells.push_back({r + 1, p + 1, FormatReportValue(static_cast<float>(x), decimals)});
            }
            chart.fill.series.push_back(points);
            table.cells.push_back(
                {r + 1, 13, FormatReportValue(static_cast<float>(annual[static_cast<std::size_t>(r)] / scale.divisor), decimals)});
        }
        // The month cells of unused run rows are written as empty text, so with three runs rows 4
        // and 5 are blanked.
        for (int r = runs; r < capacity; ++r)
            for (int p = 0; p < 12; ++p) table.cells.push_back({r + 1, p + 1, std::string()});
        chart.fill.chartLabels = {scale.suffix};
        out.objects.push_back(chart);
        out.objects.push_back(table);
    }
    out.objects.push_back(LegendObject(2, legend));
}

void FillAnnualBillsByRate(CodedReportFill& out, CodedResultSource& source, const std::vector<std::string>& legend) {
    std::vector<bool> usable;
    const std::vector<std::string> rates = CollectRates(source, out.messages, usable);
    if (rates.empty()) {
        out.objects.push_back(NoBillsChart(0));
        return;
    }
    const int runs = std::min(10, source.RunCount());
    // Held by rate and then by run: each rate becomes a series and each run a point in it.
    std::vector<std::vector<double>> bills(rates.size(), std::vector<double>(static_cast<std::size_t>(runs), 0.0));
    std::vector<double> totals(static_cast<std::size_t>(runs), 0.0);
    double largest = 0;
    for (int r = 0; r < runs; ++r) {
        if (!usable[static_cast<std::size_t>(r)]) continue;
        for (std::size_t k = 0; k < rates.size(); ++k) {
            const double b = Plain(ReadRun(source, r, kEconomicsFile, {3005013}, 1, rates[k])[0]);
            bills[k][static_cast<std::size_t>(r)] = b;
            // Only positive bills enter the run's total, which sets the scale and the amount in
            // the legend, while the chart still receives each bill as read.
            if (b > 0) totals[static_cast<std::size_t>(r)] += b;
        }
        largest = std::max(largest, totals[static_cast<std::size_t>(r)]);
    }
    const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
    CodedObjectFill chart = ChartObject(0);
    chart.fill.header = " Annual Utility Bills ($) ";
    chart.fill.scale = scale.divisor;
    chart.fill.suffix = scale.suffix;
    for (std::size_t k = 0; k < rates.size(); ++k) {
        chart.fill.seriesLabels.push_back(rates[k]);
        std::vector<double> points;
        for (int r = 0; r < runs; ++r) points.push_back(bills[k][static_cast<std::size_t>(r)] / scale.divisor);
        chart.fill.series.push_back(points);
    }
    chart.fill.chartLabels = {scale.suffix};
    out.objects.push_back(chart);
    std::vector<std::string> labels;
    for (int r = 0; r < runs; ++r)
        labels.push_back((r < static_cast<int>(legend.size()) ? legend[static_cast<std::size_t>(r)] : std::string()) +
                         "  (annual bill: $ " + Whole(totals[static_cast<std::size_t>(r)]) + ")");
    // This legend names the runs with their totals, while the chart's own series labels name the
    // rates.
    out.objects.push_back(LegendObject(1, labels));
}

void FillMonthlyBillsByRun(CodedReportFill& out, CodedResultSource& source, const std::vector<std::string>& legend) {
    std::vector<bool> usable;
    const std::vector<std::string> rates = CollectRates(source, out.messages, usable);
    if (rates.empty()) {
        out.objects.push_back(NoBillsChart(0));
        return;
    }
    const int runs = std::min(5, source.RunCount());
    // Held by run and then by month, summed over the rates. Here the runs are the series, the
    // reverse of FillAnnualBillsByRate.
    std::vector<std::vector<double>> sums(static_cast<std::size_t>(runs), std::vector<double>(12, 0.0));
    double largest = 0;
    for (int r = 0; r < runs; ++r) {
        if (!usable[static_cast<std::size_t>(r)]) continue;
        for (const std::string& rate : rates) {
            const std::vector<float> v = ReadRun(source, r, kEconomicsFile, {3005032}, 12, rate);
            for (int p = 0; p < 12; ++p) sums[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)] += Plain(v[static_cast<std::size_t>(p)]);
        }
        for (double s : sums[static_cast<std::size_t>(r)]) largest = std::max(largest, s);
    }
    const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
    CodedObjectFill chart = ChartObject(0);
    chart.fill.header = " Monthly Utility Bills ($) ";
    chart.fill.scale = scale.divisor;
    chart.fill.suffix = scale.suffix;
    for (int r = 0; r < runs; ++r) {
        chart.fill.seriesLabels.push_back(r < static_cast<int>(legend.size()) ? legend[static_cast<std::size_t>(r)] : std::string());
        std::vector<double> points;
        for (double s : sums[static_cast<std::size_t>(r)]) points.push_back(s / scale.divisor);
        chart.fill.series.push_back(points);
    }
    chart.fill.chartLabels = {scale.suffix};
    out.objects.push_back(chart);
    out.objects.push_back(LegendObject(1, legend));
}

void FillAnnualEndUsesByRun(CodedReportFill& out, CodedResultSource& source, const std::vector<std::string>& legend) {
    CodedObjectFill title = TableObject(0);
    title.cells.push_back({0, 0, " Annual Energy Consumption by Enduse "});
    out.objects.push_back(title);
    const int runs = std::min(5, source.RunCount());
    for (int m = 0; m < 2; ++m) {
        std::vector<std::vector<float>> byRun;
        double largest = 0;
        for (int r = 0; r < runs; ++r) {
            byRun.push_back(ReadRun(source, r, kSystemsSummaryFile, {2305005 + 1000 * m}, 13));
            // The end uses stand apart in this chart, so the scale follows the largest single end
            // use of any run instead of a run's total.
            for (int e = 0; e < 12; ++e) largest = std::max(largest, Plain(byRun.back()[static_cast<std::size_t>(e)]));
        }
        const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
        CodedObjectFill chart = ChartObject(1 + m);
        // The stem is null for steam and chilled water, and a string cannot be built from null.
        // The loop must therefore stay with the first two meters.
        const std::string stem = Meter(m).axisStem;
        // The stem leaves its bracket open. Without a suffix it is closed here; with one, the
        // suffix loses its own opening bracket and its closing one ends the title.
        chart.valueAxisTitle = scale.suffix.empty() ? stem + ")" : stem + " " + scale.suffix.substr(1);
        chart.fill.scale = scale.divisor;
        chart.fill.suffix = scale.suffix;
        for (int r = 0; r < runs; ++r) {
            chart.fill.seriesLabels.push_back(r < static_cast<int>(legend.size()) ? legend[static_cast<std::size_t>(r)] : std::string());
            std::vector<double> points;
            for (int k = 0; k < 12; ++k)
                points.push_back(Plain(byRun[static_cast<std::size_t>(r)][static_cast<std::size_t>(kEndUseOrderB[k])]) / scale.divisor);
            chart.fill.series.push_back(points);
        }
        out.objects.push_back(chart);
    }
    out.objects.push_back(LegendObject(3, legend));
}

void FillElectricByRun(CodedReportFill& out, CodedResultSource& source, const std::vector<std::string>& legend) {
    const int runs = std::min(10, source.RunCount());
    std::vector<std::vector<float>> byRun;
    double largest = 0;
    for (int r = 0; r < runs; ++r) {
        byRun.push_back(ReadRun(source, r, kSystemsSummaryFile, {2305005}, 13));
        double total = 0;
        for (int e = 0; e < 12; ++e) total += Plain(byRun.back()[static_cast<std::size_t>(e)]);
        // The end uses add up to a run's total, so the largest total of any run decides the scale.
        largest = std::max(largest, total);
    }
    std::vector<std::string> endUses;
    for (int s = 0; s < 12; ++s) endUses.push_back(kEndUseNames[kEndUseOrderA[s]]);
    // Written as a negation so that a total that is not a number would also lead to the blank
    // chart. The two legends below are filled in either case.
    if (!(largest > 0)) {
        out.objects.push_back(EmptiedChart(0));
    } else {
        const ValueScale scale = ComputeChartValueScale(largest, 0.0, true, false);
        CodedObjectFill chart = ChartObject(0);
        chart.fill.header = " Annual Electric Consumption (kWh) ";
        chart.fill.scale = scale.divisor;
        chart.fill.suffix = scale.suffix;
        for (int s = 0; s < 12; ++s) {
            chart.fill.seriesLabels.push_back(endUses[static_cast<std::size_t>(s)]);
            std::vector<double> points;
            for (int r = 0; r < runs; ++r)
                points.push_back(Plain(byRun[static_cast<std::size_t>(r)][static_cast<std::size_t>(kEndUseOrderA[s])]) / scale.divisor);
            chart.fill.series.push_back(points);
        }
        chart.fill.chartLabels = {scale.suffix};
        out.objects.push_back(chart);
    }
    out.objects.push_back(LegendObject(1, endUses));
    out.objects.push_back(LegendObject(2, legend));
}

}  // namespace

// ---------------------------------------------------------------------------

std::vector<int> FindMetersWithData(CodedResultSource& source, int capacity) {
    // A meter counts when at least one of the first capacity runs has a value above zero for it;
    // missing values fail the flag test. The result is in ascending meter order, so callers that
    // take two prefer electricity and gas when all four have data.
    bool has[4] = {false, false, false, false};
    const int runs = std::min(capacity, source.RunCount());
    for (int r = 0; r < runs; ++r) {
        std::vector<bool> ok;
        const std::vector<float> v =
            ReadRun(source, r, kSystemsSummaryFile, {2305001, 2306001, 2307001, 2308001}, 1, std::string(), &ok);
        for (int m = 0; m < 4; ++m)
            if (m < static_cast<int>(ok.size()) && ok[static_cast<std::size_t>(m)] && v[static_cast<std::size_t>(m)] > 0)
                has[m] = true;
    }
    std::vector<int> meters;
    for (int m = 0; m < 4; ++m)
        if (has[m]) meters.push_back(m);
    return meters;
}

// Blanks a chart by filling it: 12 series of 12 zeros with empty labels and both axes hidden,
// leaving only the title, which can carry a message.
CodedObjectFill EmptiedChart(int object, const std::string& title) {
    CodedObjectFill f = ChartObject(object);
    f.fill.header = title;
    f.fill.axis1Shown = f.fill.axis2Shown = false;
    f.fill.series.assign(12, std::vector<double>(12, 0.0));
    f.fill.seriesLabels.assign(12, std::string());
    f.fill.chartLabels = {std::string()};
    return f;
}

CodedReportFill PlanCodedReport(int reportIndex, CodedResultSource& source, const std::vector<std::string>& legend) {
    CodedReportFill out;
    // The fills for a single run read run 0 directly, so the case without runs is settled first.
    // Reports that compare runs get blank charts and empty legends; the others get an empty plan,
    // which names no object to change.
    if (source.RunCount() <= 0) {
        switch (reportIndex) {
            case 4: out.objects = {EmptiedChart(0), EmptiedChart(1), LegendObject(2, {})}; break;
            case 5: out.objects = {NoBillsChart(0), LegendObject(1, {})}; break;
            case 7: out.objects = {NoBillsChart(0), LegendObject(1, {})}; break;
            case 8: out.objects = {EmptiedChart(1), EmptiedChart(2), LegendObject(3, {})}; break;
            case 9: out.objects = {EmptiedChart(0), LegendObject(1, {}), LegendObject(2, {})}; break;
            default: break;
        }
        return out;
    }
    // Reports 0, 1, 2, 3 and 6 show the first run only and take no legend; 4, 5, 7, 8 and 9
    // compare runs. Any other index gives an empty plan.
    switch (reportIndex) {
        case 0: FillMonthly(out, source, false); break;
        case 3: FillMonthly(out, source, true); break;
        case 1: FillAnnualPies(out, source, false); break;
        case 6: FillAnnualPies(out, source, true); break;
        case 2: FillMonthlyBills(out, source); break;
        case 4: FillMonthlyTotals(out, source, legend); break;
        case 5: FillAnnualBillsByRate(out, source, legend); break;
        case 7: FillMonthlyBillsByRun(out, source, legend); break;
        case 8: FillAnnualEndUsesByRun(out, source, legend); break;
        case 9: FillElectricByRun(out, source, legend); break;
        default: break;
    }
    return out;
}

std::string RunLegendText(bool numbered, int counter, const std::string& fileBaseName, long runTime) {
    // The qualifier is essential: without it the call would find this function itself and recurse
    // without end.
    return reports::RunLegendText(numbered, counter, fileBaseName, runTime);
}

}  // namespace results
