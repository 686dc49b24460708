// Reading the page objects of the definitions file: headers and footers,
// pages, charts with their data records, tables with their bodies, chart
// groups; and the check of a table's value format.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cstdio>

#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "reports/report.h"
#include "read_helpers.h"

namespace reports {

namespace {

// Fills a printf-style message whose format takes the text first and then up to two numbers; a
// format with one number ignores the spare argument. The text may be a word taken from the file
// and so of any length, and snprintf cuts the result at 511 characters instead of running past the
// buffer.
std::string Printf(const char* format, const std::string& text, int a, int b = 0) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), a, b);
    return buffer;
}

// The same for a format that takes two numbers and no text.
std::string Printf2(const char* format, int a, int b) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The file gives the edges in the order top, bottom, left, right. Each is read in its own
// statement because the reader moves on with every call.
void ReadRectangle(util::CZqTextFile& file, CReportObject& object) {
    object.top = file.ReadInt();
    object.bottom = file.ReadInt();
    object.left = file.ReadInt();
    object.right = file.ReadInt();
}

// Where the reader stands, for the messages of checks the file format adds.
std::string Place(const util::CZqTextFile& file) {
    return file.GetFileName() + "\n   line " + std::to_string(file.GetLineNumber()) + ", column " +
           std::to_string(file.GetPosition());
}

}  // namespace

void CReportHeaderFooter::Read(util::CZqTextFile& file, int /*version*/) {
    position = file.ReadInt();
    fontFace = ReadQuoted(file);
    fontHeight = file.ReadInt();
    fontStyle = file.ReadInt();
    fontWeight = file.ReadInt();
    text = ReadQuoted(file);
}

// Reads the page's own fields, then its charts and tables until a keyword that starts neither.
// That keyword is already consumed, so it is handed back for the caller to act on.
std::string CReportPage::Read(util::CZqTextFile& file, int version) {
    pageNumber = file.ReadInt();
    fontReferenceHeight = file.ReadInt();
    // Files up to version 2 have no such field; -1 marks its absence.
    keyType = version > 2 ? file.ReadInt() : -1;
    std::string keyword = ReadWord(file);
    for (;;) {
        file.SkipBlanksAndCommas();
        if (SameWord(keyword, "RPT_CHART")) {
            auto chart = std::make_unique<CReportChart>(report_);
            CReportChart* c = chart.get();
            // The raw pointer stays good after the move, since the chart itself does not change
            // place when its owner goes into the list.
            c->page = this;
            objects.push_back(std::move(chart));
            ++chartCount;
            c->Read(file, version, pageNumber);
            // A chart knows its number of records and stops after the last, so the next keyword is
            // still unread here.
            keyword = ReadWord(file);
        } else if (SameWord(keyword, "RPT_TABLE")) {
            auto table = std::make_unique<CReportTable>(report_);
            CReportTable* t = table.get();
            t->page = this;
            objects.push_back(std::move(table));
            ++tableCount;
            // A table ends only at a keyword it does not know, so it returns that word; reading
            // another here would lose it.
            keyword = t->Read(file, version, pageNumber);
        } else {
            computeContentSize();
            return keyword;
        }
    }
}

// Measures the box around all objects, from the greatest top to the least bottom and from the
// least left to the greatest right. With tops and bottoms of 1000/600 and 500/100 the height is
// 1000 - 100 = 900. A page without objects gets 0 by 0.
void CReportPage::computeContentSize() {
    contentWidth = contentHeight = 0;
    if (objects.empty()) return;
    int maxTop = objects.front()->top, minBottom = objects.front()->bottom;
    int maxRight = objects.front()->right, minLeft = objects.front()->left;
    for (const auto& o : objects) {
        maxTop = std::max(maxTop, o->top);
        minBottom = std::min(minBottom, o->bottom);
        maxRight = std::max(maxRight, o->right);
        minLeft = std::min(minLeft, o->left);
    }
    contentHeight = std::abs(maxTop - minBottom);
    contentWidth = std::abs(maxRight - minLeft);
}

// Reads a chart in the field order of the file's version. Fields a version lacks must not be read,
// or everything after them would be taken from the wrong place.
void CReportChart::Read(util::CZqTextFile& file, int version, int pageNumber) {
    number = file.ReadInt();
    // Before version 3 the id is built from page and chart number: chart 2 on page 0 gets 2 + 1 *
    // 1000 = 1002.
    chartId = version >= 3 ? file.ReadInt() : number + (pageNumber + 1) * 1000;
    stateFile = ReadQuoted(file);
    ReadRectangle(file, *this);
    legendLimit = file.ReadInt();
    if (version >= 2) {
        headerTitle = ReadQuoted(file);
        footerTitle = ReadQuoted(file);
    }
    // Older files end the chart here: they have no axis settings and no data records, so the
    // remaining members keep the values they had.
    if (version < 3) return;
    flag = SameWord(ReadWord(file), "TRUE");
    const std::string axisWord = ReadWord(file);
    // A word that is none of the three means both axes; it is not reported as an error.
    axis = SameWord(axisWord, "NO_AXIS") ? kNoAxis
           : SameWord(axisWord, "X_AXIS") ? kXAxis
           : SameWord(axisWord, "Y_AXIS") ? kYAxis
                                           : kBothAxes;
    axisTitle = ReadQuoted(file);
    valueAxisTitle = ReadQuoted(file);
    sumRange = SameWord(ReadWord(file), "SUM");
    const int count = file.ReadInt();
    // These two numbers stand between the record count and the first record, so the count has to
    // be kept until they are read.
    if (version >= 6) {
        labelDataId = file.ReadInt();
        labelEntry = file.ReadInt();
    }
    for (int i = 0; i < count; ++i) {
        const std::string keyword = ReadWord(file);
        if (!SameWord(keyword, "RPT_CHARTDATA"))
            FailReading(Printf("Unknown token %s read in Report Data file for\n chart number %d on page number %d",
                               keyword, number + 1, pageNumber + 1));
        CReportChartData d;
        d.dataId = file.ReadInt();
        d.entry = file.ReadInt();
        d.label = ReadQuoted(file);
        d.firstValue = file.ReadInt();
        d.valueCount = file.ReadInt();
        d.componentName = ReadQuoted(file);
        // The values of a record are kept per chart: no more than a data item
        // can hold.
        if (d.valueCount < 0 || d.valueCount > kMaxValuesPerItem)
            FailReading(Printf2("Chart number %d on page number %d", number + 1, pageNumber + 1) + " asks for " +
                        std::to_string(d.valueCount) + " values of a data record; 0 to " +
                        std::to_string(kMaxValuesPerItem) + " are allowed, in file:\n   " + Place(file));
        // Every record must have as many values as the first, because the chart keeps one
        // valueCount and one row of sums for all of them.
        if (!data.empty() && data.front().valueCount != d.valueCount)
            FailReading(Printf2("Data Range between chart data objects does not match for\n chart number %d on "
                                "page number %d.",
                                number + 1, pageNumber + 1));
        // The first record sets the size for the whole chart, and the sums start at zero.
        if (data.empty()) {
            valueCount = d.valueCount;
            sums.assign(valueCount > 0 ? static_cast<std::size_t>(valueCount) : 0u, 0.0f);
        }
        d.ResetValues(valueCount);
        data.push_back(std::move(d));
    }
}

// Gives the cell, or null when row or column lies outside the table, so callers may pass positions
// straight from the file. Cells are stored row by row: with 4 columns, row 2 and column 1 is cell
// 2 * 4 + 1 = 9.
ReportTableCell* CReportTable::Cell(int row, int column) {
    if (row < 0 || column < 0 || row >= rows || column >= columns) return nullptr;
    return &cells[static_cast<std::size_t>(row) * columns + column];
}

const ReportTableCell* CReportTable::Cell(int row, int column) const {
    // The cast lets both versions share one range check; the other version changes nothing in the
    // table itself.
    return const_cast<CReportTable*>(this)->Cell(row, column);
}

namespace {

// Takes only 0, 1 and 2; any other number leaves the cell's alignment as it was.
void ApplyAlignment(ReportTableCell& cell, int alignment) {
    if (alignment >= 0 && alignment <= 2) cell.alignment = alignment;
}

// The styling fields of RPT_TABLE_CELL and RPT_TABLE_DATA.
struct CellStyle {
    // The starting values are ones that Apply treats as "not given".
    int alignment = -1;
    std::string face;
    int height = 0, style = 0, weight = 0;
    int textColor = -1, backColor = -1;

    void Read(util::CZqTextFile& file) {
        alignment = file.ReadInt();
        face = ReadQuoted(file);
        height = file.ReadInt();
        style = file.ReadInt();
        weight = file.ReadInt();
        textColor = file.ReadInt();
        backColor = file.ReadInt();
    }
    // Changes only what the record really gives: an empty face, a height or weight below 1 and a
    // negative colour leave the cell's own value standing.
    void Apply(ReportTableCell& cell) const {
        if (height >= 1) cell.fontHeight = height;
        if (!face.empty()) cell.fontFace = face;
        if (weight > 0) cell.fontWeight = weight;
        // Style 0 keeps the present look. A positive style sets both marks at once: 1 is italic
        // only, 2 underlined only, and any other, such as 3, turns both off.
        if (style > 0) {
            cell.italic = style == 1;
            cell.underline = style == 2;
        }
        ApplyAlignment(cell, alignment);
        if (textColor >= 0) cell.textColor = textColor;
        if (backColor >= 0) cell.backColor = backColor;
    }
};

}  // namespace

// Reads size, cell defaults and then the table's records in file order, where a later record
// overrides an earlier one for the same cell. Returns the first keyword that is not a table
// record, for the page to handle.
std::string CReportTable::Read(util::CZqTextFile& file, int /*version*/, int pageNumber) {
    number = file.ReadInt();
    ReadRectangle(file, *this);
    const int r = file.ReadInt();
    const int c = file.ReadInt();
    // The product is formed in long long so that it cannot overflow an int. The sizes are checked
    // before they are stored, and the code after relies on FailReading not returning.
    if (r < 0 || c < 0 || r > kMaxRowsOrColumns || c > kMaxRowsOrColumns ||
        static_cast<long long>(r) * c > kMaxCells)
        FailReading(Printf2("Table number %d on page number %d", number + 1, pageNumber + 1) + " has " +
                    std::to_string(r) + " rows and " + std::to_string(c) + " columns; at most " +
                    std::to_string(kMaxRowsOrColumns) + " of each and " + std::to_string(kMaxCells) +
                    " cells are allowed, in file:\n   " + Place(file));
    rows = r;
    columns = c;
    cells.assign(static_cast<std::size_t>(rows) * columns, ReportTableCell());

    // Defaults of every cell.
    const int alignment = file.ReadInt();
    const std::string face = ReadQuoted(file);
    const int height = file.ReadInt();
    const int style = file.ReadInt();
    const int weight = file.ReadInt();
    // Two numbers stand here where a cell record has its colours. They are not used, but must be
    // read to reach the first record.
    file.ReadInt();
    file.ReadInt();
    // Unlike CellStyle::Apply, this stores height, face and weight as they come, zero or empty
    // included; only the alignment is checked.
    for (ReportTableCell& cell : cells) {
        cell.fontHeight = height;
        cell.fontFace = face;
        cell.fontWeight = weight;
        cell.italic = style == 1;
        cell.underline = style == 2;
        ApplyAlignment(cell, alignment);
    }

    for (;;) {
        const std::string keyword = ReadWord(file);
        file.SkipBlanksAndCommas();
        if (SameWord(keyword, "RPT_TABLE_ROW")) {
            const int row = file.ReadInt();
            const int text = file.ReadInt();
            const int back = file.ReadInt();
            // All three numbers are read before this check, so a row outside the table is skipped
            // without losing the place in the file.
            if (row >= 0 && row < rows)
                for (int col = 0; col < columns; ++col) {
                    Cell(row, col)->textColor = text;
                    Cell(row, col)->backColor = back;
                }
        } else if (SameWord(keyword, "RPT_TABLE_COLS")) {
            columnFractions.clear();
            double sum = 0.0;
            // One percentage is read per column and kept as a fraction, 25 becoming 0.25. A sum
            // above 100 only brings a message; 50, 30 and 30 are still stored as 0.5, 0.3 and 0.3.
            for (int col = 0; col < columns; ++col) {
                const double percent = file.ReadFloat();
                sum += percent;
                columnFractions.push_back(percent * 0.01);
            }
            if (sum > 100.0)
                platform::MessageBox("The column width percentages entered in for this table exceed 100%, not all "
                                     "columns may be visible");
        } else if (SameWord(keyword, "RPT_TABLE_CELL")) {
            const int row = file.ReadInt();
            const int col = file.ReadInt();
            CellStyle cellStyle;
            cellStyle.Read(file);
            const std::string text = ReadQuoted(file);
            // The text of the top left cell also serves as the table's title; an empty one leaves
            // the title alone.
            if (row == 0 && col == 0 && !text.empty()) title = text;
            if (ReportTableCell* cell = Cell(row, col)) {
                cellStyle.Apply(*cell);
                // The text is replaced even by an empty one, unlike the styling.
                cell->text = text;
            }
        } else if (SameWord(keyword, "RPT_TABLE_DATA")) {
            ReportTableData d;
            d.startRow = file.ReadInt();
            d.startColumn = file.ReadInt();
            CellStyle cellStyle;
            cellStyle.Read(file);
            d.byColumn = SameWord(ReadWord(file), "BYCOL");
            const int dataId = file.ReadInt();
            const int entry = file.ReadInt();
            d.firstValue = file.ReadInt();
            d.extra = file.ReadInt();
            d.divisor = file.ReadFloat();
            d.format = ReadQuoted(file);
            // This word is read only to get past it to the component name.
            ReadWord(file);
            d.componentName = ReadQuoted(file);
            // The format is handed to the number formatter later: only a
            // format of one numeric conversion is taken.
            if (!IsSafeValueFormat(d.format))
                FailReading("Invalid value format '" + d.format.substr(0, kMaxValueFormat) + "' in table " +
                            std::to_string(number) + " on page number " + std::to_string(pageNumber + 1) +
                            ", in file:\n   " + Place(file));
            // The file counts entries from 1 and the lookup from 0, so entry 1 is looked up as 0.
            // A record whose entry is not found is dropped, but its styling below still applies.
            d.entry = report()->FindDataEntry(dataId, entry - 1, std::string(), std::string());
            if (d.entry) data.push_back(d);
            // The styling runs from the start cell down its column or along its row to the table's
            // edge. Cell returns null for positions outside, which are passed over.
            if (d.byColumn) {
                for (int row = d.startRow; row < rows; ++row)
                    if (ReportTableCell* cell = Cell(row, d.startColumn)) cellStyle.Apply(*cell);
            } else {
                for (int col = d.startColumn; col < columns; ++col)
                    if (ReportTableCell* cell = Cell(d.startRow, col)) cellStyle.Apply(*cell);
            }
        } else {
            // The blanks after this keyword are already skipped, so the reader stands at its first
            // field.
            return keyword;
        }
    }
}

void CReportChartGroup::Read(util::CZqTextFile& file, int /*version*/) {
    const int count = file.ReadInt();
    // The ids are added behind those already in the group.
    for (int i = 0; i < count; ++i) chartIds.push_back(file.ReadInt());
}

bool CReportChartGroup::Holds(int chartId) const {
    for (int id : chartIds)
        if (id == chartId) return true;
    return false;
}

// Accepts a format with exactly one floating-point conversion, as the formatter is given one
// number. "%-8.2f%%" passes: one flag, width 8, precision 2, then a literal percent sign. "%d",
// "%s" and "%*f" fail at the letter or star, and plain text fails for having no conversion.
bool IsSafeValueFormat(const std::string& format) {
    if (format.size() > kMaxValueFormat) return false;
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        // A doubled percent sign prints as one and takes no value, so it is not counted.
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr && format[i] != '\0') ++i;
        int digits = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i, ++digits;
        // Width and precision may have two digits each, so 99 is the most either can ask for;
        // "%123.1f" is refused.
        if (digits > 2) return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            digits = 0;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i, ++digits;
            if (digits > 2) return false;
        }
        if (i < format.size() && format[i] == 'l') ++i;
        // A format ending inside a conversion is refused. The zero character needs its own test
        // because strchr also finds the end of its search string.
        if (i >= format.size() || std::strchr("fFeEgG", format[i]) == nullptr || format[i] == '\0') return false;
        ++conversions;
    }
    return conversions == 1;
}

}  // namespace reports
