// Text written by the writer, read back by the data model's own reader and
// passed through the independent checker (tests/check_inp.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "bricolar/text_writer.h"
#include "cindrel/reader.h"
#include "test_support.h"

namespace {

using namespace bricolar;

// The path to the keyword file that cindrel::ReadModel takes ahead of the input path. It is looked
// up under the build's binary folder, so that folder must hold it before a read can complete.
std::string KeywordFile() { return btest::BinDir() + "/VetraKey.bin"; }

// Reads the file and answers the model; every error record in the failure.
std::unique_ptr<cindrel::Model> ReadBack(const std::string& path, std::string* errors) {
    // The outcome comes back by two routes: a null model when the read did not complete, and
    // otherwise error records held by the model. Both end up in *errors, so a caller checks the
    // pointer first and then compares the text with an empty string.
    cindrel::ReadResult result;
    auto model = cindrel::ReadModel(KeywordFile(), path, cindrel::ReadOptions(), &result);
    errors->clear();
    if (!model) {
        *errors = "the read did not complete";
        return model;
    }
    for (int i = 0; i < model->NumErrors(); ++i) {
        // The length is capped at the size of the record's message field, so a message that fills
        // the field without a terminating zero is not read past its end.
        const char* message = model->ErrorStruct(i)->message;
        *errors += std::string(message, strnlen(message, sizeof(model->ErrorStruct(i)->message))) + "\n";
    }
    // The model can hold records although the read counted no errors. Those must not fail a test,
    // so the collected text is dropped when the count is zero.
    if (result.errors == 0) errors->clear();
    return model;
}

// The checker's verdict on a file ("" when it accepts it).
std::string Check(const std::string& path, const std::string& extra = std::string()) {
    // std::system answers only a status, so the checker's output and error streams both go to a
    // file beside the input, which is then read back as the verdict.
    const std::string out = path + ".check";
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + btest::Env("BRICOLAR_CHECK_INP") + "\" " +
                                extra + " \"" + path + "\" > \"" + out + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::string text = btest::ReadFile(out);
    // An empty answer means acceptance to the callers. A command that fails without printing
    // anything therefore needs a text of its own, or a checker that never started would look like
    // a pass.
    if (status != 0 && text.empty()) text = "the checker failed to run: " + command;
    return status == 0 ? std::string() : text;
}

std::string WriteInput(const std::string& name, const std::function<void(CZqTextFile*)>& body) {
    return btest::WriteInputFile(name, body);
}

// Follows two kinds of list through writing and reading: 24 hourly values with long runs of equal
// numbers, and ten day names in which most repeat an earlier one. Whatever short form the writer
// chose, the model must hold each element in full.
TEST(ReadBack, ProfilesWithRepeatsAndTheWeekRule) {
    const float hours[24] = {0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.1f, 0.1f, 0.3f, 0.9f, 0.9f, 0.9f, 0.9f,
                             0.5f,  0.9f,  0.9f,  0.9f,  0.9f,  0.3f, 0.1f, 0.1f, 0.1f, 0.05f, 0.05f, 0.05f};
    const float flat[24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Mon-Fri, Sat, Sun, Hol, HDD, CDD: Tue-Fri, HDD and CDD as Mon, Hol as Sun.
    const char* week[10] = {"Occ Wd", "Occ Wd", "Occ Wd", "Occ Wd", "Occ Wd",
                            "Occ Sat", "Occ Sun", "Occ Sun", "Occ Wd", "Occ Wd"};
    const std::string path = WriteInput("profiles", [&](CZqTextFile* f) {
        WriteSectionBanner(f, "DAY-SCHEDULE", "ShapeWiz", "Occupancy");
        struct Day {
            const char* name;
            const float* values;
        };
        // The weekday and Sunday schedules share the same hours, so only the name comparison
        // further down can tell whether a day of the week was resolved to the right one.
        for (const Day& d : {Day{"Occ Wd", hours}, Day{"Occ Sat", flat}, Day{"Occ Sun", hours}}) {
            WriteCommandHead(f, "DAY-SCHEDULE", d.name, false, nullptr);
            WriteRawKeyword(f, "TYPE", "FRACTION");
            WriteFloatListKeyword(f, "VALUES", d.values, 24, true, 3, kNoDefault);
            WriteCommandEnd(f);
        }
        WriteCommandHead(f, "WEEK-SCHEDULE", "Occ Wk", false, nullptr);
        WriteRawKeyword(f, "TYPE", "FRACTION");
        WriteQuotedListKeyword(f, "DAY-SCHEDULES", week, 10, kMarkWeek);
        WriteCommandEnd(f);
    });
    const std::string text = btest::ReadFile(path);
    // The written text must contain the &D mark. Without this check the read-back could pass on a
    // list written out in full and prove nothing about how the mark is read.
    ASSERT_NE(text.find("&D"), std::string::npos);
    std::string errors;
    auto m = ReadBack(path, &errors);
    ASSERT_TRUE(m);
    EXPECT_EQ(errors, "");
    const int day = m->CommandIndex("DAY-SCHEDULE"), weekCmd = m->CommandIndex("WEEK-SCHEDULE");
    const int values = m->KeywordIndex(day, "VALUES"), days = m->KeywordIndex(weekCmd, "DAY-SCHEDULES");
    // An index above zero means the keyword was found. Both are confirmed here because the reads
    // below use them to address the values.
    ASSERT_GT(values, 0);
    ASSERT_GT(days, 0);
    const int wd = m->NameToReference("Occ Wd"), sat = m->NameToReference("Occ Sat");
    ASSERT_GT(wd, 0);
    for (int h = 0; h < 24; ++h) {
        EXPECT_FLOAT_EQ(m->Get(wd, values, h).number, hours[h]) << h;
        EXPECT_FLOAT_EQ(m->Get(sat, values, h).number, 1.0f) << h;
    }
    const int wk = m->NameToReference("Occ Wk");
    ASSERT_GT(wk, 0);
    // The model stores a symbol for each name, so the expected name goes through its reference to
    // the symbol. For i = 7 (holiday) that is "Occ Sun", and for i = 8 (heating design day) "Occ
    // Wd".
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m->Get(wk, days, i).word, m->SymbolOfReference(m->NameToReference(week[i]))) << i;
    EXPECT_EQ(Check(path), "");
}

TEST(ReadBack, DelimitersInsideTextsAndNames) {
    // Each text contains characters that also have a job in the input language. The name holds the
    // double quote that encloses names. The title holds the asterisk that encloses it and the two
    // dots that end a command.
    const std::string name = "12\" Duct Spc", title = "Cost 2 * 3 .. $ \"x\"";
    const std::string path = WriteInput("texts", [&](CZqTextFile* f) {
        WriteCommandHead(f, "TITLE", nullptr, false, nullptr);
        WriteStringKeyword(f, "LINE-1", title.c_str(), kAsterisk);
        WriteCommandEnd(f);
        WriteCommandHead(f, "DAY-SCHEDULE", name.c_str(), false, nullptr);
        WriteRawKeyword(f, "TYPE", "FRACTION");
        WriteCommandEnd(f);
        const char* names[10] = {name.c_str(), name.c_str(), name.c_str(), name.c_str(), name.c_str(),
                                 name.c_str(), name.c_str(), name.c_str(), name.c_str(), name.c_str()};
        WriteCommandHead(f, "WEEK-SCHEDULE", "Wk", false, nullptr);
        WriteRawKeyword(f, "TYPE", "FRACTION");
        WriteQuotedListKeyword(f, "DAY-SCHEDULES", names, 10, kMarkNone);
        WriteCommandEnd(f);
    });
    std::string errors;
    auto m = ReadBack(path, &errors);
    ASSERT_TRUE(m);
    EXPECT_EQ(errors, "");
    // The lookup uses the name as it was before writing, and the name is then read back from the
    // reference, so any change to the inner quote shows up in one of the two.
    const int ref = m->NameToReference(name);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(m->Name(ref), name);
    const int titleCmd = m->CommandIndex("TITLE");
    // TITLE was written without a name, so it cannot be found through NameToReference and is
    // reached as the active component of its command.
    const int titleRef = m->Active(titleCmd);
    ASSERT_GT(titleRef, 0);
    EXPECT_EQ(m->Get(titleRef, m->KeywordIndex(titleCmd, "LINE-1"), 0).text, title);
    // Index 9 is the last of the ten names. An inner quote that ended a name too early would
    // disturb the list before this element was reached.
    const int wk = m->NameToReference("Wk");
    EXPECT_EQ(m->Get(wk, m->KeywordIndex(m->CommandIndex("WEEK-SCHEDULE"), "DAY-SCHEDULES"), 9).word,
              m->SymbolOfReference(ref));
    EXPECT_EQ(Check(path), "");
}

// These files go to the checker alone and are not read into a model, so what is tested is the
// layout of the text: banners, polygons, parameters, library entries and every list form used
// here.
TEST(ReadBack, TheCheckerAcceptsTheWritersLayouts) {
    const std::string n33(33, 'n');
    // Two runs of equal values, 1 twice and 2 three times, give the list writer short repeats to
    // lay out.
    const float values[5] = {1, 1, 2, 2, 2};
    const StringList words = {"HOURLY", std::string(60, 'W')};
    WizPolygon polygon;
    polygon.vertices = {{0, 0}, {30, 0}, {30, 20}};
    const std::string path = WriteInput("layouts", [&](CZqTextFile* f) {
        WriteSectionBanner(f, "POLYGON", "ShellWiz", "Shell 'A'");
        WritePolygon(f, polygon, "Flr Poly", false, nullptr);
        WriteParameter(f, "Glass Fraction", "0.4");
        // The parameter's name is exactly 32 characters, the longest the checker should take; the
        // 33-character name at the end of the test is the first one past it.
        WriteParameter(f, std::string(32, 'p').c_str(), std::string(32, 'v').c_str());
        WriteCommandHead(f, "MATERIAL", "Brick", false, nullptr);
        WriteLibraryEntry(f, "Brick 4in", kDoubleQuote);
        WriteStringKeyword(f, "TITLE", std::string(70, 't').c_str(), kAsterisk);
        WriteFloatListKeyword(f, "VALUES", values, 5, true, 9, kNoDefault);
        WriteSymbolListKeyword(f, "WORDS", &words, 2);
        const int ints[3] = {1, -2, 30};
        WriteIntListKeyword(f, "INTS", ints, 3);
        WriteFloatKeyword(f, "AREA", 1250.5f);
        WriteRawKeyword(f, "TYPE", "PSZ");
        WriteCommandEnd(f);
        WriteCommandHead(f, "SPACE", "Core (G.C1)", false, nullptr);
        WriteStringKeyword(f, "POLYGON", "Flr Poly", kDoubleQuote);
        const char* week[8] = {"Brick", "Brick", "Brick", "Brick", "Brick", "Brick", "Flr Poly", "Flr Poly"};
        WriteQuotedListKeyword(f, "NAMES", week, 8, kMarkWeek);
        WriteCommandEnd(f);
        // An empty list leaves nothing behind to swallow the next command.
        WriteCommandHead(f, "SPACE", "Empty", false, nullptr);
        // The count is 0 although the array has eight names, so nothing may be taken from it.
        WriteQuotedListKeyword(f, "NAMES", week, 0, kMarkNone);
        WriteCommandEnd(f);
    });
    // No command in the file defines "Brick 4in", since it is a library entry, so the checker is
    // told the name in advance.
    EXPECT_EQ(Check(path, "--known \"Brick 4in\""), "");
    // A name past 32 characters is written whole: the checker names it.
    std::string messages;
    const std::string longPath = WriteInput("long", [&](CZqTextFile* f) {
        WriteCommandHead(f, "SPACE", n33.c_str(), true, &messages);
        WriteCommandEnd(f);
    });
    // Check answers an empty string for an accepted file, in which the search finds nothing, so
    // this fails both when the name is let through and when the complaint is a different one.
    EXPECT_NE(Check(longPath).find("has 33 characters"), std::string::npos);
}

}  // namespace
