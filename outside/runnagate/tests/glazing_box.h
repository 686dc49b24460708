// The one-space box with a 10 x 5 ft window on its south and east walls, of
// a double glazing (layered glass of a GLASS-TYPE-CODE) or of single clear
// glass, for the launcher's glazing run test and the windows benchmark.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include "inprocess_run.h"

namespace glazingbox {

using inproc::replaced;

inline const double kPi = std::acos(-1.0);
inline double angular(double c, double a, double b) { return c * ((2 - c) + (1 - c) * (1 - c) * (a + b * (c + 2))); }

// Eleven values of a property that follows the angular form exactly:
// incidence 0, 10, ..., 90 degrees, then the hemispherical value.
inline std::string table(double v0, double a, double b, double hemi) {
    std::ostringstream s;
    s << "( ";
    for (int k = 0; k < 10; ++k) s << v0 * angular(std::cos(k * 10.0 * kPi / 180.0), a, b) << " ";
    s << hemi << " )";
    return s.str();
}

// The double glazing: two 6 mm clear panes, a 12.7 mm air gap, the library's
// centre-of-glass U-value 2.78 W/m2-K (0.49 Btu/h-ft2-F), given in SI as
// every number of a glazing system.
inline constexpr double kT0 = 0.60, kTa = -0.35, kTb = 0.12, kTdif = 0.52;

// The box with a 10 x 5 ft window on the south and on the east wall, of the
// double glazing, or of single clear glass (simple, SC 1, 1.09 Btu/h-ft2-F).
inline std::string boxWithWindows(bool layered) {
    std::string t = inproc::boxText();
    std::ostringstream glass;
    if (layered)
        glass << "\"DblClear\" = GLASS-TYPE-CODE NLAYER = 2 TSOL = " << table(kT0, kTa, kTb, kTdif)
              << " TVIS = " << table(0.78, -0.3, 0.1, 0.70) << " ABS-1 = " << table(0.17, 0.2, -0.05, 0.19)
              << " ABS-2 = " << table(0.11, 0.1, 0.02, 0.10)
              << " PANES-THICK = ( 6 6 ) PANES-COND = ( 166.7 166.7 ) PANES-EMIS-F = ( 0.84 0.84 ) PANES-EMIS-B = ( 0.84 0.84 )"
                 " GAPS-FILL = ( Air ) GAPS-THICK = ( 12.7 ) U-CENTER = 2.78 ..\n"
                 "\"Glass\" = GLASS-TYPE TYPE = GLASS-TYPE-CODE GLASS-TYPE-CODE = \"DblClear\" ..\n\"F1\" = FLOOR";
    else
        glass << "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 1 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR";
    t = replaced(t, "\"F1\" = FLOOR", glass.str());
    t = replaced(t, "LOCATION = SPACE-V1 ..",
                 "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 "
                 "SPACER-TYPE = NONE ..");
    t = replaced(t, "LOCATION = SPACE-V2 ..",
                 "LOCATION = SPACE-V2 ..\n\"EastWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 "
                 "SPACER-TYPE = NONE ..");
    return t;
}

}  // namespace glazingbox
