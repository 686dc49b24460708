// Step 17 of the conversion: per shell a FLOOR for each floor group with
// floors, and under it the SPACE of every zone with its comment lines,
// loads, infiltration and surfaces, then its plenums or attics and crawl
// spaces; the shell's activity-area summary closes it.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "bricolar/envelope.h"
#include "bricolar/operating_hours.h"
#include "bricolar/space_numbers.h"
#include "bricolar/spaces.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Indexed by occupancy type, 0 to 42, so an entry's position is its code and the order must not
// change: MapOccupancyType returns these same numbers, for instance 22, 23, 24 and 42.
// ActivityComments and OccupancyTypeName check the range before they index.
const char* const kOccupancyNames[43] = {"- undefined -",
                                         "All Others",
                                         "Auditorium",
                                         "Auto Repair Workshop",
                                         "Bank/Financial Institution",
                                         "Bar, Cocktail Lounge and Casino",
                                         "Barber & Beauty Shop",
                                         "Classroom",
                                         "Commercial/Industrial Storage",
                                         "Commercial/Industrial Work-General High Bay",
                                         "Commercial/Industrial Work-General Low Bay",
                                         "Commercial/Industrial Work-Precision",
                                         "Convention, Conference and Meeting Center",
                                         "Corridor, Restroom and Support Area",
                                         "Courtrooms",
                                         "Dining Area",
                                         "Dry Cleaning (Coin Operated)",
                                         "Dry Cleaning (Full Service Commercial)",
                                         "Electrical/Mechanical Room",
                                         "Exercising Centers and Gymansium",
                                         "Exhibit Display Area",
                                         "Grocery Sales Area",
                                         "High-Rise Residential",
                                         "Hotel Function Area",
                                         "Hotel/Motel Guest Room",
                                         "Kitchen and Food Preparation",
                                         "Laundry",
                                         "Library - Reading Area",
                                         "Library - Stacks",
                                         "Lobby - Hotel",
                                         "Lobby - Main Entry and Assembly",
                                         "Lobby - Office Reception/Waiting Room",
                                         "Locker and Dressing Room",
                                         "Mall, Arcade and Atrium",
                                         "Medical and Clinical Care",
                                         "Office",
                                         "Police Station and Fire Station",
                                         "Religious Worship",
                                         "Retail Sales, Wholesale Showroom",
                                         "Smoking Lounge",
                                         "Theater (Motion Picture)",
                                         "Theater (Performance)",
                                         "Unknown"};

// Indexed by schedule type, 0 to 3; WriteSpace relies on 3 being the residential one when it
// splits the building's area. Each text is 14 characters wide, padded with blanks, so the columns
// of the occupancy comment lines stay aligned.
const char* const kScheduleTypes[4] = {"Nonresidential", "Hotel Function", "Hotel Guest Rm", "Residential   "};

const char* const kRule = "$ ----------------------------------------------------------------";


void Line(CZqTextFile* f, const std::string& text) { f->WriteTextAndBreaks(text, 1); }

// An id of zero or less is not looked up and leaves *out untouched, so callers preset the value
// they want for a missing entry.
bool ReadReal(long id, float* out) { return id > 0 && ZIV_SetDataFloat(id, out, 0) != 0; }

// The polygon name of zone k: "Space Polygon n", n counting the polygons
// with vertices as the polygon section numbers them.
std::string SpacePolygonName(const CVetraShellInfo& shell, int zone) {
    int n = 0;
    // Polygon 0 is not a zone: zone k is polygon k + 1. Empty polygons are passed over in the
    // count, so with polygons 1, 2 and 4 filled and 3 empty, zone 3 becomes "Space Polygon 3". The
    // numbering has to match the polygon section, or the space would refer to the wrong outline.
    for (int j = 1; j <= zone + 1 && j < static_cast<int>(shell.zoning.polygons.size()); ++j)
        if (!shell.zoning.polygons[static_cast<size_t>(j)].vertices.empty()) ++n;
    std::string name = FormatText("Space Polygon %d", n);
    shell.affixes.Apply(&name, true, true);
    return name;
}

// The load factors of people, lighting and equipment of a space.
struct LoadFactors {
    // Multipliers on the activity-area loads: 1 leaves a load as it is, and WriteSpace sets all
    // three to 0 for a multi-level plenum.
    double people = 1, lighting = 1, equipment = 1;
};

// Writes one shell. Write runs through the floor groups; WriteFloorGroup writes the FLOOR and then
// its spaces, each of which goes out as a SPACE command followed by its surfaces. Areas and fan
// power collect in ConversionBuildingTotals on the way, and the closing summary reads them back.
// The writer holds references to the state and the shell and owns neither.
class SpaceSectionWriter {
public:
    SpaceSectionWriter(ConversionState& state, CVetraShellInfo& shell, int shellIndex, int shellCount)
        : state_(state), f_(state.file), shell_(shell), shellIndex_(shellIndex), severalShells_(shellCount > 1) {}

    // False when the shell's heights leave its spaces no height.
    bool Write() {
        shell_.Activate();
        // Tested before the first line goes out, so a rejected shell leaves nothing in the file.
        // The comparisons are negated so that a NaN height fails too. Equal heights also fail: 12
        // ft floor to floor with a 3 ft plenum leaves 9 ft, with a 12 ft plenum nothing.
        if (!(shell_.flrToFlr > 0) || !(shell_.plenumHeight < shell_.flrToFlr)) {
            state_.Message(FormatText("Error:  Shell '%s': the plenum height (%g ft) leaves no space below the "
                                      "floor-to-floor height (%g ft); its floors and spaces are not written.",
                                      shell_.name.c_str(), static_cast<double>(shell_.plenumHeight),
                                      static_cast<double>(shell_.flrToFlr)));
            return false;
        }
        BuildingTotals& totals = ConversionBuildingTotals();
        // Activity areas and shell area belong to one shell and restart here. The residential,
        // nonresidential and fan totals run on over all shells; WriteFloorsAndSpaces clears those
        // once.
        std::fill(totals.activityArea, totals.activityArea + kAreaTypes, 0.0);
        totals.shellArea = 0;
        WriteSectionBanner(f_, "FLOOR, SPACE...", "ShellWiz", shell_.name.c_str());
        const auto& groups = shell_.floorGroups.groups;
        for (size_t g = 0; g < groups.size(); ++g)
            if (groups[g].count > 0) WriteFloorGroup(static_cast<int>(g));
        Line(f_, "$----------------------------------------------");
        Line(f_, "$ Activity Area Summary:");
        for (int a = 0; a < kAreaTypes; ++a) {
            // Both areas already include the floor and shell multipliers, so 3600 of 12000 SqFt
            // gives 30.0%. A shell without any counted area shows 0 instead of dividing by zero.
            const double share = totals.shellArea > 0 ? 100.0 * totals.activityArea[a] / totals.shellArea : 0;
            Line(f_, FormatText("$    ActArea %d:%6.1f%% of Bldg, or%7.0f SqFt", a + 1, share, totals.activityArea[a]));
        }
        Line(f_, "$----------------------------------------------");
        f_->WriteNewLine();
        return true;
    }

private:
    ConversionState& state_;
    CZqTextFile* f_;
    CVetraShellInfo& shell_;
    int shellIndex_;
    bool severalShells_;

    const CWizFloorGroup& Group(int g) const { return shell_.floorGroups.groups[static_cast<size_t>(g)]; }
    // Serves both as the height of an ordinary space and as the Z at which the plenum above it
    // starts, which keeps the two stacked without a gap.
    double SpaceHeight() const { return shell_.flrToFlr - shell_.plenumHeight; }
    // A plenum height applies to every floor group, an attic to the top one alone, so a shell can
    // have an attic and no plenums below it.
    bool HasPlenumSpaces(int g) const {
        return shell_.plenumHeight > 0 || (shell_.IsTopFloorGroup(g) && shell_.hasAttic);
    }
    // Whether zone k gets a plenum or attic space on floor group g.
    bool ZoneHasPlenum(int g, int k) const {
        const orlimo::ZonePolygon* z = shell_.zoning.Zone(k);
        if (!z || z->multiLevel || !HasPlenumSpaces(g)) return false;
        // The ceiling percentage counts on the top floor group alone; lower groups get their
        // plenum whatever it says.
        return !(shell_.IsTopFloorGroup(g) && z->ceilingPercent >= 100.0);
    }
    const char* PlenumLabel(int g) const {
        return shell_.IsTopFloorGroup(g) && shell_.hasAttic ? kLabelAttic : kLabelPlenum;
    }
    // Crawl spaces need the ground floor group and a shell with at least two zones per floor;
    // after that either the shell's setting or the zone's own flag is enough.
    bool HasCrawlSpace(int g, int k) const {
        const orlimo::ZonePolygon* z = shell_.zoning.Zone(k);
        return z && Group(g).type == kGround && shell_.zonesPerFloor >= 2 &&
               (shell_.modelCrawlSpaces > 0 || z->crawlSpace);
    }

    // The space under zone k's space on group g (the crawl space, or the
    // plenum or space of the floor group below), "" for none.
    std::string BelowName(int g, int k) const {
        if (HasCrawlSpace(g, k)) return SpaceName(shell_, g, k, kLabelCrawl);
        // Groups without floors are passed over because Write puts out no spaces for them. With
        // groups 0 and 2 filled and 1 empty, a space on group 2 lies on group 0's plenum, or on
        // group 0's space when the zone has no plenum there.
        for (int below = g - 1; below >= 0; --below) {
            if (Group(below).count <= 0) continue;
            if (ZoneHasPlenum(below, k)) return SpaceName(shell_, below, k, PlenumLabel(below));
            return SpaceName(shell_, below, k, kLabelSpace);
        }
        return std::string();
    }

    // Writes the FLOOR command first, then multi-level spaces, ordinary spaces each followed by
    // its crawl space, plenums or attics, and last the roof spaces. The spaces rely on this FLOOR
    // for their position, so it has to precede them.
    void WriteFloorGroup(int g) {
        const CWizFloorGroup& group = Group(g);
        const auto& S = Wiz().ShellWiz;
        std::string floorName;
        if (!shell_.GetAffixedName(floorName, &group)) state_.Message("Error Setting Floor Name!");
        WriteCommandHead(f_, "FLOOR", floorName.c_str(), state_.collect, state_.messages);
        WriteRawKeyword(f_, "SHAPE", "POLYGON");
        // The name carries no floor group number: all floor groups of a shell share one outline
        // polygon.
        std::string polygon = "Floor Polygon";
        shell_.affixes.Apply(&polygon, true, true);
        WriteStringKeyword(f_, "POLYGON", polygon.c_str(), kDoubleQuote);
        if (shell_.bldgAzimuth != 0) WriteFloatKeyword(f_, "AZIMUTH", shell_.bldgAzimuth);
        WriteFloatKeyword(f_, "FLOOR-HEIGHT", shell_.flrToFlr);
        WriteFloatKeyword(f_, "SPACE-HEIGHT", static_cast<float>(SpaceHeight()));
        float x = 0, y = 0, z = 0;
        ReadReal(S.BldgX, &x);
        ReadReal(S.BldgY, &y);
        ReadReal(S.BldgZ, &z);
        // The building's base Z plus the group's own elevation. Entries that ReadReal can't read
        // stay 0, and zero coordinates are left out of the command.
        const float elevation = z + static_cast<float>(group.elevation);
        if (x != 0) WriteFloatKeyword(f_, "X", x);
        if (y != 0) WriteFloatKeyword(f_, "Y", y);
        if (elevation != 0) WriteFloatKeyword(f_, "Z", elevation);
        // One FLOOR stands for all floors of the group in all copies of the shell: 3 floors in a
        // shell with multiplier 2 give 6. WriteSpace uses the same product for the area totals, so
        // both must change together.
        if (group.count > 1 || shell_.shellMult != 1)
            WriteFloatKeyword(f_, "MULTIPLIER", static_cast<float>(group.count * shell_.shellMult));
        WriteCommandEnd(f_);

        // The smaller of the two counts keeps every k below within the zones that the zoning
        // really has.
        const int zones = std::min(shell_.zonesPerFloor, shell_.zoning.NumZones());
        // Multi-level zones are written once, on the shell's first floor group.
        if (g == 0 && shell_.mlOwnSpaces > 0)
            for (int k = 0; k < zones; ++k) {
                const orlimo::ZonePolygon* zone = shell_.zoning.Zone(k);
                // A zone open to the space below gets no space of its own.
                if (!zone || !zone->multiLevel || zone->mlOpenToBelow) continue;
                WriteSpace(g, k, kMultiLevelSpace);
                // WriteSpace tests the same 0.1 limit when it names the space above a multi-level
                // space. If the limits differed, surfaces could refer to a plenum that was not
                // written.
                if (zone->plenumHeight > 0.1) WriteSpace(g, k, kMultiLevelPlenum);
            }
        for (int k = 0; k < zones; ++k) {
            const orlimo::ZonePolygon* zone = shell_.zoning.Zone(k);
            if (!zone || zone->multiLevel) continue;
            WriteSpace(g, k, kOtherSpace);
            if (HasCrawlSpace(g, k)) WriteCrawlSpace(g, k);
        }
        // A separate pass, so the group's ordinary spaces are all in the file before the plenums
        // that name them as the space below.
        for (int k = 0; k < zones; ++k)
            if (ZoneHasPlenum(g, k)) WritePlenum(g, k);
        // The spaces under the sloped roof, over the top floor group.
        if (shell_.IsTopFloorGroup(g) && HasRoofSpaces())
            for (size_t r = 1; r < shell_.roofZones.size(); ++r) WriteRoofSpace(g, static_cast<int>(r));
    }

    // A shell with an exposed roof and roof zones past the first (the roof
    // floor) has spaces under its roof; the top floor's surfaces face the
    // first of them.
    bool HasRoofSpaces() const { return shell_.hasExposedRoof && shell_.roofZones.size() > 1; }
    // Roof zone 0 is the roof floor, so the first space under the roof has index 1.
    std::string FirstRoofSpace(int g) const { return SpaceName(shell_, g, 1, kLabelRoof); }

    // A roof zone's space (roof zone r >= 1) and its roof surfaces: gables and
    // soffits of the exterior-wall construction, roof planes of the roof's.
    void WriteRoofSpace(int g, int r) {
        CRoofZone& rz = *shell_.roofZones[static_cast<size_t>(r)];
        std::string label;
        const std::string name = SpaceName(shell_, g, r, kLabelRoof, &label);
        if (name.empty()) return;
        std::string polygon = rz.PolyName();
        // A roof zone without a polygon name falls back to a numbered one, counted from 1: roof
        // zone 1 gives "Roof Polygon 2".
        if (polygon.empty()) {
            polygon = FormatText("Roof Polygon %d", r + 1);
            shell_.affixes.Apply(&polygon, true, true);
        }
        const auto& S = Wiz().ShellWiz;
        WriteCommandHead(f_, "SPACE", name.c_str(), state_.collect, state_.messages);
        WriteRawKeyword(f_, "SHAPE", "POLYGON");
        WriteStringKeyword(f_, "POLYGON", polygon.c_str(), kDoubleQuote);
        WriteRawKeyword(f_, "LOCATION", "FLOOR-V1");
        WriteFloatKeyword(f_, "X", 0);
        WriteFloatKeyword(f_, "Y", 0);
        // The roof space sits on the top floor's ceiling.
        if (shell_.flrToFlr != 0) WriteFloatKeyword(f_, "Z", shell_.flrToFlr);
        WriteFloatKeyword(f_, "AZIMUTH", 0);
        WriteFloatKeyword(f_, "HEIGHT", static_cast<float>(rz.GetPeakHeight()));
        WriteFloatKeyword(f_, "VOLUME", static_cast<float>(rz.GetVolumeUnderRoofZone()));
        WriteRawKeyword(f_, "ZONE-TYPE", "UNCONDITIONED");
        // The -1 values mark entries that were not read, and the choice below tests for them.
        int method = -1;
        float values[3] = {-1, -1, -1};
        ZIV_SetDataInteger(S.RoofSpaceInfMeth, &method);
        for (int i = 0; i < 3; ++i) ZIV_SetDataFloat(S.RoofSpaceInfil + i, &values[i]);
        // Method 3 writes the three values as residential coefficients, and method 0 writes the
        // first as air changes per hour. Other cases with a value go through
        // WriteSpaceInfiltration, which, given no zone and no record but perimeter true, takes the
        // shell's perimeter method and amount, with the gables as exterior wall. Without a value
        // no infiltration is written.
        if (method == 3) {
            WriteRawKeyword(f_, "INF-METHOD", "RESIDENTIAL");
            WriteFloatListKeyword(f_, "RES-INF-COEF", values, 3, false, 4, kNoDefault);
        } else if (method == 0 && values[0] >= 0) {
            WriteRawKeyword(f_, "INF-METHOD", "AIR-CHANGE");
            WriteFloatKeyword(f_, "AIR-CHANGES/HR", values[0]);
        } else if (values[0] != -1) {
            WriteSpaceInfiltration(f_, nullptr, shell_, nullptr, nullptr, rz.GetPolyArea(), rz.GetVolumeUnderRoofZone(),
                                   rz.GetSumOfGableAreas(), std::string(), true, nullptr);
        }
        WriteCommandEnd(f_);
        float emissivity = -1;
        // A failed read is set back to -1, which the test further down takes as no emissivity
        // given.
        if (!ZIV_SetDataFloat(S.RoofEmiss, &emissivity)) emissivity = -1;
        int number = 0;
        for (int n = 0; n < rz.NumSurfaces(); ++n) {
            CRoofSurface* surface = rz.GetSurface(n);
            // A surface without an outline (or whose polygon was not
            // written) has nothing to place.
            if (!surface || surface->m_values.empty() || surface->NumPolyVertices() < 3 || surface->m_polyName.empty())
                continue;
            const double tilt = surface->m_values[0];
            // The tilt in degrees decides what the surface is: 90 is a gable, 180 a soffit, and
            // anything else a roof plane. The small tolerance absorbs rounding in the computed
            // tilt.
            const bool gable = std::fabs(tilt - 90) <= 1e-6, soffit = std::fabs(tilt - 180) <= 1e-6;
            // The number goes up here, after the skips above, so the names run 1, 2, 3 without
            // gaps across gables, soffits and roof planes of this roof space.
            std::string wall = FormatText(gable ? "Gable%s.E%d)" : soffit ? "Soffet%s.E%d)" : "Roof%s.E%d)",
                                          label.c_str(), ++number);
            shell_.affixes.Apply(&wall, true, true);
            const int kind = gable || soffit ? 0 : 1;  // exterior wall, roof
            WriteCommandHead(f_, "EXTERIOR-WALL", wall.c_str(), state_.collect, state_.messages);
            // A construction that was not written is noted rather than named, since a reference to
            // it could not be resolved.
            if (ShellConstructionWritten(kind))
                WriteStringKeyword(f_, "CONSTRUCTION", shell_.consNames[kind][2].c_str(), kDoubleQuote);
            else
                NoteMissingConstruction(shell_, kind, state_.collect, state_.messages);
            WriteStringKeyword(f_, "POLYGON", surface->m_polyName.c_str(), kDoubleQuote);
            WriteFloatKeyword(f_, "AZIMUTH", surface->Azimuth());
            WriteFloatKeyword(f_, "TILT", static_cast<float>(tilt));
            if (!soffit) WriteRawKeyword(f_, "SHADING-SURFACE", "YES");
            // The plan point of the surface's first vertex (its eave or
            // gable foot), in the roof space's coordinates.
            const Roof3DPoint at = surface->NumVertices() > 0 ? surface->GetEdgePoint1()
                                   : !surface->m_lines.empty() ? surface->m_lines[0].from
                                                               : Roof3DPoint();
            WriteFloatKeyword(f_, "X", static_cast<float>(at.x));
            WriteFloatKeyword(f_, "Y", static_cast<float>(at.y));
            WriteFloatKeyword(f_, "Z", 0);
            // Roof planes alone get the keyword, and a value within 0.001 of 0.9 is treated as
            // equal to it and left out.
            if (!gable && !soffit && emissivity >= 0 && std::fabs(emissivity - 0.9f) > 0.001f)
                WriteFloatKeyword(f_, "OUTSIDE-EMISS", emissivity);
            WriteCommandEnd(f_);
        }
    }

    // The activity-area comment lines and the description of the largest share.
    std::string ActivityComments(const CZqWizAASpace* record, double area) {
        // The caller runs this before it opens the SPACE command, so these lines stand above it.
        // Without a record or areas one error comment goes out and the description is empty, which
        // makes WriteSpace omit the activity keyword.
        if (!record || record->AreaCount() == 0) {
            Line(f_, "$ Error retrieving Activity Area info!");
            return std::string();
        }
        // Starting best below zero lets the first area count as the largest even with fraction 0.
        // On a tie the earlier area stays.
        double shareSum = 0, areaSum = 0, best = -1;
        const CWizActivityArea* largest = nullptr;
        for (int i = 0; i < record->AreaCount(); ++i) {
            const CZqWizAASpace::ZoneArea& a = *record->Area(i);
            const double part = area * a.fraction;
            // The share of the whole activity area that lies in this space: a 1000 SqFt space with
            // fraction 0.6 holds 600 SqFt, which is 20% of an activity area of 3000 SqFt.
            const double ofArea = a.area->m_area > 0 ? 100.0 * part / a.area->m_area : 0;
            Line(f_, FormatText("$ ActArea %d:%7.2f%% of Space,%7.2f%% of ActArea, or%8.1f SqFt", a.area->m_index + 1,
                            100.0 * a.fraction, ofArea, part));
            shareSum += 100.0 * a.fraction;
            areaSum += part;
            if (a.fraction > best) {
                best = a.fraction;
                largest = a.area;
            }
        }
        Line(f_, kRule);
        Line(f_, FormatText("$ AA Sum   :%7.2f%%                                 %8.1f SqFt", shareSum, areaSum));
        if (!largest) return std::string();
        std::string text = largest->m_abbreviation;
        // The abbreviation comes first, then the occupancy name. Type 0 is left out so that "-
        // undefined -" does not end up as a description.
        if (text.empty() && largest->m_occType >= 1 && largest->m_occType <= 42) text = kOccupancyNames[largest->m_occType];
        if (text.empty()) return text;
        // Above 95% the name stands alone. Below that the share is added, so an office with 0.6 of
        // the space reads "Office (60%)".
        return best > 0.95 ? text : FormatText("%s (%.0f%%)", text.c_str(), best * 100.0);
    }

    // A schedule name, or the fallback when it is empty.
    static const std::string& OrElse(const std::string& name, const std::string& fallback) {
        // Returns a reference to one of its arguments. Both must outlive the result, because
        // WriteDetailedEquipment keeps its address; passing a temporary string would leave it
        // dangling.
        return name.empty() ? fallback : name;
    }

    // The operating-hours schedule of the record (simple mode), "" when none.
    static std::string Operating(CZqWizAASpace* record, int which) {
        if (!record) return std::string();
        const CWizOperAnnualSchedule* s = ZoneOperatingSchedules(record, which);
        return s && s->PeriodCount() > 0 ? s->m_name : std::string();
    }

    // Writes people, lighting and equipment in one of two modes; without a record nothing is
    // written. The lambda W reads area-weighted values by code, and the keyword beside each call
    // shows where a code ends up.
    void WriteLoads(CZqWizAASpace* record, double area, const LoadFactors& lf, const std::string& name) {
        if (!record) return;
        const auto W = [&](int code) { return record->WeightedSum(code, 0); };
        const double perPerson = W(0) * lf.people;
        // The people keywords need more than 1 SqFt per person. A people factor of 0 brings the
        // product to 0 and so leaves out all of them, the schedule included.
        if (perPerson > 1) {
            WriteFloatKeyword(f_, "AREA/PERSON", static_cast<float>(perPerson));
            WriteFloatKeyword(f_, "PEOPLE-HG-SENS", static_cast<float>(W(5)));
            WriteFloatKeyword(f_, "PEOPLE-HG-LAT", static_cast<float>(W(6)));
        }
        const auto schedule = [&](const char* keyword, const std::string& s) {
            if (!s.empty()) WriteStringKeyword(f_, keyword, s.c_str(), kDoubleQuote);
        };
        // Detailed mode reads other load codes than simple mode and takes schedules from the
        // record or, failing that, from the shell's building schedules. It returns early because
        // the simple branch would write the same keywords a second time from the operating hours.
        if (state_.enduseDetails > 0) {
            const std::string* building = shell_.buildingLoadSchedules;
            if (perPerson > 1) schedule("PEOPLE-SCHEDULE", OrElse(record->m_mix[0].m_scheduleName, building[0]));
            WriteDetailedEquipment(record, area, lf);
            WriteEndUseLine(record, area, name);
            WriteFloatKeyword(f_, "LIGHTING-W/AREA", static_cast<float>(W(14) * lf.lighting));
            schedule("LIGHTING-SCHEDUL", OrElse(record->m_mix[1].m_scheduleName, building[1]));
            if (W(19) > 0) {
                WriteFloatKeyword(f_, "TASK-LT-W/AREA", static_cast<float>(W(19)));
                schedule("TASK-LIGHT-SCH", building[4]);
            }
            return;
        }
        if (perPerson > 1) schedule("PEOPLE-SCHEDULE", Operating(record, kZoneOccupancy));
        WriteFloatKeyword(f_, "LIGHTING-W/AREA", static_cast<float>(W(2) * lf.lighting));
        if (W(3) > 0) WriteFloatKeyword(f_, "TASK-LT-W/AREA", static_cast<float>(W(3)));
        WriteFloatKeyword(f_, "EQUIPMENT-W/AREA", static_cast<float>(W(4) * lf.equipment));
        schedule("LIGHTING-SCHEDUL", Operating(record, kZoneLighting));
        if (W(3) > 0) schedule("TASK-LIGHT-SCH", Operating(record, kZoneLighting));
        schedule("EQUIP-SCHEDULE", Operating(record, kZoneEquipment));
    }

    void WriteDetailedEquipment(CZqWizAASpace* record, double area, const LoadFactors& lf) {
        const auto W = [&](int code) { return record->WeightedSum(code, 0); };
        const double process = W(20) + W(21) + W(22);
        // The position in this array is the position in the written lists: the sensible, latent
        // and schedule arrays below use the same five places, so a change of order has to be made
        // in all of them.
        const double loads[5] = {W(9), W(11), W(13), W(28), process};
        int n = 0;
        // Keeps everything up to the last positive load. Loads 0.5, 0, 1.2, 0, 0 give n = 3: the
        // zero in the middle stays to hold its place and the two at the end are dropped. Without
        // any load the equipment keywords are left out.
        for (int i = 0; i < 5; ++i)
            if (loads[i] * lf.equipment > 0) n = i + 1;
        if (n > 0) {
            float values[5], sensible[5], latent[5];
            // The mean of the three process fractions weighted by their loads: 1 at 0.5 and 3 at
            // 0.9 give (0.5 + 2.7) / 4 = 0.8. With no process load the value is 1.0, which avoids
            // dividing by zero.
            const double processSensible =
                process > 0 ? (W(22) * W(24) + W(20) * W(34) + W(21) * W(35)) / process : 1.0;
            const double sens[5] = {W(29), W(15), 1.0, W(33), processSensible};
            const double lat[5] = {W(31), W(17), 0.0, 0.0, process > 0 ? W(22) * W(26) / process : 0.0};
            StringList schedules;
            // The zone group's schedule of each entry, else the building's
            // (misc, cooking, office equipment, self-contained refrigeration,
            // process).
            const std::string* load = shell_.buildingLoadSchedules;
            // From here to the end of this block the name process means the schedule array and
            // hides the load sum declared above, so anything that needs the sum has to be computed
            // before this line.
            const std::string* process = shell_.buildingProcessSchedules;
            const std::string* names[5] = {&OrElse(record->m_mix[2].m_scheduleName, process[1]),
                                           &OrElse(record->m_mix[3].m_scheduleName, process[0]),
                                           &OrElse(record->m_mix[2].m_scheduleName, load[2]),
                                           &OrElse(record->m_mix[2].m_scheduleName, load[3]),
                                           &OrElse(record->m_elecProcessSchedule, process[4])};
            // An entry without load and without a schedule borrows the
            // schedule of the last entry (which has a load): it scales 0.
            const std::string& filler = *names[n - 1];
            bool allNamed = true, fractionsOk = true;
            for (int i = 0; i < n; ++i) {
                values[i] = static_cast<float>(loads[i] * lf.equipment);
                sensible[i] = static_cast<float>(sens[i]);
                latent[i] = static_cast<float>(lat[i]);
                schedules.push_back(names[i]->empty() && !(values[i] > 0) ? filler : *names[i]);
                allNamed = allNamed && !schedules.back().empty();
                // The tolerance of 0.0001 accepts rounding. A single fraction outside 0 to 1 drops
                // both the sensible and the latent list, so they are written together or not at
                // all.
                fractionsOk = fractionsOk && sens[i] >= -0.0001 && sens[i] <= 1.0001 && lat[i] >= -0.0001 &&
                              lat[i] <= 1.0001;
            }
            WriteFloatListKeyword(f_, "EQUIPMENT-W/AREA", values, n, false, 3, kNoDefault);
            // A list of schedules with a gap would name no schedule there.
            if (allNamed) WriteQuotedArrayKeyword(f_, "EQUIP-SCHEDULE", &schedules, n, kMarkNone);
            if (fractionsOk) {
                WriteFloatListKeyword(f_, "EQUIP-SENSIBLE", sensible, n, false, 2, kNoDefault);
                WriteFloatListKeyword(f_, "EQUIP-LATENT", latent, n, false, 2, kNoDefault);
            }
        }
        const double misc = W(10), cooking = W(12), gasProcess = W(23), gas = misc + cooking + gasProcess;
        // The fuel loads are merged into one source, whose power is the total for the space, area
        // times load, unlike the electric loads, which are written per area.
        if (gas > 0) {
            const char* source = "GAS";
            // The shell's process load type matters when the source is practically all process
            // load. With miscellaneous or cooking load present, or with type 2, the source stays
            // GAS.
            if (shell_.prcBTULoadType != 2 && misc + cooking < 0.001) {
                if (shell_.prcBTULoadType == 1) source = "ELECTRIC";
                if (shell_.prcBTULoadType == 3) source = "HOT-WATER";
                if (shell_.prcBTULoadType == 4) source = "PROCESS";
            }
            WriteRawKeyword(f_, "SOURCE-TYPE", source);
            WriteFloatKeyword(f_, "SOURCE-POWER", static_cast<float>(area * gas));
            if (!record->m_gasProcessSchedule.empty())
                WriteStringKeyword(f_, "SOURCE-SCHEDULE", record->m_gasProcessSchedule.c_str(), kDoubleQuote);
            const double s1 = W(30), s2 = W(16), s3 = W(25);
            const auto in01 = [](double v) { return v >= 0 && v <= 1; };
            // The load-weighted mean of the sensible fractions: loads 1 at 0.5 and 3 at 0.3 give
            // 1.4 / 4 = 0.35. All three fractions must lie within 0 to 1, even one whose load is
            // 0, or the keyword is left out.
            if (in01(s1) && in01(s2) && in01(s3))
                WriteFloatKeyword(f_, "SOURCE-SENSIBLE", static_cast<float>((misc * s1 + cooking * s2 + gasProcess * s3) / gas));
        }
        if (state_.ComplianceOn()) {
            const float kw[3] = {static_cast<float>(W(20)), static_cast<float>(W(21)), static_cast<float>(W(22))};
            const float btuh[3] = {static_cast<float>(misc), static_cast<float>(cooking), static_cast<float>(gasProcess)};
            WriteFloatListKeyword(f_, "C-SUB-SRC-KW", kw, 3, false, 4, kNoDefault);
            WriteFloatListKeyword(f_, "C-SUB-SRC-BTUH", btuh, 3, false, 4, kNoDefault);
        }
    }

    // Defined below the class because its body needs TheEndUseFile.
    void WriteEndUseLine(CZqWizAASpace* record, double area, const std::string& name);

    void WritePosition(const orlimo::ZonePolygon& zone) {
        // A negative vertex index means the zone is placed by its own azimuth and coordinates,
        // with zeros left out. Otherwise the space sits on a floor polygon vertex, and the index
        // from 0 becomes a number from 1: index 0 gives FLOOR-V1.
        if (zone.firstFloorVertex < 0) {
            if (zone.posAzimuth != 0) WriteFloatKeyword(f_, "AZIMUTH", static_cast<float>(zone.posAzimuth));
            if (zone.posX != 0) WriteFloatKeyword(f_, "X", static_cast<float>(zone.posX));
            if (zone.posY != 0) WriteFloatKeyword(f_, "Y", static_cast<float>(zone.posY));
        } else {
            WriteRawKeyword(f_, "LOCATION", FormatText("FLOOR-V%d", zone.firstFloorVertex + 1).c_str());
        }
    }

    // The compliance keywords of a space's occupancy.
    void WriteComplianceAreas(CZqWizAASpace* record, double area) {
        if (!state_.ComplianceOn()) return;
        std::vector<OccupancyEntry> entries;
        if (record)
            for (int i = 0; i < record->AreaCount(); ++i) {
                const CZqWizAASpace::ZoneArea& a = *record->Area(i);
                entries.push_back({a.area->m_schedType, a.area->m_occType, area * a.fraction});
            }
        // Without activity areas there is no occupancy to name, so the whole space goes out as one
        // sub-area and the other two keywords are omitted.
        if (entries.empty()) {
            const float a = static_cast<float>(area);
            WriteFloatListKeyword(f_, "C-SUB-AREA", &a, 1, false, 2, kNoDefault);
            return;
        }
        std::vector<int> occ;
        std::vector<float> areas;
        for (const OccupancyEntry& e : entries) {
            occ.push_back(e.occupancyType);
            areas.push_back(static_cast<float>(e.area));
        }
        // One schedule type covers the whole space and comes from the first entry, while the
        // occupancy and area lists hold one value for each entry in the same order.
        WriteFloatKeyword(f_, "C-SCHEDULE-TYPE", static_cast<float>(entries[0].scheduleType));
        WriteIntListKeyword(f_, "C-OCC-TYPE", occ.data(), static_cast<int>(occ.size()));
        WriteFloatListKeyword(f_, "C-SUB-AREA", areas.data(), static_cast<int>(areas.size()), false, 2, kNoDefault);
    }

    // Writes an ordinary space, a multi-level space or a multi-level plenum, as kind says. The
    // order matters: comment lines, the SPACE command with its keywords up to WriteCommandEnd,
    // then totals, and last the surfaces, which belong to the space just written. An empty name
    // means there is no such space, and nothing is written or counted.
    void WriteSpace(int g, int k, int kind) {
        const CWizFloorGroup& group = Group(g);
        const orlimo::ZonePolygon& zone = *shell_.zoning.Zone(k);
        const char* label = kind == kMultiLevelSpace   ? kLabelMultiLevelSpace
                            : kind == kMultiLevelPlenum ? kLabelMultiLevelPlenum
                                                        : kLabelSpace;
        std::string suffix;
        const std::string name = SpaceName(shell_, g, k, label, &suffix);
        if (name.empty()) return;
        // This can be null, for a zone without a mapped zone group; the code below tests it before
        // each use or hands it to methods that do.
        CZqWizAASpace* record = shell_.MappedZoneGroup(group.type, k);
        const double area = std::fabs(orlimo::PolygonArea(zone.vertices));
        const double height = kind == kMultiLevelSpace    ? zone.mlHeights[0]
                              : kind == kMultiLevelPlenum ? zone.plenumHeight
                                                          : SpaceHeight();
        const bool perimeter = k < static_cast<int>(shell_.zoneIsPerim.size()) &&
                               shell_.zoneIsPerim[static_cast<size_t>(k)] != 0;
        const std::string description = ActivityComments(record, area);
        if (state_.ComplianceOn() && record) {
            std::vector<OccupancyEntry> entries;
            for (int i = 0; i < record->AreaCount(); ++i) {
                const CZqWizAASpace::ZoneArea& a = *record->Area(i);
                entries.push_back({a.area->m_schedType, a.area->m_occType, area * a.fraction});
            }
            // A false result means the mix of schedule types is too even for one to stand for the
            // space, so the name is collected in the state's review list.
            if (!ReviewOccupancyTypes(&entries, f_)) state_.occupancyReview.push_back(name);
        }
        WriteCommandHead(f_, "SPACE", name.c_str(), state_.collect, state_.messages);
        WriteRawKeyword(f_, "SHAPE", "POLYGON");
        WriteStringKeyword(f_, "POLYGON", SpacePolygonName(shell_, k).c_str(), kDoubleQuote);
        bool conditioned = true;  // a SPACE without ZONE-TYPE is conditioned
        if (kind == kMultiLevelPlenum) {
            WriteRawKeyword(f_, "ZONE-TYPE", "PLENUM");
            conditioned = false;
        } else if (kind == kMultiLevelSpace) {
            conditioned = zone.kind != orlimo::kZoneUnconditioned;
            WriteRawKeyword(f_, "ZONE-TYPE", conditioned ? "CONDITIONED" : "UNCONDITIONED");
        } else if (record) {
            // Only these three words are written. Any other text leaves the keyword out, and the
            // space then counts as conditioned, as the default above says.
            const std::string& t = record->m_occZoneType;
            if (t == "CONDITIONED" || t == "UNCONDITIONED" || t == "PLENUM") WriteRawKeyword(f_, "ZONE-TYPE", t.c_str());
            conditioned = t != "UNCONDITIONED" && t != "PLENUM";
        }
        // The water heaters stand in the first conditioned space written (the
        // wizard data names no room for them): every location code finds it.
        if (conditioned && state_.heaterSpaces[0].empty()) state_.heaterSpaces[0] = name;
        // A temperature of -99 stands for none given; the tolerance is there because it is stored
        // as a float.
        if (record && std::fabs(record->m_temperature + 99.0f) > 0.01f)
            WriteFloatKeyword(f_, "TEMPERATURE", record->m_temperature);
        if (!description.empty() && description.size() <= 32 && state_.kelvoVersion == 0)
            WriteStringKeyword(f_, "C-ACTIVITY-DESC", description.c_str(), kDoubleQuote);
        WritePosition(zone);
        if (kind == kMultiLevelPlenum) WriteFloatKeyword(f_, "Z", static_cast<float>(zone.plenumElevation));
        WriteFloatKeyword(f_, "HEIGHT", static_cast<float>(height));
        const bool top = shell_.IsTopFloorGroup(g);
        // An ordinary space qualifies, but a multi-level space does so only without a plenum over
        // it, since a plenum would lie between it and the roof. Floor groups of the types up to
        // kOtherBelow are left out, and the zone must have glazing.
        if (shell_.daylighting && group.type > kOtherBelow &&
            (kind == kOtherSpace || (kind == kMultiLevelSpace && !(zone.plenumHeight > 0.1)))) {
            const orlimo::ZonePolygon* footprint = shell_.zoning.Outline();
            if (ZoneHasGlazing(zone, group, 1, top, k + 1, ShellFacetList(shellIndex_), shell_.skylights, shell_,
                               footprint)) {
                int levelZones = ZIV_GetNumElements(Wiz().ShellWiz.DayltZones);
                // The dictionary entry holds three elements for each level zone, so 60 elements
                // make 20. Without elements 20 is assumed.
                levelZones = levelZones > 0 ? levelZones / 3 : 20;
                WriteDaylightingKeywords(f_, group, top, k, state_.collect, state_.messages, levelZones);
            }
        }
        LoadFactors lf;
        // With zero factors the people keywords disappear, lighting is written as 0, and equipment
        // is 0 in simple mode and left out in detailed mode.
        if (kind == kMultiLevelPlenum) lf = {0, 0, 0};
        WriteLoads(record, area, lf, name);
        double fan = 0;
        const CWizHVACSystem* system = record ? ConversionSystems().FindByZoneGroup(record->m_zoneGroup) : nullptr;
        std::string infSchedule;
        // A schedule from the HVAC system comes first. In simple mode the operating hours fill in
        // when the system gives none; in detailed mode the schedule may stay empty, and no
        // INF-SCHEDULE is written.
        if (system && record) system->GetZoneGroupInfSchedule(&infSchedule, record->m_zoneGroup, perimeter);
        // Simple mode: the zone group's own infiltration multipliers.
        if (infSchedule.empty() && state_.enduseDetails <= 0) infSchedule = Operating(record, kZoneInfiltration);
        WriteSpaceInfiltration(f_, &zone, shell_, record, system, area, area * height,
                               ExteriorPerimeterLength(zone) * height, infSchedule, perimeter, &fan);
        if (kind != kMultiLevelPlenum) WriteComplianceAreas(record, area);
        WriteCommandEnd(f_);

        // Totals.
        const double multiplier = group.count * shell_.shellMult;
        BuildingTotals& totals = ConversionBuildingTotals();
        // One space stands for all its copies, so its fan power is multiplied like its area; the
        // factor 0.001 turns watts into kilowatts.
        totals.ventilationFanKW += fan * multiplier * 0.001;
        // A multi-level plenum covers the same plan area as the space below it, so counting it
        // would count that area twice.
        if (kind != kMultiLevelPlenum) {
            totals.shellArea += area * multiplier;
            if (record)
                for (int i = 0; i < record->AreaCount(); ++i) {
                    const CZqWizAASpace::ZoneArea& a = *record->Area(i);
                    const double part = area * a.fraction * multiplier;
                    // An index outside the array is left out of the activity summary, but the area
                    // still goes into the residential or nonresidential total. For example, 1000
                    // SqFt at fraction 0.6 with multiplier 6 adds 3600.
                    if (a.area->m_index >= 0 && a.area->m_index < kAreaTypes) totals.activityArea[a.area->m_index] += part;
                    (a.area->m_schedType == 3 ? totals.residentialArea : totals.nonResidentialArea) += part;
                }
            else
                totals.nonResidentialArea += area * multiplier;
        }
        if (kind != kOtherSpace) RegisterSpecial(g, k, label);

        SpaceEnvelopeInput in = EnvelopeInput(g, k, suffix, name, height);
        in.occupied = kind != kMultiLevelPlenum;
        in.spaceKind = kind;
        // The names of the spaces above and below let the envelope writer connect floors and
        // ceilings to them. They must follow the same conditions that decide whether those spaces
        // are written; a name left empty stands for no neighbour.
        if (kind == kOtherSpace) {
            in.belowName = BelowName(g, k);
            if (ZoneHasPlenum(g, k)) in.aboveName = SpaceName(shell_, g, k, PlenumLabel(g));
            else if (shell_.IsTopFloorGroup(g) && HasRoofSpaces()) in.aboveName = FirstRoofSpace(g);
        } else if (kind == kMultiLevelSpace) {
            if (zone.plenumHeight > 0.1) in.aboveName = SpaceName(shell_, g, k, kLabelMultiLevelPlenum);
        } else {
            // The plenum starts where the multi-level space ends, so its walls are measured from
            // that height up.
            in.baseOffset = static_cast<float>(zone.mlHeights[0]);
        }
        SurfaceCounters counters;
        WriteSpaceEnvelope(in, counters);
    }

    // Fills in what spaces and plenums have in common. The callers still set occupied, the kind,
    // the base offset and the neighbours' names. The result points into the shell, the state and
    // shared lists, so it must not outlive them.
    SpaceEnvelopeInput EnvelopeInput(int g, int k, const std::string& suffix, const std::string& name, double height) {
        SpaceEnvelopeInput in;
        in.file = f_;
        in.kelvoVersion = state_.kelvoVersion;
        in.compliance = state_.ComplianceOn() ? 1 : 0;
        in.suffix = suffix;
        in.zone = shell_.zoning.Zone(k);
        in.zoneNumber = k + 1;
        in.floorGroup = &Group(g);
        in.floorGroupIndex = g;
        in.ownName = name;
        in.topFloor = shell_.IsTopFloorGroup(g);
        in.facets = ShellFacetList(shellIndex_);
        in.skylightRoofZ = shell_.flrToFlr + 0.1f;
        in.spaceHeight = static_cast<float>(height);
        in.collect = state_.collect;
        in.messages = state_.messages;
        in.shell = &shell_;
        in.shellIndex = shellIndex_;
        in.severalShells = severalShells_;
        in.defaultMechanism = state_.defaultMechanism;
        in.constructions = &ConversionConstructions();
        in.useConstructions = true;
        in.sharedWalls = &ConversionShells().sharedWalls;
        return in;
    }

    // Records a space that is not an ordinary one on the shell's special zone list. WriteSpace
    // calls this for multi-level spaces and plenums, WritePlenum for plenums and attics; crawl
    // spaces are not recorded.
    void RegisterSpecial(int g, int k, const char* label) {
        CWizSpecialZone special;
        special.floorGroup = g;
        special.polygon = shell_.zoning.Zone(k);
        special.floorCode = Group(g).code;
        special.zoneNumber = SpaceNumber(shell_, k, label);
        special.kind = label;
        // In a shell with a single zone the index is -1 instead of 0.
        special.zoneIndex = shell_.zoning.NumZones() == 1 ? -1 : k;
        special.perimeter = k < static_cast<int>(shell_.zoneIsPerim.size()) && shell_.zoneIsPerim[static_cast<size_t>(k)];
        special.azimuth = special.polygon ? ZoneFacadeAzimuth(*special.polygon) : 0;
        shell_.AddSpecialZone(special);
    }

    void WritePlenum(int g, int k) {
        const orlimo::ZonePolygon& zone = *shell_.zoning.Zone(k);
        const char* label = PlenumLabel(g);
        std::string suffix;
        const std::string name = SpaceName(shell_, g, k, label, &suffix);
        if (name.empty()) return;
        const bool attic = std::strcmp(label, kLabelAttic) == 0;
        // An attic without a height of its own takes the plenum height. If that is 0 too, the next
        // check returns before anything is written.
        const double height = attic && shell_.atticHeight > 0 ? shell_.atticHeight : shell_.plenumHeight;
        if (!(height > 0)) return;
        CZqWizAASpace* record = shell_.MappedZoneGroup(Group(g).type, k);
        const double area = std::fabs(orlimo::PolygonArea(zone.vertices));
        const bool perimeter = k < static_cast<int>(shell_.zoneIsPerim.size()) && shell_.zoneIsPerim[static_cast<size_t>(k)];
        WriteCommandHead(f_, "SPACE", name.c_str(), state_.collect, state_.messages);
        WriteRawKeyword(f_, "SHAPE", "POLYGON");
        WriteStringKeyword(f_, "POLYGON", SpacePolygonName(shell_, k).c_str(), kDoubleQuote);
        if (attic) {
            WriteRawKeyword(f_, "ZONE-TYPE", "UNCONDITIONED");
        } else if (record) {
            // An empty type counts as PLENUM. The conditional makes a temporary string, which the
            // const reference keeps alive to the end of this block.
            const std::string& t = record->m_plenumZoneType.empty() ? std::string("PLENUM") : record->m_plenumZoneType;
            if (t == "CONDITIONED" || t == "UNCONDITIONED" || t == "PLENUM") WriteRawKeyword(f_, "ZONE-TYPE", t.c_str());
        } else {
            WriteRawKeyword(f_, "ZONE-TYPE", "PLENUM");
        }
        WritePosition(zone);
        WriteFloatKeyword(f_, "Z", static_cast<float>(SpaceHeight()));
        WriteFloatKeyword(f_, "HEIGHT", static_cast<float>(height));
        // No system is passed, so a residential ventilation increase is not adjusted by one, and
        // no fan power comes back for the totals.
        WriteSpaceInfiltration(f_, &zone, shell_, record, nullptr, area, area * height,
                               ExteriorPerimeterLength(zone) * height, std::string(), perimeter, nullptr);
        if (state_.ComplianceOn()) {
            const float a = static_cast<float>(area);
            WriteFloatListKeyword(f_, "C-SUB-AREA", &a, 1, false, 2, kNoDefault);
        }
        WriteCommandEnd(f_);
        RegisterSpecial(g, k, label);
        SpaceEnvelopeInput in = EnvelopeInput(g, k, suffix, name, height);
        in.occupied = false;
        in.spaceKind = kOtherSpace;
        // The plenum's base above the floor group's, which the wall bands
        // are measured from.
        in.baseOffset = static_cast<float>(SpaceHeight());
        in.belowName = SpaceName(shell_, g, k, kLabelSpace);
        if (shell_.IsTopFloorGroup(g) && HasRoofSpaces()) in.aboveName = FirstRoofSpace(g);
        SurfaceCounters counters;
        WriteSpaceEnvelope(in, counters);
    }

    // Written right after the space above it, with fixed values in place of loads and schedules:
    // an unconditioned space 3 ft high whose floor lies 3 ft below the FLOOR, so its top meets the
    // floor of that space.
    void WriteCrawlSpace(int g, int k) {
        const orlimo::ZonePolygon& zone = *shell_.zoning.Zone(k);
        std::string suffix;
        const std::string name = SpaceName(shell_, g, k, kLabelCrawl, &suffix);
        if (name.empty()) return;
        WriteCommandHead(f_, "SPACE", name.c_str(), state_.collect, state_.messages);
        WriteRawKeyword(f_, "SHAPE", "POLYGON");
        WriteStringKeyword(f_, "POLYGON", SpacePolygonName(shell_, k).c_str(), kDoubleQuote);
        WriteRawKeyword(f_, "ZONE-TYPE", "UNCONDITIONED");
        WriteFloatKeyword(f_, "HEIGHT", 3);
        WriteFloatKeyword(f_, "Z", -3);
        WritePosition(zone);
        // 3 ft x 1.5 air changes an hour / 60.
        WriteFloatKeyword(f_, "INF-FLOW/AREA", 0.075f);
        WriteRawKeyword(f_, "INF-METHOD", "AIR-CHANGE");
        WriteCommandEnd(f_);
        // Both counters start at 1 for each crawl space. They are passed by address, so the
        // surface writer can carry the numbering on.
        int exterior = 1, underground = 1;
        WriteSpaceFloorAndWalls(f_, &exterior, &underground, suffix, zone, state_.collect, state_.messages, shell_, 0,
                                &ConversionConstructions());
    }
};

// The end-use side file while it is written.
struct EndUseFile {
    // The lines go to the path in writing and move to the path in final once they are complete.
    // The open flag decides whether WriteEndUseLine writes anything.
    CZqTextFile file;
    std::string writing, final;
    bool open = false;
};
// The one instance shared by OpenEndUseFile, WriteEndUseLine, CloseEndUseFile and
// FinishEndUseFile, made on the first call. It keeps its paths between these calls, which is how
// Finish knows what to rename.
EndUseFile& TheEndUseFile() {
    static EndUseFile f;
    return f;
}

// Adds one line for the space, with loads multiplied by the area, so they are totals rather than
// per-area values. The order of the six numbers and six schedules must match the format line that
// OpenEndUseFile writes. If the file is not open, or there is no record or activity area, the line
// is left out.
void SpaceSectionWriter::WriteEndUseLine(CZqWizAASpace* record, double area, const std::string& name) {
    EndUseFile& e = TheEndUseFile();
    if (!e.open || !record || record->AreaCount() == 0) return;
    const auto W = [&](int code) { return record->WeightedSum(code, 0) * area; };
    // An empty schedule becomes the word none, so every line has the same number of fields.
    const auto s = [](const std::string& v) { return DelimitedText(v.empty() ? std::string("none") : v, kDoubleQuote); };
    const std::string& el = record->m_elecProcessSchedule;
    const std::string& gas = record->m_gasProcessSchedule;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%g, %g, %g,   %g, %g, %g", W(20), W(21), W(22), W(10), W(12), W(23));
    // The three electric loads share one schedule and the three gas loads another, hence the
    // repeated entries.
    e.file.WriteTextAndBreaks("SPACE,   " + DelimitedText(name, kDoubleQuote) + ",   " + buf + ",   " + s(el) + ", " +
                                  s(el) + ", " + s(el) + ",   " + s(gas) + ", " + s(gas) + ", " + s(gas),
                              1);
}

}  // namespace

// The one set of totals for the whole conversion. WriteFloorsAndSpaces and SpaceSectionWriter
// reset their own parts of it.
BuildingTotals& ConversionBuildingTotals() {
    static BuildingTotals totals;
    return totals;
}

void ResidentialFractions(const BuildingTotals& t, double* residential, double* nonResidential) {
    double r = std::max(0.0, t.residentialArea), n = std::max(0.0, t.nonResidentialArea);
    // Without any area everything counts as nonresidential, giving 0 and 1, so the division below
    // has a positive sum. Areas of 3000 and 1000 give 0.75 and 0.25.
    if (r + n <= 0) n = 1;
    *residential = r / (r + n);
    *nonResidential = n / (r + n);
}

const char* OccupancyTypeName(int type) { return type >= 0 && type <= 42 ? kOccupancyNames[type] : "-- unknown --"; }

const char* ScheduleTypeText(int type) { return type >= 0 && type <= 3 ? kScheduleTypes[type] : "-- unknown -- "; }

// Turns an occupancy type under schedule type from into the nearest one allowed under to. The
// first match wins, so the order of the tests counts. ReviewOccupancyTypes uses it to bring the
// entries of a space under one schedule type.
int MapOccupancyType(int from, int occ, int to) {
    // These two codes, undefined and corridor or support area, are kept under every schedule type.
    if (occ == 0 || occ == 13) return occ;
    if ((from == 0 || from == 1) && to == 2) return 24;
    if ((from == 0 || from == 1) && to == 3) return 22;
    // Related types fall together: 39 becomes 5, 30 and 31 become 29, 40 becomes 41. What is not
    // listed becomes 23, the hotel function area.
    if (from == 0 && (to == 0 || to == 1)) {
        switch (occ) {
        case 2: return 2;
        case 5:
        case 39: return 5;
        case 12: return 12;
        case 15: return 15;
        case 20: return 20;
        case 29:
        case 30:
        case 31: return 29;
        case 40:
        case 41: return 41;
        default: return 23;
        }
    }
    // The types that the branch above can yield are kept, except 23, which falls to the default,
    // 42, Unknown, like all the others.
    if (from == 1 && (to == 0 || to == 1)) {
        switch (occ) {
        case 2:
        case 5:
        case 12:
        case 15:
        case 20:
        case 29:
        case 41: return occ;
        default: return 42;
        }
    }
    if (from == 2 && to == 0) return 42;
    if (from == 2 && to == 1) return 23;
    if (from == 2 && to == 3) return 22;
    if (from == 3 && to == 0) return 42;
    if (from == 3 && to == 1) return 23;
    if (from == 3 && to == 2) return 24;
    // Reached for pairs without a rule, such as a schedule type outside 0 to 3. OccupancyTypeName
    // prints -1 as unknown.
    return -1;
}

// Changes the list in place: entries are brought under the schedule type with the largest area,
// and those with the same occupancy are merged. It returns false when another type has more than
// 10% of that area; the conversion takes place either way.
bool ReviewOccupancyTypes(std::vector<OccupancyEntry>* entries, CZqTextFile* file) {
    double byType[4] = {};
    for (const OccupancyEntry& e : *entries)
        if (e.scheduleType >= 0 && e.scheduleType <= 3 && e.area > 0) byType[e.scheduleType] += e.area;
    int types = 0;
    for (double a : byType) types += a > 0;
    bool consistent = true;
    if (types > 1) {
        int dominant = -1;
        // Finds the type with the largest area. On equal areas the lower type number wins, because
        // the search stops at the first match.
        for (int t = 0; t < 4; ++t) {
            if (!(byType[t] > 0)) continue;
            bool largest = true;
            for (int o = 0; o < 4; ++o) largest = largest && byType[t] >= byType[o];
            if (largest) {
                dominant = t;
                break;
            }
        }
        // With 1000 SqFt of the dominant type, 80 SqFt of another passes and 150 SqFt does not,
        // the limit being 100.
        for (int t = 0; t < 4 && dominant >= 0; ++t)
            if (t != dominant && byType[t] > 0.1 * byType[dominant]) consistent = false;
        for (OccupancyEntry& e : *entries)
            if (dominant >= 0 && e.scheduleType != dominant && e.area > 0) {
                e.occupancyType = MapOccupancyType(e.scheduleType, e.occupancyType, dominant);
                e.scheduleType = dominant;
            }
    }
    for (size_t i = 0; i < entries->size(); ++i)
        for (size_t j = i + 1; j < entries->size();) {
            // The first entry of an occupancy type takes over the area of the later ones. After an
            // erase j stays where it is, because the next entry has moved into its place. The area
            // sum doesn't change.
            if ((*entries)[j].occupancyType == (*entries)[i].occupancyType) {
                (*entries)[i].area += (*entries)[j].area;
                entries->erase(entries->begin() + static_cast<long>(j));
            } else {
                ++j;
            }
        }
    if (file) {
        double sum = 0;
        Line(file, kRule);
        for (const OccupancyEntry& e : *entries) {
            Line(file, FormatText("$ OccType Area:%8.1f SqFt  --  Sched Type: ", e.area) + ScheduleTypeText(e.scheduleType) +
                           "   Occup Type: " + OccupancyTypeName(e.occupancyType));
            sum += e.area;
        }
        Line(file, kRule);
        Line(file, FormatText("$    Area Sum:%9.1f SqFt", sum));
    }
    return consistent;
}

// Works out one flow per floor area from several kinds of input and writes it. The method and
// value come from the first source that applies: the zone's own, the record's when the shell's
// option is 10, then the shell's perimeter or core setting. Zone, record, system and fanPower may
// be null.
void WriteSpaceInfiltration(CZqTextFile* file, const orlimo::ZonePolygon* zone, const CVetraShellInfo& shell,
                            const CZqWizAASpace* record, const CWizHVACSystem* system, double area, double volume,
                            double exteriorWallArea, const std::string& schedule, bool perimeter, double* fanPower) {
    // Cleared first, so every early return leaves the caller with 0.
    if (fanPower) *fanPower = 0;
    int method = 0;
    double value = 0;
    if (zone && zone->infiltrationMethod != -1 && zone->infiltration >= 0) {
        method = zone->infiltrationMethod;
        value = zone->infiltration;
    } else if (shell.infilOption == 10 && record) {
        method = 0;
        value = record->WeightedSum(8, 0);
    } else if (perimeter) {
        method = shell.perimInfMethod;
        value = shell.perimInfil;
    } else {
        method = shell.coreInfMethod;
        value = shell.coreInfil;
    }
    if (!(area > 0)) return;
    double flow = 0;
    // Method 0 is air changes per hour: 0.5 in 9000 cubic feet over 1000 SqFt gives 0.5 * 9000 /
    // 60 / 1000 = 0.075. Method 1 is already per floor area. Method 2 is per exterior wall area:
    // 0.04 on 450 SqFt of wall gives 0.018. Any other method writes nothing.
    if (method == 0)
        flow = value * volume / 60.0 / area;
    else if (method == 1)
        flow = value;
    else if (method == 2)
        flow = value * exteriorWallArea / area;
    else
        return;
    if (flow > 0 && record && volume > 0) {
        const double share = record->m_resVentAreaFraction;
        // The residential part must reach both the shell's smallest fraction and its smallest
        // area. The last test keeps out a share of 0 when those limits are 0 themselves.
        if (share >= shell.minResVentFrac && area * share >= shell.minResVentArea && share > 0) {
            // Never less than 50 cubic feet a minute: 0.35 air changes on a full share of 9000
            // cubic feet give 52.5, while a half share gives 26.25 and is raised to 50.
            const double vent = std::max(50.0, shell.resVentACH * share * volume / 60.0);
            if (fanPower)
                *fanPower = system && system->m_ventilationMethod != 0 && system->m_ventilationMethod != 3
                                ? vent * system->m_zoneFanPowerInput
                                : 0;
            // Converts the flow back to air changes of the whole space and applies the system's
            // adjustment. The 52.5 above with an adjustment of 1 gives 0.35 air changes and adds
            // 0.0525 per SqFt. The fan power above uses the flow before this adjustment.
            const double ach = vent * 60.0 / volume * (system ? system->m_ventilationAdjustment : 1.0);
            const double increase = volume * ach / 60.0 / area;
            flow += increase;
            file->WriteTextAndBreaks(
                FormatText("$ Adjusting INF-FLOW/AREA by %.3f (%.3f ACH) to account for residential zone ventilation",
                       increase, ach),
                1);
        }
    }
    if (!(flow > 0)) return;
    WriteFloatKeyword(file, "INF-FLOW/AREA", static_cast<float>(flow));
    WriteRawKeyword(file, "INF-METHOD", "AIR-CHANGE");
    if (!schedule.empty()) WriteStringKeyword(file, "INF-SCHEDULE", schedule.c_str(), kDoubleQuote);
}

// Runs the section for all shells and returns 1 when each was written and no construction is
// missing, else 0. The totals that span shells and the envelope's state are reset first, so a
// second conversion does not add to the first.
int WriteFloorsAndSpaces(ConversionState& state) {
    CVetraShellInfoArray& shells = ConversionShells();
    BuildingTotals& totals = ConversionBuildingTotals();
    totals.residentialArea = totals.nonResidentialArea = totals.ventilationFanKW = 0;
    ResetEnvelopeSection();
    bool whole = true;
    for (int i = 0; i < shells.NumShells(); ++i)
        whole = SpaceSectionWriter(state, *shells.GetShell(i), i, shells.NumShells()).Write() && whole;
    // A surface without its construction would not read: the file is not whole.
    return whole && MissingShellConstructions().empty() ? 1 : 0;
}

std::string EndUsePath(const std::string& output) {
    // The last dot counts as an extension only when it comes after the last slash: "out/a.inp"
    // gives "out/a.xeu", while "v1.2/a" keeps its whole path and gives "v1.2/a.xeu".
    const size_t dot = output.find_last_of('.');
    const size_t slash = output.find_last_of("/\\");
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? output
                                                                                                      : output.substr(0, dot);
    return stem + ".xeu";
}

// Starts the side file under a temporary name, so the final name doesn't hold a half-written file.
// Call it before the spaces are written, since WriteEndUseLine skips its lines while nothing is
// open. Returns 0 with a message when the file can't be opened.
int OpenEndUseFile(ConversionState& state) {
    EndUseFile& e = TheEndUseFile();
    if (e.open) e.file.Close();
    e.open = false;
    e.final = EndUsePath(state.outputPath);
    e.writing = e.final + ".writing";
    if (!e.file.Open(e.writing, CZqTextFile::modeWrite, nullptr, ';')) {
        state.Message("Error:  Unable to open the end-use details file for writing:\n   " + e.final);
        return 0;
    }
    e.open = true;
    e.file.WriteTextAndBreaks("; Format:", 1);
    e.file.WriteTextAndBreaks(";   SPACE,   <space name>,   AirCompElec, MotorElec, ProcElec,   MiscGas, CookGas, ProcGas,   "
                              "<AirCompESched>, <MotorESched>, <ProcESched>,   <MiscGSched>, <CookGSched>, <ProcGSched>",
                              1);
    return 1;
}

// Settles the side file at the end: a complete one is renamed to its final name, any other is
// deleted. CloseEndUseFile has to come first, because a file still open here counts as incomplete
// and is removed.
void FinishEndUseFile(bool complete) {
    EndUseFile& e = TheEndUseFile();
    if (e.open) {
        e.file.Close();
        e.open = false;
        complete = false;  // the meters step never closed it
    }
    // Empty when nothing was started or it is already settled. The path is cleared below, so a
    // second call does nothing.
    if (e.writing.empty()) return;
    // With an error code the filesystem calls report failure through it instead of throwing.
    std::error_code ec;
    if (complete)
        std::filesystem::rename(e.writing, e.final, ec);
    else
        std::filesystem::remove(e.writing, ec);
    e.writing.clear();
}

// Closes the end-use file with its last line; false when it could not be stored.
bool CloseEndUseFile() {
    EndUseFile& e = TheEndUseFile();
    // With no file open there is nothing to store, which counts as success.
    if (!e.open) return true;
    e.file.WriteTextAndBreaks("END-OF-FILE", 1);
    // Cleared before the close, so that even after a failed close FinishEndUseFile does not close
    // the file again.
    e.open = false;
    return e.file.CloseChecked();
}

}  // namespace bricolar
