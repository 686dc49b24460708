// Circulation loops: the loop family routine FLUIDPLANT (set-up, checks, the
// day's state and setpoint, the hour's preparation, sizing checks).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::looprec {
inline constexpr int kDesignDt = 26;
inline constexpr int kFlowRatio = 27;
inline constexpr int kFluid = 32;
inline constexpr int kFreezingGiven = 33;
inline constexpr int kConcGiven = 34;
inline constexpr int kSecondFluid = 35;
inline constexpr int kMinFlowRatio = 43;
inline constexpr int kOperation = 52;       // 1-4
inline constexpr int kHeatSchedule = 53;
inline constexpr int kCoolSchedule = 54;
inline constexpr int kAvailSchedule = 55;
inline constexpr int kChangeover = 56;
inline constexpr int kReferenceKind = 57;   // 1 zone of word 58, else outdoors
inline constexpr int kReferenceZone = 58;
inline constexpr int kHeatDesignT = 59;
inline constexpr int kHeatControl = 60;     // 1 fixed, 2 reset, 3 schedule, 4 load reset
inline constexpr int kHeatSetpoint = 61;
inline constexpr int kHeatReset = 62;
inline constexpr int kHeatSetpointSch = 63;
inline constexpr int kCoolDesignT = 64;
inline constexpr int kCoolControl = 65;
inline constexpr int kCoolSetpoint = 66;
inline constexpr int kCoolReset = 67;
inline constexpr int kCoolSetpointSch = 68;
inline constexpr int kThrottling = 69;
inline constexpr int kShare = 70;          // group-2 share; -66666 not given
inline constexpr int kPump = 78;
inline constexpr int kPumpPosition = 79;
inline constexpr int kMeter = 98;
inline constexpr int kDhwInlet = 101;      // -66666 not given
inline constexpr int kDhwInletSch = 102;
inline constexpr int kHeatControlRec = 99;
inline constexpr int kCoolControlRec = 100;
inline constexpr int kInletNode = 112;
inline constexpr int kMixedNode = 113;
inline constexpr int kGroup1Node = 114;     // groups 1-3 at 114-116
inline constexpr int kOutletNode = 117;
inline constexpr int kMeterNode = 120;     // node on the meter of purchased steam or chilled water (word 98)
inline constexpr int kPrimaryCount = 121;
inline constexpr int kInternalHistories = 130;
inline constexpr int kStatistic = 131;
inline constexpr int kReportBlock = 132;   // the loop's PS-H block
inline constexpr int kPshReport = 23;      // report number of PS-H in REPORT
inline constexpr int kPshFormat = 60;      // the loop's PS-H layout in the report library
inline constexpr int kSupplyCircuit = 136;
inline constexpr int kReturnCircuit = 137;
inline constexpr int kDesignFlow = 142;
inline constexpr int kDesignFlowInv = 143;
inline constexpr int kMinFlow = 144;
inline constexpr int kDesignViscosity = 139;
inline constexpr int kDesignHead = 145;
inline constexpr int kCoolDesignLoad = 148;
inline constexpr int kCoolDesignDt = 149;
inline constexpr int kHeatDesignLoad = 150;
inline constexpr int kHeatDesignDt = 151;
inline constexpr int kDesignMean = 153;
inline constexpr int kDhwDesignInlet = 196;
inline constexpr int kDayState = 287;
inline constexpr int kPassState = 288;
inline constexpr int kLastPassState = 289;
inline constexpr int kAllowedState = 290;
inline constexpr int kOnFraction = 291;
inline constexpr int kReference = 298;
inline constexpr int kSetpoint = 299;
inline constexpr int kTarget = 300;
inline constexpr int kOutletTemp = 301;
inline constexpr int kSavedOutlet = 314;
inline constexpr int kMakeupTemp = 318;
inline constexpr int kEndOfPass = 333;
inline constexpr int kHeatAvailable = 334;
inline constexpr int kCoolAvailable = 335;
// The hour's state as a REAL for the air side (reheat, panels and induction
// units test it for the heating state; it is 0, the off code, when off).
inline constexpr int kAirSideState = 336;
inline constexpr int kHeadRange = 84;       // head setpoint change across the flow range
inline constexpr int kHeadControl = 85;     // 1 from the outlet's required head, 2 from word 152
inline constexpr int kHeadInUse = 152;
inline constexpr int kHeadSetpoint = 302;   // head setpoint of the pass
inline constexpr int kGroupHeadChange = 303; // groups 1-3 at 303, 306, 309
inline constexpr int kLength = 340;
inline constexpr std::int32_t kNoPass = -99999;
}  // namespace plantwords::looprec

// The loop family routine (modes 201, 203, 205, 208, 10, 11, 31, 32, 110, 111,
// 119; other modes return at once). rec is the loop record index.
void FLUIDPLANT(RunState& rs, std::int32_t mode, std::int32_t& rec);

}  // namespace engine
