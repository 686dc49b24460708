// FORMAT texts: parse errors, item/descriptor mismatches, reading, and a few
// output cases worked out by hand (the gfortran cross-check covers the rest).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/fortio/format.h"

using namespace engine::fortio;

TEST(FormatParse, MalformedTextsGiveErrorsNamingTheFormat) {
    const std::vector<std::string> bad = {
        "I5",            // no parentheses
        "(I5",           // missing ')'
        "(I5))",         // text after the end
        "('abc)",        // unterminated literal
        "(Q5)",          // unknown descriptor
        "(F8)",          // F needs w.d
        "(E10)",         // E needs w.d
        "(5HABC)",       // H runs past the end
        "(0I3)",         // repeat of zero
        "(-2I3)",        // sign not before P
        "(T0,I3)",       // column 0
        "(EN12.3)",      // not offered
        "",              // empty
    };
    for (const auto& f : bad) {
        try {
            Format::parse(f);
            ADD_FAILURE() << "accepted: " << f;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("format"), std::string::npos) << e.what();
        }
    }
}

TEST(FormatWrite, ItemsMustSuitTheirDescriptors) {
    EXPECT_THROW(Format::parse("(I5)").write({1.5f}), FormatError);
    EXPECT_THROW(Format::parse("(F5.1)").write({3}), FormatError);
    EXPECT_THROW(Format::parse("(A)").write({3}), FormatError);
    EXPECT_THROW(Format::parse("(L2)").write({std::string_view("x")}), FormatError);
    // Items but nothing to edit them with: an error, not an endless loop.
    EXPECT_THROW(Format::parse("('text',1X)").write({1}), FormatError);
}

TEST(FormatWrite, HandWorkedCases) {
    // 1.0/3.0 in single precision is 0.3333333432674407958984375.
    EXPECT_EQ(formatLine("(F12.9)", {1.0f / 3.0f}), " 0.333333343");
    EXPECT_EQ(formatLine("(F6.3)", {2.0005}), " 2.001");  // 2.0005 as double lies above the tie
    EXPECT_EQ(formatLine("(F6.3)", {2.0625}), " 2.062");  // exact tie: to even
    EXPECT_EQ(formatLine("(E11.4)", {-1.0}), "-0.1000E+01");
    EXPECT_EQ(formatLine("(ES11.4)", {1000.0}), " 1.0000E+03");
    EXPECT_EQ(formatLine("(I4,2X,A,L3)", {-12, std::string_view("ok"), true}), " -12  ok  T");
    EXPECT_EQ(formatLine("(2(1X,'x'))", {}), " x x");
    EXPECT_EQ(editI(5, 0), "5");
    EXPECT_EQ(editF(-0.5, 4, 1), "-0.5");
    EXPECT_EQ(editF(-0.5, 3, 1), "-.5");
    EXPECT_EQ(editF(-0.5, 2, 1), "**");
}

TEST(FormatWrite, UserLocaleIsNeverUsed) {
    // Even with a decimal-comma locale in effect the output keeps the point.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    bool changed = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    EXPECT_EQ(formatLine("(F6.2,E11.3,G10.3)", {1.5f, 1.5f, 1.5f}), "  1.50  0.150E+01  1.50    ");
    std::setlocale(LC_ALL, saved.c_str());
    if (!changed) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale";
}

TEST(FormatRead, NumericAndTextFields) {
    std::vector<std::string> recs = {"   42 -3.5  1.25E2 12345 T abcdef", "  7"};
    std::size_t at = 0;
    auto src = [&]() -> std::optional<std::string> {
        if (at < recs.size()) return recs[at++];
        return std::nullopt;
    };
    std::int32_t i = 0, j = 0;
    float a = 0, b = 0, c = 0;
    bool l = false;
    std::string s;
    ASSERT_TRUE(Format::parse("(I5,F5.1,F8.0,F6.2,L2,1X,A3/I3)")
                    .read(src, {&i, &a, &b, &c, &l, CharTarget{&s, 3}, &j}));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(a, -3.5f);
    EXPECT_EQ(b, 125.0f);
    EXPECT_FLOAT_EQ(c, 123.45f);  // no point in the field: two implied decimals
    EXPECT_TRUE(l);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(j, 7);
}

TEST(FormatRead, BlanksShortRecordsAndErrors) {
    auto one = [](std::string r) {
        auto used = std::make_shared<bool>(false);
        return [r, used]() -> std::optional<std::string> {
            if (*used) return std::nullopt;
            *used = true;
            return r;
        };
    };
    std::int32_t i = -1;
    ASSERT_TRUE(Format::parse("(I5)").read(one("     "), {&i}));
    EXPECT_EQ(i, 0) << "an all-blank field reads as zero";
    ASSERT_TRUE(Format::parse("(I5)").read(one(" 1 2"), {&i}));
    EXPECT_EQ(i, 12) << "embedded blanks are ignored by default";
    ASSERT_TRUE(Format::parse("(BZ,I5)").read(one(" 1 2 "), {&i}));
    EXPECT_EQ(i, 1020) << "BZ: blanks are zeros";
    ASSERT_TRUE(Format::parse("(I8)").read(one("12"), {&i}));
    EXPECT_EQ(i, 12) << "a short record is padded with blanks";
    double d = 0;
    ASSERT_TRUE(Format::parse("(F10.0)").read(one("  1.5D-3"), {&d}));
    EXPECT_DOUBLE_EQ(d, 1.5e-3);
    ASSERT_TRUE(Format::parse("(F10.0)").read(one("  2.5-1"), {&d}));
    EXPECT_DOUBLE_EQ(d, 0.25);
    ASSERT_TRUE(Format::parse("(2PF10.0)").read(one("  300"), {&d}));
    EXPECT_DOUBLE_EQ(d, 3.0) << "scale factor divides fields without exponent";
    EXPECT_THROW(Format::parse("(I5)").read(one("  x12"), {&i}), FormatError);
    EXPECT_THROW(Format::parse("(F8.2)").read(one("1.2.3"), {&d}), FormatError);
    EXPECT_THROW(Format::parse("(I12)").read(one("99999999999"), {&i}), FormatError);
    EXPECT_FALSE(Format::parse("(I5/I5)").read(one("1"), {&i, &i})) << "end of file inside the list";
    bool b = true;
    ASSERT_TRUE(Format::parse("(L7)").read(one("  .FALSE."), {&b}));
    EXPECT_FALSE(b);
    std::string s;
    ASSERT_TRUE(Format::parse("(A8)").read(one("abcdefgh"), {CharTarget{&s, 3}}));
    EXPECT_EQ(s, "fgh") << "a field wider than the variable gives its rightmost characters";
}
