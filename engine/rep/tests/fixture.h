// Builders of the binary files the report writers read, written from the
// record layouts: report files, report libraries and hourly files.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runstate.h"
#include "test_util.h"

namespace engine::test {

using Words = std::vector<Word>;

inline Word I(std::int32_t v) { return Word::fromI(v); }
inline Word R(float v) { return Word::fromR(v); }
// Appends exactly nwords words whatever the length of the text: a longer text is cut and a shorter
// one is filled out with words made from empty strings. CHICAGO IL in five words gives CHIC, AGO
// and IL, then two such words.
inline void addText(Words& w, const std::string& s, int nwords) {
    for (int k = 0; k < nwords; ++k) {
        std::size_t at = static_cast<std::size_t>(k) * 4;
        // The test on the position is needed because substr throws when it starts beyond the end
        // of the string.
        w.push_back(Word::fromTxt(at < s.size() ? s.substr(at, 4) : std::string()));
    }
}

// Writes the records to a file, each framed by its byte counts.
inline void writeRecords(const std::filesystem::path& p, const std::vector<Words>& recs) {
    std::string bytes;
    for (const auto& r : recs) {
        // The count is in bytes and stands before and after the data, as in Fortran sequential
        // unformatted files. An empty record is still written, as two zero counts.
        std::uint32_t n = static_cast<std::uint32_t>(r.size() * 4);
        bytes.append(reinterpret_cast<const char*>(&n), 4);
        bytes.append(reinterpret_cast<const char*>(r.data()), r.size() * 4);
        bytes.append(reinterpret_cast<const char*>(&n), 4);
    }
    std::ofstream(p, std::ios::binary) << bytes;
}

// Reads every framed record of a file.
inline std::vector<Words> readRecords(const std::filesystem::path& p) {
    std::string b = slurp(p);
    std::vector<Words> out;
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        std::uint32_t n;
        std::memcpy(&n, b.data() + at, 4);
        Words w(n / 4);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0) std::memcpy(w.data(), b.data() + at + 4, n);
        out.push_back(w);
        // Steps over the data and both four-byte counts. The closing count is not compared with
        // the opening one.
        at += 8 + n;
    }
    return out;
}

// Defaults shared by runHeader and pageHead, so that the file and the expected page agree. A test
// that changes a text has to pass the same object to both. The run number has to stay 7, because
// pageHead writes it as fixed text.
struct RunTexts {
    std::string titles[5] = {"PROJECT ONE", "OFFICE BUILDING", "THIRD TITLE", "", ""};
    std::string stamp = "Wed Dec 16 17:00:00 2026    ";
    std::int32_t run = 7;
    std::string station = "CHICAGO IL";
};

// The 158-word header of report and hourly files.
inline Words runHeader(std::int32_t w1, std::int32_t program, const RunTexts& t = {}) {
    Words h{I(w1), I(program)};
    addText(h, t.stamp, 7);
    h.push_back(I(t.run));
    addText(h, "2.2-R47b", 2);
    for (const auto& s : t.titles) addText(h, s, 10);
    h.push_back(I(1));
    // One run period fills the first six words, as month, day and year of its begin and end. The
    // other 84 stay zero but are needed to keep the station name at its place.
    Words periods(90, I(0));
    periods[0] = I(1); periods[1] = I(1); periods[2] = I(2026);
    periods[3] = I(12); periods[4] = I(31); periods[5] = I(2026);
    h.insert(h.end(), periods.begin(), periods.end());
    addText(h, t.station, 5);
    return h;
}

// The page head lines of the report pages, by hand from the page layout.
inline std::string pad(std::string s, std::size_t n) {
    // Cuts a longer text as well as filling a shorter one, so the fields after it keep their
    // columns.
    s.resize(n, ' ');
    return s;
}
// The leading 1 and blanks are Fortran carriage control. An empty report title leaves out the
// REPORT line, and both forms of the closing rule are 129 characters wide: 110 + 11 + 8 when
// continued.
inline std::vector<std::string> pageHead(const std::string& reportTitle, bool continued, const RunTexts& t = {}) {
    std::vector<std::string> l = {
        "1" + pad(t.titles[0], 40) + pad(t.titles[1], 40) + " Kelvo-2.2-R47b  " + pad(t.stamp, 28) + "RUN  7",
        " " + pad(t.titles[2], 40) + pad(t.titles[3], 40) + pad(t.titles[4], 40)};
    if (!reportTitle.empty()) l.push_back(" REPORT- " + pad(reportTitle, 80) + "    WEATHER FILE- " + pad(t.station, 20));
    l.push_back(continued ? " " + std::string(110, '-') + "(CONTINUED)" + std::string(8, '-') : " " + std::string(129, '-'));
    return l;
}

// A report library as the generator reads it: four dictionary records, the
// index record, then the definitions as one stream of 1500-word records.
inline Words libFormat(int lines, int first, int perRep, const std::vector<std::int32_t>& codes, const std::string& text) {
    Words body{I(lines), I(first), I(perRep), I(static_cast<std::int32_t>(codes.size()))};
    for (auto c : codes) body.push_back(I(c));
    // Rounds up to whole words, so a text of five characters takes two. The size put in front of
    // the body leaves itself out.
    addText(body, text, static_cast<int>((text.size() + 3) / 4));
    Words f{I(static_cast<std::int32_t>(body.size()))};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}
inline Words libDefinition(const std::string& title, const std::vector<Words>& formats) {
    Words d;
    addText(d, title, 20);
    d.push_back(I(static_cast<std::int32_t>(formats.size())));
    d.push_back(I(22));
    for (const auto& f : formats) d.insert(d.end(), f.begin(), f.end());
    return d;
}
inline std::vector<Words> libraryRecords(const std::vector<Words>& definitions, const std::vector<Words>& dict = {{}, {}, {}}) {
    std::vector<Words> recs;
    recs.push_back({I(static_cast<std::int32_t>(dict[0].size())), I(static_cast<std::int32_t>(dict[1].size())),
                    I(static_cast<std::int32_t>(dict[2].size()))});
    for (const auto& d : dict) recs.push_back(d);
    Words index{I(static_cast<std::int32_t>(definitions.size()))};
    Words stream;
    // Positions count words from 1 and include the 1500 words of the index record, so the first
    // definition starts at 1501. If it has 40 words, the second starts at 1541.
    std::int32_t at = 1501;
    for (const auto& d : definitions) {
        index.push_back(I(at));
        index.push_back(I(static_cast<std::int32_t>(d.size())));
        stream.insert(stream.end(), d.begin(), d.end());
        at += static_cast<std::int32_t>(d.size());
    }
    // The index takes one word and two more for each definition, so up to 749 definitions fit
    // before resize would cut entries.
    index.resize(1500, I(0));
    recs.push_back(index);
    // Rounds up to full records: 1600 words become 3000 and are cut into two records below, while
    // an empty stream adds none.
    stream.resize(((stream.size() + 1499) / 1500) * 1500, I(0));
    for (std::size_t k = 0; k < stream.size(); k += 1500) recs.emplace_back(stream.begin() + static_cast<long>(k), stream.begin() + static_cast<long>(k + 1500));
    return recs;
}

inline void openUnformatted(RunState& rs, int unit, const std::filesystem::path& p, fortio::Status st = fortio::Status::Old) {
    fortio::OpenOptions o;
    o.file = p.string();
    o.status = st;
    o.form = fortio::Form::Unformatted;
    rs.io.open(unit, o);
}

// Unit labels: type k has metric label "M<k>" + text, English "E<k>" + text.
inline void setLabel(RunState& rs, int type, const std::string& metric, const std::string& english) {
    rs.sim.unitt.setTxt(unitt::labelWord(true, type), 4, metric);
    rs.sim.unitt.setTxt(unitt::labelWord(false, type), 4, english);
}

}  // namespace engine::test
