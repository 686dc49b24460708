// The record of one copied cell of the bound spreadsheet: the cell part of
// the program's private clipboard format. Its serialised form is the class
// library's archive layout, little-endian, without a class header: four
// 32-bit integers, the expression text, a 32-bit real, the cell text and a
// reserved 32-bit integer (always 0).
//
// A text is written as a length byte when it is shorter than 255, else as
// the byte 0xFF and a 16-bit length when shorter than 0xFFFE, else as 0xFF,
// 0xFFFF and a 32-bit length; the characters follow without terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace screens {

class CZqVetraSpreadCellData {
public:
    static constexpr int kSchema = 1;

    std::int32_t m_dbid = -1;         // command, keyword and array index of the column
    std::int32_t m_reference = -1;    // component reference of the row
    std::int32_t m_keywordType = -1;  // keyword type of the column's keyword
    std::int32_t m_dataStatus = -1;   // data status of the value
    std::string m_expression;         // expression text of an expression value, else empty
    float m_value = -999.0f;          // numeric value (symbol keywords: the symbol index)
    std::string m_cellText;           // the text the cell shows
    std::int32_t m_reserved = 0;

    // Appends the serialised form.
    void Serialize(std::vector<std::uint8_t>& out) const;
    // Reads the serialised form from data[offset...]; on success offset moves
    // past the record. Bytes that end early, or a text length marker this
    // format never writes, answer false and leave the record and offset as
    // they were.
    bool Deserialize(const std::uint8_t* data, std::size_t size, std::size_t& offset);

    // Dynamic creation: a fresh record.
    static std::unique_ptr<CZqVetraSpreadCellData> CreateObject();

    bool operator==(const CZqVetraSpreadCellData& o) const;
    bool operator!=(const CZqVetraSpreadCellData& o) const { return !(*this == o); }
};

// The archive text form on its own (shared with other records of the format).
void WriteArchiveString(std::vector<std::uint8_t>& out, const std::string& text);
bool ReadArchiveString(const std::uint8_t* data, std::size_t size, std::size_t& offset, std::string& text);

}  // namespace screens
