// What the refrigeration test rigs share: straight-line refrigerant tables
// (so values work by hand), the plant report file opened with PS-H asked
// for, and reading its unformatted records back.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/rfg/refrigerant.h"
#include "engine/runstate.h"
#include "test_util.h"

namespace engine::rigs {

// A refrigerant table at 0, 100 and 200 F, every other point not given:
// P = p0 + dp T psia, hl = hl0 + dhl T, hv = hv0 + dhv T Btu/lb, liquid and
// vapour cp cpl and cpv, vapour volume vv ft3/lb. Named when `name` is not
// empty.
inline std::int32_t straightRefrigerant(RunState& rs, const std::string& name, float p0, float dp, float hl0,
                                        float dhl, float hv0, float dhv, float cpl, float cpv, float vv) {
    namespace rr = rfgwords::refrigerant;
    const std::int32_t r = NEWRECORD(rs, rr::kMinLength + 4);
    if (!name.empty()) rs.aa.setTxt(r, 8, name);
    for (int j = 1; j <= rr::kRows; ++j)
        for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(r + rr::point(j, k), rr::kNotGiven);
    const float t[3] = {0, 100, 200};
    for (int k = 1; k <= 3; ++k) {
        const float x = t[k - 1];
        const float row[8] = {x, p0 + dp * x, 80, vv, hl0 + dhl * x, hv0 + dhv * x, cpl, cpv};
        for (int j = 1; j <= 8; ++j) rs.aa.setR(r + rr::point(j, k), row[j - 1]);
    }
    return r;
}

// Opens `file` as the plant report file (unformatted) and asks for PS-H,
// the next report key 7.
inline void openReport(RunState& rs, const std::filesystem::path& file) {
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kReport), o);
    rs.sim.report.setI(report::entry(23, 3), 1);
    rs.sys.reprt1.setI(reprt1::kNextKey, 7);
}

// The records of an unformatted report file (length-framed INTEGER words);
// a truncated last record is left out.
inline std::vector<std::vector<std::int32_t>> records(const std::string& bytes) {
    std::vector<std::vector<std::int32_t>> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::int32_t len = 0;
        std::memcpy(&len, bytes.data() + at, 4);
        if (len < 0 || at + 8 + static_cast<std::size_t>(len) > bytes.size()) break;
        std::vector<std::int32_t> w(static_cast<std::size_t>(len / 4));
        std::memcpy(w.data(), bytes.data() + at + 4, static_cast<std::size_t>(len));
        out.push_back(w);
        at += 8 + static_cast<std::size_t>(len);
    }
    return out;
}

inline float asReal(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// The run's listing as one text, a line each.
inline std::string listingText(test::RunFixture& fx) {
    std::string t;
    for (const auto& l : fx.listing()) t += l + "\n";
    return t;
}

// A name as the 8 name words print it.
inline std::string padded(std::string n) {
    n.resize(32, ' ');
    return n;
}

}  // namespace engine::rigs
