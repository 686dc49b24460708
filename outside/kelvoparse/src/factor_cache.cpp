#include "factor_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#ifndef KELVOPARSE_FIT_DIGEST
#define KELVOPARSE_FIT_DIGEST "unversioned"
#endif

namespace kelvoparse::thermal {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'T', 'M', 'V', 'F', 'A', 'C', 'T', '1'};

// Bytes of the inputs and of the factors, doubles by their bits.
struct Bytes {
    std::string b;
    void put(double v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void put(std::uint64_t v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void put(const std::string& s) {
        put(static_cast<std::uint64_t>(s.size()));
        b += s;
    }
};

// 64-bit FNV-1a: the entry's file name and its checksum (the inputs are
// compared whole on reading, so a clash of names costs a refit, never a
// wrong answer).
std::uint64_t fnv(const std::string& s, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    static const char* d = "0123456789abcdef";
    std::string s(16, '0');
    for (int k = 15; k >= 0; --k, v >>= 4) s[static_cast<std::size_t>(k)] = d[v & 15];
    return s;
}

// The count of layers, then each layer's numbers.
void putLayers(Bytes& k, const std::vector<Slab>& layers) {
    k.put(static_cast<std::uint64_t>(layers.size()));
    for (const Slab& l : layers) {
        k.put(l.thickness);
        k.put(l.conductivity);
        k.put(l.density);
        k.put(l.specificHeat);
        k.put(l.resistance);
    }
}

std::string roomKey(const std::vector<RoomSurface>& room, double floorArea) {
    Bytes k;
    k.put(std::string("room"));
    k.put(std::string(KELVOPARSE_FIT_DIGEST));
    k.put(floorArea);
    k.put(static_cast<std::uint64_t>(room.size()));
    for (const RoomSurface& s : room) {
        k.put(s.area);
        k.put(s.film);
        k.put(static_cast<std::uint64_t>(s.floor));
        k.put(s.outside);
        putLayers(k, s.layers);
    }
    return k.b;
}

std::string floorWeightKey(double floorWeight, double floorArea, double height) {
    Bytes k;
    k.put(std::string("floor-weight"));
    k.put(std::string(KELVOPARSE_FIT_DIGEST));
    k.put(floorWeight);
    k.put(floorArea);
    k.put(height);
    return k.b;
}

std::string layersKey(const LayerStack& stack, int maxTerms) {
    Bytes k;
    k.put(std::string("layers"));
    k.put(std::string(KELVOPARSE_FIT_DIGEST));
    k.put(static_cast<std::uint64_t>(maxTerms));
    k.put(stack.insideFilm);
    putLayers(k, stack.layers);
    return k.b;
}

std::string factorBytes(const RoomWeights& w, const AirWeights& a) {
    Bytes f;
    for (const Weights& g : w.group) {
        f.put(g.v0);
        f.put(g.v1);
        f.put(g.v2);
        f.put(g.w1);
        f.put(g.w2);
    }
    for (double g : a.g) f.put(g);
    f.put(a.p1);
    f.put(a.p2);
    return f.b;
}

constexpr std::size_t kFactorBytes = (5 * 5 + 4 + 2) * sizeof(double);

void factorsOf(const std::string& f, RoomWeights& w, AirWeights& a) {
    std::size_t at = 0;
    auto get = [&](double& v) {
        std::memcpy(&v, f.data() + at, sizeof v);
        at += sizeof v;
    };
    for (Weights& g : w.group) {
        get(g.v0);
        get(g.v1);
        get(g.v2);
        get(g.w1);
        get(g.w2);
    }
    for (double& g : a.g) get(g);
    get(a.p1);
    get(a.p2);
}

// The response factors: u, ratio, the count of terms, whether the chain
// failed, then the two series, each with its length.
std::string responseBytes(const ResponseFactors& rf) {
    Bytes f;
    f.put(rf.u);
    f.put(rf.ratio);
    f.put(static_cast<std::uint64_t>(static_cast<std::int64_t>(rf.terms)));
    f.put(static_cast<std::uint64_t>(rf.failed ? 1 : 0));
    for (const std::vector<double>* v : {&rf.x, &rf.y}) {
        f.put(static_cast<std::uint64_t>(v->size()));
        for (double d : *v) f.put(d);
    }
    return f.b;
}

// The factors of responseBytes back; false for bytes that cannot be such
// factors (every length checked against what is left, the count of terms
// against the series).
bool responseOf(const std::string& f, int maxTerms, ResponseFactors& rf) {
    std::size_t at = 0;
    auto get = [&](auto& v) {
        if (f.size() - at < sizeof v) return false;
        std::memcpy(&v, f.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    std::uint64_t terms = 0, failed = 0;
    if (!get(rf.u) || !get(rf.ratio) || !get(terms) || !get(failed) || failed > 1) return false;
    if (terms > static_cast<std::uint64_t>(std::max(maxTerms, 0))) return false;
    rf.terms = static_cast<int>(terms);
    rf.failed = failed == 1;
    for (std::vector<double>* v : {&rf.x, &rf.y}) {
        std::uint64_t n = 0;
        if (!get(n) || n != terms) return false;
        v->resize(static_cast<std::size_t>(n));
        for (double& d : *v)
            if (!get(d)) return false;
    }
    return at == f.size();
}

// An entry: magic, the length of the inputs, the inputs, the factors, and the
// checksum of all before it.
std::string entryOf(const std::string& key, const std::string& factors) {
    Bytes e;
    e.b.assign(kMagic, sizeof kMagic);
    e.put(static_cast<std::uint64_t>(key.size()));
    e.b += key;
    e.b += factors;
    e.put(fnv(e.b));
    return e.b;
}

// The factors of an entry whose inputs are `key`, at most `most` bytes of
// them (exactly `most` when `exact`).
bool readEntry(const fs::path& file, const std::string& key, std::string& factors, std::size_t most, bool exact) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::size_t head = sizeof kMagic + 8 + key.size();
    std::string e(head + most + 8 + 1, '\0');
    in.read(e.data(), static_cast<std::streamsize>(e.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got < head + 8 || got > head + most + 8) return false;  // short, or longer than an entry
    if (exact && got != head + most + 8) return false;
    e.resize(got);
    if (std::memcmp(e.data(), kMagic, sizeof kMagic) != 0) return false;
    std::uint64_t n = 0, sum = 0;
    std::memcpy(&n, e.data() + sizeof kMagic, 8);
    if (n != key.size() || e.compare(sizeof kMagic + 8, key.size(), key) != 0) return false;
    std::memcpy(&sum, e.data() + got - 8, 8);
    if (sum != fnv(e.substr(0, got - 8))) return false;
    factors = e.substr(head, got - 8 - head);
    return true;
}

// Written beside its place under a name no other writer uses, then renamed
// over it: a reader sees the old entry, the new one or none.
void writeEntry(const fs::path& file, const std::string& entry) {
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    const fs::path tmp = file.parent_path() / (file.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                               std::to_string(serial++) + "-" + hex(rd()) + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < entry.size()) {
        const ssize_t w = ::write(fd, entry.data() + done, entry.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    const bool whole = done == entry.size();
    if (::close(fd) != 0 || !whole || ::rename(tmp.c_str(), file.c_str()) != 0) {
        std::error_code ec;
        fs::remove(tmp, ec);
    }
}

std::atomic<long> g_hits{0}, g_fits{0}, g_responseHits{0}, g_responseFits{0};

// The file of an entry in the cache folder ("" when the cache is off).
fs::path entryFile(const std::string& key, const char* extension) {
    const std::string folder = factorCacheFolder();
    return folder.empty() ? fs::path() : fs::path(folder) / (hex(fnv(key)) + extension);
}

// Writes an entry where the folder can be made.
void storeEntry(const fs::path& file, const std::string& key, const std::string& factors) {
    if (file.empty()) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return;  // no cache where the folder cannot be made: the computed factors stand
    writeEntry(file, entryOf(key, factors));
}

template <class Fit>
void cached(const std::string& key, RoomWeights& w, AirWeights& a, Fit fit) {
    const fs::path file = entryFile(key, ".wf");
    if (!file.empty()) {
        std::string factors;
        if (readEntry(file, key, factors, kFactorBytes, true)) {
            factorsOf(factors, w, a);
            ++g_hits;
            return;
        }
    }
    fit(w, a);
    ++g_fits;
    storeEntry(file, key, factorBytes(w, a));
}

}  // namespace

std::string factorCacheFolder() {
    const char* off = std::getenv("TERMOVA_FACTOR_CACHE");
    if (off != nullptr && std::strcmp(off, "off") == 0) return {};
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/termova/factors";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/termova/factors";
    return {};
}

FactorCacheCounts factorCacheCounts() {
    return {g_hits.load(), g_fits.load(), g_responseHits.load(), g_responseFits.load()};
}

ResponseFactors cachedResponseFactors(const LayerStack& stack, int maxTerms) {
    // Layers without mass have no series to keep: their u is the sum of
    // the resistances, as cheap as a look-up.
    if (!stack.hasMass()) return computeResponseFactors(stack, maxTerms);
    const std::string key = layersKey(stack, maxTerms);
    const fs::path file = entryFile(key, ".rf");
    // The largest entry: the fixed words and two series of maxTerms terms.
    const std::size_t most = (4 + 2 + 2 * static_cast<std::size_t>(std::max(maxTerms, 0))) * sizeof(double);
    if (!file.empty()) {
        std::string factors;
        ResponseFactors rf;
        if (readEntry(file, key, factors, most, false) && responseOf(factors, maxTerms, rf)) {
            ++g_responseHits;
            return rf;
        }
    }
    ResponseFactors rf = computeResponseFactors(stack, maxTerms);
    ++g_responseFits;
    storeEntry(file, key, responseBytes(rf));
    return rf;
}

void cachedRoomFactors(const std::vector<RoomSurface>& room, double floorArea, RoomWeights& weights, AirWeights& air) {
    cached(roomKey(room, floorArea), weights, air, [&](RoomWeights& w, AirWeights& a) {
        w = roomWeightingFactors(room);
        a = roomAirWeights(room, floorArea);
    });
}

void cachedFloorWeightFactors(double floorWeight, double floorArea, double height, RoomWeights& weights,
                              AirWeights& air) {
    cached(floorWeightKey(floorWeight, floorArea, height), weights, air, [&](RoomWeights& w, AirWeights& a) {
        w = floorWeightFactors(floorWeight, floorArea, height);
        a = floorWeightAirFactors(floorWeight, floorArea, height);
    });
}

}  // namespace kelvoparse::thermal
