// The screen-definition readers: the bytes are a dialog-definition file and,
// the same bytes, an air-system diagram file, read on the system dictionary.
// A file that reads is loaded again from the cache its load wrote.
#include <string>

#include "formvane/formvane.h"
#include "fuzz/targets.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace fuzz {

int FuzzFormvaneDialogs(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        const std::string key = DataDir() + "/VetraKey.bin";
        LoadVetraKeyFile(key.c_str(), "Vetra", nullptr);
        ZIV_InitOrlimo((DataDir() + "/Orlimo.bin").c_str(), 1);
        return true;
    }();
    (void)ready;
    platform::ScopedMessageBoxCapture boxes;
    const std::string key = DataDir() + "/VetraKey.bin";
    const std::string text = ScratchPath("Dialogs.txt");
    const std::string cache = ScratchPath("Dialogs.bin");
    const std::string diagramCache = ScratchPath("Diagrams.bin");
    WriteFile(text, data, size);
    if (Formvane_ReadDialogDefinitions(nullptr, key.c_str(), text.c_str(), cache.c_str(), 1, 1))
        Formvane_ReadDialogDefinitions(nullptr, key.c_str(), text.c_str(), cache.c_str(), 0, 1);
    if (Formvane_ReadAirSystemDiagramDefinitions(nullptr, key.c_str(), text.c_str(), diagramCache.c_str(), 1))
        Formvane_ReadAirSystemDiagramDefinitions(nullptr, key.c_str(), text.c_str(), diagramCache.c_str(), 0);
    int tab = 0, sub = 0;
    Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &sub, 1000);
    Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, 40001000);
    return 0;
}

}  // namespace fuzz
