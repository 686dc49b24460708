// The loads summary accumulators: the space peak table and the building's
// monthly values that the LS-A .. LS-D writers report at the end of a pass.
#include "engine/lds/ls_accumulate.h"

#include <algorithm>
#include <span>

#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/driver_blocks.h"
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

// The space-hour words of the 11 report components (sensible) and of the
// latent parts of components 5, 8, 10 and 11.
constexpr int kSensible[lsrep::kComponents] = {znewhr::kWallConduction, znewhr::kRoofConduction, znewhr::kInteriorGain,
                                               znewhr::kUgFloor, znewhr::kRoofDelayed, znewhr::kWindowConduction,
                                               znewhr::kWallDelayed, znewhr::kPeopleSensible, znewhr::kUgWall,
                                               znewhr::kEquipSensible, znewhr::kSourceSensible};
constexpr int kLatent[lsrep::kComponents] = {0, 0, 0, 0, znewhr::kInfLatent, 0, 0, znewhr::kPeopleLatent, 0,
                                             znewhr::kEquipLatent, znewhr::kSourceLatent};

// Adds the hour's components to a block (66 words) with factor f.
void addComponents(RunState& rs, float* block, bool heating, float f, auto add) {
    const auto& z = rs.lds.drv.znewhr;
    for (int c = 0; c < lsrep::kComponents; ++c) {
        float v = z.r(kSensible[c]);
        if (c == 0) v += z.r(znewhr::kDoorConduction);
        const int col = heating ? 3 : 1;
        add(block, col - 1 + 6 * c, f * v);
        add(block, col + 2 + 6 * c, f * v);
        if (!heating && kLatent[c] != 0) {
            add(block, 1 + 6 * c, f * z.r(kLatent[c]));
            add(block, 4 + 6 * c, f * z.r(kLatent[c]));
        }
    }
}

// Runs a writer on a float copy of MONREP and keeps what it left.
template <class F>
void onMonrep(RunState& rs, F writer) {
    std::vector<float> words(lsrep::kMonrepWords);
    for (int k = 1; k <= lsrep::kMonrepWords; ++k) words[static_cast<std::size_t>(k - 1)] = rs.lds.monrep.r(k);
    writer(std::span<float>(words));
    for (int k = 1; k <= lsrep::kMonrepWords; ++k) rs.lds.monrep.setR(k, words[static_cast<std::size_t>(k - 1)]);
}

}  // namespace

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
    // The daylit spaces' blocks, by the serial of space word 117.
    std::int32_t serials = 0;
    for (const std::int32_t sp : a.spaces) serials = std::max(serials, rs.aa.i(sp + ldsrec::space::kDaylighting));
    a.daylight.assign(static_cast<std::size_t>(serials) * lsrep::kDaylightBlock, 0.0f);
    a.frequency.assign(static_cast<std::size_t>(serials) * lsrep::kFrequencyBlock, 0.0f);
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
    // LS-K: the space's and (times the multipliers) the building's.
    const std::size_t nsp = a.spaces.size();
    const float q[lsrep::kFuelQuantities] = {z.r(znewhr::kLightingPower) - z.r(znewhr::kTaskPart), z.r(znewhr::kTaskPart),
                                             z.r(znewhr::kEquipPower) - z.r(znewhr::kElectricSource),
                                             z.r(znewhr::kElectricSource), z.r(znewhr::kSourcePower2),
                                             z.r(znewhr::kSourcePower3)};
    for (int k = 0; k < lsrep::kFuelQuantities; ++k) {
        float* s = a.fuels.data() + i * lsrep::kFuelBlock + 2 * k;
        float* b = a.fuels.data() + nsp * lsrep::kFuelBlock + 2 * k;
        s[0] += q[k];
        s[1] += q[k];
        b[0] += m * q[k];
        b[1] += m * q[k];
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
}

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
    if (!a.daylight.empty() && ordered(rs, 22)) RLSG(rs, 3, pass, spaces, a.daylight);
    if (!a.frequency.empty() && ordered(rs, 25)) RLSJ(rs, 3, pass, spaces, a.frequency);
    if (ordered(rs, 26)) RLSK(rs, 3, pass, spaces, a.fuels);
}

void lsMonthReports(RunState& rs, int mode) {
    const std::int32_t pass = lsPass(rs, rs.lds.size.i(size_::kNdesdy));
    auto& a = rs.lds.lsacc;
    const std::span<const std::int32_t> spaces(a.spaces);
    if (ordered(rs, 20)) RLSE(rs, mode, pass, spaces, a.components);
    if (ordered(rs, 21)) onMonrep(rs, [&](std::span<float> w) { RLSF(rs, mode, pass, w); });
    if (!a.daylight.empty() && ordered(rs, 22)) RLSG(rs, mode, pass, spaces, a.daylight);
    if (!a.frequency.empty() && ordered(rs, 25)) RLSJ(rs, mode, pass, spaces, a.frequency);
    if (ordered(rs, 26)) RLSK(rs, mode, pass, spaces, a.fuels);
}

}  // namespace engine
