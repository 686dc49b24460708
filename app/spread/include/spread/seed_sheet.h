// Seed sheets (.ss3, .ss7): the readable text a workbook's sheets start from.
//
// Lines end CR LF (a LF alone is read too); blank lines and lines starting
// with '#' are comments. The first other line is "TermovaSheet 1"; then
//     size <columns> <rows>                 (before any cell; 1-1024 x 1-16384)
//     hidecol <column>    hiderow <row>     (0: the header column / row)
//     colwidth <column> <width>             (characters)
//     rowheight <row> <height>              (points)
//     header <column> "<text>"              (the column's header text)
//     wrap <column>                         (the column's texts wrap)
//     cell <A1> <kind> <format> <lock> <back> <text> <value>
//     end                                   (the last line; nothing after it)
// kind N (value a number), T (a text in double quotes, a quote inside
// doubled) or F (a formula, "=..." to the end of the line); format "-" or a
// number format "%.<digits>f" / "%d" / "%g"; lock 0 or 1; colours "-" or
// "#rrggbb". Every line is checked: a line that does not read, a cell outside
// the size, an unknown kind, a formula that does not parse or a file without
// its end line is refused with "<file>(<line>): <reason>", and the sheet is
// left empty.
#pragma once

#include <string>

#include "spread/sheet_model.h"

namespace spread {

// Reads a seed from text (name: the file named in the message).
bool ReadSeedSheetText(const std::string& text, const std::string& name, SheetModel& sheet, std::string& error);
// Reads a seed file; a file that cannot be opened is refused with
// "<file>: cannot be opened".
bool ReadSeedSheet(const std::string& path, SheetModel& sheet, std::string& error);

}  // namespace spread
