// The results of a parametric series and its CSV files (run_results.h).
#include "parametric/run_results.h"

#include "parametric/parametric_run.h"

#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "platform/numbers.h"
#include "results/results_index.h"
#include "tesmar/sim_results.h"
#include "util/text_helpers.h"
#include "yieldset/yieldset.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>

namespace parametric {

namespace {

// These names serve as result names and as lookup keys, and their order is fixed. Annual value j
// is entry j + 2, and the kept incentive values are searched by the same text, so a renamed or
// moved item must match on both the storing and the reading side.
const char* const kAnnual[11] = {"AnnSiteElecKWH",    "AnnSiteGasTherms", "AnnSiteTotalMBTU", "AnnSourceTotalMBTU",
                                 "AnnSourceEUI",      "PeakElecKW",       "PeakCoolTons",     "AnnLightingKWH",
                                 "AnnHVACElecKWH",    "AnnHVACGasTherms", "AnnHVACTotalMBTU"};
// The order matches the totals array in StoreRunResults: electric energy, electric demand,
// electric total, gas, and the sum of the last two.
const char* const kCosts[5] = {"AnnElecEnergy", "AnnElecDemand", "AnnElecTotal", "AnnGasEnergy", "AnnTotalUtil"};
// Twelve uses followed by their total. The end-use loops in StoreRunResults count on thirteen
// consecutive entries per group, with the total last.
const char* const kEndUses[13] = {"AmbLight", "TaskLight", "MiscEq",  "Heat",   "Cool",     "HeatRej", "Pump",
                                  "Vent",     "RefDisp",   "HPSupp",  "HotWtr", "Exterior", "Total"};
// The same names find a variable of the rule set when "brv" is put before them, as in
// brvTotalIncentive, and find the entries of the incentive component.
const char* const kIncentives[7] = {"OwnElecIncenSubtot", "OwnFuelIncenSubtot", "OwnTotalIncentive",
                                    "DesElecIncenSubtot", "DesFuelIncenSubtot", "DesTotalIncentive",
                                    "TotalIncentive"};

// The twenty annual values of a column, read in one query.
const int kAnnualIds[20] = {2305001, 2306001, 2001004, 2001005, 2305002, 2104004, 2305006, 2305007, 2305009, 2305010,
                            2305011, 2305012, 2305013, 2305015, 2306009, 2306010, 2306011, 2306012, 2306013, 2306015};

// The display text for a value that is not there. Its numeric counterpart is -1, and both are
// added as real columns because a skipped column would move later runs to the wrong place.
std::string Missing() { return "--"; }

std::string Dollars(double value) { return "$ " + GroupedNumber(value, 0); }

// The values of one result; true when the reader placed them all.
bool Read(exports::ResultSource& source, int id, int count, std::vector<float>& out, const std::string& name = {}) {
    // The count is tested before the elements, so out is only indexed when the reader reported
    // enough values. One missing value rejects the whole group, which spares callers a half-filled
    // set.
    const int n = source.Single(id, name, "", count, out);
    if (n < count) return false;
    for (int i = 0; i < count; ++i)
        if (out[static_cast<size_t>(i)] == exports::kMissingValue) return false;
    return true;
}

// Several single-valued results in one call of the reader.
bool ReadMany(exports::ResultSource& source, int fileKind, const std::vector<int>& ids, std::vector<float>& out) {
    // Unlike Read, this accepts a call as soon as the reader reports more than zero values. Single
    // values may still be missing, so the caller has to test what it derives from them.
    std::vector<exports::ResultAsk> asks;
    for (int id : ids) asks.push_back({id, "", ""});
    return source.Multiple(fileKind, asks, static_cast<int>(ids.size()), out) > 0;
}

// The distinct names of a key type's components (with their subtypes).
void DistinctComponents(RunResultFiles& files, int keyType, int subtype, std::vector<std::string>& names,
                        std::vector<int>* subtypes = nullptr) {
    // A component may be reported more than once, and adding its value each time would count it
    // twice. The first occurrence is kept in its original order, empty names are dropped, and
    // subtypes stays parallel to names, with 0 where no subtype came back.
    std::vector<std::string> all;
    std::vector<int> subs;
    files.KeyComponents(keyType, subtype, all, subs);
    names.clear();
    if (subtypes) subtypes->clear();
    for (size_t i = 0; i < all.size(); ++i) {
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == all[i];
        if (seen || all[i].empty()) continue;
        names.push_back(all[i]);
        if (subtypes) subtypes->push_back(i < subs.size() ? subs[i] : 0);
    }
}

// The sum of one result over named components; false when one is missing.
bool SumOver(exports::ResultSource& source, int id, const std::vector<std::string>& names, double& sum) {
    // An empty list of names gives 0 and success. A building without fuel rates therefore has a
    // fuel cost of 0 and does not lose its electric costs.
    sum = 0;
    std::vector<float> v;
    for (const std::string& n : names) {
        if (!Read(source, id, 1, v, n)) return false;
        sum += v[0];
    }
    return true;
}

// The utility costs of a run: electric energy, demand and total charges, the
// fuel total; false when the key file does not load or a rate's value is
// missing.
bool RateCosts(RunResultFiles& files, exports::ResultSource& source, const std::string& runPath, double costs[4]) {
    // The key file has to be loaded first, because KeyComponents takes no run path and answers for
    // the file loaded last. Both name lists are then collected before the values are summed.
    if (!files.LoadKeyFile(runPath)) return false;
    std::vector<std::string> electric, fuel;
    DistinctComponents(files, 2005, 3, electric);
    DistinctComponents(files, 2005, 4, fuel);
    // The order is energy, demand, electric total, fuel total. Evaluation stops at the first
    // failure, so the array may be partly filled when this returns false and must not be used
    // then.
    return SumOver(source, 3005006, electric, costs[0]) && SumOver(source, 3005007, electric, costs[1]) &&
           SumOver(source, 3005013, electric, costs[2]) && SumOver(source, 3005013, fuel, costs[3]);
}

// The index is not checked here. StoreParametricRunResults and CopyIncentiveAmounts compare the
// number of entries with kResultEntries before they come here.
CKvRPSimResult& Entry(CKvRPSimComponentResults& c, int i) { return c.m_results[static_cast<size_t>(i)]; }

// Reads back a stored number, so savings can only be formed after the value's own column has been
// added.
float At(CKvRPSimComponentResults& c, int entry, int column) { return Entry(c, entry).GetFloat(column); }

// One column of the set.
// Entries 2-12 from the twenty annual values a0-a19 (kWh, Btu, kBtu/h):
// therms = Btu x 0.00001, the site MBtu with 0.0034129692 MBtu per kWh, tons
// = kBtu/h / 12, the HVAC sums.
void AnnualEntries(const std::vector<float>& a, double e[13]) {
    // Reads a[0] to a[19] without a size check, and element k belongs to kAnnualIds[k]. Example:
    // 10,000 kWh and 50,000,000 Btu give 500 therms and 50 + 34.13 = 84.13 MBtu for the site; 240
    // kBtu/h give 20 tons.
    auto v = [&a](int i) { return static_cast<double>(a[static_cast<size_t>(i)]); };
    e[2] = v(0);
    e[3] = v(1) * 0.00001;
    e[4] = v(1) * 1e-6 + v(0) * 0.0034129692;
    e[5] = v(2) * 1e-6;
    e[6] = v(3) * 0.001;
    e[7] = v(4);
    e[8] = v(5) * static_cast<double>(1.0f / 12.0f);
    e[9] = v(6) + v(7);
    e[10] = v(8) + v(9) + v(10) + v(11) + v(12) + v(13);
    e[11] = (v(14) + v(15) + v(16) + v(17) + v(18) + v(19)) * 0.00001;
    // Built from the two HVAC sums above, so it must come after them. One therm counts as 0.1
    // MBtu.
    e[12] = e[10] * 0.0034129692 + e[11] * 0.1;
}

// A column's number of a kept incentive value (-1 when missing).
float KeptValue(const CKvRPSimComponentResults* kept, const std::string& name, int column) {
    // A column that was never kept and a column that holds text both answer -1, the same as a
    // missing value, so callers need a single test.
    if (!kept) return -1.0f;
    for (const CKvRPSimResult& r : kept->m_results)
        if (r.m_name == name) {
            if (column >= r.GetNumColumns() || r.Columns()[static_cast<size_t>(column)].kind == CKvRPSimResult::kText)
                return -1.0f;
            return r.GetFloat(column);
        }
    return -1.0f;
}

// Incentive series: the savings of entry i against its reference entry k
// (the programme baseline of the same building): this column's saving less
// the base column's, and its percentages likewise.
std::string IncentiveIncrement(CKvRPSimComponentResults& c, int i, int k, int column, int baseColumn, int decimals,
                               bool percent) {
    const float vi = At(c, i, column), vk = At(c, k, column), bi = At(c, i, baseColumn), bk = At(c, k, baseColumn);
    // Written as a negated comparison so that a NaN is refused along with zero and the -1
    // placeholder. It also protects the two divisions below.
    if (!(vi > 0) || !(vk > 0) || !(bi > 0) || !(bk > 0)) return Missing();
    // Example: this column 90 against its reference 100, the base column 95 against 100. The
    // savings are 10 and 5, so the increment is 5, and the percentages 10 and 5 leave 5%.
    const double s1 = static_cast<double>(vk) - vi, s2 = static_cast<double>(bk) - bi;
    const std::string text = GroupedNumber(s1 - s2, decimals);
    if (!percent) return text;
    const double p = s1 * 100.0 / vk - s2 * 100.0 / bk;
    return text + " (" + GroupedNumber(p, 0) + "%)";
}

void StoreRunResults(CKvRPSimComponentResults& c, RunResultFiles& files, const std::string& runPath, bool simulated,
                     int column, int baseColumn, const CKvRPSimComponentResults* kept = nullptr,
                     bool incentive = false) {
    // A run that is not simulated gets no source, and the tests on source below then write
    // placeholders. The function still adds a column to the entries it handles, since column must
    // equal the number of columns already stored.
    std::unique_ptr<exports::ResultSource> source = simulated ? files.Source(runPath) : nullptr;
    std::vector<float> a;
    if (incentive) {
        // The values the series kept of this column's buildings.
        for (int i = 2; i <= 12; ++i) Entry(c, i).AddData(simulated ? KeptValue(kept, kAnnual[i - 2], column) : -1.0f);
        // The reference values go to entries 230-240 before any saving is formed, because the loop
        // below reads them back from this same column.
        for (int i = 230; i <= 240; ++i)
            Entry(c, i).AddData(simulated ? KeptValue(kept, std::string("ECWRef_") + kAnnual[i - 230], column) : -1.0f);
        const float area = simulated ? KeptValue(kept, "ECW_FloorArea", column) : -1.0f;
        if (area > 0)
            Entry(c, 241).AddData(area, GroupedNumber(area, 0));
        else
            Entry(c, 241).AddData(-1.0f, Missing());
        // Entry i has its increment at i + 11, its cumulative saving at i + 22 and its reference
        // at i + 228. For i = 2 these are 13, 24 and 230.
        for (int i = 2; i <= 12; ++i) {
            // Entry 6, the source energy per area, needs two decimals. Entry 5, the source energy
            // total, is shown without a percentage.
            const int decimals = i == 6 ? 2 : 0;
            const bool percent = i != 5;
            if (!simulated || baseColumn < 0) {
                Entry(c, i + 11).AddData(Missing());
                Entry(c, i + 22).AddData(Missing());
                continue;
            }
            // The cumulative saving compares the column with its own reference building and not
            // with column 0, while the increment also takes off what the base column saved.
            const int k = i + 228;
            Entry(c, i + 11).AddData(IncentiveIncrement(c, i, k, column, baseColumn, decimals, percent));
            Entry(c, i + 22).AddData(
                FormatResultDifference(At(c, i, column), At(c, k, column), At(c, k, column), decimals, percent));
        }
    }
    // The incentive case has been filled above from the kept values, hence the empty branch that
    // follows. Running the reader for it too would add a second set of columns.
    const bool available = !incentive && source && ReadMany(*source, 1, std::vector<int>(kAnnualIds, kAnnualIds + 20), a);
    if (incentive) {
    } else if (available) {
        double e[13] = {};
        AnnualEntries(a, e);
        // A missing value (-99999) is below 0 and is kept as -1.
        for (int i = 2; i <= 12; ++i) Entry(c, i).AddData(e[i] > 0 ? static_cast<float>(e[i]) : -1.0f);
        for (int i = 2; i <= 12; ++i) {
            const int decimals = i == 6 ? 2 : 0;
            const bool percent = i != 5;
            if (baseColumn < 0) {
                // The base design's own column: no savings, but a text, so
                // every later column stays at its place.
                Entry(c, i + 11).AddData(Missing());
                Entry(c, i + 22).AddData(Missing());
                continue;
            }
            const float value = At(c, i, column);
            // Both savings take their percentage from column 0. With 100 in column 0, 90 in the
            // base column and 80 here, the increment is 10 (10%) and the cumulative saving 20
            // (20%). A base column without a positive value gives "--".
            Entry(c, i + 11).AddData(FormatResultDifference(value, At(c, i, baseColumn), At(c, i, 0), decimals, percent));
            Entry(c, i + 22).AddData(FormatResultDifference(value, At(c, i, 0), At(c, i, 0), decimals, percent));
        }
    } else {
        // Nothing could be read, so the eleven values and their twenty-two savings each still get
        // a column.
        for (int i = 2; i <= 12; ++i) Entry(c, i).AddData(-1.0f);
        for (int i = 13; i <= 34; ++i) Entry(c, i).AddData(Missing());
    }

    // Utility costs.
    double costs[4] = {};
    const bool costed = source && RateCosts(files, *source, runPath, costs);
    // The overall total adds the electric total and the fuel total only. costs[0] and costs[1] are
    // separate readings of energy and demand and are not added again.
    const double totals[5] = {costs[0], costs[1], costs[2], costs[3], costs[2] + costs[3]};
    // A cost of zero is stored as -1 just like an unread one, so a run without gas charges shows
    // "--" for gas.
    for (int k = 0; k < 5; ++k) Entry(c, 35 + k).AddData(costed && totals[k] > 0 ? static_cast<float>(totals[k]) : -1.0f);
    for (int k = 0; k < 5; ++k) {
        const float value = At(c, 35 + k, column);
        // Compares the stored numbers of two columns. It needs both to be positive, and a negative
        // result means that this run costs more than the one it is set against.
        auto saving = [&](int against) {
            const float other = At(c, 35 + k, against);
            if (value <= 0 || other <= 0) return Missing();
            return Dollars(static_cast<double>(other) - static_cast<double>(value));
        };
        // Increment against the run this one builds on, then the cumulative saving against column
        // 0. The base design's own column has neither.
        Entry(c, 40 + k).AddData(baseColumn >= 0 ? saving(baseColumn) : Missing());
        Entry(c, 45 + k).AddData(baseColumn >= 0 ? saving(0) : Missing());
    }

    // End uses: electric energy, non-coincident and coincident demand, fuel.
    struct Group {
        int first, id, count, decimals;
        double factor;
    };
    // The coincident demand comes as twelve uses plus a separate total, so two groups together
    // fill entries 128-140. The fuel factor 1e-6 turns Btu into MBtu. Each first must agree with
    // the position in ResultEntries.
    const Group groups[] = {{50, 2305005, 13, 0, 1.0}, {89, 2305018, 13, 1, 1.0}, {128, 2305185, 12, 1, 1.0},
                            {140, 2305002, 1, 1, 1.0}, {167, 2306005, 13, 1, 1e-6}};
    for (const Group& g : groups) {
        std::vector<float> v;
        // A group counts as read only when all its values are present. Otherwise each of its
        // entries gets -1 with the text "--".
        const bool read = source && Read(*source, g.id, g.count, v);
        for (int k = 0; k < g.count; ++k) {
            if (read) {
                const double x = static_cast<double>(v[static_cast<size_t>(k)]) * g.factor;
                Entry(c, g.first + k).AddData(static_cast<float>(x), GroupedNumber(x, g.decimals));
            } else {
                Entry(c, g.first + k).AddData(-1.0f, Missing());
            }
        }
    }
    // Runs after all groups are stored, because the 128 block needs entry 140 from a group of its
    // own. For a value at k the increment is at k + 13 and the cumulative saving at k + 26.
    for (int first : {50, 89, 128, 167}) {
        const double divide = first == 50 ? 1000.0 : 1.0;  // kWh shown as MWh
        for (int k = first; k < first + 13; ++k) {
            if (baseColumn < 0) {
                Entry(c, k + 13).AddData(Missing());
                Entry(c, k + 26).AddData(Missing());
                continue;
            }
            // Value, base and reference are divided alike, so the percentage is unaffected, and a
            // -1 placeholder stays negative and is still refused. A drop from 125,000 to 100,000
            // kWh becomes a difference of 25 with two decimals.
            auto val = [&](int col) { return static_cast<float>(static_cast<double>(At(c, k, col)) / divide); };
            Entry(c, k + 13).AddData(FormatResultDifference(val(column), val(baseColumn), val(0), 2, true));
            Entry(c, k + 26).AddData(FormatResultDifference(val(column), val(0), val(0), 2, true));
        }
    }
    // The life-cycle totals (filled by the life-cycle summary when it ran).
    for (int k = 206; k <= 208; ++k) Entry(c, k).AddData(Missing());
}

// Entries 206-208 from the life-cycle cost summary, when it holds them: the
// total life-cycle cost of each simulated column, the net savings against the
// column before and against the first simulated column.
void StoreLCCSummaryResults(CParametricRunSet& runs, CKvRPSimComponentResults& c,
                            const std::function<bool(int)>& simulated, bool parametric, int extraColumns = 0) {
    // Without the summary or its TotalLCC the function leaves at once, before it has removed
    // anything.
    CKvRPSimComponentResults* summary = runs.m_lccSummaryResults.m_components.FindCompResult("LCCSummaryData");
    CKvRPSimResult* total = nullptr;
    if (!summary || !summary->FindResult(total, "TotalLCC") || !total) return;
    // One column per run, one for the base design, and one more for the second base column of an
    // incentive series.
    const int columns = CountRuns(runs, parametric) + 1 + extraColumns;
    // The cumulative savings refer to the first simulated column, which need not be column 0 when
    // the base design is switched off.
    int first = -1;
    for (int k = 0; k < columns && first < 0; ++k)
        if (simulated(k)) first = k;
    // The two savings are only looked up to see whether the summary has them. Their figures are
    // worked out anew from TotalLCC.
    for (const char* name : {"TotalLCC", "NetIncrSavings", "NetCumSavings"}) {
        CKvRPSimResult* found = nullptr;
        if (!summary->FindResult(found, name) || !found) continue;
        CKvRPSimResult& entry = Entry(c, std::string(name) == "TotalLCC" ? 206 : std::string(name) == "NetIncrSavings" ? 207 : 208);
        entry.RemoveAll();
        for (int k = 0; k < columns; ++k) {
            const double value = total->GetFloat(k);
            if (entry.m_name == "TotalLCC") {
                entry.AddData(simulated(k) ? Dollars(value) : Missing());
            } else if (k == 0 || !simulated(k)) {
                // Column 0 has no column before it, so neither kind of saving applies to it.
                entry.AddData(Missing());
            } else if (entry.m_name == "NetIncrSavings") {
                // The neighbouring column is used here, not the run this one builds on. Totals of
                // 1000, 900 and 850 give increments of 100 and 50, and cumulative savings of 100
                // and 150.
                entry.AddData(simulated(k - 1) ? Dollars(static_cast<double>(total->GetFloat(k - 1)) - value) : Missing());
            } else {
                entry.AddData(first >= 0 ? Dollars(static_cast<double>(total->GetFloat(first)) - value) : Missing());
            }
        }
    }
}

// Entries 2-12 and 35-39 as display texts.
void FormatResultColumns(CKvRPSimComponentResults& c) {
    // The numbers are copied out before RemoveAll empties the entry, then stored again together
    // with their text. This belongs after the last column, as it handles whole entries at once.
    auto redo = [&c](int entry, const std::function<std::string(float)>& text) {
        CKvRPSimResult& r = Entry(c, entry);
        std::vector<float> numbers;
        for (int i = 0; i < r.GetNumColumns(); ++i) numbers.push_back(r.GetFloat(i));
        r.RemoveAll();
        for (float n : numbers) r.AddData(n, text(n));
    };
    // Entry 6 keeps its two decimals. Zero and the -1 placeholder both turn into "--".
    for (int i = 2; i <= 12; ++i)
        redo(i, [i](float n) { return n > 0 ? GroupedNumber(n, i == 6 ? 2 : 0) : Missing(); });
    for (int i = 35; i <= 39; ++i) redo(i, [](float n) { return n > 0 ? Dollars(n) : Missing(); });
}

std::string WithoutExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name. "/a.b/tower" is returned
    // unchanged, while "/a.b/tower.x" loses ".x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

void SplitProject(const std::string& projectPath, std::string& folder, std::string& name) {
    const std::string base = WithoutExtension(projectPath);
    const auto slash = base.find_last_of("/\\");
    // The folder keeps its trailing separator, so folder + name + suffix is already a full path.
    // Without a folder it is empty and the path stays relative.
    folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
    name = slash == std::string::npos ? base : base.substr(slash + 1);
}

// A name in double quotes, a quote inside doubled.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string Format(const char* format, double value) { return platform::FormatC(format, value); }

// A two-word text result of a named component, trailing blanks trimmed.
bool ReadText(exports::ResultSource& source, int id, const std::string& name, std::string& out) {
    std::vector<float> v;
    // The size is tested before v[0] is read, and a missing marker in the first word means there
    // is no text.
    if (source.Single(id, name, "", 2, v) <= 0 || v.size() < 2 || v[0] == exports::kMissingValue) return false;
    // Two 4-byte floats carry eight characters. They are copied as raw bytes, and the length is
    // capped at eight because a full text has no terminator of its own.
    char bytes[9] = {};
    std::memcpy(bytes, v.data(), 8);
    out.assign(bytes, strnlen(bytes, 8));
    while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
    return true;
}

}  // namespace

// ---- entries and labels ---------------------------------------------------------------

const std::vector<ResultEntry>& ResultEntries() {
    // Built once, on first use. The position in this list is the entry number used throughout: 0-1
    // labels, 2-34 annual values, 35-49 costs, 50-205 end uses, 206-208 life-cycle, 209-229
    // incentives, 230-241 incentive references and area. An insertion in the middle shifts all
    // later numbers.
    static const std::vector<ResultEntry> entries = [] {
        std::vector<ResultEntry> e;
        e.push_back({"ShortLabel", ""});
        e.push_back({"ParamRunName", ""});
        // Eleven values, then their increments, then their cumulative savings: 2-12, 13-23 and
        // 24-34.
        for (const char* suffix : {"", "IncrSavings", "CumSavings"})
            for (const char* n : kAnnual) e.push_back({std::string(n) + suffix, ""});
        for (const char* suffix : {"Cost", "IncrSavings", "CumSavings"})
            for (const char* n : kCosts) e.push_back({std::string(n) + suffix, "$%.0f"});
        // Each group takes 3 x 13 = 39 entries, so the groups begin at 50, 89, 128 and 167. Only
        // the plain values of the demand and fuel groups carry a number format; their savings are
        // stored as texts.
        for (const char* group : {"ElecEnergy", "ElecNonCoin", "ElecCoincident", "FuelEnergy"})
            for (const char* suffix : {"", "IncrSavings", "CumSavings"})
                for (const char* use : kEndUses)
                    e.push_back({std::string("Ann") + use + group + suffix,
                                 *suffix == 0 && std::strcmp(group, "ElecEnergy") != 0 ? "%.1f" : ""});
        for (const char* n : {"TotalLCC", "NetIncrSavings", "NetCumSavings"}) e.push_back({n, ""});
        // Three blocks of seven, beginning at 209, 216 and 223, as CopyIncentiveAmounts expects.
        for (const char* suffix : {"", "IncrSavings", "CumSavings"})
            for (const char* n : kIncentives) e.push_back({std::string(n) + suffix, ""});
        for (const char* n : kAnnual) e.push_back({std::string("ECWRef_") + n, ""});
        e.push_back({"ECW_FloorArea", ""});
        return e;
    }();
    return entries;
}

namespace {

// The measure runs of the building database (run n is Measure n-1).
int MeasureCount() {
    // A database that does not know the type counts as having no measures, and the loops over runs
    // then cover the base design alone.
    const int type = ZIV_GetDBComponentID("Measure");
    return type > 0 ? ZIV_GetNumObjects(type) : 0;
}

bool MeasureInt(const char* property, int object, int& value) {
    const long id = ZIV_GetDatabaseID(property);
    // The status is checked before the value is fetched, so an unknown property or an unset value
    // gives false. The object index is zero-based, one less than the run number.
    return id > 0 && ZIV_GetBDDataStatus(id, 0, object) > 0 && ZIV_SetDataInteger(id, &value, 0, -1, object) != 0;
}

std::string MeasureName(int object) {
    std::string name;
    // An unset name comes back empty, and IsRunToBeSimulated takes an empty name as a reason not
    // to simulate the measure.
    const long id = ZIV_GetDatabaseID("Measure:Name");
    if (id > 0 && ZIV_GetBDDataStatus(id, 0, object) > 0) ZIV_SetDataString(id, name, 1, 0, -1, object);
    return name;
}

// The measure run (1..N) that run n builds on, 0 for none.
int MeasureBase(int run) {
    const long id = ZIV_GetDatabaseID("Measure:OperateOn");
    std::string base;
    // The reference is read as text first, and an unset or empty one means that the measure builds
    // on the base design.
    if (id <= 0 || ZIV_GetBDDataStatus(id, 0, run - 1) <= 0 || !ZIV_SetDataString(id, base, 1, 0, -1, run - 1) ||
        base.empty())
        return 0;
    int index = -1;
    // An index outside the measures, or one that points at the measure itself, also falls back to
    // the base design.
    if (!ZIV_SetDataObject(id, &index, 0, run - 1) || index < 0 || index >= MeasureCount() || index == run - 1) return 0;
    // Objects count from 0 and runs from 1, so object 2 is run 3. This leaves 0 free for the base
    // design.
    return index + 1;
}

}  // namespace

int CountRuns(const CParametricRunSet& runs, bool parametric) { return parametric ? runs.NumRuns() : MeasureCount(); }

bool IsRunToBeSimulated(const CParametricRunSet& runs, int run, bool parametric) {
    if (!parametric) {
        int value = 0;
        // Run 0 has no measure object; its switch is a property of the wizard object.
        if (run == 0) return MeasureInt("MainWiz:SimulateBaseline", 0, value) && value > 0;
        if (run < 1 || run > MeasureCount()) return false;
        // A measure needs a positive type, a name and a positive simulate flag. The single
        // variable can be used twice because && evaluates from left to right.
        return MeasureInt("Measure:Type", run - 1, value) && value > 0 && !MeasureName(run - 1).empty() &&
               MeasureInt("Measure:Simulate", run - 1, value) && value > 0;
    }
    if (run == 0) return runs.m_simulateBaseDesign != 0;
    return run >= 1 && run <= runs.NumRuns() && runs.Run(run - 1)->SimulateFlag != 0;
}

RunLabels GetRunLabels(const CParametricRunSet& runs, int run, const std::string& baseDesignName, bool parametric) {
    RunLabels l;
    // Run 0 and any number beyond the last run get the labels of the base design, so the code
    // below can index the run without another check.
    if (run <= 0 || run > CountRuns(runs, parametric)) {
        l.label = "0";
        l.name = baseDesignName.empty() ? "Baseline Design" : baseDesignName;
        l.fileSuffix = " - " + l.name;
        return l;
    }
    if (!parametric) {
        l.label = std::to_string(run);
        l.name = MeasureName(run - 1);
        // Measures carry their name in the file name, while parametric runs further down carry
        // their short label. The results are found again by this suffix, so it has to match the
        // files of the simulation.
        l.fileSuffix = " - " + l.name;
        l.baseColumn = MeasureBase(run);
        // The text is put before the run's name. Run 3 built on run 1 is shown as "1+" followed by
        // its name.
        l.baseText = std::to_string(l.baseColumn) + "+";
        return l;
    }
    const CParametricRun* r = runs.Run(run - 1);
    l.label = r->ShortLabel;
    l.name = r->Name;
    l.fileSuffix = " - " + r->ShortLabel;
    if (r->BaseRun) {
        l.baseText = r->BaseRun->ShortLabel + "+";
        // Column 0 belongs to the base design, so the run at index 0 has column 1.
        l.baseColumn = runs.IndexOf(r->BaseRun) + 1;
    } else {
        l.baseText = "0+";
        l.baseColumn = 0;
    }
    return l;
}

// True when a later run names this one directly as its base. A run reached only through another
// run does not count, and the base design always answers false.
bool IsCarriedForward(const CParametricRunSet& runs, int run, bool parametric) {
    if (!parametric) {
        const int count = MeasureCount();
        if (run < 1 || run > count) return false;
        for (int k = run + 1; k <= count; ++k)
            if (MeasureBase(k) == run) return true;
        return false;
    }
    if (run < 1 || run > runs.NumRuns()) return false;
    const CParametricRun* r = runs.Run(run - 1);
    // k is an index and run a number, so starting at k = run already skips the run itself. For run
    // 2, which is index 1, the search starts at index 2.
    for (int k = run; k < runs.NumRuns(); ++k)
        if (runs.Run(k)->BaseRun == r) return true;
    return false;
}

std::string GroupedNumber(double value, int decimals) {
    std::string text;
    // The value is narrowed to float, which carries about seven significant digits, so differences
    // are taken in double before they get here.
    Extora_FloatToString(&text, static_cast<float>(value), decimals, 1);
    return text;
}

std::string FormatResultDifference(float value, float base, float reference, int decimals, bool percent) {
    // Zero, NaN and the -1 placeholder in either value give "--", so a difference is never formed
    // with a placeholder.
    if (!(value > 0) || !(base > 0)) return Missing();
    const double difference = static_cast<double>(base) - static_cast<double>(value);
    const std::string text = GroupedNumber(difference, decimals);
    if (!percent) return text;
    // The percentage refers to reference, which can differ from base. With value 80, base 90 and
    // reference 100 the difference is 10 and the percentage 10. A reference of zero gives 0% and
    // avoids the division.
    const double p = reference != 0 ? difference * 100.0 / static_cast<double>(reference) : 0.0;
    return text + " (" + GroupedNumber(p, 0) + "%)";
}

void InitParametricRunResults(CKvRPSimulationResults& set) {
    // Old columns have to go before a new series is stored, because StoreParametricRunResults adds
    // its columns behind whatever is there. The entries are created in the order of ResultEntries,
    // which gives them their numbers.
    set.RemoveAll();
    set.Init();
    CKvRPSimComponentResults& c = set.m_components.Add(kResultComponent, 0);
    for (const ResultEntry& e : ResultEntries()) c.AddResult(e.name, e.format);
}

bool AddIncentiveResultsComponent(CKvRPSimulationResults& set) {
    set.Init();
    // Any component already present is left alone, so repeated calls keep the amounts collected so
    // far.
    if (set.m_components.GetSize() > 0) return false;
    set.m_components.Add("ECWResults", 0);
    return true;
}

void AppendIncentiveResults(CKvRPSimulationResults& set, int column,
                            const std::function<bool(const std::string& variable, double& value)>& read) {
    AddIncentiveResultsComponent(set);
    // The call above leaves at least one component, so front() is valid.
    CKvRPSimComponentResults& component = set.m_components.m_items.front();
    for (const char* name : kIncentives) {
        CKvRPSimResult* result = nullptr;
        // The entry is created when its first amount arrives and then padded up to the wanted
        // column. The amount is added at the end, so columns have to arrive in ascending order.
        if (!component.FindResult(result, name) || !result) result = &component.AddResult(name, "");
        while (result->GetNumColumns() < column) result->AddData(Missing());
        double value = 0;
        // An empty read function, or a variable it cannot supply, stores "--" and the column still
        // counts.
        result->AddData(read && read(std::string("brv") + name, value) ? Dollars(value) : Missing());
    }
}

void CopyIncentiveAmounts(CKvRPSimComponentResults& c, CKvRPSimulationResults& incentive, int columns) {
    // Nothing to copy, or a component too short for the fixed entry numbers below: both leave the
    // results untouched.
    if (incentive.m_components.GetSize() == 0 || static_cast<int>(c.m_results.size()) < kResultEntries) return;
    CKvRPSimComponentResults& component = incentive.m_components.m_items.front();
    for (int i = 0; i < 7; ++i) {
        CKvRPSimResult* amounts = nullptr;
        if (!component.FindResult(amounts, kIncentives[i]) || !amounts) continue;
        // The three entries of one amount lie seven apart: for i = 0 they are 209, 216 and 223.
        CKvRPSimResult &amount = Entry(c, 209 + i), &incremental = Entry(c, 216 + i), &cumulative = Entry(c, 223 + i);
        amount.RemoveAll();
        incremental.RemoveAll();
        cumulative.RemoveAll();
        for (int j = 0; j < columns; ++j) {
            amount.AddData(Missing());
            incremental.AddData(Missing());
            const std::string text = amounts->GetString(j);
            // The amount goes into the cumulative entry, and the other two are filled with "--".
            // Column 0, a column beyond the stored ones and an empty text give "--" as well.
            cumulative.AddData(j > 0 && j < amounts->GetNumColumns() && !text.empty() ? text : Missing());
        }
    }
}

std::string IncentiveAnalysis::IncentiveName(const std::string& codeName) {
    std::string name = codeName;
    util::ReplaceOrAppendNameTag(name, "T24", "ECW");
    return name;
}

std::vector<std::string> IncentiveAnalysis::RowRuns() const {
    // WriteParametricResultsCSV labels these four by position: the two runs as given, then the
    // same two under their incentive names, each time the standard run before the proposed one.
    return {standardRun, proposedRun, IncentiveName(standardRun), IncentiveName(proposedRun)};
}

namespace {

// Sets one column of a kept value (the columns before it filled with -1).
void SetKeptColumn(CKvRPSimComponentResults& kept, const std::string& name, int column, float value) {
    CKvRPSimResult* r = nullptr;
    if (!kept.FindResult(r, name) || !r) r = &kept.AddResult(name, "");
    // The columns are copied, changed and written back as a whole, so runs may be kept in any
    // order and a repeated run replaces its value. Setting column 3 of a new entry gives -1, -1,
    // -1 and the value.
    std::vector<CKvRPSimResult::Column> columns = r->Columns();
    while (static_cast<int>(columns.size()) <= column) columns.push_back({CKvRPSimResult::kNumber, -1.0f, ""});
    columns[static_cast<size_t>(column)] = {CKvRPSimResult::kNumber, value, ""};
    r->RemoveAll();
    for (const CKvRPSimResult::Column& col : columns) r->AddData(col.number);
}

// The eleven annual values of entries 2-12 of one run's result files (false
// when they cannot be read).
bool AnnualValues(RunResultFiles& files, const std::string& runPath, double e[13]) {
    std::unique_ptr<exports::ResultSource> source = files.Source(runPath);
    std::vector<float> a;
    // AnnualEntries reads twenty elements without a check, so a shorter answer has to be refused
    // here.
    if (!source || !ReadMany(*source, 1, std::vector<int>(kAnnualIds, kAnnualIds + 20), a) || a.size() < 20) return false;
    AnnualEntries(a, e);
    return true;
}

}  // namespace

void StoreIncentiveRunResults(CParametricRunSet& runs, int column, RunResultFiles& files,
                              const std::string& proposedPath, const std::string& referencePath, double floorArea) {
    // The values are kept in a set of their own, apart from the parametric results, and
    // StoreRunResults picks them up by name and column. The column must therefore be numbered as
    // in an incentive series, where run n is column n + 1.
    CKvRPSimulationResults& set = runs.m_incentiveRunValues;
    set.Init();
    CKvRPSimComponentResults* kept = set.m_components.FindCompResult(kResultComponent);
    if (!kept) kept = &set.m_components.Add(kResultComponent, 0);
    // The first pass stores the proposed building under the plain names, the second its reference
    // under names with "ECWRef_" in front. A failed read writes -1, which also replaces an older
    // value in that column.
    for (int side = 0; side < 2; ++side) {
        double e[13] = {};
        const bool read = AnnualValues(files, side == 0 ? proposedPath : referencePath, e);
        for (int i = 2; i <= 12; ++i)
            SetKeptColumn(*kept, std::string(side == 0 ? "" : "ECWRef_") + kAnnual[i - 2], column,
                          read && e[i] > 0 ? static_cast<float>(e[i]) : -1.0f);
    }
    SetKeptColumn(*kept, "ECW_FloorArea", column, floorArea > 0 ? static_cast<float>(floorArea) : -1.0f);
}

bool StoreParametricRunResults(CParametricRunSet& runs, RunResultFiles& files, const std::string& projectPath,
                               const std::string& baseDesignName, std::string* message,
                               const std::function<bool(int run)>& finishedNow, bool parametric,
                               const IncentiveAnalysis* incentiveSeries) {
    // With a finishedNow function, a selected run that it does not confirm is treated as not
    // simulated and gets placeholders.
    auto simulated = [&](int n) { return IsRunToBeSimulated(runs, n, parametric) && (!finishedNow || finishedNow(n)); };
    const bool incentive = incentiveSeries && incentiveSeries->active;
    // An incentive series has two base design columns, so each run moves one column to the right.
    const int shift = incentive ? 1 : 0;
    CKvRPSimulationResults& set = runs.m_parametricResults;
    CKvRPSimComponentResults* c = set.m_components.FindCompResult(kResultComponent);
    // This check covers the unchecked entry access in all the helpers called from here.
    if (!c || static_cast<int>(c->m_results.size()) < kResultEntries) {
        if (message) *message = "The parametric results hold no \"ParametricRunData\".";
        return false;
    }
    const CKvRPSimComponentResults* kept =
        incentive ? runs.m_incentiveRunValues.m_components.FindCompResult(kResultComponent) : nullptr;
    // Each run's files: an incentive series reads its incentive pass's runs.
    const std::string standard = incentive ? " - " + IncentiveAnalysis::IncentiveName(incentiveSeries->standardRun) : "";
    const std::string proposed = incentive ? " - " + IncentiveAnalysis::IncentiveName(incentiveSeries->proposedRun) : "";
    std::string folder, name;
    SplitProject(projectPath, folder, name);
    const RunLabels base = GetRunLabels(runs, 0, baseDesignName, parametric);
    Entry(*c, 0).AddData(std::string("0"));
    Entry(*c, 1).AddData(std::string(incentive ? "Base Design (Min T24)" : "Base Design"));
    // Column 0 has no base column, which the -1 expresses. In an incentive series it stands for
    // the standard run, otherwise the suffix is empty and the file is that of the base design.
    StoreRunResults(*c, files, folder + name + base.fileSuffix + standard, simulated(0), 0, -1, kept, incentive);
    set.SetRulesetVariable(kResultComponent, 0, "SourceEnergyLabel", "", " Annual Source Energy ");
    set.SetRulesetVariable(kResultComponent, 0, "T24ResultsLabel", "", incentive ? " Title-24 Results:" : "");
    set.SetRulesetVariable(kResultComponent, 0, "ECWResultsLabel", "",
                           incentive ? " Ecowend Whole Building Analysis Results:" : "");
    c = set.m_components.FindCompResult(kResultComponent);  // the variables may have moved it
    if (incentive) {
        Entry(*c, 0).AddData(std::string("0"));
        Entry(*c, 1).AddData(std::string("Base Design (Proposed)"));
        // The proposed base design is column 1 and is compared with column 0.
        StoreRunResults(*c, files, folder + name + base.fileSuffix + proposed, simulated(0), 1, 0, kept, true);
    }
    // Skipped runs are stored too, so that the column number always follows from the run number
    // and base columns stay valid.
    for (int n = 1; n <= CountRuns(runs, parametric); ++n) {
        const RunLabels l = GetRunLabels(runs, n, baseDesignName, parametric);
        Entry(*c, 0).AddData(l.label);
        Entry(*c, 1).AddData(l.baseText + l.name);
        // The base column is shifted as well. In an incentive series a run built on the base
        // design, with base 0, is compared with column 1, the proposed base design.
        StoreRunResults(*c, files, folder + name + l.fileSuffix + proposed, simulated(n), n + shift,
                        l.baseColumn + shift, kept, incentive);
    }
    // The life-cycle summary's columns: the base design twice in an
    // incentive series.
    StoreLCCSummaryResults(
        runs, *c, [&](int column) { return simulated(column <= shift ? 0 : column - shift); }, parametric, shift);
    // The column count is the same as for the life-cycle summary: the base design, the runs and
    // the extra base column.
    CopyIncentiveAmounts(*c, runs.m_incentiveResults, CountRuns(runs, parametric) + 1 + shift);
    // Comes after all runs are stored, since it rewrites complete entries.
    FormatResultColumns(*c);
    const std::string path = WithoutExtension(projectPath) + ".prr";
    try {
        // A return of 0 and an exception are both reported as a failed write. The results in
        // memory are already complete by then and remain so.
        if (set.WriteRulesetVariables(path) == 0) {
            if (message) *message = "The parametric results could not be written:\n   " + path;
            return false;
        }
    } catch (const std::exception& e) {
        if (message) *message = std::string("The parametric results could not be written:\n   ") + e.what();
        return false;
    }
    return true;
}

// ---- the CSV files --------------------------------------------------------------------

const std::vector<std::string>& SummaryHeaderLines() {
    // The headings must follow the fields that writeRun and AppendRunSummaryValues produce: ten
    // leading fields, then 60 values. A value added there needs a heading at the same place in
    // these lines.
    static const std::vector<std::string> lines = {
        ",,,,,,,,,,,Electric Usage:,,,,,,,,,,,,,Non-Coincident Peak Demand:,,,,,,,,,,,,Coincident Peak Demand"
        ":,,,,,,,,,,,,,Fuel Usage:,,,,,,,,,,,,,Source Energy:,,TDV Energy:,,Annual Utility Costs:,,,",
        ",,,,,,,,,,SS-D,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,"
        "PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,"
        "PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,PS-E,BEPS,BEPS,TDV1,TDV1,ES-E,ES-E,"
        "ES-E,ES-E",
        ",,,,,,,,,,Peak Cooling,Ambient,Task,Misc,Space,Space,Heat,Pumps,Ventilation,Refrig,Heat Pump,Domesti"
        "c,Exterior,,Ambient,Task,Misc,Space,Space,Heat,Pumps,Ventilation,Refrig,Heat Pump,Domestic,Exterior,"
        "Ambient,Task,Misc,Space,Space,Heat,Pumps,Ventilation,Refrig,Heat Pump,Domestic,Exterior,Bldg,Ambient"
        ",Task,Misc,Space,Space,Heat,Pumps,Ventilation,Refrig,Heat Pump,Domestic,Exterior,,Bldg,Bldg,Bldg,Bld"
        "g,Total,Total,Electric,Electric",
        "Run,Internal,Case,Short,Carry,Incremental,Incremental,,,,Coil Load,Lights,Lights,Equip,Heating,Cooli"
        "ng,Reject,& Aux,Fans,Display,Supplement,Hot Water,Usage,Total,Lights,Lights,Equip,Heating,Cooling,Re"
        "ject,& Aux,Fans,Display,Supplement,Hot Water,Usage,Lights,Lights,Equip,Heating,Cooling,Reject,& Aux,"
        "Fans,Display,Supplement,Hot Water,Usage,Total,Lights,Lights,Equip,Heating,Cooling,Reject,& Aux,Fans,"
        "Display,Supplement,Hot Water,Usage,Total,Energy,EUI,Energy,EUI,Electric,Fuel,kWh,kW",
        "Type,Loads,#s,Name,Fwd,First Cost ($),Annual Maint. ($),Date & Time of Run,File Name,Case Descriptio"
        "n,kBtu,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kWh,kW,kW,kW,kW,kW,kW,kW,kW,kW,kW,kW,kW,kW,kW"
        ",kW,kW,kW,kW,kW,kW,kW,kW,kW,kW,kW,Therms,Therms,Therms,Therms,Therms,Therms,Therms,Therms,Therms,The"
        "rms,Therms,Therms,Therms,MBtu,kBtu/sf/yr,TDV-MBtu,TDV-kBtu/sf/yr,$,$,$,$"};
    return lines;
}

const std::vector<std::string>& MeterHeaderLines() {
    // Only the first two meters have spelled-out headings. A row continues with six fields for
    // each further meter.
    static const std::vector<std::string> lines = {
        ",,,,,,,,Meter #1 ---,,,,,,Meter #2 ---,,,,,,Meter #3 ...",
        "Run,Internal,Case,Short,Carry,,,,,,Annual,Energy,Peak,Demand,,,Annual,Energy,Peak,Demand",
        "Type,Loads,#s,Name,Fwd,Date & Time of Run,File Name,Case Description,Name,Type,Energy,Units,Demand,U"
        "nits,Name,Type,Energy,Units,Demand,Units"};
    return lines;
}

void AppendRunSummaryValues(std::string& row, exports::ResultSource& source, RunResultFiles& files,
                            const std::string& runPath) {
    // A group that cannot be read writes its empty fields, so that every
    // later value stays under its heading.
    auto empty = [&row](int n) {
        for (int i = 0; i < n; ++i) row += ",";
    };
    // Each value brings its own comma in front, so the row passed in must end without one.
    std::vector<float> v;
    if (Read(source, 2104004, 1, v))
        row += Format(",%.3f", v[0]);
    else
        empty(1);
    // Both groups are fetched in one call: elements 0-12 are the energy use and 13-25 the
    // non-coincident demand, each ending with its total.
    std::vector<exports::ResultAsk> asks = {{2305005, "", ""}, {2305018, "", ""}};
    if (source.Multiple(1, asks, 26, v) >= 26 && v[12] != exports::kMissingValue && v[25] != exports::kMissingValue) {
        for (int k = 0; k < 13; ++k) row += Format(",%.0f", v[static_cast<size_t>(k)]);
        // Stops before element 25, because the headings have no total for non-coincident demand.
        // That makes 13 + 12 = 25 fields, the number left empty on failure.
        for (int k = 13; k < 25; ++k) row += Format(",%.2f", v[static_cast<size_t>(k)]);
    } else {
        empty(25);
    }
    if (Read(source, 2305185, 12, v)) {
        for (int k = 0; k < 12; ++k) row += Format(",%.2f", v[static_cast<size_t>(k)]);
    } else {
        empty(12);
    }
    // The total of the coincident demand, a result of its own, which follows the twelve uses.
    if (Read(source, 2305002, 1, v))
        row += Format(",%.2f", v[0]);
    else
        empty(1);
    if (Read(source, 2306005, 13, v)) {
        // Btu to therms, so 5,000,000 Btu are written as 50. The result set shows the same reading
        // in MBtu.
        for (int k = 0; k < 13; ++k) row += Format(",%.0f", static_cast<double>(v[static_cast<size_t>(k)]) * 0.00001);
    } else {
        empty(13);
    }
    std::vector<float> w;
    // The energy total and the value per area are written together or not at all, as they share
    // one test.
    if (Read(source, 2001004, 1, v) && Read(source, 2001005, 1, w))
        row += Format(",%.1f", static_cast<double>(v[0]) * 1e-6) + Format(",%.2f", static_cast<double>(w[0]) * 0.001);
    else
        empty(2);
    row += Read(source, 2501004, 1, v) ? Format(",%.1f", static_cast<double>(v[0]) / 1000.0) : std::string(",");
    row += Read(source, 2501005, 1, v) ? Format(",%.2f", static_cast<double>(v[0])) : std::string(",");
    double costs[4] = {};
    // The headings ask for total electric, total fuel, electric energy and electric demand, hence
    // the order 2, 3, 0, 1.
    if (RateCosts(files, source, runPath, costs))
        row += Format(",%.0f", costs[2]) + Format(",%.0f", costs[3]) + Format(",%.0f", costs[0]) +
               Format(",%.0f", costs[1]);
    else
        empty(4);
}

void AppendRunMeterValues(std::string& row, exports::ResultSource& source, RunResultFiles& files,
                          const std::string& runPath) {
    // Without the key file the meters have no names to ask for, and the row ends after its leading
    // fields.
    if (!files.LoadKeyFile(runPath)) return;
    struct Kind {
        int keyType;
        const char* label;
        int base;
    };
    static const char* const kElectric[5] = {"", " (utility)", " (building)", " (sub-meter)", " (elec sale)"};
    static const char* const kFuel[8] = {"", " (nat gas)", " (lpg)", " (fuel oil)", " (diesel)", " (coal)",
                                         " (methanol)", " (other)"};
    // Each kind has its own block of result numbers: base + 1 and + 2 hold the units of energy and
    // demand, base + 3 and + 4 the values.
    for (const Kind& k : {Kind{2085, "Elec", 2309000}, Kind{2086, "Fuel", 2310000}, Kind{2087, "Steam", 2311000},
                          Kind{2088, "CHW", 2312000}}) {
        std::vector<std::string> names;
        std::vector<int> subtypes;
        DistinctComponents(files, k.keyType, -1, names, &subtypes);
        for (size_t i = 0; i < names.size(); ++i) {
            std::string energyUnits, demandUnits;
            // A meter that lacks a unit or a value is left out completely, and the next meter
            // takes its place. The headings number the meters only by position, so no gap is
            // needed.
            if (!ReadText(source, k.base + 1, names[i], energyUnits) || !ReadText(source, k.base + 2, names[i], demandUnits))
                continue;
            std::vector<exports::ResultAsk> asks = {{k.base + 3, names[i], ""}, {k.base + 4, names[i], ""}};
            std::vector<float> v;
            if (source.Multiple(1, asks, 2, v) < 2 || v[0] == exports::kMissingValue || v[1] == exports::kMissingValue)
                continue;
            // names and subtypes were filled in step, so the same index fits both.
            const int sub = subtypes[i];
            std::string type = k.label;
            // The range tests keep the index inside the label tables. A subtype outside them
            // leaves the bare kind, such as "Elec".
            if (k.keyType == 2085 && sub >= 1 && sub <= 4) type += kElectric[sub];
            if (k.keyType == 2086 && sub >= 1 && sub <= 7) type += kFuel[sub];
            row += "," + Quoted(names[i]) + "," + Quoted(type) + Format(",%g", static_cast<double>(v[0])) + "," +
                   Quoted(energyUnits) + Format(",%g", static_cast<double>(v[1])) + "," + Quoted(demandUnits);
        }
    }
}

void WriteParametricResultsCSV(const CParametricRunSet& runs, RunResultFiles& files, const std::string& projectPath,
                               const CsvOptions& options) {
    const std::string stem = WithoutExtension(projectPath);
    const std::string indexPath = stem + ".zqh";
    // Run times are taken from this index, so without it neither CSV file is written or created.
    if (!std::filesystem::exists(indexPath)) return;
    results::CZqResultsArray index(indexPath, "");
    index.Read();
    std::string folder, name;
    SplitProject(projectPath, folder, name);
    const bool parametric = options.parametric;
    const bool incentive = options.incentive && options.incentive->active;
    // The rows of a run: one, or per analysis run of an incentive series
    // its run type, internal loads and file tag.
    struct Row {
        std::string type, loads, tag;
    };
    // An ordinary series has one row per run and no tag in its file names.
    std::vector<Row> rowKinds = {{"n/a", "n/a", ""}};
    if (incentive) {
        // The positions are those of RowRuns. Even rows are "Ref" and odd ones "Alt", which the
        // description of the base design relies on further down.
        const std::vector<std::string> names = options.incentive->RowRuns();
        rowKinds = {{"Ref", "T24", " - " + names[0]},
                    {"Alt", "T24", " - " + names[1]},
                    {"Ref", "ECW", " - " + names[2]},
                    {"Alt", "ECW", " - " + names[3]}};
    }
    for (int file = 0; file < (options.meterFile ? 2 : 1); ++file) {
        const bool summary = file == 0;
        const std::string path =
            stem + (incentive ? " - ECW" : "") + (summary ? " - Parms.csv" : " - Parms Mtr.csv");
        // The try block lies inside the loop, so a failure with the summary file is reported and
        // the meter file is still attempted.
        try {
            // Has to be asked before the stream is opened, because opening for append creates the
            // file and the headings would then never be written.
            const bool exists = std::filesystem::exists(path);
            std::ofstream out(path, std::ios::binary | std::ios::app);
            if (!out) throw std::runtime_error("The file could not be opened for writing:\n   " + path);
            if (exists) {
                // Rows are added to an existing file after an empty line and without new headings.
                // Binary mode keeps the written line ends as they are.
                out << "\r\n";
            } else {
                for (const std::string& line : summary ? SummaryHeaderLines() : MeterHeaderLines()) out << line << "\r\n";
            }
            auto writeRun = [&](int run) {
                const RunLabels l = GetRunLabels(runs, run, options.baseDesignName, parametric);
                for (size_t kind = 0; kind < rowKinds.size(); ++kind) {
                    const Row& k = rowKinds[kind];
                    std::string row = k.type + "," + k.loads + ",";
                    // The base design is run 0 with label 0 and is always marked as carried
                    // forward. The two "$0" cost fields exist only in the summary file, which has
                    // headings for them.
                    if (run == 0)
                        row += summary ? "0,0,1,$0,$0," : "0,0,1,";
                    else
                        row += std::to_string(run) + "," + l.label + "," +
                               (IsCarriedForward(runs, run, parametric) ? "1" : "0") + "," + (summary ? "$0,$0," : "");
                    // The same name is the key in the index and, with the folder in front, the
                    // path of the result files.
                    const std::string fileBase = name + l.fileSuffix + k.tag;
                    const results::CZqResultsEntry* entry = index.FindEntryByFile(fileBase);
                    // A run without an index entry still gets its row, which ends after the
                    // leading fields.
                    if (entry) {
                        char date[64] = {};
                        const std::time_t t = static_cast<std::time_t>(entry->m_lRunTime);
                        std::tm tm{};
                        // The stored run time is shown in the local time zone of the machine.
                        localtime_r(&t, &tm);
                        std::strftime(date, sizeof date, "%m-%d-%y@%H:%M:%S", &tm);
                        std::string description = l.baseText + l.name;
                        if (run == 0)
                            description = !incentive ? "Base Design"
                                          : kind % 2 == 0 ? "Base Design (Min T24)"
                                                          : "Base Design (Proposed)";
                        row += std::string(date) + "," + fileBase + "," + description;
                        const std::string runPath = folder + fileBase;
                        std::unique_ptr<exports::ResultSource> source = files.Source(runPath);
                        if (summary)
                            AppendRunSummaryValues(row, *source, files, runPath);
                        else
                            AppendRunMeterValues(row, *source, files, runPath);
                    }
                    out << row << "\r\n";
                }
            };
            // The same choice as in StoreParametricRunResults, but a run that is not chosen gets
            // no row here, while there it keeps a column.
            auto wanted = [&](int n) {
                return IsRunToBeSimulated(runs, n, parametric) && (!options.finishedNow || options.finishedNow(n));
            };
            for (int n = 0; n <= CountRuns(runs, parametric); ++n)
                if (wanted(n)) writeRun(n);
            // Flushing before the test brings out write errors that would otherwise appear only
            // when the stream closes, where they would go unnoticed.
            out.flush();
            if (!out) throw std::runtime_error("The file could not be written:\n   " + path);
        } catch (const std::exception& e) {
            // The error ends here and goes to the report function, if there is one; the caller
            // gets no return value.
            if (options.report) options.report("Parametric CSV Results Storage File Error", e.what());
        }
    }
}

// ---- the real result files --------------------------------------------------------------

namespace {

// The class holds only the folder. The key data belong to the library, so KeyComponents depends on
// the latest LoadKeyFile call, and the two must not be interleaved between runs.
class YieldsetRunFiles : public RunResultFiles {
public:
    explicit YieldsetRunFiles(std::string folder) : folder_(std::move(folder)) {}
    std::unique_ptr<exports::ResultSource> Source(const std::string& runPath) override {
        // Each call creates a new source that the caller owns.
        return std::make_unique<exports::YieldsetResultSource>(folder_, runPath);
    }
    bool LoadKeyFile(const std::string& runPath) override { return KvR_LoadNHKData(runPath.c_str()) >= 0; }
    void KeyComponents(int keyType, int subtype, std::vector<std::string>& names, std::vector<int>& subtypes) override {
        names.clear();
        subtypes.clear();
        const int n = KvR_GetNumComponents(keyType, subtype);
        for (int i = 0; i < n; ++i) {
            char name[64] = {};
            int sub = 0;
            // A component that cannot be read is skipped in both lists, which keeps names and
            // subtypes the same length.
            if (KvR_GetComponentNameAndType(keyType, subtype, i, name, 33, &sub) < 0) continue;
            names.emplace_back(name);
            subtypes.push_back(sub);
        }
    }

private:
    std::string folder_;
};

}  // namespace

std::unique_ptr<RunResultFiles> MakeYieldsetRunFiles(const std::string& engineFolder) {
    // Callers see only the RunResultFiles interface, so the functions above also work with another
    // implementation of it.
    return std::make_unique<YieldsetRunFiles>(engineFolder);
}

}  // namespace parametric
