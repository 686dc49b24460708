// The colours and lights of the 3-D view: the built-in colour and outline
// tables of the twenty geometry kinds (overridable from the edition's INI),
// and the project's colour schemes (`FacetColor` objects: one per facet type
// and colour option, a list of labelled rows with fill and frame colours on a
// black and a white background) and light sets (`Light3D` objects: five
// intensities in percent) kept in the building database.
//
// Stored defaults carry status 1 and never replace a value of status 7 (the
// user's own), so a colour the user chose survives every reload while an
// untouched row follows the tables.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace shell {

struct Rgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The four colour tables (fill/border on black/white background) and the
// outline radii of the twenty kinds.
struct ColorTables {
    std::array<Rgb, 20> fillBlack, fillWhite, borderBlack, borderWhite;
    std::array<float, 20> thickness{};
    // The fill / border of a kind on a background (0 black, else white).
    const Rgb& Fill(int kind, int background) const { return background == 1 ? fillWhite[kind] : fillBlack[kind]; }
    const Rgb& Border(int kind, int background) const {
        return background == 1 ? borderWhite[kind] : borderBlack[kind];
    }
};

// The values the program ships with (INI integers x 0.001, radii x 0.01).
const ColorTables& BuiltInColorTables();
// The program-wide tables every piece reads (the built-in ones until
// ReadDefault3DViewSettings overrides them).
const ColorTables& DefaultColorTables();
// Puts the built-in tables back (tests).
void ResetDefaultColorTables();

// Reads a key of section "Default3DGeometryViewSettings" with a default.
using IniIntReader = std::function<int(const std::string& key, int defaultValue)>;
// Overrides the tables from the reader: "FillColorB%d%c", "FillColorW%d%c",
// "BorderColorB%d%c", "BorderColorW%d%c" (colour x 1000) and
// "BorderThickness%d" (radius x 100), each defaulting to the current value
// scaled and truncated, so a missing key keeps it.
void ReadDefault3DViewSettings(const IniIntReader& read);
// The same from the edition's INI file (called once at start-up).
void ReadDefault3DViewSettings();

// The palette of rows that list components: row i takes entry i, rows from
// 10 on the last entry.
Rgb PaletteColor(int row);

// The fixed rows of the options by surface type (0) and by window element
// (10): label and the kind whose defaults the row takes and which it colours.
struct FixedRow {
    const char* label;
    int kind;
};
const std::vector<FixedRow>& FixedRows(int option);

// The rows a FacetColor object can hold; rows past it are not stored.
inline constexpr int kMaxFacetColorRows = 100;

// The building-database identifiers of the two classes (0 when the loaded
// definition lacks them).
struct FacetColorIds {
    int type = 0;  // class FacetColor
    long facetType = 0, colorOption = 0, colorScheme = 0, numGridRows = 0, gridRowLabel = 0, displayLegend = 0;
    // FacetBlkR .. FrameWhtB in that order: fill black RGB, frame black RGB,
    // fill white RGB, frame white RGB.
    long colors[12] = {};
    int lightType = 0;  // class Light3D
    long lightSet = 0, ambientLight = 0;
};
FacetColorIds GetFacetColorIds();

// A FacetColor object: its facet type and option (false when either cannot
// be read), the number of objects, the first object of a type and option
// (-1 for none).
int FacetColorObjectCount();
bool ReadFacetTypeAndOption(int object, int& facetType, int& option);
int FindFacetColorObject(int facetType, int option);
// The display texts of a facet type's and an option's values, read from an
// object (empty when unreadable).
std::string FacetTypeText(int object);
std::string ColorOptionText(int object);
int ReadRowCount(int object);
std::string ReadRowLabel(int object, int row);
// The fill and frame colour of a row on a background (0: black columns,
// else white); false unless all six values can be read.
bool ReadRowColors(int object, int row, int background, Rgb& fill, Rgb& frame);
// All twelve values of a row in the order of FacetColorIds::colors; false
// (and those unread left as they were) when one cannot be read.
bool ReadRowValues(int object, int row, float values[12]);

// Light sets: the number of Light3D objects, an object's Type (false when
// unreadable) and its display text, its five intensities in percent (camera,
// top, bottom, left, right; false when one cannot be read).
int LightSetObjectCount();
bool ReadLightSetType(int object, int& type);
std::string LightSetText(int object);
bool ReadLightSetIntensities(int object, int percent[5]);
// The first light set of a Type, -1 for none.
int FindLightSet(int type);

// Makes the objects a project lacks: the four colour schemes (0, 0), (0, 1),
// (1, 10), (1, 11) and the light sets 0 "Default" (first), 1 and 2. Answers
// the number made.
int CreateMissingFacetColorObjects();

// Fills every readable FacetColor object's rows from the tables (background
// columns of both backgrounds) and the project's constructions (command 6)
// and glass types (command 7), and every light set's intensities not set by
// the user from the lights' current intensities (camera, top, bottom, left,
// right; fractions: stored x 100 truncated). Components listed as
// (name) per command come from the data model.
void StoreFacetColorSettings(const ColorTables& tables, const double lightIntensities[5],
                             const std::vector<std::string>& constructions,
                             const std::vector<std::string>& glassTypes);

// The names of a command's components, in reference order.
std::vector<std::string> CommandComponentNames(int command);

}  // namespace shell
