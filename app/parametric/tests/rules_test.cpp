// The dialog's rules that need no window: labels, their order and the next
// label, item codes, the label-change refusals, names, deletion.
#include "office_fixture.h"

#include "parametric/run_rules.h"

namespace {

using namespace parametric;
using ptest::OfficeTest;

// Builds a run with its simulate flag set. The set owns the run; the pointer returned is for
// comparing and for use as a base, and is good until that run is deleted.
CParametricRun* Add(CParametricRunSet& doc, const std::string& name, const std::string& label,
                    CParametricRun* base = nullptr) {
    auto r = std::make_unique<CParametricRun>(&doc, name, label, 1);
    r->BaseRun = base;
    CParametricRun* raw = r.get();
    doc.AddRun(std::move(r));
    return raw;
}

TEST(ParametricRules, LabelSplit) {
    struct Case {
        const char* label;
        long number;
        const char* rest;
    };
    // Leading blanks and a sign belong to the number. Without leading digits the number is 0 and
    // the whole label is the rest, so "0" and "" split alike.
    const Case cases[] = {{"10", 10, ""}, {"2b", 2, "b"}, {"x", 0, "x"},  {" 3a", 3, "a"},
                          {"-5", -5, ""}, {"0", 0, ""},   {"", 0, ""},    {"+7z", 7, "z"}};
    for (const Case& c : cases) {
        const LabelParts p = SplitLabel(c.label);
        EXPECT_EQ(p.number, c.number) << c.label;
        EXPECT_EQ(p.rest, c.rest) << c.label;
    }
}

TEST(ParametricRules, LabelOrder) {
    std::vector<std::string> labels = {"10", "x", "2b", "2"};
    std::stable_sort(labels.begin(), labels.end(), LabelOrdersBefore);
    // The number decides first, so 2 comes before 10. Equal numbers go by the rest, which puts "2"
    // before "2b", and "x" with number 0 comes after the numbered labels.
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "2b", "10", "x"}));
    // Equal labels must give false both ways, since the sort requires a strict order.
    EXPECT_FALSE(LabelOrdersBefore("2", "2"));
    EXPECT_TRUE(LabelOrdersBefore("-1", "x"));  // a number other than 0 comes first
    EXPECT_TRUE(LabelOrdersBefore("B", "a"));   // rests byte by byte
}

TEST(ParametricRules, NextLabel) {
    struct Case {
        std::vector<std::string> labels;
        const char* next;
    };
    // A number is raised and its rest dropped, so "3a" gives 4; without a number the letter moves
    // on, "x" to "y". In the last case three runs give 3 + 1 = 4, but 4 and 5 are taken, so the
    // result is 6.
    const Case cases[] = {
        {{}, "1"},
        {{"1"}, "2"},
        {{"1", "3a"}, "4"},
        {{"A", "B"}, "C"},
        {{"1", "x"}, "y"},
        // The rest is empty: the run count + 1, made unique.
        {{"0"}, "2"},
        {{"2", ""}, "3"},
        {{"3", "2", "-5"}, "4"},
        {{"4", "5", "0"}, "6"},
    };
    for (const Case& c : cases) {
        CParametricRunSet doc;
        for (const std::string& l : c.labels) Add(doc, "R" + l, l);
        EXPECT_EQ(NextRunLabel(doc), c.next) << ::testing::PrintToString(c.labels);
    }
    CParametricRunSet doc;
    EXPECT_EQ(NextRunName(doc), "Run #1");
    Add(doc, "Run #1", "1");
    EXPECT_EQ(NextRunName(doc), "Run #2");
}

TEST(ParametricRules, ItemCodesAndTheRunLimit) {
    EXPECT_EQ(RunItemCode(4), 4);
    // The code is (parameter + 1) * 1000 + run: parameter 2 of run 12 gives 3 * 1000 + 12 = 3012.
    EXPECT_EQ(ParameterItemCode(4, 0), 1004);
    EXPECT_EQ(ParameterItemCode(12, 2), 3012);
    int run = 0, parameter = 0;
    DecodeItemCode(3012, run, parameter);
    EXPECT_EQ(run, 12);
    EXPECT_EQ(parameter, 2);
    DecodeItemCode(998, run, parameter);
    EXPECT_EQ(run, 998);
    // A code below 1000 is the run itself, marked by parameter -1.
    EXPECT_EQ(parameter, -1);
    CParametricRunSet doc;
    // These fill indexes 0 to 997. One more run is allowed, and with 999 runs the next is refused.
    // By the formula, a run index of 1000 would have the same code as parameter 0 of run 0.
    for (int i = 0; i < 998; ++i) Add(doc, "R" + std::to_string(i), std::to_string(i + 1));
    EXPECT_TRUE(CanAddRun(doc));
    Add(doc, "last", "999");
    EXPECT_FALSE(CanAddRun(doc));  // run index 999 is the last one the codes decode
    EXPECT_NE(TooManyRunsMessage().find("999"), std::string::npos);
}

TEST_F(OfficeTest, LabelChanges) {
    CParametricRunSet doc;
    CParametricRun* a = Add(doc, "Base", "2");
    CParametricRun* b = Add(doc, "Child", "3", a);
    Add(doc, "Other", "5");
    // Before its base: refused with both runs named.
    EXPECT_EQ(CheckLabelChange(doc, 1, "1"),
              "Unable to perform the run label change.\n\"1 - Child\" is based on \"2 - Base\".");
    EXPECT_EQ(CheckLabelChange(doc, 1, "1b"), "Unable to perform the run label change.\n\"1b - Child\" is based on "
                                             "\"2 - Base\".");
    // The base after its child: the child is named first.
    EXPECT_EQ(CheckLabelChange(doc, 0, "4"),
              "Unable to perform the run label change.\n\"3 - Child\" is based on \"4 - Base\".");
    // "x" has number 0 and sorts after the numbered labels, so the base would come behind its
    // child "3".
    EXPECT_EQ(CheckLabelChange(doc, 0, "x"),
              "Unable to perform the run label change.\n\"3 - Child\" is based on \"x - Base\".");
    // A label already used (same number, rest ignoring case).
    EXPECT_EQ(CheckLabelChange(doc, 2, "3"), FillOne(util::GetUIString(39, 31), "3"));
    EXPECT_EQ(CheckLabelChange(doc, 2, "2"), FillOne(util::GetUIString(39, 31), "2"));
    // Allowed: the run moves into label order.
    EXPECT_EQ(CheckLabelChange(doc, 2, "1"), "");
    // The result is the run's new index: label 1 moves Other from the end to the front.
    EXPECT_EQ(ApplyLabelChange(doc, 2, "1"), 0);
    EXPECT_EQ(doc.Run(0)->Name, "Other");
    // The run objects are moved within the set, not copied, so pointers to them, base links
    // included, stay good.
    EXPECT_EQ(doc.Run(1), a);
    EXPECT_EQ(doc.Run(2), b);
    EXPECT_EQ(CheckLabelChange(doc, 2, "3b"), "");
    EXPECT_EQ(ApplyLabelChange(doc, 2, "3b"), 2);
    // Allowed for this run because none is based on it; it goes behind "3b" to index 2.
    EXPECT_EQ(ApplyLabelChange(doc, 0, "x"), 2);
    EXPECT_EQ(doc.Run(2)->Name, "Other");
}

TEST_F(OfficeTest, NamesAndDeletion) {
    CParametricRunSet doc;
    CParametricRun* a = Add(doc, "A", "1");
    CParametricRun* b = Add(doc, "B", "2", a);
    CParametricRun* c = Add(doc, "C", "3", b);
    CParametricRun* d = Add(doc, "D", "4", b);
    // Case is ignored, and the index names the run to leave out, so B may keep its own name in
    // another case.
    EXPECT_FALSE(RunNameIsUnique(doc, 0, "b"));
    EXPECT_TRUE(RunNameIsUnique(doc, 1, "b"));
    DeleteRun(doc, 1);
    ASSERT_EQ(doc.NumRuns(), 3);
    // Both runs based on B take over B's own base, A. From here on b must not be used.
    EXPECT_EQ(c->BaseRun, a);
    EXPECT_EQ(d->BaseRun, a);
    DeleteRun(doc, 0);
    // A had no base to hand on, so C becomes a run without one.
    EXPECT_EQ(c->BaseRun, nullptr);
    auto p = std::make_unique<CParametricComponent>();
    p->Name = "Parameter #1";
    c->AddComponent(std::move(p));
    // With -1 no parameter is left out, as for one not yet added; index 0 leaves out the parameter
    // itself.
    EXPECT_FALSE(ParameterNameIsUnique(*c, -1, "PARAMETER #1"));
    EXPECT_TRUE(ParameterNameIsUnique(*c, 0, "Parameter #1"));
    EXPECT_TRUE(RunIsIncomplete(CParametricRun(&doc, "", "1", 1)));
    EXPECT_TRUE(RunIsIncomplete(CParametricRun(&doc, "N", "", 1)));
    // The parameter added above has only a name, and that doesn't make the run incomplete. An
    // empty run name or label does.
    EXPECT_FALSE(RunIsIncomplete(*c));
}

}  // namespace
