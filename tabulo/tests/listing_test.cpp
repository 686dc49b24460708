// Reading the engine's listing: the code page, line ends, the leading form
// feed, pages and report headings, on a hand-written fixture and on a real
// listing of the office's year, counted independently by a Python script.
#include "office_listing.h"
#include "tabulo/listing.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <thread>

namespace {

using namespace tabulo;
namespace fs = std::filesystem;

// Checks the path from a listing's bytes to its report headings: read the file, decode the code
// page, normalise line ends and form feeds, split into pages, find the headings. Small tables test
// the early steps, then the whole path runs on this fixture and on a listing the engine has just
// written. MakeListingDocument does the first steps in one pass, and is held to the result of the
// separate ones. File times and a missing file are tested apart.
const std::string kFixture = std::string(TABULO_SOURCE_DIR) + "/tabulo/tests/fixtures/three_pages.sim";

// 0x80 to 0x9F is where Windows-1252 leaves Latin-1: 0x80 is the euro sign, U+20AC. The code page
// leaves 0x81 undefined, and it keeps its own number, while NUL becomes the replacement character
// U+FFFD.
TEST(Windows1252, DecodesTheCodePage) {
    struct Case {
        // A std::string, since a NUL in a plain C string would end it and leave no byte to decode.
        std::string bytes;
        char16_t expected;
    } cases[] = {{"\xB0", 0x00B0}, {"\xB2", 0x00B2}, {"\x80", 0x20AC}, {"\x96", 0x2013},
                 {"\x9F", 0x0178}, {"\x81", 0x0081}, {"A", u'A'},      {std::string(1, '\0'), 0xFFFD}};
    for (const Case& c : cases) {
        const QString text = DecodeWindows1252(c.bytes);
        ASSERT_EQ(text.size(), 1);
        // Through unsigned char, so that a failure on \xB0 prints 176 and not -80 where char is
        // signed.
        EXPECT_EQ(text[0].unicode(), c.expected) << int(static_cast<unsigned char>(c.bytes[0]));
    }
}

// In the first row the leading form feed is dropped and flagged, and each \r\n becomes one \n. A
// form feed in mid-line gets a line break put before it, as in "A\fB", but one already after a
// break gets no second. A missing last line feed is not added.
TEST(PrepareListing, LineEndsAndFormFeeds) {
    struct Case {
        const char* raw;
        const char* text;
        bool leading;
    } cases[] = {
        {"\fA\r\nB\r\n\fC\r\n", "A\nB\n\fC\n", true},
        {"A\nB\n", "A\nB\n", false},
        {"A\rB", "A\nB", false},
        {"A\fB", "A\n\fB", false},
        {"", "", false},
        {"\f", "", true},
        {"one unterminated line", "one unterminated line", false},
    };
    for (const Case& c : cases) {
        const ListingText listing = PrepareListing(QString::fromLatin1(c.raw));
        EXPECT_EQ(listing.text, QString::fromLatin1(c.text)) << c.raw;
        EXPECT_EQ(listing.removedLeadingFormFeed, c.leading) << c.raw;
    }
    // The break and form feed between pages belong to neither page, while the last page keeps its
    // final line feed.
    EXPECT_EQ(SplitPages(QStringLiteral("A\nB\n\fC\n")), (QStringList{"A\nB", "C\n"}));
}

TEST(Listing, HandWrittenFixture) {
    std::string bytes;
    QString error;
    ASSERT_TRUE(ReadFileBytes(QString::fromStdString(kFixture), bytes, error)) << error.toStdString();
    const ListingText listing = PrepareListing(DecodeWindows1252(bytes));
    EXPECT_TRUE(listing.removedLeadingFormFeed);
    EXPECT_TRUE(listing.text.startsWith("FIXTURE OFFICE"));
    EXPECT_FALSE(listing.text.contains(QChar('\r')));
    EXPECT_TRUE(listing.text.contains(QString::fromUtf8("72.0 \u00B0F")));
    EXPECT_TRUE(listing.text.contains(QString::fromUtf8("100 FT\u00B2")));
    const QStringList pages = SplitPages(listing.text);
    ASSERT_EQ(pages.size(), 3);
    const auto headings = FindReportHeadings(pages);
    ASSERT_EQ(headings.size(), 3u);
    EXPECT_EQ(headings[0].title, "LS-A Space Peak Loads Summary");
    EXPECT_FALSE(headings[0].continued);
    EXPECT_TRUE(headings[1].continued);
    EXPECT_EQ(headings[2].title, "SS-A System Loads Summary");
    EXPECT_EQ(headings[2].component, "System One");
}

// The view's text in one pass is the prepared text's pages joined by line
// breaks, each page starting on the line and character the pages before it
// give, for line ends, form feeds in every place, the code page and NUL.
TEST(ListingDocument, OnePassEqualsThePagesJoined) {
    std::string fixture;
    QString error;
    ASSERT_TRUE(ReadFileBytes(QString::fromStdString(kFixture), fixture, error)) << error.toStdString();
    // The string with a NUL inside needs its length of 6 given, or it would end after two bytes.
    const std::string cases[] = {
        "\fA\r\nB\r\n\fC\r\n", "A\nB\n", "A\rB", "A\r\rB\n\r", "A\fB", "", "\f", "\f\f", "\f\fB",
        "A\n\fB\n\f", "A\n\n\f\fB", "\f\r\n\fX\r", "one unterminated line", std::string("\x80\xB0\0\x81\f\x9F", 6),
        fixture};
    for (const std::string& bytes : cases) {
        const ListingText prepared = PrepareListing(DecodeWindows1252(bytes));
        const QStringList pages = SplitPages(prepared.text);
        const ListingDocument document = MakeListingDocument(bytes);
        // One line break stands where the prepared text has "\n\f", so the offsets below count one
        // character between pages, not two.
        EXPECT_EQ(document.text, pages.join(QChar('\n'))) << bytes;
        EXPECT_EQ(document.removedLeadingFormFeed, prepared.removedLeadingFormFeed) << bytes;
        std::vector<int> lines, chars;
        int line = 0, at = 0;
        for (const QString& page : pages) {
            lines.push_back(line);
            chars.push_back(at);
            line += page.count(QChar('\n')) + 1;
            at += page.size() + 1;
        }
        EXPECT_EQ(document.pageLines, lines) << bytes;
        EXPECT_EQ(document.pageChars, chars) << bytes;
        // A QStringView owns no characters, so the document has to live as long as the views are
        // used.
        const std::vector<QStringView> views = document.Pages();
        ASSERT_EQ(views.size(), static_cast<std::size_t>(pages.size())) << bytes;
        for (std::size_t p = 0; p < views.size(); ++p) EXPECT_EQ(views[p].toString(), pages[static_cast<int>(p)]) << bytes;
        const auto a = FindReportHeadings(pages), b = FindReportHeadings(views);
        ASSERT_EQ(a.size(), b.size()) << bytes;
        for (std::size_t h = 0; h < a.size(); ++h) {
            EXPECT_EQ(a[h].page, b[h].page);
            EXPECT_EQ(a[h].title, b[h].title);
            EXPECT_EQ(a[h].component, b[h].component);
            EXPECT_EQ(a[h].continued, b[h].continued);
        }
    }
}

TEST(Listing, MissingFileNamesTheFile) {
    std::string bytes;
    QString error;
    EXPECT_FALSE(ReadFileBytes(QStringLiteral("/nonexistent/R.SIM"), bytes, error));
    EXPECT_TRUE(error.contains("/nonexistent/R.SIM"));
    FileTime time;
    EXPECT_FALSE(ReadFileTime(QStringLiteral("/nonexistent/R.SIM"), time));
}

TEST(FileTime, FollowsARewrite) {
    const fs::path folder = tabulotest::TestFolder("tabulo_listing_time");
    fs::create_directories(folder);
    const fs::path file = folder / "R.SIM";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its time is read.
    std::ofstream(file) << "one";
    FileTime first, second;
    ASSERT_TRUE(ReadFileTime(QString::fromStdString(file.string()), first));
    // The time is moved by hand because a second write straight away could fall within the same
    // clock step. Whole seconds leave the fraction alone, so the difference below is exactly 2.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    ASSERT_TRUE(ReadFileTime(QString::fromStdString(file.string()), second));
    EXPECT_NE(first, second);
    EXPECT_EQ(second.seconds - first.seconds, 2);
    fs::remove_all(folder);
}

// The office's real listing against an independent count of its text.
TEST(Listing, RealOfficeListing) {
    std::string output;
    const fs::path listingPath = tabulotest::RunOffice(tabulotest::TestFolder("tabulo_listing_office"), &output);
    ASSERT_FALSE(listingPath.empty()) << output;
    std::string counted;
    // The script prints "pages" and the count on its first line, then a line for each heading.
    ASSERT_EQ(tabulotest::Run(std::string(TABULO_PYTHON) + " '" + TABULO_SOURCE_DIR +
                                  "/tabulo/tests/count_listing.py' '" + listingPath.string() + "'",
                              &counted),
              0)
        << counted;
    const auto countLines = tabulotest::Slurp(listingPath);
    std::stringstream in(counted);
    std::string word;
    int expectedPages = 0;
    in >> word >> expectedPages;
    ASSERT_EQ(word, "pages");
    std::vector<std::string> expected;
    std::string line;
    // Reads off the rest of the "pages" line, which >> leaves behind; otherwise the first expected
    // heading would be an empty string.
    std::getline(in, line);
    while (std::getline(in, line)) expected.push_back(line);

    std::string bytes;
    QString error;
    ASSERT_TRUE(ReadFileBytes(QString::fromStdString(listingPath.string()), bytes, error));
    const ListingText listing = PrepareListing(DecodeWindows1252(bytes));
    EXPECT_TRUE(listing.removedLeadingFormFeed);
    const QStringList pages = SplitPages(listing.text);
    EXPECT_EQ(pages.size(), expectedPages);
    // Keeps the test from passing on a nearly empty listing that both counts agree on.
    EXPECT_GT(expectedPages, 10);
    std::vector<std::string> found;
    // Builds the script's own line form, page number, title, component and a 1 for a continued
    // page, so comparing the two lists also checks the headings' order and number.
    for (const auto& h : FindReportHeadings(pages))
        found.push_back(std::to_string(h.page) + " " + h.title.toStdString() + "|" + h.component.toStdString() + "|" +
                        (h.continued ? "1" : "0"));
    EXPECT_EQ(found, expected);
    (void)countLines;
}

}  // namespace
