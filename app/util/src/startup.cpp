#include "util/startup.h"

#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include "platform/msgbox.h"

namespace util {

const char* DefaultUIStringFile(Edition edition) {
    return edition == Edition::Refrigeration ? "ScreensR\\UIStrings.txt" : "Screens\\UIStrings.txt";
}

bool InitApplicationUtilities(Edition edition, const std::string& moduleFileName) {
    InitINIFilePaths(moduleFileName);
    SetCurrentINIIndex(edition == Edition::Refrigeration ? 1 : 0);
    LoadUtilitySettings();
    const std::string file = ReadINIString("files", "UIStringFile", DefaultUIStringFile(edition), true, -1);
    if (LoadUIStrings(file) == 0) {
        platform::MessageBox("Error initializing UI String Data.", "Initialization Error",
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

}  // namespace util
