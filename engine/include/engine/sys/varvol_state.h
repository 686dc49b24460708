// Run state of the central single-duct air handlers (VARVOL and its deck
// control, fan and coil routines and the humidity solvers).
#pragma once

#include <array>
#include <cstdint>

namespace engine {

struct VarvolState {
    // Passes of the humidity solvers' zone balances since the last reset
    // (the benchmark reports them per hour).
    std::int64_t humidityPasses = 0;
    // The hour's heat-pump heating and cooling multipliers (1.0 unless the
    // model's rated point applies).
    std::array<float, 4> heatMult{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> coolMult{1.0f, 1.0f, 1.0f, 1.0f};
    // Kept for the fan and coil routine of the same hour: the coil-entering
    // temperature after precooling and the half band of the deck control,
    // the compressor part Qc of the heat-pump capacity.
    float coilEntering = 0.0f;
    float halfBand = 0.0f;
    float compressorPart = 0.0f;
    // Condenser temperature of the hour's cooling capacity.
    float condenserT = 0.0f;
    void reset() { *this = VarvolState{}; }
};

}  // namespace engine
