// Helpers of the wizard screens: name prefixes of new shells and systems,
// and zoning by activity area.
#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>
#include <cctype>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <locale>

#include "state.h"

namespace {

bool PatternMatches(const std::string& text, const std::string& pattern) {
    if (text.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i], c = text[i];
        if (p == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : p != c) return false;
    }
    return true;
}

long Id(const char* name) { return ZIV_GetDatabaseID(name); }

bool ReadReal(const char* name, int element, double& out) {
    const long id = Id(name);
    float v = 0;
    if (id <= 0 || element >= ZIV_GetNumElements(id) || !ZIV_SetDataFloat(id + element, &v, 0, 0, -1)) return false;
    out = v;
    return true;
}

bool ReadInt(const char* name, int element, int& out) {
    const long id = Id(name);
    return id > 0 && element < ZIV_GetNumElements(id) && ZIV_SetDataInteger(id + element, &out, 0, -1, -1) != 0;
}

// The footprint outline: the custom vertices, else the plain rectangle of
// the first width and depth.
void FootprintOutline(std::vector<double>& xs, std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    int n = 0;
    if (ReadInt("ShellWiz:NumFloorVertices", 0, n) && n >= 3) {
        for (int i = 0; i < n; ++i) {
            double x = 0, y = 0;
            if (!ReadReal("ShellWiz:FloorVertX", i, x) || !ReadReal("ShellWiz:FloorVertY", i, y)) break;
            xs.push_back(x);
            ys.push_back(y);
        }
        if (static_cast<int>(xs.size()) == n) return;
        xs.clear();
        ys.clear();
    }
    double w = 0, d = 0;
    if (!ReadReal("ShellWiz:X", 0, w) || !ReadReal("ShellWiz:Y", 0, d) || w <= 0 || d <= 0) return;
    xs = {0, w, w, 0};
    ys = {0, 0, d, d};
}

// Inside or on the outline.
bool PointInside(double x, double y, const std::vector<double>& xs, const std::vector<double>& ys) {
    const size_t n = xs.size();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = xs[i], yi = ys[i], xj = xs[j], yj = ys[j];
        // On an edge counts as inside.
        const double cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
        if (std::abs(cross) < 1e-6 && x >= std::min(xi, xj) - 1e-6 && x <= std::max(xi, xj) + 1e-6 &&
            y >= std::min(yi, yj) - 1e-6 && y <= std::max(yi, yj) + 1e-6)
            return true;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

bool Collect(CZoneByAreaPolys& polys, std::string& problems) {
    problems.clear();
    polys.areas.clear();
    FootprintOutline(polys.outlineX, polys.outlineY);
    if (polys.outlineX.size() < 3) {
        problems = "The shell has no footprint to place activity areas in.\n";
        return false;
    }
    const auto [minX, maxX] = std::minmax_element(polys.outlineX.begin(), polys.outlineX.end());
    const auto [minY, maxY] = std::minmax_element(polys.outlineY.begin(), polys.outlineY.end());
    const double x0 = *minX, y0 = *minY, w = *maxX - *minX, d = *maxY - *minY;
    const long typeId = Id("ShellWiz:ActAreaType");
    const int count = typeId > 0 ? ZIV_GetNumElements(typeId) : 0;
    char line[200];
    for (int e = 0; e < count; ++e) {
        int type = 0;
        if (!ReadInt("ShellWiz:ActAreaType", e, type) || type <= 0) continue;
        double px = 0, py = 0, pw = 0, pd = 0;
        if (!ReadReal("ShellWiz:ActAreaX", e, px) || !ReadReal("ShellWiz:ActAreaY", e, py) ||
            !ReadReal("ShellWiz:ActAreaWidth", e, pw) || !ReadReal("ShellWiz:ActAreaDepth", e, pd)) {
            std::snprintf(line, sizeof line, "Activity area %d has no placement.\n", e + 1);
            problems += line;
            continue;
        }
        if (pw <= 0 || pd <= 0 || px < 0 || py < 0 || px + pw > 100 + 1e-9 || py + pd > 100 + 1e-9) {
            std::snprintf(line, sizeof line, "Activity area %d does not lie within the footprint's extents.\n", e + 1);
            problems += line;
            continue;
        }
        CZoneByAreaPolys::Area a;
        a.element = e;
        a.x0 = x0 + w * px / 100;
        a.y0 = y0 + d * py / 100;
        a.x1 = x0 + w * (px + pw) / 100;
        a.y1 = y0 + d * (py + pd) / 100;
        const double cx[4] = {a.x0, a.x1, a.x1, a.x0}, cy[4] = {a.y0, a.y0, a.y1, a.y1};
        bool inside = true;
        for (int k = 0; k < 4; ++k) inside = inside && PointInside(cx[k], cy[k], polys.outlineX, polys.outlineY);
        if (!inside) {
            std::snprintf(line, sizeof line, "Activity area %d does not lie inside the footprint.\n", e + 1);
            problems += line;
            continue;
        }
        polys.areas.push_back(a);
    }
    for (size_t i = 0; i < polys.areas.size(); ++i)
        for (size_t j = i + 1; j < polys.areas.size(); ++j) {
            const auto& a = polys.areas[i];
            const auto& b = polys.areas[j];
            const double ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (ox > 1e-6 && oy > 1e-6) {
                std::snprintf(line, sizeof line, "Activity areas %d and %d overlap.\n", a.element + 1, b.element + 1);
                problems += line;
            }
        }
    if (polys.areas.empty() && problems.empty()) problems = "No activity area is defined.\n";
    return problems.empty();
}

// The rest of the floor around the areas, as custom-zone outlines (each a
// simple polygon, counter-clockwise): the footprint and the rectangles cut
// it into a grid of cells at their corners' x and y; the cells inside the
// footprint and outside every area, taken by connected pieces, give one
// outline each; a piece that has a hole or touches itself at a corner (one
// outline cannot hold it) goes as rectangles. Only a footprint whose edges
// run along x and y cuts into whole cells: false for another.
using Outline = std::vector<std::pair<double, double>>;

bool RestOfFloor(const CZoneByAreaPolys& polys, std::vector<Outline>& pieces) {
    pieces.clear();
    const std::vector<double>& ox = polys.outlineX;
    const std::vector<double>& oy = polys.outlineY;
    const size_t n = ox.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if (std::fabs(ox[i] - ox[j]) > 1e-6 && std::fabs(oy[i] - oy[j]) > 1e-6) return false;
    std::vector<double> gx(ox), gy(oy);
    for (const auto& a : polys.areas) {
        gx.insert(gx.end(), {a.x0, a.x1});
        gy.insert(gy.end(), {a.y0, a.y1});
    }
    auto unique = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](double p, double q) { return std::fabs(p - q) <= 1e-6; }), v.end());
    };
    unique(gx);
    unique(gy);
    const int cx = static_cast<int>(gx.size()) - 1, cy = static_cast<int>(gy.size()) - 1;
    if (cx < 1 || cy < 1) return true;
    // 1 for a cell of the rest, then the piece number (from 2) it belongs to.
    std::vector<int> cell(static_cast<size_t>(cx * cy), 0);
    auto at = [&](int i, int j) -> int& { return cell[static_cast<size_t>(j * cx + i)]; };
    for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i) {
            const double mx = (gx[static_cast<size_t>(i)] + gx[static_cast<size_t>(i) + 1]) / 2;
            const double my = (gy[static_cast<size_t>(j)] + gy[static_cast<size_t>(j) + 1]) / 2;
            bool free = PointInside(mx, my, ox, oy);
            for (const auto& a : polys.areas) free = free && !(mx > a.x0 && mx < a.x1 && my > a.y0 && my < a.y1);
            at(i, j) = free ? 1 : 0;
        }
    int piece = 1;
    for (int j0 = 0; j0 < cy; ++j0)
        for (int i0 = 0; i0 < cx; ++i0) {
            if (at(i0, j0) != 1) continue;
            ++piece;
            std::vector<std::pair<int, int>> stack{{i0, j0}}, cells;
            at(i0, j0) = piece;
            while (!stack.empty()) {
                const auto [i, j] = stack.back();
                stack.pop_back();
                cells.emplace_back(i, j);
                const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const auto& q : next)
                    if (q[0] >= 0 && q[0] < cx && q[1] >= 0 && q[1] < cy && at(q[0], q[1]) == 1) {
                        at(q[0], q[1]) = piece;
                        stack.emplace_back(q[0], q[1]);
                    }
            }
            auto inPiece = [&](int i, int j) { return i >= 0 && i < cx && j >= 0 && j < cy && at(i, j) == piece; };
            // The piece's border as grid edges, counter-clockwise round it.
            std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> from;
            size_t edges = 0;
            for (const auto& [i, j] : cells) {
                const std::pair<std::pair<int, int>, std::pair<int, int>> sides[4] = {
                    {{i, j}, {i + 1, j}}, {{i + 1, j}, {i + 1, j + 1}}, {{i + 1, j + 1}, {i, j + 1}}, {{i, j + 1}, {i, j}}};
                const bool open[4] = {!inPiece(i, j - 1), !inPiece(i + 1, j), !inPiece(i, j + 1), !inPiece(i - 1, j)};
                for (int k = 0; k < 4; ++k)
                    if (open[k]) {
                        from[sides[k].first].push_back(sides[k].second);
                        ++edges;
                    }
            }
            bool single = true;
            for (const auto& e : from) single = single && e.second.size() == 1;
            std::vector<std::pair<int, int>> loop;
            if (single) {
                const std::pair<int, int> start = from.begin()->first;
                std::pair<int, int> p = start;
                do {
                    loop.push_back(p);
                    p = from[p].front();
                } while (p != start && loop.size() <= edges);
                single = loop.size() == edges;
            }
            if (single) {
                // Corners only: the points where the border turns.
                Outline o;
                const size_t m = loop.size();
                for (size_t k = 0; k < m; ++k) {
                    const auto& a = loop[(k + m - 1) % m];
                    const auto& b = loop[k];
                    const auto& c = loop[(k + 1) % m];
                    if ((b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first) != 0)
                        o.emplace_back(gx[static_cast<size_t>(b.first)], gy[static_cast<size_t>(b.second)]);
                }
                if (o.size() <= 100) {
                    pieces.push_back(std::move(o));
                    continue;
                }
            }
            // Rectangles: each row's runs, a run stacked on the same run of
            // the rows above.
            std::vector<std::array<int, 4>> rects;  // i0, i1, j0, j1 (exclusive ends)
            for (int j = 0; j < cy; ++j)
                for (int i = 0; i < cx;) {
                    if (!inPiece(i, j)) {
                        ++i;
                        continue;
                    }
                    int e = i;
                    while (e < cx && inPiece(e, j)) ++e;
                    bool grown = false;
                    for (auto& r : rects)
                        if (r[0] == i && r[1] == e && r[3] == j) {
                            r[3] = j + 1;
                            grown = true;
                            break;
                        }
                    if (!grown) rects.push_back({i, e, j, j + 1});
                    i = e;
                }
            for (const auto& r : rects) {
                const double x0 = gx[static_cast<size_t>(r[0])], x1 = gx[static_cast<size_t>(r[1])];
                const double y0 = gy[static_cast<size_t>(r[2])], y1 = gy[static_cast<size_t>(r[3])];
                pieces.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
            }
        }
    return true;
}

}  // namespace

std::string ZIV_ReplaceStringPrefix(const std::string& text, const std::string& prefix,
                                    const std::vector<std::string>& patterns) {
    if (text.empty()) return std::string();
    for (const std::string& p : patterns)
        if (!p.empty() && PatternMatches(text, p)) return prefix + text.substr(p.size());
    return prefix + text;
}

int ZIV_ZoneByActivityAreaInputsOK(std::string& problems) {
    CZoneByAreaPolys polys;
    return Collect(polys, problems) ? 1 : 0;
}

int ZIV_InstallZoneByActivityAreaInputs(CZoneByAreaPolys& polys, std::string& problems) {
    if (!Collect(polys, problems)) return 0;
    const int shell = ZIV_GetDBComponentID("ShellWiz"), zone = ZIV_GetDBComponentID("CustomZone");
    const int active = ZIV_GetActiveObjectIndex(shell);
    int error = 0;
    const char* shellName = active >= 0 ? ZIV_GetObject(shell, &error, active) : nullptr;
    if (!shellName) {
        problems = "No shell is active.\n";
        return 0;
    }
    const std::string owner = shellName;
    const long verts = Id("CustomZone:NumVerts"), xs = Id("CustomZone:X"), ys = Id("CustomZone:Y");
    // The rest of the floor, when the areas leave any; refused before
    // anything changes when it cannot be outlined.
    std::vector<Outline> rest;
    if (!RestOfFloor(polys, rest)) {
        problems = "The rest of the floor around the activity areas can be zoned only on a footprint whose edges run "
                   "along x and y.\n";
        return 0;
    }
    // The shell's earlier custom zones go first (from the last).
    for (int n = ZIV_GetNumChildren(shell, active, 0, zone); n >= 1; --n) {
        const int child = ZIV_GetChildObjectIndex(shell, active, zone, n);
        if (child >= 0) ZIV_DeleteObject(zone, child);
    }
    const long parent = static_cast<long>(zone) * 1000000 + ORLIMO_PSEUDO_PARENT;
    for (const auto& a : polys.areas) {
        char name[96];
        std::snprintf(name, sizeof name, "%s Area %d", owner.c_str(), a.element + 1);
        if (!ZIV_CreateObject(zone, name)) {
            problems = std::string("The custom zone '") + name + "' could not be created.\n";
            return 0;
        }
        ZIV_SetBDData(parent, 3, owner.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
        int four = 4;
        ZIV_SetBDData(verts, 0, &four, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        const float cx[4] = {float(a.x0), float(a.x1), float(a.x1), float(a.x0)};
        const float cy[4] = {float(a.y0), float(a.y0), float(a.y1), float(a.y1)};
        for (int k = 0; k < 4; ++k) {
            ZIV_SetBDData(xs + k, 1, &cx[k], 0, -1, ORLIMO_STATUS_USER_DEFINED);
            ZIV_SetBDData(ys + k, 1, &cy[k], 0, -1, ORLIMO_STATUS_USER_DEFINED);
        }
    }
    for (size_t r = 0; r < rest.size(); ++r) {
        const std::string name = owner + (rest.size() == 1 ? " Rest" : " Rest " + std::to_string(r + 1));
        if (!ZIV_CreateObject(zone, name.c_str())) {
            problems = "The custom zone '" + name + "' could not be created.\n";
            return 0;
        }
        ZIV_SetBDData(parent, 3, owner.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
        const int count = static_cast<int>(rest[r].size());
        ZIV_SetBDData(verts, 0, &count, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        for (int k = 0; k < count; ++k) {
            const float x = static_cast<float>(rest[r][static_cast<size_t>(k)].first);
            const float y = static_cast<float>(rest[r][static_cast<size_t>(k)].second);
            ZIV_SetBDData(xs + k, 1, &x, 0, -1, ORLIMO_STATUS_USER_DEFINED);
            ZIV_SetBDData(ys + k, 1, &y, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        }
    }
    ZIV_SetActiveObjectIndex(shell, active);
    return 1;
}

int ZIV_IsNumericChar(int c, int flags) {
    if (c >= '0' && c <= '9') return 1;
    if (c == '-' || c == '+') return 1;
    if ((flags & 2) && (c == '.' || c == 'e' || c == 'E')) return 1;
    return 0;
}

long ZIV_StringToLong(const char* text) {
    if (!text) return 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    long v = 0;
    return in >> v ? v : 0;
}

float ZIV_StringToFloat(const char* text) {
    if (!text) return 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    if (!(in >> v) || !std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
    return static_cast<float>(v);
}
