// The air-side part of the standard file: what the writer of the loads part
// hands over, and the routine that writes the part's first 17 records (the
// seven blocks, the FUNCTION attachment block and the pointer record).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cindrel/model.h"
#include "kelvoparse/standard.h"

namespace kelvoparse {

// What the air side needs of an interior wall beyond its loads record.
struct InteriorWallInfo {
    int ref = 0;              // the INTERIOR-WALL component
    float openingArea = 0.0f; // its windows' area x multipliers (ft2)
    // Its DOORs: the first one's component and size (ft), how many, and
    // their area x multipliers (ft2).
    int doors = 0, doorRef = 0;
    float doorHeight = 0.0f, doorWidth = 0.0f, doorArea = 0.0f;
    // The air it passes between a sunspace and a zone: FREE-RECIRC's low and
    // high openings (ft2) and their height apart (ft); the forced types'
    // fan flow (cfm), power (kW per cfm) and the smallest sunspace-over-zone
    // difference at which it runs (F, -1 when not given).
    float lowVent = 0.0f, highVent = 0.0f, ventHeight = 0.0f;
    float recircFlow = 0.0f, recircKw = 0.0f, recircMinDt = -1.0f;
    // Response factors between its two faces when its construction's layers
    // have mass (terms 0 otherwise): the self factors of the face towards
    // the space it is defined in (the layers' inside) and of the face
    // towards the space NEXT-TO it (the layers' outside), the cross factors
    // and the common ratio of their geometric tails (Btu/h-ft2-F, hourly
    // triangular pulses; each series with its tail sums to the face-to-face
    // conductance).
    int terms = 0;
    double ratio = 0.0;
    std::vector<double> selfInside, selfOutside, cross;
};

struct AirsideInput {
    const cindrel::Model* model = nullptr;
    const std::vector<std::int32_t>* schedules = nullptr;   // 13-word schedule records
    const std::vector<std::int32_t>* weekBlocks = nullptr;  // week blocks, then day schedules
    const std::map<int, int>* scheduleNumber = nullptr;     // SCHEDULE reference -> number
    const std::map<int, int>* spaceNumber = nullptr;        // SPACE reference -> loads position
    const std::vector<std::int32_t>* spaces = nullptr;      // the loads SPACE records
    const std::vector<std::int32_t>* interiorWalls = nullptr;      // the loads INTERIOR-WALL records
    const std::vector<std::int32_t>* interiorWallLists = nullptr;  // the spaces' lists of them (word offsets)
    const std::vector<std::int32_t>* constructions = nullptr;      // the loads CONSTRUCTION records
    const std::vector<InteriorWallInfo>* interiorWallInfo = nullptr;
    const std::int32_t* runStamp = nullptr;                 // 10 words (TIME 10-19)
    const std::int32_t* title = nullptr;                    // 50 words
    bool meterHourlyReport = false;                         // StandardFileOptions::meterHourlyReport
};

// Appends the air-side blocks, the attachment block and the pointer record;
// answers the work-array words the blocks take (the plant section follows them).
std::int32_t WriteAirsidePart(const AirsideInput& in, std::vector<std::vector<std::int32_t>>& records,
                              std::vector<StandardFileError>& errors);

}  // namespace kelvoparse
