// Step 18 of the conversion: the building's electric and fuel meters, which
// carry the loads that have no space of their own (exterior lighting, remote
// refrigeration, hot water, residential ventilation fans), and the master
// meters, which always name the default meters "EM1" and "FM1".
#include <cmath>

#include "bricolar/schedule_sections.h"
#include "bricolar/spaces.h"

namespace bricolar {

// Writes the electric meter EM1 and the fuel meter FM1 when there are loads for them, then the
// MASTER-METERS command in every case. Loads come from the end-use totals and schedules, which
// count only when end-use details are on, and from the building's ventilation fan power, which
// doesn't depend on them. The fans need a schedule that no end use supplies, so one is written
// just before the meter. Closing the end-use file is the last step and decides the result.
bool CloseEndUseFile();

namespace {

// The fans run all year: the fraction schedule of 1 every hour, written
// here so that the meter names a schedule the file holds.
constexpr const char* kAlwaysOn = "Schedule FRACTION";

// Builds from the bottom up, day, then week, then year, so that each command names one already
// written.
void WriteAlwaysOnSchedule(ConversionState& state) {
    CZqTextFile* f = state.file;
    const std::string day = std::string(kAlwaysOn) + " Day", week = std::string(kAlwaysOn) + " Week";
    float ones[24];
    for (float& v : ones) v = 1;
    WriteCommandHead(f, "DAY-SCHEDULE", day.c_str(), state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", "FRACTION");
    WriteFloatListKeyword(f, "VALUES", ones, 24, true, -1, kNoDefault);
    WriteCommandEnd(f);
    // Ten entries, one for each day type of the week, all naming the same day.
    const StringList days(10, day);
    WriteCommandHead(f, "WEEK-SCHEDULE", week.c_str(), state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", "FRACTION");
    WriteQuotedArrayKeyword(f, "DAY-SCHEDULES", &days, 10, kMarkRepeats);
    WriteCommandEnd(f);
    WriteCommandHead(f, "SCHEDULE", kAlwaysOn, state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", "FRACTION");
    // One period ending on December 31 covers the whole year.
    const int month = 12, dayOfMonth = 31;
    WriteIntListKeyword(f, "MONTH", &month, 1);
    WriteIntListKeyword(f, "DAY", &dayOfMonth, 1);
    const StringList weeks{week};
    WriteQuotedArrayKeyword(f, "WEEK-SCHEDULES", &weeks, 1, kMarkNone);
    WriteCommandEnd(f);
}

}  // namespace

int WriteBuildingMeters(ConversionState& state) {
    CZqTextFile* f = state.file;
    const bool detailed = state.enduseDetails > 0;
    const double fans = ConversionBuildingTotals().ventilationFanKW;
    enum : int { kExtLighting = 0, kRefrigeration = 1, kHotWaterElec = 2, kHotWaterGas = 3 };
    // An end use counts only with details on, a total above zero and a schedule name, since the
    // meter keywords need power and schedule together.
    const auto named = [&](int k) {
        return detailed && ConversionEndUseTotal(k) > 0 && !ConversionEndUseSchedule(k).empty();
    };
    if (fans > 0 || named(kExtLighting) || named(kRefrigeration) || named(kHotWaterElec)) {
        // Must come before the ELEC-METER head, because the schedule consists of commands of its
        // own.
        if (fans > 0) WriteAlwaysOnSchedule(state);
        WriteCommandHead(f, "ELEC-METER", "EM1", state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "UTILITY");
        if (named(kExtLighting)) {
            WriteFloatKeyword(f, "EXTERIOR-POWER", static_cast<float>(ConversionEndUseTotal(kExtLighting)));
            WriteStringKeyword(f, "EXTERIOR-SCH", ConversionEndUseSchedule(kExtLighting).c_str(), kDoubleQuote);
            WriteRawKeyword(f, "EXTERIOR-EU", "EXT-USAGE");
        }
        // Three parallel lists: entry i of each describes the same load. Refrigeration and fans
        // without electric hot water give two entries, REFRIG-DISPLAY and VENT-FANS.
        std::vector<float> power;
        StringList schedules, uses;
        const auto add = [&](double total, const std::string& schedule, const char* use) {
            power.push_back(static_cast<float>(total));
            schedules.push_back(schedule);
            uses.push_back(use);
        };
        if (named(kRefrigeration))
            add(ConversionEndUseTotal(kRefrigeration), ConversionEndUseSchedule(kRefrigeration), "REFRIG-DISPLAY");
        if (named(kHotWaterElec))
            add(ConversionEndUseTotal(kHotWaterElec), ConversionEndUseSchedule(kHotWaterElec), "DOMEST-HOT-WTR");
        if (fans > 0) add(fans, kAlwaysOn, "VENT-FANS");
        // Exterior lighting alone opens the meter but adds no interior load, so the three lists
        // can be empty here.
        if (!power.empty()) {
            const int n = static_cast<int>(power.size());
            WriteFloatListKeyword(f, "INTERIOR-POWER", power.data(), n, false, 2, kNoDefault);
            WriteQuotedArrayKeyword(f, "INTERIOR-SCH", &schedules, n, kMarkNone);
            WriteSymbolListKeyword(f, "INTERIOR-EU", &uses, n);
        }
        WriteCommandEnd(f);
    }
    if (named(kHotWaterGas)) {
        WriteCommandHead(f, "FUEL-METER", "FM1", state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "NATURAL-GAS");
        const float total = static_cast<float>(ConversionEndUseTotal(kHotWaterGas));
        WriteFloatListKeyword(f, "INTERIOR-POWER", &total, 1, false, -1, kNoDefault);
        const StringList schedule{ConversionEndUseSchedule(kHotWaterGas)};
        WriteQuotedArrayKeyword(f, "INTERIOR-SCH", &schedule, 1, kMarkNone);
        const StringList use{"DOMEST-HOT-WTR"};
        WriteSymbolListKeyword(f, "INTERIOR-EU", &use, 1);
        WriteCommandEnd(f);
    }
    f->WriteTextAndBreaks("MASTER-METERS", 1);
    f->WriteTextAndBreaks("   MSTR-ELEC-METER = EM1", 1);
    f->WriteTextAndBreaks("   MSTR-FUEL-METER = FM1", 1);
    f->WriteTextAndBreaks("   ..", 1);
    f->WriteNewLine();
    // By now the meters are in the output file; a failure here adds a message and makes the step
    // return 0.
    if (!CloseEndUseFile()) {
        state.Message("Error:  Writing the end-use details file failed:\n   " + EndUsePath(state.outputPath));
        return 0;
    }
    return 1;
}

}  // namespace bricolar
