// Fuzz entry of the wizard screens reader: any bytes as a screens file and
// as a tool-tips file. A refused file leaves the set as it was; a read file
// holds only controls of a known kind with sizes that are not negative.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/targets.h"
#include "pondwick/wizard_screens.h"

namespace fuzz {

int FuzzPondwickScreens(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BDWXScreenSet set;
    set.screens[-1].caption = "before";
    std::string error;
    if (BDWX_ReadScreensText(text, "fuzz.txt", set, error)) {
        if (!error.empty() || set.screens.count(-1)) std::abort();
        for (const auto& entry : set.screens) {
            if (entry.second.height <= 0 || entry.second.width <= 0) std::abort();
            for (const BDWXControl& c : entry.second.controls)
                if (c.width < 0 || c.height < 0 || c.kind < BDWXControl::Static || c.kind > BDWXControl::Program)
                    std::abort();
        }
    } else if (error.rfind("fuzz.txt(", 0) != 0 || set.screens.size() != 1 || !set.screens.count(-1)) {
        std::abort();
    }
    BDWXScreenSet tips;
    tips.toolTips["A:B"] = "before";
    if (!BDWX_ReadToolTipsText(text, "tips.txt", tips, error) && tips.toolTips.size() != 1) std::abort();
    return 0;
}

}  // namespace fuzz
