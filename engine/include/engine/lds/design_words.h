// Words of the design-day definitions (DESW) beyond those of lds/blocks.h.
// The design file's layout is engine/design_file.h.
#pragma once

namespace engine {

// DESW words of a design day beyond those of lds/blocks.h: two site values
// of the day's month (15 the clearness number, 16 the cloud type).
namespace deswx {
inline constexpr int kSite1 = 15;
inline constexpr int kSite2 = 16;
}  // namespace deswx

}  // namespace engine
