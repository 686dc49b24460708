// The readable text form of a project: a text read, saved as a project file,
// read back and written again gives the same text; every bad line is named
// with its file and line and leaves the store as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orlimo/dates.h"
#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_definition.h"
#include "testsupport/temp_dir.h"

namespace {

// Written by hand in the form the writer gives (definition order, reals
// exact in single precision).
const char* const kFixture =
    "# Orlimo project text\n"
    "object Project \"Proj\"\n"
    "   Name[0] = \"Main \"\"A\"\" *1*\"\n"
    "   Version[0] = 4 status 1\n"
    "   Scale[0] = 2.5\n"
    "   Units[0] = 1\n"
    "   Camera[0] = -1.25\n"
    "   Camera[2] = 1048576\n"
    "   Plan[0] = \"D2\"\n"
    "   Notes[3] = \"x\"\n"
    "end\n"
    "object Drawing \"D1\" parent Project \"Proj\"\n"
    "   FileName[0] = \"a b.dwg\"\n"
    "   Layers[4] = -7 status 5\n"
    "end\n"
    "object Drawing \"D2\" parent Project \"Proj\" current\n"
    "end\n"
    "object Zone \"Z1\" parent Drawing \"D2\"\n"
    "   Area[0] = 0.375\n"
    "   Drawn[0] = \"D1\"\n"
    "end\n";

// These tests read text without setting up a store first, so they rely on the base class for a
// store that already holds the test definition. The date test below brings its own definition and
// stays outside this class.
class OrlimoProjectText : public TestDefinitionStore {
protected:
    static std::string Path(const std::string& name) { return testing::TempDir() + "/" + name; }
    static void Write(const std::string& path, const std::string& text) { testsupport::writeRaw(path, text); }
    static std::string Read(const std::string& path) { return testsupport::readRaw(path); }
};

TEST_F(OrlimoProjectText, ReadSavedReadBackAndWrittenAgainGivesTheSameText) {
    const std::string text = Path("fixture.zqt"), project = Path("fixture.zq2"), again = Path("again.zqt");
    Write(text, kFixture);
    ASSERT_EQ(ZIV_ReadProjectText(text.c_str()), 1) << ZIV_GetLastError();
    // Comparing before any project file exists separates a fault in the text form from one in the
    // saved file. The exact match also shows that elements left out of the text, such as
    // Camera[1], stay out, and that Plan may name D2 before the Drawing of that name appears.
    EXPECT_EQ(orlimo::ProjectText(), kFixture);
    // The values as the store holds them.
    std::string name;
    // Despite its name the call fills the variable from the store. The doubled quotes of the text
    // form come back as single ones.
    EXPECT_EQ(ZIV_SetDataString(Id(1, 1), name, 1, 0, -1, 0), 1);
    EXPECT_EQ(name, "Main \"A\" *1*");
    // Version carries "status 1" in the text and Scale carries no status word, so a value without
    // one counts as user defined and is written back without one.
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 2), 0, 0), ORLIMO_STATUS_PROGRAM_DEFAULT);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 3), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    // Indexes count from zero within a class: D2, marked current, is the second Drawing and so
    // index 1. Its one Zone child is Z1.
    EXPECT_EQ(ZIV_GetActiveObjectIndex(2), 1);
    EXPECT_EQ(ZIV_GetNumChildren(2, 1, 0, 3), 1);

    ASSERT_EQ(ZIV_WriteProjectFile(project.c_str()), 1) << ZIV_GetLastError();
    // Closing the store and starting it again from the definition makes the project file the only
    // source of the values compared below.
    ZIV_CloseOrlimo();
    ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(project.c_str()), 1) << ZIV_GetLastError();
    ASSERT_EQ(ZIV_WriteProjectText(again.c_str()), 1);
    EXPECT_EQ(Read(again), kFixture);
}

TEST_F(OrlimoProjectText, BadLinesAreNamedAndChangeNothing) {
    // The store is filled first, so a failed read that emptied it would show up as a change too.
    ASSERT_EQ(orlimo::ReadProjectTextFrom("good.zqt", kFixture), 1) << ZIV_GetLastError();
    const std::string before = orlimo::DumpStore();
    const std::string head = "object Project \"P\"\n";
    struct Row {
        const char* name;
        std::string text;
        std::string error;
    };
    const Row rows[] = {
        {"UnknownClass", "object Nothing \"X\"\nend\n", "t.zqt(1): unknown class 'Nothing'"},
        {"UnknownProperty", head + "   Colour[0] = 1\nend\n", "t.zqt(2): unknown property 'Colour' of class Project"},
        {"PastTheElements", head + "   Camera[3] = 1\nend\n", "t.zqt(2): Camera[3] is past its 3 elements"},
        {"PastAScalar", head + "   Scale[1] = 1\nend\n", "t.zqt(2): Scale[1] is past its 1 element"},
        {"RealForAnInteger", head + "   Version[0] = 2.5\nend\n", "t.zqt(2): '2.5' is not an integer (Version)"},
        {"WordForAText", head + "   Name[0] = abc\nend\n", "t.zqt(2): 'abc' is not a quoted text (Name)"},
        {"TextForAReal", head + "   Scale[0] = \"1\"\nend\n", "t.zqt(2): '1' is not a real (Scale)"},
        {"NoSuchSymbol", head + "   Units[0] = 5\nend\n", "t.zqt(2): '5' is not a symbol value (Units)"},
        {"MissingParent", "object Drawing \"D\" parent Project \"None\"\nend\n",
         "t.zqt(1): the parent Project \"None\" does not exist"},
        {"OpenQuote", "object Project \"P\nend\n", "t.zqt(1): a quoted text is not closed"},
        {"OpenQuoteInAValue", head + "   Name[0] = \"abc\nend\n", "t.zqt(2): a quoted text is not closed"},
        {"NoEnd", head + "   Scale[0] = 1\n", "t.zqt(1): the object has no 'end'"},
        {"ValueOutside", "Scale[0] = 1\n", "t.zqt(1): a value outside an object"},
        {"NoObjectReferred", head + "   Plan[0] = \"Nope\"\nend\n", "t.zqt(2): \"Nope\" names no Drawing (Plan)"},
        {"GivenTwice", head + "   Scale[0] = 1\n   Scale[0] = 2\nend\n", "t.zqt(3): Scale[0] is given twice"},
        {"BadStatus", head + "   Scale[0] = 1 status 9\nend\n", "t.zqt(2): the status '9' is not 1 to 8"},
        {"TwoObjects", head + head + "end\n", "t.zqt(2): the object of line 1 has no 'end'"},
        {"SameNameTwice", head + "end\n" + head + "end\n", "t.zqt(3): Project \"P\" is given twice"},
    };
    // All rows share one store. Some, such as GivenTwice, have valid lines before the bad one, so
    // nothing from those lines may remain after the failure.
    for (const Row& r : rows) {
        EXPECT_EQ(orlimo::ReadProjectTextFrom("t.zqt", r.text), 0) << r.name;
        EXPECT_EQ(std::string(ZIV_GetLastError()), r.error) << r.name;
        EXPECT_EQ(orlimo::DumpStore(), before) << r.name;
    }
    // From a file, the message names the file.
    platform::ScopedMessageBoxCapture boxes;
    const std::string bad = Path("bad.zqt");
    Write(bad, "object Nothing \"X\"\nend\n");
    EXPECT_EQ(ZIV_ReadProjectText(bad.c_str()), 0);
    // The count is asserted because the next line indexes the first request, which would be out of
    // range if no box was raised.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, bad + "(1): unknown class 'Nothing'");
    EXPECT_EQ(ZIV_ReadProjectText(Path("none.zqt").c_str()), 0);
    EXPECT_EQ(orlimo::DumpStore(), before);
}

}  // namespace

namespace {

// A real property marked date: written and read as YYYY-MM-DD (the UTC day
// of its time value), any real still read; only reals may be dates.
TEST(OrlimoProjectTextDates, DatesAreWrittenAndReadAsDays) {
    // Other is a plain real beside the date property, there to show that date handling follows the
    // flag and not the type.
    const std::string source =
        "class Plan 1\n    1 Ends real[3] date\n    2 Other real\nend\n";
    orlimo::Definition def;
    std::string error;
    ASSERT_TRUE(def.parseSource(source, "dates.odl", error)) << error;
    ASSERT_TRUE(def.finish(error)) << error;
    // The flag survives the compiled form.
    orlimo::Definition compiled;
    ASSERT_TRUE(compiled.fromBinary(def.toBinary(), error)) << error;
    ASSERT_TRUE(compiled.classes()[0].properties[0].isDate);
    ASSERT_FALSE(compiled.classes()[0].properties[1].isDate);
    // The store starts from the definition that went through the binary form, so the rest of the
    // test depends on the restored flag.
    ASSERT_EQ(orlimo::InitFromDefinition(compiled), 1);
    // Ends[2] and Other[0] get the same number, so only the date flag can make them differ when
    // written.
    const std::string text =
        "object Plan \"P\"\n   Ends[0] = 2026-06-30\n   Ends[1] = 2000-02-29\n   Ends[2] = 1767268800\n"
        "   Other[0] = 1767268800\nend\n";
    ASSERT_EQ(orlimo::ReadProjectTextFrom("d.zqt", text), 1) << ZIV_GetLastError();
    float v = 0;
    ASSERT_EQ(ZIV_SetDataFloat(ZIV_GetDatabaseID("Plan:Ends[1]"), &v), 1);
    EXPECT_EQ(v, static_cast<float>(orlimo::DateTimeValue(2000, 2, 29)));
    // A day is stored as its noon in UTC. Single precision moves a value of this size by at most
    // 64 seconds, so noon stays well inside its day, where midnight could slip into the day
    // before.
    EXPECT_EQ(orlimo::DateTimeValue(2026, 1, 1), 1767268800.0);  // date -u -d '2026-01-01 12:00' +%s
    const std::string written = orlimo::ProjectText();
    EXPECT_NE(written.find("Ends[0] = 2026-06-30\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Ends[1] = 2000-02-29\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Ends[2] = 2026-01-01\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Other[0] = 2026"), std::string::npos) << written;
    // No such day, or a date for a plain real: refused.
    for (const char* bad : {"Ends[0] = 2026-02-29", "Ends[0] = 2026-13-01", "Ends[0] = 2026-6-30",
                            "Other[0] = 2026-06-30"}) {
        // 2026 is not a leap year, so 29 February fails; 2026-6-30 is a real day but lacks the
        // two-digit month.
        EXPECT_EQ(orlimo::ReadProjectTextFrom("d.zqt", std::string("object Plan \"P\"\n   ") + bad + "\nend\n"), 0)
            << bad;
    }
    int y = 0, m = 0, d = 0;
    // Dates before 1970 have negative time values. Noon of this day lies 25507.5 days before the
    // epoch, so the day must be rounded down to -25508; cutting off the fraction would give 2
    // March.
    ASSERT_TRUE(orlimo::DateOfTimeValue(orlimo::DateTimeValue(1900, 3, 1), &y, &m, &d));
    EXPECT_EQ(y * 10000 + m * 100 + d, 19000301);
    orlimo::Definition refused;
    // Either step may refuse the definition. If parsing fails, finish is not called and the
    // message from parsing is the one checked.
    EXPECT_FALSE(refused.parseSource("class Plan 1\n    1 Day integer date\nend\n", "bad.odl", error) &&
                 refused.finish(error));
    EXPECT_NE(error.find("date property Day must be real"), std::string::npos) << error;
}

}  // namespace
