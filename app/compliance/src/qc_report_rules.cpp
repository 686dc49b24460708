// The quality-control report's rules. See qc_report_rules.h.
#include "compliance/qc_report_rules.h"

#include <cstdio>

namespace compliance {

// The result count is tested before the level, so a category without results gets no icon whatever
// level it holds. With at least one result, levels below 5 give the check mark, 5 up to but not
// including 8 the question mark, and 8 or more the cross.
QCIcon QCIconOf(int worstLevel, int resultCount) {
    if (resultCount <= 0) return QCIcon::None;
    if (worstLevel < 5) return QCIcon::Check;
    if (worstLevel < 8) return QCIcon::Question;
    return QCIcon::Cross;
}

std::vector<QCSummaryRow> BuildQCSummaryRows(const QCCategories& categories) {
    std::vector<QCSummaryRow> rows;
    int n = 0;
    for (const auto& c : categories) {
        if (!c) continue;
        QCSummaryRow r;
        // The number counts the non-null categories, so a null entry leaves no gap: entries A,
        // null, B become "1)" and "2)". BuildQCDetailRows counts the same way, which keeps the
        // numbers of the two lists in step.
        r.number = std::to_string(++n) + ")";
        r.name = c->m_strName;
        r.grey = c->m_nResultCount <= 0;
        r.icon = QCIconOf(c->m_nWorstLevel, c->m_nResultCount);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<QCDetailRow> BuildQCDetailRows(const QCCategories& categories, QCHost& host, int filter,
                                           const std::function<int(const std::string&)>& textHeight) {
    std::vector<QCDetailRow> rows;
    int number = 0;
    for (const auto& c : categories) {
        if (!c) continue;
        ++number;
        // A nameless category has already used up its number here but gets no row, and its
        // subcategories are passed over with it.
        if (c->m_strName.empty()) continue;
        rows.push_back({QCDetailRow::Category, kQCCategoryRowHeight,
                        std::to_string(number) + ") " + c->m_strName, c->m_nResultCount <= 0});
        // The category's own row is already in the list, so the filter hides its contents and not
        // its heading.
        if (!QCFilterPasses(filter, c->m_nWorstLevel)) continue;
        for (const auto& s : c->m_subCategories) {
            if (!s || !QCFilterPasses(filter, s->m_nWorstLevel)) continue;
            rows.push_back({QCDetailRow::SubCategory, kQCSubCategoryRowHeight, s->m_strName, s->m_nResultCount <= 0});
            for (const auto& rule : s->m_rules) {
                if (!rule || !QCFilterPasses(filter, rule->m_nWorstLevel)) continue;
                rows.push_back({QCDetailRow::Check, kQCCheckRowHeight, rule->m_strDescription, rule->m_nResultCount <= 0});
                // The check's row stays; without a positive number and a valid command index there
                // are no components to ask the host about.
                if (rule->m_nNumber < 1 || rule->m_nCommand < 0) continue;
                const QCRange range = QCComponentRange(host, rule->m_nCommand);
                for (int i = range.first; i <= range.last; ++i) {
                    double value = 0.0;
                    // The order matters: value is examined after GetFloat has succeeded, and the
                    // filter is then applied to the component's own level, not to the rule's worst
                    // level.
                    if (!host.GetFloat(rule->m_nCommand, i, rule->m_strResultVarName, value) ||
                        !QCCountsAsResult(value) || !QCFilterPasses(filter, QCLevelOf(value)))
                        continue;
                    std::string text;
                    if (!host.GetString(rule->m_nCommand, i, rule->m_strTerseInfoVarName, text) || text.size() <= 1)
                        continue;
                    // textHeight may be an empty function, in which case the row gets the fixed
                    // height. A measured height of 14 gives a row of 15.
                    const int needed = textHeight ? textHeight(text) : 0;
                    rows.push_back({QCDetailRow::Component, needed > 0 ? needed + 1 : kQCDetailRowHeight, text, false});
                }
            }
        }
    }
    return rows;
}

// The field order must match the sscanf in PlaceQCReport, which reads this string back.
std::string FormatQCPlacement(const QCPlacement& p) {
    char b[128];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d,%d,%d", p.normal.left, p.normal.top, p.normal.right, p.normal.bottom,
                  p.showCommand, p.flags);
    return b;
}

std::optional<QCPlacement> PlaceQCReport(const std::string& stored, const QCRect& d) {
    constexpr int kRight = 10, kBottom = 40, kSide = 10;
    QCPlacement p;
    if (stored.empty()) {
        // For d = {0, 0, 1920, 1080} this gives {1210, 590, 1910, 1040}, a 700 by 450 window at
        // the bottom right.
        p.normal = {d.right - kRight - 700, d.bottom - kBottom - 450, d.right - kRight, d.bottom - kBottom};
        return p;
    }
    int n = 0;
    if (std::sscanf(stored.c_str(), "%d,%d,%d,%d,%d,%d%n", &p.normal.left, &p.normal.top, &p.normal.right,
                    &p.normal.bottom, &p.showCommand, &p.flags, &n) != 6)
        return std::nullopt;
    QCRect& r = p.normal;
    // The comparisons are strict, so a rectangle that touches an edge of d is placed anew. It
    // keeps its size at the bottom right if that fits with the margins, and otherwise fills d
    // within them: in 1920 by 1080 a width of 1915 fails, since 1925 exceeds 1920.
    if (r.left > d.left && r.top > d.top && r.right < d.right && r.bottom < d.bottom) return p;
    const int w = r.width(), h = r.height();
    if (w > 0 && h > 0 && w + kRight <= d.width() && h + kBottom <= d.height())
        r = {d.right - kRight - w, d.bottom - kBottom - h, d.right - kRight, d.bottom - kBottom};
    else
        r = {d.left + kSide, d.top + kSide, d.right - kRight, d.bottom - kBottom};
    return p;
}

QCControlRects ComputeQCControlRects(int W, int H, int c) {
    QCControlRects r;
    r.close = {W - 95, H - 56 - c, W - 24, H - 33 - c};
    // The sheets and the combo box are computed from this rectangle, so it has to be set first.
    // With W = 600, H = 400 and c = 0 it is {10, 10, 580, 334}, which puts the sheets at {22, 50,
    // 567, 284}. A larger c moves the bottom edge up by that amount.
    r.tabs = {10, 10, W - 20, H - 66 - c};
    r.sheets = {22, 50, r.tabs.right - 13, r.tabs.bottom - 50};
    r.combo = {r.tabs.right - 183, r.tabs.bottom - 45, r.tabs.right - 13, r.tabs.bottom + 50};
    return r;
}

}  // namespace compliance
