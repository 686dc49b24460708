// The loads summary accumulators: the space peak table and the building's
// monthly values that the LS-A .. LS-D writers report at the end of a pass,
// and the monthly blocks of LS-E .. LS-L.
#include "engine/lds/ls_accumulate.h"

#include <algorithm>
#include <span>

#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/prepare.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/runstate.h"
#include "engine/weather.h"

namespace engine {

namespace {

// A summary report is written when the LOADS column orders it and the run
// is not verification-only (the same test as the report headers').
bool ordered(const RunState& rs, int k) {
    const auto& rep = rs.sim.report;
    return rep.i(report::entry(31, 1)) != 1 && rep.i(report::entry(k, 1)) != 0;
}

bool inWindow(const RunState& rs, int firstWord, int lastWord) {
    const auto& p = rs.lds.bldpk;
    const std::int32_t lo = p.i(firstWord), hi = p.i(lastWord);
    if (lo == 0 && hi == 0) return true;
    const std::int32_t h = rs.sim.time.i(time_::kScheduleHour);
    return h >= lo && h <= hi;
}

int monthWord(int row, int month) { return lsrep::kMonthRow * (row - 1) + month; }

// The space-hour words (after the report fold) of the 11 report components
// (sensible) and of the latent parts of components 5, 8, 10 and 11.
constexpr int kSensible[lsrep::kComponents] = {znewhr::kWallConduction, znewhr::kRoofConduction, znewhr::kInteriorGain,
                                               znewhr::kFoldedUnderground, znewhr::kFoldedInfiltration,
                                               znewhr::kWindowConduction, znewhr::kFoldedSolar,
                                               znewhr::kPeopleSensible, znewhr::kFoldedLighting,
                                               znewhr::kEquipSensible, znewhr::kSourceSensible};
constexpr int kLatent[lsrep::kComponents] = {0, 0, 0, 0, znewhr::kInfLatent, 0, 0, znewhr::kPeopleLatent, 0,
                                             znewhr::kEquipLatent, znewhr::kSourceLatent};

// Adds the hour's components to a block (66 words) with factor f.
void addComponents(RunState& rs, float* block, bool heating, float f, auto add) {
    const auto& z = rs.lds.drv.znewhr;
    for (int c = 0; c < lsrep::kComponents; ++c) {
        float v = z.r(kSensible[c]);
        if (c == 0) v += z.r(znewhr::kDoorConduction);
        // The month columns (1 cooling, 2 latent, 3 heating); the year
        // columns 4-6 take each month's sums at its end (monthComponentsToYear).
        const int col = heating ? 3 : 1;
        add(block, col - 1 + 6 * c, f * v);
        if (!heating && kLatent[c] != 0) add(block, 1 + 6 * c, f * z.r(kLatent[c]));
    }
}

// Adds the month columns of a component block (11 components of 6 words:
// three month columns, then the three year columns) to its year columns.
void monthComponentsToYear(float* b) {
    for (int c = 0; c < lsrep::kComponents; ++c)
        for (int col = 0; col < 3; ++col) b[6 * c + 3 + col] += b[6 * c + col];
}

// Runs a writer on a float copy of MONREP and keeps what it left.
template <class F>
void onMonrep(RunState& rs, F writer) {
    std::vector<float> words(lsrep::kMonrepWords);
    for (int k = 1; k <= lsrep::kMonrepWords; ++k) words[static_cast<std::size_t>(k - 1)] = rs.lds.monrep.r(k);
    writer(std::span<float>(words));
    for (int k = 1; k <= lsrep::kMonrepWords; ++k) rs.lds.monrep.setR(k, words[static_cast<std::size_t>(k - 1)]);
}

// LS-H / LS-I: quantity q (1-25), column c (1-4) of a 100-word table.
float& reductionWord(float* t, int q, int c) { return t[4 * (q - 1) + c - 1]; }

// LS-L's hours per day divide by the hours of the month and of the year of
// the pass being reported. They are kept after the spaces' LS-L blocks (the
// last two words of the management vector), so that each pass counts its
// own hours: the driver's HRCNTL counts the hours of every real pass.
constexpr std::size_t kHourCounts = 2;
std::span<float> hourCounts(LsAccumulators& a) {
    return std::span<float>(a.management).subspan(a.management.size() - kHourCounts);
}

}  // namespace

void lsAddReduction(float* t, int hour, float full, float dimmed) {
    const int g = std::clamp((hour + 1) / 2, 1, 12);
    for (const int q : {g, 13})
        for (int c = 1; c <= 2; ++c) {
            reductionWord(t, q, c) += full - dimmed;
            reductionWord(t, q, c + 2) += full;
        }
    for (int c = 1; c <= 2; ++c) {
        float& value = reductionWord(t, 13 + g, c);
        float& peak = reductionWord(t, 13 + g, c + 2);
        const float dimmedPeak = std::max(peak - value, dimmed);
        peak = std::max(peak, full);
        value = peak - dimmedPeak;
    }
}

void lsPrepare(RunState& rs) {
    auto& a = rs.lds.lsacc;
    const std::int32_t nsp = std::max(0, rs.lds.size.i(size_::kNsp));
    a.peaks.assign(static_cast<std::size_t>(nsp) * lsrep::kPeakRow, 0.0f);
    a.spaces.resize(static_cast<std::size_t>(nsp));
    const auto& l = rs.lds;
    for (std::int32_t n = 1; n <= nsp; ++n)
        a.spaces[static_cast<std::size_t>(n - 1)] =
            l.ptrbgn.i(ptrbgn::kIspb) + l.isplst.i(isplst::kIndex + n - 1) * l.lens.i(lens::kMzlen);
    rs.lds.monrep.clear();
    a.components.assign(static_cast<std::size_t>(nsp) * lsrep::kComponentBlock, 0.0f);
    a.fuels.assign(static_cast<std::size_t>(nsp + 1) * lsrep::kFuelBlock, 0.0f);
    // The daylit spaces' blocks, by the serial of space word 117. The
    // daylighting set-up (DCOF) numbers the daylit spaces 1, 2, ... only after
    // this point, when the word still holds the input's flag (1 for every
    // daylit space): one block for each space the set-up will number.
    std::int32_t serials = 0, flagged = 0;
    for (const std::int32_t sp : a.spaces) {
        serials = std::max(serials, rs.aa.i(sp + ldsrec::space::kDaylighting));
        if (codeWord(rs.aa.w(sp + ldsrec::space::kDaylighting)) != 0) ++flagged;
    }
    serials = std::max(serials, flagged);
    a.daylight.assign(static_cast<std::size_t>(serials) * lsrep::kDaylightBlock, 0.0f);
    a.frequency.assign(static_cast<std::size_t>(serials) * lsrep::kFrequencyBlock, 0.0f);
    a.reduction.assign(static_cast<std::size_t>(serials) * lsrep::kReductionBlock, 0.0f);
    a.management.assign(static_cast<std::size_t>(nsp) * lsrep::kManagementBlock + kHourCounts, 0.0f);
    a.hour = {};
    a.buildingFull = a.buildingDimmed = 0.0f;
}

DaylightStats lsDaylightStats(RunState& rs) {
    auto& a = rs.lds.lsacc;
    return DaylightStats{std::span<float>(a.daylight), std::span<float>(a.frequency)};
}

void lsStartPass(RunState& rs) {
    auto& a = rs.lds.lsacc;
    std::fill(a.peaks.begin(), a.peaks.end(), 0.0f);
    std::fill(a.components.begin(), a.components.end(), 0.0f);
    std::fill(a.fuels.begin(), a.fuels.end(), 0.0f);
    std::fill(a.daylight.begin(), a.daylight.end(), 0.0f);
    std::fill(a.frequency.begin(), a.frequency.end(), 0.0f);
    std::fill(a.reduction.begin(), a.reduction.end(), 0.0f);
    std::fill(a.management.begin(), a.management.end(), 0.0f);
    a.buildingFull = a.buildingDimmed = 0.0f;
    rs.lds.monrep.clear();
    rs.lds.bldpk.clear(1, bldpk::kLastPeakWord);
}

void lsSpaceHour(RunState& rs, std::int32_t number, float m, bool inBuilding) {
    auto& a = rs.lds.lsacc;
    if (number < 1 || static_cast<std::size_t>(number) * lsrep::kPeakRow > a.peaks.size()) return;
    const std::size_t i = static_cast<std::size_t>(number - 1);
    const auto& z = rs.lds.drv.znewhr;
    const auto& w = rs.sim.weath;
    const auto& t = rs.sim.time;
    const float load = z.r(znewhr::kSensibleLoad);
    // LS-E (the space), LS-F (the building).
    auto addF = [](float* b, int at, float v) { b[at] += v; };
    if (ordered(rs, 20)) addComponents(rs, a.components.data() + i * lsrep::kComponentBlock, load <= 0.0f, 1.0f, addF);
    if (ordered(rs, 21) && inBuilding) {
        auto& mr = rs.lds.monrep;
        auto addW = [&mr](float*, int at, float v) {
            const int word = lsrep::kBuildingComponents + at;
            mr.setR(word, mr.r(word) + v);
        };
        addComponents(rs, nullptr, load < 0.0f, m, addW);
    }
    // LS-K: the space's and (times the multipliers) the building's. The
    // hours add to the month column; each month's sum joins the year column
    // at the month's end (single-precision hourly adds into a year's sum
    // would drift by a unit in the last printed digit).
    const std::size_t nsp = a.spaces.size();
    const float q[lsrep::kFuelQuantities] = {z.r(znewhr::kLightingPower) - z.r(znewhr::kTaskPart), z.r(znewhr::kTaskPart),
                                             z.r(znewhr::kEquipPower) - z.r(znewhr::kElectricSource),
                                             z.r(znewhr::kElectricSource), z.r(znewhr::kSourcePower2),
                                             z.r(znewhr::kSourcePower3)};
    for (int k = 0; k < lsrep::kFuelQuantities; ++k) {
        float* s = a.fuels.data() + i * lsrep::kFuelBlock + 2 * k;
        float* b = a.fuels.data() + nsp * lsrep::kFuelBlock + 2 * k;
        s[0] += q[k];
        b[0] += m * q[k];
    }
    // LS-H (a daylit space) and LS-I (the building) by the clock hour.
    const auto& h = a.hour;
    const std::int32_t serial = rs.aa.i(a.spaces[i] + ldsrec::space::kDaylighting);
    if (serial > 0 && static_cast<std::size_t>(serial) * lsrep::kReductionBlock <= a.reduction.size())
        lsAddReduction(a.reduction.data() + static_cast<std::size_t>(serial - 1) * lsrep::kReductionBlock,
                     t.i(time_::kHour), h.lightingFull, h.lightingDimmed);
    if (inBuilding) {
        a.buildingFull += m * h.lightingFull;
        a.buildingDimmed += m * h.lightingDimmed;
    }
    // LS-L: shading closed (the hour record's flag), transmitted, absorbed.
    if (a.management.size() >= (i + 1) * lsrep::kManagementBlock) {
        float* b = a.management.data() + i * lsrep::kManagementBlock;
        const float q[lsrep::kManagementQuantities] = {z.i(znewhr::kShadeClosed) != 0 ? 1.0f : 0.0f, h.transmitted,
                                                       h.absorbed};
        for (int k = 0; k < lsrep::kManagementQuantities; ++k) b[2 * k] += q[k];   // the month column
    }
    // The space peaks.
    float* r = a.peaks.data() + i * lsrep::kPeakRow - 1;  // r[k]: word k
    const float packed = static_cast<float>(t.i(time_::kMonth) * 1024 + t.i(time_::kDay) * 32 + t.i(time_::kHour));
    // A load of 0 counts as heating; ties take the later hour.
    const bool heating = load <= 0.0f;
    if (heating) {
        if (!inWindow(rs, bldpk::kHeatFirstHour, bldpk::kHeatLastHour) || !(load <= r[bldpk::kHeatLoad])) return;
    } else if (!inWindow(rs, bldpk::kCoolFirstHour, bldpk::kCoolLastHour) || !(r[bldpk::kCoolLoad] <= load)) {
        return;
    }
    r[heating ? bldpk::kHeatLoad : bldpk::kCoolLoad] = load;
    r[heating ? bldpk::kHeatSecond : bldpk::kCoolSecond] = z.r(znewhr::kLatentLoad);
    r[heating ? bldpk::kHeatTime : bldpk::kCoolTime] = packed;
    r[heating ? bldpk::kHeatDryBulb : bldpk::kCoolDryBulb] = w.r(wth::kDryBulb);
    r[heating ? bldpk::kHeatWetBulb : bldpk::kCoolWetBulb] = w.r(wth::kWetBulb);
    r[heating ? bldpk::kHeatSolar : bldpk::kCoolSolar] = w.r(wth::kSolarA);
    r[heating ? bldpk::kHeatCloud : bldpk::kCoolCloud] = w.r(wth::kCloudAmount);
    r[heating ? bldpk::kHeatWind : bldpk::kCoolWind] = z.r(znewhr::kWind);
    const int first = heating ? bldpk::kHeatComponents : bldpk::kCoolComponents;
    const int n = heating ? bldpk::kHeatComponentCount : bldpk::kCoolComponentCount;
    for (int c = 0; c < n; ++c) r[first + c] = z.r(znewhr::kWallConduction + c);
    r[heating ? lspeak::kHeatFlow : lspeak::kCoolFlow] = z.r(znewhr::kInfFlow);
    r[heating ? lspeak::kHeatReturnLight : lspeak::kCoolReturnLight] = z.r(znewhr::kLightToReturn);
}

void lsBuildingHour(RunState& rs) {
    const auto& b = rs.lds.drv.bldhrv;
    const auto& w = rs.sim.weath;
    const auto& t = rs.sim.time;
    const std::int32_t m = t.i(time_::kMonth);
    if (m < 1 || m > 12) return;
    const float heat = b.r(bldhrv::kHeating), cool = b.r(bldhrv::kCooling), power = b.r(bldhrv::kInternalPower);
    auto& mr = rs.lds.monrep;
    auto get = [&](int row) { return mr.r(monthWord(row, m)); };
    auto set = [&](int row, float v) { mr.setR(monthWord(row, m), v); };
    set(1, get(1) + cool);
    set(7, get(7) + heat);
    set(13, get(13) + power);
    // Monthly peaks keep the earlier hour (strict tests), from 0.
    auto peak = [&](int first) {
        set(first, static_cast<float>(t.i(time_::kDay)));
        set(first + 1, static_cast<float>(t.i(time_::kHour)));
        set(first + 2, w.r(wth::kDryBulb));
        set(first + 3, w.r(wth::kWetBulb));
    };
    if (inWindow(rs, bldpk::kCoolFirstHour, bldpk::kCoolLastHour) && cool > get(6)) {
        set(6, cool);
        peak(2);
    }
    if (inWindow(rs, bldpk::kHeatFirstHour, bldpk::kHeatLastHour) && heat < get(12)) {
        set(12, heat);
        peak(8);
    }
    if (power > get(14)) set(14, power);
    // LS-I: the building's lighting of the hour, whether or not its spaces
    // are daylit (a run without daylit spaces does not write it).
    auto& a = rs.lds.lsacc;
    if (!a.reduction.empty()) {
        std::vector<float> table(lsrep::kReductionBlock);
        for (int k = 0; k < lsrep::kReductionBlock; ++k)
            table[static_cast<std::size_t>(k)] = mr.r(lsrep::kBuildingDaylight + k);
        lsAddReduction(table.data(), t.i(time_::kHour), a.buildingFull, a.buildingDimmed);
        for (int k = 0; k < lsrep::kReductionBlock; ++k)
            mr.setR(lsrep::kBuildingDaylight + k, table[static_cast<std::size_t>(k)]);
    }
    a.buildingFull = a.buildingDimmed = 0.0f;
    // LS-L's hours of the month and of the year.
    if (a.management.size() >= kHourCounts)
        for (float& h : hourCounts(a)) h += 1.0f;
}

namespace {

// LS-G .. LS-J, when a space is daylit and each is ordered.
void daylightReports(RunState& rs, int mode, std::int32_t pass) {
    auto& a = rs.lds.lsacc;
    if (a.daylight.empty()) return;
    const std::span<const std::int32_t> spaces(a.spaces);
    if (ordered(rs, 22)) RLSG(rs, mode, pass, spaces, a.daylight);
    if (ordered(rs, 23)) RLSH(rs, mode, pass, spaces, a.reduction);
    if (ordered(rs, 24)) onMonrep(rs, [&](std::span<float> w) { RLSI(rs, mode, pass, w); });
    if (ordered(rs, 25)) RLSJ(rs, mode, pass, spaces, a.frequency);
}

}  // namespace

void lsFinalReports(RunState& rs) {
    const std::int32_t nd = rs.lds.size.i(size_::kNdesdy);
    const std::int32_t pass = lsPass(rs, nd);
    auto& a = rs.lds.lsacc;
    const std::span<const std::int32_t> spaces(a.spaces);
    const std::span<const float> table(a.peaks);
    if (ordered(rs, 16)) RLSA(rs, pass, spaces, table);
    if (ordered(rs, 17)) RLSB(rs, pass, spaces, table);
    if (ordered(rs, 18)) RLSC(rs, pass);
    if (ordered(rs, 19)) {
        // The writer scales the month rows as it writes: it works on a copy.
        std::vector<float> monthly(lsrep::kMonrepWords);
        for (int k = 1; k <= lsrep::kMonrepWords; ++k) monthly[static_cast<std::size_t>(k - 1)] = rs.lds.monrep.r(k);
        RLSD(rs, pass, monthly);
    }
    if (ordered(rs, 20)) RLSE(rs, 3, pass, spaces, a.components);
    if (ordered(rs, 21)) onMonrep(rs, [&](std::span<float> w) { RLSF(rs, 3, pass, w); });
    daylightReports(rs, 3, pass);
    if (ordered(rs, 26)) RLSK(rs, 3, pass, spaces, a.fuels);
    if (ordered(rs, 27) && a.management.size() >= kHourCounts) RLSL(rs, 3, pass, spaces, a.management, hourCounts(a));
}

void lsMonthReports(RunState& rs, int mode) {
    const std::int32_t pass = lsPass(rs, rs.lds.size.i(size_::kNdesdy));
    auto& a = rs.lds.lsacc;
    const std::span<const std::int32_t> spaces(a.spaces);
    if (ordered(rs, 20)) {
        if (mode == 2)
            for (std::size_t b = 0; b + lsrep::kComponentBlock <= a.components.size(); b += lsrep::kComponentBlock)
                monthComponentsToYear(a.components.data() + b);
        RLSE(rs, mode, pass, spaces, a.components);
    }
    if (ordered(rs, 21))
        onMonrep(rs, [&](std::span<float> w) {
            if (mode == 2) monthComponentsToYear(w.data() + lsrep::kBuildingComponents - 1);
            RLSF(rs, mode, pass, w);
        });
    daylightReports(rs, mode, pass);
    if (ordered(rs, 26)) {
        if (mode == 2)
            for (std::size_t k = 0; k + 1 < a.fuels.size(); k += 2) a.fuels[k + 1] += a.fuels[k];
        RLSK(rs, mode, pass, spaces, a.fuels);
    }
    if (ordered(rs, 27) && a.management.size() >= kHourCounts) {
        if (mode == 2)
            for (std::size_t k = 0; k + 1 < a.management.size() - kHourCounts; k += 2) a.management[k + 1] += a.management[k];
        RLSL(rs, mode, pass, spaces, a.management, hourCounts(a));
    }
}

}  // namespace engine
