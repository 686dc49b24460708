/*
 * Writes the CSV files that follow a run: an end-use file with four tables, one file for each
 * utility rate with a name, a type and a full set of values, and, through another writer, the HVAC
 * summary. The writers here ask a ResultSource for a block of values, check the count that comes
 * back and format the block inside a body passed to WriteGuardedFile. That function owns the
 * output: it opens it, runs the body and commits, or abandons it when something throws.
 */
#include "exports/post_run_csv.h"

#include "exports/hvac_summary.h"
#include "exports/model_access.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "shell/app_context.h"

#include <array>
#include <stdexcept>

namespace exports {

void AppendRunMessage(bool logFlag, std::string& log, const std::string& message) {
    if (!logFlag) {
        platform::MessageBox(message);
        return;
    }
    // Later messages, and the text after a newline, start on a new row indented by 20 spaces. An
    // empty log gets its first message without the indent.
    const std::string indent = "\r\n" + std::string(20, ' ');
    if (!log.empty()) log += indent;
    for (char c : message) {
        if (c == '\n')
            log += indent;
        else
            log += c;
    }
}

PostRunSwitches ProgramPostRunSwitches() {
    PostRunSwitches s;
    s.endUse = shell::g_bStoreResults_EG_MoEU_ED != 0;
    s.hvacSummary = shell::g_bStoreResults_HVAC_Summary != 0;
    s.rateSummary = shell::g_bStoreResults_Rate_Summary != 0;
    return s;
}

// Runs body on an open file and returns true only after Commit. An exception from the body stops
// here: the output is abandoned, the failure is reported and the result is false, so a caller can
// go on with its next file. The two typed exceptions are shown under texts.exceptionTitle whatever
// logFlag says; the cannot-open and unknown texts obey logFlag.
bool WriteGuardedFile(const std::string& path, const FileFailureTexts& texts, bool logFlag, std::string& log,
                      const std::function<void(CsvOutput&)>& body) {
    CsvOutput out;
    try {
        if (!out.Open(path)) {
            AppendRunMessage(logFlag, log, texts.cannotOpen);
            return false;
        }
        body(out);
        out.Commit();
        return true;
    } catch (const util::CZqFileException& e) {
        out.Abandon();
        util::ReportZqFileException(e, texts.exceptionTitle);
    } catch (const platform::FileException& e) {
        out.Abandon();
        platform::MessageBox(std::string("Error Writing File:\r\n") + e.fileName() + "\r\n" +
                                 platform::FileException::CauseText(e.cause()),
                             texts.exceptionTitle);
    } catch (...) {
        out.Abandon();
        AppendRunMessage(logFlag, log, texts.unknown);
    }
    return false;
}

// ---- End-use file ------------------------------------------------------------

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// base is the result id of query 0, and the other eleven ids follow the query number: Space Cool,
// query 4, is 2305063 in the first table. factor scales each value before it is summed, so a gas
// consumption of 5,000,000 becomes 5000.
struct EndUseTable {
    const char* name;
    int base;
    float factor;
};
constexpr EndUseTable kTables[4] = {{"Electric Consumption (kWh)", 2305059, 1.0f},
                                    {"Gas Consumption (kBtu)", 2306059, 0.001f},
                                    {"Electric Demand (kW)", 2305161, 1.0f},
                                    {"Gas Demand (Btu/h)", 2306161, 1.0f}};

// Row order in the file differs from query order, so each label carries its query number; the
// first row printed is query 4 and the last is query 0.
struct EndUseRow {
    const char* label;
    int query;
};
constexpr EndUseRow kRows[12] = {{"Space Cool", 4},    {"Heat Reject.", 5}, {"Refrigeration", 8},  {"Space Heat", 3},
                                 {"HP Supp.", 9},      {"Hot Water", 10},   {"Vent. Fans", 7},     {"Pumps & Aux.", 6},
                                 {"Ext. Usage", 11},   {"Misc. Equip.", 2}, {"Task Lights", 1},    {"Area Lights", 0}};

}  // namespace

// Smaller values get more decimals, so that down to 0.01 the smallest one keeps at least three
// significant digits: 25 gets 1 decimal and 0.05 gets 4.
int EndUseDecimals(float smallestPositive) {
    if (smallestPositive >= 100.0f) return 0;
    if (smallestPositive >= 10.0f) return 1;
    if (smallestPositive >= 1.0f) return 2;
    if (smallestPositive >= 0.1f) return 3;
    if (smallestPositive >= 0.01f) return 4;
    return 5;
}

static void WriteEndUseTable(CsvOutput& out, ResultSource& source, const EndUseTable& table, bool logFlag,
                             std::string& log) {
    CsvLine heading;
    heading.Text(table.name);
    for (const char* m : kMonths) heading.Text(m);
    heading.Text("Total");
    // The heading goes out before the values are asked for, so a table whose query fails still
    // leaves its title line in the file.
    out.Write(heading);

    std::vector<ResultAsk> asks(12);
    for (int q = 0; q < 12; ++q) asks[static_cast<std::size_t>(q)].resultId = table.base + q;
    std::vector<float> values;
    // Twelve queries of twelve months make 144; another count, whether short or a negative code,
    // is reported and ends the table.
    const int got = source.Multiple(1, asks, 144, values);
    if (got != 144) {
        AppendRunMessage(logFlag, log,
                         platform::FormatC("Error retrieving EG_MoEU_ED CSV simulation results for table '%s' (returned %d).",
                                           table.name, got));
        return;
    }
    values.resize(144, kMissingValue);
    std::array<double, 12> rowTotal{}, monthTotal{};
    double grand = 0.0;
    // Stays at 9999 when no value is positive, which gives 0 decimals.
    float smallest = 9999.0f;
    for (int q = 0; q < 12; ++q) {
        for (int m = 0; m < 12; ++m) {
            // Values lie query by query with the months inside: Space Cool in March is 4 * 12 + 2
            // = 50.
            float& v = values[static_cast<std::size_t>(q * 12 + m)];
            // Tested before scaling, since a scaled marker would no longer equal kMissingValue.
            // The month prints as 0 and adds nothing to the totals or to smallest.
            if (v == kMissingValue) {
                v = 0.0f;
                continue;
            }
            if (table.factor != 1.0f) v *= table.factor;
            rowTotal[static_cast<std::size_t>(q)] += v;
            monthTotal[static_cast<std::size_t>(m)] += v;
            grand += v;
            if (v > 0.0f && v < smallest) smallest = v;
        }
    }
    const std::string format = platform::FormatC("%%.%df", EndUseDecimals(smallest));
    for (const EndUseRow& row : kRows) {
        CsvLine line;
        line.Text(row.label);
        for (int m = 0; m < 12; ++m) line.Number(format.c_str(), values[static_cast<std::size_t>(row.query * 12 + m)]);
        line.Number(format.c_str(), rowTotal[static_cast<std::size_t>(row.query)]);
        out.Write(line);
    }
    CsvLine total;
    total.Text("Total");
    for (int m = 0; m < 12; ++m) total.Number(format.c_str(), monthTotal[static_cast<std::size_t>(m)]);
    total.Number(format.c_str(), grand);
    out.Write(total);
}

void WriteEndUseCSV(ResultSource& source, const std::string& runBasePath, std::int64_t runTime, bool logFlag,
                    std::string& log) {
    WriteGuardedFile(runBasePath + "_EG_MoEU_ED.csv", kEndUseFailures, logFlag, log, [&](CsvOutput& out) {
        // An empty line stands between tables but not before the first. A table with a wrong count
        // is only reported, so the remaining ones are still written.
        for (int t = 0; t < 4; ++t) {
            if (t > 0) out.WriteEmpty();
            WriteEndUseTable(out, source, kTables[t], logFlag, log);
        }
        out.WriteEmpty();
        WriteFileTail(out, runBasePath, runTime);
    });
}

// ---- Utility-rate files --------------------------------------------------------

namespace {

constexpr int kUtilityRateCommand = 89;

struct RateColumn {
    const char* top;
    const char* bottom;
};
constexpr RateColumn kRateColumns[13] = {{"Metered", "Energy"}, {"Billing", "Energy"}, {"Metered", "Demand"},
                                         {"Billing", "Demand"}, {"Energy", "Charge"},  {"Demand", "Charge"},
                                         {"Energy", "Cost Adj"}, {"", "Taxes"},        {"", "Surcharge"},
                                         {"Fixed", "Charge"},   {"Minimum", "Charge"}, {"Virtual", "Rate"},
                                         {"Total", "Charge"}};

}  // namespace

// Values are fetched before the file is opened, so a rate that is skipped or gets a wrong count
// creates no file, and the loop goes on with the next rate.
void WriteUtilityRateCSVFiles(ResultSource& source, const std::string& runBasePath, bool logFlag, std::string& log) {
    for (int ref : ComponentsOf(kUtilityRateCommand)) {
        const std::string name = ComponentName(kUtilityRateCommand, ref);
        if (name.empty()) continue;
        std::string type;
        if (!KeywordText(kUtilityRateCommand, ref, "TYPE", type) || type.empty()) continue;
        std::vector<ResultAsk> asks(13);
        for (int c = 0; c < 13; ++c) {
            // Ids follow the order of kRateColumns: Total Charge, the last, is 3005020 + 12 =
            // 3005032.
            asks[static_cast<std::size_t>(c)].resultId = 3005020 + c;
            asks[static_cast<std::size_t>(c)].name = name;
        }
        std::vector<float> values;
        const int got = source.Multiple(2, asks, 156, values);
        if (got != 156) {
            AppendRunMessage(logFlag, log,
                             platform::FormatC("Error retrieving Utility Rate CSV simulation results for rate '%s' (returned %d).",
                                               name.c_str(), got));
            continue;
        }
        values.resize(156, kMissingValue);
        const std::string path = runBasePath + " - Rate - " + SafeFileNamePart(name) + ".csv";
        WriteGuardedFile(path, kRateFailures, logFlag, log, [&](CsvOutput& out) {
            out.Write(CsvLine().Text("Utility Rate Name:").Empty().Text(name));
            out.Write(CsvLine().Empty().Text("Type:").Text(type));
            out.WriteEmpty();
            CsvLine top, bottom;
            top.Empty();
            bottom.Empty();
            for (const RateColumn& c : kRateColumns) {
                // An empty top label becomes an empty cell instead of a quoted one, which keeps
                // the two heading lines aligned.
                if (c.top[0] != '\0')
                    top.Text(c.top);
                else
                    top.Empty();
                bottom.Text(c.bottom);
            }
            out.Write(top);
            out.Write(bottom);
            for (int m = 0; m < 12; ++m) {
                CsvLine line;
                line.Text(kMonths[m]);
                // Values lie column by column, so a month's line picks one value from every block
                // of twelve: February of column 3 is 3 * 12 + 1 = 37. Missing values are printed
                // as they come.
                for (int c = 0; c < 13; ++c) line.Number("%g", values[static_cast<std::size_t>(c * 12 + m)]);
                out.Write(line);
            }
        });
    }
}

void WriteUtilityRateCSVFiles(const std::string& engineFolder, const std::string& runBasePath, std::int64_t,
                              bool logFlag, std::string& log) {
    YieldsetResultSource source(engineFolder, runBasePath);
    WriteUtilityRateCSVFiles(source, runBasePath, logFlag, log);
}

// ---- All three -------------------------------------------------------------------

void WritePostRunCSVFiles(ResultSource& source, const PostRunSwitches& switches, const std::string& runBasePath,
                          std::int64_t runTime, bool logFlag, std::string& log) {
    // The end-use and rate writers catch their own file errors, so a file that cannot be opened
    // does not keep the next ones from being written.
    if (switches.endUse) WriteEndUseCSV(source, runBasePath, runTime, logFlag, log);
    if (switches.hvacSummary) WriteHVACSummaryCSV(source, runBasePath, runTime, logFlag, log);
    if (switches.rateSummary) WriteUtilityRateCSVFiles(source, runBasePath, logFlag, log);
}

void WritePostRunCSVFiles(const std::string& engineFolder, const std::string& runBasePath, std::int64_t runTime,
                          bool logFlag, std::string& log) {
    YieldsetResultSource source(engineFolder, runBasePath);
    WritePostRunCSVFiles(source, ProgramPostRunSwitches(), runBasePath, runTime, logFlag, log);
}

}  // namespace exports
