// The input-file writer on a model of the data-model library with the full
// dictionary: golden files written by hand from the layout rules, the
// failure cases, and read -> write -> read -> write round trips.
#include <algorithm>
#include <set>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "extora/settings.h"
#include "extora/writer.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "vaultry/vaultry.h"
#include "writer_fixture.h"

namespace fs = std::filesystem;

namespace {

using wtest::Crlf;
using wtest::ReadFile;

// Checks the input-file writer in three ways: hand-built models against exact expected files,
// sample and shipped input read and written again, and the shipped command order against the
// dictionary. The layout tests write the INI, fill the model, call WriteVetraToFile and then look
// at the file and at WriterMessages. The round trips make a new model current with each read, so
// the next write shows what the reader took in. Whole files are compared byte for byte, so blanks
// and line ends count.
class WriterTest : public wtest::WriterFixture {};

TEST_F(WriterTest, EmptyCommandOrderWritesOnlyTheHeader) {
    WriteIni("[CommandOrder]\nMaxCommand=0\n");
    b().Add("FLOOR", "F1").Set("FLOOR-HEIGHT", 12.0);
    // Command names are filled with blanks to 16 characters, so FLOOR is followed by 11 blanks in
    // the expected text. Keyword names are filled to the same width before the equal sign.
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    // The floor reaches no entry of the order: it is written after them.
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT ..\n\n\n"
                                    "\"F1\" = FLOOR           \n"
                                    "   FLOOR-HEIGHT     = 12\n"
                                    "   ..\n"));
    // With its only component gone, the same model and order leave just the INPUT line and two
    // blank lines, so these depend on no component.
    model().DeleteComponent(model().NameToReference("F1"));
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT ..\n\n\n"));
}

TEST_F(WriterTest, MetricHeader) {
    WriteIni("[CommandOrder]\nMaxCommand=0\n");
    // The first flag adds INPUT-UNITS and the second OUTPUT-UNITS, each without the other. The
    // word Vetra comes with either; a model whose units were not set gets the plain "INPUT .."
    // line, as in the test above.
    model().SetUnits(1, 0);
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT Vetra INPUT-UNITS=METRIC ..\n\n\n"));
    model().SetUnits(0, 1);
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT Vetra OUTPUT-UNITS=METRIC ..\n\n\n"));
}

// The layout rules: texts copied, line feeds, -ZQ headers, escaped names,
// arrays with &D, line breaking with the nine-blank indent, expressions,
// enumerations bare and names quoted, SET-DEFAULT blocks, the PARAMETER
// block, children under their parents, primary loops first.
TEST_F(WriterTest, GoldenLayout) {
    // The text after "write:" is copied in either letter case, so the empty WRITE: gives one blank
    // line and LineFeed gives the other. The small letters of "parameter" and "space" matter as
    // well: the PARAMETER blocks and the child spaces must still be found.
    WriteIni(
        "[CommandOrder]\n"
        "MaxCommand=12\n"
        "Command1=write:$ Golden file\n"
        "Command2=WRITE:\n"
        "Command3=LineFeed\n"
        "Command4=DAY-SCHEDULE\n"
        "Command5=parameter\n"
        "Command6=FLOOR\n"
        "Command7=SPACE\n"
        "Command8=PUMP\n"
        "Command9=CIRCULATION-LOOP\n"
        "Command10=NO-SUCH-COMMAND\n"
        "Command11=\n"
        "Command12=write:END ..\n"
        "[Children]\n"
        "MaxChild=1\n"
        "Child1=space\n"
        "[Parent-Child]\n"
        "FLOOR=SPACE, NO-SUCH\n"
        "SPACE=none\n");
    // Element 1 is left unset, so the list needs &D to hold its place; without it 1.25 would read
    // back as the second value instead of the third. The quotes in the name come out doubled.
    b().Add("DAY-SCHEDULE", "Day \"A\"").Set("TYPE", "FRACTION").Set("VALUES", 0.5, 0).Set("VALUES", 1.25, 2);
    b().Add("DAY-SCHEDULE", "Long").Set("TYPE", "FRACTION");
    // The values run from 10 to 10 + 0.25 * 23 = 15.75, too many for one line. A line breaks where
    // the next value with its comma and blank would pass 80 columns: 76 + 7 = 83 after 12, and 77
    // + 4 = 81 after 14.75.
    for (int e = 0; e < 24; ++e) b().Set("VALUES", 10 + 0.25 * e, e);
    // The flag decides the form of the value: with true 30.5 is written bare, with false abc is
    // quoted. The quotes count in the padding of the name, 7 columns for "Width" and 15 for
    // "A-longer-name", so both equal signs line up.
    model().CreateParameter("Width", true, "30.5");
    model().CreateParameter("A-longer-name", false, "abc");
    const int floor = KLOOMGetVetraCommandIndex("FLOOR", 0);
    // The user default of 10 belongs to the command and not to a floor. It comes out as a
    // SET-DEFAULT block ahead of F1, which still writes its own 12.
    ASSERT_TRUE(model().SetUserDefault(floor, model().KeywordIndex(floor, "FLOOR-HEIGHT"), 0, 10.0f));
    // FLOOR-HEIGHT is set before Z, yet Z is written first: keywords do not come out in the order
    // in which they were set.
    b().Add("FLOOR", "F1").Set("FLOOR-HEIGHT", 12.0).Expr("Z", "2 * 3");
    // SPACE is reached in two ways, as a child of FLOOR and as Command7, and each space must still
    // appear only once.
    b().Add("SPACE", "S1", "F1").Set("ZONE-TYPE", "PLENUM");
    b().Add("SPACE", "S0");
    b().Add("PUMP", "P1").Set("HEAD", 60.0);
    // The secondary loop is added before the primary one, so a writer that kept the order of
    // adding would fail the comparison.
    b().Add("CIRCULATION-LOOP", "L-sec").Set("TYPE", "CHW").Set("SUBTYPE", "SECONDARY");
    b().Add("CIRCULATION-LOOP", "L-pri").Set("TYPE", "CHW").Set("SUBTYPE", "PRIMARY").SetComponent("LOOP-PUMP", "P1");
    platform::ScopedMessageBoxCapture boxes;
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    const std::string expected =
        "INPUT ..\n\n\n"
        "$ Golden file\n"
        "\n"
        "\n"
        "\"Day \"\"A\"\"\" = DAY-SCHEDULE-ZQ\n"
        "   TYPE             = FRACTION\n"
        "   VALUES           = ( 0.5, &D, 1.25 )\n"
        "   ..\n"
        "\"Long\" = DAY-SCHEDULE-ZQ\n"
        "   TYPE             = FRACTION\n"
        "   VALUES           = ( 10, 10.25, 10.5, 10.75, 11, 11.25, 11.5, 11.75, 12, \n"
        "         12.25, 12.5, 12.75, 13, 13.25, 13.5, 13.75, 14, 14.25, 14.5, 14.75, \n"
        "         15, 15.25, 15.5, 15.75 )\n"
        "   ..\n"
        "PARAMETER\n"
        "   \"Width\"         = 30.5  ..\n"
        "PARAMETER\n"
        "   \"A-longer-name\" = \"abc\"  ..\n"
        "SET-DEFAULT FOR FLOOR           \n"
        "   FLOOR-HEIGHT     = 10\n"
        "   ..\n"
        "\n"
        "\"F1\" = FLOOR           \n"
        "   Z                = {2 * 3}\n"
        "   FLOOR-HEIGHT     = 12\n"
        "   ..\n"
        "\"S1\" = SPACE           \n"
        "   ZONE-TYPE        = PLENUM\n"
        "   ..\n"
        "\"S0\" = SPACE           \n"
        "   ..\n"
        "\"P1\" = PUMP            \n"
        "   HEAD             = 60\n"
        "   ..\n"
        "\"L-pri\" = CIRCULATION-LOOP\n"
        "   TYPE             = CHW\n"
        "   SUBTYPE          = PRIMARY\n"
        "   LOOP-PUMP        = \"P1\"\n"
        "   ..\n"
        "\"L-sec\" = CIRCULATION-LOOP\n"
        "   TYPE             = CHW\n"
        "   SUBTYPE          = SECONDARY\n"
        "   ..\n"
        "END ..\n";
    EXPECT_EQ(ReadFile(Out()), Crlf(expected));
    // The unknown command, the empty entry and the unknown child NO-SUCH are passed over without a
    // note.
    EXPECT_TRUE(extora::WriterMessages().empty());
    // "parameter" in small letters names no command: the list skips it.
    std::vector<std::uint16_t> commands;
    ASSERT_EQ(PopulateVetraCommandArray(&commands), 1);
    // Five of the twelve entries remain, in the order of the INI. The copied texts, LineFeed, the
    // unknown name and the empty entry give no command index.
    const std::vector<std::uint16_t> expectedCommands = {
        static_cast<std::uint16_t>(KLOOMGetVetraCommandIndex("DAY-SCHEDULE", 0)),
        static_cast<std::uint16_t>(floor),
        static_cast<std::uint16_t>(KLOOMGetVetraCommandIndex("SPACE", 0)),
        static_cast<std::uint16_t>(KLOOMGetVetraCommandIndex("PUMP", 0)),
        static_cast<std::uint16_t>(KLOOMGetVetraCommandIndex("CIRCULATION-LOOP", 0))};
    EXPECT_EQ(commands, expectedCommands);
}

// A lone quote would end a quoted name and a lone asterisk a starred text, so a delimiter inside
// the text is doubled.
TEST_F(WriterTest, EscapingKeepsNamesAndTextsInTheirFields) {
    EXPECT_EQ(extora::QuoteName("a\"b"), "\"a\"\"b\"");
    // The carriage return and the line feed become one blank each, which keeps the name on a
    // single line.
    EXPECT_EQ(extora::QuoteName("x\r\ny"), "\"x  y\"");
    EXPECT_EQ(extora::StarText("2*3"), "*2**3*");
    EXPECT_EQ(extora::StarText("plain"), "*plain*");
}

TEST_F(WriterTest, NumbersReadBackExactlyInTheCLocale) {
    // The cases mix values that six digits can hold, such as 123456, with values that need more:
    // 1234567 has seven, and 16777216 is 2 to the power 24, up to which a float holds each whole
    // number exactly.
    const float cases[] = {0.0f, 1.0f, -2.5f, 0.1f, 123456.0f, 1234567.0f, 16777216.0f, 3.14159274f, 1e-7f, -99999.0f};
    for (float v : cases) {
        const std::string s = extora::FormatNumber(v);
        // The comparison is exact, not within a tolerance: the text must carry enough digits to
        // give the same float again.
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
        // Commas separate the values of a list, so a decimal comma would turn one number into two.
        EXPECT_EQ(s.find(','), std::string::npos);
    }
    EXPECT_EQ(extora::FormatNumber(0.5f), "0.5");
    EXPECT_EQ(extora::FormatNumber(1234567.0f), "1234567");  // "%g" would give 1.23457e+06
    EXPECT_EQ(extora::FormatNumber(12.0f), "12");
}

TEST_F(WriterTest, UncreatableFileReportsFailureAndKeepsTheOldFile) {
    WriteIni("[CommandOrder]\nMaxCommand=0\n");
    platform::ScopedMessageBoxCapture boxes;
    // The parent folder does not exist, so no file can be created: the result is 0 and at least
    // one message is left.
    EXPECT_EQ(WriteVetraToFile((Dir() + "/no/such/folder/x.inp").c_str(), 0, 0), 0);
    EXPECT_FALSE(extora::WriterMessages().empty());
    // A full device: the write fails and nothing replaces the target.
    if (fs::exists("/dev/full")) {
        std::ofstream(Out()) << "old";
        // Writing to a folder that cannot take the temporary file fails too.
        fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec);
        // Permission bits do not stop the root user, who could still create files here, so the
        // check runs only under another user id.
        if (::access((Dir() + "/probe").c_str(), F_OK) != 0 && ::geteuid() != 0) {
            EXPECT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 0);
            EXPECT_EQ(ReadFile(Out()), "old");
        }
        // The write permission has to come back before TearDown, or remove_all could not delete
        // the folder's entries. The checks above are EXPECT for the same reason: an ASSERT that
        // failed would return before this line.
        fs::permissions(Dir(), fs::perms::owner_all);
    }
    EXPECT_EQ(WriteVetraToFile(nullptr, 0, 0), 0);
}

TEST_F(WriterTest, LeftoverChildIsReportedNotDropped) {
    // SPACE is listed as a child, but no [Parent-Child] section ties it to FLOOR and the order
    // does not name it, so no entry leads to S1. The write still answers 1 and leaves one message
    // with the name of the space.
    WriteIni("[CommandOrder]\nMaxCommand=1\nCommand1=FLOOR\n[Children]\nMaxChild=1\nChild1=SPACE\n");
    b().Add("FLOOR", "F1").Set("FLOOR-HEIGHT", 12.0);
    b().Add("SPACE", "S1", "F1").Set("ZONE-TYPE", "PLENUM");
    platform::ScopedMessageBoxCapture boxes;
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    // This is an ASSERT because the next line takes the first message, which must exist.
    ASSERT_EQ(extora::WriterMessages().size(), 1u);
    EXPECT_NE(extora::WriterMessages()[0].find("\"S1\""), std::string::npos);
}

// A report block's VARIABLE-TYPE takes one of its words or the name of a
// SYSTEM, ZONE, SPACE or surface: a system's name is written quoted, as it
// is, with no note; a schedule's name is no value of it.
TEST_F(WriterTest, ReportBlockNamesASystemAsItsVariableType) {
    WriteIni("[CommandOrder]\nMaxCommand=3\nCommand1=SCHEDULE\nCommand2=SYSTEM\nCommand3=REPORT-BLOCK\n");
    b().Add("SYSTEM", "Sys");
    b().Add("REPORT-BLOCK", "Flags").Set("VARIABLE-LIST", 23.0);
    b().Add("REPORT-BLOCK", "All").Set("VARIABLE-TYPE", "GLOBAL").Set("VARIABLE-LIST", 1.0);
    const int cmd = KLOOMGetVetraCommandIndex("REPORT-BLOCK", 0);
    const int kw = model().KeywordIndex(cmd, "VARIABLE-TYPE");
    const int flags = model().NameToReference("Flags");
    // A component's name is set as a symbol number, which is looked up from its reference.
    // SetSymbol answers 1 when the keyword takes the value and 0 when it refuses it.
    EXPECT_EQ(model().SetSymbol(flags, kw, 0, model().SymbolOfReference(model().NameToReference("Sys"))), 1);
    b().Add("SCHEDULE", "Sch");
    // The refused schedule must leave the earlier value in place: the file is searched for GLOBAL
    // below.
    EXPECT_EQ(model().SetSymbol(model().NameToReference("All"), kw, 0, model().SymbolOfReference(model().NameToReference("Sch"))), 0);
    platform::ScopedMessageBoxCapture boxes;
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    const std::string out = ReadFile(Out());
    // The search includes the line end, so nothing may follow the value. The quotes show that Sys
    // is a component's name, while GLOBAL, one of the keyword's own words, stays bare.
    EXPECT_NE(out.find("   VARIABLE-TYPE    = \"Sys\"\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   VARIABLE-TYPE    = GLOBAL\r\n"), std::string::npos) << out;
    EXPECT_TRUE(extora::WriterMessages().empty());
}

TEST_F(WriterTest, RefrigerationBlockWritesComponentsAfterWhatTheyNameAndBreaksCycles) {
    // The order names only refg-system, yet the circuits and the subcooler are written too: this
    // one entry brings out the whole refrigeration block.
    WriteIni("[CommandOrder]\nMaxCommand=1\nCommand1=refg-system\n");
    b().Add("REFG-SYSTEM", "R").Set("DESIGN-COND-T", 105.0);
    b().Add("SUBCOOLER", "Sub1");
    b().Add("REFG-CIRCUIT", "C1").SetComponent("SUBCOOLER", "Sub1");
    b().Add("REFG-CIRCUIT", "C2").SetComponent("REFG-SYSTEM", "R");
    // This closes the cycle: C1 names Sub1 as its subcooler and Sub1 now names C1 as its liquid
    // circuit. It is set last because C1 has to exist before its name can be looked up.
    model().SetSymbol(model().NameToReference("Sub1"), model().KeywordIndex(KLOOMGetVetraCommandIndex("SUBCOOLER", 0), "LIQUID-CKT"), 0,
                      model().SymbolOfReference(model().NameToReference("C1")));
    platform::ScopedMessageBoxCapture boxes;
    // C2 names only R, which is already written, so it goes ahead of Sub1 and C1 although it was
    // added last. Those two name each other and neither can follow what it names, so Sub1 is
    // written first, with C1 named before its own block appears.
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT ..\n\n\n"
                                    "\"R\" = REFG-SYSTEM     \n"
                                    "   DESIGN-COND-T    = 105\n"
                                    "   ..\n"
                                    "\"C2\" = REFG-CIRCUIT    \n"
                                    "   REFG-SYSTEM      = \"R\"\n"
                                    "   ..\n"
                                    "\"Sub1\" = SUBCOOLER       \n"
                                    "   LIQUID-CKT       = \"C1\"\n"
                                    "   ..\n"
                                    "\"C1\" = REFG-CIRCUIT    \n"
                                    "   SUBCOOLER        = \"Sub1\"\n"
                                    "   ..\n"));
    ASSERT_EQ(extora::WriterMessages().size(), 1u);  // the cycle is noted
    EXPECT_NE(extora::WriterMessages()[0].find("cycle"), std::string::npos);
}

// Values that do not fit a line are written whole on lines of their own,
// never left out.
TEST_F(WriterTest, LongExpressionsAreWrittenWhole) {
    WriteIni("[CommandOrder]\nMaxCommand=1\nCommand1=FLOOR\n");
    // The text has 88 characters, 90 with its braces, and so cannot fit after the keyword. It
    // starts in the first column of the next line and is not broken.
    const std::string longText = "1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19 + 20";
    // The line break inside Y is kept where QuoteName would put blanks. Its CR LF must come out as
    // it is, not as CR CR LF, though the writer ends its own lines with CR LF.
    b().Add("FLOOR", "F1").Expr("X", longText).Expr("Y", "1 +\r\n2");
    platform::ScopedMessageBoxCapture boxes;
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT ..\n\n\n"
                                    "\"F1\" = FLOOR           \n"
                                    "   X                = \n"
                                    "{" + longText + "}\n"
                                    "   Y                = {1 +\n"
                                    "2}\n"
                                    "   ..\n"));
    EXPECT_TRUE(extora::WriterMessages().empty());
    // A long value must not raise a message box either.
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(WriterTest, LibraryRulesDecideWhatIsWritten) {
    // Only the name Std Pump is in the library, and it is there before the write. The first two
    // pumps differ only in that, so the missing block for Std Pump is due to the library and not
    // to its lack of values.
    WriteLibrary("$LIBRARY-ENTRY Std Pump                        PUMP\n   ..\n");
    WriteIni("[CommandOrder]\nMaxCommand=1\nCommand1=PUMP\n");
    b().Add("PUMP", "Std Pump");                  // only defaults, in the standard library: not written
    b().Add("PUMP", "Own Pump");                  // only defaults, not in the library: header only
    b().Add("PUMP", "Std Pump 2").Set("HEAD", 5.0);  // a user value: in full
    ASSERT_EQ(WriteVetraToFile(Out().c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(Out()), Crlf("INPUT ..\n\n\n"
                                    "\"Own Pump\" = PUMP            \n"
                                    "   ..\n"
                                    "\"Std Pump 2\" = PUMP            \n"
                                    "   HEAD             = 5\n"
                                    "   ..\n"));
}

}  // namespace

namespace {

// Adds the reading half to the fixture. Since Read makes another model current, model() and b()
// still refer to the one from SetUp; after a Read the tests go through WriteVetraToFile or
// cindrel::CurrentModel().
class RoundTrip : public wtest::WriterFixture {
protected:
    // Reads the file into a new current model; answers the reader's errors.
    int Read(const std::string& path) {
        // The path is split here: the folder goes in with a closing slash and the file name goes
        // in alone.
        CindrelInitFileDirInfo((fs::path(path).parent_path().string() + "/").c_str(), (wtest::BinDir() + "/").c_str(),
                               fs::path(path).filename().c_str(), 0);
        platform::ScopedMessageBoxCapture boxes;
        const int errors = ReadKelvoVetraInputFile(0, 0, 0, 0, 0, nullptr);
        // At most ten errors are shown, so that a badly broken input does not flood the log; the
        // returned count is not cut.
        for (int i = 0; i < VetraExpGetNumVetraErrors() && i < 10; ++i) {
            const VetraErrorStruct& e = VetraExpGetErrorStruct()[i];
            // Each error fails the test by itself and the run goes on. The length of the message
            // is bounded by its array, so a text that fills the array without an ending zero is
            // not read past its end.
            ADD_FAILURE() << path << ":" << e.line << ":" << e.column << ": "
                          << std::string(e.message, strnlen(e.message, sizeof e.message));
        }
        return errors;
    }
};

// The shipped refrigerant tables are valid input: every keyword is known and
// every row keeps its 40 values.
TEST_F(RoundTrip, ShippedRefrigerantTablesReadWithoutErrors) {
    fs::copy_file(wtest::BinDir() + "/Extora.INI", Dir() + "/Extora.INI", fs::copy_options::overwrite_existing);
    // Without TERMOVA_SOURCE_DIR the source tree is taken to be the parent of the working folder.
    const std::string source = std::string(std::getenv("TERMOVA_SOURCE_DIR") ? std::getenv("TERMOVA_SOURCE_DIR") : "..") +
                               "/data/refrigerants/refrigerants.inp";
    {
        // The inner block ends the stream's life, so the file is flushed and closed before Read
        // opens it. The tables get an INPUT line in front.
        std::ofstream out(Dir() + "/refg.inp", std::ios::binary);
        out << "INPUT ..\r\n" << ReadFile(source);
    }
    ASSERT_EQ(Read(Dir() + "/refg.inp"), 0);
    const std::string a = Dir() + "/a.inp";
    ASSERT_EQ(WriteVetraToFile(a.c_str(), 0, 0), 1);
    const std::string text = ReadFile(a);
    // This looks only for the presence of names, keywords and two values; it does not check their
    // order or count.
    for (const char* name : {"\"R-22\"", "\"R-134a\"", "\"R-717\"", "TEMPERATURES", "PRESSURES", "LIQUID-DENSITY",
                             "VAPOR-VOLUME", "LIQUID-ENTHALPY", "VAPOR-ENTHALPY", "LIQUID-CP", "VAPOR-CP", "-60", "140"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(RoundTrip, EveryCommandFamilyReadsBackToTheSameFile) {
    fs::copy_file(wtest::BinDir() + "/Extora.INI", Dir() + "/Extora.INI", fs::copy_options::overwrite_existing);
    const std::string source = std::string(std::getenv("TERMOVA_SOURCE_DIR") ? std::getenv("TERMOVA_SOURCE_DIR") : "..") +
                               "/extora/tests/data/families.inp";
    fs::copy_file(source, Dir() + "/families.inp", fs::copy_options::overwrite_existing);
    ASSERT_EQ(Read(Dir() + "/families.inp"), 0);
    // File a is written from the source, b from a, and c from b.
    const std::string a = Dir() + "/a.inp", b = Dir() + "/b.inp", c = Dir() + "/c.inp";
    ASSERT_EQ(WriteVetraToFile(a.c_str(), 0, 0), 1);
    ASSERT_EQ(Read(a), 0);
    ASSERT_EQ(WriteVetraToFile(b.c_str(), 0, 0), 1);
    // The source is not compared with a, because its layout need not be the writer's. From a on
    // the layout is the writer's own, and another read and write must not change a byte.
    EXPECT_EQ(ReadFile(a), ReadFile(b));
    ASSERT_EQ(Read(b), 0);
    ASSERT_EQ(WriteVetraToFile(c.c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(b), ReadFile(c));
    // TearDown deletes the folder, so a copy of the first file is kept only when this variable
    // gives a path for it.
    if (const char* keep = std::getenv("EXTORA_KEEP_ROUND_TRIP")) fs::copy_file(a, keep, fs::copy_options::overwrite_existing);
    // Every component of the source is in the file.
    const std::string text = ReadFile(a);
    // Equal files alone would also come from a writer that lost a component on the first pass and
    // had nothing more to lose, so the first file is searched for the names.
    for (const char* name : {"\"Year\"", "\"Day On\"", "\"Week\"", "\"Occupancy\"", "\"Brick\"", "\"Plan\"",
                             "\"South Window\"", "\"Store Door\"", "\"Basement\"", "\"Office Zone\"", "\"Comp 1\"",
                             "\"Cond 1\"", "\"Suction Line\"", "\"Low Temp\"", "\"Energy Blocks\"", "\"Hourly 1\"",
                             "LOADS-REPORT", "\"Site\"", "TITLE", "\"Height\"",
                             // a quote in a name and an asterisk in a text survive, escaped
                             "\"Joe\"\"s Pump\"", "*every family, 2**3*"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // Lists, expressions and arrays keep their values.
    for (const char* line : {"   MATERIAL         = ( \"Brick\" )\r\n", "   THICKNESS        = ( 0.33 )\r\n",
                             "   WIDTH            = {6 * 2}\r\n", "   SUMMARY          = ( LS-A, LS-C )\r\n",
                             "   VARIABLE-LIST    = ( 1, 2, 3 )\r\n", "   ELEC-METERS      = ( \"Main Meter\" )\r\n",
                             "   SUCTION-SETPT-T  = -10\r\n", "   CAPACITY         = -1.5\r\n",
                             "\"Spare Pump\" = PUMP            \r\n   LIKE = \"CHW Pump\"\r\n   FLOW             = 80\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The message is evaluated only when the check fails, that is when the list has a first
    // element.
    EXPECT_TRUE(extora::WriterMessages().empty()) << extora::WriterMessages()[0];
}

// The user FUNCTIONs of the input are written back as they were read, after
// the INPUT line, and read back the same.
TEST_F(RoundTrip, FunctionBlocksAreWrittenBack) {
    fs::copy_file(wtest::BinDir() + "/Extora.INI", Dir() + "/Extora.INI", fs::copy_options::overwrite_existing);
    const std::string source = std::string(std::getenv("TERMOVA_SOURCE_DIR") ? std::getenv("TERMOVA_SOURCE_DIR") : "..") +
                               "/extora/tests/data/families.inp";
    const std::string fn = "FUNCTION Gains\n  CALC Q = ZNEWHR(27)\n  Q = Q + 1   ! one more\nEND ..\n";
    {
        std::ofstream out(Dir() + "/fn.inp", std::ios::binary);
        // The source's own "INPUT .." is cut off, 8 characters, and written again ahead of the
        // function, so the source has to begin with exactly that text. What follows starts with
        // the source's first line end.
        out << "INPUT ..\n" << fn << ReadFile(source).substr(std::string("INPUT ..").size());
    }
    ASSERT_EQ(Read(Dir() + "/fn.inp"), 0);
    const std::string a = Dir() + "/a.inp", b = Dir() + "/b.inp";
    ASSERT_EQ(WriteVetraToFile(a.c_str(), 0, 0), 1);
    ASSERT_EQ(Read(a), 0);
    // The function was stored by the reader, so it is looked up in the current model and not
    // through model().
    ASSERT_EQ(cindrel::CurrentModel()->Functions().size(), 1u);
    EXPECT_EQ(cindrel::CurrentModel()->Functions()[0].name, "Gains");
    // The blanks and the remark after the exclamation mark must survive. Only the line end
    // changes: the input has a bare line feed, the written file CR LF.
    EXPECT_NE(ReadFile(a).find("  Q = Q + 1   ! one more\r\n"), std::string::npos) << ReadFile(a);
    ASSERT_EQ(WriteVetraToFile(b.c_str(), 0, 0), 1);
    EXPECT_EQ(ReadFile(a), ReadFile(b));
}

}  // namespace

namespace {

class ShippedOrder : public wtest::WriterFixture {};

// Every command that can have components is in the shipped command order
// once, under its main name; the INI of the refrigeration edition too.
TEST_F(ShippedOrder, CoversEveryCommandOnce) {
    for (const char* ini : {"Extora.INI", "ExtoraR.ini"}) {
        // Both editions are copied to the same name in turn, so the second copy has to overwrite
        // the first.
        fs::copy_file(wtest::BinDir() + "/" + ini, Dir() + "/Extora.INI", fs::copy_options::overwrite_existing);
        std::vector<std::uint16_t> order;
        ASSERT_EQ(PopulateVetraCommandArray(&order), 1);
        // The refrigeration block writes these with the refrigeration systems.
        const std::set<std::string> block = {"CONDENSER", "SUBCOOLER", "REFG-CIRCUIT", "SUCTION-GROUP",
                                              "DESUPERHEATER", "COMPRESSOR"};
        // Command indexes start at 1 and include the count itself.
        for (int c = 1; c <= KLOOMGetNumCommands(); ++c) {
            const cindrel::CommandRecord& cr = model().tables().command(c);
            const int n = static_cast<int>(std::count(order.begin(), order.end(), c));
            // The name fills 16 characters with blanks and is built from that length, not up to an
            // ending zero. If it were all blanks, npos + 1 would wrap to 0 and the erase would
            // leave an empty name.
            std::string name(cr.name, 16);
            name.erase(name.find_last_not_of(' ') + 1);
            // Both ways of being wrong are caught: a command that can have components must be
            // listed exactly once, and one that cannot, or that the block writes, must not be
            // listed at all.
            if (cr.occurrences > 0 && block.count(name) == 0) EXPECT_EQ(n, 1) << ini << " " << name;
            else EXPECT_EQ(n, 0) << ini << " " << std::string(cr.name, 16);
        }
    }
}

}  // namespace
