/*
 * Turns the text of dictionary sources into the bytes of a keyword file. CompileFiles hands each
 * path to AddFile, which passes the text to AddText; there Tokenize and ParseKeyword turn lines
 * into commands, symbol lists and keyword groups, gathered in the Compiler's members. Build must
 * follow the last AddText, because a block may refer to one that comes later or in another source.
 * It checks the blocks against each other, numbers the keywords and writes three framed records
 * through Writer. Faults at either stage are thrown as SourceError, which CompileFiles turns into
 * a message and the result 1.
 */
#include "vetradict.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace vetradict {
namespace {

// These widths are limits for CheckName and match the field widths that Build writes, so a name
// that passes is not cut off. In record 1 the abbreviation gets a 16-byte field, though it is
// still held to 8.
constexpr int kCommandNameWidth = 16;
constexpr int kAbbreviationWidth = 8;
constexpr int kKeywordNameWidth = 16;
constexpr int kSymbolNameWidth = 32;
// Keyword codes from 9988 up are pseudo keywords of every command, so the
// keyword array must stay below them; the archive cache counts in 16 bits.
constexpr int kMaxKeywords = 9987;
// The largest count that 16 bits hold. Build applies it to the symbols of all lists together.
constexpr int kMaxCachedCount = 65535;
// Database identifiers are command x 10,000,000 + ...: at most 214 commands fit.
constexpr int kMaxCommands = 214;

// ParseKeyword refuses these as keyword names, because every command has them already.
const char* const kPseudoNames[] = {"NAME",   "NAMEOPT", "PARAM-VALUE", "PARAM-TYPE", "UNITS",
                                    "G3PARENT", "G2PARENT", "GPARENT",  "PARENT",     "NOTIMP"};

// Keywords of these types may carry symbols=, and for the others record 3 stores symbol type 0.
// Types 9, 17 and 19 are neither here nor in IsNumericType, so they take no symbols, no limits and
// no default but 'required'.
bool IsSymbolTyped(int type) {
    switch (type) {
    case 2: case 3: case 4: case 8: case 10: case 12: case 13: case 14: case 18: case 20:
        return true;
    default:
        return false;
    }
}

// These types may have limits, and their default is read as a number and stored as a float.
bool IsNumericType(int type) {
    switch (type) {
    case 1: case 5: case 6: case 7: case 11: case 15: case 16:
        return true;
    default:
        return false;
    }
}

struct Token {
    std::string text;   // with quotes removed
    // True as soon as some part of the token stood in quotes. AddText uses it to tell the word end
    // from a symbol that is named "end".
    bool quoted = false;
};

// Splits a line into tokens: blanks separate, "..." groups (a doubled quote
// inside stands for one), '#' outside quotes starts a comment. A token of the
// form key=value keeps both parts in one token; the value may be quoted.
std::vector<Token> Tokenize(const std::string& line, const std::string& where) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, because files are read in binary mode and lines
        // ending in CR LF keep it.
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        // Looked for only where a token would begin: in A#B the sign is part of the token.
        if (c == '#') break;
        Token t;
        while (i < line.size()) {
            c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') break;
            if (c == '"') {
                t.quoted = true;
                // Quoted text is added to the current token without ending it, so default="A B"
                // becomes the single token default=A B. An empty pair of quotes still gives a
                // token, with empty text.
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '"') {
                        // Must be tested before the closing quote: "A""B" gives A"B, where
                        // otherwise the string would end after A.
                        if (i + 1 < line.size() && line[i + 1] == '"') { t.text += '"'; i += 2; continue; }
                        closed = true;
                        ++i;
                        break;
                    }
                    t.text += line[i++];
                }
                // A quoted string cannot run on into the next line, since only one line is passed
                // in.
                if (!closed) throw SourceError(where + ": missing closing quote");
                continue;
            }
            t.text += c;
            ++i;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Accepts a minus sign but no plus sign and no blanks.
std::int32_t ParseInt(const std::string& s, const std::string& where, const std::string& what) {
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops quietly at the first character it cannot use, so the end pointer is
    // compared as well: 12x would otherwise pass as 12. A number too large for 32 bits is reported
    // through ec.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw SourceError(where + ": " + what + " must be a whole number, not '" + s + "'");
    return v;
}

float ParseFloat(const std::string& s, const std::string& where, const std::string& what) {
    // from_chars ignores the locale, so the decimal sign is a point on every machine. The value is
    // read as a double and then rounded to the float that the file stores.
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw SourceError(where + ": " + what + " must be a number, not '" + s + "'");
    return static_cast<float>(v);
}

void CheckName(const std::string& name, size_t width, const std::string& where, const std::string& what) {
    // The empty case must come first, because front() and back() below need at least one
    // character.
    if (name.empty()) throw SourceError(where + ": empty " + what);
    if (name.size() > width)
        throw SourceError(where + ": " + what + " '" + name + "' is longer than " + std::to_string(width) +
                          " characters");
    // Names are padded with blanks in the file, so a blank at the end could not be told from the
    // padding.
    if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
        throw SourceError(where + ": " + what + " '" + name + "' begins or ends with a blank");
    // The unsigned type matters: where char is signed, a byte from 0x80 up would be negative and
    // be refused as a control character.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            throw SourceError(where + ": " + what + " '" + name + "' holds a control character");
}

bool IsPseudoName(const std::string& name) {
    for (const char* p : kPseudoNames)
        if (name == p) return true;
    return false;
}

// Little-endian writer of the keyword file's records.
class Writer {
public:
    // Works on the unsigned value, so that a negative number is written in two's complement: -2
    // becomes FE FF FF FF.
    void Int(std::int32_t v) {
        std::uint32_t u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Writes the bits of the float unchanged: 4.5 is 0x40900000, in the file 00 00 90 40.
    void Float(float f) {
        std::int32_t v;
        std::memcpy(&v, &f, 4);
        Int(v);
    }
    // Fills up with blanks and cuts off what exceeds the width, without a terminating zero.
    // Callers rely on CheckName having limited the length.
    void Text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes_.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : ' ');
    }
    size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    // Frames the bytes written since `start` with the body length before and after.
    void Frame(size_t start) {
        // Taken before the head is inserted, so the length counts the body alone: a body of 72
        // bytes fills 80 in the file.
        std::int32_t length = static_cast<std::int32_t>(bytes_.size() - start);
        std::uint8_t head[4];
        for (int i = 0; i < 4; ++i) head[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i));
        // Moves the body up by four bytes. Positions inside it that were noted earlier no longer
        // hold, so Build takes a new start from size() after each Frame.
        bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(start), head, head + 4);
        Int(length);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Parses "keyword <name> key=value ..." (tokens t) into a keyword.
Keyword ParseKeyword(const std::vector<Token>& t, const std::string& where) {
    if (t.size() < 2) throw SourceError(where + ": expected 'keyword <name> type=<n> ...'");
    Keyword k;
    k.name = t[1].text;
    k.where = where;
    CheckName(k.name, kKeywordNameWidth, where, "keyword name");
    if (IsPseudoName(k.name))
        throw SourceError(where + ": '" + k.name + "' is a pseudo keyword of every command");
    bool haveType = false;
    for (size_t i = 2; i < t.size(); ++i) {
        // Splits at the first equals sign, so the value may contain others. A line such as 'type =
        // 5' is refused, because blanks make three tokens of it. When a key is repeated, the later
        // value replaces the earlier one.
        size_t eq = t[i].text.find('=');
        if (eq == std::string::npos || eq == 0)
            throw SourceError(where + ": expected key=value, not '" + t[i].text + "'");
        std::string key = t[i].text.substr(0, eq);
        std::string value = t[i].text.substr(eq + 1);
        if (key == "type") {
            k.type = ParseInt(value, where, "the keyword type");
            if (k.type < 1 || k.type > 20) throw SourceError(where + ": keyword types run from 1 to 20");
            haveType = true;
        } else if (key == "abbrev") {
            k.abbreviation = value;
            CheckName(k.abbreviation, kAbbreviationWidth, where, "keyword abbreviation");
        } else if (key == "values") {
            k.values = ParseInt(value, where, "the number of values");
            if (k.values < 1) throw SourceError(where + ": a keyword has at least one value");
        } else if (key == "units") {
            k.units = ParseInt(value, where, "the units index");
            if (k.units < 0) throw SourceError(where + ": the units index cannot be negative");
        } else if (key == "symbols") {
            k.symbols = value;
            if (value.empty()) throw SourceError(where + ": empty symbols=");
        } else if (key == "min") {
            k.minimum = ParseFloat(value, where, "the minimum");
            // The flag is kept beside the number because 0 is a valid limit and cannot stand for
            // 'not given'.
            k.hasMinimum = true;
        } else if (key == "max") {
            k.maximum = ParseFloat(value, where, "the maximum");
            k.hasMaximum = true;
        } else if (key == "default") {
            // Stays text until Build: how it is read depends on the type, which may follow later
            // on the line, and on symbol lists that may not be defined yet.
            k.defaultText = value;
            if (value.empty()) throw SourceError(where + ": empty default=");
        } else if (key == "fill") {
            if (value != "previous" && value != "week" && value != "none")
                throw SourceError(where + ": fill= takes previous, week or none, not '" + value + "'");
            // Only the word is checked here. Whether it suits the number of values is decided in
            // Build, since values= may come after fill=.
            k.fillText = value;
        } else {
            throw SourceError(where + ": unknown keyword attribute '" + key + "'");
        }
    }
    if (!haveType) throw SourceError(where + ": keyword '" + k.name + "' has no type=");
    return k;
}

}  // namespace

void Compiler::AddFile(const std::string& path) {
    // Binary mode keeps the text as it is in the file; Tokenize deals with the carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path + ": cannot open the source file");
    std::ostringstream s;
    s << in.rdbuf();
    AddText(path, s.str());
}

// Reads one source line by line with a small state machine: Top between blocks, otherwise the kind
// of block that is open. Results are added to those of earlier calls, but the state is local, so a
// block must end in the text where it began.
void Compiler::AddText(const std::string& fileName, const std::string& text) {
    enum class State { Top, Symbols, Command, Group } state = State::Top;
    // Points into groups_, a map, whose elements stay where they are when others are added.
    std::vector<Keyword>* group = nullptr;
    std::string groupWhere;
    // This and the command pointer below refer to the last element of a vector. They hold because
    // nothing is added to that vector until 'end' closes the block and clears them.
    SymbolList* list = nullptr;
    Command* command = nullptr;
    int currentSet = 0;  // 0: common keywords; k: keyword set k of a typed command

    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::string blockWhere;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the line
        // number an editor shows.
        ++lineNo;
        const std::string where = fileName + ":" + std::to_string(lineNo);
        std::vector<Token> t = Tokenize(line, where);
        if (t.empty()) continue;
        // A quoted first token gives an empty word and so matches no directive. Inside a symbol
        // list it is still taken as a name, from t[0].text.
        const std::string& word = t[0].quoted ? std::string() : t[0].text;

        if (state == State::Top) {
            if (word == "symbols") {
                if (t.size() != 3) throw SourceError(where + ": expected 'symbols <type> <label>'");
                lists_.push_back(SymbolList{});
                list = &lists_.back();
                list->type = ParseInt(t[1].text, where, "the symbol type");
                list->label = t[2].text;
                list->where = where;
                // The ranges must not meet: a command's symtype lies from 1 to 99, and Build takes
                // a type from 100 up as belonging to a list when it looks up a default.
                if (list->type < 100)
                    throw SourceError(where + ": symbol lists use symbol types from 100 up (1-99 name components)");
                state = State::Symbols;
            } else if (word == "group") {
                if (t.size() != 2) throw SourceError(where + ": expected 'group <label>'");
                // emplace leaves an existing group untouched and reports it through fresh, so a
                // second definition cannot add to the first.
                auto [it, fresh] = groups_.emplace(t[1].text, std::vector<Keyword>{});
                if (!fresh) throw SourceError(where + ": keyword group '" + t[1].text + "' is defined twice");
                group = &it->second;
                groupWhere = where;
                state = State::Group;
            } else if (word == "command") {
                if (t.size() != 3) throw SourceError(where + ": expected 'command <number> <name>'");
                commands_.push_back(Command{});
                command = &commands_.back();
                command->number = ParseInt(t[1].text, where, "the command number");
                command->name = t[2].text;
                command->where = where;
                CheckName(command->name, kCommandNameWidth, where, "command name");
                // Keywords before the first 'set' line go to the common ones, so the number must
                // start again for each command.
                currentSet = 0;
                state = State::Command;
            } else {
                throw SourceError(where + ": expected 'command', 'symbols' or 'group', not '" + t[0].text + "'");
            }
            continue;
        }

        // Handled ahead of the states, so it closes all three kinds of block in the same way.
        if (word == "end") {
            if (t.size() != 1) throw SourceError(where + ": nothing may follow 'end'");
            state = State::Top;
            list = nullptr;
            command = nullptr;
            group = nullptr;
            continue;
        }

        if (state == State::Group) {
            // Refusing 'use' here keeps groups from nesting, which is why Build can expand them in
            // a single pass.
            if (word != "keyword") throw SourceError(where + ": a keyword group holds only 'keyword' lines");
            group->push_back(ParseKeyword(t, where));
            continue;
        }

        if (state == State::Symbols) {
            // The equals sign must be a token of its own: 'NO = 0' gives three tokens, 'NO=0' just
            // one and is refused.
            if (t.size() != 3 || t[1].quoted || t[1].text != "=")
                throw SourceError(where + ": expected '<symbol name> = <value>'");
            Symbol s;
            s.name = t[0].text;
            s.type = list->type;
            s.value = ParseInt(t[2].text, where, "the symbol value");
            s.where = where;
            CheckName(s.name, kSymbolNameWidth, where, "symbol name");
            list->symbols.push_back(std::move(s));
            continue;
        }

        // Inside a command block.
        auto needValue = [&](const char* what) -> const std::string& {
            // Requires exactly one value after the word. The reference returned points into the
            // tokens of this line, so callers copy or parse it before the next line is read.
            if (t.size() != 2) throw SourceError(where + ": expected '" + std::string(what) + " <value>'");
            return t[1].text;
        };
        if (word == "abbrev") {
            command->abbreviation = needValue("abbrev");
            CheckName(command->abbreviation, kAbbreviationWidth, where, "command abbreviation");
        } else if (word == "symtype") {
            command->symbolType = ParseInt(needValue("symtype"), where, "the symbol type");
            if (command->symbolType < 0 || command->symbolType > 99)
                throw SourceError(where + ": a command's component symbol type lies from 1 to 99 (0 for none)");
        } else if (word == "class") {
            command->klass = ParseInt(needValue("class"), where, "the class");
        } else if (word == "parent-class") {
            command->parentClass = ParseInt(needValue("parent-class"), where, "the parent class");
        } else if (word == "max") {
            // 'max' and 'alternate-of' share the occurrences field, so both branches check for the
            // other and the order of the lines makes no difference.
            if (command->isAlternate) throw SourceError(where + ": an alternate form has no 'max'");
            command->occurrences = ParseInt(needValue("max"), where, "the maximum occurrences");
            if (command->occurrences < 0) throw SourceError(where + ": the maximum occurrences cannot be negative");
            command->hasMax = true;
        } else if (word == "alternate-of") {
            if (command->hasMax) throw SourceError(where + ": an alternate form has no 'max'");
            int main = ParseInt(needValue("alternate-of"), where, "the main command number");
            if (main < 1) throw SourceError(where + ": 'alternate-of' names a command number from 1 up");
            // The sign tells the two meanings apart: 'alternate-of 1' stores -1, 'max 1' stores 1.
            // That main is at least 1 keeps the result negative.
            command->occurrences = -main;
            command->isAlternate = true;
        } else if (word == "set") {
            int k = ParseInt(needValue("set"), where, "the keyword set");
            // Consecutive numbers let a set be identified by its place in the vector. Repeating or
            // skipping a number is refused.
            if (k != currentSet + 1)
                throw SourceError(where + ": keyword sets are numbered 1, 2, 3 ... in order; expected set " +
                                  std::to_string(currentSet + 1));
            currentSet = k;
            // From here on keywords go to this newest set. There is no way back to the common
            // keywords within the command.
            command->sets.emplace_back();
        } else if (word == "keyword" || word == "use") {
            Keyword k;
            if (word == "keyword") {
                k = ParseKeyword(t, where);
            } else {
                // A placeholder that holds just the group's name and its own place in the list.
                // Build puts the group's keywords there.
                k.useGroup = needValue("use");
                k.where = where;
            }
            if (currentSet == 0) command->common.push_back(std::move(k));
            else command->sets.back().push_back(std::move(k));
        } else {
            throw SourceError(where + ": unknown command attribute '" + t[0].text + "'");
        }
    }
    // Reached at the end of the text with a block still open. The message names the line that
    // opened the block.
    if (state == State::Symbols) throw SourceError(list->where + ": symbol list has no 'end'");
    if (state == State::Command) throw SourceError(command->where + ": command has no 'end'");
    if (state == State::Group) throw SourceError(groupWhere + ": keyword group has no 'end'");
}

std::vector<std::uint8_t> Compiler::Build() {
    // Keyword groups: each 'use' stands for the group's keywords, in order.
    auto expand = [&](std::vector<Keyword>& list) {
        // Builds a new list, because inserting into the one being walked would invalidate the
        // loop.
        std::vector<Keyword> out;
        for (Keyword& k : list) {
            if (k.useGroup.empty()) {
                out.push_back(std::move(k));
                continue;
            }
            // Looked up only now, when all sources have been read, so a group may be defined after
            // its use or in another source.
            auto it = groups_.find(k.useGroup);
            if (it == groups_.end()) throw SourceError(k.where + ": no keyword group '" + k.useGroup + "'");
            // Copied and not moved, since several commands may use the group. The copies keep
            // their position in the group, so later faults name that line and not the 'use'.
            out.insert(out.end(), it->second.begin(), it->second.end());
        }
        list = std::move(out);
    };
    for (Command& c : commands_) {
        expand(c.common);
        for (auto& set : c.sets) expand(set);
    }
    // Commands: explicit numbers, unique, contiguous from 1.
    std::sort(commands_.begin(), commands_.end(),
              [](const Command& a, const Command& b) { return a.number < b.number; });
    if (commands_.empty()) throw SourceError("sources: no command defined");
    if (commands_.size() > static_cast<size_t>(kMaxCommands))
        throw SourceError("sources: more than " + std::to_string(kMaxCommands) + " commands");
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        // Tested before the gap check: for numbers 1 and 1 that check would report command 2 as
        // missing instead of the duplicate.
        if (i > 0 && c.number == commands_[i - 1].number)
            throw SourceError(c.where + ": command number " + std::to_string(c.number) + " is also used at " +
                              commands_[i - 1].where);
        // With numbers 1 and 3 the second element should be 2, which is reported missing. Once
        // this holds throughout, command n is commands_[n - 1], as the check of alternate forms
        // below relies on.
        if (c.number != static_cast<int>(i) + 1)
            throw SourceError(c.where + ": command numbers must run from 1 without gaps; command " +
                              std::to_string(i + 1) + " is missing");
    }
    // Names and abbreviations: the lookup takes the first command that matches
    // either, so no text may name two commands.
    std::map<std::string, const Command*> commandTexts;
    for (const Command& c : commands_) {
        for (const std::string* text : {&c.name, &c.abbreviation}) {
            if (text->empty()) continue;
            auto [it, fresh] = commandTexts.emplace(*text, &c);
            // Comparing the owners lets a command have an abbreviation equal to its own name.
            if (!fresh && it->second != &c)
                throw SourceError(c.where + ": '" + *text + "' already names command " +
                                  std::to_string(it->second->number) + " (" + it->second->where + ")");
        }
        if (c.name == "NOTIMP") throw SourceError(c.where + ": 'NOTIMP' is reserved");
    }
    for (Command& c : commands_) {
        if (c.isAlternate) {
            // At least 1, as AddText has checked. The upper bound is tested before main serves as
            // an index.
            int main = -c.occurrences;
            if (main > static_cast<int>(commands_.size()) || main == c.number)
                throw SourceError(c.where + ": 'alternate-of' " + std::to_string(main) + " is no other command");
            // An alternate form must lead straight to a main command, so chains and circles of
            // alternates are impossible.
            if (commands_[main - 1].isAlternate)
                throw SourceError(c.where + ": command " + std::to_string(main) + " is itself an alternate form");
        }
    }

    // Symbol lists.
    std::sort(lists_.begin(), lists_.end(), [](const SymbolList& a, const SymbolList& b) { return a.type < b.type; });
    std::map<std::string, const SymbolList*> listsByLabel;
    size_t symbolCount = 0;
    for (size_t i = 0; i < lists_.size(); ++i) {
        const SymbolList& l = lists_[i];
        if (i > 0 && l.type == lists_[i - 1].type)
            throw SourceError(l.where + ": symbol type " + std::to_string(l.type) + " is also used at " +
                              lists_[i - 1].where);
        if (!listsByLabel.emplace(l.label, &l).second)
            throw SourceError(l.where + ": symbol list label '" + l.label + "' is used twice");
        // New for each list: YES may occur in several lists, but names and values must each be
        // unique within one.
        std::set<std::string> names;
        std::set<std::int32_t> values;
        for (const Symbol& s : l.symbols) {
            if (!names.insert(s.name).second)
                throw SourceError(s.where + ": symbol '" + s.name + "' appears twice in " + l.label);
            if (!values.insert(s.value).second)
                throw SourceError(s.where + ": value " + std::to_string(s.value) + " appears twice in " + l.label);
        }
        symbolCount += l.symbols.size();
    }
    if (symbolCount > static_cast<size_t>(kMaxCachedCount))
        throw SourceError("sources: more than 65,535 symbols cannot be cached");

    std::map<std::string, const Command*> commandsByName;
    // Full names only, so @WI does not find WINDOW by its abbreviation. Names are known to be
    // unique here.
    for (const Command& c : commands_) commandsByName.emplace(c.name, &c);

    auto resolve = [&](Keyword& k) {
        // The symbol type must be settled first, because the default further down is looked up
        // through it.
        if (!k.symbols.empty()) {
            if (!IsSymbolTyped(k.type))
                throw SourceError(k.where + ": keyword type " + std::to_string(k.type) + " carries no symbols");
            // The first character exists, since ParseKeyword refuses an empty symbols=. '@WINDOW'
            // takes over the symtype of that command, 12 for a WINDOW with 'symtype 12'.
            if (k.symbols[0] == '@') {
                auto it = commandsByName.find(k.symbols.substr(1));
                if (it == commandsByName.end())
                    throw SourceError(k.where + ": symbols=" + k.symbols + " names no command");
                // A symtype of 0 means none, so there would be nothing to refer to.
                if (it->second->symbolType < 1)
                    throw SourceError(k.where + ": command " + it->second->name + " has no component symbol type");
                k.symbolType = it->second->symbolType;
            } else if (auto it = listsByLabel.find(k.symbols); it != listsByLabel.end()) {
                k.symbolType = it->second->type;
            } else {
                // Neither a command nor a label, so the text must be the type number itself.
                // Labels are tried first and win over a number written the same way.
                k.symbolType = ParseInt(k.symbols, k.where, "symbols= (a list label, @COMMAND or a number)");
                if (k.symbolType < 0) throw SourceError(k.where + ": a symbol type cannot be negative");
            }
        }
        if (k.hasMinimum) k.flags |= kHasMinimum;
        if (k.hasMaximum) k.flags |= kHasMaximum;
        if ((k.hasMinimum || k.hasMaximum) && !IsNumericType(k.type))
            throw SourceError(k.where + ": only numeric keywords have limits");
        // Equal limits are allowed and leave a single permitted value.
        if (k.hasMinimum && k.hasMaximum && k.minimum > k.maximum)
            throw SourceError(k.where + ": the minimum lies above the maximum");
        if (!k.fillText.empty()) {
            if (k.values < 2) throw SourceError(k.where + ": fill= needs a keyword of several values");
            if (k.fillText == "week" && k.values != 10)
                throw SourceError(k.where + ": fill=week needs the ten day types");
            k.flags |= k.fillText == "week" ? kFillWeek : k.fillText == "none" ? kFillNotGiven : kFillPrevious;
        }
        // No default given: kHasDefault stays clear, so the default word is not taken for a value.
        if (k.defaultText.empty()) return;
        if (k.defaultText == "required") {
            k.flags |= kDefaultRequired;
            return;
        }
        k.flags |= kHasDefault;
        if (IsNumericType(k.type)) {
            float f = ParseFloat(k.defaultText, k.where, "the default");
            if ((k.hasMinimum && f < k.minimum) || (k.hasMaximum && f > k.maximum))
                throw SourceError(k.where + ": the default lies outside the limits");
            // Stores the bits of the float in the integer word, so that Writer::Int writes them
            // unchanged.
            std::memcpy(&k.defaultWord, &f, 4);
            return;
        }
        // Types below 100 name the components of a command, which are not known to the compiler,
        // so a default for them ends in the error below. Keyword type 4 is kept out as well.
        if (IsSymbolTyped(k.type) && k.type != 4 && k.symbolType >= 100) {
            for (const SymbolList& l : lists_) {
                if (l.type != k.symbolType) continue;
                for (const Symbol& s : l.symbols)
                    if (s.name == k.defaultText) { k.defaultWord = s.value; return; }
            }
            throw SourceError(k.where + ": default '" + k.defaultText + "' is no symbol of " + k.symbols);
        }
        throw SourceError(k.where + ": keyword type " + std::to_string(k.type) +
                          " takes only 'default=required' here");
    };

    // Keyword sets and numbering. The first keyword number is 1, so a keyword's
    // code (its 1-based position in the keyword array) equals its number.
    std::int32_t next = 1;
    for (Command& c : commands_) {
        // The sets as they will be written. A command without 'set' lines becomes one set of its
        // common keywords, so the numbering and writing below need no special case.
        std::vector<std::vector<Keyword>> laid;
        if (c.sets.empty()) {
            laid.push_back(c.common);
        } else {
            size_t longest = 0;
            for (const auto& s : c.sets) longest = std::max(longest, s.size());
            for (const auto& s : c.sets) {
                // Every set begins with its own copy of the common keywords, so these have the
                // same position in each set.
                std::vector<Keyword> set = c.common;
                set.insert(set.end(), s.begin(), s.end());
                // Shorter sets are filled up with hidden spare keywords so that
                // every set has the same length.
                while (set.size() < c.common.size() + longest) {
                    // With one common keyword and sets of one and two, each set must have 1 + 2 =
                    // 3 keywords, so the first gets one spare.
                    Keyword spare;
                    spare.name = "*SPARE";
                    spare.type = 5;
                    spare.where = c.where;
                    set.push_back(spare);
                }
                laid.push_back(std::move(set));
            }
        }
        for (auto& set : laid) {
            // New for each set, so two sets of a command may use the same name for different
            // keywords.
            std::set<std::string> texts;
            for (Keyword& k : set) {
                resolve(k);
                // Spares share one name, so a set with two of them would otherwise be refused as a
                // duplicate.
                if (k.name == "*SPARE") continue;
                for (const std::string* text : {&k.name, &k.abbreviation}) {
                    if (text->empty()) continue;
                    // An abbreviation equal to its own keyword's name is let through; the name has
                    // just been inserted, so the insert fails for it.
                    if (!texts.insert(*text).second && !(text == &k.abbreviation && k.abbreviation == k.name))
                        throw SourceError(k.where + ": '" + *text + "' names two keywords of " + c.name);
                }
            }
        }
        // Two sets of three keywords starting at 1 take numbers 1 to 6, so the next command starts
        // at 7. Equal set lengths let keyword p of set s be found at firstKeyword + (s - 1) *
        // keywordsPerSet + p - 1.
        c.firstKeyword = next;
        c.keywordsPerSet = static_cast<std::int32_t>(laid[0].size());
        c.keywordSetCode = laid.size() > 1 ? -static_cast<std::int32_t>(laid.size()) : 0;
        // Keep the laid-out sets for writing.
        c.sets = std::move(laid);
        c.common.clear();
        next += c.keywordsPerSet * static_cast<std::int32_t>(c.sets.size());
        // next is the first free number, so the last one used is next - 1, and exactly 9987
        // keywords still pass.
        if (next - 1 > kMaxKeywords)
            throw SourceError(c.where + ": more than " + std::to_string(kMaxKeywords) +
                              " keywords (codes from 9988 up are reserved)");
    }
    const std::int32_t firstKeyword = 1;
    const std::int32_t lastKeyword = next - 1;

    Writer w;
    // Record 1: one list item per command (number, name, abbreviation).
    size_t start = w.size();
    for (const Command& c : commands_) {
        w.Int(c.number);
        w.Text(c.name, 16);
        w.Text(c.abbreviation, 16);
    }
    w.Frame(start);
    // Record 2: counts.
    start = w.size();
    w.Int(1);  // format version of this compiler
    w.Int(static_cast<std::int32_t>(symbolCount));
    w.Int(static_cast<std::int32_t>(lists_.size()));
    w.Int(lastKeyword);
    w.Int(firstKeyword);
    w.Int(static_cast<std::int32_t>(commands_.size()));
    // Fills the record up to eleven words, 44 bytes.
    for (int i = 0; i < 5; ++i) w.Int(0);
    w.Frame(start);
    // Record 3: symbols, keywords, commands.
    start = w.size();
    // Record 3 holds no offsets. The counts in record 2 give the places: keywords begin after 64
    // bytes per symbol, commands after another 64 per keyword.
    for (const SymbolList& l : lists_) {
        for (const Symbol& s : l.symbols) {
            w.Text(s.name, 32);
            w.Int(s.type);
            // Each entry must come to 64 bytes: 32 for the name and eight words, with the value at
            // offset 44. The zeros keep that layout.
            w.Int(0);
            w.Int(0);
            w.Int(s.value);
            for (int i = 0; i < 4; ++i) w.Int(0);
        }
    }
    for (const Command& c : commands_) {
        // The order of these loops must match the numbering above, because a keyword's number is
        // its position in the array.
        for (const auto& set : c.sets) {
            for (const Keyword& k : set) {
                // An entry is 16 + 8 bytes of text and ten words, 64 bytes in all, with the flags
                // at offset 40 and the default at 52.
                w.Text(k.name, 16);
                w.Text(k.abbreviation, 8);
                w.Int(k.units);
                w.Int(k.type);
                w.Int(k.values);
                w.Int(IsSymbolTyped(k.type) ? k.symbolType : 0);
                w.Int(k.flags);
                w.Float(k.minimum);
                w.Float(k.maximum);
                w.Int(k.defaultWord);
                w.Int(0);
                w.Int(0);
            }
        }
    }
    for (const Command& c : commands_) {
        // An entry is 24 bytes of text and eighteen words, 96 bytes in all. The zeros put the
        // class at offset 72 and the keyword set code at 92.
        w.Text(c.name, 16);
        w.Text(c.abbreviation, 8);
        w.Int(c.number);
        w.Int(0);
        w.Int(c.firstKeyword);
        w.Int(c.keywordsPerSet);
        w.Int(c.symbolType);
        w.Int(c.occurrences);
        for (int i = 0; i < 6; ++i) w.Int(0);
        w.Int(c.klass);
        w.Int(c.parentClass);
        for (int i = 0; i < 3; ++i) w.Int(0);
        w.Int(c.keywordSetCode);
    }
    w.Frame(start);
    // bytes() returns a reference, so without the move the whole buffer would be copied. The
    // writer is not used afterwards.
    return std::move(w.bytes());
}

// The result serves as the exit code of the tool: 0 when the file is in place, 1 after a reported
// SourceError. Other exceptions pass through to the caller.
int CompileFiles(const std::vector<std::string>& sources, const std::string& output) {
    try {
        Compiler compiler;
        for (const std::string& s : sources) compiler.AddFile(s);
        // Finished before a file is opened, so a faulty source leaves an existing keyword file as
        // it was.
        std::vector<std::uint8_t> bytes = compiler.Build();
        // Write beside the target and rename, so a failed build never leaves a
        // half-written keyword file behind.
        std::string temp = output + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) throw SourceError(output + ": cannot create the keyword file");
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Closed before the test because buffered bytes may only be written now, and a full
            // disk would show up no earlier. The file must also be closed before it is renamed.
            out.close();
            if (!out) throw SourceError(output + ": cannot write the keyword file");
        }
        if (std::rename(temp.c_str(), output.c_str()) != 0) {
            // Leaves no temporary file behind when the target could not be replaced.
            std::remove(temp.c_str());
            throw SourceError(output + ": cannot replace the keyword file");
        }
        return 0;
    } catch (const SourceError& e) {
        std::fprintf(stderr, "vetradict: %s\n", e.what());
        return 1;
    }
}

}  // namespace vetradict
