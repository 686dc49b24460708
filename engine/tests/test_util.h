// Helpers shared by the engine tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runstate.h"

namespace engine::test {

// The process id keeps parallel test processes apart and the counter separates calls within one
// process. remove_all clears what an earlier process with the same id may have left behind.
inline std::filesystem::path freshDir(const std::string& name) {
    static int counter = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("engine_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Binary mode keeps line ends and record bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits at line feeds and leaves a carriage return in the text: "a\n\nb" gives "a", "" and "b".
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // Keeps a last line that has no line feed; text ending in a line feed gets no extra empty
    // element.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// A run state with its listing (records kept as written, one per line, so
// the carriage-control character stays visible) and its run log open.
struct RunFixture {
    explicit RunFixture(std::int32_t capacity = 100000) : rs(capacity) {
        dir = freshDir("run");
        fortio::OpenOptions s;
        s.status = fortio::Status::Replace;
        s.crlf = false;
        s.file = (dir / "R.SIM").string();
        rs.io.open(rs.unitOf(files::kListing), s);
        s.file = (dir / "R.LOG").string();
        s.position = fortio::Position::Append;
        rs.io.open(files::kLogUnit, s);
    }
    ~RunFixture() {
        rs.io.closeAll();
        std::filesystem::remove_all(dir);
    }
    // Closing the unit first puts pending output on disk before the file is read. The unit is then
    // reopened, so a test can call this in the middle of a run.
    std::vector<std::string> listing() {
        rs.io.close(rs.unitOf(files::kListing));
        auto l = lines(slurp(dir / "R.SIM"));
        reopenListing();
        return l;
    }
    std::vector<std::string> log() {
        rs.io.close(files::kLogUnit);
        auto l = lines(slurp(dir / "R.LOG"));
        fortio::OpenOptions s;
        s.crlf = false;
        s.file = (dir / "R.LOG").string();
        s.position = fortio::Position::Append;
        rs.io.open(files::kLogUnit, s);
        return l;
    }
    void reopenListing() {
        fortio::OpenOptions s;
        s.crlf = false;
        // Append, with the status left at its default instead of Replace, keeps the earlier
        // records and continues after them.
        s.position = fortio::Position::Append;
        s.file = (dir / "R.SIM").string();
        rs.io.open(rs.unitOf(files::kListing), s);
    }
    RunState rs;
    std::filesystem::path dir;
};

}  // namespace engine::test
