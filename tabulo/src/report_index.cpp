/*
 * Finds the reports in a paged text listing and works out where to jump, what to colour and which
 * page to print. The scans walk the text through GetLine, add each line's size to get the next
 * start, and stop at an empty line view. ScanReportTitles feeds ReportBoxEntries,
 * ScanComponentEntries lists the components of one title, and ComponentKey turns a chosen entry
 * back into heading text for FindHeadingLine. HighlightReport changes nothing itself but returns
 * positions in the text it was given. No state is kept between calls.
 */
#include "tabulo/report_index.h"

#include <algorithm>

namespace tabulo {

namespace {

const QString kHeadingMark = QStringLiteral("REPORT- ");
const QString kContinued = QStringLiteral("(CONTINUED)");
const QString kDesignDay = QStringLiteral("DESIGN DAY");
// ScanComponentEntries appends this ending and ComponentKey strips it again, so both depend on the
// same text, leading blank included.
const QString kDesignDayEnding = QStringLiteral(" (design day)");
const QString kStandardReport = QStringLiteral("Standard Report");
const QString kDesignDayReport = QStringLiteral("Design Day Report");

// The line without its line feed, form feed and carriage return.
QStringView Content(QStringView line) {
    int n = line.size();
    while (n > 0 && (line[n - 1] == QChar('\n') || line[n - 1] == QChar('\f') || line[n - 1] == QChar('\r'))) --n;
    return line.left(n);
}

// Columns [column, column + width) of the line's content, cut at its end.
QStringView Columns(QStringView line, int column, int width) {
    const QStringView content = Content(line);
    // A column at or past the end of the content gives an empty view, so a short heading line
    // yields an empty field.
    if (column >= content.size()) return {};
    return content.mid(column, std::min(width, static_cast<int>(content.size()) - column));
}

QString RightTrimmed(QStringView text) {
    int n = text.size();
    while (n > 0 && text[n - 1].isSpace()) --n;
    return text.left(n).toString();
}

// A decimal integer as the C library's atoi reads it (leading blanks, a
// sign, digits up to the first other character), held within +/- 10^9.
long ReadInteger(QStringView line, int column) {
    int i = column;
    const int n = line.size();
    while (i < n && (line[i] == QChar(' ') || line[i] == QChar('\t'))) ++i;
    bool negative = false;
    if (i < n && (line[i] == QChar('-') || line[i] == QChar('+'))) negative = line[i++] == QChar('-');
    long value = 0;
    for (; i < n && line[i] >= QChar('0') && line[i] <= QChar('9'); ++i)
        value = std::min(1000000000L, value * 10 + (line[i].unicode() - '0'));
    return negative ? -value : value;
}

// Three upper-case letters at the very start decide; a MONTH header row matches none of them, so
// HighlightReportPage can tell the two row kinds apart.
bool IsMonthRow(QStringView line) {
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (const char* month : kMonths)
        if (line.startsWith(QLatin1String(month))) return true;
    return false;
}

}  // namespace

// The view includes its line end. From "A\n\fB\n", start 0 gives "A\n\f" and start 3 gives "B\n".
// A tail with neither line feed nor form feed gives an empty view, as does a start out of range.
QStringView GetLine(QStringView text, int start) {
    const int n = text.size();
    if (start < 0 || start >= n) return {};
    // Every scan of a listing walks it line by line through here: the line
    // end is found by the library's search (the first LF, then a form feed
    // before it), not character by character.
    const QStringView rest = text.mid(start);
    const int lf = static_cast<int>(rest.indexOf(QChar('\n')));
    const int ff = static_cast<int>((lf < 0 ? rest : rest.left(lf)).indexOf(QChar('\f')));
    if (ff >= 0) return text.mid(start, ff + 1);
    if (lf < 0) return {};
    const int i = start + lf;
    // A form feed right after the line feed is taken into the same line, so that EndsPage sees it
    // on the line that closes the page.
    const int end = (i + 1 < n && text[i + 1] == QChar('\f')) ? i + 2 : i + 1;
    return text.mid(start, end - start);
}

bool EndsPage(QStringView line) { return !line.isEmpty() && line.back() == QChar('\f'); }

bool IsHeadingLine(QStringView line) { return line.startsWith(kHeadingMark); }

// Trailing blanks stay in the title, because FindHeadingLine joins title and key and the padding
// has to line up with the heading.
QString HeadingTitle(QStringView line) { return Columns(line, kTitleColumn, kTitleWidth).toString(); }

// Trimming turns a blank component field into an empty name, which ScanComponentEntries shows as
// one of the two standard entries.
QString HeadingComponent(QStringView line) { return RightTrimmed(Columns(line, kComponentColumn, kComponentWidth)); }

bool HeadingIsDesignDay(QStringView line) { return Columns(line, kDesignDayColumn, 10) == kDesignDay; }

QStringList ScanReportTitles(QStringView text) {
    QStringList titles;
    const int n = text.size();
    int p = 0;
    while (p < n) {
        // From a page start, the first heading (on this page or a later one).
        QStringView heading;
        for (;;) {
            const QStringView line = GetLine(text, p);
            if (line.isEmpty()) return titles;
            p += line.size();
            if (IsHeadingLine(line)) {
                heading = line;
                break;
            }
        }
        // The line below the heading tells whether the page continues a report, in which case it
        // adds no title. A heading with no line below it still counts, since the empty view holds
        // no mark.
        const QStringView next = GetLine(text, p);
        p += next.size();
        if (!next.contains(kContinued)) titles.push_back(HeadingTitle(heading));
        if (next.isEmpty()) break;
        // The rest of the page: only the first heading after a page start counts.
        if (EndsPage(next) || EndsPage(heading)) continue;
        for (;;) {
            const QStringView line = GetLine(text, p);
            if (line.isEmpty()) return titles;
            p += line.size();
            if (EndsPage(line)) break;
        }
    }
    return titles;
}

QStringList ReportBoxEntries(const QStringList& titles) {
    QStringList entries;
    for (const QString& title : titles) {
        const bool held = std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
            return entry.compare(title, Qt::CaseInsensitive) == 0;
        });
        if (!held) entries.push_back(title);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

// The code must be exactly kCodeWidth long to match. The fallback 0 selects the first entry, so
// callers can't tell it from a match there.
int FindChosenReport(const QStringList& entries, const QString& code) {
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].size() >= kCodeWidth && QStringView(entries[i]).left(kCodeWidth) == code) return i;
    return 0;
}

QStringList ScanComponentEntries(QStringView text, const QString& title, int* firstNonDesignDay) {
    QStringList entries;
    int firstPlain = -1;
    int p = 0;
    for (;;) {
        const QStringView line = GetLine(text, p);
        if (line.isEmpty()) break;
        p += line.size();
        if (!IsHeadingLine(line) || HeadingTitle(line) != title) continue;
        const QStringView next = GetLine(text, p);
        p += next.size();
        // The line below must be longer than 112 characters, line end included, and the mark is
        // looked for exactly at column 110, whereas ScanReportTitles accepts it anywhere in that
        // line.
        if (next.size() <= 112 || next.mid(110, 11) == kContinued) continue;
        const QString name = HeadingComponent(line);
        const bool designDay = HeadingIsDesignDay(line);
        QString entry;
        if (name.isEmpty()) entry = designDay ? kDesignDayReport : kStandardReport;
        else entry = designDay ? name + kDesignDayEnding : name;
        // Taken before the push, the size is the index this entry is about to get: with one design
        // day entry already listed, the first plain one records 1.
        if (!designDay && firstPlain < 0) firstPlain = entries.size();
        entries.push_back(entry);
    }
    if (firstNonDesignDay) *firstNonDesignDay = firstPlain < 0 ? 0 : firstPlain;
    return entries;
}

// Rebuilds the 44 heading columns after the title: 32 for the name, 2 blanks and the 10 of "DESIGN
// DAY". An empty entry gives an empty key, so the title alone is searched for.
QString ComponentKey(const QString& entry) {
    if (entry.isEmpty()) return QString();
    if (entry == kDesignDayReport) return kDesignDay.rightJustified(44, QChar(' '));
    if (entry == kStandardReport) return QString(44, QChar(' '));
    if (entry.size() > kDesignDayEnding.size() && entry.endsWith(kDesignDayEnding))
        return entry.left(entry.size() - kDesignDayEnding.size()).leftJustified(32, QChar(' ')) +
               QStringLiteral("  ") + kDesignDay;
    // Padding to the full 44 puts blanks where a design day heading has its mark, so a plain
    // "ZONE-1" does not match the design day heading of that name.
    return entry.leftJustified(44, QChar(' '));
}

int FindHeadingLine(QStringView text, const QString& title, const QString& key) {
    const QString wanted = title + key;
    // An empty search text would be found at position 0 and look like a hit.
    if (wanted.isEmpty()) return -1;
    const int at = text.indexOf(wanted);
    if (at < 0) return -1;
    // The start of the line that holds the match.
    int start = at;
    while (start > 0 && text[start - 1] != QChar('\n') && text[start - 1] != QChar('\f')) --start;
    return start;
}

ReportChoice ParseReportChoice(const QString& choice) {
    ReportChoice result;
    // Five characters of prefix and four of code make 9: "_SRR_ABCD" gives the code "ABCD" with
    // highlighting. Any other length is taken whole as the code, without highlighting.
    if (choice.size() == 9 && choice.startsWith(QStringLiteral("_SRR_"))) {
        result.code = choice.right(4);
        result.highlight = true;
    } else {
        result.code = choice;
    }
    return result;
}

// A field without digits reads as 0 and falls in the first band; 24 is still in the second, 25
// starts the third and 50 the last.
void HourFieldColours(long value, QColor& text, QColor& background) {
    if (value <= 0) {
        text = QColor(255, 255, 255);
        background = QColor(0, 51, 102);
    } else if (value <= 24) {
        text = QColor(255, 255, 255);
        background = QColor(0, 102, 204);
    } else if (value <= 49) {
        text = QColor(255, 255, 255);
        background = QColor(51, 153, 239);
    } else {
        text = QColor(0, 0, 255);
        background = QColor(255, 255, 255);
    }
}

QString HourLabel(long hour) {
    // The suffix follows the unreduced hour: 12 gives "12P", 13 gives "01P", and 24 is reduced to
    // 12 but gives "12A".
    const QString suffix = hour >= 12 && hour <= 23 ? QStringLiteral("P") : QStringLiteral("A");
    const long reduced = hour > 12 ? hour - 12 : hour;
    return (reduced < 10 ? QStringLiteral("0") : QString()) + QString::number(reduced) + suffix;
}

void HighlightReportPage(QStringView text, int start, int end, HighlightPlan& plan) {
    int p = start;
    while (p < end) {
        const QStringView line = GetLine(text, p);
        if (line.isEmpty()) return;
        const int lineStart = p;
        p += line.size();
        const int contentLength = Content(line).size();
        if (IsMonthRow(line)) {
            for (int k = 1; k <= 24; ++k) {
                if (line.size() < 5 + 5 * k) return;  // a short row ends this page
                const int column = 1 + 5 * k;
                // Field k starts at column 1 + 5k, so 6 for the first and 121 for the last. The
                // length is cut to the content, which keeps the line end uncoloured: with 125
                // characters of content the last span is 4 long.
                const int length = std::min(5, contentLength - column);
                if (length <= 0) return;
                HighlightSpan span;
                span.start = lineStart + column;
                span.length = length;
                HourFieldColours(ReadInteger(line, column), span.text, span.background);
                plan.spans.push_back(span);
            }
        } else if (line.startsWith(QLatin1String("MONTH"))) {
            for (int k = 1; k <= 24; ++k) {
                if (line.size() < 6 + 5 * k) return;
                const int column = 2 + 5 * k;
                // All three label characters must lie within the content, since the label replaces
                // them in place. Labels already planned stay when the page ends here.
                if (column + 3 > contentLength) return;
                const QString label = HourLabel(ReadInteger(line, column));
                // A number the three characters cannot hold stays as it is,
                // so no position of the text moves.
                if (label.size() == 3) plan.labels.push_back({lineStart + column, label});
            }
        }
    }
}

HighlightPlan HighlightReport(QStringView text, const QString& code) {
    HighlightPlan plan;
    const QStringView first = GetLine(text, 0);
    int p = first.size();
    if (first.isEmpty()) return plan;
    for (;;) {
        const QStringView line = GetLine(text, p);
        if (line.isEmpty()) break;
        p += line.size();
        if (!IsHeadingLine(line) || Columns(line, kTitleColumn, kCodeWidth) != code || EndsPage(line)) continue;
        // The region: the lines after the heading up to the page's last line.
        const int start = p;
        int end = p;
        for (;;) {
            const QStringView next = GetLine(text, end);
            if (next.isEmpty() || EndsPage(next)) break;
            end += next.size();
        }
        HighlightReportPage(text, start, end, plan);
        // Resuming at the region's end leaves the page's closing line to the outer loop and avoids
        // planning the same rows twice.
        p = end;
    }
    return plan;
}

QString CollectReportHeadingPage(QStringView text, const QString& title) {
    // Seeking gathers a page from its top, so a match returns the lines above the heading too. The
    // first heading decides: another title switches to Skipping until the page ends.
    enum class State { Seeking, Collecting, Skipping } state = State::Seeking;
    QString collected;
    int p = 0;
    for (;;) {
        const QStringView line = GetLine(text, p);
        // The last page may lack a form feed; what was collected of it is still returned, while
        // the other states give an empty string.
        if (line.isEmpty()) return state == State::Collecting ? collected : QString();
        p += line.size();
        const bool pageEnd = EndsPage(line);
        switch (state) {
        case State::Seeking:
            // EndsPage has shown the last character to be the form feed, so chopping one character
            // removes just that and keeps a line feed before it.
            collected += pageEnd ? line.chopped(1) : line;
            if (IsHeadingLine(line)) {
                if (HeadingTitle(line) == title) {
                    if (pageEnd) return collected;
                    state = State::Collecting;
                } else {
                    state = State::Skipping;
                }
            }
            break;
        case State::Collecting:
            if (pageEnd) {
                collected += line.chopped(1);
                return collected;
            }
            collected += line;
            break;
        case State::Skipping:
            break;
        }
        // A page that did not match is dropped here, so the next one starts with an empty
        // collection.
        if (pageEnd && state != State::Collecting) {
            collected.clear();
            state = State::Seeking;
        }
    }
}

}  // namespace tabulo
