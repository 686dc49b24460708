/*
 * Checks how settings are found, read, completed to paths and written, and how the text table is
 * loaded through them. InitINIFilePaths fixes the folder and the two edition files,
 * SetCurrentINIIndex picks the edition, and the read and write calls then take an index, with -1
 * for the current one. That choice is shared by the whole process, so the tests set it up anew,
 * mostly on a temporary folder. InitINIFilePaths also drops the user's settings layer, which must
 * be switched on after it.
 */
#include "util/ini_settings.h"
#include "util/startup.h"
#include "util/ui_strings.h"

#include "testsupport/temp_dir.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace util;
using testsupport::readRaw;
using testsupport::TempDir;
using testsupport::writeRaw;

// The first file takes the program's name with any .exe removed, while the second has a fixed name
// in the same folder. Backslashes become slashes, so a path stored on Windows works here.
TEST(IniSettings, PathsFollowTheProgramFile) {
    InitINIFilePaths("/opt/App/Termova");
    EXPECT_EQ(GetProgramFolder(), "/opt/App/");
    EXPECT_EQ(GetINIFilePath(0), "/opt/App/Termova.INI");
    EXPECT_EQ(GetINIFilePath(1), "/opt/App/TmRefrig.INI");
    InitINIFilePaths("C:\\App\\Termova.exe");  // a stored home-platform name
    EXPECT_EQ(GetINIFilePath(0), "C:/App/Termova.INI");
    EXPECT_EQ(GetINIFilePath(1), "C:/App/TmRefrig.INI");
    InitINIFilePaths();
    EXPECT_EQ(GetProgramFolder().back(), '/');
}

// With the absolute flag a relative value is joined to the program folder, and its backslashes are
// turned. Values starting with a drive, a double backslash or a slash count as complete. Without
// the flag the text comes back as stored.
TEST(IniSettings, ReadWriteAndPathCompletion) {
    TempDir d;
    InitINIFilePaths(d.file("Termova"));
    SetCurrentINIIndex(0);
    writeRaw(d.file("termova.ini"),  // found without regard to case
             "[files]\r\nAbs=C:\\Data\\x.txt\r\nNet=\\\\server\\share\\y\r\nRoot=/usr/share/z\r\n"
             "Empty=\r\nUp=..\\lib\\w\r\nLong=" + std::string(300, 'v') + "\r\n");
    struct Case { const char* key; const char* def; bool absolute; std::string want; } cases[] = {
        {"UIStringFile", "Screens\\UIStrings.txt", true, d.folder() + "Screens/UIStrings.txt"},
        {"Abs", nullptr, true, "C:/Data/x.txt"},
        {"Net", nullptr, true, "//server/share/y"},
        {"Root", nullptr, true, "/usr/share/z"},
        {"Empty", "unused", true, d.folder()},
        {"Up", nullptr, true, d.folder() + "../lib/w"},
        {"Up", nullptr, false, "..\\lib\\w"},
        {"Missing", nullptr, false, ""},
        {"Long", nullptr, false, std::string(300, 'v')},  // no silent cut at 259
    };
    // The default stands in for a missing key, not for an empty one: "Empty" ignores its default
    // and yields the bare folder. A null default gives an empty text, and ".." is kept and not
    // resolved.
    for (const auto& c : cases) EXPECT_EQ(ReadINIString("files", c.key, c.def, c.absolute, -1), c.want) << c.key;

    EXPECT_TRUE(WriteINIInt("preferences", "Count", -5, -1));
    // ReadINIInt returns an unsigned number, so a stored -5 needs the cast to compare as negative.
    EXPECT_EQ(static_cast<int>(ReadINIInt("preferences", "Count", 3, -1)), -5);
    EXPECT_EQ(ReadINIInt("preferences", "Missing", 12, -1), 12u);
    EXPECT_TRUE(WriteINIString("preferences", "Name", "value", 0));
    // Section and key are matched without regard to case.
    EXPECT_EQ(ReadINIString("Preferences", "NAME", nullptr, false, 0), "value");
    // A null value removes the key, so the next read falls back to its default.
    EXPECT_TRUE(WriteINIString("preferences", "Name", nullptr, 0));
    EXPECT_EQ(ReadINIString("preferences", "Name", "gone", false, 0), "gone");
    // The writes went into the existing termova.ini with its line ends, not into a second file
    // spelled Termova.INI.
    EXPECT_NE(readRaw(d.file("termova.ini")).find("Count=-5\r\n"), std::string::npos);
}

// The program's settings: read from the user's file first, written only
// there; the program folder's file stays as installed.
TEST(IniSettings, TheProgramWritesTheUsersFileOnly) {
    TempDir program, user;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv call may invalidate the pointer from getenv.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", user.folder().c_str(), 1);
    InitINIFilePaths(program.file("termova"));
    SetCurrentINIIndex(0);
    const std::string installed = "[paths]\r\nWeatherPath=weather\\\r\nLastUserLib=Tm_Lib.dat\r\n";
    writeRaw(program.file("termova.INI"), installed);
    UseUserSettingsFiles(true);
    // No user file exists yet, so the value comes from the installed one.
    EXPECT_EQ(ReadINIString("paths", "WeatherPath", nullptr, false, 0), "weather\\");
    EXPECT_TRUE(WriteINIString("paths", "LastUserLib", "Mine.dat", 0));
    EXPECT_TRUE(WriteINIInt("preferences", "Count", 4, 0));
    // The key is now in both files, and the user's value wins.
    EXPECT_EQ(ReadINIString("paths", "LastUserLib", nullptr, false, 0), "Mine.dat");
    EXPECT_EQ(ReadINIInt("preferences", "Count", 0, 0), 4u);
    EXPECT_EQ(ReadINIString("paths", "WeatherPath", nullptr, false, 0), "weather\\");  // not the user's: installed
    EXPECT_EQ(readRaw(program.file("termova.INI")), installed);
    EXPECT_NE(readRaw(user.folder() + "termova/termova.INI").find("LastUserLib=Mine.dat"), std::string::npos);
    // Without the user layer (a fresh InitINIFilePaths) only the program's file counts.
    InitINIFilePaths(program.file("termova"));
    EXPECT_FALSE(UsingUserSettingsFiles());
    EXPECT_EQ(ReadINIString("paths", "LastUserLib", nullptr, false, 0), "Tm_Lib.dat");
    // The environment belongs to the whole process, so the old value is put back, or the variable
    // removed if there was none.
    if (previous) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// Both files hold the same key with different values, so the answer tells which file was read.
TEST(IniSettings, EditionSelectsTheFile) {
    TempDir d;
    InitINIFilePaths(d.file("Termova"));
    writeRaw(d.file("Termova.INI"), "[s]\nk=standard\n");
    writeRaw(d.file("TmRefrig.INI"), "[s]\nk=refrigeration\n");
    SetCurrentINIIndex(1);
    EXPECT_EQ(ReadINIString("s", "k", nullptr, false, -1), "refrigeration");
    EXPECT_EQ(ReadINIString("s", "k", nullptr, false, 0), "standard");
    // The current index is 1 at this point, which is why 7 leads to the second file.
    EXPECT_EQ(ReadINIString("s", "k", nullptr, false, 7), "refrigeration");  // no such index: the current one
    SetCurrentINIIndex(0);
    EXPECT_EQ(ReadINIString("s", "k", nullptr, false, -1), "standard");
}

// At first the folder has no settings file, so the path passed in serves as the default and picks
// the edition's table. A table that cannot be loaded gives false and one message box.
TEST(Startup, LoadsTheEditionsStringsOrStops) {
    TempDir d;
    std::filesystem::create_directories(d.path / "Screens");
    std::filesystem::create_directories(d.path / "ScreensR");
    writeRaw(d.file("Screens/UIStrings.txt"), "0, 0, \"standard\",\n-1\n");
    writeRaw(d.file("ScreensR/UIStrings.txt"), "0, 0, \"refrigeration\",\n-1\n");
    platform::ScopedMessageBoxCapture capture;
    InitINIFilePaths(d.file("Termova"));
    SetCurrentINIIndex(0);
    ASSERT_TRUE(LoadUIStringTableFromSettings("Screens\\UIStrings.txt"));
    EXPECT_STREQ(GetUIString(0, 0), "standard");
    SetCurrentINIIndex(1);
    ASSERT_TRUE(LoadUIStringTableFromSettings("ScreensR\\UIStrings.txt"));
    EXPECT_STREQ(GetUIString(0, 0), "refrigeration");
    EXPECT_TRUE(capture.requests().empty());

    SetCurrentINIIndex(0);
    writeRaw(d.file("Termova.INI"), "[files]\nUIStringFile=Elsewhere\\none.txt\n");
    // The default table does exist in this folder, but the file's own entry comes first and there
    // is no second try with the default.
    EXPECT_FALSE(LoadUIStringTableFromSettings("Screens\\UIStrings.txt"));
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Error initializing UI String Data.");
    EXPECT_EQ(capture.requests()[0].caption, "Initialization Error");
    SetCurrentINIIndex(0);
}

// Without a settings file the defaults apply, and default help paths are completed with the
// program folder. A later load picks up the changed keys.
TEST(IniSettings, UtilitySettingsAndTheirDefaults) {
    TempDir d;
    InitINIFilePaths(d.file("Termova"));
    SetCurrentINIIndex(0);
    LoadUtilitySettings();
    const UtilitySettings& s = GetUtilitySettings();
    EXPECT_EQ(s.wizBackgroundFootprintColor[1], 160);
    EXPECT_EQ(s.wizBackgroundZoneColor[2], 240);
    EXPECT_EQ(s.reportHeaderLineThickness, 12);
    EXPECT_TRUE(s.showDataStatusInToolTip);
    EXPECT_FALSE(s.displayHelpIDs);
    EXPECT_TRUE(s.displayRangeCautions);
    EXPECT_EQ(s.wizardHelpFile, d.folder() + "Help/Tm_Wiz.chm");
    EXPECT_EQ(s.kelvoHelpFile, d.folder() + "Help/Kelvo.chm");
    writeRaw(d.file("Termova.INI"),
             "[preferences]\nWizBackgroundZoneColorG=7\nEnforceInterfaceMode=0\n[files]\nKelvoHelpFile=/h/k.chm\n");
    // Settings are kept from the last load, so a changed file has no effect until this call.
    LoadUtilitySettings();
    EXPECT_EQ(GetUtilitySettings().wizBackgroundZoneColor[1], 7);
    EXPECT_FALSE(GetUtilitySettings().enforceInterfaceMode);
    // The path starts with a slash and is therefore left as it is.
    EXPECT_EQ(GetUtilitySettings().kelvoHelpFile, "/h/k.chm");
}
