// What the three subcooler kinds share (private to engine/rfg,
// engine/rfg/subcooler.cpp): record access, the drop laws, the backward
// pass, the forward pass's tail, the design checks and set-up and report
// modes.
#pragma once

#include <cstdint>

#include "engine/plt/words.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/exchangers.h"
#include "engine/rfg/properties.h"
#include "exchanger_internal.h"

namespace engine::subcooler_detail {

using namespace exchanger;
namespace sw = rfgwords::subcooler;
namespace pp = plantwords::params;

inline constexpr const char* kCaption = "SUBCOOLER Errors";
// Bound on the flash-flow and coolant loops (each pass normally settles in
// a few).
inline constexpr int kLoopPasses = 100;

struct Sub : Rec {
    std::int32_t kind() const { return i(sw::kTypeCode); }
    std::int32_t ctrl() const { return i(sw::kCtrl); }
    std::int32_t sys() const { return i(sw::kSystem); }
    std::int32_t refg() const { return i(sw::kRefrigerant); }
    // The table of the feed and vapour side: the coolant's for the
    // mechanical kind, the subcooler's own otherwise.
    std::int32_t vaporTable() const { return kind() == sw::kMechanical ? i(sw::kVaporRefrigerant) : refg(); }
    std::int32_t liqIn() const { return i(sw::kLiquidIn); }
    std::int32_t liqOut() const { return i(sw::kLiquidOut); }
    std::int32_t feedIn() const { return i(sw::kFeedIn); }
    std::int32_t vapOut() const { return i(sw::kVaporOut); }
    std::int32_t supply() const { return link(liqIn()); }
    float ps() const { return partner(liqIn(), nw::kPressure); }
    float hs() const { return partner(liqIn(), nw::kEnthalpy); }
    float pfs() const { return partner(feedIn(), nw::kPressure); }
    float hf() const { return partner(feedIn(), nw::kEnthalpy); }
    float pp() const { return partner(vapOut(), nw::kPressure); }
    float href() const { return at(sw::kRefHeat); }
    float hreff() const { return at(sw::kFeedRefHeat); }
    float liquidDrop(float m) const { return refgRunDrop(r(sw::kLiquidDp), m * r(sw::kDesignFlowInv), 0.0f); }
    float feedDrop(float m) const { return refgRunDrop(r(sw::kFeedDp), m * r(sw::kDesignVaporFlowInv), 0.0f); }
    // Vapour-line drop at flow m, the volume at the port's pressure and the
    // vapour outlet's enthalpy.
    float vaporDrop(float m) const {
        const float v = REFGV_FPH(rs, vaporTable(), pp(), n(vapOut(), nw::kEnthalpy));
        return refgRunDrop(r(sw::kVaporLineDp), m * r(sw::kDesignVaporFlowInv), v * r(sw::kDensity));
    }
    // The leaving-liquid setpoint of the hour by the control kind; 0 and
    // unknown kinds keep word 91.
    float setpoint() const;
    void check(int w) {
        if (i(w) != 0) CNVGCHECK(rs, 1, i(w));
    }
};

// The hourly gate of the economizer and mechanical kinds.
bool acts(Sub& s);

// What the kind's own forward calculation hands to the common tail.
struct Tail {
    float q = 0, tOut = 0, hOut = 0, po = 0, pe = 0;
    bool setPressure = false;  // the economizer sets the outlet pressure
    bool feedLimit = true;     // the flash kind sets the feed limit itself
};
void tail(Sub& s, const Tail& t);

// Mode 119 checks of every kind: reciprocals, the mass and thermal capacity
// warnings (the mechanical kind prints them on three lines), the vapour
// volume.
void checks119(Sub& s, bool threeLines);

// The design liquid side: the outlet mixed from its circuits (flow and
// pressure limit); the inlet limit that follows.
struct Outlet {
    float flow = 0, limit = kNone;
};
Outlet mixOutlet(Sub& s);
float inletLimit(Sub& s, const Outlet& o);
// Marks the liquid supply changed.
void markSupply(Sub& s);
// Design vapour flow on the feed inlet and vapour outlet, the vapour
// enthalpy.
void designVapor(Sub& s, float flow, float hv);
// Design vapour-line drop from the saturation-temperature drop of word 44
// (stored in word 86); 0 without one.
float vaporLineDesign(Sub& s, float limit, float tDesign, float flow);
// Design vapour limit, history check, feed limit and required temperature,
// the design vapour flow.
void designFeed(Sub& s, float vlimit, float dpv);

// The modes every kind handles alike (31, 50, 52, 54, 62, set-up); false
// for the others.
bool shared(Sub& s, std::int32_t mode);

}  // namespace engine::subcooler_detail
