// HPUNIT: one hour of an air-to-air heat pump in heating. From the heat the
// unit is asked for it finds the capacity at the hour's outdoor temperature,
// the frost and defrost penalties, the heat offered to a recovering water
// heater, the supplemental heat and the electric input.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace hp {

// Works out one hour of heat-pump heating per call, with heating loads and capacities carried as
// negative numbers. The load passes through capacity, water-heater recovery, frost and defrost,
// and what the compressor cannot carry goes to the supplemental heater. Results go out through
// elec and supp and into shared system words, where several sums grow from call to call. A user
// function, if one is set, runs last and may replace the two outputs. The meter helper adds an
// amount to a meter word and ignores a meter that is not positive or a word beyond the array's
// capacity.
void meterAdd(RunState& rs, std::int32_t meter, int word, float amount) {
    if (meter <= 0 || meter + word > rs.aa.capacity()) return;
    rs.aa.setR(meter + word, rs.aa.r(meter + word) + amount);
}

}  // namespace hp

namespace {

using namespace hp;

// A defrost type outside 1 and 2 is named in the listing once per system;
// the unit then defrosts with the resistance heater. The record keeps the
// value it was read with.
int defrostType(RunState& rs, std::int32_t isp) {
    const int type = rs.aa.i(isp + sysw::kDefrostType);
    if (type == 1 || type == 2) return type;
    auto& warned = rs.sys.heatpumps.defrostWarned;
    if (std::find(warned.begin(), warned.end(), isp) != warned.end()) return 1;
    warned.push_back(isp);
    std::ostringstream line;
    line << " HPUNIT -- bad DEFROST-TYPE =" << type << " in " << rs.aa.txt(isp, 8)
         << " (warning: the defrost heater is taken as electric resistance)";
    listing(rs, line.str());
    return 0;
}

}  // namespace

void HPUNIT(RunState& rs, float load, float ratedCap, float eirMult, float capMult, float& elec, float& supp,
            float mult) {
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    auto& s = rs.sys.shp;
    auto& z = rs.sys.shpz;
    auto& eu = rs.sys.enduse;
    const auto& w = rs.sim.weath;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const bool sums = s.r(shp::kFlag) != 0.0f;
    const bool ssp = rs.sys.sspReport.r(ssp::kOn) == 1.0f;
    const float btuToKw = rs.sys.miscd.r(miscd::kBtuToKw);
    // A multiplier of zero becomes 1 here because the recovery steps divide by m; the running sums
    // still use mult itself.
    const float m = mult != 0.0f ? mult : 1.0f;

    // 1. Clear the results.
    sd.setR(systd::kHPCap, 0.0f);
    sd.setR(systd::kHPCapFt, 0.0f);
    supp = 0.0f;
    elec = 0.0f;
    z.setR(shpz::kSuppFuel, 0.0f);
    eu.setR(enduse::kDefrost, 0.0f);
    eu.setR(enduse::kHeating, 0.0f);
    float q = load;
    float e = 0.0f;  // defrost input of this call

    // Heating is negative, so a load of -1 or above skips the whole calculation and goes straight
    // to the user function with zero outputs.
    if (q < -1.0f) {
        const float tdb = w.r(wth::kDryBulb);
        const float tent = sd.r(frame::systd::kTMix);
        const float p = w.r(wth::kPressure) > 0.0f ? w.r(wth::kPressure) : 29.921f;
        const float suppCap = aa.r(isp + sysw::kSuppCap);
        const bool suppAvailable = tdb <= aa.r(isp + sysw::kSuppMaxOat);
        sd.setR(systd::kHPEirFplr, 0.0f);
        sd.setR(systd::kHPEir, 0.0f);
        if (tdb < aa.r(isp + sysw::kMinOat)) {
            // 3. Too cold for the compressor: supplemental heat only.
            if (suppAvailable) supp = std::max(suppCap, q);
            if (sums) s.setR(shp::kSupp, s.r(shp::kSupp) + supp * mult);
        } else {
            // 4. Capacity.
            const float capFt = CURVE(rs, isp, aa.i(isp + sysw::kHeatCapFt), tent, tdb);
            sd.setR(systd::kHPCapFt, capFt);
            // The clamp stops a curve that turns negative at an extreme temperature from making
            // the heating capacity positive.
            const float hpcap = std::min(ratedCap * capFt, 0.0f);
            sd.setR(systd::kHPCap, hpcap);
            // 5. Heat offered to a recovering water heater before the zones.
            const std::int32_t heater = aa.i(isp + sysw::kRecoveryHeater);
            float r = 0.0f;
            float recFt = 0.0f;
            if (heater > 0) {
                recFt = CURVE(rs, isp, aa.i(isp + sysw::kHeatRecoveryFt), tent, tdb);
                r = hpcap * capMult * aa.r(isp + sysw::kHeatRecoveryRatio) * recFt;
                // The offer is scaled up by m to compare it with the heater's demand, then scaled
                // back to one unit. With r = -5000, m = 2 and a demand of -6000, max(-10000,
                // -6000) / 2 gives -3000.
                r = std::max(r * m, aa.r(heater + kHeaterDemand)) / m;
            }
            // 6. Frost on the outdoor coil and the defrost cycle.
            const float tcoil = 0.82f * tdb - 9.7f;
            // Moisture that can settle as frost: outdoor humidity less saturation at the estimated
            // coil temperature. The small floor keeps dw positive, since the second control type
            // divides by it.
            const float dw = std::max(w.r(wth::kHumidity) - WFUNC(tcoil, 100.0f, p), 1.0e-6f);
            float f = 0.0f, cm = 1.0f, im = 1.0f;
            if (tdb <= aa.r(isp + sysw::kDefrostMaxOat)) {
                const int ctrl = aa.i(isp + sysw::kDefrostControl);
                // Control 1 uses a fixed defrost fraction, while control 2 lets it grow with dw.
                // For dw = 0.001446, control 2 gives f = 1 / (1 + 10) = 0.0909, cm = 0.795 and im
                // = 0.867. Other values leave f at zero and both multipliers at 1, so no defrost
                // is charged.
                if (ctrl == 1) {
                    f = 0.058333f;
                    cm = 0.909f - 107.33f * dw;
                    im = 0.9f - 36.45f * dw;
                } else if (ctrl == 2) {
                    f = 1.0f / (1.0f + 0.01446f / dw);
                    cm = 0.875f * (1.0f - f);
                    im = 0.954f * (1.0f - f);
                }
            }
            // 7. Defrost input.
            float d = 0.0f;
            int type = 0;
            if (f > 0.0f) {
                type = defrostType(rs, isp);
                if (type == 1) {
                    d = ratedCap * aa.r(isp + sysw::kDefrostCapRatio);
                } else if (type == 2) {
                    // Below 45 degrees this is negative and so enlarges the heating load. At 35
                    // degrees, with f = 0.1 and ratedCap = -40000, it adds about -393. It must
                    // come before the load is compared with capacity.
                    const float extra = 0.01f * (45.0f - tdb) * f * ratedCap * 0.9836034f;
                    q += extra;
                    s.setR(shp::kDefrostLoad, s.r(shp::kDefrostLoad) + extra * mult);
                    // Both temperatures given to the cooling curve are held at 60 or more,
                    // whatever the outdoor air is.
                    const float ewb = std::max(60.0f, aa.r(isp + sysw::kPriorWetBulb));
                    d = CURVE(rs, isp, aa.i(isp + sysw::kCoolEirFt), ewb, std::max(60.0f, tdb)) * ratedCap *
                        0.9836034f;
                }
                e = d * f;
                s.setR(shp::kDefrostInput, e);
                eu.setR(enduse::kDefrost, -e * btuToKw);
            }
            // 8. Capacity of the hour; what the compressor cannot meet.
            const float c = (hpcap * capMult - r) * cm;
            if (std::fabs(q) > std::fabs(c)) {
                if (suppAvailable) supp = std::max(suppCap, q - c);
                q = c;
            }
            // 9. Input.
            const float plr = c != 0.0f ? q / c : 0.0f;
            sd.setR(systd::kHPPlr, plr);
            const float eirFt = CURVE(rs, isp, aa.i(isp + sysw::kHeatEirFt), tent, tdb);
            const float eirFplr = CURVE(rs, isp, aa.i(isp + sysw::kHeatEirFplr), plr, plr);
            const float eir = eirFt * aa.r(isp + sysw::kHeatEir) * eirFplr * eirMult;
            sd.setR(systd::kHPEirFt, eirFt);
            sd.setR(systd::kHPEirFplr, eirFplr);
            sd.setR(systd::kHPEir, eir);
            // The minus sign turns negative capacity into positive input. Part load enters through
            // eirFplr inside eir, which is why full capacity is used here and not q.
            const float compressor = -hpcap * eir * im;
            elec = compressor - d * f;
            // 10. Heat the recovering water heater takes; the sums.
            if (heater > 0) {
                // Based on the load the compressor really met, not on the full-capacity offer r
                // used to reduce its capacity.
                const float offered = q * aa.r(isp + sysw::kHeatRecoveryRatio) * recFt;
                z.setR(shpz::kRecovery, offered);
                const float sOffered = offered * m;
                s.setR(shp::kRecoveryOffered, s.r(shp::kRecoveryOffered) + sOffered);
                const float taken =
                    std::max(sOffered, aa.r(heater + kHeaterDemand) - aa.r(heater + kHeaterReclaimed));
                s.setR(shp::kRecoveryTaken, s.r(shp::kRecoveryTaken) + taken);
                z.setR(shpz::kRecovered, taken / m);
                aa.setR(heater + kHeaterReclaimed, aa.r(heater + kHeaterReclaimed) + sOffered);
            }
            eu.setR(enduse::kHeating, compressor * btuToKw);
            if (sums) {
                // The sum takes elec before its conversion by btuToKw further down; moving that
                // conversion up would change the unit of the sum.
                s.setR(shp::kInput, s.r(shp::kInput) + elec * mult);
                s.setR(shp::kSupp, s.r(shp::kSupp) + supp * mult);
                s.setR(shp::kHeat, s.r(shp::kHeat) + q * mult);
                float hours = plr * mult;
                // Defrost type 2 adds its defrost fraction to the running time: a part load of 0.6
                // with f = 0.1 and mult = 2 counts 1.4 hours.
                if (type == 2) hours += f * mult;
                s.setR(shp::kHours, s.r(shp::kHours) + hours);
            }
            if (ssp) {
                auto& sp = rs.sys.sspReport;
                sp.setR(ssp::kHeatPlr, plr);
                sp.setR(ssp::kHeatElec, (compressor - (type == 2 ? d * f : 0.0f)) * btuToKw);
                sp.setR(ssp::kHeatLoad, q);
            }
            elec *= btuToKw;
        }
        // 11. The hour's defrost input.
        sd.setR(systd::kQDefrost, sd.r(systd::kQDefrost) + e * mult);
    }
    // 12. The user function sees every call.
    if (const std::int32_t fp = rs.sys.fnsys.i(kHook); fp != 0) {
        auto& u = rs.sys.fzzz1;
        u.setR(fzzz1w::kLoad, load);
        u.setR(fzzz1w::kCap, ratedCap);
        u.setR(fzzz1w::kEirMult, eirMult);
        u.setR(fzzz1w::kCapMult, capMult);
        u.setR(fzzz1w::kElec, elec);
        u.setR(fzzz1w::kSupp, supp);
        FINTS(rs, fp, 0.0f);
        elec = u.r(fzzz1w::kElec);
        supp = u.r(fzzz1w::kSupp);
    }
}

}  // namespace engine
