// The refrigeration side that the refrigerant-coupled plant components
// (refrigeration process loads, REFG-HX chillers) hang on, laid out by hand:
// a straight-line refrigerant (P = 20 + T psia, liquid h = 10 + 0.3 T, vapour
// h = 100 + 0.1 T Btu/lb, liquid cp 0.3, vapour cp 0.2, saturated vapour
// 2 ft3/lb on 0-200 F), two systems on it, a liquid and a suction circuit of
// the first system, and the two circuit nodes the components' refrigerant
// nodes link to, whose pressure and enthalpy the tests set. The hand values
// come from the same straight lines (hv, volume below).
#pragma once

#include <cstdint>

#include "engine/csupport/framework.h"
#include "engine/plt/process.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "plant_bench.h"

namespace engine::test {

// Saturated vapour enthalpy at t; superheated vapour volume at p and h.
inline double hv(double t) { return 100.0 + 0.1 * t; }
inline double volume(double p, double h) {
    const double ts = p - 20.0, t = ts + (h - hv(ts)) / 0.2;
    return 2.0 * (t + 460.0) / (ts + 460.0);
}

struct RefgSide {
    std::int32_t refg = 0, circuits = 0, systems = 0, liquidNode = 0, vapourNode = 0, ref = 0;

    // Lays it out in the bench; href is the system's reference enthalpy.
    void lay(PlantBench& b, float href) {
        namespace rr = rfgwords::refrigerant;
        namespace ci = rfgwords::circuit;
        namespace sy = rfgwords::system;
        RunState& rs = b.rs;
        circuits = b.lay(ci::kKind, 2, ci::kLength);
        systems = b.lay(sy::kKind, 2, sy::kLength);
        refg = NEWRECORD(rs, rr::kMinLength + 4);
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(refg + rr::point(j, k), rr::kNotGiven);
        for (int k = 1; k <= 3; ++k) {
            const float x = 100.0f * static_cast<float>(k - 1);
            const float row[8] = {x, 20 + x, 80, 2, 10 + 0.3f * x, 100 + 0.1f * x, 0.3f, 0.2f};
            for (int j = 1; j <= 8; ++j) rs.aa.setR(refg + rr::point(j, k), row[j - 1]);
        }
        rs.plt.ptrplt.setI(rr::kKind, refg);
        REFGTABLESETUP(rs);
        for (int s = 1; s <= 2; ++s) rs.aa.setI(sys(s) + sy::kRefrigerant, refg);
        ref = NEWNODE(rs, sys(1), 0, sys(1), 0, 61, 2, 0, 1.0f);
        rs.aa.setR(ref + rfgwords::node::kEnthalpy, href);
        rs.aa.setI(sys(1) + sy::kOutletNode, ref);
        rs.aa.setI(circuit(1) + ci::kNext, circuit(2));
        for (int c = 1; c <= 2; ++c) rs.aa.setI(circuit(c) + ci::kSystem, sys(1));
        liquidNode = NEWNODE(rs, sys(1), 0, circuit(1), 0, 61, 2, 0, 1.0f);
        vapourNode = NEWNODE(rs, sys(1), 0, circuit(2), 0, 62, 1, 0, 1.0f);
    }
    std::int32_t sys(int n) const { return systems + (n - 1) * rfgwords::system::kLength; }
    std::int32_t circuit(int n) const { return circuits + (n - 1) * rfgwords::circuit::kLength; }
    void liquid(RunState& rs, float p, float h) const {
        rs.aa.setR(liquidNode + plantwords::procrefg::kNodePressure, p);
        rs.aa.setR(liquidNode + plantwords::procrefg::kNodeEnthalpy, h);
    }
    void suction(RunState& rs, float p) const { rs.aa.setR(vapourNode + plantwords::procrefg::kNodePressure, p); }
    // Hangs a component's refrigerant inlet and outlet on the circuit nodes.
    void hang(RunState& rs, std::int32_t in, std::int32_t out) const {
        rs.aa.setI(in + node::kLink, liquidNode);
        rs.aa.setI(out + node::kLink, vapourNode);
    }
};

}  // namespace engine::test
