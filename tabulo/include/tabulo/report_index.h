// The report index of a listing: plain functions over the listing's whole
// text (pages ended by a line feed and a form feed), used by the report view
// for its Report and Component boxes, the heading jumps, the highlighting of
// an hourly table and the search of a report's heading page for printing.
//
// Positions are offsets into that text. A line runs through the first line
// feed or form feed; a line feed followed by a form feed takes the form feed
// too. Text with no terminator left is no line (an empty result), so an
// unterminated last line ends every scan.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace tabulo {

// The heading line's fields (columns from 0): "REPORT- " at 0-7, the report
// title at 8-43 (its code at 8-11), the component at 44-75 and "DESIGN DAY" at 78-87.
constexpr int kTitleColumn = 8, kTitleWidth = 36;
constexpr int kCodeWidth = 4;
constexpr int kComponentColumn = 44, kComponentWidth = 32;
constexpr int kDesignDayColumn = 78;

// The line that starts at `start` (empty when no terminator is left).
QStringView GetLine(QStringView text, int start);
// True when the line ends with a form feed (the next line starts a page).
bool EndsPage(QStringView line);
// A line whose first eight characters are "REPORT- ".
bool IsHeadingLine(QStringView line);
// The title field of a heading line, taken whole (trailing blanks kept);
// a short line gives what it holds, never its line end.
QString HeadingTitle(QStringView line);
// The component field, right-trimmed, and whether the page is a design day's.
QString HeadingComponent(QStringView line);
bool HeadingIsDesignDay(QStringView line);

// The report titles in the order they are met: the first heading after each
// page start whose next line does not hold "(CONTINUED)".
QStringList ScanReportTitles(QStringView text);
// The Report box's entries: one per title, titles equal but for letter case
// kept once (the first met), sorted without regard to letter case.
QStringList ReportBoxEntries(const QStringList& titles);
// The entry of the chosen report: the first entry whose first four
// characters equal the code (case-sensitive); 0 when none does.
int FindChosenReport(const QStringList& entries, const QString& code);

// The Component box's entries for a title: one per heading of that title
// whose next line is longer than 112 characters and carries no
// "(CONTINUED)" at columns 110-120. `firstNonDesignDay` gets the index of
// the first entry that is not a design day's (0 when there is none).
QStringList ScanComponentEntries(QStringView text, const QString& title, int* firstNonDesignDay = nullptr);
// The text after the title that completes columns 8-87 of the heading the
// component entry names (empty for an empty entry).
QString ComponentKey(const QString& entry);
// The position of the line holding title + key (the first occurrence), or -1.
int FindHeadingLine(QStringView text, const QString& title, const QString& key);

// The report choice passed by the caller: "_SRR_" + a four-character code asks
// for highlighting.
struct ReportChoice {
    QString code;
    bool highlight = false;
};
ReportChoice ParseReportChoice(const QString& choice);

// What the highlighting does to the text: colour spans and equal-length
// replacements, positions in the text given to `HighlightReport`.
struct HighlightSpan {
    int start = 0, length = 0;
    QColor text, background;
};
struct HighlightLabel {
    int start = 0;
    QString label;   // always three characters, the length of what it replaces
};
struct HighlightPlan {
    std::vector<HighlightSpan> spans;
    std::vector<HighlightLabel> labels;
};
// The colours of an hour field's value.
void HourFieldColours(long value, QColor& text, QColor& background);
// The clock label of an hour number: 1 -> "01A", 12 -> "12P", 24 -> "12A".
QString HourLabel(long hour);
// Every region of the report with this code (the lines after each of its
// headings, to the end of that page) gets its hour rows coloured and its
// hour header relabelled.
HighlightPlan HighlightReport(QStringView text, const QString& code);
// One region [start, end) of the text.
void HighlightReportPage(QStringView text, int start, int end, HighlightPlan& plan);

// The listing page that carries the report's first heading, as printed by
// Print Report: the page's lines through the end of the page (its form feed
// dropped); empty when no page's first heading has this title. Every page is
// searched, the first one too.
QString CollectReportHeadingPage(QStringView text, const QString& title);

}  // namespace tabulo
