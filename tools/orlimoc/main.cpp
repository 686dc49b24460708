// orlimoc -o <Orlimo.bin> <source.odl>...
// Compiles the building-database definition sources, in the order given, into
// the compiled definition the library reads. Duplicate names and ids are
// refused with the file and line at fault.
//
// orlimoc --project <Orlimo.bin> <project.zqt> <project.zq2>
// Reads a project's text form into the store of a compiled definition and
// writes it as a project file (the examples and fixtures kept as text).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace {

int ProjectFromText(const std::string& definition, const std::string& text, const std::string& project) {
    // Messages go to the standard error stream, not to a box.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
        std::cerr << "orlimoc: " << r.text << "\n";
        return platform::IDOK;
    });
    if (ZIV_InitOrlimo(definition.c_str(), 1) != 1) return 1;
    if (ZIV_ReadProjectText(text.c_str()) != 1) return 1;
    return ZIV_WriteProjectFile(project.c_str(), 1) == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--project") {
        if (argc != 5) {
            std::cerr << "usage: orlimoc --project <Orlimo.bin> <project.zqt> <project.zq2>\n";
            return 2;
        }
        return ProjectFromText(argv[2], argv[3], argv[4]);
    }
    std::string output;
    std::string text;
    std::string names;
    orlimo::Definition def;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        std::ifstream in(arg, std::ios::binary);
        if (!in) {
            std::cerr << "orlimoc: cannot open " << arg << "\n";
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        if (!def.parseSource(ss.str(), arg, error)) {
            std::cerr << "orlimoc: " << error << "\n";
            return 1;
        }
    }
    if (output.empty()) {
        std::cerr << "usage: orlimoc -o <Orlimo.bin> <source.odl>...\n";
        return 2;
    }
    if (!def.finish(error)) {
        std::cerr << "orlimoc: " << error << "\n";
        return 1;
    }
    auto bytes = def.toBinary();
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "orlimoc: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
