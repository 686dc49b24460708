#include "engine/lds/shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/fault.h"
#include "engine/lds/blocks.h"
#include "engine/lds/prepare.h"
#include "engine/lds/surface_words.h"
#include "engine/messages.h"

namespace engine {

namespace {

static_assert(extwall::kShadowed == extwall::kHourly + 1 && window::kShadowed == window::kHourly + 1 &&
                  door::kShadowed == door::kHourly + 1,
              "the form factors read the first hourly word");

constexpr float kStart = shdwc::kStartFactorValue;  // factor outside the receiving polygon
constexpr double kMinFacing = 0.0092;                // cosine below which a surface faces away
constexpr float kNoShading = 1.7e38f;                // sunlit area of a surface not computed
constexpr double kMinHeight = 0.01;                  // ft: shorter heights between crossings count 0
constexpr double kInPlane = 1e-3;                    // ft: a shade vertex this close to the receiving plane lies in it

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double t, Vec a) { return {t * a.x, t * a.y, t * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec vertexOf(const RunState& rs, std::int64_t poly, int i) {
    const std::int64_t k = poly + polygon::vertex(i);
    return {rs.aa.r(k), rs.aa.r(k + 1), rs.aa.r(k + 2)};
}

Vec frameVec(const RunState& rs, int word) {
    const auto& g = rs.lds.shdwc;
    return {g.r(word), g.r(word + 1), g.r(word + 2)};
}
void setFrameVec(RunState& rs, int word, Vec v) {
    auto& g = rs.lds.shdwc;
    g.setR(word, static_cast<float>(v.x));
    g.setR(word + 1, static_cast<float>(v.y));
    g.setR(word + 2, static_cast<float>(v.z));
}

std::int32_t vertexCount(const RunState& rs, std::int64_t poly) { return codeWord(rs.aa.w(poly + polygon::kVertexCount)); }

int orientation(const RunState& rs) { return rs.lds.intsun.i(intsun::kOrientation) < 0 ? -1 : 1; }

// The strip-entry area: entry k (1 ..) of strip i (1 .. p) at words
// 2 ((k - 1) p + (i - 1)) and + 1 of the area (height, factor), so that the
// capacity per strip grows at the end of the area without moving entries.
struct Strips {
    RunState& rs;
    std::int64_t base;
    std::int32_t p;
    std::int64_t word(std::int32_t k, std::int32_t i) const {
        return base + 2 * ((static_cast<std::int64_t>(k) - 1) * p + (i - 1));
    }
};

Strips stripsOf(RunState& rs) {
    return {rs, rs.lds.shadwf.i(shadwf::kAreaPointer), rs.lds.shdwc.i(shdwc::kStrips)};
}

// The strip-entry area reserved on first use (the loads program reserves it
// when it starts): just above the work array's top.
void ensureArea(RunState& rs) {
    auto& f = rs.lds.shadwf;
    if (f.i(shadwf::kAreaPointer) > 0 && f.i(shadwf::kAreaSize) > 0) return;
    CKAA(rs, shadwf::kInitialAreaSize);
    f.setI(shadwf::kAreaSize, shadwf::kInitialAreaSize);
    f.setI(shadwf::kAreaPointer, rs.sim.iax.i(iax::kTop) + 1);
    f.setI(shadwf::kCapacity, 0);
}

// Grows the capacity per strip to `entries`; the area stays where it is and
// gets longer, within the work array's limit.
void growCapacity(RunState& rs, std::int32_t entries) {
    auto& f = rs.lds.shadwf;
    const std::int32_t p = rs.lds.shdwc.i(shdwc::kStrips);
    const std::int64_t size = 2 * static_cast<std::int64_t>(entries) * p;
    CKAA(rs, size);
    // The area must lie inside the work array even when no limit is set.
    rs.aa.span(f.i(shadwf::kAreaPointer), size);
    f.setI(shadwf::kCapacity, entries);
    f.setI(shadwf::kAreaSize, static_cast<std::int32_t>(size));
}

// In the interior-solar mode the strips count the apertures: every strip's
// first factor becomes 1 and the factors of its inner entries are inverted.
void interiorInvert(RunState& rs) {
    const Strips s = stripsOf(rs);
    auto& aa = rs.aa;
    for (std::int32_t i = 1; i <= s.p; ++i) {
        const std::int32_t n = rs.lds.shdwc.i(shdwc::entryCount(i));
        if (n < 1) continue;
        aa.setR(s.word(1, i) + 1, 1.0f);
        for (std::int32_t k = 2; k <= n - 1; ++k) {
            const float f = aa.r(s.word(k, i) + 1);
            if (f != 0.0f) aa.setR(s.word(k, i) + 1, 1.0f / f);
        }
    }
}

// A projection whose bounding box misses the receiving polygon's adds nothing
// to the sunlit area: beside the strips it reaches no strip centre, above or
// below them its crossings all sit at the top or the bottom of the strips,
// where the heights are 0.
bool overlapsGrid(const Block<shdwc::kSize>& g, const float* x, const float* y, std::int32_t n) {
    float xlo = x[0], xhi = x[0], ylo = y[0], yhi = y[0];
    for (std::int32_t i = 1; i < n; ++i) {
        xlo = std::min(xlo, x[i]);
        xhi = std::max(xhi, x[i]);
        ylo = std::min(ylo, y[i]);
        yhi = std::max(yhi, y[i]);
    }
    return !(xhi < g.r(shdwc::kXMin) || xlo > g.r(shdwc::kXMax) || yhi < g.r(shdwc::kYMin) ||
             ylo > g.r(shdwc::kYMax));
}

// The integer part (towards minus infinity) of a strip coordinate, kept
// within -1 .. p + 1 first: a far-off or undefined coordinate (a grazing sun,
// a receiving polygon of no width) gives an empty or a clamped strip range
// rather than an overflowing conversion.
std::int32_t stripFloor(double v, std::int32_t p) {
    if (!(v > -1.0)) return -1;
    if (v > p + 1.0) return p + 1;
    const auto t = static_cast<std::int32_t>(v);
    return t > v ? t - 1 : t;
}

// Puts the entry (yc, factor) into the strip whose entry 1 is `head` and
// which holds m >= 1 entries, after its entries of the same height. The
// caller keeps yc not below entry 1 (the bottom of the strips), which so
// ends the search without a bounds test.
inline void insertEntry(Word* head, std::int64_t stride, std::int32_t m, float yc, float factor) {
    Word* prev = head + (m - 1) * stride;  // entry m
    for (; prev->r() > yc; prev -= stride) std::memcpy(prev + stride, prev, 2 * sizeof(Word));  // height and factor
    Word* const slot = prev + stride;
    slot[0].setR(yc);
    slot[1].setR(factor);
}

// Inserts the crossings of every edge with the strip centres. Each edge adds
// at most one entry to a strip; a strip that is full grows the capacity of
// all strips by one entry (the area gets longer at its end, no entry moves),
// before the entry is written.
void insertPolygon(RunState& rs, const float* x, const float* y, std::int32_t n, float transmittance,
                   std::int32_t p) {
    const auto& g = rs.lds.shdwc;
    float f = transmittance > kStart ? transmittance : kStart;
    if (SHDPAR(x, y, n) < 0.0f) f = 1.0f / f;
    const double width = g.r(shdwc::kStripWidth), xmin = g.r(shdwc::kXMin);
    const float ymax = g.r(shdwc::kYMax);
    Word* const counts = rs.lds.shdwc.at(shdwc::entryCount(1), p);
    const std::int64_t base = rs.lds.shadwf.i(shadwf::kAreaPointer);
    const std::int64_t stride = 2 * static_cast<std::int64_t>(p);
    std::int32_t capacity = std::max(rs.lds.shadwf.i(shadwf::kCapacity), 1);
    Word* area = nullptr;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t j = i == 0 ? n - 1 : i - 1;
        const double x1 = x[j], y1 = y[j], x2 = x[i], y2 = y[i];
        // The strips whose centres lie in (min x, max x] of the edge.
        const std::int32_t i1 = std::max<std::int32_t>(1, stripFloor((std::min(x1, x2) - xmin) / width + 0.5, p) + 1);
        const std::int32_t i2 = std::min<std::int32_t>(p, stripFloor((std::max(x1, x2) - xmin) / width + 0.5, p));
        if (i1 > i2) continue;
        if (!area) area = rs.aa.span(base, stride * capacity);
        const bool rightward = x2 >= x1;
        const float factor = rightward ? f : 1.0f / f;
        const double d = (rightward ? 1e-6 : -1e-6) * width;  // keeps a vertical edge finite
        const double slope = (y2 - y1) / (x2 - x1 + d);
        // The crossing at the first strip's centre, then one strip width on.
        double yk = y1 + ((i1 - 0.5) * width + xmin - x1) * slope;
        const double dyk = width * slope;
        for (std::int32_t k = i1; k <= i2; ++k, yk += dyk) {
            Word* const head = area + 2 * static_cast<std::int64_t>(k - 1);  // entry 1 of strip k
            // Within the strip's bottom (entry 1, y minimum) and y maximum;
            // an undefined height stays undefined and goes to the end.
            float yc = static_cast<float>(yk);
            if (yc < head->r()) yc = head->r();
            if (yc > ymax) yc = ymax;
            const std::int32_t m = counts[k - 1].i();
            // m outside 1 .. capacity - 1 (one test for both ends).
            if (static_cast<std::uint32_t>(m - 1) >= static_cast<std::uint32_t>(capacity - 1)) [[unlikely]] {
                if (m < 1) throw BadPointer("shading strip entry count", m, 1, capacity);
                growCapacity(rs, m + 1);
                capacity = m + 1;
                area = rs.aa.span(base, stride * capacity);
            }
            insertEntry(area + 2 * static_cast<std::int64_t>(k - 1), stride, m, yc, factor);
            counts[k - 1].setI(m + 1);
        }
    }
}

// A receiving rectangle with its sides along the strip axes (the usual wall,
// window or door in its own frame): its bottom and top edges cross every
// strip at y minimum and y maximum, its other two edges none. Inserting the
// edges one by one makes every strip (y min, s), (y min, bottom edge's
// factor), (y max, 1 / s), (y max, top edge's factor); those four entries are
// written at once, in place of the strips' set-up. False (nothing written)
// for any other polygon.
bool insertAxisRectangle(RunState& rs, const float* x, const float* y, std::int32_t n, float transmittance,
                         std::int32_t p) {
    const auto& g = rs.lds.shdwc;
    const double width = g.r(shdwc::kStripWidth), xmin = g.r(shdwc::kXMin);
    const float ymin = g.r(shdwc::kYMin), ymax = g.r(shdwc::kYMax);
    if (!(ymin < ymax)) return false;
    float f = transmittance > kStart ? transmittance : kStart;
    if (SHDPAR(x, y, n) < 0.0f) f = 1.0f / f;
    int bottoms = 0, tops = 0;
    float bottom = 0.0f, top = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t j = i == 0 ? n - 1 : i - 1;
        const double x1 = x[j], x2 = x[i];
        const std::int32_t i1 = std::max<std::int32_t>(1, stripFloor((std::min(x1, x2) - xmin) / width + 0.5, p) + 1);
        const std::int32_t i2 = std::min<std::int32_t>(p, stripFloor((std::max(x1, x2) - xmin) / width + 0.5, p));
        if (i1 > i2) continue;
        if (y[j] != y[i] || i1 != 1 || i2 != p) return false;
        const float factor = x2 >= x1 ? f : 1.0f / f;
        if (y[i] == ymin) {
            bottom = factor;
            ++bottoms;
        } else if (y[i] == ymax) {
            top = factor;
            ++tops;
        } else {
            return false;
        }
    }
    if (bottoms != 1 || tops != 1) return false;
    if (rs.lds.shadwf.i(shadwf::kCapacity) < 4) growCapacity(rs, 4);
    const std::int64_t stride = 2 * static_cast<std::int64_t>(p);
    Word* const area = rs.aa.span(rs.lds.shadwf.i(shadwf::kAreaPointer), 4 * stride);
    Word* const counts = rs.lds.shdwc.at(shdwc::entryCount(1), p);
    for (std::int32_t i = 0; i < p; ++i) {
        Word* e = area + 2 * static_cast<std::int64_t>(i);
        e[0].setR(ymin);
        e[1].setR(kStart);
        e[stride].setR(ymin);
        e[stride + 1].setR(bottom);
        e[2 * stride].setR(ymax);
        e[2 * stride + 1].setR(1.0f / kStart);
        e[3 * stride].setR(ymax);
        e[3 * stride + 1].setR(top);
        counts[i].setI(4);
    }
    return true;
}
}  // namespace

float SHDPAR(const float* x, const float* y, std::int32_t n) {
    double a = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t j = i == 0 ? n - 1 : i - 1;
        a += static_cast<double>(x[j]) * y[i] - static_cast<double>(x[i]) * y[j];
    }
    return static_cast<float>(0.5 * a);
}

void SHDWIN(RunState& rs, std::int64_t poly, std::int32_t strips) {
    auto& g = rs.lds.shdwc;
    auto& f = rs.lds.shadwf;
    ensureArea(rs);
    const std::int32_t p = std::clamp(strips, 1, shdwc::kMaxStrips);
    g.setI(shdwc::kStrips, p);
    g.setR(shdwc::kStartFactor, kStart);
    f.setI(shadwf::kFacesSun, 0);
    const std::int32_t n = vertexCount(rs, poly);
    // Local frame from the first three vertices: F the foot of the
    // perpendicular from V1 on the line V2-V3.
    const Vec v1 = vertexOf(rs, poly, 1), v2 = vertexOf(rs, poly, 2), v3 = vertexOf(rs, poly, 3);
    const Vec d23 = v3 - v2;
    const double l23 = dot(d23, d23);
    const Vec origin = l23 > 0.0 ? v2 + (dot(v2 - v1, v2 - v3) / l23) * d23 : v2;
    const Vec up = v1 - origin;
    const double lu = std::sqrt(l23), lv = std::sqrt(dot(up, up));
    if (n < 3 || lu <= 0.0 || lv <= 0.0) {
        // Collinear first vertices (the reader rotates these away): no
        // frame, the surface is treated as facing away.
        g.setI(shdwc::kStrips, 0);
        return;
    }
    const Vec u = (1.0 / lu) * d23, v = (1.0 / lv) * up, w = cross(u, v);
    setFrameVec(rs, shdwc::kOrigin, origin);
    setFrameVec(rs, shdwc::kAxisU, u);
    setFrameVec(rs, shdwc::kAxisV, v);
    setFrameVec(rs, shdwc::kNormal, w);
    auto& xs = rs.lds.shadeScratch.xs;
    auto& ys = rs.lds.shadeScratch.ys;
    xs.resize(static_cast<std::size_t>(n));
    ys.resize(static_cast<std::size_t>(n));
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    for (std::int32_t i = 0; i < n; ++i) {
        const Vec d = vertexOf(rs, poly, i + 1) - origin;
        xs[i] = static_cast<float>(dot(u, d));
        ys[i] = static_cast<float>(dot(v, d));
        xmin = std::min(xmin, static_cast<double>(xs[i]));
        xmax = std::max(xmax, static_cast<double>(xs[i]));
        ymin = std::min(ymin, static_cast<double>(ys[i]));
        ymax = std::max(ymax, static_cast<double>(ys[i]));
    }
    g.setR(shdwc::kXMin, static_cast<float>(xmin));
    g.setR(shdwc::kXMax, static_cast<float>(xmax));
    g.setR(shdwc::kYMin, static_cast<float>(ymin));
    g.setR(shdwc::kYMax, static_cast<float>(ymax));
    g.setR(shdwc::kStripWidth, static_cast<float>((xmax - xmin) / p));
    f.setI(shadwf::kCapacity, f.i(shadwf::kAreaSize) / (2 * p));
    if (f.i(shadwf::kCapacity) < 2) growCapacity(rs, 2);
    const Vec sun{rs.lds.sund.r(sund::kCosX), rs.lds.sund.r(sund::kCosY), rs.lds.sund.r(sund::kCosZenith)};
    const double c = dot(w, sun) * orientation(rs);
    const bool facing = c >= kMinFacing;
    // Every strip starts from its two boundary entries, which the receiving
    // rectangle's four entries include.
    if (facing && insertAxisRectangle(rs, xs.data(), ys.data(), n, 1.0f / kStart, p)) {
        if (rs.lds.intsun.i(intsun::kInteriorMode) != 0) interiorInvert(rs);  // as SHDWUN does after a polygon
    } else {
        const Strips s = stripsOf(rs);
        // Entries 1 and 2 of every strip: the first 4p words of the area.
        Word* first = rs.aa.span(s.base, 4 * static_cast<std::int64_t>(p));
        Word* counts = g.at(shdwc::entryCount(1), p);
        for (std::int32_t i = 0; i < p; ++i) {
            first[2 * i].setR(static_cast<float>(ymin));
            first[2 * i + 1].setR(kStart);
            first[2 * (p + i)].setR(static_cast<float>(ymax));
            first[2 * (p + i) + 1].setR(1.0f / kStart);
            counts[i].setI(2);
        }
        if (!facing) return;
        SHDWUN(rs, xs.data(), ys.data(), n, 1.0f / kStart);
    }
    g.setR(shdwc::kSlopeX, static_cast<float>(dot(u, sun) / c));
    g.setR(shdwc::kSlopeY, static_cast<float>(dot(v, sun) / c));
    f.setI(shadwf::kFacesSun, 1);
}

void SHDWS(RunState& rs, std::int64_t first, std::int32_t count, std::int32_t length, std::int64_t receiving) {
    auto& aa = rs.aa;
    const auto& g = rs.lds.shdwc;
    if (g.i(shdwc::kStrips) <= 0) return;
    const Vec origin = frameVec(rs, shdwc::kOrigin), u = frameVec(rs, shdwc::kAxisU), v = frameVec(rs, shdwc::kAxisV),
              w = frameVec(rs, shdwc::kNormal);
    const double kx = g.r(shdwc::kSlopeX), ky = g.r(shdwc::kSlopeY);
    const int orient = orientation(rs);
    const bool interior = rs.lds.intsun.i(intsun::kInteriorMode) != 0;
    const std::int32_t hour = rs.lds.shadeHour > 0 ? rs.lds.shadeHour : rs.sim.time.i(time_::kHour);
    auto& lx = rs.lds.shadeScratch.lx;
    auto& ly = rs.lds.shadeScratch.ly;
    auto& lz = rs.lds.shadeScratch.lz;
    auto& px = rs.lds.shadeScratch.px;
    auto& py = rs.lds.shadeScratch.py;
    for (std::int32_t r = 0; r < count; ++r) {
        const std::int64_t rec = first + static_cast<std::int64_t>(r) * length;
        const std::int64_t poly = aa.i(rec + shade::kPolygon);
        if (poly <= 0 || poly == receiving) continue;
        const std::int32_t n = vertexCount(rs, poly);
        if (n <= 0) continue;
        lx.resize(static_cast<std::size_t>(n));
        ly.resize(lx.size());
        lz.resize(lx.size());
        const Word* vw = aa.span(poly + polygon::vertex(1), 3 * static_cast<std::int64_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            const Vec d = Vec{vw[3 * i].r(), vw[3 * i + 1].r(), vw[3 * i + 2].r()} - origin;
            lx[i] = dot(u, d);
            ly[i] = dot(v, d);
            lz[i] = dot(w, d) * orient;
        }
        // A shade lying in the receiving plane casts nothing on it: a wall
        // that shades the building's other surfaces neither shades itself
        // nor the openings set in it.
        if (!interior) {
            bool inPlane = true;
            for (std::int32_t i = 0; i < n && inPlane; ++i) inPlane = std::fabs(lz[i]) <= kInPlane;
            if (inPlane) continue;
        }
        // The part in front of the plane (a vertex on the plane counts as in
        // front, so a shade attached to the surface keeps its attached
        // edge), projected along the rays.
        // Each edge gives at most two vertices.
        px.resize(2 * static_cast<std::size_t>(n));
        py.resize(px.size());
        std::int32_t m = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t j = i == 0 ? n - 1 : i - 1;
            const double z1 = lz[j], z2 = lz[i];
            if ((z1 > 0.0 && z2 < 0.0) || (z1 < 0.0 && z2 > 0.0)) {
                px[m] = static_cast<float>((lx[j] * z2 - lx[i] * z1) / (z2 - z1));
                py[m++] = static_cast<float>((ly[j] * z2 - ly[i] * z1) / (z2 - z1));
            }
            if (z2 >= 0.0) {
                px[m] = static_cast<float>(lx[i] - kx * z2);
                py[m++] = static_cast<float>(ly[i] - ky * z2);
            }
        }
        if (m == 0 && !interior) continue;
        // A shade's transmittance schedule gives the hour's transmittance
        // in place of its transmittance word.
        float t = interior ? 0.0f : aa.r(rec + shade::kTransmittance);
        const std::int32_t sched = aa.i(rec + shade::kSchedule);
        if (!interior && sched > 0 && hour >= 1 && hour <= 24) {
            const std::int32_t today = aa.i(static_cast<std::int64_t>(sched) + 1);
            t = std::clamp(aa.r(static_cast<std::int64_t>(today) + hour), 0.0f, 1.0f);
        }
        SHDWUN(rs, px.data(), py.data(), m, t);
    }
}

void SHDWUN(RunState& rs, const float* x, const float* y, std::int32_t n, float transmittance) {
    const bool interior = rs.lds.intsun.i(intsun::kInteriorMode) != 0;
    const std::int32_t p = rs.lds.shdwc.i(shdwc::kStrips);
    if (n > 0 && p > 0 && (interior || overlapsGrid(rs.lds.shdwc, x, y, n)))
        insertPolygon(rs, x, y, n, transmittance, p);
    if (interior) interiorInvert(rs);
}

namespace {

// The sunlit integral of one strip, entry by entry from entry 2: the height
// from the entry below times the product of the factors below it. The
// product runs in double: several opaque shades over one spot multiply 1e-9
// factors that single precision would lose.
struct StripIntegral {
    double m, yPrev, sum;
    void add(const Word* e) {
        const double yk = e[0].r();
        const double dy = yk - yPrev;  // the entries are in height order: dy >= 0
        sum += m * (dy < kMinHeight ? 0.0 : dy);
        yPrev = yk;
        m *= e[1].r();
    }
};

}  // namespace

float SHDWAR(RunState& rs) {
    const auto& g = rs.lds.shdwc;
    const std::int32_t p = g.i(shdwc::kStrips);
    if (p <= 0) return 0.0f;
    const double start = rs.lds.intsun.i(intsun::kInteriorMode) != 0 ? 1.0 : kStart;
    const Strips s = stripsOf(rs);
    const double ymin = g.r(shdwc::kYMin);
    const std::int32_t cap = rs.lds.shadwf.i(shadwf::kCapacity);
    const Word* area = rs.aa.span(s.base, 2 * static_cast<std::int64_t>(cap) * p);
    const Word* counts = g.data() + (shdwc::entryCount(1) - 1);
    const std::int64_t stride = 2 * static_cast<std::int64_t>(p);
    double sum = 0.0;
    // Two neighbouring strips at a time (their entries k lie side by side),
    // each with its own sum, added in strip order.
    std::int32_t i = 0;
    for (; i + 1 < p; i += 2) {
        StripIntegral a{start, ymin, 0.0}, b{start, ymin, 0.0};
        const std::int32_t na = std::min(counts[i].i(), cap), nb = std::min(counts[i + 1].i(), cap);
        const Word* e = area + 2 * static_cast<std::int64_t>(i) + stride;  // entry 2 of strip i + 1
        std::int32_t k = 2;
        const std::int32_t both = std::min(na, nb);
#if defined(__SSE2__)
        // The same steps in the two lanes of a register pair: entry k of
        // the two strips is four adjacent words (y, factor, y, factor).
        if (both >= 2) {
            __m128d m = _mm_set1_pd(start), yPrev = _mm_set1_pd(ymin), sums = _mm_setzero_pd();
            const __m128d least = _mm_set1_pd(kMinHeight);
            for (; k <= both; ++k, e += stride) {
                const __m128 q = _mm_loadu_ps(reinterpret_cast<const float*>(e));
                const __m128 yf = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 1, 2, 0));  // y, y, factor, factor
                const __m128d yk = _mm_cvtps_pd(yf);
                const __m128d dy = _mm_sub_pd(yk, yPrev);
                sums = _mm_add_pd(sums, _mm_mul_pd(m, _mm_andnot_pd(_mm_cmplt_pd(dy, least), dy)));
                yPrev = yk;
                m = _mm_mul_pd(m, _mm_cvtps_pd(_mm_movehl_ps(yf, yf)));
            }
            _mm_storel_pd(&a.m, m);
            _mm_storeh_pd(&b.m, m);
            _mm_storel_pd(&a.yPrev, yPrev);
            _mm_storeh_pd(&b.yPrev, yPrev);
            _mm_storel_pd(&a.sum, sums);
            _mm_storeh_pd(&b.sum, sums);
        }
#else
        for (; k <= both; ++k, e += stride) {
            a.add(e);
            b.add(e + 2);
        }
#endif
        for (const Word* ea = e; k <= na; ++k, ea += stride) a.add(ea);
        for (const Word* eb = e + 2; k <= nb; ++k, eb += stride) b.add(eb);
        sum += a.sum;
        sum += b.sum;
    }
    if (i < p) {
        StripIntegral a{start, ymin, 0.0};
        const std::int32_t n = std::min(counts[i].i(), cap);
        const Word* e = area + 2 * static_cast<std::int64_t>(i) + stride;
        for (std::int32_t k = 2; k <= n; ++k, e += stride) a.add(e);
        sum += a.sum;
    }
    return static_cast<float>(sum * g.r(shdwc::kStripWidth));
}

namespace {

// The windows (k < windows) and then the doors of an exterior wall.
struct Openings {
    std::int64_t firstWindow, firstDoor;
    std::int32_t windows, doors, windowLength, doorLength;
    std::int32_t count() const { return windows + doors; }
    bool isWindow(std::int32_t k) const { return k < windows; }
    std::int64_t record(std::int32_t k) const {
        return isWindow(k) ? firstWindow + static_cast<std::int64_t>(k) * windowLength
                           : firstDoor + static_cast<std::int64_t>(k - windows) * doorLength;
    }
    int polygonWord(std::int32_t k) const { return isWindow(k) ? window::kPolygon : door::kPolygon; }
    int areaWord(std::int32_t k) const { return isWindow(k) ? window::kArea : door::kArea; }
    int hourWord(std::int32_t k) const { return isWindow(k) ? window::kHourly : door::kHourly; }
    int shadesWord(std::int32_t k) const { return isWindow(k) ? window::kShades : door::kShades; }
};

// Calls run(first record, count) for every shade run a surface of the wall
// sees: the wall's own shades, those of each of its windows and doors, and
// the building shades.
template <class Run>
void forEachShadeRun(const RunState& rs, std::int64_t wall, const Openings& o, Run run) {
    const auto& aa = rs.aa;
    auto maybe = [&](std::int64_t first, std::int32_t count) {
        if (first > 0 && count > 0) run(first, count);
    };
    maybe(aa.i(wall + extwall::kShades), codeWord(aa.w(wall + extwall::kShadeCount)));
    for (std::int32_t k = 0; k < o.count(); ++k) {
        const std::int64_t rec = o.record(k);
        maybe(aa.i(rec + o.shadesWord(k)), codeWord(aa.w(rec + o.shadesWord(k) + 1)));
    }
    maybe(rs.lds.ptrbgn.i(ptrbgn::kFirstShade), rs.lds.size.i(size_::kBuildingShades));
}

// The sunlit area of one receiving polygon under the wall's shade runs;
// kNoShading when the surface has no polygon, area or shades; facesSun false
// when it faces away from the sun.
float sunlitArea(RunState& rs, std::int64_t poly, float area, std::int32_t strips, std::int64_t wall,
                 const Openings& o, std::int32_t length, bool anyShades, bool& facesSun) {
    facesSun = true;
    if (poly <= 0 || area <= 0.0f || !anyShades) return kNoShading;
    if (vertexCount(rs, poly) < 3) return kNoShading;
    SHDWIN(rs, poly, strips);
    if (rs.lds.shadwf.i(shadwf::kFacesSun) == 0) {
        facesSun = false;
        return 0.0f;
    }
    forEachShadeRun(rs, wall, o, [&](std::int64_t first, std::int32_t count) { SHDWS(rs, first, count, length, poly); });
    return SHDWAR(rs);
}

float shadedFraction(float area, float sunlit) {
    if (area <= 0.0f || sunlit >= kNoShading) return 0.0f;
    return std::clamp((area - sunlit) / area, 0.0f, 1.0f);
}

}  // namespace

// The loads program computes the shading on the first day of each month and
// keeps the 24 hourly fractions for the rest of the month; the form factors
// call this once per sky direction with hour 1.
void SHADOW(RunState& rs, std::int32_t hour) {
    auto& aa = rs.aa;
    const std::int32_t walls = rs.lds.size.i(size_::kExteriorWalls);
    if (walls <= 0 || hour < 1 || hour > 24) return;
    const std::int64_t firstWall = rs.lds.ptrbgn.i(ptrbgn::kFirstExteriorWall);
    const std::int32_t wallLen = rs.lds.lens.i(lens::kExteriorWallLength);
    const std::int32_t shadeLen = rs.lds.lens.i(lens::kShadeLength);
    const bool sunUp = rs.lds.sund.i(sund::kSunUp) != 0;
    rs.lds.intsun.setI(intsun::kOrientation, 1);
    rs.lds.intsun.setI(intsun::kInteriorMode, 0);
    rs.lds.shadeHour = hour;
    for (std::int32_t iw = 0; iw < walls; ++iw) {
        const std::int64_t wall = firstWall + static_cast<std::int64_t>(iw) * wallLen;
        const Openings o{aa.i(wall + extwall::kFirstWindow),
                         aa.i(wall + extwall::kFirstDoor),
                         codeWord(aa.w(wall + extwall::kWindowCount)),
                         codeWord(aa.w(wall + extwall::kDoorCount)),
                         rs.lds.lens.i(lens::kWindowLength),
                         rs.lds.lens.i(lens::kDoorLength)};
        if (!sunUp) {
            aa.setR(wall + extwall::kHourly + hour, 0.0f);
            for (std::int32_t k = 0; k < o.count(); ++k) aa.setR(o.record(k) + o.hourWord(k) + hour, 0.0f);
            continue;
        }
        // Every surface of the wall sees the same shades.
        bool any = false;
        forEachShadeRun(rs, wall, o, [&](std::int64_t, std::int32_t) { any = true; });
        std::int32_t strips = codeWord(aa.w(wall + extwall::kStripCount));
        if (strips <= 0) strips = kDefaultStripCount;

        bool wallFaces = true;
        const float gross = aa.r(wall + extwall::kGrossArea);
        const float a =
            sunlitArea(rs, aa.i(wall + extwall::kPolygon), gross, strips, wall, o, shadeLen, any, wallFaces);
        float sumOpenings = 0.0f;
        for (std::int32_t k = 0; k < o.count(); ++k) {
            const std::int64_t rec = o.record(k);
            const float area = aa.r(rec + o.areaWord(k));
            bool faces = true;
            const float lit = sunlitArea(rs, aa.i(rec + o.polygonWord(k)), area, strips, wall, o, shadeLen, any, faces);
            aa.setR(rec + o.hourWord(k) + hour, faces ? shadedFraction(area, lit) : 0.0f);
            // An opening not computed counts as sunlit in the wall's balance.
            sumOpenings += lit >= kNoShading ? std::max(area, 0.0f) : lit;
        }
        const float net = aa.r(wall + extwall::kNetArea);
        float f = 0.0f;
        if (wallFaces && a < kNoShading && net > 0.0f) f = std::clamp((net - (a - sumOpenings)) / net, 0.0f, 1.0f);
        aa.setR(wall + extwall::kHourly + hour, f);
    }
}

}  // namespace engine
