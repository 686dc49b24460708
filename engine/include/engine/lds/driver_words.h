// Word positions of the standard-file records that the loads day and hour
// loop (LOADS, DAYCLC, CALEXT, CALOTH, DESFOU) reads and writes, beyond those
// of lds/surface_words.h. Word k of a record at pointer p is work-array
// word p + k.
#pragma once

namespace engine::ldw {

namespace space {
inline constexpr int kWallCount = 8;
inline constexpr int kFirstWall = 9;
inline constexpr int kFunction = 11;           // FUNCTION record of the space (0 none)
inline constexpr int kIntWindowCount = 12;
inline constexpr int kIntWindowList = 13;
inline constexpr int kHistory = 14;            // load-history record (62 words)
inline constexpr int kFloorArea = 20;
inline constexpr int kVolume = 21;
inline constexpr int kMultiplier = 22;
inline constexpr int kWeighting = 31;          // weighting-factor record
inline constexpr int kType = 32;               // 1 conditioned, 2 unconditioned, 3 plenum
inline constexpr int kTemperature = 33;        // Rankine
inline constexpr int kPeopleSchedule = 45;
inline constexpr int kLightSchedules = 46;     // 46-50
inline constexpr int kTaskSchedule = 51;
inline constexpr int kEquipSchedules = 52;     // 52-56
inline constexpr int kSourceSchedule = 57;
inline constexpr int kInfSchedule = 58;
inline constexpr int kSourceType = 64;         // end-use slot 0-3
inline constexpr int kSourcePower = 65;
inline constexpr int kInfMethod = 66;
inline constexpr int kStackValue = 69;         // crack method: stack height factor
inline constexpr int kLightToSpace = 77;
inline constexpr int kEquipLatent = 88;        // 88-92 fractions
inline constexpr int kEquipSensible = 93;      // 93-97 fractions
inline constexpr int kPeople = 100;
inline constexpr int kMethod3 = 102;           // 102-104: constant, wind, temperature terms
inline constexpr int kLightPower = 105;        // 105-109 Btu/h
inline constexpr int kEquipPower = 111;        // 111-115 Btu/h
inline constexpr int kDaylit = 117;
inline constexpr int kLightToOther = 141;
inline constexpr int kLightToReturn = 146;
inline constexpr int kOtherSpace = 151;        // pointer of the space that receives word 141
inline constexpr int kFloorMultiplier = 166;
inline constexpr int kSunspace = 167;
inline constexpr int kFunctions = 230;         // 230-235 hook pointers
inline constexpr int kLightMultiplier = 238;
inline constexpr int kInteriorGain = 241;
inline constexpr int kUgWall = 242;
inline constexpr int kUgFloor = 243;
inline constexpr int kNumber = 244;
inline constexpr int kLastLoad = 249;
inline constexpr int kWindFactor = 250;
inline constexpr int kConductanceFactor = 251;
inline constexpr int kConductanceStart = 252;
inline constexpr int kSunspaceWall = 255;
inline constexpr int kMethod1Wind = 256;
inline constexpr int kMethod1Flow = 257;
inline constexpr int kPeopleLatent = 258;
inline constexpr int kPeopleSensible = 259;
inline constexpr int kTaskPower = 261;
inline constexpr int kSourceLatent = 265;
inline constexpr int kSourceSensible = 266;
inline constexpr int kLeakageArea = 267;
inline constexpr int kWindCoefficient = 268;
inline constexpr int kStackCoefficient = 269;
inline constexpr int kLightReceived = 270;
inline constexpr int kBufferOffset = 271;      // offset of the space's words in an hour block
}  // namespace space

namespace wall {
inline constexpr int kFirstWindow = 11;
inline constexpr int kWindowCount = 12;
inline constexpr int kFirstDoor = 13;
inline constexpr int kDoorCount = 14;
inline constexpr int kHistory = 18;
inline constexpr int kType = 20;               // 0 wall, 1 floor, 2 roof, 3 gap, 4 sunspace gap
inline constexpr int kGroundReflectance = 22;
inline constexpr int kSkyFormFactor = 23;
inline constexpr int kCrack = 25;
inline constexpr int kEmissivity = 27;
inline constexpr int kMultiplier = 31;
inline constexpr int kGapHeight = 36;
inline constexpr int kGapFlag = 41;
inline constexpr int kGapWidth = 42;           // sunspace-type gap: the channel and its vents
inline constexpr int kVentAreaLow = 43;
inline constexpr int kVentAreaHigh = 44;
inline constexpr int kVentHeight = 45;
inline constexpr int kGapEmissivity = 50;
inline constexpr int kDirect = 46;
inline constexpr int kUnshadedDirect = 47;
inline constexpr int kDiffuseParts = 48;
inline constexpr int kDiffuse = 52;
inline constexpr int kCosIncidence = 53;
inline constexpr int kSecondSun = 54;
inline constexpr int kShadedHour = 64;         // 64 + hour
inline constexpr int kGapArea = 89;
inline constexpr int kArea = 90;
inline constexpr int kSumX = 91;
inline constexpr int kSumY = 92;
inline constexpr int kRestX = 93;
inline constexpr int kRestY = 94;
inline constexpr int kCosTilt = 95;
inline constexpr int kHookBefore = 105;   // FUNCTION pointers as the reader sets them
inline constexpr int kHookAfter = 106;
inline constexpr int kAdjustHour = 99;         // 99 + hour
inline constexpr int kSkyAbsorbed = 124;
inline constexpr int kAzimuth = 128;
inline constexpr int kTilt = 129;
inline constexpr int kWindAzimuth = 130;
inline constexpr int kLastOutside = 131;
inline constexpr int kConstruction = 132;
}  // namespace wall

namespace door {
inline constexpr int kConstruction = 13;
inline constexpr int kSkyFactor = 15;
inline constexpr int kGroundFactor = 16;
inline constexpr int kCrack = 17;
inline constexpr int kLastOutside = 18;
inline constexpr int kMultiplier = 20;
inline constexpr int kShadedHour = 53;         // 53 + hour
inline constexpr int kArea = 78;
inline constexpr int kHookBefore = 87;    // FUNCTION pointers as the reader sets them
inline constexpr int kHookAfter = 88;
inline constexpr int kAdjustHour = 80;
inline constexpr int kSkyAbsorbed = 105;
inline constexpr int kCrackLength = 106;
}  // namespace door

namespace window {
inline constexpr int kGlassType = 12;
inline constexpr int kDeviceSchedule = 13;
inline constexpr int kConductSchedule = 14;    // also enables the temperature control
inline constexpr int kFirstSpace = 14;         // interior windows: the two spaces
inline constexpr int kSecondSpace = 15;
inline constexpr int kSkyView = 16;
inline constexpr int kGroundView = 17;
inline constexpr int kDeviceType = 28;
inline constexpr int kSolarControl = 29;       // schedule
inline constexpr int kTemperatureControl = 31; // schedule
inline constexpr int kManualProbability = 32;
inline constexpr int kGlareControl = 37;       // schedule
inline constexpr int kAlternateGlass = 39;
inline constexpr int kSwitchControl = 40;      // 1-7
inline constexpr int kSwitchLow = 41;
inline constexpr int kSwitchHigh = 42;
inline constexpr int kSwitchSchedule = 43;
inline constexpr int kTransmittedSolar = 52;
inline constexpr int kPassesSolar = 57;
inline constexpr int kFirstLayer = 75;         // layer-stack (blind) model when non-zero
inline constexpr int kShadedHour = 91;         // 91 + hour
inline constexpr int kDeviceState = 116;
inline constexpr int kPreviousState = 117;
inline constexpr int kSolar1 = 147;
inline constexpr int kSolar2 = 148;
inline constexpr int kUnswitched = 149;
inline constexpr int kGapTemperature = 319;
inline constexpr int kDirect = 320;
inline constexpr int kUnshadedDirect = 321;
inline constexpr int kDiffuse = 322;
inline constexpr int kSkyGround = 323;
}  // namespace window

namespace glass {
inline constexpr int kForm = 9;                // -1 polynomial angular properties
inline constexpr int kSolar1 = 10;
inline constexpr int kSolar2 = 12;
inline constexpr int kPolynomial = 26;         // 26-29: a0 .. a3
inline constexpr int kDiffuseTrans = 123;
inline constexpr int kNormalTrans = 124;
inline constexpr int kSwitched = 125;
inline constexpr int kAngular1 = 126;
inline constexpr int kAngular2 = 127;
}  // namespace glass

namespace construction {
inline constexpr int kAbsorptance = 9;
inline constexpr int kRoughness = 10;
inline constexpr int kLayers = 11;             // first layer record (gap walls: its word 5 emissivity, 6 width)
inline constexpr int kUValue = 12;
inline constexpr int kTerms = 13;
inline constexpr int kRatio = 14;
constexpr int outsideFactor(int k) { return 18 + 3 * k; }
constexpr int crossFactor(int k) { return 19 + 3 * k; }
}  // namespace construction

// Load-history record of a space (62 words): four groups of 15 words, the
// gains one and two hours ago and the loads one and two hours ago.
namespace history {
inline constexpr int kGroup = 15;
inline constexpr int kGain1 = 0, kGain2 = 15, kLoad1 = 30, kLoad2 = 45;
}  // namespace history

}  // namespace engine::ldw
