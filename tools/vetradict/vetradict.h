// Compiler of the readable keyword-dictionary sources (data/vetra/*.vtd) into
// the binary keyword file that keyloom reads.
//
// The source format is described in data/vetra/README.md. The compiler reads
// any number of source files (one per command family), checks them as a whole
// and writes one keyword file.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vetradict {

// A fault in the sources: the text is "file:line: message".
class SourceError : public std::runtime_error {
public:
    explicit SourceError(const std::string& what) : std::runtime_error(what) {}
};

// Flags word (keyword entry offset 40) for the limits and default that the
// data model reads from the keyword entry's spare words.
enum KeywordFlags : std::int32_t {
    kHasMinimum = 1,
    kHasMaximum = 2,
    kHasDefault = 4,
    kDefaultRequired = 8,
    // What "&D" means for a list element after the first (fill=): the value
    // of the element before it (16), or the week rule of DAY-SCHEDULES (32):
    // Tue-Sat, HDD and CDD take Mon's, Sun takes Sat's, Hol takes Sun's.
    kFillPrevious = 16,
    kFillWeek = 32,
    // "&D" leaves the element not given (fill=none): a layer's thickness
    // then comes from its material.
    kFillNotGiven = 64,
};

struct Keyword {
    std::string name;
    std::string abbreviation;
    std::int32_t type = 0;
    std::int32_t values = 1;
    std::int32_t units = 0;
    std::string symbols;  // source form: label, @COMMAND or a number; empty for none
    std::int32_t symbolType = 0;
    bool hasMinimum = false, hasMaximum = false;
    float minimum = 0, maximum = 0;
    std::string defaultText;  // source form; resolved by Build
    std::string fillText;     // source form of fill= (previous, week or none); empty when not given
    std::int32_t flags = 0;
    std::int32_t defaultWord = 0;  // float bits for numbers, symbol value for symbols
    std::string where;             // file:line
    std::string useGroup;          // non-empty: stands for the keywords of this group
};

struct Command {
    std::int32_t number = 0;
    std::string name;
    std::string abbreviation;
    std::int32_t symbolType = 0;
    std::int32_t klass = 0;
    std::int32_t parentClass = 0;
    std::int32_t occurrences = 0;  // maximum, or -(main command) for an alternate form
    bool hasMax = false;
    bool isAlternate = false;
    std::vector<Keyword> common;               // keywords of every keyword set
    std::vector<std::vector<Keyword>> sets;    // per-set keywords of a typed command (set 1 first)
    std::string where;

    // Filled by Build.
    std::int32_t firstKeyword = 0;
    std::int32_t keywordsPerSet = 0;
    std::int32_t keywordSetCode = 0;
};

struct Symbol {
    std::string name;
    std::int32_t type = 0;
    std::int32_t value = 0;
    std::string where;
};

struct SymbolList {
    std::int32_t type = 0;
    std::string label;
    std::vector<Symbol> symbols;
    std::string where;
};

class Compiler {
public:
    // Adds a source file; throws SourceError when it cannot be read or parsed.
    void AddFile(const std::string& path);
    // Adds source text under a file name used in messages.
    void AddText(const std::string& fileName, const std::string& text);

    // Checks the sources as a whole and returns the keyword file's bytes.
    // Throws SourceError naming the fault and its place.
    std::vector<std::uint8_t> Build();

    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<SymbolList>& symbolLists() const { return lists_; }

private:
    std::vector<Command> commands_;
    std::vector<SymbolList> lists_;
    std::map<std::string, std::vector<Keyword>> groups_;
};

// Reads the sources and writes the keyword file; returns 0, or 1 after
// printing the fault to standard error. Used by the command-line tool.
int CompileFiles(const std::vector<std::string>& sources, const std::string& output);

}  // namespace vetradict
