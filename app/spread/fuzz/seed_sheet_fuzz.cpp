// Fuzz entry of the seed sheet reader: any bytes as a seed file's text; a
// sheet that reads is recalculated and every cell read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/targets.h"
#include "spread/seed_sheet.h"

namespace fuzz {

int FuzzSeedSheet(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    spread::SheetModel sheet("fuzz");
    std::string error;
    if (spread::ReadSeedSheetText(text, "fuzz.ss3", sheet, error)) {
        sheet.Recalc();
        for (const auto& cell : sheet.UsedCells()) {
            double v;
            sheet.GetFloat(cell.first, cell.second, v);
            (void)sheet.GetText(cell.first, cell.second);
        }
    }
    return 0;
}

}  // namespace fuzz
