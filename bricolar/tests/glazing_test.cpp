// Glazing reports: the synthetic reports of tests/data/glazing (written by
// make_glazing_reports.py from the report's column layout) read, checked and
// written as glass-type entries; the expected values are the reports' own
// numbers, rounded by hand to the entry's decimals.
#include <gtest/gtest.h>

#include <filesystem>

#include "bricolar/bricolar.h"
#include "bricolar/glazing_report.h"
#include "cindrel/reader.h"
#include <cstring>
#include "platform/msgbox.h"
#include "test_support.h"

namespace fs = std::filesystem;
using bricolar::CGlazingReportReader;
using bricolar::CZqGlazingSystem;

namespace {

// Reports are read in place from the source tree. A test whose output would land beside its report
// copies the report to a fresh folder first, so nothing is written among the test data.
std::string Report(const std::string& name) { return btest::SourceDir() + "/bricolar/tests/data/glazing/" + name; }

// Ends each message with a line break, so comparing the result with one message plus "\n" also
// proves that no second message was raised.
std::string Joined(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& m : list) s += m + "\n";
    return s;
}

}  // namespace

// One row per synthetic report: whether it is accepted, a message it must
// raise, and words the entry must (or must not) hold.
TEST(Glazing, SyntheticReportsTable) {
    struct Row {
        const char* file;
        bool ok;
        const char* message;
        // Both lists are searched in the whole written file, which opens with the report's own
        // lines as comments, so a word in lacks must not occur in those lines either.
        std::vector<const char*> has, lacks;
    };
    // NLAYER sets what the entry holds: a single pane has no GAPS- or FILMS-COND lines, and the
    // ABS- lines stop at the pane count. Gap slots beyond the glazing's own are filled with Air,
    // as the double argon row shows with one Argon and three Air. The xenon report's gap is
    // written as Argon; its own name stays only in the commented report line, and that is why the
    // lacks word is "= ( Xenon" and not the bare name.
    const Row rows[] = {
        {"single-5217.txt", true, "", {"NLAYER       = 1", "ABS-1", "SHDCOF       = 0.810", "U-CENTER     = 5.812"},
         {"GAPS-", "ABS-2", "FILMS-COND"}},
        {"double-5217a.txt", true, "", {"NLAYER       = 2", "ABS-2", "FILMS-COND   = ( 30.84, 7.71, 3.61)",
          "GAPS-FILL    = ( Air, Air, Air, Air)"}, {"ABS-3"}},
        {"triple-601.txt", true, "", {"NLAYER       = 3", "ABS-3", "FILMS-COND", "GAPS-FILL    = ( Krypton, Krypton,"},
         {"ABS-4"}},
        {"double-argon.txt", true, "", {"GAPS-FILL    = ( Argon, Air, Air, Air)", "U-CENTER     = 1.592"}, {}},
        {"xenon.txt", true, "", {"GAPS-FILL    = ( Argon, Air, Air, Air)", "$  1Xenon"}, {"= ( Xenon"}},
        {"empty-fill.txt", false, "Gap Fill #1 not found", {}, {}},
        {"glazings-7.txt", false, "Number of Glazings out of range (7)", {}, {}},
        {"other-conditions.txt", false, "Invalid U-value Conditions - likely due to non-NFRC conditions", {}, {}},
        {"sc-na.txt", false, "Invalid Shading Coefficient - likely due to NFRC Winter", {}, {}},
        {"short-tsol.txt", false, "has too few characters (40)", {}, {}},
    };
    // One fresh folder serves all rows, and each output is named after its report, so the check
    // that a failing report writes nothing can't be misled by an earlier row or an earlier run.
    const std::string dir = btest::FreshDir("glazing-table");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // The path goes in as the report and comes back as the include file written, so it is set
        // anew for each row; a shared variable would hand the previous row's output to the next
        // call.
        std::string path = Report(r.file), name;
        const std::string out = dir + "/" + r.file + ".inc";
        std::vector<std::string> messages;
        EXPECT_EQ(Dmil_ParseWindowReportFile(nullptr, &path, &messages, 1, 0, &name, 0, out.c_str()), r.ok ? 1 : 0);
        EXPECT_NE(Joined(messages).find(r.message), std::string::npos) << Joined(messages);
        EXPECT_EQ(fs::exists(out), r.ok) << "nothing is written for a failing report";
        // A refused report leaves no file to read, so the checks on the text apply to accepted
        // rows only.
        if (!r.ok) continue;
        EXPECT_EQ(path, out);
        const std::string text = btest::ReadFile(out);
        for (const char* w : r.has) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
        for (const char* w : r.lacks) EXPECT_EQ(text.find(w), std::string::npos) << w;
    }
}

TEST(Glazing, TheDoubleGlazingEntryHoldsTheReportsNumbers) {
    const std::string dir = btest::FreshDir("glazing-golden");
    std::string path = Report("double-5217a.txt"), name;
    const std::string out = dir + "/double.inc";
    std::vector<std::string> messages;
    ASSERT_EQ(Dmil_ParseWindowReportFile(nullptr, &path, &messages, 1, 0, &name, 0, out.c_str()), 1) << Joined(messages);
    // The name is the report's description, a hyphen and the number passed as the fourth argument:
    // "Double Clear Air" with 1 gives "Double Clear Air-1".
    EXPECT_EQ(name, "Double Clear Air-1");
    const std::string text = btest::ReadFile(out);
    // The report's lines come first as comments, then two blank lines.
    EXPECT_EQ(text.rfind("$ WINDOW v5.2.17a", 0), 0u);
    // The entry starts after the first pair of blank lines, each holding one space; the 4 skips
    // the characters of that separator.
    const std::string entry = text.substr(text.find(" \n \n") + 4);
    // Gap lists have four slots and pane lists five, whatever the glazing. Two panes leave one
    // gap, so only the first gap slot and the first two pane slots carry report values, and the
    // rest are zeros printed with the keyword's own number of decimals.
    const std::string expected =
        "\"Double Clear Air-1\" = GLASS-TYPE-CODE\n"
        "DESCRIPTION=\"Double Clear Air\"\n"
        "   NLAYER       = 2\n"
        "   RBSOL-HEMI   = 0.134\n"
        "   RBVIS-HEMI   = 0.152\n"
        "   SHDCOF       = 0.700\n"
        "   U-CENTER     = 2.703\n"
        "   GAPS-FILL    = ( Air, Air, Air, Air)\n"
        "   GAPS-THICK   = ( 12.7, 0.0, 0.0, 0.0)\n"
        "   GAPS-COND    = ( 0.02407, 0.00000, 0.00000, 0.00000)\n"
        "   GAPS-DCOND   = ( 7.760, 0.000, 0.000, 0.000)\n"
        "   GAPS-VISC    = ( 1.722, 0.000, 0.000, 0.000)\n"
        "   GAPS-DVISC   = ( 4.940, 0.000, 0.000, 0.000)\n"
        "   GAPS-DENS    = ( 1.292, 0.000, 0.000, 0.000)\n"
        "   GAPS-DDENS   = ( -0.0046, 0.0000, 0.0000, 0.0000)\n"
        "   GAPS-PR      = ( 0.720, 0.000, 0.000, 0.000)\n"
        "   GAPS-DPR     = ( -0.0002, 0.0000, 0.0000, 0.0000)\n"
        // The lead is 19 characters and each item 7: a ninth item would reach
        // column 82, so it starts the next line after 19 blanks.
        "   TSOL         = ( 0.607, 0.606, 0.601, 0.593, 0.581, 0.558, 0.508, 0.412,\n"
        "                    0.253, 0.000, 0.521)\n"
        "   TVIS         = ( 0.786, 0.785, 0.779, 0.770, 0.756, 0.728, 0.664, 0.542,\n"
        "                    0.334, 0.000, 0.681)\n"
        "   ABS-1        = ( 0.094, 0.096, 0.098, 0.101, 0.104, 0.109, 0.114, 0.118,\n"
        "                    0.114, 0.000, 0.107)\n"
        "   ABS-2        = ( 0.094, 0.096, 0.098, 0.101, 0.104, 0.109, 0.114, 0.118,\n"
        "                    0.114, 0.000, 0.107)\n"
        "   PANES-ID     = ( 103, 103, 0, 0, 0)\n"
        "   PANES-TIR    = ( 0.000, 0.000, 0.000, 0.000, 0.000)\n"
        "   PANES-EMIS-F = ( 0.840, 0.840, 0.000, 0.000, 0.000)\n"
        "   PANES-EMIS-B = ( 0.840, 0.840, 0.000, 0.000, 0.000)\n"
        "   PANES-THICK  = ( 5.70, 5.70, 0.00, 0.00, 0.00)\n"
        "   PANES-COND   = ( 175.4, 175.4, 0.0, 0.0, 0.0)\n"
        "   FILMS-COND   = ( 30.84, 7.71, 3.61)\n"
        "   ..\n";
    // Comparing the whole string fixes keyword order, spacing and decimals, and shows that nothing
    // follows the closing "..".
    EXPECT_EQ(entry, expected);
}

TEST(Glazing, OutputPathsAndTheOverwriteQuestion) {
    const std::string dir = btest::FreshDir("glazing-paths");
    // With no output path given, the include file is placed beside the report, so the report is
    // copied out of the source tree before it is converted.
    fs::copy_file(Report("single-5217.txt"), dir + "/Clear.txt");
    std::string path = dir + "/Clear.txt", name;
    std::vector<std::string> messages;
    // The null output path makes the call derive one by changing .txt to .inc. The Clear.inc
    // written here is also the file that the overwrite question below is about.
    ASSERT_EQ(Dmil_ParseWindowReportFile(nullptr, &path, &messages, 4, 0, &name, 0, nullptr), 1);
    EXPECT_EQ(path, dir + "/Clear.inc");
    EXPECT_EQ(name, "Clear 6mm-4");
    // Answers No to the question and records it. It is created after the first conversion, so the
    // single recorded request belongs to the second.
    platform::ScopedMessageBoxCapture no(platform::IDNO);
    // The first call left the .inc path in this variable, so the report's path has to be put back.
    path = dir + "/Clear.txt";
    EXPECT_EQ(Dmil_ParseWindowReportFile(nullptr, &path, &messages, 1, 1, &name, 1, nullptr), 0);
    ASSERT_EQ(no.requests().size(), 1u);
    EXPECT_EQ(no.requests()[0].caption, "Overwrite?");
    EXPECT_EQ(no.requests()[0].text, "OK to overwrite file:\n   " + dir + "/Clear.inc");
    EXPECT_EQ(Joined(messages), "User chose not to overwrite file: '" + dir + "/Clear.inc'\n");
    // Emptied so that the next comparison sees the missing file's message alone.
    messages.clear();
    path = dir + "/missing.txt";
    EXPECT_EQ(Dmil_ParseWindowReportFile(nullptr, &path, &messages, 1, 0, &name, 0, nullptr), 0);
    EXPECT_EQ(Joined(messages), "Window Report File Not Found: '" + dir + "/missing.txt'\n");
}

TEST(Glazing, ValidationNamesEachValueOutOfRange) {
    CGlazingReportReader reader;
    // The report must be open before it can be read. This double glazing gives a valid starting
    // point, with one gap and two panes in use.
    ASSERT_TRUE(reader.Open(Report("double-5217a.txt")));
    CZqGlazingSystem g;
    std::vector<std::string> lines, messages;
    ASSERT_TRUE(reader.ReadGlazingReport(&g, &lines, &messages, 1, false));
    struct Case {
        // Points into g, so a case changes the very system that is validated; g has to outlive the
        // table.
        float* value;
        float bad;
        const char* message;
    };
    // Messages count from 1 where the arrays count from 0: tvis[3] is reported as #4, and
    // abs[1][0] as pane 2, #1. The value -999 is reported as "not found" instead of as out of
    // range. The cases alter only gap 1 and panes 1 and 2, the ones this double glazing uses.
    const Case cases[] = {
        {&g.gapThick[0], 101, "Gap Thickness #1 (101) not in valid range (0 - 100)"},
        {&g.gapCond[0], 2, "Gap Conductance #1 (2) not in valid range (0 - 1)"},
        {&g.gapDCond[0], 21, "Gap dConductance #1 (21) not in valid range (0 - 20)"},
        {&g.gapVisc[0], 11, "Gap Viscosity #1 (11) not in valid range (0 - 10)"},
        {&g.gapDVisc[0], -1, "Gap dViscosity #1 (-1) not in valid range (0 - 100)"},
        {&g.gapDens[0], 101, "Gap Density #1 (101) not in valid range (0 - 100)"},
        {&g.gapDDens[0], -11, "Gap dDensity #1 (-11) not in valid range (-10 - 10)"},
        {&g.gapPr[0], 11, "Gap Prandtl Num #1 (11) not in valid range (0 - 10)"},
        {&g.tvis[3], -0.5f, "Visible Transmittance (Tvis) #4 (-0.5) not in valid range (0 - 100)"},
        {&g.abs[0][10], 2, "Pane 1 Solar Absorptance #11 (2) not in valid range (0 - 1)"},
        {&g.rbvis, 1.5f, "Visible Reflectance (from inside) (Rbvis-Hemis) #1 (1.5) not in valid range (0 - 1)"},
        {&g.paneTir[0], 2, "Pane TIR #1 (2) not in valid range (0 - 1)"},
        {&g.paneEmisF[1], 2, "Pane Front Emis. #2 (2) not in valid range (0 - 1)"},
        {&g.paneEmisB[0], -999, "Pane Back Emis. #1 not found"},
        {&g.paneThick[1], 101, "Pane Thickness #2 (101) not in valid range (0 - 100)"},
        {&g.gapDPr[0], 0.2f, "Gap dPrandtl Num #1 (0.2) not in valid range (-0.1 - 0.1)"},
        {&g.tsol[10], 101, "Solar Transmittance (Tsol) #11 (101) not in valid range (0 - 100)"},
        {&g.abs[1][0], 1.5f, "Pane 2 Solar Absorptance #1 (1.5) not in valid range (0 - 1)"},
        {&g.rbsol, -999, "Solar Reflectance (from inside) (Rbsol-Hemis) #1 not found"},
        {&g.sc, 2.5f, "Shading Coefficient (SC) #1 (2.5) not in valid range (0 - 2)"},
        {&g.paneId[1], 100001, "Pane ID #2 (100001) not in valid range (0 - 100000)"},
        {&g.paneCond[0], 10001, "Pane Conductance #1 (10001) not in valid range (0 - 10000)"},
        {&g.films[2], 34, "Film Coefficient #3 (34) not in valid range (0 - 33)"},
        {&g.uCenter, 31, "U-Center #1 (31) not in valid range (0 - 30)"},
    };
    std::vector<std::string> none;
    // The unaltered system has to pass first, so that each failure below is due to the one value
    // changed.
    EXPECT_TRUE(bricolar::ValidateGlazingSystem(g, &none)) << Joined(none);
    for (const Case& c : cases) {
        // The good value is kept and put back after the check; otherwise one case's bad value
        // would add its message to every later case.
        const float keep = *c.value;
        *c.value = c.bad;
        std::vector<std::string> m;
        EXPECT_FALSE(bricolar::ValidateGlazingSystem(g, &m));
        EXPECT_EQ(Joined(m), std::string(c.message) + "\n");
        *c.value = keep;
    }
}

TEST(Glazing, ALibraryOfThreeReportsAndOneThatStopsAtTheSecond) {
    const std::string dir = btest::FreshDir("glazing-library");
    // Static because the callback captures nothing and can still reach it. A static outlives the
    // test body, so it is cleared in case the test is repeated in the same process.
    static std::vector<std::string> lines;
    lines.clear();
    const auto callback = [](const char* text, int code) { lines.push_back(std::to_string(code) + ":" + text); };
    const std::string reports = Report("library-three.txt"), lib = dir + "/Windows.lib", name = "Skylight Glass",
                      units = "ENGLISH";
    // The four lists run in parallel: position i describes the i-th report in the file. A comment
    // becomes a "$" line under the entry's header, but the word "none" is not written, so the
    // second entry goes straight to its DESCRIPTION.
    const std::vector<std::string> codes = {"2001", "2002", "2003"}, entries = {"Dbl Clear", "Sgl Clear", "Tpl Kr"},
                                   c1 = {"Double clear", "none", ""}, c2 = {"", "", "Triple"};
    // The result is the number of entries written, or -1 when a report fails, as in the second run
    // below.
    EXPECT_EQ(Dmil_GenerateWindowLibrary(&reports, &lib, &name, &units, &codes, &entries, &c1, &c2, callback), 3);
    const std::string text = btest::ReadFile(lib);
    // A match at position 0 ties the library's name, its units and the two blank lines to the very
    // start of the file.
    EXPECT_EQ(text.rfind("$LIBRARY-NAME Skylight Glass\n$UNITS ENGLISH\n\n\n$LIBRARY-ENTRY Dbl Clear", 0), 0u) << text;
    EXPECT_NE(text.find("$LIBRARY-ENTRY Dbl Clear                       GLASS-TYPE-CODE 2001\n$Double clear\n"
                        "DESCRIPTION=\"Double Clear Air\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("$LIBRARY-ENTRY Sgl Clear                       GLASS-TYPE-CODE 2002\nDESCRIPTION="),
              std::string::npos);
    EXPECT_NE(text.find("GLASS-TYPE-CODE 2003\n$Triple\nDESCRIPTION=\"Triple Low-E Krypton\""), std::string::npos);
    EXPECT_EQ(lines.front(), "0:----------");
    EXPECT_EQ(lines[1], "10:Processing window library entry:  Dbl Clear");

    // The second run needs an empty list, so that its last line is its own.
    lines.clear();
    const std::string bad = Report("library-bad-second.txt");
    // Writes to the same library path as the first run. Entry 2001 is kept although the second
    // report fails, and the absence of 2002, which the first run had written, shows that the old
    // library was replaced and not added to.
    EXPECT_EQ(Dmil_GenerateWindowLibrary(&bad, &lib, &name, &units, &codes, &entries, &c1, &c2, callback), -1);
    EXPECT_EQ(lines.back(), "0:    Error Parsing Window Report File: '" + bad + "'");
    const std::string kept = btest::ReadFile(lib);
    EXPECT_NE(kept.find("GLASS-TYPE-CODE 2001"), std::string::npos);
    EXPECT_EQ(kept.find("GLASS-TYPE-CODE 2002"), std::string::npos);
}

TEST(Glazing, NumbersAreReadWithTheCLocale) {
    EXPECT_DOUBLE_EQ(bricolar::ReportNumber("  0.607"), 0.607);
    // Reading stops at the first character that can't belong to the number, and a field of blanks
    // counts as 0.
    EXPECT_DOUBLE_EQ(bricolar::ReportNumber("12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(bricolar::ReportNumber("  "), 0.0);
    EXPECT_DOUBLE_EQ(bricolar::ReportNumber("-0.0046"), -0.0046);
}

// Every accepted synthetic report's entry read back by the data model's own
// reader inside an input file: no error record.
TEST(Glazing, TheEntriesReadBackThroughTheDataModel) {
    // These are the five reports that the table above marks as accepted.
    for (const char* file : {"single-5217.txt", "double-5217a.txt", "triple-601.txt", "double-argon.txt", "xenon.txt"}) {
        SCOPED_TRACE(file);
        CGlazingReportReader reader;
        ASSERT_TRUE(reader.Open(Report(file)));
        CZqGlazingSystem g;
        std::vector<std::string> lines, messages;
        ASSERT_TRUE(reader.ReadGlazingReport(&g, &lines, &messages, 1, false));
        const std::string entry = bricolar::GlassTypeEntryText(g, false);
        // The model reader takes a path, so the entry is first written to an input file of its
        // own, named after the report.
        const std::string path = btest::WriteInputFile(std::string("glazing-") + file, [&](util::CZqTextFile* f) {
            f->WriteTextAndBreaks(entry, 1);
        });
        cindrel::ReadResult result;
        auto model = cindrel::ReadModel(btest::BinDir() + "/VetraKey.bin", path, cindrel::ReadOptions(), &result);
        // Stops here if no model came back, since the loop below goes through the pointer.
        ASSERT_TRUE(model);
        std::string errors;
        for (int i = 0; i < model->NumErrors(); ++i) {
            const char* m = model->ErrorStruct(i)->message;
            // The message is a fixed-size array, so its length is bounded by the array's size and
            // does not rely on a closing zero.
            errors += std::string(m, strnlen(m, sizeof(model->ErrorStruct(i)->message))) + "\n";
        }
        // The reader's own error count decides the test; the collected messages and the input file
        // are printed only to explain a failure.
        EXPECT_EQ(result.errors, 0) << errors << btest::ReadFile(path);
    }
}
