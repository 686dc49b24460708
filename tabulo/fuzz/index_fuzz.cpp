// The report index over arbitrary bytes read as a listing: the report and
// component lists, the heading keys, the highlighting and the heading-page
// search. Every position they give lies inside the text, highlighting never
// changes a length or touches a line end, and a found heading line holds its key.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/targets.h"
#include "tabulo/listing.h"
#include "tabulo/report_index.h"

namespace fuzz {

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckPlan(const QString& text, const tabulo::HighlightPlan& plan) {
    for (const tabulo::HighlightSpan& span : plan.spans) {
        Check(span.start >= 0 && span.length > 0 && span.length <= 5 && span.start + span.length <= text.size());
        for (int i = span.start; i < span.start + span.length; ++i) Check(text[i] != QChar('\n') && text[i] != QChar('\f'));
    }
    for (const tabulo::HighlightLabel& label : plan.labels) {
        Check(label.label.size() == 3 && label.start >= 0 && label.start + 3 <= text.size());
        for (int i = label.start; i < label.start + 3; ++i) Check(text[i] != QChar('\n') && text[i] != QChar('\f'));
    }
}

}  // namespace

int FuzzTabuloListingIndex(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const tabulo::ListingText listing = tabulo::PrepareListing(tabulo::DecodeWindows1252(bytes));
    // The view's text: the pages with "\n\f" between them.
    const QString text = tabulo::SplitPages(listing.text).join(QStringLiteral("\n\f"));
    const QStringList entries = tabulo::ReportBoxEntries(tabulo::ScanReportTitles(text));
    int entry = 0;
    for (const QString& title : entries) {
        if (++entry > 8) break;
        int first = -1;
        const QStringList components = tabulo::ScanComponentEntries(text, title, &first);
        Check(first >= 0 && (components.isEmpty() ? first == 0 : first < components.size()));
        QStringList tried = components.mid(0, 8);
        tried.push_back(QString());  // the title alone
        for (const QString& component : tried) {
            const QString key = tabulo::ComponentKey(component);
            const int line = tabulo::FindHeadingLine(text, title, key);
            if (line < 0) continue;
            // The line starts at or before the first match, on the same line.
            const int match = text.indexOf(title + key);
            Check(line <= match);
            for (int i = line; i < match; ++i) Check(text[i] != QChar('\n') && text[i] != QChar('\f'));
        }
        CheckPlan(text, tabulo::HighlightReport(text, title.left(4)));
        Check(!tabulo::CollectReportHeadingPage(text, title).contains(QChar('\f')));
    }
    CheckPlan(text, tabulo::HighlightReport(text, QStringLiteral("LS-M")));
    (void)tabulo::FindChosenReport(entries, QStringLiteral("LS-M"));
    return 0;
}

}  // namespace fuzz
