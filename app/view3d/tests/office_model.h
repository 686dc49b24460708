// The office example read into the data model with its geometry records,
// for the tests of this folder.
#pragma once

#include <cstdlib>
#include <string>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"
#include "document/facet_colors.h"
#include "document/zq2_doc.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"

#include <cstring>
#include <memory>
#include <vector>

namespace view3dtest {

// Installs the office's model; false when it could not be read.
inline bool LoadOffice() {
    auto env = [](const char* name, const char* fallback) {
        const char* v = std::getenv(name);
        return std::string(v ? v : fallback);
    };
    shell::InstallGeometryRecords();
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(env("TERMOVA_BIN_DIR", ".") + "/VetraKey.bin",
                                env("TERMOVA_SOURCE_DIR", "..") + "/examples/office.inp", o, &r);
    if (!m) return false;
    cindrel::InstallModel(std::move(m));
    return cindrel::CurrentModel()->RecalculateGeometry(0) > 0;
}

// The building database of the shipped definition with the colour schemes
// and light sets of the office installed (the lights at 100, 40, 40, 40, 40
// percent); false when the definition could not be read.
inline bool OpenOfficeColorSchemes() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    if (ZIV_InitOrlimo((std::string(bin ? bin : ".") + "/Orlimo.bin").c_str(), 1) != 1) return false;
    if (!LoadOffice()) return false;
    shell::CreateMissingFacetColorObjects();
    const double lights[5] = {1, 0.4, 0.4, 0.4, 0.4};
    shell::StoreFacetColorSettings(shell::DefaultColorTables(), lights,
                                   shell::CommandComponentNames(KLOOMGetVetraCommandIndex("CONSTRUCTION", 0)),
                                   shell::CommandComponentNames(KLOOMGetVetraCommandIndex("GLASS-TYPE", 0)));
    return true;
}

// One 3-D object per kind the office shows (floors, spaces, walls, roofs,
// windows), pieces left to the view.
inline void AddOffice3DObjects(shell::CZq2Doc& doc) {
    for (int kind : {0, 1, 4, 7, 12}) {
        auto object = std::make_unique<shell::CVetraObjectData>();
        object->kind = kind;
        doc.m_3DObjects.push_back(std::move(object));
    }
    // These are the document's loaded objects, with geometry: a page
    // drawing them does not build them again.
    doc.m_3DLoaded = true;
    doc.m_has3DObjects = true;
}

// The centre of the office's window nearest the camera position (those on
// the far side are behind the roofs) and its reference.
inline int NearestWindow(const shell::DocCamera& camera, double centre[3]) {
    std::vector<std::int32_t> refs;
    std::vector<const std::int32_t*> records;
    std::vector<unsigned> flags;
    if (shell::CollectCommandGeometry(12, refs, records, flags, true) <= 0) return 0;
    int best = 0;
    double bestDistance = 1e300;
    for (std::size_t w = 0; w < records.size(); ++w) {
        const std::int32_t n = records[w][0];
        double m[3] = {0, 0, 0};
        for (std::int32_t v = 0; v < n; ++v)
            for (int i = 0; i < 3; ++i) {
                float f;
                std::memcpy(&f, &records[w][1 + 3 * v + i], sizeof f);
                m[i] += f / n;
            }
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (camera.position[i] - m[i]) * (camera.position[i] - m[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = refs[w];
            for (int i = 0; i < 3; ++i) centre[i] = m[i];
        }
    }
    return best;
}

}  // namespace view3dtest
