// A plant section of the standard file built byte by byte in a test: the 30
// blocks (header record and data record each) and the pointer record, framed
// as the engine's unformatted records (int32 byte count before and after).
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "engine/fortio/units.h"
#include "engine/runstate.h"

namespace engine::test {

struct PlantSection {
    struct Kind {
        std::int32_t count = 0, length = 0;
        std::vector<std::int32_t> words;  // count x length words
    };
    std::int32_t base = 0;                // words in use before the plant section
    std::map<int, Kind> kinds;
    std::vector<std::int32_t> reportFlags = std::vector<std::int32_t>(37, 0);
    std::int32_t lengthAdjust = 0;        // added to the expected length

    Kind& add(int kind, std::int32_t count, std::int32_t length) {
        Kind& k = kinds[kind];
        k.count = count;
        k.length = length;
        k.words.assign(static_cast<std::size_t>(count * length), 0);
        return k;
    }
    // Records in file order: 60 block records, then the pointer record.
    std::vector<std::vector<std::int32_t>> records() const {
        std::vector<std::vector<std::int32_t>> out;
        std::int32_t first[31] = {}, count[31] = {}, length[31] = {};
        std::int32_t top = base;
        for (int k = 1; k <= 30; ++k) {
            auto it = kinds.find(k);
            const std::vector<std::int32_t> w = it == kinds.end() ? std::vector<std::int32_t>{} : it->second.words;
            out.push_back({0, static_cast<std::int32_t>(w.size())});
            out.push_back(w);
            if (it != kinds.end() && it->second.count > 0) {
                first[k] = top + 1;
                count[k] = it->second.count;
                length[k] = it->second.length;
            }
            top += static_cast<std::int32_t>(w.size());
        }
        std::vector<std::int32_t> fin{top + lengthAdjust, 0};
        fin.insert(fin.end(), reportFlags.begin(), reportFlags.end());
        for (int k = 1; k <= 30; ++k) fin.push_back(first[k]);
        for (int k = 1; k <= 30; ++k) fin.push_back(count[k]);
        for (int k = 1; k <= 30; ++k) fin.push_back(length[k]);
        out.push_back(fin);
        return out;
    }
    static std::vector<std::uint8_t> frame(const std::vector<std::vector<std::int32_t>>& recs) {
        std::vector<std::uint8_t> bytes;
        auto put = [&](std::int32_t v) {
            std::uint8_t b[4];
            std::memcpy(b, &v, 4);
            bytes.insert(bytes.end(), b, b + 4);
        };
        for (const auto& r : recs) {
            put(static_cast<std::int32_t>(r.size() * 4));
            for (auto v : r) put(v);
            put(static_cast<std::int32_t>(r.size() * 4));
        }
        return bytes;
    }
    static void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
        std::ofstream o(p, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Opens the file on the standard-file unit for reading.
    static void open(RunState& rs, const std::filesystem::path& p) {
        fortio::OpenOptions o;
        o.file = p.string();
        o.status = fortio::Status::Old;
        o.form = fortio::Form::Unformatted;
        o.action = fortio::Action::Read;
        rs.io.open(rs.unitOf(files::kStandard), o);
    }
};

}  // namespace engine::test
