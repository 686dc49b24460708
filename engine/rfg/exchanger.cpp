// Helpers the desuperheaters and subcoolers share (exchanger_internal.h).
#include "exchanger_internal.h"

#include "engine/plt/words.h"

namespace engine::exchanger {

namespace rr = rfgwords::refrigerant;

float tolerance(const RunState& rs, int w, float fallback) {
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
    return v > 0.0f ? v : fallback;
}

float schedule(RunState& rs, std::int32_t p) { return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, p) : 0.0f; }

float tableLowP(const RunState& rs, std::int32_t refg) {
    return refg > 0 ? rs.aa.r(static_cast<std::int64_t>(refg) + rr::kPressLow) : 0.0f;
}
float tableHighP(const RunState& rs, std::int32_t refg) {
    return refg > 0 ? rs.aa.r(static_cast<std::int64_t>(refg) + rr::kPressHigh) : 1.0e10f;
}
float tableHighT(const RunState& rs, std::int32_t refg) {
    return refg > 0 ? rs.aa.r(static_cast<std::int64_t>(refg) + rr::kTempHigh) : 1.0e10f;
}

float designDrop(float d, float m, float designIn) {
    // With d = 2 at a design flow of 100, a flow of 150 gives 2 x 1.5^1.87, about 4.27.
    if (designIn > 0.0f && m > 0.0f) return d * std::pow(m / designIn, 1.87f);
    return d;
}

float inverseDrop(float dp, float d, float design) {
    // Tested before the path's drop, so without a driving pressure the flow is 0 even through a
    // path with no drop.
    if (dp <= 0.0f) return 0.0f;
    if (d <= 0.0f) return 1.0e20f;
    // Undoes designDrop: a difference of 4.27 over a drop of 2 at design flow 100 returns a flow
    // of about 150.
    return design * std::pow(dp / d, kInverseExponent);
}

std::string fixed(float v, int width, int decimals) {
    char b[48];
    // An F field with no decimals still prints its point.
    if (decimals == 0) std::snprintf(b, sizeof b, "%*.0f.", width - 1, static_cast<double>(v));
    else std::snprintf(b, sizeof b, "%*.*f", width, decimals, static_cast<double>(v));
    std::string s = b;
    // A number too wide for its field becomes a row of asterisks, as in Fortran, so columns stay
    // aligned.
    if (static_cast<int>(s.size()) > width) s.assign(static_cast<std::size_t>(width), '*');
    return s;
}

void fatal(RunState& rs, std::initializer_list<std::string> lines, std::string_view box, std::string_view caption) {
    MSGSIM(rs, -1);
    for (const auto& l : lines) messageLine(rs, l);
    MESSAGEBOX(rs, box, caption);
    // Only the status is set here. Control returns to the caller, which has to leave its own
    // calculation.
    rs.setStatus(wctrl::kErrors);
}

void warning(RunState& rs, std::initializer_list<std::string> lines) {
    MSGSIM(rs, -2);
    for (const auto& l : lines) messageLine(rs, l);
}

std::int32_t partnerList(RunState& rs, std::int32_t p) {
    std::int32_t out = 0;
    const std::int32_t l = p > 0 ? rs.aa.i(static_cast<std::int64_t>(p) + node::kLink) : 0;
    if (l == 0) return 0;
    // The link word may name one node or a list record; the tag tells them apart. Either way the
    // caller receives a list, or 0 when there is no partner.
    if (!isTagged(rs, l, idents::kNodeList)) {
        LISTADD(rs, out, l);
        return out;
    }
    for (std::int32_t k = 1; k <= listCount(rs, l); ++k)
        if (listItem(rs, l, k) != 0) LISTADD(rs, out, listItem(rs, l, k));
    return out;
}

bool pshWanted(const RunState& rs) {
    constexpr int kPshReport = 23;
    return rs.sim.report.i(report::entry(kPshReport, 3)) != 0;
}

}  // namespace engine::exchanger
