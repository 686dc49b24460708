// The conversion's shell sections: the shell records (step 11), the ConsWiz
// constructions (step 13), and the skylights, polygons and building shades
// (step 14).
#include <cstdio>

#include "bricolar/conversion.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {

namespace {

// The spare argument b is ignored when the format holds a single %d, so one helper serves both
// kinds of name. Text beyond 95 characters is cut off by snprintf.
std::string Format(const char* format, int a, int b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// "<output less its last three characters><tag>-<shell index>".
std::string DebugFileName(const std::string& output, const char* tag, int shell) {
    // Dropping three characters keeps the dot: output "house.inp" with tag "Zq2Kv" and shell 0
    // gives "house.Zq2Kv-0". An output of three characters or fewer gives an empty stem.
    const std::string stem = output.size() > 3 ? output.substr(0, output.size() - 3) : std::string();
    char buf[32];
    std::snprintf(buf, sizeof buf, "-%d", shell);
    return stem + tag + buf;
}

void WriteSurfaceList(CZqTextFile* file, const CVetraShellInfo& shell,
                      const std::vector<std::unique_ptr<CRoofSurface>>& surfaces, const char* format, int j,
                      bool collect, std::string* messages) {
    // k counts from 0 within each list, so the second wall of polygon 2 is named "Space Roof Poly
    // 2 Wall 1" before the affixes go on.
    for (size_t k = 0; k < surfaces.size(); ++k) {
        std::string name = Format(format, j, static_cast<int>(k));
        shell.affixes.Apply(&name, true, true);
        WriteRoofSurfacePolygon(file, surfaces[k].get(), name.c_str(), collect, messages);
    }
}

}  // namespace

// --- step 14 ---------------------------------------------------------------------------

void PositionShellSkylights(ConversionState& state, CVetraShellInfoArray& shells) {
    const auto& S = Wiz().ShellWiz;
    for (int i = 0; i < shells.NumShells(); ++i) {
        CVetraShellInfo& shell = *shells.GetShell(i);
        // The skylight call below passes property ids without an object index, so this shell has
        // to be the active ShellWiz object first.
        shell.Activate();
        int debug = 0;
        // debug starts at 0 for each shell, and an id of zero or less leaves it there, so no files
        // are dumped.
        if (S.DebugSkyPosToLog > 0) ZIV_SetDataInteger(S.DebugSkyPosToLog, &debug, 0);
        if (debug != 0) ZIV_WriteProjectFile(DebugFileName(state.outputPath, "Zq2Kv", i).c_str(), 0);
        // A failure is only reported. The loop goes on with the next shell, and the dump below is
        // still written when debug is on.
        if (!ZIV_PositionSkylights(&shell.zoning, &shell.skylights, S.SkyltZones, S.SkyltCoverage, S.Dimensions, 1,
                                   S.DebugSkyPosToLog, S.SkyltOption))
            state.Message("Wizard Skylight Positioning Failed!");
        if (debug != 0) DumpOrb_SkylightData(DebugFileName(state.outputPath, "Zq2D3", i).c_str(), &shell.skylights);
    }
}

void WriteShellPolygons(CZqTextFile* file, CVetraShellInfoArray& shells, bool collect, std::string* messages) {
    for (int i = 0; i < shells.NumShells(); ++i) {
        CVetraShellInfo& shell = *shells.GetShell(i);
        shell.Activate();
        WriteSectionBanner(file, "POLYGON", "ShellWiz", shell.name.c_str());
        // A polygon without vertices is passed over without being counted.
        int n = 0;
        // n counts the polygons written so far: 0 is the floor outline and 1 to zonesPerFloor are
        // the spaces. With five zones the loop stops after six polygons that have vertices,
        // whatever else the zoning holds.
        for (size_t j = 0; j < shell.zoning.polygons.size() && n <= shell.zonesPerFloor; ++j) {
            orlimo::ZonePolygon& p = shell.zoning.polygons[j];
            if (p.vertices.empty()) continue;
            std::string name = n == 0 ? std::string("Floor Polygon") : Format("Space Polygon %d", n);
            shell.affixes.Apply(&name, true, true);
            WizPolygon polygon;
            polygon.vertices = p.vertices;
            WritePolygon(file, polygon, name.c_str(), collect, messages);
            // Roof-surface polygons carry the affixes too, so two shells never share a name.
            WriteSurfaceList(file, shell, p.roofWalls, "Space Roof Poly %d Wall %d", n, collect, messages);
            WriteSurfaceList(file, shell, p.roofPlenumWalls, "Space Roof Poly %d Plnm %d", n, collect, messages);
            WriteSurfaceList(file, shell, p.intPlenumWalls, "Space Poly %d Int Plnm %d", n, collect, messages);
            WriteSurfaceList(file, shell, p.intRoofSurfaces, "Space Poly %d Int Roof %d", n, collect, messages);
            // A ceiling gets a polygon of its own only when it covers part of the space; at 0 or
            // 100 percent none is written.
            if (p.hasCeiling && p.ceilingPercent > 0 && p.ceilingPercent < 100 && !p.ceiling.empty()) {
                // With a single zone the floor polygon (n = 0) can carry the ceiling, so the
                // number is raised by one and the name becomes "Space Ceiling Poly 1". With more
                // zones, n already matches the space's number.
                std::string ceiling = Format("Space Ceiling Poly %d", shell.zonesPerFloor < 2 ? n + 1 : n);
                shell.affixes.Apply(&ceiling, true, true);
                WizPolygon c;
                c.vertices = p.ceiling;
                WritePolygon(file, c, ceiling.c_str(), collect, messages);
            }
            ++n;
        }
        if (shell.hasExposedRoof && !shell.roofZones.empty()) {
            for (size_t r = 0; r < shell.roofZones.size(); ++r) {
                std::string name = Format("Roof Polygon %d", static_cast<int>(r) + 1);
                shell.affixes.Apply(&name, true, true);
                WriteRoofZonePolygons(file, shell.roofZones[r].get(), name.c_str(), collect, messages);
            }
        }
    }
    file->WriteNewLine();
}

void WriteBuildingShades(CZqTextFile* file, bool collect, std::string* messages) {
    const auto& W = Wiz().ShadeWiz;
    if (W.type <= 0) return;
    const int count = ZIV_GetNumObjects(W.type);
    for (int i = 0; i < count; ++i) {
        // The name and the seven values are read without an object index, so they come from the
        // object made active here.
        ZIV_SetActiveObjectIndex(W.type, i);
        std::string name;
        if (!ZIV_SetDataString(W.Name, name) || name.empty()) continue;
        // ids and kKeywords run in parallel, so a change to the order of one must be made in the
        // other.
        const long ids[7] = {W.Vetra_X,     W.Vetra_Y,       W.Vetra_Z,   W.Vetra_Height,
                             W.Vetra_Width, W.Vetra_Azimuth, W.Vetra_Tilt};
        static const char* const kKeywords[7] = {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"};
        float values[7];
        bool all = true;
        // The loop stops at the first value that can't be read. All seven are read before the
        // command head is written, so a shade with a missing value leaves no half-written command
        // in the file.
        for (int k = 0; k < 7 && all; ++k) all = ZIV_SetDataFloat(ids[k], &values[k], 0) != 0;
        if (!all) continue;
        WriteCommandHead(file, "BUILDING-SHADE", name.c_str(), collect, messages);
        for (int k = 0; k < 7; ++k) WriteFloatKeyword(file, kKeywords[k], values[k]);
        WriteCommandEnd(file);
    }
}

// --- the driver's slots -----------------------------------------------------------------

int WriteShellInformation(ConversionState& state) {
    CVetraShellInfoArray& shells = ConversionShells();
    std::string local;
    // InitShellInfoArray needs a string to write to, so a local one stands in when the state has
    // none; its text is then dropped on return.
    std::string& messages = state.messages ? *state.messages : local;
    // Wizard type 0 allows one shell only; other types may have several.
    const bool several = state.wizardType != 0;
    if (shells.InitShellInfoArray(state.collect ? 1 : 0, messages, several ? 1 : 0, &state) < 1) {
        state.Message("Error:  No ShellWiz components exist.");
        return 0;
    }
    return 1;
}

int WriteConsWizSection(ConversionState& state) {
    // Load has to run before Write, since Write puts out what the shared list holds.
    CWizConstructionList& list = ConversionConstructions();
    list.Load();
    list.Write(state.file, kMaxComponentName, state.collect, state.messages);
    return 1;
}

int WriteSkylightsPolygonsShades(ConversionState& state) {
    // This is the list that WriteShellInformation filled, so that step must have succeeded
    // earlier; on an empty list only the building shades and a new line are written.
    CVetraShellInfoArray& shells = ConversionShells();
    PositionShellSkylights(state, shells);
    WriteShellPolygons(state.file, shells, state.collect, state.messages);
    WriteBuildingShades(state.file, state.collect, state.messages);
    return 1;
}

}  // namespace bricolar
