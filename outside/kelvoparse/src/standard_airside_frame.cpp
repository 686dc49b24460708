// Derived words of the system-type frame (see standard_airside_frame.h).
#include "standard_airside_frame.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/curves.h"
#include "engine/sys/records.h"
#include "record_words.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;
namespace cv = engine::curve;

constexpr int kZoneTemperatureSwitch = 25;
constexpr int kFanMode = 131;           // 1: fans cycle with the load (also: baseboards first)
constexpr int kDuctZone = 364;          // zone-in-system number of the duct zone
constexpr int kDuctUa = 944;
constexpr int kLeakPath = 953;          // 3: the duct zone is a plenum
constexpr int kZoneHeatingCapacity = 13;
constexpr int kZoneCoolingCapacity = 14;
constexpr int kPlenum = 3;
constexpr float kBtuPerKw = 3412.97f;

using words::real;
using words::bits;
bool summationType(int t) { return t == 1 || t == 24 || t == 10 || t == 12 || (t >= 30 && t <= 32); }
bool furnace(int code) { return code == 2 || code == 3; }

}  // namespace

int FillFrameWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const std::size_t nz = b.zones.size() / ar::kZoneLength;
    const std::size_t ne = b.entries.size() / ar::kZoneEntryLength;
    const int uaWord = ar::wordOf(ar::kSystemKeywords, "DUCT-UA");
    const int ductZoneWord = ar::wordOf(ar::kSystemKeywords, "DUCT-ZONE");
    const int heatCapWord = ar::wordOf(ar::kZoneKeywords, "HEATING-CAPACITY");
    const int coolCapWord = ar::wordOf(ar::kZoneKeywords, "COOLING-CAPACITY");
    const int auxWord = ar::wordOf(ar::kSystemKeywords, "FURNACE-AUX");
    const int plrWord = ar::wordOf(ar::kSystemKeywords, "FURNACE-HIR-FPLR");
    const int fanModeWord = ar::wordOf(ar::kSystemKeywords, "INDOOR-FAN-MODE");
    int defaultPlr = 0, added = 0;
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        // Zones follow their weighting-factor temperatures (0 would hold them
        // at the loads' reference temperature and ignore the schedules).
        rec[kZoneTemperatureSwitch] = 1;
        // INDOOR-FAN-MODE (0 CONTINUOUS, 1 INTERMITTENT) is the one word the
        // fan-cycling families and the baseboard-first rule of the zone
        // temperature read.
        rec[kFanMode] = rec[fanModeWord] == 1 ? 1 : 0;
        // The summation systems serve their zones' heat from the system's
        // heat source: word 22 names it, so the hour's heating load counts
        // the zones' heat once whatever the source (word 422 takes it for a
        // plant-served source below 1, word 22 for electric or fuel).
        if (rec[ar::sys::kType] == 1 || rec[ar::sys::kType] == 24) rec[ar::sys::kHeatSource22] = rec[ar::sys::kHeatSource];
        // Duct conductance and duct zone.
        rec[kDuctUa] = rec[uaWord];
        const int dz = rec[ductZoneWord];
        const int first = rec[ar::sys::kFirstZoneEntry], count = rec[ar::sys::kZoneCount];
        rec[kDuctZone] = 0;
        rec[kLeakPath] = 0;
        if (dz > 0) {
            for (int e = first; e >= 1 && e < first + count && static_cast<std::size_t>(e) <= ne; ++e)
                if (b.entries[static_cast<std::size_t>(e - 1) * ar::kZoneEntryLength + ar::zis::kZone] == dz)
                    rec[kDuctZone] = e;
            if (static_cast<std::size_t>(dz) <= nz &&
                b.zones[static_cast<std::size_t>(dz - 1) * ar::kZoneLength + ar::zone::kType] == kPlenum)
                rec[kLeakPath] = 3;
        }
        // The auxiliary power is entered as a heat rate; the engine's word is
        // electric power.
        rec[auxWord] = bits(real(rec[auxWord]) / kBtuPerKw);
        // A furnace with no part-load curve burns in proportion to its load.
        const bool hasFurnace = furnace(rec[ar::sys::kHeatSource]) || furnace(rec[ar::sys::kReheatSource]) ||
                                furnace(rec[ar::sys::kBaseboardSource]);
        if (hasFurnace && rec[plrWord] == 0) {
            if (defaultPlr == 0) {
                std::vector<std::int32_t> c(ar::kCurveLength, 0);
                const std::string name = "FURNACE-HIR-FPLR-DEFAULT";
                for (int w = 0; w < cv::kNameWords; ++w) {
                    std::int32_t v = 0;
                    for (int k = 0; k < 4; ++k) {
                        const std::size_t i = static_cast<std::size_t>(4 * w + k);
                        const unsigned char ch = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
                        v |= static_cast<std::int32_t>(ch) << (8 * k);
                    }
                    c[static_cast<std::size_t>(cv::kName + w)] = v;
                }
                c[cv::kKind] = 1;
                c[cv::kForm] = 1;
                c[cv::kVariables] = 1;
                c[cv::kXMin] = bits(0.0f);
                c[cv::kXMax] = bits(cv::kUnlimited);
                c[cv::kYMin] = bits(cv::kUnset);
                c[cv::kYMax] = bits(cv::kUnset);
                c[cv::kZMin] = bits(cv::kUnset);
                c[cv::kZMax] = bits(cv::kUnset);
                c[static_cast<std::size_t>(cv::coefficient(1))] = bits(kFurnacePlrC1);
                c[static_cast<std::size_t>(cv::coefficient(2))] = bits(kFurnacePlrC2);
                b.curves.insert(b.curves.end(), c.begin(), c.end());
                defaultPlr = b.curveCount + (++added);
            }
            rec[plrWord] = defaultPlr;
        }
        // Summation systems: each zone's capacities from its ZONE.
        if (summationType(rec[ar::sys::kType])) {
            for (int e = first; e >= 1 && e < first + count && static_cast<std::size_t>(e) <= ne; ++e) {
                std::int32_t* en = b.entries.data() + static_cast<std::size_t>(e - 1) * ar::kZoneEntryLength;
                const int z = en[ar::zis::kZone];
                if (z < 1 || static_cast<std::size_t>(z) > nz) continue;
                const std::int32_t* zr = b.zones.data() + static_cast<std::size_t>(z - 1) * ar::kZoneLength;
                en[kZoneHeatingCapacity] = bits(-std::fabs(real(zr[heatCapWord])));
                en[kZoneCoolingCapacity] = bits(std::fabs(real(zr[coolCapWord])));
            }
        }
    }
    return added;
}

}  // namespace kelvoparse
