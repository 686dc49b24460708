/*
 * Loads the UI string table from the file named in the settings, or from the given default, and
 * turns a failed load into an error box and false.
 */
#include "util/startup.h"

#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include "platform/msgbox.h"

#include <string>

namespace util {

bool LoadUIStringTableFromSettings(const char* defaultFile) {
    const std::string file = ReadINIString("files", "UIStringFile", defaultFile, true, -1);
    if (LoadUIStrings(file) == 0) {
        platform::MessageBox("Error initializing UI String Data.", "Initialization Error",
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

}  // namespace util
