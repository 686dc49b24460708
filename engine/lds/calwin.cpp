// The window heat balance of the loads program (CALWIN): every window of
// the current exterior wall for the current hour. Units are the loads
// program's English units (Btu/h ft2 F, Btu/h ft2, ft, degrees Rankine);
// the layered glass is solved by the glazing-layer model in SI and
// converted at its border.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/blocks.h"
#include "engine/lds/blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/glazing.h"
#include "engine/lds/prepare.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window.h"
#include "engine/lds/window_words.h"
#include "engine/messages.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

namespace wr = window_rec;
namespace gt = glass_type;

constexpr double kSolarToSI = 3.152481;     // Btu/h ft2 -> W/m2
constexpr float kNoMaxSolar = 999.0f;
// The frame film in step 7 passes this same index, so changing it moves the frame's heat balance
// as well as the glass.
constexpr int kRoughnessGlass = 6;

// Exterior-wall words the window balance reads.
constexpr int kWallType = 20;               // 1-2 ordinary, 3 ventilated gap, 4 sunspace gap
constexpr int kWallMultiplier = 31;

// The value of the hour of the schedule whose pointer word holds p (0: none).
float hourValue(const RunState& rs, std::int32_t p, std::int32_t hour) {
    // Two steps: the word after p holds the start of the day's values, and hour 1 lies one word
    // past that start. With p = 500, word 501 holding 1200 and hour 14, the value comes from word
    // 1214. Callers must test p > 0 first, as nothing here does.
    const std::int32_t today = rs.aa.i(static_cast<std::int64_t>(p) + 1);
    return rs.aa.r(static_cast<std::int64_t>(today) + hour);
}

// Carries the wall's wind, leeward flag and tilt through the glazing model's untyped context
// pointer. It is a local of the layered branch of CALWIN, so the pointer must not be kept after
// THERM returns.
struct FilmContext {
    float wind;
    std::int32_t leeward;
    float tilt;
};

// The exterior film routine for the glazing model: its convective part in SI.
double exteriorFilmSI(void* ctx, double, bool, double outdoorK, double faceK, double) {
    const auto* c = static_cast<const FilmContext*>(ctx);
    float hr = 0.0f, hc = 0.0f;
    // FILM2 works in Rankine, hence the divisions on the way in. The radiative part hr is dropped,
    // and the convective part is converted to SI on return.
    FILM2(static_cast<float>(faceK / glazing::kRankineToKelvin), static_cast<float>(outdoorK / glazing::kRankineToKelvin),
          c->tilt, 0.84f, hr, c->wind, c->leeward, kRoughnessGlass, hc);
    return hc * glazing::kFilmToSI;
}

// Two-coefficient angular form ((2 - c) + (1 - c)^2 ((c + 2) b + a)) c, not below 0.
double angular(double c, double a, double b) {
    // At c = 1 the d term vanishes and the result is 1 whatever a and b are, so a normal-incidence
    // value passes through unchanged. At c = 0 it is 0. With a = b = 0 and c = 0.5 it gives 1.5 x
    // 0.5 = 0.75.
    const double d = 1.0 - c;
    return std::max(0.0, ((2.0 - c) + d * d * ((c + 2.0) * b + a)) * c);
}

// Bracket of the sky long-wave term.
double skyBracket(double absTilt, double skyEmissivity, double F) {
    // This reduces to (1 - skyEmissivity) x cos(absTilt / 2) x F. A vertical window with
    // emissivity 0.8 and F = 0.5 gives 0.2 x 0.7071 x 0.5 = 0.0707, and a sky of emissivity 1
    // gives 0.
    return (1.0 - (1.0 - (1.0 - skyEmissivity) * std::cos(absTilt * 0.5)) * F) - (1.0 - F);
}

// Runs the user function whose pointer sits in the given word of window record g; a zero or
// negative pointer means no function. CALWIN passes code 3 at the start of a window, 2 after the
// conductance and 1 at the end.
void hook(RunState& rs, std::int64_t g, int word, float code) {
    const std::int32_t fp = rs.aa.i(g + word);
    if (fp > 0) FINTL(rs, fp, code);
}

// Values are printed in list order, so the names inside a label must stay in step with the list.
// Each value takes at least 12 columns with four significant digits.
void trace(RunState& rs, const char* label, std::initializer_list<double> values) {
    std::string line = label;
    char buf[32];
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "%12.4g", v);
        line += buf;
    }
    listing(rs, line);
}

}  // namespace

// Balances the windows one after another, leaving each one's results in its record and in the
// shared winv block, which the next window overwrites. The sums in out are added to, and the
// failed and deviceClosed flags are set but not cleared here, so the caller must reset out before
// the call.
void CALWIN(RunState& rs, const CalwinWall& in, CalwinSums& out) {
    auto& aa = rs.aa;
    auto& winv = rs.lds.winv;
    const std::int64_t wall = in.wall;
    const std::int32_t wallType = codeWord(aa.w(wall + kWallType));
    // Windows on gap walls hand their results over through out.gap. They stay out of the
    // conductance, solar and conduction sums and skip the frame, but their crack flow is still
    // added.
    const bool gapWall = wallType == 3 || wallType == 4;
    float wallMult = aa.r(wall + kWallMultiplier);
    // Written as a negated test so that a NaN, like a zero or negative multiplier, becomes 1.
    if (!(wallMult > 0.0f)) wallMult = 1.0f;
    const double tilt = aa.r(wall + extwall::kTilt);
    const double absTilt = std::fabs(tilt);
    const double cosTilt = std::cos(tilt);
    const double To = rs.sim.weath.r(wth::kDryBulbR);
    const double Ti = in.roomR;
    const double eSky = rs.sim.weath.r(wth::kSkyEmissivity);
    // The hour indexes 24-hour tables in the window record and the schedules, so it is held to
    // 1-24 before any use.
    const std::int32_t hour = std::clamp(rs.sim.time.i(time_::kHour), 1, 24);
    const bool sunUp = rs.lds.sund.i(sund::kSunUp) == 1;
    // The cosine of the zenith angle equals the sine of the solar altitude. Multiplying direct
    // normal radiation by it gives the beam on a horizontal surface.
    const double sinAlt = rs.lds.sund.r(sund::kCosZenith);
    const std::int32_t solarMethod = rs.lds.locald.i(locald::kSolarMethod);
    const bool firstOfMonth = rs.sim.time.i(time_::kDay) == 1;
    const double directNormal = rs.sim.weath.r(wth::kDirectNormal);
    const double diffuseHorizontal = rs.sim.weath.r(wth::kDiffuseHorizontal);
    // The wall's own view of the ground, (1 - cos tilt) / 2 x its ground form
    // factor, from the wall record: the hour's sun block (WALLV) holds the
    // values of whichever surface the sun routine ran for last.
    const double groundPart = (1.0 - aa.r(wall + extwall::kCosTilt)) * 0.5 * aa.r(wall + extwall::kGroundFormFactor) *
                              aa.r(wall + extwall::kGroundReflectance);
    // Both traces need report word 137 to be nonzero as well as their own word.
    const bool debug = rs.sim.report.i(137) != 0;
    const bool debugHeat = debug && rs.sim.report.i(29) != 0;
    const bool debugSolar = debug && rs.sim.report.i(37) != 0;
    if (debugHeat)
        trace(rs, " CALWIN:mdh,to,ti,ws=",
              {static_cast<double>(rs.sim.time.i(time_::kMonth) * 10000 + rs.sim.time.i(time_::kDay) * 100 + hour), To,
               Ti, rs.sim.weath.r(wth::kWindSpeed)});

    const std::int32_t count = codeWord(aa.w(wall + extwall::kWindowCount));
    const std::int64_t first = aa.i(wall + extwall::kFirstWindow);
    const std::int32_t stride = rs.lds.lens.i(lens::kMwnlen);
    for (std::int32_t k = 0; k < count; ++k) {
        // Window records lie back to back, stride words apart. With first = 1000 and stride = 200,
        // the third window (k = 2) starts at word 1400.
        const std::int64_t g = first + static_cast<std::int64_t>(k) * stride;
        // 1. Multiplier, state copy, sky long-wave term.
        float wm = aa.r(g + wr::kMultiplier);
        if (!(wm > 0.0f)) wm = 1.0f;
        // A window multiplier of 3 on a wall with multiplier 2 makes m = 6. The winv results are
        // for a single window and leave m out; the sums in out and the radiation stored for the
        // room include it.
        const double m = static_cast<double>(wm) * wallMult;
        // The state is read once for the whole pass, so a user function that rewrites the word
        // does not change the branches taken below for this window.
        const std::int32_t state = aa.i(g + wr::kDeviceState);
        aa.setI(g + wr::kLastDeviceState, state);
        const std::int64_t glass = aa.i(g + wr::kGlassType);
        const std::int64_t alt = aa.i(g + wr::kAltGlassType);
        // The main glass type alone decides the branch. An alternate glass is read with the same
        // word layout, so the two must be of the same kind.
        const bool layered = codeWord(aa.w(glass + gt::kLayeredFlag)) >= 1;
        const bool hasBlind = aa.i(g + wr::kFirstLayerRecord) != 0;
        // Partial switching: the unswitched fraction blends every optical value with the alternate glass.
        const double fu = alt > 0 && alt != glass ? std::clamp(static_cast<double>(aa.r(g + wr::kUnswitched)), 0.0, 1.0) : 1.0;
        // Reads one glass word, with fu weighting the main glass. With fu = 0.25, 0.8 in the main
        // glass and 0.4 in the alternate, the result is 0.2 + 0.3 = 0.5. The alternate record is
        // touched only when fu < 1, which needs alt > 0.
        auto G = [&](int word) {
            const double v = aa.r(glass + word);
            return fu < 1.0 ? fu * v + (1.0 - fu) * aa.r(alt + word) : v;
        };
        // View factor to the sky, 0.5 for a vertical window, scaled by the window's own sky-view
        // word.
        const double F = (1.0 + cosTilt) * 0.5 * aa.r(g + wr::kSkyView);
        const double emis = layered ? G(gt::outsideEmissivity(1)) : G(gt::kEmissivity);
        const double To4 = To * To * To * To;
        // 1.714e-9 is the Stefan-Boltzmann constant in Btu/h ft2 R4. At To = 500, emissivity 0.84
        // and a bracket of 0.0707, Rs is about 6.36 Btu/h ft2. It is a loss, subtracted in step 6
        // and in the glass temperature.
        const double Rs = emis * 1.714e-9 * To4 * skyBracket(absTilt, eSky, F);
        winv.setR(winv::kSkyTerm, static_cast<float>(Rs));
        aa.setR(g + wr::kCleared145, 0.0f);
        aa.setR(g + wr::kCleared146, 0.0f);
        // Called before the radiation words are read, so a function that changes them takes effect
        // in this same hour.
        hook(rs, g, wr::kHookStart, 3.0f);

        // 2. Radiation on the window.
        double direct = 0.0, diffuse = 0.0, shaded = 0.0;
        // With the sun down the three values stay 0, so radiation left in the record from an
        // earlier hour is not used.
        if (sunUp) {
            shaded = aa.r(g + window::kHourly + hour);
            direct = aa.r(g + wr::kRadUnshadedDirect);
            diffuse = aa.r(g + wr::kRadDiffuse);
        }
        winv.setR(winv::kShaded, static_cast<float>(shaded));
        winv.setR(winv::kDirect, static_cast<float>(direct));
        winv.setR(winv::kDiffuse, static_cast<float>(diffuse));
        // The incidence cosine of the sun on this window's own wall, which the
        // hour's radiation pass keeps in the wall record before any window is
        // balanced (WALLV holds the last surface's of that pass).
        const double c = sunUp ? static_cast<double>(aa.r(wall + ldw::wall::kCosIncidence)) : 0.0;
        const double area = aa.r(g + wr::kArea);
        const bool devClosedState = state > 1;
        const std::int32_t condSched = aa.i(g + wr::kConductSchedule);

        // 3. Conductance.
        double Ro = 0.0, Rg = 0.0, Rc = 0.0, U = 0.0;
        double wv16 = 1.0;
        int nLayers = 1;
        double inward[glazing::kMaxLayers] = {};    // inward fraction of each layer's absorbed solar
        double aDir[glazing::kMaxLayers] = {}, aDif[glazing::kMaxLayers] = {};
        if (!layered) {
            float hr = 0.0f, hc = 0.0f;
            // The glass temperature of the last hour; before the first hour
            // (set while no weather had been read) the outdoor temperature.
            float tg = aa.r(g + wr::kInsideGlassTemp);
            if (!(tg > 0.0f)) tg = static_cast<float>(To);
            FILM2(tg, static_cast<float>(To), static_cast<float>(tilt), static_cast<float>(emis), hr,
                  in.windSpeed, in.leeward, kRoughnessGlass, hc);
            // The floor on the film coefficient keeps this division finite.
            Ro = 1.0 / std::max(1e-6, static_cast<double>(hc) + hr);
            double ug = G(gt::kConductance);
            // A gap wall gets the schedule value whatever the device state; the next line applies
            // it to the glass only when the state is above 1.
            if (gapWall) out.gap[3] = condSched > 0 ? hourValue(rs, condSched, hour) : 1.0f;
            if (devClosedState && condSched > 0) ug *= hourValue(rs, condSched, hour);
            ug = std::max(ug, 1e-6);
            Rg = 1.0 / ug;
            // Rg still contains the inside film, so U needs just Ro added, while Rc takes 0.66 off
            // to leave the glass without films. With Ro = 0.25 and ug = 1.25, Rg is 0.8, Rc is
            // 0.14 and U is 1 / 1.05 = 0.952.
            Rc = Rg - 0.66;
            U = 1.0 / (Ro + Rg);
            wv16 = aa.r(g + wr::kSolarValue);
        } else {
            glazing::Glazing gz;
            window::loadGlazing(rs, static_cast<std::int32_t>(glass), gz);
            nLayers = gz.layers;
            // Only layer transmittance and emissivities are blended here; gaps, gases and
            // conductances stay those of the main glass. The loop uses the main glass's layer
            // count, so the alternate needs at least as many layers.
            if (fu < 1.0) {
                glazing::Glazing ga;
                window::loadGlazing(rs, static_cast<std::int32_t>(alt), ga);
                for (int i = 0; i < nLayers; ++i) {
                    gz.layerTransmittance[i] = fu * gz.layerTransmittance[i] + (1.0 - fu) * ga.layerTransmittance[i];
                    gz.insideEmissivity[i] = fu * gz.insideEmissivity[i] + (1.0 - fu) * ga.insideEmissivity[i];
                    gz.outsideEmissivity[i] = fu * gz.outsideEmissivity[i] + (1.0 - fu) * ga.outsideEmissivity[i];
                }
            }
            gz.tiltDeg = tilt * 57.29578;
            gz.leeward = in.leeward != 0;
            gz.outdoorK = To * glazing::kRankineToKelvin;
            // The layers are solved against a fixed room temperature rather than Ti. The real room
            // temperature enters later, when U is multiplied by To - Ti.
            gz.roomK = glazing::kRoomKelvin;
            gz.windMs = rs.sim.weath.r(wth::kWindSpeed) * glazing::kKnotsToMs;
            gz.tolerance = aa.r(g + wr::kThermTolerance);
            FilmContext fc{in.windSpeed, in.leeward, static_cast<float>(tilt)};
            gz.exteriorFilm = exteriorFilmSI;
            gz.filmContext = &fc;
            for (int i = 1; i <= nLayers; ++i) {
                const double a0 = G(gt::normalAbs(i));
                // With a blind in the stack the stored normal absorptance is used as it stands,
                // without the angular correction. Step 4 treats the direct transmittance the same
                // way.
                aDir[i - 1] = hasBlind ? a0 : a0 * angular(c, G(gt::absCoefA(i)), G(gt::absCoefB(i)));
                aDif[i - 1] = G(gt::diffuseAbs(i));
                // Each layer's absorbed solar is a heat source in the temperature solution, so
                // this must be filled in before THERM runs.
                gz.absorbed[i - 1] = (aDir[i - 1] * direct + aDif[i - 1] * diffuse) * kSolarToSI;
                if (debugHeat)
                    trace(rs, " CALWIN:mdh,igtyp,nlayer,il,gpthck,w3tir,emisbir,gpcond,cond=",
                          {static_cast<double>(hour), static_cast<double>(glass), static_cast<double>(nLayers),
                           static_cast<double>(i), i < nLayers ? gz.gapWidth[i - 1] : 0.0, gz.layerTransmittance[i - 1],
                           gz.insideEmissivity[i - 1], i < nLayers ? gz.gas[i - 1].conductivity.a : 0.0,
                           gz.conductance[i - 1]});
            }
            glazing::ThermResult tr;
            if (glazing::THERM(rs, gz, tr) != 0) {
                // A failed solution ends the whole wall: later windows are not balanced and the
                // sums cover only those already finished. The caller has to check this flag before
                // using them.
                out.failed = 1;
                return;
            }
            double up = 0.0, sum = 0.0;
            glazing::UVALW3(tr.Rt, nLayers, up, sum);
            // Slots beyond the last layer are set to 0 so that no temperatures of a thicker
            // glazing remain in the record.
            for (int i = 0; i < glazing::kMaxLayers; ++i)
                aa.setR(g + wr::layerTemp(i + 1), i < nLayers ? static_cast<float>(tr.layerK[i]) : 0.0f);
            // Layers that are not glass are not counted, since the spacer edge correction applies
            // from two panes up. The factor 304.8 turns feet into millimetres.
            const std::int32_t glassLayers = nLayers - codeWord(aa.w(g + wr::kNonGlassLayers));
            if (glassLayers >= 2)
                up = glazing::EDGE(rs, up, aa.r(g + wr::kWidth) * 304.8, aa.r(g + wr::kHeight) * 304.8,
                                   codeWord(aa.w(g + wr::kSpacerType)), debugHeat);
            // The factor that turns a film coefficient from English units to SI also turns a
            // resistance from SI to English, because resistance is the reciprocal.
            Ro = tr.R[0] * glazing::kFilmToSI;
            // Takes the outside film out of the overall resistance, leaving glass plus inside film
            // as in the single-layer branch. The schedule can then scale that part without
            // touching Ro.
            double ug = 1.0 / ((1.0 / up - tr.R[0]) * glazing::kFilmToSI);
            if (gapWall) out.gap[3] = condSched > 0 ? hourValue(rs, condSched, hour) : 1.0f;
            if (devClosedState && condSched > 0) ug *= hourValue(rs, condSched, hour);
            ug = std::max(ug, 1e-6);
            Rg = 1.0 / ug;
            Rc = Rg - tr.R[nLayers] * glazing::kFilmToSI;
            U = 1.0 / (Ro + Rg);
            // Inward share of each layer's absorbed solar: the resistance from
            // outdoors to the layer over the whole resistance.
            double run = 0.0;
            for (int i = 0; i < nLayers; ++i) {
                run += tr.Rt[i];
                // The conversion puts run in the same units as U. With U = 0.5 and a resistance of
                // 0.3 from outdoors to the layer, 0.15 of the layer's absorbed heat goes inward.
                inward[i] = U * glazing::kFilmToSI * run;
            }
            // There are two faces per layer, so index 2 x nLayers - 1 is the room side of the
            // innermost one. It is stored in Rankine.
            aa.setR(g + wr::kInsideGlassTemp, static_cast<float>(tr.faceK[2 * nLayers - 1] / glazing::kRankineToKelvin));
            wv16 = 1.0;
        }
        winv.setR(winv::kU, static_cast<float>(U));
        // Rc can come out near zero or negative once the inside film is removed; the floor limits
        // the reported value to 100.
        winv.setR(winv::kUNoFilms, static_cast<float>(1.0 / std::max(Rc, 0.01)));
        winv.setR(winv::kGlassMultiplier, static_cast<float>(wv16));
        hook(rs, g, wr::kHookConductance, 2.0f);
        // U is read back because the function just called may have replaced it. The inward
        // fraction of unlayered glass is formed afterwards and follows the new U; the layered
        // shares are already fixed.
        U = winv.r(winv::kU);
        if (!gapWall) out.conductance += static_cast<float>(U * area * m);

        // 4. Solar.
        double tdir = 0.0, tdif = 0.0, T = 0.0, A = 0.0;
        double a1 = 0.0, a1d = 0.0;
        double absOuter = 0.0, absInner = 0.0;
        if (sunUp) {
            if (!layered) {
                // A cubic in the incidence cosine, evaluated by Horner's rule and cut off at 0
                // where the fit goes negative.
                tdir = std::max(0.0, ((c * G(gt::transPoly(3)) + G(gt::transPoly(2))) * c + G(gt::transPoly(1))) * c +
                                         G(gt::transPoly(0)));
                // The small constant keeps the last term's denominator from being zero when both c
                // and the fourth coefficient are 0.
                a1 = std::max(0.0, c * G(gt::absFit(1)) + G(gt::absFit(0)) + G(gt::absFit(2)) / (c + G(gt::absFit(3)) + 1e-9));
                tdif = G(gt::kDiffuseTrans);
                a1d = G(gt::kDiffuseAbs);
                // This is Ro / (Ro + Rg) while U is unchanged: 0.25 x 0.952 = 0.238, so about a
                // quarter of the absorbed heat goes indoors.
                inward[0] = Ro * U;
                aDir[0] = a1;
                aDif[0] = a1d;
            } else {
                tdif = G(gt::kStackDiffuseTrans);
                // A negative cosine means the sun is behind the wall's plane, so no beam passes.
                tdir = c < 0.0 ? 0.0 : hasBlind ? G(gt::kNormalTrans)
                                                : G(gt::kNormalTrans) * angular(c, G(gt::kTransCoefA), G(gt::kTransCoefB));
            }
            aa.setR(g + wr::kDirectTransmittance, static_cast<float>(tdir));
            // Solar method 2: on the first day of a month the hourly
            // adjustments lose what the hour's own terms already count.
            if (solarMethod == 2 && firstOfMonth && sinAlt > 0.0) {
                // Sunlit beam on the window per unit of horizontal beam: shaded = 0.25, c = 0.6
                // and sinAlt = 0.5 give 0.75 x 0.6 / 0.5 = 0.9. The test on sinAlt guards the
                // division. The tables are changed in place, so a second pass over the same hour
                // of that day would subtract the terms again.
                const double cs = (1.0 - shaded) * std::max(0.0, c) / sinAlt;
                Word& wt = aa.w(g + wr::transAdjust(hour));
                wt.setR(static_cast<float>(wt.r() - (groundPart * tdif + cs * tdir)));
                for (int i = 1; i <= nLayers; ++i) {
                    Word& wa = aa.w(g + wr::absAdjust(i, hour));
                    wa.setR(static_cast<float>(wa.r() - (groundPart * aDif[i - 1] + cs * aDir[i - 1])));
                }
            }
            T = direct * tdir + diffuse * tdif;
            double Adir = 0.0, Adif = 0.0;
            for (int i = 0; i < nLayers; ++i) {
                Adir += inward[i] * aDir[i];
                Adif += inward[i] * aDif[i];
            }
            A = Adir * direct + Adif * diffuse;
            // These two are the full absorbed amounts, not weighted by the inward fractions, and
            // are kept for the gap wall output.
            absOuter = aDir[0] * direct + aDif[0] * diffuse;
            for (int i = 1; i < nLayers; ++i) absInner += aDir[i] * direct + aDif[i] * diffuse;
            if (solarMethod == 1 || solarMethod == 2) {
                const double ground2 = solarMethod == 2 ? groundPart : 0.0;
                const double tm = directNormal * sinAlt * aa.r(g + wr::transAdjust(hour)) +
                                  diffuseHorizontal * (aa.r(g + wr::skyAbsorbed(1)) - ground2 * tdif);
                double am = 0.0;
                for (int i = 1; i <= nLayers; ++i)
                    am += inward[i - 1] * (directNormal * sinAlt * aa.r(g + wr::absAdjust(i, hour)) +
                                           diffuseHorizontal * (aa.r(g + wr::skyAbsorbed(i)) - ground2 * aDif[i - 1]));
                // Method 1 replaces the hour's own result with the adjusted one, while method 2
                // adds to it. Adjustments can be negative after the subtraction above, hence the
                // floors at 0 that follow.
                if (solarMethod == 1) {
                    T = tm;
                    A = am;
                } else {
                    T += tm;
                    A += am;
                }
            }
            T = std::max(0.0, T);
            A = std::max(0.0, A);
            if (debugHeat && layered)
                trace(rs, " calwin: trang1,trfit1,trfit2,eta,tdif,tdir=",
                      {G(gt::kNormalTrans), G(gt::kTransCoefA), G(gt::kTransCoefB), c, tdif, tdir});
        } else {
            aa.setR(g + wr::kDirectTransmittance, 0.0f);
        }
        winv.setR(winv::kDirectTrans, static_cast<float>(tdir));
        winv.setR(winv::kLayer1Abs, static_cast<float>(aDir[0]));
        winv.setR(winv::kLayer1Abs + 1, static_cast<float>(aDif[0]));
        // The arrays start as zeros, so the second-layer words read 0 for single-layer glass.
        winv.setR(winv::kLayer2Abs, static_cast<float>(aDir[1]));
        winv.setR(winv::kLayer2Abs + 1, static_cast<float>(aDif[1]));
        winv.setR(winv::kInwardFraction, static_cast<float>(inward[0]));
        winv.setR(winv::kTransmitted, static_cast<float>(T));
        winv.setR(winv::kAbsorbed, static_cast<float>(A));
        double solar = T * area * wv16;
        double Ai = A * area * wv16;
        if (gapWall) {
            double wallAbs = 0.0;
            const std::int64_t cons = aa.i(wall + extwall::kConstruction);
            if (cons > 0) wallAbs = aa.r(cons + construction::kAbsorptance);
            out.gap[0] = static_cast<float>(T * wv16 * wallAbs);
            out.gap[1] = static_cast<float>(absInner);
            out.gap[2] = static_cast<float>(absOuter);
        }
        double toRoomDirect = 0.0, toRoomDiffuse = 0.0;
        if (hasBlind) {
            // Beam that leaves the blind as beam goes to the direct part; beam it scatters joins
            // the diffuse part.
            toRoomDirect = direct * aa.r(g + wr::kBlindBeamBeam) * area * m;
            toRoomDiffuse = (diffuse * aa.r(g + wr::kBlindDiffuse) + direct * aa.r(g + wr::kBlindBeamDiffuse)) * area * m;
        } else {
            toRoomDirect = direct * tdir * wv16 * area * m;
            toRoomDiffuse = diffuse * tdif * wv16 * area * m;
        }

        // 5. Shading device.
        double shadeMult = 1.0;
        const std::int32_t shadeSched = aa.i(g + wr::kShadingSchedule);
        // The shading schedule applies when the state is above 1 and the blind state is below 1.
        if (shadeSched > 0 && state > 1 && aa.r(g + wr::kBlindState) < 1.0f) {
            const double s = hourValue(rs, shadeSched, hour);
            solar *= s;
            Ai *= s;
            shadeMult = s;
            // Behind the device no beam is left, and what gets through is handed to the room as
            // diffuse.
            toRoomDirect = 0.0;
            const std::int32_t second = aa.i(g + wr::kSecondShadeSchedule);
            // A second schedule can only lower the factor for the room's diffuse radiation: with s
            // = 0.6, a second value of 0.4 gives 0.4 and one of 0.8 leaves 0.6. The solar gain
            // itself keeps s.
            const double v = second > 0 ? std::min(s, static_cast<double>(hourValue(rs, second, hour))) : s;
            const std::int32_t type = codeWord(aa.w(g + wr::kDeviceType));
            // Types 2 and 4 pass beam and diffuse alike through the diffuse transmittance; other
            // types keep the direct transmittance for the beam.
            if (type == 2 || type == 4)
                toRoomDiffuse = (direct + diffuse) * v * tdif * wv16 * area * m;
            else
                toRoomDiffuse = (diffuse * tdif + direct * tdir) * wv16 * v * area * m;
            // The fourth gap value is the conductance schedule itself and is not scaled.
            if (gapWall)
                for (int j = 0; j < 3; ++j) out.gap[j] = static_cast<float>(out.gap[j] * s);
        }
        // One window in state 2 or 3 is enough to set this for the whole wall.
        if (state == 2 || state == 3) out.deviceClosed = 1;
        winv.setR(winv::kShadeMultiplier, static_cast<float>(shadeMult));
        const std::int32_t maxSolar = aa.i(g + wr::kMaxSolarSchedule);
        winv.setR(winv::kMaxSolar, maxSolar > 0 ? hourValue(rs, maxSolar, hour) : kNoMaxSolar);
        const std::int32_t visSched = aa.i(g + wr::kVisTransSchedule);
        const double visMult = visSched > 0 && state > 1 ? hourValue(rs, visSched, hour) : 1.0;
        winv.setR(winv::kSolar, static_cast<float>(solar));
        aa.setR(g + wr::kDirectForRoom, static_cast<float>(toRoomDirect));
        aa.setR(g + wr::kDiffuseForRoom, static_cast<float>(toRoomDiffuse));
        if (debugHeat)
            trace(rs, " swf,asol,abeta,adif,adir,rgap,rto,fn,fadf,fadr,uw,uig=",
                  {shaded, A, c, aDif[0], aDir[0], Rg, Ro, inward[0], diffuse, direct, U, 1.0 / std::max(Rc, 0.01)});
        if (debugSolar)
            trace(rs, " SLR-CALWIN ISREFL,QTRANS,RDNCC,RAYCOS,RF-TGSUN,BSCC,RF-TGSKY",
                  {static_cast<double>(solarMethod), solar, directNormal, c, aa.r(g + wr::transAdjust(hour)), wv16,
                   aa.r(g + wr::skyAbsorbed(1))});

        // 6. Conduction.
        double cond = ((To - Ti) * U - Ro * U * Rs) * area + Ai;
        if (debugHeat)
            trace(rs, " CALWIN:qcon,qabsg,uw,dbtr,tzoner,ro,qirwi,wiarea=", {cond, Ai, U, To, Ti, Ro, Rs, area});

        // 7. Frame.
        if (!gapWall) {
            const double fw = aa.r(g + wr::kFrameWidth);
            // Outer rectangle less the glass: a 4 by 3 ft window of 12 ft2 with a 0.25 ft frame
            // gives 4.5 x 3.5 - 12 = 3.75 ft2.
            const double af = (aa.r(g + wr::kHeight) + 2.0 * fw) * (aa.r(g + wr::kWidth) + 2.0 * fw) - area;
            if (fw > 0.0 && af > 0.01) {
                float ft = aa.r(g + wr::kFrameTemp);
                // Until a frame temperature has been stored, the outdoor temperature stands in for
                // it.
                if (!(ft > 0.0f)) ft = static_cast<float>(To);
                float hr = 0.0f, hc = 0.0f;
                FILM2(ft, static_cast<float>(To), static_cast<float>(tilt), 0.9f, hr, in.windSpeed, in.leeward,
                      kRoughnessGlass, hc);
                const double rof = 1.0 / std::max(1e-6, static_cast<double>(hc) + hr);
                const double kf = aa.r(g + wr::kFrameConductance);
                const double uf = 1.0 / (1.0 / (kf + 0.0001) + rof);
                // The constant is 0.9 x 1.714e-9, matching the emissivity of 0.9 passed to FILM2
                // above.
                const double rsf = 1.5426e-9 * To4 * skyBracket(absTilt, eSky, F);
                const double fsolar = (direct + diffuse) * af * rof * uf * aa.r(g + wr::kFrameAbsorptance);
                const double fcond = ((To - Ti) * uf - rof * uf * rsf) * af + fsolar;
                cond += fcond;
                Ai += fsolar;
                // The temperature that drives fcond through the frame conductance into the room;
                // the next hour's film calculation starts from it. The small constant avoids a
                // division by zero.
                aa.setR(g + wr::kFrameTemp, static_cast<float>(fcond / (af * kf + 0.0001) + Ti));
                out.conductance += static_cast<float>(uf * af * m);
                // From here the winv word holds the area-weighted value of glass and frame, which
                // is what the report buffer gets. The local U remains that of the glass.
                winv.setR(winv::kU, static_cast<float>((af * uf + area * U) / (af + area)));
                if (debugHeat)
                    trace(rs, " Calwin FRAME: FRAME-UVAl,ro,uwfr,areafr,qirfr,dbtr,tzoner,FRAME-ABS,qdir,qdif,qabsgf,qcon,qconfr",
                          {kf, rof, uf, af, rsf, To, Ti, static_cast<double>(aa.r(g + wr::kFrameAbsorptance)), direct, diffuse,
                           fsolar, cond, fcond});
            }
        }
        winv.setR(winv::kConduction, static_cast<float>(cond));

        // 8. Crack flow.
        double crack = 0.0;
        // The pressure test also keeps a negative base out of pow, which would give NaN with a
        // fractional exponent.
        if (in.crackMethod != 0 && in.crackPressure > 0.0f)
            crack = aa.r(g + wr::kCrackCoefficient) * aa.r(g + wr::kCrackFactor) * std::pow(in.crackPressure, 0.66);
        winv.setR(winv::kCrack, static_cast<float>(crack));
        out.crack += static_cast<float>(crack * m);

        // 9. Space sums, glass temperature, report values.
        if (!gapWall) {
            out.solar += static_cast<float>(solar * m);
            out.conduction += static_cast<float>(cond * m);
        }
        // Balance at the glass node: absorbed solar, room side through Rg, outdoors through Ro,
        // less the sky loss. At night with Ti = 530, Rg = 0.8, To = 500, Ro = 0.25 and Rs = 6.36
        // it gives 2656.1 / 5.25 = 505.9. The next hour's FILM2 call starts from this value;
        // layered glass stored its own in step 3.
        if (!layered)
            aa.setR(g + wr::kInsideGlassTemp,
                    static_cast<float>((direct * a1 + diffuse * a1d + Ti / Rg + To / Ro - Rs) / (1.0 / Rg + 1.0 / Ro)));
        // The wall's sums are already taken, so a function here cannot alter them. It can still
        // change report values that are read back from winv or the record below, such as U and the
        // glass temperature.
        hook(rs, g, wr::kHookEnd, 1.0f);
        const std::int32_t buf = aa.i(g + wr::kHourlyBuffer);
        if (buf > 0) {
            // The order here is the layout of the hourly buffer, which must have room for 18 words
            // starting at buf.
            const float values[18] = {static_cast<float>(cond),
                                      static_cast<float>(solar),
                                      static_cast<float>(tdir),
                                      winv.r(winv::kU),
                                      static_cast<float>(shadeMult),
                                      static_cast<float>(visMult),
                                      winv.r(winv::kMaxSolar),
                                      static_cast<float>(state),
                                      aa.r(g + wr::kInsideGlassTemp),
                                      aa.r(g + wr::kFrameTemp),
                                      static_cast<float>(direct),
                                      static_cast<float>(diffuse),
                                      static_cast<float>(Ai),
                                      static_cast<float>(crack),
                                      static_cast<float>(fu),
                                      aa.r(g + wr::kBlindState),
                                      aa.r(g + wr::kSlatAngle),
                                      static_cast<float>(shaded)};
            for (int j = 0; j < 18; ++j) aa.setR(static_cast<std::int64_t>(buf) + j, values[j]);
        }
    }
}

}  // namespace engine
