// Reading the binary keyword file: three little-endian records, each framed by
// its body length before and after.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tables.h"

namespace keyloom::detail {
namespace {

// Decodes the keyword file into the symbol, keyword and command tables. ReadKeywordFile loads the
// whole file and passes it to ReadKeywordBytes, which also serves callers that already hold the
// bytes. A Cursor moves through the list, counts and definitions records in that order, and the
// counts decide how many entries the definitions must hold. A failure leaves the tables empty with
// a message, but a malformed list record is only remembered: parsing goes on, and the mismatch is
// reported at the end with the tables kept.
constexpr std::int64_t kListItemSize = 36;
constexpr std::int64_t kCountsSize = 44;
constexpr std::int64_t kSymbolSize = 64;
constexpr std::int64_t kKeywordSize = 64;
constexpr std::int64_t kCommandSize = 96;

// Fixed-width text: leading spaces dropped; trailing spaces, tabs, carriage
// returns and line feeds cut. The field may hold a NUL, which ends the text.
std::string FieldText(const std::uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    size_t begin = 0;
    while (begin < n && p[begin] == ' ') ++begin;
    size_t end = n;
    // A field of nothing but spaces ends with begin and end equal and gives an empty text. A
    // leading tab is kept, since only spaces are dropped at the front.
    while (end > begin && (p[end - 1] == ' ' || p[end - 1] == '\t' || p[end - 1] == '\r' || p[end - 1] == '\n'))
        --end;
    return std::string(reinterpret_cast<const char*>(p) + begin, end - begin);
}

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
// The bytes FC FF FF FF give -4. Each byte is widened to unsigned first, because shifting a high
// byte into the sign bit of an int would overflow.
std::int32_t Word(const std::uint8_t* p) {
    std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// A read position over bytes it does not own: the data and the path must outlive it. here and Skip
// check nothing, so a caller must have had a true answer from Has for the bytes it is about to
// read or pass.
class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& data, const std::string& path) : data_(data), path_(path) {}

    // Compares with the bytes left instead of adding n to the position, so a large n cannot
    // overflow. A negative n is refused, which keeps Skip from moving backwards.
    bool Has(std::int64_t n) const { return n >= 0 && static_cast<std::int64_t>(data_.size()) - pos_ >= n; }
    std::int64_t pos() const { return pos_; }
    const std::uint8_t* here() const { return data_.data() + pos_; }
    void Skip(std::int64_t n) { pos_ += n; }

    // Reads a 32-bit word, or fails with a message naming the place.
    bool ReadWord(std::int32_t& v, const char* what, std::string& message) {
        // The position stays put on failure, so the message names the byte where the word should
        // have started.
        if (!Has(4)) {
            message = Where() + ": the file ends before " + what;
            return false;
        }
        v = Word(here());
        pos_ += 4;
        return true;
    }
    std::string Where() const { return path_ + " at byte " + std::to_string(pos_); }

private:
    const std::vector<std::uint8_t>& data_;
    const std::string& path_;
    std::int64_t pos_ = 0;
};

}  // namespace

// Applied to tables from either source, the keyword file or the cache. The message gives the
// keyword's number in the file, not its index: with a first number of 101, index 4 is reported as
// keyword 105.
bool CheckValueCounts(const Tables& t, const std::string& source, std::string& message) {
    for (int i = 0; i < t.keywords.GetSize(); ++i) {
        const CVetraKey& k = t.keywords[i];
        if (k.m_numValues < 0 || k.m_numValues > kMaxKeywordValues) {
            message = source + ": keyword " + std::to_string(static_cast<std::int64_t>(t.firstKeyword) + i) + " (" +
                      k.m_name + ") has a value count of " + std::to_string(k.m_numValues) + "; it must be 0 to " +
                      std::to_string(kMaxKeywordValues);
            return false;
        }
    }
    return true;
}

KeyFileResult ReadKeywordFile(const std::string& path, Tables& t, std::string& message) {
    t.Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = path + ": cannot open the keyword file";
        return KeyFileResult::Failed;
    }
    // Read in one piece: the file is a few hundred kilobytes.
    std::vector<std::uint8_t> data;
    in.seekg(0, std::ios::end);
    const std::streamoff fileLength = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg answers -1 on failure. That and an empty file both leave no data, and unless the
    // stream is bad, ReadKeywordBytes then fails on the missing first length.
    if (fileLength > 0) {
        data.resize(static_cast<size_t>(fileLength));
        in.read(reinterpret_cast<char*>(data.data()), fileLength);
        // After a short read only the bytes that really arrived are kept, so the cursor's bounds
        // stay true and the parser reports where the data ends.
        data.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        message = path + ": cannot read the keyword file";
        return KeyFileResult::Failed;
    }
    return ReadKeywordBytes(path, data, t, message);
}

KeyFileResult ReadKeywordBytes(const std::string& path, const std::vector<std::uint8_t>& data, Tables& t,
                               std::string& message) {
    t.Clear();
    Cursor c(data, path);
    // Clears the tables so that no caller sees half a dictionary. The text may be message itself,
    // in which case the assignment changes nothing.
    auto fail = [&](const std::string& text) {
        t.Clear();
        message = text;
        return KeyFileResult::Failed;
    };

    // Record 1, the list record: skipped. Its items are 36 bytes long.
    bool listOk = true;
    std::string listMessage;
    std::int32_t lead = 0, trail = 0;
    if (!c.ReadWord(lead, "the list record's length", message)) return fail(message);
    // This must fail at once, unlike the other list faults: without a usable length the start of
    // the counts record cannot be found.
    if (lead < 0 || !c.Has(lead)) return fail(c.Where() + ": the list record's length " + std::to_string(lead) +
                                              " runs past the end of the file");
    // A length of 72 is two items, while 70 is none exactly. Nothing later depends on the items,
    // so the fault is noted and the record skipped as usual.
    if (lead % kListItemSize != 0) {
        listOk = false;
        listMessage = c.Where() + ": the list record's length " + std::to_string(lead) +
                      " is not a whole number of 36-byte items";
    }
    c.Skip(lead);
    if (!c.ReadWord(trail, "the list record's closing length", message)) return fail(message);
    // Only the first list fault is kept; a bad item length is not replaced by a differing closing
    // length.
    if (trail != lead && listOk) {
        listOk = false;
        listMessage = c.Where() + ": the list record's closing length " + std::to_string(trail) +
                      " differs from its opening length " + std::to_string(lead);
    }

    // Record 2, the counts.
    std::int32_t numSymbols = 0, numCommands = 0;
    if (!c.ReadWord(lead, "the counts record's length", message)) return fail(message);
    // An empty counts record is accepted and leaves the symbol and command counts at zero.
    if (lead > 0) {
        if (lead != kCountsSize)
            return fail(c.Where() + ": the counts record is " + std::to_string(lead) + " bytes long, not 44");
        if (!c.Has(kCountsSize)) return fail(c.Where() + ": the file ends inside the counts record");
        const std::uint8_t* p = c.here();
        numSymbols = Word(p + 4);
        t.lastKeyword = Word(p + 12);
        t.firstKeyword = Word(p + 16);
        numCommands = Word(p + 20);
        c.Skip(kCountsSize);
    } else if (lead < 0) {
        return fail(c.Where() + ": the counts record's length " + std::to_string(lead) + " is negative");
    }
    if (!c.ReadWord(trail, "the counts record's closing length", message)) return fail(message);
    if (trail != lead)
        return fail(c.Where() + ": the counts record's closing length " + std::to_string(trail) +
                    " differs from its opening length " + std::to_string(lead));

    // Record 3, the definitions.
    if (!c.ReadWord(lead, "the definitions record's length", message)) return fail(message);
    if (lead < 0) return fail(c.Where() + ": the definitions record's length " + std::to_string(lead) + " is negative");
    if (lead > 0) {
        // Both ends count, so numbers 1 to 250 are 250 keywords, and a last number one below the
        // first means none. Widening first keeps extreme numbers from overflowing.
        const std::int64_t numKeywords =
            static_cast<std::int64_t>(t.lastKeyword) - static_cast<std::int64_t>(t.firstKeyword) + 1;
        if (numSymbols < 0 || numCommands < 0 || numKeywords < 0)
            return fail(c.Where() + ": the counts record holds negative counts (symbols " +
                        std::to_string(numSymbols) + ", keywords " + std::to_string(numKeywords) + ", commands " +
                        std::to_string(numCommands) + ")");
        // Two symbols, three keywords and one command need 128 + 192 + 96 = 416 bytes. The entry
        // sizes are 64-bit, so the products are too.
        const std::int64_t need =
            numSymbols * kSymbolSize + numKeywords * kKeywordSize + numCommands * kCommandSize;
        // The loops below read their entries without further checks; this test is what keeps them
        // inside the data.
        if (!c.Has(need))
            return fail(c.Where() + ": the file is shorter than its counts require (" + std::to_string(need) +
                        " bytes of definitions)");
        if (need != lead)
            return fail(c.Where() + ": the definitions record is " + std::to_string(lead) +
                        " bytes long but its counts need " + std::to_string(need));
        // Symbols, keywords and commands follow one another without a gap, so the three loops must
        // keep this order. Each skips a whole entry, including the bytes it does not decode.
        for (std::int32_t i = 0; i < numSymbols; ++i) {
            const std::uint8_t* p = c.here();
            CVetraSym& s = t.symbols.Add();
            s.m_name = FieldText(p, 32);
            s.m_symbolType = Word(p + 32);
            s.m_value = Word(p + 44);
            c.Skip(kSymbolSize);
        }
        for (std::int64_t i = 0; i < numKeywords; ++i) {
            const std::uint8_t* p = c.here();
            CVetraKey& k = t.keywords.Add();
            k.m_name = FieldText(p, 16);
            k.m_abbreviation = FieldText(p + 16, 8);
            k.m_unitsIndex = Word(p + 24);
            k.m_type = Word(p + 28);
            k.m_numValues = Word(p + 32);
            k.m_symbolType = VetraIsSymbolTypedKeywordType(k.m_type) ? Word(p + 36) : 0;
            c.Skip(kKeywordSize);
        }
        for (std::int32_t i = 0; i < numCommands; ++i) {
            const std::uint8_t* p = c.here();
            CVetraCom& m = t.commands.Add();
            m.m_name = FieldText(p, 16);
            m.m_abbreviation = FieldText(p + 16, 8);
            m.m_firstKeyword = Word(p + 32);
            m.m_keywordsPerSet = Word(p + 36);
            m.m_symbolType = Word(p + 40);
            m.m_occurrences = Word(p + 44);
            m.m_class = Word(p + 72);
            m.m_parentClass = Word(p + 76);
            m.m_keywordSetCode = Word(p + 92);
            c.Skip(kCommandSize);
        }
    }
    if (!c.ReadWord(trail, "the definitions record's closing length", message)) return fail(message);
    if (trail != lead)
        return fail(c.Where() + ": the definitions record's closing length " + std::to_string(trail) +
                    " differs from its opening length " + std::to_string(lead));
    // Checked before the list fault is reported, so a bad value count is a full failure even when
    // the list record was malformed as well.
    if (!CheckValueCounts(t, path, message)) return fail(message);

    if (!listOk) {
        message = listMessage;
        return KeyFileResult::ListMismatch;
    }
    message.clear();
    return KeyFileResult::Ok;
}

}  // namespace keyloom::detail
