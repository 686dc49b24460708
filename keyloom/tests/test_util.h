// Small helpers shared by the keyloom tests.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace kltest {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "keyloom-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets a file's modification time (seconds since 1970).
inline void SetMTime(const std::string& path, long seconds) {
    struct timeval times[2];
    times[0].tv_sec = seconds;
    times[0].tv_usec = 0;
    times[1] = times[0];
    ::utimes(path.c_str(), times);
}

inline long MTime(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_mtime);
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The compiled dictionary beside the libraries.
inline std::string CompiledKeywordFile() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VetraKey.bin";
}

}  // namespace kltest
