// The report index on hand-written listings in the engine's page layout:
// the report and component lists, the heading keys and jumps, the
// highlighting of an hourly table, and the same on the office's real listing
// against an independent reader.
#include "frame_helpers.h"
#include "listing_fixture.h"
#include "office_listing.h"
#include "qt_app.h"
#include "view_checks.h"
#include "tabulo/program.h"
#include "tabulo/report_index.h"
#include "tabulo/tbv_main_frame.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <fstream>
#include <memory>

namespace {

using namespace tabulo;
using namespace tabulotest;
namespace fs = std::filesystem;

// ---- The lists as plain functions ------------------------------------------

TEST(Index, GetLineRules) {
    // "cd" starts at 3, "ef" at 7, "gh" at 10 and the unterminated "ij" at 14; the text has 16
    // characters, so 99 lies past its end.
    const QString text = QStringLiteral("ab\ncd\n\fef\fgh\r\nij");
    EXPECT_EQ(GetLine(text, 0).toString(), "ab\n");
    EXPECT_EQ(GetLine(text, 3).toString(), "cd\n\f");  // the form feed after a line feed joins it
    EXPECT_EQ(GetLine(text, 7).toString(), "ef\f");
    EXPECT_EQ(GetLine(text, 10).toString(), "gh\r\n");  // the carriage return stays
    EXPECT_TRUE(GetLine(text, 14).isEmpty());            // no terminator: no line
    EXPECT_TRUE(GetLine(text, 99).isEmpty());
    // From every place of texts mixing the two ends, against the rule
    // walked character by character: up to the first form feed or line
    // feed, a form feed right after the line feed joined to it.
    for (const QString t : {QStringLiteral("a\fb\nc\n\f\fd\n\n\fe"), QStringLiteral("\f\n\n\f\r\n"),
                            QStringLiteral("xy\n\f")}) {
        // The range takes in one place before the text and one just past it; at both the expected
        // line stays empty.
        for (int start = -1; start <= t.size(); ++start) {
            QString expected;
            for (int i = std::max(start, 0); start >= 0 && i < t.size(); ++i) {
                if (t[i] == QChar('\f')) {
                    expected = t.mid(start, i + 1 - start);
                    break;
                }
                if (t[i] == QChar('\n')) {
                    // In the first text, start 4 meets the line feed at 5 with a form feed at 6,
                    // so the length is 5 + 1 - 4 + 1 = 3. The second form feed, at 7, is not
                    // joined and makes a line of its own.
                    expected = t.mid(start, i + 1 - start + (i + 1 < t.size() && t[i + 1] == QChar('\f') ? 1 : 0));
                    break;
                }
            }
            EXPECT_EQ(GetLine(t, start).toString(), expected) << start;
        }
    }
}

// One listing and what the two boxes should offer for it. The title may be one the Report box
// leaves out: components are scanned by title, whether or not it is listed.
struct ListCase {
    const char* name;
    QString text;
    // In the order of the box, which sorts without regard to letter case.
    QStringList reports;          // the Report box's entries
    QString title;                // the report whose components are checked
    // Empty also stands for a scan that found a single entry, because the test clears lists
    // shorter than two before comparing.
    QStringList components;
};

TEST(Index, ReportAndComponentListsEdgeCases) {
    const QString a = Title("LS-A Space Peak Loads Summary");
    const QString b = Title("PS-E Energy End-Use Summary for all");
    const QString f = Title("SS-F Zone Demand Summary for");
    // The last two arguments of Page mark a design day and a continued page; continued pages count
    // neither for the reports nor for the components. The two cases on a last heading differ by
    // its final line feed alone: GetLine gives nothing for a line without a terminator, so the
    // scan stops before that heading and its title is missing from the list.
    const ListCase cases[] = {
        {"the first page's heading is listed", Listing({Page(a, "", false, false)}), {a}, a, {}},
        {"a report whose every page is continued is not listed",
         Listing({Page(a, ""), Page(b, "Elec", false, true), Page(b, "Elec", false, true)}), {a}, b, {}},
        {"titles differing in letter case appear once",
         Listing({Page(Title("SS-A System Loads"), "X"), Page(Title("SS-A SYSTEM LOADS"), "Y")}),
         {Title("SS-A System Loads")}, Title("SS-A System Loads"), {}},
        {"one qualifying heading: no components offered", Listing({Page(f, "South-Z"), Page(f, "South-Z", false, true)}),
         {f}, f, {}},
        {"a repeated heading gives equal entries",
         Listing({Page(f, "South-Z"), Page(f, "South-Z"), Page(f, "East-Z")}), {f}, f, {"South-Z", "South-Z", "East-Z"}},
        {"blank names and design days",
         Listing({Page(a, "", true), Page(a, ""), Page(a, "Office", true), Page(a, "Office")}), {a}, a,
         {"Design Day Report", "Standard Report", "Office (design day)", "Office"}},
        {"sorted without regard to letter case", Listing({Page(f, "Z"), Page(Title("beps"), ""), Page(a, "")}),
         {Title("beps"), a, f}, f, {}},
        {"a heading that is the last complete line adds its title",
         Page(a, "") + "\n\f" + HeadingLine(b, "", false) + "\n", {a, b}, b, {}},
        {"an unterminated last line ends the scan", Page(a, "") + "\n\f" + HeadingLine(b, "", false), {a}, b, {}},
        {"no headings", QStringLiteral("plain text\nno reports\n"), {}, QString(), {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportBoxEntries(ScanReportTitles(c.text)), c.reports);
        // Without a title there is nothing to look up, so the case checks the report list alone.
        if (c.title.isEmpty()) continue;
        QStringList components = ScanComponentEntries(c.text, c.title);
        if (components.size() < 2) components.clear();  // the box offers none
        EXPECT_EQ(components, c.components);
    }
}

TEST(Index, ComponentKeysAndChosenReport) {
    // A key fills the 44 columns after the title: 32 for the name, two blanks and the ten of
    // "DESIGN DAY", or the name padded over all 44. A blank name on a design day therefore gives
    // 34 blanks before the words. An empty entry gives an empty key, which leaves the title alone
    // to be searched for.
    const struct {
        QString entry, key;
    } keys[] = {
        {"Design Day Report", QString(34, ' ') + "DESIGN DAY"},
        {"Standard Report", QString(44, ' ')},
        {"South-Z (design day)", QStringLiteral("South-Z").leftJustified(32) + "  DESIGN DAY"},
        {"South-Z", QStringLiteral("South-Z").leftJustified(44)},
        {" (design day)", QStringLiteral(" (design day)").leftJustified(44)},  // not longer than the ending
        {"", ""},
    };
    for (const auto& k : keys) EXPECT_EQ(ComponentKey(k.entry), k.key) << k.entry.toStdString();
    // Every key reproduces columns 8-87 of its heading.
    const QString f = Title("SS-F Zone Demand Summary for");
    // The title takes 36 columns and the key 44, together the 80 compared here; the first eight
    // columns of the heading line are "REPORT- ". A change to either width breaks the search for
    // headings, since it compares this text as a whole.
    for (const auto& [name, dd, entry] : {std::tuple{"", true, "Design Day Report"}, {"", false, "Standard Report"},
                                          {"South-Z", true, "South-Z (design day)"}, {"South-Z", false, "South-Z"}})
        EXPECT_EQ(f + ComponentKey(entry), HeadingLine(f, name, dd).mid(8, 80)) << entry;

    // Two entries share the code LS-M, so that the search must show it takes the first of them.
    const QStringList entries = {Title("BEPS Building"), Title("LS-A Space"), Title("LS-M Monthly hourly"),
                                 Title("LS-M second")};
    EXPECT_EQ(FindChosenReport(entries, "LS-M"), 2);
    // Entry 0 is also the answer when nothing matches, so a result of 0 does not tell a match from
    // a miss.
    EXPECT_EQ(FindChosenReport(entries, "ls-m"), 0);   // case-sensitive
    EXPECT_EQ(FindChosenReport(entries, "LS-"), 0);    // only a four-character code matches
    EXPECT_EQ(FindChosenReport(entries, "LS-MX"), 0);
    // The prefix "_SRR_" has five characters and a report code four, so exactly nine characters
    // ask for highlighting. The ten of "_SRR_LS-MM" are taken as a code, which then matches no
    // report.
    EXPECT_EQ(ParseReportChoice("_SRR_LS-M").code, "LS-M");
    EXPECT_TRUE(ParseReportChoice("_SRR_LS-M").highlight);
    EXPECT_EQ(ParseReportChoice("LS-M").code, "LS-M");
    EXPECT_FALSE(ParseReportChoice("LS-M").highlight);
    EXPECT_EQ(ParseReportChoice("_SRR_LS-MM").code, "_SRR_LS-MM");  // not 9 characters: used whole
    EXPECT_FALSE(ParseReportChoice("_SRR_LS-MM").highlight);
}

TEST(Index, CommandLineChoice) {
    // The switch may stand before or after the choice and in either letter case, and it does no
    // more than put "_SRR_" in front of it. With a file but no choice there is nothing to mark, so
    // the choice stays empty. Arguments after the second plain one are ignored.
    const struct {
        QStringList arguments;
        const char* file;
        const char* choice;
    } cases[] = {
        {{"/r/office.SIM", "LS-M", "-srr"}, "/r/office.SIM", "_SRR_LS-M"},
        {{"/r/office.SIM", "-SRR", "LS-M"}, "/r/office.SIM", "_SRR_LS-M"},
        {{"/r/office.SIM", "SS-F"}, "/r/office.SIM", "SS-F"},
        {{"-nosplash", "/r/office.SIM", "SS-F", "extra"}, "/r/office.SIM", "SS-F"},
        {{"-srr", "/r/office.SIM"}, "/r/office.SIM", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.file, c.file) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.choice, c.choice) << c.arguments.join(' ').toStdString();
    }
}

// ---- Highlighting -------------------------------------------------------------

TEST(Index, HourColoursAndLabels) {
    // The values sit on both sides of each bound: up to 0, 1 to 24, 25 to 49, and 50 upwards.
    // Moving a bound by one makes a row fail.
    const struct {
        long value;
        QColor text, background;
    } colours[] = {
        {-3, {255, 255, 255}, {0, 51, 102}},  {0, {255, 255, 255}, {0, 51, 102}},   {1, {255, 255, 255}, {0, 102, 204}},
        {24, {255, 255, 255}, {0, 102, 204}}, {25, {255, 255, 255}, {51, 153, 239}}, {49, {255, 255, 255}, {51, 153, 239}},
        {50, {0, 0, 255}, {255, 255, 255}},   {999, {0, 0, 255}, {255, 255, 255}},
    };
    for (const auto& c : colours) {
        QColor text, background;
        HourFieldColours(c.value, text, background);
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_EQ(background, c.background) << c.value;
    }
    // Hours 12 to 23 get a P, and 24 is midnight again with an A. From 13 on, 12 is taken off: 13
    // gives 1 and so "01P", 24 gives 12 and so "12A". Hour 0 is not turned into 12.
    const std::pair<long, const char*> labels[] = {{1, "01A"}, {9, "09A"}, {11, "11A"}, {12, "12P"},
                                                   {13, "01P"}, {23, "11P"}, {24, "12A"}, {0, "00A"}};
    for (const auto& [hour, label] : labels) EXPECT_EQ(HourLabel(hour), label) << hour;
}

// The plan holds offsets into the plain text and changes nothing itself, so it can be checked here
// without a window. The test of the view below checks the same positions in the document.
TEST(Index, HighlightPlanOfAnHourlyTable) {
    const QString text = HourlyListing();
    const HighlightPlan plan = HighlightReport(text, "LS-M");
    // Page 2: twelve rows of 24 fields and one header; page 3: two rows, then a
    // short row ends the page (the row after it is not coloured).
    EXPECT_EQ(plan.spans.size(), 12u * 24 + 2 * 24);
    EXPECT_EQ(plan.labels.size(), 24u + 24u);
    for (const HighlightSpan& span : plan.spans) {
        EXPECT_EQ(span.length, 5);
        const QString field = text.mid(span.start, 5);
        QColor t, b;
        // The expected colours are worked out from the number that the span covers, so a span
        // shifted by a column would tend to read another number and fail. The blanks around the
        // number must go before it is converted.
        HourFieldColours(field.trimmed().toLong(), t, b);
        EXPECT_EQ(span.background, b) << field.toStdString();
        EXPECT_EQ(span.text, t);
    }
    // The header's hour numbers sit at columns 2 + 5k and become clock labels.
    const int header = text.indexOf("MONTH");
    ASSERT_GT(header, 0);
    // The labels are in hour order, so labels[k - 1] belongs to hour k: hour 1 is at 2 + 5 = 7 and
    // hour 24 at 2 + 120 = 122.
    EXPECT_EQ(plan.labels[0].start, header + 7);
    EXPECT_EQ(plan.labels[0].label, "01A");
    EXPECT_EQ(plan.labels[10].label, "11A");
    EXPECT_EQ(plan.labels[11].label, "12P");
    EXPECT_EQ(plan.labels[12].label, "01P");
    EXPECT_EQ(plan.labels[23].label, "12A");
    EXPECT_EQ(plan.labels[23].start, header + 2 + 5 * 24);
    // The first JAN row's fields.
    const int jan = text.indexOf("JAN");
    // Field k of a row starts at 1 + 5k, one column before the place of a label: 6 for the first
    // and 1 + 120 = 121 for the last.
    EXPECT_EQ(plan.spans[0].start, jan + 6);
    EXPECT_EQ(plan.spans[23].start, jan + 121);
    // Another code colours nothing.
    EXPECT_TRUE(HighlightReport(text, "LS-A").spans.empty());
}

// ---- The view: lists, jumps, highlighting --------------------------------------

std::unique_ptr<CTbvMainFrame> OpenChoiceFrame(const QString& path, const QString& choice = QString(),
                                         QString* pending = nullptr) {
    App();
    FrameServices services;
    // The two services keep a pointer to this string after the function has returned, so it must
    // not be an ordinary local. It is shared between calls: a later call without its own store
    // overwrites the choice.
    static QString held;
    held = choice;
    // A string passed by the caller must outlive the frame, whose services point to it. The tests
    // declare it before the frame, so it is destroyed after it.
    QString* store = pending ? pending : &held;
    *store = choice;
    services.pendingChoice = [store] { return *store; };
    services.clearPendingChoice = [store] { store->clear(); };
    return tabulotest::OpenFrame(path, std::move(services));
}

QString WriteFixture(const std::string& name, const QString& text) {
    const fs::path folder = TestFolder("tabulo_index");
    fs::create_directories(folder);
    const fs::path path = folder / name;
    // Binary mode keeps carriage returns and form feeds as they are. The form feed put in front
    // does not count as listing text: the highlighting test finds the view's text as long as the
    // one passed in. The stream is a temporary and closes at the end of the statement, so the file
    // is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << "\f" << text.toStdString();
    return QString::fromStdString(path.string());
}

// The top of the heading line in twips and its block.
long HeadingTop(CSimOutputView* view, int textLine) {
    const QTextBlock block = view->document()->findBlock(view->ToDocumentPosition(textLine));
    const double top = view->document()->documentLayout()->blockBoundingRect(block).top();
    // The layout measures in pixels and the view in twips, 1440 to the inch. At 96 dpi and 100
    // percent a top of 48 pixels gives 48 / (96 / 1440) = 720 twips; at 200 percent the same 48
    // pixels give 360.
    return std::lround(top / (view->viewport()->logicalDpiY() / 1440.0 * view->ZoomPercent() / 100.0));
}

// Eight pages make three reports: LS-A with one heading that is not continued, SS-F with four
// components, one of them repeated, and BEPS with a single page. The steps build on each other, as
// each jump starts from the selection and scroll position left by the one before.
TEST(IndexView, ListsAndJumpsOnAFixture) {
    const QString f = Title("SS-F Zone Demand Summary for");
    const QString a = Title("LS-A Space Peak Loads Summary");
    std::vector<QString> pages;
    // Only the first of the three pages is not continued, so LS-A has a single qualifying heading.
    for (int i = 0; i < 3; ++i) pages.push_back(Page(a, "", false, i > 0));
    for (const char* zone : {"South-Z", "East-Z", "South-Z"}) pages.push_back(Page(f, zone));
    pages.push_back(Page(f, "North-Z", true));
    pages.push_back(Page(Title("BEPS Building Energy Performance"), ""));
    const QString path = WriteFixture("zones.sim", Listing(pages));
    auto frame = OpenChoiceFrame(path);
    CSimOutputView* view = frame->View();
    QComboBox* reports = frame->ReportCombo();
    QComboBox* components = frame->ComponentCombo();
    ASSERT_EQ(reports->count(), 3);
    EXPECT_TRUE(reports->isEnabled());
    reports->setCurrentIndex(1);  // BEPS, LS-A, SS-F
    // The test calls the rebuild itself, so the checks do not depend on which signal the box sends
    // for a change made by code.
    view->BuildComponentList();
    EXPECT_EQ(reports->currentText(), a);
    // One qualifying heading: no components, the jump goes to the title.
    EXPECT_EQ(components->count(), 0);
    EXPECT_FALSE(components->isEnabled());
    const QString text = view->ListingText();
    // The target lies 1440 twips, one inch, above the heading, so that the heading does not stick
    // to the top edge.
    EXPECT_EQ(view->HeadingScrollTarget(), HeadingTop(view, FindHeadingLine(text, a, "")) - 1440);
    EXPECT_EQ(frame->OnIsReady(), 1);

    // Choosing the other report fills its components (repeats kept) and jumps.
    reports->setCurrentIndex(2);
    view->BuildComponentList();
    ASSERT_EQ(components->count(), 4);
    EXPECT_TRUE(components->isEnabled());
    EXPECT_EQ(components->itemText(0), "South-Z");
    EXPECT_EQ(components->itemText(2), "South-Z");
    EXPECT_EQ(components->itemText(3), "North-Z (design day)");
    const int southLine = FindHeadingLine(text, f, ComponentKey("South-Z"));
    // Equal entries give equal keys, and the search stops at the first heading that fits; the
    // second South-Z page cannot be reached through the box.
    for (int index : {0, 2}) {  // both South-Z entries jump to the first
        components->setCurrentIndex(index);
        view->JumpToSelection();
        EXPECT_EQ(view->HeadingScrollTarget(), HeadingTop(view, southLine) - 1440);
    }
    components->setCurrentIndex(3);
    view->JumpToSelection();
    const long design = HeadingTop(view, FindHeadingLine(text, f, ComponentKey("North-Z (design day)"))) - 1440;
    EXPECT_EQ(view->HeadingScrollTarget(), design);
    // The target is exact, but the position comes back from a scroll bar that moves in whole
    // pixels. One pixel is 15 twips at 96 dpi and 100 percent, hence the margin.
    EXPECT_NEAR(double(view->ScrollPositionTwips()), double(design), 20.0);
    EXPECT_TRUE(HeadingInView(view, HeadingLine(f, "North-Z", true)));

    // The timer re-applies the target three times; the ready answer lasts as long.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(frame->OnIsReady(), 1);
        // Scrolling away first shows that the tick itself brings the view back to the target.
        view->SetScrollPositionTwips(0);
        view->OnScrollTimer();
        EXPECT_NEAR(double(view->ScrollPositionTwips()), double(design), 20.0);
    }
    // The three ticks are used up, so the view no longer reports ready, and a fourth tick leaves
    // it at the top.
    EXPECT_EQ(frame->OnIsReady(), 0);
    view->SetScrollPositionTwips(0);
    view->OnScrollTimer();
    EXPECT_EQ(view->ScrollPositionTwips(), 0);

    // A key the text does not hold leaves the view where it is.
    components->addItem("Nowhere-Z");
    components->setCurrentIndex(components->count() - 1);
    view->SetScrollPositionTwips(3000);
    // The position is read back instead of taking 3000, which may have been rounded to a whole
    // pixel.
    const long before = view->ScrollPositionTwips();
    view->JumpToSelection();
    EXPECT_EQ(view->ScrollPositionTwips(), before);
    // A failed search must not start the timer's repeats either, or the view would move later.
    EXPECT_EQ(view->HeadingRetryCount(), 0);
    EXPECT_FALSE(view->document()->isModified());
}

// The choice is taken up while the listing opens: it selects the report and the component and,
// with its prefix, colours the table. Colours and labels are written into the document, yet they
// must leave it unmodified, with the cursor at the start and nothing selected.
TEST(IndexView, HighlightingThroughTheChoice) {
    const QString path = WriteFixture("hourly.sim", HourlyListing());
    QString pending;
    auto frame = OpenChoiceFrame(path, "_SRR_LS-M", &pending);
    CSimOutputView* view = frame->View();
    QComboBox* reports = frame->ReportCombo();
    QComboBox* components = frame->ComponentCombo();
    EXPECT_TRUE(reports->currentText().startsWith("LS-M"));
    // The first component that is not a design day's.
    ASSERT_EQ(components->count(), 3);
    EXPECT_EQ(components->currentText(), "Office");
    EXPECT_TRUE(pending.isEmpty());  // used by this listing
    EXPECT_FALSE(view->document()->isModified());
    EXPECT_EQ(view->textCursor().position(), 0);
    EXPECT_FALSE(view->textCursor().hasSelection());

    // Colours in the document, the text's length and labels.
    const QString original = HourlyListing();
    const QString shown = view->ListingText();
    // A label replaces three characters by three others, so offsets found in the text before
    // highlighting stay valid after it.
    EXPECT_EQ(shown.size(), original.size());
    const int header = shown.indexOf("MONTH");
    EXPECT_EQ(shown.mid(header + 7, 3), "01A");
    EXPECT_EQ(shown.mid(header + 2 + 5 * 12, 3), "12P");
    EXPECT_EQ(shown.mid(header + 2 + 5 * 24, 3), "12A");
    auto formatAt = [&](int textPosition) {
        QTextCursor cursor(view->document());
        // A cursor reports the format of the character before it, so it is set one place behind
        // the character asked for.
        cursor.setPosition(view->ToDocumentPosition(textPosition) + 1);
        return cursor.charFormat();
    };
    const int jan = shown.indexOf("JAN");
    for (int k = 1; k <= 24; ++k) {
        const int field = jan + 1 + 5 * k;
        QColor t, b;
        HourFieldColours(shown.mid(field, 5).trimmed().toLong(), t, b);
        EXPECT_EQ(formatAt(field).background().color(), b) << k;
        EXPECT_EQ(formatAt(field).foreground().color(), t) << k;
    }
    // The row after the short row of page 3 keeps its plain look.
    const int after = shown.indexOf("OCT", shown.indexOf("SHORT"));
    ASSERT_GT(after, 0);
    EXPECT_EQ(formatAt(after + 6).background().style(), Qt::NoBrush);
    const fs::path grabs = fs::path(TABULO_WORK_DIR).parent_path() / "bin" / "grabs" / "tabulo";
    fs::create_directories(grabs);
    // The picture is made for looking at; nothing compares it, and a failed save does not fail the
    // test.
    view->SetScrollPositionTwips(view->PageStartTwips(1));
    QTest::qWait(50);
    frame->grab().save(QString::fromStdString((grabs / "hourly-highlighted.png").string()));

    // "LS-M" alone only selects; another length selects entry 0; none highlights.
    for (const auto& [choice, index] : {std::pair{"LS-M", -1}, {"_SRR_LS-MX", 0}, {"_SRR_LS", 0}}) {
        auto plain = OpenChoiceFrame(path, choice);
        if (index < 0) EXPECT_TRUE(plain->ReportCombo()->currentText().startsWith("LS-M")) << choice;
        else EXPECT_EQ(plain->ReportCombo()->currentIndex(), index) << choice;
        const QString text = plain->View()->ListingText();
        // The header still shows the plain hour number where highlighting would have written
        // "01A".
        EXPECT_EQ(text.mid(text.indexOf("MONTH") + 7, 3), "  1") << choice;
        QTextCursor cursor(plain->View()->document());
        // JAN + 7 is one place behind the start of the first field at JAN + 6, for the same reason
        // as in formatAt.
        cursor.setPosition(plain->View()->ToDocumentPosition(text.indexOf("JAN") + 7));
        EXPECT_EQ(cursor.charFormat().background().style(), Qt::NoBrush) << choice;
    }

    // A listing without reports keeps the choice for the next one.
    const QString none = WriteFixture("none.sim", "no reports here\n");
    QString kept;
    auto empty = OpenChoiceFrame(none, "_SRR_LS-M", &kept);
    // The choice is cleared only once a listing has reports to use it on; clearing it earlier
    // would lose it for the listing that follows.
    EXPECT_EQ(kept, "_SRR_LS-M");
    EXPECT_FALSE(empty->ReportCombo()->isEnabled());
}

// ---- The office's real listing ----------------------------------------------------

TEST(IndexView, OfficeListingAgainstAnIndependentReader) {
    const fs::path listing = RunOffice(TestFolder("tabulo_index_office"));
    ASSERT_FALSE(listing.empty());
    QProcess reader;
    // The script reads the file by itself, without the program's scanning code, so an error in
    // that code cannot hide in both results. The title is passed with its blanks, at the full 36
    // columns of a heading.
    reader.start(QStringLiteral(TABULO_PYTHON),
                 {QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/read_report_index.py"),
                  QString::fromStdString(listing.string()), QStringLiteral("SS-F Zone Demand Summary for        ")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList expectedReports, expectedZones;
    for (const QString& line : lines) {
        // Each output line has a prefix that is cut off here: seven characters for "report|" and
        // ten for "component|".
        if (line.startsWith("report|")) expectedReports.push_back(line.mid(7));
        if (line.startsWith("component|")) expectedZones.push_back(line.mid(10));
    }
    ASSERT_FALSE(expectedReports.isEmpty()) << reader.readAllStandardError().toStdString();
    // Components keep the order of the listing, unlike the reports, which are sorted: South-Z
    // comes before East-Z.
    EXPECT_EQ(expectedZones, (QStringList{"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"}));

    auto frame = OpenChoiceFrame(QString::fromStdString(listing.string()));
    CSimOutputView* view = frame->View();
    QComboBox* reports = frame->ReportCombo();
    QComboBox* components = frame->ComponentCombo();
    QStringList shown;
    for (int i = 0; i < reports->count(); ++i) shown.push_back(reports->itemText(i));
    EXPECT_EQ(shown, expectedReports);
    for (const char* code : {"LS-A", "LS-D", "SS-A", "SS-F", "SS-K", "BEPS", "PS-E", "PS-F", "ES-E"})
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.startsWith(code); }))
            << code;

    // Every report and every component: the jump shows its heading line.
    for (int r = 0; r < reports->count(); ++r) {
        reports->setCurrentIndex(r);
        view->BuildComponentList();
        const QString title = reports->currentText();
        if (title.startsWith("SS-F")) {
            QStringList zones;
            for (int c = 0; c < components->count(); ++c) zones.push_back(components->itemText(c));
            EXPECT_EQ(zones, expectedZones);
        }
        // A report without components still gets one pass, which checks the jump to its title made
        // by BuildComponentList.
        const int count = std::max(1, components->count());
        for (int c = 0; c < count; ++c) {
            if (components->count() > 0) {
                components->setCurrentIndex(c);
                view->JumpToSelection();
            }
            // Without components the key is empty, and the heading is looked for by its title
            // alone.
            const QString key = ComponentKey(components->count() > 0 ? components->currentText() : QString());
            EXPECT_TRUE(HeadingInView(view, "REPORT- " + title + key))
                << title.toStdString() << " / " << key.trimmed().toStdString();
        }
    }
}

}  // namespace
