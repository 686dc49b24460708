// The user's own constructions (ConsWiz objects) written as MATERIAL, LAYERS
// and CONSTRUCTION commands.
#include <algorithm>
#include <cstdio>

#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {

// Reads object i of the ConsWiz type into this construction and returns false when it cannot be
// expressed as MATERIAL, LAYERS and CONSTRUCTION commands. A refusal can come halfway, with some
// fields already filled, so a refused object must be dropped, as CWizConstructionList::Load does.
// Write later works from these fields alone and does not read the database again.
bool CWizConstruction::Load(int i) {
    const auto& C = Wiz().ConsWiz;
    if (C.type <= 0) return false;
    int error = 0;
    const char* record = ZIV_GetObject(C.type, &error, i);
    if (!record || error) return false;
    // The reads below name no object, so the active index has to be set before them; otherwise
    // they would not be tied to object i.
    ZIV_SetActiveObjectIndex(C.type, i);
    fullName = record;
    if (fullName.size() <= 26) {
        baseName = fullName;
    } else {
        char buf[48];
        // Long names are cut to 23 characters and told apart by the object's number: index 4 gives
        // 23 characters plus "-5", 25 in all. Two long names with the same beginning therefore
        // stay distinct.
        std::snprintf(buf, sizeof buf, "%s-%d", fullName.substr(0, 23).c_str(), i + 1);
        baseName = buf;
    }
    layersName = baseName + " Lyr";
    float v = 0;
    // -1 marks a value that is unread or out of range; Write tests for it and omits the keyword.
    // The short-circuit keeps v's earlier content from being used after a failed read.
    absorptance = ZIV_SetDataFloat(C.Absorptance, &v) && v > 0 && v < 1 ? v : -1;
    int r = 0;
    roughness = ZIV_SetDataInteger(C.Roughness, &r) && r >= 1 && r <= 6 ? static_cast<float>(r) : -1;
    uEffective = ZIV_SetDataFloat(C.UEffective, &v) && v > 0 ? v : -1;
    fictIns = ZIV_SetDataFloat(C.FictInsRVal, &v) && v > 0 ? v : -1;
    ZIV_SetDataInteger(C.SurfaceType, &surfaceType);
    type = 0;
    ZIV_SetDataInteger(C.Type, &type);
    // Only type 1, the kind described by layers, goes further. Write checks the type again.
    if (type != 1) return false;
    insideFilm = ZIV_SetDataFloat(C.InsideFilmRes, &v) && v > 0 ? v : -1;
    layers.clear();
    materials.clear();
    ownMaterials.clear();
    thicknessNeeded = false;
    // Ten layer slots are read by adding k to each base id. Slots of other kinds than 1 to 3 are
    // skipped, so a layer's position in layers can be lower than its slot number.
    for (int k = 0; k < 10; ++k) {
        int kind = 0;
        ZIV_SetDataInteger(C.MatType + k, &kind);
        if (kind == 1) {
            Layer layer;
            layer.kind = 1;
            ZIV_SetDataInteger(C.MatLibType + k, &layer.libType);
            ZIV_SetDataFloat(C.MatThickness + k, &layer.thickness, -1);
            ZIV_SetDataFloat(C.MatConductivity + k, &layer.conductivity);
            ZIV_SetDataFloat(C.MatDensity + k, &layer.density);
            ZIV_SetDataFloat(C.MatSpecificHeat + k, &layer.specificHeat);
            ZIV_SetDataFloat(C.MatResistance + k, &layer.resistance);
            ZIV_SetDataString(C.MatVetraLibEntry + k, layer.entry);
            if (layer.entry.empty()) return false;
            auto user = [](long id) { return ZIV_GetBDDataStatus(id) == ORLIMO_STATUS_USER_DEFINED; };
            if (layer.libType == 1) {
                // The library material is written only as a reference to its entry, so a property
                // changed by the user would be lost; the whole construction is refused instead.
                // Thickness is the exception, because LAYERS can carry it in its own list.
                if (user(C.MatConductivity + k) || user(C.MatDensity + k) || user(C.MatSpecificHeat + k))
                    return false;
                if (user(C.MatThickness + k))
                    thicknessNeeded = true;
                else
                    layer.thickness = -1;
            } else if (layer.libType == 2) {
                // The same holds for an entry given by its resistance: a changed value cannot be
                // passed on. Such a layer has no thickness of its own to write, hence -1.
                if (user(C.MatResistance + k)) return false;
                layer.thickness = -1;
            } else {
                return false;
            }
            layers.push_back(layer);
            // materials stays parallel to layers: each push to one is matched in the other, and
            // Write pairs names with thicknesses by position.
            materials.push_back(layer.entry);
        } else if (kind == 2) {
            return false;
        } else if (kind == 3) {
            float res = 0;
            // A slot without a positive resistance is passed over, and the construction is still
            // accepted without it.
            if (ZIV_SetDataFloat(C.MatResistance + k, &res) && res > 0) {
                char buf[64];
                // The name uses the slot number, not the position in layers: slot index 2 of "Wall
                // A" gives "Wall A M3" even if an earlier slot was empty.
                std::snprintf(buf, sizeof buf, "%s M%d", baseName.c_str(), k + 1);
                Layer layer;
                layer.kind = 3;
                layer.resistance = res;
                layer.entry = buf;
                layers.push_back(layer);
                materials.push_back(buf);
                ownMaterials.emplace_back(buf, res);
            }
        }
    }
    // Success does not promise a layer: with all slots empty, Write skips the construction and
    // written is not set.
    return true;
}

// Writes the materials first, then LAYERS that names them, then CONSTRUCTION that names the
// LAYERS. written makes a second call do nothing.
void CWizConstruction::Write(CZqTextFile* file, int, bool collect, std::string* messages,
                             std::vector<std::string>* libraryWritten) {
    if (written || baseName.empty() || type != 1 || layersName.empty() || layers.empty()) return;
    // A layer names its library material by the entry's name: the material is
    // written once under that name so the file reads back on its own.
    for (const Layer& l : layers) {
        if (l.kind != 1 || !libraryWritten) continue;
        // The list is shared by all constructions of a conversion, so an entry used by two walls
        // gets a single MATERIAL command.
        if (std::find(libraryWritten->begin(), libraryWritten->end(), l.entry) != libraryWritten->end()) continue;
        libraryWritten->push_back(l.entry);
        WriteCommandHead(file, "MATERIAL", l.entry.c_str(), collect, messages);
        WriteStringKeyword(file, "LIBRARY-ENTRY", l.entry.c_str(), kDoubleQuote);
        WriteCommandEnd(file);
    }
    auto resistanceMaterial = [&](const std::string& name, float value) {
        WriteCommandHead(file, "MATERIAL", name.c_str(), collect, messages);
        WriteRawKeyword(file, "TYPE", "RESISTANCE");
        WriteFloatKeyword(file, "RESISTANCE", value);
        WriteCommandEnd(file);
    };
    for (const auto& m : ownMaterials) resistanceMaterial(m.first, m.second);
    // A copy, so that the extra material inserted below does not change the loaded data.
    std::vector<std::string> names = materials;
    std::vector<float> thickness;
    for (const Layer& l : layers) thickness.push_back(l.thickness);
    // The extra resistance goes in only while there is room, which keeps the list at ten materials
    // at most.
    if (fictIns > 0 && names.size() < 10) {
        const std::string frv = baseName + " FRV";
        // Puts it near the middle: four layers give position 2, between the second and third;
        // three give 2, before the last. A single layer gives 1, the end of the list, which is the
        // push_back case. names and thickness must grow together.
        const size_t at = (names.size() + 1) / 2;
        if (at < names.size()) {
            names.insert(names.begin() + static_cast<long>(at), frv);
            thickness.insert(thickness.begin() + static_cast<long>(at), -1.0f);
        } else {
            names.push_back(frv);
            thickness.push_back(-1.0f);
        }
        resistanceMaterial(frv, fictIns);
    }
    WriteCommandHead(file, "LAYERS", layersName.c_str(), collect, messages);
    if (insideFilm > 0) WriteFloatKeyword(file, "INSIDE-FILM-RES", insideFilm);
    WriteQuotedArrayKeyword(file, "MATERIAL", &names, static_cast<int>(names.size()), kMarkNone);
    if (thicknessNeeded)
        WriteFloatListKeyword(file, "THICKNESS", thickness.data(), static_cast<int>(thickness.size()), false, -1,
                              -1.0f);
    WriteCommandEnd(file);
    WriteCommandHead(file, "CONSTRUCTION", baseName.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", "LAYERS");
    if (absorptance > 0 && absorptance < 1) WriteFloatKeyword(file, "ABSORPTANCE", absorptance);
    if (roughness >= 1 && roughness <= 6) WriteFloatKeyword(file, "ROUGHNESS", roughness);
    WriteStringKeyword(file, "LAYERS", layersName.c_str(), kDoubleQuote);
    WriteCommandEnd(file);
    written = true;
}

// Replaces the items with the objects that load successfully and returns their number. Refused
// objects leave no gap, so an item's position need not match its object index. Pointers from an
// earlier Find become invalid here.
int CWizConstructionList::Load() {
    items.clear();
    const int type = Wiz().ConsWiz.type;
    const int count = type > 0 ? ZIV_GetNumObjects(type) : 0;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<CWizConstruction>();
        if (c->Load(i)) items.push_back(std::move(c));
    }
    return static_cast<int>(items.size());
}

void CWizConstructionList::Write(CZqTextFile* file, int maxName, bool collect, std::string* messages) {
    // Without constructions not even the heading is written.
    if (items.empty()) return;
    const std::string rule = "$ " + std::string(64, '-');
    file->WriteNewLine();
    file->WriteTextAndBreaks(rule, 1);
    file->WriteTextAndBreaks("$ CONSTRUCTION commands corresponding to ConsWiz components", 1);
    file->WriteTextAndBreaks(rule, 1);
    // libraryMaterials is emptied by the driver: the shells' constructions
    // (written before) name library materials too.
    for (auto& c : items) c->Write(file, maxName, collect, messages, &libraryMaterials);
}

// Finds only constructions already in the output, so a name returned here can be referred to in
// the file. The outputs are untouched on failure, and uEffective may receive -1 when no value was
// loaded.
bool CWizConstructionList::FindWritten(const std::string& fullName, std::string* constructionName,
                                       float* uEffective) const {
    for (const auto& c : items)
        if (c->written && c->fullName == fullName) {
            if (constructionName) *constructionName = c->baseName;
            if (uEffective) *uEffective = c->uEffective;
            return true;
        }
    return false;
}

// Unlike FindWritten, this also returns constructions not written yet. The list keeps ownership of
// the result.
CWizConstruction* CWizConstructionList::Find(const std::string& fullName) {
    for (auto& c : items)
        if (c->fullName == fullName) return c.get();
    return nullptr;
}

CWizConstructionList& ConversionConstructions() {
    // One list for the whole process, so its contents outlast a conversion: Load replaces the
    // items, while libraryMaterials must be cleared separately.
    static CWizConstructionList list;
    return list;
}

}  // namespace bricolar
