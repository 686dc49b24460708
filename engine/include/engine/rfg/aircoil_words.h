// Word positions of the DX air coil record a display fixture owns (150
// words, made by NEWAIRCOIL). Plain constants, no engine types, so the
// standard-file writer can include them.
#pragma once

namespace rfgwords::aircoil {
inline constexpr int kLength = 150;
inline constexpr int kOwner = 1;               // the fixture
inline constexpr int kCapacity = 4;            // specified, Btu/h (0 none)
inline constexpr int kUa = 5;                  // specified UA, Btu/h-F (0 none)
inline constexpr int kLiquidCircuit = 6;
inline constexpr int kSuctionCircuit = 7;
inline constexpr int kHotGasCircuit = 8;
inline constexpr int kRefgFlowIn = 9;          // specified refrigerant flow, lb/h
inline constexpr int kValveDp = 10;            // liquid-to-suction differential at design flow
inline constexpr int kCoilDt = 11;             // refrigerant temperature drop across the coil at design
inline constexpr int kMinCoilDp = 12;
inline constexpr int kControl = 13;            // 1 .. 5
inline constexpr int kApproach = 15;           // setpoint - evaporating temperature, F
inline constexpr int kFrostPenalty = 16;       // F at a full frost load
inline constexpr int kAirFraction = 17;        // air-side share of the design resistance
inline constexpr int kDryFactor = 18;          // air-side resistance factor of a dry surface
inline constexpr int kRefgFraction = 19;       // refrigerant-side share
inline constexpr int kSuperheat = 20;
inline constexpr int kFansOff = 21;            // fans stop during defrost
inline constexpr int kBand = 22;
inline constexpr int kDefrostType = 23;        // 0 none, 1 electric, 2 hot gas, 3 air
inline constexpr int kDefrostHeatIn = 24;
inline constexpr int kDefrostSizing = 25;
inline constexpr int kDefrostEfficiency = 26;
inline constexpr int kInitiation = 27;         // 0 forced only, 1 scheduled, 2 on frost
inline constexpr int kDefrostSchedule = 28;
inline constexpr int kFrostLimitIn = 29;
inline constexpr int kTermT = 30;
inline constexpr int kDefrostRise = 31;
inline constexpr int kTermination = 32;        // 1 time, 2 melted
inline constexpr int kDuration = 33;           // minutes
inline constexpr int kDefrostsPerDay = 34;
inline constexpr int kDefrostNode = 35;        // meter, then the heaters' electric node
inline constexpr int kEndUseLink = 36;
inline constexpr int kPrev = 37, kNext = 38;
inline constexpr int kRefrigerant = 39;
inline constexpr int kRefHeat = 40;
inline constexpr int kAirIn = 41, kAirOut = 42;
inline constexpr int kLiquidNode = 43, kSuctionNode = 44;
inline constexpr int kHotGasIn = 45, kHotGasOut = 46;
inline constexpr int kRefgFilm = 47, kAirFilm = 48;
inline constexpr int kDefrostHistory = 49, kNodeHistory = 50, kTeHistory = 51, kLoadHistory = 52,
                     kCouplingHistory = 53;
// The saturated-surface search keeps its own start point per coil: slope
// (F per Btu/lb), temperature and enthalpy of its last answer, and the
// pressure that enthalpy belongs to (0: the start values, 29.921 inHg).
inline constexpr int kTsurfSlope = 54, kTsurfT = 55, kTsurfH = 148, kTsurfP = 149;
inline constexpr int kEnteringT = 56, kEnteringW = 57;  // work-array indexes of the fixture's words
inline constexpr int kMultiplier = 58;
inline constexpr int kDesignQ = 59, kDesignUa = 60;
inline constexpr int kRefgFilmR = 61, kWallR = 62, kAirFilmR = 63;
inline constexpr int kBypass = 64;
inline constexpr int kDesignFlow = 65, kDesignFlowInv = 66;
inline constexpr int kIceEnthalpy = 67;        // ice enthalpy of the frosting part of the last pass
inline constexpr int kMaxFlow = 68, kMaxAirFlow = 69;
inline constexpr int kDesignCoilDp = 70, kValveDpInv = 71, kTotalDpInv = 72;
inline constexpr int kMeltEnergy = 73;
inline constexpr int kFrostLimit = 74, kFrostLimitInv = 75, kFrostR = 76;
inline constexpr int kDurationFraction = 77;
inline constexpr int kDefrostHeat = 78;
inline constexpr int kSuctionVolume = 79, kSuctionDensity = 80;
inline constexpr int kHalfBand = 81;
inline constexpr int kDesignFrostRate = 82, kDesignFrostEnthalpyRate = 83;
inline constexpr int kDefrostOn = 84;
inline constexpr int kDefrostFraction = 85;
inline constexpr int kMelted = 86, kMeltUsed = 87;
inline constexpr int kDefrostEnergy = 88, kDefrostEnergyFrost = 89;
inline constexpr int kDefrostMinutes = 90, kMeltMinutes = 91;
inline constexpr int kFirstPass = 92;
inline constexpr int kChokeHours = 93;
inline constexpr int kFrostStart = 94, kFrostAfterDefrost = 95, kFrostEnd = 96;
inline constexpr int kFrostHStart = 97, kFrostHAfterDefrost = 98, kFrostHEnd = 99;
inline constexpr int kCaseDefrostHeat = 100;
inline constexpr int kTeLast = 102, kTeControl = 103;
inline constexpr int kFlowLimit = 104, kFlowLimitInv = 105;
inline constexpr int kSurfaceT = 106, kSensibleG = 107, kMoistureG = 108;
inline constexpr int kNoDefrosterWarned = 121;
inline constexpr int kConductanceFactor = 122;
inline constexpr int kMoistureRemoved = 123, kDepositH = 124;
inline constexpr int kRefgRateFactor = 125;
inline constexpr int kCp = 126, kCpSaved = 127;
inline constexpr int kEnthalpyG = 128;
inline constexpr int kWallFrostR = 129;
inline constexpr int kAirSideQ = 130;
inline constexpr int kWetFactor = 131;
inline constexpr int kLoad = 132;
inline constexpr int kSurfaceHIn = 133, kSurfaceHOut = 134;
inline constexpr int kLeavingH = 135;
inline constexpr int kSurfaceW = 136;
inline constexpr int kSurfaceTIn = 137, kSurfaceTWet = 138, kSurfaceTOut = 139;
inline constexpr int kWetFraction = 140;
inline constexpr int kDewH = 141;
inline constexpr int kFrostingFraction = 142;
inline constexpr int kSatSlope = 143;
inline constexpr int kWetEffect = 144;          // (h_in - leaving) / (h_in - outlet surface)
inline constexpr int kForcedCount = 145, kRemainingCount = 146;
inline constexpr int kHoursSinceDefrost = 147;
inline constexpr float kDry = 88888.0f;         // wet-boundary temperature of a dry coil
}  // namespace rfgwords::aircoil
