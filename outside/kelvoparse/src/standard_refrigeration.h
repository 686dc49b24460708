// The refrigeration records of the plant section (private to the writer):
// REFG-SYSTEM (kind 29) and REFG-CIRCUIT (kind 22) records, and the
// refrigeration rows of EQUIP-CTRL. Word positions: engine/rfg/system.h and
// engine/rfg/network.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "standard_plant.h"

namespace kelvoparse::stdrefg {

inline constexpr std::int32_t kSystemLength = 90;
inline constexpr std::int32_t kCircuitLength = 78;

// Appends every refrigeration record: REFRIGERANT tables to blocks[20],
// REFG-SYSTEMs to blocks[29], REFG-CIRCUITs to blocks[22] and the kinds
// below, counting them in count.
void appendRefrigeration(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                         std::map<int, int>& count);

// Appends every REFRIGERANT record (the saturation table) to blocks[20]
// (standard_refrigeration_refrigerant.cpp). Other kinds name a refrigerant
// by its 1-based position in that block.
inline constexpr std::int32_t kRefrigerantLength = 523;
void appendRefrigerants(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                        std::map<int, int>& count);

// Appends every CONDENSER record to blocks[27] (standard_refrigeration_condenser.cpp).
inline constexpr std::int32_t kCondenserLength = 163;
void appendCondensers(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                      std::map<int, int>& count);

// Appends every SUBCOOLER record to blocks[23] and every DESUPERHEATER
// record to blocks[26] (standard_refrigeration_exchangers.cpp).
inline constexpr std::int32_t kSubcoolerLength = 94;
inline constexpr std::int32_t kDesuperheaterLength = 92;
void appendExchangers(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                      std::map<int, int>& count);
// The refrigeration system a REFG-CIRCUIT belongs to, by its attachments
// (0 none).
int systemOfCircuit(stdplant::Context& ctx, int ref);
// The refrigeration system and suction group a REFG-CIRCUIT leads to (0
// none).
void circuitOwners(stdplant::Context& ctx, int ref, int& system, int& group);

// Appends every REFG-FIXTURE record to blocks[21]
// (standard_refrigeration_fixture.cpp).
inline constexpr std::int32_t kFixtureLength = 263;
void appendFixtures(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                    std::map<int, int>& count);

// EQUIP-CTRL component ref controlling a suction group or a refrigeration
// system: controlled type (word 23), object number (24) and the range
// limits as refrigerant flows (lb/hr). rec points at word 0 of the record.
// False when the control names neither.
bool equipCtrlRow(stdplant::Context& ctx, int ref, std::int32_t* rec);

}  // namespace kelvoparse::stdrefg
