// The geometry pieces of a kind (document/command_geometry.h).
#include "document/command_geometry.h"

#include <set>

#include "cindrel/model.h"
#include "extora/geometry.h"
#include "kelvoparse/geometry.h"

namespace shell {

// Supplies the model layer with the geometry record hook and lists the geometry records of a kind
// for callers. The hook becomes the default, and the current model gets it only if it has none.
// CollectCommandGeometry fills three parallel vectors, where one index gives a record, its
// reference and its flags.
void InstallGeometryRecords() {
    cindrel::SetDefaultGeometryHook(&kelvoparse::GeometryRecordsHook());
    if (cindrel::Model* m = cindrel::CurrentModel(); m && !m->geometryHook()) m->SetGeometryHook(&kelvoparse::GeometryRecordsHook());
}

int GeometryKindCommand(int kind) {
    // Several kinds share a command, for instance 7 and 9 both give 10, so the mapping cannot be
    // reversed.
    static const int commands[20] = {41, 8, 5, 38, 10, 13, 14, 10, 13, 10, 13, 14, 12, 33, 12, 12, 33, 33, 12, 33};
    return kind >= 0 && kind < 20 ? commands[kind] : -1;
}

int CollectCommandGeometry(int kind, std::vector<std::int32_t>& references, std::vector<const std::int32_t*>& records,
                           std::vector<unsigned>& flags, bool includeInPlane) {
    references.clear();
    records.clear();
    flags.clear();
    const bool openings = kind == 12 || kind == 13, triple = kind == 18 || kind == 19;
    const unsigned base = (kind >= 14 && kind <= 17) ? GEOFLAG_ATTACHMENT : triple ? GEOFLAG_TRIPLE : GEOFLAG_PRIMARY;
    std::vector<int> refs, items;
    if (Extora_GetGeometryRefsAndOffsets(kind, &refs, &items) <= 0) return 0;
    for (std::size_t i = 0; i < refs.size() && i < items.size(); ++i) {
        const std::int32_t* record = Extora_GetGeometryByRefIdx(kind, refs[i], items[i]);
        // Records that are absent or whose first word is not positive are left out.
        if (record == nullptr || record[0] <= 0) continue;
        const unsigned c = openings && items[i] == 1 ? (GEOFLAG_INPLANE | GEOFLAG_LIFTED) : base;
        if (!includeInPlane && (c & GEOFLAG_INPLANE)) continue;
        references.push_back(refs[i]);
        records.push_back(record);
        flags.push_back(c);
        if (triple) {
            // Two further records follow the first at 13 and 26 words, so each reference is listed
            // three times.
            for (int offset : {13, 26}) {
                references.push_back(refs[i]);
                records.push_back(record + offset);
                flags.push_back(c);
            }
        }
    }
    // A second pass is needed because a reference's in-plane record may come after its primary
    // one. A reference with items 0 and 1 keeps a plain primary; one with item 0 alone becomes
    // two-sided.
    if (openings) {
        std::set<std::int32_t> inPlane;
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i] & GEOFLAG_INPLANE) inPlane.insert(references[i]);
        for (std::size_t i = 0; i < flags.size(); ++i)
            if ((flags[i] & GEOFLAG_PRIMARY) && !inPlane.count(references[i])) flags[i] = GEOFLAG_PRIMARY | GEOFLAG_TWOSIDED;
    }
    return static_cast<int>(references.size());
}

}  // namespace shell
