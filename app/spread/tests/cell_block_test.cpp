// The clipboard block and text form against bytes worked out by hand.
#include "spread/cell_block.h"

#include <gtest/gtest.h>

#include <cstring>

using screens::CZqVetraSpreadCellData;
using spread::BlockError;

namespace {

// The fixed keyword type 1 and status 5 are what the layout test looks for in the bytes. The
// default 1.5 is exact in a float, so it can be compared with EXPECT_EQ.
CZqVetraSpreadCellData Cell(int dbid, int ref, const std::string& text, float value = 1.5f) {
    CZqVetraSpreadCellData c;
    c.m_dbid = dbid;
    c.m_reference = ref;
    c.m_keywordType = 1;
    c.m_dataStatus = 5;
    c.m_value = value;
    c.m_cellText = text;
    return c;
}

// Puts the number together from the lowest byte up, so 06 00 00 00 reads as 6 on any host. The
// caller makes sure four bytes are there.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::int32_t>(b[at + i]) << (8 * i);
    return v;
}

// The value is made unsigned before shifting, so that negative counts come out in two's
// complement: -2 becomes FE FF FF FF.
void PutI32(std::vector<std::uint8_t>& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

}  // namespace

// Decodes the bytes without the reader under test, so an error made alike in writer and reader
// would still show. The round trip through ReadCellObjectsBlock() follows as a second check.
TEST(CellObjectBlock, ThreeByTwoBlockHasCountsAndRecordsAHandReaderDecodes) {
    std::vector<CZqVetraSpreadCellData> cells;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) cells.push_back(Cell(1000 + c, 10 + r, "v" + std::to_string(r) + std::to_string(c)));
    const auto block = spread::BuildCellObjectsBlock(cells, 2);
    EXPECT_EQ(I32At(block, 0), 6);
    EXPECT_EQ(I32At(block, 4), 3);
    EXPECT_EQ(I32At(block, 8), 2);
    // A reader of its own: int32 x 4, text, float, text, int32.
    std::size_t at = 12;
    for (int i = 0; i < 6; ++i) {
        // Records run row by row: record 3 is row 1, column 1, and so holds 1001, 11 and "v11".
        EXPECT_EQ(I32At(block, at), 1000 + i % 2);
        EXPECT_EQ(I32At(block, at + 4), 10 + i / 2);
        EXPECT_EQ(I32At(block, at + 8), 1);
        EXPECT_EQ(I32At(block, at + 12), 5);
        at += 16;
        EXPECT_EQ(block[at], 0);  // empty expression
        at += 1;
        float f = 0;
        std::memcpy(&f, &block[at], 4);  // little-endian host
        EXPECT_EQ(f, 1.5f);
        at += 4;
        // The next lines rely on this length, so a wrong one ends the test here.
        ASSERT_EQ(block[at], 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[at + 1]), 3),
                  "v" + std::to_string(i / 2) + std::to_string(i % 2));
        at += 4;
        EXPECT_EQ(I32At(block, at), 0);
        at += 4;
    }
    // Each record takes 16 + 1 + 4 + 4 + 4 = 29 bytes, so the block ends at 12 + 6 * 29 = 186 with
    // nothing after it.
    EXPECT_EQ(at, block.size());

    spread::CellObjectBlock back;
    ASSERT_EQ(spread::ReadCellObjectsBlock(block.data(), block.size(), back), BlockError::kNone);
    EXPECT_EQ(back.rows, 3);
    EXPECT_EQ(back.columns, 2);
    ASSERT_EQ(back.cells.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(i)]);
}

TEST(CellObjectBlock, PaddingAfterTheRecordsIsAccepted) {
    auto block = spread::BuildCellObjectsBlock({Cell(1, 2, "x")}, 1);
    // The block itself is 12 + 27 = 39 bytes; the counts, and not the size of the buffer, tell the
    // reader where to stop.
    block.resize(4096, 0);
    spread::CellObjectBlock back;
    EXPECT_EQ(spread::ReadCellObjectsBlock(block.data(), block.size(), back), BlockError::kNone);
    EXPECT_EQ(back.cells.size(), 1u);
}

TEST(CellObjectBlock, HostileBlocksAreRefusedWithNothingRead) {
    // One row of two records of 28 bytes each, 68 bytes in all with the counts.
    const auto good = spread::BuildCellObjectsBlock({Cell(1, 2, "ab"), Cell(3, 4, "cd")}, 2);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        BlockError expected;
    };
    auto counts = [](std::int32_t n, std::int32_t r, std::int32_t c) {
        std::vector<std::uint8_t> b;
        PutI32(b, n);
        PutI32(b, r);
        PutI32(b, c);
        return b;
    };
    // Keeps the valid records behind changed counts, so that the counts alone are the reason for
    // refusal.
    auto withBody = [&](std::vector<std::uint8_t> head) {
        head.insert(head.end(), good.begin() + 12, good.end());
        return head;
    };
    // Several cases get past a simpler check. Rows -1 and columns -2 multiply to the stated 2, so
    // signs need their own test. 0x40000000 * 4 is 2^32, which does not fit in 32 bits. The huge
    // count agrees with its rows and columns, so only the data size can refute it. Four cells need
    // at least 4 * 26 = 104 bytes, but 56 follow the counts.
    std::vector<Case> cases = {
        {"empty", {}, BlockError::kTooShort},
        {"eleven bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 11), BlockError::kTooShort},
        {"negative cells", withBody(counts(-2, 1, 2)), BlockError::kBadCounts},
        {"negative rows", withBody(counts(2, -1, -2)), BlockError::kBadCounts},
        {"zero columns", withBody(counts(2, 2, 0)), BlockError::kBadCounts},
        {"counts disagree", withBody(counts(3, 1, 2)), BlockError::kBadCounts},
        {"overflowing product", withBody(counts(2, 0x40000000, 4)), BlockError::kBadCounts},
        {"huge count", withBody(counts(0x7FFFFFFF, 0x7FFFFFFF, 1)), BlockError::kTooManyCells},
        {"more cells than bytes", withBody(counts(4, 2, 2)), BlockError::kTooManyCells},
        {"truncated record", std::vector<std::uint8_t>(good.begin(), good.end() - 3), BlockError::kTruncatedRecord},
    };
    // A text length that runs past the data: the second record's text claims 200 bytes.
    {
        std::vector<std::uint8_t> b = good;
        // first record: 16 + 1 + 4 + 1 + 2 + 4 = 28 bytes from offset 12; the
        // second record's cell text length byte is at 12 + 28 + 21.
        b[12 + 28 + 21] = 200;
        cases.push_back({"text past the data", b, BlockError::kTruncatedRecord});
    }
    {
        std::vector<std::uint8_t> b = good;
        b[12 + 28 + 21] = 0xFF;  // a 16-bit length follows
        b[12 + 28 + 22] = 0xFE;
        b[12 + 28 + 23] = 0xFF;  // 0xFFFE: never written
        cases.push_back({"wide text marker", b, BlockError::kTruncatedRecord});
    }
    for (const Case& c : cases) {
        spread::CellObjectBlock out;
        // A leftover value, to prove that a refused block also resets the counts.
        out.rows = 9;
        EXPECT_EQ(spread::ReadCellObjectsBlock(c.bytes.data(), c.bytes.size(), out), c.expected) << c.name;
        EXPECT_TRUE(out.cells.empty()) << c.name;
        EXPECT_EQ(out.rows, 0) << c.name;
    }
}

TEST(CellObjectBlock, TextFormHasTabsCrLfAndATerminatingZero) {
    const std::string t = spread::BuildCellTextForm({{"a", "b"}, {"c", "d"}, {"e", ""}});
    // The zero is added as a char, since a string literal would end at it. The empty last cell
    // still has its tab before the line break.
    EXPECT_EQ(t, std::string("a\tb\r\nc\td\r\ne\t\r\n") + '\0');
}

TEST(CellObjectBlock, TextFormBreaksLinesAsTheTextFileWriter) {
    // A cell text longer than the line is cut at 10,239 characters.
    const std::string t1 = spread::BuildCellTextForm({{std::string(10300, 'x')}});
    EXPECT_EQ(t1, std::string(10239, 'x') + "\r\n" + '\0');
    // A text that would carry the line to 10,240 characters starts a new one:
    // 10,000 + tab = 10,001, plus 239 = 10,240.
    const std::string t2 = spread::BuildCellTextForm({{std::string(10000, 'a'), std::string(239, 'b')}});
    EXPECT_EQ(t2, std::string(10000, 'a') + "\t\r\n" + std::string(239, 'b') + "\r\n" + '\0');
    // One character fewer: 10,001 + 238 = 10,239 still fits on the line.
    const std::string t3 = spread::BuildCellTextForm({{std::string(10000, 'a'), std::string(238, 'b')}});
    EXPECT_EQ(t3, std::string(10000, 'a') + "\t" + std::string(238, 'b') + "\r\n" + '\0');
}

TEST(CellObjectBlock, MutatedAndCutBlocksNeverReadPastTheirBytes) {
    std::vector<CZqVetraSpreadCellData> cells;
    // Texts of 0 to 200 characters, all short enough for a one-byte length.
    for (int i = 0; i < 6; ++i) cells.push_back(Cell(100 + i, 7, std::string(static_cast<std::size_t>(i * 40), 'q')));
    cells[2].m_expression = std::string(300, 'e');  // a 16-bit text length
    const auto good = spread::BuildCellObjectsBlock(cells, 3);
    // Every cut refuses (the last byte belongs to the last record).
    for (std::size_t n = 0; n < good.size(); ++n) {
        spread::CellObjectBlock out;
        // Which error comes back depends on where the cut falls, so the test asks only for a
        // refusal.
        EXPECT_NE(spread::ReadCellObjectsBlock(good.data(), n, out), BlockError::kNone) << n;
        EXPECT_TRUE(out.cells.empty());
    }
    // Byte mutations (a fixed sequence): a block is read whole or not at all.
    std::uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps in a defined way, so every run makes the same edits. The
        // lowest eight bits are dropped because they repeat soonest in this kind of generator.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> b = good;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int k = 0; k < edits; ++k) b[next() % b.size()] = static_cast<std::uint8_t>(next());
        spread::CellObjectBlock out;
        const BlockError e = spread::ReadCellObjectsBlock(b.data(), b.size(), out);
        if (e == BlockError::kNone) {
            // An edit may hit only a value or a character and leave the block readable, so success
            // is allowed, but the cell count must then match rows times columns.
            EXPECT_EQ(static_cast<int>(out.cells.size()), out.rows * out.columns);
        } else {
            EXPECT_TRUE(out.cells.empty());
        }
    }
}
