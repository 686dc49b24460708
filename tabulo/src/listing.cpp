/*
 * Turns the bytes of a listing on disk into text cut into pages, and finds the report heading of
 * each page. One path takes raw bytes straight to a ListingDocument, which drops the form feeds
 * and records where every page starts. The other decodes the bytes to a string, normalises it with
 * the form feeds kept, and splits it at them. Both read a form feed as a page boundary, and CR LF,
 * a lone CR and a lone LF as one line break. The pages of either path can go to the heading
 * search, which takes views or strings.
 */
#include "tabulo/listing.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace tabulo {

// On failure, an empty path included, `time` keeps its old value, so callers must test the result.
// The nanoseconds tell apart two writes within the same second.
bool ReadFileTime(const QString& path, FileTime& time) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    time.seconds = info.st_mtim.tv_sec;
    time.nanoseconds = info.st_mtim.tv_nsec;
    return true;
}

// On failure `bytes` is empty and `error` holds the message; on success `error` is left as it was.
bool ReadFileBytes(const QString& path, std::string& bytes, QString& error) {
    bytes.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot be opened for reading").arg(path);
        return false;
    }
    // The size only reserves memory. The loop reads until a read returns 0, so a file that grows
    // meanwhile or reports size 0 is still read to its end.
    const qint64 size = file.size();
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            // The message is built before the clear, because it takes the failing offset from the
            // bytes gathered so far.
            error = QStringLiteral("%1: read failed at byte %2").arg(path).arg(bytes.size());
            bytes.clear();
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

namespace {

// A byte of the code page as a character: 0x80-0x9F through the table (the
// five undefined bytes keep their own code points), NUL as U+FFFD.
struct Windows1252 {
    char16_t map[256];
    Windows1252() {
        static const char16_t kHigh[32] = {
            0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
            0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
        for (int b = 0; b < 256; ++b) map[b] = static_cast<char16_t>(b);
        for (int b = 0x80; b < 0xA0; ++b)
            if (kHigh[b - 0x80] != 0) map[b] = kHigh[b - 0x80];
        // Must follow the identity loop, which maps NUL to itself.
        map[0] = 0xFFFD;
    }
};

// Built once, at the first call; C++ makes the initialisation of a local static safe between
// threads.
const Windows1252& CodePage() {
    static const Windows1252 table;
    return table;
}

}  // namespace

QString DecodeWindows1252(const std::string& bytes) {
    const char16_t* map = CodePage().map;
    QString text(static_cast<int>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The cast matters where char is signed: byte 0x80 would otherwise index the table at -128.
    for (const char c : bytes) *out++ = QChar(map[static_cast<unsigned char>(c)]);
    return text;
}

// The two vectors stay in step, one entry per page: the page's first line and first character in
// `text`. For example "A\n\fB" gives the text "A\nB", pageLines {0, 1} and pageChars {0, 2}.
ListingDocument MakeListingDocument(const std::string& bytes) {
    ListingDocument result;
    result.pageLines.push_back(0);
    result.pageChars.push_back(0);
    const char16_t* map = CodePage().map;
    const std::size_t n = bytes.size();
    // Every byte gives one character at most: a line end of two bytes gives
    // one, a form feed the line break before it or nothing.
    QString out(static_cast<int>(n), Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* o = begin;
    int lines = 0;
    bool afterFormFeed = false;  // the last character read was a form feed
    std::size_t i = 0;
    // A form feed at the very start would otherwise open the listing with an empty page.
    if (n > 0 && bytes[0] == '\f') {
        result.removedLeadingFormFeed = true;
        i = 1;
    }
    for (; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\f') {
            // A page ends with the line break before the form feed (made when
            // its last line has none); an empty page is one line break.
            if (o == begin || o[-1] != QChar('\n') || afterFormFeed) {
                *o++ = QChar('\n');
                ++lines;
            }
            result.pageLines.push_back(lines);
            result.pageChars.push_back(static_cast<int>(o - begin));
            afterFormFeed = true;
            continue;
        }
        afterFormFeed = false;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            *o++ = QChar('\n');
            ++lines;
        } else {
            *o++ = QChar(map[static_cast<unsigned char>(c)]);
        }
    }
    out.truncate(static_cast<int>(o - begin));
    result.text = std::move(out);
    return result;
}

// The views point into `text` and hold no copy, so they are valid only while this document's text
// lives unchanged. With "A\nB" and starts {0, 2}, the first page is characters 0 to 1, "A", and
// the second is "B".
std::vector<QStringView> ListingDocument::Pages() const {
    std::vector<QStringView> pages;
    const QStringView all(text);
    for (std::size_t p = 0; p < pageChars.size(); ++p) {
        // Each page but the last ends before the line break that leads to the next.
        const int start = pageChars[p];
        const int end = p + 1 < pageChars.size() ? pageChars[p + 1] - 1 : static_cast<int>(text.size());
        pages.push_back(all.mid(start, std::max(0, end - start)));
    }
    return pages;
}

// Unlike MakeListingDocument, this keeps the form feeds in the text, each after the first
// character preceded by a line break: "A\fB" becomes "A\n\fB".
ListingText PrepareListing(const QString& raw) {
    ListingText result;
    const int n = raw.size();
    // Every character gives one at most, a form feed after a line's text two
    // (the line end before it): written straight into the buffer.
    QString out(n + raw.count(QChar('\f')) + 1, Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* o = begin;
    const QChar* in = raw.constData();
    int i = 0;
    if (n > 0 && in[0] == QChar('\f')) {
        result.removedLeadingFormFeed = true;
        i = 1;
    }
    for (; i < n; ++i) {
        const QChar c = in[i];
        if (c == QChar('\r')) {
            *o++ = QChar('\n');
            if (i + 1 < n && in[i + 1] == QChar('\n')) ++i;
        } else if (c == QChar('\f')) {
            if (o != begin && o[-1] != QChar('\n')) *o++ = QChar('\n');
            *o++ = c;
        } else {
            *o++ = c;
        }
    }
    out.truncate(static_cast<int>(o - begin));
    // Truncating keeps the buffer's capacity, so the spare room is given back here.
    out.squeeze();
    result.text = std::move(out);
    return result;
}

QStringList SplitPages(const QString& text) {
    QStringList pages = text.split(QChar('\f'));
    // Only the one break before the form feed goes; blank lines at a page's end stay, and the last
    // page keeps its final break.
    for (int p = 0; p + 1 < pages.size(); ++p)
        if (pages[p].endsWith(QChar('\n'))) pages[p].chop(1);
    return pages;
}

std::vector<ReportHeading> FindReportHeadings(const QStringList& pages) {
    std::vector<QStringView> views;
    views.reserve(static_cast<std::size_t>(pages.size()));
    for (const QString& page : pages) views.emplace_back(page);
    return FindReportHeadings(views);
}

// Gives at most one heading per page, the first found in its first six lines, with `page` counted
// from 0. Pages without one add nothing, so the result's index is not a page number.
std::vector<ReportHeading> FindReportHeadings(const std::vector<QStringView>& pages) {
    static const QString kMark = QStringLiteral("REPORT- ");
    static const QString kContinued = QStringLiteral("(CONTINUED)");
    std::vector<ReportHeading> headings;
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        const QStringView page = pages[static_cast<std::size_t>(p)];
        int start = 0;
        for (int line = 0; line < 6 && start <= page.size(); ++line) {
            int end = page.indexOf(QChar('\n'), start);
            if (end < 0) end = page.size();
            const QStringView text = page.mid(start, end - start);
            if (text.startsWith(kMark)) {
                ReportHeading heading;
                heading.page = p;
                const QStringView title = text.mid(kMark.size());
                heading.title = title.left(36).toString().trimmed();
                // Offsets count from the end of the mark, so 36 here is column 44 of the line. A
                // short line gives a shorter or empty field.
                heading.component = title.mid(36, 32).toString().trimmed();
                int ruleStart = end + 1;
                int ruleEnd = ruleStart <= page.size() ? page.indexOf(QChar('\n'), ruleStart) : -1;
                if (ruleEnd < 0) ruleEnd = page.size();
                // A heading on the page's last line has no line after it; `continued` then keeps
                // its initial value.
                if (ruleStart < page.size())
                    heading.continued = page.mid(ruleStart, ruleEnd - ruleStart).contains(kContinued);
                headings.push_back(heading);
                break;
            }
            start = end + 1;
        }
    }
    return headings;
}

}  // namespace tabulo
