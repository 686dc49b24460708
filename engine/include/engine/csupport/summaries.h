// Summary reports of the framework: the driver that passes the report step
// codes to the components and writes the building energy summaries (site
// energy, utility units), the monthly meter profile and the end-use, loads
// and energy summaries of meters and components. Every report is written
// as report data records to the HVAC report file (FILES slot 8) and printed
// later by the report generator with the layout of its format code:
//   announcement (4, key, 4, format, 1)
//   title        (22, key, 6, 20 words of text)
//   data line    (4 + K, key, 1, line code, K, K words)
//   end          (2, key, 7)
#pragma once

#include <array>
#include <cstdint>

#include "engine/runstate.h"

namespace engine {

namespace step {
inline constexpr std::int32_t kReportsFirst = 50;
inline constexpr std::int32_t kAnnounce = 52;
inline constexpr std::int32_t kTitles = 53;
inline constexpr std::int32_t kAfterSetUp = 54;
inline constexpr std::int32_t kMonthReport = 55;
inline constexpr std::int32_t kYearReport = 57;
inline constexpr std::int32_t kSecondYear = 58;
inline constexpr std::int32_t kEndReports = 59;
}  // namespace step

// REPORT order words of the building summaries.
namespace report {
inline constexpr int kOrderPsB = 67;
inline constexpr int kOrderBeps = 103;
inline constexpr int kOrderBepu = 107;
}  // namespace report

// Format codes.
namespace fmt {
inline constexpr std::int32_t kPsB = 21;
inline constexpr std::int32_t kBeps = 34;
inline constexpr std::int32_t kBepsValued = 95;
inline constexpr std::int32_t kBepu = 69;
inline constexpr std::int32_t kPsF = 68;
}  // namespace fmt

// Report blocks (word 0 the tag).
namespace rpe {  // "PS-E"
inline constexpr int kMeterType = 1, kNext = 2, kStat3 = 3, kStat11 = 4, kKey = 5, kHeaded = 6, kWords = 7;
}
namespace rpf {  // "PS-F"
inline constexpr int kNext = 1, kKey = 2, kStat1 = 3, kStat3 = 4, kStat11 = 5, kHeaded = 6, kWords = 7;
}
namespace rph {  // "RepH"
inline constexpr int kNext = 1, kComponent = 2, kKey = 3, kKey2 = 4, kFormat = 5, kHeadLine = 6, kMonthLine = 7,
                     kYearLine = 8, kSecondLine = 9, kArg15 = 10, kStat2 = 11, kStat5 = 15, kNumStat2 = 18,
                     kNumStat5 = 19, kHeaded = 20, kWords = 21;
}
namespace rpi {  // "RepI"
inline constexpr int kNext = 1, kComponent = 2, kKey = 3, kFormat = 4, kHeadLine = 5, kMonthLine = 6, kYearLine = 7,
                     kStat2 = 8, kNumStat2 = 20, kHeaded = 21, kWords = 22;
}

void XFC_REPORTS(RunState& rs, std::int32_t mode);
void REPORT_BEPS(RunState& rs, std::int32_t mode);
void REPORT_BEPU(RunState& rs, std::int32_t mode);
void REPORT_PSB(RunState& rs, std::int32_t mode);

std::int32_t NEWREPORT_PSE(RunState& rs, std::int32_t meterType, std::int32_t stat3, std::int32_t stat11);
std::int32_t NEWREPORT_PSF(RunState& rs, std::int32_t stat3, std::int32_t stat1, std::int32_t stat11);
std::int32_t NEWREPORT_H(RunState& rs, std::int32_t component, std::int32_t format, std::int32_t headLine,
                         std::int32_t monthLine, std::int32_t yearLine, const std::array<std::int32_t, 4>& stat2,
                         const std::array<std::int32_t, 3>& stat5, std::int32_t key2, std::int32_t secondLine,
                         std::int32_t arg15);
std::int32_t NEWREPORT_I(RunState& rs, std::int32_t component, std::int32_t format, std::int32_t headLine,
                         std::int32_t monthLine, std::int32_t yearLine, const std::array<std::int32_t, 12>& stat2);

void REPORT_PSE(RunState& rs, std::int32_t mode, std::int32_t block);
void REPORT_PSF(RunState& rs, std::int32_t mode, std::int32_t block);
void REPORT_H(RunState& rs, std::int32_t mode, std::int32_t block);
void REPORT_I(RunState& rs, std::int32_t mode, std::int32_t block);
void REPORT_SSO(RunState& rs, std::int32_t mode, std::int32_t block);
void REPORT_S10(RunState& rs, std::int32_t stat10, std::int32_t lineCode, std::int32_t key);

// The divisor of a valued ratio: the energy sum, or 0.0001 when its
// magnitude is below 0.0001.
float ratioDivisor(float sum);

}  // namespace engine
