// Temporary folders and raw file access, shared by the tests of the platform
// layer and of the program's utilities.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testsupport {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "termova_test_") {
        // One counter serves the whole process, so folders made with the same prefix still differ.
        // With the default prefix, process 1234 gets termova_test_1234_1, then
        // termova_test_1234_2; the process id keeps test programs running side by side apart.
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // Copying is barred because the destructor deletes the folder: a copy going out of scope would
    // remove it under the other object.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::string folder() const { return path.string() + "/"; }
};

inline void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readRaw(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace testsupport
