// The compiled user FUNCTION record: the layout that the input processor's
// FUNCTION compiler writes into the standard file and that the engine's
// FUNCTION interpreter reads. Plain constants only (no engine types), so the
// compiler can share them without linking the engine.
//
// Record (word k of the record at pointer p is work-array word p + k):
//   words 1-15  header (below)
//   then        variable table: 8 words per variable
//               code: one instruction per word
//               text area: schedule names and FORMAT texts, 4 characters a word
//               table area: data tables, (x, y) REAL pairs
//               one unused word
//               value area: one REAL value slot per variable entry
//
// Standard file: each FUNCTION is one record of two INTEGERs (a kind word,
// written as 1, and the record length L) followed by one record of the L
// words. A pair with L below 1 ends the FUNCTION block.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine::fnrec {

// ---- Header words ----
inline constexpr int kName = 1;         // words 1-4: FUNCTION name, 16 characters
inline constexpr int kNameWords = 4;
inline constexpr int kLength = 5;       // total length of the record in words
inline constexpr int kTextSize = 6;     // size of the text area
inline constexpr int kTableSize = 7;    // size of the table area
inline constexpr int kCodeSize = 8;     // size of the code area (instructions)
inline constexpr int kTableBase = 9;    // filled at read time
inline constexpr int kWord10 = 10;      // as read (the compiler writes 0)
inline constexpr int kVarCount = 11;    // number of variable entries
inline constexpr int kVarBase = 12;     // = p + 15, filled at read time
inline constexpr int kCodeBase = 13;    // = word 12 + 8 x word 11
inline constexpr int kTextBase = 14;    // = word 13 + word 8
inline constexpr int kValueBase = 15;   // = word 9 + word 7 + 1
inline constexpr int kHeaderWords = 15;
inline constexpr int kEntryWords = 8;
// Words that are neither header, table, code, text nor values.
inline constexpr int kGapWords = 1;

// Smallest record length for the given sizes (values: one per entry).
constexpr std::int64_t recordLength(std::int64_t vars, std::int64_t code, std::int64_t text, std::int64_t table,
                                    std::int64_t values) {
    return kHeaderWords + kEntryWords * vars + code + text + table + kGapWords + values;
}

// ---- Variable entry words ----
namespace var {
inline constexpr int kName = 1;       // words 1-2: as read (the compiler writes the first 8 characters of the name)
inline constexpr int kWriteBack = 3;  // 0 or 1: read only; any other value: written back after the run
inline constexpr int kAccess = 4;     // access kind (below)
inline constexpr int kType = 5;       // kinds 1, 2: negative = INTEGER calculation word; kind 3: name offset in the text area; kind 4: table offset
inline constexpr int kAddressing = 6; // kind 1: |value| 1-2 numbered record, 3 or more current object of a kind
inline constexpr int kRecord = 7;     // kind 1: record number 1-59 or object kind; kind 2: object kind; kind 4: number of points
inline constexpr int kOffset = 8;     // kinds 1, 2: word offset; kind 3: day-pointer word (read time); kind 6: object kind slot

// Write-back flag values the compiler writes.
inline constexpr std::int32_t kReadOnly = 0;
inline constexpr std::int32_t kKeepLocal = 1;  // assigned in the FUNCTION, never stored back
inline constexpr std::int32_t kStoreBack = 2;
}  // namespace var

// Access kinds. The engine transfers kinds 1-3; every other kind is local to
// the FUNCTION. Kinds 4-6 are the compiler's own local kinds, which the
// interpreter also tests (data tables for PWL, object pointers).
namespace access {
inline constexpr std::int32_t kLocal = 0;
inline constexpr std::int32_t kCalculation = 1;
inline constexpr std::int32_t kObjectSchedule = 2;
inline constexpr std::int32_t kNamedSchedule = 3;
inline constexpr std::int32_t kTable = 4;
inline constexpr std::int32_t kConstant = 5;
inline constexpr std::int32_t kObjectPointer = 6;
}  // namespace access

// Addressing word of a kind-1 entry.
namespace addressing {
inline constexpr std::int32_t kRecord = 1;   // 1 or 2: word of a numbered global record
inline constexpr std::int32_t kObject = 3;   // 3 or more: word of the current object of a kind
}  // namespace addressing

// Object kinds: FMPTR slots 1-16.
inline constexpr int kObjectKinds = 16;
// Numbered global records reachable by kind-1 entries.
inline constexpr int kRecords = 59;
inline constexpr int kWorkArrayRecord = 1;

// Numbered records of the LOADS access table (index = record number).
inline constexpr std::array<std::string_view, kRecords + 1> kRecordNames = {
    "", "the work array", "BEPS", "BLDFN", "BLDHRV", "BLDPK",
    "BLDVA", "BUFERS", "CLCFLG", "CONST", "CTRL", "DATEDS",
    "DAYL1", "DAYLT", "DESHQ", "scratch record B", "DESTIT", "DESW",
    "DOORV", "ENDUSL", "FARRAY", "FILES", "FMPTR", "FPTRS",
    "HOLALT", "HRCNTL", "HREPS", "HRPSTA", "IAX", "INFPAR",
    "INTS", "INTSUN", "IRUNPD", "ISPLST", "IWCPTR", "LENS",
    "LOCALD", "MONREP", "NHRSHR", "PNTRS", "PSYDES", "PTRBGN",
    "REPORT", "RUNTIM", "SHADWF", "SHDWC", "SIZE", "SUMBUF",
    "SUND", "scratch record C", "scratch record A", "TIME", "TITLE", "TWVHR",
    "UNITT", "WALLV", "WEATH", "WINV", "ZNEWHR", "ZWALOC",
};
inline constexpr int kScratchA = 50, kScratchB = 15, kScratchC = 49;
inline constexpr int kPntrs = 39;

// ---- Instructions ----
inline constexpr std::int32_t kOperandBias = 100000;
inline constexpr std::int32_t kMinOperand = -kOperandBias;
// Largest operand whose instruction word still fits an INTEGER.
inline constexpr std::int32_t kMaxOperand = (INT32_MAX - 255) / 256 - kOperandBias;

constexpr std::int32_t encode(std::int32_t opcode, std::int32_t operand) {
    return (operand + kOperandBias) * 256 + opcode;
}
constexpr std::int32_t operandOf(std::int32_t w) { return w / 256 - kOperandBias; }
constexpr std::int32_t opcodeOf(std::int32_t w) { return w % 256; }

namespace op {
inline constexpr std::int32_t kAdd = 1;         // T + V
inline constexpr std::int32_t kSub = 2;         // T - V
inline constexpr std::int32_t kMul = 3;         // T x V
inline constexpr std::int32_t kDiv = 4;         // T / V
inline constexpr std::int32_t kRevSub = 5;      // V - T
inline constexpr std::int32_t kRevDiv = 6;      // V / T
inline constexpr std::int32_t kPow = 7;         // T ** V
inline constexpr std::int32_t kRevPow = 8;      // V ** T
inline constexpr std::int32_t kEq = 9;
inline constexpr std::int32_t kNe = 10;
inline constexpr std::int32_t kGt = 11;
inline constexpr std::int32_t kGe = 12;
inline constexpr std::int32_t kLt = 13;
inline constexpr std::int32_t kLe = 14;
inline constexpr std::int32_t kOr = 15;
inline constexpr std::int32_t kAnd = 16;
inline constexpr std::int32_t kNeg = 17;        // push -V
inline constexpr std::int32_t kNot = 18;        // push 1 if V = 0
inline constexpr std::int32_t kAssign = 19;     // slot = top, stack emptied
inline constexpr std::int32_t kPush = 20;       // push V
inline constexpr std::int32_t kArg = 21;        // append (V, operand) to the argument list
inline constexpr std::int32_t kSetPointer = 22; // object-pointer assignment
inline constexpr std::int32_t kJumpIfZero = 23; // and every opcode above 41
inline constexpr std::int32_t kCall = 24;       // built-in -operand
inline constexpr std::int32_t kLine = 25;
inline constexpr std::int32_t kEnd = 26;
inline constexpr std::int32_t kReturn = 27;
inline constexpr std::int32_t kStop = 28;
inline constexpr std::int32_t kPrint = 29;      // formatted write to the listing
inline constexpr std::int32_t kJump = 34;
inline constexpr std::int32_t kRead = 37;
inline constexpr std::int32_t kWrite = 38;
inline constexpr std::int32_t kEndFile = 39;
inline constexpr std::int32_t kRewind = 40;
inline constexpr std::int32_t kUnit = 41;
inline constexpr std::int32_t kLast = 41;
}  // namespace op

// ---- Built-in functions (opcode 24, operand = -number) ----
namespace fn {
inline constexpr int kSin = 1, kCos = 2, kAtan = 3, kLog = 4, kAbs = 5, kExp = 6, kRandom = 7, kSqrt = 8,
                     kLog10 = 9, kMod = 10, kMax = 11, kMin = 12, kPwl = 13, kInt = 14, kWork = 15,
                     kSetWork = 16, kIWork = 17, kSetIWork = 18, kFreeWord = 19, kEnthalpy = 20,
                     kSpecVol = 21, kRelHum = 22, kWetBulb = 23, kHumRat = 24, kCurve = 25, kElement = 26,
                     kSetElement = 27, kIElement = 28, kSetIElement = 29;
inline constexpr int kCount = 29;
// Number of arguments each built-in takes from the end of the argument list
// (index = built-in number; index 0 unused).
inline constexpr std::array<int, kCount + 1> kArgs = {
    0,                    // -
    1, 1, 1, 1, 1, 1,     // 1-6: SIN COS ATAN LOG ABS EXP
    0,                    // 7: RANDOM
    1, 1,                 // 8-9: SQRT LOG10
    2, 2, 2, 2,           // 10-13: MOD MAX MIN PWL
    1,                    // 14: INT
    1, 2, 1, 2, 1,        // 15-19: work-array words
    2, 3, 3, 3, 3,        // 20-24: psychrometrics
    3,                    // 25: CURVE
    2, 3, 2, 3,           // 26-29: elements of calculation variables
};
}  // namespace fn

// Units a FUNCTION may use for its own files (besides writing to the listing).
inline constexpr int kFirstOwnUnit = 50;
inline constexpr int kLastOwnUnit = 99;

// Largest FORMAT text of a FUNCTION, in words.
inline constexpr int kMaxFormatWords = 1000;

}  // namespace engine::fnrec
