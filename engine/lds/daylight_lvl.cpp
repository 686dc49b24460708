// The LV-L page (daylighting factor summary) of a daylit space: one section
// per reference point and daylighting window, on the listing.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/blocks.h"
#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/prepare.h"
#include "engine/lds/records.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"
#include "engine/messages.h"
#include "engine/report.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
namespace DS = dayspace;
namespace wr = window_rec;

// Every number goes through a floating conversion, so counts and codes passed as integers need
// formats such as %3.0f, not %d. The result is cut at 63 characters.
std::string f(const char* format, double v) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}
// Zero characters become blanks, so a short name keeps its length and the text that follows it on
// the line stays in its column.
std::string nameOf(const RunState& rs, std::int64_t rec) {
    std::string n = rs.aa.txt(rec, ldsrec::kNameWords);
    for (char& c : n)
        if (c == '\0') c = ' ';
    return n;
}

// A code outside 1 to 4, 0 included, prints as NO-SHADE.
const char* shadeText(std::int32_t t) {
    switch (t) {
    case 1: return "MOVABLE-INTERIOR";
    case 2: return "MOVABLE-EXTERIOR";
    case 3: return "FIXED-INTERIOR";
    case 4: return "FIXED-EXTERIOR";
    default: return "NO-SHADE";
    }
}

}  // namespace

// Each pair of reference point and window gets its own page: the window and point data first, then
// one line per stored sun position and shade state. Nothing is calculated here except units,
// angles and the window centre, so the rows in s.windows must be filled before the call.
void RLVL(RunState& rs, const DaylitSpace& s) {
    const auto& aa = rs.aa;
    const bool metric = rs.sim.ctrl.i(ctrl::kUnitsSwitch) != 0;
    // The conversion factors are numbered from 1, hence the - 1. Factor 15 scales lengths and
    // factor 70 illuminances; in English units both are 1 and the stored feet and footcandles
    // print unchanged.
    const float fl = metric ? rs.sim.unitt.r(unitt::kFactors + 15 - 1) : 1.0f;
    const float fi = metric ? rs.sim.unitt.r(unitt::kFactors + 70 - 1) : 1.0f;
    const std::string lu = metric ? "M" : "FT", iu = metric ? "LX" : "FC";
    const std::int64_t sp = s.space;
    const std::int64_t glassFirst = rs.lds.ptrbgn.i(ptrbgn::kIgtb);
    for (int pt = 1; pt <= s.points; ++pt)
        for (const auto& w : s.windows) {
            setReportTitle(rs, "LV-L Daylighting Factor Summary     " + nameOf(rs, sp));
            NEWPAG(rs, false);
            listing(rs, " SPACE--" + nameOf(rs, sp) + "WINDOW--" + nameOf(rs, w.window) + "REF PT NO.--" + f("%3.0f", pt));
            listing(rs, "");
            const std::int64_t g = aa.i(w.window + wr::kGlassType);
            // The glass type's number is worked out from its record's place in the table: a record
            // two record lengths after the first gives 2 + 1 = 3. A window without a glass type,
            // or a run without the table, prints 0.
            const std::int32_t gtc = g > 0 && glassFirst > 0 ? static_cast<std::int32_t>((g - glassFirst) / ldsrec::len::kGlassType) + 1 : 0;
            const float area = aa.r(w.window + wr::kHeight) * aa.r(w.window + wr::kWidth);
            // The space record holds coordinates for two points, so a number other than 1 reads
            // the second.
            const int pw = pt == 1 ? DS::kPoint1 : DS::kPoint2;
            // The area takes the length factor twice because it is a length squared. Without a
            // glass type record, the shading coefficient and the visible transmittance print as
            // 1.0.
            listing(rs, " AREA(" + std::string(metric ? "SQM" : "SQFT") + ")" + f("%10.1f", area * fl * fl) + "  SC" +
                            f("%7.3f", g > 0 ? aa.r(g + glass_type::kShadingCoef) : 1.0) + "  GTC" + f("%5.0f", gtc) + "  VIS-TRANS" +
                            f("%7.3f", g > 0 ? aa.r(g + glass_type::kVisTrans) : 1.0) + "  X(" + lu + ")" + f("%8.1f", aa.r(sp + pw) * fl) +
                            "  Y(" + lu + ")" + f("%8.1f", aa.r(sp + pw + 1) * fl) + "  Z(" + lu + ")" + f("%8.1f", aa.r(sp + pw + 2) * fl) +
                            "  AV REFL   " + f("%6.3f", s.rhoav));
            // The wall's azimuth and tilt are held in radians and turned to degrees here. The zone
            // fraction is kept per reference point, the maximum glare once for the space.
            listing(rs, " H(" + lu + ")" + f("%8.1f", aa.r(w.window + wr::kHeight) * fl) + "  W(" + lu + ")" +
                            f("%8.1f", aa.r(w.window + wr::kWidth) * fl) + "  ZONE-FRACTION" + f("%6.2f", aa.r(sp + DS::kZoneFraction + pt - 1)) +
                            "  MAX-GLARE" + f("%6.1f", aa.r(sp + DS::kMaxGlare)) + "  AZIM(DEG)" +
                            f("%7.1f", aa.r(w.wall + extwall::kAzimuth) * 180.0f / kPi) + "  TILT(DEG)" +
                            f("%7.1f", aa.r(w.wall + extwall::kTilt) * 180.0f / kPi));
            const std::int32_t ctl = codeWord(aa.w(sp + DS::kControlType + pt - 1));
            const std::int64_t poly = aa.i(w.window + wr::kPolygon);
            float c[3] = {0, 0, 0};
            // The centre is the midpoint of vertices 2 and n, which are opposite corners of a
            // four-sided window (2 and 4). Without a polygon of at least three vertices it prints
            // as 0, 0, 0.
            if (poly > 0 && aa.i(poly) >= 3) {
                const std::int32_t n = aa.i(poly);
                for (int k = 0; k < 3; ++k) c[k] = 0.5f * (aa.r(poly + polygon::vertex(2) + k) + aa.r(poly + polygon::vertex(n) + k));
            }
            listing(rs, " LTG-SET-POINT(" + iu + ")" + f("%8.1f", aa.r(sp + DS::kSetPoint + pt - 1) * fi) + "  VW-AZ(DEG)" +
                            f("%7.1f", aa.r(sp + DS::kViewAzimuth)) + "  DAY-X-DIV" + f("%4.0f", w.xDivisions[pt - 1]) + "  DAY-Y-DIV" +
                            f("%4.0f", w.yDivisions[pt - 1]) + "  LTG-CTRL-TYPE " + (ctl == 2 ? "STEPPED   " : "CONTINUOUS"));
            listing(rs, " WINDOW CENTER X(" + lu + ")" + f("%8.1f", c[0] * fl) + "  Y(" + lu + ")" + f("%8.1f", c[1] * fl) + "  Z(" + lu +
                            ")" + f("%8.1f", c[2] * fl) + "  WIN-SHADE-TYPE " + shadeText(codeWord(aa.w(w.window + wr::kDeviceType))));
            listing(rs, ruleLine());
            const std::string u = "(" + iu + ")";
            listing(rs, " SUN DAY SHD   SUN    SUN  EXT ILL EXT ILL DIR ILL REFL IL DIR ILL REFL IL DAY FAC DAY FAC WIN LUM WIN LUM BACKG L BACKG L   GLARE");
            listing(rs, " POS TYP IND   ALT   AZIM     -SKY    -SUN    -SKY    -SKY    -SUN    -SUN    -SKY    -SUN FAC-SKY FAC-SUN FAC-SKY FAC-SUN   INDEX");
            // The unit text, (FC) or (LX), is four characters long and replaces the last four
            // blanks of each 8-wide illuminance column. Equal lengths keep the later offsets
            // valid; a longer unit would need new ones.
            listing(rs, " NO.          (DEG)  (DEG)" + std::string(6 * 8, ' ').replace(4, u.size(), u).replace(12, u.size(), u)
                                                                   .replace(20, u.size(), u).replace(28, u.size(), u)
                                                                   .replace(36, u.size(), u).replace(44, u.size(), u));
            listing(rs, "");
            const float conv = fi;
            // With no rows for this point, the page still carries its headings and the note.
            for (const auto& r : w.rows[pt - 1]) {
                // Whole turns are taken off until the azimuth lies within -360 to 360, so 725
                // prints as 5 and -370 as -10. Negative angles keep their sign.
                float az = r.azimuth;
                while (az > 360.0f) az -= 360.0f;
                while (az < -360.0f) az += 360.0f;
                std::string line = " " + f("%3.0f", r.position) + f("%4.0f", r.dayType) + f("%4.0f", r.state) + f("%6.0f", r.altitude) +
                                   f("%7.0f", az);
                // The order must follow the headings above: exterior sky and sun, then direct and
                // reflected for the sky, then the same for the sun. Only these six take the
                // illuminance factor.
                const float ill[6] = {r.extSky, r.extSun, r.dirSky, r.reflSky, r.dirSun, r.reflSun};
                for (float v : ill) line += f("%8.1f", v * conv);
                // The factors follow the headings in sky and sun pairs and print as stored, with
                // four decimals and no unit factor.
                const float fac[6] = {r.dfSky, r.dfSun, r.wlSky, r.wlSun, r.blSky, r.blSun};
                for (float v : fac) line += f("%8.4f", v);
                line += f("%8.1f", r.glare);
                listing(rs, line);
            }
            listing(rs, "");
            listing(rs, " NOTE -- Above values assume VISIBLE TRANSMITTANCE = 1.0");
            listing(rs, "         for WINDOW glass and SHADING DEVICE.");
            listing(rs, "         Actual transmittances are used in the hourly calculation.");
        }
}

}  // namespace engine
