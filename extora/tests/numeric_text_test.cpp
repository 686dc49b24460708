/*
 * Checks which characters Extora_IsNumericChar accepts for whole and for real numbers, and that
 * the decimal point and signs come from the platform's user symbols rather than fixed characters.
 * Those symbols are shared state, so each test sets its own first and resets them last.
 */
#include "extora/numeric_text.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

TEST(ExtoraNumericChar, IntegerAndRealModes) {
    platform::SetUserNumberSymbolsForTesting(platform::NumberSymbols{});  // ".", ",", "+", "-"
    struct Case { int c; int real; bool want; } cases[] = {
        {'0', 0, true}, {'9', 0, true}, {'-', 0, true}, {'+', 0, true}, {0, 0, true},
        {'.', 0, false}, {'E', 0, false}, {'e', 0, false}, {'.', 2, true}, {'E', 1, true},
        {'e', 2, true}, {'d', 2, false}, {' ', 2, false}, {',', 2, false}, {'a', 2, false},
        {'.', -1, false},  // "real" means above 0
    };
    for (const auto& c : cases) EXPECT_EQ(Extora_IsNumericChar(c.c, c.real), c.want) << char(c.c) << c.real;
    platform::ResetUserNumberSymbols();
}

TEST(ExtoraNumericChar, UsesTheUserSymbols) {
    platform::NumberSymbols s;
    s.decimalPoint = ',';
    s.negativeSign = "\x96";  // a Windows-1252 dash as sign
    platform::SetUserNumberSymbolsForTesting(s);
    EXPECT_TRUE(Extora_IsNumericChar(',', 2));
    EXPECT_FALSE(Extora_IsNumericChar('.', 2));
    // Where char is signed, 0x96 arrives as -106, so the comparison with the sign must hold for
    // negative arguments too.
    EXPECT_TRUE(Extora_IsNumericChar(static_cast<char>(0x96), 0));  // negative char value
    EXPECT_FALSE(Extora_IsNumericChar('-', 0));
    platform::ResetUserNumberSymbols();
}
