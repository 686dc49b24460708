// The circulation loops of the plant section (private to the writer):
// CIRCULATION-LOOP records (kind 2), the built-in FLUID record of water
// (kind 15) with its eight property curves appended to the curve table, and
// the loop numbers the air side's coil words name. Word positions:
// engine/include/engine/plt/loop.h, fluid.h, coils.h.
#pragma once

#include <array>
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

// The curves of the aqueous glycols that do not depend on the loop's
// concentration: the freezing curve (concentration in % by mass against the
// freezing temperature, F, one variable; fitted by data/plant/fit_glycol.py
// to the published freezing table, within 0.5 K of it, and taken on to
// 32 F), and the four properties' high bands (104-212 F, from 40 C, where
// the tables end) as bi-cubics of
// temperature (F) and concentration (%), in the units of the water curves,
// from data/plant/fluid-curves.txt (fitted by fit_fluids.py to handbook
// values above 40 C, which the published tables do not reach).
struct GlycolCurve {
    const char* name;
    float tMin, tMax, cMin, cMax;
    int variables;
    float c[10];
};
inline constexpr int kGlycolCurveCount = 9;   // a fluid's: freezing, four low bands, four high bands
inline constexpr int kGlycolSharedCount = 5;  // kGlycolCurves per glycol: freezing, then the high bands
// Propylene glycol's, then ethylene glycol's: freezing, then the high bands
// of density, specific heat, log10 viscosity and conductivity.
inline constexpr GlycolCurve kGlycolCurves[2 * kGlycolSharedCount] = {
    {"PG-FREEZING", -50.18f, 32.0f, 0.0f, 0.0f, 1, {3.659767774e+01f, -6.828954830e-01f, -9.030179325e-03f, -7.074737429e-05f}},
    {"PG-DENSITY-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.275398217e+01f, -1.217255780e-03f, -6.687402019e-05f, 3.572245085e-08f, 5.923789064e-02f, 2.731649540e-04f, -4.474869565e-06f, -1.590588183e-04f, 3.937389771e-08f, -3.189814815e-07f}},
    {"PG-SPECIFIC-HEAT-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {9.941031482e-01f, 4.787365291e-05f, -2.230149628e-07f, 1.267229513e-09f, -3.434101730e-03f, 2.684436967e-05f, -6.311120925e-07f, 8.941692552e-06f, -6.344544221e-09f, 1.310163575e-08f}},
    {"PG-LOG-VISCOSITY-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.940964094e-01f, -1.295652055e-02f, 5.366869912e-05f, -9.576331179e-08f, 2.197674095e-02f, -3.075800614e-05f, 7.965482119e-07f, -8.410694661e-05f, 1.734015278e-07f, -1.387098610e-07f}},
    {"PG-CONDUCTIVITY-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {3.449881941e-01f, -4.289170190e-05f, 3.123715288e-06f, -8.724416771e-09f, -2.570802720e-03f, 1.483262912e-05f, -1.056653623e-07f, -1.109727314e-05f, 1.628928296e-08f, 3.835013889e-08f}},
    {"EG-FREEZING", -48.71f, 31.98f, 0.0f, 0.0f, 1, {3.408232061e+01f, -6.590160902e-01f, -8.618427895e-03f, -9.203265878e-05f}},
    {"EG-DENSITY-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.247457847e+01f, 4.685934716e-03f, -1.079075136e-04f, 1.286424992e-07f, 8.170868672e-02f, 3.107283857e-04f, -2.043344203e-06f, -8.502190785e-05f, 4.608592372e-07f, -2.176957672e-06f}},
    {"EG-SPECIFIC-HEAT-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {9.976389577e-01f, -3.931332922e-05f, 4.181159774e-07f, -1.547972866e-10f, -3.919150979e-03f, -6.683410159e-06f, -1.702952810e-07f, 8.286656628e-06f, -7.660934744e-09f, 9.152464182e-09f}},
    {"EG-LOG-VISCOSITY-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {6.555200861e-01f, -1.219783651e-02f, 4.862450790e-05f, -8.452319669e-08f, 1.371117946e-02f, -3.099336229e-05f, 5.786920186e-07f, -2.186745757e-05f, 6.235586583e-08f, -2.198354772e-07f}},
    {"EG-CONDUCTIVITY-HIGH", 104.0f, 212.0f, 0.0f, 60.0f, 2,
     {2.838126890e-01f, 1.217834914e-03f, -5.108711757e-06f, 8.475615855e-09f, -1.922024449e-03f, 8.404776335e-06f, -6.379659420e-08f, -1.248952044e-05f, 2.425044092e-08f, 2.688607143e-08f}},
};
// The low-temperature bands of the glycols' properties, fitted by
// data/plant/fit_glycol.py to the published tables in data/plant/glycol/
// (the coefficients of data/plant/glycol-curves.txt): at a loop's
// concentration C (% by mass, within cMin..cMax, the tables' range) each
// property is a cubic in temperature (F), k0 + k1 T + k2 T^2 + k3 T^3, each
// k a polynomial of degree 5 in C (a[k][j] the coefficient of C^j). They
// hold from the tables' lowest temperature, tMin, to 104 F (40 C); the
// engine blends them with the high bands of kGlycolCurves over 104-120 F.
struct GlycolLowBand {
    const char* name;
    float cMin, cMax, tMin;
    double a[4][6];
};
// Density, log10 viscosity, specific heat, conductivity: propylene glycol's,
// then ethylene glycol's.
inline constexpr GlycolLowBand kGlycolLowBands[2][4] = {
    {
        {"PG-DENSITY-LOW", 15.0f, 57.0f, -49.00f,
         {{6.449427397215e+01, -3.132949207819e-01, 2.328665575317e-02, -6.205687906078e-04, 7.744515068920e-06, -3.766276457438e-08},
          {1.381985074718e-02, 4.799408599812e-04, -7.394493895613e-05, 1.562154692716e-06, -1.010967586612e-08, -1.096827510757e-15},
          {-4.525614052431e-04, 1.653401876210e-05, -1.435063263582e-07, -5.829430734125e-10, -1.802878676183e-15, 1.138779294910e-17},
          {2.141199591239e-06, -1.029978852676e-07, 1.234213946709e-09, -9.762318252900e-17, 3.084928990168e-18, -2.466577717803e-20}}},
        {"PG-LOG-VISCOSITY-LOW", 15.0f, 57.0f, -49.00f,
         {{5.406414976016e-01, 2.170591829308e-02, -7.267872290918e-05, 2.093406300129e-05, -5.907433176598e-07, 4.742495626881e-09},
          {-8.769731898588e-03, -6.937862136883e-05, -2.030891688469e-05, 5.064942937836e-07, -3.450229387717e-09, 5.184146944812e-18},
          {-4.707764630563e-05, 8.288895524578e-06, -9.655486931455e-08, -1.624591158630e-10, 1.008667783297e-17, -4.987247815533e-20},
          {4.176280496464e-07, -4.566120044795e-08, 6.375906786544e-10, 1.795995372179e-18, -1.775524685179e-20, 6.985740588775e-23}}},
        {"PG-SPECIFIC-HEAT-LOW", 15.0f, 57.0f, -49.00f,
         {{1.115816522584e+00, -1.833631214333e-02, 1.057344987883e-03, -3.357041579540e-05, 4.774140126405e-07, -2.550874230837e-09},
          {-4.825323108029e-04, -1.311808553482e-05, 1.060364097944e-06, -9.319044254660e-09, -1.200887346007e-11, 1.336639932671e-18},
          {4.792898230890e-06, 1.019829061187e-07, -8.523469700737e-09, 9.480152003343e-11, -4.452829965985e-18, 2.187872231624e-20},
          {-3.219882220482e-08, 1.304439563328e-09, -1.289227360048e-11, -4.660394219029e-18, 6.294430456010e-20, -3.237822349541e-22}}},
        {"PG-CONDUCTIVITY-LOW", 15.0f, 57.0f, -49.00f,
         {{2.427277779134e-01, 6.903718750898e-03, -4.985571793276e-04, 1.289136221622e-05, -1.581288732598e-07, 7.453487261780e-10},
          {1.061761204253e-03, -5.253844584053e-05, 1.216396965610e-06, -1.287198777849e-08, 4.613077622685e-11, -1.969921393235e-17},
          {-6.636042882186e-06, 4.038427563616e-07, -8.099590217187e-09, 5.359239266294e-11, -5.358737260821e-17, 2.611115552286e-19},
          {2.491488162167e-08, -1.135101820666e-09, 1.259285853917e-11, -2.068423805437e-17, 2.599543083761e-19, -1.249794845342e-21}}},
    },
    {
        {"EG-DENSITY-LOW", 0.0f, 56.0f, -47.20f,
         {{6.233168878303e+01, 8.170719771671e-02, 1.708830470043e-03, -5.060275734853e-05, 8.702993285179e-07, -7.041866040283e-09},
          {6.841817907443e-03, 6.047370720397e-05, -2.447156411093e-05, 3.844870761304e-07, -1.334511075475e-09, -3.138916588896e-16},
          {-1.028569339259e-04, -1.547276322254e-06, 9.939116067515e-08, -1.064094036108e-09, -1.045148936059e-15, 5.647093355195e-18},
          {2.613352166986e-08, 6.780584317969e-09, -1.049878983950e-10, -3.932763084682e-16, 6.019052391658e-18, -3.406932424026e-20}}},
        {"EG-LOG-VISCOSITY-LOW", 0.0f, 56.0f, -47.20f,
         {{5.324821913435e-01, 1.056998943944e-02, 5.041154840296e-04, -1.968977612411e-05, 3.077864017753e-07, -1.587346326988e-09},
          {-9.754682535164e-03, -4.510123361204e-05, -3.379679020085e-06, 1.063438379480e-07, -1.036033497473e-09, -1.023728133391e-18},
          {3.092855825344e-05, 4.192935875933e-08, 9.631163532079e-09, -1.222039935683e-11, -4.076717764041e-18, 3.141110815931e-20},
          {-3.293577109810e-08, 2.371900704499e-09, -8.057382121080e-11, -1.299543401491e-18, 2.962995547110e-20, -2.199486160841e-22}}},
        {"EG-SPECIFIC-HEAT-LOW", 0.0f, 56.0f, -47.20f,
         {{1.026685396133e+00, -6.012478409145e-03, 1.456069854276e-04, -7.385274716344e-06, 1.319971455524e-07, -8.072990520807e-10},
          {-8.540803351739e-04, 6.805993369633e-05, -1.012665603502e-06, 1.950426889882e-09, 6.886770101686e-11, -2.861573124058e-18},
          {8.415678569688e-06, -4.982625620929e-07, 9.490643151852e-09, -5.733007121116e-11, -4.979279240536e-18, 2.928874089229e-20},
          {-2.770543419375e-08, 1.227523988253e-09, -1.331013882217e-11, -1.023261779155e-18, 1.480096360351e-20, -8.220768883747e-23}}},
        {"EG-CONDUCTIVITY-LOW", 0.0f, 56.0f, -47.20f,
         {{3.074456582644e-01, -2.126371404145e-03, 2.036731294355e-05, -9.571219851800e-07, 1.792251805878e-08, -1.051576734477e-10},
          {4.774092908348e-04, -2.391285074348e-06, -2.518435937410e-07, 5.499296034590e-09, -3.569463226402e-11, 2.117698690588e-19},
          {2.484749158717e-06, -1.359621542653e-07, 2.745463180530e-09, -2.008019918860e-11, 3.048640467830e-18, -1.393880230547e-20},
          {-1.884278861772e-08, 7.118934822887e-10, -6.709226610708e-12, 1.909108639592e-18, -2.935501685156e-20, 1.675428850518e-22}}},
    },
};
inline constexpr float kGlycolLowBandMaxT = 120.0f;  // F: the top of the blend with the high bands

// The cubic in temperature of a low band at concentration conc: its four
// coefficients.
std::array<float, 4> glycolLowCubic(const GlycolLowBand& band, float conc);

// FLUID symbols with authored data besides WATER (0): their record's kind code
// and the first of their curves in kGlycolCurves.
inline constexpr int kPropyleneGlycol = 1, kEthyleneGlycol = 2;

// The glycol fluids the loops name: each glycol (FLUID symbols 1, 2) at each
// concentration (% by mass) a loop gives it, ordered by glycol and
// concentration. Each is a FLUID record of its own, since its low bands are
// taken at its concentration.
struct GlycolFluid {
    int glycol;
    float concentration;
    bool operator==(const GlycolFluid& o) const { return glycol == o.glycol && concentration == o.concentration; }
};
std::vector<GlycolFluid> glycolFluids(const cindrel::Model& model);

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
// fluid. A glycol loop needs its ANTI-FREEZE-CONC (% by mass) within the
// published tables' range (ethylene glycol 0-56 %, propylene glycol
// 15-57 %); the alcohols are refused (the project holds no published table
// of their properties to author and check curves against).
void appendLoops(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count);

// The plant's number of a loop component (its input position), 0 for none
// or for a component that is not a CIRCULATION-LOOP.
int loopNumber(const cindrel::Model& model, int ref);

// Zones numbered as the air side numbers them: in the order of their
// systems, then the zones of no system (0: no zone).
int zoneNumber(const cindrel::Model& m, const ModelValues& w, int zone);

}  // namespace kelvoparse::stdloops
