// Database identifiers: command x 10,000,000 + keyword part x 1,000 + element.
#include <cstdint>

#include "extora/extora.h"
#include "internal.h"
#include "keyloom/keyloom.h"

namespace extora {

int KeywordTypeOf(int keyword) { return KLOOMGetKeywordType(keyword); }

}  // namespace extora

namespace {

constexpr int kCommandUnit = 10000000;
constexpr int kKeywordUnit = 1000;
constexpr int kWholeArray = 999;
constexpr int kLastKeywordPart = 9987;

bool ValidCommand(int command) { return command >= 1 && command <= KLOOMGetNumCommands(); }

// First keyword code of the command's first keyword set.
int FirstKeyword(int command) { return KLOOMGetFirstKeywordIdx(command - 1, 1); }

// The keyword part of a code: real keywords relative to the command, pseudo
// codes (0 and below, 9988 and above) as they stand.
long long KeywordPart(int command, int keyword) {
    if (keyword <= 0 || keyword > kLastKeywordPart) return keyword;
    return static_cast<long long>(keyword) + 1 - FirstKeyword(command);
}

// The identifier, or 0 when it cannot be represented in 32 bits (more than
// 214 commands, a keyword part that would reach into the command digits, or
// an element beyond the element digits).
int Compose(int command, long long part, int element) {
    if (element < 0) element = kWholeArray;
    if (element > kWholeArray) return 0;
    if (part <= -10000 || part >= 10000) return 0;
    long long id = static_cast<long long>(command) * kCommandUnit + part * kKeywordUnit + element;
    if (id > INT32_MAX || id < INT32_MIN) return 0;
    return static_cast<int>(id);
}

}  // namespace

extern "C" {

EXTORA_API int Extora_ComKeyArrToDBID(int command, int keyword, int element) {
    if (!ValidCommand(command)) return 0;
    return Compose(command, KeywordPart(command, keyword), element);
}

EXTORA_API int Extora_DBIDToCommand(int dbid) { return dbid / kCommandUnit; }

EXTORA_API int Extora_DBIDToKeyword(int dbid) {
    int part = (dbid % kCommandUnit) / kKeywordUnit;
    if (part <= 0 || part > kLastKeywordPart) return part;
    int command = Extora_DBIDToCommand(dbid);
    if (!ValidCommand(command)) return 0;
    return part + FirstKeyword(command) - 1;
}

EXTORA_API int Extora_DBIDToArray(int dbid, int wholeArrayValue) {
    int element = dbid % kKeywordUnit;
    return element == kWholeArray ? wholeArrayValue : element;
}

EXTORA_API int Extora_UpdateDBIDWithKeyword(int dbid, int keyword) {
    int command = Extora_DBIDToCommand(dbid);
    if (!ValidCommand(command)) return 0;
    return Compose(command, KeywordPart(command, keyword), dbid % kKeywordUnit);
}

EXTORA_API int Extora_DBIDIsTypeKeyword(int dbid) {
    int command = Extora_DBIDToCommand(dbid);
    extora::DataModel* m = extora::Model();
    if (m == nullptr || !Extora_IsValidVetraCommand(command)) return 0;
    int typeKeyword = m->TypeCommandKeywordIdx(command);
    return typeKeyword > 0 && typeKeyword == Extora_DBIDToKeyword(dbid) ? 1 : 0;
}

}  // extern "C"
