// Step 12 of the conversion: the glass types of every shell (window, door
// and skylight glass, from the glass library, from user values or from a
// glazing report of the window program) and then the constructions of every
// shell's ten kinds of surface with their layers and resistance materials.
#include <algorithm>
#include <cstdio>

#include "bricolar/bricolar.h"
#include "bricolar/conversion.h"
#include "bricolar/glazing_report.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/zq_text_file.h"

namespace bricolar {

// Kinds of glass a report can be imported for.
enum ReportGlassKind : int { kWindowGlass = 1, kDoorGlass = 2, kSkylightGlass = 3 };

namespace {

// The value counts only after a successful read, and zero is refused: a conductance of 0 is
// treated as not given.
bool ReadPositive(long id, int element, float* value) { return ReadWizFloat(id, value, element) && *value > 0; }

// Unlike ReadPositive this accepts 0, for properties where zero is a real answer, such as a code
// or a choice; a negative value counts as not given.
bool ReadNotNegative(long id, int element, float* value) { return ReadWizFloat(id, value, element) && *value >= 0; }

// Writes the keyword only when the property reads and passes the sign test, so an absent value
// leaves no line in the command. With positive set, 0 is dropped; without it, 0 is written. A
// negative value is dropped either way.
void MaybeFloat(CZqTextFile* f, const char* keyword, long id, int element, bool positive) {
    float v = 0;
    if (positive ? ReadPositive(id, element, &v) : ReadNotNegative(id, element, &v)) WriteFloatKeyword(f, keyword, v);
}

// Callers run this just before each command of a section and share one flag per shell. The banner
// therefore appears ahead of the first command actually written, and a shell that writes none gets
// no banner.
void Banner(CZqTextFile* f, bool* written, const CVetraShellInfo& shell, const char* section) {
    if (*written) return;
    WriteSectionBanner(f, section, "ShellWiz", shell.name.c_str());
    *written = true;
}

// A name the wizard gives a report file: a plain file name, so it cannot
// reach outside the report folder.
bool IsPlainFileName(const std::string& name) {
    // Both slash forms are refused whatever the platform, and so are the two names that stand for
    // folders. An empty name passes here, so the caller tests for that first.
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// The window or door glass of user values or of a code (steps 3 and 4).
struct GlassProps {
    // Holds wizard property ids, not values. The two instances in WriteShellGlassTypes are filled
    // by position, so a field added or moved here must be added or moved in both initializers too.
    // Each id is read with the element number of the glass at hand.
    long category, shading, conduct, visTrans, winType, productType, numPanes, airSpace, lowE, tint, libCode,
        productKw, frameKw;
};

// Writes one whole GLASS-TYPE command for a window or door glass. Category 99 takes the user's own
// values, while the other categories refer to a glass-type code. Here j is the wizard's element
// number, counted from 1, not the 0-based index of the shell's arrays.
void WriteGlassType(ConversionState& state, const CVetraShellInfo& shell, const std::string& name, int category,
                    const std::string& imported, const GlassProps& p, int j) {
    CZqTextFile* f = state.file;
    WriteCommandHead(f, "GLASS-TYPE", name.c_str(), state.collect, state.messages);
    const bool compliance = state.ComplianceOn();
    // User values: the glass is described in place by its shading coefficient, with conductance
    // and transmittance added where they are above zero.
    if (category == 99) {
        WriteRawKeyword(f, "TYPE", "SHADING-COEF");
        float sc = 0;
        if (ReadWizFloat(p.shading, &sc, j)) WriteFloatKeyword(f, "SHADING-COEF", sc);
        MaybeFloat(f, "GLASS-CONDUCT", p.conduct, j, true);
        MaybeFloat(f, "VIS-TRANS", p.visTrans, j, true);
        // The keywords starting with C- are written only while compliance is on. Zero is kept for
        // them, as the false argument asks, whereas conductance and transmittance above must be
        // positive.
        if (compliance) {
            MaybeFloat(f, "C-TYPE", p.winType, j, false);
            MaybeFloat(f, "C-PRODUCT-TYPE", p.productType, j, false);
            MaybeFloat(f, "C-NUM-PANES", p.numPanes, j, false);
            MaybeFloat(f, "C-AIR-SPACE", p.airSpace, j, false);
            MaybeFloat(f, "C-LOW-E-COATING", p.lowE, j, false);
            MaybeFloat(f, "C-TINT", p.tint, j, false);
            float frame = 0;
            if (ReadWizFloat(p.frameKw, &frame, j)) WriteFloatKeyword(f, "C-FRAME-TYPE", frame);
        }
    } else {
        std::string code = imported;
        // An imported name is used only for category 98 and only when it is not empty. Otherwise
        // the code comes from the wizard's library property for this element.
        if (category != 98 || code.empty()) {
            code.clear();
            ReadWizText(p.libCode, &code, j);
        }
        if (!code.empty()) {
            WriteRawKeyword(f, "TYPE", "GLASS-TYPE-CODE");
            WriteStringKeyword(f, "GLASS-TYPE-CODE", code.c_str(), kDoubleQuote);
            if (compliance) {
                float v = 0;
                if (ReadWizFloat(p.productKw, &v, j)) WriteFloatKeyword(f, "C-PRODUCT-TYPE", v);
                if (ReadWizFloat(p.frameKw, &v, j)) WriteFloatKeyword(f, "C-FRAME-TYPE", v);
            }
        }
    }
    WriteCommandEnd(f);
    (void)shell;
}

// Writes the shell's window glasses, then its door glasses, then its skylight glass, all sharing
// one banner flag. The shell must be active, because the wizard reads here name no shell. The
// index, counted from 0, is passed on to the report import, which builds file names and entry
// numbers from it.
void WriteShellGlassTypes(ConversionState& state, CVetraShellInfo& shell, int index) {
    const auto& S = Wiz().ShellWiz;
    CZqTextFile* f = state.file;
    bool banner = false;
    const GlassProps windows{S.GTCCategory,      S.GP_VetraShadingCoef, S.GP_VetraGlassCond, S.GP_VetraVisualTrans,
                             S.GP_T24WindowType, S.GP_T24ProductType,   S.GP_T24NumPanes,    S.GP_T24AirSpace,
                             S.GP_T24LowECoat,   S.GP_T24Tint,          S.LibGlassTypeCode,  S.T24WinProduct,
                             S.T24WinFrame};
    const GlassProps doors{S.DGTCCategory,      S.DGP_VetraShadingCoef, S.DGP_VetraGlassCond, S.DGP_VetraVisualTrans,
                           S.DGP_T24WindowType, S.DGP_T24ProductType,   S.DGP_T24NumPanes,    S.DGP_T24AirSpace,
                           S.DGP_T24LowECoat,   S.DGP_T24Tint,          S.DLibGlassTypeCode,  S.T24DoorProduct,
                           S.T24DoorFrame};
    // Glass and door types j (from 0) are elements j + 1 of the wizard's
    // arrays. A report glass replaces the in-use marker by the import's result.
    const auto write = [&](int kind, int j, int category, bool* used, const std::string& name, const GlassProps& p) {
        // The import runs before the banner and the command head because it writes an include line
        // of its own to the same file. Run later, it would put that line inside an open GLASS-TYPE
        // command.
        std::string imported;
        if (category == 98)
            *used = ImportReportGlass(&imported, kind, index, j, state.windowReports, state.projectFolder, f,
                                      state.messages, state.collect);
        // For categories other than 98 the marker is taken as it already stands. For a report
        // glass it now holds the import's result, so a failed import leaves the glass unwritten
        // and marked as not in use.
        if (!*used) return;
        Banner(f, &banner, shell, "GLASS-TYPE");
        WriteGlassType(state, shell, name, category, imported, p, j + 1);
    };
    for (int j = 0; j < 3; ++j) {
        int category = 0, code = 0;
        // Both properties must be readable and the category above zero. The value of the glass
        // type code is not looked at here; it only has to be there.
        if (ReadWizInt(S.GTCCategory, &category, j + 1) && ReadWizInt(S.GlassTypeCode, &code, j + 1) && category > 0)
            write(kWindowGlass, j, category, &shell.windowGlassUsed[j], shell.windowGlass[j], windows);
    }
    for (int j = 0; j < 3; ++j) {
        int type = 0, code = 0, category = 0;
        // Only door types that Dmil_DoorTypeIsGlass accepts carry glass, so types 1 and 2 are
        // passed over and type 3 goes on.
        if (!ReadWizInt(S.DoorType, &type, j + 1) || !ReadWizInt(S.DGlassTypeCode, &code, j + 1) || type <= 0 ||
            !Dmil_DoorTypeIsGlass(type))
            continue;
        // The result of this read is not tested, because a door's category is not required: a
        // category of 0 goes on to WriteGlassType and takes the library code branch.
        ReadWizInt(S.DGTCCategory, &category, j + 1);
        write(kDoorGlass, j, category, &shell.doorGlassUsed[j], shell.doorGlass[j], doors);
    }
    // The skylight glass, one per shell.
    int option = 0, category = 0;
    float coverage = 0;
    std::string text;
    // A skylight glass is written only when skylights are chosen, cover some area, and the glass
    // comes from a report (98) or from user values (99). Other categories get no command from this
    // step.
    if (!ReadWizInt(S.SkyltOption, &option) || option <= 0 || !ReadWizFloat(S.SkyltCoverage, &coverage) ||
        coverage <= 0 || !ReadWizInt(S.GlazingCategory, &category) || (category != 98 && category != 99) ||
        !ReadWizText(S.SkyltGlassType, &text))
        return;
    // A report glass has no name of the user's, so it gets a fixed one; user values keep the name
    // typed in the wizard. The shell's affixes are applied to either before a command is written.
    std::string name = category == 98 ? std::string("Skylight GT") : text;
    if (name.empty()) return;
    shell.affixes.Apply(&name, true, true);
    const bool compliance = state.ComplianceOn();
    if (category == 98) {
        std::string imported;
        // The skylight has no element number, so its glass index is 0; the import then reads
        // element 0 of its property. As with doors and windows, the result becomes the in-use
        // marker.
        shell.skylightGlassUsed = ImportReportGlass(&imported, kSkylightGlass, index, 0, state.windowReports,
                                                    state.projectFolder, f, state.messages, state.collect);
        // Returning here is clean because no command head has been written yet, so there is
        // nothing for WriteCommandEnd to close.
        if (!shell.skylightGlassUsed) return;
        Banner(f, &banner, shell, "GLASS-TYPE");
        WriteCommandHead(f, "GLASS-TYPE", name.c_str(), state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "GLASS-TYPE-CODE");
        WriteStringKeyword(f, "GLASS-TYPE-CODE", imported.c_str(), kDoubleQuote);
        if (compliance) MaybeFloat(f, "C-PRODUCT-TYPE", S.SGP_T24ProdType, 0, false);
    } else {
        Banner(f, &banner, shell, "GLASS-TYPE");
        WriteCommandHead(f, "GLASS-TYPE", name.c_str(), state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "SHADING-COEF");
        float sc = 0;
        if (ReadWizFloat(S.SGP_VetraShadingCoef, &sc)) WriteFloatKeyword(f, "SHADING-COEF", sc);
        MaybeFloat(f, "GLASS-CONDUCT", S.SGP_VetraGlassCond, 0, true);
        MaybeFloat(f, "VIS-TRANS", S.SGP_VetraVisualTrans, 0, true);
        if (compliance) {
            MaybeFloat(f, "C-TYPE", S.SGP_T24WindowType, 0, false);
            MaybeFloat(f, "C-PRODUCT-TYPE", S.SGP_T24ProdType, 0, false);
            MaybeFloat(f, "C-NUM-PANES", S.SGP_T24NumPanes, 0, false);
            MaybeFloat(f, "C-AIR-SPACE", S.SGP_T24AirSpace, 0, false);
            MaybeFloat(f, "C-LOW-E-COATING", S.SGP_T24LowECoat, 0, false);
            MaybeFloat(f, "C-TINT", S.SGP_T24Tint, 0, false);
        }
    }
    // Both branches leave their command open so that the frame type and the command end are
    // written once for either kind of glass.
    if (compliance) MaybeFloat(f, "C-FRAME-TYPE", S.SGP_T24FrameType, 0, false);
    WriteCommandEnd(f);
}

// One construction kind's wizard properties.
struct KindProps {
    // Wizard property ids, where 0 means that this kind of surface has no such property; the code
    // tests for an id above 0 before reading the optional ones. The pattern must take an int and
    // then a double, since the layer number and the resistance are printed through it.
    long count, layers, resistance, absorptance, roughness, finish, fictitious;
    const char* pattern;
};

// The command has to be complete before a LAYERS command that names it begins, so callers write
// the material while they are still collecting layer names.
void WriteResistanceMaterial(ConversionState& state, const std::string& name, float value) {
    WriteCommandHead(state.file, "MATERIAL", name.c_str(), state.collect, state.messages);
    WriteRawKeyword(state.file, "TYPE", "RESISTANCE");
    WriteFloatKeyword(state.file, "RESISTANCE", value);
    WriteCommandEnd(state.file);
}

// A library material named by a layer: written once per conversion as a
// MATERIAL taking the library entry of that name, so the LAYERS command
// names a component the reader knows.
void WriteLibraryMaterial(ConversionState& state, const std::string& entry) {
    // The list belongs to the conversion and not to one shell, and it is held by reference so that
    // additions last. A material used by two shells is thus defined at its first use only, and the
    // second shell just names it.
    auto& written = ConversionConstructions().libraryMaterials;
    if (std::find(written.begin(), written.end(), entry) != written.end()) return;
    written.push_back(entry);
    WriteCommandHead(state.file, "MATERIAL", entry.c_str(), state.collect, state.messages);
    WriteStringKeyword(state.file, "LIBRARY-ENTRY", entry.c_str(), kDoubleQuote);
    WriteCommandEnd(state.file);
}

// For each kind of surface this writes either a U-value construction or the materials, then a
// LAYERS command, then the construction that refers to it. Commands come in that order so each
// name is defined before it is used. A kind whose layer count cannot be read is passed over
// without a message.
void WriteShellConstructions(ConversionState& state, const CVetraShellInfo& shell) {
    const auto& S = Wiz().ShellWiz;
    CZqTextFile* f = state.file;
    // The row order must match the order of shell.consNames, because the same k indexes both. The
    // test for k of 7 and above further down relies on it as well: rows 7 to 9 are the AFlr, GFSHL
    // and IFSHL kinds.
    const KindProps kinds[kConstructionKinds] = {
        {S.ExtConsNumLayers, S.ExtConsLayer, S.ExtConsRValue, S.VertExtAbsorp, S.VertExtRough, S.ExtWallConsLayer,
         S.EWallFictInsRVal, "EWall Cons Mat %d (%g)"},
        {S.RoofConsNumLayers, S.RoofConsLayer, S.RoofConsRValue, S.RoofAbsorp, S.RoofRough, S.ExtRoofConsLayer,
         S.RoofFictInsRVal, "Roof Cons Mat %d (%g)"},
        {S.CeilConsNumLayers, S.CeilConsLayer, S.CeilConsRValue, 0, 0, 0, 0, "Ceilg Cons Mat %d (%g)"},
        {S.IntWConsNumLayers, S.IntWConsLayer, S.IntWConsRValue, 0, 0, 0, 0, "IWall Cons Mat %d (%g)"},
        {S.IFlrConsNumLayers, S.IFlrConsLayer, S.IFlrConsRValue, 0, 0, 0, 0, "IFlr Cons Mat %d (%g)"},
        {S.GFlrConsNumLayers, S.GFlrConsLayer, S.GFlrConsRValue, 0, 0, 0, 0, "UFlr Cons Mat %d (%g)"},
        {S.UndWConsNumLayers, S.UndWConsLayer, S.UndWConsRComb, 0, 0, 0, 0, "UWall Cons Mat %d (%g)"},
        {S.AFlrConsNumLayers, S.AFlrConsLayer, S.AFlrConsRValue, 0, 0, 0, S.AFlrFictInsRVal,
         "AFlr Cons Mat %d (%g)"},
        {S.GFSHLConsNumLayers, S.GFSHLConsLayer, S.GFSHLConsRValue, 0, 0, S.GFSHLFinConsLayer, 0,
         "GFSHL Cons Mat %d (%g)"},
        {S.IFSHLConsNumLayers, S.IFSHLConsLayer, S.IFSHLConsRValue, 0, 0, S.IFSHLFinConsLayer, 0,
         "IFSHL Cons Mat %d (%g)"},
    };
    WriteSectionBanner(f, "CONSTRUCTION", "ShellWiz", shell.name.c_str());
    for (int k = 0; k < kConstructionKinds; ++k) {
        const KindProps& p = kinds[k];
        // The three names have fixed places: 0 is the material for the fictitious insulation, 1
        // the LAYERS command and 2 the construction.
        const std::string& material = shell.consNames[k][0];
        const std::string& layersName = shell.consNames[k][1];
        const std::string& construction = shell.consNames[k][2];
        int n = 0;
        if (!ReadWizInt(p.count, &n)) continue;
        // Here -1 stands for not given. It is set again after a failed read so that whatever the
        // read left behind cannot reach the file.
        float absorptance = -1, roughness = -1;
        if (p.absorptance > 0 && !ReadWizFloat(p.absorptance, &absorptance)) absorptance = -1;
        if (p.roughness > 0 && !ReadWizFloat(p.roughness, &roughness)) roughness = -1;
        // Shared by the U-value and the layered form. An absorptance of 0 is written, but a
        // roughness of 0 is not. It also ends the command, so it must be the last call for a
        // construction.
        const auto finish = [&] {
            if (absorptance >= 0) WriteFloatKeyword(f, "ABSORPTANCE", absorptance);
            if (roughness > 0) WriteFloatKeyword(f, "ROUGHNESS", roughness);
            WriteCommandEnd(f);
        };
        if (n == 0) {
            // A construction given by its U-value (exposed floors and slab
            // perimeters have none).
            if (k >= 7) continue;
            // With no layers, the property that otherwise holds the layer resistances is read as
            // the U-value of the whole construction. A value of 0 or less writes nothing and gives
            // no message; only a failed read is reported.
            float u = 0;
            if (!ReadWizFloat(p.resistance, &u)) {
                state.Message("Error retrieving construction U-Value from Orlimo!");
                continue;
            }
            if (u <= 0) continue;
            WriteCommandHead(f, "CONSTRUCTION", construction.c_str(), state.collect, state.messages);
            WriteRawKeyword(f, "TYPE", "U-VALUE");
            WriteFloatKeyword(f, "U-VALUE", u);
            finish();
            continue;
        }
        if (n < 0) continue;  // a ground-contact construction, written with the spaces
        std::vector<std::string> names;
        names.reserve(7);
        std::string finishText;
        // The finish goes to the front of the list, ahead of the construction's own layers. It
        // counts only when its code is in 1 to 1000 and it has a text; otherwise finishText is
        // cleared so that the comparison with layer 1 below cannot match.
        if (p.finish > 0) {
            int code = 0;
            if (ReadWizInt(p.finish, &code) && code >= 1 && code <= 1000 && ReadWizText(p.finish, &finishText) &&
                !finishText.empty()) {
                WriteLibraryMaterial(state, finishText);
                names.push_back(finishText);
            } else {
                finishText.clear();
            }
        }
        // Layers are numbered from 1 in names and messages but are stored from element 0, hence j
        // - 1 in each read.
        for (int j = 1; j <= n; ++j) {
            int code = 0;
            const bool read = ReadWizInt(p.layers, &code, j - 1);
            float r = 0;
            // These two codes mark a layer given by a bare resistance instead of a library
            // material. It gets a material of its own with the number and value in its name: roof
            // layer 2 with resistance 11 becomes "Roof Cons Mat 2 (11)" before the affixes are
            // applied.
            if (read && (code == 1010 || code == 1011)) {
                if (ReadWizFloat(p.resistance, &r, j - 1) && r > 0) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, p.pattern, j, static_cast<double>(r));
                    std::string name = buf;
                    shell.affixes.Apply(&name, true, true);
                    WriteResistanceMaterial(state, name, r);
                    names.push_back(name);
                }
                // A resistance that is missing or not above zero drops the layer without a
                // message, and the continue keeps it from reaching the error text at the end of
                // the loop.
                continue;
            }
            std::string text;
            if (read && code >= 1 && code <= 1000 && ReadWizText(p.layers, &text, j - 1) && !text.empty()) {
                // When the first layer is the same material as the finish, it is already at the
                // front of the list and must not be counted twice. Later layers with that name are
                // kept, since a material may occur again deeper in the construction.
                if (j == 1 && !finishText.empty() && text == finishText) continue;
                WriteLibraryMaterial(state, text);
                names.push_back(text);
                continue;
            }
            // A layer that is neither a resistance nor a readable library material is reported and
            // left out, and the remaining layers are still written.
            char buf[256];
            std::snprintf(buf, sizeof buf, "Error Loading Construction Layer!  '%s', layer #%d, ID %d",
                          layersName.c_str(), j, code);
            state.Message(buf);
        }
        float fictitious = 0;
        // The extra insulation is only added to a construction that already has a layer, and only
        // for kinds that have the property.
        if (p.fictitious > 0 && !names.empty() && ReadWizFloat(p.fictitious, &fictitious) && fictitious > 0) {
            WriteResistanceMaterial(state, material, fictitious);
            // Puts the insulation in the middle of the list, after the larger half when the count
            // is odd: with 3 names it goes in at index 2, with 4 also at 2, and with 1 at index 1,
            // which is the end.
            const size_t at = (names.size() + 1) / 2;
            names.insert(names.begin() + static_cast<long>(at), material);
        }
        WriteCommandHead(f, "LAYERS", layersName.c_str(), state.collect, state.messages);
        WriteQuotedArrayKeyword(f, "MATERIAL", &names, static_cast<int>(names.size()), kMarkNone);
        WriteCommandEnd(f);
        WriteCommandHead(f, "CONSTRUCTION", construction.c_str(), state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "LAYERS");
        WriteStringKeyword(f, "LAYERS", layersName.c_str(), kDoubleQuote);
        finish();
    }
}

}  // namespace

// Turns one glazing report into an include file in the project folder and writes a line that
// includes it. On success it returns true and sets *code to the name of the glass-type entry,
// which the caller's GLASS-TYPE command then refers to. On failure it adds one message, returns
// false and leaves *code alone.
bool ImportReportGlass(std::string* code, int kind, int shellIndex, int glassIndex, const std::string& reportFolder,
                       const std::string& projectFolder, CZqTextFile* file, std::string* messages, bool collect) {
    const auto& S = Wiz().ShellWiz;
    char context[96];
    if (kind == kWindowGlass)
        std::snprintf(context, sizeof context, " (Shell #%d, Window glass type #%d)", shellIndex + 1, glassIndex + 1);
    else if (kind == kDoorGlass)
        std::snprintf(context, sizeof context, " (Shell #%d, Door glass type #%d)", shellIndex + 1, glassIndex + 1);
    else
        std::snprintf(context, sizeof context, " (Shell #%d, Skylight glass type)", shellIndex + 1);
    const auto fail = [&](const std::string& text) {
        AddConversionMessage(collect, messages, text);
        return false;
    };
    // A folder shorter than 3 characters is taken as not set, so the import stops before a path is
    // built from it.
    if (reportFolder.size() < 3) return fail("Paneview Report path unknown");
    if (projectFolder.size() < 3) return fail("Paneview Report parsing error:  project path unknown");
    const long property = kind == kWindowGlass ? S.GTC_WindowFile : kind == kDoorGlass ? S.DGTC_WindowFile : S.GlazingType;
    // Window and door properties are arrays counted from 1, while the skylight's is a single value
    // at element 0.
    const int element = kind == kSkylightGlass ? 0 : glassIndex + 1;
    // The file is a symbol of the report folder's file list (values from 99
    // on, its text the file name); a project that stores the name as text
    // names the file by that text.
    int number = 0;
    // The check for symbol values from 99 on applies only to a stored number. A name stored as
    // text has no such number and would be refused by it.
    const bool asText = WizValueIsText(property, element);
    if (!asText && (!ReadWizInt(property, &number, element) || number < 99))
        return fail(std::string("Paneview Report file not specified") + context);
    std::string name;
    if (!ReadWizText(property, &name, element) || name.empty())
        return fail(std::string("Unable to retrieve Paneview Report file name") + context);
    // A list of whole file names (as the program's file lists give) names the
    // same report as its base name.
    if (name.size() > 4 && platform::EqualsNoCase(name.substr(name.size() - 4), ".txt")) name.resize(name.size() - 4);
    if (!IsPlainFileName(name))
        return fail(std::string("Paneview Report file name is not a plain file name") + context + ":\n   " + name);
    std::string folder = reportFolder;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    const std::string report = folder + name + ".txt";
    if (!util::FileExists(report)) return fail(std::string("Paneview Report file not found") + context + ":\n   " + report);

    const platform::LocalTime t = platform::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                  t.second);
    const char letter = kind == kWindowGlass ? 'W' : kind == kDoorGlass ? 'D' : 'S';
    char leaf[96];
    // Kind, shell, glass and local time make up the name. For window glass 2 of shell 1, on 5
    // March 2024 at 09:15:02, it is WG-1-2_240305-091502.inc. The stamp gives a later conversion
    // new files instead of writing over earlier ones.
    std::snprintf(leaf, sizeof leaf, "%cG-%d-%d_%s.inc", letter, shellIndex + 1, glassIndex + 1, stamp);
    // No separator is added here, so projectFolder has to end with one.
    const std::string include = projectFolder + leaf;

    std::vector<std::string> errors;
    std::string path = report, glassName;
    // Each shell takes seven numbers: three windows, three doors and one skylight. Shell index 1,
    // door index 2 gives 3 + 7 + 2 + 1 = 13. The reader appends this number to the glass name, so
    // two glasses made from the same report still get different names.
    const int entry = (kind == kWindowGlass ? 0 : kind == kDoorGlass ? 3 : 6) + shellIndex * 7 + glassIndex + 1;
    if (!ParseWindowReportFile(nullptr, &path, &errors, entry, false, &glassName, false, include.c_str())) {
        // The parser can fail without a message, for instance on a description line that is too
        // short, so this case needs a text of its own.
        if (errors.empty())
            return fail(std::string("Unknown error encountered parsing Paneview Report file") + context + ":\n   " +
                        report);
        std::string text = std::to_string(errors.size()) + " Error(s) Encountered Parsing Window Report File" + context +
                           ":\n   " + report;
        for (const std::string& e : errors) text += "\n      " + e;
        return fail(text);
    }
    // Only the leaf is written, not the project folder, and only after the include file has been
    // written in full.
    file->WriteTextAndBreaks(std::string("##include ") + leaf, 2);
    *code = glassName;
    return true;
}

// Two passes, so that the glass types of all shells stand in the file before the first
// construction. Each pass activates a shell before reading, because the property reads carry no
// shell number. Problems are reported as messages and do not change the result, which is always 1.
int WriteGlassTypesAndConstructions(ConversionState& state) {
    CVetraShellInfoArray& shells = ConversionShells();
    for (int i = 0; i < shells.NumShells(); ++i) {
        CVetraShellInfo& shell = *shells.GetShell(i);
        shell.Activate();
        WriteShellGlassTypes(state, shell, i);
    }
    for (int i = 0; i < shells.NumShells(); ++i) {
        CVetraShellInfo& shell = *shells.GetShell(i);
        shell.Activate();
        WriteShellConstructions(state, shell);
    }
    return 1;
}

}  // namespace bricolar
