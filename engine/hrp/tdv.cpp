// Time-dependent valuation data of the weather file's climate zone.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/hourly.h"
#include "engine/messages.h"

namespace engine {

namespace {

constexpr int kHeaderRecordWords = 11;  // zone text, three triples, check sum
constexpr int kDataRecordWords = tdvdat::kHours * tdvdat::kValuesPerHour;

void unavailable(RunState& rs, const char* line) {
    // Valuation is optional: the meters then go without it and the run goes on.
    MSGSIM(rs, -2);
    messageLine(rs, line);
    rs.sim.files.setI(files::kTdv, 0);
}

}  // namespace

// Loads the valuation data of one climate zone. The kTdv word is zeroed first and set only at the
// very end, so a nonzero value means that the tables are complete. A station that is not a zone
// returns without a message.
void GETTDV(RunState& rs) {
    rs.sim.files.setI(files::kTdv, 0);
    const std::string station = rs.sim.weath.txt(weath::kStation, 1);
    int zone = 0;
    // "CZ07" gives 0*10 + 7 = 7; zones 1 to 16 are accepted.
    if (station.size() == 4 && station[0] == 'C' && station[1] == 'Z' && std::isdigit(static_cast<unsigned char>(station[2])) &&
        std::isdigit(static_cast<unsigned char>(station[3])))
        zone = (station[2] - '0') * 10 + (station[3] - '0');
    if (zone < 1 || zone > 16) return;

    const auto& zf = rs.sim.zqfile;
    // Each text word holds four characters, so the stored length is limited to what the field can
    // contain.
    const int len = std::clamp(zf.i(zqfile::kEngineFolderLen), 0, 4 * zqfile::kTextWords);
    std::string folder = zf.txt(zqfile::kEngineFolder, zqfile::kTextWords).substr(0, static_cast<std::size_t>(len));
    while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\0')) folder.pop_back();

    fortio::OpenOptions o;
    o.file = folder + kTdvFileName;
    o.status = fortio::Status::Old;
    o.form = fortio::Form::Unformatted;
    o.action = fortio::Action::Read;
    std::vector<Word> header, data;
    bool ok = false;
    try {
        rs.io.open(kTdvUnit, o);
        bool skipped = true;
        // Each zone has a header and a data record, so zone 3 skips 4 records.
        for (int k = 0; k < 2 * (zone - 1) && skipped; ++k) skipped = rs.io.skipRecord(kTdvUnit);
        ok = skipped && rs.io.readRecord(kTdvUnit, header) && header.size() >= kHeaderRecordWords &&
             rs.io.readRecord(kTdvUnit, data) && data.size() >= static_cast<std::size_t>(kDataRecordWords);
    } catch (const fortio::IoError&) {
        // A missing or damaged file is treated like one that is too short.
        ok = false;
    }
    if (rs.io.isOpen(kTdvUnit)) rs.io.close(kTdvUnit);
    if (!ok) {
        unavailable(rs, "Time-Dependent Valuation data not available.");
        return;
    }
    // The check sum adds each value times ten, cut towards zero: 1.26 adds 12 and -0.37 adds -3.
    std::int64_t sum = 0;
    for (int k = 0; k < kDataRecordWords; ++k) {
        const float v = data[static_cast<std::size_t>(k)].r();
        if (!std::isfinite(v) || std::fabs(v) > 1.0e8f) {
            // Non-finite or huge values cannot be converted reliably. This sum matches no 32-bit
            // header word, so the data is rejected below.
            sum = INT64_MIN;
            break;
        }
        sum += static_cast<std::int64_t>(std::trunc(10.0f * v));
    }
    if (sum != header[10].i()) {
        unavailable(rs, "Time-Dependent Valuation data corrupt.");
        return;
    }
    auto& t = rs.hrp.tdvdat;
    t.w(tdvdat::kZone) = header[0];
    for (int k = 0; k < tdvdat::kHeaderWords; ++k) t.w(tdvdat::kHeader + k) = header[static_cast<std::size_t>(1 + k)];
    std::copy(data.begin(), data.begin() + kDataRecordWords, t.at(tdvdat::kValues, kDataRecordWords));
    // The unit is already closed here; its number only marks the data as present.
    rs.sim.files.setI(files::kTdv, kTdvUnit);
}

}  // namespace engine
