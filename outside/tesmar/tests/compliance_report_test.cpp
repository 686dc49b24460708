// The compliance reports of the engine support: the report file's name and
// kind, the built-in report read back with pdftotext, and PDF report
// definition files (laid out, and damaged ones refused with their line).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tesmar/pdf_definition.h"
#include "tesmar/tesmar.h"

namespace fs = std::filesystem;

namespace {

// The build's output folder: the tests read their ruleset below it and Keep() copies reports into
// it. Without TERMOVA_BIN_DIR it falls back to the current folder.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// One folder for each process, named by its id, so test processes running at the same time don't
// overwrite each other's reports. The tests within one process share it. Those that check for the
// absence of "Office Rpt.pdf" therefore work in a subfolder of their own.
fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / ("tesmar-report-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// The bytes of the file, read in binary so that nothing is translated. A file that can't be opened
// gives an empty string.
std::string Text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs pdftotext with "-" as its output, so the text arrives through the pipe. With -layout a
// table row stays on one line, which is what lets LineOf() find a label together with its values.
std::string PdfText(const fs::path& pdf, bool layout = true) {
    std::string out;
    // The single quotes keep a path with blanks such as "Office Rpt.pdf" in one piece, so the path
    // itself must not contain one. 2>&1 mixes the tool's own error messages into the text, where a
    // failed expectation prints them.
    const std::string command = std::string("pdftotext ") + (layout ? "-layout '" : "'") + pdf.string() + "' - 2>&1";
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char b[4096];
        size_t n = 0;
        while ((n = std::fread(b, 1, sizeof b, p)) > 0) out.append(b, n);
        ::pclose(p);
    }
    return out;
}

// The PDFs kept for a review, beside the tests' grabs.
void Keep(const fs::path& pdf) {
    // googletest has a current test only while one runs, so this must be called from within a
    // test. The suite and test names give each test its own folder, and overwriting lets a second
    // run replace the first run's copy.
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(Bin()) / "grabs" / (std::string(t->test_suite_name()) + "." + t->name());
    fs::create_directories(dir);
    fs::copy_file(pdf, dir / pdf.filename(), fs::copy_options::overwrite_existing);
}

// The line of the text holding the label, or empty.
std::string LineOf(const std::string& text, const std::string& label) {
    // Only the first match counts. A label that is also part of other lines needs something to
    // tell it apart, such as the trailing blank in "Total ".
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(label) != std::string::npos) return line;
    return std::string();
}

// Turns each run of white space into one blank and drops it at both ends. The -layout option pads
// columns with a varying number of blanks, so "Total    450.0   427.5" becomes "Total 450.0 427.5"
// and can be compared exactly.
std::string Collapse(const std::string& line) {
    std::istringstream words(line);
    std::string w, out;
    while (words >> w) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The rows fix the order in which the suffix is chosen. Incentive 1 gives ECW even when suffixes
// are switched off. Next, noSuffix drops both Lk and T24. Then the setting "Pemvar", in any case,
// gives Lk even with a Title24 ruleset. T24 comes last: it needs an empty setting and "Title24"
// anywhere in the ruleset's path, a folder name included.
TEST(ComplianceReportName, SuffixesByIncentiveSettingAndRuleset) {
    struct Case {
        const char* project;
        int incentive;
        bool noSuffix;
        const char* setting;
        const char* ruleset;
        const char* expected;
    } cases[] = {
        {"/p/Office.zq2", 0, false, "", "/r/Title24/Code.bin", "/p/Office T24 Rpt.pdf"},
        {"/p/Office.zq2", 1, false, "", "/r/Title24/Code.bin", "/p/Office ECW Rpt.pdf"},
        {"/p/Office.zq2", 2, false, "", "/r/Title24/Code.bin", "/p/Office T24 Rpt.pdf"},  // exactly 1 only
        {"/p/Office.zq2", 0, false, "pemvar", "/r/Code.bin", "/p/Office Lk Rpt.pdf"},
        {"/p/Office.zq2", 0, false, "PEMVAR", "/r/Title24.bin", "/p/Office Lk Rpt.pdf"},
        {"/p/Office.zq2", 0, true, "Pemvar", "/r/Code.bin", "/p/Office Rpt.pdf"},
        {"/p/Office.zq2", 0, true, "", "/r/Title24/Code.bin", "/p/Office Rpt.pdf"},
        {"/p/Office.zq2", 1, true, "", "", "/p/Office ECW Rpt.pdf"},
        {"/p/Office", 0, false, "", "/r/Title24.bin", "/p/Office T24 Rpt.pdf"},  // no '.': the whole path
        {"/p.d/Office.v2.zq2", 0, false, "", "", "/p.d/Office.v2 Rpt.pdf"},        // cut at the last '.'
        {"/p/Office.zq2", 0, false, "", "/r/title24.bin", "/p/Office Rpt.pdf"},     // case-sensitive
        {"/p/Office.zq2", 0, false, "/d/Title24.txt", "/r/Title24.bin", "/p/Office Rpt.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKelvoBaseClass::ComplianceReportFileName(c.project, c.incentive, c.noSuffix, c.setting, c.ruleset),
                  c.expected)
            << c.project << " " << c.incentive << " " << c.setting << " " << c.ruleset;
}

// An empty setting gives the code version as the kind, or 9 while an incentive is active. "Pemvar"
// gives 10 and "ECW" gives 9, in any case and whatever the other two values are. A definition
// file's path keeps the code version even with an active incentive, as the last row shows.
TEST(ComplianceReportName, KindBySetting) {
    struct Case {
        const char* setting;
        int codeVersion;
        bool incentiveActive;
        int kind;
    } cases[] = {{"", 3, false, 3},      {"", 3, true, 9},        {"Pemvar", 3, true, 10}, {"pEmVaR", 1, false, 10},
                 {"ECW", 3, false, 9},   {"ecw", 1, false, 9},     {"/d/report.txt", 3, true, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(CKelvoBaseClass::ComplianceReportKind(c.setting, c.codeVersion, c.incentiveActive), c.kind)
            << c.setting;
        // In this table just the path begins with '/', so that test supplies the expected answer.
        // The empty setting finds no '/' and expects false.
        EXPECT_EQ(CKelvoBaseClass::IsReportDefinitionFile(c.setting), std::string(c.setting).find('/') == 0);
    }
}

// A code ruleset read, its variables set by hand (command 0, component 0
// without a building description).
class BuiltInReport : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test's body, so no report is written from a
    // ruleset that wasn't read.
    void SetUp() override {
        int ok = 0;
        ASSERT_EQ(base.Kv_RuleProcRead(Bin() + "/Compliance/DemoCode.bin", 1, &ok), 1) << base.GetLastRulesetError();
        base.SetCodeVersion(3);
        // A fixed clock makes the report's date line predictable. 1970 has no leap day, so 365
        // days after the epoch is exactly one year.
        base.SetReportClock([] { return std::time_t(86400 * 365); });  // 1971-01-01
        base.SetReportProgramVersion("Termova test");
        base.SetCurrentProjectPath("/projects/Office.zq2");
        const char* uses[] = {"Htg", "Clg", "Fan", "HeatReject", "Pump", "DHW", "Ltg", "Equip", "RefProc"};
        double budget = 0, proposed = 0;
        // Use i gets a budget of 10 * (i + 1) and a proposed value of 9.5 * (i + 1). Heating has
        // 10.0 and 9.5, a difference of 0.5, and the last use has 90.0 and 85.5.
        for (int i = 0; i < 9; ++i) {
            const double b = 10.0 * (i + 1), p = 9.5 * (i + 1);
            budget += b;
            proposed += p;
            // Each value is stored under two names, such as brvHtgEnergyUse and
            // brvTDVHtgEnergyUse. Both tables hold the same numbers, so it doesn't matter which of
            // them LineOf() meets first.
            for (const char* t : {"", "TDV"}) {
                Set(std::string("brv") + t + uses[i] + "EnergyUse", b);
                Set(std::string("prv") + t + uses[i] + "EnergyUse", p);
                Set(std::string("brv") + t + uses[i] + "Difference", b - p);
            }
        }
        // 450 and 427.5: a difference of 22.5, 5 % below.
        for (const char* t : {"", "TDV"}) {
            Set(std::string("brv") + t + "BdgtTotEnergyUse", budget);
            Set(std::string("prv") + t + "PropTotEnergyUse", proposed);
            Set(std::string("brv") + t + "TotalDifference", budget - proposed);
            Set(std::string("brv") + t + "PctBelow", 100 * (budget - proposed) / budget);
        }
    }
    // Numbers go to this overload and quoted texts to the next, because a literal converts to
    // std::string but not to double. The index i selects an element of a variable that holds a
    // list.
    void Set(const std::string& name, double v, int i = 0) { base.SetRulesetVariable(0, 0, name, v, i); }
    void Set(const std::string& name, const std::string& v, int i = 0) { base.SetRulesetVariable(0, 0, name, v, i); }
    // googletest builds a new fixture object for each test, so variables set in one test don't
    // reach the next.
    CKelvoBaseClass base;
};

TEST_F(BuiltInReport, CodeReportHoldsTheProjectRulesetAndTotals) {
    const fs::path pdf = Folder() / "Office Rpt.pdf";
    // The time covers the writing alone; pdftotext runs after the clock has been read.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(base.WriteComplianceReport(pdf.string(), 3), 1) << base.GetLastReportError();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.2);
    // A finished report must not leave a file with the added ".part" behind.
    EXPECT_FALSE(fs::exists(pdf.string() + ".part"));
    // The copy is taken before the second report below overwrites the same path, so the one kept
    // is that of code version 3.
    Keep(pdf);
    const std::string text = PdfText(pdf);
    // The three blanks ask for the line where the label is followed by column padding, not just
    // any line with the word.
    EXPECT_EQ(Collapse(LineOf(text, "Project   ")), "Project Office") << text;
    EXPECT_EQ(Collapse(LineOf(text, "Code version")), "Code version Demonstration Code 2026") << text;
    EXPECT_EQ(Collapse(LineOf(text, "Date")), "Date 1971-01-01 00:00 UTC") << text;
    EXPECT_EQ(Collapse(LineOf(text, "Program")), "Program Termova test") << text;
    // Budget 10+20+...+90 = 450, proposed 0.95 of it = 427.5.
    EXPECT_EQ(Collapse(LineOf(text, "Space heating")), "Space heating 10.0 9.5 0.5") << text;
    EXPECT_EQ(Collapse(LineOf(text, "Total ")), "Total 450.0 427.5 22.5") << text;
    EXPECT_EQ(Collapse(LineOf(text, "Percent below standard ")), "Percent below standard 5.0 %") << text;
    EXPECT_NE(text.find("Time Dependent Valuation"), std::string::npos);  // code version 3 > 2
    // The incentive and measure sections belong to kinds 9 and 10, which the next test writes.
    EXPECT_EQ(text.find("Incentive Amounts"), std::string::npos);
    EXPECT_EQ(text.find("Green Building Measures"), std::string::npos);
    // Code version 1: no TDV table.
    base.SetCodeVersion(1);
    // Version and kind change together here, and the report replaces the one already at this path.
    ASSERT_EQ(base.WriteComplianceReport(pdf.string(), 1), 1);
    EXPECT_EQ(PdfText(pdf).find("Time Dependent Valuation"), std::string::npos);
}

TEST_F(BuiltInReport, IncentiveAndMeasureReports) {
    // Just these two amounts are set. The report must list both with two decimals, so 1234.5
    // becomes "$ 1234.50", and must leave out the gas line.
    Set("brvOwnElecIncenSubtot", 1234.5);
    Set("brvOwnTotalIncentive", 2000.0);
    const fs::path ecw = Folder() / "Office ECW Rpt.pdf";
    ASSERT_EQ(base.WriteComplianceReport(ecw.string(), 9), 1) << base.GetLastReportError();
    Keep(ecw);
    std::string text = PdfText(ecw);
    EXPECT_NE(text.find("Incentive Amounts"), std::string::npos) << text;
    EXPECT_EQ(Collapse(LineOf(text, "Owner incentive, electricity")), "Owner incentive, electricity $ 1234.50");
    EXPECT_EQ(Collapse(LineOf(text, "Owner incentive, total")), "Owner incentive, total $ 2000.00");
    EXPECT_EQ(LineOf(text, "Owner incentive, gas"), "");  // not calculated: not listed

    // The crvReqMsr variables are parallel lists: the same index holds one measure's number, text,
    // check mark and document. Index 0 is a selected measure and index 1 one that isn't.
    Set("crvMainReqMeasureStr", "1 out of 2 Required Green Building Measures Selected");
    Set("crvReqMsrOrdStr", "1", 0);
    Set("crvReqMsrReqStr", "Provide bicycle parking.", 0);
    Set("crvReqMsrCheck", 1.0, 0);
    Set("crvReqMsrDocStr", "Site plan", 0);
    // A "-" in place of the number isn't printed: the expected line for the showers starts with
    // the box.
    Set("crvReqMsrOrdStr", "-", 1);
    Set("crvReqMsrReqStr", "Provide showers.", 1);
    Set("crvReqMsrCheck", 0.0, 1);
    Set("crvReqMsrDocStr", "Plumbing plan", 1);
    Set("crvRecMeasureStr", "1 out of 22 recommended measures selected.");
    Set("crvSelRecMsrStr", "Landscaping measure A.", 0);
    // The count of 2 goes with the two detail texts set below at indexes 0 and 1. The test looks
    // for the second one, so a report that stops after the first fails.
    Set("crvSelRecMsrNumDet", 2.0, 0);
    Set("crvSelRecMsrDetStr", "first detail", 0);
    Set("crvSelRecMsrDetStr", "second detail", 1);
    const fs::path lk = Folder() / "Office Lk Rpt.pdf";
    ASSERT_EQ(base.WriteComplianceReport(lk.string(), 10), 1) << base.GetLastReportError();
    Keep(lk);
    text = PdfText(lk);
    EXPECT_EQ(Collapse(LineOf(text, "bicycle")), "1 [X] Provide bicycle parking.") << text;
    EXPECT_EQ(Collapse(LineOf(text, "showers")), "[] Provide showers.") << text;  // pdftotext closes "[ ]"
    EXPECT_EQ(Collapse(LineOf(text, "Plumbing plan")), "Documentation: Plumbing plan");
    EXPECT_EQ(Collapse(LineOf(text, "Landscaping measure A.")), "[X] Landscaping measure A.");
    EXPECT_NE(LineOf(text, "second detail"), "");
    EXPECT_NE(LineOf(text, "1 out of 22 recommended measures selected."), "");
}

// Two causes of failure: a target folder that doesn't exist, which must not be created on the way,
// and an object that has read no ruleset. Both return 0 and leave no file.
TEST_F(BuiltInReport, AReportThatCannotBeWrittenFails) {
    const fs::path pdf = Folder() / "missing-folder" / "Office Rpt.pdf";
    EXPECT_EQ(base.WriteComplianceReport(pdf.string(), 3), 0);
    EXPECT_NE(base.GetLastReportError().find(pdf.string()), std::string::npos) << base.GetLastReportError();
    EXPECT_FALSE(fs::exists(pdf.parent_path()));
    CKelvoBaseClass none;  // no ruleset
    EXPECT_EQ(none.WriteComplianceReport((Folder() / "none.pdf").string(), 3), 0);
    EXPECT_FALSE(fs::exists(Folder() / "none.pdf"));
}

// One statement to a line. The table has two columns, 200 and 150 wide, so each row gives a label
// and a bound value. A binding ends with its index in brackets and may carry a printf-style
// format.
const char* const kFixture =
    "PDFReportDefinition 1\r\n"
    "ReportFile \"Fixture Report.pdf\"\r\n"
    "Section \"One\"\r\n"
    "String 54 60 16 \"Fixture Title\" Bold\r\n"
    "Line 54 70 558 70 1\r\n"
    "Table 54 100 18 10 200 150\r\n"
    "Row \"Budget\" 0:fxBudget[0] \"%.2f\"\r\n"
    "Row \"Count\" 0:fxCount[0] \"%d units\"\r\n"
    "Row \"Note\" 0:fxNote[2] \"[%s]\"\r\n"
    "EndTable\r\n"
    "CheckBox 54 200 10 0:fxBudget[0]\r\n"
    "CheckBox 80 200 10 0:fxMissing[0]\r\n"
    "EndSection\r\n";

TEST(PdfReportDefinition, AFixtureLaidOutInOrder) {
    CKelvoBaseClass base;
    // This value serves twice: as the "Budget" row's number and, being non-zero, as the tick of
    // the first check box. fxMissing is never set, so the second box must stay empty.
    base.SetRulesetVariable(0, 0, "fxBudget", 12.345);
    base.SetRulesetVariable(0, 0, "fxCount", 7.6);
    // Stored at index 2, which the definition reads as fxNote[2].
    base.SetRulesetVariable(0, 0, "fxNote", std::string("third"), 2);
    const fs::path dir = Folder() / "fixture";
    fs::create_directories(dir);
    const fs::path def = dir / "fixture.txt";
    // Binary mode keeps the \r\n line ends as written. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded.
    std::ofstream(def, std::ios::binary) << kFixture;
    int ok = 0;
    ASSERT_EQ(base.LoadAndGeneratePDFFile(def.string(), (dir / "Office.zq2").string(), &ok), 1)
        << base.GetLastReportError();
    EXPECT_EQ(ok, 1);
    const fs::path pdf = dir / "Fixture Report.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    Keep(pdf);
    const std::string text = PdfText(pdf);
    // The title stands at y 60 and the table at y 100, so the title must come first in the
    // extracted text.
    const size_t title = text.find("Fixture Title"), budget = text.find("Budget");
    ASSERT_NE(title, std::string::npos) << text;
    ASSERT_NE(budget, std::string::npos) << text;
    EXPECT_LT(title, budget);
    EXPECT_EQ(Collapse(LineOf(text, "Budget")), "Budget 12.35") << text;   // %.2f of 12.345
    EXPECT_EQ(Collapse(LineOf(text, "Count")), "Count 8 units") << text;   // 7.6 rounded
    EXPECT_EQ(Collapse(LineOf(text, "Note")), "Note [third]") << text;
    // The checked box's cross (x 54, y 200 from the top: 792 - 202 = 590),
    // none in the unbound one at x 80.
    const std::string raw = Text(pdf);
    // PDF measures y from the bottom of the page. The cross keeps 2 inside the box of size 10: x
    // runs from 54 + 2 = 56 to 54 + 8 = 62, and y from 792 - 202 = 590 to 792 - 208 = 584.
    // Searching the raw bytes works only while the page content is stored uncompressed.
    EXPECT_NE(raw.find("1.00 w 56.00 590.00 m 62.00 584.00 l S"), std::string::npos);
    EXPECT_EQ(raw.find("1.00 w 82.00 590.00 m"), std::string::npos);
    // Without a ReportFile: the project path without its extension.
    std::string plain = kFixture;
    // Cuts from "ReportFile" up to the first "Section", which removes that one line with its line
    // end.
    plain.erase(plain.find("ReportFile"), plain.find("Section") - plain.find("ReportFile"));
    std::ofstream(def, std::ios::binary | std::ios::trunc) << plain;
    ASSERT_EQ(base.LoadAndGeneratePDFFile(def.string(), (dir / "Office.zq2").string(), &ok), 1);
    EXPECT_TRUE(fs::exists(dir / "Office Rpt.pdf"));
}

TEST(PdfReportDefinition, DamagedDefinitionsNameTheFileAndLine) {
    const std::string head = "PDFReportDefinition 1\r\nSection \"S\"\r\n";
    struct Case {
        std::string text;
        int line;
        // A part of the message, looked for anywhere in it.
        const char* cause;
    } cases[] = {
        {head + "Circle 10 10 5\r\nEndSection\r\n", 3, "\"Circle\" is not a word of report definitions"},
        {head + "String 54 900 10 \"low\"\r\nEndSection\r\n", 3, "y position 900 is outside 0 to 792"},
        {head + "String 700 10 10 \"wide\"\r\nEndSection\r\n", 3, "x position 700 is outside 0 to 612"},
        {head + "String 54 60 10 \"cut\r\n", 3, "a text without its closing quote"},
        {head + "Line 1 2 3\r\n", 3, "Line needs 5 values; the line ends early"},
        {head + "String 54 60 10 0:v[0] \"%n\"\r\nEndSection\r\n", 3, "is not one of %f, %e, %g, %d or %s"},
        {head + "String 54 60 10 0:v[0] \"%f %f\"\r\nEndSection\r\n", 3, "more than one conversion"},
        {head + "String 54 60 10 0:v[0] \"%999999f\"\r\nEndSection\r\n", 3, "is not one of"},
        {head + "Table 54 60 18 10 250 250\r\nRow \"a\"\r\n", 4, "the row has 1 values for 2 columns"},
        {head + "Table 54 60 18 10 250 250\r\nRow \"a\" \"b\"\r\n", 4, "the file ends inside a table"},
        {head + "CheckBox 10 10 10 \"text\"\r\nEndSection\r\n", 3, "a check box needs a variable"},
        {head + "Group 10 10 100 100 \"g\"\r\nString 200 20 10 \"out\"\r\n", 4, "String lies outside its group"},
        {"PDFReportDefinition 2\r\n", 1, "does not start with \"PDFReportDefinition 1\""},
        {"", 0, "the file is empty"},
        {"PDFReportDefinition 1\r\nReportFile \"../elsewhere.pdf\"\r\n", 2, "must be a plain file name"},
        {head, 2, "the file ends inside a section"},
    };
    const fs::path dir = Folder() / "damaged";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        const fs::path def = dir / "damaged.txt";
        std::ofstream(def, std::ios::binary | std::ios::trunc) << c.text;
        // A new object for each case, so an error text left by the case before can't satisfy the
        // checks.
        CKelvoBaseClass base;
        // Starts at 1 so that the 0 expected below shows that the call itself cleared it.
        int ok = 1;
        EXPECT_EQ(base.LoadAndGeneratePDFFile(def.string(), (dir / "Office.zq2").string(), &ok), 0) << c.text;
        EXPECT_EQ(ok, 0);
        const std::string expected = def.string() + "(" + std::to_string(c.line) + "): ";
        // rfind with position 0 can match only at the start, so the message has to begin with
        // "path(line): ".
        EXPECT_EQ(base.GetLastReportError().rfind(expected, 0), 0u) << base.GetLastReportError();
        EXPECT_NE(base.GetLastReportError().find(c.cause), std::string::npos) << base.GetLastReportError();
        // A refused definition must leave neither a report nor a ".part" file.
        EXPECT_FALSE(fs::exists(dir / "Office Rpt.pdf")) << c.text;
        EXPECT_FALSE(fs::exists(dir / "Office Rpt.pdf.part"));
    }
    // A definition file that doesn't exist has no line to report, so only its name is looked for.
    CKelvoBaseClass base;
    int ok = 1;
    EXPECT_EQ(base.LoadAndGeneratePDFFile((dir / "absent.txt").string(), (dir / "Office.zq2").string(), &ok), 0);
    EXPECT_NE(base.GetLastReportError().find("absent.txt"), std::string::npos);
}

// An image that is missing, or names a folder, fails with the image's path and
// the definition's line, and no report is left behind.
TEST(PdfReportDefinition, AnImageThatIsNotAFileFails) {
    const fs::path dir = Folder() / "images";
    // Makes "pictures" a name that exists but is a folder; "absent.jpg" doesn't exist at all.
    fs::create_directories(dir / "pictures");
    for (const char* name : {"pictures", "absent.jpg"}) {
        const fs::path def = dir / "images.txt";
        std::ofstream(def, std::ios::binary | std::ios::trunc)
            << "PDFReportDefinition 1\r\nSection \"S\"\r\nString 10 10 12 \"x\"\r\nImage 10 20 50 50 \"" << name
            << "\" 1\r\nEndSection\r\n";
        CKelvoBaseClass base;
        int ok = 1;
        EXPECT_EQ(base.LoadAndGeneratePDFFile(def.string(), (dir / "Office.zq2").string(), &ok), 0) << name;
        EXPECT_EQ(ok, 0);
        EXPECT_NE(base.GetLastReportError().find(name), std::string::npos) << base.GetLastReportError();
        // Here the line stands in the message text after the cause, not in the "path(line): "
        // prefix used for damaged definitions.
        EXPECT_NE(base.GetLastReportError().find("the image cannot be read (line 4)"), std::string::npos)
            << base.GetLastReportError();
        EXPECT_FALSE(fs::exists(dir / "Office Rpt.pdf")) << name;
    }
}

}  // namespace
