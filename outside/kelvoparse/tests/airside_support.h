// The box building with air-side systems through the data model's reader and
// the standard-file writer; the HVAC part of the written file then read by
// the engine's READSS with a design file of the test writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/plant.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "kelvoparse/standard_airside.h"
#include "standard_support.h"

namespace airtest {

// The box input with `systems` (systems, zones and whatever they name)
// before its LOADS-REPORT.
inline std::string boxWith(const std::string& systems) {
    return stdtest::replaceAll(stdtest::boxText(), "LOADS-REPORT", systems + "LOADS-REPORT");
}

// The text written (not read by LOADS); when the writer succeeds, READSS on
// its HVAC part, with `spaces` spaces in the design file.
struct AirsideRun {
    stdtest::BoxRun box;
    hvactest::HvacRun run;
    AirsideRun(const std::string& text, const std::string& name, int spaces) : box(text, false), run(name) {
        if (box.writeResult != 0) return;
        const auto all = hvactest::readRecords(box.std());
        // The HVAC part starts after the 42 records of the loads part.
        std::vector<hvactest::Rec> part(all.begin() + 42, all.end());
        hvactest::Building b;
        b.spaces = spaces;
        run.open(part, hvactest::designFile(b));
        const auto& table = kelvoparse::UnitTable();
        for (int k = 0; k < engine::unitt::kUnitTypes; ++k)
            run.rs->sim.unitt.setR(engine::unitt::kFactors + k, table[static_cast<std::size_t>(k)].factor);
        engine::INITIALSYS(*run.rs);
        engine::PLANT_INITIAL(*run.rs);
        engine::READSS(*run.rs);
    }
    // The text written and its HVAC part read without error (the listing
    // given when the read failed).
    ::testing::AssertionResult readBack() {
        if (box.writeResult != 0) return ::testing::AssertionFailure() << "writer result " << box.writeResult << "\n" << box.readMessages;
        if (run.rs->status() != 0) {
            auto failure = ::testing::AssertionFailure() << "READSS status " << run.rs->status() << "\n";
            for (const auto& l : run.listing()) failure << l << "\n";
            return failure;
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace airtest
