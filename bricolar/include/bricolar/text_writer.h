// The Vetra text writer of the conversion and its message log: every section
// the conversion writes goes through these functions, so the whole file has
// one layout:
//
//   "Name" = COMMAND                       (the command head; 32-character names)
//      KEYWORD          = value            (keyword lead: 3 blanks, 16 columns, " = ")
//      LIST             = ( 1, &D, 2 )     (items wrap at column 78 under 23 blanks)
//      ..                                  (the command end and an empty line)
//
// Texts are written between delimiters (kind 1 "*", kind 2 a double quote);
// a delimiter inside a text is doubled, which the reader reads back as one,
// so no text can change the structure of the file.
//
// Keyword writers consult an omit list first (a keyword cut before its first
// "[" that stands in the list is not written) and answer non-zero without
// writing when omitted, else the result of the last line break.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "orlimo/shared_types.h"
#include "platform/zq_text_file.h"

namespace bricolar {

using util::CZqTextFile;
using StringList = std::vector<std::string>;

// The longest component name the input language takes.
inline constexpr int kMaxComponentName = 32;
// Items of a list wrap before passing this column.
inline constexpr int kListWrapColumn = 78;
// A real list's default value that means "no default".
inline constexpr float kNoDefault = -999999.0f;
// Delimiter kinds.
enum Delimiter : int { kNoDelimiter = 0, kAsterisk = 1, kDoubleQuote = 2 };
// Default-marking modes of quoted lists.
enum MarkMode : int { kMarkNone = 0, kMarkRepeats = 1, kMarkWeek = 2 };

// Conversion messages: appended under a heading when collecting, else shown
// in a message box at once.
void AddConversionMessage(bool collect, std::string* messages, std::string message);

int WriteSectionBanner(CZqTextFile* file, const char* command, const char* objectType, const char* name);
int WriteCommandHead(CZqTextFile* file, const char* command, const char* name, bool collect, std::string* messages);
int WriteCommandEnd(CZqTextFile* file);
int WriteKeywordLead(CZqTextFile* file, const char* keyword);
bool IsKeywordOmitted(const StringList* omit, const char* keyword);

int WriteFloatKeyword(CZqTextFile* file, const char* keyword, float value, const StringList* omit = nullptr);
int WriteStringKeyword(CZqTextFile* file, const char* keyword, const char* text, int delimiter,
                       const StringList* omit = nullptr);
int WriteRawKeyword(CZqTextFile* file, const char* keyword, const char* text, const StringList* omit = nullptr);
// Precision 0-5 rounds each value to that many decimals; any other code
// leaves them as they are.
int WriteFloatListKeyword(CZqTextFile* file, const char* keyword, const float* values, int count, bool markRepeats,
                          int precision, float defaultValue, const StringList* omit = nullptr);
int WriteIntListKeyword(CZqTextFile* file, const char* keyword, const int* values, int count,
                        const StringList* omit = nullptr);
int WriteQuotedListKeyword(CZqTextFile* file, const char* keyword, const char* const* texts, int count, int mode,
                           const StringList* omit = nullptr);
int WriteQuotedArrayKeyword(CZqTextFile* file, const char* keyword, const StringList* texts, int count, int mode,
                            const StringList* omit = nullptr);
int WriteSymbolListKeyword(CZqTextFile* file, const char* keyword, const StringList* words, int count,
                           const StringList* omit = nullptr);
int WriteValueDelimiter(CZqTextFile* file, int delimiter);
int WriteLibraryEntry(CZqTextFile* file, const char* entry, int delimiter, const StringList* omit = nullptr);
int WriteParameter(CZqTextFile* file, const char* name, const char* value);

// printf-style formatting into a string of any length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text between delimiters of the kind, a delimiter inside doubled.
std::string DelimitedText(const std::string& text, int delimiter);

// Include files named by the elements of a wizard list property: each found
// in the project folder (or copied there from the alternative folder) is
// counted and, with writeLines, written as "##include <name>". The first
// problem ends the list. Returns the number found.
int WriteIncludeFiles(long listProperty, bool writeLines, const char* alternativeFolder, const char* projectFolder,
                      CZqTextFile* file, std::string* messages, bool collect);
// The wizard's macro lines "##<type>  <name>  <value>".
int WriteMacroLines(CZqTextFile* file, std::string* messages, bool collect);

// A plan polygon: its vertices in order.
struct WizPolygon {
    std::vector<std::pair<double, double>> vertices;
};
int WriteVertex(CZqTextFile* file, int number, double x, double y);
int WritePolygon(CZqTextFile* file, const WizPolygon& polygon, const char* name, bool collect, std::string* messages);
int WriteRoofZonePolygons(CZqTextFile* file, CRoofZone* zone, const char* name, bool collect, std::string* messages);
int WriteRoofSurfacePolygon(CZqTextFile* file, CRoofSurface* surface, const char* name, bool collect,
                            std::string* messages);

// Component names.
class CWizNameAffixes {
public:
    std::string m_prefix;
    std::string m_suffix;
    // The pair's own prefix and suffix (when set and wanted), then the global ones.
    void Apply(std::string* name, bool usePrefix, bool useSuffix) const;
};
// The process-wide component-name prefix and suffix (Project.CompNamePfxSfx).
std::string& GlobalNamePrefix();
std::string& GlobalNameSuffix();
// One affix in front of (prefix) or behind the name, cut to the room the
// 32-character limit leaves; nothing when the name is full.
void AddNameAffix(std::string* name, std::string affix, bool prefix);
// With a pair: its Apply with both flags; without: the global affixes wanted.
int ApplyNameAffixes(std::string* name, const CWizNameAffixes* pair, bool usePrefix, bool useSuffix);
// The characters suffixes add (the global suffix and the pair's).
int NameAffixLength(const CWizNameAffixes* pair);
// A perimeter, core or labelled zone name and its suffix (without the closing
// parenthesis). The facet azimuth is in radians counter-clockwise from +x;
// the building azimuth in degrees.
void FormatZoneName(const CWizNameAffixes* pair, std::string* result, std::string* suffix, double facetAzimuth,
                    const char* floorCode, int zoneNumber, const char* baseLabel, bool ownLabel, bool perimeter,
                    float buildingAzimuth);
// The orientation names by index 0-15 (0 N, 4 W, 8 S, 12 E).
const char* OrientationShortName(int index);
const char* OrientationLongName(int index);

// Copies a text file line by line, replacing the destination. FALSE after a
// message box naming both files when either cannot be opened or the copy fails.
bool CopyTextFile(const char* source, const char* destination);

}  // namespace bricolar
