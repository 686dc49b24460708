// Private helpers of the coil routine (coils.cpp, coils_hour.cpp,
// coils_size.cpp): the coil kinds and their words, the walk over systems and
// zone-system pairs, and the words kept in the coil blocks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/plt/coils.h"
#include "internal.h"

namespace engine::plt::coils {

namespace cw = plantwords::coil;

// One coil kind. System coils: every word is a system word. Zone coils:
// loop, dt, valve and head are zone words; capacity (unless capOnZone),
// flow, desdt and the node, list, history and fluid words are zone-system words.
struct Kind {
    const char* heading;   // report heading (48 characters)
    bool zone;
    int capacity;
    bool capOnZone;        // capacity is a zone word (baseboard)
    int loop, dt, valve, head;
    int flow, desdt;       // desdt 0: none
    int supply, ret, list, history, fluid;
    int category;
    float ratedT;
};

enum SysCoil { kHeating, kPreheat, kDesiccant, kCooling, kCondenser, kEconomizer, kSysCoils };
enum ZoneCoil { kReheat, kBaseboard, kZoneCooling, kZoneCondenser, kZoneEconomizer, kZoneCoils };

inline constexpr const char* kHeadHeating = " HEATING  CAPACITY       GPM     DESDT      HEAD";
inline constexpr const char* kHeadPreheat = " PREHEAT  CAPACITY       GPM     DESDT      HEAD";
inline constexpr const char* kHeadCooling = " COOLING  CAPACITY       GPM     DESDT      HEAD";
inline constexpr const char* kHeadCond = "    COND  CAPACITY       GPM      HEAD";
inline constexpr const char* kHeadEcon = " WS ECON  CAPACITY   CAP6544      HEAD";
inline constexpr const char* kHeadBaseboard = " BASEBRD  CAPACITY       GPM     DESDT      HEAD";

inline constexpr std::array<Kind, kSysCoils> kSys = {{
    {kHeadHeating, false, 214, false, 165, 164, 163, 162, 931, 932, 1020, 1021, 1022, 1023, 1024, 4, 160.0f},
    {kHeadPreheat, false, 316, false, 169, 168, 167, 166, 933, 934, 1025, 1026, 1027, 1028, 1029, 4, 160.0f},
    {kHeadHeating, false, 214, false, 161, 160, 159, 158, 990, 991, 1030, 1031, 1032, 1033, 1034, 5, 160.0f},
    {kHeadCooling, false, 195, false, 173, 172, 171, 170, 935, 936, 1035, 1036, 1037, 1038, 1039, 5, 49.0f},
    {kHeadCond, false, 195, false, 177, 176, 175, 174, 937, 0, 1040, 1041, 1042, 1043, 1044, 6, 100.0f},
    {kHeadEcon, false, 195, false, 181, 180, 179, 178, 938, 0, 1045, 1046, 1047, 1048, 1049, 6, 55.0f},
}};
inline constexpr std::array<Kind, kZoneCoils> kZone = {{
    {kHeadHeating, true, 12, false, 149, 148, 147, 146, 303, 307, 349, 350, 351, 352, 353, 4, 160.0f},
    {kHeadBaseboard, true, 23, true, 153, 152, 151, 150, 309, 310, 354, 355, 356, 357, 358, 4, 160.0f},
    {kHeadCooling, true, 11, false, 157, 156, 155, 154, 304, 308, 359, 360, 361, 362, 363, 5, 49.0f},
    {kHeadCond, true, 11, false, 161, 160, 159, 158, 311, 0, 364, 365, 366, 367, 368, 6, 100.0f},
    {kHeadEcon, true, 11, false, 165, 164, 163, 162, 312, 0, 369, 370, 371, 372, 373, 6, 55.0f},
}};

// Index of the work-array word holding system word w (the words of the
// coil block are 0 when the system has none): -1 = no such word.
std::int64_t sysWord(const RunState& rs, std::int32_t isp, int w);
std::int64_t zisWord(const RunState& rs, std::int32_t izd, int w);

// The word of a coil as an index (system/zone-system or zone record).
struct Coil {
    const Kind* kind = nullptr;
    std::int32_t isp = 0, izd = 0, izp = 0;
    int index = 0;  // position in kSys / kZone
    // The coil block's index as rec() first found it (-1: none). The block
    // pointer and its tag are set up once, so one lookup serves the coil's
    // words for the whole call.
    mutable std::int64_t block = 0;
    mutable bool blockFound = false;
    // The record word of coil word w (the loop/dt/valve/head of zone coils are zone words).
    std::int64_t at(const RunState& rs, int w) const;
    std::int64_t rec(const RunState& rs, int w) const;  // zone-system or system word
    std::int32_t i(const RunState& rs, int w) const;
    float r(const RunState& rs, int w) const;
    void setI(RunState& rs, int w, std::int32_t v) const;
    void setR(RunState& rs, int w, float v) const;
    std::int32_t iRec(const RunState& rs, int w) const;
    float rRec(const RunState& rs, int w) const;
    void setIRec(RunState& rs, int w, std::int32_t v) const;
    void setRRec(RunState& rs, int w, float v) const;
    std::int32_t loop(const RunState& rs) const { return i(rs, kind->loop); }
    [[gnu::always_inline]] std::int32_t supply(const RunState& rs) const { return iRec(rs, kind->supply); }
    [[gnu::always_inline]] std::int32_t ret(const RunState& rs) const { return iRec(rs, kind->ret); }
    float capacity(const RunState& rs) const;
    std::string owner(const RunState& rs) const;  // "SYSTEM name" / "ZONE name"
};
// The coil block of a system (zone false) or zone-system record: its index,
// -1 when the record has none.
std::int64_t coilBlock(const RunState& rs, std::int64_t owner, bool zone);

// Inline: the coils' hour reads their words through these.
inline std::int64_t Coil::at(const RunState&, int w) const {
    return static_cast<std::int64_t>(kind->zone ? izp : isp) + w;
}
[[gnu::always_inline]] inline std::int64_t Coil::rec(const RunState& rs, int w) const {
    const bool zone = kind->zone;
    const std::int64_t owner = zone ? izd : isp;
    if (zone ? (w < cw::kZisBlockFirst || w > cw::kZisBlockLast) : (w < cw::kSysBlockFirst || w > cw::kSysBlockLast))
        return owner + w;
    if (!blockFound) {
        block = coilBlock(rs, owner, zone);
        blockFound = true;
    }
    return block < 0 ? -1 : block + (w - (zone ? cw::kZisBlockBase : cw::kSysBlockBase));
}
inline std::int32_t Coil::i(const RunState& rs, int w) const { return rs.aa.i(at(rs, w)); }
inline float Coil::r(const RunState& rs, int w) const { return rs.aa.r(at(rs, w)); }
inline void Coil::setI(RunState& rs, int w, std::int32_t v) const { rs.aa.setI(at(rs, w), v); }
inline void Coil::setR(RunState& rs, int w, float v) const { rs.aa.setR(at(rs, w), v); }
[[gnu::always_inline]] inline std::int32_t Coil::iRec(const RunState& rs, int w) const {
    const std::int64_t p = rec(rs, w);
    return p < 0 ? 0 : rs.aa.i(p);
}
inline float Coil::rRec(const RunState& rs, int w) const {
    const std::int64_t p = rec(rs, w);
    return p < 0 ? 0.0f : rs.aa.r(p);
}
inline void Coil::setIRec(RunState& rs, int w, std::int32_t v) const {
    const std::int64_t p = rec(rs, w);
    if (p >= 0) rs.aa.setI(p, v);
}
inline void Coil::setRRec(RunState& rs, int w, float v) const {
    const std::int64_t p = rec(rs, w);
    if (p >= 0) rs.aa.setR(p, v);
}

// Inline: a coil made where its kind is known lets its word accessors find
// their kind's words (zone or system, in the coil block or not) as constants.
inline Coil systemCoil(std::int32_t isp, int k) {
    Coil c;
    c.kind = &kSys[static_cast<std::size_t>(k)];
    c.isp = isp;
    c.index = k;
    return c;
}
inline Coil zoneCoil(std::int32_t isp, std::int32_t izd, std::int32_t izp, int k) {
    Coil c;
    c.kind = &kZone[static_cast<std::size_t>(k)];
    c.isp = isp;
    c.izd = izd;
    c.izp = izp;
    c.index = k;
    return c;
}

// The systems (PTRSYS words 11-13); sets ISP and ISYSTY.
void forEachSystem(RunState& rs, const std::function<void(std::int32_t isp)>& f);
// The same walk with its step inline, for the coils' hour (every pass).
template <typename Step>
[[gnu::always_inline]] inline void eachSystem(RunState& rs, Step&& f) {
    auto& p = rs.sys.ptrsys;
    const std::int32_t n = p.i(ptrsys::kSystems), first = p.i(ptrsys::kFirstSystem), len = p.i(ptrsys::kSystemLength);
    if (n <= 0 || first <= 0 || len <= 0) return;
    for (std::int32_t s = 1; s <= n && rs.status() == 0; ++s) {
        const std::int64_t isp = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(s - 1) * len;
        if (isp + cw::sys::kCoilBlock >= wordsInUse(rs)) return;  // a record beyond the words in use
        p.setI(ptrsys::kCurrentSystem, static_cast<std::int32_t>(isp));
        p.setI(ptrsys::kSystemType, rs.aa.i(isp + cw::sys::kType));
        f(static_cast<std::int32_t>(isp));
    }
}
// The zone-system pairs of a system whose zone type is not 2; sets IZD and IZP.
void forEachPair(RunState& rs, std::int32_t isp, const std::function<void(std::int32_t izd, std::int32_t izp)>& f);

// Inline, as the coils' hour asks them for every coil of every pass: a loop
// pointer that names a circulation-loop record of the plant; a live node or
// history (a word in use with its tag); the iteration tests, which answer
// "no" for an empty list or history; the supply temperature (word 22 of the
// loop node the supply node hangs on) and return-side head (word 25 of the
// node the return node hangs on), a coil node not linked taking the loop's
// outlet temperature and no head; a loop of the two-pipe type; an economizer
// coil sharing its condenser coil's nodes.
inline bool isLoop(const RunState& rs, std::int32_t p) {
    const std::int32_t first = firstOf(rs, pw::kind::kLoop), len = lengthOf(rs, pw::kind::kLoop);
    const std::int32_t n = countOf(rs, pw::kind::kLoop);
    if (p <= 0 || first <= 0 || len <= 0 || p < first) return false;
    const std::int64_t off = static_cast<std::int64_t>(p) - first;
    return off % len == 0 && off / len < n;
}

inline bool isLiveNode(const RunState& rs, std::int32_t p) {
    return p > 0 && p < wordsInUse(rs) && isTagged(rs, p, idents::kNode);
}
inline bool isLiveHistory(const RunState& rs, std::int32_t h) {
    return h > 0 && h < wordsInUse(rs) && isTagged(rs, h, idents::kHistory);
}
inline bool reqNodes(RunState& rs, std::int32_t clear, std::int32_t list) {
    if (list <= 0 || list >= wordsInUse(rs) || !isTagged(rs, list, idents::kNodeList)) return false;
    return ITERREQDNODE(rs, clear, list) != 0;
}
inline bool reqHistory(RunState& rs, std::int32_t h) {
    if (h <= 0 || h >= wordsInUse(rs)) return false;
    if (!isTagged(rs, h, idents::kHistory) && !isTagged(rs, h, idents::kOtherList)) return false;
    return ITERREQDHSTY(rs, h) != 0;
}

inline float supplyTemperature(const RunState& rs, std::int32_t supplyNode, std::int32_t loop) {
    const std::int32_t l = isLiveNode(rs, supplyNode) ? I(rs, supplyNode, cw::cnode::kLink) : 0;
    if (isLiveNode(rs, l)) return R(rs, l, cw::cnode::kTemperature);
    return loop > 0 ? R(rs, loop, cw::loop::kOutletTemp) : 0.0f;
}
inline float returnSideHead(const RunState& rs, std::int32_t returnNode) {
    const std::int32_t l = isLiveNode(rs, returnNode) ? I(rs, returnNode, cw::cnode::kLink) : 0;
    return isLiveNode(rs, l) ? R(rs, l, cw::cnode::kHead) : 0.0f;
}

inline bool twoPipe(const RunState& rs, std::int32_t loop) {
    return isLoop(rs, loop) && I(rs, loop, cw::loop::kType) == cw::loop::kTwoPipe;
}

inline bool sharesCondenser(const RunState& rs, const Coil& econ, const Coil& cond) {
    const std::int32_t l = econ.loop(rs);
    return l > 0 && l == cond.loop(rs);
}

// The modes (coils.cpp, coils_hour.cpp, coils_size.cpp).
void coilsSetup(RunState& rs, std::int32_t mode);
void coilsHour(RunState& rs);
void coilsSizing(RunState& rs);
void coilsReport(RunState& rs);

}  // namespace engine::plt::coils
