// Word positions of the economics records: the blocks of the economics
// program, the records it reads from the standard file and the design file,
// and the words it sets. Shared by the engine and the standard-file writer,
// so both name the same words.
//
// Record words count from 0 at the record's pointer: word w of the record at
// pointer P is work-array word P + w. Record k (from 1) of a group starts at
// the group's first word + (k - 1) x its length. Month m runs 1-12.
#pragma once

#include <cstdint>

namespace engine::eco {

inline constexpr int kMonths = 12;
inline constexpr int kYears = 25;  // columns of the year tables

// PTRECO: first word, count and length of the seven record groups.
namespace ptreco {
inline constexpr int kRates = 1, kBlocks = 2, kRatchets = 3, kParameters = 4, kComponents = 5, kMeters = 6, kEquipment = 7;
inline constexpr int kGroups = 7;
constexpr int first(int g) { return g; }        // IUR IBC IRA IBA ICC IMT IMC
constexpr int count(int g) { return 8 + g; }    // NUR NBC NRA NBA NCC NMT NMC
constexpr int length(int g) { return 16 + g; }  // LUR LBC LRA LBA LCC LMT LMC
inline constexpr int kSubHourlyMeters = 16;     // meters with 13 sub-hourly values in the day record
inline constexpr int kCurrentRate = 24;
inline constexpr int kCurrentBlock = 25;
inline constexpr int kCurrentRatchet = 26;
inline constexpr int kCurrentComponent = 27;
inline constexpr int kCurrentMeter = 28;
inline constexpr int kCurrentEquipment = 29;
inline constexpr int kStructureLength = 31;     // words of one block structure of a block charge
inline constexpr int kSize = 31;
inline constexpr std::int32_t kStructureWords = 31;
inline constexpr std::int32_t kMeterWords = 30;
// The equipment-cost record holds results up to word 61, so it takes 62
// words (a 60-word record would let words 60-61 run into the next one).
inline constexpr std::int32_t kEquipmentWords = 62;
}  // namespace ptreco

// RUNSE: where the run starts and the schedule table the records point into.
namespace runse {
inline constexpr int kDesignPeriods = 1;   // run periods before the first one economics bills
inline constexpr int kScheduleBase = 2;    // T: schedule n's record is at T + 13 (n - 1) + 1
inline constexpr int kWeekBlockBase = 3;   // B: week blocks and day schedules are offsets from it
inline constexpr int kScheduleCount = 4;
inline constexpr int kHolidaySet = 5;
inline constexpr int kSize = 5;
}  // namespace runse

// COSTS (REAL).
namespace costs {
inline constexpr int kEquipmentFirst = 1;
inline constexpr int kEquipmentReplacement = 2;
inline constexpr int kDesignSite = 3;
inline constexpr int kDesignSource = 4;
constexpr int energy(int y) { return 4 + y; }            // 5-29
constexpr int equipment(int y) { return 29 + y; }        // 30-54
constexpr int component(int y) { return 54 + y; }        // 55-79
constexpr int operating(int y) { return 79 + y; }        // 80-104
constexpr int energySavings(int y) { return 104 + y; }   // 105-129
constexpr int operatingSavings(int y) { return 129 + y; }  // 130-154
constexpr int totalSavings(int y) { return 154 + y; }    // 155-179
inline constexpr int kReplacement = 180;
inline constexpr int kFirstCost = 181;
inline constexpr int kTotalBaseEnergy = 182, kTotalEnergy = 183, kTotalEnergySavings = 184;
inline constexpr int kTotalBaseOperating = 185, kTotalEquipment = 186, kTotalComponent = 187, kTotalOperating = 188,
                     kTotalOperatingSavings = 189;
inline constexpr int kTotalSavings = 190;
inline constexpr int kProjectYears = 191;
inline constexpr int kInvestment = 192;
inline constexpr int kIncremental = 193;
inline constexpr int kPayback = 194;
inline constexpr int kSiteSavings = 195, kSourceSavings = 196;
inline constexpr int kSitePerDollar = 197, kSourcePerDollar = 198;
inline constexpr int kSir = 199;
inline constexpr int kArea1 = 200, kArea2 = 201;
inline constexpr int kSize = 204;
}  // namespace costs

// Utility rate (UTILITY-RATE).
namespace ur {
inline constexpr int kName = 0;  // 8 words
inline constexpr int kNameWords = 8;
inline constexpr int kType = 8;
inline constexpr int kMeters = 9;  // 9-33
inline constexpr int kMaxMeters = 25;
constexpr int billingDay(int m) { return 33 + m; }  // 34-45
inline constexpr int kMinEnergy = 46, kMaxEnergy = 47, kMinDemand = 48, kMaxDemand = 49;
inline constexpr int kQualifierSchedule = 50;
inline constexpr int kInvertValue = 51;
inline constexpr int kUseMinQual = 52;
inline constexpr int kQualifyRate = 53;
constexpr int fixedCharge(int m) { return 53 + m; }  // 54-65
inline constexpr int kEnergyPrice = 66;
inline constexpr int kEnergyPriceSchedule = 67;
constexpr int monthEnergyPrice(int m) { return 67 + m; }  // 68-79
inline constexpr int kSecondEnergySchedule = 80;
constexpr int monthDemandPrice(int m) { return 80 + m; }  // 81-92
inline constexpr int kSlidingWindow = 93;
inline constexpr int kRatchets = 94;  // 94-108
inline constexpr int kMaxRatchets = 15;
inline constexpr int kBlockCharges = 109;  // 109-128
inline constexpr int kMaxBlockCharges = 20;
inline constexpr int kPowerFactor = 129, kReactiveRatio = 130, kReactivePrice = 131;
inline constexpr int kEscalation = 132;
constexpr int minCharge(int m) { return 132 + m; }       // 133-144
constexpr int minRatchetPrice(int m) { return 144 + m; } // 145-156
inline constexpr int kMinRatchets = 157;  // 157-171
inline constexpr int kPriceCap = 172;
// Tier tables (3 tiers each): surcharge, energy surcharge, tax, energy tax.
inline constexpr int kSurchargeWidth = 173, kSurchargePct = 176, kSurchargeBase = 179;
inline constexpr int kEnergySurchargeWidth = 182, kEnergySurchargePrice = 185;
inline constexpr int kTaxWidth = 188, kTaxPct = 191, kTaxBase = 194;
inline constexpr int kEnergyTaxWidth = 197, kEnergyTaxPrice = 200;
inline constexpr int kDemandInterval = 203;
inline constexpr int kMeterCount = 204;
inline constexpr int kRatchetCount1 = 205, kRatchetCount2 = 206;
inline constexpr int kBlockCount = 207;
inline constexpr int kSurchargeTiers = 208, kEnergySurchargeTiers = 209, kTaxTiers = 210, kEnergyTaxTiers = 211;
inline constexpr int kKind1First = 212;
inline constexpr int kKind1Any = 213;
inline constexpr int kSteps = 214;
inline constexpr int kIntervalsPerHour = 215;
inline constexpr int kDistinctCount = 216;
inline constexpr int kDistinct = 217;  // 217-236
inline constexpr int kMaxDistinct = 20;
inline constexpr int kBlockId18 = 237, kBlockId19 = 238;
inline constexpr int kDaySum = 239;
constexpr int meteredEnergy(int m) { return 239 + m; }   // 240-251
inline constexpr int kYearBilledEnergy = 252;
inline constexpr int kPeakBilledDemand = 253;
constexpr int billedEnergy(int m) { return 253 + m; }    // 254-265
inline constexpr int kProratedEnergy = 267;              // blocks' yearly energy x ratio
constexpr int meteredDemand(int m) { return 267 + m; }   // 268-279
constexpr int billedDemand(int m) { return 279 + m; }    // 280-291
constexpr int monthFlag(int m) { return 291 + m; }       // 292-303
constexpr int applies(int m) { return 303 + m; }         // 304-315
inline constexpr int kAllYear = 316;
constexpr int blockEnergyCost(int m) { return 316 + m; } // 317-328
constexpr int blockDemandCost(int m) { return 328 + m; } // 329-340
constexpr int energyCharge(int m) { return 340 + m; }    // 341-352
constexpr int demandCharge(int m) { return 352 + m; }    // 353-364
constexpr int surcharges(int m) { return 364 + m; }      // 365-376
constexpr int taxes(int m) { return 376 + m; }           // 377-388
constexpr int powerFactorCharge(int m) { return 388 + m; }  // 389-400
constexpr int secondEnergy(int m) { return 400 + m; }    // 401-412
constexpr int total(int m) { return 412 + m; }           // 413-424
inline constexpr int kYearPowerFactor = 425;
inline constexpr int kYearTotal = 426;
inline constexpr int kWords = 427;
}  // namespace ur

// Block charge (BLOCK-CHARGE).
namespace bc {
inline constexpr int kName = 0;
inline constexpr int kSchedule = 8;
inline constexpr int kScheduleValue = 9;
inline constexpr int kRatchets = 10;  // 10-14
inline constexpr int kMaxRatchets = 5;
inline constexpr int kTouLinks = 15;  // 15-16: record pointers
inline constexpr int kCumulative = 17;
inline constexpr int kStructures = 5;
inline constexpr int kBlocksPerStructure = 10;
// Words of structure s (1-5), block j (1-10).
constexpr int structureBase(int s) { return 31 * (s - 1); }
constexpr int blockKind(int s) { return structureBase(s) + 18; }
constexpr int size(int s, int j) { return structureBase(s) + 18 + j; }   // 19-28
constexpr int price(int s, int j) { return structureBase(s) + 28 + j; }  // 29-38
constexpr int cap(int s, int j) { return structureBase(s) + 38 + j; }    // 39-48
inline constexpr int kRatchetCount = 173;
inline constexpr int kStructureCount = 174;
inline constexpr int kKind1 = 175;
constexpr int billedEnergy(int m) { return 175 + m; }
inline constexpr int kProratedEnergy = 188;
constexpr int hoursEnergy(int m) { return 188 + m; }
constexpr int billedDemand(int m) { return 200 + m; }
constexpr int hoursDemand(int m) { return 212 + m; }
constexpr int ratio(int m) { return 224 + m; }
constexpr int hours(int m) { return 236 + m; }
constexpr int monthHours(int m) { return 248 + m; }
constexpr int energyCost(int m) { return 260 + m; }
inline constexpr int kYearEnergyCost = 273;
constexpr int demandCost(int m) { return 273 + m; }
inline constexpr int kYearDemandCost = 286;
inline constexpr int kProratedMonths = 287;
constexpr int scheduleChanges(int m) { return 287 + m; }
inline constexpr int kPreviousValue = 301;
inline constexpr int kFormat = 303;
inline constexpr int kWords = 304;
inline constexpr int kYearly = 1, kSeasonal = 2, kTimeOfUse = 3;
}  // namespace bc

// Ratchet (RATCHET).
namespace ra {
inline constexpr int kName = 0;
inline constexpr int kKind = 8;
inline constexpr int kSchedule = 9;
inline constexpr int kScheduleValue = 10;
inline constexpr int kAverage = 11;
inline constexpr int kAdder = 12;
inline constexpr int kMultiplier = 13;
constexpr int demand(int m) { return 13 + m; }  // 14-25
inline constexpr int kDaySum = 26;
constexpr int hadHours(int m) { return 26 + m; }  // 27-38
inline constexpr int kWords = 39;
}  // namespace ra

// Meter (from the design file, 13 words; the rest filled hour by hour).
namespace mt {
inline constexpr int kName = 0;
inline constexpr int kType = 8;
inline constexpr int kFactor = 9;
inline constexpr int kEnergyUnit = 10;
inline constexpr int kDemandUnit = 11;
inline constexpr int kParent = 12;
inline constexpr int kHourValue = 13;
inline constexpr int kSubHourly = 14;  // 14-26
inline constexpr int kSubHourlyValues = 13;
inline constexpr int kDesignWords = 13;
}  // namespace mt

// Economics parameters (ECON-PARAMETERS).
namespace ba {
inline constexpr int kName = 0;
inline constexpr int kBaseFirstCost = 8;
inline constexpr int kBaseReplacement = 9;
constexpr int baseOperating(int y) { return 9 + y; }  // 10-34
constexpr int baseEnergy(int y) { return 34 + y; }    // 35-59
inline constexpr int kBaseSite = 60, kBaseSource = 61;
inline constexpr int kDiscount = 62;
inline constexpr int kEscalation1 = 63, kEscalation2 = 64;
inline constexpr int kLife = 65;
inline constexpr int kEquipmentPrice = 66;
inline constexpr int kEquipmentMultiplier = 67;
inline constexpr int kWords = 68;
}  // namespace ba

// Component cost (COMPONENT-COST).
namespace cc {
inline constexpr int kName = 0;
inline constexpr int kDescription = 8;  // 8-11
inline constexpr int kQuantity = 12;
inline constexpr int kMaterial = 13, kLabor = 14, kYearly = 15;
inline constexpr int kReplacementLife = 16;
inline constexpr int kInterval1 = 17, kPrice1 = 18, kInterval2 = 19, kPrice2 = 20;
inline constexpr int kMaterialFirst = 21, kLaborFirst = 22, kYearlyCost = 23;
inline constexpr int kPvYearly = 24, kPvPeriodic = 25, kPvReplacement = 26;
inline constexpr int kWords = 27;
}  // namespace cc

// Equipment cost (plant kind 18; 34 words from the design file).
namespace mc {
inline constexpr int kName = 0;
inline constexpr int kFirst1 = 23, kFirst2 = 24;
inline constexpr int kPerHour = 25;
inline constexpr int kYearlyQuantity = 26;
inline constexpr int kLifeHours = 27;
inline constexpr int kMaint1Interval = 28, kMaint1Cost = 29, kMaint2Interval = 30, kMaint2Cost = 31;
inline constexpr int kHoursUsed = 32;
inline constexpr int kRunHoursPerYear = 33;  // the hours of use a year the HVAC run counted
inline constexpr int kHoursPerYear = 43;     // taken from word 33 on reading
inline constexpr int kFirst1Result = 56, kFirst2Result = 57;
inline constexpr int kPvYearly = 59, kPvMaintenance = 60, kPvReplacement = 61;
inline constexpr int kDesignWords = 34;
}  // namespace mc

// The HVAC section of the design file as the economics program reads it.
namespace dsn {
inline constexpr int kMeters = 1;         // NMT (plant kind 13)
inline constexpr int kEquipment = 2;      // NMC (plant kind 18)
inline constexpr int kDesignSite = 3;     // COSTS 3 (REAL)
inline constexpr int kDesignSource = 4;   // COSTS 4 (REAL)
inline constexpr int kDesignPeriods = 5;  // RUNSE 1
inline constexpr int kRunPeriods = 6;     // IRUNPD 1
inline constexpr int kRunPeriodWords = 7; // IRUNPD 3-92 (90 words)
inline constexpr int kArea1 = 97;         // COSTS 200 (REAL)
inline constexpr int kArea2 = 98;         // COSTS 201 (REAL)
inline constexpr int kHolalt = 99;        // HOLALT 1-244
inline constexpr int kTime20 = 343;
inline constexpr int kHeaderWords = 343;
}  // namespace dsn

// The parameter record after the seven blocks of the standard file.
namespace stdrec {
inline constexpr int kTime = 1;        // TIME 10-19 (10 words)
inline constexpr int kTitle = 11;      // TITLE 1-50
inline constexpr int kRunse = 61;      // RUNSE 2-5
inline constexpr int kPointers = 65;   // IUR NUR LUR IBC NBC LBC IRA NRA LRA IBA NBA LBA ICC NCC LCC
inline constexpr int kStructureLength = 80;  // PTRECO 31
inline constexpr int kReports = 81;    // ECONOMICS selection word of reports 1-37
inline constexpr int kLength = 118;    // work-array length the writer counted
inline constexpr int kWords = 118;
inline constexpr std::int32_t kMarker = 123456;
inline constexpr int kBlocks = 7;
// Which block holds which records (the writer's layout).
inline constexpr int kScheduleBlock = 1, kRateBlock = 2, kBlockChargeBlock = 3, kRatchetBlock = 4, kParameterBlock = 5,
                     kComponentBlock = 6, kSpareBlock = 7;
}  // namespace stdrec

// ECONOMICS report numbers.
namespace rpt {
inline constexpr int kInputEcho = 1;   // EV-A
inline constexpr int kVerifyOnly = 15;
inline constexpr int kCashFlow = 16;   // ES-A
inline constexpr int kLifeCycle = 17;  // ES-B
inline constexpr int kSavings = 18;    // ES-C
inline constexpr int kRateSummary = 19;  // ES-D
inline constexpr int kRate = 20;       // ES-E
inline constexpr int kBlocks = 21;     // ES-F
inline constexpr int kDump = 34;
}  // namespace rpt

}  // namespace engine::eco
