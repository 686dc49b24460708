// The envelope writer: every surface of one space, written right after its
// SPACE command in this order: the floor, the walls segment by segment (cut
// into pieces around a band, with their slab edges, below-grade parts,
// windows and doors), the walls next to other spaces, then the roof or
// ceiling and the skylights.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "bricolar/envelope.h"
#include "bricolar/space_numbers.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Degrees per radian. Angles are kept in degrees throughout and divided by this only where
// Position calls cos and sin.
constexpr double kDegrees = 57.29577951308232;

// The format must take a string and then an integer, in that order, because nothing checks it
// against the arguments. A result longer than 255 characters is cut off there.
std::string Pattern(const char* format, const std::string& suffix, int number) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, suffix.c_str(), number);
    return buf;
}

std::string Pattern(const char* format, const char* lead, const std::string& suffix, int number) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, lead, suffix.c_str(), number);
    return buf;
}

// Gives -1 for an id of zero or less and for a failed read, and WriteEmissivity takes any negative
// value to mean that no keyword is written.
float ReadEmissivity(int id) {
    float v = -1;
    if (id <= 0 || !ZIV_SetDataFloat(id, &v, -1)) return -1;
    return v;
}

// Leaves the keyword out for a negative value and for one within about 0.001 of 0.9. An emissivity
// of 0.85 is written, while 0.9 is not.
void WriteEmissivity(CZqTextFile* file, float value) {
    if (value >= 0 && !(value > 0.899f && value < 0.901f)) WriteFloatKeyword(file, "OUTSIDE-EMISS", value);
}

// One wall piece along a segment.
struct Piece {
    // Says where the piece lies: 0 is the whole wall or the part left of the band, 1 is below the
    // band, 2 is the band itself, 3 is above it and 4 is to its right. The writers choose keywords
    // by this number, so the numbering has to stay in step with them.
    int number = 0;
    // In feet: along is measured from the start of the segment and bottom from the floor of the
    // space, not from the ground or the floor group.
    double along = 0, width = 0, bottom = 0, height = 0;
    // Set for pieces 0 and 4, which run from floor to top. Their height is then not checked before
    // writing.
    bool fullHeight = false;
};

// Writes the surfaces of one space and is used once per space. The counters are held by reference,
// so the numbers taken here carry on into whatever the caller writes next, and surface names
// depend on the order of the calls.
class EnvelopeWriter {
public:
    // Dereferences shell, zone and floorGroup at once, so none of them may be null.
    // WriteSpaceEnvelope tests them before it builds the object.
    EnvelopeWriter(const SpaceEnvelopeInput& in, SurfaceCounters& c)
        : in_(in), c_(c), f_(in.file), shell_(*in.shell), zone_(*in.zone), group_(*in.floorGroup) {}

    // The order of the three steps matters beyond the layout of the output: openings and skylights
    // are named after the last surface number taken, so moving a step changes the names.
    void Write() {
        WriteFloor();
        WriteWalls();
        WriteTop();
    }

private:
    const SpaceEnvelopeInput& in_;
    SurfaceCounters& c_;
    CZqTextFile* f_;
    const CVetraShellInfo& shell_;
    const orlimo::ZonePolygon& zone_;
    const CWizFloorGroup& group_;

    // Gates the keywords that carry compliance ratings for windows, glass doors and skylights, and
    // selects the mode handed to WritePlacedOpenings.
    bool Compliance() const { return in_.kelvoVersion == 0 && in_.compliance > 0; }

    // Takes the name by value because Apply edits it in place, which leaves the caller's string as
    // it was.
    std::string Affixed(std::string name) const {
        shell_.affixes.Apply(&name, true, true);
        return name;
    }

    // Opens a command that stays open until WriteCommandEnd. A helper that may write a whole
    // command of its own, such as a ground contact or air wall construction, has to run before
    // this call, or its command would land inside the open one.
    void Head(const char* command, const std::string& name) const {
        WriteCommandHead(f_, command, Affixed(name).c_str(), in_.collect, in_.messages);
    }

    // The construction set's name for the key ("" when none or not written).
    std::string Translate(const std::string& key) const {
        if (key.empty() || !in_.constructions) return std::string();
        std::string name;
        float u = 0;
        return in_.constructions->FindWritten(key, &name, &u) ? name : std::string();
    }

    // The shell's construction of the kind when it was written; otherwise
    // the surface cannot be written whole, which is noted once per shell and kind.
    std::string Default(int kind) const {
        if (ShellConstructionWritten(kind)) return shell_.consNames[kind][2];
        NoteMissingConstruction(shell_, kind, in_.collect, in_.messages);
        return std::string();
    }

    // The zone's own construction comes first and the shell's default second. The kind is the row
    // number of the table in NoteMissingConstruction: 0 is the exterior wall, 1 the roof, 3 the
    // interior wall and 4 the interior floor.
    std::string Named(const std::string& key, int kind) const {
        std::string name = Translate(key);
        return name.empty() ? Default(kind) : name;
    }

    // An empty name leaves the keyword out, but the surface is still written. The message from
    // NoteMissingConstruction is what tells the user about it.
    void Construction(const std::string& name) const {
        if (!name.empty()) WriteStringKeyword(f_, "CONSTRUCTION", name.c_str(), kDoubleQuote);
    }

    void Float(const char* keyword, double value) const { WriteFloatKeyword(f_, keyword, static_cast<float>(value)); }

    // --- 1. the floor ---------------------------------------------------------------

    void WriteFloor() {
        // Plenums get no floor of their own here. The boundary between a plenum and the space
        // below it is written once, from the lower space, by WriteTop.
        if (!in_.occupied || in_.spaceKind == kMultiLevelPlenum) return;
        // With a space underneath, the floor is an interior wall that names that space, and the
        // shell's ground floor exposure plays no part.
        if (!in_.belowName.empty()) {
            Head("INTERIOR-WALL", Pattern("Flr%s.I%d)", in_.suffix, c_.interior++));
            std::string name;
            if (in_.useConstructions) {
                // Three sources are tried in turn: the crawl space construction or the zone's
                // floor override, then the zone's interior floor, then the shell's default of kind
                // 4. Only the first depends on useConstructions, and a key that was never written
                // counts as absent.
                const std::string key =
                    shell_.modelCrawlSpaces ? shell_.crawlSpaceCons[0] : zone_.constructions[orlimo::kConsFloorOverride];
                name = Translate(key);
            }
            if (name.empty()) name = Named(zone_.constructions[orlimo::kConsInteriorFloor], 4);
            Construction(name);
            WriteRawKeyword(f_, "LOCATION", "BOTTOM");
            WriteStringKeyword(f_, "NEXT-TO", in_.belowName.c_str(), kDoubleQuote);
            WriteCommandEnd(f_);
            return;
        }
        // Decides the command: 0 is ground contact and gives an underground wall, 1 gives an
        // adiabatic interior wall, and any other value gives an exterior wall.
        const int exposure = shell_.grndFlrExposure;
        std::string name = Translate(zone_.constructions[orlimo::kConsGroundFloor]);
        if (exposure == 0) {
            // Stays 0 when the zone has a written construction of its own, because the ground
            // contact helper is then not called. U-EFFECTIVE is left out in that case.
            float effective = 0;
            if (name.empty())
                WriteGroundContactConstruction(f_, &name, &effective, in_.suffix, c_.underground, 5, group_.type,
                                               static_cast<float>(shell_.flrsBelowGrade), &zone_, in_.spaceHeight,
                                               in_.collect, in_.messages, shell_);
            if (name.empty()) NoteMissingConstruction(shell_, 5, in_.collect, in_.messages);
            // The counter moves only here, after the helper has been given the same value, so a
            // construction made for this floor and the floor itself are built from one number.
            Head("UNDERGROUND-WALL", Pattern("Flr%s.U%d)", in_.suffix, c_.underground++));
            if (effective > 0) Float("U-EFFECTIVE", effective);
        } else {
            if (name.empty()) name = Default(5);
            Head(exposure == 1 ? "INTERIOR-WALL" : "EXTERIOR-WALL", Pattern("Flr%s.I%d)", in_.suffix, c_.interior++));
            if (exposure == 1) WriteRawKeyword(f_, "INT-WALL-TYPE", "ADIABATIC");
        }
        Construction(name);
        WriteRawKeyword(f_, "LOCATION", "BOTTOM");
        WriteCommandEnd(f_);
    }

    // --- 2. the walls ---------------------------------------------------------------

    struct Band {
        // While this is false the other fields are not used and the wall is written as one piece.
        // FindBand sets it only after every test on position and size has passed.
        bool applies = false;
        // The left and right ends are in feet from the start of the segment. The bottom and top
        // are still on the floor group's height scale, and baseOffset is taken off them later,
        // when the wall is cut.
        double left = 0, right = 0, b0 = 0, b1 = 0;
        int kind = 0;
        // The construction is used only together with a neighbour. A band without one is written
        // as adiabatic, with a default of the shell.
        std::string construction, neighbour;
        // Set when the shared wall lookup returns no name. The band piece is then not written at
        // all, while the pieces around it still are.
        bool suppressed = false;
    };

    // The band of the floor group's outline edge that the exterior segment
    // lies on, cut to the segment.
    Band FindBand(const orlimo::ZoneSegment& s) const {
        Band band;
        const orlimo::ZonePolygon* outline = shell_.zoning.Outline();
        if (!outline || group_.bands.empty()) return band;
        // The zone's segments are relative to its own origin, while the outline's edges are not.
        // Adding the zone's position brings both into one coordinate system before they are
        // compared.
        const float seg[4] = {static_cast<float>(s.x0 + zone_.posX), static_cast<float>(s.y0 + zone_.posY),
                              static_cast<float>(s.x1 + zone_.posX), static_cast<float>(s.y1 + zone_.posY)};
        // Bands pair with outline edges by index, so the two lists must keep the same order. The
        // shorter list sets the limit.
        for (size_t i = 0; i < outline->segments.size() && i < group_.bands.size(); ++i) {
            const orlimo::ZoneSegment& e = outline->segments[i];
            const float edge[4] = {static_cast<float>(e.x0), static_cast<float>(e.y0), static_cast<float>(e.x1),
                                   static_cast<float>(e.y1)};
            // Distance from the start of the outline edge to the start of the segment. It stays at
            // -1 when the segment does not lie on this edge.
            double start = -1;
            // A segment whose four coordinates match the edge within 0.005 ft is the whole edge,
            // so it starts at 0 without an overlap test.
            if (std::fabs(seg[0] - edge[0]) <= 0.005f && std::fabs(seg[1] - edge[1]) <= 0.005f &&
                std::fabs(seg[2] - edge[2]) <= 0.005f && std::fabs(seg[3] - edge[3]) <= 0.005f) {
                start = 0;
            } else {
                float sx = 0, sy = 0, ex = 0, ey = 0;
                // The overlap has to be as long as the segment, within 0.01 ft, so a segment that
                // lies only partly on the edge is refused. On a 100 ft edge, a segment from 30 to
                // 50 has an overlap of 20 and a start of 30.
                if (CollinearOverlap(seg, edge, &sx, &sy, &ex, &ey) &&
                    std::fabs(std::hypot(ex - sx, ey - sy) - s.length) <= 0.01)
                    start = std::hypot(sx - edge[0], sy - edge[1]);
            }
            if (start < 0) continue;
            const CWizEdgeBand& b = group_.bands[i];
            // The first edge that holds the segment settles the matter. If that edge has no band,
            // the search ends and the wall stays whole.
            if (b.kind < 1) return band;
            // Moves the band from edge to segment coordinates and clips it. For a segment that
            // starts at 30 and is 20 long, a band from 20 to 45 becomes left = 30 - 30 = 0 and
            // right = 45 - 30 = 15.
            const double left = std::max(b.left, start) - start;
            const double right = std::min(b.right, start + s.length) - start;
            // A band elsewhere on the edge fails here. With the same segment, a band from 60 to 70
            // gives left 30 and right 20, so nothing is left to cut.
            if (!(left >= -0.001 && left < right && right < s.length + 0.01)) return band;
            const double B = in_.baseOffset, H = in_.spaceHeight;
            // The band must reach more than half a foot into the height of this space. A band from
            // 0 to 9 is dropped for a plenum that starts at 9, because 9 is not above 9.5.
            if (!(right > 0 && left < s.length && b.bottom - B < H - 0.5 && b.top > B + 0.5)) return band;
            band.applies = true;
            band.left = std::max(0.0, left);
            band.right = right;
            band.b0 = b.bottom;
            band.b1 = b.top;
            band.kind = b.kind;
            band.construction = b.construction;
            // Only kind 2 can face a space of another shell, and only with a construction name
            // longer than one character. The other bands go on without a neighbour and are written
            // as adiabatic.
            if (b.kind == 2 && b.construction.size() > 1) {
                const int shells = ConversionShells().NumShells();
                // Shell numbers are also held below the shell count when that count is above zero.
                // Edge and wall numbers are passed with a limit of 0, so they only have to be
                // non-negative.
                const auto valid = [&](int v, int n) { return v >= 0 && (n <= 0 || v < n); };
                if (valid(b.shell, shells) && valid(b.edge, 0) && valid(b.adjShell, shells) && valid(b.adjWall, 0)) {
                    if (in_.sharedWalls) {
                        // The part of the band this space holds, so that a
                        // space and a plenum pair with their like across the wall.
                        band.neighbour = in_.sharedWalls->MatchOrAdd(
                            b.shell, b.edge, b.adjShell, b.adjWall, band.left, band.right, std::max(b.bottom, B),
                            std::min(b.top, B + H), in_.ownName);
                        band.suppressed = band.neighbour.empty();
                    }
                } else {
                    band.construction.clear();
                }
            }
            return band;
        }
        // No outline edge holds the segment, so applies is still false and the wall is written
        // uncut.
        return band;
    }

    void WriteWalls() {
        // The index k counts skipped segments too, because it also selects the vertex word and the
        // facet. Renumbering only the written segments would put walls and windows on the wrong
        // sides.
        for (size_t k = 0; k < zone_.segments.size(); ++k) {
            const orlimo::ZoneSegment& s = zone_.segments[k];
            if (!s.write) continue;
            // Tested after the write flag, so the warning appears only when a wall would really be
            // lost. The return also means it appears at most once per space.
            if (k >= static_cast<size_t>(kMaxWallLocations)) {
                AddConversionMessage(in_.collect, in_.messages,
                                     "Warning:  The walls of space '" + in_.ownName +
                                         "' past its 120th vertex are not written.");
                return;
            }
            if (s.exterior)
                WriteExteriorSegment(s, static_cast<int>(k));
            else
                WriteInteriorSegment(s, static_cast<int>(k));
        }
    }

    // Turns the segment's direction into the orientation used in surface names. The AZIMUTH
    // keyword does not come from here but from Position, which leaves the building's azimuth out.
    int Orientation(const orlimo::ZoneSegment& s) const {
        return ZIV_AzimuthToOrientation(s.AzimuthDegrees() - 180.0 - shell_.bldgAzimuth);
    }

    // X, Y and AZIMUTH of a piece that starts `along` feet from the segment's start.
    void Position(const orlimo::ZoneSegment& s, double along) const {
        // Walks along the segment from its start, turned by the space's azimuth. With A = 0 and a
        // = 90, a piece 10 ft along gets the segment's X, its Y plus 10, and an AZIMUTH of 180 -
        // 90 = 90.
        const double a = s.AzimuthDegrees(), A = in_.azimuth;
        Float("X", s.x0 + along * std::cos((A + a) / kDegrees));
        Float("Y", s.y0 + along * std::sin((A + a) / kDegrees));
        Float("AZIMUTH", WrapAngle180(static_cast<float>(180.0 - a - A)));
    }

    void WriteExteriorSegment(const orlimo::ZoneSegment& s, int k) {
        const double L = s.length, H = in_.spaceHeight, B = in_.baseOffset;
        const Band band = FindBand(s);
        std::vector<Piece> pieces;
        if (!band.applies) {
            pieces.push_back({0, 0, L, 0, H, true});
        } else {
            const double x0 = band.left, x1 = band.right;
            // Heights of the band above the floor of this space, clipped to the space. With B = 9
            // and H = 3, a band from 2 to 11 gives zb = 0 and zt = 2.
            const double zb = std::max(0.0, band.b0 - B), zt = std::min(H, band.b1 - B);
            // With L = 40, H = 9, B = 0 and a band 10 to 25 ft along and 2 to 8 ft high, the
            // pieces are 10 wide on the left, 15 by 2 below, 15 by 6 for the band, 15 by 1 above
            // and 15 wide on the right.
            pieces.push_back({0, 0, x0, 0, H, true});
            pieces.push_back({1, x0, x1 - x0, 0, zb, false});
            pieces.push_back({2, x0, x1 - x0, zb, zt - zb, false});
            pieces.push_back({3, x0, x1 - x0, zt, H - zt, false});
            pieces.push_back({4, x1, std::max(0.0, L - x1), 0, H, true});
        }
        const char* location = SpaceVertexWord(k + 1);
        const int o = Orientation(s);
        for (const Piece& p : pieces) {
            // Drops pieces with no real size. A band that starts at the segment's own start leaves
            // piece 0 with no width, so only the pieces that exist are written.
            const auto usable = [](double v) { return v > 0 && v >= 0.01 && v <= 2000; };
            if (!usable(p.width) || (!p.fullHeight && !usable(p.height))) continue;
            // The band piece is written the same way whether the floor group is above or below
            // grade, so it is taken out before the two cases part.
            if (p.number == 2) {
                WriteBandPiece(s, band, p, o);
                continue;
            }
            // This relies on the order of the type values: everything up to kOtherBelow is below
            // grade and everything after it is above.
            if (group_.type <= kOtherBelow)
                WriteBelowGradePiece(s, p, band.applies, location, o, k);
            else
                WriteAboveGradePiece(s, p, band.applies, location, o, k);
        }
    }

    // The head keywords that place a piece: LOCATION for piece 0, else X, Y
    // and AZIMUTH; WIDTH on a banded wall.
    void Place(const orlimo::ZoneSegment& s, const Piece& p, bool banded, const char* location) const {
        if (p.number == 0)
            WriteRawKeyword(f_, "LOCATION", location);
        else
            Position(s, p.along);
        if (banded) Float("WIDTH", p.width);
    }

    void WriteAboveGradePiece(const orlimo::ZoneSegment& s, const Piece& p, bool banded, const char* location, int o,
                              int k) {
        const std::string dir = OrientationLongName(o);
        const float slab = group_.type == kGround ? shell_.grndFlrPTSlabHt : shell_.intFlrPTSlabHt;
        // A slab edge runs along the floor line, so only pieces that reach the floor get one. The
        // part below a band gets it only when it is taller than the slab, and the part above a
        // band never does.
        if (in_.occupied && slab > 0.01f && (p.number == 0 || p.number == 4 || (p.number == 1 && slab < p.height))) {
            // The counter is read here but not advanced, so the slab edge and the wall that
            // follows share one number: S7 belongs to E7.
            Head("EXTERIOR-WALL", Pattern("%s Slab%s.S%d)", dir.c_str(), in_.suffix, c_.exterior));
            Construction(Default(group_.type == kGround ? 8 : 9));
            Float("HEIGHT", slab);
            Place(s, p, banded, location);
            WriteCommandEnd(f_);
        }
        Head("EXTERIOR-WALL", Pattern("%s Wall%s.E%d)", dir.c_str(), in_.suffix, c_.exterior++));
        Construction(Named(zone_.constructions[orlimo::kConsExteriorWall], 0));
        Place(s, p, banded, location);
        // Piece 3 is the only one handled here that starts above the floor, so it is the only one
        // that needs a Z.
        if (p.number == 3) Float("Z", p.bottom);
        // A piece placed by X and Y has no height of its own: the whole
        // height is written for it.
        if (p.number != 0) Float("HEIGHT", p.height);
        if (s.shading || in_.severalShells) WriteRawKeyword(f_, "SHADING-SURFACE", "YES");
        WriteEmissivity(f_, ReadEmissivity(Wiz().ShellWiz.VertExtEmiss));
        WriteCommandEnd(f_);
        // Has to come straight after the wall, because WriteOpenings takes the wall's number from
        // the counter that was just advanced.
        WriteOpenings(s, p, k, o, p.bottom, p.height);
    }

    void WriteBelowGradePiece(const orlimo::ZoneSegment& s, const Piece& p, bool banded, const char* location, int o,
                              int k) {
        const std::string dir = OrientationLongName(o);
        // The piece starts out as wholly underground. The block below moves some or all of it
        // above grade, and for a kOtherSpace it is not entered.
        double below = p.height, above = 0;
        if (in_.spaceKind != kOtherSpace) {
            // Depth of the lowest floor as a negative height, with grade at 0. A multi-level
            // plenum adds its own offset, since it starts above that floor.
            const double D = -(shell_.flrsBelowGrade * shell_.flrToFlr);
            const double base = D + (in_.spaceKind == kMultiLevelPlenum ? in_.baseOffset : 0) + p.bottom;
            const double height = p.height;
            // Less than half a foot above grade is ignored and the piece stays buried. The same
            // margin below grade counts as fully exposed, so neither part of a split is a thin
            // sliver.
            if (base + height >= 0.5) {
                if (base < -0.5) {
                    // The piece crosses grade. With a base of -5 and a height of 9, 5 ft are
                    // written as an underground wall and 4 ft as an exterior wall.
                    below = -base;
                    above = base + height;
                } else {
                    below = 0;
                    above = height;
                }
            }
        }
        if (below > 0) {
            std::string name;
            float effective = 0;
            // Called before Head because it is given the file to write to, and with the counter's
            // present value, which the wall takes right afterwards.
            WriteGroundContactConstruction(f_, &name, &effective, in_.suffix, c_.underground, 6, group_.type,
                                           static_cast<float>(shell_.flrsBelowGrade), &zone_, in_.spaceHeight,
                                           in_.collect, in_.messages, shell_);
            if (name.empty()) NoteMissingConstruction(shell_, 6, in_.collect, in_.messages);
            Head("UNDERGROUND-WALL", Pattern("%s Wall%s.U%d)", dir.c_str(), in_.suffix, c_.underground++));
            Construction(name);
            if (effective > 0) Float("U-EFFECTIVE", effective);
            Place(s, p, banded, location);
            if (p.number == 3) Float("Z", p.bottom);
            // A split wall needs the height of its lower part. An unsplit piece 0 is placed by
            // LOCATION and gets no HEIGHT, while the other pieces are placed by X and Y and do.
            if (above > 0 && below > 0.49)
                Float("HEIGHT", below);
            else if (p.number != 0)
                Float("HEIGHT", p.height);
            WriteCommandEnd(f_);
        }
        if (above > 0) {
            Head("EXTERIOR-WALL", Pattern("%s Wall%s.E%d)", dir.c_str(), in_.suffix, c_.exterior++));
            Construction(Named(zone_.constructions[orlimo::kConsExteriorWall], 0));
            Place(s, p, banded, location);
            // Sets the exposed part on top of the buried one. A wall with nothing buried has no Z
            // here.
            if (below > 0) Float("Z", p.bottom + below);
            Float("HEIGHT", above);
            if (s.shading || in_.severalShells) WriteRawKeyword(f_, "SHADING-SURFACE", "YES");
            WriteEmissivity(f_, ReadEmissivity(Wiz().ShellWiz.VertExtEmiss));
            WriteCommandEnd(f_);
            if (p.number == 0 && below > 0) WriteOpenings(s, p, k, o, 0, above);
        }
    }

    void WriteBandPiece(const orlimo::ZoneSegment& s, const Band& band, const Piece& p, int o) {
        // Leaves before a number is taken, so a suppressed band makes no gap in the interior
        // numbering.
        if (band.suppressed) return;
        Head("INTERIOR-WALL", Pattern("%s Wall%s.I%d)", OrientationLongName(o), in_.suffix, c_.interior++));
        if (!band.neighbour.empty()) {
            WriteStringKeyword(f_, "NEXT-TO", band.neighbour.c_str(), kDoubleQuote);
            if (band.construction.size() > 1) Construction(band.construction);
        } else {
            WriteRawKeyword(f_, "INT-WALL-TYPE", "ADIABATIC");
            // Without a neighbour, a band of kind 1 takes the shell's exterior wall construction
            // and any other kind takes the interior wall's.
            Construction(Default(band.kind == 1 ? 0 : 3));
        }
        Position(s, p.along);
        Float("Z", p.bottom);
        Float("HEIGHT", p.height);
        Float("WIDTH", p.width);
        WriteCommandEnd(f_);
    }

    // The windows and doors of the facet that fall on the piece. Openings
    // belong to the occupied spaces: a plenum's wall piece would otherwise
    // take a clipped copy of the windows of the space below it.
    void WriteOpenings(const orlimo::ZoneSegment& s, const Piece& p, int k, int o, double bottom, double height) {
        if (!in_.occupied || !in_.facets) return;
        // Zone numbers start at 1 and the facet lookup starts at 0. The segment index is passed as
        // it is.
        const CZqWizFacet* facet = in_.facets->GetFacet(in_.zoneNumber - 1, k);
        if (!facet) return;
        // The wall has already advanced the counter, so its own number is one less. Writing
        // another exterior wall before this call would name the openings after the wrong wall.
        const int wallNumber = c_.exterior - 1;
        // The piece's extent along the segment. Together with the height range below, it lets each
        // piece of a cut wall take only the openings that fall on it.
        const float xMin = static_cast<float>(p.number == 0 ? 0 : p.along);
        const float xMax = static_cast<float>(xMin + p.width);
        const float yMin = static_cast<float>(in_.baseOffset + bottom);
        const float yMax = static_cast<float>(yMin + height);
        ProjectionRecord pr;
        std::copy(shell_.overhangDepth, shell_.overhangDepth + 5, pr.overhangDepth);
        std::copy(shell_.finDepth, shell_.finDepth + 5, pr.finDepth);
        pr.overhangDist = shell_.overhangDist;
        pr.finDist = shell_.finDist;
        std::copy(shell_.overhangPresent, shell_.overhangPresent + 3, pr.overhangPresent);
        std::copy(shell_.finsPresent, shell_.finsPresent + 3, pr.finsPresent);
        // The custom door and window dialog stores a customised facet under
        // its zone and the zone segment it lies on (the facet's own numbers),
        // so the placed openings are looked up by those.
        const int segment = facet->m_segment;
        const int floorKind = std::min(std::max(group_.type, 2), 4);
        // Openings placed in the custom dialog replace the facet's own lists. When any handling
        // was done there, the windows and doors below must not be written as well.
        if (WritePlacedOpenings(f_, Compliance() ? 0 : 1, shell_, facet, segment, floorKind, wallNumber, o, pr, 1,
                                in_.suffix, xMin, xMax, yMin, yMax, in_.collect, in_.messages))
            return;
        const std::string dir = OrientationLongName(o);
        int windowNumber = 0, doorNumber = 0;
        const auto& windows = group_.type == kGround ? facet->m_groundWindows : facet->m_windows;
        const int d = facet->m_direction;
        for (const auto& w : windows) {
            const int t = w->m_type;
            // The type indexes three-entry tables of glass, schedules and shading, so anything
            // outside 0 to 2 is skipped before it is used.
            if (!(w->m_height > 0 && w->m_width > 0) || t < 0 || t > 2) continue;
            const float fw = w->m_frameWidth;
            float x = w->m_x, y = w->m_y, width = w->m_width, h = w->m_height;
            // The opening is clipped to the piece through the pointers, so x, y, width and h may
            // differ from the stored window afterwards. The smallest size allowed is the frame on
            // both sides plus half a foot.
            if (!FitOpeningInFacet(&x, &y, &width, &h, fw / 6.0f + 0.5f, xMin, xMax, yMin, yMax)) continue;
            // The glass left inside the frame must have a real size. All tests come before the
            // number is taken, so windows on a wall are numbered without gaps.
            if (!shell_.windowGlassUsed[t] || !(h - fw / 6.0f > 0.01f && width - fw / 6.0f > 0.01f)) continue;
            Head("WINDOW", OpeningName("%s Win%s.E%d.W%d)", dir, wallNumber, ++windowNumber));
            WriteWindowBody(w.get(), x, y, width, h, fw, d);
        }
        // Doors are written for the ground floor group only.
        if (group_.type != kGround) return;
        for (const auto& door : facet->m_doors) {
            if (!(door->m_height > 0 && door->m_width > 0)) continue;
            const float fw = door->m_frameWidth;
            float x = door->m_x, y = 0, width = door->m_width, h = door->m_height;
            if (!FitOpeningInFacet(&x, &y, &width, &h, fw / 6.0f + 1.0f, xMin, xMax, yMin, yMax)) continue;
            const int slot = door->m_slot;
            // A door whose glass type was not written counts as not glass here and goes to the
            // opaque branch, so it still appears as a DOOR.
            const bool glass = door->m_type > 2 && Dmil_DoorTypeIsGlass(door->m_type) && slot >= 0 && slot <= 2 &&
                               shell_.doorGlassUsed[slot];
            if (glass && h - fw / 6.0f > 0.01f && width - fw / 6.0f > 0.01f) {
                Head("WINDOW", OpeningName("%s Door%s.E%d.D%d)", dir, wallNumber, ++doorNumber));
                WriteStringKeyword(f_, "GLASS-TYPE", shell_.doorGlass[slot].c_str(), kDoubleQuote);
                // A glass door is written as a window standing on the floor, moved in by the
                // frame. With a 3 inch frame, a 3 by 7 ft door gives glass 2.5 by 6.5 ft at Y =
                // 0.25.
                Float("X", x + fw / 12.0f);
                Float("Y", fw / 12.0f);
                Float("HEIGHT", h - fw / 6.0f);
                Float("WIDTH", width - fw / 6.0f);
                Float("FRAME-WIDTH", fw / 12.0f);
                if (door->m_frameConductance > 0) Float("FRAME-CONDUCT", door->m_frameConductance);
                Spacer(door->m_spacerType);
                if (Compliance()) {
                    Float("C-GLASS-DOOR", 1);
                    WriteDoorGlassRatings(f_, in_.collect, in_.messages, slot);
                }
                WriteCommandEnd(f_);
            } else if (!glass && h > 0.01f && width > 0.01f) {
                const std::string construction = DoorConstructionName(shell_, slot);
                // An opaque door cannot be written without a construction. The message is given
                // and the door skipped before it takes a number.
                if (construction.empty()) {
                    NoDoorConstruction(shell_, in_.collect, in_.messages);
                    continue;
                }
                Head("DOOR", OpeningName("%s Door%s.E%d.D%d)", dir, wallNumber, ++doorNumber));
                Construction(construction);
                Float("X", x);
                Float("HEIGHT", h);
                Float("WIDTH", width);
                WriteCommandEnd(f_);
            }
        }
    }

    // Works like Pattern but with two numbers. The format must ask for the direction, the suffix,
    // the wall number and the opening's number in that order.
    std::string OpeningName(const char* format, const std::string& dir, int wall, int number) const {
        char buf[256];
        std::snprintf(buf, sizeof buf, format, dir.c_str(), in_.suffix.c_str(), wall, number);
        return buf;
    }

    void Spacer(long type) const {
        // Entry 0 only keeps the index equal to the type. The range test below never lets it be
        // read, and other types write no keyword.
        static const char* const kSpacers[5] = {nullptr, "ALUMINUM", "STEEL", "BUTYL/METAL", "INSULATED"};
        if (type >= 1 && type <= 4) WriteRawKeyword(f_, "SPACER-TYPE", kSpacers[type]);
    }

    // The caller opens the command and this closes it. The caller has also checked that the type
    // is 0 to 2 and that its glass was written, while the direction d is checked here.
    void WriteWindowBody(const CZqWizWindow* w, float x, float y, float width, float h, float fw, int d) {
        const int t = w->m_type;
        WriteStringKeyword(f_, "GLASS-TYPE", shell_.windowGlass[t].c_str(), kDoubleQuote);
        // The frame width is in inches, so fw / 12 is one side in feet and fw / 6 both sides. A 4
        // ft wide window with a 3 inch frame gets an X 0.25 ft further in and a WIDTH of 3.5.
        Float("X", x + fw / 12.0f);
        Float("Y", y + fw / 12.0f);
        Float("HEIGHT", h - fw / 6.0f);
        Float("WIDTH", width - fw / 6.0f);
        Float("FRAME-WIDTH", fw / 12.0f);
        if (w->m_frameConductance > 0) Float("FRAME-CONDUCT", w->m_frameConductance);
        Spacer(w->m_spacerType);
        if (d >= 0 && d <= 4) {
            // An overhang needs both the flag of the window type and a depth for the facet's
            // direction. The fins below follow the same rule, with one depth for left and right.
            if (shell_.overhangPresent[t] && shell_.overhangDepth[d] > 0) {
                Float("OVERHANG-D", shell_.overhangDepth[d]);
                if (shell_.overhangDist > 0) Float("OVERHANG-B", shell_.overhangDist);
            }
            if (shell_.finsPresent[t] && shell_.finDepth[d] > 0) {
                Float("LEFT-FIN-D", shell_.finDepth[d]);
                Float("RIGHT-FIN-D", shell_.finDepth[d]);
                if (shell_.finDist > 0) {
                    Float("LEFT-FIN-A", shell_.finDist);
                    Float("RIGHT-FIN-A", shell_.finDist);
                }
            }
        }
        // A shade schedule for the direction wins over the one for the window type. The latter is
        // written only when the former was not, so SHADING-SCHEDULE appears at most once.
        bool shaded = false;
        if (d >= 0 && d <= 4 && shell_.winShadeWritten && !shell_.winShadeSchedules[d].empty()) {
            WriteStringKeyword(f_, "SHADING-SCHEDULE", shell_.winShadeSchedules[d].c_str(), kDoubleQuote);
            WriteStringKeyword(f_, "VIS-TRANS-SCH", shell_.winShadeSchedules[d].c_str(), kDoubleQuote);
            shaded = true;
        }
        if (!shaded && !shell_.winShadeSch[t].empty())
            WriteStringKeyword(f_, "SHADING-SCHEDULE", shell_.winShadeSch[t].c_str(), kDoubleQuote);
        if (!shell_.winConductSch[t].empty())
            WriteStringKeyword(f_, "CONDUCT-SCHEDULE", shell_.winConductSch[t].c_str(), kDoubleQuote);
        if (!shell_.winMaxSolarSch[t].empty())
            WriteStringKeyword(f_, "MAX-SOLAR-SCH ", shell_.winMaxSolarSch[t].c_str(), kDoubleQuote);
        if (!shell_.winOpenShdSch[t].empty())
            WriteStringKeyword(f_, "OPEN-SHADE-SCH", shell_.winOpenShdSch[t].c_str(), kDoubleQuote);
        if (shell_.winSunCtrlProb[t] > 0) Float("SUN-CTRL-PROB", shell_.winSunCtrlProb[t]);
        if (!shell_.winShadeTypeWord[t].empty()) WriteRawKeyword(f_, "WIN-SHADE-TYPE", shell_.winShadeTypeWord[t].c_str());
        if (Compliance()) WriteWindowGlassRatings(f_, in_.collect, in_.messages, t);
        WriteCommandEnd(f_);
    }

    // --- 2g. walls next to other spaces ----------------------------------------------

    struct Neighbour {
        // One wall to write against one space on the other side. A z or height of 0 means that the
        // keyword is left out and the wall starts at the floor or keeps its full height.
        const char* label;
        int floorGroup;
        double z = 0, height = 0;
    };

    void WriteInteriorSegment(const orlimo::ZoneSegment& s, int k) {
        const int j = s.neighbour;
        // A segment without a usable neighbour on this floor writes nothing, and no number is
        // taken.
        if (j < 0 || j >= shell_.zonesPerFloor) return;
        const orlimo::ZonePolygon* other = shell_.zoning.Zone(j);
        if (!other) return;
        std::vector<Neighbour> entries;
        // A multi-level zone that is open to below counts as an ordinary zone here, because it is
        // modelled floor by floor on both sides of the wall.
        const bool ownML = zone_.multiLevel && !zone_.mlOpenToBelow;
        const bool otherML = other->multiLevel && !other->mlOpenToBelow;
        // Two ordinary zones meet floor by floor, so the wall faces the space of the same kind in
        // the same floor group: occupied to occupied, plenum to plenum.
        if (!ownML && !otherML) {
            const char* label = in_.occupied ? kLabelSpace
                                : in_.topFloor && shell_.hasAttic ? kLabelAttic
                                                                   : kLabelPlenum;
            entries.push_back({label, in_.floorGroupIndex, 0, 0});
        } else if (ownML && !otherML) {
            // A tall space beside ordinary floors needs one wall for each space it passes. Its
            // extent is put on the building's height scale so that it can be compared with every
            // floor group.
            const double base = group_.elevation + in_.baseOffset, top = base + in_.spaceHeight;
            const auto& groups = shell_.floorGroups.groups;
            for (size_t g = 0; g < groups.size(); ++g) {
                const CWizFloorGroup& fg = groups[g];
                if (fg.count <= 0) continue;
                // Top of the occupied part of the group. With an elevation of 0, one floor of 12
                // ft and a 3 ft plenum it is 9, which gives one range from 0 to 9 and another from
                // 9 to 12.
                const double occTop = fg.elevation + fg.count * shell_.flrToFlr - shell_.plenumHeight;
                struct Range {
                    double bottom, top;
                    const char* label;
                };
                std::vector<Range> ranges{{fg.elevation, occTop, kLabelSpace}};
                if (shell_.plenumHeight > 0)
                    ranges.push_back({occTop, occTop + shell_.plenumHeight,
                                      shell_.IsTopFloorGroup(static_cast<int>(g)) && shell_.hasAttic ? kLabelAttic
                                                                                                     : kLabelPlenum});
                for (const Range& r : ranges) {
                    // Height at which the neighbour starts, measured from this space's floor. For
                    // a 30 ft space with its base at 0, the plenum from 9 to 12 gives an offset of
                    // 9 and an overlap of 3.
                    const double offset = std::max(0.0, r.bottom - base);
                    const double overlap = std::min(r.top, top) - (base + offset);
                    // Contacts of less than half a foot are dropped. An offset under 0.1 ft, or an
                    // overlap within 0.1 ft of the full height, is stored as 0 so that no Z or
                    // HEIGHT is written.
                    if (r.top >= base + 0.5 && r.bottom <= top - 0.5 && offset <= in_.spaceHeight - 0.5 &&
                        overlap >= 0.5 && overlap <= in_.spaceHeight)
                        entries.push_back({r.label, static_cast<int>(g), offset >= 0.1 ? offset : 0,
                                           overlap <= in_.spaceHeight - 0.1 ? overlap : 0});
                }
            }
        } else {
            const double base = group_.elevation + in_.baseOffset, top = base + in_.spaceHeight;
            // Height at which the other zone's occupied part ends and its plenum begins, measured
            // from the elevation of the first floor group when there is one.
            const double T = shell_.floorGroups.Count() > 0
                                 ? shell_.floorGroups.groups[0].elevation + other->mlHeights[0]
                                 : other->mlHeights[0];
            const double plenumTop = T + other->plenumHeight;
            // Either the neighbour has no real plenum or its occupied part reaches nearly to the
            // top of this space, so the whole wall faces the occupied part.
            if (!(other->plenumHeight > 0.1) || T + 0.5 >= top) {
                entries.push_back({kLabelMultiLevelSpace, 0, 0, 0});
            } else if (T - 0.5 > base) {
                // The change to the plenum falls within this space's height. With a base of 0, a
                // top of 12, T = 8 and a plenum up to 12, the wall becomes 8 ft against the space
                // and 4 ft at Z 8 against the plenum.
                const double h = T - base;
                if (h >= 0.5) entries.push_back({kLabelMultiLevelSpace, 0, 0, h});
                const double rest = std::min(top, plenumTop) - T;
                if (rest >= 0.5) entries.push_back({kLabelMultiLevelPlenum, 0, h >= 0.5 ? h : 0, rest});
            } else {
                // This space starts at or above the change, within half a foot, so its whole wall
                // faces the neighbour's plenum.
                entries.push_back({kLabelMultiLevelPlenum, 0, 0, 0});
            }
        }
        const std::string dir = OrientationLongName(Orientation(s));
        for (const Neighbour& e : entries) {
            const std::string next = SpaceName(shell_, e.floorGroup, j, e.label);
            Head("INTERIOR-WALL", Pattern("%s Wall%s.I%d)", dir.c_str(), in_.suffix, c_.interior++));
            WriteRawKeyword(f_, "LOCATION", SpaceVertexWord(k + 1));
            std::string construction = Translate(s.construction);
            if (construction.empty()) construction = Default(3);
            Construction(construction);
            if (e.z > 0) Float("Z", e.z);
            if (e.height > 0) Float("HEIGHT", e.height);
            // When no space has the name, NEXT-TO is left out but the wall is still written.
            if (!next.empty()) WriteStringKeyword(f_, "NEXT-TO", next.c_str(), kDoubleQuote);
            WriteCommandEnd(f_);
        }
    }

    // --- 3. roof and ceiling, 4. skylights ------------------------------------------

    void WriteTop() {
        const bool plenum = !in_.occupied;
        const bool mlPlenum = in_.spaceKind == kMultiLevelPlenum;
        const bool mlSpace = in_.spaceKind == kMultiLevelSpace;
        const bool mlWithPlenum = mlSpace && zone_.plenumHeight > 0.1;
        // A plenum under another floor writes no top here. Only the topmost plenum or attic and
        // the multi-level spaces go on.
        if (plenum && !in_.topFloor && !mlPlenum && !mlSpace) return;
        // A multi-level space with its own plenum is open to it through an air wall. It gets no
        // roof here, because the plenum above writes that on its own pass.
        if (mlWithPlenum) {
            if (!in_.aboveName.empty()) {
                // Fetched before Head because the first call in a run writes the construction as a
                // command of its own.
                const std::string air = AirWallConstruction(f_, in_.collect, in_.messages);
                Head("INTERIOR-WALL", Pattern("MLCeilg%s.I%d)", in_.suffix, c_.interior++));
                Construction(air);
                WriteRawKeyword(f_, "INT-WALL-TYPE", "AIR");
                WriteRawKeyword(f_, "LOCATION", "TOP");
                WriteStringKeyword(f_, "NEXT-TO", in_.aboveName.c_str(), kDoubleQuote);
                WriteCommandEnd(f_);
            }
            WriteSkylights();
            return;
        }
        // Under a sloped roof: the top of the space faces the first roof
        // space (the occupied space itself only without attic or plenum).
        const bool underRoof = shell_.hasExposedRoof && shell_.roofZones.size() > 1 &&
                               (in_.topFloor || mlPlenum || mlSpace) && !in_.aboveName.empty() &&
                               (plenum || !(shell_.hasAttic || shell_.plenumHeight >= 0.01f));
        if (underRoof) {
            // The attic floor construction serves an occupied space, or a plenum when there is no
            // attic. A multi-level plenum, an attic, or a shell without that construction gets the
            // open air wall instead.
            const bool floorKind = !mlPlenum && (in_.occupied || !shell_.hasAttic) && ShellConstructionWritten(7);
            // The air wall's construction is written (once) before the wall.
            const std::string construction =
                floorKind ? shell_.consNames[7][2] : AirWallConstruction(f_, in_.collect, in_.messages);
            Head("INTERIOR-WALL", Pattern("UnderRf%s.I%d)", in_.suffix, c_.interior++));
            Construction(construction);
            if (!floorKind) WriteRawKeyword(f_, "INT-WALL-TYPE", "AIR");
            WriteRawKeyword(f_, "LOCATION", "TOP");
            WriteStringKeyword(f_, "NEXT-TO", in_.aboveName.c_str(), kDoubleQuote);
            WriteCommandEnd(f_);
        } else if (!in_.aboveName.empty()) {
            const bool attic = in_.topFloor && shell_.hasAttic;
            const int kind = attic ? 7 : 2;
            // The ceiling is left out altogether when its construction was not written, or on the
            // top floor when the zone's ceiling percentage is exactly 100. The name from Default
            // is therefore certain to exist.
            if (!(in_.topFloor && zone_.ceilingPercent == 100.0) && ShellConstructionWritten(kind)) {
                Head("INTERIOR-WALL", Pattern("Ceiling%s.I%d)", in_.suffix, c_.interior++));
                Construction(Default(kind));
                WriteRawKeyword(f_, "LOCATION", "TOP");
                WriteStringKeyword(f_, "NEXT-TO", in_.aboveName.c_str(), kDoubleQuote);
                WriteCommandEnd(f_);
            }
        } else if (shell_.hasExposedRoof && (in_.topFloor || mlPlenum || mlSpace)) {
            // Reached only when no space is named above, so the top of this space is the roof
            // itself.
            Head("EXTERIOR-WALL", Pattern("Roof%s.E%d)", in_.suffix, c_.exterior++));
            Construction(Named(zone_.constructions[orlimo::kConsRoof], 1));
            WriteRawKeyword(f_, "LOCATION", "TOP");
            if (in_.severalShells) WriteRawKeyword(f_, "SHADING-SURFACE", "YES");
            WriteEmissivity(f_, ReadEmissivity(Wiz().ShellWiz.RoofEmiss));
            WriteCommandEnd(f_);
        }
        if (in_.occupied && (in_.topFloor || mlSpace)) WriteSkylights();
        if (mlPlenum) WriteSkylights();
    }

    // The skylight glass type of the shell ("" when none was written).
    std::string SkylightGlass() const {
        const auto& S = Wiz().ShellWiz;
        int category = -1;
        if (!ZIV_SetDataInteger(S.GlazingCategory, &category)) category = -1;
        // Only categories 98 and 99 give skylight glass: 98 has a fixed name and 99 reads the name
        // from the data. Any other category means that no skylights are written.
        if (category != 98 && category != 99) return std::string();
        std::string name;
        if (category == 98) {
            name = "Skylight GT";
        } else if (!ZIV_SetDataString(S.SkyltGlassType, name) || name.empty()) {
            return std::string();
        }
        // Head adds the affixes to the names of commands, but a name used as a reference does not
        // pass through it, so they have to be added here for the two to match.
        return shell_.skylightGlassUsed ? Affixed(name) : std::string();
    }

    void WriteSkylights() {
        const CSkylightData& sky = shell_.skylights;
        const size_t z = static_cast<size_t>(in_.zoneNumber - 1);
        // Skylights need an exposed roof and a shell without roof zones, besides a layout entry
        // for the zone. Zone numbers start at 1, so the index is one less.
        if (in_.zoneNumber < 1 || z >= sky.zones.size() || !shell_.hasExposedRoof || !shell_.roofZones.empty()) return;
        const CSkylightZone& sz = sky.zones[z];
        // The layout stores lengths in hundredths of a foot: a width of 400 is 4 ft. The corners
        // below are scaled in the same way.
        const double w = sz.width * 0.01, h = sz.height * 0.01;
        if (sz.count <= 0 || !(w > 0.01) || !(h > 0.01)) return;
        const std::string glass = SkylightGlass();
        if (glass.empty()) return;
        const bool above = !in_.aboveName.empty();
        // With a space above, the top of this one is not a roof, so a separate exterior piece is
        // written first to hold the skylights.
        if (above) {
            Head("EXTERIOR-WALL", Pattern("Skylt Roof%s.E%d)", in_.suffix, c_.exterior++));
            // No skylight-roof construction is written anywhere: the roof's serves.
            Construction(Named(zone_.constructions[orlimo::kConsRoof], 1));
            WriteRawKeyword(f_, "LOCATION", "TOP");
            Float("Z", in_.skylightRoofZ);
            WriteCommandEnd(f_);
        }
        const auto& S = Wiz().ShellWiz;
        int domed = 0, diffusing = 0, category = -1;
        ZIV_SetDataInteger(S.SkyltDomed, &domed);
        ZIV_SetDataInteger(S.SkyltDiffusing, &diffusing);
        if (!ZIV_SetDataInteger(S.GlazingCategory, &category)) category = -1;
        float wellDepth = 0, reflect = 0;
        ZIV_SetDataFloat(S.LtWellDepth, &wellDepth);
        for (int i = 0; i < sz.count; ++i) {
            const size_t at = static_cast<size_t>(sz.first) + static_cast<size_t>(i);
            // Stops at the end of the corner list even when the zone's count asks for more, and
            // writes nothing for a negative start.
            if (sz.first < 0 || at >= sky.xy.size()) break;
            // This number appears only in the name. It is the last interior surface when there is
            // a space above, and the last exterior one otherwise.
            const int wall = above ? c_.interior - 1 : c_.exterior - 1;
            char buf[256];
            std::snprintf(buf, sizeof buf, above ? "Skylt%s.I%d.S%d)" : "Skylt%s.E%d.S%d)", in_.suffix.c_str(), wall,
                          c_.skylight++);
            Head("WINDOW", buf);
            WriteStringKeyword(f_, "GLASS-TYPE", glass.c_str(), kDoubleQuote);
            // The layout holds each skylight's lower-left corner in the zone
            // polygon's own coordinates, which are the space's.
            Float("X", sky.xy[at].first * 0.01);
            Float("Y", sky.xy[at].second * 0.01);
            Float("HEIGHT", h);
            Float("WIDTH", w);
            WriteRawKeyword(f_, "WINDOW-TYPE", domed ? "SKYLIGHT-DOMED" : "SKYLIGHT-FLAT");
            WriteRawKeyword(f_, "DIFFUSING-GLASS", diffusing ? "YES" : "NO");
            if (shell_.daylighting && wellDepth > 0) {
                WriteRawKeyword(f_, "LIGHT-WELL", "YES");
                if (ZIV_GetBDDataStatus(S.LtWellDepth) == 7) Float("WELL-DEPTH", wellDepth);
                // The reflectance is held as a percentage and written as a fraction, so 80 becomes
                // 0.8. Values outside 0 to 100 are left out.
                if (ZIV_GetBDDataStatus(S.LtWellInsRefl) == 7 && ZIV_SetDataFloat(S.LtWellInsRefl, &reflect) &&
                    reflect >= 0 && reflect <= 100)
                    Float("WELL-VIS-REFLECT", reflect * 0.01);
            }
            if (in_.defaultMechanism == 1 && in_.kelvoVersion == 0) Float("C-IS-SKYLIGHT", 11);
            if (Compliance()) {
                // SkylightGlass has already turned away all categories but 98 and 99, so the other
                // branch is 98, which takes its product and frame types from the data.
                if (category == 99) {
                    WriteSkylightGlassRatings(f_, in_.collect, in_.messages);
                } else {
                    float v = 0;
                    if (ZIV_SetDataFloat(S.T24SkyltProduct, &v)) Float("C-PRODUCT-TYPE", v);
                    if (ZIV_SetDataFloat(S.T24SkyltFrame, &v)) Float("C-FRAME-TYPE", v);
                }
            }
            WriteCommandEnd(f_);
        }
    }
};

}  // namespace

namespace {
// Keeps its value from one space and shell to the next, so the air wall construction is written
// once for all of them until ResetEnvelopeSection clears it.
bool& AirWallWritten() {
    static bool written = false;
    return written;
}
}  // namespace

// Call it with no command open, since the first call writes a full CONSTRUCTION. The name gets no
// shell affixes, so every shell refers to the same one.
std::string AirWallConstruction(CZqTextFile* file, bool collect, std::string* messages) {
    const char* const name = "Default Air Wall Construction";
    if (!AirWallWritten()) {
        // An open boundary between two spaces: two still-air films of
        // 0.68 h-ft2-F/Btu each, U = 1 / 1.36.
        WriteCommandHead(file, "CONSTRUCTION", name, collect, messages);
        WriteRawKeyword(file, "TYPE", "U-VALUE");
        WriteFloatKeyword(file, "U-VALUE", 0.735f);
        WriteCommandEnd(file);
        AirWallWritten() = true;
    }
    return name;
}

// Has to run before each new output. Otherwise a second file would refer to an air wall
// construction it does not contain, and missing constructions already reported would not be
// reported again.
void ResetEnvelopeSection() {
    AirWallWritten() = false;
    MissingShellConstructions().clear();
}

// Returned by reference to a static list, so the caller can read or clear what has been noted so
// far. Each entry is a shell name with a construction kind.
std::vector<std::pair<std::string, int>>& MissingShellConstructions() {
    static std::vector<std::pair<std::string, int>> missing;
    return missing;
}

// The row order of the table fixes the meaning of the kind numbers used throughout the writer. A
// new kind has to be added at the same place here and in the shell's construction list.
void NoteMissingConstruction(const CVetraShellInfo& shell, int kind, bool collect, std::string* messages) {
    static const char* const kWhat[kConstructionKinds][3] = {
        {"exterior-wall", "ExtConsNumLayers", "ExtConsRValue"},
        {"roof", "RoofConsNumLayers", "RoofConsRValue"},
        {"ceiling", "CeilConsNumLayers", "CeilConsRValue"},
        {"interior-wall", "IntWConsNumLayers", "IntWConsRValue"},
        {"interior-floor", "IFlrConsNumLayers", "IFlrConsRValue"},
        {"ground-floor", "GFlrConsNumLayers", "GFlrConsRValue"},
        {"underground-wall", "UndWConsNumLayers", "UndWConsRComb"},
        {"attic-floor", "AFlrConsNumLayers", "AFlrConsRValue"},
        {"ground-floor slab-edge", "GFSHLConsNumLayers", "GFSHLConsRValue"},
        {"interior-floor slab-edge", "IFSHLConsNumLayers", "IFSHLConsRValue"}};
    if (kind < 0 || kind >= kConstructionKinds) return;
    auto& missing = MissingShellConstructions();
    // Many surfaces can lack the same construction. Matching on shell name and kind keeps that to
    // one message.
    for (const auto& m : missing)
        if (m.first == shell.name && m.second == kind) return;
    missing.emplace_back(shell.name, kind);
    AddConversionMessage(collect, messages,
                         std::string("Error:  Shell '") + shell.name + "' has no " + kWhat[kind][0] +
                             " construction (ShellWiz." + kWhat[kind][1] + ", ShellWiz." + kWhat[kind][2] +
                             "):\n   the surfaces that need it cannot be written whole.");
}

void WriteSpaceEnvelope(const SpaceEnvelopeInput& in, SurfaceCounters& counters) {
    // Without any of these four nothing is written and the counters stay as they are. The
    // constructions, facets and shared walls may be null and are tested where they are used.
    if (!in.file || !in.zone || !in.floorGroup || !in.shell) return;
    EnvelopeWriter(in, counters).Write();
}

}  // namespace bricolar
