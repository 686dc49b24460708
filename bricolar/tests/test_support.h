// Shared helpers of the library's tests: the build's folders, the shipped
// building-database definition (whole or edited) and text written through
// the text file class.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bricolar/text_writer.h"
#include "orlimo/orlimo.h"
#include "platform/zq_text_file.h"

namespace btest {

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
inline std::string BinDir() { return Env("TERMOVA_BIN_DIR"); }
inline std::string SourceDir() { return Env("TERMOVA_SOURCE_DIR"); }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text a conversion into path wrote: the whole file, or the partial
// file beside it when the conversion did not finish.
inline std::string ReadConverted(const std::string& path) {
    std::ifstream whole(path, std::ios::binary);
    return whole ? ReadFile(path) : ReadFile(path + ".partial");
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The test program's own temporary folder (test programs run side by side),
// removed when the program ends.
inline std::string ProcessTempDir() {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{std::filesystem::path(testing::TempDir()) /
                               ("bricolar-" + std::to_string(static_cast<long>(getpid())))};
    std::filesystem::create_directories(folder.path);
    return folder.path.string();
}

// A fresh folder under the test program's temporary folder.
inline std::string FreshDir(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(ProcessTempDir()) / ("bricolar-" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

// The source of the shipped definition.
inline std::string ShippedSource() { return ReadFile(SourceDir() + "/data/orlimo/10-classes.odl"); }

// The source without one class block.
inline std::string WithoutClass(const std::string& source, const std::string& cls) {
    return std::regex_replace(source, std::regex("\nclass " + cls + " [^\n]*\n(?:(?!end\n)[^\n]*\n)*end\n"), "\n");
}

// The source without one property line of a class.
inline std::string WithoutProperty(const std::string& source, const std::string& cls, const std::string& prop) {
    const size_t start = source.find("\nclass " + cls + " ");
    if (start == std::string::npos) return source;
    const size_t end = source.find("\nend\n", start);
    std::string block = source.substr(start, end - start);
    block = std::regex_replace(block, std::regex("\n *[0-9]+ " + prop + " [^\n]*"), "");
    return source.substr(0, start) + block + source.substr(end);
}

// The source with one property of a class given another type (the rest of
// its line dropped).
inline std::string Retyped(const std::string& source, const std::string& cls, const std::string& prop,
                           const std::string& type) {
    const size_t start = source.find("\nclass " + cls + " ");
    if (start == std::string::npos) return source;
    const size_t end = source.find("\nend\n", start);
    std::string block = source.substr(start, end - start);
    block = std::regex_replace(block, std::regex("(\n *[0-9]+ " + prop + ") [^\n]*"), "$1 " + type);
    return source.substr(0, start) + block + source.substr(end);
}

// Loads a definition from source text; false (with the reason) when it does not parse.
inline ::testing::AssertionResult LoadDefinitionSource(const std::string& source) {
    orlimo::Definition def;
    std::string error;
    if (!def.parseSource(source, "edited.odl", error) || !def.finish(error))
        return ::testing::AssertionFailure() << error;
    if (orlimo::InitFromDefinition(def) != 1) return ::testing::AssertionFailure() << "not loaded";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult LoadShippedDefinition() {
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1) != 1)
        return ::testing::AssertionFailure() << ZIV_GetLastError();
    return ::testing::AssertionSuccess();
}

// What the body writes through a text file, as bytes.
inline std::string Written(const std::function<void(util::CZqTextFile*)>& body) {
    const std::string path = ProcessTempDir() + "/bricolar-written.txt";
    {
        util::CZqTextFile file(path, util::CZqTextFile::modeWrite);
        body(&file);
    }
    return ReadFile(path);
}

// A whole input file in a fresh folder: the INPUT line, what the body
// writes, the END, COMPUTE and STOP lines. Returns its path.
inline std::string WriteInputFile(const std::string& name, const std::function<void(util::CZqTextFile*)>& body) {
    const std::string path = FreshDir(name) + "/" + name + ".inp";
    {
        util::CZqTextFile file(path, util::CZqTextFile::modeWrite);
        bricolar::WriteCommandHead(&file, "INPUT Vetra", nullptr, false, nullptr);
        bricolar::WriteCommandEnd(&file);
        body(&file);
        for (const char* end : {"END", "COMPUTE", "STOP"}) {
            bricolar::WriteCommandHead(&file, end, nullptr, false, nullptr);
            bricolar::WriteCommandEnd(&file);
        }
    }
    return path;
}

// A type a property had before the conversion's reads re-typed it.
struct OldType {
    const char* cls;
    const char* prop;
    const char* type;
};
// Loads the shipped definition with the properties given their old types.
inline ::testing::AssertionResult LoadWithOldTypes(const std::vector<OldType>& old) {
    std::string source = ShippedSource();
    for (const OldType& o : old) source = Retyped(source, o.cls, o.prop, o.type);
    return LoadDefinitionSource(source);
}
// Saves the project of the loaded (older) definition under the test's folder,
// then reads it back with the shipped definition.
inline ::testing::AssertionResult SaveAndReadWithTheShippedDefinition(const std::string& folder) {
    const std::string path = FreshDir(folder) + "/old.zq2";
    if (ZIV_WriteProjectFile(path.c_str()) != 1) return ::testing::AssertionFailure() << ZIV_GetLastError();
    ZIV_CloseOrlimo();
    if (::testing::AssertionResult loaded = LoadShippedDefinition(); !loaded) return loaded;
    if (ZIV_ReadProjectFile(path.c_str()) != 1) return ::testing::AssertionFailure() << ZIV_GetLastError();
    return ::testing::AssertionSuccess();
}
// The identifier of a property of a class of the loaded definition.
inline long PropertyId(const char* cls, const char* prop) {
    return ZIV_GetDatabaseID(prop, ZIV_GetDBComponentID(cls));
}

}  // namespace btest
