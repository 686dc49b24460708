// The data model's error callback: which reports are stored in the active
// document, and the record made of the data
// model's error structure (words copied, texts with trailing blanks cut).
#include "document/zq2_doc.h"

#include "cindrel/cindrel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ErrorCallback, TableOfStatuses) {
    struct Case {
        int status;
        bool structure, document;
        bool store;
    };
    const Case cases[] = {
        {1, true, true, true},     // an error
        {2, true, true, false},    // a warning: never stored (the reader logs it)
        {3, true, true, true},     // a note
        {1, true, false, false},   // no active document
        {2, true, false, false},
        {1, false, true, false},   // no error structure
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::ShouldStoreErrorReport(c.status, c.structure, c.document), c.store)
            << c.status << c.structure << c.document;
}

void Fill(char* field, size_t size, const char* text) {
    std::memset(field, ' ', size);
    std::memcpy(field, text, std::strlen(text));
}

TEST(ErrorCallback, RecordOfTheErrorStructure) {
    VetraErrorStruct s;
    std::memset(&s, 0, sizeof s);
    s.status = 1;
    s.line = 12;
    s.code = 2000123;
    s.command = 7;
    s.keyword = 44;
    s.symbol = 9;
    s.element = 3;
    Fill(s.message, sizeof s.message, "WIDTH lies outside its range.");
    Fill(s.input, sizeof s.input, "WIDTH = -1");
    Fill(s.underline, sizeof s.underline, "        ^^");
    const shell::VetraErrorStore e = shell::MakeVetraErrorStore(s);
    EXPECT_EQ(e.code, 2000123);
    EXPECT_EQ(e.command, 7);
    EXPECT_EQ(e.word5, 44);
    EXPECT_EQ(e.symbol, 9);
    EXPECT_EQ(e.word7, 3);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.message, "WIDTH lies outside its range.");
    EXPECT_EQ(e.input, "WIDTH = -1");
    EXPECT_EQ(e.underline, "        ^^");
    // A message that fills its whole field keeps all 1,024 characters.
    std::memset(s.message, 'm', sizeof s.message);
    EXPECT_EQ(shell::MakeVetraErrorStore(s).message.size(), 1024u);
}

TEST(ErrorCallback, RemovesOnlyTheEditedComponentsErrors) {
    shell::CZq2Doc doc;
    for (int symbol : {1, 2, 1, 3}) {
        shell::VetraErrorStore e;
        e.command = 5;
        e.symbol = symbol;
        e.message = "m" + std::to_string(symbol);
        doc.AddInputError(e);
    }
    shell::VetraErrorStore other;
    other.command = 6;
    other.symbol = 1;
    doc.AddInputError(other);
    EXPECT_EQ(doc.RemoveInputErrorsOf(5, 1), 2);
    ASSERT_EQ(doc.m_errorStore.size(), 3u);
    EXPECT_EQ(doc.m_errorStore[0].symbol, 2);
    EXPECT_EQ(doc.m_errorStore[1].symbol, 3);
    EXPECT_EQ(doc.m_errorStore[2].command, 6);
}

}  // namespace
