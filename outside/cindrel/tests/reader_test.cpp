// Reading Vetra text into the model: every construct, the round trip through
// the tests' writer, malformed input, incomplete reads, expressions and the
// C exports.
#include <algorithm>
#include <cstring>
#include <set>

#include "fixture.h"
#include "reader_support.h"

using cindrel::Model;
using cindrel::ReadOptions;
using cindrel::ReadResult;
using rtest::TempDir;

namespace {

// This text covers the looser spellings the reader accepts: the short command word POLY, CR LF
// line ends, a `$` comment on the first line, a terminator on the same line as the last keyword,
// and a pair without a comma. In `(1e1 0)` the blank alone separates the two numbers, and the
// exponent form must read as 10.
const char* kIncluded =
    "$ polygons, read from an include file\r\n"
    "\"P1\" = POLY\r\n"
    "   V1 = ( 0, 0 )\r\n"
    "   V2 = ( 10.5, 0 )\r\n"
    "   V3 = ( 10.5, 20 )  ..\r\n"
    "\"P2\" = POLYGON V1 = (0,0) V2 = (1e1 0) ..\r\n";

// The order of the commands matters here. Components take their parent from the floor read before
// them, so moving F1 below the spaces would change the parents. P9 is used by F1 long before it is
// defined, which forces references to be settled after the commands are read. The last line holds
// an open parenthesis, an open brace and an open quote, so reading past STOP would raise errors
// and break the zero-error expectation.
const char* kMain =
    "$ ----------------------------------------------------------------\r\n"
    "$ A small building written by hand\r\n"
    "INPUT Vetra INPUT-UNITS=METRIC ..\r\n"
    "LIST COMMENTS ..\r\n"
    "##set1  WINDOWS  4\r\n"
    "##include polys.inc\r\n"
    "TITLE LINE-1 = *Small office* ..\r\n"
    "title line-2 = *second line* ..\r\n"
    "PARAMETER \"Height\" = 12.5\r\n"
    "          \"Owner\"  = \"ACME\"  ..\r\n"
    "SET-DEFAULT FOR LOOP\r\n"
    "   TYPE = HW\r\n"
    "   HEAT-SETPT = 170\r\n"
    "   ..\r\n"
    "SET-DEFAULT FOR SPACE VOLUME = {Local(AREA) * 3} ..\r\n"
    "\"F1\" = FLOOR-ZQ\r\n"
    "   azimuth          = 90\r\n"
    "   FLOOR-HEIGHT     = {Height}\r\n"
    "   SHAPE            = POLYGON\r\n"
    "   POLYGON          = \"P9\"     $ defined further down\r\n"
    "   ..\r\n"
    "\"S1\" = SPACE\r\n"
    "   AREA = 1000   VOLUME = {Local(AREA) *\r\n"
    "                           Parent(\"FLOOR-HEIGHT\")}\r\n"
    "   LOCATION = ( 1, &D, 3 )\r\n"
    "   DAYLIGHTING = yes\r\n"
    "   POLYGON = \"P2\"\r\n"
    "   DESCRIPTION = *North office*\r\n"
    "   NUMBER = 2\r\n"
    "   LIGHTS = ( 1 2 3 )\r\n"
    "   LIKE-SHAPES = ( BOX, POLYGON )\r\n"
    "   ..\r\n"
    "\"S2\" = ROOM LIKE \"S1\"\r\n"
    "   AREA = 500 ..\r\n"
    "S3 = SPACE   LOCATION[2] = 7  AREA = {Parent:FLOOR_HEIGHT * 10}  ..\r\n"
    "\"L1\" = LOOP TYPE = CHW DESIGN-DT = 12 COOL-SETPT = 42 ..\r\n"
    "\"L2\" = LOOP\r\n"
    "   TYPE = HW\r\n"
    "   ..\r\n"
    "\"P9\" = POLYGON V1 = ( -1.5, 2.25 ) ..\r\n"
    "END ..\r\n"
    "COMPUTE ..\r\n"
    "STOP ..\r\n"
    "Nothing after STOP is read ( { \"\r\n";

class ReaderTest : public ctest::ModelTest {
protected:
    // Reads with the small test dictionary. A caller that doesn't care about the counts passes no
    // result and a local one takes its place. The returned pointer is empty when the read does not
    // complete, and the records of such a read are then lost, so tests that need them call
    // ReadModel directly with a sink model.
    std::unique_ptr<Model> Read(const std::string& path, ReadResult* r = nullptr, const ReadOptions& o = ReadOptions()) {
        ReadResult local;
        auto m = cindrel::ReadModel(ctest::DictionaryPath(), path, o, r ? r : &local);
        return m;
    }
    // The records of a model as "code@line:column".
    static std::vector<std::string> Codes(const Model& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.NumErrors(); ++i) {
            const VetraErrorStruct* e = m.ErrorStruct(i);
            out.push_back(std::to_string(e->code) + "@" + std::to_string(e->line) + ":" + std::to_string(e->column));
        }
        return out;
    }
    // Joins the message texts one per line, both as the explanation printed when an expectation
    // fails and as a text that tests search for an expected message.
    static std::string Messages(const Model& m) {
        std::string s;
        for (int i = 0; i < m.NumErrors(); ++i) s += rtest::Trim(m.ErrorStruct(i)->message, 1024) + "\n";
        return s;
    }
    // Elements count from 0 here, while the input text counts them from 1: `LOCATION[2]` in a file
    // is element 1 in this call.
    static float Num(const Model& m, int ref, int k, int e = 0) { return m.Get(ref, k, e).number; }
    // For a symbol value the word is an index into the symbol table, so the name takes a second
    // lookup. The same word holds the symbol of a component's name when the keyword is a
    // reference.
    static std::string SymName(const Model& m, int ref, int k, int e = 0) {
        std::int32_t w = m.Get(ref, k, e).word;
        return rtest::Trim(m.tables().symbol(w).name, 32);
    }
    // GoogleTest builds a new fixture for each test, so files of one test don't reach another.
    // Within a test, writing the same name again replaces the file, which the loops below rely on.
    TempDir dir;
};

// Reads the two texts above together and checks the result construct by construct. Both counts
// must be zero, so any construct that is merely tolerated with a warning also fails the test.
TEST_F(ReaderTest, EveryConstructReadsIntoTheExpectedModel) {
    dir.Write("polys.inc", kIncluded);
    ReadResult r;
    auto m = Read(dir.Write("house.inp", kMain), &r);
    ASSERT_TRUE(m);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.errors, 0) << Messages(*m);
    EXPECT_EQ(r.warnings, 0) << Messages(*m);
    EXPECT_EQ(m->InputUnits(), 1);
    using namespace ctest;
    // Looks keywords up in the model just read. The set matters for commands whose keywords depend
    // on TYPE: a LOOP of type CHW uses set 1 and one of type HW uses set 2, so the same command
    // needs different set numbers further down.
    auto K = [&](int c, const char* n, int set = 1) { return m->KeywordIndex(c, n, set); };

    // TITLE: one component gathers both blocks.
    const auto& title = m->tables().command(kTitle);
    ASSERT_EQ(title.numComponents, 1);
    EXPECT_EQ(m->Get(title.firstReference, K(kTitle, "LINE-1"), 0).text, "Small office");
    EXPECT_EQ(m->Get(title.firstReference, K(kTitle, "LINE-2"), 0).text, "second line");

    // Parameters.
    ASSERT_EQ(m->NumParameters(), 2);
    // Parameters are numbered from 1 in the order of the file, so Height is 1 and Owner is 2. Kind
    // 1 goes with a numeric value; Owner's value is read from the text field instead.
    EXPECT_EQ(m->tables().parameter(1).kind, 1);
    EXPECT_FLOAT_EQ(m->tables().parameter(1).number, 12.5f);
    EXPECT_EQ(rtest::Trim(m->tables().parameter(2).text, 28), "ACME");

    // Polygons from the include file, and the one defined after its use.
    int p1 = m->NameToReference("P1"), p2 = m->NameToReference("P2"), p9 = m->NameToReference("P9");
    // A name that is not known gives reference 0, so these checks stop the test before 0 is used
    // as an index into the model.
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);
    ASSERT_GT(p9, 0);
    EXPECT_FLOAT_EQ(Num(*m, p1, K(kPolygon, "V2"), 0), 10.5f);
    EXPECT_FLOAT_EQ(Num(*m, p1, K(kPolygon, "V3"), 1), 20.0f);
    EXPECT_FLOAT_EQ(Num(*m, p2, K(kPolygon, "V2"), 0), 10.0f);
    EXPECT_FLOAT_EQ(Num(*m, p9, K(kPolygon, "V1"), 0), -1.5f);
    EXPECT_FLOAT_EQ(Num(*m, p9, K(kPolygon, "V1"), 1), 2.25f);

    // The floor: lower-case keyword, expression of a parameter, symbol word, forward reference.
    int f1 = m->NameToReference("F1");
    ASSERT_EQ(m->CommandOfReference(f1), kFloor);
    EXPECT_EQ(m->Get(f1, K(kFloor, "AZIMUTH"), 0).status, cindrel::kStatusUser);
    EXPECT_FLOAT_EQ(Num(*m, f1, K(kFloor, "AZIMUTH")), 90.0f);
    EXPECT_EQ(m->Get(f1, K(kFloor, "FLOOR-HEIGHT"), 0).status, cindrel::kStatusUserExpr);
    // The stored expression text comes without its braces. The value beside it is already
    // evaluated: Height is 12.5, so the floor height reads 12.5 while its status still says that
    // it came from an expression.
    EXPECT_EQ(m->ExpressionText(f1, K(kFloor, "FLOOR-HEIGHT"), 0), "Height");
    EXPECT_FLOAT_EQ(Num(*m, f1, K(kFloor, "FLOOR-HEIGHT")), 12.5f);
    EXPECT_EQ(SymName(*m, f1, K(kFloor, "SHAPE")), "POLYGON");
    // A reference value holds the symbol of the target's name, not its reference number, so it is
    // compared through SymbolOfReference. P9 stands near the end of the file, so this also shows
    // that a forward reference is resolved.
    EXPECT_EQ(m->Get(f1, K(kFloor, "POLYGON"), 0).word, m->SymbolOfReference(p9));

    // The space: parent by order, expressions over two lines, arrays with &D, lists.
    int s1 = m->NameToReference("S1");
    ASSERT_EQ(m->CommandOfReference(s1), kSpace);
    EXPECT_EQ(m->Parent(s1), f1);
    EXPECT_FLOAT_EQ(Num(*m, s1, K(kSpace, "AREA")), 1000.0f);
    EXPECT_FLOAT_EQ(Num(*m, s1, K(kSpace, "VOLUME")), 12500.0f);  // 1000 x 12.5
    EXPECT_FLOAT_EQ(Num(*m, s1, K(kSpace, "LOCATION"), 0), 1.0f);
    // `&D` in a list keeps the place of an element without giving it a value: status 0 means
    // nothing was set, and the 3 after it still lands in element 2 rather than sliding down to
    // element 1.
    EXPECT_EQ(m->Get(s1, K(kSpace, "LOCATION"), 1).status, 0);
    EXPECT_FLOAT_EQ(Num(*m, s1, K(kSpace, "LOCATION"), 2), 3.0f);
    EXPECT_EQ(SymName(*m, s1, K(kSpace, "DAYLIGHTING")), "YES");
    EXPECT_EQ(m->Get(s1, K(kSpace, "POLYGON"), 0).word, m->SymbolOfReference(p2));
    EXPECT_EQ(m->Get(s1, K(kSpace, "DESCRIPTION"), 0).text, "North office");
    EXPECT_FLOAT_EQ(Num(*m, s1, K(kSpace, "NUMBER")), 2.0f);
    ASSERT_EQ(m->ListCount(s1, K(kSpace, "LIGHTS")), 3);
    EXPECT_FLOAT_EQ(Num(*m, s1, K(kSpace, "LIGHTS"), 2), 3.0f);
    // This list and the LIGHTS list differ in kind (symbols and numbers) and in form: LIGHTS is
    // separated by blanks, this one by a comma. Both must give the same kind of counted list.
    ASSERT_EQ(m->ListCount(s1, K(kSpace, "LIKE-SHAPES")), 2);
    EXPECT_EQ(SymName(*m, s1, K(kSpace, "LIKE-SHAPES"), 0), "BOX");
    EXPECT_EQ(SymName(*m, s1, K(kSpace, "LIKE-SHAPES"), 1), "POLYGON");

    // The alternate form is a space, like S1: its own area, S1's other values.
    int s2 = m->NameToReference("S2");
    ASSERT_EQ(m->CommandOfReference(s2), kSpace);
    EXPECT_EQ(m->Like(s2), s1);
    EXPECT_FLOAT_EQ(Num(*m, s2, K(kSpace, "AREA")), 500.0f);
    // A value taken over through LIKE has the linked status, which tells it apart from one written
    // in the component itself. AREA was written in S2, so the 500 there replaces S1's 1000.
    EXPECT_EQ(m->Get(s2, K(kSpace, "DAYLIGHTING"), 0).status, cindrel::kStatusLinked);
    EXPECT_EQ(SymName(*m, s2, K(kSpace, "DAYLIGHTING")), "YES");
    // The expression is inherited, not its result: copying S1's value would give 12500. Evaluated
    // for S2, `Local(AREA)` is 500 and the parent's floor height is 12.5, which gives 6250.
    EXPECT_FLOAT_EQ(Num(*m, s2, K(kSpace, "VOLUME")), 6250.0f);  // its own area x 12.5

    // A bare name, an element given by index, a parent's value by the colon form.
    int s3 = m->NameToReference("S3");
    ASSERT_GT(s3, 0);
    EXPECT_EQ(m->Parent(s3), f1);
    // `LOCATION[2] = 7` sets element 1 and leaves element 0 without a value, as the next check on
    // its status shows.
    EXPECT_FLOAT_EQ(Num(*m, s3, K(kSpace, "LOCATION"), 1), 7.0f);
    EXPECT_EQ(m->Get(s3, K(kSpace, "LOCATION"), 0).status, 0);
    // In the colon form the hyphen of FLOOR-HEIGHT is written as an underscore, since a hyphen
    // would read as a minus sign. The result is 12.5 x 10 = 125.
    EXPECT_FLOAT_EQ(Num(*m, s3, K(kSpace, "AREA")), 125.0f);
    // The command's default expression, evaluated for the space that gives no volume.
    EXPECT_EQ(m->Get(s3, K(kSpace, "VOLUME"), 0).status, cindrel::kStatusUserDefaultExpr);
    // The default `{Local(AREA) * 3}` depends on an AREA that is itself an expression, so AREA has
    // to be known first: 12.5 x 10 = 125, then 125 x 3 = 375. S1 and S2 don't show the default
    // because S1 gives its own VOLUME and S2 is like S1.
    EXPECT_FLOAT_EQ(Num(*m, s3, K(kSpace, "VOLUME")), 375.0f);

    // Typed loops and the command default of the second keyword set.
    int l1 = m->NameToReference("L1"), l2 = m->NameToReference("L2");
    // TYPE chooses the keyword set: CHW gives set 1 and HW gives set 2. L1 gives TYPE on the same
    // line as its other keywords, so the set must be settled before DESIGN-DT and COOL-SETPT are
    // looked up.
    EXPECT_EQ(m->ComponentSet(l1), 1);
    EXPECT_EQ(m->ComponentSet(l2), 2);
    EXPECT_FLOAT_EQ(Num(*m, l1, K(kLoop, "COOL-SETPT", 1)), 42.0f);
    EXPECT_FLOAT_EQ(Num(*m, l1, K(kLoop, "DESIGN-DT", 1)), 12.0f);
    // CHILLERS is written nowhere in the text, so its 2 comes from the dictionary's own default.
    // HEAT-SETPT below has a different status because its 170 comes from the SET-DEFAULT command,
    // which was given for type HW and reaches L2 alone.
    EXPECT_EQ(m->Get(l1, K(kLoop, "CHILLERS", 1), 0).status, cindrel::kStatusDefault);
    EXPECT_FLOAT_EQ(Num(*m, l1, K(kLoop, "CHILLERS", 1)), 2.0f);
    EXPECT_EQ(m->Get(l2, K(kLoop, "HEAT-SETPT", 2), 0).status, cindrel::kStatusUserDefault);
    EXPECT_FLOAT_EQ(Num(*m, l2, K(kLoop, "HEAT-SETPT", 2)), 170.0f);
}

// A component name the text never defines but the library source knows is
// made from its library entry (a writer leaves such components out); a name
// the source does not know stays an error.
TEST_F(ReaderTest, AnUndefinedNameTheLibraryKnowsIsMadeFromItsEntry) {
    std::vector<std::string> asked;
    // The source is a callback shared by reads until it is replaced. It answers true and fills the
    // body when it knows the entry; the body is a run of keyword lines without the `..`
    // terminator. Both the entry name and the command are compared, so an entry of the same name
    // for another command would not match.
    cindrel::SetLibraryEntrySource([&](const std::string& entry, const std::string& command, std::string* body) {
        asked.push_back(command + ":" + entry);
        if (entry == "Std Poly" && command == "POLYGON") {
            *body = "   V1 = ( 3, 4 )\n";
            return true;
        }
        return false;
    });
    // F1 is here so that the spaces have a parent; without a floor each of them would add an error
    // of its own and the count of one would no longer single out "Nowhere".
    const std::string path = dir.Write("implicit.inp",
                                       "\"F1\" = FLOOR ..\r\n"
                                       "\"S1\" = SPACE POLYGON = \"Std Poly\" ..\r\n"
                                       "\"S2\" = SPACE POLYGON = \"Std Poly\" ..\r\n"
                                       "\"S3\" = SPACE POLYGON = \"Nowhere\" ..\r\n");
    ReadResult r;
    auto m = Read(path, &r);
    // The callback holds a reference to the local list `asked`, so it must be taken out before the
    // test returns. This stands before the first ASSERT because a failed ASSERT leaves the
    // function at once and would leave the callback installed.
    cindrel::SetLibraryEntrySource(nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 1) << Messages(*m);
    EXPECT_NE(Messages(*m).find("POLYGON = \"Nowhere\": no POLYGON has this name."), std::string::npos) << Messages(*m);
    // The entry is asked for by the first space only (found, then loaded):
    // the second space finds the component made.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "POLYGON:Std Poly"), 2);
    const int p = m->NameToReference("Std Poly");
    ASSERT_GT(p, 0);
    EXPECT_EQ(m->CommandOfReference(p), ctest::kPolygon);
    // The component made from the entry is a polygon without a parent, although it was a space
    // that asked for it.
    EXPECT_EQ(m->Parent(p), 0);
    const int v1 = m->KeywordIndex(ctest::kPolygon, "V1");
    EXPECT_FLOAT_EQ(Num(*m, p, v1, 0), 3.0f);
    EXPECT_FLOAT_EQ(Num(*m, p, v1, 1), 4.0f);
    // The status marks the values as coming from the library, so they can be told from values a
    // user typed.
    EXPECT_EQ(m->Status(p, v1, 0), cindrel::kStatusLibrary);
    const int space = m->KeywordIndex(ctest::kSpace, "POLYGON");
    // Both spaces must hold the symbol of the one component that was made. Two components of the
    // same name would be a duplicate.
    EXPECT_EQ(m->Get(m->NameToReference("S1"), space, 0).word, m->SymbolOfReference(p));
    EXPECT_EQ(m->Get(m->NameToReference("S2"), space, 0).word, m->SymbolOfReference(p));
}

// A LIBRARY-ENTRY the library table does not hold comes from the library
// source: its values (a symbol, numbers, a list whole) with the library
// status, the component's own keywords over them; an entry the source does
// not have is an error.
TEST_F(ReaderTest, LibraryEntriesComeFromTheLibrarySource) {
    std::vector<std::string> asked;
    cindrel::SetLibraryEntrySource([&](const std::string& entry, const std::string& command, std::string* body) {
        asked.push_back(command + ":" + entry);
        if (entry == "Tall" && command == "FLOOR") {
            *body = "   FLOOR-HEIGHT = 14\n   AZIMUTH = 30\n   SHAPE = POLYGON\n";
            return true;
        }
        if (entry == "Lit" && command == "SPACE") {
            *body = "   LIGHTS = ( 2, 3, 4 )\n   AREA = 100\n";
            return true;
        }
        return false;
    });
    const std::string path = dir.Write("lib.inp",
                                       "\"F1\" = FLOOR LIBRARY-ENTRY \"Tall\" AZIMUTH = 90 ..\r\n"
                                       "\"S1\" = SPACE LIBRARY-ENTRY \"Lit\" ..\r\n"
                                       "\"F2\" = FLOOR LIBRARY-ENTRY \"Short\" ..\r\n");
    ReadResult r;
    auto m = Read(path, &r);
    cindrel::SetLibraryEntrySource(nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 1) << Messages(*m);
    EXPECT_NE(Messages(*m).find("No library entry \"Short\" of FLOOR is known."), std::string::npos) << Messages(*m);
    // The source is asked once for each LIBRARY-ENTRY, in the order of the file, and also for the
    // one it doesn't know. A name made into a component, as in the test before, is asked for
    // twice: once to find it and once to load it.
    EXPECT_EQ(asked, (std::vector<std::string>{"FLOOR:Tall", "SPACE:Lit", "FLOOR:Short"}));
    const int f1 = m->NameToReference("F1"), s1 = m->NameToReference("S1");
    const int height = m->KeywordIndex(ctest::kFloor, "FLOOR-HEIGHT"), azimuth = m->KeywordIndex(ctest::kFloor, "AZIMUTH");
    const int shape = m->KeywordIndex(ctest::kFloor, "SHAPE"), lights = m->KeywordIndex(ctest::kSpace, "LIGHTS");
    EXPECT_FLOAT_EQ(Num(*m, f1, height), 14.0f);
    EXPECT_EQ(m->Status(f1, height, 0), cindrel::kStatusLibrary);
    EXPECT_FLOAT_EQ(Num(*m, f1, azimuth), 90.0f);
    EXPECT_EQ(m->Status(f1, azimuth, 0), cindrel::kStatusUser);
    EXPECT_EQ(SymName(*m, f1, shape), "POLYGON");
    // The list has to arrive whole and in order: 2, 3, 4 for elements 0, 1, 2, so element e must
    // be 2 + e. Every element carries the library status, not just the first.
    for (int e = 0; e < 3; ++e) {
        EXPECT_FLOAT_EQ(Num(*m, s1, lights, e), 2.0f + static_cast<float>(e)) << e;
        EXPECT_EQ(m->Status(s1, lights, e), cindrel::kStatusLibrary) << e;
    }
    // No source: the entry is unknown.
    ReadResult again;
    auto none = Read(dir.Write("lib2.inp", "\"F1\" = FLOOR LIBRARY-ENTRY \"Tall\" ..\r\n"), &again);
    ASSERT_TRUE(none);
    EXPECT_EQ(again.errors, 1);
}

// Writes the model that was read, reads that text and compares dumps of the two models. A
// construct the writer drops, or writes in a form the reader takes differently, shows up as a
// difference between the dumps. The written text is attached to the expectations so that a failure
// can be traced without rerunning.
TEST_F(ReaderTest, ReadWriteReadGivesTheSameModel) {
    dir.Write("polys.inc", kIncluded);
    auto first = Read(dir.Write("house.inp", kMain));
    ASSERT_TRUE(first);
    std::string written = rtest::Writer(*first).Text();
    ReadResult r;
    auto second = Read(dir.Write("again.inp", written), &r);
    ASSERT_TRUE(second) << written;
    EXPECT_EQ(r.errors, 0) << Messages(*second) << written;
    EXPECT_EQ(rtest::Dump(*first), rtest::Dump(*second)) << written;
    // And once more: the written text is stable.
    EXPECT_EQ(rtest::Writer(*second).Text(), written);
}

struct BadCase {
    const char* name;
    const char* text;
    int code;      // the first record's code
    // Both count from 1 and point at the place where the problem starts, which need not be where
    // it is noticed. In the truncated file the list breaks off at the end of the text, but the
    // record points at the opening parenthesis at 3:9.
    int line, column;
    // False for the cases where the read is given up altogether, an include file that is not there
    // or binary content. Then no model comes back either.
    bool completed;
};

TEST_F(ReaderTest, MalformedInputGivesLocatedErrors) {
    // One mistake per row, except that a mistake may lead to later records; just the first record
    // is compared. Columns can be checked by counting: in `"S1" = SPACE AREA = 1 NUMBER = 2.5` the
    // command word starts at 8, AREA at 14, NUMBER at 23 and the value 2.5 at 32. Expression
    // errors inside braces are located at the opening brace, for example 2:14.
    const BadCase cases[] = {
        {"unterminated command", "\"F1\" = FLOOR AZIMUTH = 10\n\"F2\" = FLOOR ..\n", 610, 1, 1, true},
        {"truncated file", "\"P1\" = POLYGON\n   V1 = ( 1, 2 )\n   V2 = ( 3,", 614, 3, 9, true},
        {"unknown command", "\"X\" = FLUR AZIMUTH = 1 ..\n", 611, 1, 7, true},
        {"unknown bare command", "\n  FLUR AZIMUTH = 1 ..\n", 611, 2, 3, true},
        {"unknown keyword", "\"F1\" = FLOOR AZIMOTH = 10 ..\n", 612, 1, 14, true},
        {"bad number", "\"F1\" = FLOOR\n   AZIMUTH = 1O ..\n", 613, 2, 14, true},
        {"integer expected", "\"F1\" = FLOOR ..\n\"S1\" = SPACE AREA = 1 NUMBER = 2.5 ..\n", 613, 2, 32, true},
        {"unbalanced parenthesis", "\"P1\" = POLYGON V1 = ( 1, 2\n  V2 = ( 3, 4 ) ..\n", 614, 1, 21, true},
        {"closing parenthesis alone", "\"P1\" = POLYGON V1 = ) ..\n", 614, 1, 21, true},
        {"unbalanced brace", "\"F1\" = FLOOR AZIMUTH = {1 + 2\n   ..\n\"F2\" = FLOOR ..\n", 615, 1, 24, true},
        {"closing brace alone", "\"F1\" = FLOOR AZIMUTH = 1 } ..\n", 615, 1, 26, true},
        {"unclosed quote", "\"F1 = FLOOR ..\n", 616, 1, 1, true},
        {"undefined reference", "\"F1\" = FLOOR POLYGON = \"NOPE\" ..\n", 617, 1, 24, true},
        {"reference of the wrong kind", "\"F1\" = FLOOR ..\n\"F2\" = FLOOR POLYGON = \"F1\" ..\n", 617, 2, 24, true},
        {"duplicate name", "\"F1\" = FLOOR ..\n\n\"F1\" = FLOOR ..\n", 618, 3, 1, true},
        {"duplicate parameter", "PARAMETER \"A\" = 1 ..\nPARAMETER \"A\" = 2 ..\n", 618, 2, 11, true},
        {"bad parameter number", "PARAMETER \"A\" = 1x ..\n", 613, 1, 17, true},
        {"symbol not in the list", "\"F1\" = FLOOR SHAPE = ROUND ..\n", 619, 1, 22, true},
        {"out of range", "\"F1\" = FLOOR AZIMUTH = 400 ..\n", 624, 1, 24, true},
        {"too many values", "\"P1\" = POLYGON V1 = ( 1, 2, 3 ) ..\n", 622, 1, 29, true},
        {"no parent", "\"S1\" = SPACE AREA = 1 ..\n", 621, 1, 1, true},
        {"named command without a name", "FLOOR AZIMUTH = 1 ..\n", 620, 1, 1, true},
        {"element index", "\"P1\" = POLYGON V1[0] = 1 ..\n", 620, 1, 16, true},
        {"missing include", "\"F1\" = FLOOR ..\n##include nothere.inc\n\"F2\" = FLOOR ..\n", 603, 2, 1, false},
        {"binary file", "\"F1\" = FLOOR ..\n\x01\x02\x03\x00\xff", 602, 2, 1, false},
        {"bad expression", "\"F1\" = FLOOR\n   AZIMUTH = {Local(\"NOPE\") + 1} ..\n", 201, 2, 14, true},
        {"unknown name in expression", "\"F1\" = FLOOR\n   AZIMUTH = {nothing * 2} ..\n", 201, 2, 14, true},
        {"syntax error in expression", "\"F1\" = FLOOR\n   AZIMUTH = {1 +* 2} ..\n", 201, 2, 14, true},
        {"value missing", "\"F1\" = FLOOR AZIMUTH = ..\n", 620, 1, 24, true},
        {"only brackets", "((((((((((((\n", 620, 1, 1, true},
        {"FUNCTION without END", "\"F1\" = FLOOR ..\nFUNCTION F\n  X = 1\n", 610, 2, 1, true},
        {"FUNCTION defined twice", "FUNCTION F\nEND\n\nfunction f\nEND\n", 618, 4, 1, true},
        {"FUNCTION without a name", "FUNCTION\nEND\n", 620, 1, 1, true},
        {"FUNCTION name too long", "FUNCTION ABCDEFGHIJKLMNOPQ\nEND\n", 619, 1, 1, true},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is used for all cases, which is why the messages checked below can start
        // with the fixed text "bad.inp". The message gives the bare file name, not the path.
        std::string path = dir.Write("bad.inp", c.text);
        ReadResult r;
        // A read that doesn't complete returns no model to hold its records, so it puts them in
        // this one. When a model does come back the records are in that model, hence the choice
        // between the two below.
        auto sink = Model::Create(ctest::DictionaryPath());
        auto m = cindrel::ReadModel(ctest::DictionaryPath(), path, ReadOptions(), &r, sink.get());
        EXPECT_EQ(r.completed, c.completed);
        EXPECT_EQ(static_cast<bool>(m), c.completed);
        const Model& records = m ? *m : *sink;
        ASSERT_GT(records.NumErrors(), 0);
        EXPECT_GT(r.errors, 0);
        const VetraErrorStruct* e = records.ErrorStruct(0);
        EXPECT_EQ(e->code, c.code) << Messages(records);
        // Status 1 is an error; a warning has status 2.
        EXPECT_EQ(e->status, 1);
        EXPECT_EQ(e->line, c.line) << Messages(records);
        EXPECT_EQ(e->column, c.column) << Messages(records);
        // The message names the file and the place; the mark sits under the column.
        std::string msg = rtest::Trim(e->message, 1024);
        // Searching backwards from position 0 can match at the start alone, so this is a "begins
        // with" test: the location must come first in the message.
        EXPECT_EQ(msg.rfind("bad.inp, line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0), 0u) << msg;
        std::string underline = rtest::Trim(e->underline, 100);
        // Column c is index c - 1 in the underline text, so the text must be at least c characters
        // long before it is indexed. For column 14 that means 14 characters, with the mark at
        // index 13.
        ASSERT_GE(underline.size(), static_cast<size_t>(c.column));
        EXPECT_EQ(underline[static_cast<size_t>(c.column - 1)], '^');
    }
}

// Each mistake costs as little as possible. The four errors are the unknown keyword AZIMOTH, the
// F2 command without a terminator, the second F1 and the undefined polygon P0. The rest of those
// commands still counts: F1 keeps the AZIMUTH after the bad keyword, F2 ends where F3 begins and
// keeps its 30, and S1 keeps its AREA.
TEST_F(ReaderTest, ReadingGoesOnAfterAnErrorWhereItSafelyCan) {
    ReadResult r;
    auto m = Read(dir.Write("x.inp",
                            "\"F1\" = FLOOR AZIMOTH = 10 AZIMUTH = 20 ..\n"
                            "\"F2\" = FLOOR AZIMUTH = 30\n"      // not ended
                            "\"F3\" = FLOOR AZIMUTH = 40 ..\n"
                            "\"F1\" = FLOOR AZIMUTH = 50 ..\n"   // duplicate: dropped
                            "\"S1\" = SPACE AREA = 5 POLYGON = \"P0\" ..\n"),
                  &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 4) << Messages(*m);
    int k = m->KeywordIndex(ctest::kFloor, "AZIMUTH");
    // 20 comes from the first F1. A reading of 50 would mean that the dropped duplicate had
    // overwritten it.
    EXPECT_FLOAT_EQ(Num(*m, m->NameToReference("F1"), k), 20.0f);
    EXPECT_FLOAT_EQ(Num(*m, m->NameToReference("F2"), k), 30.0f);
    EXPECT_FLOAT_EQ(Num(*m, m->NameToReference("F3"), k), 40.0f);
    EXPECT_EQ(m->tables().command(ctest::kFloor).numComponents, 3);
    int s1 = m->NameToReference("S1");
    // The space goes under F3, the last floor that was kept. The duplicate F1 stands between them
    // in the file and must not become the current floor.
    EXPECT_EQ(m->Parent(s1), m->NameToReference("F3"));
    EXPECT_FLOAT_EQ(Num(*m, s1, m->KeywordIndex(ctest::kSpace, "AREA")), 5.0f);
}

// A FUNCTION block is kept as it is written, from its FUNCTION line through
// its END line (a label before END, a comment and the ".." after it), with
// the file and line it starts on; the commands after it are read as usual.
TEST_F(ReaderTest, FunctionBlocksAreKeptAsTextAndReadingGoesOnAfterThem) {
    // The block contains an END IF, which must not be taken for the end of the block, and a
    // closing END that carries a label, the word FUNCTION and a terminator. AZIMUTH of F2 and the
    // existence of F3 then show that normal reading starts again right after each block.
    ReadResult r;
    const std::string path = dir.Write("fn.inp",
                                       "\"F1\" = FLOOR ..\n"
                                       "FUNCTION Lights   ! the first\n"
                                       "  CALC X = ZNEWHR(27)\n"
                                       "  IF (X > 0) THEN\n"
                                       "    X = X + 1\n"
                                       "  END IF\n"
                                       "10 END FUNCTION ..\n"
                                       "\"F2\" = FLOOR AZIMUTH = 30 ..\n"
                                       "FUNCTION 'Two'\n"
                                       "end\n"
                                       "\"F3\" = FLOOR ..\n");
    auto m = Read(path, &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0) << Messages(*m);
    ASSERT_EQ(m->Functions().size(), 2u);
    const auto& f = m->Functions()[0];
    EXPECT_EQ(f.name, "Lights");
    EXPECT_EQ(f.line, 2);
    EXPECT_EQ(f.file, path);
    // The text is the source as written, including the `!` comment, but the terminator is blanked
    // out instead of being cut: the blank and the two dots after END FUNCTION become three blanks,
    // so the line keeps its length.
    EXPECT_EQ(f.text,
              "FUNCTION Lights   ! the first\n  CALC X = ZNEWHR(27)\n  IF (X > 0) THEN\n    X = X + 1\n  END IF\n"
              "10 END FUNCTION   \n");
    // The quotes are not part of the name, and the name keeps its case. The lookup ignores case,
    // so "TWO" finds "Two", and its result counts from 0.
    EXPECT_EQ(m->Functions()[1].name, "Two");
    EXPECT_EQ(m->Functions()[1].line, 9);
    EXPECT_EQ(m->FunctionIndex("TWO"), 1);
    EXPECT_FLOAT_EQ(Num(*m, m->NameToReference("F2"), m->KeywordIndex(ctest::kFloor, "AZIMUTH")), 30.0f);
    EXPECT_GT(m->NameToReference("F3"), 0);
    // An import that does not complete takes its FUNCTIONs back.
    ReadResult ri = cindrel::ImportText(*m, (dir.path / "imp.inp").string(), "FUNCTION Three\nEND\n##include gone.inc\n",
                                        ReadOptions());
    EXPECT_FALSE(ri.completed);
    EXPECT_EQ(m->Functions().size(), 2u);
    ri = cindrel::ImportText(*m, "imp.inp", "FUNCTION Three\nEND\n", ReadOptions());
    EXPECT_TRUE(ri.completed);
    EXPECT_EQ(m->Functions().size(), 3u);
}

// A list that is opened and then followed directly by the next keyword is read as an empty list,
// with code 614 as a warning rather than the error that other unbalanced parentheses give. AREA
// must still be read as a keyword and not be swallowed as a list value. INPUT-UNITS stands here
// without its equals sign and still sets the units.
TEST_F(ReaderTest, WizardStyleEmptyListIsAWarning) {
    ReadResult r;
    auto m = Read(dir.Write("w.inp",
                            "INPUT Vetra INPUT-UNITS METRIC ..\n"
                            "\"F1\" = FLOOR ..\n"
                            "\"S1\" = SPACE\n"
                            "   LIGHTS           = (\n"
                            "   AREA             = 12\n"
                            "   ..\n"),
                  &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0) << Messages(*m);
    EXPECT_EQ(r.warnings, 1);
    EXPECT_EQ(m->ErrorStruct(0)->code, 614);
    EXPECT_EQ(m->ErrorStruct(0)->status, 2);
    int s1 = m->NameToReference("S1");
    EXPECT_EQ(m->ListCount(s1, m->KeywordIndex(ctest::kSpace, "LIGHTS")), 0);
    EXPECT_FLOAT_EQ(Num(*m, s1, m->KeywordIndex(ctest::kSpace, "AREA")), 12.0f);
    EXPECT_EQ(m->InputUnits(), 1);
}

TEST_F(ReaderTest, EveryTruncationOfTheFileReadsWithoutCrashing) {
    dir.Write("polys.inc", kIncluded);
    std::string text = kMain;
    // The cuts go up three characters at a time, starting with the empty file, and the files are
    // read from scratch each time. They fall inside quotes, braces, lists, numbers and keywords
    // alike. What the reader reports isn't compared; it has to end and to be consistent about
    // returning a model.
    for (size_t n = 0; n <= text.size(); n += 3) {
        std::string path = dir.Write("cut.inp", text.substr(0, n));
        ReadResult r;
        auto m = Read(path, &r);
        // Complete, unless the cut falls inside the include line and names a
        // file that does not exist.
        if (!r.completed) {
            // An incomplete read must not hand out a half-filled model.
            ASSERT_FALSE(m);
            EXPECT_NE(text.substr(0, n).find("##include"), std::string::npos) << n;
        } else {
            ASSERT_TRUE(m) << n;
        }
    }
}

TEST_F(ReaderTest, RandomPiecesOfTheLanguageReadWithoutCrashingOrHanging) {
    // Texts glued from the language's own pieces, in random order: every read
    // ends, and what it reports names a place.
    const char* pieces[] = {"\"F1\"", "\"S1\"", "\"", "=", " = ", "FLOOR", "SPACE", "LOOP", "TYPE", "HW", "AREA",
                            "AZIMUTH", "LIGHTS", "(", ")", ",", "..", " .. ", "{", "}", "{Local(AREA)}", "*", "*t*",
                            "&D", "$ c\n", "\n", "##include x.inc\n", "##m a b\n", "1", "-2.5e3", "1e99", "LIKE",
                            "LIBRARY-ENTRY", "SET-DEFAULT FOR", "PARAMETER", "INPUT", "STOP", "END", "V1[2]", "[", "]",
                            " ", "\t", "\r\n", "x", "\xe9", "POLYGON", "\"P1\""};
    // The fixed seed gives the same 300 texts on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the shift drops the low bits, which repeat quickly in
    // this kind of generator.
    unsigned seed = 12345;
    auto next = [&]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Between 1 and 60 pieces, so short fragments as well as long tangles occur. The include
        // piece names a file that the test never writes, so some of the reads legitimately end
        // without completing.
        int n = 1 + static_cast<int>(next() % 60);
        for (int i = 0; i < n; ++i) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        ReadResult r;
        auto sink = Model::Create(ctest::DictionaryPath());
        auto m = cindrel::ReadModel(ctest::DictionaryPath(), dir.Write("f.inp", text), ReadOptions(), &r, sink.get());
        const Model& records = m ? *m : *sink;
        for (int i = 0; i < records.NumErrors(); ++i) {
            const VetraErrorStruct* e = records.ErrorStruct(i);
            ASSERT_TRUE(e->status == 1 || e->status == 2) << text;
        }
        // A model is returned exactly when the read says it completed; callers may test either
        // one.
        ASSERT_EQ(static_cast<bool>(m), r.completed) << text;
    }
}

// Each failing import first reads something valid and then stops for a different reason: a missing
// include, the caller's request, binary content. The dump taken beforehand must match after each
// of them, so new components and parameters have to be taken back. The error records stay, and the
// last one tells why the import ended.
TEST_F(ReaderTest, AnIncompleteImportLeavesTheModelAsItWas) {
    cindrel::ModelBuilder(*model).Add("FLOOR", "Old").Set("AZIMUTH", 45);
    cindrel::ModelBuilder(*model).Add("SPACE", "Old space", "Old").Set("AREA", 10);
    model->CreateParameter("Kept", true, "1");
    // Floor, space and parameter are set up first so that the dump has existing content of each
    // kind that a careless rollback could damage.
    const auto before = rtest::Dump(*model);
    // Missing include after good components.
    ReadResult r = cindrel::ImportText(*model, (dir.path / "imp.inp").string(),
                                       "\"New\" = FLOOR ..\nPARAMETER \"P\" = 2 ..\n\"S9\" = SPACE AREA = 4 ..\n##include gone.inc\n",
                                       ReadOptions());
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(rtest::Dump(*model), before);
    EXPECT_EQ(model->ErrorStruct(model->NumErrors() - 1)->code, 603);

    // The progress callback stops the read at the second component.
    static int seen;
    seen = 0;
    ReadOptions o;
    // Kind 2 reports a component, and a result other than 0 stops the read. The counter goes up
    // for kind 2 alone, because && doesn't evaluate its right side otherwise: A gives seen = 1 and
    // returns 0, B gives seen = 2 and returns 1, and C is not reached.
    o.progress = [](int kind, long, int, int) { return kind == 2 && ++seen == 2 ? 1 : 0; };
    r = cindrel::ImportText(*model, "imp.inp", "\"A\" = FLOOR ..\n\"B\" = FLOOR ..\n\"C\" = FLOOR ..\n", o);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(rtest::Dump(*model), before);
    EXPECT_EQ(model->ErrorStruct(model->NumErrors() - 1)->code, cindrel::kErrStopped);

    // A binary file.
    r = cindrel::ImportText(*model, "imp.inp", std::string("\"A\" = FLOOR ..\n\0\0\0", 18), ReadOptions());
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(rtest::Dump(*model), before);

    // A complete import adds to the model; a space goes under the active floor.
    r = cindrel::ImportText(*model, "imp.inp", "\"S7\" = SPACE AREA = {Parent(AZIMUTH) * 2} ..\n", ReadOptions());
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.errors, 0);
    int s7 = model->NameToReference("S7");
    // The active floor is still Old, although the imports before this one read floors New and A
    // before they were undone. The area confirms it: Old's AZIMUTH of 45 times 2 is 90.
    EXPECT_EQ(model->Parent(s7), model->NameToReference("Old"));
    EXPECT_FLOAT_EQ(Num(*model, s7, K(ctest::kSpace, "AREA")), 90.0f);
    EXPECT_EQ(model->NameToReference("Old space") > 0, true);
}

TEST_F(ReaderTest, QuotesAndAsterisksInsideNamesAndTexts) {
    // The writers put them in as they are.
    ReadResult r;
    // The delimiter also occurs inside the text here. In `*5*3 = 15*` the asterisk directly
    // followed by 3 belongs to the text, and in `"Joe"s floor"` the quote followed by s belongs to
    // the name. LINE-2 after the first text shows that the closing asterisk was found and that the
    // rest of the line was not swallowed.
    auto m = Read(dir.Write("q.inp",
                            "TITLE LINE-1 = *5*3 = 15* LINE-2 = *a* ..\n"
                            "\"Joe\"s floor\" = FLOOR ..\n"
                            "\"F2\" = FLOOR LIKE \"Joe\"s floor\" POLYGON = \"P1\" ..\n"
                            "\"P1\" = POLYGON ..\n"),
                  &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0) << Messages(*m);
    int title = m->tables().command(ctest::kTitle).firstReference;
    EXPECT_EQ(m->Get(title, K(ctest::kTitle, "LINE-1"), 0).text, "5*3 = 15");
    EXPECT_EQ(m->Get(title, K(ctest::kTitle, "LINE-2"), 0).text, "a");
    int joe = m->NameToReference("Joe\"s floor");
    ASSERT_GT(joe, 0);
    EXPECT_EQ(m->Like(m->NameToReference("F2")), joe);
}

TEST_F(ReaderTest, DoubledDelimitersAreOneCharacter) {
    // The input-file writer escapes a '"' in a name as "" and a '*' in a text as **.
    ReadResult r;
    // `*x** y*` is the delicate one: the pair is followed by a blank, yet it is one asterisk
    // inside the text and not the end of it, so the result is "x* y". The same holds for `""hi""`
    // within the name, both where it is defined and where LIKE refers to it.
    auto m = Read(dir.Write("dq.inp",
                            "TITLE LINE-1 = *a**b* LINE-2 = *x** y* ..\n"
                            "\"Say \"\"hi\"\" floor\" = FLOOR ..\n"
                            "\"F2\" = FLOOR LIKE \"Say \"\"hi\"\" floor\" ..\n"),
                  &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0) << Messages(*m);
    int title = m->tables().command(ctest::kTitle).firstReference;
    EXPECT_EQ(m->Get(title, K(ctest::kTitle, "LINE-1"), 0).text, "a*b");
    EXPECT_EQ(m->Get(title, K(ctest::kTitle, "LINE-2"), 0).text, "x* y");
    int say = m->NameToReference("Say \"hi\" floor");
    ASSERT_GT(say, 0);
    EXPECT_EQ(m->Like(m->NameToReference("F2")), say);
    // An empty text is the two delimiters with nothing between.
    m = Read(dir.Write("empty.inp", "TITLE LINE-1 = ** LINE-2 = *z* ..\n"), &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0) << Messages(*m);
    title = m->tables().command(ctest::kTitle).firstReference;
    // The same two characters mean something else at the start of a value: `**` followed by a
    // blank is an empty text, not an escaped asterisk, and LINE-2 after it must still be read.
    EXPECT_EQ(m->Get(title, K(ctest::kTitle, "LINE-1"), 0).text, "");
    EXPECT_EQ(m->Get(title, K(ctest::kTitle, "LINE-2"), 0).text, "z");
}

TEST_F(ReaderTest, ByteOrderMarkAndDeepBrackets) {
    ReadResult r;
    // The three leading bytes are the UTF-8 byte order mark. They must be skipped, or they would
    // become part of the first name or an error of their own.
    auto m = Read(dir.Write("bom.inp", "\xEF\xBB\xBF\"F1\" = FLOOR AZIMUTH = 5 ..\n"), &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0);
    EXPECT_FLOAT_EQ(Num(*m, m->NameToReference("F1"), K(ctest::kFloor, "AZIMUTH")), 5.0f);
    // A million opening brackets: errors, no stack exhaustion.
    m = Read(dir.Write("deep.inp", "\"P1\" = POLYGON V1 = " + std::string(1000000, '(') + " ..\n"), &r);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.errors, 2);  // the nested list, and the list not closed
    // Two hundred thousand errors on one line: the read stops at the limit.
    std::string many;
    // Each stray 1 stands where a keyword is expected, so errors pile up within a single command.
    // The limit therefore has to act inside a command and not just between commands.
    for (int i = 0; i < 200000; ++i) many += "1 ";
    m = Read(dir.Write("many.inp", "\"F1\" = FLOOR " + many + "..\n"), &r);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(m);
}

// Every one of the 30 floors has a value that is not a number, so the limit of 10 is reached about
// a third of the way through. Reaching it counts as not completing, and no model is returned.
TEST_F(ReaderTest, TooManyErrorsEndTheRead) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "\"F" + std::to_string(i) + "\" = FLOOR AZIMUTH = x ..\n";
    ReadOptions o;
    o.maxErrors = 10;
    ReadResult r;
    auto m = Read(dir.Write("many.inp", text), &r, o);
    EXPECT_FALSE(m);
    EXPECT_FALSE(r.completed);
}

TEST_F(ReaderTest, LibraryEntriesAndLikeFromAnImport) {
    // Here the library entry is in the model's own table, unlike the tests above that supply
    // entries through a callback.
    int k = K(ctest::kFloor, "AZIMUTH");
    cindrel::Value v;
    v.status = cindrel::kStatusLibrary;
    v.number = 270;
    // The word holds the same four bytes as the number, so both views of the value must agree.
    // memcpy copies the bits; an assignment would convert 270.0 to the integer 270.
    std::memcpy(&v.word, &v.number, 4);
    ASSERT_GT(model->AddLibraryEntry("Lib floor", ctest::kFloor, 0, {{k, v}}), 0);
    ReadResult r = cindrel::ImportText(*model, "lib.inp",
                                       "\"F1\" = FLOOR LIBRARY-ENTRY \"Lib floor\"\n   FLOOR-HEIGHT = 11 ..\n"
                                       "\"F2\" = FLOOR LIKE = \"F1\" ..\n"
                                       "\"F3\" = FLOOR LIBRARY-ENTRY \"Nothing\" ..\n",
                                       ReadOptions());
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(model->ErrorStruct(0)->code, cindrel::kErrUndefinedReference);
    EXPECT_EQ(model->ErrorStruct(0)->line, 4);
    int f1 = model->NameToReference("F1"), f2 = model->NameToReference("F2");
    EXPECT_FLOAT_EQ(Num(*model, f1, k), 270.0f);
    EXPECT_FLOAT_EQ(Num(*model, f1, K(ctest::kFloor, "FLOOR-HEIGHT")), 11.0f);
    // LIKE is written with an equals sign in this text and without one elsewhere; both forms must
    // link. F2 gives nothing itself, so its floor height of 11 comes from F1.
    EXPECT_EQ(model->Like(f2), f1);
    EXPECT_FLOAT_EQ(Num(*model, f2, K(ctest::kFloor, "FLOOR-HEIGHT")), 11.0f);
}

// Follows values through a chain of expressions: the parameter H feeds F1's AZIMUTH, F1's
// FLOOR-HEIGHT feeds both areas, and S1's AREA feeds its own VOLUME. After each change at the
// start of the chain the test asks for re-evaluation in a different way and checks the far end.
TEST_F(ReaderTest, AChangeReEvaluatesWhatDependsOnIt) {
    ReadResult r;
    auto m = Read(dir.Write("dep.inp",
                            "PARAMETER \"H\" = 3 ..\n"
                            "\"F0\" = FLOOR ..\n"
                            "\"F1\" = FLOOR FLOOR-HEIGHT = 10 AZIMUTH = {Global(\"H\") * 10} ..\n"
                            "\"S1\" = SPACE AREA = {Parent(\"FLOOR-HEIGHT\") * 2} VOLUME = {Local(AREA) * Local(\"AREA\")} ..\n"
                            "\"S2\" = SPACE AREA = {Parent:FLOOR_HEIGHT + default} ..\n"),
                  &r);
    ASSERT_TRUE(m);
    ASSERT_EQ(r.errors, 0) << Messages(*m);
    int f1 = m->NameToReference("F1"), s1 = m->NameToReference("S1"), s2 = m->NameToReference("S2");
    int area = m->KeywordIndex(ctest::kSpace, "AREA"), volume = m->KeywordIndex(ctest::kSpace, "VOLUME");
    EXPECT_FLOAT_EQ(Num(*m, f1, m->KeywordIndex(ctest::kFloor, "AZIMUTH")), 30.0f);
    // With a height of 10 the area is 20 and the volume is 20 x 20 = 400. AREA must be worked out
    // before VOLUME, both here and each time the height changes.
    EXPECT_FLOAT_EQ(Num(*m, s1, area), 20.0f);
    EXPECT_FLOAT_EQ(Num(*m, s1, volume), 400.0f);
    EXPECT_FLOAT_EQ(Num(*m, s2, area), 10.0f);  // AREA has no default: `default` reads 0
    std::vector<int> deps = cindrel::Dependents(*m, f1);
    // Compared as a set, so the order in which the dependents are listed does not matter.
    EXPECT_EQ(std::set<int>(deps.begin(), deps.end()), (std::set<int>{s1, s2}));

    m->SetNumber(f1, m->KeywordIndex(ctest::kFloor, "FLOOR-HEIGHT"), 0, 7.0f);
    EXPECT_EQ(cindrel::EvaluateDependents(*m, f1), 0);
    // A height of 7 gives an area of 14, a volume of 14 x 14 = 196 and, for S2, 7 + 0 = 7.
    EXPECT_FLOAT_EQ(Num(*m, s1, area), 14.0f);
    EXPECT_FLOAT_EQ(Num(*m, s1, volume), 196.0f);
    EXPECT_FLOAT_EQ(Num(*m, s2, area), 7.0f);

    // Deleting the floor before F1 moves F1's reference; its dependents stay
    // known, and evaluating the command through the C export carries on to them.
    ASSERT_TRUE(m->DeleteComponent(m->NameToReference("F0")));
    // Looked up again because the deletion moved it; using the old number would set the height on
    // the wrong reference. The spaces are still addressed by the numbers taken earlier.
    f1 = m->NameToReference("F1");
    m->SetNumber(f1, m->KeywordIndex(ctest::kFloor, "FLOOR-HEIGHT"), 0, 4.0f);
    // The C exports work on the installed model, and installing it moves ownership out of `m`,
    // which is empty afterwards. The plain pointer is taken first so that the test can go on
    // looking at the same model.
    Model* raw = m.get();
    cindrel::InstallModel(std::move(m));
    EXPECT_EQ(VetraExpEvaluateEntireCommand(ctest::kFloor, f1, 1, 1, 1, 0), 1);
    EXPECT_FLOAT_EQ(Num(*raw, s1, area), 8.0f);
    EXPECT_FLOAT_EQ(Num(*raw, s1, volume), 64.0f);
    EXPECT_FLOAT_EQ(Num(*raw, s2, area), 4.0f);

    // Tagged components and what depends on them.
    raw->SetNumber(f1, raw->KeywordIndex(ctest::kFloor, "FLOOR-HEIGHT"), 0, 5.0f);
    // Two steps: the component is tagged first, and the second call evaluates what depends on the
    // tagged ones. With a height of 5 the area becomes 10.
    EXPECT_EQ(VetraExpTagCompForReEval(ctest::kFloor, f1), 1);
    EXPECT_EQ(VetraExpEvalTaggedDependencies(), 0);
    EXPECT_FLOAT_EQ(Num(*raw, s1, area), 10.0f);

    // A parameter's readers.
    raw->tables().parameter(1).number = 4;
    EXPECT_EQ(cindrel::EvaluateParameterDependents(*raw, 1), 0);
    EXPECT_FLOAT_EQ(Num(*raw, f1, raw->KeywordIndex(ctest::kFloor, "AZIMUTH")), 40.0f);

    // The dependency list and the expression debug file.
    std::string folder = dir.path.string() + "/";
    // The folder ends with a slash because the file names are joined to it directly. The name
    // given here also determines the dependency list's name: "dep.inp" leads to "dep -
    // ExpDeps.txt".
    CindrelInitFileDirInfo(folder.c_str(), "", "dep.inp", 0);
    EXPECT_EQ(VetraExpDumpExpDepList(), 2);  // F1 (read by S1 and S2) and the parameter (read by F1)
    std::ifstream depFile(folder + "dep - ExpDeps.txt");
    std::string all((std::istreambuf_iterator<char>(depFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("FLOOR \"F1\"\r\n    read by SPACE \"S1\"\r\n    read by SPACE \"S2\""), std::string::npos) << all;
    EXPECT_NE(all.find("PARAMETER \"H\"\r\n    read by FLOOR \"F1\""), std::string::npos) << all;
    VetraExpSetErrFileFlags(1, 1, 1, (folder + "dump.txt").c_str());
    EXPECT_EQ(VetraExpEvaluateEntireCommand(ctest::kSpace, s1, 1, 1, 1, 0), 1);
    // Switched off again before the file is read back, so that the evaluation near the end of the
    // test adds nothing to it.
    VetraExpSetErrFileFlags(0, 0, 0, nullptr);
    std::ifstream dump(folder + "dump.txt");
    std::string line;
    std::getline(dump, line);
    // The line shows the value twice, as a number and as its raw word: 1092616192 is 0x41200000,
    // the bits of 10.0 as a 32-bit float. getline removes the line feed alone, so the carriage
    // return before it is part of the expected text.
    EXPECT_EQ(line, "SPACE \"S1\" AREA[1] = {Parent(\"FLOOR-HEIGHT\") * 2}: 10 (word 1092616192)\r");

    // A deleted reader is forgotten.
    ASSERT_TRUE(raw->DeleteComponent(s2));
    // Compared as a list this time: S1 must be there once and S2 not at all. Evaluating the floor
    // afterwards shows that no trace of the deleted space gets in the way.
    EXPECT_EQ(cindrel::Dependents(*raw, f1), std::vector<int>{s1});
    EXPECT_EQ(VetraExpEvaluateEntireCommand(ctest::kFloor, f1, 1, 1, 1, 0), 1);
}

TEST_F(ReaderTest, InstallValuesStoresModificationsAndReEvaluatesTheirReaders) {
    ReadResult r = cindrel::ImportText(*model, "m.inp",
                                       "\"F1\" = FLOOR FLOOR-HEIGHT = 10 ..\n"
                                       "\"S1\" = SPACE AREA = {Parent(\"FLOOR-HEIGHT\") * 2} ..\n",
                                       ReadOptions());
    ASSERT_TRUE(r.completed);
    int f1 = model->NameToReference("F1"), s1 = model->NameToReference("S1");
    int area = K(ctest::kSpace, "AREA");
    EXPECT_FLOAT_EQ(Num(*model, s1, area), 20.0f);
    // Clears the modifications left by the import, so that what follows works from the new changes
    // alone.
    model->ResetMods();
    // A text of new values for an existing component (and a new one).
    EXPECT_EQ(VetraExpInstallValues("\"F1\" = FLOOR FLOOR-HEIGHT = 20 ..\n\"F2\" = FLOOR AZIMUTH = 5 .."), 0);
    EXPECT_EQ(model->NameToReference("F1"), f1);
    EXPECT_FLOAT_EQ(Num(*model, s1, area), 40.0f);
    EXPECT_FLOAT_EQ(Num(*model, model->NameToReference("F2"), K(ctest::kFloor, "AZIMUTH")), 5.0f);
    // No text: the values already stored, through the modification list.
    model->ResetMods();
    // The height is stored first and the call then finds it in the modification list: 3 x 2 = 6.
    // Without the reset before it, the list would still hold the changes of the previous step.
    model->SetNumber(f1, K(ctest::kFloor, "FLOOR-HEIGHT"), 0, 3.0f);
    EXPECT_EQ(VetraExpInstallValues(nullptr), 0);
    EXPECT_FLOAT_EQ(Num(*model, s1, area), 6.0f);
}

// An expression that cannot be read marks its characters at fault under
// the text of its error record (the first of them as the column): the
// token the parser could not take, or the unknown name where it stands.
TEST_F(ReaderTest, AnUnreadableExpressionMarksItsCharacters) {
    ReadResult r = cindrel::ImportText(*model, "m.inp", "\"F1\" = FLOOR FLOOR-HEIGHT = 10 ..\n\"S1\" = SPACE ..\n",
                                       ReadOptions());
    ASSERT_TRUE(r.completed);
    const int s1 = model->NameToReference("S1"), area = K(ctest::kSpace, "AREA");
    // The column is the position of the first mark, counted from 1. In `1000 * Locall("WIDTH")`
    // seven characters come before the unknown name, so the mark starts at column 8 and runs for
    // its six letters. When the text ends too early, as in `1000 +`, the mark goes to the operator
    // left without a right side. Braces belong to the input file's syntax and not to the
    // expression, so a leading one is refused at column 1.
    struct Case {
        const char* text;
        const char* underline;
        int column;
    } cases[] = {
        {"{1000 + 250}", "^", 1},
        {"1000 + ) 250", "       ^", 8},
        {"1000 * Locall(\"WIDTH\") ", "       ^^^^^^", 8},
        {"1000 +   ", "     ^", 6},
    };
    for (const Case& c : cases) {
        // Each case looks at record 0, so the records of the case before must be gone.
        model->ResetErrors();
        model->SetExpression(s1, area, 0, c.text);
        ASSERT_GE(model->NumErrors(), 1) << c.text;
        const VetraErrorStruct* e = model->ErrorStruct(0);
        EXPECT_EQ(e->code, 201) << c.text;
        EXPECT_EQ(rtest::Trim(e->underline, sizeof e->underline), c.underline) << c.text << ": "
                                                                                << rtest::Trim(e->message, sizeof e->message);
        EXPECT_EQ(e->column, c.column) << c.text;
        EXPECT_EQ(model->ErrorRecords()[0].reference, s1);  // the short record still names the component
    }
}

// AREA needs VOLUME and VOLUME needs AREA, so neither has a value that could be worked out. What
// is required is that the read ends and reports at least one error, and that a later evaluation
// ends as well; its result is not fixed beyond being no negative number.
TEST_F(ReaderTest, CircularExpressionsEnd) {
    ReadResult r;
    auto m = Read(dir.Write("loop.inp",
                            "\"F1\" = FLOOR ..\n"
                            "\"S1\" = SPACE AREA = {Local(VOLUME) + 1} VOLUME = {Local(AREA) + 1} ..\n"),
                  &r);
    ASSERT_TRUE(m);
    EXPECT_GE(r.errors, 1);
    EXPECT_EQ(cindrel::EvaluateDependents(*m, m->NameToReference("S1")) >= 0, true);
}

// The C exports: file and folder, the progress callback's kinds, the error
// listing beside the input, and a failed read keeping the previous model.
std::vector<std::pair<int, long>> g_calls;
// These lists are global because the callback is a plain function and has no object to keep its
// state in. The test clears them before the read it wants to record.
std::vector<std::string> g_details;
// Notes each call by kind and line. For kind 2 the last argument is the symbol of the component's
// name, and for kind 4 the newest error record can be fetched. The lookups are made during the
// read on purpose. Returning 0 lets the read go on.
int Progress(int kind, long line, int, int b) {
    g_calls.emplace_back(kind, line);
    // The window asks the C exports about what it is told of: they answer
    // from the model being read.
    if (kind == 2 && b > 0) {
        char name[64] = {0};
        VetraExpSymbolIndexToName(b, name);
        g_details.push_back(rtest::Trim(name, sizeof name));
    }
    if (kind == 4 && VetraExpGetErrorStruct()) g_details.push_back(std::to_string(VetraExpGetErrorStruct()->code));
    return 0;
}
// Counts the error callback's calls separately from the progress calls, so that the test can tell
// the two channels apart.
int g_errorCallbacks = 0;
int ErrorCallback(int) { return ++g_errorCallbacks; }

TEST_F(ReaderTest, CExportsReadImportAndKeepThePreviousModel) {
    cindrel::SetKeywordFile(ctest::DictionaryPath());
    // The error callback set while no model exists reaches the model read.
    cindrel::InstallModel(nullptr);
    // Must come while no model is installed: the callback then has to be remembered outside any
    // model and handed to the one that the next read creates.
    VetraExpSetErrorStructInfo(ErrorCallback, 2);
    std::string folder = dir.path.string() + "/";
    dir.Write("p.inp", "\"F1\" = FLOOR AZIMUTH = 10 ..\n\"F2\" = FLOOR AZIMOTH = 1 ..\n");
    CindrelInitFileDirInfo(folder.c_str(), "", "p.inp", 0);
    g_calls.clear();
    g_details.clear();
    g_errorCallbacks = 0;
    // The return value is the number of errors, here the one unknown keyword AZIMOTH. The read
    // completes all the same, so both floors are in the installed model.
    EXPECT_EQ(ReadKelvoVetraInputFile(0, 0, 12, 0, 0, Progress), 1);
    Model* m = cindrel::CurrentModel();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tables().command(ctest::kFloor).numComponents, 2);
    std::vector<std::pair<int, long>> expect = {{1, 0}, {2, 1}, {2, 2}, {4, 2}, {3, 0}};
    EXPECT_EQ(g_calls, expect);
    EXPECT_EQ(g_details, (std::vector<std::string>{"F1", "F2", "612"}));
    EXPECT_EQ(g_errorCallbacks, 1);
    // The listing lies beside the input and takes its name with the extension replaced: p.inp
    // gives p.Vetra.
    std::ifstream listing(folder + "p.Vetra");
    std::string first;
    std::getline(listing, first);
    EXPECT_NE(first.find("Error 612: p.inp, line 2, column 14:"), std::string::npos) << first;

    // A read that cannot complete keeps the model and adds its records.
    dir.Write("q.inp", "\"G1\" = FLOOR ..\n##include none.inc\n");
    CindrelInitFileDirInfo(folder.c_str(), "", "q.inp", 0);
    EXPECT_GE(ReadKelvoVetraInputFile(0, 0, 12, 0, 0, nullptr), 1);
    // The same pointer must still be the current model, so it is neither replaced nor rebuilt, and
    // G1 from the abandoned file must not be in it. The reason for the failure is available as the
    // newest record of that old model.
    EXPECT_EQ(cindrel::CurrentModel(), m);
    EXPECT_EQ(m->NameToReference("G1"), 0);
    EXPECT_EQ(VetraExpGetErrorStruct()->code, cindrel::kErrIncludeMissing);

    // Import adds.
    dir.Write("r.inp", "\"H1\" = FLOOR ..\n");
    CindrelInitFileDirInfo(folder.c_str(), "", "r.inp", 0);
    EXPECT_EQ(ImportKelvoVetraInputFile(0, 1, nullptr), 0);
    // Unlike a read, an import keeps the components that are already there, so H1 and F1 exist
    // side by side.
    EXPECT_GT(m->NameToReference("H1"), 0);
    EXPECT_GT(m->NameToReference("F1"), 0);

    // No file: an empty model.
    EXPECT_EQ(ReadKelvoVetraInputFile(1, 1, 12, 0, 0, nullptr), 0);
    // The empty model has replaced the earlier one, so the pointer `m` must not be used from here
    // on; the checks ask for the current model each time.
    ASSERT_TRUE(cindrel::CurrentModel());
    EXPECT_EQ(cindrel::CurrentModel()->NameToReference("F1"), 0);
    EXPECT_EQ(cindrel::CurrentModel()->InputUnits(), 1);
    EXPECT_EQ(VetraExpSetMirrorPolyStrings("Mirror of", "(mirrored)"), 1);
    EXPECT_EQ(VetraExpSetMirrorPolyStrings("", "x"), 0);
    // The callback and the keyword file outlast this test, so both are put back to nothing for the
    // tests that run after it.
    cindrel::RememberErrorCallback(nullptr, 2);
    cindrel::SetKeywordFile("");
}

// The component check on the program's own dictionary: the office example is
// clean; a keyword named like one of its command's TYPE choices is required
// only when that choice is made.
TEST(ComponentCheck, TypeChoicesOnTheProgramDictionary) {
    // These tests need the program's built dictionary and example, found through two environment
    // variables. If either is not set the test fails instead of being skipped.
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const char* src = std::getenv("TERMOVA_SOURCE_DIR");
    ASSERT_TRUE(bin && src);
    const std::string dictionary = std::string(bin) + "/VetraKey.bin";
    ReadResult r;
    auto office = cindrel::ReadModel(dictionary, std::string(src) + "/examples/office.inp", ReadOptions(), &r);
    ASSERT_TRUE(office);
    std::string first;
    EXPECT_EQ(office->CheckComponents(&first), 0) << first;
    TempDir dir;
    // Three constructions differ in one respect each. Layered has another TYPE and needs no
    // U-VALUE, Plain chooses U-VALUE without giving it, and Given supplies it. Exactly one finding
    // is therefore expected, and it must name Plain.
    const std::string flawed = dir.Write("flawed.inp",
                                         "\"Layered\" = CONSTRUCTION TYPE = LAYERS ..\n"
                                         "\"Plain\" = CONSTRUCTION TYPE = U-VALUE ..\n"
                                         "\"Given\" = CONSTRUCTION TYPE = U-VALUE U-VALUE = 0.2 ..\n"
                                         "END ..\nCOMPUTE ..\nSTOP ..\n");
    auto m = cindrel::ReadModel(dictionary, flawed, ReadOptions(), &r);
    ASSERT_TRUE(m);
    // The text is reused from the check above and is emptied so that an old message cannot pass
    // for a new one.
    first.clear();
    EXPECT_EQ(m->CheckComponents(&first), 1);
    EXPECT_EQ(first, "CONSTRUCTION 'Plain': U-VALUE is required");
}

// Covers the three ways a default meter name can turn up: used without a definition, defined later
// in the same file, and used where it doesn't fit.
TEST(DefaultMeters, EM1AndFM1AreTheBuildingsOwnMeters) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    ASSERT_TRUE(bin);
    const std::string dictionary = std::string(bin) + "/VetraKey.bin";
    TempDir dir;
    ReadResult r;
    // Named without being defined: the default meters are made with their defaults.
    auto m = cindrel::ReadModel(dictionary,
                                dir.Write("masters.inp", "MASTER-METERS MSTR-ELEC-METER = EM1 MSTR-FUEL-METER = FM1 ..\n"
                                                         "END ..\nCOMPUTE ..\nSTOP ..\n"),
                                ReadOptions(), &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0);
    const int em1 = m->NameToReference("EM1"), fm1 = m->NameToReference("FM1");
    ASSERT_GT(em1, 0);
    ASSERT_GT(fm1, 0);
    // The command numbers are looked up by name because this is the program's dictionary and not
    // the small one that the ctest constants belong to.
    EXPECT_EQ(m->CommandOfReference(em1), m->CommandIndex("ELEC-METER"));
    EXPECT_EQ(m->CommandOfReference(fm1), m->CommandIndex("FUEL-METER"));
    // A file that defines EM1 (after the reference) uses its own: one meter.
    m = cindrel::ReadModel(dictionary,
                           dir.Write("own.inp", "MASTER-METERS MSTR-ELEC-METER = EM1 ..\n"
                                                "\"EM1\" = ELEC-METER TYPE = UTILITY ..\nEND ..\nCOMPUTE ..\nSTOP ..\n"),
                           ReadOptions(), &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 0);
    // The definition comes after the use, so whether a default meter is needed can't be settled
    // when the name is first met. Making it too early would give two meters or a duplicate name.
    EXPECT_EQ(m->tables().command(m->CommandIndex("ELEC-METER")).numComponents, 1);
    // Another name is no meter; EM1 is no fuel meter.
    m = cindrel::ReadModel(dictionary,
                           dir.Write("other.inp", "MASTER-METERS MSTR-ELEC-METER = EM2 MSTR-FUEL-METER = EM1 ..\n"
                                                  "END ..\nCOMPUTE ..\nSTOP ..\n"),
                           ReadOptions(), &r);
    ASSERT_TRUE(m);
    // One error for EM2, which is no default name, and one for EM1 where a fuel meter is wanted.
    // The default names are tied to their own command and don't stand in for each other.
    EXPECT_EQ(r.errors, 2);
}

}  // namespace
