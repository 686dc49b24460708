// Loading the keyword file and its archive cache.
#include <cstring>

#include "keyfile_builder.h"
#include "keyloom/keyloom.h"
#include "keyloom/records.h"
#include "test_util.h"

using namespace kltest;

namespace {

KeyFile SmallFile() {
    KeyFile f;
    f.symbols = {{"YES", 100, 1}, {"NO", 100, 0}};
    f.keywords = {{"TYPE", "TY", 0, 2, 1, 100}, {"AREA", "", 9, 5, 1, 999}, {"VALUES", "", 0, 5, 24, 0}};
    f.commands = {{"SPACE", "SP", 1, 2, 8, 50, 8, 41, 0}, {"DAY-SCHEDULE", "D-SCH", 3, 1, 3, 10, 0, 0, 0}};
    return f;
}

int Load(const std::string& key, const std::string& cache, const char* version = "Ver-1") {
    return LoadVetraKeyFile(key.c_str(), version, cache.empty() ? nullptr : cache.c_str());
}

// Little-endian pieces of an expected archive.
void U32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void U16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Str(std::vector<std::uint8_t>& b, const std::string& s) {
    b.push_back(static_cast<std::uint8_t>(s.size()));  // short strings: one length byte
    b.insert(b.end(), s.begin(), s.end());
}

}  // namespace

TEST(KeywordFile, ReadsEveryFieldInFileOrder) {
    TempDir dir;
    SmallFile().Write(dir / "k.bin");
    ASSERT_EQ(Load(dir / "k.bin", ""), 1) << keyloom::LastLoadMessage();
    const auto& coms = keyloom::Commands();
    const auto& keys = keyloom::Keywords();
    const auto& syms = keyloom::Symbols();
    ASSERT_EQ(coms.GetSize(), 2);
    ASSERT_EQ(keys.GetSize(), 3);
    ASSERT_EQ(syms.GetSize(), 2);
    EXPECT_EQ(keyloom::FirstKeywordNumber(), 1);
    EXPECT_EQ(keyloom::LastKeywordNumber(), 3);
    EXPECT_EQ(coms[0].m_name, "SPACE");
    EXPECT_EQ(coms[0].m_abbreviation, "SP");
    EXPECT_EQ(coms[0].m_firstKeyword, 1);
    EXPECT_EQ(coms[0].m_keywordsPerSet, 2);
    EXPECT_EQ(coms[0].m_symbolType, 8);
    EXPECT_EQ(coms[0].m_occurrences, 50);
    EXPECT_EQ(coms[0].m_class, 8);
    EXPECT_EQ(coms[0].m_parentClass, 41);
    EXPECT_EQ(coms[1].m_name, "DAY-SCHEDULE");
    EXPECT_EQ(keys[0].m_name, "TYPE");
    EXPECT_EQ(keys[0].m_abbreviation, "TY");
    EXPECT_EQ(keys[0].m_type, 2);
    EXPECT_EQ(keys[0].m_symbolType, 100);
    // A numeric keyword's word 36 is not a symbol type and is not kept.
    EXPECT_EQ(keys[1].m_unitsIndex, 9);
    EXPECT_EQ(keys[1].m_symbolType, 0);
    EXPECT_EQ(keys[2].m_numValues, 24);
    EXPECT_EQ(syms[1].m_name, "NO");
    EXPECT_EQ(syms[1].m_symbolType, 100);
    EXPECT_EQ(syms[1].m_value, 0);
    EXPECT_EQ(keyloom::LastLoadMessage(), "");
}

// The bytes in memory load the same tables as the file, and a cut file's
// message names the given name and the place.
TEST(KeywordFile, BytesInMemoryLoadAsTheFile) {
    TempDir dir;
    const std::vector<std::uint8_t> whole = SmallFile().Bytes();
    WriteBytes(dir / "k.bin", whole);
    ASSERT_EQ(Load(dir / "k.bin", ""), 1);
    const std::string fromFile = keyloom::Commands()[1].m_name + keyloom::Keywords()[2].m_name;
    const int keywords = keyloom::Keywords().GetSize();
    ASSERT_TRUE(keyloom::LoadVetraKeyBytes("mem.bin", whole)) << keyloom::LastLoadMessage();
    EXPECT_EQ(keyloom::Keywords().GetSize(), keywords);
    EXPECT_EQ(keyloom::Commands()[1].m_name + keyloom::Keywords()[2].m_name, fromFile);
    EXPECT_EQ(keyloom::Keywords()[2].m_numValues, 24);
    EXPECT_EQ(keyloom::LastLoadMessage(), "");
    EXPECT_FALSE(keyloom::LoadVetraKeyBytes("mem.bin", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 100)));
    EXPECT_EQ(keyloom::Commands().GetSize(), 0);
    EXPECT_NE(keyloom::LastLoadMessage().find("mem.bin"), std::string::npos);
    EXPECT_NE(keyloom::LastLoadMessage().find("at byte"), std::string::npos);
}

TEST(KeywordFile, TextsAreTrimmedAsStored) {
    TempDir dir;
    KeyFile f = SmallFile();
    f.commands[0].name = "ABCDEFGHIJKLMNOP";          // exactly 16 characters
    f.symbols[0].name = std::string(32, 'S');           // exactly 32 characters
    f.keywords[0].name = "  LEAD\t";                    // leading spaces, trailing tab
    f.keywords[1].name = "\tTAB";                       // a leading tab stays
    f.keywords[2].name = "CRLF\r\n";
    ASSERT_EQ(Load((f.Write(dir / "k.bin"), dir / "k.bin"), ""), 1);
    EXPECT_EQ(keyloom::Commands()[0].m_name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(keyloom::Symbols()[0].m_name, std::string(32, 'S'));
    EXPECT_EQ(keyloom::Keywords()[0].m_name, "LEAD");
    EXPECT_EQ(keyloom::Keywords()[1].m_name, "\tTAB");
    EXPECT_EQ(keyloom::Keywords()[2].m_name, "CRLF");
}

TEST(KeywordFile, EmptyDefinitionsRecordKeepsKeywordNumbers) {
    TempDir dir;
    KeyFile f = SmallFile();
    f.zeroDefinitions = true;
    f.firstKeyword = 7;
    f.lastKeyword = 40;
    f.Write(dir / "k.bin");
    ASSERT_EQ(Load(dir / "k.bin", dir / "k.cache"), 1);
    EXPECT_EQ(keyloom::Commands().GetSize(), 0);
    EXPECT_EQ(keyloom::Keywords().GetSize(), 0);
    EXPECT_EQ(keyloom::Symbols().GetSize(), 0);
    EXPECT_EQ(keyloom::FirstKeywordNumber(), 7);
    EXPECT_EQ(keyloom::LastKeywordNumber(), 40);
    // The same from the cache.
    ASSERT_EQ(Load(dir / "k.bin", dir / "k.cache"), 1);
    EXPECT_EQ(keyloom::FirstKeywordNumber(), 7);
    EXPECT_EQ(keyloom::LastKeywordNumber(), 40);
}

TEST(KeywordFile, LoadingTwiceKeepsOneCopy) {
    TempDir dir;
    SmallFile().Write(dir / "k.bin");
    ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);  // from the cache
    ASSERT_EQ(Load(dir / "k.bin", ""), 1);          // from the file
    EXPECT_EQ(keyloom::Commands().GetSize(), 2);
    EXPECT_EQ(keyloom::Keywords().GetSize(), 3);
    EXPECT_EQ(keyloom::Symbols().GetSize(), 2);
}

TEST(KeywordFile, MissingFileFailsWithEmptyTables) {
    TempDir dir;
    SmallFile().Write(dir / "k.bin");
    ASSERT_EQ(Load(dir / "k.bin", ""), 1);
    EXPECT_EQ(Load(dir / "missing.bin", dir / "c"), 0);
    EXPECT_EQ(keyloom::Commands().GetSize(), 0);
    EXPECT_NE(keyloom::LastLoadMessage().find("missing.bin"), std::string::npos);
    EXPECT_FALSE(Exists(dir / "c"));
    EXPECT_EQ(LoadVetraKeyFile(nullptr, "v", nullptr), 0);
    EXPECT_EQ(LoadVetraKeyFile("", nullptr, nullptr), 0);
}

// A file cut anywhere is a failed load: no reading past its end, empty
// tables, no cache, and a message naming the file and the place.
TEST(KeywordFile, TruncatedFileIsRefused) {
    TempDir dir;
    const std::vector<std::uint8_t> whole = SmallFile().Bytes();
    const size_t cuts[] = {0, 3, 4, 50, 80, 84, 100, 200, whole.size() - 5, whole.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        WriteBytes(dir / "k.bin", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        std::filesystem::remove(dir / "c");
        EXPECT_EQ(Load(dir / "k.bin", dir / "c"), 0);
        EXPECT_EQ(keyloom::Commands().GetSize(), 0);
        EXPECT_EQ(keyloom::Keywords().GetSize(), 0);
        EXPECT_EQ(keyloom::Symbols().GetSize(), 0);
        EXPECT_FALSE(Exists(dir / "c"));
        EXPECT_NE(keyloom::LastLoadMessage().find(dir / "k.bin"), std::string::npos);
        EXPECT_NE(keyloom::LastLoadMessage().find("at byte"), std::string::npos);
    }
}

TEST(KeywordFile, CountsBeyondTheFileAreRefused) {
    TempDir dir;
    KeyFile f = SmallFile();
    f.countSymbolsOverride = 1000000;  // the definitions record cannot hold them
    f.Write(dir / "k.bin");
    EXPECT_EQ(Load(dir / "k.bin", dir / "c"), 0);
    EXPECT_EQ(keyloom::Keywords().GetSize(), 0);
    EXPECT_NE(keyloom::LastLoadMessage().find("shorter than its counts"), std::string::npos);
    EXPECT_FALSE(Exists(dir / "c"));

    f.countSymbolsOverride = -1;
    f.firstKeyword = 10;
    f.lastKeyword = 5;  // fewer than no keywords
    f.Write(dir / "k.bin");
    EXPECT_EQ(Load(dir / "k.bin", dir / "c"), 0);
    EXPECT_EQ(keyloom::Commands().GetSize(), 0);
}

// The list record's framing check: the load reports failure but the tables
// are filled; no cache is written from such a file, so the next load reports
// the failure again instead of answering from a cache.
TEST(KeywordFile, ListRecordFramingFaultsFailEveryLoad) {
    TempDir dir;
    struct Case {
        const char* what;
        std::int32_t trailDelta;
        std::int32_t lead;
    } cases[] = {{"closing length differs", 36, -1}, {"not whole items", 0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyFile f = SmallFile();
        f.listTrailDelta = c.trailDelta;
        f.listLeadOverride = c.lead;
        f.Write(dir / "k.bin");
        std::filesystem::remove(dir / "c");
        EXPECT_EQ(Load(dir / "k.bin", dir / "c"), 0);
        EXPECT_EQ(keyloom::Commands().GetSize(), 2);
        EXPECT_EQ(keyloom::Keywords().GetSize(), 3);
        EXPECT_EQ(keyloom::Keywords()[2].m_name, "VALUES");
        EXPECT_NE(keyloom::LastLoadMessage().find("list record"), std::string::npos);
        EXPECT_FALSE(Exists(dir / "c"));
        EXPECT_EQ(Load(dir / "k.bin", dir / "c"), 0);
    }
}

TEST(KeywordFile, TooManyElementsToCacheStillLoad) {
    TempDir dir;
    KeyFile f = SmallFile();
    f.symbols.assign(65536, Sym{"S", 100, 1});
    f.Write(dir / "k.bin");
    EXPECT_EQ(Load(dir / "k.bin", dir / "c"), 1);
    EXPECT_EQ(keyloom::Symbols().GetSize(), 65536);
    EXPECT_FALSE(Exists(dir / "c"));
    EXPECT_NE(keyloom::LastLoadMessage().find("65,535"), std::string::npos);
}

// The cache, byte by byte, as the archive format lays it out.
TEST(Cache, BytesFollowTheArchiveLayout) {
    TempDir dir;
    KeyFile f;
    f.symbols = {{"YES", 100, 1}};
    f.keywords = {{"AREA", "AR", 9, 5, 1, 0}};
    f.commands = {{"SPACE", "SP", 1, 1, 8, -3, 8, 41, -2}};
    f.Write(dir / "k.bin");
    SetMTime(dir / "k.bin", 1700000000);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c", "Version 2"), 1);
    const auto size = static_cast<std::uint32_t>(std::filesystem::file_size(dir / "k.bin"));

    std::vector<std::uint8_t> want;
    Str(want, "Version 2");
    U32(want, 1700000000u);
    U32(want, size);
    U32(want, 1);  // first keyword number
    U32(want, 1);  // last keyword number
    U16(want, 1);
    Str(want, "SPACE");
    Str(want, "SP");
    for (std::int32_t v : {1, 1, 8, -2, -3, 8, 41}) U32(want, static_cast<std::uint32_t>(v));
    U16(want, 1);
    Str(want, "AREA");
    Str(want, "AR");
    for (std::int32_t v : {9, 5, 1, 0}) U32(want, static_cast<std::uint32_t>(v));
    U16(want, 1);
    Str(want, "YES");
    U32(want, 100);
    U32(want, 1);
    EXPECT_EQ(ReadBytes(dir / "c"), want);
}

TEST(Cache, LongVersionTextUsesTheEscapedLength) {
    TempDir dir;
    SmallFile().Write(dir / "k.bin");
    const std::string version(300, 'v');
    ASSERT_EQ(Load(dir / "k.bin", dir / "c", version.c_str()), 1);
    auto bytes = ReadBytes(dir / "c");
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1] | (bytes[2] << 8), 300);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c", version.c_str()), 1);
    EXPECT_EQ(keyloom::Commands().GetSize(), 2);
}

// A cache hit is recognised by swapping the keyword file for one of the same
// size and time but other contents: the cache still answers with the old ones.
TEST(Cache, UsedWhenVersionIgnoringCaseTimeAndSizeMatch) {
    TempDir dir;
    KeyFile f = SmallFile();
    f.Write(dir / "k.bin");
    SetMTime(dir / "k.bin", 1600000000);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c", "Ver-A"), 1);
    f.commands[0].name = "SPACX";
    f.Write(dir / "k.bin");
    SetMTime(dir / "k.bin", 1600000000);

    ASSERT_EQ(Load(dir / "k.bin", dir / "c", "VER-a"), 1);
    EXPECT_EQ(keyloom::Commands()[0].m_name, "SPACE");  // from the cache

    ASSERT_EQ(Load(dir / "k.bin", dir / "c", "Ver-B"), 1);  // another version: file read
    EXPECT_EQ(keyloom::Commands()[0].m_name, "SPACX");
}

TEST(Cache, TouchedKeywordFileIsReadAndCacheRewritten) {
    TempDir dir;
    KeyFile f = SmallFile();
    f.Write(dir / "k.bin");
    SetMTime(dir / "k.bin", 1600000000);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);
    const auto before = ReadBytes(dir / "c");
    // Same size, other contents, new time.
    f.commands[0].name = "SPACX";
    f.Write(dir / "k.bin");
    SetMTime(dir / "k.bin", 1600000100);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);
    EXPECT_EQ(keyloom::Commands()[0].m_name, "SPACX");
    const auto after = ReadBytes(dir / "c");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // The time in the cache is the new one (after the one-byte-prefixed version).
    std::uint32_t t = after[6] | (after[7] << 8) | (after[8] << 16) | (static_cast<std::uint32_t>(after[9]) << 24);
    EXPECT_EQ(t, 1600000100u);

    // A size change alone also invalidates it.
    f.commands[0].abbrev = "";
    f.symbols.push_back({"MAYBE", 100, 2});
    f.Write(dir / "k.bin");
    SetMTime(dir / "k.bin", 1600000100);
    ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);
    EXPECT_EQ(keyloom::Symbols().GetSize(), 3);
}

// A damaged cache is never trusted: the keyword file is read and the cache
// rebuilt, and the repair is reported.
TEST(Cache, DamagedCacheIsRebuilt) {
    TempDir dir;
    SmallFile().Write(dir / "k.bin");
    ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);
    const auto good = ReadBytes(dir / "c");
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"cut in the command array", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)});
    damages.push_back({"cut before the symbols", std::vector<std::uint8_t>(good.begin(), good.end() - 10)});
    auto bigCount = good;
    bigCount[22] = 0xFF;  // the command count's low byte (after version, time, size, numbers)
    bigCount[23] = 0xFF;
    damages.push_back({"count too large", bigCount});
    auto extra = good;
    extra.push_back(0);
    damages.push_back({"data after the end", extra});
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        WriteBytes(dir / "c", d.bytes);
        ASSERT_EQ(Load(dir / "k.bin", dir / "c"), 1);
        EXPECT_EQ(keyloom::Commands().GetSize(), 2);
        EXPECT_EQ(keyloom::Keywords().GetSize(), 3);
        EXPECT_EQ(keyloom::Symbols().GetSize(), 2);
        EXPECT_NE(keyloom::LastLoadMessage().find("damaged cache"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir / "c"), good);
    }
}

// The cache only speeds loading up: when it cannot be created the load still
// succeeds with full tables, and the message names the cache.
TEST(Cache, UncreatableCacheLeavesAGoodLoad) {
    TempDir dir;
    SmallFile().Write(dir / "k.bin");
    const std::string cache = dir / "no-such-folder/c";
    EXPECT_EQ(Load(dir / "k.bin", cache), 1);
    EXPECT_EQ(keyloom::Commands().GetSize(), 2);
    EXPECT_NE(keyloom::LastLoadMessage().find(cache), std::string::npos);
    EXPECT_FALSE(Exists(cache));
}

TEST(Cache, RecordsRoundTripThroughAnArchive) {
    CVetraComArray coms;
    CVetraCom& c = coms.Add();
    c.m_name = "WINDOW";
    c.m_abbreviation = "WI";
    c.m_firstKeyword = 300;
    c.m_keywordSetCode = -4;
    c.m_occurrences = -12;
    c.m_parentClass = 10;
    platform::MemoryStream out;
    {
        platform::Archive ar(out, platform::Archive::Store);
        coms.Serialize(ar);
    }
    platform::MemoryStream in(out.TakeData());
    platform::Archive ar(in, platform::Archive::Load);
    CVetraComArray back;
    back.Serialize(ar);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back[0].m_name, "WINDOW");
    EXPECT_EQ(back[0].m_firstKeyword, 300);
    EXPECT_EQ(back[0].NumKeywordSets(), 4);
    EXPECT_EQ(back[0].m_occurrences, -12);
    EXPECT_EQ(back[0].m_parentClass, 10);
    EXPECT_STREQ(back.GetRuntimeClass()->className, "CVetraComArray");
    EXPECT_EQ(back.GetRuntimeClass()->schema, 1u);
    EXPECT_EQ(c.GetRuntimeClass()->schema, 1u);
}

// Any byte of the file damaged: a clear answer, never a crash
// or a read outside the file (the sanitizer build checks the latter).
TEST(KeywordFile, DamagedHeaderBytesNeverCrash) {
    TempDir dir;
    const std::vector<std::uint8_t> good = SmallFile().Bytes();
    for (size_t at = 0; at < good.size(); ++at) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
            auto bad = good;
            if (bad[at] == value) continue;
            bad[at] = value;
            WriteBytes(dir / "k.bin", bad);
            int r = Load(dir / "k.bin", "");
            if (r == 0) {
                EXPECT_FALSE(keyloom::LastLoadMessage().empty()) << at;
            } else {
                EXPECT_EQ(keyloom::Keywords().GetSize(),
                          keyloom::LastKeywordNumber() - keyloom::FirstKeywordNumber() + 1)
                    << at;
            }
            // Lookups on whatever was loaded stay inside the tables.
            char name[17];
            KLOOMGetVetraKeywordIndex("VALUES", 2, -1);
            KLOOMGetFirstKeywordIdx(1, 2);
            KLOOMGetKeywordName(2, name, 1);
            KLOOM_GetDatabaseID("DAY-SCHEDULE:VALUES[2]", 0, nullptr, 0, 0, nullptr, 1);
        }
    }
}
