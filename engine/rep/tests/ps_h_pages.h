// Printing PS-H pages through the report generator from fixture records
// (the report file's select, title, line and end records), for the page
// tests of the refrigeration layouts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

namespace engine::test::pages {

// Turns short lists of words into complete report records, runs the report generator on them and
// hands back the printed lines with the run's status. Each record builder goes through rec(),
// which puts the word count in front. print() then adds the run header, writes the file into the
// fixture's directory, opens it together with the layout library and calls RPTGEN. The library is
// read from TERMOVA_BIN_DIR, or from the current directory when that is unset, so HDRFIL.BIN has
// to be there before a page test runs.
inline std::filesystem::path libraryFile() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}
inline Words rec(const Words& w) {
    Words r{I(static_cast<std::int32_t>(w.size()))};
    r.insert(r.end(), w.begin(), w.end());
    return r;
}
inline Words lineRec(std::int32_t key, std::int32_t k, const Words& values) {
    Words w{I(key), I(1), I(k), I(static_cast<std::int32_t>(values.size()))};
    w.insert(w.end(), values.begin(), values.end());
    return rec(w);
}
inline Words selectRec(std::int32_t key, std::int32_t report) { return rec({I(key), I(4), I(report), I(1)}); }
inline Words endRec(std::int32_t key) { return rec({I(key), I(7)}); }
inline Words titleRec(std::int32_t key, const std::string& title, const std::string& sub) {
    Words w{I(key), I(6)};
    addText(w, title, 9);
    addText(w, sub, 8);
    addText(w, "", 3);
    return rec(w);
}
inline Words txt(const std::string& s, int n) {
    Words w;
    addText(w, s, n);
    return w;
}
struct Line {
    std::string s = " ";
    // Columns count from 1, so col must not be 0. Placing "JAN " at column 2 needs 2 - 1 + 4 = 5
    // characters; a shorter line grows with blanks, and text already in those columns is
    // overwritten.
    Line& at(std::size_t col, const std::string& t) {
        if (s.size() < col - 1 + t.size()) s.resize(col - 1 + t.size(), ' ');
        s.replace(col - 1, t.size(), t);
        return *this;
    }
    operator std::string() const { return s; }
};
struct Printed {
    int status = 0;
    std::vector<std::string> lines;
};
inline Printed print(const std::vector<Words>& records) {
    RunFixture f;
    std::vector<Words> all{runHeader(0, 1)};
    all.insert(all.end(), records.begin(), records.end());
    writeRecords(f.dir / "R.lrp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), libraryFile());
    Printed p;
    p.status = runGuarded(f.rs, [&] { RPTGEN(f.rs); });
    // A guarded call that returns 0 can still leave a status in the run state, so that one is
    // reported instead.
    if (p.status == 0) p.status = f.rs.status();
    p.lines = f.listing();
    return p;
}
inline std::string f(const char* fmt, double v) {
    char b[40];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
}

}  // namespace engine::test::pages
