// The DXF reader. Two passes over the bytes held in memory:
// 1. our strict scan of the group pairs (every group code an integer
//    0-1071, every number where the code says number finite, the sections
//    closed, the file ending with EOF, the numbers of pairs, entities and
//    claimed vertices bounded, no line longer than the library reads), which
//    names the line of the first fault;
// 2. dxflib, given only a file that passed, collecting layers, entities,
//    blocks and inserts; then the inserts are expanded and the curves cut
//    into chords.
#include "cadmesh/cadmesh.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// The refusal messages spell these limits out as literal text ("more than 20000000 group codes",
// "more than 5000000 points", "16 deep", "1 GiB"), so a changed constant needs its message changed
// with it.
constexpr long kMaxPairs = 20000000;       // group pairs of one file
constexpr long kMaxEntities = 2000000;     // entity records of one file
constexpr long kMaxClaimedVertices = 1000000;  // what one count may claim
constexpr long kMaxPoints = 5000000;       // points after expansion
constexpr int kMaxNesting = 16;            // inserts inside inserts
// Measured on the raw line before trimming, so leading blanks and a carriage return count towards
// it.
constexpr std::size_t kMaxLine = 1000;     // the library cuts longer lines
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;
constexpr double kPi = 3.14159265358979323846;

// The tail must be given in lower case, because only the characters of s are lowered. A string
// shorter than the tail does not match.
bool EndsWithNoCase(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// What kind of value a group code carries: 0 text, 1 real, 2 integer.
int ValueKind(int code) {
    // Codes outside both lists count as text, and PreScan::Run then leaves their value unchecked.
    // A range missing here would let a malformed number through to the library.
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return 1;
    if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || (code >= 160 && code <= 179) ||
        (code >= 270 && code <= 289) || (code >= 290 && code <= 299) || (code >= 370 && code <= 389) ||
        (code >= 400 && code <= 409) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
        (code >= 1060 && code <= 1071))
        return 2;
    return 0;
}

// A line of the file without its surrounding blanks (a view into the bytes).
struct Text {
    // Both pointers lie inside the scanned bytes, with b one past the last character. The view is
    // valid only while those bytes live and stay unchanged, and it is not zero-terminated, hence
    // str() before strtod.
    const char* a = nullptr;
    const char* b = nullptr;
    bool empty() const { return a == b; }
    std::size_t size() const { return static_cast<std::size_t>(b - a); }
    bool operator==(const char* s) const {
        const std::size_t n = std::strlen(s);
        return size() == n && std::memcmp(a, s, n) == 0;
    }
    std::string str() const { return std::string(a, b); }
};

// Whether the text is a decimal number ([+-] digits [. digits] [e [+-] digits],
// or with the digits after the point only) that is finite as a double and,
// for an integer code, within 32 bits.
bool FiniteNumber(const Text& t, bool integer) {
    const char* p = t.a;
    const char* const end = t.b;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int intDigits = 0, fracDigits = 0;
    while (p < end && *p >= '0' && *p <= '9') ++p, ++intDigits;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p, ++fracDigits;
    }
    // An empty value, a lone sign or a lone point ends here, so a numeric group with a blank value
    // line is refused. "5." and ".5" both pass.
    if (intDigits + fracDigits == 0) return false;
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        exponent = true;
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        int expDigits = 0;
        while (p < end && *p >= '0' && *p <= '9') ++p, ++expDigits;
        if (expDigits == 0) return false;
    }
    // The whole text must be used up: "12abc" stops at the a and is refused, where strtod alone
    // would have accepted the 12.
    if (p != end) return false;
    // Nine digits reach at most 999999999, below 2147483647, and 300 digits stay below the largest
    // double (about 1.8e308), so no conversion is needed. "2147483648" has ten digits, goes on to
    // strtod and fails the 32-bit test as an integer.
    if (!exponent && intDigits <= (integer ? 9 : 300)) return true;  // plainly in range
    // Large or with an exponent: the value itself decides.
    const std::string copy = t.str();
    // strtod sets errno only on a range error and never clears it, so a stale ERANGE from earlier
    // code would otherwise be taken for this number's.
    errno = 0;
    const double v = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && std::fabs(v) > 1) return false;  // overflow (underflow to 0 is fine)
    if (!std::isfinite(v)) return false;
    return !integer || (v >= -2147483648.0 && v <= 2147483647.0);
}

// The strict first pass.
class PreScan {
public:
    // Only a reference is kept, so the bytes must outlive the scan. Run() moves the read position
    // forward and does not rewind it, so one object serves one scan.
    PreScan(const std::string& bytes) : m_bytes(bytes) {}
    // True when the file may go to the library; else Why() and Line().
    bool Run();
    const std::string& Why() const { return m_why; }
    long Line() const { return m_line; }

private:
    bool NextLine(Text& out);
    bool Fail(const std::string& why, long line) {
        m_why = why;
        m_line = line;
        return false;
    }
    const std::string& m_bytes;
    std::size_t m_at = 0;
    long m_lineNo = 0;
    std::string m_why;
    long m_line = 0;
};

// Returns false in two cases that callers must tell apart: at the end of the bytes m_why stays
// empty, while an overlong line has set it through Fail. Run() therefore looks at m_why before it
// writes its own message.
bool PreScan::NextLine(Text& out) {
    if (m_at >= m_bytes.size()) return false;
    const char* begin = m_bytes.data() + m_at;
    const void* nl = std::memchr(begin, '\n', m_bytes.size() - m_at);
    // A last line without a newline is still a line; it ends where the bytes end, and m_at then
    // lands exactly on the size, so the next call reports the end.
    const char* end = nl ? static_cast<const char*>(nl) : m_bytes.data() + m_bytes.size();
    m_at = static_cast<std::size_t>(end - m_bytes.data()) + (nl ? 1 : 0);
    ++m_lineNo;
    if (static_cast<std::size_t>(end - begin) > kMaxLine) return Fail("a line longer than 1000 characters", m_lineNo);
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    out.a = begin;
    out.b = end;
    return true;
}

// Reads the file pair by pair as a small state machine. section is empty between sections, "?"
// until the name arrives, then the name itself. inEntity is set only for records in ENTITIES and
// BLOCKS, so in other sections just the codes and the form of the numbers are checked.
bool PreScan::Run() {
    long pairs = 0, entities = 0;
    std::string section;
    bool inEntity = false, sectionName = false;
    std::string entity;
    Text codeText, value;
    // the vertices an LWPOLYLINE claims and those it has so far
    long claimed = -1, vertices = 0, claimLine = 0;
    // Runs when the next code 0 arrives, since only then is the vertex count final. It also resets
    // the counters, so one polyline's claim cannot carry over to the next; -1 means that no count
    // was given and nothing is compared.
    auto closeEntity = [&]() -> bool {
        if (entity == "LWPOLYLINE" && claimed >= 0 && vertices != claimed)
            return Fail("the polyline claims " + std::to_string(claimed) + " vertices and has " +
                            std::to_string(vertices),
                        claimLine);
        claimed = -1;
        vertices = 0;
        return true;
    };
    for (;;) {
        if (!NextLine(codeText)) {
            if (!m_why.empty()) return false;
            return Fail("the file ends without EOF", m_lineNo);
        }
        // Kept because reading the value moves m_lineNo on. Faults of structure name the code's
        // line, faults of the value the value's line.
        const long codeLine = m_lineNo;
        if (++pairs > kMaxPairs) return Fail("more than 20000000 group codes", codeLine);
        long code = 0;
        // At most six digits keep the sum below within 999999, so it cannot overflow before the
        // comparison with 1071. Signs fail the digit test, so negative codes are refused.
        bool codeOk = !codeText.empty() && codeText.size() <= 6;
        for (const char* p = codeText.a; codeOk && p < codeText.b; ++p) {
            if (*p < '0' || *p > '9') {
                codeOk = false;
                break;
            }
            code = code * 10 + (*p - '0');
        }
        if (!codeOk || code > 1071) return Fail("a group code (0 to 1071) was expected", codeLine);
        if (!NextLine(value)) {
            if (!m_why.empty()) return false;
            return Fail("the file ends inside a group (code " + std::to_string(code) + " without its value)",
                        codeLine);
        }
        const long valueLine = m_lineNo;
        const int kind = ValueKind(static_cast<int>(code));
        if (kind != 0 && !FiniteNumber(value, kind == 2))
            return Fail("a finite number was expected for group code " + std::to_string(code), valueLine);
        if (code == 0) {
            // The finished entity must be closed before the new record's name is looked at: ENDSEC
            // and EOF end a polyline just as another entity does.
            if (inEntity && !closeEntity()) return false;
            inEntity = false;
            if (value == "EOF") {
                if (!section.empty()) return Fail("the file ends inside section " + section, codeLine);
                return true;
            }
            if (value == "SECTION") {
                if (!section.empty()) return Fail("a section inside section " + section, codeLine);
                // The placeholder makes the section count as open before its name is known, so
                // that a nested SECTION or an early EOF is still caught.
                section = "?";
                sectionName = true;
                continue;
            }
            if (value == "ENDSEC") {
                if (section.empty()) return Fail("ENDSEC without a section", codeLine);
                section.clear();
                continue;
            }
            if (section.empty()) return Fail("an object outside any section", codeLine);
            if (section == "ENTITIES" || section == "BLOCKS") {
                // Counts records of any name, so VERTEX, SEQEND, BLOCK and ENDBLK use up the limit
                // along with drawn entities.
                if (++entities > kMaxEntities) return Fail("more than 2000000 entities", codeLine);
                inEntity = true;
                entity.assign(value.a, value.b);
            }
            continue;
        }
        if (section.empty()) return Fail("a group code outside any section", codeLine);
        if (sectionName) {
            if (code != 2) return Fail("a section name was expected", codeLine);
            section = value.str();
            sectionName = false;
            continue;
        }
        if (!inEntity) continue;
        // Counts the library trusts to size its arrays: bounded by the
        // largest sound figure and by what the rest of the file can hold.
        const bool count = (entity == "LWPOLYLINE" && code == 90) ||
                           (entity == "SPLINE" && (code == 72 || code == 73 || code == 74)) ||
                           (entity == "HATCH" && (code == 91 || code == 92 || code == 93 || code == 94 ||
                                                  code == 95 || code == 96 || code == 97 || code == 98)) ||
                           (entity == "LEADER" && code == 76) || (entity == "MLINE" && code == 72);
        if (count) {
            const double number = std::strtod(value.str().c_str(), nullptr);
            // A group with a one-digit code, a one-character value and their two newlines takes
            // four bytes, so the bytes left divided by four estimate how many items can still
            // follow. With 400 bytes left a claim of 101 passes and 102 is refused; the extra one
            // allows for rounding and a last line without newline.
            const long remaining = static_cast<long>((m_bytes.size() - m_at) / 4);
            if (number < 0 || number > kMaxClaimedVertices || number > remaining + 1)
                return Fail(entity + " claims " + value.str() + " items", valueLine);
            if (entity == "LWPOLYLINE") {
                claimed = static_cast<long>(number);
                claimLine = valueLine;
            }
        }
        if (code == 10 && entity == "LWPOLYLINE") {
            // Stops at the first surplus vertex instead of at the end of the entity. Vertices that
            // come before the count are tallied too, and closeEntity compares the total.
            if (claimed >= 0 && vertices >= claimed)
                return Fail("the polyline has more vertices than its count " + std::to_string(claimed), codeLine);
            ++vertices;
        }
    }
}

// ---- the collected drawing -------------------------------------------------------------

struct Affine {
    // x' = a x + b y + c; y' = d x + e y + f
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    // The map is planar: z passes through unchanged whatever the scale or rotation.
    Zq3DPoint Apply(const Zq3DPoint& p) const {
        Zq3DPoint q;
        q.x = a * p.x + b * p.y + c;
        q.y = d * p.x + e * p.y + f;
        q.z = p.z;
        return q;
    }
    // The result applied to a point equals o applied to this map's result, so the order matters.
    // Shifting x by 1 and then doubling gives c = 2 * 1 + 0 = 2, whereas doubling first would give
    // c = 1.
    Affine Then(const Affine& o) const {  // o after this
        Affine r;
        r.a = o.a * a + o.b * d;
        r.b = o.a * b + o.b * e;
        r.c = o.a * c + o.b * f + o.c;
        r.d = o.d * a + o.e * d;
        r.e = o.d * b + o.e * e;
        r.f = o.d * c + o.e * f + o.f;
        return r;
    }
};

// One record serves both drawn entities and inserts. kind decides which fields count: Expander
// treats 0 as an insert and reads block and the placement values, and otherwise takes points and
// closed.
struct RawEntity {
    std::string layer;
    std::string kindName;  // "LINE", ..., "INSERT"
    int kind = 0;          // CAutoCadEntity::Kind, 0 for an insert
    bool closed = false;
    std::vector<Zq3DPoint> points;
    // Runs parallel to points while a polyline is collected. ExpandBulges empties it, because
    // after the cutting the indices no longer match.
    std::vector<double> bulges;  // polylines: one per vertex
    // an insert
    std::string block;
    double ipx = 0, ipy = 0, sx = 1, sy = 1, angle = 0, colSp = 0, rowSp = 0;
    int cols = 1, rows = 1;
};

// Its entities stay in the block's own coordinates; the base point (bx, by) is subtracted only
// when an insert is placed.
struct Block {
    double bx = 0, by = 0;
    std::vector<RawEntity> entities;
};

// Chords of an arc sweeping sweep radians (> 0):
// as many as keep every chord within 0.5 % of the radius of the curve, at
// most 360 to a full turn.
int ChordCount(double sweep) {
    // A chord over the angle s leaves the arc by r * (1 - cos(s / 2)), so a deviation of 0.005 r
    // gives s = 2 * acos(0.995), about 0.2001 radians. A full turn is 31.4 steps and takes 32
    // chords, a quarter turn 7.85 steps and takes 8.
    const double step = 2 * std::acos(0.995);
    // The small subtraction keeps rounding noise from adding a chord when the sweep is an exact
    // multiple of the step.
    int n = static_cast<int>(std::ceil(sweep / step - 1e-9));
    const int cap = static_cast<int>(std::ceil(360 * sweep / (2 * kPi) - 1e-9));
    n = std::min(n, std::max(cap, 1));
    // A sweep of zero still yields one chord, so AppendArc never divides by zero.
    return std::max(n, 1);
}

// The points of an arc from angle a0 sweeping sweep radians (negative:
// clockwise).
void AppendArc(std::vector<Zq3DPoint>& out, double cx, double cy, double r, double a0, double sweep, bool first) {
    // n chords need n + 1 points. With first false the starting point is left out, for a caller
    // whose list already ends there. The count is taken from the size of the sweep, while its sign
    // sets the direction of travel.
    const int n = ChordCount(std::fabs(sweep));
    for (int i = first ? 0 : 1; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        Zq3DPoint p;
        p.x = cx + r * std::cos(t);
        p.y = cy + r * std::sin(t);
        out.push_back(p);
    }
}

// Receives dxflib's callbacks in file order. Simple entities are stored at once; polylines and
// splines stay pending in m_poly and m_spline until Finish(). The callbacks that begin a new
// record call Finish() first, directly or through Start() or Skip(), and a new callback of that
// kind must do the same or the pending curve would be stored late, perhaps in the wrong block.
class Collector : public DL_CreationAdapter {
public:
    struct LayerEntry {
        std::string name;
        bool visible = true;
    };
    std::vector<LayerEntry> layers;
    std::vector<RawEntity> model;
    std::map<std::string, Block> blocks;
    // Filled once for each record read, so an entity passed over inside a block counts once
    // however often the block is inserted.
    std::map<std::string, std::map<std::string, int>> skipped;  // layer -> kind -> count
    bool haveExtMin = false, haveExtMax = false;
    double extMin[2] = {0, 0}, extMax[2] = {0, 0};
    int insUnits = 0, lUnits = 0;

    void addLayer(const DL_LayerData& d) override {
        Finish();
        // The first definition of a layer name wins and later ones are ignored, which keeps the
        // names in this list unique.
        for (const LayerEntry& l : layers)
            if (l.name == d.name) return;
        // hidden: frozen (flag 1), or off (the library's flag, or a negative colour)
        layers.push_back({d.name, (d.flags & 1) == 0 && !d.off && attributes.getColor() >= 0});
    }
    void addBlock(const DL_BlockData& d) override {
        // Must come before m_block changes, or a polyline still pending from outside would be
        // stored in the new block.
        Finish();
        // The pointer stays valid while further blocks are added, since a std::map does not move
        // its elements. A block defined again replaces the earlier content.
        m_block = &blocks[d.name];
        *m_block = Block();
        m_block->bx = d.bpx;
        m_block->by = d.bpy;
    }
    void endBlock() override {
        // The pending curve still belongs to the block, so it is stored before m_block is cleared;
        // the other way round it would land in the model space.
        Finish();
        m_block = nullptr;
    }
    // A polyline's vertices and a spline's points come after the library
    // ends their header record: they end with the next entity, the sequence
    // end, the block or the file (the library reports a section end at
    // every record, so that one cannot end them).
    void endSequence() override { Finish(); }

    void addLine(const DL_LineData& d) override {
        RawEntity e = Start("LINE", CAutoCadEntity::kLine);
        e.points.push_back(P(d.x1, d.y1, d.z1));
        e.points.push_back(P(d.x2, d.y2, d.z2));
        Put(std::move(e));
    }
    void addArc(const DL_ArcData& d) override {
        RawEntity e = Start("ARC", CAutoCadEntity::kArc);
        double a0 = d.angle1, a1 = d.angle2;
        // The angles are in degrees and the arc runs counter-clockwise. From 350 to 10 the
        // difference is -340, which becomes 20; equal angles give 0, which becomes a full 360.
        double sweep = std::fmod(a1 - a0, 360.0);
        if (sweep <= 1e-12) sweep += 360.0;
        AppendArc(e.points, d.cx, d.cy, std::fabs(d.radius), a0 * kPi / 180, sweep * kPi / 180, true);
        Mirror(e.points);
        Put(std::move(e));
    }
    void addCircle(const DL_CircleData& d) override {
        RawEntity e = Start("CIRCLE", CAutoCadEntity::kCircle);
        AppendArc(e.points, d.cx, d.cy, std::fabs(d.radius), 0, 2 * kPi, true);
        // A full circle is 32 chords and 33 points; dropping the repeated one leaves 32, and
        // closed supplies the final chord.
        e.points.pop_back();  // the last point is the first
        e.closed = true;
        Mirror(e.points);
        Put(std::move(e));
    }
    void addEllipse(const DL_EllipseData& d) override {
        RawEntity e = Start("ELLIPSE", CAutoCadEntity::kEllipse);
        double sweep = d.angle2 - d.angle1;
        sweep = std::fmod(sweep, 2 * kPi);
        if (sweep <= 1e-12) sweep += 2 * kPi;
        // A full ellipse omits its last point, which would repeat the first, and is marked closed
        // instead. A partial one keeps both ends.
        const bool full = std::fabs(sweep - 2 * kPi) < 1e-9;
        const int n = ChordCount(sweep);
        for (int i = 0; i <= n - (full ? 1 : 0); ++i) {
            // The angles are curve parameters in radians, not directions seen from the centre.
            // (mx, my) is the major axis from the centre, and the minor one is that vector turned
            // by 90 degrees and multiplied by ratio. With major (2, 0) and ratio 0.5, t = pi / 2
            // gives the point (0, 1) from the centre.
            const double t = d.angle1 + sweep * i / n;
            e.points.push_back(P(d.cx + std::cos(t) * d.mx - std::sin(t) * d.ratio * d.my,
                                 d.cy + std::cos(t) * d.my + std::sin(t) * d.ratio * d.mx, d.cz));
        }
        e.closed = full;
        Mirror(e.points);
        Put(std::move(e));
    }
    void addPolyline(const DL_PolylineData& d) override {
        Finish();
        m_poly = Start("POLYLINE", CAutoCadEntity::kPolyline);
        m_poly.closed = (d.flags & 1) != 0;
        // In DXF, flag 16 marks a polygon mesh and 64 a polyface mesh. Their vertices are still
        // collected, but Finish() only counts the record and drops them.
        m_polyMesh = (d.flags & (16 | 64)) != 0;
        m_inPoly = true;
    }
    void addVertex(const DL_VertexData& d) override {
        // Vertices arriving with no polyline pending are ignored.
        if (!m_inPoly) return;
        m_poly.points.push_back(P(d.x, d.y, d.z));
        // Pushed even when zero, because ExpandBulges needs one bulge for each point. A bulge that
        // is not finite turns its segment into a straight one.
        m_poly.bulges.push_back(std::isfinite(d.bulge) ? d.bulge : 0);
    }
    void addSpline(const DL_SplineData& d) override {
        Finish();
        m_spline = Start("SPLINE", CAutoCadEntity::kSpline);
        m_spline.closed = (d.flags & 1) != 0;
        // Fit points are gathered apart from the control points, since which of the two is used
        // can be decided only once both lists are complete.
        m_fit.clear();
        m_inSpline = true;
    }
    void addControlPoint(const DL_ControlPointData& d) override {
        if (m_inSpline) m_spline.points.push_back(P(d.x, d.y, d.z));
    }
    void addFitPoint(const DL_FitPointData& d) override {
        if (m_inSpline) m_fit.push_back(P(d.x, d.y, d.z));
    }
    void addInsert(const DL_InsertData& d) override {
        RawEntity e = Start("INSERT", 0);
        e.block = d.name;
        e.ipx = d.ipx, e.ipy = d.ipy;
        e.sx = d.sx, e.sy = d.sy;
        e.angle = d.angle;
        // A zero or negative count becomes 1, so an insert without an array is still placed once.
        e.cols = std::max(1, d.cols), e.rows = std::max(1, d.rows);
        e.colSp = d.colSp, e.rowSp = d.rowSp;
        Put(std::move(e));
    }
    // Passed over and counted.
    void addPoint(const DL_PointData&) override { Skip("POINT"); }
    void addText(const DL_TextData&) override { Skip("TEXT"); }
    void addMText(const DL_MTextData&) override { Skip("MTEXT"); }
    void addAttribute(const DL_AttributeData&) override { Skip("ATTRIB"); }
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { Skip("DIMENSION"); }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { Skip("DIMENSION"); }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { Skip("DIMENSION"); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { Skip("DIMENSION"); }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { Skip("DIMENSION"); }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { Skip("DIMENSION"); }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { Skip("DIMENSION"); }
    void addHatch(const DL_HatchData&) override { Skip("HATCH"); }
    void addImage(const DL_ImageData&) override { Skip("IMAGE"); }
    void addSolid(const DL_SolidData&) override { Skip("SOLID"); }
    void addTrace(const DL_TraceData&) override { Skip("TRACE"); }
    void add3dFace(const DL_3dFaceData&) override { Skip("3DFACE"); }
    void addLeader(const DL_LeaderData&) override { Skip("LEADER"); }
    void addXLine(const DL_XLineData&) override { Skip("XLINE"); }
    void addRay(const DL_RayData&) override { Skip("RAY"); }

    void setVariableInt(const std::string& key, int value, int) override {
        if (key == "$INSUNITS") insUnits = value;
        if (key == "$LUNITS") lUnits = value;
    }
    void setVariableVector(const std::string& key, double v1, double v2, double, int) override {
        // The flags record that a corner was really given. ReadBuffer uses the file's extents only
        // when both corners are present, as zeros alone could be either a value or the initial
        // state.
        if (key == "$EXTMIN") haveExtMin = true, extMin[0] = v1, extMin[1] = v2;
        if (key == "$EXTMAX") haveExtMax = true, extMax[0] = v1, extMax[1] = v2;
    }

    // Ends the polyline or spline being collected.
    void Finish() {
        if (m_inPoly) {
            // Clearing the flag makes a repeated call harmless, which matters because Finish() is
            // reached several times for one record, for instance from addPolyline and again from
            // Start().
            m_inPoly = false;
            if (m_polyMesh) {
                Count(m_poly.layer, "POLYLINE MESH");
            } else {
                RawEntity e = std::move(m_poly);
                // A polyline without vertices makes ExpandBulges return false and is dropped
                // without being counted.
                if (ExpandBulges(e)) Put(std::move(e));
            }
            m_poly = RawEntity();
        }
        if (m_inSpline) {
            m_inSpline = false;
            RawEntity e = std::move(m_spline);
            // Fit points, when there are any, replace the control points. A spline with neither is
            // dropped.
            if (!m_fit.empty()) e.points = std::move(m_fit);
            m_fit.clear();
            if (!e.points.empty()) Put(std::move(e));
            m_spline = RawEntity();
        }
    }

private:
    static Zq3DPoint P(double x, double y, double z) {
        Zq3DPoint p;
        p.x = x, p.y = y, p.z = z;
        return p;
    }
    RawEntity Start(const char* kindName, int kind) {
        // Ends the previous curve before the new record is made. The layer is read here, at the
        // start of the entity, so the attributes of later vertex records do not alter it.
        Finish();
        RawEntity e;
        e.layer = attributes.getLayer();
        e.kindName = kindName;
        e.kind = kind;
        return e;
    }
    void Put(RawEntity&& e) {
        // The one place that decides between block and model space, going by whether a block is
        // open at this moment.
        if (m_block)
            m_block->entities.push_back(std::move(e));
        else
            model.push_back(std::move(e));
    }
    void Count(const std::string& layer, const char* kind) { ++skipped[layer][kind]; }
    void Skip(const char* kind) {
        Finish();
        Count(attributes.getLayer(), kind);
    }
    // Curves drawn with the extrusion direction (0, 0, -1) lie mirrored in x.
    void Mirror(std::vector<Zq3DPoint>& points) {
        // The x of finished points is negated, not that of the centre and angles. An arc around
        // (5, 0) ends up around (-5, 0) with its points in the same order, now running the other
        // way round.
        const DL_Extrusion* x = getExtrusion();
        if (!x || !x->getDirection() || x->getDirection()[2] >= 0) return;
        for (Zq3DPoint& p : points) p.x = -p.x;
    }
    // Cuts bulged segments (bulge = tan of a quarter of the included angle,
    // positive counter-clockwise) into chords.
    bool ExpandBulges(RawEntity& e) {
        if (e.points.empty()) return false;
        bool any = false;
        // Without a single bulge the points are already final and are kept as they are.
        for (double b : e.bulges) any = any || b != 0;
        if (!any) {
            e.bulges.clear();
            return true;
        }
        std::vector<Zq3DPoint> out;
        const std::size_t n = e.points.size();
        // A closed polyline has one segment more than an open one, from the last vertex back to
        // the first; the modulo below supplies that end point. With 4 vertices this means 4
        // segments closed and 3 open.
        const std::size_t segments = e.closed ? n : n - 1;
        out.push_back(e.points[0]);
        for (std::size_t i = 0; i < segments; ++i) {
            const Zq3DPoint& p = e.points[i];
            const Zq3DPoint& q = e.points[(i + 1) % n];
            const double b = e.bulges[i];
            // The closing segment ends at point 0, which already opens the output, so its end is
            // not added again.
            const bool last = e.closed && i + 1 == segments;
            const double dx = q.x - p.x, dy = q.y - p.y, chord = std::hypot(dx, dy);
            // A segment without length has no direction from which to find a centre, and an
            // extreme bulge has no usable one; both are kept as straight segments.
            if (b == 0 || chord == 0 || std::fabs(b) > 1e6) {
                if (!last) out.push_back(q);
                continue;
            }
            const double theta = 4 * std::atan(b);  // signed included angle
            // the centre: from the chord's midpoint along its left normal
            const double dist = chord / 2 / std::tan(theta / 2);
            const double cx = (p.x + q.x) / 2 - dy / chord * dist, cy = (p.y + q.y) / 2 + dx / chord * dist;
            const double r = std::hypot(p.x - cx, p.y - cy);
            std::vector<Zq3DPoint> arc;
            AppendArc(arc, cx, cy, r, std::atan2(p.y - cy, p.x - cx), theta, true);
            // Only the inner points of the arc are taken. Its ends are the vertices themselves,
            // added with their exact coordinates, so rounding opens no gap between neighbouring
            // segments.
            for (std::size_t k = 1; k + 1 < arc.size(); ++k) out.push_back(arc[k]);
            if (!last) out.push_back(q);
        }
        e.points = std::move(out);
        e.bulges.clear();
        return true;
    }

    // Null means that entities go to the model space.
    Block* m_block = nullptr;
    RawEntity m_poly, m_spline;
    std::vector<Zq3DPoint> m_fit;
    bool m_inPoly = false, m_polyMesh = false, m_inSpline = false;
};

// Expands the model space's entities (inserts into their blocks' entities)
// into the drawing's layers.
class Expander {
public:
    Expander(Collector& c, std::vector<CAutoCadLayer>& layers) : m_c(c), m_layers(layers) {}
    // Uses up the collector's model entities by moving their points out, so it can run only once
    // on a Collector. False means a limit was hit, and the layers filled so far are then
    // incomplete.
    bool Run(std::string& why) {
        for (RawEntity& e : m_c.model) {
            if (e.kind != 0) {  // in place: its points move over
                m_points += static_cast<long>(e.points.size());
                if (m_points > kMaxPoints) {
                    why = "more than 5000000 points";
                    return false;
                }
                CAutoCadLayer& l = LayerOf(e.layer);
                l.m_entities.emplace_back(e.kind, std::move(e.points), e.closed);
                ++l.m_read[e.kindName];
            } else if (!Place(e, Affine(), e.layer, 0, why)) {
                return false;
            }
        }
        return true;
    }

private:
    // The reference returned may dangle after the next call, as a new layer can make the vector
    // reallocate. Callers use it at once, and m_index stores positions rather than pointers for
    // the same reason.
    CAutoCadLayer& LayerOf(const std::string& name) {
        if (m_index.empty())
            for (std::size_t i = 0; i < m_layers.size(); ++i) m_index.emplace(m_layers[i].GetName(), i);
        const auto found = m_index.find(name);
        if (found != m_index.end()) return m_layers[found->second];
        m_layers.emplace_back(name, true);  // an entity on a layer the table lacks
        m_index.emplace(name, m_layers.size() - 1);
        return m_layers.back();
    }
    // m takes the entity's coordinates to the drawing's, and layer is the one already settled by
    // the caller, which may differ from e.layer. Block entities are copied and not moved, because
    // the same block may be placed many times.
    bool Place(const RawEntity& e, const Affine& m, const std::string& layer, int depth, std::string& why) {
        if (e.kind != 0) {
            // Added up before the points are copied, so a large array of inserts is stopped by the
            // limit before the memory for the next copy is taken.
            m_points += static_cast<long>(e.points.size());
            if (m_points > kMaxPoints) {
                why = "more than 5000000 points";
                return false;
            }
            std::vector<Zq3DPoint> pts;
            pts.reserve(e.points.size());
            for (const Zq3DPoint& p : e.points) pts.push_back(m.Apply(p));
            CAutoCadLayer& l = LayerOf(layer);
            l.m_entities.emplace_back(e.kind, std::move(pts), e.closed);
            ++l.m_read[e.kindName];
            return true;
        }
        // A model space insert has depth 0, so 16 levels (0 to 15) are allowed. Plain entities
        // returned above, so those in the deepest block are still placed.
        if (depth >= kMaxNesting) {
            why = "inserts nested more than 16 deep (block " + e.block + ")";
            return false;
        }
        // m_stack holds only the blocks being expanded right now. Using one block twice side by
        // side is therefore fine, while A inside B inside A is refused.
        if (std::find(m_stack.begin(), m_stack.end(), e.block) != m_stack.end()) {
            why = "block " + e.block + " inserts itself";
            return false;
        }
        const auto found = m_c.blocks.find(e.block);
        if (found == m_c.blocks.end()) {
            ++LayerOf(layer).m_skipped["INSERT of a missing block"];
            // A missing block is counted on the layer and does not refuse the drawing.
            return true;
        }
        const Block& b = found->second;
        const double a = e.angle * kPi / 180, ca = std::cos(a), sa = std::sin(a);
        m_stack.push_back(e.block);
        for (int row = 0; row < e.rows; ++row)
            for (int col = 0; col < e.cols; ++col) {
                // block point -> minus base -> scaled -> plus array offset ->
                // turned -> at the insertion point
                Affine t;
                // The array offset is added after scaling but before turning, so the grid turns
                // with the insert yet keeps its spacing. With base (1, 0), sx 2, col 1 and colSp
                // 10, the point (1, 0) goes to 2 - 2 + 10 = 10; turned by 90 degrees and placed at
                // (100, 0) it ends at (100, 10).
                t.a = e.sx, t.b = 0, t.c = -b.bx * e.sx + col * e.colSp;
                t.d = 0, t.e = e.sy, t.f = -b.by * e.sy + row * e.rowSp;
                Affine r;
                r.a = ca, r.b = -sa, r.c = e.ipx;
                r.d = sa, r.e = ca, r.f = e.ipy;
                // The enclosing insert's map comes last, so nested blocks are built up from the
                // inside out.
                const Affine local = t.Then(r).Then(m);
                for (const RawEntity& inner : b.entities) {
                    // Entities drawn on layer "0" of a block take the layer of the insert. That
                    // layer is handed down through nested inserts, so an insert itself on "0"
                    // passes on the one it received.
                    const std::string& l = inner.layer == "0" ? layer : inner.layer;
                    if (!Place(inner, local, l, depth + 1, why)) {
                        m_stack.pop_back();
                        return false;
                    }
                }
            }
        m_stack.pop_back();
        return true;
    }
    Collector& m_c;
    std::vector<CAutoCadLayer>& m_layers;
    std::map<std::string, std::size_t> m_index;
    std::vector<std::string> m_stack;
    long m_points = 0;
};

}  // namespace

// The index means inches, feet, centimetres and metres, in this order; another index gives 0,
// which a caller must not divide by.
double CadUnitsPerFoot(int unitsIndex) {
    switch (unitsIndex) {
    case 0: return 12;
    case 1: return 1;
    case 2: return 30.48;
    case 3: return 0.3048;
    default: return 0;
    }
}

// Numbered from 1, as in $LUNITS; a number outside 1 to 5 gives an empty string.
std::string CadUnitTypeText(int unitType) {
    static const char* const names[] = {"Scientific", "Decimal", "Engineering", "Architectural", "Fractional"};
    if (unitType < 1 || unitType > 5) return std::string();
    return std::string("Type of Units: ") + names[unitType - 1];
}

// insUnits follows the $INSUNITS codes: 1 inches, 2 feet, 4 millimetres, 5 centimetres, 6 metres.
// Millimetres have no index of their own and become metres with a scale of 0.001. Other codes,
// including 0 for a drawing without units, are taken as feet.
void CadProposedUnits(int insUnits, int& unitsIndex, double& scaleValue) {
    scaleValue = 1;
    switch (insUnits) {
    case 1: unitsIndex = 0; break;
    case 2: unitsIndex = 1; break;
    case 5: unitsIndex = 2; break;
    case 6: unitsIndex = 3; break;
    case 4: unitsIndex = 3, scaleValue = 0.001; break;
    default: unitsIndex = 1; break;
    }
}

// Resets only the layers and the extents. The path, name, units and placement keep their values
// until ReadBuffer succeeds.
void CAutoCadData::ClearAcadData() {
    m_layers.clear();
    m_extMinX = m_extMinY = m_extMaxX = m_extMaxY = 0;
}

// The comparison is exact, including case; -1 means that no such layer exists.
int CAutoCadData::FindLayer(const std::string& name) const {
    for (int i = 0; i < GetNumLayers(); ++i)
        if (m_layers[static_cast<std::size_t>(i)].GetName() == name) return i;
    return -1;
}

long CAutoCadData::TotalEntities() const {
    long n = 0;
    for (const CAutoCadLayer& l : m_layers) n += l.GetNumEntities();
    return n;
}

long CAutoCadData::TotalPoints() const {
    long n = 0;
    for (const CAutoCadLayer& l : m_layers)
        for (const CAutoCadEntity& e : l.m_entities) n += e.GetNumPoints();
    return n;
}

bool CAutoCadData::ReadFile(const std::string& path, const std::string& name, int writeEntityLog) {
    m_error.clear();
    // Decided by the file name before the file is opened. A DWG under another name is recognised
    // by its first bytes in ReadBuffer.
    if (EndsWithNoCase(path, ".dwg")) {
        m_error = path + ": DWG drawings are not read; save the drawing as DXF (ASCII) and choose that file.";
        ClearAcadData();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = path + ": the drawing cannot be opened.";
        ClearAcadData();
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // Tested before the buffer is allocated. A failed tellg gives -1 and is refused here as well.
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileBytes) {
        m_error = path + ": the drawing is larger than 1 GiB.";
        ClearAcadData();
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // An empty file skips the read and gets its own message from ReadBuffer.
    if (size > 0 && !in.read(&bytes[0], size)) {
        m_error = path + ": the drawing cannot be read.";
        ClearAcadData();
        return false;
    }
    if (!ReadBuffer(bytes, path, name)) return false;
    // The log's result does not affect the return value: the drawing counts as read even if the
    // log could not be written.
    if (writeEntityLog) {
        std::string base = path;
        const std::size_t slash = base.find_last_of('/');
        const std::size_t dot = base.find_last_of('.');
        // The dot must come after the last slash, so that one in a folder name is left alone:
        // "/a.b/plan.dxf" becomes "/a.b/plan", and "/a.b/plan" stays whole.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
        WriteEntityLog(base + " - Entity Log.txt");
    }
    return true;
}

bool CAutoCadData::ReadBuffer(const std::string& bytes, const std::string& path, const std::string& name) {
    m_error.clear();
    // Done before the first check, so each refusal below leaves an empty drawing and not the
    // previous one.
    ClearAcadData();
    auto refuse = [&](const std::string& why, long line) {
        m_error = path + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + why;
        return false;
    };
    if (bytes.empty()) return refuse("the file is empty", 0);
    // The signatures are tested before the search for zero bytes, so that a DWG or binary DXF gets
    // advice on what to do and not just the general message.
    if (bytes.compare(0, 4, "AC10") == 0)
        return refuse("this is a DWG drawing, which is not read; save the drawing as DXF (ASCII) and choose that file",
                      0);
    if (bytes.compare(0, 18, "AutoCAD Binary DXF") == 0)
        return refuse("binary DXF is not read; save the drawing as ASCII DXF", 0);
    if (bytes.find('\0') != std::string::npos) return refuse("the file holds binary data, not ASCII DXF", 0);
    PreScan scan(bytes);
    if (!scan.Run()) return refuse(scan.Why(), scan.Line());

    Collector c;
    try {
        // The library reads the bytes where they lie.
        struct View : std::streambuf {
            // The whole buffer is set as the read area, so running past its end reports end of
            // file. setg wants a non-const pointer, hence the cast. bytes must outlive the stream.
            explicit View(const std::string& b) {
                char* p = const_cast<char*>(b.data());
                setg(p, p, p + b.size());
            }
        } view(bytes);
        std::istream stream(&view);
        DL_Dxf dxf;
        if (!dxf.in(stream, &c)) return refuse("the drawing cannot be read", 0);
        // A polyline or spline at the very end may still be pending; without this call it would be
        // lost.
        c.Finish();
    } catch (const std::exception& e) {
        return refuse(std::string("the drawing cannot be read (") + e.what() + ")", 0);
    }
    // Built up locally and moved into m_layers only after the last possible refusal, so a drawing
    // that fails during expansion leaves no half-filled layers behind.
    std::vector<CAutoCadLayer> layers;
    for (const Collector::LayerEntry& l : c.layers) layers.emplace_back(l.name, l.visible);
    std::string why;
    if (!Expander(c, layers).Run(why)) return refuse(why, 0);
    // Added to what Expander has already noted, such as inserts of missing blocks. A layer known
    // only from skipped entities is created here, visible, so that its counts still show up in the
    // log.
    for (const auto& byLayer : c.skipped) {
        CAutoCadLayer* target = nullptr;
        for (CAutoCadLayer& l : layers)
            if (l.GetName() == byLayer.first) target = &l;
        if (!target) {
            layers.emplace_back(byLayer.first, true);
            target = &layers.back();
        }
        for (const auto& k : byLayer.second) target->m_skipped[k.first] += k.second;
    }
    // Extents: the file's when sound, else the points'.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const CAutoCadLayer& l : layers)
        for (const CAutoCadEntity& e : l.m_entities)
            for (const Zq3DPoint& p : e.Points()) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
    // Both corners must be given, in order and below 1e19 in size. The usual values of an empty
    // drawing, 1e20 for the minimum and -1e20 for the maximum, fail this and the points decide.
    const bool fileExtents = c.haveExtMin && c.haveExtMax && c.extMin[0] <= c.extMax[0] &&
                             c.extMin[1] <= c.extMax[1] && std::fabs(c.extMin[0]) < 1e19 &&
                             std::fabs(c.extMax[0]) < 1e19 && std::fabs(c.extMin[1]) < 1e19 &&
                             std::fabs(c.extMax[1]) < 1e19;
    m_layers = std::move(layers);
    if (fileExtents) {
        m_extMinX = c.extMin[0], m_extMinY = c.extMin[1], m_extMaxX = c.extMax[0], m_extMaxY = c.extMax[1];
    } else if (minX <= maxX) {
        m_extMinX = minX, m_extMinY = minY, m_extMaxX = maxX, m_extMaxY = maxY;
    }
    m_path = path;
    m_name = name;
    // A missing or unknown $LUNITS falls back to 2, Decimal.
    m_unitType = c.lUnits >= 1 && c.lUnits <= 5 ? c.lUnits : 2;
    CadProposedUnits(c.insUnits, m_proposedUnitsIndex, m_proposedScaleValue);
    // The placement the file proposes until the project gives its own.
    m_unitsIndex = m_proposedUnitsIndex;
    // Drawing units to one foot: 12 for inches, 1 for feet, and 0.3048 / 0.001 = 304.8 for
    // millimetres.
    m_scale = static_cast<float>(CadUnitsPerFoot(m_unitsIndex) / m_proposedScaleValue);
    m_originX = m_originY = 0;
    m_azimuth = 0;
    return true;
}

bool CAutoCadData::WriteEntityLog(const std::string& path) const {
    // Binary mode keeps the written "\r\n" as it is; text mode on Windows would turn it into
    // "\r\r\n".
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "Entity log of " << m_path << "\r\n";
    for (const CAutoCadLayer& l : m_layers) {
        out << "Layer \"" << l.GetName() << "\" (" << (l.IsVisible() ? "visible" : "hidden") << "): "
            << l.GetNumEntities() << " entities\r\n";
        for (const auto& k : l.m_read) out << "    " << k.first << ": " << k.second << "\r\n";
        for (const auto& k : l.m_skipped) out << "    " << k.first << " (not drawn): " << k.second << "\r\n";
    }
    return static_cast<bool>(out);
}

// Goes from drawing to building plan and then to the window. Without a diagram function the plan
// coordinate itself is returned.
double CAutoCadData::AcadXToWnd(double x) const {
    const double plan = AcadXToBldgModel(x);
    return m_diagXToWnd ? m_diagXToWnd(plan) : plan;
}

double CAutoCadData::AcadYToWnd(double y) const {
    const double plan = AcadYToBldgModel(y);
    return m_diagYToWnd ? m_diagYToWnd(plan) : plan;
}

// Undoes AcadXToWnd in reverse order: the window step first, if a function is set, then the plan
// step. Both directions need matching functions, or a point will not come back to where it
// started.
double CAutoCadData::WndXToAcad(double x) const { return BldgModelXToAcad(m_wndXToDiag ? m_wndXToDiag(x) : x); }

double CAutoCadData::WndYToAcad(double y) const { return BldgModelYToAcad(m_wndYToDiag ? m_wndYToDiag(y) : y); }

bool CAutoCadData::VertexWithinRange(const Zq3DPoint& p, double wx, double wy, double range) const {
    // The range is in window units and applies to x and y separately, so the area is a square,
    // edges included. With range 5 a vertex offset by (5, 5) is a hit although it lies about 7.07
    // away.
    return std::fabs(AcadXToWnd(p.x) - wx) <= range && std::fabs(AcadYToWnd(p.y) - wy) <= range;
}
