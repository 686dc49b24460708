// Fluid properties of the plant's liquids and the fluid side of every
// component that passes one: the FLUID record and its set-up, the property
// evaluators, the fluid-properties sub-record ("$Sub") with its pressure
// drop, flow and film-resistance routines, and the surface-film factor of the
// evaporative condensers.
//
// Units: degrees F, gallons per minute, feet per second, feet (the tube
// diameter and the wall roughness are passed in inches), feet of head, Btu/h,
// hour-degree per Btu. Word k of a record at index p is work-array word p + k.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords {

// ---- kind 15: FLUID -----------------------------------------------------------
namespace fluid {
inline constexpr int kKindCode = 23;  // 1 = water (freezing point 32 F)
inline constexpr int kFreezeCurve = 24;  // concentration against freezing temperature
inline constexpr int kLowDensity = 25;   // low-temperature curves 25-28
inline constexpr int kLowLogViscosity = 26;  // log10 of the viscosity in centipoise
inline constexpr int kLowSpecificHeat = 27;
inline constexpr int kLowConductivity = 28;
inline constexpr int kHighDensity = 29;  // high-temperature curves 29-32 (0 = none)
inline constexpr int kHighOffset = 4;    // high curve word = low curve word + 4
inline constexpr int kNext = 34;
inline constexpr int kLength = 40;
inline constexpr std::int32_t kWater = 1;
inline constexpr float kCentipoise = 0.000671955f;  // cP -> lb / (ft s)
}  // namespace fluid

// ---- the fluid words of a circulation-loop record ---------------------------------
namespace loopfluid {
inline constexpr int kFluid = 32;
inline constexpr int kModelFlag = 38;     // 1 power laws, 2 hourly property update
inline constexpr int kConcentration = 138;
inline constexpr int kDensity = 319;
inline constexpr int kSpecificHeat = 320;
inline constexpr int kConductivity = 321;
inline constexpr int kViscosity = 322;    // lb / (ft s)
inline constexpr int kDensityPerViscosity = 323;
inline constexpr int kPrandtl333 = 324;   // Prandtl number ^ 0.333
inline constexpr int kCapacityFactor = 325;  // Btu/h per gpm per degree
inline constexpr std::int32_t kPowerLaws = 1;
}  // namespace loopfluid

// ---- the fluid-properties sub-record ("$Sub", 37 words) -----------------------------
namespace fluidsub {
inline constexpr int kTag = 0;
inline constexpr int kOwner = 1;
inline constexpr int kModel = 2;
inline constexpr int kRatedVelocity = 3;
inline constexpr int kReTurbulent = 4;
inline constexpr int kReLaminar = 5;
inline constexpr int kLaminarRatio = 6;
inline constexpr int kAreaFactor = 7;
inline constexpr int kLength = 8;
inline constexpr int kDiameter = 9;   // feet
inline constexpr int kRoughness = 10; // inches, as passed
inline constexpr int kRatedFluid = 11;
inline constexpr int kRatedConc = 12;
inline constexpr int kRatedTemp = 13;
inline constexpr int kRatedFlow = 14;
inline constexpr int kDesignDp = 15;
inline constexpr int kFixedDp = 16;
inline constexpr int kLoop = 17;
inline constexpr int kFilmResistance = 18;
inline constexpr int kFilmCoef = 19;
inline constexpr int kFilmExp = 20;
inline constexpr int kLaminarCoef = 21;
inline constexpr int kDpCoef = 22;
inline constexpr int kDpCoefInv = 23;
inline constexpr int kReSpanInv = 25;
inline constexpr int kMinFilmFlow = 27;
inline constexpr int kPipeLength = 28;
inline constexpr int kRelRough = 29;
inline constexpr int kHeadFactor = 30;
inline constexpr int kHeadFactorInv = 31;
inline constexpr int kVelPerFlow = 32;
inline constexpr int kFlowPerVel = 33;
inline constexpr int kFrictionDp = 34;
inline constexpr int kFrictionFlow = 35;
inline constexpr int kVelocity = 36;
inline constexpr int kWords = 37;
// Model codes (word 2).
inline constexpr std::int32_t kNone = 0, kTube = 11, kPower05 = 21, kPower08 = 32, kPower08b = 34;
}  // namespace fluidsub

}  // namespace plantwords

// Set-up of one FLUID record (mode 201): curve numbers become curve record
// indexes; a low/high curve pair whose band is narrower than 2 F is warned of.
void H2OSETUP(RunState& rs, std::int32_t fluidRec);
// The loop's fluid at temperature t and the loop's concentration: loop words
// 319-325.
void H2OPROP_FT(RunState& rs, std::int32_t loopRec, float t);
// The fluid at (t, concentration); nothing is stored. Viscosity in lb/(ft s).
void H2OPROP_RATED(RunState& rs, std::int32_t fluidRec, float t, float conc, float& density, float& viscosity,
                   float& specificHeat, float& conductivity);
// A new sub-record filled from the arguments (diameter in inches).
std::int32_t NEWFLUIDPROPERTIES(RunState& rs, std::int32_t owner, std::int32_t loop, std::int32_t model,
                                float ratedVelocity, float reTurbulent, float reLaminar, float laminarRatio,
                                float areaFactor, float length, float diameterInches, float roughness,
                                std::int32_t ratedFluid, float ratedConc, float ratedTemp, float ratedFlow,
                                float fixedDp);
// Design pass: prepares the pressure-drop and flow words; returns the design drop.
float FLUIDDP_DESIGN(RunState& rs, std::int32_t sub, float flow, float designDp);
// Pressure drop at a flow (0 at zero flow). A reverse flow gives the negated
// drop of the same flow forwards.
float FLUIDDP(RunState& rs, std::int32_t sub, float flow);
// Flow that gives the pressure drop (0 when the drop is at or below the fixed drop).
float FLUIDFLOW(RunState& rs, std::int32_t sub, float dp);
// Design pass of the film: mode 1 the rated resistance is given and the design
// one returned, any other mode the reverse.
void FLUIDFILM_DESIGN(RunState& rs, std::int32_t mode, std::int32_t sub, float& ratedResistance,
                      float& designResistance, float designFlow, float enteringTemp, float heatRate);
// Film resistance at a flow.
float FLUIDFILM(RunState& rs, std::int32_t sub, float flow);
// Film-coefficient factor of a wetted surface above the air temperature.
float SURFACEFILMADJ(float surfaceTemp, float airTemp, float airVelocity);

}  // namespace engine
