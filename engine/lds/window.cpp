// The window's hour (see engine/lds/window.h).
#include "engine/lds/window.h"

#include <algorithm>
#include <cmath>

#include "engine/lds/window_words.h"

namespace engine::window {

// Fills a layered glazing description from a glass-type record, and works out one hour of sun and
// heat through a window whose glass is given by a few coefficients. The two functions do not call
// each other. The hour runs in a fixed order: conductances, sun, shading device, conduction,
// frame, then the totals for the space. Each stage scales or adds to what the earlier ones left in
// the result, so moving one changes the answer.
void loadGlazing(const RunState& rs, std::int32_t p, glazing::Glazing& g) {
    namespace gt = glass_type;
    auto r = [&](int k) { return static_cast<double>(rs.aa.r(static_cast<std::int64_t>(p) + k)); };
    // The loops below index the glazing's arrays by this count, so it is held between 1 and
    // kMaxLayers.
    const int n = std::clamp(rs.aa.i(static_cast<std::int64_t>(p) + gt::kLayers), 1, glazing::kMaxLayers);
    g.layers = n;
    for (int i = 1; i <= n; ++i) {
        g.layerTransmittance[i - 1] = r(gt::layerLongTrans(i));
        g.insideEmissivity[i - 1] = r(gt::insideEmissivity(i));
        g.outsideEmissivity[i - 1] = r(gt::outsideEmissivity(i));
        g.conductance[i - 1] = r(gt::layerConductance(i));
    }
    // n layers enclose n - 1 gaps, so a single pane reads no gas words.
    for (int j = 1; j < n; ++j) {
        g.gapWidth[j - 1] = r(gt::gapWidthMm(j)) * 0.001;
        glazing::GapGas& gas = g.gas[j - 1];
        gas.conductivity = {r(gt::conductivityA(j)), r(gt::conductivityB(j)) * gt::kConductivitySlopeScale};
        gas.viscosity = {r(gt::viscosityA(j)) * gt::kViscosityScale, r(gt::viscosityB(j)) * gt::kViscositySlopeScale};
        gas.density = {r(gt::densityA(j)), r(gt::densityB(j))};
        gas.prandtl = {r(gt::prandtlA(j)), r(gt::prandtlB(j))};
    }
}

WindowHourResult simpleGlassHour(const SimpleGlassHour& in) {
    WindowHourResult out;
    // Conductance.
    const double ro = 1.0 / (in.filmConvective + in.filmRadiative);
    double ug = in.glassConductance;
    if (in.deviceState > 1 && in.hasConductSchedule) ug *= in.conductScheduleValue;
    // A schedule value of 0 would otherwise make the resistance below infinite.
    ug = std::max(ug, 1e-6);
    const double rg = 1.0 / ug;
    const double rc = rg - 0.66;
    out.u = 1.0 / (ro + rg);
    // The floor limits this to 100: a glass conductance of 2 gives rg = 0.5 and rc = -0.16, hence
    // 100.
    out.uNoFilms = 1.0 / std::max(rc, 0.01);
    out.reportedU = out.u;
    const double area = in.glassArea;
    const double m = in.multiplier;
    const double wv16 = in.solarMultiplier;

    // Solar.
    double direct = 0.0, diffuse = 0.0, tdir = 0.0, a1 = 0.0;
    if (in.sunUp) {
        direct = in.direct;
        diffuse = in.diffuse;
        const double c = in.cosIncidence;
        tdir = std::max(0.0, ((c * in.trans[3] + in.trans[2]) * c + in.trans[1]) * c + in.trans[0]);
        a1 = std::max(0.0, c * in.absorb[1] + in.absorb[0] + in.absorb[2] / (c + in.absorb[3] + 1e-9));
    }
    out.directTrans = tdir;
    const double tdif = in.sunUp ? in.diffuseTrans : 0.0;
    const double a1d = in.sunUp ? in.diffuseAbsorb : 0.0;
    // Share of the absorbed sun that flows inward, ro / (ro + rg): 0.25 and 0.75 give a quarter.
    const double inward = ro * out.u;
    const double t = direct * tdir + diffuse * tdif;
    const double a = (direct * a1 + diffuse * a1d) * inward;
    out.transmitted = t * area * wv16;
    out.absorbedInward = a * area * wv16;
    out.directForRoom = direct * tdir * wv16 * area * m;
    out.diffuseForRoom = diffuse * tdif * wv16 * area * m;

    // Shading device.
    if (in.hasShadeSchedule && in.deviceState > 1 && !in.blindDeployed) {
        const double s = in.shadeValue;
        out.transmitted *= s;
        out.absorbedInward *= s;
        out.shadeMultiplier = s;
        // Behind the device no beam is left: the direct part moves into the diffuse figure below.
        out.directForRoom = 0.0;
        const double v = in.hasSecondShade ? std::min(s, in.secondShadeValue) : s;
        if (in.deviceType == 2 || in.deviceType == 4)
            out.diffuseForRoom = (direct + diffuse) * v * tdif * wv16 * area * m;
        else
            out.diffuseForRoom = (diffuse * tdif + direct * tdir) * wv16 * v * area * m;
    }
    out.deviceClosed = in.deviceState == 2 || in.deviceState == 3;

    // Conduction.
    out.conduction = ((in.outdoor - in.room) * out.u - ro * out.u * in.skyTerm) * area + out.absorbedInward;
    out.spaceConductance = out.u * area * m;

    // Frame.
    if (in.frame) {
        // Outer rectangle less the glass: 4 by 3 with a frame 0.5 wide is 5 * 4 - 12 = 8.
        const double af = (in.height + 2.0 * in.frameWidth) * (in.width + 2.0 * in.frameWidth) - area;
        if (af > 0.01) {
            const double rof = 1.0 / (in.frameFilmConvective + in.frameFilmRadiative);
            const double uf = 1.0 / (1.0 / (in.frameConductance + 0.0001) + rof);
            out.frameArea = af;
            out.frameU = uf;
            out.reportedU = (af * uf + area * out.u) / (af + area);
            const double solar = (direct + diffuse) * af * rof * uf * in.frameAbsorptance;
            const double cond = ((in.outdoor - in.room) * uf - rof * uf * in.frameSkyTerm) * af + solar;
            out.conduction += cond;
            // The glass conduction was summed before this, so the frame's sun enters conduction
            // once, through cond.
            out.absorbedInward += solar;
            out.frameTemp = cond / (af * in.frameConductance + 0.0001) + in.room;
            out.spaceConductance += uf * af * m;
        }
    }
    out.spaceSolar = out.transmitted * m;
    out.spaceConduction = out.conduction * m;
    // Heat balance at the glass. Without sun or sky term, room 70, outdoor 10, rg 0.75 and ro 0.25
    // give 25.
    out.glassTemp = (direct * a1 + diffuse * a1d + in.room / rg + in.outdoor / ro - in.skyTerm) / (1.0 / rg + 1.0 / ro);
    return out;
}

}  // namespace engine::window
