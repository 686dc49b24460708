// PDF report definition files: readable text (CR LF or LF lines) laying out
// a report of ruleset variables. Positions and sizes are in points from the
// page's top-left corner (a Letter page, 612 x 792). Blank lines and lines
// starting with ';' are ignored; words are separated by blanks and texts are
// in double quotes (a doubled quote stands for one).
//
//   PDFReportDefinition 1              first line: the format and its version
//   ReportFile "name.pdf"              optional: the report file, relative to
//                                      the project's folder (default: the
//                                      project path without extension +
//                                      " Rpt.pdf")
//   Section "title"  ...  EndSection   a section starts on a new page
//   Page                               a new page within the section
//   String x y size VALUE [Bold] [Left|Right|Centre]
//   Line x1 y1 x2 y2 width
//   EditBox x y w h maxLength VALUE    a framed field holding the value
//   CheckBox x y side VARIABLE         checked when the variable is above 0
//   Table x y rowHeight size w1 w2 ... a table with these column widths,
//     Row VALUE VALUE ...              its rows, one value per column
//   EndTable
//   Image x y w h "file.jpg" scale     a baseline JPEG, relative to the
//                                      definition's folder
//   Group x y w h "title" ... EndGroup a framed group; the positions inside
//                                      are relative to its top-left corner
//
// VALUE is a literal text "..." or a ruleset variable Command:Name[n] followed
// by its format "..." (one conversion of %f, %e, %g, %d or %s with optional
// flags, width and precision).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tesmar {

struct PdfValue {
    std::string literal;               // when command is empty
    std::string command, name, format;  // a ruleset variable
    int element = 0;
};

struct PdfItem {
    enum Kind { kString, kLine, kEditBox, kCheckBox, kTable, kImage, kGroup, kPage };
    Kind kind = kString;
    int line = 0;             // its line in the file
    float x = 0, y = 0, w = 0, h = 0, size = 10, width = 0.5f, scale = 1;
    int maxLength = 0;
    bool bold = false;
    int align = 0;            // 0 left, 1 right, 2 centre
    PdfValue value;           // string, edit box, check box
    std::string text;         // group title, image file
    std::vector<float> columns;                // table
    std::vector<std::vector<PdfValue>> rows;   // table
    std::vector<PdfItem> children;             // group
};

struct PdfSection {
    std::string title;
    std::vector<PdfItem> items;
};

struct PdfDefinition {
    std::string reportFile;
    std::vector<PdfSection> sections;
};

// Reads a definition; false and "<file>(<line>): cause" on the first fault.
bool ParsePdfDefinition(const std::string& text, const std::string& file, PdfDefinition& out, std::string& error);

// What a value resolves to: false when the variable has no value.
using PdfVariableReader = std::function<bool(const PdfValue& value, std::string& text, double& number, bool& isText)>;

// Lays out the definition and writes the PDF; false and the cause on
// failure (nothing is left behind then).
bool WritePdfDefinition(const PdfDefinition& def, const std::string& definitionFolder, const PdfVariableReader& read,
                        const std::string& path, std::string& error);

// The value's text: a literal, or the variable through its format ("n/a"
// when the variable has no value).
std::string PdfValueText(const PdfValue& value, const PdfVariableReader& read);

}  // namespace tesmar
