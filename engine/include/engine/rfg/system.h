// Word positions of the REFG-SYSTEM record (plant component kind 29) that the
// refrigeration frame reads, and the words every refrigeration component
// record shares. Plain constants, no engine types. Later refrigeration
// units add the words they own.
#pragma once

namespace rfgwords::component {

inline constexpr int kName = 0;       // 32 characters, 4 per word
inline constexpr int kNameWords = 8;
inline constexpr int kTypeCode = 25;  // family type code

}  // namespace rfgwords::component

namespace rfgwords::system {

inline constexpr int kKind = 29;
inline constexpr int kName = 0;
inline constexpr int kNameWords = 8;
inline constexpr int kLiquidSide = 63;     // list: subcoolers and liquid circuits, by level
inline constexpr int kDischargeSide = 64;  // list: discharge circuits, by level
inline constexpr int kSuctionGroups = 65;  // list: suction groups, by level
inline constexpr int kOutletNode = 67;     // pointer of the system's outlet node (0 until set up)
inline constexpr int kAllNodes = 71;       // node list: every node of the system
inline constexpr int kOwnNodes = 72;       // node list: the system's own nodes
inline constexpr int kAllHistories = 74;   // history list: every history of the system
inline constexpr int kOwnHistories = 75;   // history list: the system's own histories

}  // namespace rfgwords::system

namespace rfgwords::suctiongroup {

inline constexpr int kKind = 25;
inline constexpr int kSuctionSide = 60;    // list: desuperheaters and suction circuits, by level
inline constexpr int kAllNodes = 69;       // node list: every node of the group
inline constexpr int kOwnNodes = 70;       // node list: the group's own nodes
inline constexpr int kAllHistories = 71;   // history list: every history of the group
inline constexpr int kOwnHistories = 72;   // history list: the group's own histories

}  // namespace rfgwords::suctiongroup

namespace rfgwords::node {

// Refrigerant node words (framework node records, classes 60-69).
inline constexpr int kHeat = 15;           // (h - h_ref) x flow, Btu/hr
inline constexpr int kFlow = 16;           // lb/hr
inline constexpr int kCapacityFlow = 17;   // lb/hr
inline constexpr int kRequiredFlow = 18;   // lb/hr
inline constexpr int kTemperature = 19;    // F
inline constexpr int kRequiredTemp = 20;   // F; -88888 when none
inline constexpr int kPressure = 21;       // psia
inline constexpr int kPressureLimit = 22;  // psia; at or below -888 none
inline constexpr int kEnthalpy = 23;       // Btu/lb

}  // namespace rfgwords::node

// The REFG-SYSTEM words the system routine owns (kind 29).
namespace rfgwords::system {
inline constexpr int kRefrigerant = 23;       // refrigerant number; after set-up its record
inline constexpr int kDesignWetBulb = 24;
inline constexpr int kDesignCondT = 25;
inline constexpr int kSubcoolFactor = 26;
inline constexpr int kSetptCtrl = 27;         // 1 fixed, 2 schedule, 3 reset, 4 dry-bulb, 5 wet-bulb, else design
inline constexpr int kSetptT = 28;
inline constexpr int kThrottle = 29;
inline constexpr int kSetptSchedule = 30;
inline constexpr int kResetSchedule = 31;
inline constexpr int kApproach = 32;
inline constexpr int kResetRatio = 33;
inline constexpr int kLoadResetMap = 34;      // words 34-37
inline constexpr int kMaxSetpt = 38;          // 0 none
inline constexpr int kMinSetpt = 39;          // 0 none
inline constexpr int kMaxAlarm = 40;
inline constexpr int kMinAlarm = 41;
inline constexpr int kBackfloodCtrl = 42;
inline constexpr int kBackfloodMinT = 43;
inline constexpr int kBackfloodMargin = 44;
inline constexpr int kHtrecCtrl = 45;         // 0 none, 1 demanded, 2 schedule, 3 demanded pressure
inline constexpr int kHtrecCondT = 46;
inline constexpr int kHtrecSchedule = 47;
inline constexpr int kHtrecMaxT = 48;
inline constexpr int kEquipCtrl = 49;
inline constexpr int kLiquidPump = 50;
inline constexpr int kElecMeter = 51;
inline constexpr int kAuxKw = 52;
inline constexpr int kAuxMode = 53;           // 1 always, 2 flow, 3 no flow, 4 schedule
inline constexpr int kAuxSchedule = 54;
inline constexpr int kAuxMeter = 55;          // after set-up the auxiliary electric node
inline constexpr int kEndUse = 56;
inline constexpr int kReport = 57;
inline constexpr int kDumpHeading = 60;
inline constexpr int kDischargeInlet = 66;
inline constexpr int kCondInlet = 68;
inline constexpr int kCondOutlet = 69;
inline constexpr int kReceiver = 70;
inline constexpr int kElecNodes = 73;
inline constexpr int kHistory = 76;
inline constexpr int kReportRecord = 77;
inline constexpr int kHourlyBlock = 78;
inline constexpr int kHalfThrottle = 79;
inline constexpr int kPassWord = 80;
inline constexpr int kHourControl = 81;
inline constexpr int kPrevControl = 82;
inline constexpr int kHourWord83 = 83;
inline constexpr int kHourWord84 = 84;
inline constexpr int kHourWord85 = 85;
inline constexpr int kSetpoint = 86;
inline constexpr int kHtrecMin = 88;          // -88888 none
inline constexpr int kRejection = 89;         // Btu/hr
inline constexpr int kLength = 90;
}  // namespace rfgwords::system

namespace rfgwords::node {
inline constexpr int kRunning = 14;           // unit status: 1.0 running, 0.0 off
inline constexpr int kDesignFlow = 24;        // lb/hr
}  // namespace rfgwords::node

