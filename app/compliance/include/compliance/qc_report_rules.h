// The quality-control report's rules as plain functions (Qt-free): the rows
// of the summary and detail sheets for a filter, the icon of a level, the
// window's control rectangles and where the window opens.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compliance/qc_checks.h"

namespace compliance {

// Row heights of the sheets.
inline constexpr int kQCSummaryRowHeight = 20;
inline constexpr int kQCCategoryRowHeight = 13;
inline constexpr int kQCSubCategoryRowHeight = 11;
inline constexpr int kQCCheckRowHeight = 10;
inline constexpr int kQCDetailRowHeight = 10;  // a component line whose text height is unknown

enum class QCIcon { None, Check, Question, Cross };
// The icon of a group: none without results, else by the worst level.
QCIcon QCIconOf(int worstLevel, int resultCount);

// A row of the summary sheet (tab 1): columns 1 icon, 2 "n)", 3 the name.
struct QCSummaryRow {
    int height = kQCSummaryRowHeight;
    QCIcon icon = QCIcon::None;
    std::string number;  // "%d)"
    std::string name;
    bool grey = false;  // no results: grey text
};
std::vector<QCSummaryRow> BuildQCSummaryRows(const QCCategories& categories);

// A row of the detail sheet (tab 2). The row's text sits in column 3
// (category), 4 (subcategory), 5 (check) or 6 (a component's line); the
// columns from there to 6 are white.
struct QCDetailRow {
    enum Kind { Category = 3, SubCategory = 4, Check = 5, Component = 6 };
    Kind kind = Category;
    int height = kQCCategoryRowHeight;
    std::string text;
    bool grey = false;
};
// The detail rows under a filter (bits of QCFilterBitOf). textHeight gives the
// height a component line's text needs in column 6 (0 or less: unknown).
std::vector<QCDetailRow> BuildQCDetailRows(const QCCategories& categories, QCHost& host, int filter,
                                           const std::function<int(const std::string&)>& textHeight);

// A rectangle (right and bottom exclusive).
struct QCRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const QCRect&) const = default;
};

// The placement stored under the window's title, entry "Window Size":
// "%d,%d,%d,%d,%d,%d" (left, top, right, bottom, show command, flags).
struct QCPlacement {
    QCRect normal;
    int showCommand = 1, flags = 0;
};
std::string FormatQCPlacement(const QCPlacement& p);
// Where the window opens from the stored entry and the desktop's client
// rectangle: an empty entry gives 700 x 450 at the bottom right (10 from the
// right, 40 from the bottom); an entry that does not hold six numbers gives
// none (the window is left where it is); a rectangle strictly inside the
// desktop stays; another that fits with those margins moves to the bottom
// right keeping its size; one that does not becomes the desktop less 10 at
// the left, top and right and 40 at the bottom.
std::optional<QCPlacement> PlaceQCReport(const std::string& stored, const QCRect& desktop);

// The window's smallest size.
inline constexpr int kQCMinWidth = 600, kQCMinHeight = 300;

// The controls of a W x H window in layout units, with the caption
// correction c.
struct QCControlRects {
    QCRect close, tabs, sheets, combo;
};
QCControlRects ComputeQCControlRects(int W, int H, int c);

}  // namespace compliance
