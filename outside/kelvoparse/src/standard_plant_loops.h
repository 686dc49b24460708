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

// The curves of the aqueous glycols: the freezing curve (concentration in %
// by mass against the freezing temperature, F, one variable) and the four
// properties' low and high bands as bi-cubics of temperature (F) and
// concentration (%), in the units of the water curves. The coefficients are
// those of data/plant/fluid-curves.txt (fitted by fit_fluids.py to the
// handbook tables of aqueous glycols it carries).
struct GlycolCurve {
    const char* name;
    float tMin, tMax, cMin, cMax;
    int variables;
    float c[10];
};
inline constexpr int kGlycolCurveCount = 9;  // a fluid's: freezing, then four pairs
// Propylene glycol's nine, then ethylene glycol's.
inline constexpr GlycolCurve kGlycolCurves[2 * kGlycolCurveCount] = {
    {"PG-FREEZING", -59.98f, 32.0f, 0.0f, 0.0f, 1, {3.673190382e+01f, -6.889238165e-01f, -1.042298173e-02f, -9.020091245e-05f}},
    {"PG-DENSITY-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {6.218956817e+01f, 1.424497965e-02f, -2.367699376e-04f, 7.477331759e-07f, 7.637427871e-02f, 1.906640271e-04f, -4.437805464e-06f, -4.503671011e-04f, 1.231095320e-06f, 4.698285263e-07f}},
    {"PG-DENSITY-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.275398217e+01f, -1.217255780e-03f, -6.687402019e-05f, 3.572245085e-08f, 5.923789064e-02f, 2.731649540e-04f, -4.474869565e-06f, -1.590588183e-04f, 3.937389771e-08f, -3.189814815e-07f}},
    {"PG-SPECIFIC-HEAT-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {1.021429587e+00f, -6.019068171e-04f, 5.405420242e-06f, -1.753796084e-08f, -4.495282979e-03f, 3.652157695e-05f, -5.895470767e-07f, 2.427585444e-05f, -4.385123399e-08f, -1.234391513e-07f}},
    {"PG-SPECIFIC-HEAT-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {9.941031482e-01f, 4.787365291e-05f, -2.230149628e-07f, 1.267229513e-09f, -3.434101730e-03f, 2.684436967e-05f, -6.311120925e-07f, 8.941692552e-06f, -6.344544221e-09f, 1.310163575e-08f}},
    {"PG-LOG-VISCOSITY-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {6.156460620e-01f, -1.423032765e-02f, 1.033157776e-04f, -3.877180983e-07f, 2.113253071e-02f, -4.454443815e-05f, 1.457161508e-06f, -5.265554421e-05f, 7.482238565e-08f, -5.923158431e-07f}},
    {"PG-LOG-VISCOSITY-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.940964094e-01f, -1.295652055e-02f, 5.366869912e-05f, -9.576331179e-08f, 2.197674095e-02f, -3.075800614e-05f, 7.965482119e-07f, -8.410694661e-05f, 1.734015278e-07f, -1.387098610e-07f}},
    {"PG-CONDUCTIVITY-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {3.071246451e-01f, 5.086490602e-04f, 1.548224262e-06f, -1.188354555e-08f, -1.539118907e-03f, -9.863450068e-06f, 2.767413360e-08f, -1.499994671e-05f, -1.228746534e-08f, 1.524910252e-07f}},
    {"PG-CONDUCTIVITY-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {3.449881941e-01f, -4.289170190e-05f, 3.123715288e-06f, -8.724416771e-09f, -2.570802720e-03f, 1.483262912e-05f, -1.056653623e-07f, -1.109727314e-05f, 1.628928296e-08f, 3.835013889e-08f}},
    {"EG-FREEZING", -54.94f, 32.0f, 0.0f, 0.0f, 1, {3.512072199e+01f, -7.008167130e-01f, -8.754724218e-03f, -7.734546606e-05f}},
    {"EG-DENSITY-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {6.226875668e+01f, 1.266289030e-02f, -2.518686396e-04f, 9.748559238e-07f, 1.104633784e-01f, 5.364313609e-05f, -3.206846404e-06f, -4.926452912e-04f, 1.389927046e-06f, 1.489856852e-06f}},
    {"EG-DENSITY-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.247457847e+01f, 4.685934716e-03f, -1.079075136e-04f, 1.286424992e-07f, 8.170868672e-02f, 3.107283857e-04f, -2.043344203e-06f, -8.502190785e-05f, 4.608592372e-07f, -2.176957672e-06f}},
    {"EG-SPECIFIC-HEAT-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {1.016703485e+00f, -3.325586092e-04f, 9.347423842e-07f, 5.027352972e-09f, -5.104221117e-03f, 1.278909363e-05f, -2.498189159e-07f, 2.163286463e-05f, -3.861588513e-08f, -1.124200458e-07f}},
    {"EG-SPECIFIC-HEAT-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {9.976389577e-01f, -3.931332922e-05f, 4.181159774e-07f, -1.547972866e-10f, -3.919150979e-03f, -6.683410159e-06f, -1.702952810e-07f, 8.286656628e-06f, -7.660934744e-09f, 9.152464182e-09f}},
    {"EG-LOG-VISCOSITY-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {5.522646693e-01f, -1.088145845e-02f, 5.191390409e-05f, -1.481692824e-07f, 1.059026933e-02f, 9.137124069e-06f, 4.159558964e-07f, 1.775766757e-05f, -4.740637792e-08f, -4.740558797e-07f}},
    {"EG-LOG-VISCOSITY-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.555200861e-01f, -1.219783651e-02f, 4.862450790e-05f, -8.452319669e-08f, 1.371117946e-02f, -3.099336229e-05f, 5.786920186e-07f, -2.186745757e-05f, 6.235586583e-08f, -2.198354772e-07f}},
    {"EG-CONDUCTIVITY-LOW", -4.0f, 120.0f, 0.0f, 60.0f, 2,
     {3.150086866e-01f, 1.127679965e-04f, 7.282634122e-06f, -3.734151863e-08f, -1.194199312e-03f, -2.469697734e-05f, 1.891301741e-07f, -8.620915748e-06f, -2.851696594e-08f, 1.147148259e-07f}},
    {"EG-CONDUCTIVITY-HIGH", 100.0f, 212.0f, 0.0f, 60.0f, 2,
     {2.838126890e-01f, 1.217834914e-03f, -5.108711757e-06f, 8.475615855e-09f, -1.922024449e-03f, 8.404776335e-06f, -6.379659420e-08f, -1.248952044e-05f, 2.425044092e-08f, 2.688607143e-08f}},
};
// FLUID symbols with authored data besides WATER (0): their record's kind code
// and the first of their curves in kGlycolCurves.
inline constexpr int kPropyleneGlycol = 1, kEthyleneGlycol = 2;

// The glycols the loops name (FLUID symbols 1, 2), in symbol order.
std::vector<int> glycolsNamed(const cindrel::Model& model);

// True when the input has a CIRCULATION-LOOP: the water curves then follow
// the pumps' and the heaters' default curves.
bool needsFluidCurves(const cindrel::Model& model);
// Appends the eight water curves (records of `length` words) when
// needsFluidCurves, numbering them n + 1 ... n + 8 (keys -11 ... -18 of
// `numbers`), then the nine curves of each glycol a loop names (keys from
// -101); returns the new count.
int appendFluidCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                      std::map<int, int>& numbers);

// Appends one record per CIRCULATION-LOOP to blocks[2] and, when there is a
// loop, the WATER record to blocks[15], followed by a record of each glycol
// the loops name. A glycol loop needs its ANTI-FREEZE-CONC (% by mass, up to
// 60); the alcohols are refused (no property data is authored for them).
void appendLoops(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count);

// The plant's number of a loop component (its input position), 0 for none
// or for a component that is not a CIRCULATION-LOOP.
int loopNumber(const cindrel::Model& model, int ref);

// Zones numbered as the air side numbers them: in the order of their
// systems, then the zones of no system (0: no zone).
int zoneNumber(const cindrel::Model& m, const ModelValues& w, int zone);

}  // namespace kelvoparse::stdloops
