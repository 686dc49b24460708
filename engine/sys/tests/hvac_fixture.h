// A test writer of the air-side part of the standard file and of the loads
// design file, written word by word from the layouts of
// engine/sys/records.h and engine/design_file.h (not by the kelvoparse
// writer), and a run state that reads them.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/design_file.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"

namespace hvactest {

namespace fs = std::filesystem;
using Rec = std::vector<std::int32_t>;
namespace ar = engine::airrec;
namespace df = engine::design_file;

// Copies the bits of a float into the 32-bit word that stores it, so that one Rec can hold
// integers and reals side by side. R(1.0f) is 0x3F800000, not 1, so a real word written without R
// would read back as a different number.
inline std::int32_t R(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, 4);
    return i;
}
// The inverse of R: F(R(x)) gives x back. It turns the real words of a record from readRecords
// into floats again.
inline float F(std::int32_t i) {
    float f;
    std::memcpy(&f, &i, 4);
    return f;
}
// Packs s four characters to a word with the first character in the lowest byte, so "SCH1" becomes
// 0x31484353. A short s is padded with blanks and a long one is cut at 4 x words characters. The
// index at is 0-based, and r must already reach at + words, since nothing is resized here.
inline void text(Rec& r, std::size_t at, int words, const std::string& s) {
    for (int w = 0; w < words; ++w) {
        std::int32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            const std::size_t k = static_cast<std::size_t>(4 * w + c);
            // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended
            // into the higher bytes of the word.
            const unsigned char ch = k < s.size() ? static_cast<unsigned char>(s[k]) : ' ';
            v |= static_cast<std::int32_t>(ch) << (8 * c);
        }
        r[at + static_cast<std::size_t>(w)] = v;
    }
}

// Frames each record as Fortran sequential unformatted files do, with its byte count before and
// after the data. A 13-word record takes 4 + 52 + 4 = 60 bytes. An empty record still writes its
// two zero counts, so it keeps its place in the record order.
inline void writeRecords(const fs::path& p, const std::vector<Rec>& recs) {
    std::ofstream o(p, std::ios::binary);
    for (const Rec& r : recs) {
        // The count is in bytes, not words.
        const std::int32_t n = static_cast<std::int32_t>(r.size() * 4);
        o.write(reinterpret_cast<const char*>(&n), 4);
        if (!r.empty()) o.write(reinterpret_cast<const char*>(r.data()), n);
        o.write(reinterpret_cast<const char*>(&n), 4);
    }
}
// Records of a file, read back with the framing alone.
inline std::vector<Rec> readRecords(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<Rec> out;
    std::int32_t n = 0;
    // The loop ends when no further leading count can be read, which is the normal end of the
    // file.
    while (in.read(reinterpret_cast<char*>(&n), 4)) {
        Rec r(static_cast<std::size_t>(n / 4));
        if (n > 0) in.read(reinterpret_cast<char*>(r.data()), n);
        // Starting from 0 makes a nonempty record whose trailing count is cut off fail the
        // comparison below.
        std::int32_t m = 0;
        in.read(reinterpret_cast<char*>(&m), 4);
        // A trailing count that differs from the leading one ends the read without an error. That
        // record and those after it are left out, so a test should check the number of records
        // returned.
        if (m != n) break;
        out.push_back(r);
    }
    return out;
}

// One zone as a test describes it. Its zone number is its position in Building::zones plus 1, and
// the schedule and zone numbers here go into the record unchecked.
struct ZoneSpec {
    std::string name;
    int type = 1;           // 1 conditioned
    // The default sends a zone to space 1, so zones that need separate loads spaces must set this
    // themselves.
    int space = 1;          // loads space (1-based)
    int reports = 0;        // zone report flag (word 119)
    int coolSchedule = 0;   // COOL-TEMP-SCH schedule number
    int induced = 0;        // INDUCED-AIR-ZONE zone number
    float initialT = 72.0f;
};
struct SystemSpec {
    std::string name;
    int type = 1;
    // The order here becomes the order of the system's entries in block 6.
    std::vector<int> zones;  // zone numbers (1-based), in order
    int fanSchedule = 0;
    int curve = 0;           // COOL-CAP-FT curve number
    int heatSource = 1;
    int reports = 1;
};
// The one description that hvacPart and designFile both write from, which keeps the zone and space
// counts of the two files in step. The defaults hold no zones and no systems.
struct Building {
    int schedules = 2;
    int curves = 1;
    std::vector<ZoneSpec> zones;
    std::vector<SystemSpec> systems;
    // Indexed by report number, hence 38 elements: hvacPart copies 1 to 37 and leaves element 0
    // out.
    int reports[38] = {};    // SYSTEMS column of reports 1-37
    // Design file.
    std::vector<std::array<int, 6>> periods = {{1, 1, 2001, 12, 31, 2001}};
    int designDays = 0;
    // A nonzero value replaces the zone count as the number of spaces in the design file.
    int spaces = 0;          // 0: one per zone
    int hourBlock = 11;
    // Value B(1) of each space (its hour record's start + 1); empty: 0, the
    // fixed layout of 11 words per space.
    std::vector<float> recordStarts;
    float pressure = 29.0f;
    // A nonzero offset makes the length in the pointer record disagree with the blocks actually
    // written, while the first word of the plant record keeps the true total.
    int lengthOffset = 0;    // added to the expected length of the pointer record
    // REPORT-BLOCKs (block-type code, object number, variables) and
    // HOURLY-REPORTs (destination code, report-block numbers).
    std::vector<std::array<int, 3>> reportBlocks;
    // The report-block numbers are 1-based positions in reportBlocks and must exist there, since
    // hvacPart uses them as an index.
    std::vector<std::pair<int, std::vector<int>>> hourlyReports;
    std::string hourlyWords01;  // words 0-1 of each HOURLY-REPORT ("HEATPUMP", "APPENDED")
};

// A linear search for an exact match that returns the first hit, or -1 if there is none. The
// callers below use the result directly as an index, so the keyword must be in the table.
inline int keywordWord(const ar::KeywordWord* t, std::size_t n, const char* kw) {
    for (std::size_t i = 0; i < n; ++i)
        if (std::string(t[i].keyword) == kw) return t[i].word;
    return -1;
}
// Takes the table length from the array type, so a caller cannot pass a length that does not fit
// the table.
template <std::size_t N>
int kwWord(const ar::KeywordWord (&t)[N], const char* kw) {
    return keywordWord(t, N, kw);
}

// The HVAC part: 79 records.
inline std::vector<Rec> hvacPart(const Building& b) {
    // The count of 79 comes from seven blocks of two records (14), the empty block 8 (2), the
    // pointer record (1), thirty empty blocks (60), the plant record (1) and the FUNCTION header
    // (1).
    std::vector<Rec> out;
    // Indexed by block number, so element 0 stays unused.
    Rec blocks[8];
    // 1-2: schedules and one week block with one day schedule (value = schedule number).
    for (int s = 1; s <= b.schedules; ++s) {
        Rec r(13, 0);
        text(r, 0, 4, "SCH" + std::to_string(s));
        r[8] = 1;   // word 9: block count
        r[9] = 1;   // word 10: current block
        // Offset 0 in all schedules makes them share the single week block below.
        r[10] = 0;  // word 11: first block offset
        blocks[1].insert(blocks[1].end(), r.begin(), r.end());
    }
    Rec wk(12 + 24, 0);
    wk[0] = 12;
    wk[1] = 31;
    // All ten day entries hold 12, which is also the index of the first hourly value in wk.
    for (int d = 0; d < 10; ++d) wk[2 + static_cast<std::size_t>(d)] = 12;
    for (int h = 0; h < 24; ++h) wk[12 + static_cast<std::size_t>(h)] = R(1.0f);
    // With no schedules block 2 stays empty, and the pointer record then gives its length as 0.
    if (b.schedules > 0) blocks[2] = wk;
    for (int c = 1; c <= b.curves; ++c) {
        Rec r(ar::kCurveLength, 0);
        text(r, 0, 8, "CURVE" + std::to_string(c));
        r[8] = 1;
        r[9] = 2;   // quadratic
        r[10] = 1;  // one variable
        r[13] = R(0.0f);
        r[14] = R(100.0f);
        r[16] = R(0.0f);
        r[17] = R(100.0f);
        r[20] = R(-66666.0f);
        r[21] = R(-66666.0f);
        r[27] = R(1.0f);
        r[28] = R(0.01f);
        blocks[3].insert(blocks[3].end(), r.begin(), r.end());
    }
    const int nspaces = b.spaces ? b.spaces : static_cast<int>(b.zones.size());
    (void)nspaces;
    for (const ZoneSpec& z : b.zones) {
        Rec r(ar::kZoneLength, 0);
        text(r, 0, 8, z.name);
        r[ar::zone::kType] = z.type;
        r[ar::zone::kMultiplier] = R(1.0f);
        r[ar::zone::kReportFlag] = z.reports;
        r[ar::zone::kLoadsSpace] = z.space;
        r[ar::zone::kInitialTemperature] = R(z.initialT);
        // The position is looked up in the keyword table, so the fixture follows the layout if a
        // word moves.
        r[static_cast<std::size_t>(kwWord(ar::kZoneKeywords, "COOL-TEMP-SCH"))] = z.coolSchedule;
        r[static_cast<std::size_t>(kwWord(ar::kZoneKeywords, "INDUCED-AIR-ZONE"))] = z.induced;
        text(r, ar::zone::kHookNames, 8, "");
        blocks[4].insert(blocks[4].end(), r.begin(), r.end());
    }
    // A 1-based entry number that runs on across the systems. With systems of 2 and 3 zones, the
    // first starts at entry 1 and the second at entry 3.
    int entry = 1;
    for (const SystemSpec& s : b.systems) {
        Rec r(ar::kSystemLength, 0);
        text(r, 0, 8, s.name);
        r[ar::sys::kType] = s.type;
        r[ar::sys::kZoneCount] = static_cast<std::int32_t>(s.zones.size());
        r[ar::sys::kFirstZoneEntry] = entry;
        r[ar::sys::kHeatSource] = s.heatSource;
        r[ar::sys::kFanSchedule] = s.fanSchedule;
        r[ar::sys::kReportFlag] = s.reports;
        r[static_cast<std::size_t>(kwWord(ar::kSystemKeywords, "COOL-CAP-FT"))] = s.curve;
        text(r, ar::sys::kHookNames, 8, "");
        blocks[5].insert(blocks[5].end(), r.begin(), r.end());
        for (int z : s.zones) {
            Rec e(ar::kZoneEntryLength, 0);
            e[ar::zis::kZone] = z;
            blocks[6].insert(blocks[6].end(), e.begin(), e.end());
            ++entry;
        }
    }
    // The 0-based offset of each report block within block 7. The blocks vary in length with their
    // variable count, so the offsets have to be recorded while the blocks are appended.
    std::vector<int> rbOffset;
    for (const auto& rb : b.reportBlocks) {
        rbOffset.push_back(static_cast<int>(blocks[7].size()));
        Rec r(ar::kReportBlockLength, 0);
        r[8] = rb[0];
        r[9] = rb[1];
        r[10] = rb[2];
        // The variables are numbered 1, 2, 3 and so on, and lengthen the record beyond its fixed
        // part by rb[2] words.
        for (int v = 0; v < rb[2]; ++v) r.push_back(v + 1);
        blocks[7].insert(blocks[7].end(), r.begin(), r.end());
    }
    // Must be taken before the hourly reports join block 7, because it marks where they begin.
    const std::int32_t rbWords = static_cast<std::int32_t>(blocks[7].size());
    for (const auto& hr : b.hourlyReports) {
        Rec r(ar::kHourlyReportLength, 0);
        text(r, 0, 2, b.hourlyWords01);
        text(r, 9, 8, "HOURLY");
        r[2] = 1;
        r[8] = hr.first;
        r[46] = static_cast<std::int32_t>(hr.second.size());
        for (int k : hr.second) r.push_back(rbOffset[static_cast<std::size_t>(k - 1)]);
        blocks[7].insert(blocks[7].end(), r.begin(), r.end());
    }
    std::int32_t start[8] = {};
    std::int32_t top = 0;
    for (int k = 1; k <= 7; ++k) {
        // The 1-based position of block k when the blocks are laid end to end. Two schedules fill
        // 26 words and the week block 36, so blocks 1, 2 and 3 start at 1, 27 and 63. An empty
        // block shares its start with the next one.
        start[k] = top + 1;
        top += static_cast<std::int32_t>(blocks[k].size());
        out.push_back({k, static_cast<std::int32_t>(blocks[k].size())});
        out.push_back(blocks[k]);
    }
    out.push_back({8, 0});
    out.push_back({});
    Rec p(ar::ptr::kWords, 0);
    // Takes the 1-based word numbers of the layout; the text calls below subtract 1 themselves
    // because text is 0-based.
    auto at = [&](int w) -> std::int32_t& { return p[static_cast<std::size_t>(w - 1)]; };
    at(ar::ptr::kLength) = top + b.lengthOffset;
    at(ar::ptr::kNvec) = static_cast<std::int32_t>(blocks[2].size());
    at(ar::ptr::kNsched) = b.schedules;
    at(ar::ptr::kNzone) = static_cast<std::int32_t>(b.zones.size());
    at(ar::ptr::kNsys) = static_cast<std::int32_t>(b.systems.size());
    at(ar::ptr::kNczd) = ar::kZoneLength;
    at(ar::ptr::kNzd) = ar::kZoneEntryLength;
    at(ar::ptr::kNss) = ar::kSystemLength;
    at(ar::ptr::kCurveLength) = ar::kCurveLength;
    at(ar::ptr::kIts) = start[1];
    at(ar::ptr::kIz) = start[4];
    at(ar::ptr::kIs) = start[5];
    at(ar::ptr::kReportBlockLength) = ar::kReportBlockLength;
    at(ar::ptr::kHourlyReportLength) = ar::kHourlyReportLength;
    at(ar::ptr::kIcurve) = start[3];
    at(ar::ptr::kNcurve) = b.curves;
    at(ar::ptr::kIrb) = start[7];
    // Hourly reports have no block of their own and follow the report blocks inside block 7.
    at(ar::ptr::kIhrp) = start[7] + rbWords;
    at(ar::ptr::kNrb) = static_cast<std::int32_t>(b.reportBlocks.size());
    at(ar::ptr::kNhrp) = static_cast<std::int32_t>(b.hourlyReports.size());
    for (int k = 1; k <= 37; ++k) at(ar::ptr::kReports + k - 1) = b.reports[k];
    text(p, ar::ptr::kRunStamp - 1, 7, "12/17/2026 04:00:00");
    text(p, ar::ptr::kTitle - 1, 50, "HVAC TEST BUILDING");
    out.push_back(p);
    for (int k = 1; k <= 30; ++k) {
        out.push_back({k, 0});
        out.push_back({});
    }
    Rec plant(129, 0);
    plant[0] = top;
    plant[1] = 77;  // PTRSYS word 34
    out.push_back(plant);
    out.push_back({0, 0});  // the FUNCTION block
    return out;
}

// Builds three records: the counts, the data sized by those counts, and a fixed-length record.
// Real values go through R, while counts and codes are stored as plain integers.
inline std::vector<Rec> designFile(const Building& b) {
    const int nsp = b.spaces ? b.spaces : static_cast<int>(b.zones.size());
    const int nattach = 5, nwall = 1;
    const int nrun = static_cast<int>(b.periods.size());
    Rec r1 = {nrun, nsp, nattach, b.designDays, b.hourBlock, nwall};
    // The length is worked out from the same counts that r1 carries, so the two records agree.
    Rec r2(static_cast<std::size_t>(df::rec2::words(nsp, nattach, b.designDays, nwall)), 0);
    auto at = [&](int w) -> std::int32_t& { return r2[static_cast<std::size_t>(w - 1)]; };
    for (int p = 0; p < nrun; ++p)
        for (int f = 0; f < 6; ++f) at(1 + 6 * p + f) = b.periods[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)];
    for (int s = 1; s <= nsp; ++s) {
        text(r2, static_cast<std::size_t>(df::rec2::spaceValue(s, 1) - 1), 4, "SPACE" + std::to_string(s));
        // Gives each value a number that tells where it came from: value 7 of space 2 is 207, so
        // reading a wrong space or word shows up in a test.
        for (int v = 5; v <= 52; ++v) at(df::rec2::spaceValue(s, v)) = R(100.0f * s + v);
        const auto k = static_cast<std::size_t>(s - 1);
        // Set after the pattern loop so that it wins over the pattern where the words overlap.
        // Spaces beyond the end of recordStarts get 0.
        at(df::rec2::spaceValue(s, df::rec2::kSpaceDayOffset)) = R(k < b.recordStarts.size() ? b.recordStarts[k] : 0.0f);
        // No Trombe wall: no block among the wall-data words.
        at(df::rec2::spaceValue(s, df::rec2::kSpaceTrombe)) = R(0.0f);
        at(df::rec2::spaceValue(s, df::rec2::kSpaceWallWords)) = R(0.0f);
    }
    const int a = df::rec2::firstAttach(nsp);
    at(a) = R(1.0f);
    at(a + 1) = R(2.0f);
    at(a + 2) = R(12.5f);
    const int e = df::rec2::afterAttach(nsp, nattach);
    at(e + df::rec2::kBldgQH) = R(-50000.0f);
    at(e + df::rec2::kBldgQC) = R(60000.0f);
    at(e + df::rec2::kBldgQL) = R(7000.0f);
    at(e + df::rec2::kBldgP) = R(b.pressure);
    at(e + df::rec2::kTime20) = 3;
    at(e + df::rec2::kDbtMin) = R(2.0f);
    at(e + df::rec2::kDbtMax) = R(91.0f);
    at(e + df::rec2::kWMin) = R(0.001f);
    at(e + df::rec2::kWMax) = R(0.014f);
    // Each weather word holds its own index, 0 to 359, which exposes a shifted read.
    for (int k = 0; k < 360; ++k) at(e + df::rec2::kDesignWeather + k) = R(static_cast<float>(k));
    for (int d = 0; d < b.designDays; ++d) at(df::rec2::firstDesignType(nsp, nattach) + d) = 9 + d;
    at(df::rec2::firstWallData(nsp, nattach, b.designDays)) = R(4.5f);
    Rec r3(df::rec3::kWords, 0);
    for (int k = 0; k < 6; ++k) r3[static_cast<std::size_t>(k)] = R(1000.0f + k);
    for (int k = 0; k < 24; ++k) r3[static_cast<std::size_t>(df::rec3::kGroundTemps - 1 + k)] = R(50.0f + k);
    r3[df::rec3::kHolalt - 1] = 3;
    return {r1, r2, r3};
}

// A run state with the units of an HVAC run open on files in a folder.
struct HvacRun {
    fs::path dir;
    std::unique_ptr<engine::RunState> rs;
    // The process id and a counter make the folder name unique among test processes and among runs
    // within one process.
    explicit HvacRun(const std::string& tag, std::int32_t capacity = 400000) : rs(std::make_unique<engine::RunState>(capacity)) {
        static int counter = 0;
        dir = fs::temp_directory_path() / ("hvac_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HvacRun() {
        // The units are closed before their files are deleted. Anything a test wants from the
        // folder must be read before this object goes.
        rs->io.closeAll();
        fs::remove_all(dir);
    }
    void open(const std::vector<Rec>& stdRecords, const std::vector<Rec>& design) {
        using namespace engine;
        // The input files are written first, because a unit opened with status Old needs its file
        // to exist.
        writeRecords(dir / "R.STD", stdRecords);
        writeRecords(dir / "R.DSN", design);
        fortio::OpenOptions s;
        s.status = fortio::Status::Replace;
        s.crlf = false;
        s.file = (dir / "R.SIM").string();
        rs->io.open(rs->unitOf(files::kListing), s);
        s.file = (dir / "R.LOG").string();
        rs->io.open(files::kLogUnit, s);
        fortio::OpenOptions u;
        u.status = fortio::Status::Old;
        u.form = fortio::Form::Unformatted;
        u.file = (dir / "R.STD").string();
        rs->io.open(rs->unitOf(files::kStandard), u);
        u.status = fortio::Status::Unknown;
        u.file = (dir / "R.DSN").string();
        rs->io.open(rs->unitOf(files::kDesign), u);
        // From here u is reused for the three output files, which start out empty.
        u.status = fortio::Status::Replace;
        u.file = (dir / "R.srp").string();
        rs->io.open(rs->unitOf(files::kReport), u);
        u.file = (dir / "R.sin").string();
        rs->io.open(rs->unitOf(files::kHourly), u);
        u.file = (dir / "R.PLD").string();
        rs->io.open(rs->unitOf(files::kPlot), u);
        Rec weather(14, 0);
        text(weather, 0, 5, "TEST STATION");
        writeRecords(dir / "R.WTH", {weather});
        // Back to Old: Replace would discard the weather record just written.
        u.status = fortio::Status::Old;
        u.file = (dir / "R.WTH").string();
        rs->io.open(rs->unitOf(files::kWeather), u);
        rs->sim.zqfile.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, dir.string() + "/");
        // The extra 1 counts the slash added to the folder name.
        rs->sim.zqfile.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(dir.string().size() + 1));
        rs->sim.ctrl.setI(ctrl::kProgram, program::kHvac);
    }
    void open(const Building& b) { open(hvacPart(b), designFile(b)); }
    // The air-side read of the records (the HVAC part) of building b.
    void read(const std::vector<Rec>& recs, const Building& b) {
        // The records come separately from b, so a test can alter them after hvacPart while the
        // design file still follows b.
        open(recs, designFile(b));
        INITIALSYS(*rs);
        PLANT_INITIAL(*rs);
        READSS(*rs);
    }
    std::vector<std::string> listing() {
        // Closing the unit brings buffered lines into the file before it is read, so call this
        // after the last step that writes to the listing.
        rs->io.close(rs->unitOf(engine::files::kListing));
        std::ifstream in(dir / "R.SIM");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    // Searches for text within single lines; a phrase broken over two lines is not found. It goes
    // through listing() and so closes the unit too.
    bool listed(const std::string& text) {
        for (const std::string& l : listing())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace hvactest
