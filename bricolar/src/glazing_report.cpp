// The glazing-report reader, its checks and the glass-type entry writer.
//
// A report is a text of fixed columns: a header line "Window ... v<version>",
// label lines (description, number of glazings, gap table, pane rows),
// angular rows of eleven values, the shading-coefficient line and the block
// of rating conditions whose third line carries the centre-of-glass U-value.
// Numbers are read with the C locale whatever the user's locale is.
#include "bricolar/glazing_report.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cindrel/cindrel.h"
#include "extora/numeric_text.h"

namespace bricolar {
namespace {

// Marks values as not read yet, so CheckRow can tell a row missing from the report from one that
// holds zeros.
void Fill(float* values, int n) { std::fill(values, values + n, kNotFound); }

// The carriage return is included because files are opened in binary mode, where lines ending in
// CR LF keep the CR.
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// A column past the end gives an empty text; calling substr directly would throw there.
std::string Mid(const std::string& line, size_t column, size_t width = std::string::npos) {
    return column < line.size() ? line.substr(column, width) : std::string();
}

// A blank or unreadable field comes back as 0 and not as kNotFound, so validation cannot tell it
// from a true zero. The length checks in ReadGlazingReport are what keep cut-off rows out.
float MidNumber(const std::string& line, size_t column, size_t width) {
    return static_cast<float>(ReportNumber(Mid(line, column, width)));
}

// The fraction is dropped, and sizes from 1e9 up give 0, because converting a double that does not
// fit an int is undefined.
int MidInteger(const std::string& line, size_t column, size_t width = std::string::npos) {
    const double v = ReportNumber(Mid(line, column, width));
    return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0;
}

std::string Printf(const char* format, double a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// Texts with a single %d use this too: their callers pass 0 as the second number, and snprintf
// ignores arguments the format does not use.
std::string TooFew(const char* format, int a, int b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// The casts matter because tolower is undefined for negative values, which a plain char above 127
// can be.
bool StartsWithNoCase(const std::string& line, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    if (line.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// A report's header line: "Window" but not "Window ID".
bool IsHeaderLine(const std::string& line) {
    // A "Window ID" line has to be excluded because ReadGlazingReport ends a report at the second
    // header line, and such a line would cut the report short.
    return StartsWithNoCase(line, "Window") && !StartsWithNoCase(line, "Window ID");
}

// The later-version flag of the header's version token ("v5.2.17a" ...).
bool IsLaterVersion(const std::string& header) {
    // The search starts at column 6, right behind the word "Window". A header without a version
    // token counts as a later version.
    const size_t blank = header.find(' ', 6);
    if (blank == std::string::npos) return true;
    const size_t v = header.find_first_of("vV", blank);
    if (v == std::string::npos) return true;
    const size_t end = header.find(' ', v);
    const std::string token = header.substr(v + 1, end == std::string::npos ? std::string::npos : end - v - 1);
    int major = 0, minor = 0, build = 0;
    const char* p = token.c_str();
    const char* e = p + token.size();
    // Reads one number and steps over the dot after it. When there is no number, from_chars leaves
    // the output alone, so a missing part stays 0: "5.2" gives 5, 2 and 0. "5.2.17a" gives 5, 2
    // and 17 with p left on the letter.
    auto next = [&](int* out) {
        auto r = std::from_chars(p, e, *out);
        p = r.ptr;
        if (p < e && *p == '.') ++p;
    };
    next(&major);
    next(&minor);
    next(&build);
    if (major != 5 || minor > 2 || build > 17) return true;
    // A letter after build 17 of 5.2 ("5.2.17a") is a later version too.
    return minor == 2 && build == 17 && p < e && std::isalpha(static_cast<unsigned char>(*p));
}

// The position in this list decides where a row goes: 0 is tsol, 1 to 5 the absorptances, 6 rbsol,
// 7 tvis and 8 rbvis. Each label is exactly five characters long, because the reader compares the
// first five of the line.
const char* const kAngularLabels[] = {"Tsol ", "Abs1 ", "Abs2 ", "Abs3 ", "Abs4 ", "Abs5 ", "Rbsol", "Tvis ", "Rbvis"};
// The first 23 characters of the four lines that follow the rating block's opening line, in report
// order. They are compared exactly, blanks included, so other conditions or another layout are
// refused.
const char* const kRatingLines[] = {"   0        0.00   4.00", "   0        6.71  30.84", " 783        0.00   4.00",
                                    " 783        6.71  30.84"};

// One row of the validation table.
struct Check {
    // The values pointer refers into the system being checked, so a Check must not outlive it. A
    // count of 0 switches the row off.
    const char* label;
    const float* values;
    int count;
    float low, high;
};

// Adds one message for each bad value and numbers the values from 1. The range test is written as
// a negation so that a NaN, which fails every comparison, is reported too.
void CheckRow(const Check& c, std::vector<std::string>* messages) {
    for (int i = 0; i < c.count; ++i) {
        char buf[256];
        const float v = c.values[i];
        if (v == kNotFound)
            std::snprintf(buf, sizeof buf, "%s #%d not found", c.label, i + 1);
        else if (!(v >= c.low && v <= c.high))
            std::snprintf(buf, sizeof buf, "%s #%d (%g) not in valid range (%g - %g)", c.label, i + 1,
                          static_cast<double>(v), static_cast<double>(c.low), static_cast<double>(c.high));
        else
            continue;
        messages->push_back(buf);
    }
}

// A text between double quotes in the entry, a quote inside doubled so the
// report's text cannot end the string early.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// The keyword is padded to 13 characters so that the equals signs of all entries line up; List
// uses the same width.
void Scalar(std::string* out, const char* keyword, const std::string& value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "   %-13s= ", keyword);
    *out += buf + value + "\n";
}

// "   KEYWORD      = ( v1, v2, ...)" wrapped before column 79 under 19 blanks.
void List(std::string* out, const char* keyword, const std::vector<std::string>& items) {
    char buf[64];
    // Three blanks, 13 for the keyword and "= (" make 19 characters, which is why continued lines
    // start with 19 blanks: their items fall under the first one.
    std::snprintf(buf, sizeof buf, "   %-13s= (", keyword);
    std::string line = buf;
    for (size_t i = 0; i < items.size(); ++i) {
        // The closing bracket travels with the last item, so it cannot end up alone on a line. The
        // list must therefore have at least one item, as it does for the callers here.
        const std::string item = " " + items[i] + (i + 1 < items.size() ? "," : ")");
        // A line is closed before an item would bring it to 79 characters, so with items this
        // short the longest line has 78.
        if (line.size() + item.size() >= 79) {
            *out += line + "\n";
            line = std::string(19, ' ');
        }
        line += item;
    }
    *out += line + "\n";
}

void Numbers(std::string* out, const char* keyword, const float* values, int count, int decimals) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(values[i]));
        items.push_back(buf);
    }
    List(out, keyword, items);
}

}  // namespace

// Reads the number at the start of the text and ignores what follows it: " +12.5 x" gives 12.5.
// Blanks and a plus sign are skipped by hand because from_chars accepts neither. Blank, unreadable
// or overflowing text gives 0.
double ReportNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// The arrays start as kNotFound, so a row the report never gave is reported by
// ValidateGlazingSystem and does not pass as zeros.
CZqGlazingSystem::CZqGlazingSystem() {
    for (float* a : {gapThick, gapCond, gapDCond, gapVisc, gapDVisc, gapDens, gapDDens, gapPr, gapDPr}) Fill(a, 4);
    Fill(tsol, 11);
    Fill(tvis, 11);
    for (auto& a : abs) Fill(a, 11);
    for (float* a : {paneTir, paneEmisF, paneEmisB, paneThick, paneCond, paneId}) Fill(a, 5);
    Fill(films, 3);
}

// Reads the whole file before touching the reader, so after a failed open the lines and the
// position of an earlier report file are still in place.
bool CGlazingReportReader::Open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    OpenText(text.str());
    return true;
}

// Starts again from the first line, so one reader can be used for several texts. Lines emptied by
// the comment cut are kept, which leaves the record numbers in messages equal to the line numbers
// of the file.
void CGlazingReportReader::OpenText(const std::string& text) {
    lines_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // ';' starts a comment, as in every text file the system reads.
        const size_t semicolon = line.find(';');
        if (semicolon != std::string::npos) line.erase(semicolon);
        lines_.push_back(TrimRight(line));
    }
}

// Reads one report and stops in front of the next header, so repeated calls walk through a file of
// reports. A problem sets the result to false but reading goes on, so one call gathers as many
// messages as it can. Each line is first tried as a header, then as part of an open rating block
// or gap table, and only then by its label.
bool CGlazingReportReader::ReadGlazingReport(CZqGlazingSystem* g, std::vector<std::string>* lines,
                                             std::vector<std::string>* messages, int number, bool unique,
                                             bool named) {
    bool ok = true, header = false, gapMode = false;
    int rating = 0;  // lines of the rating block still to come (5 .. 1)
    for (; next_ < lines_.size(); ++next_) {
        const std::string& line = lines_[next_];
        const int lineNumber = static_cast<int>(next_) + 1;
        if (IsHeaderLine(line)) {
            if (header) break;  // the next report begins: left for the next read
            header = true;
            g->laterVersion = IsLaterVersion(line);
            lines->push_back(line);
            continue;
        }
        lines->push_back(line);
        // Short lines are kept in the copy of the report but not interpreted. They also do not
        // count as rows, so a blank line inside the rating block or the gap table does no harm.
        if (line.size() < 5) continue;
        const int len = static_cast<int>(line.size());
        if (rating > 0) {
            // The counter runs from 5 down to 1 while k runs from 0 to 4, so k - 1 picks the
            // matching text of kRatingLines.
            const int k = 5 - rating--;  // 0 for the block's first line
            if (k == 0) continue;
            if (line.compare(0, 23, kRatingLines[k - 1]) != 0) {
                messages->push_back(
                    "Invalid U-value Conditions - likely due to non-NFRC conditions being specified in the Window "
                    "program.");
                ok = false;
                rating = 0;
                continue;
            }
            // The second condition line holds the U-value in columns 41 to 45. Later versions also
            // give film coefficients on this line. The first lies in columns 16 to 22, inside the
            // part just compared, so it is 30.84 here.
            if (k == 2 && len > 46) {
                g->uCenter = MidNumber(line, 41, 5);
                if (g->laterVersion) {
                    g->films[0] = MidNumber(line, 16, 7);
                    g->films[1] = MidNumber(line, 23, 6);
                    g->films[2] = MidNumber(line, 29, 6);
                }
            }
            continue;
        }
        if (gapMode) {
            // The first two columns of a gap row hold its number, and a line of the table is
            // recognised by nothing else.
            const int n = MidInteger(line, 0, 2);
            if (n >= 1 && n <= 4) {
                const int i = n - 1;
                // A system of n panes has n - 1 gaps: with 3 layers, rows 1 and 2 are read, and
                // rows 3 and 4 are set to air with zeros. The number of glazings must therefore be
                // known before the table begins.
                if (n < g->layers) {
                    // The last field starts at column 67 and is 8 wide, so a full row has at least
                    // 75 characters.
                    if (len > 74) {
                        g->gapFill[i] = TrimRight(Mid(line, 2, 8));
                        size_t c = 0;
                        while (c < g->gapFill[i].size() && g->gapFill[i][c] == ' ') ++c;
                        g->gapFill[i].erase(0, c);
                        g->gapThick[i] = MidNumber(line, 10, 6);
                        g->gapCond[i] = MidNumber(line, 16, 8);
                        g->gapDCond[i] = MidNumber(line, 24, 7);
                        g->gapVisc[i] = MidNumber(line, 31, 7);
                        g->gapDVisc[i] = MidNumber(line, 38, 7);
                        g->gapDens[i] = MidNumber(line, 45, 7);
                        g->gapDDens[i] = MidNumber(line, 52, 8);
                        g->gapPr[i] = MidNumber(line, 60, 7);
                        g->gapDPr[i] = MidNumber(line, 67, 8);
                        continue;
                    }
                    messages->push_back(TooFew("Invalid Gap record (%d has too few characters (%d))", i, len));
                    ok = false;
                }
                g->gapFill[i] = "Air";
                for (float* a : {g->gapThick, g->gapCond, g->gapDCond, g->gapVisc, g->gapDVisc, g->gapDens,
                                 g->gapDDens, g->gapPr, g->gapDPr})
                    a[i] = 0;
                continue;
            }
            // A number outside 1 to 4 ends the table. Row 5 does so without a message; any other
            // number is an error. The line is used up either way and is not tried as a label.
            gapMode = false;
            if (n == 5) continue;
            messages->push_back(TooFew("Invalid Gap Number (%d)", n, 0));
            ok = false;
            continue;
        }
        // Labels are compared with their padding, so each literal below must stay exactly ten
        // characters long.
        const std::string label = line.substr(0, 10);
        if (label == "Desc      ") {
            if (len < 15) {
                ok = false;
                continue;
            }
            g->description = TrimRight(Mid(line, 14).substr(0, 64));
        } else if (label == "Glazings  ") {
            int n = MidInteger(line, 13);
            if (n < 1 || n > 5) {
                messages->push_back(TooFew("Number of Glazings out of range (%d)", n, 0));
                // The count is brought back into 1 to 5 so the rest of the report can still be
                // read and checked, while the result stays false.
                n = n < 1 ? 1 : 5;
                ok = false;
            }
            g->layers = n;
        } else if (label == "Gap       ") {
            gapMode = true;
        } else if (label == "Solar     ") {
            rating = 5;
        } else if (label == "Layer ID# " || label == "Tir       " || label == "Emis F    " || label == "Emis B    " ||
                   label == "Thickness(" || label == "Cond(W/m2-") {
            if (len <= 66) {
                messages->push_back(TooFew("Invalid data record (%d has too few characters (%d))", lineNumber, len));
                ok = false;
                continue;
            }
            float* target = label == "Layer ID# "   ? g->paneId
                            : label == "Tir       " ? g->paneTir
                            : label == "Emis F    " ? g->paneEmisF
                            : label == "Emis B    " ? g->paneEmisB
                            : label == "Thickness(" ? g->paneThick
                                                    : g->paneCond;
            // The conductivity row starts its first value one column later than the other rows;
            // both forms end at column 22.
            const bool cond = target == g->paneCond;
            target[0] = cond ? MidNumber(line, 17, 6) : MidNumber(line, 16, 7);
            target[1] = MidNumber(line, 24, 8);
            target[2] = MidNumber(line, 33, 8);
            target[3] = MidNumber(line, 42, 8);
            target[4] = MidNumber(line, 51, 8);
        } else if (line.compare(0, 3, "SC:") == 0) {
            const std::string text = Mid(line, 3);
            if (text.find("N/A") != std::string::npos) {
                messages->push_back(
                    "Invalid Shading Coefficient - likely due to NFRC Winter or non-NFRC conditions specified in the "
                    "Window program.");
                ok = false;
            } else if (util::IsNumberText(text.c_str())) {
                g->sc = static_cast<float>(ReportNumber(text));
            } else {
                messages->push_back(TooFew("Invalid Shading Coefficient (record %d)", lineNumber, 0));
                ok = false;
            }
        } else {
            for (int a = 0; a < 9; ++a) {
                if (line.compare(0, 5, kAngularLabels[a]) != 0) continue;
                // Eleven values of 6 columns after a 5-column label need 5 + 66 = 71 characters.
                if (len <= 70) {
                    messages->push_back(
                        TooFew("Invalid data record (%d has too few characters (%d))", lineNumber, len));
                    ok = false;
                    break;
                }
                float values[11];
                for (int k = 0; k < 11; ++k) values[k] = MidNumber(line, 5 + 6 * static_cast<size_t>(k), 6);
                // Labels 6 and 8, the two back reflectances, have no array: only their last
                // column, the hemispherical value, is kept.
                float* target = a == 0 ? g->tsol : a <= 5 ? g->abs[a - 1] : a == 7 ? g->tvis : nullptr;
                if (target)
                    std::copy(values, values + 11, target);
                else if (a == 6)
                    g->rbsol = values[10];
                else
                    g->rbvis = values[10];
                break;
            }
        }
    }

    // The name: the description's first 32 characters, numbered unless a
    // unique plain name was asked for and is free.
    std::string name = TrimRight(g->description.substr(0, std::min<size_t>(32, g->description.size())));
    // Without this flag the name stays the plain start of the description, and no lookup of names
    // already in use is made.
    if (named) {
        const auto used = [](const std::string& n) { return VetraExpIsDuplicateUName(n.c_str(), -1) > 0; };
        if (!unique || used(name)) {
            // Cutting to 28 characters leaves room for a dash and three digits within 32. A
            // request that does not ask for uniqueness always gets the number, so "Clear" with 13
            // becomes "Clear-13".
            const std::string stem = TrimRight(name.substr(0, std::min<size_t>(28, name.size())));
            name = stem + "-" + std::to_string(number);
            // Only a unique request counts on past a name in use; the guard ends the search after
            // 100000 tries.
            for (int guard = 0; unique && used(name) && guard < 100000; ++guard)
                name = stem + "-" + std::to_string(++number);
        }
    }
    g->name = name;
    return ok;
}

// Returns true when this call added no message. It compares the size of the list before and after,
// so texts already there from the reader do not count against the system.
bool ValidateGlazingSystem(const CZqGlazingSystem& g, std::vector<std::string>* messages) {
    const size_t before = messages->size();
    if (g.description.empty())
        messages->push_back("Missing or invalid Glazing Description");
    else if (g.name.empty())
        messages->push_back("Missing or invalid Glazing Name");
    // Limits the count to what the arrays hold, since it decides how many elements CheckRow reads.
    const int layers = std::clamp(g.layers, 0, 5);
    const int gaps = std::max(0, layers - 1);
    for (int i = 0; i < gaps; ++i)
        if (g.gapFill[i].empty()) messages->push_back(TooFew("Gap Fill #%d not found", i + 1, 0));
    static const char* const kPanes[5] = {"Pane 1 Solar Absorptance", "Pane 2 Solar Absorptance",
                                          "Pane 3 Solar Absorptance", "Pane 4 Solar Absorptance",
                                          "Pane 5 Solar Absorptance"};
    // The counts follow the number of layers: 2 layers check 1 gap, the absorptances of panes 1
    // and 2, and 2 values in each pane row. The other rows get count 0 or stop early, so parts the
    // system does not have are not reported as missing.
    const std::vector<Check> table = {
        {"Gap Thickness", g.gapThick, gaps, 0, 100},
        {"Gap Conductance", g.gapCond, gaps, 0, 1},
        {"Gap dConductance", g.gapDCond, gaps, 0, 20},
        {"Gap Viscosity", g.gapVisc, gaps, 0, 10},
        {"Gap dViscosity", g.gapDVisc, gaps, 0, 100},
        {"Gap Density", g.gapDens, gaps, 0, 100},
        {"Gap dDensity", g.gapDDens, gaps, -10, 10},
        {"Gap Prandtl Num", g.gapPr, gaps, 0, 10},
        {"Gap dPrandtl Num", g.gapDPr, gaps, -0.1f, 0.1f},
        {"Solar Transmittance (Tsol)", g.tsol, 11, 0, 100},
        {"Visible Transmittance (Tvis)", g.tvis, 11, 0, 100},
        {kPanes[0], g.abs[0], layers >= 1 ? 11 : 0, 0, 1},
        {kPanes[1], g.abs[1], layers >= 2 ? 11 : 0, 0, 1},
        {kPanes[2], g.abs[2], layers >= 3 ? 11 : 0, 0, 1},
        {kPanes[3], g.abs[3], layers >= 4 ? 11 : 0, 0, 1},
        {kPanes[4], g.abs[4], layers >= 5 ? 11 : 0, 0, 1},
        {"Solar Reflectance (from inside) (Rbsol-Hemis)", &g.rbsol, 1, 0, 1},
        {"Visible Reflectance (from inside) (Rbvis-Hemis)", &g.rbvis, 1, 0, 1},
        {"Shading Coefficient (SC)", &g.sc, 1, 0, 2},
        {"Pane ID", g.paneId, layers, 0, 100000},
        {"Pane TIR", g.paneTir, layers, 0, 1},
        {"Pane Front Emis.", g.paneEmisF, layers, 0, 1},
        {"Pane Back Emis.", g.paneEmisB, layers, 0, 1},
        {"Pane Thickness", g.paneThick, layers, 0, 100},
        {"Pane Conductance", g.paneCond, layers, 0, 10000},
        {"Film Coefficient", g.films, g.laterVersion ? 3 : 0, 0, 33},
        {"U-Center", &g.uCenter, 1, 0, 30},
    };
    for (const Check& c : table) CheckRow(c, messages);
    return messages->size() == before;
}

// Builds the text of one entry in either of two forms. The include form begins with the quoted
// name that the GLASS-TYPE command refers to; the library form begins with a $LIBRARY-ENTRY line
// and optional comments. Everything after that is the same for both. The system should have been
// read and validated, because values are printed as they stand.
std::string GlassTypeEntryText(const CZqGlazingSystem& g, bool library, const std::string& code,
                               const std::string& entry, const std::string& comment1, const std::string& comment2) {
    std::string out;
    if (library) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "$LIBRARY-ENTRY %-32sGLASS-TYPE-CODE %s", entry.c_str(), code.c_str());
        out += "\n" + std::string(buf) + "\n";
        for (const std::string* c : {&comment1, &comment2})
            if (!c->empty() && *c != "none") out += "$" + *c + "\n";
    } else {
        out += Quoted(g.name) + " = GLASS-TYPE-CODE\n";
    }
    out += "DESCRIPTION=" + Quoted(g.description) + "\n";
    // At least one layer is written here, whereas validation also allows for none.
    const int layers = std::clamp(g.layers, 1, 5);
    Scalar(&out, "NLAYER", std::to_string(layers));
    Scalar(&out, "RBSOL-HEMI", Printf("%.3f", g.rbsol));
    Scalar(&out, "RBVIS-HEMI", Printf("%.3f", g.rbvis));
    Scalar(&out, "SHDCOF", Printf("%.3f", g.sc));
    Scalar(&out, "U-CENTER", Printf("%.3f", g.uCenter));
    // A single pane has no gaps, so the gap keywords are left out altogether.
    if (layers > 1) {
        std::vector<std::string> fills;
        for (const std::string& f : g.gapFill) {
            const bool known = f == "Air" || f == "Argon" || f == "Krypton";
            // An unknown gas is written as Argon; the report's own lines
            // (kept as comments above the entry) name the original gas.
            fills.push_back(f.empty() ? "Air" : known ? f : "Argon");
        }
        List(&out, "GAPS-FILL", fills);
        // Four values are written whatever the number of panes; for gaps the system lacks, these
        // are the zeros the reader stored.
        Numbers(&out, "GAPS-THICK", g.gapThick, 4, 1);
        Numbers(&out, "GAPS-COND", g.gapCond, 4, 5);
        Numbers(&out, "GAPS-DCOND", g.gapDCond, 4, 3);
        Numbers(&out, "GAPS-VISC", g.gapVisc, 4, 3);
        Numbers(&out, "GAPS-DVISC", g.gapDVisc, 4, 3);
        Numbers(&out, "GAPS-DENS", g.gapDens, 4, 3);
        Numbers(&out, "GAPS-DDENS", g.gapDDens, 4, 4);
        Numbers(&out, "GAPS-PR", g.gapPr, 4, 3);
        Numbers(&out, "GAPS-DPR", g.gapDPr, 4, 4);
    }
    Numbers(&out, "TSOL", g.tsol, 11, 3);
    Numbers(&out, "TVIS", g.tvis, 11, 3);
    static const char* const kAbs[5] = {"ABS-1", "ABS-2", "ABS-3", "ABS-4", "ABS-5"};
    // One absorptance list per existing pane, in contrast to the pane lists below, which always
    // have five places.
    for (int p = 0; p < layers; ++p) Numbers(&out, kAbs[p], g.abs[p], 11, 3);
    Numbers(&out, "PANES-ID", g.paneId, 5, 0);
    Numbers(&out, "PANES-TIR", g.paneTir, 5, 3);
    Numbers(&out, "PANES-EMIS-F", g.paneEmisF, 5, 3);
    Numbers(&out, "PANES-EMIS-B", g.paneEmisB, 5, 3);
    Numbers(&out, "PANES-THICK", g.paneThick, 5, 2);
    Numbers(&out, "PANES-COND", g.paneCond, 5, 1);
    // Written only for later versions, because the reader takes film coefficients from those
    // reports alone; for others the array still holds kNotFound.
    if (g.laterVersion) Numbers(&out, "FILMS-COND", g.films, 3, 2);
    out += "   ..\n";
    return out;
}

}  // namespace bricolar

#include "bricolar/bricolar.h"

// Types 3 and up are glass doors; 0, 1, 2 and negative values are not.
int Dmil_DoorTypeIsGlass(int doorType) { return doorType > 2 ? 1 : 0; }
