// Fluid-to-fluid heat exchangers: a 26-word sub-record owned by a process
// load, a secondary chiller or a refrigeration condenser, sized once and
// evaluated hour by hour with the effectiveness-NTU method. A positive heat
// rate is heat gained by the supply side. Temperatures in F, heat rates in
// Btu/h, flows in the callers' units.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::hx {
inline constexpr int kTag = 0;            // "$Sub"
inline constexpr int kOwner = 1;
inline constexpr int kCode = 2;           // flow arrangement -1 .. 7
inline constexpr int kRatedUa = 3;        // 0 = derive from the design duty
inline constexpr int kSupplyShare = 4;    // share of the rated resistance on the supply film
inline constexpr int kDemandShare = 5;
inline constexpr int kPrev = 6;
inline constexpr int kNext = 7;
inline constexpr int kSupplyFluid = 8;    // fluid-properties sub-records
inline constexpr int kDemandFluid = 9;
inline constexpr int kSupplyFactorAt = 10; // index of the word holding the supply capacity factor
inline constexpr int kDemandFactorAt = 11;
inline constexpr int kDesignQ = 12;
inline constexpr int kUaRated = 13;
inline constexpr int kUaDesign = 14;
inline constexpr int kDesignDt = 15;
inline constexpr int kDesignSupplyFlow = 16;
inline constexpr int kDesignDemandFlow = 17;
inline constexpr int kSupplyFilm = 18;
inline constexpr int kWall = 19;
inline constexpr int kDemandFilm = 20;
inline constexpr int kLastQ = 23;
inline constexpr int kSupplyFactor = 24;
inline constexpr int kDemandFactor = 25;
inline constexpr int kWords = 26;
// Arrangement codes.
inline constexpr int kConductance = -1, kUniform = 0, kCounterflow = 1, kParallel = 2, kCrossUnmixed = 3,
                     kCrossMixed = 4, kCrossDemandMixed = 5, kCrossSupplyMixed = 6, kShellTube = 7;
}  // namespace plantwords::hx

// A new sub-record chained after the last one (the first goes into PTRPLT
// word 91 and sets the flow-search tolerance of HXDAT).
std::int32_t NEWHX(RunState& rs, std::int32_t owner, std::int32_t code, float ratedUa, std::int32_t supplyFluid,
                   float supplyShare, std::int32_t demandFluid, float demandShare);
// Sizes the exchanger at design conditions; with a rated UA the heat rate
// it transfers there comes back in q.
void HX_DESIGN(RunState& rs, std::int32_t hx, float& q, float supplyFlow, float supplyFactor, float supplyIn,
               float demandFlow, float demandFactor, float demandIn);
// Mode 1: q and both outlets from flows and inlets. Mode 2: the supply inlet
// (and outlet) that give q. Mode 3: the supply flow (and supply outlet) that
// give q; supplyFlow holds a flow limit (0 = none) on entry. Mode 4: the
// demand inlet and outlet that give q.
void HX(RunState& rs, std::int32_t mode, std::int32_t hx, float& q, float& supplyFlow, float& supplyIn,
        float& supplyOut, float& demandFlow, float& demandIn, float& demandOut);
// The demand side's film resistance at demandFlow (its fluid sub-record's,
// or the design film without one); 0 without an exchanger.
float HX_DEMANDFILM(RunState& rs, std::int32_t hx, float demandFlow);
// HX mode 1 with the demand side's film resistance given: a caller that
// evaluates one exchanger many times at one demand flow works the film once
// (HX_DEMANDFILM at that flow) and gets every word and result HX gives.
void HX_GIVENDEMANDFILM(RunState& rs, std::int32_t hx, float demandFilm, float& q, float supplyFlow, float supplyIn,
                        float& supplyOut, float demandFlow, float demandIn, float& demandOut);
// UA that transfers q at these conditions; 0 with the run status set when
// the conditions are inconsistent.
float HX_UA(RunState& rs, std::int32_t hx, float q, float supplyFlow, float supplyFactor, float supplyIn,
            float demandFlow, float demandFactor, float demandIn);
// HXDAT words 6 (Cmin) and 7 (effectiveness) from words 2-5.
void HX_EFF(RunState& rs);

}  // namespace engine
