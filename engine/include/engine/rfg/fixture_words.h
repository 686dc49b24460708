// Word positions of the REFG-FIXTURE record (plant component kind 21): the
// input words the standard file fills and the words the display fixture
// keeps. Pairs "fixed / per size" combine as a + b x size. Plain constants,
// no engine types, so the standard-file writer can include them.
#pragma once

#include "engine/rfg/network.h"

namespace rfgwords::fixture {
// Words count from 0, so the length is one more than the highest word named here, 262; a word
// added past that needs a larger length. The same namespace is also opened in network.h, which
// takes words 155 and 157, so a gap in this list is not always a free word.
inline constexpr int kLength = 263;
// Word 25 holds the type code in the circuit, subcooler and desuperheater records too.
inline constexpr int kTypeCode = 25;           // 1 display fixture (any other type does nothing)
inline constexpr int kDisplay = 1;
inline constexpr int kSize = 26;
inline constexpr int kMultiplier = 27;
inline constexpr int kZone1 = 28, kZone2 = 29;
inline constexpr int kRatingT1 = 30, kRatingT2 = 31;
inline constexpr int kRatingRh1 = 32, kRatingRh2 = 33;
// With two zones both fixed words come first, so a zone's per-size word lies two above its fixed
// one: 36 goes with 38, and 37 with 39. With 100 fixed, 20 per size and size 12, the sum is 100 +
// 20 x 12 = 340.
inline constexpr int kCondFixed1 = 36, kCondFixed2 = 37, kCondPerSize1 = 38, kCondPerSize2 = 39;
inline constexpr int kCondSchedule1 = 40, kCondSchedule2 = 41;
inline constexpr int kInfLoadFixed1 = 42, kInfLoadFixed2 = 43, kInfLoadPerSize1 = 44, kInfLoadPerSize2 = 45;
inline constexpr int kInfFlowFixed1 = 46, kInfFlowFixed2 = 47, kInfFlowPerSize1 = 48, kInfFlowPerSize2 = 49;
inline constexpr int kInfSchedule1 = 50, kInfSchedule2 = 51;
inline constexpr int kZoneNodeWord19 = 52;
// The numbering jumps from 55 to 58, so the third and fourth loads can't be reached by counting on
// from the first.
inline constexpr int kOtherLoad1 = 54, kOtherLoad2 = 55, kOtherLoad3 = 58, kOtherLoad4 = 59;
inline constexpr int kLightAFixed = 62, kLightAPerSize = 63, kLightAZone1 = 64, kLightAZone2 = 65;
// The B lights have a multiplier ahead of their fixed word, which the A lights lack, so no single
// offset leads from an A word to its B counterpart.
inline constexpr int kLightBMultiplier = 66, kLightBFixed = 67, kLightBPerSize = 68;
inline constexpr int kLightBZone1 = 69, kLightBZone2 = 70;
inline constexpr int kLightSchedule = 71, kLightsOffInDefrost = 72;
inline constexpr int kFanFixed = 73, kFanPerSize = 74, kFanZone1 = 75, kFanZone2 = 76;
inline constexpr int kFansOffInDefrost = 77;
// Choices 2, 3 and 4 each have their own inputs: the schedule in 79, the humidity pair in 80 and
// 81, and the dew point pair in 82 and 83.
inline constexpr int kSweatCtrl = 78;          // 0 none, 1 on, 2 schedule, 3 zone RH, 4 zone dew point
inline constexpr int kSweatSchedule = 79;
inline constexpr int kSweatRhOn = 80, kSweatRhOff = 81, kSweatDewOn = 82, kSweatDewOff = 83;
inline constexpr int kSweatFixed = 84, kSweatPerSize = 85, kSweatZone1 = 86, kSweatZone2 = 87;
inline constexpr int kSweatOffInDefrost = 88;
inline constexpr int kProductFixed = 89, kProductPerSize = 90, kProductSchedule = 91;
inline constexpr int kProductCapFixed = 92, kProductCapPerSize = 93;
inline constexpr int kProductApproach = 94;
inline constexpr int kMoistFixed = 95, kMoistPerSize = 96, kMoistSchedule = 97;
inline constexpr int kSurfMoistFixed = 98, kSurfMoistPerSize = 99;
inline constexpr int kWetContact = 100, kFrostContact = 101;
inline constexpr int kRatingDischargeT = 102, kDischargeT = 103, kDesignRise = 104;
// With discharge air at 30 F and return air at 40 F, model 1 takes 40 F and model 2 takes 35 F.
inline constexpr int kCaseModel = 105;         // 1 return air, 2 mean of discharge and return
inline constexpr int kCoilCtrl = 106, kCoilCtrlValue = 107, kCoilCtrlSchedule = 108, kCoilBand = 109;
inline constexpr int kCoilCapFixed = 110, kCoilCapPerSize = 111, kSizingFactor = 112;
inline constexpr int kAirFlowFixed = 113, kAirFlowPerSize = 114;
inline constexpr int kDefrostType = 115;
inline constexpr int kDefrostHeatFixed = 116, kDefrostHeatPerSize = 117;
inline constexpr int kDefrostSizing = 118, kDefrostEfficiency = 119;
inline constexpr int kDefrostRise = 120;       // also the case rise allowed during defrost
inline constexpr int kDefrostInfFactor = 121;
inline constexpr int kDefrostInitiation = 122, kDefrostSchedule = 123;
inline constexpr int kFrostLimitFixed = 124, kFrostLimitPerSize = 125;
inline constexpr int kDefrostTermT = 126, kDefrostTermination = 127;
inline constexpr int kDefrostMinutes = 128;    // duration
inline constexpr int kDefrostsPerDay = 129;
inline constexpr int kLiquidCircuit = 130, kSuctionCircuit = 131, kHotGasCircuit = 132;
inline constexpr int kRefgFlow = 133, kValveDp = 134, kCoilDt = 135, kMinCoilDp = 136;
inline constexpr int kCoilUa = 137;
inline constexpr int kApproach = 138, kFrostPenalty = 139, kAirFraction = 140, kDryFactor = 141;
inline constexpr int kRefgFraction = 142, kSuperheat = 143;
inline constexpr int kAuxKw = 145, kAuxCtrl = 146, kAuxSchedule = 147, kAuxMeter = 148;
inline constexpr int kElecMeter = 149;
inline constexpr int kEndUseLink = 150;
inline constexpr int kReportFlag = 151;
inline constexpr int kSystem = 154;
// Sits between the suction group (155) and the next-fixture link (157), both declared in
// network.h.
inline constexpr int kPrev = 156;
inline constexpr int kCoil = 158;
inline constexpr int kDischargeNode = 159, kReturnNode = 160;
// The defrost word lies two above its counterpart for the same zone: 161 with 163, and 165 with
// 167.
inline constexpr int kSens1 = 161, kSens2 = 162, kSensDef1 = 163, kSensDef2 = 164;
inline constexpr int kMoist1 = 165, kMoist2 = 166, kMoistDef1 = 167, kMoistDef2 = 168;
inline constexpr int kRad1 = 169, kRad2 = 170;
inline constexpr int kElecHeat1 = 173, kElecHeat2 = 174;
inline constexpr int kNodes = 175;
// Here the defrost word directly follows its counterpart, unlike the zone words from 161, where it
// lies two above.
inline constexpr int kRefgOuter = 176, kDefOuter = 177, kRefgInner = 178, kDefInner = 179;
inline constexpr int kHistories = 180;
// The numbers in these names are not word positions: words 134, 135, 136 and 142 are coil inputs
// above.
inline constexpr int kReport134 = 181, kReport142 = 182, kReport135 = 183, kReport136 = 184;
inline constexpr int kHourlyBlock = 185, kStats = 186;
// The case share comes last for the lights but directly after the total for the fans and sweat
// heaters, so the three groups can't share one set of offsets.
inline constexpr int kLightTotal = 187, kLightZone1 = 188, kLightZone2 = 189, kLightCase = 190;
inline constexpr int kFanTotal = 191, kFanCase = 192, kFanToZone1 = 193, kFanToZone2 = 194;
inline constexpr int kSweatTotal = 195, kSweatCase = 196, kSweatToZone1 = 197, kSweatToZone2 = 198;
inline constexpr int kUa1 = 199, kUa2 = 200;
inline constexpr int kAirPerCfm = 201, kAirPerCfmDefrost = 202;
inline constexpr int kInfCfm1 = 203, kInfCfm2 = 204;
inline constexpr int kProductLoad = 205, kMoistSource = 206, kProductCap = 207, kSurfMoistMax = 208;
inline constexpr int kDesignCfm = 209, kDesignMass = 210;
inline constexpr int kLnApproach = 212;
inline constexpr int kRefgFractionHour = 213;
inline constexpr int kRefgGains = 216;                  // 216 .. 222: the hour's case terms
// Word 217 is named just below; 221 lies in the same range but has no name here.
inline constexpr int kDefrostToCase = 218, kPhaseCoil = 219, kProductHeat = 220, kPhaseSource = 222;
// The internal gains to the case of the defrost portion (216 is the
// refrigerating portion's), each portion's phase-change heat of the case's
// surface moisture, and the infiltration's latent heat of the hour.
inline constexpr int kDefrostGains = 217, kPhaseRefg = 225, kPhaseDefrost = 229;
inline constexpr int kConductionHour = 231, kInfSensibleHour = 234, kInfLatentHour = 235;
inline constexpr int kLightToCase = 238, kLightHour = 239, kFanToCase = 240, kFanHour = 241;
inline constexpr int kSweatToCase = 242, kSweatHour = 243;
// The defrost words lie four above the refrigerating portion's: 223 with 227, 224 with 228, and
// likewise the phase-change heats 225 with 229.
inline constexpr int kCaseT = 223, kCaseW = 224, kCaseDefT = 227, kCaseDefW = 228;
inline constexpr int kProductT0 = 244, kProductTd = 245, kProductT1 = 246;
inline constexpr int kCoilInT = 260, kCoilInW = 261;
inline constexpr int kDefrostCautioned = 262;
}  // namespace rfgwords::fixture
