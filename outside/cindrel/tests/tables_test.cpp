// The shared model tables read through the header's offsets, on a model built
// through the API; every table is walked.
#include <cstring>
#include <string>

#include "fixture.h"

using namespace ctest;
using cindrel::Tables;

namespace {

std::string Field(const char* p, int n) {
    std::string s(p, static_cast<size_t>(n));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::int32_t HeaderWord(const void* h, int offset) {
    std::int32_t w;
    std::memcpy(&w, static_cast<const char*>(h) + offset, 4);
    return w;
}

class TablesTest : public ModelTest {};

}  // namespace

TEST_F(TablesTest, HeaderOffsetsPointInsideTheModel) {
    const void* h = GetVetraStruct();
    ASSERT_EQ(h, model->Header());
    EXPECT_EQ(HeaderWord(h, cindrel::kHdrNumCommands), 8);
    for (int field : {1060, 1064, 1076, 1084, 1100, 1104, 1108, 1272, 1276, 1280, 1284, 1288, 1292, 1296})
        EXPECT_GE(HeaderWord(h, field), cindrel::kHeaderSize) << field;
    Tables t(h);
    EXPECT_FLOAT_EQ(*t.requiredMarker(), -99998.0f);
    EXPECT_EQ(IsVetraReservedValue(t.requiredMarker()), 1);
    // Symbol counts: the dictionary's 6 symbols in use, and the capacity above.
    EXPECT_EQ(t.symbolCounts()[0], 6);
    EXPECT_GT(t.symbolCounts()[1], 6);
}

TEST_F(TablesTest, CommandAndKeywordRecordsCarryTheDictionaryAndTheLayout) {
    Tables t(model->Header());
    // Command records, one per command, by 1-based index.
    const char* names[] = {"FLOOR", "SPACE", "POLYGON", "LOOP", "TITLE", "PARAMETER", "BULK", "ROOM"};
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(Field(t.command(c).name, 16), names[c - 1]);
    const cindrel::CommandRecord& space = t.command(kSpace);
    EXPECT_EQ(Field(t.command(kPolygon).abbreviation, 8), "POLY");
    EXPECT_EQ(space.firstKeyword, 5);  // FLOOR holds keywords 1-4
    EXPECT_EQ(space.keywordsPerSet, 9);
    EXPECT_EQ(space.symbolType, 2);
    EXPECT_EQ(space.occurrences, 50);
    EXPECT_EQ(space.classId, 2);
    EXPECT_EQ(space.parentClass, 1);
    EXPECT_EQ(t.command(kRoom).occurrences, -2);
    EXPECT_EQ(t.command(kLoop).keywordSetCode, -2);
    EXPECT_EQ(t.command(kLoop).keywordsPerSet, 4);
    // SPACE's data: AREA 1, VOLUME 1, LOCATION 3, DAYLIGHTING 1, POLYGON 1,
    // DESCRIPTION 8 (32 characters), NUMBER 1, LIGHTS 1 (list pointer), LIKE-SHAPES 1.
    const int offsets[] = {0, 1, 2, 5, 6, 7, 15, 16, 17};
    for (int j = 0; j < 9; ++j) EXPECT_EQ(t.keyword(5 + j).dataOffset, offsets[j]) << j;
    EXPECT_EQ(space.valueDistance, 18);
    EXPECT_EQ(space.statusStart, 16);
    // Keyword records: name, type, values, units, limits and default.
    const cindrel::KeywordRecord& h = t.keyword(2);
    EXPECT_EQ(Field(h.name, 16), "FLOOR-HEIGHT");
    EXPECT_EQ(h.type, 5);
    EXPECT_EQ(h.unitsIndex, 15);
    EXPECT_EQ(h.flags & 7, 7);
    EXPECT_FLOAT_EQ(h.minimum, 0.0f);
    EXPECT_FLOAT_EQ(h.maximum, 100.0f);
    float d;
    std::memcpy(&d, &h.defaultWord, 4);
    EXPECT_FLOAT_EQ(d, 10.0f);
    EXPECT_EQ(t.keyword(5).flags & 8, 8);  // AREA default=required
    EXPECT_EQ(t.keyword(9).symbolType, 3);  // SPACE POLYGON names POLYGON components
    EXPECT_EQ(t.keyword(9).command, kSpace);
    // LOOP's second set has the hidden spare keyword the compiler adds.
    EXPECT_EQ(Field(t.keyword(t.command(kLoop).firstKeyword + 7).name, 16), "*SPARE");
}

TEST_F(TablesTest, WalkEveryTableOfABuiltModel) {
    cindrel::ModelBuilder b(*model);
    b.Add("POLYGON", "P1").Set("V1", 0.0, 0).Set("V1", 0.0, 1).Set("V2", 10.0, 0).Set("V2", 0.0, 1);
    b.Add("FLOOR", "F1").Set("AZIMUTH", 90.0).SetComponent("POLYGON", "P1");
    const int f1 = b.ref();
    b.Add("SPACE", "S1", "F1").Set("AREA", 100.0).Set("DAYLIGHTING", "YES").Set("DESCRIPTION", "Lobby")
        .Set("LIGHTS", 1.25).Set("LIGHTS", 2.5, 1);
    const int s1 = b.ref();
    model->SetLike(b.Add("SPACE", "S2", "F1").Set("VOLUME", 40.0).ref(), s1);
    const int s2 = b.ref();
    b.Add("TITLE", "").Set("LINE-1", "Test building");
    const int title = b.ref();
    model->CreateParameter("WIDTH", true, "12.5");
    model->CreateParameter("CITY", false, "Fresno");
    int entry = model->AddLibraryEntry("Std polygon", kPolygon, 0, {});
    model->AddLink("Std polygon", true, model->SymbolOfReference(1061));
    model->SetHourlyTypes({1, 2});
    (void)entry;

    Tables t(GetVetraStruct());
    // Reference records: symbol, data block, like, parent.
    EXPECT_EQ(t.reference(f1).symbol, model->SymbolOfReference(f1));
    EXPECT_EQ(t.reference(s1).parent, f1);
    EXPECT_EQ(t.reference(s2).like, s1);
    EXPECT_EQ(t.reference(s2).parent, f1);
    EXPECT_EQ(t.reference(title).symbol, 0);
    // Symbol records: name, type, value = reference.
    const cindrel::SymbolRecord& sym = t.symbol(t.reference(s1).symbol);
    EXPECT_EQ(Field(sym.name, 32), "S1");
    EXPECT_EQ(sym.symbolType, 2);
    EXPECT_EQ(sym.value, s1);
    EXPECT_EQ(t.symbolCounts()[0], 6 + 4);  // four named components
    // Every command's components through the command records and the data rule.
    int components = 0;
    for (int c = 1; c <= t.numCommands(); ++c) {
        const cindrel::CommandRecord& cr = t.command(c);
        for (int i = 0; i < cr.numComponents; ++i, ++components) {
            const cindrel::ReferenceRecord& r = t.reference(cr.firstReference + i);
            EXPECT_GT(r.dataStart, 0);
            EXPECT_EQ(r.command, c);
        }
    }
    EXPECT_EQ(components, 5);
    auto status = [&](int ref, int k, int e) {
        const cindrel::CommandRecord& c = t.command(t.reference(ref).command);
        return t.reference(ref).dataStart + c.statusStart +
               (t.keyword(k).dataOffset - t.keyword(c.firstKeyword).dataOffset) + e;
    };
    const int vd = t.command(kSpace).valueDistance;
    // AREA of S1: status 5 (low five bits), value 100.
    EXPECT_EQ(t.data()[status(s1, 5, 0)] & 31, 5);
    EXPECT_FLOAT_EQ(t.dataFloat()[status(s1, 5, 0) + vd], 100.0f);
    // DAYLIGHTING holds the symbol index of YES.
    std::int32_t yes = t.data()[status(s1, 8, 0) + vd];
    EXPECT_EQ(Field(t.symbol(yes).name, 32), "YES");
    EXPECT_EQ(t.symbol(yes).value, 1);
    // DESCRIPTION: characters four to a word, blank padded.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.data()[status(s1, 10, 0) + vd]), 8), "Lobby   ");
    // The list of LIGHTS.
    std::int32_t p = t.data()[status(s1, 12, 0) + 2 * vd];
    EXPECT_EQ(t.data()[p - 1], 2);
    EXPECT_FLOAT_EQ(t.dataFloat()[p + 2], 2.5f);
    // S2 has no LIGHTS list: its pointer word is a reserved value.
    EXPECT_NE(IsVetraReservedValue(&t.data()[status(s2, 12, 0) + 2 * vd]), 0);
    // The floor's POLYGON value names P1 by its symbol.
    EXPECT_EQ(t.symbol(t.data()[status(f1, 4, 0) + t.command(kFloor).valueDistance]).value, 1061);
    // POLYGON vertices V2 = (10, 0).
    EXPECT_FLOAT_EQ(t.dataFloat()[status(1061, 15, 0) + t.command(kPolygon).valueDistance], 10.0f);
    // The title is unnamed: its text through the same rule.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.data()[status(title, 26, 0) + t.command(kTitle).valueDistance]), 13),
              "Test building");
    // Parameter table: count, then 68-byte entries whose text stays inside the entry.
    ASSERT_EQ(t.parameterTable()[0], 2);
    EXPECT_EQ(Field(t.parameter(1).name, 32), "WIDTH");
    EXPECT_EQ(t.parameter(1).kind, 1);
    EXPECT_FLOAT_EQ(t.parameter(1).number, 12.5f);
    EXPECT_EQ(Field(t.parameter(2).text, 28), "Fresno");
    // 32 characters read from the value of the last entry see blanks after the 28.
    EXPECT_EQ(std::string(t.parameter(2).text + 24, 8), "        ");
    EXPECT_EQ(std::string(t.parameter(2).lead, 4), "    ");
    // Library table, link table, allocator, hourly-report types.
    EXPECT_EQ(t.libraryTable()[0], 1);
    EXPECT_EQ(Field(t.libraryEntries()[0].name, 32), "Std polygon");
    EXPECT_EQ(t.libraryEntries()[0].command, kPolygon);
    EXPECT_EQ(t.libraryTable()[cindrel::kLibraryCopiedFlagWord], 0);
    EXPECT_EQ(t.linkCounters()[0], 1);
    EXPECT_EQ(t.link(1).symbol, model->SymbolOfReference(1061));
    EXPECT_EQ(t.link(1).userLibrary, 1);
    EXPECT_GT(t.listAllocator()[0], p);
    EXPECT_GT(t.listAllocator()[1], t.listAllocator()[0]);
    EXPECT_EQ(*t.numHourlyTypes(), 1);  // one pair
    EXPECT_EQ(t.hourlyTypes()[1], 2);
    // Command defaults through the default rule: FLOOR-HEIGHT 10 for type 0.
    const cindrel::CommandRecord& fc = t.command(kFloor);
    EXPECT_FLOAT_EQ(t.dataFloat()[fc.defaultStart + 3 * fc.valueDistance + t.keyword(2).dataOffset - 2], 10.0f);
    EXPECT_EQ(VetraExpGetCommandDefaultTableStart(kFloor), fc.defaultStart);
}

TEST_F(TablesTest, NoModelNoHeader) {
    cindrel::InstallModel(nullptr);
    EXPECT_EQ(GetVetraStruct(), nullptr);
    EXPECT_EQ(VetraDataValid(), 0);
    EXPECT_EQ(VetraExpGetCommandMaxOccurences(1), 0);
    EXPECT_EQ(VetraExpGetVetraMods(), nullptr);
    EXPECT_EQ(CindrelCreateObject(1, 0, "X"), 0);
    char out[40];
    EXPECT_EQ(VetraExpSymbolIndexToName(1, out), 0);
    EXPECT_STREQ(out, "");
}
