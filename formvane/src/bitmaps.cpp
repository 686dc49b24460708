// The icon-button bitmaps of the air-system diagrams: 296 uncompressed
// 16-colour BMP pictures with the identifiers 2423 to 2719 (2498 unused), in
// the order of their names: each picture with its D (dark background), G
// (greyed) and M (mask) variants, the pictures that have only a mask, and the
// placeholders "U" + height + width with their D and L (light) forms.
//
// The pictures are drawn here from a short description per family (a
// coloured body and a motif: fan wheel, coil, damper, box, ...), once, on
// first request; Formvane_GetBitmap hands out the file bytes.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "formvane/formvane.h"

namespace {

// Identifiers follow table position with one gap: index 0 is kFirstID, and from index 75 on every
// identifier is one higher so that kUnusedID is skipped. Index 74 gives 2497 and index 75 gives
// 2499. Formvane_GetBitmap and BitmapIDFromName each apply this shift, in opposite directions, so
// a change to either constant affects both.
constexpr int kFirstID = 2423;
constexpr int kUnusedID = 2498;

// One picture of the table. Its position there determines its identifier, and name followed by the
// variant letter, if there is one, is what BitmapIDFromName compares.
struct Entry {
    std::string name;
    char variant;  // 0 picture, 'D', 'G', 'M', or 'L' (placeholders)
    int width, height;
};

// The standard 16-colour palette (index: 0 black ... 15 white).
const std::uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
// The values index kPalette and are stored directly as pixels, so the two lists must keep the same
// order.
enum Colour { kBlack = 0, kMaroon = 1, kGreen = 2, kOlive = 3, kNavy = 4, kPurple = 5, kTeal = 6, kSilver = 7,
              kGrey = 8, kRed = 9, kLime = 10, kYellow = 11, kBlue = 12, kFuchsia = 13, kAqua = 14, kWhite = 15 };

// Writes the size to w and h; the return value is 0 in every case and carries no information. The
// rfind(..., 0) == 0 tests are prefix matches, and a name that matches none of them keeps the 54
// by 54 default.
int SizeOf(const std::string& name, int& w, int& h) {
    w = h = 54;
    if (name.rfind("BS_RET", 0) == 0) {
        w = 256;
        h = 26;
    } else if (name.rfind("BS_ZBX", 0) == 0 || name == "BS_ZNEA") {
        w = 54;
        h = 110;
    } else if (name == "BS_SUN" || name == "BS_THRM" || name == "BS_METR") {
        w = h = 27;
    } else if (name.rfind("BZ_", 0) == 0) {
        w = h = 38;
    }
    return 0;
}

// Builds the picture list in identifier order. Inserting, removing or reordering an entry
// renumbers everything after it, so the sequence of these loops and of the names inside them is
// part of the identifier scheme.
std::vector<Entry> BuildTable() {
    const char* withVariants[] = {
        "BS_2FAN", "BS_2PPC", "BS_2PPH", "BS_ATZN", "BS_BBRD", "BS_CGHP", "BS_CHCL", "BS_CHTP", "BS_CLCL", "BS_CLFA",
        "BS_CNC2", "BS_cnc3", "BS_cnc3m", "BS_cnc4", "BS_cnc4m", "BS_CNCL", "BS_DESC", "BS_DEVP", "BS_DXCA", "BS_DXCB",
        "BS_DXCL", "BS_DXHA", "BS_DXHB", "BS_DXHT", "BS_EHX", "BS_EVAP", "BS_EVP2", "BS_EVP3", "BS_EXHS", "BS_FPH",
        "BS_GHPX", "BS_HELE", "BS_HFRN", "BS_HFUR", "BS_HGHP", "BS_HHTP", "BS_HMID", "BS_HPDX", "BS_HSEL", "BS_HTCL",
        "BS_HTFA", "BS_HTRE", "BS_HUMH", "BS_METR", "BS_NAT", "BS_OAEC", "BS_PHTC", "BS_REFG", "BS_RET1", "BS_RET2",
        "BS_RET3", "BS_RET4", "BS_RET5", "BS_RET6", "BS_RFAN", "BS_SFAN", "BS_SUN", "BS_THRM", "BS_WHL", "BS_WLCL",
        "BS_XHA", "BS_XHB", "BS_ZBX1", "BS_ZBX2", "BS_ZBX3", "BS_ZBX4", "BS_ZBX5"};
    std::vector<Entry> t;
    for (const char* n : withVariants) {
        const std::string name = n;
        int w, h;
        SizeOf(name, w, h);
        if (name == "BS_cnc3" || name == "BS_cnc3m" || name == "BS_cnc4" || name == "BS_cnc4m") {
            t.push_back({name, 0, w, h});
        } else if (name == "BS_ATZN" || name == "BS_CNCL") {
            t.push_back({name, 0, w, h});
            t.push_back({name, 'M', w, h});
        } else {
            // Four consecutive entries per name, the plain picture first: BS_2FAN takes indices 0
            // to 3, that is 2423 for the picture, 2424 for D, 2425 for G and 2426 for M.
            for (char v : {'\0', 'D', 'G', 'M'}) t.push_back({name, v, w, h});
        }
    }
    for (const char* n : {"BS_ZNEA", "BZ_DLIT", "BZ_EQIP", "BZ_INF", "BZ_LITE", "BZ_OPRP", "BZ_PPL"}) {
        int w, h;
        SizeOf(n, w, h);
        t.push_back({n, 0, w, h});
        t.push_back({n, 'M', w, h});
    }
    struct Placeholder {
        const char* name;
        int height, width;
    };
    const Placeholder placeholders[] = {{"U11054", 110, 54}, {"U15054", 150, 54}, {"U32144", 32, 144}, {"U3248", 32, 48},
                                        {"U3838", 38, 38},   {"U40100", 40, 100}, {"U4050", 40, 50},   {"U4070", 40, 70},
                                        {"U4848", 48, 48},   {"U5454", 54, 54},   {"U7030", 70, 30},   {"U7054", 70, 54},
                                        {"U7634", 76, 34},   {"U7638", 76, 38},   {"U7954", 79, 54}};
    for (const Placeholder& p : placeholders) {
        // Width comes before height in Entry, the reverse of the order in the name: U11054 becomes
        // 54 wide and 110 high.
        t.push_back({p.name, 'D', p.width, p.height});
        t.push_back({p.name, 'L', p.width, p.height});
    }
    return t;
}

// The list is built on the first call and is constant afterwards. Initialisation of a
// function-local static is thread-safe, so callers need no lock for it.
const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = BuildTable();
    return table;
}

// The body colour of a family, from the letters of its name.
int BodyColour(const std::string& n) {
    if (n.find("HT") != std::string::npos || n.find("HE") != std::string::npos || n.find("HF") != std::string::npos ||
        n.find("PH") != std::string::npos || n.find("BBRD") != std::string::npos)
        return kRed;
    if (n.find("CL") != std::string::npos || n.find("CH") != std::string::npos || n.find("DXC") != std::string::npos ||
        n.find("EV") != std::string::npos)
        return kBlue;
    if (n.find("FAN") != std::string::npos) return kTeal;
    if (n.find("ZBX") != std::string::npos || n.find("ZNEA") != std::string::npos) return kOlive;
    if (n.find("OAEC") != std::string::npos || n.find("EXHS") != std::string::npos || n.find("NAT") != std::string::npos)
        return kGreen;
    if (n.find("HUM") != std::string::npos || n.find("HMID") != std::string::npos) return kAqua;
    if (n.find("SUN") != std::string::npos || n.find("LIT") != std::string::npos) return kYellow;
    return kPurple;
}

// A picture in memory, one palette index per byte, row by row from the top left. Rectangle, frame
// and line ends are inclusive.
class Canvas {
public:
    Canvas(int w, int h, int fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h), static_cast<std::uint8_t>(fill)) {}
    // Points outside the picture are dropped, so the shapes below, which all draw through Set,
    // need no clipping of their own.
    void Set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y * w_ + x)] = static_cast<std::uint8_t>(c);
    }
    void Rect(int x0, int y0, int x1, int y1, int c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, int c) {
        for (int x = x0; x <= x1; ++x) Set(x, y0, c), Set(x, y1, c);
        for (int y = y0; y <= y1; ++y) Set(x0, y, c), Set(x1, y, c);
    }
    void Disc(int cx, int cy, int r, int c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
    }
    // Takes one step per pixel along the longer axis and interpolates both coordinates with
    // integer division. From (3, 50) to (50, 3) that is 47 steps along the diagonal. When both
    // ends coincide n is 0, and the guard avoids a division by zero and plots the single point.
    void Line(int x0, int y0, int x1, int y1, int c) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= n; ++k)
            Set(x0 + (n ? (x1 - x0) * k / n : 0), y0 + (n ? (y1 - y0) * k / n : 0), c);
    }
    int w() const { return w_; }
    int h() const { return h_; }
    // Unlike Set, this does no range check; the caller must stay inside w_ and h_.
    int At(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }

    // The BMP file: file header, info header, palette, rows bottom-up, two
    // pixels a byte, each row padded to four bytes.
    std::vector<unsigned char> Bmp() const {
        // Half a byte per pixel rounded up, then rounded up to a multiple of four: 54 pixels need
        // 27 bytes and take 28, so a 54 by 54 picture has 1512 pixel bytes.
        const int rowBytes = ((w_ + 1) / 2 + 3) / 4 * 4;
        const std::uint32_t pixels = static_cast<std::uint32_t>(rowBytes * h_);
        // The pixel data starts after the 14-byte file header, the 40-byte info header and 16
        // palette entries of four bytes, at byte 118. The writes below must add up to exactly
        // this.
        const std::uint32_t offset = 14 + 40 + 16 * 4;
        std::vector<unsigned char> b;
        // BMP fields are little-endian, so the bytes are written low first whatever the byte order
        // of the machine.
        auto u16 = [&](std::uint32_t v) {
            b.push_back(static_cast<unsigned char>(v & 0xFF));
            b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        };
        auto u32 = [&](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        b.push_back('B');
        b.push_back('M');
        u32(offset + pixels);
        u32(0);
        u32(offset);
        u32(40);
        u32(static_cast<std::uint32_t>(w_));
        // A positive height declares the rows as bottom-up, which the loop from h_ - 1 down to 0
        // relies on.
        u32(static_cast<std::uint32_t>(h_));
        u16(1);
        u16(4);
        u32(0);  // no compression
        u32(pixels);
        // Horizontal and vertical resolution in pixels per metre, about 72 dots per inch.
        u32(2835);
        u32(2835);
        u32(16);
        u32(16);
        for (const auto& c : kPalette) {
            // Palette entries are stored as blue, green, red and a zero byte, the reverse of the
            // order in kPalette.
            b.push_back(c[2]);
            b.push_back(c[1]);
            b.push_back(c[0]);
            b.push_back(0);
        }
        for (int y = h_ - 1; y >= 0; --y) {
            // The row starts zeroed because pixels are merged in with OR, and the padding bytes
            // stay zero.
            std::vector<unsigned char> row(static_cast<size_t>(rowBytes), 0);
            for (int x = 0; x < w_; ++x) {
                const int v = At(x, y) & 0x0F;
                // The left pixel of each pair goes into the high four bits, the right one into the
                // low four.
                row[static_cast<size_t>(x / 2)] |= static_cast<unsigned char>(x % 2 == 0 ? v << 4 : v);
            }
            b.insert(b.end(), row.begin(), row.end());
        }
        return b;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// Renders one entry from its name and variant alone. All variants of a name share the same
// outline, so the black area of the mask covers exactly the body of the picture.
std::vector<unsigned char> Draw(const Entry& e) {
    if (e.variant == 'L' || (e.name[0] == 'U' && e.variant == 'D')) {
        // Placeholders: an empty field in the colour of the background mode.
        Canvas c(e.width, e.height, e.variant == 'D' ? kBlack : kWhite);
        c.Frame(0, 0, e.width - 1, e.height - 1, kGrey);
        return c.Bmp();
    }
    const bool mask = e.variant == 'M';
    const int background = mask ? kWhite : (e.variant == 'D' ? kBlack : kSilver);
    int body = mask ? kBlack : BodyColour(e.name);
    int ink = mask ? kBlack : (e.variant == 'D' ? kWhite : kBlack);
    // With body and ink both grey the motif merges into the body, leaving a flat grey shape on
    // silver. This has to follow the two defaults above because it overrides them.
    if (e.variant == 'G') body = kGrey, ink = kGrey;
    Canvas c(e.width, e.height, background);
    const int w = e.width, h = e.height;
    const std::string& n = e.name;
    if (n.find("FAN") != std::string::npos) {
        c.Disc(w / 2, h / 2, std::min(w, h) / 2 - 2, body);
        if (!mask) {
            c.Line(w / 2 - w / 4, h / 2, w / 2 + w / 4, h / 2, ink);
            c.Line(w / 2, h / 2 - h / 4, w / 2, h / 2 + h / 4, ink);
        }
    } else if (n.rfind("BS_RET", 0) == 0) {
        // A horizontal band over the full width: at a height of 26 it covers rows 8 to 17.
        c.Rect(0, h / 3, w - 1, 2 * h / 3, body);
    } else {
        c.Rect(2, 2, w - 3, h - 3, body);
        if (!mask) {
            c.Frame(2, 2, w - 3, h - 3, ink);
            // Coils: a zigzag; other equipment: a diagonal.
            if (body == kRed || body == kBlue) {
                // Four strokes alternate between down and up, each starting where the last one
                // ended. At 54 by 54 they run through x = 4, 15, 27, 38 and 50, between y = 5 and
                // y = 48.
                for (int k = 0; k < 4; ++k)
                    c.Line(4 + k * (w - 8) / 4, (k % 2) ? h - 6 : 5, 4 + (k + 1) * (w - 8) / 4, (k % 2) ? 5 : h - 6, ink);
            } else {
                c.Line(3, h - 4, w - 4, 3, ink);
            }
        }
    }
    return c.Bmp();
}

std::mutex g_lock;

}  // namespace

// Returns 1 and the file bytes, or 0 with the outputs cleared when the identifier is unknown;
// either output pointer may be null. The bytes belong to the cache: the caller must not free them.
extern "C" int Formvane_GetBitmap(int id, const unsigned char** bytes, int* size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (id < kFirstID || id == kUnusedID) return 0;
    const int index = id < kUnusedID ? id - kFirstID : id - kFirstID - 1;
    const std::vector<Entry>& table = Table();
    if (index < 0 || index >= static_cast<int>(table.size())) return 0;
    // Entries are never erased or changed once added, and std::map does not move its elements on
    // insertion, so pointers already handed out stay valid when further pictures are drawn.
    static std::map<int, std::vector<unsigned char>> drawn;
    // Held across both the lookup and the insertion, so two threads asking for the same new
    // picture draw it only once.
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = drawn.find(id);
    if (it == drawn.end()) it = drawn.emplace(id, Draw(table[static_cast<size_t>(index)])).first;
    if (bytes) *bytes = it->second.data();
    if (size) *size = static_cast<int>(it->second.size());
    return 1;
}

namespace formvane {

// Looks up a full name, variant letter included, ignoring case: "bs_dxhbm" matches BS_DXHB with M
// at index 75 and gives 2499. Returns -1 when nothing matches, as for an empty name.
int BitmapIDFromName(const std::string& name) {
    const std::vector<Entry>& table = Table();
    for (size_t k = 0; k < table.size(); ++k) {
        const Entry& e = table[k];
        std::string full = e.name + (e.variant ? std::string(1, e.variant) : std::string());
        if (full.size() != name.size()) continue;
        bool same = true;
        // The casts to unsigned char are needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (size_t j = 0; j < full.size() && same; ++j)
            same = std::tolower(static_cast<unsigned char>(full[j])) == std::tolower(static_cast<unsigned char>(name[j]));
        if (same) {
            const int id = kFirstID + static_cast<int>(k);
            return id >= kUnusedID ? id + 1 : id;
        }
    }
    return -1;
}

}  // namespace formvane
