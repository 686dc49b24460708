// The engine's listing as the report viewer reads it: 8-bit text in
// Windows-1252, LF or CR LF lines, a form feed at the start of every new page.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <QStringView>

#include <vector>

namespace tabulo {

// A file's last-write time as stat reports it (seconds and nanoseconds).
struct FileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const FileTime& other) const = default;
};

// Reads the last-write time without opening the file; false when the path
// cannot be examined (missing, no permission on a folder).
bool ReadFileTime(const QString& path, FileTime& time);

// Reads the whole file; false (and an error text naming the file) when it
// cannot be opened or read.
bool ReadFileBytes(const QString& path, std::string& bytes, QString& error);

// Windows-1252 to Unicode. The five bytes the code page leaves undefined keep
// their own code points; a NUL byte becomes U+FFFD so no text ends early.
QString DecodeWindows1252(const std::string& bytes);

// The listing's text made ready for the view: CR LF and lone CR become LF,
// the leading form feed is removed, and every other form feed starts a line.
struct ListingText {
    QString text;                  // the text shown, pages separated by "\f"
    bool removedLeadingFormFeed = false;
};
ListingText PrepareListing(const QString& raw);

// The pages of prepared text: split at each form feed, the line break that
// ends each page before the next dropped.
QStringList SplitPages(const QString& text);

// One report heading of the listing: the line "REPORT- " + the 80-character
// title (36 report title, 32 component name, then "  DESIGN DAY" or blanks).
struct ReportHeading {
    int page = 0;                  // 0-based page of the heading
    QString title;                 // the report title, trailing blanks trimmed
    QString component;             // the component name, trailing blanks trimmed
    bool continued = false;        // the page's rule line carries "(CONTINUED)"
};
std::vector<ReportHeading> FindReportHeadings(const QStringList& pages);
std::vector<ReportHeading> FindReportHeadings(const std::vector<QStringView>& pages);

// The listing's bytes in one pass as the view's text: the pages of
// SplitPages(PrepareListing(DecodeWindows1252(bytes)).text) joined by line
// breaks, with the first line and first character of every page (page 0 at
// line 0 and character 0).
struct ListingDocument {
    QString text;
    std::vector<int> pageLines;
    std::vector<int> pageChars;
    bool removedLeadingFormFeed = false;
    // The pages as views of the text (valid while text is unchanged).
    std::vector<QStringView> Pages() const;
};
ListingDocument MakeListingDocument(const std::string& bytes);

}  // namespace tabulo
