// The clipboard's private block of spreadsheet cells: the bytes are what
// another program put under the block's clipboard type. A block that reads
// is written again from its cells and read back, which must give the same
// cells; the cell texts are turned into the text form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "spread/cell_block.h"

namespace fuzz {

int FuzzCellBlock(const std::uint8_t* data, std::size_t size) {
    spread::CellObjectBlock block;
    int failed = -1;
    if (spread::ReadCellObjectsBlock(data, size, block, &failed) != spread::BlockError::kNone) {
        // A refused block yields no cells at all.
        if (!block.cells.empty() || block.rows != 0 || block.columns != 0) std::abort();
        return 0;
    }
    if (block.rows < 1 || block.columns < 1 ||
        block.cells.size() != static_cast<std::size_t>(block.rows) * static_cast<std::size_t>(block.columns))
        std::abort();
    const std::vector<std::uint8_t> again = spread::BuildCellObjectsBlock(block.cells, block.columns);
    spread::CellObjectBlock back;
    if (spread::ReadCellObjectsBlock(again.data(), again.size(), back) != spread::BlockError::kNone) std::abort();
    if (back.rows != block.rows || back.columns != block.columns || back.cells.size() != block.cells.size()) std::abort();
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(block.rows));
    for (std::size_t k = 0; k < block.cells.size(); ++k) {
        // Everything but the value (a NaN never equals itself).
        const auto &a = block.cells[k], &b = back.cells[k];
        if (a.m_dbid != b.m_dbid || a.m_reference != b.m_reference || a.m_keywordType != b.m_keywordType ||
            a.m_dataStatus != b.m_dataStatus || a.m_expression != b.m_expression || a.m_cellText != b.m_cellText)
            std::abort();
        rows[k / static_cast<std::size_t>(block.columns)].push_back(a.m_cellText);
    }
    (void)spread::BuildCellTextForm(rows);
    return 0;
}

}  // namespace fuzz
