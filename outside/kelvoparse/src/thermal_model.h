// Private to the writer: the conduction models behind two derived inputs of
// the LOADS records, the response factors of layered constructions
// (construction_response.cpp) and the weighting factors of a space
// (weighting_factors.cpp). English units throughout: ft, Btu/h-ft-F,
// lb/ft3, Btu/lb-F, h-ft2-F/Btu, hours.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kelvoparse::thermal {

// One layer of a construction. A layer without mass (a RESISTANCE material,
// or no density or specific heat) is a pure resistance.
struct Slab {
    double thickness = 0;      // ft
    double conductivity = 0;   // Btu/h-ft-F
    double density = 0;        // lb/ft3
    double specificHeat = 0;   // Btu/lb-F
    double resistance = 0;     // h-ft2-F/Btu, used when the layer has no mass
    bool hasMass() const { return thickness > 0 && conductivity > 0 && density > 0 && specificHeat > 0; }
    double r() const { return hasMass() ? thickness / conductivity : resistance; }
};

// A construction: its layers from the outside in, then the inside film.
struct LayerStack {
    std::vector<Slab> layers;
    double insideFilm = 0;     // h-ft2-F/Btu
    bool hasMass() const;
    double resistance() const; // layers and inside film
};

// Response factors for unit triangular pulses of the outside surface
// temperature one hour wide at the base, the room air held at 0:
// x[k] the heat entering the outside surface and y[k] the heat reaching the
// room air (through the inside film) k hours after the pulse's peak. The
// last term x[n-1], y[n-1] starts a geometric tail of common ratio `ratio`
// (term n - 1 + j = ratio^j x[n-1]), so that the whole series sums to u.
struct ResponseFactors {
    double u = 0;              // outside surface to room air, inside film included
    int terms = 0;             // n; 0 for a construction without mass (quick)
    double ratio = 0;
    std::vector<double> x, y;
    bool failed = false;       // the chain's modes could not be found
};
ResponseFactors computeResponseFactors(const LayerStack& stack, int maxTerms);

// Response factors between the two faces of a wall of the given layers (no
// films: whoever uses them adds the faces' films), for unit triangular
// pulses of one face's temperature with the other face held at 0: first[k]
// the heat entering the first layer's face under a pulse of that face,
// last[k] the same for the last layer's face, cross[k] the heat leaving the
// face that is not pulsed. The geometric tail of common ratio `ratio`
// starts at term n - 1 as for ResponseFactors, and each series sums to u.
struct FaceFactors {
    double u = 0;              // face to face
    int terms = 0;             // 0 for layers without mass
    double ratio = 0;
    std::vector<double> first, cross, last;
    bool failed = false;
};
FaceFactors computeFaceFactors(const std::vector<Slab>& layers, int maxTerms);

// Eigenvalues (ascending) of the symmetric tridiagonal matrix with
// diagonal d and off-diagonal e (e[i] joins i and i + 1), with the first and
// last components of the unit eigenvectors. False when it fails to converge.
bool tridiagonalEigen(std::vector<double> d, std::vector<double> e, std::vector<double>& values,
                      std::vector<double>& first, std::vector<double>& last);

// A chain of nodes: capacitance of each node and the conductances between
// node i and i + 1 (per ft2). Built from layers by finite volumes, cells no
// thicker than a tenth of the hourly penetration depth.
struct Chain {
    std::vector<double> cap;       // Btu/ft2-F
    std::vector<double> link;      // link[i] between node i and i + 1
    double outer = 0;              // conductance from the first layer's outer face to node 0
    double inner = 0;              // from the last node to the last layer's inner face
};
Chain discretise(const std::vector<Slab>& layers, int maxNodes);

// Weighting factors of one gain group: Q_t = v0 q_t + v1 q_(t-1) +
// v2 q_(t-2) + w1 Q_(t-1) + w2 Q_(t-2).
struct Weights {
    double v0 = 1, v1 = 0, v2 = 0, w1 = 0, w2 = 0;
    double steadyGain() const { return (v0 + v1 + v2) / (1 - w1 - w2); }
};

// One room-side surface of a space: its area and its layers from the room
// side inward (the far side taken as adiabatic); glass has no layers.
struct RoomSurface {
    double area = 0;               // ft2
    std::vector<Slab> layers;      // room side first
    double film = 0.68;            // combined inside film resistance
    bool floor = false;            // receives the solar gain
    // Conductance (Btu/h-ft2-F) from the far face of the layers to a node
    // held at a fixed temperature (the outdoors, the ground); 0 for a far
    // side taken as adiabatic. Only the air-temperature factors read it: the
    // heat-gain factors keep every far side adiabatic.
    double outside = 0;
};

// Radiant fractions of the gain groups (the rest is convective and a load
// at once) and the split of the combined inside film.
inline constexpr double kRadiantConduction = 0.6;  // conduction through the envelope
inline constexpr double kRadiantLighting = 0.6;
inline constexpr double kRadiantTaskLighting = 0.5;
inline constexpr double kRadiantInternal = 0.4;    // equipment, sources, people
inline constexpr double kRadiantFilm = 0.9;        // radiative part of the film, Btu/h-ft2-F
inline constexpr double kSlabDensity = 140;        // concrete of a FLOOR-WEIGHT slab, lb/ft3
inline constexpr double kSlabConductivity = 1.0;
inline constexpr double kSlabSpecificHeat = 0.2;

// The five groups in record order: solar (floor), lighting, task lighting,
// equipment-sources-people, conduction.
struct RoomWeights {
    std::array<Weights, 5> group;
};
// The room's network is stepped by the minute for the first `fineHours`
// hours of each response and by ten minutes after them (kFineStepHours; a
// count at or above a response's length steps all of it by the minute, the
// reference the coarser tail is checked against).
inline constexpr int kFineStepHours = 24;
RoomWeights roomWeightingFactors(const std::vector<RoomSurface>& surfaces, int fineHours = kFineStepHours);
// The hourly mean load after a unit step of radiant gain spread over the
// surfaces by area (or over the floor surfaces only), the response the
// factors of a gain group are fitted to.
std::vector<double> radiantStepResponse(const std::vector<RoomSurface>& surfaces, bool onFloorOnly,
                                        int fineHours = kFineStepHours);
// The precalculated factors of a space asking for a floor weight: a square
// room of the space's floor area and height with light partitions and a
// concrete floor of that weight (lb/ft2). Weight 0: loads equal gains.
RoomWeights floorWeightFactors(double floorWeight, double floorArea, double height);
// That room's surfaces (weight above 0).
std::vector<RoomSurface> floorWeightRoom(double floorWeight, double floorArea, double height);

// The film split used by the room model: radiative and convective parts of
// a combined film resistance.
void splitFilm(double film, double& radiative, double& convective);

}  // namespace kelvoparse::thermal

#include <cstdint>

namespace kelvoparse::thermal {

// Words 12-14 and 18 + 3k, 19 + 3k of a construction record.
void putConstructionTerms(const ResponseFactors& rf, std::vector<std::int32_t>& record);
// Words 10-34 of a weighting-factor record (the five groups in order).
void putWeights(const RoomWeights& weights, std::vector<std::int32_t>& record);

}  // namespace kelvoparse::thermal

namespace kelvoparse::thermal {

// The floor the room model gives a space without a floor surface of its
// own: 4 in of concrete (the FLOOR-WEIGHT slab's material).
RoomSurface defaultFloor(double area);
// Mass per ft2 of layers (lb/ft2).
double massPerArea(const std::vector<Slab>& layers);
// A room-side surface of a construction's layers (outside first).
RoomSurface roomSurface(const LayerStack& stack, double area, bool floor);

}  // namespace kelvoparse::thermal

namespace kelvoparse::thermal {

// Air-temperature weighting factors of a space, per ft2 of floor, in the
// form the air side's zone balance reads them: with d_t = Tref - T_t the
// hour's deviation of the air from the loads' reference temperature,
// x_t = ER_t - Q_t the extraction beyond the loads' load and K_t the
// conductance to outdoors (envelope and infiltration),
//   x_t + p1 x_(t-1) + p2 x_(t-2) = sum_i G_i d_(t-i),
//   G_0 = K_t + g0 A, G_1 = K_(t-1) p1 + g1 A, G_2 = K_(t-2) p2 + g2 A, G_3 = g3 A,
// so the g's carry only the room's storage: g0 + g1 + g2 + g3 = 0 and in
// steady state x = K d.
struct AirWeights {
    std::array<double, 4> g{};     // Btu/h-ft2-F
    double p1 = 0, p2 = 0;
};

// Hourly mean heat (Btu/h) leaving the room air into the room's surfaces
// and through them to the fixed nodes, hour k = 0, 1, ... after the air
// temperature steps by 1 F (held constant within each hour), until it
// settles; `settled` receives the value it settles to.
std::vector<double> airTemperatureStep(const std::vector<RoomSurface>& surfaces, double& settled,
                                       int fineHours = kFineStepHours);
// The factors of the room network of the given surfaces (floor area in ft2).
AirWeights roomAirWeights(const std::vector<RoomSurface>& surfaces, double floorArea, int fineHours = kFineStepHours);
// The factors of the precalculated room of a FLOOR-WEIGHT (as
// floorWeightFactors); weight 0: no storage, all factors 0.
AirWeights floorWeightAirFactors(double floorWeight, double floorArea, double height);
// Words 4-9 of a weighting-factor record: g0-g3, p1, p2.
void putAirWeights(const AirWeights& weights, std::vector<std::int32_t>& record);

// The outside film the room model puts behind a surface that faces the
// outdoors or the ground (Btu/h-ft2-F).
inline constexpr double kOutsideFilm = 4.0;
// Makes a room-side surface face the outdoors behind its layers: the
// outside film at its far face and, for a surface without layers (a
// U-VALUE construction, glass), a resistance layer of its U-value `u`
// (inside film included, outside film not) less the inside film.
void facingOutdoors(RoomSurface& surface, double u);

}  // namespace kelvoparse::thermal
