// Display fixture reports: the statistics and the PS-H and PS-I blocks
// (mode 50), their announcement (52), the design records of the PS-H page
// on the report file (54), the discharge-air line (58) and the hourly-report
// block (62).
#include <algorithm>
#include <array>
#include <vector>

#include "compression_reports.h"
#include "fixture_internal.h"
#include "engine/csupport/fwstate.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/system.h"

namespace engine::fixture_detail {

namespace {

namespace nw = rfgwords::node;

// Plant report numbers: PS-H is 23, PS-I 24 (their REPORT flags words 91, 95).
constexpr int kPshReport = 23, kPsiReport = 24;
constexpr std::int32_t kLayoutPsh = 134, kLayoutDefrost = 142, kLayoutCase = 135, kLayoutElectric = 136;
constexpr int kBlockWords = 59;

bool wanted(const RunState& rs, int report) { return rs.sim.report.i(report::entry(report, 3)) != 0; }

// A node word of the fixture or its coil, or 0 when that word holds no node
// (a meter not turned into a node, a hot-gas coil's meter word).
std::int32_t nodeAt(const RunState& rs, std::int32_t p) {
    return p > 0 && isTagged(rs, p, idents::kNode) ? p : 0;
}

std::int32_t auxNode(const Fix& x) { return x.r(fw::kAuxKw) > 0.0f ? nodeAt(x.rs, x.i(fw::kAuxMeter)) : 0; }
std::int32_t elecNode(const Fix& x) { return nodeAt(x.rs, x.i(fw::kElecMeter)); }
std::int32_t defrostNode(const Fix& x) {
    return x.coil() > 0 ? nodeAt(x.rs, x.rs.aa.i(static_cast<std::int64_t>(x.coil()) + cw::kDefrostNode)) : 0;
}
std::int32_t suctionNode(const Fix& x) {
    return x.coil() > 0 ? x.rs.aa.i(static_cast<std::int64_t>(x.coil()) + cw::kSuctionNode) : 0;
}

// A sum-and-peak statistic of word w of p. A column whose source the
// fixture does not have (no auxiliary power, no defrost heaters) keeps its
// place on the page and sums nothing: the statistic reads the fixture's
// first word with a multiplier of 0.
std::int32_t sum(Fix& x, std::int32_t p, int w, std::int32_t flag) {
    return p > 0 ? NEWSTAT2(x.rs, p, w, flag, 1.0f) : NEWSTAT2(x.rs, x.f, 0, 0, 0.0f);
}

void reports50(Fix& x) {
    RunState& rs = x.rs;
    const std::int32_t f = x.f, c = x.coil();
    const bool asked = x.i(fw::kReportFlag) > 0;
    if (c > 0 && asked && wanted(rs, kPshReport)) {
        const std::array<std::int32_t, 4> sums = {sum(x, c, cw::kLoad, 0), sum(x, suctionNode(x), nw::kFlow, 0),
                                                  sum(x, elecNode(x), kNodeLoad, 0), 0};
        const std::array<std::int32_t, 3> bins = {NEWSTAT5(rs, c, cw::kLoad, 0, 1.0f), 0, 0};
        x.setI(fw::kReport134, NEWREPORT_H(rs, f, kLayoutPsh, 4, 5, 6, sums, bins, 0, 0, 0));
    }
    if (c > 0 && asked && wanted(rs, kPsiReport)) {
        std::array<std::int32_t, 12> s{};
        int n = 0;
        for (int w : {cw::kMelted, cw::kMeltUsed, cw::kDefrostEnergyFrost, cw::kDefrostEnergy, cw::kMeltMinutes,
                      cw::kDefrostMinutes})
            s[n++] = sum(x, c, w, 0);
        x.setI(fw::kReport142, NEWREPORT_I(rs, f, kLayoutDefrost, 1, 2, 3, s));
        s = {};
        n = 0;
        for (int w : {fw::kLightToCase, fw::kFanToCase, fw::kSweatToCase}) s[n++] = sum(x, f, w, 1);
        for (int w : {fw::kConductionHour, fw::kInfSensibleHour, fw::kProductHeat, fw::kPhaseSource,
                      fw::kDefrostToCase, fw::kPhaseCoil})
            s[n++] = sum(x, f, w, 0);
        std::int32_t moisture = 0;
        LISTNODES(rs, moisture, f, 0, f, 0, 32, 0);
        s[n++] = sum(x, moisture, 14, 1);
        s[n++] = sum(x, c, cw::kLoad, 1);
        x.setI(fw::kReport135, NEWREPORT_I(rs, f, kLayoutCase, 1, 2, 3, s));
        s = {};
        n = 0;
        for (int w : {fw::kLightHour, fw::kFanHour, fw::kSweatHour}) s[n++] = sum(x, f, w, 1);
        s[n++] = sum(x, auxNode(x), kNodeLoad, 1);
        s[n++] = sum(x, defrostNode(x), kNodeLoad, 1);
        std::int32_t electric = 0;
        LISTNODES(rs, electric, f, 0, f, 0, 11, 0);
        if (defrostNode(x) > 0) LISTADD(rs, electric, defrostNode(x));
        s[n++] = sum(x, electric, kNodeLoad, 1);
        x.setI(fw::kReport136, NEWREPORT_I(rs, f, kLayoutElectric, 1, 2, 3, s));
    }
    // The hours the discharge air stays warmer than its setpoint by more
    // than half the control band (at least 0.1 F) while the coil carries a
    // load.
    const std::int32_t dn = x.i(fw::kDischargeNode);
    if (dn > 0 && c > 0) {
        const float limit = std::max(0.1f, 0.5f * x.cr(cw::kBand));
        x.setI(fw::kStats, NEWSTAT10(rs, f, dn + kNodeSetpoint, x.attached(fw::kDischargeNode) + kNodeT, limit, 1,
                                     c + cw::kLoad));
    }
}

void reports52(Fix& x) {
    if (x.i(fw::kReport134) != 0) REPORT_H(x.rs, 52, x.i(fw::kReport134));
    for (int w : {fw::kReport142, fw::kReport135, fw::kReport136})
        if (x.i(w) != 0) REPORT_I(x.rs, 52, x.i(w));
}

// The PS-H page's caption line, the first attachments with the design coil
// load, the design refrigerant flow, the electric input, the conductance and
// infiltration of both zones and the product capacity, then one data line
// (record code 1, as every further-attachment line) for each further
// attachment.
void reports54(Fix& x) {
    const std::int32_t block = x.i(fw::kReport134);
    if (block <= 0) return;
    compression::attachmentRecords(
        x.rs, x.f, block,
        {x.cr(cw::kAirSideQ), x.nr(suctionNode(x), nw::kFlow), x.nr(elecNode(x), kNodeLoad),
         x.r(fw::kUa1) + x.r(fw::kUa2), x.r(fw::kInfCfm1) + x.r(fw::kInfCfm2), x.r(fw::kProductCap)});
}

void reports58(Fix& x) {
    const std::int32_t block = x.i(fw::kReport134);
    if (block <= 0 || x.i(fw::kStats) <= 0) return;
    REPORT_S10(x.rs, x.i(fw::kStats), 7, x.rs.aa.i(static_cast<std::int64_t>(block) + rph::kKey));
}

// The hourly-report block: the coil's air-side and refrigerant loads, the
// hour's case terms, the discharge and return air, the case and product
// states, the coil's frost, evaporating temperatures, moisture and surface.
void reports62(Fix& x) {
    RunState& rs = x.rs;
    const std::int64_t b = x.i(fw::kHourlyBlock);
    if (b == 0) return;
    std::vector<float> v;
    v.reserve(kBlockWords);
    const std::int32_t rn = x.i(fw::kReturnNode);
    const std::int32_t dAir = x.attached(fw::kDischargeNode), rAir = x.attached(fw::kReturnNode);
    v.push_back(x.nr(rAir, kNodeLoad));
    v.push_back(x.cr(cw::kLoad));
    v.push_back(x.r(fw::kRefgFractionHour));
    for (int w = fw::kRefgGains; w <= 222; ++w) v.push_back(x.r(w));
    v.push_back(x.nr(dAir, kNodeT));
    v.push_back(x.nr(dAir, kNodeW));
    v.push_back(x.nr(rn, kNodeT));
    v.push_back(x.nr(rn, kNodeW));
    for (int w = fw::kCaseT; w <= 249; ++w) v.push_back(x.r(w));
    v.push_back(static_cast<float>(x.coil() > 0 ? rs.aa.i(static_cast<std::int64_t>(x.coil()) + cw::kChokeHours) : 0));
    for (int w = cw::kFrostStart; w <= cw::kFrostHEnd; ++w) v.push_back(x.cr(w));
    v.push_back(x.cr(cw::kTeLast));
    v.push_back(x.cr(cw::kTeControl));
    const std::int32_t sn = suctionNode(x);
    const std::int32_t refg = x.coil() > 0 ? rs.aa.i(static_cast<std::int64_t>(x.coil()) + cw::kRefrigerant) : 0;
    v.push_back(sn > 0 && refg > 0 ? REFGT_FP(rs, refg, x.nr(sn, nw::kPressureLimit)) : 0.0f);
    v.push_back(x.cr(cw::kMoistureRemoved));
    v.push_back(x.cr(cw::kDepositH));
    for (int w = cw::kSurfaceTIn; w <= cw::kFrostingFraction; ++w) v.push_back(x.cr(w));
    for (std::size_t k = 0; k < v.size(); ++k) rs.aa.setR(b + static_cast<std::int64_t>(k), v[k]);
}

}  // namespace

bool reports(Fix& x, std::int32_t mode) {
    switch (mode) {
        case 50: reports50(x); return true;
        case 52: reports52(x); return true;
        case 54: reports54(x); return true;
        case 58: reports58(x); return true;
        case 62: reports62(x); return true;
        default: return false;
    }
}

}  // namespace engine::fixture_detail
