// The plant section of the standard file (private to the writer): thirty
// blocks in kind order, each a record (unused, n) and one record of n words,
// then one INTEGER record: the work-array length the engine's plant reader
// must reach, PTRSYS word 34, the plant column of REPORT for reports 1-37,
// PTRPLT words 1-90. Record layouts: engine/include/engine/plt/words.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "kelvoparse/standard.h"

namespace kelvoparse::stdplant {

struct Context {
    const cindrel::Model& model;
    bool metric = false;                       // input in metric units
    std::function<int(int ref)> scheduleNumber;  // a SCHEDULE component's number, 0 none
    std::int32_t airSideWords = 0;             // work-array words in use before the plant section
    std::vector<StandardFileError>* errors = nullptr;
    std::vector<std::string>* warnings = nullptr;
};

// Appends the plant section's 61 records.
void appendPlantSection(Context& ctx, std::vector<std::vector<std::int32_t>>& records);

// The meters in the order the plant section writes them (their numbers are
// their 1-based positions): the ELEC-, FUEL-, STEAM- and CHW-METERs in input
// order, with a default electric meter first and a default fuel meter last
// when the input has none of that kind (ref 0).
struct MeterEntry {
    int ref;
    int type;  // engine meter type (engine/plt/words.h)
    std::string name;
};
std::vector<MeterEntry> meterList(const cindrel::Model& model);

// The meters' numbers by component, and the numbers of the electric and fuel
// meters that meter what names no meter of its own: MASTER-METERS'
// MSTR-ELEC-METER and MSTR-FUEL-METER, else the first meter of the kind.
struct MeterNumbering {
    std::map<int, int> number;
    int electric = 0, fuel = 0;
};
MeterNumbering meterNumbering(const cindrel::Model& model);

// Whether command index c is one of the four meter commands (ELEC-METER,
// FUEL-METER, STEAM-METER, CHW-METER).
bool IsMeterCommand(const cindrel::Model& model, int c);

// The record lengths the writer uses (the engine computes none).
std::int32_t recordLength(int kind);

}  // namespace kelvoparse::stdplant
