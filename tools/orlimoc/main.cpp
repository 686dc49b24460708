// orlimoc -o <Orlimo.bin> <source.odl>...
// Compiles the building-database definition sources, in the order given, into
// the compiled definition the library reads. Duplicate names and ids are
// refused with the file and line at fault.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "orlimo/definition.h"

int main(int argc, char** argv) {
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
