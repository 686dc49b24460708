// Fuzz-style checks: random and truncated texts through the parser and the
// evaluator, random, mutated and truncated blobs through the blob readers.
// Nothing may crash, hang or read out of bounds (run under the sanitizers);
// whatever parses must survive a blob round trip unchanged.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Mixes complete tokens with broken ones: a lone quote, "1.2.3", a bare "#", a byte above 127 and
// the upper-case "IF". Pieces joined without a space can fuse, so "<" and "=" become "<=" and "1"
// and "2e3" become "12e3". Adding or reordering entries changes the texts that the fixed seed
// produces.
const char* const kFragments[] = {
    "1", "0.5", "2e3", "7.", ".25", "50%", "1.2.3", "\"t\"", "\"", "(", ")", ",", ":", "+", "-",
    "*", "/", "**", "!", "=", "==", "!=", "<>", "<", "<=", ">", ">=", "&&", "&", "||", "|",
    ".AND.", ".OR.", ".NOT.", ".EQ.", ".", "if", "then", "else", "endif", "switch", "case",
    "default", "endswitch", "default:", "case 1:", "sqrt", "mod", "pow", "ftoa", "strlen",
    "strupper", "log", "asin", "int", "Global", "CurrentTime", "#SP", "T", "a", "b", "k",
    "hello", "elem", "foreign", "error", "#E", "Local:Area[ 2 ]:Name", "[", "]", "#", "_",
    "\xff", "\t", " ", "x", "IF", "ten",
};

// The helpers return void because ASSERT_ macros leave the function they stand in. A fatal failure
// therefore ends that one input, while the loop in the test goes on to the next.
class Fuzz : public ::testing::Test {
protected:
    void SetUp() override {
        ft::resetHost();
        // Set without reference to an object, so the callback would outlive the test if TearDown
        // did not take it away again.
        ExpSetErrorFunc(ft::errorCallback);
    }
    void TearDown() override { ExpSetErrorFunc(nullptr); }

    // Parses, evaluates and round-trips one text.
    void exercise(const std::string& text) {
        ft::Parsed p;
        ft::parseInto(p, text.c_str());
        // A syntax error is as welcome as a success here; what counts is that the code stays
        // within 0 to 13.
        ASSERT_GE(p.error.code, 0);
        ASSERT_LE(p.error.code, 13);
        // The terminator has to lie inside the array before the message can be printed as a C
        // string.
        ASSERT_NE(std::memchr(p.error.text, 0, sizeof p.error.text), nullptr);
        // Runs after a failed parse too, because the list keeps the nodes built so far: "1 +"
        // leaves the node of 1.
        ft::Result r = ft::evalList(&p.list);
        (void)r;
        int size = 0;
        ExpGetBlobSize(&p.list, &size);
        // Ints give the blob word alignment. The size is rounded up, so 13 bytes take (13 + 3) / 4
        // = 4 ints.
        std::vector<int> buffer(static_cast<std::size_t>(size + 3) / 4);
        ASSERT_TRUE(ExpMakeBlob(&p.list, buffer.data(), size));
        ExpParsedList* back = nullptr;
        ExpError e{};
        ASSERT_TRUE(ExpBlobToParsedChecked(&back, buffer.data(), size, &e)) << text << ": " << e.text;
        // Lists are compared by their dumps, and the partial list of a failed parse has to come
        // back the same too.
        EXPECT_EQ(ft::dump(back), p.dump()) << text;
        ExpDeleteParsed(&back);
        // Empties the host's records after each text, or they would pile up over thousands of
        // texts in one test.
        ft::seenNames.clear();
        ft::reports.clear();
        ft::valueContexts.clear();
    }

    // Feeds a blob to both readers; whatever is accepted is evaluated.
    void readBlob(const std::vector<unsigned char>& bytes) {
        ExpParsedList* list = nullptr;
        ExpError e{};
        if (ExpBlobToParsedChecked(&list, bytes.data(), static_cast<int>(bytes.size()), &e)) {
            ft::evalList(&list);
            ExpDeleteParsed(&list);
        } else {
            // The list started as null, so a refusal must not leave a half-built one behind.
            ASSERT_EQ(list, nullptr);
            ASSERT_TRUE(e.code == 13 || e.code == 1);
        }
        // The unchecked reader trusts only the header's size: give it that much.
        if (bytes.size() >= 8) {
            std::vector<int> aligned((bytes.size() + 3) / 4);
            unsigned char* out = reinterpret_cast<unsigned char*>(aligned.data());
            std::copy(bytes.begin(), bytes.end(), out);
            int header = aligned[0];
            // Skips a header that claims more than there is, such as 100000 in a 60-byte blob,
            // since this reader is not told the real length. A smaller claim is still tried.
            if (header >= 0 && static_cast<std::size_t>(header) <= bytes.size()) {
                if (ExpBlobToParsed(&list, aligned.data())) ft::evalList(&list);
                // Also runs after a failed read, to free nodes the reader may have left in the
                // list.
                ExpDeleteParsed(&list);
            }
        }
        ft::reports.clear();
        ft::valueContexts.clear();
    }
};

TEST_F(Fuzz, RandomTextsFromFragments) {
    // A fixed seed repeats the same inputs on each run. Plain remainders keep them equal across
    // standard libraries, which the std distributions do not promise.
    std::mt19937 rng(20261216);
    const std::size_t n = sizeof kFragments / sizeof kFragments[0];
    for (int i = 0; i < 6000; ++i) {
        std::string text;
        int pieces = 1 + static_cast<int>(rng() % 30);
        for (int j = 0; j < pieces; ++j) {
            text += kFragments[rng() % n];
            if (rng() % 2) text += ' ';
        }
        exercise(text);
    }
}

TEST_F(Fuzz, RandomBytesAsText) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string text(1 + rng() % 60, ' ');
        // Gives bytes 1 to 255. A zero would end the text early, as it is passed on as a C string.
        for (char& c : text) c = static_cast<char>(1 + rng() % 255);
        exercise(text);
    }
}

const char* const kValid[] = {
    "if (a < 2) then \"small\" + ftoa(a) else \"big\" endif",
    "switch b case 1: 10 case \"x\": 20 default: sqrt(16) ** 2 endswitch * 0.1",
    "Global(1, 2, Local:Area[ 3 ]) + T(3, 4) + mod(-7, 2) error(1, 2, \"m\")",
    "!(a .AND. b) || strlen(strupper(\"abc\")) >= 3 && -2 ** 2 == 4",
    "max(min(1e3, 50%), int(-1.5)) / (1 - 1)",
};

TEST_F(Fuzz, TruncatedTexts) {
    for (const char* valid : kValid) {
        std::string text(valid);
        // Starts with the empty text and ends with the whole one; cuts fall inside words, quotes
        // and two-character operators.
        for (std::size_t len = 0; len <= text.size(); ++len) exercise(text.substr(0, len));
    }
}

// Expects a text that parses. The bytes are copied out at their exact size, without the padding of
// the int buffer, so cuts and changes hit real blob data.
std::vector<unsigned char> blobOf(const char* text) {
    ft::Parsed p;
    ft::parseInto(p, text);
    int size = 0;
    ExpGetBlobSize(&p.list, &size);
    std::vector<int> buffer(static_cast<std::size_t>(size + 3) / 4);
    ExpMakeBlob(&p.list, buffer.data(), size);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::memcpy(bytes.data(), buffer.data(), bytes.size());
    return bytes;
}

TEST_F(Fuzz, TruncatedBlobs) {
    for (const char* valid : kValid) {
        std::vector<unsigned char> blob = blobOf(valid);
        for (std::size_t len = 0; len <= blob.size(); ++len) {
            std::vector<unsigned char> cut(blob.begin(), blob.begin() + static_cast<long>(len));
            // The header still claims the full size, so for shorter cuts readBlob leaves the
            // unchecked reader out; the rewritten header below brings it in.
            readBlob(cut);
            if (len >= 4) {  // also with the header claiming what is left
                auto l = static_cast<unsigned>(len);
                // Writes the length lowest byte first: 300 becomes 44, 1, 0, 0.
                for (int i = 0; i < 4; ++i) cut[i] = static_cast<unsigned char>(l >> (8 * i));
                readBlob(cut);
            }
        }
    }
}

TEST_F(Fuzz, MutatedBlobs) {
    std::mt19937 rng(99);
    for (const char* valid : kValid) {
        const std::vector<unsigned char> blob = blobOf(valid);
        for (int i = 0; i < 1500; ++i) {
            std::vector<unsigned char> b = blob;
            int changes = 1 + static_cast<int>(rng() % 4);
            for (int c = 0; c < changes; ++c) {
                // Needs a blob of at least one byte, or the remainder would divide by zero.
                std::size_t at = rng() % b.size();
                if (rng() % 2) {
                    b[at] = static_cast<unsigned char>(rng());
                } else if (at + 4 <= b.size()) {  // a word set to an edge value
                    const int edges[] = {0, -1, 1, 2, 7, 9, 12, 15, 0x7fffffff, static_cast<int>(0x80000000u),
                                         static_cast<int>(b.size()), 100000};
                    int v = edges[rng() % (sizeof edges / sizeof edges[0])];
                    // The offset can be odd, so the word is copied bytewise instead of being
                    // stored through an int pointer.
                    std::memcpy(&b[at], &v, 4);
                }
            }
            readBlob(b);
        }
    }
}

TEST_F(Fuzz, RandomBlobs) {
    std::mt19937 rng(5);
    for (int i = 0; i < 5000; ++i) {
        std::vector<unsigned char> b(rng() % 200);
        // About three bytes in four stay below 16; the rest take the full range.
        for (auto& x : b) x = static_cast<unsigned char>(rng() % 4 == 0 ? rng() : rng() % 16);
        // Random bytes seldom form a header that fits the length. Half of the blobs with eight
        // bytes or more get a matching one and a second word of 0 to 9, so that reading gets
        // further.
        if (b.size() >= 8 && rng() % 2) {
            auto size = static_cast<unsigned>(b.size());
            for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(size >> (8 * k));
            b[4] = static_cast<unsigned char>(rng() % 10);
            b[5] = b[6] = b[7] = 0;
        }
        readBlob(b);
    }
}

}  // namespace
