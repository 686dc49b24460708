// The report data records of a LOADS report file (.lrp) read back for the
// launcher's tests: sequential unformatted records, the file's header first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "inprocess_run.h"

namespace lrp {

// One report data record: N, key, type, then the words (raw 32-bit).
struct Record {
    std::int32_t key = 0, type = 0;
    std::vector<std::uint32_t> words;  // after the type
    std::int32_t i(std::size_t k) const { return static_cast<std::int32_t>(words.at(k)); }
    float r(std::size_t k) const {
        float f;
        std::memcpy(&f, &words.at(k), 4);
        return f;
    }
};

// Sequential unformatted records: a 4-byte length before and after each;
// every record's words (raw 32-bit).
inline std::vector<std::vector<std::uint32_t>> readFramed(const std::filesystem::path& file) {
    const std::string s = inproc::slurp(file);
    std::vector<std::vector<std::uint32_t>> out;
    std::size_t at = 0;
    while (at + 8 <= s.size()) {
        std::int32_t n = 0;
        std::memcpy(&n, s.data() + at, 4);
        if (n < 0 || at + 8 + static_cast<std::size_t>(n) > s.size()) throw std::runtime_error("a short record");
        std::int32_t tail = 0;
        std::memcpy(&tail, s.data() + at + 4 + n, 4);
        if (tail != n) throw std::runtime_error("record markers differ");
        std::vector<std::uint32_t> w(static_cast<std::size_t>(n) / 4);
        std::memcpy(w.data(), s.data() + at + 4, w.size() * 4);
        at += 8 + static_cast<std::size_t>(n);
        out.push_back(std::move(w));
    }
    return out;
}

// The report data records, the file's header record skipped.
inline std::vector<Record> readReportFile(const std::filesystem::path& file) {
    std::vector<Record> out;
    bool first = true;
    for (const auto& w : readFramed(file)) {
        if (first) {  // the file's header record
            first = false;
            continue;
        }
        if (w.size() < 3) throw std::runtime_error("a record of fewer than three words");
        Record r;
        r.key = static_cast<std::int32_t>(w[1]);
        r.type = static_cast<std::int32_t>(w[2]);
        if (static_cast<std::size_t>(static_cast<std::int32_t>(w[0])) + 1 != w.size()) throw std::runtime_error("N differs");
        r.words.assign(w.begin() + 3, w.end());
        out.push_back(std::move(r));
    }
    return out;
}

#ifdef LOADS_PYTHON
// Runs a Python script of the tests' folder with the arguments; returns its
// exit status (as pclose gives it) and appends its output to `out`.
inline int runPython(const std::string& script, const std::string& args, std::string& out) {
    const std::string cmd = std::string(LOADS_PYTHON) + " " + script + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    return ::pclose(p);
}
#endif

inline std::vector<const Record*> ofKey(const std::vector<Record>& all, std::int32_t key) {
    std::vector<const Record*> v;
    for (const auto& r : all)
        if (r.key == key) v.push_back(&r);
    return v;
}

}  // namespace lrp
