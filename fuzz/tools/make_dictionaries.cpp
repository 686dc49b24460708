// Writes the libFuzzer dictionaries (-dict=) of the text formats from the
// compiled data of the bin folder, so the fuzzer's mutations put in the words
// the readers look for:
//   vetra.dict    the input language: every command, keyword and symbol name
//                 and abbreviation of the keyword file, and the language's marks
//   ini.dict      INI files: the section and key names of the shipped INI file
//   screens.dict  screen definitions: every word of the shipped dialog and
//                 air-system diagram files (heading words, their value words and
//                 the command and keyword names they name)
//   make_dictionaries <bin folder> <output folder>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "keyloom/keyloom.h"
#include "keyloom/records.h"
#include "platform/ini.h"

namespace {

// One entry in the dictionary's quoted form (backslash, quote and bytes
// outside printable ASCII escaped as \xNN).
std::string Quoted(const std::string& word) {
    std::string out = "\"";
    for (unsigned char c : word) {
        if (c == '"' || c == '\\' || c < 0x20 || c > 0x7e) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool Write(const std::string& path, const std::set<std::string>& words) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& w : words)
        if (!w.empty()) out << Quoted(w) << "\n";
    return static_cast<bool>(out);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The words of a screen file: runs of letters, digits, '-' and '_' that
// start with a letter, outside quoted texts and ';' comments.
void ScreenWords(const std::string& text, std::set<std::string>& words) {
    bool quoted = false, comment = false;
    std::string word;
    auto flush = [&] {
        if (word.size() >= 2 && word.size() <= 32) words.insert(word);
        word.clear();
    };
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            flush();
            comment = quoted = false;
            continue;
        }
        if (comment) continue;
        if (ch == '"') {
            flush();
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (ch == ';') {
            flush();
            comment = true;
            continue;
        }
        if (std::isalnum(c) || ch == '-' || ch == '_') {
            if (word.empty() && !std::isalpha(c)) continue;
            word += ch;
        } else {
            flush();
        }
    }
    flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_dictionaries <bin folder> <output folder>\n");
        return 2;
    }
    const std::string bin = argv[1], out = argv[2];

    const std::string keyFile = bin + "/VetraKey.bin";
    if (!LoadVetraKeyFile(keyFile.c_str(), "", nullptr)) {
        std::fprintf(stderr, "make_dictionaries: %s\n", keyloom::LastLoadMessage().c_str());
        return 1;
    }
    std::set<std::string> vetra = {"..", "=", "$", "(", ")", ",", "{", "}", "\"", "*", "&D", "##include ",
                                   "##set1 ", "[", "]", "LIKE", "LIBRARY-ENTRY", "SET-DEFAULT",
                                   "FOR", "PARAMETER", "INPUT", "INPUT-UNITS", "OUTPUT-UNITS", "METRIC", "ENGLISH",
                                   "LIST", "END", "COMPUTE", "STOP", "FUNCTION", "END FUNCTION", "Local(", "Parent(",
                                   "Parent2(", "Global(", "SymValue(", "\n", "\r\n"};
    const CVetraComArray& commands = keyloom::Commands();
    for (int i = 0; i < commands.GetSize(); ++i) {
        vetra.insert(commands[i].m_name);
        vetra.insert(commands[i].m_abbreviation);
    }
    const CVetraKeyArray& keywords = keyloom::Keywords();
    for (int i = 0; i < keywords.GetSize(); ++i) {
        vetra.insert(keywords[i].m_name);
        vetra.insert(keywords[i].m_abbreviation);
    }
    const CVetraSymArray& symbols = keyloom::Symbols();
    for (int i = 0; i < symbols.GetSize(); ++i) vetra.insert(symbols[i].m_name);

    std::set<std::string> ini = {"[", "]", "=", ";", "\r\n", "\"", "0x"};
    const platform::IniText extora(Slurp(bin + "/Extora.INI"));
    for (const std::string& section : extora.SectionNames()) {
        ini.insert("[" + section + "]");
        for (const std::string& key : extora.Keys(section)) ini.insert(key + "=");
    }

    std::set<std::string> screens = {",", "\"", ";", "[", "]", ":", "\r\n"};
    for (const char* name : {"VetraDialogs.txt", "VetraAirSystemDiagrams.txt"})
        ScreenWords(Slurp(bin + "/Screens/" + name), screens);

    const bool ok = Write(out + "/vetra.dict", vetra) && Write(out + "/ini.dict", ini) &&
                    Write(out + "/screens.dict", screens);
    if (!ok) {
        std::fprintf(stderr, "make_dictionaries: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::printf("make_dictionaries: %zu Vetra words, %zu INI words, %zu screen words\n", vetra.size(), ini.size(),
                screens.size());
    return 0;
}
