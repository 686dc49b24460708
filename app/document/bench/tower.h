// The 500-zone project the document's benchmarks open, read and save: 500
// SPACE with 2,000 EXTERIOR-WALL and 1,000 WINDOW, 500 ZONE under 10 SYSTEM
// and one BOILER, in a folder of its own with the program's INI file.
#pragma once

#include "document/zq2_doc.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace towerbench {

namespace fs = std::filesystem;

// Takes the path of the running executable and cuts it after its last slash, so callers can append
// relative names directly. readlink writes no terminating zero, hence the string is built from the
// returned length; if the call fails, "./x" yields "./".
inline std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

// The walls and windows name no parent in this text, so only their place after their SPACE line
// ties them to it; keep the nesting order of the loops.
inline std::string Building() {
    std::string t = "\"Floor 1\" = FLOOR ..\n";
    for (int s = 1; s <= 500; ++s) {
        t += "\"S" + std::to_string(s) + "\" = SPACE ..\n";
        for (int w = 1; w <= 4; ++w) {
            const std::string wall = "S" + std::to_string(s) + " W" + std::to_string(w);
            t += "\"" + wall + "\" = EXTERIOR-WALL ..\n";
            if (w <= 2) t += "\"" + wall + " Win\" = WINDOW ..\n";
        }
    }
    for (int y = 1; y <= 10; ++y) {
        t += "\"Sys" + std::to_string(y) + "\" = SYSTEM ..\n";
        for (int z = 1; z <= 50; ++z) {
            // Numbers the zones across systems: y = 2, z = 1 gives 51 and y = 10, z = 50 gives
            // 500, so each space is named by exactly one zone.
            const int s = (y - 1) * 50 + z;
            t += "\"Z" + std::to_string(s) + "\" = ZONE SPACE = \"S" + std::to_string(s) + "\" ..\n";
        }
    }
    t += "\"Boiler 1\" = BOILER ..\n";
    return t;
}

struct Tower {
    fs::path dir;
    std::string path;
    std::unique_ptr<shell::CZq2Doc> doc;
    // Empty after a clean start. Check it before using doc, which stays null when the database
    // fails to start.
    std::string error;
    // The project read once; `gdi` also sets up the shared fonts and brushes
    // (the progress window paints with them).
    // building: the input file's text (the tower above unless given).
    Tower(const std::string& prefix, bool gdi, const std::string& building = Building()) {
        const std::string bin = ProgramFolder();
        // The process id keeps benchmarks running at the same time in separate folders.
        dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Projects");
        // The temporary stream closes at the end of this statement, so the INI file is complete
        // before its path is set below.
        std::ofstream(dir / "termova.INI") << "[paths]\nProjectPath=" << (dir / "Projects").string()
                                           << "/\nKelvoPath=" << bin << "\n[files]\nRulesetFile=" << bin
                                           << "Rules/Startup.rul\n[preferences]\nShowVetraReadProgress=0\n";
        util::InitINIFilePaths((dir / "termova").string());
        util::SetCurrentINIIndex(0);
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            // Only the first message is kept; later ones are answered but not recorded.
            if (error.empty()) error = r.text;
            return platform::SafeDefaultAnswer(r.style);
        });
        util::LoadUIStrings(bin + "Screens/UIStrings.txt");
        if (gdi) util::InitSharedGDIObjects(nullptr);
        std::string message;
        if (ZIV_InitOrlimo((bin + "Orlimo.bin").c_str()) != 1 || !shell::LoadOrlimoIDs(message)) {
            error = "the building database did not start";
            return;
        }
        shell::g_bStartupComplete = 1;
        doc = std::make_unique<shell::CZq2Doc>();
        doc->InitNewProject("Tower", nullptr, false);
        path = doc->PathName();
        // Swaps the last three characters for "inp", so "Tower.abc" would become "Tower.inp".
        std::ofstream(path.substr(0, path.size() - 3) + "inp") << building;
        if (doc->ReadInputFile(0, false, path, true, true, 0, 0) != 0 && error.empty())
            error = "the generated building has errors";
    }
    ~Tower() {
        // Members are destroyed only after this body ends, so the document is released explicitly
        // while the database is still open.
        doc.reset();
        ZIV_CloseOrlimo();
        fs::remove_all(dir);
    }
};

}  // namespace towerbench
