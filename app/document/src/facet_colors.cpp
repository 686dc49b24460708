// The 3-D view's colour tables, colour schemes and light sets
// (document/facet_colors.h).
#include "document/facet_colors.h"

#include <cmath>
#include <cstdio>

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "util/ini_settings.h"

namespace shell {

namespace {

// The built-in values as the INI integers: kind, then R G B of fill on
// black, fill on white, border on black, border on white, and the radius.
struct BuiltIn {
    // Colours are stored in thousandths and the thickness in hundredths, the same scales the INI
    // keys use. MakeBuiltIn turns them into floats, so 788 becomes 0.788 and a thickness of 20
    // becomes 0.2.
    int fb[3], fw[3], bb[3], bw[3], thickness;
};
// The position in this table is the surface kind. FixedRows refers to it by number (12 for
// windows, 7 for roofs) and the INI keys carry it as their index, so reordering or inserting an
// entry would shift both. The count of 20 is repeated as a literal in the loops below and has to
// change with it.
constexpr BuiltIn kBuiltIn[20] = {
    {{90, 180, 169}, {788, 1000, 1000}, {220, 361, 361}, {412, 761, 761}, 10},  // floors
    {{129, 220, 129}, {788, 1000, 788}, {251, 420, 251}, {561, 788, 561}, 10},  // spaces
    {{278, 278, 278}, {302, 302, 302}, {478, 478, 478}, {200, 200, 200}, 10},   // building shades
    {{361, 361, 361}, {212, 212, 212}, {561, 561, 561}, {110, 110, 110}, 10},   // fixed shades
    {{639, 600, 580}, {639, 600, 580}, {439, 400, 341}, {439, 400, 341}, 20},   // exterior walls
    {{910, 910, 910}, {910, 910, 910}, {702, 702, 702}, {702, 702, 702}, 10},   // interior walls
    {{361, 361, 0}, {471, 471, 0}, {561, 561, 0}, {671, 671, 0}, 20},           // underground walls
    {{310, 251, 220}, {310, 251, 220}, {612, 529, 451}, {612, 529, 451}, 20},   // roofs
    {{800, 800, 800}, {800, 800, 800}, {600, 600, 600}, {600, 600, 600}, 10},   // ceilings
    {{529, 459, 388}, {529, 459, 388}, {710, 620, 541}, {710, 620, 541}, 10},   // exterior floors
    {{729, 729, 729}, {729, 729, 729}, {490, 490, 490}, {490, 490, 490}, 10},   // interior floors
    {{231, 231, 0}, {322, 322, 0}, {412, 412, 0}, {529, 529, 0}, 10},           // underground floors
    {{200, 741, 1000}, {200, 741, 1000}, {78, 549, 780}, {78, 549, 780}, 10},   // windows
    {{400, 278, 0}, {698, 486, 0}, {698, 486, 0}, {859, 749, 212}, 10},         // doors
    {{129, 341, 510}, {129, 341, 510}, {149, 478, 671}, {149, 478, 671}, 10},   // window overhangs
    {{129, 341, 510}, {129, 341, 510}, {149, 478, 671}, {149, 478, 671}, 10},   // window fins
    {{259, 188, 0}, {400, 278, 0}, {451, 322, 0}, {698, 486, 0}, 10},           // door overhangs
    {{259, 188, 0}, {400, 278, 0}, {451, 322, 0}, {698, 486, 0}, 10},           // door fins
    {{639, 600, 580}, {639, 600, 580}, {439, 400, 341}, {439, 400, 341}, 5},    // window quadrilaterals
    {{639, 600, 580}, {639, 600, 580}, {439, 400, 341}, {439, 400, 341}, 5},    // door quadrilaterals
};

// The product is formed in double and narrowed once, so 180 gives the float nearest to 0.18.
Rgb FromInts(const int v[3]) {
    return {static_cast<float>(v[0] * 0.001), static_cast<float>(v[1] * 0.001), static_cast<float>(v[2] * 0.001)};
}

// Splits the rows of the table into parallel arrays, one for each colour role, all indexed by
// kind. Both the constant tables and the changeable ones start from this.
ColorTables MakeBuiltIn() {
    ColorTables t;
    for (int k = 0; k < 20; ++k) {
        t.fillBlack[k] = FromInts(kBuiltIn[k].fb);
        t.fillWhite[k] = FromInts(kBuiltIn[k].fw);
        t.borderBlack[k] = FromInts(kBuiltIn[k].bb);
        t.borderWhite[k] = FromInts(kBuiltIn[k].bw);
        t.thickness[k] = static_cast<float>(kBuiltIn[k].thickness * 0.01);
    }
    return t;
}

// The one changeable set of tables, filled with the built-in values on first use.
// DefaultColorTables hands out a reference to this same object, so a caller that keeps the
// reference sees later INI reads and resets.
ColorTables& Current() {
    static ColorTables tables = MakeBuiltIn();
    return tables;
}

// Returns a reference so that the INI reader can update one component in place. The numbering 0,
// 1, 2 matches the order of its key letters R, G, B.
float& Component(Rgb& c, int letter) { return letter == 0 ? c.r : letter == 1 ? c.g : c.b; }

constexpr const char* kSection = "Default3DGeometryViewSettings";

long Id(const char* name) { return ZIV_GetDatabaseID(name); }

// An id of zero or less stands for a property the loaded definition doesn't have. The test comes
// first, so such an id never reaches the data model and the value stays as the caller set it.
bool ReadInt(long id, int object, int& value) { return id > 0 && ZIV_SetDataInteger(id, &value, 0, -1, object) != 0; }
bool ReadFloat(long id, int object, float& value) {
    return id > 0 && ZIV_SetDataFloat(id, &value, 0, 0, object) != 0;
}

// Stores a default unless the user set the value.
void StoreDefaultFloat(long id, int object, float value) {
    // A property that is absent from the definition is passed over silently, so the storing code
    // works with definitions that lack some of the colours.
    if (id <= 0) return;
    // Only a value the user set is protected. Anything else is overwritten and marked as a program
    // default, which lets a later call replace it again.
    if (ZIV_GetBDDataStatus(id, 0, object) == ORLIMO_STATUS_USER_DEFINED) return;
    ZIV_SetBDData(id, orlimo::kReal, &value, 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
}

// Stores one row: its label (status 1 whatever it was), then the twelve
// colours unless the user set them.
void StoreRow(int object, int row, const std::string& label, const Rgb& fillBlack, const Rgb& frameBlack,
              const Rgb& fillWhite, const Rgb& frameWhite) {
    const FacetColorIds ids = GetFacetColorIds();
    // The row is added to the base id of each array property, so an index outside the range would
    // address an id beyond the array.
    if (row < 0 || row >= kMaxFacetColorRows) return;
    if (ids.gridRowLabel > 0)
        ZIV_SetBDData(ids.gridRowLabel + row, orlimo::kText, label.c_str(), 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
    // This order has to match the groups of three in FacetColorIds::colors: facet on black, frame
    // on black, facet on white, frame on white. For example c = 2 and k = 1 give index 7, which is
    // FacetWhtG. Note that the parameters follow the same order, with the frame between the two
    // fills.
    const Rgb* colours[4] = {&fillBlack, &frameBlack, &fillWhite, &frameWhite};
    for (int c = 0; c < 4; ++c) {
        const float v[3] = {colours[c]->r, colours[c]->g, colours[c]->b};
        for (int k = 0; k < 3; ++k)
            if (ids.colors[c * 3 + k] > 0) StoreDefaultFloat(ids.colors[c * 3 + k] + row, object, v[k]);
    }
}

// Unlike the colours, the count is written whatever its status, because it has to follow the rows
// stored in the same pass.
void StoreRowCount(int object, int rows) {
    const long id = GetFacetColorIds().numGridRows;
    if (id > 0) ZIV_SetBDData(id, orlimo::kInteger, &rows, 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
}

}  // namespace

// A second, constant copy, kept apart from Current() so that the built-in values can still be had
// after the INI file has changed the working tables.
const ColorTables& BuiltInColorTables() {
    static const ColorTables tables = MakeBuiltIn();
    return tables;
}

const ColorTables& DefaultColorTables() { return Current(); }

// Assigns into the existing object instead of replacing it, so references from DefaultColorTables
// stay valid.
void ResetDefaultColorTables() { Current() = BuiltInColorTables(); }

// Works on the current tables, not on fresh ones: each present value is offered to the reader as
// the default for its key. A second read therefore builds on the first unless
// ResetDefaultColorTables is called in between.
void ReadDefault3DViewSettings(const IniIntReader& read) {
    ColorTables& t = Current();
    static const char kLetters[3] = {'R', 'G', 'B'};
    char key[64];
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < 20; ++j) {
            struct Entry {
                const char* format;
                Rgb* colour;
            };
            // The first conversion takes the kind and the second the colour letter. With j = 12
            // and c = 1 the first entry gives "FillColorB12G", the green part of the window fill
            // on black.
            const Entry entries[4] = {{"FillColorB%d%c", &t.fillBlack[j]},
                                      {"FillColorW%d%c", &t.fillWhite[j]},
                                      {"BorderColorB%d%c", &t.borderBlack[j]},
                                      {"BorderColorW%d%c", &t.borderWhite[j]}};
            for (const Entry& e : entries) {
                std::snprintf(key, sizeof key, e.format, j, kLetters[c]);
                float& value = Component(*e.colour, c);
                // The value goes out as thousandths and comes back the same way: a reader that
                // returns 741 leaves 0.741 in the table.
                value = static_cast<float>(read(key, static_cast<int>(value * 1000)) * 0.001);
            }
        }
    }
    // Thickness has one key for each kind, without a letter, and is scaled by 100 instead of 1000.
    // A setting of 20 is stored as 0.2.
    for (int j = 0; j < 20; ++j) {
        std::snprintf(key, sizeof key, "BorderThickness%d", j);
        t.thickness[j] = static_cast<float>(read(key, static_cast<int>(t.thickness[j] * 100)) * 0.01);
    }
}

// Binds the general reader to the INI section of the 3-D view. The other overload takes any source
// of integers, so it can run without an INI file.
void ReadDefault3DViewSettings() {
    ReadDefault3DViewSettings([](const std::string& key, int defaultValue) {
        return static_cast<int>(util::ReadINIInt(kSection, key, defaultValue));
    });
}

Rgb PaletteColor(int row) {
    static const Rgb kPalette[10] = {{0, 0, 1}, {0, 1, 1}, {0, 1, 0},      {1, 1, 0},      {1, 0, 0},
                                     {1, 0, 1}, {0.6f, 0, 0.8f}, {1, 0.4f, 0}, {1, 0.6f, 0.8f}, {0.4f, 0.2f, 0.2f}};
    // The row is clamped, not wrapped: a negative row gets the first colour, and row 10 and all
    // later ones share the tenth.
    return kPalette[row < 0 ? 0 : row > 9 ? 9 : row];
}

// Gives the rows of the two schemes whose labels are known beforehand: option 0 for surfaces and
// 10 for windows. Any other option gets an empty list. The position is the grid row and the number
// is the kind in the colour tables, so row 2 of the surfaces is "Roofs" with kind 7. The lists are
// static, so the returned reference stays valid.
const std::vector<FixedRow>& FixedRows(int option) {
    static const std::vector<FixedRow> surfaces = {
        {"Exterior Walls", 4},  {"Interior Walls", 5},  {"Roofs", 7},    {"Underground Walls", 6},
        {"Exterior Floors", 9}, {"Interior Floors", 10}, {"Ceilings", 8}, {"Underground Floors", 11}};
    static const std::vector<FixedRow> windows = {{"Windows", 12}, {"Window Overhangs", 14}, {"Window Fins", 15}};
    static const std::vector<FixedRow> none;
    return option == 0 ? surfaces : option == 10 ? windows : none;
}

FacetColorIds GetFacetColorIds() {
    // Looked up on each call: tests load more than one definition.
    FacetColorIds ids;
    // A failed lookup is normalised to 0 for the two component types, while property ids are kept
    // as returned. Users of the structure therefore test for an id greater than zero.
    const int type = ZIV_GetDBComponentID("FacetColor");
    ids.type = type > 0 ? type : 0;
    ids.facetType = Id("FacetColor:FacetType");
    ids.colorOption = Id("FacetColor:ColorOption");
    ids.colorScheme = Id("FacetColor:ColorScheme");
    ids.numGridRows = Id("FacetColor:NumGridRows");
    ids.gridRowLabel = Id("FacetColor:GridRowLabel");
    ids.displayLegend = Id("FacetColor:DisplayLegend");
    // The order fixes the meaning of the twelve slots: 0 to 5 are for a black background and 6 to
    // 11 for a white one, each with the facet's R, G, B before the frame's. StoreRow and
    // ReadRowColors compute indexes from this layout.
    static const char* const names[12] = {"FacetBlkR", "FacetBlkG", "FacetBlkB", "FrameBlkR", "FrameBlkG", "FrameBlkB",
                                          "FacetWhtR", "FacetWhtG", "FacetWhtB", "FrameWhtR", "FrameWhtG", "FrameWhtB"};
    for (int i = 0; i < 12; ++i) ids.colors[i] = Id(("FacetColor:" + std::string(names[i])).c_str());
    const int light = ZIV_GetDBComponentID("Light3D");
    ids.lightType = light > 0 ? light : 0;
    ids.lightSet = Id("Light3D:Type");
    ids.ambientLight = Id("Light3D:AmbientLight");
    return ids;
}

int FacetColorObjectCount() {
    const int type = GetFacetColorIds().type;
    return type > 0 ? ZIV_GetNumObjects(type) : 0;
}

// The option is not read when the facet type can't be, so both outputs are meaningful only when
// the result is true.
bool ReadFacetTypeAndOption(int object, int& facetType, int& option) {
    const FacetColorIds ids = GetFacetColorIds();
    return ReadInt(ids.facetType, object, facetType) && ReadInt(ids.colorOption, object, option);
}

// Searches in object order and returns the first match. Objects whose type or option can't be read
// are passed over, and -1 means that no object has this pair.
int FindFacetColorObject(int facetType, int option) {
    const int n = FacetColorObjectCount();
    for (int i = 0; i < n; ++i) {
        int t = 0, o = 0;
        if (ReadFacetTypeAndOption(i, t, o) && t == facetType && o == option) return i;
    }
    return -1;
}

namespace {
// Gives an empty string both for an unknown property and for a failed read, so callers can't tell
// these from an empty text.
std::string DisplayText(long id, int object) {
    std::string text;
    if (id <= 0 || !ZIV_SetDataString(id, text, 1, 0, -1, object)) return {};
    return text;
}
}  // namespace

std::string FacetTypeText(int object) { return DisplayText(GetFacetColorIds().facetType, object); }
std::string ColorOptionText(int object) { return DisplayText(GetFacetColorIds().colorOption, object); }

// The result can be used directly as a loop bound for the row functions: an unreadable or negative
// count becomes 0, and a larger one is cut to the number of rows the arrays hold.
int ReadRowCount(int object) {
    int n = 0;
    if (!ReadInt(GetFacetColorIds().numGridRows, object, n) || n < 0) return 0;
    return n > kMaxFacetColorRows ? kMaxFacetColorRows : n;
}

std::string ReadRowLabel(int object, int row) {
    const long id = GetFacetColorIds().gridRowLabel;
    if (id <= 0 || row < 0 || row >= kMaxFacetColorRows) return {};
    return DisplayText(id + row, object);
}

bool ReadRowColors(int object, int row, int background, Rgb& fill, Rgb& frame) {
    const FacetColorIds ids = GetFacetColorIds();
    if (row < 0 || row >= kMaxFacetColorRows) return false;
    // Background 1 selects the slots for white, and every other value those for black.
    const int first = background == 1 ? 6 : 0;
    float v[6];
    // An absent property is passed as 0 instead of 0 plus the row, since for row 3 the sum would
    // be 3 and look like a real id. The six values are collected first, so the caller's colours
    // are untouched when one of them fails.
    for (int i = 0; i < 6; ++i)
        if (!ReadFloat(ids.colors[first + i] > 0 ? ids.colors[first + i] + row : 0, object, v[i])) return false;
    fill = {v[0], v[1], v[2]};
    frame = {v[3], v[4], v[5]};
    return true;
}

// In contrast to ReadRowColors, this goes on after a failure. Values that can be read are
// delivered, the other entries keep what the caller put there, and the result is true only when
// all twelve were read.
bool ReadRowValues(int object, int row, float values[12]) {
    const FacetColorIds ids = GetFacetColorIds();
    if (row < 0 || row >= kMaxFacetColorRows) return false;
    bool all = true;
    for (int i = 0; i < 12; ++i) {
        float v = 0;
        if (ReadFloat(ids.colors[i] > 0 ? ids.colors[i] + row : 0, object, v))
            values[i] = v;
        else
            all = false;
    }
    return all;
}

int LightSetObjectCount() {
    const int type = GetFacetColorIds().lightType;
    return type > 0 ? ZIV_GetNumObjects(type) : 0;
}

bool ReadLightSetType(int object, int& type) { return ReadInt(GetFacetColorIds().lightSet, object, type); }

std::string LightSetText(int object) { return DisplayText(GetFacetColorIds().lightSet, object); }

// The five intensities are taken from consecutive ids beginning at the ambient light. A failure
// stops the loop, and the entries before it have already been overwritten.
bool ReadLightSetIntensities(int object, int percent[5]) {
    const long id = GetFacetColorIds().ambientLight;
    for (int i = 0; i < 5; ++i)
        if (!ReadInt(id > 0 ? id + i : 0, object, percent[i])) return false;
    return true;
}

int FindLightSet(int type) {
    const int n = LightSetObjectCount();
    for (int i = 0; i < n; ++i) {
        int t = 0;
        if (ReadLightSetType(i, t) && t == type) return i;
    }
    return -1;
}

// Can be called repeatedly: each scheme and light set is looked up first and made only when it
// isn't there. Returns how many objects were added in both parts together.
int CreateMissingFacetColorObjects() {
    const FacetColorIds ids = GetFacetColorIds();
    int made = 0;
    // Both properties are needed as well as the type. Without them the search could not recognise
    // the objects made here, and each call would add another four.
    if (ids.type > 0 && ids.facetType > 0 && ids.colorOption > 0) {
        static const int kSchemes[4][2] = {{0, 0}, {0, 1}, {1, 10}, {1, 11}};
        for (const auto& s : kSchemes) {
            if (FindFacetColorObject(s[0], s[1]) >= 0) continue;
            char name[32];
            std::snprintf(name, sizeof name, "Facet Colors %d-%d", s[0], s[1]);
            // A failed creation ends only this loop. The light sets below are still attempted.
            if (!ZIV_CreateObject(ids.type, name, 0, 0, 0, 1)) break;
            // The new object is taken to be the last one, so nothing else may be created between
            // these two lines. Its two symbols are what FindFacetColorObject looks for the next
            // time.
            const int object = ZIV_GetNumObjects(ids.type) - 1;
            ZIV_SetBDData(ids.facetType, orlimo::kSymbol, &s[0], 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
            ZIV_SetBDData(ids.colorOption, orlimo::kSymbol, &s[1], 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
            ++made;
        }
    }
    if (ids.lightType > 0 && ids.lightSet > 0) {
        // The read-only set 0 comes first, so no other set is the first
        // object (the one the lighting dialog never writes).
        for (int type : {0, 1, 2}) {
            if (FindLightSet(type) >= 0) continue;
            char name[32];
            std::snprintf(name, sizeof name, "Light Set %d", type);
            if (!ZIV_CreateObject(ids.lightType, name, 0, 0, 0, 1)) break;
            const int object = ZIV_GetNumObjects(ids.lightType) - 1;
            ZIV_SetBDData(ids.lightSet, orlimo::kSymbol, &type, 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
            ++made;
        }
    }
    return made;
}

std::vector<std::string> CommandComponentNames(int command) {
    std::vector<std::string> names;
    const int first = VetraExpGetFirstCommandReference(command);
    const int count = VetraExpGetCommandNumOccurences(command);
    // No first reference means no components, whatever the count says.
    if (first <= 0) return names;
    for (int r = 0; r < count; ++r) {
        const char* name = Extora_GetComponentName(command, first + r);
        // A null name is kept as an empty entry so that position r still belongs to occurrence r.
        names.emplace_back(name ? name : "");
    }
    return names;
}

void StoreFacetColorSettings(const ColorTables& tables, const double lightIntensities[5],
                             const std::vector<std::string>& constructions,
                             const std::vector<std::string>& glassTypes) {
    const int n = FacetColorObjectCount();
    for (int object = 0; object < n; ++object) {
        int facetType = 0, option = 0;
        if (!ReadFacetTypeAndOption(object, facetType, option)) continue;
        // These two schemes have rows known beforehand, coloured from the tables by kind. The
        // other two, options 1 and 11, have one row for each construction or glass type, coloured
        // from the palette.
        if ((facetType == 0 && option == 0) || (facetType == 1 && option == 10)) {
            const std::vector<FixedRow>& rows = FixedRows(option);
            StoreRowCount(object, static_cast<int>(rows.size()));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const int k = rows[r].kind;
                StoreRow(object, static_cast<int>(r), rows[r].label, tables.fillBlack[k], tables.borderBlack[k],
                         tables.fillWhite[k], tables.borderWhite[k]);
            }
        } else if ((facetType == 0 && option == 1) || (facetType == 1 && option == 11)) {
            const std::vector<std::string>& names = option == 1 ? constructions : glassTypes;
            // The full number of names is stored, while the loop stores only as many rows as the
            // arrays hold. ReadRowCount applies the same limit when reading.
            StoreRowCount(object, static_cast<int>(names.size()));
            for (std::size_t r = 0; r < names.size() && r < static_cast<std::size_t>(kMaxFacetColorRows); ++r) {
                // One palette colour serves as fill and frame on both backgrounds. From the
                // eleventh name on the colour no longer changes.
                const Rgb c = PaletteColor(static_cast<int>(r));
                StoreRow(object, static_cast<int>(r), names[r], c, c, c, c);
            }
        }
    }
    const long ambient = GetFacetColorIds().ambientLight;
    const int sets = LightSetObjectCount();
    // Every light set gets the same five intensities. The status is tested for each of them
    // separately, so one value set by the user doesn't keep the other four from being updated.
    for (int object = 0; object < sets && ambient > 0; ++object) {
        for (int i = 0; i < 5; ++i) {
            if (ZIV_GetBDDataStatus(ambient + i, 0, object) == ORLIMO_STATUS_USER_DEFINED) continue;
            // Truncated, with a margin for the binary fraction (0.29 x 100 is
            // 28.999...): an intensity read as 29 % stores 29.
            const int percent = static_cast<int>(lightIntensities[i] * 100 + 1e-6);
            ZIV_SetBDData(ambient + i, orlimo::kInteger, &percent, 0, object, ORLIMO_STATUS_PROGRAM_DEFAULT);
        }
    }
}

}  // namespace shell
