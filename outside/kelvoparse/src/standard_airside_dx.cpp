// Defaults of the direct-expansion and air-source heat-pump words (see
// standard_airside_dx.h).
#include "standard_airside_dx.h"

#include <cstring>

#include "engine/lds/records.h"
#include "engine/sys/records.h"
#include "standard_airside_vav.h"
#include "record_words.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

constexpr int kHeatPumpSource = 4;  // heat-source code of an air-source heat pump
constexpr int kGasEngineSource = 9;  // a gas-engine heat pump: fuel ratios

// A rated input ratio the input left out (0, or the undefined value of an
// absent keyword) takes the default.
void defaultRatio(std::int32_t& w, float value) {
    const float v = words::real(w);
    if (v == 0.0f || v == engine::ldsrec::kUndefined) w = words::bits(value);
}

bool singleSpeed(int type) { return type == 17 || type == 22 || type == 27 || type == 29; }
// Packaged units whose cooling is their own compressor unless a
// chilled-water loop serves the coil (cooling kind 3).
bool packaged(int type) { return type == 17 || type == 19 || type == 20 || type == 21 || type == 22 || type == 27 || type == 28 || type == 29; }
// Central air handlers that may be given direct-expansion cooling (kind 2).
bool centralDx(int type) { return type == 2 || type == 13 || type == 14 || type == 18; }

using words::real;
using words::bits;

}  // namespace

bool DxCooling(const std::int32_t* rec) {
    const int type = rec[ar::sys::kType];
    const bool central = CentralAirHandler(type);
    const int kind = rec[kVavCoolingKind];
    if (packaged(type)) return !central || kind != 3;
    return centralDx(type) && kind == 2;
}

int FillDxWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    constexpr int n = static_cast<int>(std::size(kDxCurves));
    int first = 0;
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        const int type = rec[ar::sys::kType];
        const bool dx = DxCooling(rec);
        // The compressor unloads to MIN-UNLOAD-RATIO and cycles below it; its
        // input curve is read no lower than there.
        std::int32_t& unload = rec[kCompressorCyclingPlr];
        if (real(unload) == engine::ldsrec::kUndefined)
            unload = bits(!dx ? 0.0f : singleSpeed(type) ? kSingleSpeedUnload : kUnloadingUnload);
        rec[kCompressorLowestPlr] = unload;
        if (!dx) continue;
        const bool heatPump = rec[ar::sys::kHeatSource] == kHeatPumpSource;
        if (rec[ar::sys::kHeatSource] != kGasEngineSource) {
            defaultRatio(rec[kCoolingEirWord], kDefaultCoolingEir);
            if (heatPump) defaultRatio(rec[kHeatingEirWord], kDefaultHeatingEir);
        }
        for (int c = 0; c < n; ++c) {
            if (c >= kDxCoolingCurves && !heatPump) break;
            std::int32_t& w = rec[kDxCurves[c].word];
            if (w != 0) continue;
            if (first == 0) first = AppendDefaultCurves(b, kDxCurves, n);
            w = first + c;
        }
    }
    return first == 0 ? 0 : n;
}

}  // namespace kelvoparse
