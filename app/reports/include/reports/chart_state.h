// A chart's saved state: the chart type, series colours, font sizes, the
// legend's place and the chart labels' places. A readable text, one
// "key = value" a line; ";" starts a comment, blank lines are skipped:
//
//   type = bar                 bar, stacked bar, line, area, pie
//   color.1 = #4472c4          series colours, 1-64, "#rrggbb" or "r g b"
//   font.header = 12           points (1-200): header, footer, legend,
//   font.axis = 8              labels, axis
//   legend = bottom            top, bottom, left, right, none
//   label.1 = 0.02 0.04        a chart label at fractions of the chart's
//                              width and height from its top-left corner
//
// Chart labels are numbered 1.. without gaps. An unknown key or a value that
// does not read refuses the whole file with its name and line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reports {

struct ChartLabelPlace {
    double x = 0.0, y = 0.0;
};

struct ChartState {
    int type = 0;  // ChartType of page_math.h; bar by default
    std::vector<std::uint32_t> colors;  // 0xRRGGBB by series; 0 = the kit's own
    int headerFont = 12, footerFont = 9, legendFont = 9, labelFont = 9, axisFont = 8;
    int legend = 1;  // 0 top, 1 bottom, 2 left, 3 right, 4 none
    std::vector<ChartLabelPlace> labels;
};

inline constexpr int kMaxChartColors = 64;
inline constexpr int kMaxChartLabels = 64;

// Reads a state text; false with "<file>, line N: <cause>" in error.
bool ParseChartState(const std::string& text, const std::string& fileName, ChartState& state, std::string& error);
// Reads a state file; a file that cannot be opened is an error too (the
// caller decides that a missing file keeps the defaults).
bool ReadChartState(const std::string& path, ChartState& state, std::string& error);

}  // namespace reports
