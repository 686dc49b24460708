// The copied-cell record against bytes written by hand.
#include "screens/cell_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using screens::CZqVetraSpreadCellData;
using Bytes = std::vector<std::uint8_t>;

// Serialize() appends to the vector it is given, so a new one yields the bytes of a single record.
Bytes Serialised(const CZqVetraSpreadCellData& c) {
    Bytes b;
    c.Serialize(b);
    return b;
}

// -999.0 as an IEEE single: sign 1, exponent 136 (999 = 1.951171875 x 2^9),
// fraction 0x79C000 -> 0xC479C000, little-endian 00 c0 79 c4.
TEST(CellData, FreshRecordIsTwentySixBytes) {
    // Four 32-bit fields of -1 make the 16 bytes of 0xff. Then come the one-byte length of the
    // empty expression, the float, the length of the empty cell text and four zero bytes: 16 + 1 +
    // 4 + 1 + 4 = 26.
    const Bytes expect = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                          0xff, 0xff, 0xff, 0x00, 0x00, 0xc0, 0x79, 0xc4, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Serialised(CZqVetraSpreadCellData()), expect);
    EXPECT_EQ(*CZqVetraSpreadCellData::CreateObject(), CZqVetraSpreadCellData());
}

// Each integer field gets a value of its own, so two swapped fields would show.
TEST(CellData, FieldsInOrder) {
    CZqVetraSpreadCellData c;
    c.m_dbid = 80012000;  // 0x04C4E2E0
    c.m_reference = 7;
    c.m_keywordType = 1;
    c.m_dataStatus = 5;
    c.m_expression = "";
    c.m_value = 2.5f;  // 0x40200000
    c.m_cellText = "AB";
    const Bytes expect = {0xe0, 0xe2, 0xc4, 0x04, 7, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0,
                          0x00, 0x00, 0x00, 0x20, 0x40, 0x02, 'A', 'B', 0, 0, 0, 0};
    EXPECT_EQ(Serialised(c), expect);
}

// Tests both sides of each change of prefix. Lengths up to 254 take one byte, up to 0xfffd a
// 16-bit number after 0xff, and longer ones a 32-bit number after three 0xff. 0xfffe already needs
// the long form, as its short form would be ff fe ff, the start of the wide-character marker.
TEST(CellData, TextLengthPrefixes) {
    struct Row {
        std::size_t length;
        Bytes prefix;
    };
    const Row rows[] = {
        {0, {0x00}},
        {254, {0xfe}},
        {255, {0xff, 0xff, 0x00}},
        {300, {0xff, 0x2c, 0x01}},
        {0xfffd, {0xff, 0xfd, 0xff}},
        {0xfffe, {0xff, 0xff, 0xff, 0xfe, 0xff, 0x00, 0x00}},
        {70000, {0xff, 0xff, 0xff, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Row& r : rows) {
        Bytes b;
        screens::WriteArchiveString(b, std::string(r.length, 'x'));
        ASSERT_EQ(b.size(), r.prefix.size() + r.length) << r.length;
        EXPECT_EQ(Bytes(b.begin(), b.begin() + static_cast<long>(r.prefix.size())), r.prefix) << r.length;
        std::size_t offset = 0;
        std::string back;
        ASSERT_TRUE(screens::ReadArchiveString(b.data(), b.size(), offset, back)) << r.length;
        EXPECT_EQ(back.size(), r.length);
        EXPECT_EQ(offset, b.size());
    }
}

// Two records stand back to back, and one offset carries the reader from the first to the second.
// The 400-character expression takes the 16-bit length.
TEST(CellData, ReadBackEqualsWritten) {
    CZqVetraSpreadCellData c;
    c.m_dbid = 123456789;
    c.m_reference = -1;
    c.m_keywordType = 4;
    c.m_dataStatus = 6;
    c.m_expression = std::string(400, 'e');
    c.m_value = -0.0f;
    c.m_cellText = "Office";
    Bytes b = Serialised(c);
    CZqVetraSpreadCellData second;
    second.m_cellText = "two";
    second.Serialize(b);
    std::size_t offset = 0;
    CZqVetraSpreadCellData back, back2;
    ASSERT_TRUE(back.Deserialize(b.data(), b.size(), offset));
    EXPECT_EQ(back, c);
    ASSERT_TRUE(back2.Deserialize(b.data(), b.size(), offset));
    EXPECT_EQ(back2, second);
    EXPECT_EQ(offset, b.size());
}

// Cuts the record at each shorter length. A failed read must leave both the offset and the record
// as they were, so fields may be taken over only once the whole record has been read.
TEST(CellData, TruncatedBytesFailCleanly) {
    CZqVetraSpreadCellData c;
    c.m_expression = std::string(300, 'q');
    c.m_cellText = "text";
    const Bytes b = Serialised(c);
    for (std::size_t cut = 0; cut < b.size(); ++cut) {
        CZqVetraSpreadCellData r;
        r.m_cellText = "untouched";
        std::size_t offset = 0;
        EXPECT_FALSE(r.Deserialize(b.data(), cut, offset)) << cut;
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(r.m_cellText, "untouched");
    }
    // A wide-character marker is never written by this format.
    const Bytes wide = {0xff, 0xfe, 0xff, 0x01, 'a'};
    std::size_t offset = 0;
    std::string t;
    EXPECT_FALSE(screens::ReadArchiveString(wide.data(), wide.size(), offset, t));
    // A 32-bit length beyond the bytes.
    const Bytes huge = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 'a'};
    EXPECT_FALSE(screens::ReadArchiveString(huge.data(), huge.size(), offset, t));
    EXPECT_FALSE(CZqVetraSpreadCellData().Deserialize(nullptr, 4, offset));
}

}  // namespace
