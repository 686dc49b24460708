// The batch initiation dialog's name proposals.
#include "runs/batch_init.h"

#include <cstdio>

namespace runs {

std::string BatchDateSuffix(const platform::LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d-%02d-%02d", ((t.year % 100) + 100) % 100, t.month, t.day);
    return buf;
}

std::string BatchLetterSequence(long n) {
    // Bijective base 26: a .. z, then aa .. zz, then aaa ...
    std::string s;
    long v = n + 1;
    while (v > 0) {
        --v;
        s.insert(s.begin(), static_cast<char>('a' + v % 26));
        v /= 26;
    }
    return s;
}

std::string BatchBaseName(const std::string& directivesPath) {
    const std::size_t slash = directivesPath.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = directivesPath.rfind('.');
    // A dot in a folder name or at the start of the file name is no extension.
    if (dot == std::string::npos || dot <= nameStart) return directivesPath;
    return directivesPath.substr(0, dot);
}

std::string ProposeBatchLogFile(const std::string& directivesPath, const std::string& dateSuffix,
                                const std::function<bool(const std::string&)>& exists) {
    const std::string base = BatchBaseName(directivesPath) + dateSuffix;
    std::string name = base + ".log";
    // The letters run through a .. zzz at most; a folder holding every one
    // of those names keeps the last tried.
    for (long n = 0; exists && exists(name) && n < 26L + 26L * 26L + 26L * 26L * 26L; ++n)
        name = base + BatchLetterSequence(n) + ".log";
    return name;
}

std::string ProposeBatchResultsFile(const std::string& directivesPath) {
    return BatchBaseName(directivesPath) + "-OUT.csv";
}

}  // namespace runs
