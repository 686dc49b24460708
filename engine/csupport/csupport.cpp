/*
 * Shows message boxes unless the run is quiet, and keeps progress callbacks in the run state for
 * later calls by integer handle.
 */
#include "engine/csupport.h"

#include <string>

#include "platform/msgbox.h"

namespace engine {

int messageboxi(RunState& rs, std::int32_t, std::string_view text, std::string_view caption, std::uint32_t style) {
    // A quiet run gets 0 without any box, so callers must accept 0 as an answer.
    if (rs.quiet()) return 0;
    return platform::MessageBox(std::string(text), std::string(caption), style);
}

std::int32_t registerCallback(RunState& rs, ProgressCallback cb) { return rs.csupport.callbacks.add(std::move(cb)); }

std::int32_t performcallback5(RunState& rs, const Word& cell, std::int32_t a, std::int32_t b, std::int32_t c,
                              std::int32_t d, std::int32_t e) {
    ProgressCallback& cb = rs.csupport.callbacks.at(cell.i());
    // An empty entry raises BadPointer with the handle and table size.
    if (!cb) throw BadPointer("callback", cell.i(), 1, static_cast<std::int64_t>(rs.csupport.callbacks.size()));
    return cb(a, b, c, d, e);
}

}  // namespace engine
