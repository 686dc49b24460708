// Hand-written listings in the engine's page layout: a page's first line, a
// blank titles line, the heading "REPORT- " + 36 characters of title + 32 of
// component + "  DESIGN DAY" (or blanks), the 129-dash rule line (with
// "(CONTINUED)" at columns 110-120 on a continued page), then the body. The
// engine's carriage-control column is not part of the lines.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tabulotest {

inline QString Title(const QString& text) { return text.leftJustified(36, QChar(' '), true); }

inline QString HeadingLine(const QString& title, const QString& component, bool designDay) {
    return QStringLiteral("REPORT- ") + title + component.leftJustified(32, QChar(' '), true) + QStringLiteral("  ") +
           (designDay ? QStringLiteral("DESIGN DAY") : QString(10, QChar(' '))) +
           QStringLiteral("    WEATHER FILE- FIXTURE");
}

inline QString RuleLine(bool continued) {
    return continued ? QString(110, QChar('-')) + QStringLiteral("(CONTINUED)") + QString(8, QChar('-'))
                     : QString(129, QChar('-'));
}

// One page without its last line feed; `body` lines follow the rule line.
inline QString Page(const QString& title, const QString& component, bool designDay = false, bool continued = false,
                    const QStringList& body = {QStringLiteral("  BODY OF THE PAGE")}) {
    QString page = QStringLiteral("FIXTURE OFFICE                          HAND-WRITTEN PAGE\n\n") +
                   HeadingLine(title, component, designDay) + QChar('\n') + RuleLine(continued) + QChar('\n');
    page += QChar('\n') + body.join(QChar('\n'));
    return page;
}

// Pages joined as the view's text holds them: "\n\f" between pages, a last line feed.
inline QString Listing(const std::vector<QString>& pages) {
    QString text;
    for (std::size_t i = 0; i < pages.size(); ++i) text += (i ? QStringLiteral("\n\f") : QString()) + pages[i];
    return text + QChar('\n');
}

// The hour header: "MONTH", then the hours 1-24 right-aligned at columns 7-9 + 5(k-1).
inline QString HourHeader() {
    QString line = QStringLiteral("MONTH ");
    for (int k = 1; k <= 24; ++k) line += QStringLiteral(" %1 ").arg(k, 3);
    return line;
}

// A month row: the name and 24 five-character hour fields at columns 6-125.
inline QString HourRow(const QString& month, int seed) {
    static const int first[7] = {25, 50, 0, -3, 24, 49, 1};
    QString line = month + QStringLiteral("   ");
    for (int k = 1; k <= 24; ++k) {
        const int value = seed == 0 && k <= 7 ? first[k - 1] : (seed * 7 + k * 3) % 60 - 5;
        line += QStringLiteral("%1").arg(value, 5);
    }
    return line;
}

// Four pages: an LS-A page, the design day's full table of LS-M, a plain LS-M
// page whose third row is short (the row after it stays plain), and a plain
// LS-M page of another component without a table. A table page ends with a
// blank line, as the engine's pages do.
inline QString HourlyListing() {
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QString lsm = Title(QStringLiteral("LS-M Monthly Hourly Loads Profile"));
    QStringList full = {HourHeader()};
    for (int m = 0; m < 12; ++m) full.push_back(HourRow(kMonths[m], m));
    full.push_back(QString());  // the page's last line, which a region leaves out
    const QStringList cut = {HourHeader(), HourRow("JAN", 3), HourRow("FEB", 4), QStringLiteral("MARSHORT"),
                             HourRow("OCT", 5), QString()};
    return Listing({Page(Title(QStringLiteral("LS-A Space Peak Loads Summary")), QString()),
                    Page(lsm, QStringLiteral("Office"), true, false, full),
                    Page(lsm, QStringLiteral("Office"), false, false, cut),
                    Page(lsm, QStringLiteral("Core"), false, false)});
}

}  // namespace tabulotest
