// The cache of the rooms' weighting factors: an entry read back gives the
// factors of a fresh fit to the bit, a damaged or foreign entry is never
// taken (the fit runs again and the entry is written anew), and processes
// that share the folder at once leave only whole entries behind. Also the
// room network's ten-minute tail against the same network stepped by the
// minute throughout.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "factor_cache.h"
#include "room_materials.h"
#include "thermal_model.h"

namespace {

namespace fs = std::filesystem;
namespace th = kelvoparse::thermal;

using namespace roomtest;

th::RoomSurface surface(double area, std::vector<th::Slab> roomSideFirst, bool floor = false, double outside = 0) {
    th::RoomSurface s;
    s.area = area;
    s.layers = std::move(roomSideFirst);
    s.floor = floor;
    s.outside = outside;
    return s;
}

// A 30 x 20 x 10 ft room: light (plasterboard and wood), heavy (masonry and
// a concrete floor), and one with glass (a surface of no layers).
std::vector<th::RoomSurface> room(int kind, double scale = 1) {
    const double floor = 600 * scale, walls = 1000 * scale;
    switch (kind) {
    case 0:
        return {surface(floor, {kWood, kFoam}, true), surface(floor, {kGypsum, kFoam}), surface(walls, {kGypsum, kFoam, kWood}, false, 4)};
    case 1:
        return {surface(floor, {kConcrete}, true), surface(floor, {kGypsum, kFoam, kConcrete}),
                surface(walls, {kGypsum, kFoam, kBrick}, false, 4)};
    default:
        return {surface(floor, {kConcrete}, true), surface(floor, {kGypsum}), surface(walls * 0.8, {kGypsum, kFoam, kBrick}),
                surface(walls * 0.2, {}, false, 1.1)};
    }
}

std::vector<double> words(const th::RoomWeights& w, const th::AirWeights& a) {
    std::vector<double> v;
    for (const th::Weights& g : w.group) v.insert(v.end(), {g.v0, g.v1, g.v2, g.w1, g.w2});
    v.insert(v.end(), a.g.begin(), a.g.end());
    v.push_back(a.p1);
    v.push_back(a.p2);
    return v;
}

class FactorCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("factor-cache-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        ::setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
        ::unsetenv("TERMOVA_FACTOR_CACHE");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_ / "termova" / "factors")) out.push_back(e.path());
        return out;
    }
    std::vector<double> cached(const std::vector<th::RoomSurface>& r) {
        th::RoomWeights w;
        th::AirWeights a;
        th::cachedRoomFactors(r, 600, w, a);
        return words(w, a);
    }
    static std::vector<double> fresh(const std::vector<th::RoomSurface>& r) {
        return words(th::roomWeightingFactors(r), th::roomAirWeights(r, 600));
    }
    fs::path dir_;
};

TEST_F(FactorCache, AnEntryReadBackGivesTheFitToTheBit) {
    EXPECT_EQ(th::factorCacheFolder(), (dir_ / "termova" / "factors").string());
    for (int kind = 0; kind < 3; ++kind) {
        const auto before = th::factorCacheCounts();
        const std::vector<double> first = cached(room(kind));
        const std::vector<double> second = cached(room(kind));
        const auto after = th::factorCacheCounts();
        EXPECT_EQ(after.fits - before.fits, 1) << kind;
        EXPECT_EQ(after.hits - before.hits, 1) << kind;
        EXPECT_EQ(first, fresh(room(kind))) << kind;   // exact: the bits of the doubles
        EXPECT_EQ(second, first) << kind;
    }
    EXPECT_EQ(entries().size(), 3u);
    // Another room (a different area) is another entry.
    const auto before = th::factorCacheCounts();
    cached(room(1, 1.5));
    EXPECT_EQ(th::factorCacheCounts().fits - before.fits, 1);
}

TEST_F(FactorCache, ADamagedOrForeignEntryIsRefittedAndWrittenAnew) {
    const std::vector<double> want = cached(room(1));
    ASSERT_EQ(entries().size(), 1u);
    const fs::path file = entries()[0];
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The entry of another room under this room's name.
    cached(room(0));
    std::string foreign;
    for (const fs::path& p : entries())
        if (p != file) {
            std::ifstream in(p, std::ios::binary);
            foreign.assign(std::istreambuf_iterator<char>(in), {});
        }
    ASSERT_FALSE(foreign.empty());
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flippedFactor = good, flippedKey = good, badMagic = good;
    flippedFactor[good.size() - 20] ^= 0x01;   // inside the factors: the checksum no longer holds
    flippedKey[40] ^= 0x40;                    // inside the inputs
    badMagic[0] = 'X';
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a byte too long", good + "x"},
        {"a factor's bit flipped", flippedFactor},
        {"an input's bit flipped", flippedKey},
        {"not an entry", badMagic},
        {"another room's entry", foreign},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        const auto before = th::factorCacheCounts();
        EXPECT_EQ(cached(room(1)), want) << c.what;
        EXPECT_EQ(th::factorCacheCounts().fits - before.fits, 1) << c.what;
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good) << c.what << ": the entry was written anew";
    }
}

TEST_F(FactorCache, ProcessesSharingTheFolderLeaveOnlyWholeEntries) {
    // Two processes fit and read the same six rooms over and over, each in
    // its own order, while the other may be renaming entries into place.
    std::vector<std::vector<th::RoomSurface>> rooms;
    for (int k = 0; k < 6; ++k) rooms.push_back(room(k % 3, 1.0 + 0.25 * (k / 3)));
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int bad = 0;
            for (int round = 0; round < 4; ++round)
                for (int k = 0; k < 6; ++k) {
                    const auto& r = rooms[static_cast<std::size_t>(child ? 5 - k : k)];
                    if (cached(r) != fresh(r)) ++bad;
                }
            ::_exit(bad == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process read factors that were not the fit's";
    }
    // Six whole entries, no temporary file left; each read back as a hit.
    EXPECT_EQ(entries().size(), 6u);
    for (const fs::path& p : entries()) EXPECT_EQ(p.extension(), ".wf") << p;
    const auto before = th::factorCacheCounts();
    for (const auto& r : rooms) EXPECT_EQ(cached(r), fresh(r));
    EXPECT_EQ(th::factorCacheCounts().hits - before.hits, 6);
}

TEST_F(FactorCache, OffOrWithoutAFolderEveryFitRunsAndNothingIsWritten) {
    ::setenv("TERMOVA_FACTOR_CACHE", "off", 1);
    EXPECT_EQ(th::factorCacheFolder(), "");
    const auto before = th::factorCacheCounts();
    EXPECT_EQ(cached(room(2)), fresh(room(2)));
    EXPECT_EQ(cached(room(2)), fresh(room(2)));
    EXPECT_EQ(th::factorCacheCounts().fits - before.fits, 2);
    EXPECT_FALSE(fs::exists(dir_ / "termova"));
    // A cache folder that cannot be made (a file stands where it would go).
    ::unsetenv("TERMOVA_FACTOR_CACHE");
    fs::create_directories(dir_);
    std::ofstream(dir_ / "termova") << "a file";
    EXPECT_EQ(cached(room(2)), fresh(room(2)));
}

// The response factors of layered constructions share the folder: an entry
// read back is the computation to the bit; a damaged, cut or lying entry is
// never taken (computed again and written anew); layers without mass keep
// nothing.
TEST_F(FactorCache, ResponseFactorsReadBackOrAreComputedAgain) {
    auto stack = [](std::vector<th::Slab> outsideFirst) {
        th::LayerStack s;
        s.layers = std::move(outsideFirst);
        s.insideFilm = 0.68;
        return s;
    };
    auto same = [](const th::ResponseFactors& a, const th::ResponseFactors& b) {
        return a.u == b.u && a.ratio == b.ratio && a.terms == b.terms && a.failed == b.failed && a.x == b.x && a.y == b.y;
    };
    const th::LayerStack heavy = stack({kBrick, kFoam, kConcrete}), light = stack({kWood, kFoam, kGypsum});
    for (const th::LayerStack* s : {&heavy, &light}) {
        const th::ResponseFactors want = th::computeResponseFactors(*s, 24);
        ASSERT_GT(want.terms, 1);
        const auto before = th::factorCacheCounts();
        EXPECT_TRUE(same(th::cachedResponseFactors(*s, 24), want));
        EXPECT_TRUE(same(th::cachedResponseFactors(*s, 24), want));
        const auto after = th::factorCacheCounts();
        EXPECT_EQ(after.responseFits - before.responseFits, 1);
        EXPECT_EQ(after.responseHits - before.responseHits, 1);
    }
    // Another term limit is another entry.
    const auto before = th::factorCacheCounts();
    EXPECT_TRUE(same(th::cachedResponseFactors(heavy, 12), th::computeResponseFactors(heavy, 12)));
    EXPECT_EQ(th::factorCacheCounts().responseFits - before.responseFits, 1);
    // Layers without mass: nothing kept.
    const th::LayerStack quick = stack({[] { th::Slab r; r.resistance = 2; return r; }()});
    EXPECT_TRUE(same(th::cachedResponseFactors(quick, 24), th::computeResponseFactors(quick, 24)));
    ASSERT_EQ(entries().size(), 3u);

    for (const fs::path& p : entries()) EXPECT_EQ(p.extension(), ".rf") << p;

    // The heavy wall's entry alone in the folder.
    fs::remove_all(dir_);
    th::cachedResponseFactors(heavy, 24);
    ASSERT_EQ(entries().size(), 1u);
    const fs::path file = entries()[0];
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    const th::ResponseFactors want = th::computeResponseFactors(heavy, 24);
    // The count of terms (after the inputs, u and the ratio) made one more,
    // with the checksum put right: the series no longer match it.
    std::string lying = good;
    const std::size_t termsAt = good.size() - 8 - (2 + 2 * static_cast<std::size_t>(want.terms) + 2) * 8;
    lying[termsAt] = static_cast<char>(lying[termsAt] + 1);
    {
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t k = 0; k + 8 < lying.size(); ++k) {
            h ^= static_cast<unsigned char>(lying[k]);
            h *= 1099511628211ull;
        }
        std::memcpy(lying.data() + lying.size() - 8, &h, 8);
    }
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x01;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a byte too long", good + "x"},
        {"a factor's bit flipped", flipped},
        {"a count of terms that lies", lying},
    };
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const auto before = th::factorCacheCounts();
        EXPECT_TRUE(same(th::cachedResponseFactors(heavy, 24), want)) << c.what;
        EXPECT_EQ(th::factorCacheCounts().responseFits - before.responseFits, 1) << c.what;
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good) << c.what << ": the entry was written anew";
    }
}

// The ten-minute tail of the room's responses against the network stepped
// by the minute throughout, for the solar group (all on the floor) and the
// conduction group (radiant part spread by area). The responses themselves
// agree within 1e-3 of the unit gain hour by hour (the tail starts a day
// after the step, when the fast modes have died away; the slow ones left
// change by a few per cent an hour, which ten-minute implicit steps follow
// to a few parts in ten thousand of their size). The factors fitted to
// them differ from each other by less than a tenth of what the
// two-exponential fit itself leaves between the factors and the network,
// so the tail moves no stored factor by more than the fit's own error.
TEST(RoomNetworkTail, TenMinuteStepsAfterTheFirstDayAgreeWithMinuteSteps) {
    // The group's hourly load after a unit step of its gain.
    const auto recursion = [](const th::Weights& w, std::size_t hours) {
        std::vector<double> Q(hours, 0.0);
        for (std::size_t t = 0; t < hours; ++t) {
            const double q1 = t >= 1 ? 1 : 0, q2 = t >= 2 ? 1 : 0;
            Q[t] = w.v0 + w.v1 * q1 + w.v2 * q2 + w.w1 * (t >= 1 ? Q[t - 1] : 0) + w.w2 * (t >= 2 ? Q[t - 2] : 0);
        }
        return Q;
    };
    for (int kind = 0; kind < 3; ++kind) {
        const auto r = room(kind);
        const th::RoomWeights tail = th::roomWeightingFactors(r), minute = th::roomWeightingFactors(r, 100000);
        for (int g : {0, 4}) {
            const double radiant = g == 0 ? 1.0 : th::kRadiantConduction;
            const auto netTail = th::radiantStepResponse(r, g == 0), netMinute = th::radiantStepResponse(r, g == 0, 100000);
            const std::size_t hours = std::min<std::size_t>(168, std::min(netTail.size(), netMinute.size()));
            double responses = 0, factors = 0, fit = 0;
            const auto a = recursion(tail.group[static_cast<std::size_t>(g)], hours);
            const auto b = recursion(minute.group[static_cast<std::size_t>(g)], hours);
            for (std::size_t t = 0; t < hours; ++t) {
                responses = std::max(responses, std::fabs(netTail[t] - netMinute[t]));
                factors = std::max(factors, std::fabs(a[t] - b[t]));
                fit = std::max(fit, std::fabs(b[t] - ((1 - radiant) + radiant * netMinute[t])));
            }
            std::printf("room %d group %d: responses %.2e factors %.2e fit %.2e\n", kind, g, responses, factors, fit);
            EXPECT_LT(responses, 1e-3) << kind << " group " << g;
            EXPECT_LT(factors, 0.1 * fit + 1e-6) << kind << " group " << g;
        }
        double settledTail = 0, settledMinute = 0;
        const auto sa = th::airTemperatureStep(r, settledTail), sb = th::airTemperatureStep(r, settledMinute, 100000);
        EXPECT_EQ(settledTail, settledMinute);
        double air = 0;
        for (std::size_t t = 0; t < std::min(sa.size(), sb.size()); ++t) air = std::max(air, std::fabs(sa[t] - sb[t]) / std::fabs(sb[0]));
        std::printf("room %d air step: %.2e of the first hour\n", kind, air);
        EXPECT_LT(air, 1e-3) << kind;
    }
}

}  // namespace
