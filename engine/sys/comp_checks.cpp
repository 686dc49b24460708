// Read-time checks of the air-handler components' code words of a system
// record: a code outside its list would run a model the engine does not
// have.
#include <string>

#include "engine/sys/comp.h"

namespace engine {

using namespace comp;

std::string componentWordFault(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    auto fault = [](int word, const char* what, std::int32_t v) {
        return "word " + std::to_string(word) + " (" + what + ") holds " + std::to_string(v);
    };
    const std::int32_t option = aa.i(s + sysw::kDesiccantOption);
    if (option < 0 || option > 3) return fault(sysw::kDesiccantOption, "desiccant performance option 1-3", option);
    const std::int32_t evap = aa.i(s + sysw::kPrecoolKind);
    if (evap < 0 || evap > 3) return fault(sysw::kPrecoolKind, "EVAP-CL-TYPE 0-3", evap);
    struct Fan {
        int word;
        const char* what;
    };
    static constexpr Fan kFans[] = {{sysw::kSupplyControl, "FAN-CONTROL"},
                                    {sysw::kHotControl, "HFAN-CONTROL"},
                                    {sysw::kReturnControl, "RETURN-FAN-CONTR"}};
    for (const Fan& f : kFans) {
        const std::int32_t c = aa.i(s + f.word);
        // -1 is the dictionary's default code (design power, as CONSTANT).
        const bool known = (c >= -1 && c <= kFanCycling) || c == kFanTwoSpeed || c == kFanUser;
        if (!known) return fault(f.word, f.what, c);
    }
    return {};
}

}  // namespace engine
