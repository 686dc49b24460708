// Condenser reports: statistics and the PS-H block (mode 50), the page (52),
// the design records on the report file (54), the setpoint statistics (58)
// and the hourly-report block (62), for all three kinds.
#include <algorithm>

#include "condenser_internal.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/properties.h"

namespace engine {

using namespace condenser_detail;

namespace condenser_detail {

namespace {

constexpr int kPshReport = 23;  // PS-H among the plant reports
// The air layout also serves the evaporative kind, because reports50 switches to the other one for
// the refrigerant-cooled kind alone.
constexpr int kLayoutAir = 132, kLayoutRefg = 144;

bool refgKind(const Cond& k) { return k.i(cw::kTypeCode) == cw::kRefgCooled; }

// Adds the name of attachment j of a category, or as many blank words when j is past the
// category's count, so that a record keeps its length. Categories count from 1, the counts array
// from 0.
void names(std::vector<Word>& r, const RunState& rs, int category, int j) {
    const auto& fw = rs.csupport.fw;
    for (int w = 0; w < attach::kNameWords; ++w) {
        if (j <= fw.attachCounts[static_cast<std::size_t>(category - 1)])
            r.push_back(fw.attach.w(attach::nameWord(category, j) + w));
        else
            r.push_back(Word::fromTxt("    "));
    }
}

}  // namespace

// The statistics come first because the report block is built from their handles. They are made
// whether or not the page is wanted; if it is not, kReportBlock stays as it was, and modes 52, 54
// and 58 test it before they print.
void reports50(Cond& k) {
    RunState& rs = k.rs;
    const std::int32_t c = k.c, out = k.out();
    std::int32_t links = 0;
    LISTNODES(rs, links, 0, 0, c, 0, 11, 2);
    std::array<std::int32_t, 4> s2{};
    std::array<std::int32_t, 3> s5{};
    int layout = kLayoutAir;
    s2[0] = NEWSTAT2(rs, c, cw::kRejection, 0, 1.0e-6f);  // MBTU on the page
    s2[1] = NEWSTAT2(rs, out, nw::kFlow, 0, 1.0f);
    if (refgKind(k)) {
        layout = kLayoutRefg;
        const std::int32_t cool = k.i(cw::kCoolOut), aux = k.i(cw::kAuxMeter);
        s2[2] = NEWSTAT2(rs, cool, nw::kFlow, 0, 1.0f);
        s2[3] = aux > 0 ? NEWSTAT2(rs, aux, node::kSecondVar, 0, 1.0f) : 0;
        s5[0] = NEWSTAT5(rs, out, nw::kFlow, 0, 1.0f);
        s5[1] = NEWSTAT5(rs, cool, nw::kFlow, 0, 1.0f);
    } else {
        s2[2] = NEWSTAT2(rs, c, cw::kFanKwHour, 0, 1.0f);
        s2[3] = links > 0 ? NEWSTAT2(rs, links, node::kSecondVar, 0, 1.0f) : 0;
        s5[0] = NEWSTAT5(rs, out, nw::kFlow, 0, 1.0f);
        s5[1] = links > 0 ? NEWSTAT5(rs, links, node::kSecondVar, 0, 1.0f) : 0;
    }
    if (k.i(cw::kReportFlag) > 0 && rs.sim.report.i(report::entry(kPshReport, 3)) != 0)
        k.setI(cw::kReportBlock, NEWREPORT_H(rs, c, layout, 4, 5, 6, s2, s5, 0, 0, 0));
    // The setpoint, the condensing temperature and the rejection are passed as positions in the
    // record, not as values.
    k.setI(cw::kStat10, NEWSTAT10(rs, c, c + cw::kSetpoint, c + cw::kCondT, k.halfBand(), 1, c + cw::kRejection));
}

void reports54(Cond& k) {
    RunState& rs = k.rs;
    const std::int32_t block = k.i(cw::kReportBlock);
    if (block <= 0) return;
    const int unit = rs.unitOf(files::kReport);
    if (!rs.io.isOpen(unit)) return;
    const std::int32_t id = rs.aa.i(static_cast<std::int64_t>(block) + rph::kKey);
    const bool air = k.i(cw::kTypeCode) == cw::kAirCooled;
    const int head = air ? 8 : 1, line = air ? 9 : 2;
    auto I = [](std::int32_t v) { return Word::fromI(v); };
    const std::vector<Word> heading = {I(4), I(id), I(1), I(head), I(0)};
    rs.io.writeRecord(unit, heading);
    // Fills the shared attachment table that names reads, so it must come before the first call of
    // names.
    GETATTACHMENTS(rs, k.c, 2);
    // The last header word counts the data words, and the first is that count plus 4: 0 gives 4 in
    // the heading, 21 gives 25 here, 16 gives 20 below. The 21 is the 16 name words plus the five
    // figures, so adding a figure changes both numbers.
    std::vector<Word> r = {I(25), I(id), I(1), I(line), I(21)};
    names(r, rs, 1, 1);
    names(r, rs, 2, 1);
    const float second = refgKind(k) ? k.r(cw::kCoolFlowDesign) : k.r(cw::kFanPower);
    for (float v : {k.r(cw::kDesignUa), k.nr(k.out(), nw::kDesignFlow), second, k.r(cw::kDesignPower),
                    k.r(cw::kSetpoint)})
        r.push_back(Word::fromR(v));
    rs.io.writeRecord(unit, r);
    const auto& counts = rs.csupport.fw.attachCounts;
    const int n = std::max(counts[0], counts[1]);
    // The first pair of names is already on the line record. With counts of 3 and 1, two more
    // records follow, each with a blank second name.
    for (int j = 2; j <= n; ++j) {
        std::vector<Word> a = {I(20), I(id), I(1), I(3), I(16)};
        names(a, rs, 1, j);
        names(a, rs, 2, j);
        rs.io.writeRecord(unit, a);
    }
}

void reports58(Cond& k) {
    const std::int32_t block = k.i(cw::kReportBlock);
    if (block == 0) return;
    REPORT_S10(k.rs, k.i(cw::kStat10), 7, k.rs.aa.i(static_cast<std::int64_t>(block) + rph::kKey));
}

// Words 0 to 5, 11 and 12 are common to the three kinds, 6 to 10 depend on the kind, and 13 to 15
// are written for the refrigerant-cooled kind alone.
void reports62(Cond& k) {
    RunState& rs = k.rs;
    const std::int64_t b = k.i(cw::kHourlyBlock);
    if (b == 0) return;
    const std::int32_t out = k.out();
    const float common[6] = {k.r(cw::kRejection), k.r(cw::kAvailable), k.nr(out, nw::kFlow),
                             k.r(cw::kSetpoint), k.r(cw::kCondT),   k.r(cw::kSubcool)};
    for (int j = 0; j < 6; ++j) rs.aa.setR(b + j, common[j]);
    rs.aa.setR(b + 11, k.hIn());
    rs.aa.setR(b + 12, k.nr(out, nw::kEnthalpy));
    switch (k.i(cw::kTypeCode)) {
        case cw::kAirCooled:
            rs.aa.setR(b + 6, kNone);
            rs.aa.setR(b + 7, k.outdoorDb());
            rs.aa.setR(b + 8, k.r(cw::kPowerFraction));
            rs.aa.setR(b + 9, k.r(cw::kFanKwHour));
            rs.aa.setR(b + 10, -888.0f);
            break;
        case cw::kEvaporative: {
            // The approach and the reported wet bulb both use the limited value: at 10 outdoors
            // and 70 condensing, the block shows 20 and an approach of 50.
            const float twb = std::clamp(k.outdoorWb(), 20.0f, 90.0f);
            rs.aa.setR(b + 6, k.r(cw::kCondT) - twb);
            rs.aa.setR(b + 7, twb);
            rs.aa.setR(b + 8, k.r(cw::kPowerFraction));
            rs.aa.setR(b + 9, k.r(cw::kFanKwHour));
            rs.aa.setR(b + 10, k.r(cw::kPumpKwHour));
            break;
        }
        default: {
            for (int j = 6; j <= 10; ++j) rs.aa.setR(b + j, -888.0f);
            const std::int32_t cool = k.i(cw::kCoolOut);
            rs.aa.setR(b + 13, k.nr(cool, nw::kFlow));
            rs.aa.setR(b + 14, k.nr(k.link(k.i(cw::kCoolIn)), nw::kEnthalpy));
            rs.aa.setR(b + 15, k.nr(cool, nw::kEnthalpy));
            break;
        }
    }
}

// Returns false for a mode it does not handle, and true for one of its own even when there is no
// block to print.
bool reports(Cond& k, std::int32_t mode) {
    switch (mode) {
        case 50: reports50(k); return true;
        case 52:
            if (k.i(cw::kReportBlock) != 0) REPORT_H(k.rs, 52, k.i(cw::kReportBlock));
            return true;
        case 54: reports54(k); return true;
        case 58: reports58(k); return true;
        case 62: reports62(k); return true;
        default: return false;
    }
}

}  // namespace condenser_detail

}  // namespace engine
