// PS-H pages of suction groups and compressors: the statistics they sum and
// bin, the page's attachment and design lines on the report file, and the
// group's line of hours with the suction above its control range.
#include "compression_reports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/fwstate.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/rfg/compressor.h"

namespace engine::compression {

namespace {

namespace sg = rfgwords::suctiongroup;
namespace cw = rfgwords::compressor;
namespace nw = rfgwords::node;

// Sets up summed and binned statistics for suction groups and compressors, and later writes what
// the report page needs to the report file. The two statistics functions come first: they leave
// the report block, and for a group the exceedance block, in the component's own words of the work
// array. The record functions and groupExceedance read those words back and do nothing when they
// hold no block. Both record functions end in attachmentRecords, which lays out the file records.
// The small helpers turn an absent source into statistic 0.
constexpr float kMega = 1.0e-6f;  // Btu to MBtu
constexpr int kPshReportFlag = 23;

std::int32_t I(const RunState& rs, std::int32_t p, int w) { return rs.aa.i(static_cast<std::int64_t>(p) + w); }
float R(const RunState& rs, std::int32_t p, int w) { return rs.aa.r(static_cast<std::int64_t>(p) + w); }

bool pshWanted(const RunState& rs) { return rs.sim.report.i(report::entry(kPshReportFlag, 3)) != 0; }

// A source of 0 or less gives handle 0, so callers may pass an absent node without testing it
// first.
std::int32_t sum(RunState& rs, std::int32_t src, int w, float scale) {
    return src > 0 ? NEWSTAT2(rs, src, w, 0, scale) : 0;
}
std::int32_t bins(RunState& rs, std::int32_t src, int w, float scale) {
    return src > 0 ? NEWSTAT5(rs, src, w, 0, scale) : 0;
}

}  // namespace

// Writes the caption line, the line of the first attachments with the
// design values and a line for each further attachment.
void attachmentRecords(RunState& rs, std::int32_t owner, std::int32_t block, const std::vector<float>& design,
                       const std::vector<float>& header) {
    const int unit = rs.unitOf(files::kReport);
    if (!rs.io.isOpen(unit)) return;
    const std::int32_t key = I(rs, block, rph::kKey);
    // The five words that open a record. The first counts the words that follow it: with three
    // design values the second record has rest = 16 + 3 = 19 and n = 23, and is 24 words long.
    // Whatever is pushed later must match rest.
    auto head = [&](std::int32_t n, std::int32_t code, std::int32_t rest) {
        return std::vector<Word>{Word::fromI(n), Word::fromI(key), Word::fromI(1), Word::fromI(code), Word::fromI(rest)};
    };
    {
        const auto h = static_cast<std::int32_t>(header.size());
        std::vector<Word> captions = head(4 + h, 1, h);
        for (float v : header) captions.push_back(Word::fromR(v));
        rs.io.writeRecord(unit, captions);
    }
    // The attachments come back through the shared framework state, so the counts and names below
    // must be read before anything else fills it again.
    GETATTACHMENTS(rs, owner, 2);
    const auto& fw = rs.csupport.fw;
    const std::int32_t count = std::max(fw.attachCounts[0], fw.attachCounts[1]);
    // Appends 16 words for attachment k, eight for each side. The shorter side is padded with
    // blanks, which keeps the design values behind the names at a fixed place.
    auto names = [&](std::vector<Word>& r, std::int32_t k) {
        for (int side = 1; side <= 2; ++side)
            for (int w = 0; w < 8; ++w)
                r.push_back(k <= fw.attachCounts[static_cast<std::size_t>(side - 1)]
                                ? fw.attach.w(attach::nameWord(side, k) + w)
                                : Word::fromTxt("    "));
    };
    const auto n = static_cast<std::int32_t>(16 + design.size());
    std::vector<Word> r = head(n + 4, 2, n);
    names(r, 1);
    for (float v : design) r.push_back(Word::fromR(v));
    rs.io.writeRecord(unit, r);
    // Starts at 2 because the first attachment has gone out with the design values, even when
    // there was none to name.
    for (std::int32_t k = 2; k <= count; ++k) {
        std::vector<Word> more = head(20, 3, 16);
        names(more, k);
        rs.io.writeRecord(unit, more);
    }
}

void groupStatistics(RunState& rs, std::int32_t g) {
    // The electric nodes of the compressors and of the group's auxiliary load.
    std::int32_t list = 0;
    const std::int32_t dn = I(rs, g, sg::kDischargeNode);
    const std::int32_t link = dn != 0 ? I(rs, dn, node::kLink) : 0;
    std::vector<std::int32_t> inlets;
    // The link of the discharge node is either a list of nodes or one node; both end up in the
    // same vector.
    if (link != 0 && isTagged(rs, link, idents::kNodeList)) {
        for (std::int32_t k = 1; k <= listCount(rs, link); ++k) inlets.push_back(listItem(rs, link, k));
    } else if (link != 0) {
        inlets.push_back(link);
    }
    for (auto in : inlets) {
        const std::int32_t c = in != 0 ? I(rs, in, node::kOwner) : 0;
        if (c == 0) continue;
        // A meter word counts only when it holds a node. An unset word, or one that refers to
        // something else, adds nothing, and the list stays 0 if no node is found.
        for (int w : {cw::kElecMeter, cw::kAuxMeter})
            if (I(rs, c, w) > 0 && isTagged(rs, I(rs, c, w), idents::kNode)) LISTADD(rs, list, I(rs, c, w));
    }
    rs.aa.setI(static_cast<std::int64_t>(g) + sg::kElecNodes, list);
    const std::int32_t sn = I(rs, g, sg::kSuctionNode);
    const std::int32_t aux = I(rs, g, sg::kAuxMeter) > 0 && isTagged(rs, I(rs, g, sg::kAuxMeter), idents::kNode)
                                 ? I(rs, g, sg::kAuxMeter)
                                 : 0;
    const std::int32_t s1 = sum(rs, sn, nw::kHeat, kMega);
    const std::int32_t s2 = sum(rs, sn, nw::kFlow, 1.0f);
    const std::int32_t s3 = sum(rs, g, sg::kCompressorKw, 1.0f);
    const std::int32_t s4 = sum(rs, aux, node::kSecondVar, 1.0f);
    const std::int32_t s5 = bins(rs, sn, nw::kFlow, 1.0f);
    const std::int32_t s6 = bins(rs, g, sg::kCompressorKw, 1.0f);
    // The statistics above are made whether or not the page is wanted; only the report block
    // depends on the group's flag and the run's switch.
    if (I(rs, g, sg::kReportFlag) != 0 && pshWanted(rs))
        rs.aa.setI(static_cast<std::int64_t>(g) + sg::kReportRecord,
                   NEWREPORT_H(rs, g, kGroupReport, 4, 5, 6, {s1, s2, s3, s4}, {s5, s6, 0}, 0, 0, 0));
    // The statistic is given work array addresses, not values, so a suction node must exist before
    // its flow word can be addressed.
    if (sn > 0)
        rs.aa.setI(static_cast<std::int64_t>(g) + sg::kStat10,
                   NEWSTAT10(rs, g, g + sg::kUpperT, g + sg::kSuctionT, 0.1f, 1, sn + nw::kFlow));
}

void compressorStatistics(RunState& rs, std::int32_t c) {
    const std::int32_t in = I(rs, c, cw::kInletNode);
    // Gives the node held in word w, or 0, which sum then turns into no statistic.
    auto live = [&](int w) {
        const std::int32_t p = I(rs, c, w);
        return p > 0 && isTagged(rs, p, idents::kNode) ? p : 0;
    };
    const std::int32_t s1 = sum(rs, in, nw::kHeat, kMega);
    const std::int32_t s2 = sum(rs, in, nw::kFlow, 1.0f);
    const std::int32_t s3 = sum(rs, c, cw::kHourKw, 1.0f);
    const std::int32_t s4 = sum(rs, live(cw::kAuxMeter), node::kSecondVar, 1.0f);
    const std::int32_t s5 = bins(rs, in, nw::kFlow, 1.0f);
    const std::int32_t s6 = bins(rs, c, cw::kHourKw, 1.0f);
    if (I(rs, c, cw::kReportFlag) != 0 && pshWanted(rs))
        rs.aa.setI(static_cast<std::int64_t>(c) + cw::kReportRecord,
                   NEWREPORT_H(rs, c, kCompressorReport, 4, 5, 6, {s1, s2, s3, s4}, {s5, s6, 0}, 0, 0, 0));
}

void groupRecords(RunState& rs, std::int32_t g) {
    const std::int32_t block = I(rs, g, sg::kReportRecord);
    if (block <= 0) return;
    const std::int32_t sn = I(rs, g, sg::kSuctionNode), dn = I(rs, g, sg::kDischargeNode);
    // Heat, flow and temperature at the design point. Without a suction node the first two are 0;
    // without a discharge node the group's setpoint stands in for the temperature.
    attachmentRecords(rs, g, block,
                      {sn != 0 ? R(rs, sn, nw::kHeat) * kMega : 0.0f, sn != 0 ? R(rs, sn, nw::kFlow) : 0.0f,
                       dn != 0 ? R(rs, dn, nw::kRequiredTemp) : R(rs, g, sg::kSetptT)});
}

void compressorRecords(RunState& rs, std::int32_t c) {
    const std::int32_t block = I(rs, c, cw::kReportRecord);
    if (block <= 0) return;
    attachmentRecords(rs, c, block,
                      {R(rs, c, cw::kDesignFlow), R(rs, c, cw::kDesignKw), R(rs, c, cw::kDesignSuctionT),
                       R(rs, c, cw::kDesignSuperheat), R(rs, c, cw::kDesignCondT)});
}

void groupExceedance(RunState& rs, std::int32_t g) {
    const std::int32_t block = I(rs, g, sg::kReportRecord);
    // Both blocks are needed: one holds the statistic, the other the key under which the line is
    // filed.
    if (block <= 0 || I(rs, g, sg::kStat10) <= 0) return;
    REPORT_S10(rs, I(rs, g, sg::kStat10), 7, I(rs, block, rph::kKey));
}

}  // namespace engine::compression
