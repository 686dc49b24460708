// vetradict: compiles the keyword-dictionary sources into the keyword file.
//   vetradict -o <keyword file> <source.vtd>...
#include "vetradict.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else {
            sources.push_back(a);
        }
    }
    if (output.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: vetradict -o <keyword file> <source.vtd>...\n");
        return 2;
    }
    return vetradict::CompileFiles(sources, output);
}
