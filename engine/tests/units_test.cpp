// Numbered units: record framing (with continued records built by hand from
// the framing rules), damaged and truncated files, OPEN statuses, positioning
// and the ASA listing.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/fortio/units.h"
#include "test_util.h"

using namespace engine;
using namespace engine::fortio;
namespace fs = std::filesystem;

namespace {

// Shifting out the low byte first makes the file bytes independent of the host's byte order: 8
// becomes 08 00 00 00.
void putLE(std::string& s, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
}

// Frames data as one segment: length word, bytes, the same length word again. The top bit of both
// words says that the record goes on in the next segment, so "ABCD" with continued set is framed
// by 0x80000004. Data must therefore stay below 2^31 bytes.
void segment(std::string& s, const std::string& data, bool continued) {
    std::uint32_t len = static_cast<std::uint32_t>(data.size()) | (continued ? 0x80000000u : 0u);
    putLE(s, len);
    s += data;
    putLE(s, len);
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The default status Old suits files a test has prepared by hand; tests that let the unit create
// its file pass New or Replace.
OpenOptions unformatted(const fs::path& p, Status st = Status::Old) {
    OpenOptions s;
    s.file = p.string();
    s.status = st;
    s.form = Form::Unformatted;
    return s;
}

std::string asString(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Gives each test its own unit table and an empty folder. TearDown closes the units before it
// deletes the folder, so a test may end, or stop at a failed ASSERT, with units still open.
class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::freshDir("units"); }
    void TearDown() override {
        io.closeAll();
        fs::remove_all(dir);
    }
    UnitTable io;
    fs::path dir;
};

}  // namespace

TEST_F(UnitsTest, ContinuedRecordsAreJoinedAndWrittenWithTheFlag) {
    // Hand-built: one record in three segments (4 + 8 + 2 bytes), then a plain one.
    std::string bytes;
    segment(bytes, "ABCD", true);
    segment(bytes, "EFGHIJKL", true);
    segment(bytes, "MN", false);
    segment(bytes, "xyz", false);
    writeFile(dir / "seg.bin", bytes);
    io.open(1, unformatted(dir / "seg.bin"));
    std::vector<std::uint8_t> rec;
    ASSERT_TRUE(io.readRecord(1, rec));
    EXPECT_EQ(asString(rec), "ABCDEFGHIJKLMN");
    ASSERT_TRUE(io.readRecord(1, rec));
    EXPECT_EQ(asString(rec), "xyz");
    // Reaching the end returns false and does not count as a record, so the two backspaces below
    // land before "xyz" and then before the joined record.
    EXPECT_FALSE(io.readRecord(1, rec));
    // BACKSPACE steps over whole records, segments and all.
    io.backspace(1);
    io.backspace(1);
    ASSERT_TRUE(io.readRecord(1, rec));
    EXPECT_EQ(asString(rec), "ABCDEFGHIJKLMN");
    io.close(1);

    // Our writer with a segment length of 4 bytes gives exactly this framing.
    OpenOptions w = unformatted(dir / "ours.bin", Status::New);
    // Ten bytes split into 4 + 4 + 2, with the continuation flag on the first two segments. The
    // limit counts data bytes, not the length words around them.
    w.segmentBytes = 4;
    io.open(2, w);
    io.writeRecord(2, "ABCDEFGHIJ", 10);
    // An empty record still gets its framing, two zero length words, and so takes 8 bytes in the
    // file.
    io.writeRecord(2, "", 0);
    io.close(2);
    std::string expected;
    segment(expected, "ABCD", true);
    segment(expected, "EFGH", true);
    segment(expected, "IJ", false);
    segment(expected, "", false);
    EXPECT_EQ(test::slurp(dir / "ours.bin"), expected);

    // Without a segment length every record is one segment.
    io.open(3, unformatted(dir / "whole.bin", Status::New));
    // 1250 words of 4 bytes make 5000 data bytes. With the two length words the file has 5008
    // bytes, and the trailing word starts at 4 + 5000 = 5004.
    std::vector<Word> words(1250, Word::fromI(-1));
    io.writeRecord(3, words);
    io.close(3);
    std::string whole = test::slurp(dir / "whole.bin");
    ASSERT_EQ(whole.size(), 5008u);
    std::uint32_t lead, trail;
    std::memcpy(&lead, whole.data(), 4);
    std::memcpy(&trail, whole.data() + 5004, 4);
    EXPECT_EQ(lead, 5000u);
    EXPECT_EQ(trail, 5000u);
}

// Builds damaged files from one sound image and checks that the records before the damage still
// read, and that the error then names the file, the record and the kind of damage. The sound image
// has 42 bytes: a 16-byte first record, then a second one of 16 + 10 bytes in two segments.
TEST_F(UnitsTest, DamagedAndTruncatedFilesGiveClearErrors) {
    std::string good;
    segment(good, "ABCDEFGH", false);
    segment(good, "12345678", true);
    segment(good, "90", false);
    struct C { std::string name; std::string bytes; int goodRecords; std::string needle; };
    std::string mismatch;
    putLE(mismatch, 8);
    mismatch += "ABCDEFGH";
    putLE(mismatch, 9);
    // The top bit is clear, so this is a plain length of nearly 2 GB with just four bytes behind
    // it. The reader has to report it as running past the end of the file.
    std::string huge;
    putLE(huge, 0x7fffff00u);
    huge += "abcd";
    std::vector<C> cases = {
        {"mismatch", mismatch, 0, "length words differ"},
        {"huge", huge, 0, "runs past the end"},
        {"contonly", good.substr(0, 16 + 16), 1, "record ends inside its segments"},
    };
    // Every cut inside the file after the first record.
    for (std::size_t cut = 17; cut < good.size(); ++cut)
        cases.push_back({"cut" + std::to_string(cut), good.substr(0, cut), 1, "truncated"});
    // Cuts 0 and 16 are left out of the loops because they are not damage: an empty file and a
    // file with exactly one whole record both end cleanly.
    for (std::size_t cut = 1; cut < 16; ++cut)
        cases.push_back({"head" + std::to_string(cut), good.substr(0, cut), 0, "truncated"});
    for (const auto& c : cases) {
        fs::path p = dir / (c.name + ".bin");
        writeFile(p, c.bytes);
        io.open(4, unformatted(p));
        std::vector<std::uint8_t> rec;
        for (int k = 0; k < c.goodRecords; ++k) ASSERT_TRUE(io.readRecord(4, rec)) << c.name;
        try {
            io.readRecord(4, rec);
            // Reached whether the read returned true or false, since a damaged record must not
            // pass for data or for a normal end of file.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.kind(), IoError::Damaged) << c.name;
            std::string what = e.what();
            EXPECT_NE(what.find(p.string()), std::string::npos) << what;
            // Record numbers in messages count from 1, so after one good record the damaged one is
            // "record 2". A record in several segments counts once.
            EXPECT_NE(what.find("record " + std::to_string(c.goodRecords + 1)), std::string::npos) << what;
            EXPECT_NE(what.find(c.needle), std::string::npos) << c.name << ": " << what;
        }
        io.close(4);
    }
}

// The same bytes read from a unit in memory as from the file, errors naming
// the unit's name and the record; a memory unit written to and closed with
// deletion leaves the file of that name alone.
TEST_F(UnitsTest, MemoryUnitsReadAndWriteAsFiles) {
    std::string good;
    segment(good, "ABCDEFGH", false);
    segment(good, "12345678", true);
    segment(good, "90", false);
    // The 20 extra bytes are a whole 16-byte record and a lone leading length word. Both readers
    // should thus deliver three records and then fail in the fourth.
    const std::string bytes = good + good.substr(0, 20);
    const fs::path p = dir / "m.bin";
    writeFile(p, bytes);
    // Collects records until the end or an error. The result is the error text, or an empty string
    // for a clean end; records read before an error stay in the vector.
    auto readAll = [&](std::vector<std::string>& records) -> std::string {
        std::vector<std::uint8_t> rec;
        try {
            while (io.readRecord(4, rec)) records.push_back(asString(rec));
        } catch (const IoError& e) {
            return e.what();
        }
        return "";
    };
    io.open(4, unformatted(p));
    std::vector<std::string> fromFile, fromMemory;
    const std::string fileError = readAll(fromFile);
    io.close(4);
    OpenOptions o = unformatted(p);
    o.action = Action::Read;
    io.openMemory(4, o, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const std::string memoryError = readAll(fromMemory);
    EXPECT_EQ(fromMemory, fromFile);
    // Without this check the comparison below would also pass if neither source reported an error.
    EXPECT_FALSE(fileError.empty());
    EXPECT_EQ(memoryError, fileError);
    EXPECT_EQ(io.fileName(4), p.string());
    io.close(4);

    OpenOptions w = unformatted(p, Status::Replace);
    // The unit starts with no bytes although a file of that name exists on disk; the single record
    // read back below shows that nothing came from that file.
    io.openMemory(5, w, {});
    io.writeRecord(5, "xyz", 3);
    io.rewind(5);
    std::vector<std::uint8_t> rec;
    ASSERT_TRUE(io.readRecord(5, rec));
    EXPECT_EQ(asString(rec), "xyz");
    EXPECT_FALSE(io.readRecord(5, rec));
    // The second argument asks for deletion at close.
    io.close(5, true);
    EXPECT_TRUE(fs::exists(p));
}

// The steps build on each other: each open meets the file as the step before left it, so their
// order matters.
TEST_F(UnitsTest, OpenStatuses) {
    const fs::path p = dir / "f.txt";
    OpenOptions s;
    s.file = p.string();
    s.status = Status::Old;
    // The file does not exist yet, which status Old must refuse.
    EXPECT_THROW(io.open(1, s), IoError);
    s.status = Status::New;
    io.open(1, s);
    io.writeLine(1, "one");
    io.close(1);
    EXPECT_THROW(io.open(1, s), IoError) << "NEW on an existing file";
    s.status = Status::Unknown;
    // Append places the unit after "one", so the next write adds a line instead of replacing the
    // first.
    s.position = Position::Append;
    io.open(1, s);
    io.writeLine(1, "two");
    io.close(1);
    EXPECT_EQ(test::slurp(p), "one\r\ntwo\r\n");
    // AsIs on a newly opened unit starts at the first record, so the read returns "one" and the
    // write then replaces "two".
    s.position = Position::AsIs;
    io.open(1, s);
    EXPECT_EQ(io.readLine(1).value(), "one");
    io.writeLine(1, "TWO");  // a WRITE makes its record the last
    io.close(1);
    EXPECT_EQ(test::slurp(p), "one\r\nTWO\r\n");
    // Replace empties an existing file even if nothing is written before the close.
    s.status = Status::Replace;
    io.open(1, s);
    io.close(1);
    EXPECT_EQ(test::slurp(p), "");
    s.status = Status::Old;
    s.file = dir.string();
    EXPECT_THROW(io.open(1, s), IoError) << "a folder is not a file";
    s.file = (dir / "missing" / "x").string();
    s.status = Status::Unknown;
    // The parent folder is missing and the access is read-only, so even status Unknown has nothing
    // to open and must not pass over it quietly.
    s.action = Action::Read;
    try {
        io.open(1, s);
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_EQ(e.kind(), IoError::OpenFailed);
        EXPECT_NE(std::string(e.what()).find(s.file), std::string::npos);
    }
    // A failed open must leave the unit number unconnected.
    EXPECT_FALSE(io.isOpen(1));
    EXPECT_THROW(io.writeLine(9, "x"), IoError) << "unit not open";
}

// Both a write and an ENDFILE would change the file, so both must throw. The file is compared
// while the unit is still open, and its single line feed shows that the content was not rewritten
// with other line ends.
TEST_F(UnitsTest, ReadOnlyUnitRefusesWrites) {
    writeFile(dir / "r.txt", "a\n");
    OpenOptions s;
    s.file = (dir / "r.txt").string();
    s.status = Status::Old;
    s.action = Action::Read;
    io.open(1, s);
    EXPECT_THROW(io.writeLine(1, "b"), IoError);
    EXPECT_THROW(io.endfile(1), IoError);
    EXPECT_EQ(test::slurp(dir / "r.txt"), "a\n");
}

TEST_F(UnitsTest, FormattedRewindBackspaceEndfileAndLineEnds) {
    // Three line ends in one file: CR LF, a bare LF, and none at all on the last line. Each line
    // must come back without its line end.
    writeFile(dir / "m.txt", "first\r\nsecond\nthird");
    OpenOptions s;
    s.file = (dir / "m.txt").string();
    s.status = Status::Old;
    io.open(1, s);
    EXPECT_EQ(io.readLine(1).value(), "first");
    EXPECT_EQ(io.readLine(1).value(), "second");
    io.backspace(1);
    EXPECT_EQ(io.readLine(1).value(), "second");
    EXPECT_EQ(io.readLine(1).value(), "third");
    EXPECT_FALSE(io.readLine(1).has_value());
    // After the failed read at the end, one BACKSPACE returns to the start of "third", even though
    // that line has no line end.
    io.backspace(1);
    EXPECT_EQ(io.readLine(1).value(), "third");
    io.rewind(1);
    EXPECT_EQ(io.readLine(1).value(), "first");
    // ENDFILE cuts the file at the current position, just after "first". The later lines are gone,
    // and the CR LF that was already there stays.
    io.endfile(1);
    EXPECT_FALSE(io.readLine(1).has_value());
    io.close(1);
    EXPECT_EQ(test::slurp(dir / "m.txt"), "first\r\n");
}

TEST_F(UnitsTest, UnformattedPositioningOnScratch) {
    OpenOptions s;
    s.status = Status::Scratch;
    s.form = Form::Unformatted;
    io.open(3, s);
    EXPECT_EQ(io.fileName(3), "");
    for (int k = 1; k <= 3; ++k) {
        // Record k holds k words, so its size identifies it: 4, 8 and 12 bytes. After two
        // backspaces from the end, the next record must be the one of 8 bytes.
        std::vector<Word> w(static_cast<std::size_t>(k), Word::fromI(k));
        io.writeRecord(3, w);
    }
    io.backspace(3);
    io.backspace(3);
    std::vector<std::uint8_t> rec;
    ASSERT_TRUE(io.readRecord(3, rec));
    EXPECT_EQ(rec.size(), 8u);
    // The position is after record 2, so ENDFILE drops record 3. That leaves exactly two records
    // for the skips below.
    io.endfile(3);
    EXPECT_FALSE(io.readRecord(3, rec));
    io.rewind(3);
    EXPECT_TRUE(io.skipRecord(3));
    EXPECT_TRUE(io.skipRecord(3));
    EXPECT_FALSE(io.skipRecord(3));
    // A write after reading makes that record the last.
    io.rewind(3);
    ASSERT_TRUE(io.readRecord(3, rec));
    // Written after record 1, this takes the place of record 2, so the unit then holds two
    // records, the second being "zz".
    io.writeRecord(3, "zz", 2);
    io.rewind(3);
    ASSERT_TRUE(io.readRecord(3, rec));
    ASSERT_TRUE(io.readRecord(3, rec));
    EXPECT_EQ(asString(rec), "zz");
    EXPECT_FALSE(io.readRecord(3, rec));
    EXPECT_THROW(io.writeLine(3, "text"), IoError) << "formatted write on an unformatted unit";
}

// Records far larger in all than a stream's buffer: written, read back,
// stepped over backwards and cut by a write in the middle, on a named file
// (its bytes on disk after the close are the framing rules' 4 + n + 4 a
// record) and on a scratch unit.
TEST_F(UnitsTest, LargeFilesKeepTheirRecordsAcrossTheStreamBuffer) {
    constexpr int kRecords = 40;
    auto bytesOf = [](int k) { return static_cast<std::size_t>(1000 + 977 * k); };  // 1 kB .. 39 kB
    // The fill letter repeats after 26 records, but each record also has its own length, so a
    // mix-up between any two would show.
    auto record = [&](int k) { return std::string(bytesOf(k), static_cast<char>('a' + k % 26)); };
    const fs::path named = dir / "large.bin";
    for (const bool scratch : {false, true}) {
        SCOPED_TRACE(scratch ? "scratch" : "named");
        // Replace lets the named pass start empty; the scratch pass below discards these options,
        // file name included.
        OpenOptions o = unformatted(named, Status::Replace);
        if (scratch) {
            o = OpenOptions{};
            o.status = Status::Scratch;
            o.form = Form::Unformatted;
        }
        io.open(7, o);
        std::size_t total = 0;
        for (int k = 0; k < kRecords; ++k) {
            const std::string r = record(k);
            io.writeRecord(7, r.data(), r.size());
            total += r.size() + 8;
        }
        // Guards the purpose of the test: the sizes and framing add up to 802,380 bytes, and
        // shrinking the records could bring them back within a buffer.
        ASSERT_GT(total, 700'000u);
        io.rewind(7);
        std::vector<std::uint8_t> got;
        for (int k = 0; k < kRecords; ++k) {
            ASSERT_TRUE(io.readRecord(7, got)) << k;
            ASSERT_EQ(asString(got), record(k)) << k;
        }
        EXPECT_FALSE(io.readRecord(7, got));
        // Back over the last ten, then the one before them again.
        for (int k = 0; k < 11; ++k) io.backspace(7);
        ASSERT_TRUE(io.readRecord(7, got));
        EXPECT_EQ(asString(got), record(kRecords - 11));
        // A write after record 12 makes it the last: the file ends there.
        io.rewind(7);
        for (int k = 0; k < 12; ++k) ASSERT_TRUE(io.readRecord(7, got));
        io.writeRecord(7, "end", 3);
        io.rewind(7);
        for (int k = 0; k < 12; ++k) {
            ASSERT_TRUE(io.readRecord(7, got));
            ASSERT_EQ(asString(got), record(k)) << k;
        }
        ASSERT_TRUE(io.readRecord(7, got));
        EXPECT_EQ(asString(got), "end");
        EXPECT_FALSE(io.readRecord(7, got));
        io.close(7);
        if (!scratch) {
            // The new last record takes 3 + 8 bytes, and the twelve kept ones 76,578, so the file
            // must be 76,589 bytes long. Longer would mean that old records were left behind the
            // cut.
            std::size_t cut = 3 + 8;
            for (int k = 0; k < 12; ++k) cut += bytesOf(k) + 8;
            EXPECT_EQ(fs::file_size(named), cut);
        }
    }
}

// The first character of a record controls the paper and is removed: "1" starts a page with a form
// feed, a blank gives single spacing, "0" adds a blank line, and "+" prints over the previous line
// after a bare carriage return. What ends a line thus depends on the record that follows it.
TEST_F(UnitsTest, AsaListingBecomesPagedText) {
    OpenOptions s;
    s.file = (dir / "R.SIM").string();
    s.status = Status::Replace;
    s.carriage = Carriage::Asa;
    io.open(16, s);
    io.writeLine(16, "1PAGE ONE");
    io.writeLine(16, " line two");
    io.writeLine(16, "0after blank");
    io.writeLine(16, "+____");
    // An empty record has no control character and comes out as a blank line.
    io.writeLine(16, "");
    io.writeLine(16, "1PAGE TWO");
    // An asterisk is not a control character here, so the record is single spaced and keeps all
    // five.
    io.writeLine(16, "*****");
    io.close(16);
    EXPECT_EQ(test::slurp(dir / "R.SIM"),
              "\fPAGE ONE\r\nline two\r\n\r\nafter blank\r____\r\n\r\n\fPAGE TWO\r\n*****\r\n");
    // Paged text no longer matches the records one to one, and BACKSPACE on such a unit throws.
    // The text is compared before this, as reopening with Replace empties the file.
    EXPECT_THROW(
        {
            io.open(16, s);
            io.backspace(16);
        },
        IoError);
}

TEST_F(UnitsTest, FormattedWriteAndReadThroughFormats) {
    OpenOptions s;
    s.file = (dir / "t.txt").string();
    s.status = Status::Replace;
    s.crlf = false;
    io.open(7, s);
    // The slash ends the first record, so one call writes two lines. I4 gives "  42" and F8.2
    // gives "    3.25", each line after the blank from 1X; A without a width writes the four
    // characters as they are.
    io.write(7, "(1X,I4,F8.2/1X,A)", {42, 3.25f, std::string_view("name")});
    io.rewind(7);
    std::int32_t i = 0;
    float x = 0;
    std::string name;
    // A6 asks for more characters than the line has left after 1X, and the missing two are filled
    // with blanks, hence "name  " below.
    ASSERT_TRUE(io.read(7, Format::parse("(1X,I4,F8.2/1X,A6)"), {&i, &x, CharTarget{&name, 6}}));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(x, 3.25f);
    EXPECT_EQ(name, "name  ");
    EXPECT_FALSE(io.read(7, Format::parse("(I4)"), {&i})) << "end of file";
    io.close(7);
    EXPECT_EQ(test::slurp(dir / "t.txt"), "   42    3.25\n name\n");
}

// The file exists on disk in upper case. Asking for it in lower case must find it, and fileName
// must then report the spelling on disk, not the one asked for.
TEST_F(UnitsTest, NamesNeedAFolderAcceptBackslashesAndIgnoreCase) {
    writeFile(dir / "HDRFIL.BIN", "");
    OpenOptions s;
    s.status = Status::Old;
    s.action = Action::Read;
    s.form = Form::Unformatted;
    s.file = "HDRFIL.BIN";
    EXPECT_THROW(io.open(1, s), IoError) << "a bare name is never opened in the current directory";
    s.file = (dir / "hdrfil.bin").string();
    io.open(1, s);
    EXPECT_EQ(io.fileName(1), (dir / "HDRFIL.BIN").string());
    std::string back = dir.string();
    for (char& c : back)
        if (c == '/') c = '\\';
    // Separators and letter case both differ from the path on disk. Unit 1 still has the file
    // open, so this also opens one file for reading on two units.
    s.file = back + "\\HdrFil.Bin";
    io.open(2, s);
    EXPECT_EQ(io.fileName(2), (dir / "HDRFIL.BIN").string());
}

// A record read as words is cut into groups of four bytes: the 8 bytes here give an integer 7,
// stored low byte first, and the text "TEXT".
TEST_F(UnitsTest, RecordsAsWords) {
    std::string bytes;
    std::string data;
    putLE(data, 7);
    data += "TEXT";
    segment(bytes, data, false);
    // Three bytes are not a whole number of words. The framing itself is sound, so the error comes
    // from the reading as words.
    segment(bytes, "odd", false);
    writeFile(dir / "w.bin", bytes);
    io.open(1, unformatted(dir / "w.bin"));
    std::vector<Word> w;
    ASSERT_TRUE(io.readRecord(1, w));
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].i(), 7);
    EXPECT_EQ(w[1].txt(), "TEXT");
    try {
        io.readRecord(1, w);
        ADD_FAILURE() << "odd record accepted";
    } catch (const IoError& e) {
        EXPECT_EQ(e.kind(), IoError::Damaged);
        EXPECT_NE(std::string(e.what()).find("record 2"), std::string::npos) << e.what();
    }
    // The refused record has been passed all the same, so the next read finds the end of the file
    // and does not fail on it again.
    EXPECT_FALSE(io.readRecord(1, w));
}
