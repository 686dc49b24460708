// Words of the heating-and-ventilating units and the packaged desiccant
// system (see standard_airside_desiccant.h).
#include "standard_airside_desiccant.h"

#include <cstring>

#include "engine/sys/records.h"
#include "standard_airside_zones.h"
#include "record_words.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

using words::bits;

}  // namespace

bool DesiccantFamily(int type) { return type == 16 || type == 25; }

// Edits the records in place. They lie back to back, so record s starts at s * kSystemLength, and
// a system of a type other than 16 or 25 keeps its words as they were.
void FillDesiccantWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        if (!DesiccantFamily(rec[ar::sys::kType])) continue;
        for (const DesiccantWord& w : kDesiccantWords) {
            const int from = ar::wordOf(ar::kSystemKeywords, w.keyword);
            // The word moves unconverted, so MAX-SUPPLY-T reaches word 43 exactly as stored; a
            // negative position leaves the target word unchanged.
            if (from >= 0) rec[w.word] = rec[from];
        }
        const SystemZones zs = CountSystemZones(b, rec);
        rec[kDesiccantSupplied] = zs.supplied;
        rec[kDesiccantPlenums] = zs.plenums;
        rec[kDesiccantFirstPlenum] = zs.firstPlenum;
        // The record holds integer words, so a plain assignment would convert the area sum instead
        // of keeping its bit pattern.
        rec[kDesiccantPlenumShares] = bits(zs.shares);
    }
}

}  // namespace kelvoparse
