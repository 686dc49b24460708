// The glazing-report reader on arbitrary bytes: every report of the text is
// read and checked; an accepted one is written as an entry whose numbers
// are finite texts, and nothing may crash or hang.
#include "fuzz/targets.h"

#include <string>
#include <vector>

#include "bricolar/glazing_report.h"

namespace fuzz {

int FuzzGlazingReport(const std::uint8_t* data, std::size_t size) {
    bricolar::CGlazingReportReader reader;
    reader.OpenText(std::string(reinterpret_cast<const char*>(data), size));
    for (int guard = 0; !reader.AtEnd() && guard < 64; ++guard) {
        bricolar::CZqGlazingSystem system;
        std::vector<std::string> lines, messages;
        const bool read = reader.ReadGlazingReport(&system, &lines, &messages, 1, false, false);
        if (lines.empty()) break;  // no progress: the reader must always take a line
        if (read && bricolar::ValidateGlazingSystem(system, &messages)) {
            const std::string entry = bricolar::GlassTypeEntryText(system, true, "1", "Fuzz", "", "");
            // No number may be written as "nan" or "inf"; the report's own
            // texts (the quoted name and description) may hold those letters.
            std::string numbers;
            bool quoted = false;
            for (const char c : entry) {
                if (c == '"') quoted = !quoted;
                else if (!quoted) numbers += c;
            }
            if (numbers.find("nan") != std::string::npos || numbers.find("inf") != std::string::npos) __builtin_trap();
        }
    }
    return 0;
}

}  // namespace fuzz
