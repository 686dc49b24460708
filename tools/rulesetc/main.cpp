// rulesetc -o <out.bin> <source.rules>: compiles a ruleset source into the
// ruleset file of the engine support (layout in tesmar/ruleset_file.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tesmar/ruleset_file.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "-o") {
        std::fprintf(stderr, "usage: rulesetc -o <out.bin> <source.rules>\n");
        return 2;
    }
    const std::string out = argv[2], source = argv[3];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened\n", source.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tesmar::RulesetFile ruleset;
    std::string error;
    if (!tesmar::CompileRulesetSource(text, source, ruleset, error) || !tesmar::WriteRulesetFile(out, ruleset, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
