// The air side's sunspace words. The loads program leaves out the
// conduction through a sunspace's common walls (it cannot know the
// sunspace's temperature); the air side computes it from the two zones'
// temperatures each hour, with the wall's mass when its layers have any,
// and the air that an open doorway in it passes. For that every common wall
// becomes a wall record that both zones list, and both zones take a slot in
// the table of published zone temperatures.
#include "standard_airside_sunspace.h"

#include <cmath>
#include <cstring>
#include <map>

#include "engine/lds/records.h"
#include "engine/sys/records.h"

namespace kelvoparse {

namespace {

namespace lr = engine::ldsrec;
namespace ar = engine::airrec;
namespace sw = ar::sunwall;

// AIR-FLOW-TYPE as the loads record holds it (the dictionary's values).
constexpr std::int32_t kNone = 0, kFreeRecirc = 1, kFreeDoorway = 2, kForcedRecirc = 3, kForcedOutdoor = 4;

float realOf(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
std::int32_t bitsOf(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

struct Walls {
    const std::vector<std::int32_t>& S;
    const std::vector<std::int32_t>& IW;
    const std::vector<std::int32_t>& L;
    int spaces() const { return static_cast<int>(S.size() / lr::len::kSpace); }
    int walls() const { return static_cast<int>(IW.size() / lr::len::kInteriorWall); }
    std::int32_t space(int i, int w) const { return S[static_cast<std::size_t>(i) * lr::len::kSpace + static_cast<std::size_t>(w)]; }
    std::int32_t wall(int k, int w) const {
        return IW[static_cast<std::size_t>(k) * lr::len::kInteriorWall + static_cast<std::size_t>(w)];
    }
    int spaceA(int k) const { return wall(k, lr::intwall::kSpaceA) / lr::len::kSpace; }
    int spaceB(int k) const { return wall(k, lr::intwall::kSpaceB) / lr::len::kSpace; }
    // The space's list of the interior walls touching it (wall numbers).
    std::vector<int> listOf(int i) const {
        std::vector<int> out;
        const std::int32_t n = space(i, lr::space::kIntWallCount), at = space(i, lr::space::kIntWallList);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::size_t p = static_cast<std::size_t>(at + k);
            if (at < 0 || p >= L.size()) break;
            const int k2 = L[p] / lr::len::kInteriorWall;
            if (L[p] >= 0 && k2 < walls()) out.push_back(k2);
        }
        return out;
    }
};

}  // namespace

SunspaceClasses ClassifySunspaces(const AirsideInput& in) {
    SunspaceClasses c;
    if (!in.spaces || !in.interiorWalls || !in.interiorWallLists) return c;
    const Walls w{*in.spaces, *in.interiorWalls, *in.interiorWallLists};
    const int nsp = w.spaces();
    c.flag.assign(static_cast<std::size_t>(nsp), 0);
    c.common.assign(static_cast<std::size_t>(w.walls()), false);
    for (int i = 0; i < nsp; ++i) c.flag[static_cast<std::size_t>(i)] = w.space(i, lr::space::kSunspace) == 1 ? 1 : 0;
    auto sunspace = [&](int i) { return i >= 0 && i < nsp && c.flag[static_cast<std::size_t>(i)] == 1; };
    auto standard = [&](int k) { return w.wall(k, lr::intwall::kType) == 1; };
    for (int i = 0; i < nsp; ++i) {
        const std::vector<int> list = w.listOf(i);
        if (sunspace(i)) {
            int n = 0;
            for (int k : list) {
                const int other = w.spaceA(k) == i ? w.spaceB(k) : w.spaceA(k);
                if (standard(k) && !sunspace(other)) ++n;
            }
            // Without a STANDARD wall to a space that is not a sunspace it
            // is not a sunspace.
            if (n == 0) c.flag[static_cast<std::size_t>(i)] = 0;
        }
        for (int k : list) {
            if (k < 0 || k >= w.walls()) continue;
            const int a = w.spaceA(k), b = w.spaceB(k);
            if (a == i) c.common[static_cast<std::size_t>(k)] = false;
            const bool sa = sunspace(a), sb = sunspace(b);
            if (standard(k) && sa != sb && b >= 0 && b < nsp) {
                c.common[static_cast<std::size_t>(k)] = true;
                const int non = sa ? b : a;
                if (c.flag[static_cast<std::size_t>(non)] != 1) c.flag[static_cast<std::size_t>(non)] = 2;
            }
        }
    }
    return c;
}

void FillSunspaceWords(const AirsideInput& in, std::vector<std::int32_t>& zones, std::vector<std::int32_t>& vectors,
                       std::int32_t vectorsStart, const std::vector<int>& zoneRefs, const SunspaceError& error) {
    if (!in.spaces || !in.interiorWalls || !in.interiorWallLists || !in.constructions || !in.interiorWallInfo) return;
    const SunspaceClasses cl = ClassifySunspaces(in);
    const Walls w{*in.spaces, *in.interiorWalls, *in.interiorWallLists};
    const auto& info = *in.interiorWallInfo;
    const int nsp = w.spaces(), nwall = w.walls();
    const int nzone = static_cast<int>(zones.size() / ar::kZoneLength);
    auto Z = [&](int z, int word) -> std::int32_t& {
        return zones[static_cast<std::size_t>(z) * ar::kZoneLength + static_cast<std::size_t>(word)];
    };
    auto infoOf = [&](int k) { return k >= 0 && k < static_cast<int>(info.size()) ? &info[static_cast<std::size_t>(k)] : nullptr; };
    auto refOfWall = [&](int k) { return infoOf(k) ? infoOf(k)->ref : 0; };
    // The zone of each loads space (the first that names it).
    std::vector<int> zoneOf(static_cast<std::size_t>(nsp), -1);
    for (int z = 0; z < nzone; ++z) {
        const int sp = Z(z, ar::zone::kLoadsSpace) - 1;
        if (sp >= 0 && sp < nsp && zoneOf[static_cast<std::size_t>(sp)] < 0) zoneOf[static_cast<std::size_t>(sp)] = z;
    }
    // The coupled walls: common walls whose two spaces both have a zone.
    std::vector<bool> coupled(static_cast<std::size_t>(nwall), false);
    bool any = false;
    for (int k = 0; k < nwall; ++k) {
        if (!cl.common[static_cast<std::size_t>(k)]) continue;
        const int a = w.spaceA(k), b = w.spaceB(k);
        const int za = a >= 0 && a < nsp ? zoneOf[static_cast<std::size_t>(a)] : -1;
        const int zb = b >= 0 && b < nsp ? zoneOf[static_cast<std::size_t>(b)] : -1;
        if (za < 0 && zb < 0) continue;  // a run of the loads alone
        if (za < 0 || zb < 0) {
            error(refOfWall(k), "NEXT-TO",
                  "the INTERIOR-WALL between a SUNSPACE and another SPACE needs a ZONE for both of its SPACEs: "
                  "the air side couples their temperatures through it");
            continue;
        }
        const std::int32_t flow = w.wall(k, lr::intwall::kAirFlow);
        if (flow == kFreeRecirc) {
            const InteriorWallInfo* wi = infoOf(k);
            if (!wi || !(wi->lowVent > 0.0f) || !(wi->highVent > 0.0f) || !(wi->ventHeight > 0.0f)) {
                error(refOfWall(k), "AIR-FLOW-TYPE",
                      "FREE-RECIRC moves air through a low and a high opening of the common INTERIOR-WALL: it needs "
                      "LOW-VENT-AREA, HIGH-VENT-AREA and VENT-HEIGHT-SEP above 0");
                continue;
            }
        }
        if (flow == kForcedRecirc || flow == kForcedOutdoor) {
            const InteriorWallInfo* wi = infoOf(k);
            if (!wi || !(wi->recircFlow > 0.0f)) {
                error(refOfWall(k), "AIR-FLOW-TYPE",
                      std::string(flow == kForcedRecirc ? "FORCED-RECIRC" : "FORCED-OA-PREHT") +
                          " moves air by a fan: it needs the fan's RECIRC-FLOW above 0");
                continue;
            }
        }
        if (flow == kFreeDoorway) {
            const InteriorWallInfo* wi = infoOf(k);
            if (!wi || wi->doors != 1 || !(wi->doorHeight > 0.0f) || !(wi->doorWidth > 0.0f)) {
                error(refOfWall(k), "AIR-FLOW-TYPE",
                      "FREE-DOORWAY needs one DOOR with HEIGHT and WIDTH on the common INTERIOR-WALL: the doorway's "
                      "size sets the air it passes");
                continue;
            }
        } else if (flow != kNone && flow != kFreeRecirc && flow != kForcedRecirc && flow != kForcedOutdoor) {
            error(refOfWall(k), "AIR-FLOW-TYPE", "holds " + std::to_string(flow) + ", not a symbol of AIR-FLOW-TYPE");
            continue;
        }
        coupled[static_cast<std::size_t>(k)] = true;
        any = true;
    }
    if (!any) return;
    // Slots: the coupled zones in zone order.
    std::vector<int> slot(static_cast<std::size_t>(nzone), 0);
    int slots = 0;
    for (int z = 0; z < nzone; ++z) {
        const int sp = Z(z, ar::zone::kLoadsSpace) - 1;
        if (sp < 0 || sp >= nsp || zoneOf[static_cast<std::size_t>(sp)] != z) continue;
        bool has = false;
        for (int k : w.listOf(sp)) has = has || (k >= 0 && k < nwall && coupled[static_cast<std::size_t>(k)]);
        if (!has) continue;
        if (++slots > ar::zone::kMaxSlots) {
            error(z < static_cast<int>(zoneRefs.size()) ? zoneRefs[static_cast<std::size_t>(z)] : 0, "SPACE",
                  "more than " + std::to_string(ar::zone::kMaxSlots) + " ZONEs are coupled through SUNSPACE walls");
            return;
        }
        slot[static_cast<std::size_t>(z)] = slots;
    }
    auto slotOfSpace = [&](int sp) { return slot[static_cast<std::size_t>(zoneOf[static_cast<std::size_t>(sp)])]; };
    // The wall records, by the space the wall is defined in, in that space's
    // list order: the order of the loads program's words for the space.
    std::map<int, std::int32_t> record;  // wall number -> work-array index
    for (int sp = 0; sp < nsp; ++sp) {
        const int z = zoneOf[static_cast<std::size_t>(sp)];
        if (z < 0) continue;
        int count = 0;
        for (int k : w.listOf(sp)) {
            if (k < 0 || k >= nwall || !coupled[static_cast<std::size_t>(k)] || w.spaceA(k) != sp || record.count(k)) continue;
            const InteriorWallInfo* wi = infoOf(k);
            // The wall's air-to-air resistance as the loads program has it:
            // the construction's (one room-side film included) and the
            // second film of the interior wall.
            const std::int32_t c = w.wall(k, lr::intwall::kConstruction);
            const float uc = c >= 0 && static_cast<std::size_t>(c + lr::cons::kUValue) < in.constructions->size()
                                 ? realOf((*in.constructions)[static_cast<std::size_t>(c + lr::cons::kUValue)])
                                 : 0.0f;
            if (!(uc > 0.0f)) {
                error(refOfWall(k), "CONSTRUCTION", "a SUNSPACE's common INTERIOR-WALL needs a CONSTRUCTION with a U-value above 0");
                continue;
            }
            const float film = realOf(w.wall(k, lr::intwall::kFilm));
            const float rt = 1.0f / uc + (film > 0.0f ? film : 0.0f);
            // Each face's film: the LAYERS' inside film; for a wall given by
            // its U-value (no films known) a quarter of its resistance.
            // Without solar on the faces the split does not change the
            // conduction, A (T1 - T2) / rt.
            const bool ownFilms = film > 0.0f && rt - 2.0f * film > 0.0f;
            const float rf = ownFilms ? film : 0.25f * rt;
            // The mass needs the faces' own films: its factors run face to
            // face, the films are the engine's.
            const int n = wi && ownFilms ? wi->terms : 0;
            std::vector<std::int32_t> r(static_cast<std::size_t>(sw::kLength + 7 * n), 0);
            // The wall less its windows, and less its door when that is an
            // open doorway (a closed door conducts as the wall does).
            const std::int32_t flow = w.wall(k, lr::intwall::kAirFlow);
            const float opaque = realOf(w.wall(k, lr::intwall::kArea)) - (wi ? wi->openingArea : 0.0f) -
                                 (wi && flow == kFreeDoorway ? wi->doorArea : 0.0f);
            r[sw::kArea] = bitsOf(opaque > 0.0f ? opaque : 0.0f);
            r[sw::kFilm] = bitsOf(rf);
            r[sw::kU] = bitsOf(1.0f / (rt - 2.0f * rf));
            r[sw::kTerms] = n;
            if (n > 0) {
                // A wall with mass: the response factors as a transfer
                // function with one flux history, q_t = sum_k c_k T_(t-k) +
                // r q_(t-1), exact for the geometric tail of ratio r that
                // follows term n - 1 (c_0 = f_0, c_k = f_k - r f_(k-1)).
                // The face towards the space the wall is defined in (its
                // layers' inside) is the face of slot word 34. The four
                // temperature histories start at the zones' loads
                // temperatures, which the air side's reader puts there.
                r[sw::kFluxRatio] = bitsOf(static_cast<float>(wi->ratio));
                auto put = [&](int j, const std::vector<double>& f) {
                    for (int t = 0; t < n; ++t) {
                        const double prev = t > 0 ? f[static_cast<std::size_t>(t - 1)] : 0.0;
                        r[static_cast<std::size_t>(sw::array(j, n) + t)] =
                            bitsOf(static_cast<float>(f[static_cast<std::size_t>(t)] - wi->ratio * prev));
                    }
                };
                put(5, wi->selfOutside);
                put(6, wi->cross);
                put(7, wi->selfInside);
            }
            r[sw::kCoupled] = 1;
            if (flow == kFreeDoorway) {
                // An open doorway: air flows while the sunspace is warmer
                // than the zone, whatever the difference.
                r[sw::kAirFlow] = 5;
                r[sw::kDoorHeight] = bitsOf(wi->doorHeight);
                r[sw::kDoorWidth] = bitsOf(wi->doorWidth);
                r[sw::kMinDifference] = bitsOf(0.0f);
            } else if (flow == kFreeRecirc) {
                // Stack-driven air through the two openings while the
                // sunspace is warmer than the zone.
                r[sw::kAirFlow] = 4;
                r[sw::kLowVent] = bitsOf(wi->lowVent);
                r[sw::kHighVent] = bitsOf(wi->highVent);
                r[sw::kVentHeight] = bitsOf(wi->ventHeight);
                r[sw::kMinDifference] = bitsOf(wi->recircMinDt >= 0.0f ? wi->recircMinDt : 0.0f);
            } else if (flow == kForcedRecirc || flow == kForcedOutdoor) {
                // A fan: sunspace air to the zone and back (2), or outdoor
                // air through the sunspace to the zone (3). Without its own
                // difference it runs while the sunspace is at least 3 F
                // warmer than the zone: a fan blowing cold outdoor air
                // through a cold sunspace into the room would cool it
                // (the engine's mark 2.999, whatever the difference, is
                // not written).
                r[sw::kAirFlow] = flow == kForcedRecirc ? 2 : 3;
                r[sw::kFanFlow] = bitsOf(wi->recircFlow);
                r[sw::kFanPower] = bitsOf(wi->recircKw);
                r[sw::kMinDifference] = bitsOf(wi->recircMinDt >= 0.0f && std::fabs(wi->recircMinDt - 2.999f) > 1e-4f
                                                   ? wi->recircMinDt
                                                   : 3.0f);
            } else {
                r[sw::kAirFlow] = 1;
            }
            r[sw::kSlotA] = slotOfSpace(w.spaceA(k));
            r[sw::kSlotB] = slotOfSpace(w.spaceB(k));
            const std::int32_t at = vectorsStart + static_cast<std::int32_t>(vectors.size());
            if (count == 0) Z(z, ar::zone::kFirstLoadsWall) = at;
            ++count;
            record[k] = at;
            vectors.insert(vectors.end(), r.begin(), r.end());
        }
        Z(z, ar::zone::kLoadsWallCount) = count;
    }
    // Each coupled zone's list, its role and its slot.
    for (int z = 0; z < nzone; ++z) {
        if (slot[static_cast<std::size_t>(z)] == 0) continue;
        const int sp = Z(z, ar::zone::kLoadsSpace) - 1;
        std::vector<std::int32_t> list;
        for (int k : w.listOf(sp)) {
            if (k < 0 || k >= nwall || !record.count(k)) continue;
            const int other = w.spaceA(k) == sp ? w.spaceB(k) : w.spaceA(k);
            // The loads program left the wall's conduction out, so the
            // correction at its assumed sunspace temperature has nothing to
            // correct: conductance 0.
            list.push_back(slotOfSpace(other));
            list.push_back(bitsOf(0.0f));
            list.push_back(record[k]);
        }
        if (list.empty()) continue;
        Z(z, ar::zone::kCommonWallList) = vectorsStart + static_cast<std::int32_t>(vectors.size());
        Z(z, ar::zone::kCommonWallCount) = static_cast<std::int32_t>(list.size() / sw::kEntryWords);
        vectors.insert(vectors.end(), list.begin(), list.end());
        Z(z, ar::zone::kSunspaceRole) = cl.flag[static_cast<std::size_t>(sp)] == 1 ? 1 : 2;
        Z(z, ar::zone::kSlot) = slot[static_cast<std::size_t>(z)];
    }
}

}  // namespace kelvoparse
