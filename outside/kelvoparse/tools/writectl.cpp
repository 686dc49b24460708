// kelvoparse-ctl: writes a run's control file from the command line.
//
//   kelvoparse-ctl [--metric] [--keep-files] OUT.CTL [PROGRAM:RECORD ...]
//
// Each PROGRAM:RECORD adds one program step (program number, first record of
// its data in the standard file). With no step the run only sets up and ends.
#include "kelvoparse/control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: kelvoparse-ctl [--metric] [--keep-files] OUT.CTL [PROGRAM:RECORD ...]\n");
    return 64;
}

bool parseInt(const char* text, std::int32_t& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || v < 0 || v > 1000000) return false;
    value = static_cast<std::int32_t>(v);
    return *end == '\0' || *end == ':';
}

}  // namespace

int main(int argc, char** argv) {
    kelvoparse::ControlSpec spec;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--metric") == 0) {
            spec.unitsSystem = 1;
        } else if (std::strcmp(a, "--keep-files") == 0) {
            spec.keepFiles = 1;
        } else if (a[0] == '-') {
            return usage();
        } else if (out.empty()) {
            out = a;
        } else {
            const char* colon = std::strchr(a, ':');
            std::int32_t program = 0, record = 0;
            if (!colon || !parseInt(a, program) || !parseInt(colon + 1, record)) {
                std::fprintf(stderr, "kelvoparse-ctl: '%s' is not PROGRAM:RECORD\n", a);
                return 64;
            }
            if (static_cast<int>(spec.steps.size()) >= kelvoparse::kMaxSteps) {
                std::fprintf(stderr, "kelvoparse-ctl: at most %d steps\n", kelvoparse::kMaxSteps);
                return 64;
            }
            spec.steps.emplace_back(program, record);
        }
    }
    if (out.empty()) return usage();
    try {
        kelvoparse::WriteControlFile(out, spec);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvoparse-ctl: %s: %s\n", out.c_str(), e.what());
        return 1;
    }
    return 0;
}
