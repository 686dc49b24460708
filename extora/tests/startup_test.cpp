/*
 * Checks how the library starts up, reads its INI file and turns numbers into text and back. The
 * start-up tests swap the data model and the library folder, run Extora_Init and look at its
 * answer, the INI path and the captured message boxes. The INI tests write real files into a
 * scratch folder and read them through the library. The number tests install a format, then format
 * or parse with it. Folder, model and number format are shared by the whole process, so a test
 * that changes the folder or the format has to put it back for the tests that follow.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "extora/extora.h"
#include "extora/settings.h"
#include "platform/msgbox.h"
#include "test_model.h"

using extest::ModelTest;

namespace {

// Owns a scratch folder for the length of a test. The name depends on the process id alone, so
// parallel test processes stay apart, but two objects alive at once in one process would share the
// folder and the first to go would delete it for both.
class TempFolder {
public:
    TempFolder() {
        path_ = (std::filesystem::temp_directory_path() / ("extora-ini-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Binary mode keeps the \r\n line ends as given. The stream closes on return, so the file is
// complete before the library opens it.
void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace

TEST(ExtoraStartup, LibraryFolderIsTheLibrarysOwn) {
    extora::SetLibraryFolderForTesting("");
    const std::string folder = extora::LibraryFolder();
    ASSERT_FALSE(folder.empty());
    // IniPath() is the folder with the name appended and nothing in between, so the folder has to
    // end in a slash.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "libextora.so")) << folder;
    EXPECT_EQ(extora::IniPath(), folder + "Extora.INI");
}

TEST(ExtoraStartup, InitWithoutAModelReportsTheError) {
    extora::SetDataModel(nullptr);
    // The capture has to exist before Extora_Init runs, or the error box would not land in its
    // list.
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(Extora_Init(""), 0);
    // An assertion that stops the test here, because the next lines index the first request.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Extora_Init(): Error initializing VetraStruct pointers.");
    EXPECT_EQ(boxes.requests()[0].caption, "Extora Error");
    // The mask leaves just the icon bits, so button bits in the style do not disturb the
    // comparison.
    EXPECT_EQ(boxes.requests()[0].style & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_FALSE(extora::IsInitialised());
    // Command 1 is valid once a model is installed, as ValidCommands shows, so the 0 here comes
    // from the failed start.
    EXPECT_EQ(Extora_IsValidVetraCommand(1), 0);
}

TEST_F(ModelTest, InitWithAModelKeepsItAndNamesTheIni) {
    TempFolder dir;
    extora::SetLibraryFolderForTesting(dir.path());
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(Extora_Init("ExtoraR.ini"), 1);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(extora::IniPath(), dir.path() + "/ExtoraR.ini");
    EXPECT_EQ(Extora_Init(""), 1);  // an empty name keeps the INI file
    EXPECT_EQ(extora::IniPath(), dir.path() + "/ExtoraR.ini");
    // A model without a building counts as none.
    model->Unload();
    EXPECT_EQ(Extora_Init(""), 0);
    // The list still holds boxes from the whole test, so a size of 1 also proves that the second
    // successful Init added none.
    EXPECT_EQ(boxes.requests().size(), 1u);
    extora::SetLibraryFolderForTesting("");
}

TEST_F(ModelTest, ValidCommands) {
    // The count comes from the dictionary the fixture loaded, which has 10 commands, so the cases
    // probe 0, 1, 10, 11 and -1.
    const int n = KLOOMGetNumCommands();
    struct Case { int command; int want; } cases[] = {{0, 0}, {1, 1}, {n, 1}, {n + 1, 0}, {-1, 0}};
    for (auto c : cases) EXPECT_EQ(Extora_IsValidVetraCommand(c.command), c.want) << c.command;
}

TEST(ExtoraStartup, IniReadsAndAbsolutePaths) {
    TempFolder dir;
    extora::SetLibraryFolderForTesting(dir.path());
    std::string longValue(300, 'x');
    // The values cover a relative path with backslashes, a Linux absolute path, a drive path and a
    // text of 300 characters, which is longer than a read returns.
    Write(dir.file("Extora.INI"),
          "[paths]\r\nKelvoPath=engine\\data\r\nAbs=/opt/kelvo\r\nDrive=C:\\Kelvo\r\nLong=" + longValue +
              "\r\n[files]\r\nVetraKeyFile=MyKey.bin\r\n[numbers]\r\nCount=42\r\n");
    // The relative value is joined to the library folder, its backslash becomes a slash, and a
    // closing slash is added.
    EXPECT_EQ(extora::KelvoPath(), dir.path() + "/engine/data/");
    EXPECT_EQ(extora::VetraKeyFile(), "MyKey.bin");
    // An absolute Linux path has no colon and stays as it is.
    EXPECT_EQ(extora::IniString("paths", "Abs", true, ""), "/opt/kelvo");
    // A drive letter makes the path absolute, so no folder goes in front and only the separators
    // change.
    EXPECT_EQ(extora::IniString("paths", "Drive", true, ""), "C:/Kelvo");
    EXPECT_EQ(extora::IniString("paths", "Abs", false, ""), "/opt/kelvo");
    EXPECT_EQ(extora::IniString("paths", "Long", false, "").size(), 259u);
    // The fallback text is made absolute in the same way as a value found in the file.
    EXPECT_EQ(extora::IniString("paths", "Missing", true, "sub"), dir.path() + "/sub");
    EXPECT_EQ(extora::IniInt("numbers", "Count", 7), 42);
    EXPECT_EQ(extora::IniInt("numbers", "None", 7), 7);
    extora::SetLibraryFolderForTesting("");
}

TEST(ExtoraStartup, MissingIniGivesDefaults) {
    TempFolder dir;
    extora::SetLibraryFolderForTesting(dir.path());
    EXPECT_EQ(extora::VetraKeyFile(), "VetraKey.bin");
    EXPECT_EQ(extora::KelvoPath(), dir.path() + "/");
    extora::SetLibraryFolderForTesting("");
}

// ---- number format ----------------------------------------------------------

namespace {

// Returns the text by value so that a case fits on one line. A nonzero group asks for thousands
// separators.
std::string Fmt(float v, int decimals, int group) {
    std::string s;
    Extora_FloatToString(&s, v, decimals, group);
    return s;
}

class NumberFormatTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a changed format cannot leak into the next test.
    void TearDown() override { extora::ResetNumberFormat(); }
};

}  // namespace

TEST(ExtoraGrouping, GroupingTexts) {
    // A text with no semicolon gives threes throughout. Otherwise the sizes are taken in order
    // until a zero or the end, and the last one fills the rest: "3;2;0" gives 3, 2, 2, 2, and
    // "1;2;3;4;5" loses its fifth size.
    struct Case { const char* text; int g[4]; } cases[] = {
        {"", {3, 3, 3, 3}},     {"3;0", {3, 3, 3, 3}}, {"3;2;0", {3, 2, 2, 2}}, {"3;2", {3, 2, 2, 2}},
        {"4", {3, 3, 3, 3}},    {"1;2;3;4;5", {1, 2, 3, 4}}, {"2;0;5", {2, 2, 2, 2}}, {"0", {3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        int g[4];
        extora::ParseGroupingText(c.text, g);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i], c.g[i]) << c.text << " group " << i;
    }
}

TEST_F(NumberFormatTest, DefaultsAndGrouping) {
    extora::SetNumberFormatForTesting(extora::NumberFormat{});
    EXPECT_EQ(Fmt(1234567.891f, 2, 1), "1,234,567.88");  // float nearest 1234567.891 is 1234567.875
    EXPECT_EQ(Fmt(1234567.0f, 2, 1), "1,234,567.00");
    EXPECT_EQ(Fmt(1234567.0f, 0, 0), "1234567");
    EXPECT_EQ(Fmt(123.0f, 0, 1), "123");
    EXPECT_EQ(Fmt(1234.0f, 0, 1), "1,234");
    EXPECT_EQ(Fmt(-1234.5f, 1, 1), "-1,234.5");
    EXPECT_EQ(Fmt(0.125f, 11, 0), "0.125");  // beyond 10 decimals: "%g"
    EXPECT_EQ(Fmt(0.125f, -3, 0), "0.125");
    EXPECT_EQ(Fmt(1e20f, 11, 1), "1e+20");
    EXPECT_EQ(Fmt(0.0f, 0, 1), "0");
    EXPECT_EQ(Fmt(2.5f, 10, 0), "2.5000000000");
    // The first group keeps its default of 3 and the others become 2. Counted from the right,
    // 12345678 splits into 678, 45, 23 and 1.
    extora::NumberFormat indian;
    indian.grouping[1] = indian.grouping[2] = indian.grouping[3] = 2;
    extora::SetNumberFormatForTesting(indian);
    EXPECT_EQ(Fmt(12345678.0f, 0, 1), "1,23,45,678");
}

TEST_F(NumberFormatTest, NegativeStylesSignsAndLeadingZero) {
    extora::NumberFormat f;
    // Styles 0 to 4 place the sign differently, and the unknown style 7 gives the same text as
    // style 1.
    struct Case { int style; const char* want; } cases[] = {
        {0, "(0.5)"}, {1, "-0.5"}, {2, "- 0.5"}, {3, "0.5-"}, {4, "0.5 -"}, {7, "-0.5"},
    };
    for (auto c : cases) {
        f.negativeStyle = c.style;
        extora::SetNumberFormatForTesting(f);
        EXPECT_EQ(Fmt(-0.5f, 1, 0), c.want) << c.style;
    }
    f.negativeStyle = 0;
    f.leadingZero = false;
    extora::SetNumberFormatForTesting(f);
    EXPECT_EQ(Fmt(-0.5f, 1, 0), "(.5)");
    EXPECT_EQ(Fmt(0.0f, 0, 0), "0");  // no fraction: the zero is the number
    // The dropped leading zero stays in force here, and zero counts as positive, which is why 0.0
    // becomes "+.0".
    f.positiveSign = "+";
    extora::SetNumberFormatForTesting(f);
    EXPECT_EQ(Fmt(1.5f, 1, 0), "+1.5");
    EXPECT_EQ(Fmt(0.0f, 1, 0), "+.0");
}

TEST_F(NumberFormatTest, EuropeanSeparators) {
    extora::NumberFormat f;
    f.decimalSeparator = ",";
    f.thousandsSeparator = ".";
    extora::SetNumberFormatForTesting(f);
    EXPECT_EQ(Fmt(1234.5f, 1, 1), "1.234,5");
    // Parsing follows the installed format too: the dots are skipped as thousands separators and
    // the comma starts the fraction.
    EXPECT_DOUBLE_EQ(Extora_StringToFloat("1.234,5"), 1234.5);
    EXPECT_EQ(Extora_StringToLong("1.234.567"), 1234567);
    double d = 0;
    EXPECT_TRUE(Extora_StringToFloatChecked(" 1.234,5 ", &d));
    EXPECT_DOUBLE_EQ(d, 1234.5);
}

TEST_F(NumberFormatTest, Parsing) {
    extora::SetNumberFormatForTesting(extora::NumberFormat{});
    // The last column says whether the whole text is a number. For "12abc" the plain form keeps
    // the 12 it could read, while the checked form fails and stores 0.
    struct Case { const char* text; double value; bool whole; } cases[] = {
        {"1,234.5", 1234.5, true}, {"-12", -12, true}, {"  7.25  ", 7.25, true}, {"1e3", 1000, true},
        {"abc", 0, false},         {"", 0, false},     {"12abc", 12, false},     {"1.5.6", 1.5, false},
        {"1e999", HUGE_VAL, false},
    };
    for (const auto& c : cases) {
        // The overflowing "1e999" is left out here, and only the checked form is tried on it.
        if (std::isfinite(c.value)) {
            EXPECT_DOUBLE_EQ(Extora_StringToFloat(c.text), c.value) << c.text;
        }
        // Starting from -1 shows that a failed parse really writes 0 and does not just leave the
        // variable alone.
        double d = -1;
        EXPECT_EQ(Extora_StringToFloatChecked(c.text, &d) != 0, c.whole) << c.text;
        if (c.whole) EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        else EXPECT_EQ(d, 0.0) << c.text;
    }
    EXPECT_EQ(Extora_StringToFloat(nullptr), 0.0);
    EXPECT_EQ(Extora_StringToLong(nullptr), 0);
    EXPECT_EQ(Extora_StringToLong("12.9"), 12);
    EXPECT_EQ(Extora_StringToLong("99999999999999999999"), LONG_MAX);  // bounded, never undefined
    long l = -1;
    EXPECT_FALSE(Extora_StringToLongChecked("99999999999999999999", &l));
    // The plain form above cuts "12.9" to 12, but the checked form refuses a text that is not
    // wholly an integer.
    EXPECT_FALSE(Extora_StringToLongChecked("12.9", &l));
    EXPECT_TRUE(Extora_StringToLongChecked("-4,096", &l));
    EXPECT_EQ(l, -4096);
    EXPECT_FALSE(Extora_StringToFloatChecked(nullptr, nullptr));
}
