/*
 * Tests how stored model values are read, formatted, range checked and reset through the library.
 * Each test puts data into the fixture's model, packs command, keyword and element into one id,
 * and passes that id with a component to the call under test. Results are judged by the returned
 * status, a separate reserved kind and the output value. The fixture fixes the number format and
 * removes any symbol lookup afterwards, because both are shared state outside the model.
 */
#include <cstring>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "extora/extora.h"
#include "test_model.h"

using extest::ModelTest;
using extest::TestModel;

namespace {

// Gives each test a small model: a space below a floor, plus a schedule. The int members hold
// component references returned by Add and keyword indexes returned by Kw, so tests need no
// hard-coded indexes.
class ValuesTest : public ModelTest {
protected:
    void SetUp() override {
        // The base runs first because the lines below already use the model; TearDown goes the
        // other way and leaves the base until last.
        ModelTest::SetUp();
        // Pins the separators to the defaults of NumberFormat, so expected texts such as
        // "1,234.75" do not depend on the machine's settings.
        extora::SetNumberFormatForTesting(extora::NumberFormat{});
        floor = model->Add(1, "Floor 1");
        space = model->Add(2, "Office", floor);
        sched = model->Add(6, "Occupancy");
        area = TestModel::Kw("AREA", 2);
        zoneType = TestModel::Kw("ZONE-TYPE", 2);
        people = TestModel::Kw("PEOPLE", 2);
        lighting = TestModel::Kw("LIGHTING-W", 2);
        comment = TestModel::Kw("COMMENT", 2);
        schedule = TestModel::Kw("SCHEDULE", 2);
    }
    void TearDown() override {
        extora::ResetNumberFormat();
        extora::SetDisplaySymbolLookup(nullptr);
        ModelTest::TearDown();
    }
    // Ids made here always belong to command 2, the space. Elements count from 0, and -1 stands
    // for a whole array.
    int Id(int kw, int e = 0) { return Extora_ComKeyArrToDBID(2, kw, e); }
    int floor = 0, space = 0, sched = 0;
    int area = 0, zoneType = 0, people = 0, lighting = 0, comment = 0, schedule = 0;
};

// Wraps the long retrieval call so that a test names only what it varies. The text, status and
// reserved kind start at values no test expects, so an output the call fails to write shows up as
// a mismatch.
std::string Str(int dbid, int component, int decimals, int* status = nullptr, int* reserved = nullptr,
                const char* def = "n/a", int names = 1, int type = -1) {
    std::string s = "junk";
    int st = -5, res = -5;
    Extora_RetrieveStringAndStatus(dbid, &s, &st, &res, type, 1, decimals, -1, component, names, def);
    if (status) *status = st;
    if (reserved) *reserved = res;
    return s;
}

}  // namespace

TEST_F(ValuesTest, RetrieveFloatAndLong) {
    model->SetFloat(space, area, 0, 250.0f);
    model->SetFloat(space, people, 0, -12.9f);
    // SymbolIndex gives the position in the symbol table, which is what gets stored; the symbol's
    // own value is 3. The float read below returns the 3, not the position.
    const int plenum = model->SymbolIndex(101, 3);
    model->SetSymbolValue(space, zoneType, 0, plenum);
    float f = 0;
    int reserved = -1;
    EXPECT_EQ(Extora_RetrieveFloat(Id(area), &f, &reserved, space, -1), 5);
    EXPECT_EQ(f, 250.0f);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(Extora_RetrieveFloat(Id(zoneType), &f, &reserved, space, -1), 5);
    EXPECT_EQ(f, 3.0f);  // the symbol's value
    EXPECT_EQ(Extora_RetrieveFloat(Id(TestModel::Kw("VOLUME", 2)), &f, &reserved, space, -1), 0);  // nothing stored
    EXPECT_EQ(Extora_RetrieveFloat(Id(comment), &f, &reserved, space, -1), 0);  // text
    EXPECT_EQ(Extora_RetrieveFloat(Id(area), &f, &reserved, -1, -1), 5);     // the active space
    EXPECT_EQ(Extora_RetrieveFloat(Id(area), &f, &reserved, space + 5, -1), 0);
    // The added offset pushes the id outside what can be decoded, so the read must give 0 even
    // though the space has an area.
    EXPECT_EQ(Extora_RetrieveFloat(Extora_ComKeyArrToDBID(2, area, 0) + 900000000, &f, &reserved, space, -1), 0);

    long l = 0;
    EXPECT_EQ(Extora_RetrieveLong(Id(people), &l, &reserved, space, -1, 0), 5);
    EXPECT_EQ(l, -12);  // toward zero
    EXPECT_EQ(Extora_RetrieveLong(Id(zoneType), &l, &reserved, space, -1, 0), 5);
    EXPECT_EQ(l, 3);
    // The last argument selects what a symbol yields: 0 gives its value, 3, and 1 gives its table
    // index.
    EXPECT_EQ(Extora_RetrieveLong(Id(zoneType), &l, &reserved, space, -1, 1), 5);
    EXPECT_EQ(l, plenum);
    // A symbol keyword holding the not-in-use marker counts as no value: the status drops from the
    // stored 5 to 0 and the reserved kind becomes 2. Contrast the numeric marker at the end of
    // this test, which keeps its status 7.
    model->SetRaw(space, zoneType, 0, extest::kNotInUse, 5);
    EXPECT_EQ(Extora_RetrieveLong(Id(zoneType), &l, &reserved, space, -1, 0), 0);
    EXPECT_EQ(reserved, 2);
    EXPECT_EQ(Extora_RetrieveFloat(Id(zoneType), &f, &reserved, space, -1), 0);
    // 1e20 is beyond even a 64-bit long, whose maximum is about 9.2e18, so the read must refuse
    // instead of converting.
    model->SetFloat(space, people, 0, 1e20f);
    EXPECT_EQ(Extora_RetrieveLong(Id(people), &l, &reserved, space, -1, 0), 0);  // no long holds it
    // A numeric reserved marker is a value with its reserved kind.
    model->SetFloat(space, area, 0, extest::kRequired, 7);
    EXPECT_EQ(Extora_RetrieveFloat(Id(area), &f, &reserved, space, -1), 7);
    EXPECT_EQ(reserved, 1);
}

TEST_F(ValuesTest, RetrieveLiteralNamesAndTexts) {
    model->SetText(space, comment, "North side");
    std::string s;
    int reserved = 0;
    // With keyword 0 the element picks which name is meant: 8 gives the command's name, 1 gives
    // nothing, and these three give the component's own name.
    for (int e : {0, 2, 999}) {
        EXPECT_EQ(Extora_RetrieveLiteral(Extora_ComKeyArrToDBID(2, 0, e), &s, &reserved, space, -1), 5) << e;
        EXPECT_EQ(s, "Office");
    }
    EXPECT_EQ(Extora_RetrieveLiteral(Extora_ComKeyArrToDBID(2, 0, 8), &s, &reserved, space, -1), 5);
    EXPECT_EQ(s, "SPACE");
    EXPECT_EQ(Extora_RetrieveLiteral(Extora_ComKeyArrToDBID(2, 0, 1), &s, &reserved, space, -1), 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(Extora_RetrieveLiteral(Id(comment), &s, &reserved, space, -1), 5);
    EXPECT_EQ(s, "North side");
    EXPECT_EQ(Extora_RetrieveLiteral(Id(area), &s, &reserved, space, -1), 0);
    // Unnamed-component name of a component that does not exist.
    EXPECT_EQ(Extora_RetrieveLiteral(Extora_ComKeyArrToDBID(2, 0, 0), &s, &reserved, space + 3, -1), 0);
    EXPECT_EQ(Extora_GetComponentName(2, -1), std::string("Office"));
    EXPECT_EQ(Extora_GetComponentName(2, space + 3), nullptr);
    EXPECT_EQ(Extora_GetComponentName(99, -1), nullptr);
}

// The C form of the literal: the status through the pointer, the text within
// the buffer's size, the answer the size the whole text needs.
TEST_F(ValuesTest, RetrieveLiteralIntoABuffer) {
    model->SetText(space, comment, "North side");  // 10 characters
    char buffer[16];
    int reserved = -1;
    int status = -1;
    std::memset(buffer, '#', sizeof buffer);
    // A size of 6 leaves room for five characters and the terminator, giving "North". The answer
    // is still 11, ten characters plus the terminator, so a caller can allocate that much and call
    // again.
    EXPECT_EQ(Extora_RetrieveLiteralToBuffer(Id(comment), buffer, 6, &reserved, space, -1, &status), 11);
    EXPECT_STREQ(buffer, "North");
    // The byte just past the given size must keep its fill character, which proves that nothing
    // was written beyond it.
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(status, 5);
    EXPECT_EQ(reserved, 0);
    // Exactly 11 bytes is enough for the whole text. The reserved and status pointers may both be
    // null.
    EXPECT_EQ(Extora_RetrieveLiteralToBuffer(Id(comment), buffer, 11, nullptr, space, -1, nullptr), 11);
    EXPECT_STREQ(buffer, "North side");
    EXPECT_EQ(Extora_RetrieveLiteralToBuffer(Extora_ComKeyArrToDBID(2, 0, 8), buffer, 16, nullptr, space, -1,
                                             &status), 6);
    EXPECT_STREQ(buffer, "SPACE");
    EXPECT_EQ(status, 5);
    // No value: an empty text (size 1) and status 0; no buffer: only the size.
    EXPECT_EQ(Extora_RetrieveLiteralToBuffer(Id(area), buffer, 16, nullptr, space, -1, &status), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Extora_RetrieveLiteralToBuffer(Id(comment), nullptr, 16, nullptr, space, -1, &status), 11);
    EXPECT_EQ(status, 5);
}

TEST_F(ValuesTest, AssignedComponentRef) {
    const int id = Id(schedule);
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(id, 6, space, -1), 0);  // not set
    // A reference is stored as the symbol that stands for the component, and the call maps it back
    // to the component. The second argument is the command the caller expects, so asking for 1
    // instead of 6 gives 0.
    model->SetSymbolValue(space, schedule, 0, model->SymbolOfRef(sched));
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(id, 6, space, -1), sched);
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(id, 1, space, -1), 0);  // names no FLOOR
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(Id(area), 6, space, -1), 0);
    model->SetRaw(space, schedule, 0, extest::kNotInUse, 5);
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(id, 6, space, -1), 0);
}

TEST_F(ValuesTest, DisplayStrings) {
    int status = 0, reserved = 0;
    model->SetFloat(space, area, 0, 1234.75f);
    EXPECT_EQ(Str(Id(area), space, 2, &status), "1,234.75");
    EXPECT_EQ(status, 5);
    // Rounded, not cut: 1234.75 becomes 1,235 when no decimals are asked for.
    EXPECT_EQ(Str(Id(area), space, 0), "1,235");
    EXPECT_EQ(Str(Id(area), space, -5), "1,235");  // below 1: no decimals
    // Dates: seconds since 1970 in local time.
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ value before any time is formatted; without it the
    // expected hour could follow the machine's own zone.
    tzset();
    model->SetFloat(space, area, 0, 1000000000.0f);  // float: 1,000,000,000 exactly
    // Here -1 and -2 are not digit counts but choose the long and the short date form.
    // 1,000,000,000 seconds is 01:46:40 UTC on 9 September 2001.
    EXPECT_EQ(Str(Id(area), space, -1), "01:46, Sun, Sep 09, 2001");
    EXPECT_EQ(Str(Id(area), space, -2), "09/09/01");
    // Zero seconds is treated as no date, not as the start of 1970.
    model->SetFloat(space, area, 0, 0.0f);
    EXPECT_EQ(Str(Id(area), space, -1), "undefined");
    EXPECT_EQ(Str(Id(area), space, -2), "undefined");
    // Reserved markers give the default text and say so.
    model->SetFloat(space, area, 0, extest::kRequired, 7);
    EXPECT_EQ(Str(Id(area), space, 2, &status, &reserved, "req"), "req");
    EXPECT_EQ(reserved, 1);
    model->SetRaw(space, zoneType, 0, extest::kNotInUse, 5);
    EXPECT_EQ(Str(Id(zoneType), space, 0, &status, &reserved, "none"), "none");
    EXPECT_EQ(reserved, 2);
    EXPECT_TRUE(Extora_DataUndefinedOrReserved(Id(zoneType), space));
    // Symbols by model name, or through the display symbol table.
    model->SetSymbolValue(space, zoneType, 0, model->SymbolIndex(101, 3));
    EXPECT_EQ(Str(Id(zoneType), space, 0), "PLENUM");
    // With names set to 0 the model's symbol name is not used, and as no lookup is installed yet
    // the default text comes back.
    EXPECT_EQ(Str(Id(zoneType), space, 0, nullptr, nullptr, "dflt", 0), "dflt");
    // The lookup is given the symbol's table index, not its value 3, as the expected text below
    // shows. Returning false means it has no text for that symbol type.
    extora::SetDisplaySymbolLookup([](int type, int value, std::string& text) {
        if (type != 101) return false;
        text = "Plenum (" + std::to_string(value) + ")";
        return true;
    });
    EXPECT_EQ(Str(Id(zoneType), space, 0, nullptr, nullptr, "dflt", 0),
              "Plenum (" + std::to_string(model->SymbolIndex(101, 3)) + ")");
    // Texts, units, unread values, NULL default.
    model->SetText(space, comment, "Corner");
    EXPECT_EQ(Str(Id(comment), space, 0), "Corner");
    // Keyword 9994 turns the id into a request for a units text, with the element as the units
    // index: 15 is "ft" in English units.
    EXPECT_EQ(Str(Extora_ComKeyArrToDBID(2, 9994, 15), space, 0), "ft");
    EXPECT_EQ(Str(Id(TestModel::Kw("VOLUME", 2)), space, 0, &status), "n/a");
    EXPECT_EQ(status, 0);
    std::string s = "x";
    // A null default is allowed and yields an empty string, replacing the "x". The status and
    // reserved pointers may be null too.
    EXPECT_FALSE(Extora_RetrieveStringAndStatus(Id(TestModel::Kw("VOLUME", 2)), &s, nullptr, nullptr, -1, 0, 0, -1,
                                                space, 1, nullptr));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(Extora_DataUndefinedOrReserved(Id(TestModel::Kw("VOLUME", 2)), space));
    EXPECT_FALSE(Extora_DataUndefinedOrReserved(Id(comment), space));
}

TEST_F(ValuesTest, ParameterValues) {
    // AddParameter's result is passed as the component, so one id for command 4 serves both
    // parameters, and whether a number or a text is returned depends on the parameter itself.
    const int numeric = model->AddParameter("WIDTH", true, 1234.5f, "");
    const int text = model->AddParameter("LABEL", false, 0, "East");
    const int id = Extora_ComKeyArrToDBID(4, 9991, 0);
    int status = 0;
    EXPECT_EQ(Str(id, numeric, 1, &status), "1,234.5");
    EXPECT_EQ(status, 5);
    EXPECT_EQ(Str(id, text, 1, &status), "East");
}

TEST_F(ValuesTest, ReadableNames) {
    // Subscripts are printed from 1, so element 2 reads [3]. Element 0 is shown as [1] for the
    // array LIGHTING-W but left out for the single value AREA, while a higher element is printed
    // even for AREA. Where the keyword has no name for the command, the text stops after the
    // colon.
    struct Case { int dbid; const char* want; } cases[] = {
        {Id(area), "SPACE:AREA"},
        {Id(lighting, 0), "SPACE:LIGHTING-W[1]"},
        {Id(lighting, 2), "SPACE:LIGHTING-W[3]"},
        {Id(lighting, -1), "SPACE:LIGHTING-W"},  // the whole array
        {Extora_ComKeyArrToDBID(2, 0, 0), "SPACE:NAME"},
        {Extora_ComKeyArrToDBID(2, 9998, 0), "SPACE:PARENT"},
        {Extora_ComKeyArrToDBID(4, 9992, 0), "PARAMETER:TYPE"},
        {Extora_ComKeyArrToDBID(4, 9991, 0), "PARAMETER:VALUE"},
        {Extora_ComKeyArrToDBID(4, 9997, 0), "PARAMETER:"},
        {Extora_ComKeyArrToDBID(2, 9997, 0), "SPACE:"},
        {Extora_ComKeyArrToDBID(2, area, 3), "SPACE:AREA[4]"},
        {Extora_ComKeyArrToDBID(2, TestModel::Kw("NEXT-TO", 3), 0), "SPACE:"},  // another command's keyword
    };
    for (const auto& c : cases) {
        // The starting ">" must survive, because the call appends to the string and does not
        // replace it.
        std::string s = ">";
        EXPECT_TRUE(Extora_AppendComKeyString(c.dbid, &s));
        EXPECT_EQ(s, std::string(">") + c.want) << c.dbid;
    }
    std::string s;
    EXPECT_FALSE(Extora_AppendComKeyString(990000000, &s));
    EXPECT_EQ(s, "");
}

TEST_F(ValuesTest, RangeCheck) {
    const int az = TestModel::Kw("AZIMUTH", 1);
    const int ra = TestModel::Kw("RANGE-A", 2);
    model->SetLimits(az, 0, 360);
    model->SetLimits(people, 0, 500);
    model->SetLimits(ra, -0.5f, 0.5f);
    // The wanted code is 0 within the limits, which are themselves allowed. AZIMUTH and RANGE-A
    // give 1 below and 2 above, while PEOPLE gives 3 and 4. The violated limit is written to
    // bound; otherwise bound keeps its starting -1.
    struct Case { int kw; float value; int want; float bound; } cases[] = {
        {az, 180, 0, -1}, {az, 0, 0, -1},    {az, 360, 0, -1},    {az, 400, 2, 360},   {az, -1, 1, 0},
        {people, -1, 3, 0}, {people, 501, 4, 500}, {people, 12, 0, -1},
        {ra, 0.7f, 2, 0.5f}, {ra, -0.7f, 1, -0.5f},  // limits within (-1, 1) still hold
        {area, 1e30f, 0, -1},                      // no limits given: both 0
    };
    for (const auto& c : cases) {
        float bound = -1;
        EXPECT_EQ(Extora_RangeCheck(c.kw, c.value, &bound), c.want) << c.kw << " " << c.value;
        EXPECT_EQ(bound, c.bound) << c.kw << " " << c.value;
    }
}

TEST_F(ValuesTest, StatusesResetAndPassThroughs) {
    model->SetFloat(space, area, 0, 100.0f, 9);
    // The stored status is returned as it is, here 9, and a component that does not exist gives 0.
    EXPECT_EQ(Extora_GetDataStatus(Id(area), space), 9);
    EXPECT_EQ(Extora_GetDataStatus(Id(area), space + 9), 0);
    EXPECT_EQ(Extora_IsVetraReservedValue(Id(area), space), 0);
    EXPECT_TRUE(Extora_RestoreDefault(Id(area), 1, space));
    ASSERT_FALSE(model->setCalls.empty());
    // This refers to an element inside the vector, and a further recorded call could move it, so
    // it is read before the next RestoreDefault.
    const std::vector<int>& call = model->setCalls.back();
    EXPECT_EQ(call[0], 2);
    EXPECT_EQ(call[1], area);
    EXPECT_EQ(call[4], 1);  // the flag
    EXPECT_EQ(call[5], 0);  // element
    EXPECT_EQ(call[6], 0);  // status 0
    // Restoring stores status 0, so the value no longer counts as set by its earlier status 9.
    EXPECT_EQ(Extora_GetDataStatus(Id(area), space), 0);
    EXPECT_FALSE(Extora_RestoreDefault(Id(area), 1, space + 9));  // the store failed
    EXPECT_FALSE(Extora_RestoreDefault(990000000, 1, space));
    model->SetFloat(space, area, 0, extest::kRequired, 7);
    EXPECT_EQ(Extora_IsVetraReservedValue(Id(area), space), 1);

    float v = 42.0f;
    // Writes and then reads back through the lower-level calls, which take command and keyword
    // separately instead of a packed id.
    EXPECT_TRUE(VetraSetData(2, area, &v, space, 0, 1, 0, 5, 0, 1, 0, 0, 1, 1, 1));
    float back = 0;
    EXPECT_EQ(VetraRetrieveData(2, area, &back, space, 0, 0, -1, -1, -1, 0, 2), 5);
    EXPECT_EQ(back, 42.0f);
    EXPECT_EQ(VetraRetrieveData(99, area, &back, space, 0, 0, -1, -1, -1, 0, 2), 0);
    EXPECT_EQ(Extora_ArrayOrListMaxOrNumDefined(2, lighting, 11, 12, 13, space, 14), 3);
    // The distinct numbers 11 to 14 show where each argument lands: the model receives the
    // component third and the 14 ahead of 12 and 13, so a swapped pair would be noticed.
    EXPECT_EQ(model->arrayArgs, (std::vector<int>{2, lighting, space, 11, 14, 12, 13}));
    EXPECT_TRUE(Extora_IsVetraUserSymbol(2, space, 0, -1, -1, -1));
    // Commands count from 1 in this interface but from 0 in the KLOOM calls, so command 2 is
    // passed there as 1.
    EXPECT_EQ(Extora_GetFirstKeyword(2, space, 0), KLOOMGetFirstKeywordIdx(1, 1));
    // Comes last because every call after it runs without a model; each must then answer 0 and not
    // fail.
    extora::SetDataModel(nullptr);
    EXPECT_EQ(Extora_GetDataStatus(Id(area), space), 0);
    EXPECT_EQ(VetraRetrieveData(2, area, &back, space, 0, 0, -1, -1, -1, 0, 2), 0);
    float bound = 0;
    EXPECT_EQ(Extora_RangeCheck(area, 5, &bound), 0);
}

TEST_F(ValuesTest, CommandOfASymbol) {
    // A component's symbol leads back to the command that created it, 2 for the space and 6 for
    // the schedule. Enumeration symbols and indexes outside the table belong to no command and
    // give 0.
    EXPECT_EQ(GetVetraCommandFromSymbolIdx(model->SymbolOfRef(space)), 2);
    EXPECT_EQ(GetVetraCommandFromSymbolIdx(model->SymbolOfRef(sched)), 6);
    EXPECT_EQ(GetVetraCommandFromSymbolIdx(model->SymbolIndex(101, 3)), 0);  // an enumeration
    EXPECT_EQ(GetVetraCommandFromSymbolIdx(0), 0);
    EXPECT_EQ(GetVetraCommandFromSymbolIdx(100000), 0);
    EXPECT_EQ(Extora_GetLibraryTable(), nullptr);  // the test model has no library table
}

TEST_F(ValuesTest, TypedKeywordBlocks) {
    // The fourth argument of Add is the component's type. Each type of command 5 has its own block
    // of keywords, so these two components start at different keyword indexes.
    const int chw = model->Add(5, "Chilled", 0, 1);
    const int hw = model->Add(5, "Hot", 0, 2);
    const int type = TestModel::Kw("TYPE", 5);
    const int per = KLOOMGetNumKeywords(4, 0);
    EXPECT_EQ(Extora_GetFirstKeyword(5, chw, 0), KLOOMGetFirstKeywordIdx(4, 1));
    EXPECT_EQ(Extora_GetFirstKeyword(5, hw, 0), KLOOMGetFirstKeywordIdx(4, 2));
    // Type 2 lies one block after type 1, so the index moves up by one block's keyword count, per.
    EXPECT_EQ(Extora_GetCommandTypeOffsetKeywordIndex(5, type + 1, hw, 0), type + 1 + per);
    long l = 0;
    int reserved = 0;
    // The id is built with the unshifted TYPE keyword, yet reading it for the second component
    // still gives its type, 2.
    EXPECT_EQ(Extora_RetrieveLong(Extora_ComKeyArrToDBID(5, type, 0), &l, &reserved, hw, -1, 0), 5);
    EXPECT_EQ(l, 2);
}
