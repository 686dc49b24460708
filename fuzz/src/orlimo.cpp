// The building database's project file (an SQLite file) read into the store
// of the shipped definition Orlimo.bin: as it is, and with the upgrade maps
// of version-5 projects.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace fuzz {

int FuzzOrlimoProject(const std::uint8_t* data, std::size_t size) {
    static const bool ready = ZIV_InitOrlimo((DataDir() + "/Orlimo.bin").c_str(), 1) == 1;
    if (!ready) return 0;
    const std::string path = ScratchPath("project.zq2");
    WriteFile(path, data, size);
    platform::ScopedMessageBoxCapture boxes;
    if (ZIV_ReadProjectFile(path.c_str(), 1) == 1) (void)orlimo::DumpStore();
    long ids[8] = {};
    int indexes[8] = {};
    std::vector<std::string> names;
    int missing = 0;
    WriteFile(path, data, size);
    if (ZIV_ReadProjectFile(path.c_str(), 1, 0, 0, ".zql", 0, 0, 8, ids, 0, OrlimoVersion5TypeMap(),
                            OrlimoVersion5PropertyMap(), 0, indexes, &names, &missing) == 1)
        (void)orlimo::DumpStore();
    return 0;
}

// The project's text form read into the store of the shipped definition;
// what reads is written again and read back, which must succeed.
int FuzzOrlimoProjectText(const std::uint8_t* data, std::size_t size) {
    static const bool ready = ZIV_InitOrlimo((DataDir() + "/Orlimo.bin").c_str(), 1) == 1;
    if (!ready) return 0;
    platform::ScopedMessageBoxCapture boxes;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (orlimo::ReadProjectTextFrom("fuzz.zqt", text) == 1) {
        const std::string written = orlimo::ProjectText();
        if (orlimo::ReadProjectTextFrom("written.zqt", written) != 1 || orlimo::ProjectText() != written) __builtin_trap();
    }
    return 0;
}

// A simulation library in its readable text form: what reads must answer
// every lookup the conversion makes without a fault.
int FuzzOrlimoSimLibrary(const std::uint8_t* data, std::size_t size) {
    // The libraries read are kept until the database closes: each input
    // starts without those of the inputs before it.
    orlimo::ClearOrbSimLibraries();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (orlimo::ReadOrbSimLibraryText("fuzz.simlib", text) <= 0) return 0;
    for (const OrbSimLibrary& lib : orlimo::OrbSimLibraries()) {
        if (ZIV_GetOrbSimLibrary(lib.name.c_str()) == nullptr) __builtin_trap();
        for (const OrbSimLibraryItem& item : lib.items) {
            if (item.values.size() != lib.properties.size()) __builtin_trap();
            if (!ZIV_OrbSimLibraryItemExists(lib.name.c_str(), item.name.c_str())) __builtin_trap();
            const OrbSimLibrary* found = nullptr;
            (void)ZIV_GetOrbSimLibraryItemByTypeAndName(lib.type.c_str(), 0, item.name.c_str(), "NAME", &found);
            for (const OrbSimLibraryValue& v : item.values) (void)OrbSimValueIsNotApplicable(v);
        }
    }
    return 0;
}

// One component's file (a wizard rate file): a refused file changes
// nothing and names itself with a line; a read one holds exactly its values.
int FuzzOrlimoComponent(const std::uint8_t* data, std::size_t size) {
    static const bool ready = ZIV_InitOrlimo((DataDir() + "/Orlimo.bin").c_str(), 1) == 1;
    if (!ready) return 0;
    platform::ScopedMessageBoxCapture boxes;
    const int type = ZIV_GetDBComponentID("ERateWiz");
    if (ZIV_GetNumObjects(type) == 0 && !ZIV_CreateObject(type, "Rate")) return 0;
    const std::string before = orlimo::ProjectText();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (orlimo::ReadComponentTextInto("fuzz.ewr", text, type, 0) != 1) {
        if (orlimo::ProjectText() != before || std::string(ZIV_GetLastError()).rfind("fuzz.ewr(", 0) != 0)
            __builtin_trap();
    }
    return 0;
}

}  // namespace fuzz
