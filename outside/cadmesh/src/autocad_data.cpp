// The ASCII DXF reader: pairs of lines, a group code and its value.
#include "cadmesh/autocad_data.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

constexpr long kMaxPairs = 5000000;     // bound of one file's group pairs
constexpr size_t kMaxPoints = 1000000;  // bound of one polyline's vertices

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
    const std::string t(tail);
    if (s.size() < t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i]) return false;
    return true;
}

struct Reader {
    std::ifstream in;
    long line = 0;
    long pairs = 0;
    int code = 0;
    std::string value;
    std::string error;
    // The next pair; false at the end of the file or on a bad pair (error set).
    bool Next() {
        std::string c, v;
        if (!std::getline(in, c)) {
            error = "the file ends without EOF";
            return false;
        }
        ++line;
        if (++pairs > kMaxPairs) {
            error = "too many group codes";
            return false;
        }
        const std::string t = Trim(c);
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(t.c_str(), &end, 10);
        if (t.empty() || *end != '\0' || errno != 0 || n < 0 || n > 1071) {
            error = "a group code was expected";
            return false;
        }
        if (!std::getline(in, v)) {
            error = "a group code without its value";
            return false;
        }
        ++line;
        code = static_cast<int>(n);
        value = Trim(v);
        return true;
    }
    bool Number(double& out) {
        char* end = nullptr;
        errno = 0;
        out = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || errno != 0) {
            error = "a number was expected";
            return false;
        }
        return true;
    }
};

}  // namespace

double CadUnitsPerFoot(int scaleUnits) {
    switch (scaleUnits) {
    case 0: return 12;
    case 1: return 1;
    case 2: return 30.48;
    case 3: return 0.3048;
    default: return 0;
    }
}

bool CAutoCadData::ReadFile(const std::string& path, const std::string& name, int) {
    m_path = path;
    m_name = name;
    m_error.clear();
    m_layers.clear();
    m_entities.clear();
    if (EndsWithNoCase(path, ".dwg")) {
        m_error = "DWG drawings cannot be read; save the drawing as DXF: " + path;
        return false;
    }
    Reader r;
    r.in.open(path, std::ios::binary);
    if (!r.in) {
        m_error = "The drawing cannot be opened: " + path;
        return false;
    }
    std::vector<std::string> layers;
    std::vector<Polyline> entities;
    std::string section;
    Polyline* current = nullptr;   // the entity whose points are read
    long expected = -1;            // LWPOLYLINE's vertex count
    bool inPolyline = false;       // POLYLINE until SEQEND
    bool inLayer = false;
    bool inVertex = false;
    bool ended = false;
    int kind = 0;  // 1 LINE, 2 LWPOLYLINE, 3 POLYLINE
    bool havePendingX = false;
    auto fail = [&](const std::string& why) {
        m_error = path + ", line " + std::to_string(r.line) + ": " + why;
        return false;
    };
    auto finishEntity = [&]() -> bool {
        if (current && expected >= 0 && static_cast<long>(current->points.size()) != expected)
            return false;
        expected = -1;
        return true;
    };
    while (!ended) {
        if (!r.Next()) return fail(r.error);
        if (r.code == 0) {
            if (!finishEntity()) return fail("the polyline's vertex count does not match its vertices");
            inLayer = false;
            inVertex = false;
            havePendingX = false;
            const std::string& w = r.value;
            if (w == "EOF") {
                ended = true;
            } else if (w == "SECTION") {
                if (!section.empty()) return fail("a section inside a section");
                if (!r.Next()) return fail(r.error);
                if (r.code != 2) return fail("a section name was expected");
                section = r.value;
                current = nullptr;
            } else if (w == "ENDSEC") {
                if (section.empty()) return fail("ENDSEC without a section");
                if (inPolyline) return fail("a polyline without SEQEND");
                section.clear();
                current = nullptr;
            } else if (section == "TABLES" && w == "LAYER") {
                inLayer = true;
            } else if (section == "ENTITIES" || section == "BLOCKS") {
                if (w == "LINE" || w == "LWPOLYLINE") {
                    if (inPolyline) return fail("a polyline without SEQEND");
                    entities.push_back(Polyline());
                    current = &entities.back();
                    kind = w == "LINE" ? 1 : 2;
                    if (kind == 1) current->points.resize(2);
                    if (kind == 2) expected = 0;
                } else if (w == "POLYLINE") {
                    if (inPolyline) return fail("a polyline inside a polyline");
                    entities.push_back(Polyline());
                    current = &entities.back();
                    kind = 3;
                    inPolyline = true;
                } else if (w == "VERTEX") {
                    if (!inPolyline) return fail("a vertex outside a polyline");
                    current = &entities.back();
                    if (current->points.size() >= kMaxPoints) return fail("too many vertices");
                    current->points.push_back(Point());
                    inVertex = true;
                } else if (w == "SEQEND") {
                    if (!inPolyline) return fail("SEQEND without a polyline");
                    inPolyline = false;
                    current = nullptr;
                } else {
                    if (inPolyline) return fail("a polyline without SEQEND");
                    current = nullptr;  // other entities are passed over
                }
            } else {
                current = nullptr;
            }
            continue;
        }
        if (section.empty()) return fail("a group code outside any section");
        if (inLayer && r.code == 2) {
            layers.push_back(r.value);
            continue;
        }
        if (!current) continue;
        Polyline& e = *current;
        if (r.code == 8 && !inVertex) {
            e.layer = r.value;
        } else if (r.code == 90 && kind == 2 && e.points.empty()) {
            double n = 0;
            if (!r.Number(n)) return fail(r.error);
            if (n < 0 || n > static_cast<double>(kMaxPoints) || n != static_cast<long>(n))
                return fail("a bad vertex count");
            expected = static_cast<long>(n);
        } else if (r.code == 70 && !inVertex) {
            double f = 0;
            if (!r.Number(f)) return fail(r.error);
            e.closed = (static_cast<long>(f) & 1) != 0;
        } else if (r.code == 10 || r.code == 20 || r.code == 11 || r.code == 21) {
            double v = 0;
            if (!r.Number(v)) return fail(r.error);
            if (kind == 1) {  // LINE: start 10/20, end 11/21
                Point& p = e.points[r.code == 10 || r.code == 20 ? 0 : 1];
                (r.code == 10 || r.code == 11 ? p.x : p.y) = v;
            } else if (kind == 2) {  // LWPOLYLINE: a new vertex at each 10
                if (r.code == 10) {
                    if (static_cast<long>(e.points.size()) >= expected) return fail("more vertices than counted");
                    e.points.push_back(Point());
                    e.points.back().x = v;
                    havePendingX = true;
                } else if (r.code == 20) {
                    if (!havePendingX) return fail("a y coordinate without its x");
                    e.points.back().y = v;
                    havePendingX = false;
                }
            } else if (kind == 3 && inVertex) {
                if (r.code == 10) e.points.back().x = v;
                if (r.code == 20) e.points.back().y = v;
            }
        }
    }
    if (!section.empty()) return fail("the file ends inside a section");
    m_layers = std::move(layers);
    m_entities = std::move(entities);
    return true;
}
