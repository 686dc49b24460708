// The conversion driver on the schematic-design box (examples/wizard/sd-box.zqt):
// the skeleton of the file against texts written by hand, its variants, the
// driver's stops and partial files, read back through the data model and
// passed through the independent checker.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bricolar/bricolar.h"
#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_support.h"
#include "vaultry/vaultry.h"

namespace {

using namespace bricolar;
namespace fs = std::filesystem;

// Two lookups: the class name gives the component id, and that id with the property name gives the
// property's id. The setters below reach element n of an array property by adding n to this id, so
// element 0 is the property itself.
long Id(const char* cls, const char* prop) { return ZIV_GetDatabaseID(prop, ZIV_GetDBComponentID(cls)); }
// The second argument of ZIV_SetBDData goes with the type behind the pointer: 0 with an int here,
// 1 with a float and 3 with characters in the two setters below. A failed ASSERT in a helper
// returns from the helper alone, so the calling test runs on, marked as failed.
void SetInt(const char* cls, const char* prop, int v, int element = 0) {
    ASSERT_EQ(ZIV_SetBDData(Id(cls, prop) + element, 0, &v), 0) << prop;
}
// Taking v as a float matters because its address is passed on untyped: a call with the literal 70
// is converted to 70.0f first, where an int's bytes would be read as some other number.
void SetFloat(const char* cls, const char* prop, float v, int element = 0) {
    ASSERT_EQ(ZIV_SetBDData(Id(cls, prop) + element, 1, &v), 0) << prop;
}
void SetText(const char* cls, const char* prop, const std::string& v, int element = 0) {
    ASSERT_EQ(ZIV_SetBDData(Id(cls, prop) + element, 3, v.c_str()), 0) << prop;
}

// Expects text without carriage returns: "a\n" becomes "a\r\n", but "a\r\n" would become
// "a\r\r\n". The one caller passes text that has already been through Lf.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Drops each carriage return wherever it stands, so the expected texts in the tests can be written
// with plain "\n".
std::string Lf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

std::string SdBox() { return btest::SourceDir() + "/examples/wizard/sd-box.zqt"; }

// Each test gets the sd-box project freshly loaded and a folder of its own; the tests then edit
// properties in the loaded project and convert again. Edits stay in force until TearDown, so a
// later Convert in the same test sees the earlier ones as well.
class Conversion : public ::testing::Test {
protected:
    // The order matters: the definition supplies the classes and properties that the project text
    // is read into, so it is loaded first. If an ASSERT fails here, the test body is skipped, but
    // TearDown still runs.
    void SetUp() override {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        ASSERT_EQ(ZIV_ReadProjectText(SdBox().c_str()), 1) << ZIV_GetLastError();
        dir_ = btest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        out_ = dir_ + "/sd-box.inp";
    }
    // The dictionary, the loaded database and the name affixes live outside the fixture object, so
    // they are cleared by hand. Otherwise a prefix such as the "ABC" of one test could turn up in
    // the names of the next.
    void TearDown() override {
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
        GlobalNamePrefix().clear();
        GlobalNameSuffix().clear();
    }
    // Converts with the messages collected; the text is the output's or, when
    // the conversion did not finish, the partial file's.
    int Convert(const char* include = nullptr, const std::string& rates = std::string()) {
        // Messages are cleared so that a search after the call sees those of this run alone. The 1
        // passed after &messages_ asks for collecting; with 0 the messages go to the message box
        // instead, as a later test shows.
        messages_.clear();
        const int r = Dmil_WizardToVetraFile(out_.c_str(), rates.c_str(), &messages_, 1, "", include, nullptr,
                                             nullptr, nullptr, nullptr);
        // A result of 1 means that the output file was replaced; otherwise the text so far is in
        // the ".partial" file next to it. Many tests ignore the result, since text_ is filled from
        // whichever file applies.
        text_ = Lf(btest::ReadFile(r == 1 ? out_ : out_ + ".partial"));
        return r;
    }
    // The text of one command (from its head to its end).
    std::string Command(const std::string& head) const {
        // The added line end makes the head match up to the end of its line, so a longer line that
        // merely begins with the same words is not taken. With several matches the first one
        // counts; with none the result is empty.
        const size_t at = text_.find(head + "\n");
        if (at == std::string::npos) return "";
        // The terminator line is 6 characters long (three spaces, two dots, the line end), hence
        // the end + 6 below, which keeps it in the result.
        const size_t end = text_.find("   ..\n", at);
        return text_.substr(at, end + 6 - at);
    }
    std::string dir_, out_, messages_, text_;
};

// Compared as a prefix of the output, so it fixes the order of the commands from the first line
// through the baseline and leaves what follows open. Keywords are padded to 17 characters after an
// indent of 3, which puts each "=" in the same column; the search strings in the tests rely on
// that spacing.
const char* const kSkeletonHead =
    "INPUT ..\n"
    "LIST COMMENTS ..\n"
    "\n"
    "TITLE\n"
    "   LINE-1           = *SD Box*\n"
    "   ..\n"
    "\n"
    "\"Entire Year\" = RUN-PERIOD-ZQ\n"
    "   BEGIN-MONTH      = 1\n"
    "   BEGIN-DAY        = 1\n"
    "   BEGIN-YEAR       = 2006\n"
    "   END-MONTH        = 12\n"
    "   END-DAY          = 31\n"
    "   END-YEAR         = 2006\n"
    "   ..\n"
    "\n"
    "\"Cooling Design Day\" = DESIGN-DAY\n"
    "   TYPE             = COOLING\n"
    "   DRYBULB-HIGH     = 91\n"
    "   DRYBULB-RANGE    = 20\n"
    "   WETBULB-AT-HIGH  = 74\n"
    "   MONTH            = 7\n"
    "   DAY              = 21\n"
    "   NUMBER-OF-DAYS   = 1\n"
    "   ..\n"
    "\n"
    "\"Heating Design Day\" = DESIGN-DAY\n"
    "   TYPE             = HEATING\n"
    "   DRYBULB-HIGH     = -4\n"
    "   MONTH            = 1\n"
    "   DAY              = 21\n"
    "   ..\n"
    "\n"
    "\"Standard US Holidays\" = HOLIDAYS\n"
    "   LIBRARY-ENTRY    = \"US\"\n"
    "   ..\n"
    "\n"
    "\"Site Data\" = SITE-PARAMETERS\n"
    "   ALTITUDE         = 610\n"
    "   ..\n"
    "\n"
    "\"Building Data\" = BUILD-PARAMETERS\n"
    "   HOLIDAYS         = \"Standard US Holidays\"\n"
    "   ..\n"
    "\n"
    "\"Baseline Data\" = BASELINE\n"
    "   ..\n"
    "\n";

// A null save leaves the HOURLY-DATA-SAVE line out of the first three reports. The economics
// report has no such line in either case, so it is built apart from the loop, and the blank line
// comes once, after the fourth command.
std::string ReportCommands(const char* save) {
    std::string out;
    for (const char* c : {"LOADS-REPORT", "SYSTEMS-REPORT", "PLANT-REPORT"}) {
        out += std::string(c) + "\n   VERIFICATION    =(ALL-VERIFICATION)\n   SUMMARY         =(ALL-SUMMARY)\n";
        if (save) out += "   HOURLY-DATA-SAVE = " + std::string(save) + "\n";
        out += "   ..\n";
    }
    return out + "ECONOMICS-REPORT\n   VERIFICATION    =(ALL-VERIFICATION)\n   SUMMARY         =(ALL-SUMMARY)\n   ..\n\n";
}

// Follows the report commands directly, or the hourly report when there is one. Tests append it to
// the expected reports to prove that nothing else stands between them and the end.
const char* const kClosing = "END ..\nCOMPUTE ..\nSTOP ..\n";

TEST_F(Conversion, TheFixtureAreasAddUp) {
    // 100 x 60 ft: 6000 ft2; the core (100 - 2 x 15) x (60 - 2 x 15) = 2100 ft2.
    float area = 0, perim = 0, core = 0, zone = 0, group = 0;
    ASSERT_TRUE(ReadWizFloat(Id("ShellWiz", "CalcArea"), &area));
    ASSERT_TRUE(ReadWizFloat(Id("ShellWiz", "ZonePerimArea"), &perim));
    ASSERT_TRUE(ReadWizFloat(Id("ShellWiz", "ZoneCoreArea"), &core));
    ASSERT_TRUE(ReadWizFloat(Id("ShellWiz", "ZoneArea"), &zone));
    EXPECT_FLOAT_EQ(area, 100.0f * 60.0f);
    // 70 x 30 = 2100 ft2, which leaves 6000 - 2100 = 3900 ft2 for the perimeter if the zone area
    // equals the floor area.
    EXPECT_FLOAT_EQ(core, (100.0f - 30.0f) * (60.0f - 30.0f));
    EXPECT_FLOAT_EQ(perim + core, zone);
    float groups = 0;
    const int type = ZIV_GetDBComponentID("ZnGrpWiz");
    for (int i = 0; i < ZIV_GetNumObjects(type); ++i) {
        // The read below takes its value from the active object, so each group must be made active
        // first. The ASSERT on that read keeps a failed one from adding the previous group's area
        // a second time.
        ZIV_SetActiveObjectIndex(type, i);
        ASSERT_TRUE(ReadWizFloat(Id("ZnGrpWiz", "TotalArea"), &group));
        groups += group;
    }
    EXPECT_FLOAT_EQ(groups, area);
}

TEST_F(Conversion, TheSkeletonOfTheBoxAsWrittenByHand) {
    btest::WriteFile(out_, "previous input\r\n");
    // A section not built (its slot empty): named, the previous file
    // untouched, the text in the partial file.
    const SectionWriter hvac = Sections().hvac;
    // The section table is shared by all conversions, so the writer is saved before its slot is
    // emptied and put back right after the call. No ASSERT stands in between, since an early
    // return would leave the slot empty for the tests that follow.
    Sections().hvac = nullptr;
    EXPECT_EQ(Convert(), 0);
    Sections().hvac = hvac;
    EXPECT_NE(messages_.find("Messages from conversion of Wizard Inputs to Vetra:"), std::string::npos);
    EXPECT_NE(messages_.find("Error:  The plant and system section is not converted yet."), std::string::npos);
    EXPECT_EQ(btest::ReadFile(out_), "previous input\r\n");
    EXPECT_EQ(btest::ReadFile(out_ + ".partial").find('\n') != std::string::npos, true);
    // Every section: the whole file replaces the previous one, head and tail
    // as written by hand, nothing partial or half-written left.
    EXPECT_EQ(Convert(), 1) << messages_;
    EXPECT_EQ(text_.substr(0, std::strlen(kSkeletonHead)), kSkeletonHead);
    const std::string tail = ReportCommands("NO-SAVE") + kClosing;
    // Guards the subtraction below: sizes are unsigned, so a text shorter than the tail would wrap
    // to a huge offset and substr would throw instead of giving a readable failure.
    ASSERT_GE(text_.size(), tail.size());
    EXPECT_EQ(text_.substr(text_.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists(out_ + ".partial"));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".writing"), std::string::npos) << entry.path();
}

TEST_F(Conversion, InputLineListingAndHourlySave) {
    struct Case {
        int units;  // -1: the value removed
        const char* line;
    };
    for (const Case& c : {Case{0, "INPUT ..\n"}, Case{1, "INPUT Vetra INPUT-UNITS METRIC ..\n"}, Case{2, ""},
                          Case{-1, "INPUT ..\n"}}) {
        if (c.units >= 0) SetInt("MainWiz", "InputUnitsType", c.units);
        else ZIV_DefaultProperty(Id("MainWiz", "InputUnitsType"), nullptr);
        Convert();
        // What stands before "LIST " is the input line alone. For units 2 the text starts with
        // LIST, so the find gives 0 and the piece is empty. If LIST were missing, the whole text
        // would be compared and the check would fail.
        EXPECT_EQ(text_.substr(0, text_.find("LIST ")), c.line) << c.units;
    }
    // An empty option is not written out as an empty word; the line falls back to COMMENTS.
    SetText("MainWiz", "VetraListOption", "");
    Convert();
    EXPECT_NE(text_.find("LIST COMMENTS ..\n\n"), std::string::npos);
    SetText("MainWiz", "VetraListOption", "NO-ECHO");
    Convert();
    EXPECT_NE(text_.find("LIST NO-ECHO ..\n\n"), std::string::npos);
    struct Save {
        int format;
        const char* word;
    };
    // Format 3 has no word, so the keyword is expected to be absent rather than empty.
    for (const Save& s : {Save{0, "NO-SAVE"}, Save{1, "BINARY"}, Save{2, "FORMATTED"}, Save{3, nullptr}}) {
        SetInt("MainWiz", "HrlyRptFormat", s.format);
        Convert();
        EXPECT_NE(text_.find(ReportCommands(s.word) + kClosing), std::string::npos) << s.format;
    }
    // The format is still 3 from the loop above, which is why the reports are expected without a
    // save line here. The option adds the hourly report between the economics report and the
    // closing lines.
    SetInt("MainWiz", "HrlyRptOption", 1);
    Convert();
    EXPECT_NE(text_.find(ReportCommands(nullptr) + "\"Hourly Report\" = HOURLY-REPORT\n"
                                                   "   LIBRARY-ENTRY    = \"Hourly Report\"\n   ..\n\n" + kClosing),
              std::string::npos);
}

TEST_F(Conversion, DesignDays) {
    struct Case {
        float month;
        bool written;
    };
    // A month outside 1 to 12 is left out, while the rest of the design day is still written: 0.5
    // is too low, 12 is the upper limit, and 12.5 and 13 are too high.
    for (const Case& c : {Case{0.5f, false}, Case{12, true}, Case{12.5f, false}, Case{13, false}}) {
        SetFloat("MainWiz", "DesDayClStartMonth", c.month);
        Convert();
        const std::string cooling = Command("\"Cooling Design Day\" = DESIGN-DAY");
        ASSERT_FALSE(cooling.empty());
        EXPECT_EQ(cooling.find("   MONTH            = 12\n") != std::string::npos, c.written) << c.month;
        // The line above looks for the value 12, this one for a month keyword with any value.
        // Together they catch 12.5 being written in some other form, not just as 12.
        EXPECT_EQ(cooling.find("MONTH ") != std::string::npos, c.written) << c.month;
    }
    // With all four values at zero neither design day is written. One nonzero value, the wet bulb
    // of 70 set below, brings both back, and the heating day then carries its zero temperature as
    // a real value.
    for (const char* p : {"DesDaySumDB", "DesDaySumWB", "DesDaySumRange", "DesDayWinExtreme"}) SetFloat("MainWiz", p, 0);
    Convert();
    EXPECT_EQ(text_.find("DESIGN-DAY"), std::string::npos);
    SetFloat("MainWiz", "DesDaySumWB", 70);
    Convert();
    EXPECT_NE(text_.find("\"Cooling Design Day\" = DESIGN-DAY"), std::string::npos);
    EXPECT_NE(text_.find("\"Heating Design Day\" = DESIGN-DAY\n   TYPE             = HEATING\n"
                         "   DRYBULB-HIGH     = 0\n   MONTH            = 1\n   DAY              = 21\n"),
              std::string::npos);
}

TEST_F(Conversion, ComplianceData) {
    // Long enough to show two different treatments: the title keeps all 80 characters, while
    // C-PROJ-NAME is cut to 76. Both are too long to follow their keyword, so each goes on a line
    // of its own.
    const std::string name80(80, 'N');
    SetText("Project", "Name", name80);
    SetInt("MainWiz", "Compliance", 1);
    SetInt("MainWiz", "PermitScope", 2);
    // The double quote inside the address decides its delimiter: the value is expected between
    // asterisks, whereas the author's name, which has no quote, stands between double quotes.
    SetText("MainWiz", "Address", "12\" Main St");
    SetText("MainWiz", "DocuAuthor", "Ann Lee");
    SetFloat("MainWiz", "CountyID", 4);
    SetInt("MainWiz", "LocalBldgType", 3);
    Convert();
    // Whole, on a line of its own after the keyword (it passes column 78).
    EXPECT_NE(text_.find("   LINE-1           = \n*" + name80 + "*\n"), std::string::npos);
    const std::string compliance = Command("\"Compliance Data\" = COMPLIANCE");
    EXPECT_EQ(compliance,
              "\"Compliance Data\" = COMPLIANCE\n"
              "   C-PERMIT-SCOPE   = 2\n"
              "   C-BUILDING-TYPE  = 0\n"
              "   C-CONS-PHASE     = 0\n"
              "   C-NR-DHW-INCL    = 0\n"
              "   C-PROJ-NAME      = \n\"" +
                  std::string(76, 'N') +
                  "\"\n"
                  "   C-PROJ-ADDRESS   = *12\" Main St*\n"
                  "   C-DOCU-AUTHOR    = \"Ann Lee\"\n"
                  "   C-LOC-BLDG-TYPE  = 3\n"
                  "   ..\n");
    // The county number is written to the site data and not to the compliance command.
    EXPECT_NE(Command("\"Site Data\" = SITE-PARAMETERS").find("   C-REGION         = 4\n"), std::string::npos);
    // Another engine version: no compliance keyword at all.
    SetInt("Project", "KelvoVersion", 1);
    Convert();
    // Compliance is still switched on at this point, so it is the changed version that suppresses
    // the command and the region keyword.
    EXPECT_EQ(text_.find("COMPLIANCE"), std::string::npos);
    EXPECT_EQ(text_.find("C-REGION"), std::string::npos);
    // A title with an asterisk has it doubled.
    SetText("Project", "Name", "Box *2*");
    Convert();
    // The name's own asterisks are doubled, giving Box **2**, and the closing delimiter then makes
    // three in a row at the end.
    EXPECT_NE(text_.find("   LINE-1           = *Box **2***\n"), std::string::npos);
}

TEST_F(Conversion, PrefixAndSuffixWarningAndNoIncludeFolder) {
    // Element 0 is the prefix and element 1 the suffix; 3 + 2 = 5 characters together are enough
    // to draw the warning.
    SetText("Project", "CompNamePfxSfx", "ABC", 0);
    SetText("Project", "CompNamePfxSfx", "-1", 1);
    SetText("MainWiz", "VetraInc_First", "first.inc");
    SetText("MainWiz", "VetraInc_PostHVAC", "post.inc");
    // Both files lie in the project folder beside the output, so the missing ##include lines after
    // the first conversion come from the absent folder argument and not from absent files.
    btest::WriteFile(dir_ + "/first.inc", "$ first\r\n");
    btest::WriteFile(dir_ + "/post.inc", "$ post\r\n");
    Convert();
    EXPECT_NE(messages_.find("Warning:  The sum of the lengths of the component name prefix and"), std::string::npos);
    EXPECT_EQ(text_.find("##include"), std::string::npos);
    // The affixes reach the names the conversion makes.
    EXPECT_NE(text_.find("\"ABCCust 1 Elec Season Sched-1\" = SCHEDULE"), std::string::npos);
    // With an include folder the steps run; a file found only there is copied.
    const std::string extra = btest::FreshDir("include-folder");
    btest::WriteFile(extra + "/others.inc", "$ others\r\n");
    SetText("MainWiz", "VetraInc_Others", "others.inc");
    Convert(extra.c_str());
    EXPECT_NE(text_.find("##include first.inc\n"), std::string::npos);
    EXPECT_NE(text_.find("##include post.inc\n"), std::string::npos);
    // The position matters as well as the presence: the first include has to come before the title
    // command.
    EXPECT_LT(text_.find("##include first.inc"), text_.find("TITLE"));
    // The others step runs for a finished file: the file found only in the
    // include folder is copied into the project folder.
    EXPECT_TRUE(fs::exists(dir_ + "/others.inc"));
}

TEST_F(Conversion, NoShellOrNoSystemStopsAfterTheBaseline) {
    btest::WriteFile(out_, "previous input\r\n");
    // Deleting object 0 leaves the class without any object, which the message checked below
    // confirms. The conversion then stops with a partial file instead of writing later sections.
    ASSERT_EQ(ZIV_DeleteObject(ZIV_GetDBComponentID("HVACWiz"), 0), 1);
    EXPECT_EQ(Convert(), 0);
    EXPECT_NE(messages_.find("Error:  No HVACWiz components exist."), std::string::npos);
    const std::string baseline = "\"Baseline Data\" = BASELINE\n   ..\n\n";
    ASSERT_GE(text_.size(), baseline.size());
    // The partial text must end exactly with the baseline, so nothing of a later section was
    // started before the stop.
    EXPECT_EQ(text_.substr(text_.size() - baseline.size()), baseline);
    EXPECT_EQ(btest::ReadFile(out_), "previous input\r\n");
}

TEST_F(Conversion, NoDictionaryWritesNothing) {
    // The database is closed before a definition lacking one class is loaded, and the dictionary
    // is reset afterwards so that it has to be built against that definition. The project is not
    // read again, because the conversion is expected to stop before it writes any text.
    ZIV_CloseOrlimo();
    ASSERT_TRUE(btest::LoadDefinitionSource(btest::WithoutClass(btest::ShippedSource(), "DEERProto")));
    bricolar::test::ResetWizardDictionary();
    btest::WriteFile(out_, "previous input\r\n");
    EXPECT_EQ(Convert(), 0);
    EXPECT_NE(messages_.find("Component: DEERProto"), std::string::npos) << messages_;
    EXPECT_EQ(btest::ReadFile(out_), "previous input\r\n");
    // Unlike a stop in a section, this one leaves no partial file.
    EXPECT_FALSE(fs::exists(out_ + ".partial"));
}

TEST_F(Conversion, MessagesGoThroughTheMessageBoxWhenNotCollected) {
    platform::ScopedMessageBoxCapture capture;
    std::string messages;
    // A section left out gives the message.
    const SectionWriter hvac = Sections().hvac;
    Sections().hvac = nullptr;
    EXPECT_EQ(Dmil_WizardToVetraFile(out_.c_str(), "", &messages, 0, "", nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    Sections().hvac = hvac;
    // The string is passed in but must stay untouched when messages are not collected. The box
    // gets the bare error text, without the heading line that the collected messages start with.
    EXPECT_TRUE(messages.empty());
    ASSERT_FALSE(capture.requests().empty());
    EXPECT_EQ(capture.requests().front().text, "Error:  The plant and system section is not converted yet.");
}

TEST_F(Conversion, BadWizardValuesTakeDefaults) {
    for (int year : {0, 3000}) {
        SetInt("MainWiz", "AnalysisYear", year);
        Convert();
        const std::string run = Command("\"Entire Year\" = RUN-PERIOD-ZQ");
        // "YEAR" matches both BEGIN-YEAR and END-YEAR, so one search shows that neither was
        // written. The search is case-sensitive, so the "Year" in the command's name does not
        // count.
        EXPECT_EQ(run.find("YEAR"), std::string::npos) << year;
        EXPECT_NE(messages_.find("The analysis year " + std::to_string(year)), std::string::npos);
    }
    SetInt("MainWiz", "AnalysisYear", 2006);
    // Makes the first block's type unknown. The list below then starts with the next block, so a
    // skipped block leaves no gap and no zero entry behind.
    SetInt("ERateWiz", "EBlockTypeSeas1", 9, 0);
    Convert();
    // The block of an unknown type is passed over; the next one is kept.
    const std::string blocks = Command("\"Cust 1 Elec Energy Blk1\" = BLOCK-CHARGE");
    EXPECT_NE(blocks.find("   BLOCKS-1         = ( 1 )\n   COSTS-1          = ( 0.08 )\n"), std::string::npos)
        << blocks;
    // An eleventh block has no element to be stored in.
    EXPECT_NE(ZIV_SetBDData(Id("ERateWiz", "EBlockSizeSeas1") + 10, 1, "x"), 0);
}

// --- read back --------------------------------------------------------------------------

std::string ReadBackErrors(const std::string& path) {
    cindrel::ReadResult result;
    // Returns null when the reading could not be carried through, which is reported apart from
    // errors found in the text.
    auto model = cindrel::ReadModel(btest::BinDir() + "/VetraKey.bin", path, cindrel::ReadOptions(), &result);
    if (!model) return "the read did not complete";
    std::string errors;
    for (int i = 0; i < model->NumErrors(); ++i) {
        const char* m = model->ErrorStruct(i)->message;
        // The message is a fixed-size array, so the length is bounded by its size in case the text
        // fills it without a terminator.
        errors += std::string(m, strnlen(m, sizeof(model->ErrorStruct(i)->message))) + "\n";
    }
    // The error count of the result decides, not the list: entries gathered while that count is
    // zero are dropped, and the empty string means success.
    return result.errors == 0 ? std::string() : errors;
}

// The checker; block charges follow the rate that names them (they are its
// children), and "US" is the holiday library entry.
std::string Check(const std::string& path) {
    const std::string out = path + ".check";
    std::string known = "--known US --known \"SD Box\"";  // the holiday entry, the C-PROJ-NAME text
    for (const char* b : {"Cust 1 Elec Energy Blk1", "Cust 1 Elec Demand Blk1", "Cust 1 Elec Energy Blk2",
                          "Cust 1 Elec Demand Blk2", "Custom Gas Uniform Blk1"})
        known += " --known \"" + std::string(b) + "\"";
    // Paths and names are quoted because they may contain spaces. The error stream is joined to
    // the output file, so that a checker that fails to start leaves its reason there too.
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + btest::Env("BRICOLAR_CHECK_INP") + "\" " +
                                known + " \"" + path + "\" > \"" + out + "\" 2>&1";
    const int status = std::system(command.c_str());
    // Empty on success, as with the read-back; otherwise the checker's output with the command
    // line, so that the failure can be repeated by hand.
    return status == 0 ? std::string() : btest::ReadFile(out) + " (" + command + ")";
}

TEST_F(Conversion, TheSkeletonReadsBackAndPassesTheChecker) {
    // Must be set before the first read below: the holidays command names its content by library
    // entry, and the reader gets the body of such an entry through this function.
    cindrel::SetLibraryEntrySource([](const std::string& entry, const std::string& command, std::string* body) {
        return vaultry::FindEntryText(entry, command, body);
    });
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The edits add up, since the project is not read again between cases: the last case still has
    // compliance switched on from the second.
    const std::vector<Case> cases = {
        {"box", [] {}},
        {"compliance",
         [] {
             SetInt("MainWiz", "Compliance", 1);
             SetText("MainWiz", "Address", "12\" Main St");
         }},
        {"observed",
         [] {
             for (int i : {0, 1, 2, 7, 14, 15, 17, 18}) SetInt("MainWiz", "HolidayChecked", 1, i);
         }},
        {"nothing-ticked", [] { SetInt("MainWiz", "HolidayChecked", 0, 0); }},
        {"metric-hourly",
         [] {
             SetInt("MainWiz", "HrlyRptFormat", 2);
             // A name holding both kinds of delimiter, so whichever one the writer picks also
             // occurs in the text itself.
             SetText("Project", "Name", "A \"quoted\" *box*");
         }},
    };
    for (const Case& c : cases) {
        c.edit();
        Convert();
        const std::string path = dir_ + "/" + c.name + ".inp";
        // The skeleton with the meter the meter section will write before the rates.
        std::string text = text_;
        const std::string baseline = "\"Baseline Data\" = BASELINE\n   ..\n\n";
        const size_t at = text.find(baseline);
        // Without this stop a missing baseline would give npos, and the insert position computed
        // from it would wrap round to a wrong place.
        ASSERT_NE(at, std::string::npos);
        text.insert(at + baseline.size(), "\"EM1\" = ELEC-METER\n   TYPE             = UTILITY\n   ..\n\n");
        // Convert stripped the carriage returns from text_, so they are put back to give the
        // reader and the checker a file with CRLF line ends.
        btest::WriteFile(path, Crlf(text));
        // The standard holidays' entry "US" comes from Standard.lib.
        const std::string errors = ReadBackErrors(path);
        EXPECT_EQ(errors, "") << c.name;
        EXPECT_EQ(Check(path), "") << c.name;
    }
}

}  // namespace
