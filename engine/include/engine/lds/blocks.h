// Global blocks of the LOADS program (words numbered from 1, as in
// engine/blocks.h). The standard-file reader fills most of them from the
// header record (engine/lds/records.h `header::`).
#pragma once

#include "engine/blocks.h"

namespace engine {

// SIZE: counts of the LOADS object kinds.
namespace size_ {
inline constexpr int kLength = 1;   // words of the twenty segments
inline constexpr int kNvect = 2;    // words of the building-shade segment
inline constexpr int kNsched = 3;
inline constexpr int kNwf = 4;
inline constexpr int kNwpar = 5;    // words of the week-block / day-schedule area
inline constexpr int kNcons = 6;
inline constexpr int kNgt = 7;
inline constexpr int kNgeo = 8;
inline constexpr int kNgshad = 9;
inline constexpr int kNwin = 10;
inline constexpr int kNdoor = 11;
inline constexpr int kNew = 12;
inline constexpr int kNug = 13;
inline constexpr int kNsp = 14;
inline constexpr int kNiwp = 15;
inline constexpr int kNiw = 16;
inline constexpr int kNfl = 17;
inline constexpr int kNwl = 18;
inline constexpr int kNrb = 19;
inline constexpr int kNhrp = 20;
inline constexpr int kNdesdy = 21;
inline constexpr int kSize = 21;
}  // namespace size_

// PTRBGN: work-array pointer of each kind's first record (ICONB2, read
// between ICONSB and IGTB, is kept in LdsState); word 19 the per-space area
// of the reader's step 5.
namespace ptrbgn {
inline constexpr int kIsched = 1;
inline constexpr int kIwfb = 2;
inline constexpr int kIwpb = 3;
inline constexpr int kIconsb = 4;
inline constexpr int kIgtb = 5;
inline constexpr int kIgeob = 6;
inline constexpr int kIshadb = 7;
inline constexpr int kIwinb = 8;
inline constexpr int kIdrb = 9;
inline constexpr int kIewb = 10;
inline constexpr int kIugb = 11;
inline constexpr int kIspb = 12;
inline constexpr int kIiwpb = 13;
inline constexpr int kIiwb = 14;
inline constexpr int kIflb = 15;
inline constexpr int kIwlb = 16;
inline constexpr int kIrbb = 17;
inline constexpr int kIhrb = 18;
inline constexpr int kIspcdb = 19;
inline constexpr int kIzqcmb = 20;
inline constexpr int kSize = 26;
}  // namespace ptrbgn

// LENS: record lengths (the second length of the file, MLYLEN, is kept in
// LdsState).
namespace lens {
inline constexpr int kMwflen = 1;
inline constexpr int kMrlen = 2;
inline constexpr int kMshlen = 3;
inline constexpr int kMwnlen = 4;
inline constexpr int kMdrlen = 5;
inline constexpr int kMxlen = 6;
inline constexpr int kMulen = 7;
inline constexpr int kMzlen = 8;
inline constexpr int kMiwlen = 9;
inline constexpr int kMfllen = 10;
inline constexpr int kMrblen = 11;
inline constexpr int kMhrlen = 12;
inline constexpr int kMwllen = 13;
inline constexpr int kHourBlock = 14;
inline constexpr int kSize = 14;
}  // namespace lens

// DAYLT: daylighting; word 1 the number of daylit spaces, words 211-222 and
// 223-234 the monthly atmospheric moisture and turbidity of the site.
namespace daylt {
inline constexpr int kDaylitSpaces = 1;
inline constexpr int kMoisture = 211;
inline constexpr int kTurbidity = 223;
inline constexpr int kReportBuffers = 241;  // words 241-245
inline constexpr int kClearedFirst = 248;
inline constexpr int kClearedLast = 688;
inline constexpr int kSize = 688;
}  // namespace daylt

// BLDFN: the building's four FUNCTION names (4 words each), and their
// pointers after the reader.
namespace bldfn {
inline constexpr int kNames = 1;
inline constexpr int kNameWords = 4;
inline constexpr int kCount = 4;
inline constexpr int kPointers = 17;
inline constexpr int kSize = 20;
}  // namespace bldfn

// DESW: two design days of 17 words.
namespace desw {
inline constexpr int kDayWords = 17;
inline constexpr int kLeading = 1;
inline constexpr int kDryBulbHigh = 2;
inline constexpr int kRange = 3;
inline constexpr int kWetBulb = 4;
inline constexpr int kHourMin = 5;
inline constexpr int kHourMax = 6;
inline constexpr int kWindSpeed = 7;
inline constexpr int kWindDirection = 8;
inline constexpr int kCloud = 9;
inline constexpr int kMonth = 10;
inline constexpr int kDay = 11;
inline constexpr int kGroundT = 12;
inline constexpr int kSize = 34;
constexpr int word(int day, int k) { return kDayWords * (day - 1) + k; }
}  // namespace desw

// ISPLST: words 1..NSP the calculation order (space numbers), words
// 4097..4096+NSP the record index (0-based) of space number w.
namespace isplst {
inline constexpr int kOrder = 1;
inline constexpr int kIndex = 4097;
inline constexpr int kMaxSpaces = 4096;
inline constexpr int kSize = 8192;
}  // namespace isplst

// BLDVA: building values: word 1 conditioned volume, 2 conditioned floor
// area, 3 atmospheric pressure (inches of mercury).
namespace bldva {
inline constexpr int kVolume = 1;
inline constexpr int kConditionedArea = 2;
inline constexpr int kPressure = 3;
inline constexpr int kSize = 10;
}  // namespace bldva

// CLCFLG: calculation flags; word 5 the calculation type LDSTYP.
namespace clcflg {
inline constexpr int kLdstyp = 5;
inline constexpr int kSize = 6;
}  // namespace clcflg

// RUNTIM: the current period (1 begin day, 2 begin month, ...).
namespace runtim {
inline constexpr int kBeginDay = 1;
inline constexpr int kBeginMonth = 2;
inline constexpr int kSize = 6;
}  // namespace runtim

// BUFERS: the LOADS-to-SYSTEMS hand-over buffers.
namespace bufers {
inline constexpr int kWord4 = 4;
inline constexpr int kWord5 = 5;
inline constexpr int kSize = 10;
}  // namespace bufers

// HREPS: hourly-report set-up of LOADS.
namespace hreps {
inline constexpr int kGlobalBuffer = 1;
inline constexpr int kBuildingBuffer = 2;
inline constexpr int kClassCount = 9;    // words 9-11
inline constexpr int kClassValues = 12;  // words 12-14
inline constexpr int kClassFirst = 15;   // words 15-17
inline constexpr int kClassLast = 18;    // words 18-20
inline constexpr int kExport = 21;
inline constexpr int kSize = 26;
}  // namespace hreps

// SUMBUF: statistics area of the listing's hourly reports.
namespace sumbuf {
inline constexpr int kWords = 1;
inline constexpr int kFirst = 2;
inline constexpr int kLast = 3;
inline constexpr int kSize = 3;
}  // namespace sumbuf

// MONREP: LS-F monthly values, six rows of twelve months.
namespace monrep { inline constexpr int kSize = 72; }

// IWCPTR: word 3 the number of interior walls.
namespace iwcptr {
inline constexpr int kCount = 3;
inline constexpr int kSize = 3;
}  // namespace iwcptr

// ------------------------------------------------------------------------
// Site blocks
// Minimal definitions of the blocks of the site set-up that the reader
// fills or reads; the site unit owns their full layout.
namespace locald {
inline constexpr int kLatitude = 1;       // radians after set-up (degrees as read)
inline constexpr int kLongitude = 2;
inline constexpr int kTimeZone = 3;
inline constexpr int kAzimuth = 4;        // building azimuth
inline constexpr int kAltitude = 5;       // ft
inline constexpr int kWord11 = 11;        // terrain values of the site (reserved, 0)
inline constexpr int kWord12 = 12;
inline constexpr int kWindReference = 13; // reference of the monthly wind values (0: none given)
inline constexpr int kSiteCoef = 14;      // wind profile: site coefficient
inline constexpr int kSiteExp = 15;       // site exponent
inline constexpr int kStationCoef = 16;   // station coefficient
inline constexpr int kStationExp = 17;    // station exponent
inline constexpr int kStationHeight = 18; // ft
inline constexpr int kMonthlyWind = 19;   // words 19-30: 18 + month
inline constexpr int kWord31 = 31;
inline constexpr int kWord32 = 32;
inline constexpr int kSize = 32;
}  // namespace locald
namespace const_ {
inline constexpr int kMissing = 7;        // the undefined mark -66666
inline constexpr int kPowerFactor = 12;   // unit-type 80 factor (kW per Btu/h)
inline constexpr int kSize = 12;
}  // namespace const_
namespace bldpk {
inline constexpr int kHeatPeak = 61;      // IHPP, 2 words
inline constexpr int kCoolPeak = 63;      // ICPP, 2 words
inline constexpr int kSize = 64;
}  // namespace bldpk

}  // namespace engine
