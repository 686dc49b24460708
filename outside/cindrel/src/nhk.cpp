// The run's hourly-report key file (<run>.NHK): per hourly-report key type the
// components that have hourly results, in the token layout the result reader
// reads:
//
//   KEYOBJ 2070 "SPACE", 2
//      "Office 1", 0
//      "Office 2", 0
//   END
//
// Names are double-quoted with inner quotes doubled; a comma follows every
// quoted text that has more fields on its line (the reader skips from a
// closing quote to the next comma). The word after the last block closes the
// file. The file is written beside its final name and renamed into place, so
// a failed write never leaves a half file under that name.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cindrel/reader.h"

namespace cindrel {

namespace {

// Command index -> hourly-report key type.
constexpr int kKeyMap[][2] = {
    {86, 2001}, {89, 2005}, {90, 2006}, {91, 2007}, {48, 2010}, {55, 2019}, {10, 2020}, {14, 2040},
    {13, 2046}, {12, 2050}, {33, 2055}, {63, 2061}, {64, 2062}, {65, 2063}, {66, 2064}, {67, 2065},
    {68, 2066}, {70, 2068}, {71, 2069}, {8, 2070},  {75, 2085}, {76, 2086}, {77, 2087}, {78, 2088},
    {80, 2091},
};

std::string Quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        if (c == '\r' || c == '\n') c = ' ';
        q += c;
    }
    return q + "\"";
}

std::string Trimmed(const char* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

}  // namespace

int KeyTypeOfCommand(int command) {
    for (const auto& e : kKeyMap)
        if (e[0] == command) return e[1];
    return 0;
}

int WriteNHKFile(const Model& model, const std::string& path) {
    std::string text;
    Tables t = model.tables();
    for (const auto& e : kKeyMap) {
        int c = e[0];
        if (!model.ValidCommand(c) || t.command(c).occurrences < 0) continue;
        const CommandRecord& cr = t.command(c);
        std::string cname = Trimmed(cr.name, 16);
        text += "KEYOBJ " + std::to_string(e[1]) + " " + Quoted(cname) + ", " + std::to_string(cr.numComponents) + "\r\n";
        for (int i = 0; i < cr.numComponents; ++i) {
            int ref = cr.firstReference + i;
            std::string name = cr.symbolType > 0 ? model.Name(ref) : cname;
            // The subtype is the code of the component's TYPE, when it has one.
            int subtype = 0;
            int k = model.KeywordIndex(c, "TYPE", 1);
            if (k > 0) {
                Value v = model.Get(ref, k, 0);
                if (v.word > 0 && ReservedKindOf(v.word) == 0 && v.word <= t.symbolCounts()[0])
                    subtype = t.symbol(v.word).value;
            }
            text += "   " + Quoted(name) + ", " + std::to_string(subtype) + "\r\n";
        }
    }
    text += "END\r\n";
    std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return -2;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        return -2;
    }
    return 0;
}

}  // namespace cindrel
