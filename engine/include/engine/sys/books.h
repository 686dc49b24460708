// The bookkeeping of the system reports beyond routines.h: the period-start
// clearing of its own records, and helpers shared by the bookkeeping and the report writer.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Clears the SS-N bins and SS-J profiles of every system at the start of a
// run period (ZEROSYS modes 3 and 4); other modes keep them.
void booksZero(RunState& rs, int mode);

// Sorts rows of len INTEGER words at work-array index first ascending by
// their first keys words; rows with equal keys keep their input order.
void sortRows(RunState& rs, std::int64_t first, std::int32_t rows, std::int32_t keys, std::int32_t len);

namespace books {
// Load-ratio bin of v against the reference r: trunc(10 |v| / d) + 1 held
// within 1 .. 11, d = |r| or 1.0E-6 when |r| is smaller.
int loadBin(float v, float r);
// SS-N humidity bin of a relative humidity in percent (1 .. 10).
int humidityBin(float rh);
// The SS-N bins and the SS-J profile of system record s (sized on first use).
std::int32_t* ssnOf(RunState& rs, std::int64_t s);
Word* profileOf(RunState& rs, std::int64_t s);
// Position 1..NSYS of system record s.
int systemNumber(const RunState& rs, std::int64_t s);
}  // namespace books

}  // namespace engine
