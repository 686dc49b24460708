// The space hour: exterior surfaces (CALEXT), internal gains, weighting
// factors, infiltration and totals (CALOTH), and the air-gap film (CONVEC).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/calendar.h"
#include "engine/drand.h"
#include "engine/lds/blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/interior.h"
#include "engine/lds/loads.h"
#include "engine/lds/window.h"
#include "engine/lds/prepare.h"
#include "engine/lds/sun.h"
#include "engine/messages.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;


// Value of the schedule whose pointer word (IPTSCH form) is q at the
// schedule hour; 0 for no schedule.
float scheduleValue(const RunState& rs, std::int64_t q) {
    // The pointer word holds an index, and the word after it gives where today's hourly values
    // start. Zero or a negative pointer means no schedule, which looks the same as a schedule
    // value of 0. Callers that must tell the two apart test the pointer themselves.
    if (q <= 0) return 0.0f;
    const std::int64_t today = rs.aa.i(q + 1);
    return rs.aa.r(today + rs.sim.time.i(time_::kScheduleHour));
}

// Runs a user FUNCTION if the pointer is positive. The value tells the function where it is called
// from: CALEXT passes 0 before a surface and 1 after it, while CALOTH passes 1 after the gains and
// 2 after the infiltration flow.
void hook(RunState& rs, std::int32_t fp, float value) {
    if (fp > 0) FINTL(rs, fp, value);
}

// cos(|tilt| / 2) of the sky loss, from the run's memo of the last tilt
// (the walls of a space and their doors most often share their tilts).
float cosHalfTilt(RunState& rs, float tilt) {
    auto& m = rs.lds.halfTilt;
    std::uint32_t bits;
    std::memcpy(&bits, &tilt, sizeof bits);
    // The tilt is compared by its bits, so a hit gives exactly the number a fresh cosine would.
    // The kept flag is needed because a horizontal surface has tilt 0, whose bits are all zero and
    // would match a memo that was not yet filled.
    if (!m.kept || m.tiltBits != bits) {
        m.cosHalf = std::cos(std::fabs(tilt) * 0.5f);
        m.tiltBits = bits;
        m.kept = true;
    }
    return m.cosHalf;
}

// Sky long-wave loss of a surface (Btu/h ft2); cosHalf = cos(|tilt| / 2).
float skyLoss(float to, float emissivity, float eSky, float cosHalf, float F) {
    // The bracket reduces to F * (1 - eSky) * cosHalf, the share of black-body emission that the
    // sky does not send back. The temperature is in Rankine. With to = 530, emissivity 0.9, eSky
    // 0.8, F = 1 and cosHalf = 1, the loss is 135.2 * 0.9 * 0.2 = 24.3.
    const float t2 = to * to;
    return t2 * t2 * emissivity * 1.714e-9f * ((1.0f - (1.0f - (1.0f - eSky) * cosHalf) * F) - (1.0f - F));
}

// Absorbed solar of a surface by the site's solar method.
float absorbedSolar(RunState& rs, std::int64_t adjustWord, float skyAbsorbed, float incident, float absorptance, float g) {
    const auto& w = rs.sim.weath;
    const float sinAlt = rs.lds.sund.r(sund::kCosZenith);
    // Methods 1 and 2 take the direct part from a stored word per hour, scaled by direct normal
    // sun and the sine of the solar altitude. Method 2 also uses the hour's own incident sun, and
    // so takes g out of the diffuse share. The default needs neither stored word.
    switch (rs.lds.locald.i(locald::kSolarMethod)) {
    case 1: return w.r(wth::kDiffuseHorizontal) * skyAbsorbed + w.r(wth::kDirectNormal) * rs.aa.r(adjustWord) * sinAlt;
    case 2:
        return (skyAbsorbed - g) * w.r(wth::kDiffuseHorizontal) + incident * absorptance +
               w.r(wth::kDirectNormal) * rs.aa.r(adjustWord) * sinAlt;
    default: return incident * absorptance;
    }
}

// Outside surface temperature kept above the outdoor dew point less 1 F;
// a wet surface (rain, tilt below 80 degrees) takes the wet-bulb.
float clampSurface(const RunState& rs, float t, float tilt, bool rainRule) {
    const auto& w = rs.sim.weath;
    // Weather temperatures are in Fahrenheit and surface temperatures in Rankine, hence the 460.
    // The rain rule comes second and replaces the result outright, so the dew-point floor does not
    // act on a wet surface. Doors pass rainRule as false and get the floor alone.
    t = std::max(t, w.r(wth::kDewPoint) + 460.0f - 1.0f);
    if (rainRule && w.i(wth::kRain) == 1 && std::fabs(tilt) < 1.396f) t = w.r(wth::kWetBulb) + 460.0f;
    return t;
}

// The wall's windows, through the window heat balance; their sums go to
// the space hour (gap walls: to TWVHR). False when the glazing failed.
bool windows(RunState& rs, std::int64_t sp, std::int64_t wall, std::int32_t leeward, float dp, bool always) {
    // A wall without windows counts as success. The delayed gap wall passes always as true,
    // because its balance reads what CALWIN leaves in the shared winv and twvhr blocks even when
    // the window count is zero.
    if (!always && codeWord(rs.aa.w(wall + ldw::wall::kWindowCount)) <= 0) return true;
    auto& z = rs.lds.drv.znewhr;
    CalwinWall in;
    in.wall = static_cast<std::int32_t>(wall);
    in.space = static_cast<std::int32_t>(sp);
    in.roomR = z.r(znewhr::kAirTemp);
    in.leeward = leeward;
    in.windSpeed = z.r(znewhr::kWind);
    in.crackMethod = z.i(znewhr::kInfMethod) == 2 ? 1 : 0;
    in.crackPressure = dp;
    CalwinSums out;
    CALWIN(rs, in, out);
    // Nothing is added to the hour when the glazing fails. CALEXT then returns at once, leaving
    // this wall's doors and the walls after it uncomputed, so its caller has to look at the run
    // status.
    if (out.failed != 0 || rs.status() != 0) return false;
    z.setR(znewhr::kWindowConduction, z.r(znewhr::kWindowConduction) + out.conduction);
    z.setR(znewhr::kSolar, z.r(znewhr::kSolar) + out.solar);
    rs.lds.lsacc.hour.transmitted += out.solar;
    z.setR(znewhr::kInfFlow, z.r(znewhr::kInfFlow) + out.crack);
    z.setR(znewhr::kConductance, z.r(znewhr::kConductance) + out.conductance);
    // This only sets the flag and does not clear it, so one closed device on one wall is enough to
    // mark the whole space for the hour.
    if (out.deviceClosed != 0) z.setI(znewhr::kShadeClosed, 1);
    if (codeWord(rs.aa.w(wall + ldw::wall::kType)) >= 3)
        for (int k = 0; k < 4; ++k) rs.lds.drv.twvhr.setR(twvhr::kGapSolar + k, out.gap[k]);
    return true;
}


// The gain q is positive into the room and carries neither area nor multiplier, so the caller
// applies both. The temperature t0 already includes the shift and the clamp of delayedStep.
struct Delayed {
    float t0 = 0.0f;  // outside surface temperature of the hour
    float q = 0.0f;   // inside gain per ft2
    float x0 = 0.0f;
};

// The response-factor step of a wall: the kept sums and the history of the
// outside surface temperature, the surface temperature from the outside
// balance h (To - T0) + numerator' = X_0 (T0 - Ti) + R_X (numerator = h To +
// S - R), the history shifted and the inside gain.
Delayed delayedStep(RunState& rs, std::int64_t wall, std::int64_t cons, std::int32_t terms, float ti, float h,
                    float numerator, float tLast, bool firstHour, float tilt, float shift = 0.0f) {
    namespace W = ldw::wall;
    namespace C = ldw::construction;
    auto& aa = rs.aa;
    const std::int64_t hist = aa.i(wall + W::kHistory);
    Delayed out;
    out.x0 = aa.r(cons + C::outsideFactor(0));
    const float y0 = aa.r(cons + C::crossFactor(0));
    float rx = 0.0f, ry = 0.0f;
    // With a single term, or no storage for past temperatures, rx and ry stay 0 and the wall
    // answers through X_0 and Y_0 of the current hour alone.
    const bool history = terms > 1 && hist > 0;
    if (history) {
        const float r = aa.r(cons + C::kRatio);
        if (firstHour) {
            // A period starts from the steady state of its first outdoor
            // temperature.
            for (std::int32_t k = 1; k <= terms - 1; ++k) aa.setR(hist + k, tLast);
            float sx0 = 0.0f, sy0 = 0.0f;
            const float d = tLast - ti;
            for (std::int32_t k = 1; k <= terms - 2; ++k) {
                sx0 += d * aa.r(cons + C::outsideFactor(k));
                sy0 += d * aa.r(cons + C::crossFactor(k));
            }
            // The factors beyond the last stored one fall by the ratio r each hour, so their sum
            // is a geometric series, 1 / (1 - r). A ratio of 1 or more has no finite sum, and the
            // last term then counts once.
            const float g = r < 1.0f ? 1.0f / (1.0f - r) : 1.0f;
            aa.setR(wall + W::kSumX, sx0);
            aa.setR(wall + W::kSumY, sy0);
            // The seed is a fixed point of the hourly step. With r = 0.8 and d * X of the last
            // term equal to 2, the kept tail is 2 * 5 = 10, and the step below gives 2 + 0.8 * 10
            // = 10 again, so a constant temperature causes no drift.
            aa.setR(wall + W::kRestX, sx0 + d * aa.r(cons + C::outsideFactor(terms - 1)) * g);
            aa.setR(wall + W::kRestY, sy0 + d * aa.r(cons + C::crossFactor(terms - 1)) * g);
        }
        // The history (words 1 to terms - 1) and the factors X_k, Y_k
        // (every third word from X_0), each checked once as a span.
        Word* const hw = aa.span(hist + 1, terms - 1) - 1;
        const Word* const xy = aa.span(cons + C::outsideFactor(0), C::crossFactor(terms - 1) - C::outsideFactor(0) + 1);
        constexpr int kStride = C::outsideFactor(1) - C::outsideFactor(0);
        constexpr int kCross = C::crossFactor(0) - C::outsideFactor(0);
        float sx = 0.0f, sy = 0.0f;
        for (std::int32_t k = 1; k <= terms - 2; ++k) {
            // Past surface temperatures are taken against this hour's room temperature, not the
            // room temperature of their own hour.
            const float d = hw[k].r() - ti;
            sx += d * xy[kStride * k].r();
            sy += d * xy[kStride * k + kCross].r();
        }
        const float dl = hw[terms - 1].r() - ti;
        const std::int64_t last = static_cast<std::int64_t>(kStride) * (terms - 1);
        Word* const sums = aa.span(wall + W::kSumX, W::kRestY - W::kSumX + 1) - W::kSumX;
        // The kept rest less the kept sum is last hour's tail. Multiplied by r it ages by one
        // hour, and the last stored term joins it, so the endless series needs just four kept
        // words. These must be read here before the lines below overwrite them.
        rx = sx + dl * xy[last].r() + r * (sums[W::kRestX].r() - sums[W::kSumX].r());
        ry = sy + dl * xy[last + kCross].r() + r * (sums[W::kRestY].r() - sums[W::kSumY].r());
        sums[W::kSumX].setR(sx);
        sums[W::kSumY].setR(sy);
        sums[W::kRestX].setR(rx);
        sums[W::kRestY].setR(ry);
        // Moves hours 1 to terms - 2 back by one and drops the oldest. The ranges overlap, so
        // memcpy would not do. Word 1 keeps its old value until the new t0 is written below, and
        // with two terms there is nothing to move.
        if (terms > 2) std::memmove(hw + 2, hw + 1, static_cast<std::size_t>(terms - 2) * sizeof(Word));
    }
    // The outside balance solved for T0. If h and X_0 add up to zero, the surface takes the room
    // temperature, which avoids the division and makes the current hour's part of the gain zero.
    float t0 = h + out.x0 != 0.0f ? (numerator + out.x0 * ti - rx) / (h + out.x0) : ti;
    // The shift goes in before the clamp, so the limited temperature is what enters the history
    // and drives the inside gain. The gap-wall caller subtracts the shift again to get the plain
    // balance temperature.
    t0 += shift;
    t0 = clampSurface(rs, t0, tilt, true);
    if (history) aa.setR(hist + 1, t0);
    // Written with or without a history, so that a wall that keeps none still has a previous
    // temperature for the next hour's film.
    aa.setR(wall + W::kLastOutside, t0);
    out.t0 = t0;
    out.q = y0 * (t0 - ti) + ry;
    return out;
}

// Direct transmittance of a glass type at the incidence cosine c.
float directTransmittance(const RunState& rs, std::int64_t g, float c, bool blind) {
    namespace G = ldw::glass;
    const auto& aa = rs.aa;
    // Form -1 is a plain cubic in the cosine, a0 + a1 c + a2 c^2 + a3 c^3, evaluated by nested
    // products. The result is held at zero because a fitted cubic can dip below it near grazing
    // incidence.
    if (codeWord(aa.w(g + G::kForm)) == -1) {
        const float a0 = aa.r(g + G::kPolynomial), a1 = aa.r(g + G::kPolynomial + 1), a2 = aa.r(g + G::kPolynomial + 2),
                    a3 = aa.r(g + G::kPolynomial + 3);
        return std::max(0.0f, ((c * a3 + a2) * c + a1) * c + a0);
    }
    const float t0 = aa.r(g + G::kNormalTrans);
    if (blind) return t0;
    const float b1 = aa.r(g + G::kAngular1), b2 = aa.r(g + G::kAngular2);
    // The angular curve is anchored at both ends: at c = 1 the bracket is 1 and the normal
    // transmittance comes back, and at c = 0 the result is 0. The two coefficients shape only what
    // lies between. Callers clamp the cosine to zero or more first.
    return t0 * std::max(0.0f, ((2.0f - c) + (1.0f - c) * (1.0f - c) * ((c + 2.0f) * b2 + b1)) * c);
}

// Pass 1 for the windows of a wall: their radiation, switchable glazing and
// shading-device state of the hour.
void windowStates(RunState& rs, std::int64_t sp, std::int64_t wall, bool sunUp, std::int32_t hour) {
    namespace Wn = ldw::window;
    namespace G = ldw::glass;
    auto& aa = rs.aa;
    const auto& w = rs.sim.weath;
    const std::int32_t n = codeWord(aa.w(wall + ldw::wall::kWindowCount));
    const std::int64_t first = aa.i(wall + ldw::wall::kFirstWindow);
    const std::int32_t mw = rs.lds.lens.i(lens::kMwnlen);
    // The given flag separates a window with no schedule from one whose schedule reads 0 this
    // hour, since scheduleValue returns 0 for both.
    auto sched = [&](std::int64_t win, int k, bool& given) {
        const std::int64_t q = aa.i(win + k);
        given = q > 0;
        return scheduleValue(rs, q);
    };
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int64_t win = first + static_cast<std::int64_t>(k) * mw;
        // Cleared before the sun test so that a night hour leaves zeros and not the radiation of
        // the last sunlit hour.
        for (int j = Wn::kDirect; j <= Wn::kSkyGround; ++j) aa.setR(win + j, 0.0f);
        const float cosI = aa.r(wall + ldw::wall::kCosIncidence);
        if (sunUp) {
            const float d = aa.r(wall + ldw::wall::kDirect);
            const float rho = aa.r(wall + ldw::wall::kGroundReflectance);
            const float groundBase = (w.r(wth::kDirectNormal) * rs.lds.sund.r(sund::kCosZenith) + w.r(wth::kDiffuseHorizontal)) * rho;
            aa.setR(win + Wn::kDirect, d);
            aa.setR(win + Wn::kUnshadedDirect, (1.0f - aa.r(win + Wn::kShadedHour + hour)) * d);
            aa.setR(win + Wn::kDiffuse, aa.r(wall + ldw::wall::kDiffuseParts));
            // The wall's kSecondSun word holds sky diffuse at unit form factor, so the window's
            // own sky view can scale it here. CALEXT must therefore have filled the radiation
            // words of this wall first.
            aa.setR(win + Wn::kSkyGround, aa.r(wall + ldw::wall::kSecondSun) * aa.r(win + Wn::kSkyView) +
                                              (1.0f - aa.r(wall + ldw::wall::kCosTilt)) * 0.5f * groundBase * aa.r(win + Wn::kGroundView));
        }
        const bool blind = aa.i(win + Wn::kFirstLayer) != 0;
        if (blind) {
            float outK = w.r(wth::kDryBulbR) * 0.5555556f;
            const float roomK = 294.27f;
            // Keeps the two temperatures passed to CALBLD from being equal or nearly so. An
            // outdoor 294.25 K lies within 0.05 of the room value and becomes 294.35 K.
            if (std::fabs(outK - roomK) < 0.05f) outK += 0.1f;
            CALBLD(rs, static_cast<std::int32_t>(wall), static_cast<std::int32_t>(win), 0, 0.0f, 0.0f, outK, roomK);
        }
        // Switchable glazing.
        const std::int64_t g = aa.i(win + Wn::kGlassType);
        const std::int64_t alt = aa.i(win + Wn::kAlternateGlass);
        // This is the fraction still in the base state: 1 means all base glass, 0 fully switched.
        // It is reset every hour, so a window whose conditions fail below reads as unswitched.
        aa.setR(win + Wn::kUnswitched, 1.0f);
        aa.setR(win + Wn::kSolar1, g > 0 ? aa.r(g + G::kSolar1) : 0.0f);
        aa.setR(win + Wn::kSolar2, g > 0 ? aa.r(g + G::kSolar2) : 0.0f);
        bool hasSwitch = false;
        const float switchValue = sched(win, Wn::kSwitchSchedule, hasSwitch);
        const std::int32_t control = codeWord(aa.w(win + Wn::kSwitchControl));
        // Switching needs sun, two different glass types and a known control code. A missing
        // switch schedule permits it, while a schedule that reads 0 blocks it.
        if (sunUp && g > 0 && alt > 0 && alt != g && control >= 1 && control <= 7 && (!hasSwitch || switchValue != 0.0f)) {
            float x = 0.0f;
            const float c = std::max(0.0f, cosI);
            switch (control) {
            case 1: x = aa.r(win + Wn::kUnshadedDirect); break;
            case 2: x = aa.r(win + Wn::kUnshadedDirect) + aa.r(win + Wn::kSkyGround); break;
            case 3: x = aa.r(win + Wn::kUnshadedDirect) * directTransmittance(rs, g, c, blind); break;
            case 4:
                x = aa.r(win + Wn::kUnshadedDirect) * directTransmittance(rs, g, c, blind) +
                    aa.r(win + Wn::kSkyGround) * aa.r(g + G::kDiffuseTrans);
                break;
            case 5: x = w.r(wth::kSolarA); break;
            case 6: x = w.r(wth::kDryBulb); break;
            // Control 7 works on the space load per floor area. The load is the total that CALOTH
            // last stored in the space record, so it lags behind the hour being computed. A space
            // without floor area gives 0.
            default: {
                const float area = aa.r(sp + ldw::space::kFloorArea);
                x = area > 0.0f ? aa.r(sp + ldw::space::kLastLoad) / area : 0.0f;
            }
            }
            const float lo = aa.r(win + Wn::kSwitchLow), hi = aa.r(win + Wn::kSwitchHigh);
            // A linear ramp between the limits. With low 20, high 60 and x = 30, the unswitched
            // fraction is 30 / 40 = 0.75; at 60 and above it is 0, and at 20 or below it keeps the
            // 1 set earlier.
            if (x >= hi)
                aa.setR(win + Wn::kUnswitched, 0.0f);
            else if (x > lo)
                aa.setR(win + Wn::kUnswitched, (hi - x) / (hi - lo + 0.00001f));
            const float f = aa.r(win + Wn::kUnswitched);
            // Only this second solar word is blended. A fraction of 0.75 takes a quarter from the
            // alternate glass and three quarters from the base glass, while kSolar1 stays that of
            // the base glass.
            aa.setR(win + Wn::kSolar2, (1.0f - f) * aa.r(alt + G::kSwitched) + f * aa.r(g + G::kSolar2));
        }
        // The shading device's state.
        std::int32_t state = 1;
        const std::int32_t type = codeWord(aa.w(win + Wn::kDeviceType));
        if (type >= 3) {
            state = 2;
        } else {
            bool hasDevice = false;
            const float deviceValue = sched(win, Wn::kDeviceSchedule, hasDevice);
            if (type == 0 || !hasDevice) {
                state = 0;
            } else if (deviceValue != 1.0f) {
                bool hasTemp = false, hasSolar = false, hasGlare = false;
                const float tempValue = sched(win, Wn::kTemperatureControl, hasTemp);
                const float solarValue = sched(win, Wn::kSolarControl, hasSolar);
                const float glareValue = sched(win, Wn::kGlareControl, hasGlare);
                const bool daylit = codeWord(aa.w(sp + ldw::space::kDaylit)) != 0 && aa.r(sp + 131) != 100.0f;
                // A glare schedule alone does not count as a control here: without a temperature
                // schedule, a solar schedule or daylighting the state is 3, whatever the glare
                // value.
                if (!hasTemp && !hasSolar && !daylit) {
                    state = 3;
                } else {
                    const bool tempOn = hasTemp && aa.i(win + Wn::kConductSchedule) > 0;
                    // The temperature control acts when it is as cold as the schedule value or
                    // colder outdoors, and it also needs a conduction schedule on the window. It
                    // works at night too, unlike the solar control below.
                    if (tempOn && w.r(wth::kDryBulb) <= tempValue) state = 2;
                    if (!sunUp) {
                        // Resets the remembered state after dark, so the glare test below does not
                        // hold a device in state 2 because of the evening before.
                        aa.setI(win + Wn::kPreviousState, 1);
                    } else if (hasSolar) {
                        const float c = std::max(0.0f, cosI);
                        float t = directTransmittance(rs, g, c, blind);
                        const float f = aa.r(win + Wn::kUnswitched);
                        // A partly switched pane transmits a mix of both glass types, weighted by
                        // the unswitched fraction found above. The switching step must therefore
                        // come before the device step.
                        if (f < 1.0f && alt > 0 && alt != g) t = f * t + (1.0f - f) * directTransmittance(rs, alt, c, blind);
                        rs.lds.winv.setR(winv::kDirect, t * aa.r(win + Wn::kUnshadedDirect) * aa.r(win + Wn::kSolar1));
                        if (aa.r(win + Wn::kUnshadedDirect) + aa.r(win + Wn::kSkyGround) > solarValue) state = 2;
                        const float p = aa.r(win + Wn::kManualProbability);
                        // A draw above the probability returns the device to state 1, even if the
                        // temperature control had chosen 2. With a probability of 1 no number is
                        // drawn. The random state is shared by the run, so reordering these tests
                        // changes the draws of later windows as well.
                        if (p != 1.0f && DRAND(rs.lds.drv.randomState) > p) state = 1;
                        // A device that was in state 2 and would now return to 1 stays in 2 when a
                        // second draw exceeds the glare value. The cheap tests come first so that
                        // the draw happens only when it can matter.
                        if (aa.i(win + Wn::kPreviousState) == 2 && state == 1 && hasGlare &&
                            DRAND(rs.lds.drv.randomState) > glareValue)
                            state = 2;
                    }
                }
            }
        }
        aa.setI(win + Wn::kDeviceState, state);
    }
}

}  // namespace

// Returns a conductance from the fluid properties at the mean temperature and a Grashof number
// built from the temperature difference and the cube of the gap width. L must be above zero, which
// CALEXT checks before calling. Pressure enters squared and is passed in atmospheres; temperatures
// are in Rankine.
float CONVEC(float t1, float t2, float tm, float p, float H, float L) {
    const float T = tm - 460.0f;  // the caller's Tm stays as it is
    const float k = 0.0133071f + 2.14617e-5f * T - 4.96027e-9f * T * T;
    const float G = (4.19174f - 0.0357423f * T + 0.000130881f * T * T - 1.77975e-7f * T * T * T) * 1e6f * p * p;
    const float gr = G * std::fabs(t1 - t2) * L * L * L;
    const float aspect = std::pow(H / L, -0.111f);
    // Three regimes: the cube-root law from 20000 up, the fourth-root law from 2000, and still air
    // below that. At tm = 510 the conductivity k is about 0.01437, so a weakly driven gap with L =
    // 0.05 gives about 0.287. A tall narrow gap lowers the two convective results through the
    // aspect factor.
    if (gr >= 20000.0f) return (k / L) * 0.065f * std::pow(gr, 0.3333f) * aspect;
    if (gr >= 2000.0f) return (k / L) * 0.18f * std::pow(gr, 0.25f) * aspect;
    return k / L;
}

// Works in two passes over the walls of a space: first the sun on every wall and the state of
// every window, then the heat balances of walls, glazing and doors. Results are added to znewhr,
// whose sums must have been started for the hour and whose air temperature, wind and infiltration
// method must be set. It returns early if a window calculation fails.
void CALEXT(RunState& rs, std::int64_t sp) {
    namespace W = ldw::wall;
    namespace D = ldw::door;
    namespace C = ldw::construction;
    auto& aa = rs.aa;
    auto& z = rs.lds.drv.znewhr;
    const auto& w = rs.sim.weath;
    const auto& s = rs.lds.sund;
    const bool sunUp = s.i(sund::kSunUp) == 1;
    const std::int32_t hour = rs.sim.time.i(time_::kHour);
    const std::int32_t nw = codeWord(aa.w(sp + ldw::space::kWallCount));
    const std::int64_t first = aa.i(sp + ldw::space::kFirstWall);
    const std::int32_t mx = rs.lds.lens.i(lens::kMxlen);
    for (float& g : rs.lds.drv.gapWall) g = 0.0f;
    const bool firstDayOfPeriod = rs.lds.clcflg.i(clc::kFirstDayOfPeriod) != 0;
    const bool firstDayOfMonth = rs.lds.clcflg.i(clc::kFirstDayOfMonth) != 0;
    const bool firstHour = rs.lds.clcflg.i(clc::kFirstHour) != 0;
    const float ti = z.r(znewhr::kAirTemp);
    const float to = w.r(wth::kDryBulbR);
    const float eSky = w.r(wth::kSkyEmissivity);
    const float windSpeed = z.r(znewhr::kWind);
    const std::int32_t method = z.i(znewhr::kInfMethod);

    // Pass 1: radiation on every wall.
    for (std::int32_t iw = 0; iw < nw; ++iw) {
        const std::int64_t wall = first + static_cast<std::int64_t>(iw) * mx;
        // The hour's radiation words (46-48, 52-54) cleared through one span.
        Word* const rad = aa.span(wall + W::kDirect, W::kSecondSun - W::kDirect + 1) - W::kDirect;
        for (int k : {W::kDirect, W::kUnshadedDirect, W::kDiffuseParts, W::kDiffuse, W::kSecondSun, W::kCosIncidence})
            rad[k].setR(0.0f);
        // At night the words keep the zeros just written. By day SUN3 leaves its result in the
        // wallv block shared by all walls, so it has to be copied into this wall's record before
        // the next wall is handled.
        if (!sunUp) continue;
        SUN3(rs, wall);
        const auto& v = rs.lds.wallv;
        const float d = v.r(wallv::kDirect);
        aa.setR(wall + W::kCosIncidence, v.r(wallv::kCosIncidence));
        aa.setR(wall + W::kDirect, d);
        aa.setR(wall + W::kUnshadedDirect, (1.0f - aa.r(wall + W::kShadedHour + hour)) * d);
        aa.setR(wall + W::kDiffuseParts, v.r(wallv::kDiffuse));
        aa.setR(wall + W::kDiffuse, v.r(wallv::kDiffuse));
        // The sky and ground radiation at unit form factor, for the doors.
        aa.setR(wall + W::kSecondSun, v.r(wallv::kSkyFactor) * w.r(wth::kDiffuseHorizontal));
    }
    // Device states and switched fractions are settled for all walls before pass 2 makes its first
    // CALWIN call.
    for (std::int32_t iw = 0; iw < nw; ++iw) {
        const std::int64_t wall = first + static_cast<std::int64_t>(iw) * mx;
        if (codeWord(aa.w(wall + W::kWindowCount)) > 0) windowStates(rs, sp, wall, sunUp, hour);
    }

    // Pass 2: heat balance of every wall and door.
    for (std::int32_t iw = 0; iw < nw; ++iw) {
        const std::int64_t wall = first + static_cast<std::int64_t>(iw) * mx;
        const std::int32_t type = codeWord(aa.w(wall + W::kType));
        // The twvhr block is shared by the walls. Clearing the gap words keeps a gap wall from
        // using the solar values of the gap wall before it.
        if (type >= 3) rs.lds.drv.twvhr.clear(twvhr::kGapSolar, twvhr::kGapSky);
        rs.lds.drv.twvhr.clear(twvhr::kReportFirst, twvhr::kReportLast);
        const std::int64_t cons = aa.i(wall + W::kConstruction);
        const float u = aa.r(cons + C::kUValue);
        const float absorptance = aa.r(cons + C::kAbsorptance);
        const std::int32_t roughness = codeWord(aa.w(cons + C::kRoughness));
        const std::int32_t terms = codeWord(aa.w(cons + C::kTerms));
        const float tilt = aa.r(wall + W::kTilt);
        const float cosTilt = aa.r(wall + W::kCosTilt);
        const float area = aa.r(wall + W::kArea);
        const float m = aa.r(wall + W::kMultiplier);
        const float emissivity = aa.r(wall + W::kEmissivity);

        // 2. Absorbed solar.
        float S = 0.0f;
        if (sunUp) {
            const float incident = aa.r(wall + W::kUnshadedDirect) + aa.r(wall + W::kDiffuse);
            // The sky share of the view is (1 + cos) / 2 and the ground share (1 - cos) / 2. A
            // vertical wall with form factor 1, ground reflectance 0.2 and absorptance 0.7 gives g
            // = (0.5 * 0.2 + 0.5) * 0.7 = 0.42.
            const float f = (cosTilt + 1.0f) * 0.5f * aa.r(wall + W::kSkyFormFactor);
            const float groundPart = (1.0f - cosTilt) * 0.5f;
            const float g = (groundPart * aa.r(wall + W::kGroundReflectance) + f) * absorptance;
            S = absorbedSolar(rs, wall + W::kAdjustHour + hour, aa.r(wall + W::kSkyAbsorbed), incident, absorptance, g);
            rs.lds.lsacc.hour.absorbed += S * area * m;
            if (rs.lds.locald.i(locald::kSolarMethod) == 2 && firstDayOfMonth) {
                const float ci = std::max(0.0f, aa.r(wall + W::kCosIncidence));
                const float sinAlt = s.r(sund::kCosZenith);
                const float shaded = aa.r(wall + W::kShadedHour + hour);
                // Changes the adjustment word of this hour after absorbedSolar has read it, so the
                // new value first counts at the same hour of a later day. Moving this above the
                // call would change the first day's result.
                aa.setR(wall + W::kAdjustHour + hour,
                        aa.r(wall + W::kAdjustHour + hour) -
                            (groundPart * aa.r(wall + W::kGroundReflectance) + (1.0f - shaded) * ci / sinAlt) * absorptance);
            }
        }
        // 3. Outside surface temperature of the last hour.
        const std::int64_t hist = aa.i(wall + W::kHistory);
        const bool delayed = terms > 0 && type < 3;
        float tLast = terms > 1 && hist > 0 ? aa.r(hist + 1) : aa.r(wall + W::kLastOutside);
        // At the start of a period no earlier surface temperature is meaningful. The outdoor
        // temperature stands in for it, both for the film and for the history that delayedStep
        // seeds.
        if (firstDayOfPeriod) tLast = to;
        // 4. Leeward flag and the outside film.
        float angle = aa.r(wall + W::kWindAzimuth) - (w.r(wth::kWindDir) - rs.lds.locald.r(locald::kBuildingAzimuth));
        if (tilt <= 0.0f) angle += kPi;
        // A negative cosine means the surface faces away from the wind. With a difference of pi
        // the cosine is -1 and the flag is 1. Surfaces within about 22.5 degrees of horizontal,
        // facing up or down, are not treated as leeward.
        std::int32_t leeward = std::cos(angle) < 0.0f ? 1 : 0;
        if (std::fabs(tilt) < 0.393f || std::fabs(tilt) > 2.749f) leeward = 0;
        float hr = 0.0f, hc = 0.0f;
        // The film uses last hour's surface temperature, so the balance below stays linear in the
        // new temperature and needs no iteration. The radiative and convective parts come back
        // through hr and hc.
        FILM2(tLast, to, tilt, emissivity, hr, windSpeed, leeward, roughness, hc, rs.lds.film);
        float h = hr + hc;
        // 5. Long-wave loss to the sky.
        const float F = (cosTilt + 1.0f) * aa.r(wall + W::kSkyFormFactor) * 0.5f;
        float R = skyLoss(to, emissivity, eSky, cosHalfTilt(rs, tilt), F);
        // 6. FUNCTION hook; the conductance of the envelope.
        hook(rs, aa.i(wall + W::kHookBefore), 0.0f);
        // Wall and outside film in series: u = 0.1 and h = 4 give 0.4 / 4.1 = 0.0976 per square
        // foot. Gap walls are left out here because the delayed ones use the conductance through
        // the glazing further down.
        if (type < 3 && u + h > 0.0f) z.setR(znewhr::kConductance, z.r(znewhr::kConductance) + u * h * area * m / (u + h));
        // 7. Crack infiltration.
        float dp = 0.0f;
        if (method == 2) {
            // The angle is capped at a right angle, so a wall facing away from the wind gets no
            // wind pressure instead of a negative one. The stack term may still be negative, hence
            // the outer floor at zero, which also keeps the fractional power valid.
            const float a = std::min(std::fabs(aa.r(wall + W::kWindAzimuth) - w.r(wth::kWindDir)), kPi * 0.5f);
            const float wf = aa.r(sp + ldw::space::kWindFactor);
            dp = std::max(0.0f, std::cos(a) * rs.lds.infpar.r(infpar::kWindPressure) * wf * wf +
                                    rs.lds.infpar.r(infpar::kStack));
            z.setR(znewhr::kInfFlow,
                   z.r(znewhr::kInfFlow) + area * aa.r(wall + W::kCrack) * std::pow(dp, 0.8f) * m);
        }
        const bool isWall = std::fabs(tilt) >= rs.lds.const_.r(const_::kQuarterPi);
        // The three branches sort by terms and type: no response factors is quick, factors with a
        // type below 3 is delayed, and factors with type 3 or higher is a gap wall behind glazing.
        if (!delayed && (terms <= 0 || type < 3)) {
            // 8. Quick construction (a gap wall of a quick construction is a
            // quick wall whose windows are computed like any other).
            float tso = u + h > 0.0f ? (u * ti + h * to + S - R) / (u + h) : to;
            tso = clampSurface(rs, tso, tilt, true);
            aa.setR(wall + W::kLastOutside, tso);
            const float q = (tso - ti) * u * area;
            const int word = isWall ? znewhr::kWallConduction : znewhr::kRoofConduction;
            z.setR(word, z.r(word) + q * m);
            if (!windows(rs, sp, wall, leeward, dp, false)) return;
        } else if (delayed) {
            // 9. Response factors.
            const Delayed dl = delayedStep(rs, wall, cons, terms, ti, h, h * to + S - R, tLast, firstHour, tilt);
            const int word = isWall ? znewhr::kWallDelayed : znewhr::kRoofDelayed;
            z.setR(word, z.r(word) + dl.q * area * m);
            if (!windows(rs, sp, wall, leeward, dp, false)) return;
        } else {
            // 10. A gap wall of a delayed construction: the glazing in front
            // of it first; the gap balance needs the glazing's values.
            if (!windows(rs, sp, wall, leeward, dp, true)) return;
            auto& tw = rs.lds.drv.twvhr;
            const std::int64_t win = aa.i(wall + W::kFirstWindow);
            float gr = 0.0f, gc = 0.0f;
            FILM2(tLast, to, tilt, 0.9f, gr, windSpeed, leeward, 6, gc, rs.lds.film);
            const float ho = gr + gc;
            // The gap temperature kept in the first window's record, which the end of the
            // ventilated-gap step stores for the next hour. A wall without a window falls back on
            // the outdoor temperature.
            const float tGap = win > 0 ? aa.r(win + ldw::window::kGapTemperature) : to;
            const float t1 = hist > 0 && terms > 1 ? aa.r(hist + 1) : tLast;
            const float tm = type == 3 ? (t1 + tGap) * 0.5f : (ti + to) * 0.5f;
            const std::int64_t layer = aa.i(cons + C::kLayers);
            const float e = layer > 0 ? aa.r(layer + 5) : 0.9f;
            // Linearised radiation between two parallel faces: 4 sigma T^3 over (1/e + 1/0.9 - 1),
            // the glass side having emissivity 0.9. At tm = 520 and e = 0.9 this is 0.963 / 1.222
            // = 0.79.
            const float hrGap = e > 0.0f ? tm * tm * tm * 6.85e-9f / (1.0f / e + 0.1111f) : 0.0f;
            // The fixed value serves type 4 and higher, and a type 3 wall whose first layer record
            // gives no gap width. This also protects CONVEC from a zero width.
            float hcGap = 0.25f;
            if (type == 3 && layer > 0 && aa.r(layer + 6) > 0.0f) {
                const float H = aa.i(wall + W::kGapFlag) != 0 ? std::sqrt(aa.r(wall + W::kGapArea)) : aa.r(wall + W::kGapHeight);
                hcGap = CONVEC(t1, tGap, tm, w.r(wth::kPressure) * 0.03342246f, H, aa.r(layer + 6));
            }
            const float kGap = hrGap + hcGap;
            const float ug = rs.lds.winv.r(winv::kUNoFilms);
            // Glazing, gap and outside film in series. Any part that is not positive makes K zero,
            // and the type 3 step is then skipped, which keeps its divisions by ug, kGap and ho
            // valid.
            const float K = ug > 0.0f && kGap > 0.0f && ho > 0.0f ? 1.0f / (1.0f / ug + 1.0f / kGap + 1.0f / ho) : 0.0f;
            if (u + K > 0.0f) z.setR(znewhr::kConductance, z.r(znewhr::kConductance) + u * K * area * m / (u + K));
            if (type == 4)
                for (int k = 0; k < 4; ++k) rs.lds.drv.gapWall[k] = tw.r(twvhr::kGapSolar + k);
            if (type == 3 && K > 0.0f) {
                // The ventilated gap: the glazing, the gap and the wall in series.
                const float x0 = aa.r(cons + C::outsideFactor(0));
                const float kw = 1.0f / (1.0f / ug + 1.0f / kGap + 1.0f / x0);
                const float kgw = 1.0f / (1.0f / kGap + 1.0f / x0);
                const float kog = 1.0f / (1.0f / ho + 1.0f / ug);
                const float a = (tw.r(twvhr::kGapSky) - rs.lds.winv.r(winv::kSkyTerm)) * kw;
                // Sun absorbed at the gap and the sky term are turned into a temperature rise of
                // the wall surface, since they enter within the series and not at its outdoor end.
                // That is why the call below passes S without subtracting R, and K in place of the
                // film h.
                const float shift = tw.r(twvhr::kGapAbsorbed) * kgw / ((kog + kgw) * x0) + a / ((ho + kw) * x0);
                const Delayed dl = delayedStep(rs, wall, cons, terms, ti, K, K * to + S, tLast, firstHour, tilt, shift);
                const float base = dl.t0 - shift;
                // Works back from the wall surface to the gap. The drop outside the gap is the
                // share K / kog of the whole: with ug = 1, ho = 4 and kGap = 0.8, kog is 0.8 and K
                // is 0.4, so the gap lies halfway before the two source terms are added.
                const float gap = (base - to) * K / kog + tw.r(twvhr::kGapAbsorbed) / (kog + kgw) + a / (kgw * (ho + kw)) + to;
                if (win > 0) aa.setR(win + ldw::window::kGapTemperature, gap);
                rs.lds.winv.setR(winv::kConduction, (to - gap) * kog * (win > 0 ? aa.r(win + 118) : 0.0f));
                const int word = isWall ? znewhr::kWallDelayed : znewhr::kRoofDelayed;
                z.setR(word, z.r(word) + dl.q * area * m);
            }
        }

        // 11. Doors.
        const std::int32_t ndoor = codeWord(aa.w(wall + W::kDoorCount));
        const std::int64_t firstDoor = aa.i(wall + W::kFirstDoor);
        const std::int32_t md = rs.lds.lens.i(lens::kMdrlen);
        for (std::int32_t k = 0; k < ndoor; ++k) {
            const std::int64_t d = firstDoor + static_cast<std::int64_t>(k) * md;
            const std::int64_t dc = aa.i(d + D::kConstruction);
            const float ud = aa.r(dc + C::kUValue);
            const float ad = aa.r(d + D::kArea);
            const float mdoor = m * aa.r(d + D::kMultiplier);
            // A door keeps one past temperature and no response-factor history, so its balance is
            // the steady one used for quick walls, and the past value serves the film alone.
            const float tPrev = firstDayOfPeriod ? to : aa.r(d + D::kLastOutside);
            float dhr = 0.0f, dhc = 0.0f;
            FILM2(tPrev, to, tilt, emissivity, dhr, windSpeed, leeward, codeWord(aa.w(dc + C::kRoughness)), dhc, rs.lds.film);
            const float hd = dhr + dhc;
            const float Fd = aa.r(d + D::kSkyFactor) * 0.5f * (1.0f + cosTilt);
            const float Rd = skyLoss(to, emissivity, eSky, cosHalfTilt(rs, tilt), Fd);
            hook(rs, aa.i(d + D::kHookBefore), 0.0f);
            if (ud + hd > 0.0f) z.setR(znewhr::kConductance, z.r(znewhr::kConductance) + ud * hd * ad * mdoor / (ud + hd));
            float Sd = 0.0f;
            if (sunUp) {
                const float rho = aa.r(wall + W::kGroundReflectance);
                const float groundBase = (w.r(wth::kDirectNormal) * s.r(sund::kCosZenith) + w.r(wth::kDiffuseHorizontal)) * rho;
                // Built from the wall's sky radiation at unit form factor and the door's own sky
                // and ground factors. The wall's kDiffuse word is not used, because it belongs to
                // the wall's own view of the sky.
                const float diffuse = aa.r(wall + W::kSecondSun) * aa.r(d + D::kSkyFactor) +
                                      (1.0f - cosTilt) * 0.5f * groundBase * aa.r(d + D::kGroundFactor);
                const float incident = (1.0f - aa.r(d + D::kShadedHour + hour)) * aa.r(wall + W::kDirect) + diffuse;
                const float da = aa.r(dc + C::kAbsorptance);
                const float f = (cosTilt + 1.0f) * 0.5f * aa.r(d + D::kSkyFactor);
                const float g = ((1.0f - cosTilt) * 0.5f * rho + f) * da;
                Sd = absorbedSolar(rs, d + D::kAdjustHour + hour, aa.r(d + D::kSkyAbsorbed), incident, da, g);
                rs.lds.lsacc.hour.absorbed += Sd * ad * mdoor;
            }
            float tso = ud + hd > 0.0f ? (ud * ti + hd * to + Sd - Rd) / (ud + hd) : to;
            tso = clampSurface(rs, tso, tilt, false);
            aa.setR(d + D::kLastOutside, tso);
            const float cond = (tso - ti) * ud * ad;
            const float crack = method == 2 ? aa.r(d + D::kCrack) * aa.r(d + D::kCrackLength) * std::sqrt(dp) : 0.0f;
            auto& dv = rs.lds.drv.doorv;
            // The doorv words are filled before the hook so that the FUNCTION can read this door's
            // results. The sums after it use the local values, so a change made to doorv does not
            // reach the space totals.
            dv.setR(doorv::kSurfaceTemp, tso);
            dv.setR(doorv::kConduction, cond);
            dv.setR(doorv::kCrackFlow, crack);
            dv.setR(doorv::kFilm, hd);
            dv.setR(doorv::kSolar, Sd);
            hook(rs, aa.i(d + D::kHookAfter), 1.0f);
            z.setR(znewhr::kInfFlow, z.r(znewhr::kInfFlow) + crack * mdoor);
            z.setR(znewhr::kDoorConduction, z.r(znewhr::kDoorConduction) + cond * mdoor);
        }
        // 12. FUNCTION hook after the wall.
        hook(rs, aa.i(wall + W::kHookAfter), 1.0f);
    }
}

// Turns the schedules of a space into gains, weights them into loads and adds infiltration. It
// must follow CALEXT for the same space, because it reads the conduction, solar, conductance and
// crack-flow sums collected there.
void CALOTH(RunState& rs, std::int64_t sp) {
    namespace P = ldw::space;
    auto& aa = rs.aa;
    auto& z = rs.lds.drv.znewhr;
    const auto& w = rs.sim.weath;
    auto R = [&](int k) { return aa.r(sp + k); };
    auto add = [&](int k, float v) { z.setR(k, z.r(k) + v); };
    auto sched = [&](int k) { return scheduleValue(rs, aa.i(sp + k)); };
    const float ti = z.r(znewhr::kAirTemp);
    const float to = w.r(wth::kDryBulbR);

    // 1. Interior-wall gain and the underground surfaces.
    z.setR(znewhr::kInteriorGain, R(P::kInteriorGain));
    const float tg = w.r(wth::kGroundTemp);
    z.setR(znewhr::kUgFloor, R(P::kUgFloor) * (tg - ti));
    z.setR(znewhr::kUgWall, R(P::kUgWall) * (tg - ti));
    // 2. People.
    if (aa.i(sp + P::kPeopleSchedule) > 0) {
        const float v = sched(P::kPeopleSchedule);
        z.setR(znewhr::kPeopleSensible, v * R(P::kPeopleSensible));
        z.setR(znewhr::kPeopleLatent, v * R(P::kPeopleLatent));
    }
    // 3. Source.
    if (aa.i(sp + P::kSourceSchedule) > 0) {
        const float v = sched(P::kSourceSchedule);
        z.setR(znewhr::kSourceSensible, v * R(P::kSourceSensible));
        z.setR(znewhr::kSourceLatent, v * R(P::kSourceLatent));
        const std::int32_t e = codeWord(aa.w(sp + P::kSourceType));
        // The source type selects one of four neighbouring power words, starting at lighting
        // power. Any other type still gives heat to the space but books no power.
        if (e >= 0 && e <= 3) z.setR(znewhr::kLightingPower + e, v * R(P::kSourcePower));
        // Taken before the equipment loop adds to the same word, so the equipment of this hour is
        // not included.
        z.setR(znewhr::kElectricSource, z.r(znewhr::kEquipPower));
        z.setR(znewhr::kInternalPower, z.r(znewhr::kEquipPower));
    }
    // 4. Equipment 1-5.
    for (int k = 0; k < 5; ++k) {
        // The first slot without a schedule ends the list, so slots must be filled from the front.
        // The lighting loop works the same way.
        if (aa.i(sp + P::kEquipSchedules + k) <= 0) break;
        const float p = sched(P::kEquipSchedules + k) * R(P::kEquipPower + k);
        add(znewhr::kEquipSensible, p * R(P::kEquipSensible + k));
        add(znewhr::kEquipLatent, p * R(P::kEquipLatent + k));
        add(znewhr::kInternalPower, p);
        add(znewhr::kEquipPower, p);
    }
    // 5. Lighting 1-5.
    for (int k = 0; k < 5; ++k) {
        if (aa.i(sp + P::kLightSchedules + k) <= 0) break;
        const float full = sched(P::kLightSchedules + k) * R(P::kLightPower + k);
        // The multiplier is the dimming share. Schedule 0.8, power 1000 and multiplier 0.5 give
        // 800 at full light and 400 dimmed. Both go to the hour's accumulators, but only the
        // dimmed power becomes heat and consumption.
        const float p = full * R(P::kLightMultiplier);
        add(znewhr::kLightingPower, p);
        rs.lds.lsacc.hour.lightingFull += full;
        rs.lds.lsacc.hour.lightingDimmed += p;
        add(znewhr::kLightingGain, p * R(P::kLightToSpace));
    }
    add(znewhr::kInternalPower, z.r(znewhr::kLightingPower));
    // The shares to return air and to the other space are taken before task lighting joins the
    // lighting power below, so task lighting does not contribute to either.
    z.setR(znewhr::kLightToReturn, z.r(znewhr::kLightingPower) * R(P::kLightToReturn));
    const std::int64_t other = aa.i(sp + P::kOtherSpace);
    if (other > 0)
        aa.setR(other + P::kLightReceived, aa.r(other + P::kLightReceived) + z.r(znewhr::kLightingPower) * R(P::kLightToOther));
    // Heat from another space's fixtures arrives through this word of the space record, which that
    // space's own call adds to. It is added after the local share and so is weighted with the rest
    // of the lighting gain.
    add(znewhr::kLightingGain, R(P::kLightReceived));
    // 6. Task lighting.
    if (aa.i(sp + P::kTaskSchedule) > 0) {
        z.setR(znewhr::kTaskLighting, sched(P::kTaskSchedule) * R(P::kTaskPower));
        add(znewhr::kInternalPower, z.r(znewhr::kTaskLighting));
        add(znewhr::kLightingPower, z.r(znewhr::kTaskLighting));
        z.setR(znewhr::kTaskPart, z.r(znewhr::kTaskLighting));
    }
    // 7. The sunspace solar: through the interior windows and the common
    // walls into a space behind a sunspace, a sunspace's own share of what
    // its common walls absorbed.
    if (codeWord(aa.w(sp + P::kSunspace)) != 0 && rs.lds.sund.i(sund::kSunUp) == 1)
        add(znewhr::kSolar, sunspaceSolarInto(rs, static_cast<std::int32_t>(sp)));
    // 8. FUNCTION hook.
    hook(rs, aa.i(sp + P::kFunctions + 1), 1.0f);

    // 9. Weighting factors: gains to loads. Slot j of a group: components
    // 3-11, solar, lighting, task lighting, components 12-14; coefficients
    // (V0, V1, V2, W1, W2) of the record's words.
    // The weighting-factor record (its word is a pointer only when the
    // standard file has such records).
    const std::int64_t wf = rs.lds.size.i(size_::kNwf) > 0 ? aa.i(sp + P::kWeighting) : 0;
    const std::int64_t hist = aa.i(sp + P::kHistory);
    if (wf > 0 && hist > 0) {
        static constexpr int kSlotWord[15] = {3, 4, 5, 6, 7, 8, 9, 10, 11, znewhr::kSolar, znewhr::kLightingGain,
                                              znewhr::kTaskLighting, 12, 13, 14};
        // Lighting alone has separate words for gain and load. The other slots are overwritten in
        // place, so after the loop their words hold loads and no longer the hour's gains.
        static constexpr int kSlotOut[15] = {3, 4, 5, 6, 7, 8, 9, 10, 11, znewhr::kSolar, znewhr::kLightingLoad,
                                             znewhr::kTaskLighting, 12, 13, 14};
        static constexpr int kSlotCoef[15] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 15, 20, 25, 25, 25};
        const bool firstHour = rs.lds.clcflg.i(clc::kFirstHour) != 0;
        // The four histories of the 15 slots and the coefficient groups
        // (from the solar group's V0 to the last group's W2), each a span
        // checked once.
        namespace H = ldw::history;
        Word* const h = aa.span(hist + H::kGain1, H::kLoad2 + H::kGroup);
        constexpr int kFirstCoef = 10, kLastCoef = 30 + 4;
        const Word* const cf = aa.span(wf + kFirstCoef, kLastCoef - kFirstCoef + 1) - kFirstCoef;
        for (int j = 0; j < 15; ++j) {
            const float q = z.r(kSlotWord[j]);
            Word& g1 = h[H::kGain1 + j];
            Word& g2 = h[H::kGain2 + j];
            Word& l1 = h[H::kLoad1 + j];
            Word& l2 = h[H::kLoad2 + j];
            // Seeding all four past values with the current gain starts the space in a steady
            // state, as if the gain had been constant before. Otherwise the loads would begin with
            // a false swing.
            if (firstHour) {
                g1.setR(q);
                g2.setR(q);
                l1.setR(q);
                l2.setR(q);
            }
            const Word* const c = cf + kSlotCoef[j];
            // A group without coefficients (all of V0, V1, V2 zero) would
            // turn every gain into no load at all: it passes the gains.
            const bool given = c[0].r() != 0.0f || c[1].r() != 0.0f || c[2].r() != 0.0f;
            // With V0 = 0.5, V1 = -0.3, W1 = 0.8 and the others 0, a steady gain of 100 gives 50 -
            // 30 + 80 = 100. If the gain then rises to 200, the load is 100 - 30 + 80 = 150 and
            // reaches 200 only gradually. Past loads are added, so W1 and W2 carry their own
            // signs.
            const float load = given ? c[0].r() * q + c[1].r() * g1.r() + c[2].r() * g2.r() + c[3].r() * l1.r() +
                                           c[4].r() * l2.r()
                                     : q;
            // The older value must be copied before the newer one is overwritten, and the load is
            // computed before either, since g1, g2, l1 and l2 refer directly to the stored
            // history.
            g2 = g1;
            g1.setR(q);
            l2 = l1;
            l1.setR(load);
            z.setR(kSlotOut[j], load);
        }
    } else {
        // No weighting factors: loads equal gains.
        z.setR(znewhr::kLightingLoad, z.r(znewhr::kLightingGain));
    }
    // 10. Sensible sum.
    float sum = 0.0f;
    for (int k = 3; k <= 14; ++k) sum += z.r(k);
    sum += z.r(znewhr::kLightingLoad) + z.r(znewhr::kSolar) + z.r(znewhr::kTaskLighting);
    z.setR(znewhr::kSensibleGain, sum);

    // 11. Infiltration flow (cfm).
    float cfm = 0.0f;
    const float wind = z.r(znewhr::kWind);
    switch (z.i(znewhr::kInfMethod)) {
    case 1: cfm = R(P::kMethod1Flow) + wind * R(P::kMethod1Wind); break;
    // Uses the crack flow that CALEXT summed over walls, windows and doors. A negative total
    // counts as no infiltration.
    case 2: cfm = std::max(0.0f, z.r(znewhr::kInfFlow)); break;
    case 3:
        // The bracket is in air changes per hour, and 1/60 turns volume per hour into cfm: 0.5
        // changes in 12000 cubic feet give 100 cfm.
        cfm = (std::fabs(ti - to) * R(P::kMethod3 + 2) + wind * R(P::kMethod3 + 1) + R(P::kMethod3)) * R(P::kVolume) *
              0.0166667f;
        break;
    case 4: {
        const float c1 = R(P::kWindCoefficient), c2 = R(P::kStackCoefficient);
        const float shield = rs.lds.locald.r(locald::monthWord(rs.sim.time.i(time_::kMonth)));
        const float v = w.r(wth::kWindSpeed);
        // Stack and wind effects are added as squares under the root and then scaled by the
        // leakage area. The wind here is the weather speed with the month's shielding word, not
        // the znewhr wind that methods 1 and 3 use.
        cfm = std::sqrt(std::fabs(ti - to) * c2 * c2 + c1 * c1 * shield * v * v) * R(P::kLeakageArea);
        break;
    }
    default: break;
    }
    const std::int32_t method = z.i(znewhr::kInfMethod);
    // The schedule scales the flow of all four methods, and a missing schedule means full flow.
    // The pointer is tested because scheduleValue alone would return 0 and switch infiltration
    // off.
    if (method >= 1 && method <= 4) cfm *= aa.i(sp + P::kInfSchedule) > 0 ? sched(P::kInfSchedule) : 1.0f;
    // Replaces the crack sum with the final scheduled flow. The gains below are computed from the
    // local cfm, not read back from this word after the hook.
    z.setR(znewhr::kInfFlow, cfm);
    hook(rs, aa.i(sp + P::kFunctions + 1), 2.0f);

    // 12. Infiltration gains.
    const float dbF = w.r(wth::kDryBulb);
    const float wo = w.r(wth::kHumidity);
    // Estimates room humidity from the outdoor temperature: about 0.0076 at 50 F and 0.0090 at 90
    // F. Below 50 F it equals the outdoor humidity, so the latent gain becomes zero.
    const float wi = dbF >= 50.0f ? (53.2f + 0.245f * (dbF - 50.0f)) * 0.0001429f : wo;
    const float density = w.r(wth::kPressure) * 0.00245f;
    // The 14.4 is the specific heat 0.24 times 60 minutes. At pressure 29.92 the density is about
    // 0.0733, so 100 cfm of air 20 degrees colder than the room gives about -2111 Btu/h. The
    // latent gain below is held at zero, so dry outdoor air earns no credit.
    z.setR(znewhr::kInfSensible, (to - ti) * density * 14.4f * cfm);
    z.setR(znewhr::kInfLatent, std::max(0.0f, (wo - wi) * density * 63000.0f * cfm));

    // 13. Totals.
    z.setR(znewhr::kLatentLoad, z.r(znewhr::kPeopleLatent) + z.r(znewhr::kEquipLatent) + z.r(znewhr::kSourceLatent));
    z.setR(znewhr::kSensibleLoad, z.r(znewhr::kSensibleGain) + z.r(znewhr::kInfSensible));
    z.setR(znewhr::kTotalLoad, z.r(znewhr::kSensibleLoad) + z.r(znewhr::kLatentLoad));
    // Kept in the space record for windowStates, whose glazing control 7 divides it by the floor
    // area.
    aa.setR(sp + P::kLastLoad, z.r(znewhr::kTotalLoad));
    // Without weighting factors (or without the conduction group's) the
    // conductance counts as it is.
    const bool conductionGroup = wf > 0 && (aa.r(wf + 30) != 0.0f || aa.r(wf + 31) != 0.0f || aa.r(wf + 32) != 0.0f);
    z.setR(znewhr::kConductance, (conductionGroup ? R(P::kConductanceFactor) : 1.0f) * z.r(znewhr::kConductance));
}

}  // namespace engine
