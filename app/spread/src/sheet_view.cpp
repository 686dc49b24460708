// A sheet model in the spreadsheet kit. See sheet_view.h.
#include "spread/sheet_view.h"

#include <charconv>
#include <cmath>

#include <QFontMetrics>

namespace spread {

namespace {

// Knows three patterns: "%d", "%.Nf" with N limited to 0 to 15, and "%g"; anything else gets 15
// significant digits. 3.14159 with "%.2f" gives "3.14". A result too long for buf gives an empty
// text.
std::string Format(double v, const std::string& format) {
    char buf[64];
    std::to_chars_result r{};
    if (format == "%d") {
        r = std::to_chars(buf, buf + sizeof buf, std::round(v), std::chars_format::fixed, 0);
    } else if (format.size() >= 4 && format.compare(0, 2, "%.") == 0 && format.back() == 'f') {
        int digits = 0;
        std::from_chars(format.data() + 2, format.data() + format.size() - 1, digits);
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::min(std::max(digits, 0), 15));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, format == "%g" ? 6 : 15);
    }
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

QColor Colour(const std::string& hex) { return hex.empty() ? QColor() : QColor(QString::fromStdString(hex)); }

}  // namespace

// Both directions use this text: ShowSheetModel writes it and TakeCellFromView compares against
// it, so they must keep sharing it.
std::string ShownText(const SheetModel& model, int col, int row) {
    double v;
    if (model.GetFloat(col, row, v)) return Format(v, model.GetDress(col, row).format);
    return model.GetText(col, row);
}

void ShowSheetModel(TSpread& view, const SheetModel& model) {
    view.SetMaxCols(model.MaxCols());
    view.SetMaxRows(model.MaxRows());
    for (int c = 0; c <= model.MaxCols(); ++c) view.ShowCol(c, !model.IsColHidden(c));
    for (int r = 0; r <= model.MaxRows(); ++r) view.ShowRow(r, !model.IsRowHidden(r));
    // Column widths are held in characters; at 7 pixels each, 8.5 becomes 59.5 and rounds to 60.
    const int charWidth = std::max(1, QFontMetrics(view.font()).averageCharWidth());
    for (const auto& w : model.ColWidths())
        if (w.first >= 0 && w.first <= model.MaxCols())
            view.SetColWidthPixels(w.first, static_cast<int>(std::lround(w.second * charWidth)));
    for (const auto& h : model.ColHeaders())
        if (h.first >= 1 && h.first <= model.MaxCols()) view.SetHeaderText(h.first, 0, h.second);
    for (const auto& w : model.WrapCols())
        if (w.first >= 1 && w.first <= model.MaxCols()) view.SetColWrap(w.first, w.second);
    for (int r = 1; r <= model.MaxRows(); ++r)
        for (int c = 1; c <= model.MaxCols(); ++c) {
            // The write is skipped only when both texts are empty, so old text in the view is
            // cleared.
            const std::string text = ShownText(model, c, r);
            if (!text.empty() || !view.GetText(c, r).empty()) view.SetText(c, r, text);
        }
    for (const auto& cell : model.UsedCells()) {
        const SheetModel::Dress d = model.GetDress(cell.first, cell.second);
        if (!d.back.empty() || !d.text.empty()) view.SetColor(cell.first, cell.second, Colour(d.back), Colour(d.text));
        if (d.locked) view.Lock(cell.first, cell.second, true);
    }
}

bool TakeCellFromView(const TSpread& view, int col, int row, SheetModel& model) {
    if (!model.InSheet(col, row) || model.GetDress(col, row).locked) return false;
    const std::string text = view.GetText(col, row);
    // Comparing shown texts keeps an untouched cell intact: 3.14159 shown as "3.14" is not cut to
    // 3.14, and a formula is not replaced by its result.
    if (text == ShownText(model, col, row)) return false;
    if (text.empty()) {
        model.ClearCell(col, row);
        return true;
    }
    // Returns true even if the formula does not parse, since SetFormula has stored it.
    if (text[0] == '=') return model.SetFormula(col, row, text), true;
    double v = 0;
    const char* b = text.data();
    // from_chars takes no leading plus, so it is stepped over.
    auto r = std::from_chars(b + (text[0] == '+' ? 1 : 0), b + text.size(), v);
    // A partly numeric text such as "12abc" is kept as text, and so is "inf".
    if (r.ec == std::errc() && r.ptr == b + text.size() && std::isfinite(v)) model.SetFloat(col, row, v);
    else model.SetText(col, row, text);
    return true;
}

}  // namespace spread
