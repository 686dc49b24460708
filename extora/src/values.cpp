// Value access by database identifier, display strings, readable names and
// the range check.
#include <ctime>
#include <cmath>
#include <cstring>
#include <functional>
#include <locale.h>
#include <string>

#include "extora/extora.h"
#include "extora/values.h"
#include "internal.h"
#include "keyloom/keyloom.h"

namespace extora {
namespace {

// Turns a packed database identifier into a command, keyword and element, fetches the raw value
// from the current model, and interprets its bytes by keyword type as a number, a symbol or text.
// Decode has to succeed first, because the accessors that follow it use Model() without a null
// test. Read then fills a zeroed buffer and ResolveType decides how the bytes are understood. A
// result of 0 means no value, and reserved words are reported through a separate output. The
// display lookup is shared state that SetDisplaySymbolLookup sets and the string accessor reads.
DisplaySymbolLookup g_displayLookup;

// Room for any single value the model writes (texts up to 132 bytes).
struct ValueBuffer {
    alignas(8) unsigned char bytes[256];
    // Zeroing gives an untouched buffer a defined content: number 0, index 0, empty text. The
    // parameter branch of the string accessor depends on it, since it does not look at the status
    // of its two reads.
    ValueBuffer() { std::memset(bytes, 0, sizeof bytes); }
    // Copying the bytes avoids reading the array through a float pointer, which the aliasing rules
    // forbid.
    float f() const { float v; std::memcpy(&v, bytes, 4); return v; }
    std::int32_t i() const { std::int32_t v; std::memcpy(&v, bytes, 4); return v; }
    // Ends at the first zero byte or after 255 bytes, then drops trailing blanks but keeps leading
    // ones, so " AB  " becomes " AB".
    std::string text() const {
        std::size_t n = 0;
        while (n < sizeof bytes - 1 && bytes[n] != 0) ++n;
        while (n > 0 && bytes[n - 1] == ' ') --n;
        return std::string(reinterpret_cast<const char*>(bytes), n);
    }
};

struct Address {
    int command = 0, keyword = 0, element = 0;
};

// Validates the command before the rest is decoded, so on failure keyword and element stay 0. The
// element is decoded with 0 as second argument; callers that need -1 or 999 there decode it again
// themselves.
bool Decode(int dbid, Address& a) {
    a.command = Extora_DBIDToCommand(dbid);
    if (!Extora_IsValidVetraCommand(a.command)) return false;
    a.keyword = Extora_DBIDToKeyword(dbid);
    a.element = Extora_DBIDToArray(dbid, 0);
    return true;
}

// The fixed arguments ask for a plain value: list mode 0, no second command, keyword or element
// (-1 each), flag 0 and mode 2. Callers treat a status of 0 or less as nothing read.
int Read(const Address& a, int component, ValueBuffer& buf) {
    return Model()->RetrieveData(a.command, a.keyword, buf.bytes, component, a.element, 0, -1, -1, -1, 0, 2);
}

// A type other than -1 is taken as it stands, which lets a caller override the dictionary.
int ResolveType(int keywordType, int keyword) { return keywordType == -1 ? KeywordTypeOf(keyword) : keywordType; }

int ParameterCommand() { return KLOOMGetVetraCommandIndex("PARAMETER", 0); }

// The value of a symbol index from the model's symbol table (0 when none).
bool SymbolValue(int symbol, std::int32_t& value) {
    // Leaves value unchanged when there are no tables or the index has no record, so callers must
    // test the result.
    const ModelTables* t = CurrentTables();
    const SymbolRecord* s = t != nullptr ? SymbolAt(*t, symbol) : nullptr;
    if (s == nullptr) return false;
    value = s->value;
    return true;
}

// Decimals of -1 selects the long form with the time, and every other value the short
// month/day/year form. The time is shown in the local time zone.
std::string FormatDate(double seconds, int decimals) {
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return std::string();
    // The longest text, "HH:MM, Www, Mmm dd, yyyy", takes 24 characters plus the terminator, so a
    // four-digit year fits.
    char text[31];
    // Day and month names in English, whatever the user's locale.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // uselocale affects the calling thread alone, unlike setlocale, so other threads keep their
    // formatting. The previous locale is kept for the restore below.
    locale_t previous = c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
    std::size_t n = std::strftime(text, sizeof text, decimals == -1 ? "%H:%M, %a, %b %d, %Y" : "%m/%d/%y", &local);
    // The thread must leave the locale before it is freed; freeing one still in use is undefined.
    if (c != static_cast<locale_t>(0)) {
        uselocale(previous);
        freelocale(c);
    }
    // strftime returns 0 and leaves the array unspecified when the text does not fit; building
    // from n then gives an empty string.
    return std::string(text, n);
}

}  // namespace

// Replaces any earlier lookup. With an empty one, symbol values requested without model names fall
// back to the default text.
void SetDisplaySymbolLookup(DisplaySymbolLookup lookup) { g_displayLookup = std::move(lookup); }

}  // namespace extora

using namespace extora;

extern "C" {

// The model writes straight into out, so the caller's storage must be large enough for the
// keyword's value. Without a model or a valid command nothing is written and 0 comes back.
EXTORA_API int VetraRetrieveData(int command, int keyword, void* out, int component, int element, int listMode,
                                 int command2, int keyword2, int element2, int flag, int mode) {
    DataModel* m = Model();
    if (m == nullptr || !Extora_IsValidVetraCommand(command)) return 0;
    return m->RetrieveData(command, keyword, out, component, element, listMode, command2, keyword2, element2, flag,
                           mode);
}

EXTORA_API int VetraRetrieveDefault(int a, int command, int keyword, void* out, int element, int b, int c) {
    DataModel* m = Model();
    if (m == nullptr || !Extora_IsValidVetraCommand(command)) return 0;
    return m->RetrieveDefault(a, command, keyword, out, element, b, c);
}

EXTORA_API int VetraSetData(int command, int keyword, const void* value, int component, int a, int flag,
                            int element, int status, int listMode, int isReal, int expressionLength, int f1,
                            int f2, int f3, int f4) {
    DataModel* m = Model();
    if (m == nullptr || !Extora_IsValidVetraCommand(command)) return 0;
    return m->SetData(command, keyword, value, component, a, flag, element, status, listMode, isReal,
                      expressionLength, f1, f2, f3, f4);
}

EXTORA_API int Extora_IsVetraUserSymbol(int command, int component, int listMode, int command2, int keyword,
                                        int element) {
    DataModel* m = Model();
    if (m == nullptr || CurrentTables() == nullptr) return 0;
    // The guard above tests for loaded tables rather than a valid command, so the command number
    // reaches the model unchecked.
    return m->IsUserSymbol(command, component, listMode, command2, keyword, element);
}

EXTORA_API int Extora_RecalcGeometryObject(int command, int component) {
    DataModel* m = Model();
    if (m == nullptr || !Extora_IsValidVetraCommand(command)) return 0;
    return m->RecalcGeometryObject(command, component);
}

EXTORA_API int Extora_ArrayOrListMaxOrNumDefined(int command, int keyword, int a, int b, int c, int component,
                                                 int d) {
    DataModel* m = Model();
    if (m == nullptr || !Extora_IsValidVetraCommand(command)) return 0;
    // The argument order changes here: component moves up to third place and d goes between a and
    // b. Keep this mapping when either signature changes.
    return m->ArrayOrListMaxOrNumDefined(command, keyword, component, a, d, b, c);
}

EXTORA_API int Extora_GetDataStatus(int dbid, int component) {
    Address a;
    if (!Decode(dbid, a)) return 0;
    // The element is decoded again with -1 instead of using a.element, which was decoded with 0.
    return Model()->GetDataType(a.command, a.keyword, Extora_DBIDToArray(dbid, -1), component);
}

// Returns 0 both for an ordinary value and for one that cannot be read, so a caller who must tell
// them apart needs the data status as well.
EXTORA_API int Extora_IsVetraReservedValue(int dbid, int component) {
    Address a;
    if (!Decode(dbid, a)) return 0;
    ValueBuffer buf;
    if (Read(a, component, buf) <= 0) return 0;
    return Model()->IsReservedValue(buf.bytes);
}

// Two tests in order: a data status of 0 counts as undefined, then the string accessor is run just
// for its reserved result. Its text and status are dropped, so a value that merely has no display
// text still gives 0.
EXTORA_API int Extora_DataUndefinedOrReserved(int dbid, int component) {
    if (Extora_GetDataStatus(dbid, component) == 0) return 1;
    std::string text;
    int status = 0, reserved = 0;
    Extora_RetrieveStringAndStatus(dbid, &text, &status, &reserved, -1, 0, 2, -1, component, 1, nullptr);
    return reserved != 0 ? 1 : 0;
}

// A number is delivered even when it is reserved, with the kind in reserved. A symbol is delivered
// as its table value, and a reserved or unknown symbol gives 0. Text keywords are refused before
// any read.
EXTORA_API int Extora_RetrieveFloat(int dbid, float* out, int* reserved, int component, int keywordType) {
    if (reserved != nullptr) *reserved = 0;
    Address a;
    if (!Decode(dbid, a)) return 0;
    const int type = ResolveType(keywordType, a.keyword);
    if (!IsNumericType(type) && !IsSymbolicType(type)) return 0;
    ValueBuffer buf;
    const int status = Read(a, component, buf);
    if (status <= 0) return 0;
    // The raw word is tested before it is used as a symbol index, because a reserved word is not
    // an index.
    const int kind = Model()->IsReservedValue(buf.bytes);
    if (reserved != nullptr) *reserved = kind;
    if (IsNumericType(type)) {
        if (out != nullptr) *out = buf.f();
        return status;
    }
    std::int32_t value = 0;
    // For a symbolic keyword the word read is an index; the number wanted is the value field of
    // that symbol's record.
    if (kind != 0 || !SymbolValue(buf.i(), value)) return 0;
    if (out != nullptr) *out = static_cast<float>(value);
    return status;
}

// Works like the float accessor, but numbers are cut toward zero (3.9 gives 3, -3.9 gives -3) and
// a symbol can be returned either as its index or as its value.
EXTORA_API int Extora_RetrieveLong(int dbid, long* out, int* reserved, int component, int keywordType,
                                   int returnIndex) {
    if (reserved != nullptr) *reserved = 0;
    Address a;
    if (!Decode(dbid, a)) return 0;
    const int type = ResolveType(keywordType, a.keyword);
    if (!IsNumericType(type) && !IsSymbolicType(type)) return 0;
    ValueBuffer buf;
    const int status = Read(a, component, buf);
    if (status <= 0) return 0;
    const int kind = Model()->IsReservedValue(buf.bytes);
    if (reserved != nullptr) *reserved = kind;
    if (IsNumericType(type)) {
        // 2147483648 is 2 to the 31st and exact as a float. The test on the absolute value also
        // refuses -2147483648.
        const float v = buf.f();
        // A number that no long can hold is no value (never undefined behaviour).
        if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f) return 0;
        if (out != nullptr) *out = static_cast<long>(v);
        return status;
    }
    if (kind != 0) return 0;
    // The index is handed back as stored, without checking that the symbol table has a record for
    // it.
    if (returnIndex) {
        if (out != nullptr) *out = buf.i();
        return status;
    }
    std::int32_t value = 0;
    if (!SymbolValue(buf.i(), value)) return 0;
    if (out != nullptr) *out = value;
    return status;
}

}  // extern "C"

EXTORA_API int Extora_RetrieveLiteral(int dbid, std::string* out, int* reserved, int component, int keywordType) {
    if (out != nullptr) out->clear();
    if (reserved != nullptr) *reserved = 0;
    Address a;
    if (!Decode(dbid, a)) return 0;
    // A component's name is not read as keyword data. It comes from the symbol table, and the
    // element selects which name: 0, 2 or 999 the component's, 8 the command's, others none.
    if (a.keyword == KLOOM_KEY_NAME) {
        const int element = Extora_DBIDToArray(dbid, 999);
        std::string text;
        if (element == 0 || element == 2 || element == 999) {
            const char* name = Extora_GetComponentName(a.command, component);
            if (name != nullptr) text = name;
        } else if (element == 8) {
            // Sixteen characters and a terminator. The dictionary call counts commands from 0
            // while the model counts from 1, hence the minus one.
            char name[17] = {0};
            if (KLOOMGetCommandName(a.command - 1, name, 1)) text = Trimmed(name, 16);
        } else {
            return 0;
        }
        if (out != nullptr) *out = text;
        // A name found is reported with status 5, as a parameter value is in the string accessor;
        // an empty name counts as no value.
        return text.empty() ? 0 : 5;
    }
    const int type = ResolveType(keywordType, a.keyword);
    if (type != 4) return 0;
    ValueBuffer buf;
    const int status = Read(a, component, buf);
    if (status <= 0) return 0;
    if (reserved != nullptr) *reserved = Model()->IsReservedValue(buf.bytes);
    // The text is delivered even when reserved is set, so the caller must look at both.
    if (out != nullptr) *out = buf.text();
    return status;
}

extern "C" {

// The return value is that of the copy, so whether a value was found is reported only through
// status.
EXTORA_API int Extora_RetrieveLiteralToBuffer(int dbid, char* out, int outSize, int* reserved, int component,
                                              int keywordType, int* status) {
    std::string text;
    const int found = Extora_RetrieveLiteral(dbid, &text, reserved, component, keywordType);
    if (status != nullptr) *status = found;
    return CopyToBuffer(text, out, outSize);
}

// Follows the stored symbol to the component it names and returns that component's reference
// number, or 0 when it does not belong to referencedCommand.
EXTORA_API int Extora_RetrieveAssignedComponentRef(int dbid, int referencedCommand, int component,
                                                   int keywordType) {
    Address a;
    if (!Decode(dbid, a)) return 0;
    const ModelTables* t = CurrentTables();
    const CommandRecord* target = CommandAt(*t, referencedCommand);
    if (target == nullptr || target->symbolType < 1) return 0;
    if (!IsSymbolicType(ResolveType(keywordType, a.keyword))) return 0;
    ValueBuffer buf;
    if (Read(a, component, buf) <= 0 || Model()->IsReservedValue(buf.bytes) != 0) return 0;
    const SymbolRecord* s = SymbolAt(*t, buf.i());
    // Symbols of another type also carry a value, and that number could fall into the target's
    // range by chance, so the type is compared first.
    if (s == nullptr || s->symbolType != target->symbolType) return 0;
    const int ref = s->value;
    // References of a command are consecutive: with firstReference 10 and 3 components, 10 to 12
    // are accepted.
    if (ref < target->firstReference || ref >= target->firstReference + target->numComponents) return 0;
    return ref;
}

}  // extern "C"

// Returns whether a text was made, kept apart in made because an empty text can be a proper
// result. Status and reserved are reported even when the default text is used, so a reserved value
// gives a return of 0 with a positive status.
EXTORA_API int Extora_RetrieveStringAndStatus(int dbid, std::string* out, int* status, int* reserved,
                                              int keywordType, int groupThousands, int decimals, int /*unused*/,
                                              int component, int useModelNames, const char* defaultText) {
    std::string text;
    int st = 0, res = 0;
    bool made = false;
    Address a;
    if (Decode(dbid, a)) {
        DataModel* m = Model();
        const int param = ParameterCommand();
        // The element serves as the units index and -1 selects the model's input units. Status
        // stays 0 here although a text is made.
        if (a.keyword == KLOOM_KEY_UNITS) {
            made = Extora_SetUnitsString(Extora_DBIDToArray(dbid, 0), &text, -1) != 0;
            // Rows 1 and 2 are empty texts: a made text all the same.
        } else if (a.keyword == KLOOM_KEY_PARAM_VALUE && a.command == param && param > 0) {
            // The type must be read first, as it decides how the value's bytes are understood: 0
            // text, 1 a number. No reserved test is made in this branch.
            ValueBuffer typeBuf, valueBuf;
            m->RetrieveData(a.command, KLOOM_KEY_PARAM_TYPE, typeBuf.bytes, component, 0, 0, -1, -1, -1, 0, 2);
            m->RetrieveData(a.command, KLOOM_KEY_PARAM_VALUE, valueBuf.bytes, component, 0, 0, -1, -1, -1, 0, 2);
            if (typeBuf.i() == 0) text = valueBuf.text();
            else if (typeBuf.i() == 1) Extora_FloatToString(&text, valueBuf.f(), decimals, groupThousands);
            else text = "unknown";
            st = 5;
            made = true;
        } else {
            const int type = ResolveType(keywordType, a.keyword);
            if (type >= 1) {
                ValueBuffer buf;
                if (IsNumericType(type)) {
                    st = Read(a, component, buf);
                    if (st > 0) res = m->IsReservedValue(buf.bytes);
                    if (st > 0 && res == 0) {
                        const float v = buf.f();
                        // Decimals of -1 and -2 mark the number as a time in seconds. Zero or less
                        // gives "undefined", which still counts as a made text and so suppresses
                        // the default.
                        if (decimals == -1 || decimals == -2) {
                            text = v > 0 ? FormatDate(v, decimals) : std::string("undefined");
                        } else {
                            // Other negative counts become 0, so -3 prints no decimals.
                            Extora_FloatToString(&text, v, decimals < 1 ? 0 : decimals, groupThousands);
                        }
                        made = true;
                    }
                } else if (IsSymbolicType(type)) {
                    st = Read(a, component, buf);
                    if (st > 0) res = m->IsReservedValue(buf.bytes);
                    if (st > 0 && res == 0) {
                        const ModelTables* t = CurrentTables();
                        if (useModelNames) {
                            const SymbolRecord* s = SymbolAt(*t, buf.i());
                            if (s != nullptr) {
                                text = Trimmed(s->name, sizeof s->name);
                                made = true;
                            }
                        } else if (g_displayLookup) {
                            // The lookup receives the stored index together with the symbol type
                            // of the command and keyword, and its result decides whether the text
                            // counts.
                            made = g_displayLookup(GetVetraSymbolType(a.command, a.keyword), buf.i(), text);
                        }
                    }
                } else if (type == 4) {
                    st = Read(a, component, buf);
                    if (st > 0) res = m->IsReservedValue(buf.bytes);
                    if (st > 0 && res == 0) {
                        text = buf.text();
                        made = true;
                    }
                }
            }
        }
    }
    if (!made) text = defaultText != nullptr ? defaultText : "";
    if (out != nullptr) *out = text;
    if (status != nullptr) *status = st;
    if (reserved != nullptr) *reserved = res;
    return made ? 1 : 0;
}

extern "C" {

// The pointer refers to a string kept per thread, so it holds only until the next call on the same
// thread. Copy the name before asking for another.
EXTORA_API const char* Extora_GetComponentName(int command, int component) {
    thread_local std::string name;
    if (!Extora_IsValidVetraCommand(command)) return nullptr;
    const ModelTables* t = CurrentTables();
    const int ref = Model()->GetReferenceIndex(command, component, 0);
    const ReferenceRecord* r = ReferenceAt(*t, ref);
    if (r == nullptr) return nullptr;
    const SymbolRecord* s = SymbolAt(*t, r->symbol);
    if (s == nullptr) return nullptr;
    name = Trimmed(s->name, sizeof s->name);
    return name.c_str();
}

}  // extern "C"

// Appends a label such as COMMAND:KEYWORD[3] to whatever text already holds. It needs just a
// command within the dictionary's count, not a valid one in the model.
EXTORA_API int Extora_AppendComKeyString(int dbid, std::string* text) {
    const int command = Extora_DBIDToCommand(dbid);
    if (command < 1 || command > KLOOMGetNumCommands() || text == nullptr) return 0;
    const int keyword = Extora_DBIDToKeyword(dbid);
    const int element = Extora_DBIDToArray(dbid, 999);
    char name[17] = {0};
    KLOOMGetCommandName(command - 1, name, 1);
    *text += UpToBlank(name, 16);
    *text += ':';
    const bool isParameter = command == ParameterCommand();
    // Elements count from 0 but are shown from 1: element 2 gives "[3]". Element 0 gets "[1]" only
    // if the keyword turns out below to hold several values; for a single value it is left out.
    bool bracket = element > 0 && element != 999;
    if (keyword == KLOOM_KEY_NAME) {
        *text += "NAME";
    } else if (keyword == KLOOM_KEY_PARENT) {
        *text += "PARENT";
    } else if (isParameter) {
        if (keyword == KLOOM_KEY_PARAM_TYPE) *text += "TYPE";
        else if (keyword == KLOOM_KEY_PARAM_VALUE) *text += "VALUE";
    } else {
        const int first = KLOOMGetFirstKeywordIdx(command - 1, 1);
        const int count = KLOOMGetNumKeywords(command - 1, 1);
        // A keyword outside the command's own range adds no name; with first 100 and count 20, 100
        // to 119 are accepted.
        if (keyword >= first && keyword < first + count) {
            char kname[17] = {0};
            KLOOMGetKeywordName(keyword - 1, kname, 1);
            *text += UpToBlank(kname, 16);
            VetraInfo info{};
            info.keywordIndex = keyword;
            if (GetVetraInfoFromKeyIdx(&info) && element != 999 && (info.numValues > 1 || info.keywordType > 10))
                bracket = true;
        }
    }
    // The whole array (element 999) is named without an element.
    if (bracket) *text += "[" + std::to_string(element + 1) + "]";
    return 1;
}

extern "C" {

// The component number is turned into a reference index first, using the same flag for both calls.
EXTORA_API int Extora_GetFirstKeyword(int command, int component, int flag) {
    if (!Extora_IsValidVetraCommand(command)) return 0;
    DataModel* m = Model();
    return m->FirstKeyword(command, m->GetReferenceIndex(command, component, flag), flag);
}

EXTORA_API int Extora_GetCommandTypeOffsetKeywordIndex(int command, int keyword, int component, int flag) {
    if (!Extora_IsValidVetraCommand(command)) return 0;
    DataModel* m = Model();
    return m->CommandTypeOffsetKeywordIndex(command, keyword, m->GetReferenceIndex(command, component, flag), flag);
}

// Resets by storing -99999 in place of a value. The result is reduced to 1 for any nonzero answer
// of the model.
EXTORA_API int Extora_RestoreDefault(int dbid, int flag, int component) {
    Address a;
    if (!Decode(dbid, a)) return 0;
    const int element = Extora_DBIDToArray(dbid, -1);
    const int type = KeywordTypeOf(a.keyword);
    if (IsNumericType(type)) {
        // The model gets an untyped pointer, so the marker must have the bit pattern of the
        // keyword's type, and the isReal argument has to agree with it.
        const float reset = -99999.0f;
        return Model()->SetData(a.command, a.keyword, &reset, component, 0, flag, element, 0, 0, 1, 0, 0, 1, 1, 1) != 0
                   ? 1 : 0;
    }
    const std::int32_t reset = -99999;
    return Model()->SetData(a.command, a.keyword, &reset, component, 0, flag, element, 0, 0, 0, 0, 0, 1, 1, 1) != 0
               ? 1 : 0;
}

// Hands out the tables' own pointer, not a copy, so writes through it change the model's table.
EXTORA_API int* Extora_GetLibraryTable(void) {
    const ModelTables* t = CurrentTables();
    return t != nullptr ? t->libraryTable : nullptr;
}

EXTORA_API int GetVetraCommandFromSymbolIdx(int symbol) {
    const ModelTables* t = CurrentTables();
    const SymbolRecord* s = t != nullptr ? SymbolAt(*t, symbol) : nullptr;
    // Symbol types outside 1 to 99 match no command, so the search is skipped.
    if (s == nullptr || s->symbolType < 1 || s->symbolType > 99) return 0;
    for (int c = 1; c <= t->numCommands; ++c)
        if (t->commands[c - 1].symbolType == s->symbolType) return c;
    return 0;
}

// Returns 0 when the value is accepted, 1 below or 2 above the limits, and 3 or 4 for an integer
// keyword. With limits 1 and 10, a value of 12 sets bound to 10 and gives 2, or 4 for an integer.
// The limits themselves are accepted, and bound is untouched on 0.
EXTORA_API int Extora_RangeCheck(int keyword, float value, float* bound) {
    DataModel* m = Model();
    if (m == nullptr || CurrentTables() == nullptr) return 0;
    const float lo = m->KeywordMinValue(keyword);
    const float hi = m->KeywordMaxValue(keyword);
    // Both limits 0: the keyword has no limits.
    if (lo == 0.0f && hi == 0.0f) return 0;
    const bool integer = KeywordTypeOf(keyword) == 1;
    if (value < lo) {
        if (bound != nullptr) *bound = lo;
        return integer ? 3 : 1;
    }
    if (value > hi) {
        if (bound != nullptr) *bound = hi;
        return integer ? 4 : 2;
    }
    return 0;
}

}  // extern "C"
