// Utility rates of the converted file: the library rate, the user's rate
// file, the wizard's custom electric and gas rates (season schedules, block
// charges, time-of-use schedules, the rate), the demand reports, the four
// report commands and the hourly report.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// February has 28 days, so 229 is not a valid date here, and the day before 301 comes out as 228.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Reading stops after this many elements of the wizard's block arrays, even if no rest-of-usage
// block has turned up.
constexpr int kMaxBlocks = 10;
// The wizard's size for a block that takes the rest of the usage. A float holds 99999 exactly, so
// ReadRateBlocks can test for it with ==.
constexpr float kRestOfUsage = 99999.0f;
// Stands for the rest of the usage when block sizes are cumulative. A float rounds it to
// 100000000, so WriteBlockCharge compares against this same constant and writes the digits as
// text.
constexpr float kCumulativeRest = 99999999.0f;
// Indexed by the block type code, 1 to 4. Entry 0 keeps the codes and indexes aligned and is not
// written, since WriteBlockCharge maps an out-of-range code to 1.
const char* const kBlockTypes[5] = {"", "ENERGY", "KWH/KW", "KWH/KW-LIMITSUM", "DEMAND"};

// Dates are one number, month times 100 plus day: 930 is September 30, giving month 9 here and 30
// from DayOf. Such numbers also sort in calendar order, which the season code uses when it
// compares L with E.
int MonthOf(int mmdd) { return mmdd / 100; }
int DayOf(int mmdd) { return mmdd % 100; }

// The format must hold exactly one %d. Text past 95 characters is cut, not overrun.
std::string Printf(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// The format must take an int and then a string, in that order. Text past 159 characters is cut,
// so a long period label can lose its end.
std::string Printf(const char* format, int n, const std::string& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, n, s.c_str());
    return buf;
}

// A component name with the project's name affixes.
std::string Affixed(std::string name) {
    // A schedule or block charge is referred to by name, so its definition and its references must
    // use the same affixed text. Callers therefore build the affixed name once and pass that
    // string on.
    ApplyNameAffixes(&name, nullptr, true, true);
    return name;
}

// The second season of the current rate object.
struct Seasons {
    bool flag = false;      // the rate has a second season with valid dates
    bool valid = false;     // valid and not the whole year
    bool fullYear = false;  // the second season covers the whole year (E = L)
    int L = 0;  // without a second season neither date is set
    int E = 0;
};

// Reads from the rate object that is active, so the caller must select the rate first. An absent
// flag, an unreadable date or an invalid one such as 229 gives a rate with one season, with no
// message.
Seasons ReadSeasons(long haveId, long startId, long endId) {
    Seasons s;
    int have = 0, start = 0, end = 0;
    ReadWizInt(haveId, &have);
    if (have <= 0) return s;
    if (!ReadWizInt(startId, &start) || !ReadWizInt(endId, &end)) return s;
    if (!IsValidMonthDay(start) || !IsValidMonthDay(end)) return s;
    int L = start;
    // The start date is stored as the day before it, because schedule periods are written by their
    // last day.
    DayBefore(&L);
    s.flag = true;
    s.L = L;
    s.E = end;
    // A start of 101 gives L = 1231, so an end of 1231 covers the year. A start of 601 with an end
    // of 531 does as well, since the end then meets the day before the start.
    s.fullYear = end == L;
    s.valid = !s.fullYear;
    return s;
}

// An element that can't be read counts as 0, which the callers treat as no charge.
float ReadCharge(long id, int element) {
    float v = 0;
    ReadWizFloat(id, &v, element);
    return v;
}

// Adds to the three lists together. The rest of the code relies on them having equal length and
// uses one index for a block's type, size and cost.
void AddBlock(RateBlocks* b, int type, float size, float cost) {
    b->types.push_back(type);
    b->sizes.push_back(size);
    b->costs.push_back(cost);
}

// The annual schedule of a season or time-of-use schedule: the periods of the
// second season, or one period to 12/31.
void WriteAnnualSchedule(ConversionState& state, const std::string& schedule, const char* type,
                         const std::string& week1, const std::string& week2, bool secondSeason, int L, int E,
                         bool allYearWeek2) {
    std::vector<int> months, days;
    std::vector<std::string> weeks;
    // Takes the last day of a period and the week schedule that applies up to it. Periods must be
    // added in calendar order, as each one starts where the previous one ended.
    auto period = [&](int mmdd, const std::string& week) {
        months.push_back(MonthOf(mmdd));
        days.push_back(DayOf(mmdd));
        weeks.push_back(week);
    };
    if (secondSeason) {
        // If L comes before E, season two lies inside the year: L = 531 and E = 930 give week1 to
        // 5/31, week2 to 9/30 and week1 to 12/31. Otherwise it runs over New Year: L = 1031 and E
        // = 331 give week2 to 3/31, week1 to 10/31 and week2 to 12/31.
        const bool before = L < E;
        period(before ? L : E, before ? week1 : week2);
        const int middle = before ? E : L;
        period(middle, before ? week2 : week1);
        // A second period that already ends on 12/31 closes the year, so a third one would repeat
        // that date. This happens when season two starts on 101 or, lying later than L, ends on
        // 1231.
        if (middle != 1231) period(1231, before ? week1 : week2);
    } else {
        // One week schedule serves the whole year. allYearWeek2 picks the second for callers that
        // build only the season-two week when that season fills the year.
        period(1231, allYearWeek2 ? week2 : week1);
    }
    CZqTextFile* f = state.file;
    WriteCommandHead(f, "SCHEDULE", schedule.c_str(), state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", type);
    WriteIntListKeyword(f, "MONTH", months.data(), static_cast<int>(months.size()));
    WriteIntListKeyword(f, "DAY", days.data(), static_cast<int>(days.size()));
    WriteQuotedArrayKeyword(f, "WEEK-SCHEDULES", &weeks, static_cast<int>(weeks.size()), kMarkNone);
    WriteCommandEnd(f);
}

void WriteDaySchedule(ConversionState& state, const std::string& name, const char* type, const float* values,
                      int count, int precision, bool markRepeats) {
    CZqTextFile* f = state.file;
    WriteCommandHead(f, "DAY-SCHEDULE", name.c_str(), state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", type);
    WriteFloatListKeyword(f, "VALUES", values, count, markRepeats, precision, kNoDefault);
    WriteCommandEnd(f);
}

// A week schedule of the ten day types (Monday to Sunday, holidays, the
// heating and cooling design days). The engine needs all ten: a shorter list
// takes the first day type's schedule for the rest (the design days that of
// Monday), written as the week rule's "&D".
void WriteWeekSchedule(ConversionState& state, const std::string& name, const char* type, StringList days,
                       int mode) {
    // With no day schedule there is nothing to fill the list from, and front() on an empty list
    // would be undefined, so no command is written.
    if (days.empty()) return;
    while (days.size() < 8) days.push_back(days.front());
    while (days.size() < 10) days.push_back(days.front());
    mode = kMarkWeek;
    CZqTextFile* f = state.file;
    WriteCommandHead(f, "WEEK-SCHEDULE", name.c_str(), state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", type);
    WriteQuotedArrayKeyword(f, "DAY-SCHEDULES", &days, static_cast<int>(days.size()), mode);
    WriteCommandEnd(f);
}

// A block charge waiting for its rate: block charges are the rate's children,
// so the reader takes them only after the UTILITY-RATE they belong to.
struct PendingBlock {
    // schedule names the flag schedule that switches the charge, and flag is the value it must
    // hold for this charge to apply.
    std::string name, schedule;
    float flag;
    RateBlocks blocks;
    // count may be lower than the number of blocks stored, because trailing blocks without a
    // charge are not written. blocksAre is 0 for incremental, 1 for cumulative and -1 to leave the
    // BLOCKS-ARE keyword out.
    int count, blocksAre;
};
using PendingBlocks = std::vector<PendingBlock>;

// The UTILITY-RATE command of a custom rate, then its block charges.
void WriteRateCommand(ConversionState& state, const std::string& name, const char* type, const StringList* meters,
                      const Seasons& s, long chargeTypeId, long chargeId, const PendingBlocks& pending) {
    StringList blockCharges;
    for (const PendingBlock& b : pending) blockCharges.push_back(b.name);
    CZqTextFile* f = state.file;
    WriteCommandHead(f, "UTILITY-RATE", name.c_str(), state.collect, state.messages);
    WriteRawKeyword(f, "TYPE", type);
    // A list of more than 25 meters is left out as a whole, not shortened.
    if (meters && !meters->empty() && meters->size() <= 25)
        WriteQuotedArrayKeyword(f, "ELEC-METERS", meters, static_cast<int>(meters->size()), kMarkNone);
    // Element 0 is the customer charge of season one and element 1 that of season two.
    float c1 = ReadCharge(chargeId, 0), c2 = ReadCharge(chargeId, 1);
    // With season two filling the year, its charge stands in for season one's, so the test below
    // looks at the charge that applies.
    if (s.fullYear) c1 = c2;
    // Without a positive charge in a season that exists, MONTH-CHGS is left out. A season-two
    // amount is ignored when the rate has no second season.
    if (c1 > 0 || ((s.valid || s.fullYear) && c2 > 0)) {
        int perDay = 0;
        ReadWizInt(chargeTypeId, &perDay);
        float charges[12];
        for (int m = 1; m <= 12; ++m) {
            // A month split between the seasons gets a charge weighted by days. With charges 10
            // and 20, L = 715 and E = 930, July has 15 of 31 days in season one: 10 * 15/31 + 20 *
            // 16/31 is about 15.16.
            const double fraction = s.fullYear ? 0.0 : s.valid ? SeasonOneFraction(m, s.L, s.E) : 1.0;
            double charge = c2 * (1 - fraction) + c1 * fraction;
            // Charge type 1 is an amount per day, so it is multiplied by the days of the month;
            // another type is taken as the month's amount.
            if (perDay == 1) charge *= kMonthDays[m - 1];
            charges[m - 1] = static_cast<float>(charge);
        }
        WriteFloatListKeyword(f, "MONTH-CHGS", charges, 12, true, -1, kNoDefault);
    }
    WriteQuotedArrayKeyword(f, "BLOCK-CHARGES", &blockCharges, static_cast<int>(blockCharges.size()), kMarkNone);
    WriteCommandEnd(f);
    for (const PendingBlock& b : pending) WriteBlockCharge(state, b.name, b.schedule, b.flag, b.blocks, b.count, b.blocksAre);
}

// Uniform and block-structured charges of a rate (electric or gas).
struct ChargeIds {
    long rateType, blockType, chargeType, chargeAmount, uniformDemand, uniformEnergy;
    long eType[2], eSize[2], eCost[2], dType[2], dSize[2], dCost[2];
};

// The charge properties of a rate type (ERateWiz or FRateWiz entries).
template <typename Entries>
ChargeIds RateChargeIds(const Entries& r, long uniformDemand, long uniformEnergy) {
    return ChargeIds{r.RateType,
                     r.RateBlockType,
                     r.CustChargeType,
                     r.CustChargeAmt,
                     uniformDemand,
                     uniformEnergy,
                     {r.EBlockTypeSeas1, r.EBlockTypeSeas2},
                     {r.EBlockSizeSeas1, r.EBlockSizeSeas2},
                     {r.EBlockCostSeas1, r.EBlockCostSeas2},
                     {r.DBlockTypeSeas1, r.DBlockTypeSeas2},
                     {r.DBlockSizeSeas1, r.DBlockSizeSeas2},
                     {r.DBlockCostSeas1, r.DBlockCostSeas2}};
}

// Writes the season schedule at once but only queues the block charges in written, for
// WriteRateCommand to write after the rate. names holds uniform one and two, then energy and
// demand of season one, then energy and demand of season two.
void WriteUniformAndBlockCharges(ConversionState& state, const ChargeIds& ids, const Seasons& s,
                                 const std::string& scheduleName, const std::string& baseName,
                                 const char* const names[6], int rateType, PendingBlocks* written) {
    float q1 = ReadCharge(ids.uniformDemand, 0), q2 = ReadCharge(ids.uniformDemand, 1);
    float u1 = ReadCharge(ids.uniformEnergy, 0), u2 = ReadCharge(ids.uniformEnergy, 1);
    // Season one has no days in this case. Copying the season-two charges makes the uniform test
    // below see them; the charge itself is then queued under flag 2 alone.
    if (s.fullYear) {
        q1 = q2;
        u1 = u2;
    }
    const bool second = s.valid || s.fullYear;
    const bool uniform = q1 > 0 || u1 > 0 || (s.valid && (q2 > 0 || u2 > 0));
    // The block charges refer to this schedule by name, so it is written whenever one may follow:
    // for a block rate (type 2) or with a positive uniform charge.
    if (rateType == 2 || uniform) WriteSeasonFlagSchedule(state, scheduleName, baseName, s.valid || s.fullYear, s.L, s.E);
    // A uniform charge is a charge with one block of size 1 for energy (type 1), demand (type 4)
    // or both. With both, the differing types make WriteBlockCharge write them as BLOCK1 and
    // BLOCK2.
    auto uniformBlock = [&](const char* name, float q, float u, float flag) {
        RateBlocks b;
        if (u > 0) {
            AddBlock(&b, 1, 1, u);
            if (q > 0) AddBlock(&b, 4, 1, q);
        } else {
            AddBlock(&b, 4, 1, q);
        }
        written->push_back({Affixed(name), scheduleName, flag, b, static_cast<int>(b.types.size()), -1});
    };
    if (uniform) {
        // Flags 1 and 2 are the values the season schedule holds in seasons one and two, so a
        // charge applies only in its own season.
        if (!s.fullYear && (q1 > 0 || u1 > 0)) uniformBlock(names[0], q1, u1, 1);
        if (second && (q2 > 0 || u2 > 0)) uniformBlock(names[1], q2, u2, 2);
    }
    if (rateType == 2) {
        int blocksAre = 0;
        ReadWizInt(ids.blockType, &blocksAre);
        // An unknown code falls back to 0, incremental, so the energy blocks get a BLOCKS-ARE
        // keyword in either case.
        if (blocksAre != 0 && blocksAre != 1) blocksAre = 0;
        for (int season = 0; season < 2; ++season) {
            // The same season rules as for uniform charges: season one is skipped if season two
            // fills the year, and season two is skipped if there is none.
            if (season == 0 && s.fullYear) continue;
            if (season == 1 && !second) continue;
            RateBlocks energy, demand;
            // A result of 0 or below means that no block had both a size and a cost above 0, and
            // no charge is queued.
            const int ne = ReadRateBlocks(ids.eType[season], ids.eSize[season], ids.eCost[season], &energy, blocksAre);
            if (ne > 0)
                written->push_back({Affixed(names[2 + 2 * season]), scheduleName, static_cast<float>(season + 1),
                                    energy, ne, blocksAre});
            // Demand blocks pass -1: they get no BLOCKS-ARE keyword, and a rest-of-usage size
            // becomes 1 as for incremental blocks.
            const int nd = ReadRateBlocks(ids.dType[season], ids.dSize[season], ids.dCost[season], &demand, -1);
            if (nd > 0)
                written->push_back({Affixed(names[3 + 2 * season]), scheduleName, static_cast<float>(season + 1),
                                    demand, nd, -1});
        }
    }
}

}  // namespace

// --- month fractions --------------------------------------------------------------------

bool IsValidMonthDay(int mmdd) {
    // Keeps the month in range before it indexes the day table, and the day check then rejects
    // dates such as 1131. ReadSeasons and SeasonOneFraction depend on this.
    if (mmdd < 101 || mmdd > 1231) return false;
    const int m = MonthOf(mmdd), d = DayOf(mmdd);
    return m >= 1 && m <= 12 && d >= 1 && d <= kMonthDays[m - 1];
}

// Changes the date in place: 601 becomes 531 and 101 becomes 1231. A null pointer or a month
// outside 1 to 12 is left alone, so callers check the date first.
void DayBefore(int* mmdd) {
    if (!mmdd) return;
    int m = MonthOf(*mmdd), d = DayOf(*mmdd);
    if (m < 1 || m > 12) return;
    if (d > 1) {
        *mmdd = m * 100 + d - 1;
    } else if (m == 1) {
        *mmdd = 1231;
    } else {
        *mmdd = (m - 1) * 100 + kMonthDays[m - 2];
    }
}

// Returns the share of a month's days, 0 to 1, that belong to season one. L is the last day before
// season two and E the last day of season two, as in Seasons.
double SeasonOneFraction(int month, int L, int E) {
    // Dates that aren't usable give 1, so season one's charge applies to the whole month.
    if (month < 1 || month > 12 || !IsValidMonthDay(L) || !IsValidMonthDay(E)) return 1.0;
    // Season two covers the year, so no day is left for season one. This has to come before the
    // comparisons, which assume that the dates differ.
    if (L == E) return 0.0;
    const double D = kMonthDays[month - 1];
    const int mL = MonthOf(L), dL = DayOf(L), mE = MonthOf(E), dE = DayOf(E);
    // Season two runs from the day after L to E within one year, and season one holds the days on
    // both sides of it.
    if (L < E) {
        if (month < mL || month > mE) return 1.0;
        // Both limits fall in one month, so its start and end belong to season one. For June with
        // L = 610 and E = 620 that is 10 days before and 10 after, 20/30.
        if (mL == mE) return (D - dE + dL) / D;
        if (month == mL) return dL / D;
        // The days after E are season one again: E = 915 leaves 15 of September's 30 days, or 0.5.
        if (month == mE) return (D - dE) / D;
        return 0.0;
    }
    // Here season two runs over New Year and season one is the single stretch from the day after E
    // to L. Months outside that stretch have none of it.
    if (month < mE || month > mL) return 0.0;
    // Season one lies within this one month: E = 610 and L = 620 give 10/30 for June.
    if (mL == mE) return (dL - dE) / D;
    if (month == mL) return dL / D;
    if (month == mE) return (D - dE) / D;
    return 1.0;
}

// --- blocks ---------------------------------------------------------------------------------

int ReadRateBlocks(long typeId, long sizeId, long costId, RateBlocks* blocks, int blocksAre) {
    RateBlocks local;
    // A null blocks is allowed for a caller that wants only the count. The list is cleared next,
    // so old content doesn't mix in.
    RateBlocks& b = blocks ? *blocks : local;
    b = RateBlocks();
    int lastPositive = -1;
    for (int i = 0; i < kMaxBlocks; ++i) {
        int type = 0;
        float size = 0, cost = 0;
        // A type code outside 1-4 names no block type: the element is passed over.
        if (!ReadWizInt(typeId, &type, i) || type <= 0 || type > 4) continue;
        // An element that lacks a size or cost is dropped and the later ones move up, so a block's
        // index can differ from its element number.
        if (!ReadWizFloat(sizeId, &size, i) || !ReadWizFloat(costId, &cost, i)) continue;
        // Taken before the block is added, so the list's size is the index it is about to get.
        // Blocks without a charge between two charged ones are kept, because they take up part of
        // the usage.
        if (size > 0 && cost > 0) lastPositive = static_cast<int>(b.types.size());
        const bool rest = size == kRestOfUsage;
        // Cumulative sizes are upper limits, so the rest needs a very large number; otherwise the
        // rest is written as size 1.
        AddBlock(&b, type, rest ? (blocksAre == 1 ? kCumulativeRest : 1.0f) : size, cost);
        // Nothing can follow the block that takes the remaining usage, so later elements are
        // ignored.
        if (rest) break;
    }
    if (lastPositive < 0) return -static_cast<int>(b.types.size());
    return lastPositive + 1;
}

// Returns the number of block groups written. Neighbouring blocks of one type form a group: types
// 1, 1, 4 give BLOCK1 as ENERGY with two sizes and costs, then BLOCK2 as DEMAND with one of each.
int WriteBlockCharge(ConversionState& state, const std::string& name, const std::string& schedule, float flag,
                     const RateBlocks& blocks, int count, int blocksAre) {
    CZqTextFile* f = state.file;
    // Blocks past count may still be in the lists, since ReadRateBlocks trims by its return value.
    // The upper limit keeps a larger count from reading past the end.
    count = std::min(count, static_cast<int>(blocks.types.size()));
    WriteCommandHead(f, "BLOCK-CHARGE", name.c_str(), state.collect, state.messages);
    if (blocksAre == 0 || blocksAre == 1) WriteRawKeyword(f, "BLOCKS-ARE", blocksAre == 1 ? "CUMULATIVE" : "INCREMENTAL");
    WriteStringKeyword(f, "BLOCK-SCH", schedule.c_str(), kDoubleQuote);
    WriteFloatKeyword(f, "SCH-FLAG", flag);
    int group = 0;
    // At most five groups are written, and blocks after the fifth are dropped. A type that comes
    // back after another one starts a new group: 1, 4, 1 makes three.
    for (int i = 0; i < count && group < 5;) {
        int j = i;
        while (j < count && blocks.types[static_cast<size_t>(j)] == blocks.types[static_cast<size_t>(i)]) ++j;
        ++group;
        const std::string g = std::to_string(group);
        const int type = blocks.types[static_cast<size_t>(i)];
        WriteRawKeyword(f, ("BLOCK" + g + "-TYPE").c_str(), kBlockTypes[type >= 1 && type <= 4 ? type : 1]);
        // Sizes as "%g" would write them, the rest of a cumulative usage as
        // its 99999999 (a float holds it as 1e+08).
        StringList sizes;
        for (int k = i; k < j; ++k) {
            const float size = blocks.sizes[static_cast<size_t>(k)];
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(size));
            sizes.push_back(size == kCumulativeRest ? "99999999" : buf);
        }
        WriteSymbolListKeyword(f, ("BLOCKS-" + g).c_str(), &sizes, j - i);
        // The costs are passed as a slice starting at block i, so they line up with the sizes
        // collected for the same group.
        WriteFloatListKeyword(f, ("COSTS-" + g).c_str(), blocks.costs.data() + i, j - i, false, -1, kNoDefault);
        // Moves to the first block of the next group. j is at least i + 1 here, so the loop
        // advances on every pass.
        i = j;
    }
    WriteCommandEnd(f);
    return group;
}

// --- schedules ----------------------------------------------------------------------------

void WriteSeasonFlagSchedule(ConversionState& state, const std::string& schedule, const std::string& base,
                             bool secondSeason, int L, int E) {
    // A second season covering the whole year (E = L) holds flag 2 all year,
    // so the rate's season-2 charges apply.
    const bool fullYear = secondSeason && L == E;
    const bool valid = secondSeason && !fullYear;
    const std::string day1 = Affixed(base + "1 Day"), day2 = Affixed(base + "2 Day");
    const std::string week1 = Affixed(base + "1 Week"), week2 = Affixed(base + "2 Week");
    // When season two fills the year, the first day schedule itself carries 2. Only that day and
    // week are then written, and the annual schedule needs no second week.
    const float one = fullYear || (L == 1231 && E == 1231) ? 2.0f : 1.0f, two = 2.0f;
    WriteDaySchedule(state, day1, "FLAG", &one, 1, -1, false);
    WriteWeekSchedule(state, week1, "FLAG", StringList{day1}, kMarkNone);
    if (valid) {
        WriteDaySchedule(state, day2, "FLAG", &two, 1, -1, false);
        WriteWeekSchedule(state, week2, "FLAG", StringList{day2}, kMarkNone);
    }
    WriteAnnualSchedule(state, schedule, "FLAG", week1, week2, valid, L, E, false);
}

// Writes day schedules per pattern, a week per season and one annual schedule from the active
// electric rate. hours, if given, receives for each season and period 1 to 5 how often the period
// occurs, which tells the caller which periods can have a charge. In on/off mode the values are 1
// or 0 instead of flags.
void WriteTimeOfUseSchedule(ConversionState& state, const std::string& schedule, const std::string& base,
                            bool secondSeason, int L, int E, PeriodHours* hours, bool onOffMode) {
    const auto& r = Wiz().ERateWiz;
    const bool fullYear = secondSeason && L == E;
    const char* type = onOffMode ? "ON/OFF" : "FLAG";
    const long assign[2] = {r.TOUDayAssignSeas1, r.TOUDayAssignSeas2};
    const long periods[2] = {r.TOUPeriodHrsSeas1, r.TOUPeriodHrsSeas2};
    PeriodHours local;
    PeriodHours& out = hours ? *hours : local;
    out = PeriodHours();
    std::string weeks[2];
    for (int s = 0; s < 2; ++s) {
        if (s == 0 && fullYear) continue;
        if (s == 1 && !secondSeason) continue;
        // Maps each of the eight assigned day types to one of three hour patterns, with -1 for an
        // unreadable assignment. patternDays counts the day types per pattern.
        int dayPattern[8];
        int patternDays[3] = {0, 0, 0};
        for (int t = 0; t < 8; ++t) {
            dayPattern[t] = -1;
            int v = 0;
            if (ReadWizInt(assign[s], &v, t)) dayPattern[t] = v;
            if (dayPattern[t] >= 0 && dayPattern[t] <= 2) ++patternDays[dayPattern[t]];
        }
        std::string dayNames[3];
        std::string first;
        for (int k = 0; k < 3; ++k) {
            // A pattern that no day type uses gets no schedule, and its hours don't count towards
            // the period hours.
            if (patternDays[k] == 0) continue;
            float values[24];
            for (int h = 0; h < 24; ++h) {
                int p = 0;
                // The hours of a pattern are 24 elements in a row from element 18 on: pattern 0
                // starts at 18, pattern 1 at 42 and pattern 2 at 66. An unreadable hour counts as
                // period 0.
                ReadWizInt(periods[s], &p, 18 + 24 * k + h);
                // Each hour is weighted by the day types that share the pattern. A period used for
                // 6 hours of a pattern with 5 day types adds 30.
                if (p >= 1 && p <= 5) out.season[s][p] += patternDays[k];
                // On/off mode turns on for period 2 alone. Otherwise the flag is the season plus a
                // tenth of the period, so season two, period 3 gives 2.3. WriteCustomElectricRates
                // computes its charge flags with the same expression, and the two must stay the
                // same for a charge to find its hours.
                values[h] = onOffMode ? (p == 2 ? 1.0f : 0.0f)
                                      : static_cast<float>(s + 1) + static_cast<float>(p) * 0.1f;
            }
            char name[96];
            std::snprintf(name, sizeof name, "%s%d Day%d", base.c_str(), s + 1, k + 1);
            dayNames[k] = Affixed(name);
            WriteDaySchedule(state, dayNames[k], type, values, 24, 4, true);
            if (first.empty()) first = dayNames[k];
        }
        if (first.empty()) continue;
        StringList days;
        for (int t = 0; t < 8; ++t)
            days.push_back(dayPattern[t] >= 0 && dayPattern[t] <= 2 && !dayNames[dayPattern[t]].empty()
                               ? dayNames[dayPattern[t]]
                               : first);
        weeks[s] = Affixed(base + (s == 0 ? "1 Week" : "2 Week"));
        WriteWeekSchedule(state, weeks[s], type, days, kMarkWeek);
    }
    const bool valid = secondSeason && !fullYear;
    // When season two fills the year only its week was built above, so the last argument makes the
    // single period use that week.
    WriteAnnualSchedule(state, schedule, type, weeks[0], weeks[1], valid, L, E, fullYear);
}

// --- the custom rates ----------------------------------------------------------------------

int WriteCustomElectricRates(ConversionState& state) {
    const auto& r = Wiz().ERateWiz;
    const int count = r.type > 0 ? ZIV_GetNumObjects(r.type) : 0;
    const ChargeIds ids = RateChargeIds(r, r.UniformChargeKW, r.UniformChargeKWH);
    for (int i = 0; i < count; ++i) {
        const int N = i + 1;
        // The reads below take their values from the active object, so this must come before them.
        ZIV_SetActiveObjectIndex(r.type, i);
        std::string name;
        if (!ReadWizText(r.Name, &name) || name.empty()) {
            state.Message("Error retrieving custom electric utility rate name.");
            continue;
        }
        const Seasons s = ReadSeasons(r.HaveSecSeason, r.SecSeasStartMoDa, r.SecSeasEndMoDa);
        int rateType = 0;
        ReadWizInt(r.RateType, &rateType);
        PendingBlocks written;
        static const char* const kFormats[6] = {"Cust %d Elec Uniform Blk1", "Cust %d Elec Uniform Blk2",
                                                "Cust %d Elec Energy Blk1",  "Cust %d Elec Demand Blk1",
                                                "Cust %d Elec Energy Blk2",  "Cust %d Elec Demand Blk2"};
        std::string nameTexts[6];
        // These pointers refer into nameTexts, which must therefore stay alive and unchanged until
        // the charges have been queued.
        const char* names[6];
        for (int k = 0; k < 6; ++k) {
            nameTexts[k] = Printf(kFormats[k], N);
            names[k] = nameTexts[k].c_str();
        }
        const std::string schedule = Affixed(Printf("Cust %d Elec Season Sched", N));
        WriteUniformAndBlockCharges(state, ids, s, schedule, Printf("Cust %d Elec Seas", N), names, rateType,
                                    &written);
        // Time-of-use charges are added to the same list as the uniform ones. They have a schedule
        // of their own, whose flags tell season and period apart.
        if (rateType == 1) {
            const std::string tou = Affixed(Printf("Cust %d Elec TOU Sched", N));
            PeriodHours hours;
            WriteTimeOfUseSchedule(state, tou, Printf("Cust %d Elec TOU Seas", N), s.valid || s.fullYear, s.L, s.E,
                                   &hours, false);
            const long defined[2] = {r.TOUPeriodSeas1, r.TOUPeriodSeas2};
            const long kw[2] = {r.TOUChargeKWSeas1, r.TOUChargeKWSeas2};
            const long kwh[2] = {r.TOUChargeKWHSeas1, r.TOUChargeKWHSeas2};
            const long shortName[2] = {r.TOUPerShortStrS1, r.TOUPerShortStrS2};
            for (int season = 0; season < 2; ++season) {
                if (season == 0 && s.fullYear) continue;
                if (season == 1 && !s.valid) continue;
                for (int p = 0; p < 5; ++p) {
                    int isDefined = 0;
                    float K = 0, W = 0;
                    std::string label;
                    // Hours are counted under the period code, 1 to 5, while the wizard's arrays
                    // start at 0, hence p + 1. A period without hours is skipped, since its flag
                    // would not occur in the schedule.
                    if (hours.season[season][p + 1] <= 0) continue;
                    if (!ReadWizInt(defined[season], &isDefined, p) || isDefined <= 0) continue;
                    if (!ReadWizFloat(kw[season], &K, p) || !ReadWizFloat(kwh[season], &W, p)) continue;
                    if (!ReadWizText(shortName[season], &label, p) || label.empty()) continue;
                    // A period is charged only if the wizard defines it, both amounts and its
                    // label can be read, and at least one amount is above 0.
                    if (K <= 0 && W <= 0) continue;
                    RateBlocks b;
                    if (W > 0) {
                        AddBlock(&b, 1, 1, W);
                        if (K > 0) AddBlock(&b, 4, 1, K);
                    } else {
                        AddBlock(&b, 4, 1, K);
                    }
                    // For the second season (index 1) and the third period (index 2) this gives
                    // 2.3, the value the time-of-use schedule holds in those hours.
                    const float flag = static_cast<float>(season + 1) + static_cast<float>(p + 1) * 0.1f;
                    written.push_back({Affixed(Printf("Cust %d Elec TOU %s", N, label)), tou, flag, b,
                                       static_cast<int>(b.types.size()), -1});
                }
            }
        }
        StringList meters;
        // Meter names are gathered for version 0 alone. With another version the list stays empty
        // and WriteRateCommand leaves ELEC-METERS out.
        if (state.kelvoVersion == 0) {
            const int elements = ZIV_GetNumElements(r.ElecMeterNames);
            for (int e = 0; e < elements; ++e) {
                std::string m;
                if (ReadWizText(r.ElecMeterNames, &m, e) && !m.empty()) meters.push_back(m);
            }
        }
        WriteRateCommand(state, name, state.kelvoVersion == 1 ? "ELECTRIC" : "ELECTRICITY", &meters, s,
                         r.CustChargeType, r.CustChargeAmt, written);
    }
    return count;
}

// Reads the gas rate object that is active, so the caller has to select one first. Without a rate
// name it reports a message and writes nothing.
void WriteCustomGasRate(ConversionState& state) {
    const auto& r = Wiz().FRateWiz;
    std::string name;
    if (!ReadWizText(r.Name, &name) || name.empty()) {
        state.Message("Error retrieving custom fuel utility rate name.");
        return;
    }
    const ChargeIds ids = RateChargeIds(r, r.UniformChargeDem, r.UniformChargeUse);
    const Seasons s = ReadSeasons(r.HaveSecSeason, r.SecSeasStartMoDa, r.SecSeasEndMoDa);
    int rateType = 0;
    ReadWizInt(r.RateType, &rateType);
    static const char* const names[6] = {"Custom Gas Uniform Blk1", "Custom Gas Uniform Blk2",
                                         "Custom Gas Energy Blk1",  "Custom Gas Demand Blk1",
                                         "Custom Gas Energy Blk2",  "Custom Gas Demand Blk2"};
    PendingBlocks written;
    // Type 1 is passed on as 0, so such a gas rate gets just its uniform charges; block charges
    // need type 2.
    WriteUniformAndBlockCharges(state, ids, s, Affixed("Custom Gas Season Sched"), "Custom Gas Seas", names,
                                rateType == 1 ? 0 : rateType, &written);
    WriteRateCommand(state, name, "NATURAL-GAS", nullptr, s, r.CustChargeType, r.CustChargeAmt, written);
}

// Writes an on/off schedule from the given electric rate and hourly reports that run on it. Kinds
// 1 and 2 report on the meters, kind 3 on names. An unknown kind or a rate index out of range
// writes nothing.
void WriteDemandReports(ConversionState& state, int kind, int rateIndex, const std::vector<std::string>& names) {
    const auto& r = Wiz().ERateWiz;
    const auto& p = Wiz().DEERProto;
    const int rates = r.type > 0 ? ZIV_GetNumObjects(r.type) : 0;
    if (rateIndex < 0 || rateIndex >= rates) return;
    std::vector<int> variables;
    if (kind == 1) variables = {20};
    else if (kind == 2) variables = {5, 8};
    else if (kind == 3) variables = {47, 49, 210};
    else return;
    int meterCount = 0;
    ReadWizInt(p.NumMeters, &meterCount);
    // Limits the stated number of meters to the names the array can hold, and to no less than 0.
    meterCount = std::max(0, std::min(meterCount, ZIV_GetNumElements(p.ElecMeterNames)));
    StringList meters;
    for (int i = 0; i < meterCount; ++i) {
        std::string m;
        // A missing first name is the wizard's first meter.
        const bool read = ReadWizText(p.ElecMeterNames, &m, i);
        if (i == 0 && (!read || m.empty())) m = "EM1";
        else if (!read) return;
        meters.push_back(m);
    }
    // WriteCustomElectricRates leaves its last rate active, so the rate asked for must be selected
    // again before its seasons and hours are read.
    ZIV_SetActiveObjectIndex(r.type, rateIndex);
    const Seasons s = ReadSeasons(r.HaveSecSeason, r.SecSeasStartMoDa, r.SecSeasEndMoDa);
    const std::string peak = Affixed("DEER Demand Season Sched");
    WriteTimeOfUseSchedule(state, peak, "DEER Demand Seas", s.valid || s.fullYear, s.L, s.E, nullptr, true);
    CZqTextFile* f = state.file;
    auto block = [&](const std::string& name, const std::string& type) {
        WriteCommandHead(f, "REPORT-BLOCK", name.c_str(), state.collect, state.messages);
        WriteStringKeyword(f, "VARIABLE-TYPE", type.c_str(), kDoubleQuote);
        WriteIntListKeyword(f, "VARIABLE-LIST", variables.data(), static_cast<int>(variables.size()));
        WriteCommandEnd(f);
    };
    auto report = [&](const std::string& name, const StringList& blocks) {
        WriteCommandHead(f, "HOURLY-REPORT", name.c_str(), state.collect, state.messages);
        WriteStringKeyword(f, "REPORT-SCHEDULE", peak.c_str(), kDoubleQuote);
        WriteQuotedArrayKeyword(f, "REPORT-BLOCK", &blocks, static_cast<int>(blocks.size()), kMarkNone);
        WriteCommandEnd(f);
    };
    if (kind == 1 || kind == 2) {
        StringList blocks;
        // Each meter gets its own block, written before the single report that lists them all.
        for (const std::string& m : meters) {
            blocks.push_back(Affixed("DEER Demand HRB - " + m));
            block(blocks.back(), m);
        }
        if (!blocks.empty()) report(Affixed("DEER Demand Hrly Rpt"), blocks);
        return;
    }
    StringList group;
    int reportNumber = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        group.push_back(Affixed("HRB - " + names[i]));
        block(group.back(), names[i]);
        // A report takes up to 20 blocks, and the last one takes what is left: 45 names give
        // reports of 20, 20 and 5. The blocks of a group are in the file before its report.
        if (group.size() == 20 || i + 1 == names.size()) {
            report(Affixed(Printf("DEER Demand Hrly Rpt %d", ++reportNumber)), group);
            group.clear();
        }
    }
}

// --- the rates and reports of the file ----------------------------------------------------

namespace {

// Drops the folder and the last extension and turns spaces into underscores: "out/My House.inp"
// gives "My_House". A dot at the very start is kept as part of the name.
std::string ProjectBaseName(const std::string& output) {
    std::string name = output;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Refuses separators, a colon and two dots in a row, so that the name joined to a folder is a file
// directly in it. A name such as "a..b" is refused too.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// Backslashes in the folder part become slashes on systems other than Windows, where they don't
// separate folders. An empty folder returns the bare name.
std::string InFolder(std::string folder, const std::string& name) {
#ifndef _WIN32
    std::replace(folder.begin(), folder.end(), '\\', '/');
#endif
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + name;
}

// Tries to open the file, so one that is there but can't be read also counts as missing.
bool Exists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// Collects what differs between electric and gas, so both go through the same selection code. The
// longs are dictionary ids, and rateObjects is the number of custom rates the wizard holds.
struct Fuel {
    const char* word;  // "electric" or "gas"
    const char* extension;
    long utility, rate, rateName;
    int rateObjects;
};

// A user rate file copied into the project folder and included.
void WriteUserRateFile(ConversionState& state, const Fuel& fuel, const std::string& base) {
    const std::string name = base + fuel.extension;
    const std::string kind = std::string(fuel.word);
    const std::string ext = fuel.extension;
    // The extensions passed in have four characters, so a shorter total than five means that the
    // base name is empty.
    if (name.size() < 5) {
        state.Message("No Vetra " + kind + " rate file (*" + ext + ") specified!");
        return;
    }
    if (!IsPlainName(base)) {
        state.Message("The following user-specified Vetra " + kind + " rate file name is not a plain file name:\n   " +
                      name);
        return;
    }
    const std::string source = InFolder(state.ratesFolder, name);
    if (!Exists(source)) {
        state.Message("The following user-specified Vetra " + kind + " rate file does not exist:\n   " + source);
        return;
    }
    // The copy is named after the project, not after the user's file. The two fuels have different
    // extensions, so their copies don't overwrite each other.
    const std::string copy = ProjectBaseName(state.outputPath) + fuel.extension;
    const std::string destination = InFolder(state.projectFolder, copy);
    if (!CopyTextFile(source.c_str(), destination.c_str())) {
        state.Message("Error copying Vetra " + kind + " rate include file:\n    " + source + "\n to:\n    " +
                      destination);
        return;
    }
    // Reached only after the copy has succeeded, so a failed copy leaves a message and no include
    // line. The line gives the bare file name without the project folder.
    state.file->WriteTextAndBreaks("##include " + copy, 2);
}

void WriteLibraryRate(ConversionState& state, const Fuel& fuel) {
    int code = 0;
    std::string text, name;
    // Selection 9999 means no rate, as does one that can't be read. Nothing is written and no
    // message is given.
    if (!ReadRateSelection(fuel.rate, &code, &text) || code == 9999) return;
    if (!ReadWizText(fuel.rateName, &name) || name.empty()) return;
    WriteCommandHead(state.file, "UTILITY-RATE", name.c_str(), state.collect, state.messages);
    WriteStringKeyword(state.file, "LIBRARY-ENTRY", name.c_str(), kDoubleQuote);
    WriteCommandEnd(state.file);
}

// Which rate a fuel gets (the driver's rules); the wizard writer is called
// through writeWizardRate.
template <typename WizardRate>
void WriteFuelRate(ConversionState& state, const Fuel& fuel, WizardRate writeWizardRate) {
    // Utility 9999 writes no rate. Utility 0 with a rates folder goes by the selected code, and -1
    // uses the wizard's rates if there are some. The other cases, including an unreadable utility
    // or 0 without a rates folder, take the library rate.
    int utility = 0;
    const bool read = ReadWizInt(fuel.utility, &utility);
    if (read && utility == 9999) return;
    if (read && utility == 0 && !state.ratesFolder.empty()) {
        int code = 0;
        std::string text;
        if (!ReadRateSelection(fuel.rate, &code, &text)) return;
        // Codes above 1000 stand for a user rate file, whose base name is the selection's text.
        // Codes 1 to 1000 stand for the custom rate.
        if (code > 1000) {
            WriteUserRateFile(state, fuel, text);
        } else if (code >= 1 && code <= 1000 && fuel.rateObjects > 0) {
            writeWizardRate();
        }
        // A code that leads to no rate ends here and does not fall back to the library rate.
        return;
    }
    if (read && utility == -1 && fuel.rateObjects > 0) {
        writeWizardRate();
        return;
    }
    WriteLibraryRate(state, fuel);
}

// A null save leaves HOURLY-DATA-SAVE out. The last command ends with an extra line break, which
// sets the four reports apart from what follows.
void WriteReportCommand(CZqTextFile* f, const char* command, const char* save, bool last) {
    f->WriteTextAndBreaks(command, 1);
    f->WriteTextAndBreaks("   VERIFICATION    =(ALL-VERIFICATION)", 1);
    f->WriteTextAndBreaks("   SUMMARY         =(ALL-SUMMARY)", 1);
    if (save) WriteRawKeyword(f, "HOURLY-DATA-SAVE", save);
    f->WriteTextAndBreaks("   ..", last ? 2 : 1);
}

}  // namespace

// Returns a string literal that the caller must not free, or null if the format is unset or
// unknown; the report commands then carry no save keyword.
const char* HourlyDataSaveWord() {
    int format = -1;
    if (!ReadWizInt(Wiz().MainWiz.HrlyRptFormat, &format)) return nullptr;
    switch (format) {
        case 0: return "NO-SAVE";
        case 1: return "BINARY";
        case 2: return "FORMATTED";
        default: return nullptr;
    }
}

// Writes the electric rate, the gas rate, the four report commands and the optional hourly report,
// in that order. The rate writers run inside WriteFuelRate, so the references the lambdas capture
// are still valid then.
void WriteRatesAndReports(ConversionState& state) {
    const WizardDictionary& d = Wiz();
    const auto& m = d.MainWiz;
    int demandKind = -1, demandSeason = -1;
    // Demand options are read only if there is exactly one such object. Otherwise, and when a read
    // fails, they stay -1, which keeps the demand reports from being written.
    if (d.DEERProto.type > 0 && ZIV_GetNumObjects(d.DEERProto.type) == 1) {
        ZIV_SetActiveObjectIndex(d.DEERProto.type, 0);
        if (!ReadWizInt(d.DEERProto.DemandResultOpt, &demandKind)) demandKind = -1;
        if (!ReadWizInt(d.DEERProto.DemandSeasonFlag, &demandSeason)) demandSeason = -1;
    }
    const int electricRates = d.ERateWiz.type > 0 ? ZIV_GetNumObjects(d.ERateWiz.type) : 0;
    const int gasRates = d.FRateWiz.type > 0 ? ZIV_GetNumObjects(d.FRateWiz.type) : 0;
    const Fuel electric{"electric", ".ert", m.ElecUtility, m.ElecRate, m.ElecRateName, electricRates};
    const Fuel gas{"gas", ".grt", m.GasUtility, m.GasRate, m.GasRateName, gasRates};
    WriteFuelRate(state, electric, [&] {
        // The season flag serves as the index of the electric rate whose schedule the demand
        // reports use, so it must be below the number of rates. A kind of -1 passes this test but
        // WriteDemandReports then returns without output.
        const bool seasonal = demandKind != 0 && demandSeason >= 0 && demandSeason < electricRates;
        WriteCustomElectricRates(state);
        if (seasonal) WriteDemandReports(state, demandKind, demandSeason, state.systemNames);
    });
    WriteFuelRate(state, gas, [&] {
        // WriteCustomGasRate reads the active object. A selection already made is kept, and the
        // first gas rate is taken only if none is active.
        if (d.FRateWiz.type > 0 && ZIV_GetActiveObjectIndex(d.FRateWiz.type) < 0)
            ZIV_SetActiveObjectIndex(d.FRateWiz.type, 0);
        WriteCustomGasRate(state);
    });

    CZqTextFile* f = state.file;
    const char* save = HourlyDataSaveWord();
    WriteReportCommand(f, "LOADS-REPORT", save, false);
    WriteReportCommand(f, "SYSTEMS-REPORT", save, false);
    WriteReportCommand(f, "PLANT-REPORT", save, false);
    // The economics report gets no save word, unlike the three before it.
    WriteReportCommand(f, "ECONOMICS-REPORT", nullptr, true);

    int option = 0;
    if (ReadWizInt(m.HrlyRptOption, &option) && option > 0) {
        std::string name;
        // A missing name gets a default, which then serves as both the command's name and the
        // library entry to look up.
        if (!ReadWizText(m.HrlyRptName, &name) || name.empty()) name = "Hourly Report";
        WriteCommandHead(f, "HOURLY-REPORT", name.c_str(), state.collect, state.messages);
        WriteStringKeyword(f, "LIBRARY-ENTRY", name.c_str(), kDoubleQuote);
        WriteCommandEnd(f);
    }
}

}  // namespace bricolar
