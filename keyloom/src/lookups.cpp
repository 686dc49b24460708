// Lookups of commands, keywords, symbols, parent/child rules and database
// identifiers. Every export checks its indexes against the tables and answers
// a neutral value instead of reading outside them.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "tables.h"

using namespace keyloom::detail;

namespace {

// Answers queries about the loaded commands, keywords and symbols, and packs a command, a keyword
// and an array element into one integer identifier. Name lookups give 1-based codes; a keyword's
// code is its position in the whole keyword table, not its number in the file, and a few reserved
// names have fixed codes of their own. Some exports take a 1-based command and others a 0-based
// one, as their validity check shows. KLOOM_GetDatabaseID relies on KLOOM_GetVetraParameterID,
// which relies on KeywordLookup. All of them read the shared tables, so answers change when
// another dictionary is loaded.
constexpr int kCompareWidth = 16;

const Tables& T() { return G(); }

// Arithmetic on words read from the keyword file is done in 64 bits and
// brought back into the int range, so a damaged file cannot overflow it.
int Saturate(std::int64_t v) {
    if (v > 0x7fffffff) return 0x7fffffff;
    if (v < -0x7fffffff - 1) return -0x7fffffff - 1;
    return static_cast<int>(v);
}
int NumCommands() { return T().commands.GetSize(); }
int NumKeywords() { return T().keywords.GetSize(); }

bool ValidCommand1(int command) { return command >= 1 && command <= NumCommands(); }
bool ValidCommand0(int command) { return command >= 0 && command < NumCommands(); }
// The array does not check its index, so callers must test ValidCommand1 first.
const CVetraCom& Com1(int command) { return T().commands[command - 1]; }

// A keyword code is valid from 1 to the number of keywords and not 9999.
bool ValidKeywordCode(int code) { return code >= 1 && code <= NumKeywords() && code != KLOOM_NOT_FOUND; }
// Needs a code that ValidKeywordCode accepts; code 1 is the first element of the table.
const CVetraKey& Key(int code) { return T().keywords[code - 1]; }

// Names compare exactly and case-sensitively over their first 16 characters.
// An empty name (a keyword or command without an abbreviation) names nothing.
bool Matches16(const std::string& stored, const char* text) {
    if (stored.empty()) return false;
    // A stored name shorter than 16 characters must match to its end, because its terminator is
    // compared too. Text beyond the sixteenth character is ignored.
    return std::strncmp(stored.c_str(), text, kCompareWidth) == 0;
}

// Gives the reserved codes a keyword type, since they have no record in the table. Codes not
// listed here, unknown ones included, get 0.
int PseudoType(int code) {
    switch (code) {
    case KLOOM_KEY_NAME:
    case KLOOM_KEY_PARAM_VALUE:
        return 4;
    case KLOOM_KEY_PARAM_TYPE:
    case KLOOM_KEY_G3PARENT:
    case KLOOM_KEY_G2PARENT:
    case KLOOM_KEY_GPARENT:
    case KLOOM_KEY_PARENT:
        return 2;
    default:
        return 0;
    }
}

// A reserved code with a type holds one value, so an element number after it can only be 1.
int PseudoValues(int code) { return PseudoType(code) != 0 ? 1 : 0; }

// Pairs a reserved keyword name with its code. The names are compared whole, so NAME does not
// catch NAMEOPT.
struct PseudoName {
    const char* text;
    int code;
};
// In the order in which the keyword lookup tries them.
const PseudoName kPseudoNames[] = {
    {"NAMEOPT", KLOOM_KEY_NAMEOPT}, {"NAME", KLOOM_KEY_NAME},       {"PARAM-TYPE", KLOOM_KEY_PARAM_TYPE},
    {"PARAM-VALUE", KLOOM_KEY_PARAM_VALUE}, {"NOTIMP", KLOOM_NOTIMP}, {"PARENT", KLOOM_KEY_PARENT},
    {"GPARENT", KLOOM_KEY_GPARENT}, {"G2PARENT", KLOOM_KEY_G2PARENT}, {"G3PARENT", KLOOM_KEY_G3PARENT},
    {"UNITS", KLOOM_KEY_UNITS},
};

int CommandLookup(const char* name, int keepAlternate) {
    if (name == nullptr || *name == 0) return KLOOM_NOT_FOUND;
    if (std::strcmp(name, "NOTIMP") == 0) return KLOOM_NOTIMP;
    const int n = NumCommands();
    for (int i = 0; i < n; ++i) {
        const CVetraCom& c = T().commands[i];
        // The first command that fits wins, so an earlier command's abbreviation is taken before a
        // later command's full name.
        if (Matches16(c.m_name, name) || Matches16(c.m_abbreviation, name)) {
            // An alternate form stores its main command as a negative number: -5 answers command 5
            // unless the caller keeps alternates. A number beyond the table is not followed, and
            // the alternate's own index is returned. The comparison negates in 64 bits because the
            // lowest 32-bit value has no positive counterpart.
            if (!keepAlternate && c.m_occurrences < 0 && -static_cast<std::int64_t>(c.m_occurrences) <= n)
                return -c.m_occurrences;
            return i + 1;
        }
    }
    return KLOOM_NOT_FOUND;
}

// Reserved names are tried before the command is checked, so they resolve even for a command
// outside the table, though not for KLOOM_NOT_FOUND.
int KeywordLookup(const char* name, int command, int keywordSet) {
    if (command == KLOOM_NOT_FOUND) return KLOOM_NOT_FOUND;
    if (name == nullptr) return KLOOM_NOT_FOUND;
    for (const PseudoName& p : kPseudoNames)
        if (std::strcmp(name, p.text) == 0) return p.code;
    if (!ValidCommand1(command) || *name == 0) return KLOOM_NOT_FOUND;
    const CVetraCom& c = Com1(command);
    const int sets = c.NumKeywordSets();
    // Turns file numbering into a table position. With a first number of 1, a command starting at
    // 101 with 10 keywords per set and 3 sets begins at position 100. Set 3 then covers 120 to
    // 129, set -1 covers 100 to 129, and any other value outside 2 to 3 searches the first set.
    std::int64_t start = static_cast<std::int64_t>(c.m_firstKeyword) - T().firstKeyword;
    std::int64_t count = c.m_keywordsPerSet;
    if (keywordSet >= 2 && keywordSet <= sets) {
        start += static_cast<std::int64_t>(keywordSet - 1) * c.m_keywordsPerSet;
    } else if (keywordSet == -1 && sets > 1) {
        count = static_cast<std::int64_t>(c.m_keywordsPerSet) * sets;
    }
    // The scan stays inside the keyword array, so a command whose numbers run
    // past it cannot read beyond the table and the last keyword is reachable.
    const std::int64_t end = start + count;
    // The end is fixed before a negative start is raised to 0, so raising it does not stretch the
    // range into another command's keywords.
    for (std::int64_t p = start < 0 ? 0 : start; p < end && p < NumKeywords(); ++p) {
        const CVetraKey& k = T().keywords[static_cast<int>(p)];
        if (Matches16(k.m_name, name) || Matches16(k.m_abbreviation, name)) return static_cast<int>(p) + 1;
    }
    return KLOOM_NOT_FOUND;
}

int SymbolTypeOfCode(int code) {
    if (!ValidKeywordCode(code)) return 0;
    const CVetraKey& k = Key(code);
    return VetraIsSymbolTypedKeywordType(k.m_type) ? k.m_symbolType : 0;
}

// Parses the element text after an opening bracket: decimal digits and the
// closing bracket, nothing else. Returns false for anything else.
bool ParseElement(const char* p, long& n) {
    if (*p < '0' || *p > '9') return false;
    n = 0;
    while (*p >= '0' && *p <= '9') {
        // Further digits are passed over once n reaches 100,000,000. It therefore stays below
        // 1,000,000,000, fits a 32-bit long and is still far above any element the callers accept.
        if (n < 100000000) n = n * 10 + (*p - '0');
        ++p;
    }
    return p[0] == ']' && p[1] == 0;
}

// Copies a name with its terminator; a name is at most kCompareWidth characters.
int CopyName(const std::string& text, char* out) {
    // The buffer must have room for 17 bytes. A longer text is refused with nothing written, while
    // an empty abbreviation is copied as an empty string and counts as success.
    if (out == nullptr || text.size() > static_cast<size_t>(kCompareWidth)) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

}  // namespace

extern "C" {

int KLOOMGetVetraCommandIndex(const char* name, int keepAlternate) { return CommandLookup(name, keepAlternate); }

int KLOOM_GetVetraComponentID(const char* name, int keepAlternate) { return CommandLookup(name, keepAlternate); }

int KLOOMGetVetraKeywordIndex(const char* name, int command, int keywordSet) {
    return KeywordLookup(name, command, keywordSet);
}

// Splits a keyword from its bracketed element. Only the form of the element is checked here, not
// whether the keyword has that many values.
int KLOOMGetVetraKeywordAndArrayIndices(const char* text, int* element, int command, int keywordSet) {
    if (element) *element = 0;
    if (text == nullptr) return KLOOM_NOT_FOUND;
    const char* open = std::strchr(text, '[');
    if (open == nullptr) return KeywordLookup(text, command, keywordSet);
    // The element is the 1-based number between the first opening and the
    // last closing bracket. A text that holds no such number, or a number
    // below 1, names no element: the answer is "unknown" with element 0.
    const char* close = std::strrchr(text, ']');
    if (close == nullptr || close < open) return KLOOM_NOT_FOUND;
    long n = 0;
    bool digits = close > open + 1;
    for (const char* p = open + 1; p < close; ++p) {
        if (*p < '0' || *p > '9') {
            digits = false;
            break;
        }
        if (n < 100000000) n = n * 10 + (*p - '0');
    }
    // Empty brackets, a zero and text after the closing bracket all end here.
    if (!digits || n < 1 || close[1] != 0) return KLOOM_NOT_FOUND;
    std::string keyword(text, static_cast<size_t>(open - text));
    int code = KeywordLookup(keyword.c_str(), command, keywordSet);
    // The caller gets a 0-based element, so [3] gives 2. Text without brackets also gives 0, the
    // same as [1].
    if (code != KLOOM_NOT_FOUND && element) *element = static_cast<int>(n - 1);
    return code;
}

// Resolves the command name, then the keyword name within that command. Without a command name,
// the commandIndex already in info is used. When the keyword is unknown the result is 0, but
// commandIndex may have been updated by then.
int GetVetraInfo(VetraInfo* info, int keywordSet) {
    if (info == nullptr) return 0;
    if (info->commandName != nullptr) {
        info->commandIndex = CommandLookup(info->commandName, 0);
        if (info->commandIndex == KLOOM_NOT_FOUND) return 0;
        // The command's symbol type is reported only when no keyword is asked for; otherwise the
        // keyword's own takes that field.
        if (info->keywordName == nullptr)
            info->symbolType = ValidCommand1(info->commandIndex) ? Com1(info->commandIndex).m_symbolType : 0;
    }
    if (info->keywordName != nullptr) {
        int code = KeywordLookup(info->keywordName, info->commandIndex, keywordSet);
        if (code == KLOOM_NOT_FOUND) return 0;
        info->keywordIndex = code;
        if (ValidKeywordCode(code)) {
            const CVetraKey& k = Key(code);
            info->keywordType = k.m_type;
            info->unitsIndex = k.m_unitsIndex;
            info->numValues = k.m_numValues;
            info->symbolType = VetraIsSymbolTypedKeywordType(k.m_type) ? k.m_symbolType : 0;
        } else {
            info->keywordType = PseudoType(code);
            info->unitsIndex = 0;
            info->numValues = PseudoValues(code);
            info->symbolType = 0;
        }
    }
    return 1;
}

// Fills the same keyword fields from an index alone. Reserved codes are refused here, although
// GetVetraInfo accepts them, and info is left unchanged on a 0 result.
int GetVetraInfoFromKeyIdx(VetraInfo* info) {
    if (info == nullptr || !ValidKeywordCode(info->keywordIndex)) return 0;
    const CVetraKey& k = Key(info->keywordIndex);
    info->keywordType = k.m_type;
    info->unitsIndex = k.m_unitsIndex;
    info->numValues = k.m_numValues;
    info->symbolType = VetraIsSymbolTypedKeywordType(k.m_type) ? k.m_symbolType : 0;
    return 1;
}

// Returns the 1-based position in the symbol table. Symbol names are compared in full, not over 16
// characters.
int GetVetraSymbolIndex(int symbolType, const char* name) {
    if (symbolType < 1 || name == nullptr || *name == 0) return 0;
    const int n = T().symbols.GetSize();
    for (int i = 0; i < n; ++i) {
        const CVetraSym& s = T().symbols[i];
        if (s.m_symbolType == symbolType && s.m_name == name) return i + 1;
    }
    return 0;
}

int KLOOMGetVetraSymbolValue(int* value, const char* name, int symbolType) {
    if (name == nullptr) return 0;
    const int n = T().symbols.GetSize();
    for (int i = 0; i < n; ++i) {
        const CVetraSym& s = T().symbols[i];
        // A type of -1 accepts the first symbol of that name whatever its type, so table order
        // decides between equal names.
        if ((symbolType == -1 || s.m_symbolType == symbolType) && s.m_name == name) {
            if (value) *value = s.m_value;
            return 1;
        }
    }
    return 0;
}

int KLOOMGetNumCommands(void) { return NumCommands(); }

int KLOOMGetNumKeywords(int command0, int allSets) {
    if (!ValidCommand0(command0)) return 0;
    const CVetraCom& c = T().commands[command0];
    // A command with 12 keywords per set and a keyword-set code of -3 has 36 in all.
    return allSets ? Saturate(static_cast<std::int64_t>(c.m_keywordsPerSet) * c.NumKeywordSets()) : c.m_keywordsPerSet;
}

int KLOOMGetFirstKeywordIdx(int command0, int keywordSet) {
    if (!ValidCommand0(command0)) return 0;
    const CVetraCom& c = T().commands[command0];
    // Counts from the first command's first keyword: if that is 101 and this command starts at
    // 141, the answer is 41, and set 2 with 10 per set gives 51. It equals a keyword code when the
    // first command starts at the table's first keyword number.
    std::int64_t first = static_cast<std::int64_t>(c.m_firstKeyword) - T().commands[0].m_firstKeyword + 1;
    if (keywordSet >= 2 && keywordSet <= c.NumKeywordSets())
        first += static_cast<std::int64_t>(keywordSet - 1) * c.m_keywordsPerSet;
    return Saturate(first);
}

int GetVetraNumKeywordSets(int command) {
    if (!ValidCommand1(command)) return 1;
    return Com1(command).NumKeywordSets();
}

int KLOOM_GetMaxCommandOccurrences(int command) {
    if (!ValidCommand1(command)) return 0;
    // A negative answer marks an alternate form, which CommandLookup reads as a pointer to the
    // main command.
    return Com1(command).m_occurrences;
}

int KLOOMGetCommandName(int command0, char* out, int fullName) {
    if (!ValidCommand0(command0)) return 0;
    const CVetraCom& c = T().commands[command0];
    return CopyName(fullName ? c.m_name : c.m_abbreviation, out);
}

int KLOOMGetKeywordName(int keyword0, char* out, int fullName) {
    if (keyword0 < 0 || keyword0 >= NumKeywords()) return 0;
    const CVetraKey& k = T().keywords[keyword0];
    return CopyName(fullName ? k.m_name : k.m_abbreviation, out);
}

int KLOOMGetKeywordType(int keyword) { return ValidKeywordCode(keyword) ? Key(keyword).m_type : PseudoType(keyword); }

int KLOOMGetKeywordUnits(int keyword) { return ValidKeywordCode(keyword) ? Key(keyword).m_unitsIndex : 0; }

int GetVetraSymbolType(int command, int keyword) {
    // Keyword 0 asks for the command's own symbol type; with any other keyword the command is
    // ignored.
    if (keyword == 0) {
        // The command is taken as 0-based here; position 0 is not reachable.
        if (command >= 1 && command < NumCommands()) return T().commands[command].m_symbolType;
        return 0;
    }
    return SymbolTypeOfCode(keyword);
}

int KLOOM_LegalParentChildPair(int command, int parentCommand) {
    if (!ValidCommand1(command) || !ValidCommand1(parentCommand)) return 0;
    const int parentClass = Com1(command).m_parentClass;
    // A parent class below 1 means "no parent": no pair is legal.
    return parentClass >= 1 && parentClass == Com1(parentCommand).m_class;
}

// Answers 1 only if some command really belongs to the wanted parent class; a class that no
// command has counts as no requirement.
int KLOOM_ComponentRequiresParent(int command) {
    if (!ValidCommand1(command)) return 0;
    const int parentClass = Com1(command).m_parentClass;
    if (parentClass < 1) return 0;
    for (int i = 0; i < NumCommands(); ++i)
        if (T().commands[i].m_class == parentClass) return 1;
    return 0;
}

int KLOOM_LoadParentComponentTypes(int command, int* out, int max) {
    if (!ValidCommand1(command) || out == nullptr) return 0;
    const int parentClass = Com1(command).m_parentClass;
    if (parentClass < 1) return 0;
    int n = 0;
    // The list holds 1-based commands in table order and stops at max, so a result equal to max
    // may mean that more exist.
    for (int i = 0; i < NumCommands() && n < max; ++i)
        if (T().commands[i].m_class == parentClass) out[n++] = i + 1;
    return n;
}

int KLOOM_LoadChildComponentTypes(int command, int* out, int max) {
    if (!ValidCommand1(command) || out == nullptr) return 0;
    const int klass = Com1(command).m_class;
    // Without this test a command of class 0 would claim every command that needs no parent as its
    // child.
    if (klass < 1) return 0;
    int n = 0;
    for (int i = 0; i < NumCommands() && n < max; ++i)
        if (T().commands[i].m_parentClass == klass) out[n++] = i + 1;
    return n;
}

// Returns a keyword part times 1000 plus a 0-based element, or -1 for a bad command or null text,
// -2 for an unknown keyword and -3 for a bad element. keywordType stays -1 for the fixed names
// below.
int KLOOM_GetVetraParameterID(const char* text, int command, int* referencedCommand, int* keywordType,
                              int keywordSet) {
    if (keywordType) *keywordType = -1;
    if (!ValidCommand1(command) || text == nullptr) return -1;
    // Compared exactly and before the keyword table, so Name gives 2 while NAME goes on to the
    // keyword lookup.
    static const struct {
        const char* text;
        int code;
    } fixed[] = {{"Active", 1}, {"Name", 2}, {"Parent", 3}, {"PClass", 6}, {"Action", 9988000}, {"Class", 8}};
    for (const auto& f : fixed)
        if (std::strcmp(text, f.text) == 0) return f.code;

    const char* open = std::strchr(text, '[');
    std::string keyword = open ? std::string(text, static_cast<size_t>(open - text)) : std::string(text);
    const int code = KeywordLookup(keyword.c_str(), command, keywordSet);
    if (code == KLOOM_NOT_FOUND) return -2;
    const CVetraCom& c = Com1(command);
    // The keyword part is the 1-based place within the command. With a first number of 1 and a
    // command starting at 41, code 43 gives 3, hence 3000; [5] makes it 3004 and [ALL] 3999.
    const std::int64_t wide =
        (static_cast<std::int64_t>(code) + T().firstKeyword - static_cast<std::int64_t>(c.m_firstKeyword)) * 1000;
    // A keyword part that no identifier can hold (only from a damaged file).
    if (wide > 2000000000 || wide < -2000000000) return -2;
    int result = static_cast<int>(wide);
    const bool valid = ValidKeywordCode(code);
    if (keywordType) *keywordType = valid ? Key(code).m_type : PseudoType(code);

    if (referencedCommand) {
        bool refers = false;
        if (valid) {
            // These are the symbol-typed keyword types without 4 and 14, which carry a symbol type
            // but name no command.
            switch (Key(code).m_type) {
            case 2: case 3: case 8: case 10: case 12: case 13: case 18: case 20:
                refers = true;
                break;
            default:
                break;
            }
        } else {
            refers = code == KLOOM_KEY_PARAM_TYPE || (code >= KLOOM_KEY_G3PARENT && code <= KLOOM_KEY_PARENT);
        }
        // When the keyword refers to nothing, referencedCommand is not written, so the caller must
        // set it beforehand. The parent codes have no symbol type and therefore give 0.
        if (refers) {
            const int symbolType = SymbolTypeOfCode(code);
            *referencedCommand = 0;
            if (symbolType > 0) {
                for (int i = 0; i < NumCommands(); ++i) {
                    // The first command with this symbol type stands for all that share it.
                    if (T().commands[i].m_symbolType == symbolType) {
                        *referencedCommand = i + 1;
                        break;
                    }
                }
            }
        }
    }

    if (open) {
        const char* element = open + 1;
        if (strcasecmp(element, "ALL]") == 0) return result + 999;
        long n = 0;
        if (!ParseElement(element, n)) return -3;
        int numValues;
        if (valid) {
            numValues = Key(code).m_numValues;
        } else {
            numValues = PseudoValues(code);
        }
        // Lists (types above 10) take any element, up to the last one that the
        // identifier's three digits can hold (999 stands for the whole array).
        const bool list = valid && Key(code).m_type > 10;
        // A list's element 999 adds 998, so it cannot be mistaken for ALL.
        if (n < 1 || (list ? n > 999 : n > numValues)) return -3;
        result += static_cast<int>(n - 1);
    }
    return result;
}

// Takes a command, a colon and a keyword when command is 0, or only the keyword part when a
// 1-based command is given. Negative results are errors, from -1 for a command out of range to -5
// for a missing reference.
int KLOOM_GetDatabaseID(const char* text, int command, int* referencedCommand, int keepAlternate,
                        int reportReference, int* keywordType, int keywordSet) {
    if (referencedCommand) *referencedCommand = 0;
    if (text == nullptr) return -2;
    if (command < 0 || command > NumCommands()) return -1;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr && command == 0) return -2;

    std::string kept;
    if (command == 0) {
        std::string part(text, static_cast<size_t>(colon - text));
        size_t bracket = part.find('[');
        if (bracket != std::string::npos && bracket >= 1) {
            // A bracketed number after the command picks the keyword set, but only if the caller
            // passed -1; otherwise it is cut off unread. atoi gives 0 for text that is no number,
            // which selects the first set.
            if (keywordSet == -1) keywordSet = std::atoi(part.c_str() + bracket + 1);
            part.resize(bracket);
        }
        command = CommandLookup(part.c_str(), keepAlternate);
        kept = colon + 1;
    } else {
        kept = text;
    }
    if (command < 1) return -3;

    bool demanded = false;
    std::string keyword = kept;
    size_t second = kept.find(':');
    // A second colon demands that the keyword refer to a command. What follows it is not read;
    // only its presence counts.
    if (second != std::string::npos) {
        keyword = kept.substr(0, second);
        demanded = true;
    }
    int localReference = 0;
    // The local variable starts at 0 and is always passed, so the reference is known below even if
    // the caller gave no pointer.
    int pid = KLOOM_GetVetraParameterID(keyword.c_str(), command, &localReference, keywordType, keywordSet);
    if (pid < 1) return -4;
    // The lower seven digits hold the parameter and the rest the command: command 12 with
    // parameter 3004 gives 120003004.
    int result = command * 10000000 + pid % 10000000;
    if (reportReference && localReference > 0) {
        if (referencedCommand) *referencedCommand = localReference;
    } else if (demanded) {
        // Reached when the reference was not requested or none was found; with the second colon
        // present, a missing one is an error.
        if (localReference < 1) return -5;
        if (referencedCommand) *referencedCommand = localReference;
    }
    return result;
}

// Undoes the packing by dropping the lower seven digits, so 120003004 gives 12.
int KLOOM_DatabaseIDToCommand(int dbid) { return dbid / 10000000; }

}  // extern "C"
