// hdrfil -o HDRFIL.BIN source...     compiles the report library
// hdrfil -tdv TDVCTZ.BIN figures     writes the valuation data
#include <fstream>
#include <iostream>
#include <sstream>

#include "hdrfil.h"

namespace {
// Binary mode passes carriage returns through; the parsers trim them.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw hdrfil::SourceError("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

int main(int argc, char** argv) {
    try {
        // This form takes one or more sources, while -tdv takes exactly one file. Exit codes are 0
        // for success, 1 for an error and 2 for wrong usage.
        if (argc >= 4 && std::string(argv[1]) == "-o") {
            hdrfil::Library lib;
            // All sources are parsed into one library before writeRecords opens the output, so a
            // source error leaves an existing file untouched.
            for (int k = 3; k < argc; ++k) hdrfil::parse(lib, readAll(argv[k]), argv[k]);
            hdrfil::writeRecords(argv[2], hdrfil::records(lib));
            return 0;
        }
        if (argc == 4 && std::string(argv[1]) == "-tdv") {
            hdrfil::writeRecords(argv[2], hdrfil::tdvRecords(hdrfil::parseFigures(readAll(argv[3]), argv[3])));
            return 0;
        }
        std::cerr << "usage: hdrfil -o HDRFIL.BIN source...\n       hdrfil -tdv TDVCTZ.BIN figures\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "hdrfil: " << e.what() << "\n";
        return 1;
    }
}
