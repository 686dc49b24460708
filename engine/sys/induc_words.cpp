// The induction systems' words from the input: after the design has sized
// what the input left open, the keyword words of the systems of types SZCI,
// IU and PIU and of their zones are copied onto the words the hourly
// routines read, and the PIU boxes are checked.
#include <string>

#include "engine/sys/design.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/records.h"

namespace engine {

namespace {

namespace F = frame;
namespace I = induc;
namespace ar = airrec;

std::string nameOf(const WorkArray& aa, std::int64_t rec) {
    std::string s = aa.txt(rec, 8);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string inductionWords(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    const std::int32_t nsys = ps.i(ptrsys::kSystems);
    const std::int32_t first = ps.i(ptrsys::kFirstSystem), len = ps.i(ptrsys::kSystemLength);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    const int sysInduction = wordOf(ar::kSystemKeywords, "INDUCTION-RATIO");
    const int sysReheat = wordOf(ar::kSystemKeywords, "REHEAT-DELTA-T");
    const int sysZoneSource = wordOf(ar::kSystemKeywords, "ZONE-HEAT-SOURCE");
    const int sysMaxSupply = wordOf(ar::kSystemKeywords, "MAX-SUPPLY-T");
    const int sysHeatSet = wordOf(ar::kSystemKeywords, "HEAT-SET-T");
    const int zTerminal = wordOf(ar::kZoneKeywords, "TERMINAL-TYPE");
    const int zFanSch = wordOf(ar::kZoneKeywords, "ZONE-FAN-T-SCH");
    const int zReheat = wordOf(ar::kZoneKeywords, "REHEAT-DELTA-T");
    const int zFanKw = wordOf(ar::kZoneKeywords, "ZONE-FAN-KW/FLOW");
    const int zFanFlow = wordOf(ar::kZoneKeywords, "ZONE-FAN-FLOW");
    const int zInduced = wordOf(ar::kZoneKeywords, "INDUCED-AIR-ZONE");
    for (int i = 0; i < nsys; ++i) {
        const std::int32_t s = first + i * len;
        const int type = aa.i(s + ar::sys::kType);
        if (type != 5 && type != 11 && type != 23) continue;
        // The terminals' heat source is the system's ZONE-HEAT-SOURCE (which
        // the writer puts on that word; a record that names none there takes
        // the keyword's word).
        if (aa.i(s + I::sysw::kReheatSource) == 0) aa.setI(s + I::sysw::kReheatSource, aa.i(s + sysZoneSource));
        // The highest supply temperature and the heating set point, where
        // the record leaves their words open.
        if (aa.r(s + I::sysw::kMaxSupplyT) == 0.0f) aa.setR(s + I::sysw::kMaxSupplyT, aa.r(s + sysMaxSupply));
        if (aa.r(s + I::sysw::kHeatSetT) == 0.0f) aa.setR(s + I::sysw::kHeatSetT, aa.r(s + sysHeatSet));
        if (type == 11) aa.setR(s + I::sysw::kInductionRatio, aa.r(s + sysInduction));
        if (type == 5) aa.setR(s + I::sysw::kReheatRise, aa.r(s + sysReheat));
        if (type != 23) continue;
        const int n = aa.i(s + ar::sys::kZoneCount);
        const std::int32_t e1 = aa.i(s + ar::sys::kFirstZoneEntry);
        for (int j = 0; j < n; ++j) {
            const std::int32_t e = e1 + j * nzd, z = aa.i(e + ar::zis::kZone);
            if (aa.i(z + F::zonew::kType) != 1) continue;
            const std::string where = "ZONE " + nameOf(aa, z) + " of SYSTEM " + nameOf(aa, s);
            const std::int32_t kind = aa.i(z + zTerminal);
            // DDTU (2) names no PIU box and an unset kind (0) is the
            // dictionary's SVAV: both run as a plain box.
            const std::int32_t box = kind == 2 || kind == 0 ? 1 : kind;
            if (box != 1 && box != 3 && box != 4)
                return where + ": word " + std::to_string(zTerminal) + " (TERMINAL-TYPE) holds " + std::to_string(kind) +
                       ", not a PIU box kind (SVAV, SERIES-PIU, PARALLEL-PIU)";
            aa.setI(z + I::zonew::kBoxKind, box);
            aa.setI(z + I::zonew::kSwitchSchedule, aa.i(z + zFanSch));
            aa.setR(z + I::zonew::kBoxReheat, aa.r(z + zReheat));
            aa.setR(z + I::zonew::kBoxFanPower, aa.r(z + zFanKw));
            aa.setR(z + I::zonew::kBoxFanRise, aa.r(z + dsn::zonew::kPiuFanRise));
            const float given = aa.r(z + zFanFlow);
            const float q = given > 0.0f ? given : aa.r(e + dsn::zisw::kFanFlow);
            if (box != 1 && !(q > 0.0f))
                return where + ": word " + std::to_string(zFanFlow) +
                       " (ZONE-FAN-FLOW) gives a series or parallel box no fan flow";
            aa.setR(e + I::zisw::kBoxFlow, box != 1 ? q : 0.0f);
            // The induced-air zone's zone-in-system record; a return plenum
            // (or no zone) means the box induces from the return plenum.
            const std::int32_t iz = aa.i(z + zInduced);
            std::int32_t from = -100;
            bool inSystem = iz == 0;
            for (int k = 0; k < n; ++k) {
                const std::int32_t ek = e1 + k * nzd;
                if (aa.i(ek + ar::zis::kZone) != iz) continue;
                inSystem = true;
                if (aa.i(iz + F::zonew::kType) != 3) from = ek;
            }
            if (!inSystem)
                return where + ": word " + std::to_string(zInduced) +
                       " (INDUCED-AIR-ZONE) names a zone outside the system";
            aa.setI(e + I::zisw::kInducedZone, from);
        }
    }
    return {};
}

}  // namespace engine
