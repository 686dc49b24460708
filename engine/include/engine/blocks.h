// Fixed global records ("blocks") of the engine: each a fixed run of 32-bit
// words numbered from 1, with named word positions.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/fault.h"
#include "engine/words.h"

namespace engine {

template <int N>
class Block {
public:
    static constexpr int kSize = N;

    Word& w(int k) { check(k); return words_[static_cast<std::size_t>(k - 1)]; }
    const Word& w(int k) const { check(k); return words_[static_cast<std::size_t>(k - 1)]; }
    std::int32_t i(int k) const { return w(k).i(); }
    float r(int k) const { return w(k).r(); }
    void setI(int k, std::int32_t v) { w(k).setI(v); }
    void setR(int k, float v) { w(k).setR(v); }
    // Text of nwords words from word k.
    std::string txt(int k, int nwords = 1) const {
        check(k);
        check(k + nwords - 1);
        return textOf(&words_[static_cast<std::size_t>(k - 1)], nwords);
    }
    void setTxt(int k, int nwords, std::string_view s) {
        check(k);
        check(k + nwords - 1);
        setText(&words_[static_cast<std::size_t>(k - 1)], nwords, s);
    }
    // Pointer to word k with room for n words (checked once, for word loops).
    Word* at(int k, int n = 1) {
        check(k);
        if (n > 0) check(k + n - 1);
        return &words_[static_cast<std::size_t>(k - 1)];
    }
    // Clears words first ... last (inclusive).
    void clear(int first, int last) {
        if (last < first) return;
        check(first);
        check(last);
        for (int k = first; k <= last; ++k) words_[static_cast<std::size_t>(k - 1)] = Word{};
    }
    // Word{} is all zero bits: one memset, not a loop over every word (which
    // the coverage build instruments word by word).
    void clear() {
        static_assert(std::is_trivially_copyable_v<Word>);
        std::memset(static_cast<void*>(words_.data()), 0, sizeof words_);
    }
    Word* data() { return words_.data(); }
    const Word* data() const { return words_.data(); }

private:
    void check(int k) const {
        if (k < 1 || k > N) [[unlikely]] throwBadPointer("global record word", k, 1, N);
    }
    std::array<Word, static_cast<std::size_t>(N)> words_{};
};

// ---- Word numbering of the shared records ---------------------------------

// IAX: allocation state of the work array.
namespace iax {
inline constexpr int kTop = 1;        // last word in use (0 = empty)
inline constexpr int kCapacity = 2;   // 20,000,000
inline constexpr int kLimit = 3;      // limit checked by CKAA
inline constexpr int kHighWater = 4;  // largest top + n + 10 asked for
inline constexpr int kWord5 = 5;      // cleared at the start of each program
inline constexpr int kSize = 5;
}  // namespace iax

// FILES: the unit table (slot numbers; the units themselves are the words).
namespace files {
inline constexpr int kStandard = 1;
inline constexpr int kControl = 2;
inline constexpr int kWeather = 3;
inline constexpr int kTdv = 4;
inline constexpr int kDesign = 5;
inline constexpr int kLoadsHandover = 6;
inline constexpr int kSystemsHandover = 7;
inline constexpr int kReport = 8;
inline constexpr int kReportLibrary = 9;
inline constexpr int kHourlyLibrary = 10;
inline constexpr int kListing = 11;
inline constexpr int kNotUsed12 = 12;
inline constexpr int kPlot = 13;
inline constexpr int kReportWork = 14;
inline constexpr int kHourlyHeaders = 15;
inline constexpr int kHourlyData = 16;
inline constexpr int kHourlyTitles = 17;
inline constexpr int kHourly = 18;
inline constexpr int kHourlyResult1 = 19;
inline constexpr int kHourlyResult2 = 20;
inline constexpr int kHourlyResult3 = 21;
inline constexpr int kNotUsed22 = 22;
inline constexpr int kSize = 22;
inline constexpr std::array<std::int32_t, kSize> kInitialUnits = {
    1, 7, 17, 0, 2, 3, 4, 8, 11, 11, 16, 0, 13, 14, 21, 31, 19, 9, 24, 25, 26, 27};
// The run log is always this literal unit.
inline constexpr std::int32_t kLogUnit = 15;
}  // namespace files

// CTRL: run control.
namespace ctrl {
inline constexpr int kVersion = 1;        // words 1-2: version text, 8 characters
inline constexpr int kVersionTag = 2;     // replaced by the build tag at run start
inline constexpr int kReportFlag = 3;
inline constexpr int kHourlyFlag = 4;
inline constexpr int kWord5 = 5;
inline constexpr int kWord6 = 6;
inline constexpr int kSizeConstants = 7;  // words 7-13
inline constexpr int kSaveFiles = 14;
inline constexpr int kProgram = 15;
inline constexpr int kMessageCount = 16;
inline constexpr int kProgramNames = 17;  // words 17-37: 7 names of 12 characters
inline constexpr int kProgramNameWords = 3;
inline constexpr int kUnitsSwitch = 38;
inline constexpr int kSize = 38;
inline constexpr int kPrograms = 7;
inline constexpr std::string_view kInitialVersion = "2.2-0000";
inline constexpr std::array<std::int32_t, 7> kInitialSizes = {60000, 60000, 50000, 30000,
                                                               30000, 30000, 36864};
inline constexpr std::array<std::string_view, 7> kNames = {
    "LOADS", "HVAC", "PLANT", "ECONOMICS", "REPORT", "HOURLY-REP", "SOLAR"};
// First word of the 12-character name of program p (1-7).
constexpr int programNameWord(int p) { return kProgramNames + kProgramNameWords * (p - 1); }
}  // namespace ctrl

// Program numbers.
namespace program {
inline constexpr int kLoads = 1;
inline constexpr int kHvac = 2;
inline constexpr int kPlant = 3;
inline constexpr int kEconomics = 4;
inline constexpr int kReport = 5;
inline constexpr int kHourlyReport = 6;
inline constexpr int kSolar = 7;
}  // namespace program

// WCTRL: run status and quiet flag.
namespace wctrl {
inline constexpr int kStatus = 1;
inline constexpr int kQuiet = 2;
inline constexpr int kSize = 2;
inline constexpr std::int32_t kRunning = 0;
inline constexpr std::int32_t kErrors = 1;
inline constexpr std::int32_t kCancelled = 2;
}  // namespace wctrl

// ZqARGS: the host argument block.
namespace zqargs {
inline constexpr int kQuiet = 1;
inline constexpr int kLenA = 2;  // lengths in words of texts A-D
inline constexpr int kLenB = 3;
inline constexpr int kLenC = 4;
inline constexpr int kLenD = 5;
inline constexpr int kTextA = 6;    // engine data folder
inline constexpr int kTextB = 70;   // project folder
inline constexpr int kTextC = 134;  // run file name
inline constexpr int kTextD = 198;  // weather file path
inline constexpr int kTextWords = 64;
inline constexpr int kCallback = 262;  // index into the callback side table (0 = none)
inline constexpr int kSize = 262;
}  // namespace zqargs

// ZqFILE: file-name work area (five 256-character texts and three lengths).
namespace zqfile {
inline constexpr int kTextWords = 64;
inline constexpr int kFileName = 1;
inline constexpr int kProjectFolder = 65;
inline constexpr int kEngineFolder = 129;
inline constexpr int kWeatherPath = 193;
inline constexpr int kRunName = 257;
inline constexpr int kProjectFolderLen = 321;
inline constexpr int kEngineFolderLen = 322;
inline constexpr int kRunNameLen = 323;
inline constexpr int kSize = 323;
}  // namespace zqfile

// UNITT: unit conversion factors and labels.
namespace unitt {
inline constexpr int kFactors = 1;  // words 1-300 by unit-type code
inline constexpr int kUnitTypes = 300;
inline constexpr int kMetricLabels = 305;   // first set, used when the switch is 1
inline constexpr int kEnglishLabels = 1505; // second set
inline constexpr int kLabelWords = 4;
inline constexpr int kSize = 2704;
constexpr int labelWord(bool metric, int unitType) {
    return (metric ? kMetricLabels : kEnglishLabels) + kLabelWords * (unitType - 1);
}
}  // namespace unitt

// TIME: simulation clock and calendar tables.
namespace time_ {
inline constexpr int kDayCounter = 1;
inline constexpr int kDayOfWeek = 2;
inline constexpr int kDst = 3;
inline constexpr int kScheduleHour = 4;
inline constexpr int kDayType = 5;
inline constexpr int kMonth = 6;
inline constexpr int kDay = 7;
inline constexpr int kYear = 8;
inline constexpr int kHour = 9;
inline constexpr int kRunStamp = 10;  // words 10-16: 28 characters
inline constexpr int kRunStampWords = 7;
inline constexpr int kRunStampLast = 16;
inline constexpr int kRunNumber = 17;
inline constexpr int kDstOption = 20;
inline constexpr int kMonthNames = 21;     // words 21-32
inline constexpr int kDaysPerMonth = 33;   // words 33-44
inline constexpr int kDaysBefore = 45;     // words 45-56
inline constexpr int kEndOfPeriod = 57;
inline constexpr int kWord61 = 61;
inline constexpr int kWord62 = 62;
inline constexpr int kProgramWords = 63;   // program-specific clock words from here
inline constexpr int kSize = 128;
inline constexpr std::array<std::string_view, 12> kMonthNameTexts = {
    "JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ", "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};
inline constexpr std::array<std::int32_t, 12> kDaysPerMonthTable = {31, 28, 31, 30, 31, 30,
                                                                    31, 31, 30, 31, 30, 31};
inline constexpr std::array<std::int32_t, 12> kDaysBeforeTable = {0,   31,  59,  90,  120, 151,
                                                                  181, 212, 243, 273, 304, 334};
}  // namespace time_

// IRUNPD: run periods.
namespace irunpd {
inline constexpr int kCount = 1;
inline constexpr int kCurrent = 2;
inline constexpr int kMaxPeriods = 15;
inline constexpr int kSize = 92;
// First word (begin month) of period k; then begin day, begin year, end month, end day, end year.
constexpr int periodWord(int k) { return 6 * k - 3; }
}  // namespace irunpd

// WEATH: weather station text and the current hour's values (layout of the
// later words is the weather reader's).
namespace weath {
inline constexpr int kStation = 1;  // words 1-5: 20 characters
inline constexpr int kStationWords = 5;
inline constexpr int kFilePosition = 6;
inline constexpr int kClearedFirst = 6;
inline constexpr int kClearedLast = 63;
inline constexpr int kSize = 63;
}  // namespace weath

// REPORT: report selections (report k of program column c) and control words.
namespace report {
inline constexpr int kColumns = 4;  // 1 LOADS, 2 HVAC, 3 PLANT, 4 ECONOMICS
inline constexpr int kReports = 37;
constexpr int entry(int k, int c) { return 4 * (k - 1) + c; }
inline constexpr int kRunningProgram = 149;
inline constexpr int kClearedLast = 149;
inline constexpr int kSize = 352;
}  // namespace report

namespace ints {
inline constexpr int kSize = 101;  // word k+1 holds k
}
namespace ppdat0 {
inline constexpr int kProgram = 2;
inline constexpr int kSize = 2;
}
namespace title {
inline constexpr int kTitleWords = 10;  // five titles of 40 characters
inline constexpr int kSize = 50;
constexpr int titleWord(int t) { return 1 + kTitleWords * (t - 1); }
}  // namespace title

// Records owned by later units, sized as the engine start clears them.
namespace holalt { inline constexpr int kSize = 244; }
namespace fptrs { inline constexpr int kSize = 22; }
namespace fmptr { inline constexpr int kSize = 16; }
namespace fnsys { inline constexpr int kSize = 121; }
namespace hrpsta { inline constexpr int kSize = 20; }
namespace nhrshr { inline constexpr int kSize = 99; }

// Records of the air side and the plant that the framework's summaries read.
// BEPS: building areas (word 1 floor area, word 2 conditioned area) and the
// values copied into the building summaries (words 3-4).
namespace beps {
inline constexpr int kFloorArea = 1;
inline constexpr int kConditionedArea = 2;
inline constexpr int kCopied1 = 3;
inline constexpr int kCopied2 = 4;
inline constexpr int kSize = 6;
}  // namespace beps
// REPRT1: word 2 the next free key of the HVAC report file.
namespace reprt1 {
inline constexpr int kNextKey = 2;
inline constexpr int kSize = 2;
}  // namespace reprt1
// MISCD: air-side design data; word 24606 the heat units per electric unit.
namespace miscd {
inline constexpr int kBtuToKw = 24605;
inline constexpr int kKwToBtu = 24606;
inline constexpr int kNotGiven = 24607;
inline constexpr int kSize = 24607;
}  // namespace miscd
// PTRPLT: the plant pointer record.
// PTRSYS: the air-side pointer block (record tables and the loop state of
// the current system and zone).
namespace ptrsys {
inline constexpr int kVectors = 1;            // NVEC
inline constexpr int kSchedules = 2;          // NSCHED
inline constexpr int kFirstSchedule = 3;      // ITS
inline constexpr int kCurves = 4;             // NCURVE
inline constexpr int kFirstCurve = 5;         // ICURVE
inline constexpr int kZones = 6;              // NZONE
inline constexpr int kFirstZone = 7;          // IZ
inline constexpr int kZoneLength = 8;         // NCZD
inline constexpr int kCurrentZone = 9;        // IZP
inline constexpr int kSunspace = 10;          // ITROM
inline constexpr int kSystems = 11;           // NSYS
inline constexpr int kFirstSystem = 12;       // IS
inline constexpr int kSystemLength = 13;      // NSS
inline constexpr int kCurrentSystem = 14;     // ISP
inline constexpr int kSystemNumber = 15;      // ISYS
inline constexpr int kSystemType = 16;        // ISYSTY
inline constexpr int kSystemZones = 17;       // NZSYS
inline constexpr int kFirstZoneInSystem = 18; // IZD1
inline constexpr int kZoneInSystemLength = 19;  // NZD
inline constexpr int kCurrentZoneInSystem = 20; // IZD
inline constexpr int kZoneNumber = 21;        // IZN
inline constexpr int kCurveLength = 22;       // length of a curve record
inline constexpr int kReportBlocks = 23;      // NRB
inline constexpr int kHourlyReports = 24;     // NHRP
inline constexpr int kFirstReportBlock = 25;  // IRB
inline constexpr int kFirstHourlyReport = 26; // IHRP
inline constexpr int kReportBlockLength = 27; // fixed part of a REPORT-BLOCK record
inline constexpr int kHourlyReportLength = 28;  // fixed part of an HOURLY-REPORT record
inline constexpr int kAttachments = 29;       // IATT: the design file's interior-wall block
inline constexpr int kPlantCount = 30;
inline constexpr int kPlantIndex = 31;
inline constexpr int kWeekBlocks = 32;        // word before the first week-block word (the clock's B)
inline constexpr int kLpr = 33;               // kept as read
inline constexpr int kPlantWord = 34;         // set by the plant reader
inline constexpr int kZoneEntries = 35;       // number of zone-in-system records
inline constexpr int kHourKey = 36;           // day x 32 + hour
inline constexpr int kFirstZoneEntry = 37;    // first zone-in-system record
inline constexpr int kDesignSpaces = 38;      // spaces with design data
inline constexpr int kReportCount = 39;       // HVAC report instances (the report-step flag)
inline constexpr int kSystemReportCount = 40; // selected system reports
inline constexpr int kZoneReports = 41;       // IRPTZ
inline constexpr int kSupplementary = 42;     // system word 925 of the last system that has it
inline constexpr int kWeatherKey = 43;
inline constexpr int kSize = 43;
}  // namespace ptrsys

namespace ptrplt {
inline constexpr int kFirstMeter = 13;       // head of the meter chain (meter word 98)
inline constexpr int kValuationRecord = 17;  // plant record with category factors in words 54-65
inline constexpr int kSiteSummaryLine5 = 39;
inline constexpr int kRefrigeration = 59;
inline constexpr int kSize = 96;
}  // namespace ptrplt

// HRPSYS: the air side's hourly-report table; entries of four words. Only the
// words refrigeration writes are named here.
namespace hrpsys {
inline constexpr int kActive = 2;                  // non-zero while hourly reports of the air side are active
inline constexpr int kRefrigerationEntries = 116;  // first word of the eight refrigeration entries
inline constexpr int kEntryWords = 4;
// Block-type table: row k (8 ... 35) at words 4k + 4 ... 4k + 7 (code,
// value slots, buffer-pointer word of the object's record, unused).
inline constexpr int kFirstRow = 8;
inline constexpr int kLastRow = 35;
constexpr int rowWord(int k) { return 4 * k + 4; }
inline constexpr int kLoadsDataSlots = 57;         // row 13: words the LOADS-DATA block takes
inline constexpr int kLoadsDataOpen = 58;          // row 13: > 0 while HRPLDS01.BIN is open
inline constexpr int kStepFlag = 208;              // reports of class 1 (the hourly-report step)
inline constexpr int kBinaryReports = 209;         // reports of class 2 (HRPSYS01.BIN)
inline constexpr int kFormattedReports = 210;      // reports of class 3 (HRPSYS01.FMT)
inline constexpr int kClassFirst = 211;            // words 211-213: first value word per class
inline constexpr int kClassValues = 214;           // words 214-216: values per class
inline constexpr int kClassLast = 217;             // words 217-219: last value word per class
inline constexpr int kStatistics = 221;            // words of the statistics area
inline constexpr int kSize = 221;
}  // namespace hrpsys

}  // namespace engine
