// Layers of the room-network tests (English units: ft, Btu/h-ft-F, lb/ft3,
// Btu/lb-F).
#pragma once

#include "thermal_model.h"

namespace roomtest {

namespace th = kelvoparse::thermal;

// The four doubles go by position, so a swapped pair still compiles; resistance keeps the Slab
// default.
inline th::Slab mat(double L, double k, double rho, double c) {
    th::Slab s;
    s.thickness = L;
    s.conductivity = k;
    s.density = rho;
    s.specificHeat = c;
    return s;
}
// A layer given by its resistance alone; thickness, conductivity, density and specific heat stay
// at the Slab defaults.
inline th::Slab resistance(double r) {
    th::Slab s;
    s.resistance = r;
    return s;
}
// Inches over 12 give feet: 8.0 / 12 is 0.667 ft, while an integer 8 / 12 would give 0.
inline const th::Slab kConcrete = mat(8.0 / 12, 1.0, 140, 0.2);
inline const th::Slab kBrick = mat(4.0 / 12, 0.77, 125, 0.22);
inline const th::Slab kFoam = mat(2.0 / 12, 0.02, 2, 0.29);
inline const th::Slab kGypsum = mat(0.052, 0.093, 50, 0.26);
inline const th::Slab kWood = mat(0.0625, 0.07, 37, 0.29);
inline const th::Slab kSlab = mat(0.5, 1.0, 140, 0.2);

}  // namespace roomtest
