// The circulation loops of the plant section (private to the writer):
// CIRCULATION-LOOP records (kind 2), the built-in FLUID record of water
// (kind 15) with its eight property curves appended to the curve table, and
// the loop numbers the air side's coil words name. Word positions:
// engine/include/engine/plt/loop.h, fluid.h, coils.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cindrel/model.h"
#include "model_values.h"
#include "standard_plant.h"

namespace kelvoparse::stdloops {

inline constexpr std::int32_t kLoopLength = 340;
inline constexpr std::int32_t kFluidLength = 40;

// One property curve of water: c1 + c2 T + c3 T^2 + c4 T^3 over MIN-T..MAX-T (F).
struct FluidCurve {
    const char* name;
    float tMin, tMax;
    float c[4];
};
// Density (lb/ft3), log10 of the viscosity (cP), specific heat (Btu/lb-F)
// and conductivity (Btu/h-ft-F), each a low-temperature and a
// high-temperature band (the engine blends them where they overlap).
// The coefficients are those of data/plant/fluid-curves.txt.
inline constexpr FluidCurve kWaterCurves[8] = {
    {"WATER-DENSITY-LOW", 32, 120, {6.221162676e+01f, 1.173837179e-02f, -1.717809977e-04f, 3.267421916e-07f}},
    {"WATER-LOG-VISCOSITY-LOW", 32, 120, {5.589946592e-01f, -1.103625278e-02f, 4.967364593e-05f, -1.174295485e-07f}},
    {"WATER-SPECIFIC-HEAT-LOW", 32, 120, {1.028019967e+00f, -8.782309112e-04f, 8.414257447e-06f, -2.623410559e-08f}},
    {"WATER-CONDUCTIVITY-LOW", 32, 120, {3.051438845e-01f, 5.947775293e-04f, 4.111350302e-07f, -6.934357741e-09f}},
    {"WATER-DENSITY-HIGH", 100, 212, {6.246665926e+01f, 4.649820722e-03f, -1.046350663e-04f, 1.133888431e-07f}},
    {"WATER-LOG-VISCOSITY-HIGH", 100, 212, {5.073129076e-01f, -9.235156888e-03f, 2.937578997e-05f, -4.391913407e-08f}},
    {"WATER-SPECIFIC-HEAT-HIGH", 100, 212, {1.004813648e+00f, -1.590282874e-04f, 1.007798268e-06f, -9.948308648e-10f}},
    {"WATER-CONDUCTIVITY-HIGH", 100, 212, {2.896416604e-01f, 1.002665743e-03f, -3.111508370e-06f, 3.162095687e-09f}},
};

// True when the input has a CIRCULATION-LOOP: the water curves then follow
// the pumps' and the heaters' default curves.
bool needsFluidCurves(const cindrel::Model& model);
// Appends the eight water curves (records of `length` words) when
// needsFluidCurves, numbering them n + 1 ... n + 8 (keys -11 ... -18 of
// `numbers`); returns the new count.
int appendFluidCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                      std::map<int, int>& numbers);

// Appends one record per CIRCULATION-LOOP to blocks[2] and, when there is a
// loop, the WATER record to blocks[15]. A loop of another fluid is refused
// (no property data is authored for it).
void appendLoops(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count);

// The plant's number of a loop component (its input position), 0 for none
// or for a component that is not a CIRCULATION-LOOP.
int loopNumber(const cindrel::Model& model, int ref);

// Zones numbered as the air side numbers them: in the order of their
// systems, then the zones of no system (0: no zone).
int zoneNumber(const cindrel::Model& m, const ModelValues& w, int zone);

}  // namespace kelvoparse::stdloops
