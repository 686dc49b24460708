// The hour's optics of a window with the layer-stack model (CALBLD): the
// sun geometry, the deployment and slat angle of every blind layer, each
// layer's optical record, the stack, and the results written into the
// window's glass-type record and window words so that the window balance
// and the glazing-layer model run unchanged.
//
// Layer records come from the writer with the three slat lengths in feet
// and the gap widths in metres; the lengths are converted here to metres.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/blocks.h"
#include "engine/lds/blinds.h"
#include "engine/lds/blocks.h"
#include "engine/lds/prepare.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window.h"
#include "engine/lds/window_blocks.h"
#include "engine/lds/window_words.h"

namespace engine {

namespace {

namespace wr = window_rec;
namespace gt = glass_type;
namespace bl = blinds;
namespace op = blinds::optic;

// Works out the hour's sun position relative to a window, sets each blind's coverage and slat
// angle, and turns every layer into an optical record for STACKOPT. The mode selects what is
// computed and stored: 0 uses solar properties and fills the glass-type record, other modes use
// visible ones and store few results. Mode 1 leaves the blinds out, and mode 3 takes the slat
// angle from the caller. Mode 0 goes on to scale the conductivity of the gaps beside each blind,
// using the coverages found in the layer loop. The slat angle kept in the window words links one
// call to the next.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 0.5 * kPi;
constexpr double kDeg = kPi / 180.0;
constexpr double kFeetToM = 0.3048;

// Layer record words (1-based positions as the writer lays them).
namespace layer_rec {
inline constexpr int kKind = 8;            // 1 blind, 2 glass
// The nine-word groups for solar and visible have the same inner order, so blindOf and glassOf
// only switch the starting word. Glass reads the first three words of a group, a blind the first
// and the last six.
inline constexpr int kSolar = 10;          // nine solar values 10-18
inline constexpr int kVisible = 19;        // nine visible values 19-27
inline constexpr int kLongTrans = 28;
inline constexpr int kLongEmisFront = 29;
inline constexpr int kLongEmisBack = 30;
inline constexpr int kMinAngle = 32;       // degrees
inline constexpr int kMaxAngle = 33;
inline constexpr int kMinCoverage = 34;
inline constexpr int kMaxCoverage = 35;
inline constexpr int kWidth = 36;          // ft
inline constexpr int kSpacing = 37;        // ft
inline constexpr int kThickness = 38;      // ft
inline constexpr int kDefaultAngle = 47;   // degrees
inline constexpr int kDefaultCoverage = 48;
}  // namespace layer_rec
namespace lr = layer_rec;

// Word p + 1 holds the pointer to the day's values, and hour counts from 1. Without a schedule the
// result is 0: COV_SCH type 2 then gives the minimum coverage, and types 3 and 4 react to any
// positive reference.
float hourValue(const RunState& rs, std::int32_t p, std::int32_t hour) {
    if (p <= 0) return 0.0f;
    const std::int32_t today = rs.aa.i(static_cast<std::int64_t>(p) + 1);
    return rs.aa.r(static_cast<std::int64_t>(today) + hour);
}

bl::BlindLayer blindOf(const RunState& rs, std::int64_t rec, bool solar) {
    auto r = [&](int k) { return static_cast<double>(rs.aa.r(rec + k)); };
    const int b = solar ? lr::kSolar : lr::kVisible;
    bl::BlindLayer L;
    L.band.beamTrans = r(b);
    L.band.beamDiffTrans = r(b + 3);
    L.band.beamDiffReflFront = r(b + 4);
    L.band.beamDiffReflBack = r(b + 5);
    L.band.diffTrans = r(b + 6);
    L.band.diffReflFront = r(b + 7);
    L.band.diffReflBack = r(b + 8);
    L.longTrans = r(lr::kLongTrans);
    L.longEmisFront = r(lr::kLongEmisFront);
    L.longEmisBack = r(lr::kLongEmisBack);
    L.minAngleDeg = r(lr::kMinAngle);
    L.maxAngleDeg = r(lr::kMaxAngle);
    L.minCoverage = r(lr::kMinCoverage);
    L.maxCoverage = r(lr::kMaxCoverage);
    // Only the three slat lengths are converted; angles stay in degrees, as the Deg names say, and
    // the caller converts them.
    L.width = r(lr::kWidth) * kFeetToM;
    L.spacing = r(lr::kSpacing) * kFeetToM;
    L.thickness = r(lr::kThickness) * kFeetToM;
    L.defaultAngleDeg = r(lr::kDefaultAngle);
    L.defaultCoverage = r(lr::kDefaultCoverage);
    return L;
}

bl::GlassLayer glassOf(const RunState& rs, std::int64_t rec, bool solar) {
    auto r = [&](int k) { return static_cast<double>(rs.aa.r(rec + k)); };
    const int b = solar ? lr::kSolar : lr::kVisible;
    bl::GlassLayer g;
    g.trans0 = r(b);
    g.reflFront0 = r(b + 1);
    g.reflBack0 = r(b + 2);
    g.longTrans = r(lr::kLongTrans);
    g.longEmisFront = r(lr::kLongEmisFront);
    g.longEmisBack = r(lr::kLongEmisBack);
    return g;
}

bl::Gas gasOf(const RunState& rs, std::int64_t gap) {
    auto r = [&](int k) { return static_cast<double>(rs.aa.r(gap + k)); };
    bl::Gas g;
    g.kA = r(gap_rec::kConductivityA);
    // The slopes and viscosities are stored as scaled numbers and need their factors before use.
    // Conductivity at the reference temperature, density and Prandtl number are taken as they are.
    g.kB = r(gap_rec::kConductivityB) * gt::kConductivitySlopeScale;
    g.muA = r(gap_rec::kViscosityA) * gt::kViscosityScale;
    g.muB = r(gap_rec::kViscosityB) * gt::kViscositySlopeScale;
    g.rhoA = r(gap_rec::kDensityA);
    g.rhoB = r(gap_rec::kDensityB);
    g.prA = r(gap_rec::kPrandtlA);
    g.prB = r(gap_rec::kPrandtlB);
    return g;
}

}  // namespace

void CALBLD(RunState& rs, std::int32_t wall, std::int32_t window, std::int32_t mode, float slatAngleDeg, float value,
            float outdoorK, float roomK) {
    auto& aa = rs.aa;
    auto& geo = rs.lds.blgeo;
    const std::int64_t g = window;
    const std::int64_t glass = aa.i(g + wr::kGlassType);
    // Keeps the hour within the 24 values of a schedule day before it is used as an offset.
    const std::int32_t hour = std::clamp(rs.sim.time.i(time_::kHour), 1, 24);
    const bool solar = mode == 0;

    // Sun geometry.
    const double cx = rs.lds.sund.r(sund::kCosX), cy = rs.lds.sund.r(sund::kCosY), cz = rs.lds.sund.r(sund::kCosZenith);
    const double h = std::asin(std::clamp(cz, -1.0, 1.0));
    const double a = std::atan2(cx, cy);
    geo.setR(blgeo::kSolarAzimuth, static_cast<float>(a));
    double inPlane = kPi;
    if (cz != 1.0 && cz != -1.0) {
        const double ca = std::cos(a);
        const double x = std::clamp(std::fabs(ca) > 1e-12 ? cy / ca : 1.0, -1.0, 1.0);
        // As cy is cos(h) * cos(a), the quotient is the cosine of the sun's altitude. An altitude
        // of 30 degrees gives -150 degrees for cx >= 0 and 150 otherwise. A sun straight overhead
        // or straight below keeps the preset pi.
        inPlane = cx >= 0.0 ? std::acos(x) - kPi : kPi - std::acos(x);
    }
    geo.setR(blgeo::kInPlane, static_cast<float>(inPlane));
    const double tilt = aa.r(static_cast<std::int64_t>(wall) + extwall::kTilt);
    const double wAz = aa.r(static_cast<std::int64_t>(wall) + extwall::kAzimuth);
    const double tc = kHalfPi - tilt;
    geo.setR(blgeo::kTiltComplement, static_cast<float>(tc));
    geo.setR(blgeo::kWallAzimuth, static_cast<float>(wAz - kPi));
    // Incidence and profile angle on the window (slats horizontal in its plane).
    const double c = std::sin(h) * std::sin(tc) + std::cos(h) * std::cos(tc) * std::cos(a - wAz);
    // Both angles stay at pi when the sun is behind the plane. ANG_SCH takes a profile beyond 90
    // degrees as the sign to hold the previous slat angle.
    double incidence = kPi, profile = kPi;
    if (c > 0.0) {
        incidence = std::acos(std::min(1.0, c));
        const double den = std::max(1e-9, std::fabs(std::cos(a - wAz) * std::cos(h)));
        // Altitude of the sun projected on the plane across the slats, measured from the window
        // normal. On a vertical wall, a sun 45 degrees high and 60 degrees off the normal gives
        // atan(2) = 63.4 degrees. The floor on den covers a sun lying in the plane of the wall.
        profile = std::atan(std::sin(h) / den) - tc;
    }
    const bool sunInFront = c > 0.0 && profile < kHalfPi && rs.lds.sund.i(sund::kSunUp) == 1;

    // Layers.
    int n = 0;
    while (n < bl::kMaxLayers && aa.i(g + wr::layerRecord(n + 1)) != 0) ++n;
    rs.lds.blrun.setI(blrun::kLayers, n);
    if (n == 0) return;
    std::vector<bl::Optics> layers(static_cast<std::size_t>(n));
    std::vector<bl::BlindLayer> blindsOf(static_cast<std::size_t>(n));
    std::vector<double> cover(static_cast<std::size_t>(n), 0.0);
    int state = 0;
    const std::int32_t coverType = codeWord(aa.w(g + wr::kCoverControl));
    const std::int32_t angleType = codeWord(aa.w(g + wr::kSlatControl));
    // Two readings of the radiation on the window: coverage control type 3 compares its threshold
    // with the first, slat control type 3 with the second. The other threshold control compares
    // with the caller's value.
    const double onWindow = rs.lds.winv.r(winv::kDirect) + rs.lds.winv.r(winv::kDiffuse);
    const double onWindowWords = aa.r(g + wr::kRadUnshadedDirect) + aa.r(g + wr::kRadDiffuse);
    for (int k = 1; k <= n; ++k) {
        rs.lds.blrun.setI(blrun::kLayer, k);
        rs.lds.blrun.setI(blrun::kTwiceLayerLessOne, 2 * k - 1);
        const std::int64_t rec = aa.i(g + wr::layerRecord(k));
        bl::Optics& o = layers[static_cast<std::size_t>(k - 1)];
        geo.setR(blgeo::profileAngle(k), static_cast<float>(profile));
        geo.setR(blgeo::incidenceAngle(k), static_cast<float>(incidence));
        if (codeWord(aa.w(rec + lr::kKind)) != 1) {
            const bl::GlassLayer gl = glassOf(rs, rec, solar);
            // GLASOPT1 replaces the whole record, so GLASOPT2 has to follow it. A sun behind the
            // plane gives a cosine of 0 and with it no beam entries.
            o = bl::GLASOPT1(gl, std::max(0.0, c));
            bl::GLASOPT2(gl, o);
            continue;
        }
        const bl::BlindLayer b = blindOf(rs, rec, solar);
        // Stored before any early exit, because the convection loop at the end needs the slat data
        // of raised blinds as well.
        blindsOf[static_cast<std::size_t>(k - 1)] = b;
        // Blinds are taken as fully open in this mode. Their coverage and slat angle are not
        // computed, so the window's stored slat angle stays as it was.
        if (mode == 1) {
            o = bl::transparent();
            continue;
        }
        double f = bl::COV_SCH(coverType, b.defaultCoverage, b.minCoverage, b.maxCoverage,
                               hourValue(rs, aa.i(g + wr::kCoverSchedule2), hour),
                               hourValue(rs, aa.i(g + wr::kCoverSchedule34), hour), coverType == 3 ? onWindow : value);
        f = std::clamp(f, 0.0, 1.0);
        cover[static_cast<std::size_t>(k - 1)] = f;
        geo.setR(blgeo::coverage(k), static_cast<float>(f));
        // A raised blind skips the angle control, so the slat angle from its last use remains in
        // the window words.
        if (f <= 0.0) {
            o = bl::transparent();
            continue;
        }
        double sigma = (mode == 3 ? slatAngleDeg : b.defaultAngleDeg) * kDeg;
        // ANG_SCH reads the stored slat angle as its last argument, so the new one may be written
        // only after this call. A caller-supplied angle bypasses the control but is still held
        // within the blind's limits, whichever of the two is larger.
        if (mode != 3)
            sigma = bl::ANG_SCH(angleType, b.spacing, b.minAngleDeg * kDeg, b.width, sigma,
                                hourValue(rs, aa.i(g + wr::kSlatSchedule2), hour), b.maxAngleDeg * kDeg,
                                hourValue(rs, aa.i(g + wr::kSlatSchedule34), hour),
                                angleType == 3 ? onWindowWords : value, profile, aa.r(g + wr::kSlatAngle) * kDeg);
        else
            sigma = std::clamp(sigma, std::min(b.minAngleDeg, b.maxAngleDeg) * kDeg, std::max(b.minAngleDeg, b.maxAngleDeg) * kDeg);
        geo.setR(blgeo::slatPlaneAngle(k), static_cast<float>(kHalfPi - sigma));
        aa.setR(g + wr::kSlatAngle, static_cast<float>(sigma / kDeg));
        // A singular slat matrix leaves the blind retracted for the hour.
        if (bl::blindLayerOptics(rs, b, profile, sigma, f, sunInFront, solar, o))
            state = std::max(state, bl::blindState(f, angleType));
        else
            cover[static_cast<std::size_t>(k - 1)] = 0.0;
    }
    // With several blinds the highest state wins, and 0 means that none is lowered. Mode 1 never
    // sets a state, so writing here would erase the one found earlier.
    if (mode != 1) aa.setR(g + wr::kBlindState, static_cast<float>(state));

    const bl::StackResult s = bl::STACKOPT(layers);
    auto& d2 = rs.lds.dayl2;
    // Stored in every mode, before the checks that may end the call, so these three words reflect
    // the latest call that had layers.
    d2.setR(dayl2::kBeamBeam, static_cast<float>(s.beamBeam));
    d2.setR(dayl2::kBeamDiffuse, static_cast<float>(s.beamDiffuse));
    d2.setR(dayl2::kDiffuse, static_cast<float>(s.diffuse));
    // Everything below writes into the glass-type record by offset from this pointer, so a window
    // without one must stop here.
    if (glass <= 0) return;
    if (mode == 1) {
        aa.setR(glass + gt::kSwitched, static_cast<float>(s.beamBeam));
        return;
    }
    if (mode >= 2) {
        aa.setR(glass + gt::kStackDiffuseVis, static_cast<float>(s.diffuse));
        aa.setR(glass + gt::kSwitched, static_cast<float>(s.beamBeam + s.beamDiffuse));
        return;
    }
    // Mode 0: the hour's values for the window balance and the layer model.
    aa.setR(glass + gt::kInsideLongWave, static_cast<float>(layers.back()[op::kLongEmisFront]));
    aa.setR(glass + gt::kEmissivity, static_cast<float>(layers.front()[op::kLongEmisFront]));
    aa.setR(glass + 43, static_cast<float>(s.diffuse));
    aa.setR(glass + gt::kStackDiffuseTrans, static_cast<float>(s.diffuse));
    // Beam passing straight through and beam scattered on the way are added, so this is the total
    // for the hour's real sun angle rather than for normal incidence.
    aa.setR(glass + gt::kNormalTrans, static_cast<float>(s.beamBeam + s.beamDiffuse));
    // The transmittance stored above already belongs to the hour's angle, so the coefficient words
    // are cleared. The same is done for the absorption coefficients of each layer.
    for (int k = gt::kTransCoefA; k <= gt::kVisCoefB; ++k) aa.setR(glass + k, 0.0f);
    for (int k = 1; k <= n; ++k) {
        const bl::Optics& o = layers[static_cast<std::size_t>(k - 1)];
        aa.setR(glass + gt::diffuseAbs(k), static_cast<float>(s.diffuseAbs[k - 1]));
        aa.setR(glass + gt::normalAbs(k), static_cast<float>(s.beamAbs[k - 1]));
        aa.setR(glass + gt::absCoefA(k), 0.0f);
        aa.setR(glass + gt::absCoefB(k), 0.0f);
        aa.setR(glass + gt::layerLongTrans(k), static_cast<float>(o[op::kLongTransFront]));
        aa.setR(glass + gt::outsideEmissivity(k), static_cast<float>(o[op::kLongEmisFront]));
        aa.setR(glass + gt::insideEmissivity(k), static_cast<float>(o[op::kLongEmisBack]));
    }
    aa.setR(g + wr::kBlindBeamBeam, static_cast<float>(s.beamBeam));
    aa.setR(g + wr::kBlindBeamDiffuse, static_cast<float>(s.beamDiffuse));
    aa.setR(g + wr::kBlindDiffuse, static_cast<float>(s.diffuse));

    // Convection through the blinds: the gaps next to each blind get their
    // conductivity coefficients scaled.
    for (int L = 1; L <= n; ++L) {
        const double f = cover[static_cast<std::size_t>(L - 1)];
        const std::int64_t rec = aa.i(g + wr::layerRecord(L));
        if (codeWord(aa.w(rec + lr::kKind)) != 1) continue;
        const bl::BlindLayer& b = blindsOf[static_cast<std::size_t>(L - 1)];
        // Gap L - 1 lies outside layer L and gap L inside it. For a blind between two panes, L =
        // 2, these are gaps 1 and 2; the outermost or innermost layer lacks one of them.
        const std::int64_t gapOut = L > 1 ? aa.i(g + wr::gapRecord(L - 1)) : 0;
        const std::int64_t gapIn = L < n ? aa.i(g + wr::gapRecord(L)) : 0;
        bl::BlindConvection in;
        in.coverage = f;
        in.spacing = b.spacing;
        in.width = b.width;
        in.defaultAngleDeg = b.defaultAngleDeg;
        // These are the layer temperatures held in the window words when the call is made. Entries
        // still at zero are replaced inside BLDCONV.
        in.tBlind = aa.r(g + wr::layerTemp(L));
        in.tOutside = L == 1 ? outdoorK : aa.r(g + wr::layerTemp(L - 1));
        in.tInside = L == n ? roomK : aa.r(g + wr::layerTemp(L + 1));
        in.outermost = L == 1;
        in.innermost = L == n;
        in.gapOutside = gapOut > 0 ? aa.r(gapOut + gap_rec::kWidth) : 1e-5;
        in.gapInside = gapIn > 0 ? aa.r(gapIn + gap_rec::kWidth) : 1e-5;
        // One gas serves both sides of the blind, from the outer gap if there is one. A blind with
        // no gap on either side has nothing to scale.
        const std::int64_t gasRec = gapOut > 0 ? gapOut : gapIn;
        if (gasRec <= 0) continue;
        in.gas = gasOf(rs, gasRec);
        const bl::ConvectionFactors cf = bl::BLDCONV(in);
        if (gapOut > 0) {
            // The product is formed from the gap record's own coefficients and stored in the
            // glass-type record. The source stays unscaled, so the factors of successive hours do
            // not multiply up. Both coefficients get the same factor, which scales the
            // conductivity equally at every temperature.
            aa.setR(glass + gt::conductivityA(L - 1), static_cast<float>(cf.outside * aa.r(gapOut + gap_rec::kConductivityA)));
            aa.setR(glass + gt::conductivityB(L - 1), static_cast<float>(cf.outside * aa.r(gapOut + gap_rec::kConductivityB)));
        }
        if (gapIn > 0) {
            aa.setR(glass + gt::conductivityA(L), static_cast<float>(cf.inside * aa.r(gapIn + gap_rec::kConductivityA)));
            aa.setR(glass + gt::conductivityB(L), static_cast<float>(cf.inside * aa.r(gapIn + gap_rec::kConductivityB)));
        }
    }
}

}  // namespace engine
