// The clipboard forms of a block of spreadsheet cells.
#include "spread/cell_block.h"

#include <algorithm>

namespace spread {

namespace {

// Shifting the value rather than copying its memory puts the lowest byte first on any host; 258 is
// appended as 02 01 00 00.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

// Reads four bytes lowest first, the reverse of PutI32. It has no length to test, so the caller
// must first make sure that four bytes are there.
std::int32_t GetI32(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

constexpr std::size_t kLineBuffer = 10240;  // the text-file writer's line buffer, terminator included

}  // namespace

// The row count is a whole division, so the records must fill their rows: 6 records in 3 columns
// give 2 rows, while 7 would also give 2 and ReadCellObjectsBlock refuses such counts. A column
// count below 1 is taken as 1.
std::vector<std::uint8_t> BuildCellObjectsBlock(const std::vector<screens::CZqVetraSpreadCellData>& records,
                                                int columns) {
    std::vector<std::uint8_t> out;
    const int cols = std::max(1, columns);
    const auto cells = static_cast<std::int32_t>(records.size());
    PutI32(out, cells);
    PutI32(out, cells / cols);
    PutI32(out, cols);
    for (const auto& r : records) r.Serialize(out);
    return out;
}

BlockError ReadCellObjectsBlock(const std::uint8_t* data, std::size_t size, CellObjectBlock& out, int* failedRecord) {
    out = CellObjectBlock{};
    if (failedRecord) *failedRecord = -1;
    if (!data || size < 12) return BlockError::kTooShort;
    const std::int32_t cells = GetI32(data), rows = GetI32(data + 4), cols = GetI32(data + 8);
    if (rows < 1 || cols < 1 || cells < 1) return BlockError::kBadCounts;
    if (cells > kMaxBlockCells) return BlockError::kTooManyCells;
    // The product is formed in 64 bits because two large 32-bit counts could overflow and match by
    // accident.
    if (static_cast<long long>(rows) * cols != cells) return BlockError::kBadCounts;
    const std::size_t body = size - 12;
    // The claimed count is held against the bytes present before the resize, so that a short block
    // cannot ask for a huge allocation.
    if (static_cast<std::size_t>(cells) > body / kMinRecordBytes) return BlockError::kTooManyCells;
    // Records are decoded into a local block, so a failure halfway leaves the caller's block empty
    // rather than partly filled.
    CellObjectBlock block;
    block.rows = rows;
    block.columns = cols;
    block.cells.resize(static_cast<std::size_t>(cells));
    std::size_t offset = 12;
    for (std::int32_t i = 0; i < cells; ++i) {
        if (!block.cells[static_cast<std::size_t>(i)].Deserialize(data, size, offset)) {
            if (failedRecord) *failedRecord = i;
            return BlockError::kTruncatedRecord;
        }
    }
    out = std::move(block);
    return BlockError::kNone;
}

const char* BlockErrorText(BlockError e) {
    switch (e) {
    case BlockError::kNone: return "no error";
    case BlockError::kTooShort: return "the block is shorter than its counts";
    case BlockError::kBadCounts: return "the block's counts disagree";
    case BlockError::kTooManyCells: return "the block claims more cells than it holds";
    case BlockError::kTruncatedRecord: return "a cell record runs past the end of the block";
    }
    return "unknown error";
}

std::string BuildCellTextForm(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    std::size_t position = 0;
    auto newLine = [&] {
        out += "\r\n";
        position = 0;
    };
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) {
                out += '\t';
                ++position;
            }
            const std::size_t n = std::min(row[c].size(), kLineBuffer - 1);
            // With 10000 bytes on the line, a field of 300 would reach 10300, past the 10240
            // limit, so it starts a new line after its tab.
            if (position + n >= kLineBuffer) newLine();
            out.append(row[c], 0, n);
            position += n;
        }
        newLine();
    }
    // The terminator becomes part of the string and counts in its size.
    out += '\0';
    return out;
}

}  // namespace spread
