// The two clipboard forms of a block of spreadsheet cells.
//
// The private block (MIME type kCellObjectsMimeType, named after the
// program's registered format "Kelvo-CellObjects") is little-endian:
//
//   offset 0   int32  cell count    = rows x columns
//   offset 4   int32  row count
//   offset 8   int32  column count
//   offset 12  cell records, row by row, left to right, each the archive
//              form of screens::CZqVetraSpreadCellData (cell_data.h):
//              int32 database ID, int32 reference, int32 keyword type,
//              int32 data status, text expression, float32 value,
//              text cell text, int32 reserved (0)
//
// A text is a length byte (below 255), or 0xFF and a 16-bit length (below
// 0xFFFE), or 0xFF, 0xFFFF and a 32-bit length; the characters follow.
// Bytes after the last record are allowed (the block may be padded).
//
// Any program can put data under this type, so the reader trusts nothing:
// the counts must be positive, agree with each other, stay within
// kMaxBlockCells and fit the bytes present (a record takes at least
// kMinRecordBytes), and every record and every text length is checked
// before it is read. A refused block yields no cells at all.
//
// The text form is what other programs get: the cell texts, a tab between
// the cells of a row and CR LF after each row, with the line rule of the
// program's text-file writer (a cell text is cut at 10,239 characters, and
// a text that would carry the line to 10,240 characters starts a new line),
// followed by a terminating zero byte.
#pragma once

#include "screens/cell_data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace spread {

inline constexpr const char* kCellObjectsFormatName = "Kelvo-CellObjects";
inline constexpr const char* kCellObjectsMimeType = "application/x-kelvo-cellobjects";

inline constexpr std::int32_t kMaxBlockCells = 1000000;
inline constexpr std::size_t kMinRecordBytes = 4 * 4 + 1 + 4 + 1 + 4;

// The private block of rows x columns records (records.size() must equal
// rows x columns; columns at least 1).
std::vector<std::uint8_t> BuildCellObjectsBlock(const std::vector<screens::CZqVetraSpreadCellData>& records,
                                                int columns);

enum class BlockError {
    kNone = 0,
    kTooShort,        // fewer than the 12 bytes of the counts
    kBadCounts,       // rows or columns below 1, or rows x columns not the cell count
    kTooManyCells,    // more than kMaxBlockCells, or more than the bytes can hold
    kTruncatedRecord  // a record (or one of its texts) runs past the data
};

struct CellObjectBlock {
    int rows = 0;
    int columns = 0;
    std::vector<screens::CZqVetraSpreadCellData> cells;  // rows x columns, row by row
};

// Reads a private block. On any error `out` is left empty and the error is
// returned; `failedRecord` (when given) gets the index of a bad record.
BlockError ReadCellObjectsBlock(const std::uint8_t* data, std::size_t size, CellObjectBlock& out,
                                int* failedRecord = nullptr);
const char* BlockErrorText(BlockError e);

// The text form of rows of cell texts, terminating zero included.
std::string BuildCellTextForm(const std::vector<std::vector<std::string>>& rows);

}  // namespace spread
