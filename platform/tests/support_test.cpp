/*
 * Checks the platform layer's path, number, text file, INI and file error helpers against fixed
 * expected values. Tests that need the disk make their own TempDir, put exact bytes there with
 * writeRaw, run a helper, and compare its result or the bytes that readRaw brings back. Some tests
 * change process-wide state, such as an environment variable, the numeric locale or the number
 * symbols, and reset it before they end, so that later tests do not depend on order. INI lookups
 * run both on a file and on its text in memory, and the two must agree.
 */
#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // The object's own address tells apart two folders alive at the same time in one process.
        // An address can come round again later, but by then the destructor has removed the
        // earlier folder.
        path = fs::temp_directory_path() / ("termova_platform_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// The unnamed stream closes at the end of the statement, so the bytes are in the file before a
// test reads it. Binary mode keeps CR and LF exactly as given.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// with expected text fails rather than throws.
std::string readRaw(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

// --- paths -----------------------------------------------------------------

TEST(Paths, OneAbsoluteRule) {
    // A single leading backslash and a bare drive letter, as in "c:x", count as absolute on this
    // platform too; ".." and the empty path do not.
    struct Case { const char* path; bool absolute; } cases[] = {
        {"/usr/share/x", true}, {"\\\\server\\share", true}, {"\\Screens", true}, {"C:\\App\\x.ini", true},
        {"c:x", true},          {"Screens\\UIStrings.txt", false}, {"..\\data", false}, {"", false},
        {"a/b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(Paths, JoinAndParts) {
    // Backslashes in the joined part become slashes, a separator is added just where the folder
    // lacks one, and an absolute second part replaces the folder altogether.
    EXPECT_EQ(JoinPath("/opt/termova/", "Screens\\UIStrings.txt"), "/opt/termova/Screens/UIStrings.txt");
    EXPECT_EQ(JoinPath("/opt/termova", "x"), "/opt/termova/x");
    EXPECT_EQ(JoinPath("/opt", "/etc/x"), "/etc/x");
    EXPECT_EQ(FileNamePart("a\\b/c.SIM"), "c.SIM");
    // The split falls after the last separator of either kind. The folder keeps that separator and
    // its backslashes, so folder and file name put together give the input again.
    EXPECT_EQ(FolderPart("a\\b/c.SIM"), "a\\b/");
    // A dot in a folder name starts no extension; in "run.1.sim" just the last dot does, which
    // leaves the stem "run.1".
    EXPECT_EQ(ExtensionPart("a.b/c"), "");
    EXPECT_EQ(StemPart("/x/run.1.sim"), "run.1");
    EXPECT_TRUE(HasExtensionNoCase("run.SIM", ".sim"));
    EXPECT_TRUE(HasExtensionNoCase("run.sim", "SIM"));
    EXPECT_FALSE(HasExtensionNoCase("run.sim2", "sim"));
    EXPECT_TRUE(EqualsNoCase("Files", "fILES"));
}

TEST(Paths, ResolvesCaseOfExistingFiles) {
    TempDir d;
    fs::create_directories(d.path / "Screens");
    writeRaw(d.file("Screens/UIStrings.txt"), "x");
    // Folder and file name are both given in the wrong case and must come back as stored on disk.
    // A name with no match comes back unchanged, so callers can still report or create it.
    EXPECT_EQ(ResolvePathNoCase(d.file("screens\\uistrings.TXT")), d.file("Screens/UIStrings.txt"));
    EXPECT_EQ(ResolvePathNoCase(d.file("Screens/missing.txt")), d.file("Screens/missing.txt"));
}

TEST(Paths, ProgramAndUserFolders) {
    EXPECT_FALSE(ProgramFilePath().empty());
    EXPECT_EQ(ProgramFolder().back(), '/');
    SetProgramFileForTesting("/opt/app/Termova");
    EXPECT_EQ(ProgramFolder(), "/opt/app/");
    SetProgramFileForTesting("");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // old pointer serves just as a flag that tells a variable that was unset from one that was set
    // but empty.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(UserConfigFolder(), "/tmp/cfg/termova/");
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

// --- numbers ---------------------------------------------------------------

TEST(Numbers, FormattingIgnoresTheUserLocale) {
    // Whatever locale is active (a comma-decimal one when installed), the
    // C-locale calls print and parse with ".".
    const char* installed = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatC("%g|%.3f|%d|%e", 0.5, 1234.5678, -7, 12345.0), "0.5|1234.568|-7|1.234500e+04");
    // The output is far longer than a typical small buffer and must come back uncut.
    EXPECT_EQ(FormatC("%s", std::string(300, 'a').c_str()).size(), 300u);
    char buf[16];
    // Width 6 pads "3.14" with two blanks on the left, so six characters are written, not counting
    // the closing NUL.
    EXPECT_EQ(SnprintfC(buf, sizeof buf, "%6.2f", 3.14159), 6);
    EXPECT_STREQ(buf, "  3.14");
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(StrtodC("2.5e3x", &end), 2500.0);
    EXPECT_EQ(*end, 'x');
    EXPECT_FLOAT_EQ(StrtofC("-0.25", nullptr), -0.25f);
    // Leading blanks are skipped and the comma ends the number; it is not taken as a decimal
    // point.
    EXPECT_DOUBLE_EQ(AtofC("  1.5,7"), 1.5);
    EXPECT_EQ(AtoiC("42abc"), 42);
    if (installed) std::setlocale(LC_NUMERIC, "C");
}

TEST(Numbers, UserSymbolsCanBeFixed) {
    NumberSymbols s;
    s.decimalPoint = ',';
    s.thousandsSeparator = ".";
    SetUserNumberSymbolsForTesting(s);
    EXPECT_EQ(UserNumberSymbols().decimalPoint, ',');
    // The fixed symbols would otherwise stay in force for later tests in the same process.
    ResetUserNumberSymbols();
    EXPECT_FALSE(UserNumberSymbols().negativeSign.empty());
}

// --- text files ------------------------------------------------------------

TEST(TextFiles, ReadBothLineEndsWriteCrlf) {
    TempDir d;
    // The input mixes CR LF with a lone LF and has no line end after "three", which must still
    // count as a line.
    writeRaw(d.file("a.txt"), "one\r\ntwo\nthree");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextFileLines(d.file("a.txt"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(ReadTextFileLines(d.file("missing.txt"), lines));

    // A lone LF gains a CR, while the CR LF already there is not doubled.
    ASSERT_TRUE(WriteTextFileCrlf(d.file("b.txt"), "x\ny\r\nz\n"));
    EXPECT_EQ(readRaw(d.file("b.txt")), "x\r\ny\r\nz\r\n");
    {
        CrlfWriter w(d.file("c.txt"));
        w.Write("a\r");  // CR at a write boundary then LF: no doubled CR
        w.Write("\nb");
        w.WriteLine("");
        EXPECT_TRUE(w.Close());
    }
    EXPECT_EQ(readRaw(d.file("c.txt")), "a\r\nb\r\n");
    EXPECT_EQ(ToCrlf("\na\r\n"), "\r\na\r\n");
    // Just the pair CR LF is turned into LF; the lone CR at the end stays.
    EXPECT_EQ(ToLf("a\r\nb\r"), "a\nb\r");
    // Lines split in memory as the file reader reads them.
    for (const std::string& text : std::vector<std::string>{"", "one\r\ntwo\nthree", "a\n", "\n\n", "x\r", "\r\r\n",
                                                             std::string("a\0b\nc", 5)}) {
        writeRaw(d.file("s.txt"), text);
        // The vector still holds the lines of the previous pass, so the reader has to replace its
        // contents, not append to them.
        ASSERT_TRUE(ReadTextFileLines(d.file("s.txt"), lines));
        EXPECT_EQ(SplitTextLines(text), lines) << text;
    }
    std::string s = "x\r\n";
    EXPECT_TRUE(StripLineEnd(s));
    EXPECT_EQ(s, "x");
    EXPECT_FALSE(StripLineEnd(s));
}

// --- INI -------------------------------------------------------------------

TEST(Ini, ReadsWithPrivateProfileSemantics) {
    TempDir d;
    const std::string ini = d.file("t.ini");
    // The text starts with a UTF-8 byte order mark, which must be skipped or [Files] would not be
    // seen as a section. It also mixes line ends and repeats one key in another case.
    writeRaw(ini,
             "\xEF\xBB\xBF[Files]\r\n"
             "  UIStringFile = Screens\\UIStrings.txt  \r\n"
             "; a comment\n"
             "Quoted=\"  padded  \"\n"
             "Empty=\n"
             "uistringfile=second\n"
             "[preferences]\n"
             "Count= -5\n"
             "Hex=0x1F\n"
             "Junk=abc\n"
             "Lead=12ab\n");
    // A length of 0 sets no limit. Any other length counts a closing NUL, as a caller's buffer
    // would: 8 leaves room for the 7 characters of "Screens".
    struct Case { const char* section; const char* key; const char* def; std::size_t len; const char* want; } cases[] = {
        {"files", "UISTRINGFILE", "d", 0, "Screens\\UIStrings.txt"},   // case, blanks, first key wins
        {"Files", "Quoted", "d", 0, "  padded  "},
        {"Files", "Empty", "d", 0, ""},                                // present but empty: not the default
        {"Files", "Missing", "dflt  ", 0, "dflt"},                     // default without trailing blanks
        {"Nowhere", "x", "d", 0, "d"},
        {"Files", "UIStringFile", "", 8, "Screens"},                   // read length 8 keeps 7
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, ini, c.len), c.want) << c.key;
    EXPECT_EQ(GetPrivateProfileString("x", "y", "def", d.file("missing.ini")), "def");

    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("preferences", "Count", 9, ini)), -5);
    EXPECT_EQ(GetPrivateProfileInt("preferences", "Hex", 9, ini), 31u);
    // Text without leading digits reads as 0, not as the default, and "12ab" reads as 12. The
    // default 9 is for a missing key or an empty value, although a string lookup returns that
    // empty value as it is.
    EXPECT_EQ(GetPrivateProfileInt("preferences", "Junk", 9, ini), 0u);
    EXPECT_EQ(GetPrivateProfileInt("preferences", "Lead", 9, ini), 12u);
    EXPECT_EQ(GetPrivateProfileInt("preferences", "Missing", 9, ini), 9u);
    EXPECT_EQ(GetPrivateProfileInt("Files", "Empty", 9, ini), 9u);
    // Names are listed as spelled in the file, even when the lookup used another case.
    EXPECT_EQ(GetPrivateProfileSectionNames(ini), (std::vector<std::string>{"Files", "preferences"}));
    EXPECT_EQ(GetPrivateProfileKeys("PREFERENCES", ini), (std::vector<std::string>{"Count", "Hex", "Junk", "Lead"}));

    // The same text in memory answers every lookup as the file does.
    const IniText text(readRaw(ini));
    for (const auto& c : cases) EXPECT_EQ(text.GetString(c.section, c.key, c.def, c.len), c.want) << c.key;
    for (const char* key : {"Count", "Hex", "Junk", "Lead", "Missing"})
        EXPECT_EQ(text.GetInt("preferences", key, 9), GetPrivateProfileInt("preferences", key, 9, ini)) << key;
    EXPECT_EQ(text.SectionNames(), GetPrivateProfileSectionNames(ini));
    EXPECT_EQ(text.Keys("Files"), GetPrivateProfileKeys("Files", ini));
    EXPECT_EQ(IniText().GetString("x", "y", "def "), "def");
    EXPECT_FALSE(IniText::Read(d.file("missing.ini")));
}

TEST(Ini, WritesKeepOtherLinesAndUseCrlf) {
    TempDir d;
    const std::string ini = d.file("w.ini");
    EXPECT_TRUE(WritePrivateProfileString("files", "A", std::string("1"), ini));  // creates the file
    EXPECT_TRUE(WritePrivateProfileString("files", "B", std::string("2"), ini));
    EXPECT_TRUE(WritePrivateProfileString("other", "C", std::string("3"), ini));
    // Section and key match without regard to case. The value changes in place and the line keeps
    // its first spelling, "A".
    EXPECT_TRUE(WritePrivateProfileString("FILES", "a", std::string("one"), ini));  // replaces A
    EXPECT_EQ(readRaw(ini), "[files]\r\nA=one\r\nB=2\r\n\r\n[other]\r\nC=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString("files", "B", std::nullopt, ini));  // deletes B
    // Deleting a key that is not there still counts as success.
    EXPECT_TRUE(WritePrivateProfileString("files", "Z", std::nullopt, ini));  // nothing to delete
    EXPECT_EQ(GetPrivateProfileString("files", "B", "gone", ini), "gone");
    EXPECT_TRUE(DeletePrivateProfileSection("other", ini));
    // Deleting [other] takes its header and keys, but the blank line before it remains.
    EXPECT_EQ(readRaw(ini), "[files]\r\nA=one\r\n\r\n");
    // A missing file is created, as the first write above shows, but missing folders are not.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", std::string("v"), d.file("no/such/dir/x.ini")));
}

#include "platform/file_exception.h"

TEST(FileExceptions, CausesAndText) {
    FileException e(FileException::CauseFromErrno(ENOENT), ENOENT, "/x/y.txt");
    EXPECT_EQ(e.cause(), FileException::fileNotFound);
    EXPECT_EQ(e.fileName(), "/x/y.txt");
    EXPECT_NE(std::string(e.what()).find("/x/y.txt"), std::string::npos);
    EXPECT_EQ(FileException::CauseFromErrno(EACCES), FileException::accessDenied);
    // Pins the number itself, so reordering the enumeration is noticed.
    EXPECT_EQ(static_cast<int>(FileException::endOfFile), 14);
}

TEST(Ini, MalformedFilesReadAsFarAsTheyGo) {
    TempDir d;
    const std::string ini = d.file("bad.ini");
    std::string binary;
    // As 53 is odd, any 256 steps in a row give all 256 byte values, so NUL, CR, LF, "[" and "="
    // all turn up. The first bytes are 1, 54 and 107.
    for (int i = 0; i < 3000; ++i) binary.push_back(static_cast<char>((i * 53 + 1) & 0xFF));
    const std::string inputs[] = {binary, "[unclosed\nk=v\n", "=novalue\n[s]\n=\nk\n", std::string("[s]\nk=a\0b\n", 10)};
    for (const std::string& in : inputs) {
        // The two reads need just return, so their results are dropped. The write after them must
        // then succeed on the damaged text, and the new key must be found again.
        writeRaw(ini, in);
        (void)GetPrivateProfileString("s", "k", "d", ini);
        (void)GetPrivateProfileInt("s", "k", 1, ini);
        EXPECT_TRUE(WritePrivateProfileString("s", "new", std::string("1"), ini));
        EXPECT_EQ(GetPrivateProfileString("s", "new", "", ini), "1");
    }
    // The loop's last write changed the file, so the unclosed header is laid down afresh.
    writeRaw(ini, "[unclosed\nk=v\n");
    EXPECT_EQ(GetPrivateProfileString("unclosed", "k", "d", ini), "v");  // the name runs to the line end
}
