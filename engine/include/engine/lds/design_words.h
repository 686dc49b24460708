// The loads design file (FILES slot 5) as the loads program writes it and
// the air side reads it: three unformatted records.
//   Record 1, six INTEGERs: run periods, spaces, interior-wall words (5 per
//     interior wall, 1 when there are none), design-day periods, the
//     hour-block length of the hand-over day record, trailing values (1).
//   Record 2: the 90 period words of IRUNPD; per space (space-list order)
//     A(1..50) and B(1..2); the interior-wall words; three annual building
//     totals (heating, cooling, internal power); the building pressure; the
//     daylight-saving option (INTEGER, TIME word 20); the heating-peak and
//     cooling-peak dry-bulbs and humidity ratios; three design-day slots of
//     dry-bulb, wet-bulb, humidity ratio, wind and cloud (24 each); the
//     leading values of design days 1 and 2 (INTEGERs); one trailing value.
//   Record 3, the site: BEPS 1-6, WEATH 37-60, LOCALD 1-32, HOLALT 1-244.
#pragma once

namespace engine {

namespace designfile {
inline constexpr int kRecord1Words = 6;
inline constexpr int kRunPeriods = 1, kSpaces = 2, kInteriorWallWords = 3, kDesignDays = 4, kHourBlock = 5,
                     kTrailing = 6;
inline constexpr int kPeriodWords = 90;
inline constexpr int kSpaceAWords = 50;
inline constexpr int kSpaceWords = 52;      // A(1..50), B(1..2)
inline constexpr int kDesignSlots = 3;
inline constexpr int kDesignSlotWords = 120;
// A of a space: 1-4 name, 6-11 weighting-factor record words 4-9, 17-19
// infiltration coefficients, 20 envelope conductance, 21 interior-wall
// gain, 22 latent at the cooling peak, 23 heating peak, 24-26 floor area,
// volume and people, 27 cooling peak, 28 latent at the heating peak, 29 and
// 31 the packed times of the heating and cooling peaks, 30 and 32 the
// infiltration flows at the peaks, 35 lighting ratio, 36-37 multipliers,
// 39-43 and 44-48 weighting factors of the conduction and solar groups.
}  // namespace designfile

// DESW words of a design day beyond those of lds/blocks.h: two site values
// of the day's month (15 the clearness number, 16 the cloud type).
namespace deswx {
inline constexpr int kSite1 = 15;
inline constexpr int kSite2 = 16;
}  // namespace deswx

}  // namespace engine
