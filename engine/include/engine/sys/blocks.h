// Global records of the HVAC program (the air side): named word positions
// and sizes. Words of a global record are numbered from 1. Each record is
// sized to the largest word any routine uses.
#pragma once

#include <cstdint>

namespace engine::air {

// BUF: the air-side input buffer.
namespace buf {
inline constexpr int kRunPeriods = 1;      // words 1-90: 15 periods x (begin month, day, year, end month, day, year)
inline constexpr int kRunPeriodWords = 90;
inline constexpr int kMaxPeriods = 15;
inline constexpr int kTitle = 91;          // words 91-140: the 200-character title
inline constexpr int kTitleWords = 50;
inline constexpr int kPeriodCount = 142;
inline constexpr int kCurrentPeriod = 143;
inline constexpr int kAttachments = 144;   // 4 words (a FUNCTION name) per hook of FNSYS
inline constexpr int kAttachmentWords = 4;
inline constexpr int kSize = 16191;
// Word of period p's field f (0 begin month ... 5 end year).
constexpr int periodWord(int p, int f) { return kRunPeriods + 6 * (p - 1) + f; }
}  // namespace buf

// DESHRQ: design-day state of the day loop.
namespace deshrq {
inline constexpr int kPass = 1;            // pass counter of the day loop
inline constexpr int kDesignPeriod = 2;    // current design-day period, 0 outside them
inline constexpr int kDesignDays = 3;      // number of design-day periods
inline constexpr int kWeather = 4;         // words 4-363: 3 periods x 5 quantities x 24 hours
inline constexpr int kWeatherWords = 360;
inline constexpr int kWarmups = 364;       // warm-up passes, 7 at each period start
inline constexpr int kDayTypes = 365;      // words 365-367: day type of each design-day period
inline constexpr int kMaxDesignDays = 3;
inline constexpr int kSize = 367;
}  // namespace deshrq

// HRCNT: hour counts and loop bounds.
namespace hrcnt {
inline constexpr int kMonthHours = 1;
inline constexpr int kRunHours = 2;
inline constexpr int kFirstDay = 3;
inline constexpr int kLastDay = 4;
inline constexpr int kFirstMonth = 5;
inline constexpr int kLastMonth = 6;
inline constexpr int kSize = 6;
}  // namespace hrcnt

// RUNTIM: the current period's bounds.
namespace runtim {
inline constexpr int kBeginDay = 1;
inline constexpr int kBeginMonth = 2;
inline constexpr int kBeginYear = 3;
inline constexpr int kEndDay = 4;
inline constexpr int kEndMonth = 5;
inline constexpr int kEndYear = 6;
inline constexpr int kSize = 6;
}  // namespace runtim

// BUFERS: the loads hand-over buffers as the air side takes them.
namespace bufers {
inline constexpr int kBuildingLength = 1;  // length of the LOADS building buffer
inline constexpr int kBuilding = 3;        // first word of the building buffer (one day)
inline constexpr int kBuildingWords = 4;   // its length
inline constexpr int kHourBlock = 5;       // words of one hour's block
inline constexpr int kSystemBuffer = 6;    // per-system daily buffer (SS-J), first word
inline constexpr int kSize = 12;
}  // namespace bufers

// SUMBUF: the summary buffers of the hourly reports.
namespace sumbuf {
inline constexpr int kWords = 1;
inline constexpr int kFirst = 2;           // work-array index of the summary buffers
inline constexpr int kSize = 3;
}  // namespace sumbuf

// SHP: heat-pump and fan words of the hour; the HPOUT file.
namespace shp {
inline constexpr int kFanFraction = 56;    // FANFR
inline constexpr int kPrecooledCondenser = 60;
inline constexpr int kHeatPumpFlag = 61;   // HPFLG
inline constexpr int kHpoutUnit = 62;
inline constexpr int kHpoutActive = 63;
inline constexpr int kHpoutAppend = 64;
inline constexpr std::int32_t kHpoutDefaultUnit = 47;
inline constexpr int kSize = 68;
}  // namespace shp

// SSRESY: sunspace and residential words.
namespace ssresy {
inline constexpr int kRandom = 2;          // state of the natural-ventilation random numbers
inline constexpr int kSize = 69;
}  // namespace ssresy

// RSVVTD: the residential variable-volume shares of the hour.
namespace rsvvtd {
inline constexpr int kCoolingShare = 1;
inline constexpr int kHeatingShare = 2;
inline constexpr int kPartShare = 3;
inline constexpr int kSize = 4;
}  // namespace rsvvtd

// DESDAT: design state.
namespace desdat {
inline constexpr int kErrorFlag = 4;
inline constexpr int kPlantFailed = 5;
// Words 6-9 belong to the design (see sys/design.h); the two once-per-run
// caution flags of the design follow.
inline constexpr int kCautionSource = 10;
inline constexpr int kCautionMidpoint = 11;
inline constexpr int kSize = 11;
}  // namespace desdat

// Further blocks INITIALSYS clears, by size.
namespace systd { inline constexpr int kSize = 120; }
namespace zoned { inline constexpr int kSize = 60; }
namespace dsystd { inline constexpr int kSize = 39; }
namespace ddsdat { inline constexpr int kSize = 21; }
namespace dhwdat { inline constexpr int kSize = 20; }
namespace farray { inline constexpr int kSize = 99; }
namespace fzzz1 { inline constexpr int kSize = 35; }  // 33-35: hour factors of the moisture items
namespace fzzz2 { inline constexpr int kSize = 15; }
namespace fzzz3 { inline constexpr int kSize = 9; }
namespace fzzz4 { inline constexpr int kSize = 6; }
namespace fzzz5 { inline constexpr int kSize = 6; }
namespace ssresyBlock { inline constexpr int kSize = ssresy::kSize; }
namespace nvndat { inline constexpr int kSize = 23; }
namespace piudat { inline constexpr int kSize = 38; }
namespace plantd { inline constexpr int kSize = 10; }
namespace shpz { inline constexpr int kSize = 20; }
namespace sspReport { inline constexpr int kSize = 24; }  // the SS-P report block
namespace rqlsch { inline constexpr int kSize = 3; }
namespace tromwl { inline constexpr int kSize = 28; }
namespace wsedat { inline constexpr int kSize = 15; }
namespace enduse { inline constexpr int kSize = 2; }

}  // namespace engine::air
