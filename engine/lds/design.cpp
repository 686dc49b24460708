// Design days (DESDAY, DESWTH) and the loads design file (DESFOU).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/calendar.h"
#include "engine/design_file.h"
#include "engine/fault.h"
#include "engine/lds/blocks.h"
#include "engine/lds/design_words.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/loads.h"
#include "engine/lds/prepare.h"
#include "engine/lds/sun.h"
#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/weather.h"

namespace engine {

namespace {

bool undefinedValue(const RunState& rs, Word w) {
    return w.i() == rs.lds.const_.w(const_::kUndefined).i() || w.r() == -99999.0f;
}

std::int32_t currentDesignDay(const RunState& rs) {
    const std::int32_t d = rs.lds.drv.deshq.i(deshq::kCurrent);
    if (d < 1 || d > deshq::kMaxDays) throw BadPointer("design day", d, 1, deshq::kMaxDays);
    return d;
}

// The design day's definition: the two days of DESW, a third day takes the
// second's words (DESW holds two).
int deswWord(std::int32_t day, int k) { return desw::word(std::min(day, 2), k); }

// The air side's Trombe-wall record of a sunspace-type gap wall before its
// first hour: the channel, the glazing, the vents and the wall's conduction
// terms (design_file::trombe). The wall's response factors become the
// record's terms: outside factor k is the channel face's X(k + 1), cross
// factor k the inner face's Y(k + 1), and beyond the last the common ratio
// carries both on. The wall starts at rest at the space's temperature tref
// (F): its faces at tref, no flux.
std::vector<Word> trombeBlock(const RunState& rs, std::int64_t wall, float tref) {
    namespace Wl = ldw::wall;
    namespace C = ldw::construction;
    namespace T = design_file::trombe;
    const auto& aa = rs.aa;
    const std::int64_t cons = aa.i(wall + Wl::kConstruction);
    const std::int32_t n = cons > 0 ? std::max(0, codeWord(aa.w(cons + C::kTerms))) : 0;
    std::vector<Word> b(static_cast<std::size_t>(T::words(n)));
    auto set = [&](int k, float v) { b[static_cast<std::size_t>(k)].setR(v); };
    const float gross = aa.r(wall + Wl::kGapArea);
    // The massive wall stands behind the whole of the gap wall, the glazing
    // in front of it included.
    set(T::kArea, gross * aa.r(wall + Wl::kMultiplier));
    set(T::kHeight, aa.i(wall + Wl::kGapFlag) != 0 ? std::sqrt(std::max(gross, 0.0f)) : aa.r(wall + Wl::kGapHeight));
    set(T::kGap, aa.r(wall + Wl::kGapWidth));
    // The glazing in front: its first window's glass (simple glass its
    // conductance, layered glass its centre-of-glass value in SI units).
    float ug = 0.0f;
    if (codeWord(aa.w(wall + Wl::kWindowCount)) > 0) {
        const std::int64_t g = aa.i(aa.i(wall + Wl::kFirstWindow) + ldw::window::kGlassType);
        if (g > 0) ug = codeWord(aa.w(g + ldw::glass::kForm)) >= 1 ? aa.r(g + 44) / 5.67826f : aa.r(g + 11);
    }
    set(T::kGlazingU, ug);
    set(T::kVentLow, aa.r(wall + Wl::kVentAreaLow));
    set(T::kVentHigh, aa.r(wall + Wl::kVentAreaHigh));
    set(T::kEmissivity, aa.r(wall + Wl::kGapEmissivity));
    set(T::kVentHeight, aa.r(wall + Wl::kVentHeight));
    b[T::kTerms].setI(n);
    set(T::kRatio, n > 0 ? aa.r(cons + C::kRatio) : 0.0f);
    set(T::kInnerGlassT, tref);
    for (std::int32_t k = 0; k < n; ++k) {
        set(T::kSurfaceT + k, tref);
        set(T::kSurfaceT + n + k, aa.r(cons + C::outsideFactor(k)));
        set(T::kSurfaceT + 2 * n + k, aa.r(cons + C::crossFactor(k)));
    }
    return b;
}

}  // namespace

void DESDAY(RunState& rs) {
    auto& l = rs.lds;
    auto& q = l.drv.deshq;
    const std::int32_t d = currentDesignDay(rs);
    auto& dw = l.desw;
    const float P = l.bldva.r(bldva::kPressure);
    const float tmax = dw.r(deswWord(d, desw::kDryBulbHigh));
    const float range = dw.r(deswWord(d, desw::kRange));
    // Humidity ratio of the day.
    float W;
    const Word wbWord = dw.w(deswWord(d, desw::kWetBulb));
    if (!undefinedValue(rs, wbWord)) {
        const float wb = wbWord.r();
        const float p = PPWVM1(wb);
        const float ws = 0.62198f * p / (P - p);
        W = ((1093.0f - 0.556f * wb) * ws - 0.24f * (tmax - wb)) / (1093.0f + 0.44f * tmax - wb);
    } else {
        const float p = 0.5f * PPWVM1(tmax);
        W = 0.62198f * p / (P - p);
    }
    // The daily cycle.
    float tmin = tmax - range;
    float hmin = dw.r(deswWord(d, desw::kHourMin)), hmax = dw.r(deswWord(d, desw::kHourMax));
    if (undefinedValue(rs, dw.w(deswWord(d, desw::kHourMin))) || hmin < 1.0f || hmin > 24.0f) hmin = 6.0f;
    if (undefinedValue(rs, dw.w(deswWord(d, desw::kHourMax))) || hmax < 1.0f || hmax > 24.0f) hmax = 15.0f;
    float hi = tmax;
    if (hmax < hmin) SWITCH(tmin, hi, hmin, hmax);
    float t[24];
    TCYCLE(tmin, hi, hmin, hmax, t);
    auto value = [&](int k, float fallback) {
        const Word w = dw.w(deswWord(d, k));
        return undefinedValue(rs, w) ? fallback : w.r();
    };
    const float wind = value(desw::kWindSpeed, 0.0f);
    const float cloud = value(desw::kCloud, 0.0f);
    for (int h = 1; h <= 24; ++h) {
        const float T = t[h - 1];
        const float ps = PPWVM1(T);
        const float wsat = 0.62198f * ps / (P - ps);
        const float wh = std::min(W, wsat);
        const float enthalpy = (0.444f * T + 1061.0f) * wh + 0.24f * T;
        float wb = WBF(enthalpy, P);
        float dp = DEWPT(wh, P);
        // A saturated hour: wet-bulb and dew point are the dry-bulb.
        if (wh >= wsat) wb = dp = T;
        wb = std::min(wb, T);
        dp = std::min(dp, T);
        q.setR(deshq::hourWord(d, deshq::kDryBulb, h), T);
        q.setR(deshq::hourWord(d, deshq::kWetBulb, h), wb);
        q.setR(deshq::hourWord(d, deshq::kDewPoint, h), dp);
        q.setR(deshq::hourWord(d, deshq::kWind, h), wind);
        q.setR(deshq::hourWord(d, deshq::kCloud, h), cloud);
        l.drv.bldhrv.setR(bldhrv::designHumidity(d, h), wh);
    }
    // The month's site values and the ground temperature.
    const std::int32_t month = std::clamp(static_cast<std::int32_t>(value(desw::kMonth, 1.0f)), 1, 12);
    auto& w = rs.sim.weath;
    const Word clear = w.w(wth::kInputClearness + month);
    float clearness = undefinedValue(rs, clear) || clear.r() <= 0.0f ? 1.0f : clear.r();
    const Word ground = w.w(wth::kInputGround + month);
    // Input ground temperatures are Rankine once the loads set-up ran.
    float groundF = undefinedValue(rs, ground) ? tmax - range * 0.5f : ground.r() - 460.0f;
    if (undefinedValue(rs, dw.w(deswWord(d, desw::kGroundT)))) {
        dw.setR(deswWord(d, desw::kGroundT), groundF);
    }
    if (d <= 2) {
        dw.setR(deswWord(d, deswx::kSite1), clearness);
        dw.setR(deswWord(d, deswx::kSite2), 0.0f);
    }
    q.w(deshq::leadingWord(d)) = dw.w(deswWord(d, desw::kLeading));
}

void DESWTH(RunState& rs) {
    auto& l = rs.lds;
    const auto& q = l.drv.deshq;
    // Without a design day set up the weather stays as it is.
    if (q.i(deshq::kCurrent) < 1) return;
    const std::int32_t d = currentDesignDay(rs);
    const std::int32_t h = std::clamp(rs.sim.time.i(time_::kHour), 1, 24);
    auto& w = rs.sim.weath;
    const float db = q.r(deshq::hourWord(d, deshq::kDryBulb, h));
    const float P = l.bldva.r(bldva::kPressure);
    const float wh = l.drv.bldhrv.r(bldhrv::designHumidity(d, h));
    w.setR(wth::kDryBulb, db);
    w.setR(wth::kWetBulb, q.r(deshq::hourWord(d, deshq::kWetBulb, h)));
    w.setR(wth::kDewPoint, q.r(deshq::hourWord(d, deshq::kDewPoint, h)));
    w.setR(wth::kPressure, P);
    w.setR(wth::kHumidity, wh);
    w.setR(wth::kEnthalpy, (0.444f * db + 1061.0f) * wh + 0.24f * db);
    w.setR(wth::kWindSpeed, q.r(deshq::hourWord(d, deshq::kWind, h)));
    w.setR(wth::kCloudAmount, q.r(deshq::hourWord(d, deshq::kCloud, h)));
    // Wind direction in degrees from north: the nearest of the 16 codes.
    const Word dir = l.desw.w(deswWord(d, desw::kWindDirection));
    const float deg = undefinedValue(rs, dir) ? 0.0f : dir.r();
    std::int32_t code = static_cast<std::int32_t>(std::lround(deg / 22.5f)) % 16;
    if (code < 0) code += 16;
    w.setI(wth::kWindDirCode, code);
    w.setR(wth::kClearness, l.desw.r(deswWord(d, deswx::kSite1)));
    w.setI(wth::kCloudType, static_cast<std::int32_t>(l.desw.r(deswWord(d, deswx::kSite2))));
    w.setI(wth::kRain, 0);
    w.setI(wth::kSnow, 0);
    w.setR(wth::kDryBulbR, db + 460.0f);
    w.setR(wth::kGroundTemp, l.desw.r(deswWord(d, desw::kGroundT)) + 460.0f);
}

void DESFOU(RunState& rs, std::int64_t a, std::int64_t, std::int64_t) {
    namespace P = ldw::space;
    namespace Wl = ldw::wall;
    namespace Dr = ldw::door;
    namespace C = ldw::construction;
    auto& l = rs.lds;
    auto& aa = rs.aa;
    const std::int32_t nsp = l.size.i(size_::kNsp);
    const std::int32_t niw = l.size.i(size_::kNiw);
    const std::int32_t mx = l.lens.i(lens::kMxlen), md = l.lens.i(lens::kMdrlen);
    std::vector<Word> rec2;
    // The run block's header: the periods.
    for (int k = 0; k < 90; ++k) rec2.push_back(rs.sim.irunpd.w(irunpd::periodWord(1) + k));
    std::int32_t walls = 0;
    // The wall-data words: one block for each space with a sunspace-type
    // gap wall (its first one; the writer allows one), in space-list order.
    std::vector<Word> wallData;
    for (std::int32_t k = 0; k < nsp; ++k) {
        const std::int32_t number = l.isplst.i(isplst::kOrder + k);
        const std::int64_t sp = static_cast<std::int64_t>(l.ptrbgn.i(ptrbgn::kIspb)) +
                                static_cast<std::int64_t>(l.isplst.i(isplst::kIndex + number - 1)) * l.lens.i(lens::kMzlen);
        // A(1..60) from the caller's per-space block (its word j at base + j).
        std::vector<Word> A(61);
        const std::int64_t base = a > 0 ? a + 60 * static_cast<std::int64_t>(k) : 0;
        if (base > 0)
            for (int j = 1; j <= 60; ++j) A[static_cast<std::size_t>(j)] = aa.w(base + j);
        auto R = [&](int j) { return A[static_cast<std::size_t>(j)].r(); };
        auto set = [&](int j, float v) { A[static_cast<std::size_t>(j)].setR(v); };
        const std::vector<Word> caller = A;
        auto callerR = [&](int j) { return caller[static_cast<std::size_t>(j)]; };
        for (int j = 0; j < 4; ++j) A[static_cast<std::size_t>(1 + j)] = aa.w(sp + j);
        const std::int64_t wf = l.size.i(size_::kNwf) > 0 ? aa.i(sp + P::kWeighting) : 0;
        for (int j = 6; j <= 11; ++j) A[static_cast<std::size_t>(j)] = wf > 0 ? aa.w(wf + j - 2) : Word{};
        for (int j = 12; j <= 19; ++j) set(j, 0.0f);
        // The temperature the space's loads are calculated at (F): the air
        // side's reference temperature of the zone.
        set(12, aa.r(sp + P::kTemperature) - 460.0f);
        const std::int32_t method = codeWord(aa.w(sp + P::kInfMethod));
        if (method == 3) {
            set(17, aa.r(sp + P::kMethod3));
            set(18, aa.r(sp + P::kMethod3 + 1) * 250.0f);
            set(19, aa.r(sp + P::kMethod3 + 2));
        } else if (method == 4) {
            set(17, aa.r(sp + P::kLeakageArea));
            set(18, aa.r(sp + P::kWindCoefficient));
            set(19, aa.r(sp + P::kStackCoefficient));
        }
        // The exterior envelope's conductance with a fixed outside film.
        float ua = 0.0f;
        const std::int32_t nw = codeWord(aa.w(sp + P::kWallCount));
        for (std::int32_t iw = 0; iw < nw; ++iw) {
            const std::int64_t wall = aa.i(sp + P::kFirstWall) + static_cast<std::int64_t>(iw) * mx;
            const float u = aa.r(aa.i(wall + Wl::kConstruction) + C::kUValue);
            const float m = aa.r(wall + Wl::kMultiplier);
            if (u > 0.0f) ua += aa.r(wall + Wl::kArea) * m / (1.0f / u + 0.4f);
            const std::int32_t nd = codeWord(aa.w(wall + Wl::kDoorCount));
            for (std::int32_t j = 0; j < nd; ++j) {
                const std::int64_t dr = aa.i(wall + Wl::kFirstDoor) + static_cast<std::int64_t>(j) * md;
                const float ud = aa.r(aa.i(dr + Dr::kConstruction) + C::kUValue);
                if (ud > 0.0f) ua += aa.r(dr + Dr::kArea) * m * aa.r(dr + Dr::kMultiplier) / (1.0f / ud + 0.4f);
            }
            ++walls;
        }
        set(20, ua);
        set(21, aa.r(sp + P::kInteriorGain));
        A[22] = callerR(7);
        A[23] = callerR(2);
        A[27] = callerR(3);
        A[28] = callerR(8);
        A[29] = callerR(24);
        A[31] = callerR(25);
        set(24, aa.r(sp + P::kFloorArea));
        set(25, aa.r(sp + P::kVolume));
        set(26, aa.r(sp + P::kPeople));
        A[30] = callerR(42);
        A[32] = callerR(43);
        set(35, aa.r(sp + P::kLightToOther) / (aa.r(sp + P::kLightToSpace) + 0.0001f));
        set(36, aa.r(sp + P::kMultiplier));
        set(37, aa.r(sp + P::kFloorMultiplier));
        for (int j = 0; j < 5; ++j) {
            A[static_cast<std::size_t>(39 + j)] = wf > 0 ? aa.w(wf + 30 + j) : Word{};
            A[static_cast<std::size_t>(44 + j)] = wf > 0 ? aa.w(wf + 10 + j) : Word{};
        }
        (void)R;
        set(design_file::rec2::kSpaceTrombe, 0.0f);
        if (aa.i(sp + P::kSunspaceWall) != 0)
            for (std::int32_t iw = 0; iw < nw; ++iw) {
                const std::int64_t wall = aa.i(sp + P::kFirstWall) + static_cast<std::int64_t>(iw) * mx;
                if (codeWord(aa.w(wall + Wl::kType)) != 4) continue;
                set(design_file::rec2::kSpaceTrombe, static_cast<float>(wallData.size() + 1));
                const auto b = trombeBlock(rs, wall, aa.r(sp + P::kTemperature) - 460.0f);
                wallData.insert(wallData.end(), b.begin(), b.end());
                break;
            }
        set(design_file::rec2::kSpaceWallWords, static_cast<float>(wallData.size()));
        if (base > 0)
            for (int j = 1; j <= 60; ++j) aa.w(base + j) = A[static_cast<std::size_t>(j)];
        for (int j = 1; j <= 50; ++j) rec2.push_back(A[static_cast<std::size_t>(j)]);
        // B(1): where the space's record starts in an hour block of the
        // hand-over day record, plus 1 (the records differ in length).
        rec2.push_back(Word::fromR(static_cast<float>(aa.i(sp + P::kBufferOffset) + 1)));
        rec2.push_back(aa.w(sp + 17));                           // B(2): the space's floor height
    }
    // Interior walls: the two spaces, the conductance and two words each.
    if (niw <= 0) {
        rec2.push_back(Word::fromR(0.0f));
    } else {
        const std::int64_t iwb = l.ptrbgn.i(ptrbgn::kIiwb);
        for (std::int32_t k = 0; k < niw; ++k) {
            const std::int64_t w = iwb + static_cast<std::int64_t>(k) * l.lens.i(lens::kMiwlen);
            const std::int64_t sa = aa.i(w + 14), sb = aa.i(w + 15);
            const float u = aa.r(aa.i(w + 66) + C::kUValue);
            const float film = codeWord(aa.w(w + 57)) == 1 ? 0.0f : aa.r(w + 18);
            rec2.push_back(sa > 0 ? aa.w(sa + P::kNumber) : Word::fromI(0));
            rec2.push_back(sb > 0 ? aa.w(sb + P::kNumber) : Word::fromI(0));
            rec2.push_back(Word::fromR(u > 0.0f ? aa.r(w + 16) / (1.0f / u + film) : 0.0f));
            rec2.push_back(aa.w(w + 26));
            rec2.push_back(aa.w(w + 59));
        }
    }
    // The building's peak heating, cooling and latent loads, the pressure.
    const auto& m = l.drv;
    rec2.push_back(l.bldpk.w(bldpk::kHeatLoad));
    rec2.push_back(l.bldpk.w(bldpk::kCoolLoad));
    rec2.push_back(l.bldpk.w(bldpk::kCoolSecond));
    rec2.push_back(Word::fromR(l.bldva.r(bldva::kPressure)));
    rec2.push_back(rs.sim.time.w(time_::kDstOption));
    // The design dry-bulbs: heating (building heating peak) before cooling.
    rec2.push_back(l.bldpk.w(bldpk::kHeatDryBulb));
    rec2.push_back(l.bldpk.w(bldpk::kCoolDryBulb));
    rec2.push_back(l.bldpk.w(bldpk::kHeatHumidity));
    rec2.push_back(l.bldpk.w(bldpk::kCoolHumidity));
    for (int d = 1; d <= deshq::kMaxDays; ++d) {
        for (int h = 1; h <= 24; ++h) rec2.push_back(m.deshq.w(deshq::hourWord(d, deshq::kDryBulb, h)));
        for (int h = 1; h <= 24; ++h) rec2.push_back(m.deshq.w(deshq::hourWord(d, deshq::kWetBulb, h)));
        for (int h = 1; h <= 24; ++h) rec2.push_back(m.bldhrv.w(bldhrv::designHumidity(d, h)));
        for (int h = 1; h <= 24; ++h) rec2.push_back(m.deshq.w(deshq::hourWord(d, deshq::kWind, h)));
        for (int h = 1; h <= 24; ++h) rec2.push_back(m.deshq.w(deshq::hourWord(d, deshq::kCloud, h)));
    }
    // The design-day type of each design-day period.
    const std::int32_t nd = std::clamp(l.size.i(size_::kNdesdy), 0, design_file::rec2::kMaxDesignDays);
    for (int d = 1; d <= nd; ++d)
        rec2.push_back(Word::fromI(static_cast<std::int32_t>(std::lround(m.deshq.r(deshq::leadingWord(d))))));
    // The wall-data words (one word 0 when there are none).
    if (wallData.empty()) wallData.push_back(Word::fromR(0.0f));
    rec2.insert(rec2.end(), wallData.begin(), wallData.end());
    namespace R1 = design_file::rec1;
    std::vector<Word> rec1(R1::kWords);
    rec1[R1::kRunPeriods - 1] = Word::fromI(rs.sim.irunpd.i(irunpd::kCount));
    rec1[R1::kSpaces - 1] = Word::fromI(nsp);
    rec1[R1::kAttachWords - 1] = Word::fromI(niw > 0 ? design_file::rec2::kWallEntryWords * niw : 1);
    rec1[R1::kDesignDayPeriods - 1] = Word::fromI(nd);
    rec1[R1::kHourBlockLength - 1] = Word::fromI(l.bufers.i(bufers::kWord5));
    rec1[R1::kWallWords - 1] = Word::fromI(static_cast<std::int32_t>(wallData.size()));
    if (static_cast<int>(rec2.size()) !=
        design_file::rec2::words(nsp, rec1[R1::kAttachWords - 1].i(), nd, static_cast<int>(wallData.size())))
        throw BadPointer("design file record 2 words", static_cast<std::int64_t>(rec2.size()), 0, 0);
    (void)walls;
    const int unit = rs.unitOf(files::kDesign);
    rs.io.writeRecord(unit, rec1);
    rs.io.writeRecord(unit, rec2);
    if (rs.sim.report.i(report::entry(32, 1)) != 0)
        DUMPIT(rs, "DDES DAY BLOCK", m.deshq.data(), deshq::kSize);
}

}  // namespace engine
