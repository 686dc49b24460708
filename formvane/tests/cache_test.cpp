// The definition caches: bytes written by hand from the record tables, the
// staleness rules of the header, damaged caches, and the same store from the
// text and from the cache.
#include <sys/stat.h>
#include <utime.h>

#include "support.h"

namespace {

using namespace fvtest;

// The two facts about a file that the cache header records, narrowed to 32 bits as they are stored
// there.
struct FileStat {
    std::uint32_t mtime;
    std::int32_t size;
};

FileStat StatOf(const std::string& path) {
    struct stat sb;
    // A gtest ASSERT returns without a value, which this function cannot do, so the check is an
    // EXPECT.
    EXPECT_EQ(::stat(path.c_str(), &sb), 0) << path;
    return {static_cast<std::uint32_t>(sb.st_mtime), static_cast<std::int32_t>(sb.st_size)};
}

// Sets the time in whole seconds, the same unit StatOf reports, so a test can place a file exactly
// one second later than another.
void SetMTime(const std::string& path, std::uint32_t t) {
    struct utimbuf u;
    u.actime = t;
    u.modtime = t;
    ASSERT_EQ(::utime(path.c_str(), &u), 0);
}

// The header every cache starts with.
Bytes Header(const std::string& textPath, const std::string& keyPath) {
    // Both files are examined at the moment of the call, so a test has to build the expected
    // header while the text and keyword files are still as they were when the cache was written.
    // The names go in without their folders.
    Bytes b;
    const FileStat t = StatOf(textPath), k = StatOf(keyPath);
    b.i(2).s(fs::path(textPath).filename().string()).i(static_cast<std::int32_t>(t.mtime)).i(t.size);
    b.s(fs::path(keyPath).filename().string()).i(static_cast<std::int32_t>(k.mtime)).i(k.size);
    return b;
}

// Fixture for loads that write or read a cache. The language is loaded before each test, since the
// tests look up commands and keywords by name, and the load log is emptied because it outlives a
// single test and several tests check its exact size.
class Cache : public ::testing::Test {
protected:
    void SetUp() override {
        LoadLanguage();
        formvane::ClearLoadLog();
    }
    // With always left at 0 a matching cache is used in place of the text; 1 forces a parse.
    // Captured messages are dropped first, so later checks on boxes_ see this load alone.
    int LoadPictures(const std::string& text, const std::string& cache, int always = 0) {
        boxes_.clear();
        return Formvane_ReadPictureIDDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), always);
    }
    // Looks up picture ID 1, not the first record, so the texts used with it give their one
    // picture that ID. A missing picture yields "(none)", which makes a failed comparison
    // readable.
    std::string FirstPictureName() {
        CPictureData* p = nullptr;
        return Formvane_GetPictureData(&p, 1) ? p->m_fileName : std::string("(none)");
    }

    Scratch scratch_;
    platform::ScopedMessageBoxCapture boxes_;
};

TEST_F(Cache, PictureBytes) {
    // A negative ID and a name with a folder and a space check that both reach the cache
    // unchanged.
    const std::string text = scratch_.Write("PictureIDs.txt", "7, \"a.bmp\"\n-3, \"Pictures/b c.png\"\nEND\n");
    const std::string cache = scratch_.Path("PictureIDs.bin");
    ASSERT_EQ(LoadPictures(text, cache), 1);
    Bytes expected = Header(text, KeyFile());
    expected.w(2).i(7).s("a.bmp").i(-3).s("Pictures/b c.png");
    EXPECT_EQ(ReadBytes(cache), expected.b);
}

TEST_F(Cache, TextLengthsTakeTheThreePrefixForms) {
    // A long name is written in quoted pieces joined by "-".
    auto quoted = [](const std::string& s) {
        // Cuts the name into pieces of at most 5000 characters: 65534 characters become 13 full
        // pieces and one of 534.
        std::string out;
        for (size_t k = 0; k < s.size(); k += 5000) {
            if (k > 0) out += "-\n";
            out += "\"" + s.substr(k, 5000) + "\"";
        }
        return out;
    };
    // The lengths sit at the edges of the prefix forms. 254 still fits the short prefix; 255
    // equals the marker 0xFF and so needs the next form; 65534 already takes the longest form,
    // although the number itself would fit in 16 bits.
    const std::string a(254, 'a'), b(255, 'b'), c(65534, 'c');
    const std::string text =
        scratch_.Write("PictureIDs.txt", "1, " + quoted(a) + "\n2, " + quoted(b) + "\n3, " + quoted(c) + "\nEND\n");
    const std::string cache = scratch_.Path("PictureIDs.bin");
    ASSERT_EQ(LoadPictures(text, cache), 1) << Joined(boxes_);
    Bytes e = Header(text, KeyFile());
    e.w(3);
    e.i(1).u8(254);
    for (char ch : a) e.u8(ch);
    e.i(2).u8(0xFF).w(255);
    for (char ch : b) e.u8(ch);
    e.i(3).u8(0xFF).w(0xFFFF).i(65534);
    for (char ch : c) e.u8(ch);
    EXPECT_EQ(ReadBytes(cache), e.b);
    // And they come back whole from the cache.
    ASSERT_EQ(LoadPictures(text, cache), 1);
    CPictureData* p = nullptr;
    ASSERT_TRUE(Formvane_GetPictureData(&p, 3));
    EXPECT_EQ(p->m_fileName, c);
}

// A dialog file with a header, a main-spreadsheet entry of a component type,
// and one window with a line, a label and an edit whose decimals are -1.
const char* kDialogText =
    "FILE_STRUCT_VERSION, 2\n"
    "SPREADHEADER MONTHSHORT, 2, \"Jan\", \"Feb\"\n"
    "SPREADHEADER HOURLY, 0\n"
    "MAINSPREAD SITE-PARAMETERS, 3, \"Typed\", 1\n"
    "MODDLG 1000, 10, 11, -1, -2, 300, 400, 0, SITE-PARAMETERS, \"Site\", NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0\n"
    "  LINE 1, 2, 3, 4, 5, DOT, 6, 7, 8, THIN, 9, 10, 11, 2\n"
    "  LABEL \"Loc\", BOLD, RIGHT, 10, 12, 1, 2, 3, 100, 1001, 1\n"
    "  EDIT 1001, 20, 21, 5, SITE-PARAMETERS, 0, LATITUDE, 0, STD, 100, 30, 20, 80, -1, 3, \"Lat\", CENTER, -90, 0, 1,"
    " LEFT, 85, 0, \"Latitude\"\n"
    "END\n";

TEST_F(Cache, DialogBytes) {
    const std::string text = scratch_.Write("Dialogs.txt", kDialogText);
    const std::string cache = scratch_.Path("Dialogs.bin");
    boxes_.clear();
    ASSERT_EQ(Formvane_ReadDialogDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 0, 1), 1)
        << Joined(boxes_);
    // Indices and keyword properties are asked for at run time, so the expected bytes follow the
    // keyword file in use instead of repeating its numbers here.
    const int site = KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0);
    const int lat = KLOOMGetVetraKeywordIndex("LATITUDE", site, 1);
    VetraInfo info{};
    info.commandName = "SITE-PARAMETERS";
    info.keywordName = "LATITUDE";
    ASSERT_TRUE(GetVetraInfo(&info, 1));
    const int dbid = Extora_ComKeyArrToDBID(site, lat, 0);

    Bytes e = Header(text, KeyFile());
    e.i(120);
    // Each of the 120 commands has a place in the cache, and one without main-spreadsheet lists is
    // a bare 0. Leaving those zeros out would shift everything after them.
    for (int k = 1; k <= 120; ++k) {
        if (k != site) {
            e.i(0);
            continue;
        }
        // The type -1 list comes first, empty; then the type 3 list.
        e.i(2).i(-1).i(0).i(3).i(1).s("Typed").i(1);
    }
    e.w(0);                                   // spreadsheets
    e.w(2);                                   // headers
    e.i(3).w(2).s("Jan").s("Feb");            // MONTHSHORT
    e.i(6).w(0);                              // HOURLY: no texts
    e.w(0);                                   // picture placements
    e.i(1);                                   // one dialog window
    e.w(1000).w(10).i(11).i(-1).i(-2).w(1).i(300).i(400).w(0).w(site).s("Site");
    for (int k = 0; k < 2; ++k) e.w(10000).w(10000).i(0).i(0).w(0).i(0).i(0).i(0).i(0).s("");
    // Root block: root 1, nested 0, an empty condition, no nested list.
    e.w(1).w(0);
    e.w(0).w(0).w(0).i(0).i(0).i(0).i(0).i(0).w(0);
    // The cache groups a block's items by kind: controls, labels, then lines. The order in the
    // text, where LINE comes before LABEL and EDIT, is not kept.
    e.i(1);  // controls
    // The closing 0xFFFF is the decimals value -1 in 16 bits. TextAndCacheGiveTheSameStore checks
    // that it is read back as -1 and not as 65535.
    e.i(1).w(1001).w(20).w(21).i(5).w(0).w(site).w(lat).i(0).w(14).i(info.keywordType).i(info.numValues)
        .i(info.symbolType).i(0).i(0).i(0).i(100).i(30).i(20).i(80).i(0).w(0xFFFF);
    e.s("Lat").s("").s("").s("").s("").s("");
    e.w(6).i(-90).i(0).w(info.unitsIndex).w(1).w(0).i(85).i(0).s("Latitude").s("").s("");
    e.w(0).i(0).i(0).w(0).w(0).w(0).w(0).i(dbid).i(0).i(3).i(8);
    e.i(1);  // labels
    e.s("Loc").i(2).i(2).i(10).i(12).w(1).w(2).w(3).i(100).i(1001).i(1);
    e.i(1);  // lines
    e.i(1).i(2).i(3).i(4).i(5).i(2).i(6).i(7).i(8).i(1).w(9).w(10).w(11).i(2);
    // A kind without items still writes its count of 0, since the reader has no other sign that
    // the list is empty.
    e.i(0);  // rectangles
    e.i(0);  // tabbed dialogs
    EXPECT_EQ(ReadBytes(cache), e.b);
}

TEST_F(Cache, DiagramBytes) {
    const std::string text = scratch_.Write(
        "Diagrams.txt",
        "ICONINSTALL 4, 9, NONE, 1005, 1, 2, AND, SYSTEM, 1, SIZING-RATIO, 0, >, VALUE, 1.5,"
        " SYSTEM, 2, SIZING-RATIO, -1, !=, unused\n"
        "ICONCASE 1, 3, SYSTEM, 1, TYPE, 0, 1, 2, \"a\", \"b\", \"c\", \"BS_SFAN\"\n"
        "DIAGWIN -1, -1, -1, -1\n"
        "  RECT 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n"
        "  CASE ELSE\n"
        "  ENDCASE\n"
        "END\n");
    const std::string cache = scratch_.Path("Diagrams.bin");
    boxes_.clear();
    ASSERT_EQ(Formvane_ReadAirSystemDiagramDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 0), 1)
        << Joined(boxes_);
    // The same SYSTEM and TYPE or SIZING-RATIO indices stand in the install rule and in the icon
    // case, so they are looked up once here.
    const int sys = KLOOMGetVetraCommandIndex("SYSTEM", 0);
    const int ratio = KLOOMGetVetraKeywordIndex("SIZING-RATIO", sys, 1);
    const int type = KLOOMGetVetraKeywordIndex("TYPE", sys, 1);
    Bytes e = Header(text, KeyFile());
    e.i(1);  // install rules
    e.i(4).w(1).i(2).w(1);
    e.i(sys).i(1).i(ratio).i(0).i(2).i(0).i(0).f(1.5f);
    // The second condition ends in the word "unused" where the first has VALUE, 1.5. It has no
    // number of its own, and -88888 fills that place.
    e.i(sys).i(2).i(ratio).i(-1).i(5).i(4).i(0).f(-88888.0f);
    e.w(9).i(0).i(0).w(1005);
    e.i(1);  // icon-case sets
    e.i(3).i(sys).i(1).i(type).i(0).i(1).f(2.0f).s("a").s("b").s("c").s("BS_SFAN");
    e.w(0);  // spreadsheets
    e.i(1);  // diagram windows
    // The four -1 values of DIAGWIN do not share one form: the first two are expected as 0xFFFF
    // and the last two as a full -1.
    e.w(0xFFFF).w(0xFFFF).i(-1).w(0).i(-1);
    // Root block with one nested (ELSE) block.
    e.w(1).w(1).w(0).w(0).w(0).i(0).i(0).i(0).i(0).i(0).w(0);
    // The nested ELSE block is written whole, with its own four empty lists, before the lists of
    // the root block. The rectangle stands ahead of CASE in the text, so it belongs to the root
    // and comes after.
    e.i(1).w(0).w(0).w(1).w(0).w(0).i(0).i(0).i(0).i(0).i(0).w(0).i(0).i(0).i(0).i(0);
    e.i(0).i(0).i(0);  // root: controls, labels, lines
    e.i(1);
    // The rectangle's numbers are 1 to 16 in order, so a swapped or dropped field shows at once in
    // the bytes.
    for (int k = 1; k <= 13; ++k) e.i(k);
    e.w(14).w(15).w(16).i(3);
    EXPECT_EQ(ReadBytes(cache), e.b);
}

// The building-database ID of an install rule's key does not fit 16 bits:
// it comes back whole from the cache.
TEST_F(Cache, InstallRuleKeyKeepsItsWholeIdentifier) {
    const long key = ZIV_GetDatabaseID("Project:Name");
    // Guards the test itself: with a key of 65535 or less, a cache that kept only 16 bits would
    // pass unnoticed. Cut to 16 bits, 65539 for example would come back as 3.
    ASSERT_GT(key, 65535);
    const std::string text = scratch_.Write(
        "Diagrams.txt", "ICONINSTALL 4, 9, Project:Name, 3, 0, 1, 1, AND, SYSTEM, 1, TYPE, 0, =, DEFAULT\n"
                        "DIAGWIN -1, -1, -1, -1\nEND\n");
    const std::string cache = scratch_.Path("Diagrams.bin");
    // The order matters: the pass with 1 parses the text and writes the cache, and the pass with 0
    // then reads that cache. Both must give the same key.
    for (int always : {1, 0}) {
        boxes_.clear();
        ASSERT_EQ(Formvane_ReadAirSystemDiagramDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), always), 1)
            << Joined(boxes_);
        CBtnInstallInfo* b = nullptr;
        ASSERT_TRUE(Formvane_GetBtnInstallInfo(&b, 4));
        EXPECT_EQ(b->m_keyDBID, key) << always;
        EXPECT_EQ(b->m_intAfterKey, 3);
    }
    // A damaged cache leaves an entry in the log, as DamagedCacheIsReadAgainFromTheText shows, so
    // an empty log means that the second pass did not fall back to the text for that reason.
    EXPECT_TRUE(formvane::LoadLog().empty());
}

// --- staleness --------------------------------------------------------------

TEST_F(Cache, HeaderRules) {
    const std::string text = scratch_.Write("PictureIDs.txt", "1, \"one.bmp\"\nEND\n");
    const std::string cache = scratch_.Path("PictureIDs.bin");
    ASSERT_EQ(LoadPictures(text, cache), 1);
    // Taken before the first edit, as the base for the times set below.
    const FileStat original = StatOf(text);
    // Same size, same time, other content: a start from the cache keeps the
    // cached name, a parse would read the new one.
    auto edit = [&](const std::string& body, std::uint32_t mtime) {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement. Setting the time before that would be undone by the write.
        std::ofstream(text, std::ios::binary) << body;
        SetMTime(text, mtime);
    };
    // "two.bmp" is as long as "one.bmp", so with the time put back the header cannot tell the two
    // texts apart. The old name then proves that the cache was read.
    edit("1, \"two.bmp\"\nEND\n", original.mtime);
    ASSERT_EQ(LoadPictures(text, cache), 1);
    EXPECT_EQ(FirstPictureName(), "one.bmp");

    // Another case of the file name still matches.
    const std::string renamed = scratch_.Path("pictureids.TXT");
    // A rename keeps size and time, so the letter case of the name is all that differs from the
    // header.
    fs::rename(text, renamed);
    boxes_.clear();
    ASSERT_EQ(Formvane_ReadPictureIDDefinitions(nullptr, KeyFile().c_str(), renamed.c_str(), cache.c_str(), 0), 1);
    EXPECT_EQ(FirstPictureName(), "one.bmp");
    fs::rename(renamed, text);

    // One second newer: parsed, and the cache rewritten.
    SetMTime(text, original.mtime + 1);
    ASSERT_EQ(LoadPictures(text, cache), 1);
    EXPECT_EQ(FirstPictureName(), "two.bmp");
    edit("1, \"thr.bmp\"\nEND\n", original.mtime + 1);
    ASSERT_EQ(LoadPictures(text, cache), 1);
    EXPECT_EQ(FirstPictureName(), "two.bmp");  // the rewritten cache matches

    // One byte longer.
    edit("1, \"four.bmp\"\nEND\n", original.mtime + 1);
    ASSERT_EQ(LoadPictures(text, cache), 1);
    EXPECT_EQ(FirstPictureName(), "four.bmp");

    // The always-parse flag ignores the matching cache and rewrites it.
    edit("1, \"five.bmp\"\nEND\n", original.mtime + 1);
    ASSERT_EQ(LoadPictures(text, cache, 1), 1);
    EXPECT_EQ(FirstPictureName(), "five.bmp");
    // The underscore pads the name to the length of "five.bmp". Getting "five.bmp" back shows that
    // the forced parse also rewrote the cache; without that the answer would be "four.bmp".
    edit("1, \"six_.bmp\"\nEND\n", original.mtime + 1);
    ASSERT_EQ(LoadPictures(text, cache), 1);
    EXPECT_EQ(FirstPictureName(), "five.bmp");

    // A cache made with another keyword file is stale.
    const std::string otherKey = scratch_.Path("VetraKey2.bin");
    fs::copy_file(KeyFile(), otherKey);
    boxes_.clear();
    // The text still has the size and time in the header, so the keyword file's name is what
    // forces the parse, and the waiting "six_.bmp" appears.
    ASSERT_EQ(Formvane_ReadPictureIDDefinitions(nullptr, otherKey.c_str(), text.c_str(), cache.c_str(), 0), 1);
    EXPECT_EQ(FirstPictureName(), "six_.bmp");
    // ... and so is one with the same name but another time.
    const std::string sameName = scratch_.Path("VetraKey.bin");
    fs::copy_file(KeyFile(), sameName);
    SetMTime(sameName, StatOf(KeyFile()).mtime + 7);
    // Again the same length and time, so the text gives no reason for a new parse.
    edit("1, \"svn_.bmp\"\nEND\n", original.mtime + 1);
    boxes_.clear();
    ASSERT_EQ(Formvane_ReadPictureIDDefinitions(nullptr, sameName.c_str(), text.c_str(), cache.c_str(), 0), 1);
    EXPECT_EQ(FirstPictureName(), "svn_.bmp");
    EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(Cache, BothFilesMissingAreListedInOneMessage) {
    const std::string key = scratch_.Path("NoKey.bin");
    const std::string text = scratch_.Path("NoText.txt");
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        boxes_.clear();
        // Starts at 1, so the 0 expected below has to come from the call.
        int ok = 1;
        const int owner = 1;
        switch (kind) {
        case 0:
            ok = Formvane_ReadDialogDefinitions(&owner, key.c_str(), text.c_str(), "", 0, 0);
            break;
        case 1:
            ok = Formvane_ReadAirSystemDiagramDefinitions(&owner, key.c_str(), text.c_str(), "", 0);
            break;
        case 2:
            ok = Formvane_ReadPictureIDDefinitions(&owner, key.c_str(), text.c_str(), "", 0);
            break;
        default:
            ok = Formvane_ReadDefaultsFile(&owner, key.c_str(), text.c_str(), "", 0);
            break;
        }
        EXPECT_EQ(ok, 0);
        ASSERT_EQ(boxes_.requests().size(), 1u);
        // Both paths stand in one message, the keyword file first, and one box is expected instead
        // of one per file.
        EXPECT_EQ(boxes_.requests()[0].text, "The following required file(s) not found:\n   " + key + "\n   " + text);
        // The captions are in the order of the switch cases above; a new kind needs an entry in
        // both.
        const char* captions[] = {"Error Reading Vetra Dialog Definitions", "Error Reading Vetra Air System Diagram Definitions",
                                  "Error Reading Vetra Picture ID Definitions", "Error Reading Vetra Default Definitions"};
        EXPECT_EQ(boxes_.requests()[0].caption, captions[kind]);
        // The mask keeps the icon bits, so the choice of buttons does not affect the check.
        EXPECT_EQ(boxes_.requests()[0].style & platform::MB_ICONMASK, platform::MB_ICONERROR);
    }
    // Without an owner the application's caption is used.
    boxes_.clear();
    // The keyword file exists this time, so the message lists the text file alone.
    EXPECT_EQ(Formvane_ReadPictureIDDefinitions(nullptr, KeyFile().c_str(), text.c_str(), "", 0), 0);
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].caption, "");
    EXPECT_EQ(boxes_.requests()[0].text, "The following required file(s) not found:\n   " + text);
}

TEST_F(Cache, UnwritableCacheLeavesAGoodLoad) {
    const std::string text = scratch_.Write("PictureIDs.txt", "1, \"one.bmp\"\nEND\n");
    // The folder does not exist, so the cache cannot be created. The load must still succeed, with
    // one log entry naming the path, no message box and no temporary file left behind.
    const std::string cache = scratch_.Path("no-such-folder/PictureIDs.bin");
    ASSERT_EQ(LoadPictures(text, cache), 1);
    EXPECT_EQ(FirstPictureName(), "one.bmp");
    ASSERT_EQ(formvane::LoadLog().size(), 1u);
    EXPECT_NE(formvane::LoadLog()[0].find(cache), std::string::npos);
    EXPECT_TRUE(boxes_.requests().empty());
    EXPECT_FALSE(fs::exists(cache + ".tmp"));
}

TEST_F(Cache, DamagedCacheIsReadAgainFromTheText) {
    const std::string text = scratch_.Write("Dialogs.txt", kDialogText);
    const std::string cache = scratch_.Path("Dialogs.bin");
    auto load = [&]() {
        boxes_.clear();
        return Formvane_ReadDialogDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 0, 0);
    };
    ASSERT_EQ(load(), 1);
    const std::vector<std::uint8_t> good = ReadBytes(cache);
    const std::string fromText = DumpDialogs();
    // The header holds file names, so its length is computed. Damage starts right after it: with
    // the header intact the cache counts as current, and the body reader meets the damage.
    const size_t header = Header(text, KeyFile()).b.size();
    // Every cut of the body, and bytes flipped one at a time.
    for (size_t n = header; n < good.size(); n += 7) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        // Writes the first n bytes of the good cache over whatever the previous load left there;
        // at the first n the body is empty.
        std::ofstream(cache, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(n));
        formvane::ClearLoadLog();
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(formvane::LoadLog().size(), 1u);
        EXPECT_EQ(DumpDialogs(), fromText);
    }
    for (size_t n = header; n < good.size(); n += 11) {
        std::vector<std::uint8_t> bad = good;
        // XOR with a nonzero value always changes the byte, and each round starts from a fresh
        // copy, so exactly one byte is wrong.
        bad[n] ^= 0xA5;
        std::ofstream(cache, std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
        // The store is not compared here, because a flipped byte may still form a valid body with
        // another value, which is then loaded as it stands.
        EXPECT_EQ(load(), 1);  // either read or reparsed; never a crash
    }
}

TEST_F(Cache, TextAndCacheGiveTheSameStore) {
    {
        const std::string text = scratch_.Write("Dialogs.txt", kDialogText);
        const std::string cache = scratch_.Path("Dialogs.bin");
        // Forces a parse that writes the cache; the later load with 0 reads it back.
        ASSERT_EQ(Formvane_ReadDialogDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 1, 0), 1);
        const std::string fromText = DumpDialogs();
        CSKDlgWin* w = nullptr;
        ASSERT_TRUE(Formvane_GetDialogWindow(&w, 1000));
        ASSERT_EQ(w->m_root.m_controls.GetAt(0)->m_decimals, -1);
        ASSERT_EQ(Formvane_ReadDialogDefinitions(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 0, 0), 1);
        EXPECT_TRUE(formvane::LoadLog().empty());
        // The window is fetched again because the second load fills the store anew, and the
        // pointer from the first load must not be relied on.
        ASSERT_TRUE(Formvane_GetDialogWindow(&w, 1000));
        EXPECT_EQ(w->m_root.m_controls.GetAt(0)->m_decimals, -1);
        EXPECT_EQ(DumpDialogs(), fromText);
    }
    {
        // Set number 0 selects the command's first keyword set, and the record gives a value to
        // each of the fields that ReadDefaultsFile fills, so a field lost in the cache would show
        // in the dump if the dump prints it.
        const std::string text = scratch_.Write("Defaults.txt", "SITE-PARAMETERS, 0, LATITUDE, \"Latitude\", 1, 2, 3, 4, \"x\"\nEND\n");
        const std::string cache = scratch_.Path("Defaults.bin");
        ASSERT_EQ(Formvane_ReadDefaultsFile(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 1), 1);
        const std::string fromText = DumpDefaults();
        ASSERT_EQ(Formvane_ReadDefaultsFile(nullptr, KeyFile().c_str(), text.c_str(), cache.c_str(), 0), 1);
        EXPECT_TRUE(formvane::LoadLog().empty());
        EXPECT_EQ(DumpDefaults(), fromText);
    }
}

}  // namespace
