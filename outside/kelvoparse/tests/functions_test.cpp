// The FUNCTION compiler: record layout, the code of small statements worked
// out by hand, every statement form, and compile errors with line and column
// for malformed text (never a crash).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/fnrecord.h"
#include "kelvoparse/functions.h"

namespace fr = engine::fnrec;
using kelvoparse::compileFunctions;

namespace {

// Copies the raw bytes of n words, so the characters come out in memory order, four to a word.
// first is a 0-based index, unlike the word numbers that hw and entry take, and first + n must
// stay inside w. Padding blanks are kept, so expected strings must carry them.
std::string textOf(const std::vector<std::int32_t>& w, std::size_t first, std::size_t n) {
    std::string s(4 * n, ' ');
    std::memcpy(s.data(), &w[first], 4 * n);
    return s;
}

// Header word k (1-based) of a compiled record.
std::int32_t hw(const kelvoparse::CompiledFunction& f, int k) { return f.words[static_cast<std::size_t>(k - 1)]; }

// Start of each area of a compiled record, as 0-based indexes into its words.
struct Layout {
    std::size_t vars, code, text, table, values;
};
// The areas follow one another without stored offsets, so each start is the previous start plus
// that area's size from the header. With three variables, for example, the code starts 3 *
// kEntryWords after the header. An empty record must not come here, since hw reads its header
// unchecked.
Layout layout(const kelvoparse::CompiledFunction& f) {
    Layout l;
    const std::size_t n = static_cast<std::size_t>(hw(f, fr::kVarCount));
    l.vars = fr::kHeaderWords;
    l.code = l.vars + fr::kEntryWords * n;
    l.text = l.code + static_cast<std::size_t>(hw(f, fr::kCodeSize));
    l.table = l.text + static_cast<std::size_t>(hw(f, fr::kTextSize));
    // The values do not follow the table directly: kGapWords lie between them even when the table
    // is empty.
    l.values = l.table + static_cast<std::size_t>(hw(f, fr::kTableSize)) + fr::kGapWords;
    return l;
}

// Unpacks each code word into its opcode and operand. The result is indexed from 0, while jump
// operands count instructions from 1.
std::vector<std::pair<int, int>> code(const kelvoparse::CompiledFunction& f) {
    const Layout l = layout(f);
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < hw(f, fr::kCodeSize); ++k) {
        const std::int32_t w = f.words[l.code + static_cast<std::size_t>(k)];
        out.emplace_back(fr::opcodeOf(w), fr::operandOf(w));
    }
    return out;
}

// Variable entry word j (1-8) of variable k (1-based).
std::int32_t entry(const kelvoparse::CompiledFunction& f, int k, int j) {
    // Both numbers count from 1, so k = 2, j = 1 gives the word kEntryWords after the start of the
    // entries.
    return f.words[layout(f).vars + static_cast<std::size_t>(fr::kEntryWords * (k - 1) + j - 1)];
}
// The value area holds one word for each variable slot, in slot order, with the bits of a float.
// They are reinterpreted, not converted as an integer would be.
float valueOf(const kelvoparse::CompiledFunction& f, int k) {
    return std::bit_cast<float>(f.words[layout(f).values + static_cast<std::size_t>(k - 1)]);
}

// Compiles a text that must hold exactly one valid FUNCTION. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value. After a failed compile the caller gets a
// record without words, which is why tests assert that words is not empty before decoding.
kelvoparse::CompiledFunction one(const std::string& src) {
    auto r = compileFunctions(src, "t.inp");
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].text());
    EXPECT_EQ(r.functions.size(), 1u);
    if (r.functions.empty()) return {};
    return r.functions[0];
}

}  // namespace

TEST(FunctionCompiler, HeaderAndLayout) {
    auto f = one("FUNCTION CALC-1\n  LOCAL A\n  X = A + 2\nEND\n");
    ASSERT_FALSE(f.words.empty());
    EXPECT_EQ(f.name, "CALC-1");
    // The name fills four words, 16 characters: the six of CALC-1 and ten blanks.
    EXPECT_EQ(textOf(f.words, 0, 4), "CALC-1          ");
    // The length word counts the whole record, header included.
    EXPECT_EQ(static_cast<std::size_t>(hw(f, fr::kLength)), f.words.size());
    EXPECT_EQ(hw(f, fr::kVarCount), 3);  // A, X and the constant 2
    EXPECT_EQ(hw(f, fr::kTableBase), 0);  // bases are filled when the engine reads the record
}

TEST(FunctionCompiler, AssignmentCodeByHand) {
    auto f = one("FUNCTION F\nLOCAL A = 1.5\n  X = A + 2\nEND\n");
    ASSERT_FALSE(f.words.empty());
    // Slots: A 1 (initial 1.5), X 2, constant 2.0 is 3.
    EXPECT_EQ(hw(f, fr::kVarCount), 3);
    EXPECT_FLOAT_EQ(valueOf(f, 1), 1.5f);
    EXPECT_FLOAT_EQ(valueOf(f, 3), 2.0f);
    EXPECT_EQ(entry(f, 3, fr::var::kAccess), fr::access::kConstant);
    const std::vector<std::pair<int, int>> want = {
        {fr::op::kLine, 3}, {fr::op::kPush, 1}, {fr::op::kAdd, 3}, {fr::op::kAssign, 2},
        {fr::op::kLine, 4}, {fr::op::kEnd, 0}};
    EXPECT_EQ(code(f), want);
    EXPECT_EQ(entry(f, 1, fr::var::kName), std::bit_cast<std::int32_t>(std::array<char, 4>{'A', ' ', ' ', ' '}));
}

// Opcodes are written as plain numbers here, so a renumbering in the header that kept the names
// would still fail this test.
TEST(FunctionCompiler, OperandFormsAndBuiltinArgumentOrder) {
    // 2 - (A * B): the left side is a leaf, so the right side is computed and
    // the reversed subtraction (V - T) takes the leaf. MOD(A, B): the second
    // argument is appended first.
    auto f = one("FUNCTION F\nLOCAL A, B\nX = 2 - A * B\nY = MOD(A, B)\nEND\n");
    // Slots: A 1, B 2, X 3, constant 2 is 4, Y 5.
    const std::vector<std::pair<int, int>> want = {
        {25, 3}, {20, 1}, {3, 2}, {5, 4}, {19, 3},
        {25, 4}, {21, 2}, {21, 1}, {24, -10}, {19, 5},
        {25, 5}, {26, 0}};
    // With A = 3 and B = 5 the first statement pushes 3, multiplies to T = 15, and the reversed
    // subtraction with slot 4 gives 2 - 15 = -13. MOD is called through a negative operand. Slots
    // are given at first appearance, so the constant 2 takes slot 4 before Y gets 5.
    EXPECT_EQ(code(f), want);
}

TEST(FunctionCompiler, IfGotoAndBlocks) {
    auto f = one(
        "FUNCTION F\n"
        "LOCAL I\n"
        "10 I = I + 1\n"
        "IF (I .LT. 3) GO TO 10\n"
        "IF (I > 5) THEN\n"
        "  I = 0\n"
        "ELSE\n"
        "  I = 1\n"
        "END IF\n"
        "END\n");
    // c counts from 0, so instruction 9 of the list below is c[8].
    const auto c = code(f);
    // 1: line 3; 2-4: I = I + 1; 5: line 4; 6: push I; 7: < 3; 8: NOT; 9: jump-if-zero 1.
    EXPECT_EQ(c[8], (std::pair<int, int>{fr::op::kJumpIfZero, 1}));
    // The jump is taken on zero, so the condition is inverted first: with I = 2 the comparison
    // holds, NOT makes it zero, and control returns to instruction 1, the line marker of the
    // statement labelled 10.
    EXPECT_EQ(c[7].first, fr::op::kNot);
    // Every jump target lies inside the code.
    for (auto [op, operand] : c)
        if (op == fr::op::kJump || op == fr::op::kJumpIfZero) {
            EXPECT_GE(operand, 1);
            EXPECT_LE(operand, static_cast<int>(c.size()));
        }
}

TEST(FunctionCompiler, DeclarationsFillEntries) {
    auto f = one(
        "FUNCTION F\n"
        "CALC HR = TIME(9) INTEGER\n"
        "CALC Q = OBJECT(3, 29)\n"
        "CALC R = RECORD(50, 2) NOSTORE\n"
        "SCHEDULE S = 'OCC-SCH'\n"
        "SCHEDULE P = OBJECT(3, 45)\n"
        "TABLE T = (0, 1), (10, 3)\n"
        "POINTER SP = 3\n"
        "Q = HR + S + P + PWL(T, 5)\n"
        "R = 1\n"
        "SP = 7\n"
        "END\n");
    ASSERT_FALSE(f.words.empty());
    // HR: kind 1, INTEGER, record 51 word 9, read only.
    EXPECT_EQ(entry(f, 1, fr::var::kAccess), 1);
    // What the type word means depends on the access kind: its sign marks INTEGER here, while for
    // S it is an offset into the text area and for T an offset into the table area.
    EXPECT_LT(entry(f, 1, fr::var::kType), 0);
    EXPECT_EQ(entry(f, 1, fr::var::kAddressing), 1);
    EXPECT_EQ(entry(f, 1, fr::var::kRecord), 51);
    EXPECT_EQ(entry(f, 1, fr::var::kOffset), 9);
    EXPECT_EQ(entry(f, 1, fr::var::kWriteBack), 0);
    // Q: object kind 3 word 29, assigned: written back.
    EXPECT_EQ(entry(f, 2, fr::var::kAddressing), 3);
    EXPECT_EQ(entry(f, 2, fr::var::kRecord), 3);
    EXPECT_EQ(entry(f, 2, fr::var::kWriteBack), fr::var::kStoreBack);
    // R: NOSTORE keeps its assignment local.
    EXPECT_EQ(entry(f, 3, fr::var::kWriteBack), fr::var::kKeepLocal);
    // S: kind 3, its name in the text area at the entry's offset.
    EXPECT_EQ(entry(f, 4, fr::var::kAccess), 3);
    const Layout l = layout(f);
    // Offsets in entries count from 1, hence the - 1 before they are added to a 0-based area
    // start.
    EXPECT_EQ(textOf(f.words, l.text + static_cast<std::size_t>(entry(f, 4, fr::var::kType) - 1), 4), "OCC-SCH         ");
    // P: kind 2.
    EXPECT_EQ(entry(f, 5, fr::var::kAccess), 2);
    // T: table of 2 points at offset 1.
    EXPECT_EQ(entry(f, 6, fr::var::kAccess), fr::access::kTable);
    EXPECT_EQ(entry(f, 6, fr::var::kType), 1);
    EXPECT_EQ(entry(f, 6, fr::var::kRecord), 2);
    // Two points take two words each, stored as x, y, x, y. Index 2 is therefore the x of the
    // second point, 10.
    EXPECT_EQ(hw(f, fr::kTableSize), 4);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(f.words[l.table + 2]), 10.0f);
    // SP: pointer of object kind 3 assigned with opcode 22.
    EXPECT_EQ(entry(f, 7, fr::var::kOffset), 3);
    // SP is the seventh declaration and so has slot 7, which the operand must name. SP = 7 is the
    // single pointer assignment in the text, so the value set last is the one wanted.
    bool sawPointer = false;
    for (auto [op, operand] : code(f))
        if (op == fr::op::kSetPointer) sawPointer = operand == 7;
    EXPECT_TRUE(sawPointer);
}

TEST(FunctionCompiler, InputOutputStatements) {
    auto f = one(
        "FUNCTION F\n"
        "LOCAL A\n"
        "READ (60) A\n"
        "READ (61, '(F10.2)') A\n"
        "WRITE (62) A, A*2\n"
        "WRITE (62, \"(1X,'A=',F8.2)\") A\n"
        "PRINT '(1X,F8.2)', A + 1\n"
        "REWIND 60\n"
        "END FILE 62\n"
        "ENDFILE 63\n"
        "STOP\n"
        "RETURN\n"
        "END\n");
    std::vector<int> ops;
    // Line markers are dropped so that the list below holds only what the statements themselves
    // produce.
    for (auto [op, operand] : code(f))
        if (op != fr::op::kLine) ops.push_back(op);
    // An item that is a plain variable is appended at once (21). A computed one is worked out
    // first: A*2 gives 20, 3, 21. READ and WRITE begin with 41 and close with 37 or 38, while
    // PRINT has no 41 and closes with 29. Both spellings of END FILE give 39.
    const std::vector<int> want = {41, 21, 37, 41, 21, 37, 41, 21, 20, 3, 21, 38, 41, 21, 38,
                                   20, 1, 21, 29, 40, 39, 39, 28, 27, 26};
    EXPECT_EQ(ops, want);
    const Layout l = layout(f);
    // The format of READ (61) is the first text in the source, so it opens the text area. Its
    // seven characters are padded to two whole words.
    EXPECT_EQ(textOf(f.words, l.text, 2), "(F10.2) ");
}

TEST(FunctionCompiler, BlockRecordsAndFraming) {
    auto r = compileFunctions("FUNCTION A\nEND\nFUNCTION B\nRETURN\nEND\n");
    ASSERT_TRUE(r.ok());
    auto recs = kelvoparse::functionBlockRecords(r.functions);
    // Two records for each of the two FUNCTIONs, then the closing pair of zeros. The first record
    // of a FUNCTION carries the word count of its compiled form.
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{1, static_cast<std::int32_t>(r.functions[0].words.size())}));
    EXPECT_EQ(recs[4], (std::vector<std::int32_t>{0, 0}));
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(kelvoparse::writeFunctionBlock(f, r.functions));
    // Besides going back to the start, this repositioning is required by C between writing to and
    // reading from the same stream.
    std::rewind(f);
    unsigned char b[4];
    ASSERT_EQ(std::fread(b, 1, 4, f), 4u);
    // The four bytes before a record's data give its length, and b[0] is their low byte in
    // little-endian order.
    EXPECT_EQ(b[0], 8);  // 2 INTEGERs = 8 bytes
    std::fclose(f);
}

// One malformed text, the 1-based line and column of its first error, and a part of the message,
// so the rest of the wording may change freely.
struct BadCase {
    const char* text;
    int line;
    int column;
    const char* says;
};

// Where something is missing at the end of a statement, the column is one past its last character:
// "X = 1 +" has seven, so 8. An unclosed IF or FUNCTION is reported where it opens, and a
// duplicate label or name at its second use.
TEST(FunctionCompiler, ErrorsNameLineAndColumn) {
    const BadCase cases[] = {
        {"X = 1\n", 1, 1, "outside a FUNCTION"},
        {"FUNCTION F\nX = 1 +\nEND\n", 2, 8, "expected a value"},
        {"FUNCTION F\nX = (1 + 2\nEND\n", 2, 11, "close the parenthesis"},
        {"FUNCTION F\nX = FOO(1)\nEND\n", 2, 5, "unknown function FOO"},
        {"FUNCTION F\nX = SIN(1, 2)\nEND\n", 2, 5, "SIN takes 1 argument"},
        {"FUNCTION F\nGO TO 20\nEND\n", 2, 7, "label 20 is not defined"},
        {"FUNCTION F\n10 X = 1\n10 X = 2\nEND\n", 3, 1, "used twice"},
        {"FUNCTION F\nX = Y\nEND\n", 2, 5, "Y is used but never set"},
        {"FUNCTION F\nREAD (7) X\nEND\n", 2, 7, "not a FUNCTION unit"},
        {"FUNCTION F\nWRITE (60, '1X,F8.2') X\nEND\n", 2, 12, "starts with"},
        {"FUNCTION F\nPRINT '(1X,F8.2', 1\nEND\n", 2, 7, "does not close"},
        {"FUNCTION F\nX = 'ABC'\nEND\n", 2, 5, "text is not a value"},
        {"FUNCTION F\nX = 'ABC\nEND\n", 2, 5, "not closed"},
        {"FUNCTION F\nX = 1 # 2\nEND\n", 2, 7, "unexpected character"},
        {"FUNCTION F\nIF (1) THEN\nX = 1\nEND\n", 2, 1, "without END IF"},
        {"FUNCTION F\nELSE\nEND\n", 2, 1, "ELSE without"},
        {"FUNCTION F\nTABLE T = (1, 2), (1, 3)\nEND\n", 2, 19, "must increase"},
        {"FUNCTION F\nLOCAL A\nY = PWL(A, 1)\nEND\n", 3, 9, "must be the name of a TABLE"},
        {"FUNCTION F\nCALC C = NOSUCH(3)\nEND\n", 2, 10, "unknown record NOSUCH"},
        {"FUNCTION F\nCALC C = RECORD(60, 3)\nEND\n", 2, 17, "record number is a number from 1 to 59"},
        {"FUNCTION F\nSCHEDULE P = OBJECT(3, 45)\nP = 1\nEND\n", 3, 1, "can only be read"},
        {"FUNCTION F\nX = 1\nLOCAL A\nEND\n", 3, 1, "before the first executable"},
        {"FUNCTION F\nIF = 1\nEND\n", 2, 4, "expected \"(\""},
        {"FUNCTION F\nSIN = 1\nEND\n", 2, 1, "built-in function"},
        {"FUNCTION F\nX = 1.5 .EQ. 2 .EQ. 3\nEND\n", 2, 16, "chained"},
        {"FUNCTION F\nX = 1 &", 2, 1, "ends inside a continued statement"},
        {"FUNCTION F\nX = 1\n", 1, 1, "without END"},
        {"FUNCTION THIS-NAME-IS-TOO-LONG\nEND\n", 1, 10, "1 to 16 characters"},
        {"FUNCTION F\nEND\nFUNCTION F\nEND\n", 3, 10, "defined twice"},
        {"FUNCTION F\nX = 1E99\nEND\n", 2, 5, "too large"},
        {"FUNCTION F\nCALL X\nEND\n", 2, 6, "CALL names a built-in"},
        {"FUNCTION F\nLOCAL A\nA = MAX(1)\nEND\n", 3, 5, "two or more"},
        {"FUNCTION F\nLOCAL A\nA = ELEMENT(A, 1)\nEND\n", 3, 13, "CALC or named SCHEDULE"},
        {"FUNCTION F\nPOINTER P = 17\nEND\n", 2, 13, "object kind is a number from 1 to 16"},
    };
    for (const BadCase& c : cases) {
        auto r = compileFunctions(c.text, "in.inp");
        ASSERT_FALSE(r.ok()) << c.text;
        // One error withholds the whole result, so a caller never gets a partly compiled set.
        EXPECT_TRUE(r.functions.empty());
        const auto& e = r.errors[0];
        EXPECT_EQ(e.line, c.line) << c.text << " -> " << e.text();
        EXPECT_EQ(e.column, c.column) << c.text << " -> " << e.text();
        EXPECT_NE(e.message.find(c.says), std::string::npos) << c.text << " -> " << e.text();
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(e.text().rfind("in.inp:", 0), 0u);
    }
}

// Each bad statement gives one error and no follow-on errors, and the valid Z = 3 adds none.
TEST(FunctionCompiler, ErrorsGoOnWithTheNextStatement) {
    auto r = compileFunctions("FUNCTION F\nX = 1 +\nY = (2\nZ = 3\nEND\n");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[1].line, 3);
}

// Truncations and random byte soup of a valid FUNCTION: every prefix and
// every mutation compiles or gives errors, and never crashes.
TEST(FunctionCompiler, MalformedTextNeverCrashes) {
    const std::string good =
        "FUNCTION F\nCALC HR = TIME(9) INTEGER\nTABLE T = (0, 1), (10, 3)\nLOCAL A = 2\n"
        "10 A = A + PWL(T, HR) * 2 ** -1\nIF (A .GT. 3 .AND. .NOT. A == 4) THEN\n  WRITE (60, '(F8.2)') A\n"
        "ELSE IF (A < 1) THEN\n  GO TO 10\nELSE\n  CALL SETWORK(1, A)\nEND IF\nEND\n";
    // The text must be valid to begin with, or the cuts and edits below would only exercise one
    // early error.
    ASSERT_TRUE(compileFunctions(good).ok());
    for (std::size_t n = 0; n <= good.size(); ++n) {
        auto r = compileFunctions(good.substr(0, n));
        for (const auto& e : r.errors) {
            EXPECT_GE(e.line, 1);
            EXPECT_GE(e.column, 1);
        }
    }
    // The fixed seed repeats the same 2000 texts on each run, so a crash can be reproduced.
    std::mt19937 rng(7);
    // Besides the language's own characters there are a control character and \xff, which is
    // negative where char is signed.
    const std::string alphabet = "()=,+-*/.'\"&!0123456789 \nABCDEFGHIJKLMNOPQRSTUVWXYZ\t\x01\xff";
    for (int k = 0; k < 2000; ++k) {
        std::string s = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Edits replace characters and keep the length. They may hit one place twice or leave the
        // text valid, so the result is not checked: returning at all is the pass.
        for (int e = 0; e < edits; ++e) s[rng() % s.size()] = alphabet[rng() % alphabet.size()];
        (void)compileFunctions(s);
    }
    // Deep nesting is refused, not a stack overflow.
    auto r = compileFunctions("FUNCTION F\nX = " + std::string(100000, '(') + "1" + std::string(100000, ')') + "\nEND\n");
    EXPECT_FALSE(r.ok());
    // A run of minus signs nests as deeply as parentheses do, with no closing character to count.
    auto r2 = compileFunctions("FUNCTION F\nX = " + std::string(100000, '-') + "1\nEND\n");
    EXPECT_FALSE(r2.ok());
    // A flat sum has no nesting, so here the limit on statement length must refuse it, which the
    // message confirms.
    std::string sum = "FUNCTION F\nX = 1";
    for (int k = 0; k < 100000; ++k) sum += "+1";
    auto r3 = compileFunctions(sum + "\nEND\n");
    ASSERT_FALSE(r3.ok());
    EXPECT_NE(r3.errors[0].message.find("statement too long"), std::string::npos);
    // Each line is short, but the & at its end joins all 3000 into one statement.
    std::string cont = "FUNCTION F\nX = 1";
    for (int k = 0; k < 3000; ++k) cont += " + 1 &\n";
    EXPECT_FALSE(compileFunctions(cont + "\nEND\n").ok());
}

// The statement language reaches every instruction the interpreter has.
TEST(FunctionCompiler, EveryOpcodeIsReachable) {
    // The lines with 2 on the left and a computed right side call for the reversed operations. The
    // jump back to 10 is conditional and the one to 20 is not, so both kinds of jump occur.
    auto f = one(
        "FUNCTION ALL\n"
        "CALC X = SCRATCHA(1)\n"
        "POINTER P = 2\n"
        "LOCAL A = 1, B = 2\n"
        "10 A = A + B - B * B / B\n"
        "A = 2 - (A * B)\n"
        "A = 2 / (A + B)\n"
        "A = 2 ** (A + B)\n"
        "A = A ** B\n"
        "A = (A == B) + (A /= B) + (A > B) + (A >= B) + (A < B) + (A <= B)\n"
        "A = (A .OR. B) + (A .AND. B) + (.NOT. (A + B)) - (A + B) + (-(A * B))\n"
        "P = 3\n"
        "IF (A .GT. B) GO TO 10\n"
        "X = SIN(A)\n"
        "PRINT '(F8.2)', A\n"
        "READ (60) A\n"
        "WRITE (60) A\n"
        "END FILE 60\n"
        "REWIND 60\n"
        "IF (A > 100) STOP\n"
        "GO TO 20\n"
        "20 RETURN\n"
        "END\n");
    std::set<int> seen;
    for (auto [op, operand] : code(f)) seen.insert(op);
    // The upper bound is the highest opcode checked, so a new instruction needs a larger bound
    // here and a statement above that produces it.
    for (int op = 1; op <= 41; ++op) {
        if ((op >= 30 && op <= 33) || op == 35 || op == 36) continue;  // "nothing" instructions
        EXPECT_TRUE(seen.count(op)) << "opcode " << op;
    }
}
