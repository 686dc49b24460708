// The building-database definition: classes with their properties, read from
// the readable source (data/orlimo/*.odl) by the compiler tool and from the
// compiled file Orlimo.bin by the library.
//
// Source syntax, one item per line, '#' starts a comment:
//     class <Name> <id> [parents=<A>,<B>..] [max=<n>] [unlisted] [mirrors=<Class>]
//       <number> <Name> <type>[<count>] [default=<v>] [min=<v>] [max=<v>]
//           [symbols=<v>:"<text>"|<v>:"<text>"..] [ref=<Class>] [filter=<id>,<value>]
//           [help=<item>,<topic>] [readonly] [date] [list=<source>]
//     end
// <type> is integer, real, symbol, text or reference; [<count>] (default 1)
// is the number of elements. Values with blanks are written in double quotes.
// A real property marked date holds dates as time values (seconds since
// 1970-01-01 UTC, 12:00 UTC of the day); the project text form writes and
// reads them as YYYY-MM-DD.
// A symbol property with list=<source> takes its symbols at run time from
// the named source (a library or a folder's files, filled through
// ZIV_FillSymbolSource and ZIV_FillSymbolSourceFromFiles): it needs no
// symbols= of its own, and its stored values are kept whatever the list
// holds at the time (the list can change between sessions).
// A class with mirrors=<Class> has no properties of its own: it takes those
// of the other class (numbers, names, types and options, in the same order)
// when the definition is finished, so the two never drift apart; the class
// mirrored must not mirror another.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(_WIN32)
#define ORLIMO_API __declspec(dllexport)
#else
#define ORLIMO_API __attribute__((visibility("default")))
#endif

namespace orlimo {

enum DataType : int { kInteger = 0, kReal = 1, kSymbol = 2, kText = 3, kReference = 4 };

struct Symbol {
    int value = 0;
    std::string text;
};

struct PropertyDef {
    int number = 0;  // 1-999
    std::string name;
    int dataType = kInteger;
    int count = 1;  // elements
    std::string defaultText;  // empty: no default
    bool hasMin = false, hasMax = false;
    double minValue = 0, maxValue = 0;
    std::vector<Symbol> symbols;
    std::string refClass;  // data type 4: the class referred to
    int filterId = 0, filterValue = -1;
    int itemHelpId = 0, topicHelpId = 0;
    bool editable = true;
    bool isDate = false;  // a real holding dates (time values of 12:00 UTC)
    std::string listSource;  // a symbol list filled at run time from this source; empty: none
};

struct ClassDef {
    int id = 0;  // 1-32767
    std::string name;
    std::vector<std::string> parents;  // up to 5
    int maxUserObjects = 0;            // 0: no limit
    bool listed = true;
    std::string mirrors;  // the class whose properties this one takes; empty: its own
    std::vector<PropertyDef> properties;
};

class ORLIMO_API Definition {
public:
    // Parses the readable source; false with "<file>(<line>): <reason>" in error.
    bool parseSource(const std::string& text, const std::string& fileName, std::string& error);
    // Checks the whole definition (references and parents name known classes).
    bool finish(std::string& error);
    std::vector<std::uint8_t> toBinary() const;
    bool fromBinary(const std::vector<std::uint8_t>& bytes, std::string& error);

    const std::vector<ClassDef>& classes() const { return classes_; }
    // Index into classes(), -1 when unknown. Names match without regard to case.
    int classIndexByName(const std::string& name) const;
    int classIndexById(int id) const;
    // Index into the class's properties, -1 when unknown.
    int propertyIndexByName(int classIndex, const std::string& name) const;
    int propertyIndexByNumber(int classIndex, int number) const;

private:
    void rebuildIndex();
    std::vector<ClassDef> classes_;
    std::unordered_map<std::string, int> classByName_;
    std::unordered_map<int, int> classById_;
    std::vector<std::unordered_map<std::string, int>> propByName_;
    std::vector<std::unordered_map<int, int>> propByNumber_;
};

ORLIMO_API std::string LowerAscii(const std::string& s);

}  // namespace orlimo
