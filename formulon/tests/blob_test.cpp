// The blob: exact bytes, sizes and the size limit, appending, round trips,
// damaged blobs, and an independent Python decoder reading blobs the library
// wrote.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Checks the blob functions from both sides: texts are parsed into lists, written as bytes,
// compared with hand-worked hex and sizes, then read back and evaluated. Damage is made by
// patching bytes of a good blob at known offsets. A separate Python script, started as a child
// process, reads the same bytes to confirm the layout. The host state is shared between tests, so
// it is reset before each one.
class Blob : public ::testing::Test {
protected:
    void SetUp() override { ft::resetHost(); }
};

// The writer allocates the blob and the caller frees it. When it refuses, blob stays null and size
// is 0, so the result is an empty vector and free(nullptr) does nothing.
std::vector<unsigned char> blobOf(ExpParsedList** list) {
    int* blob = nullptr;
    int size = 0;
    EXPECT_TRUE(ExpParsedToBlob(list, &blob, &size));
    // The size counts bytes while blob points to ints, so the cast has to come before the
    // addition.
    std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(blob),
                                     reinterpret_cast<unsigned char*>(blob) + size);
    std::free(blob);
    return bytes;
}

// EXPECT does not stop the helper: after a parse error the test is marked failed and whatever list
// was built is still written.
std::vector<unsigned char> blobOf(const char* text) {
    ft::Parsed p;
    ft::parseInto(p, text);
    EXPECT_EQ(p.error.code, 0) << text;
    return blobOf(&p.list);
}

// Stores v with its lowest byte first, as the blob does. Going through unsigned keeps the shifts
// well defined for negative values: -1 becomes ff ff ff ff. The vector must already hold at + 4
// bytes.
void put32(std::vector<unsigned char>& b, std::size_t at, int v) {
    auto u = static_cast<unsigned>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

TEST_F(Blob, BytesAreExact) {
    // The header is the total size and the node count, and a node takes 24 bytes. So "1" gives 8 +
    // 24 = 32, written 20000000. A text adds a 4-byte length and its characters without a final
    // zero: "abc" gives 8 + 24 + 4 + 3 = 39, written 27000000.
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"1",
         "20000000" "01000000"
         "01000000" "00000000" "000000000000f03f" "00000000" "00000000"},
        {"\"abc\"",
         "27000000" "01000000"
         "02000000" "00000000" "0000000000000000" "00000000" "00000000" "03000000" "616263"},
        {"sqrt(4)",
         "38000000" "02000000"
         "01000000" "00000000" "0000000000001040" "00000000" "00000000"
         "07000000" "00000000" "00000000" "10000000" "01000000" "00000000"},
        {"default",
         "20000000" "01000000"
         "04000000" "00000000" "000000000000f03f" "00000000" "00000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ft::hex(blobOf(c.text)), c.hex) << c.text;
}

TEST_F(Blob, EmptyListHasSizeEightAndRebuildsToNoList) {
    ExpParsedList* none = nullptr;
    // Starting at -1 shows that the call really wrote the size.
    int size = -1;
    EXPECT_TRUE(ExpGetBlobSize(&none, &size));
    EXPECT_EQ(size, 8);
    std::vector<unsigned char> bytes = blobOf(&none);
    EXPECT_EQ(ft::hex(bytes), "0800000000000000");
    // With a node count of 0 the reader succeeds without allocating a list, so the pointer stays
    // null. The count and delete calls below must accept both a null list and a null pointer to
    // the list.
    EXPECT_TRUE(ExpBlobToParsed(&none, reinterpret_cast<const int*>(bytes.data())));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ParsedListCount(&none), 0);
    EXPECT_EQ(ParsedListCount(nullptr), 0);
    EXPECT_TRUE(ExpDeleteParsed(&none));
    EXPECT_TRUE(ExpDeleteParsed(nullptr));
}

TEST_F(Blob, SizeLimitOf16384BytesBindsOnlyParsedToBlob) {
    // One text node of n characters: 8 + 24 + 4 + n bytes.
    for (int n : {16348, 16349}) {
        // 36 + 16348 is 16384, the largest size accepted; one more character gives 16385 and is
        // refused.
        std::string text = "\"" + std::string(n, 'x') + "\"";
        ft::Parsed p;
        ft::parseInto(p, text.c_str());
        int size = 0;
        ExpGetBlobSize(&p.list, &size);
        // The size query has no limit, so it also answers for the text that the allocating writer
        // refuses.
        EXPECT_EQ(size, 36 + n);
        // The address is only compared and never dereferenced or freed on the refused path.
        int* blob = reinterpret_cast<int*>(0x1);  // must stay untouched when refused
        int got = -1;
        bool ok = ExpParsedToBlob(&p.list, &blob, &got);
        if (n == 16348) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(got, 16384);
            std::free(blob);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(got, 0);
            EXPECT_EQ(blob, reinterpret_cast<int*>(0x1));
            // Rounds up to whole ints: 16385 bytes need (16385 + 3) / 4 = 4097 ints. The caller
            // supplies this buffer, and this way of writing is not bound by the limit.
            std::vector<int> buffer((size + 3) / 4);
            EXPECT_TRUE(ExpMakeBlob(&p.list, buffer.data(), size));
            EXPECT_EQ(buffer[0], 16385);
            EXPECT_EQ(buffer[1], 1);
            ExpParsedList* back = nullptr;
            EXPECT_TRUE(ExpBlobToParsed(&back, buffer.data()));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(std::strlen(back->first->value.text), 16349u);
            ExpDeleteParsed(&back);
        }
    }
}

TEST_F(Blob, MakeBlobRefusesASmallBuffer) {
    ft::Parsed p;
    ft::parseInto(p, "1 + 2");
    int size = 0;
    ExpGetBlobSize(&p.list, &size);
    EXPECT_EQ(size, 8 + 3 * 24);
    // The fill pattern makes a write by a refused call visible. 64 ints are 256 bytes, enough for
    // the size of 200 used further down.
    std::vector<int> buffer(64, 0x55555555);
    EXPECT_FALSE(ExpMakeBlob(&p.list, buffer.data(), size - 1));
    EXPECT_EQ(buffer[0], 0x55555555);
    EXPECT_FALSE(ExpMakeBlob(&p.list, nullptr, size));
    // A larger size goes into the header; readers stop after the count.
    EXPECT_TRUE(ExpMakeBlob(&p.list, buffer.data(), 200));
    EXPECT_EQ(buffer[0], 200);
    ExpParsedList* back = nullptr;
    ExpError e{};
    // The header's 200 lies within the 256 bytes given, and the three nodes end at byte 80. The
    // gap after them is no damage.
    EXPECT_TRUE(ExpBlobToParsedChecked(&back, buffer.data(), 256, &e));
    EXPECT_EQ(ft::dump(back), "1 2 +");
    ExpDeleteParsed(&back);
}

TEST_F(Blob, ReadingAppendsToAnExistingList) {
    ft::Parsed p;
    ft::parseInto(p, "1 + 2");
    std::vector<unsigned char> more = blobOf("\"t\" + 3");
    EXPECT_TRUE(ExpBlobToParsed(&p.list, reinterpret_cast<const int*>(more.data())));
    EXPECT_EQ(p.dump(), "1 2 + \"t\" 3 +");
    EXPECT_EQ(ParsedListCount(&p.list), 6);
    // Among six nodes the third is reached both by two steps forward from the first and by three
    // steps back from the last. This proves that next and prev are joined across the seam between
    // old and new nodes.
    EXPECT_EQ(p.list->last->prev->prev->prev, p.list->first->next->next);
}

TEST_F(Blob, RoundTripGivesTheSameListAndValue) {
    // Between them the texts cover plain operators, both control forms, host names and functions,
    // a table call, the error function and empty texts.
    const char* texts[] = {
        "2 ** 3 ** 2",
        "if (a < 2) then \"small\" + ftoa(a) else \"big\" endif",
        "switch b case 1: 10 case 2: 20 default: 30 endswitch * 0.1",
        "Global(1, 2) + T(3, 4) + mod(-7, 2)",
        "1 error(3, 4, \"m\")",
        "strupper(\"\") + \"\"",
    };
    for (const char* text : texts) {
        ft::Parsed p;
        ft::parseInto(p, text);
        ASSERT_EQ(p.error.code, 0) << text;
        std::vector<unsigned char> bytes = blobOf(&p.list);
        ExpParsedList* back = nullptr;
        ASSERT_TRUE(ExpBlobToParsed(&back, reinterpret_cast<const int*>(bytes.data())));
        EXPECT_EQ(ft::dump(back), p.dump()) << text;
        // Equal dumps show equal nodes; evaluating both lists also shows that the rebuilt one
        // works, including its links and argument counts.
        EXPECT_EQ(ft::evalList(&back).describe(), ft::evalList(&p.list).describe()) << text;
        // Writing the rebuilt list again must give identical bytes, so nothing was lost or
        // normalised on the way.
        std::vector<unsigned char> again = blobOf(&back);
        EXPECT_EQ(again, bytes) << text;
        ExpDeleteParsed(&back);
    }
}

TEST_F(Blob, TextStopsAtAZeroByte) {
    std::vector<unsigned char> b = blobOf("\"abcd\"");
    // Offset 38 is the third character: 8 header bytes, 24 node bytes, 4 length bytes, then two
    // characters. The stored length stays 4, so the blob is still well formed.
    b[8 + 24 + 4 + 2] = 0;  // "ab\0d"
    ExpParsedList* back = nullptr;
    ExpError e{};
    ASSERT_TRUE(ExpBlobToParsedChecked(&back, b.data(), static_cast<int>(b.size()), &e));
    EXPECT_STREQ(back->first->value.text, "ab");
    ExpDeleteParsed(&back);
}

TEST_F(Blob, DamagedBlobsAreRefusedAndLeaveTheListAlone) {
    // The nodes start at offsets 8, 39, 63 and 87: the text, the number 4, sqrt and the addition.
    // The patches and the offsets in the messages below depend on this layout, so changing the
    // text means reworking them.
    const std::vector<unsigned char> good = blobOf("\"abc\" + sqrt(4)");  // 8 + 31 + 24 + 24 + 24
    ASSERT_EQ(good.size(), 111u);
    struct Damage {
        const char* what;
        std::vector<unsigned char> bytes;
        int bufferSize;  // -1: the size of bytes
        const char* message;
    };
    std::vector<Damage> cases;
    // Works on a fresh copy of the good blob, so one case's damage does not carry over into the
    // next.
    auto with = [&](const char* what, auto change, const char* message, int bufferSize = -1) {
        std::vector<unsigned char> b = good;
        change(b);
        cases.push_back({what, b, bufferSize, message});
    };
    with("short buffer", [](auto& b) { b.resize(5); }, "Damaged expression blob: 5 bytes, shorter than its header");
    with("size below header", [](auto& b) { put32(b, 0, 7); }, "Damaged expression blob: size 7 below the header size");
    with("size beyond buffer", [](auto& b) { put32(b, 0, 112); },
         "Damaged expression blob: size 112 beyond the 111 bytes given");
    with("negative count", [](auto& b) { put32(b, 4, -1); }, "Damaged expression blob: node count -1");
    // The four real nodes end at 111, so a fifth would start exactly at the end with no bytes
    // left.
    with("count too large", [](auto& b) { put32(b, 4, 5); },
         "Damaged expression blob: node 5 at offset 111 passes size 111");
    // The header is lowered along with the buffer, so the size check passes and the fault shows up
    // at the last node, which needs bytes 87 to 110.
    with("truncated", [](auto& b) { b.resize(100); put32(b, 0, 100); },
         "Damaged expression blob: node 4 at offset 87 passes size 100");
    // Offset 32 is the text length of node 1: 8 header bytes plus the 24 fixed bytes of the node.
    with("negative text length", [](auto& b) { put32(b, 32, -1); },
         "Damaged expression blob: text of node 1 at offset 8 passes size 111");
    with("text length too large", [](auto& b) { put32(b, 32, 1000); },
         "Damaged expression blob: text of node 1 at offset 8 passes size 111");
    // The fixed part of the node ends at 32, so 34 bytes leave just two of the four length bytes.
    // The count becomes 1 so that no later node matters.
    with("text length cut off", [](auto& b) { b.resize(34); put32(b, 0, 34); put32(b, 4, 1); },
         "Damaged expression blob: text of node 1 at offset 8 passes size 34");
    // Offset 71 is the kind field of sqrt, 8 bytes into the node that starts at 63.
    with("unknown operator kind", [](auto& b) { put32(b, 39 + 24 + 8, 4); },
         "Damaged expression blob: node 3 at offset 63 has kind 4");

    for (const Damage& d : cases) {
        // The list starts with one node, so the dump after a refusal shows that good nodes read
        // before the damage were not left attached.
        ft::Parsed p;
        ft::parseInto(p, "7");
        ExpError e{};
        int size = d.bufferSize >= 0 ? d.bufferSize : static_cast<int>(d.bytes.size());
        EXPECT_FALSE(ExpBlobToParsedChecked(&p.list, d.bytes.data(), size, &e)) << d.what;
        EXPECT_EQ(e.code, 13) << d.what;
        EXPECT_STREQ(e.text, d.message) << d.what;
        EXPECT_EQ(p.dump(), "7") << d.what;

        // The unchecked reader refuses the same damage within the header's size.
        if (d.bytes.size() >= 8 && size >= 8) {
            std::vector<unsigned char> copy = d.bytes;
            // Reads the size field lowest byte first, the reverse of put32.
            int header = static_cast<int>(copy[0] | copy[1] << 8 | copy[2] << 16 | copy[3] << 24);
            // The unchecked reader is told no buffer size and relies on the header, so it may run
            // only when the header stays within the copy. The case with size 112 over 111 bytes is
            // skipped here.
            if (header <= static_cast<int>(copy.size())) {
                // An int vector gives the alignment the reader's int pointer needs; the length is
                // rounded up, so 111 bytes take 28 ints.
                std::vector<int> aligned((copy.size() + 3) / 4);
                std::memcpy(aligned.data(), copy.data(), copy.size());
                EXPECT_FALSE(ExpBlobToParsed(&p.list, aligned.data())) << d.what;
                EXPECT_EQ(p.dump(), "7") << d.what;
            }
        }
    }
    ExpParsedList* list = nullptr;
    EXPECT_FALSE(ExpBlobToParsed(&list, nullptr));
    // A null error record must be accepted as well, even when there is an error to report.
    EXPECT_FALSE(ExpBlobToParsedChecked(&list, nullptr, 0, nullptr));
}

// ---- the Python decoder ------------------------------------------------------------------

std::string runDecoder(const std::vector<std::vector<unsigned char>>& blobs) {
    // The environment may name another interpreter and script directory. An unset or empty
    // variable falls back to the value built in at compile time.
    const char* python = std::getenv("PYTHON3");
    const char* dir = std::getenv("FORMULON_TEST_DIR");
    if (!python || !*python) python = FORMULON_PYTHON3;
    if (!dir || !*dir) dir = FORMULON_TESTS_SOURCE_DIR;
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path work = fs::temp_directory_path() / ("formulon_blobs_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::string command = std::string("\"") + python + "\" \"" + dir + "/decode_blob.py\"";
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        fs::path file = work / ("blob" + std::to_string(i) + ".bin");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the decoder opens the file.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(blobs[i].data()), static_cast<std::streamsize>(blobs[i].size()));
        command += " \"" + file.string() + "\"";
    }
    fs::path out = work / "out.txt";
    // Error output goes into the same file, so a decoder message ends up in the returned text and
    // in the test's failure output.
    command += " > \"" + out.string() + "\" 2>&1";
    int rc = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove_all(work);
    // A nonzero status is put in front of the output, so a failing decoder cannot match an
    // expected text. The number is what std::system returned, which on POSIX is a wait status
    // rather than the plain exit code.
    return (rc == 0 ? "" : "exit " + std::to_string(rc) + "\n") + text.str();
}

TEST_F(Blob, PythonDecoderReadsWhatTheLibraryWrote) {
    std::vector<std::vector<unsigned char>> blobs = {
        blobOf("if (a) then 0.1 else \"x\" + \"yz\" endif"),
        blobOf("sqrt(4) * T(1, 2) + Global()"),
        blobOf("switch 2 case \"a\": 1 default: 50% endswitch"),
        blobOf("-2 ** 2 < 1 error(1, 2, \"m\")"),
    };
    ExpParsedList* none = nullptr;
    blobs.push_back(blobOf(&none));
    {
        ft::Parsed p;
        ft::parseInto(p, "1 + 2");
        // 25 ints are 100 bytes, but three nodes need only 80. The decoder must therefore report
        // size 100 and still end at 80.
        std::vector<int> buffer(25);
        ASSERT_TRUE(ExpMakeBlob(&p.list, buffer.data(), 100));
        std::vector<unsigned char> bytes(100);
        std::memcpy(bytes.data(), buffer.data(), 100);
        blobs.push_back(bytes);
    }
    // The sizes follow from the nodes: the first blob has eight, so 8 + 8 * 24 = 200, plus 4 + 1
    // for 'x' and 4 + 2 for 'yz', which makes 211. Numbers are literals in single precision
    // widened to double, hence the long form of 0.1.
    const char* expected =
        "size 211 count 8\n"
        "hostvalue 1.0\n"
        "if\n"
        "number 0.10000000149011612\n"
        "else\n"
        "text 'x'\n"
        "text 'yz'\n"
        "operator kind 1 code 43 args 2\n"
        "endif\n"
        "end 211\n"
        "size 200 count 8\n"
        "number 4.0\n"
        "operator kind 0 code 16 args 1\n"
        "number 1.0\n"
        "number 2.0\n"
        "operator kind 3 code -5 args 2\n"
        "operator kind 1 code 42 args 2\n"
        "operator kind 3 code 21 args 0\n"
        "operator kind 1 code 43 args 2\n"
        "end 200\n"
        "size 205 count 8\n"
        "number 2.0\n"
        "switch\n"
        "text 'a'\n"
        "number 1.0\n"
        "case\n"
        "default\n"
        "number 0.5\n"
        "endswitch\n"
        "end 205\n"
        "size 253 count 10\n"
        "number 2.0\n"
        "operator kind 0 code 277 args 1\n"
        "number 2.0\n"
        "operator kind 1 code 274 args 2\n"
        "number 1.0\n"
        "operator kind 1 code 270 args 2\n"
        "number 1.0\n"
        "number 2.0\n"
        "text 'm'\n"
        "operator kind 2 code 20 args 3\n"
        "end 253\n"
        "size 8 count 0\n"
        "end 8\n"
        "size 100 count 3\n"
        "number 1.0\n"
        "number 2.0\n"
        "operator kind 1 code 43 args 2\n"
        "end 80\n";
    EXPECT_EQ(runDecoder(blobs), expected);
}

TEST_F(Blob, PythonDecoderFindsDamage) {
    std::vector<unsigned char> b = blobOf("\"abc\"");
    // Raises the length of "abc" from 3 to 50, far past the end of the 39-byte blob.
    put32(b, 32, 50);
    std::string out = runDecoder({b});
    EXPECT_NE(out.find("damaged"), std::string::npos) << out;
}

}  // namespace
