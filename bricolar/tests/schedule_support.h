// Helpers of the schedule tests: wizard data in a fresh building database,
// files of written schedules with their holidays, the independent Python
// expansion (tests/schedule_expand.py), the checker and the data model's
// read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bricolar/text_writer.h"
#include "bricolar/wizard_dictionary.h"
#include "cindrel/reader.h"
#include "test_support.h"

namespace stest {

using bricolar::Wiz;

// A fresh building database with the shipped definition and one Project,
// MainWiz and ShellWiz.
inline ::testing::AssertionResult FreshWizard() {
    if (auto r = btest::LoadShippedDefinition(); !r) return r;
    std::string error;
    if (!bricolar::EnsureWizardDictionary(&error)) return ::testing::AssertionFailure() << error;
    const auto& d = Wiz();
    if (!ZIV_CreateObject(d.Project.type, "Proj") || !ZIV_CreateObject(d.MainWiz.type, "Wizard") ||
        !ZIV_CreateObject(d.ShellWiz.type, "Shell 1"))
        return ::testing::AssertionFailure() << "objects not made: " << ZIV_GetLastError();
    return ::testing::AssertionSuccess();
}

inline void SetInt(int id, int element, int value, int object = -1) {
    ASSERT_GT(id, 0);
    ASSERT_EQ(ZIV_SetBDData(id + element, 0, &value, 0, object), 0) << id << "+" << element;
}
inline void SetReal(int id, int element, float value, int object = -1) {
    ASSERT_GT(id, 0);
    ASSERT_EQ(ZIV_SetBDData(id + element, 1, &value, 0, object), 0) << id << "+" << element;
}
inline void SetRef(int id, int element, const char* name, int object = -1) {
    ASSERT_GT(id, 0);
    ASSERT_EQ(ZIV_SetBDData(id + element, 4, name, 0, object), 0) << id << "+" << element << " " << name;
}

// A date range of the second (2) or third (3) season, MMDD.
struct SeasonRange {
    int season;
    int start, end;
};

// Stores the seasons and their date ranges in MainWiz.
inline void SetSeasons(int seasons, const std::vector<SeasonRange>& ranges) {
    const auto& m = Wiz().MainWiz;
    SetInt(m.NumSeasons, 0, seasons);
    int counts[2] = {0, 0};
    for (const SeasonRange& r : ranges) {
        const int k = r.season - 2;
        const int at = counts[k]++;
        SetInt(k == 0 ? m.SecSeasStartMoDa : m.TerSeasStartMoDa, at, r.start);
        SetInt(k == 0 ? m.SecSeasEndMoDa : m.TerSeasEndMoDa, at, r.end);
    }
    SetInt(m.NumDatePeriods, 0, counts[0]);
    SetInt(m.NumDatePeriods, 1, counts[1]);
}

// A ShapeWiz object whose percent for (day type, hour 0-23) the function gives.
inline int MakeShape(const char* name, const std::function<float(int, int)>& percent) {
    const auto& s = Wiz().ShapeWiz;
    EXPECT_NE(ZIV_CreateObject(s.type, name), nullptr);
    const int object = ZIV_GetNumObjects(s.type) - 1;
    const int properties[10] = {s.FinalMon, s.FinalTue, s.FinalWed, s.FinalThu, s.FinalFri,
                                s.FinalSat, s.FinalSun, s.FinalHol, s.FinalHDD, s.FinalCDD};
    for (int t = 0; t < 10; ++t)
        for (int h = 0; h < 24; ++h) SetReal(properties[t], h, percent(t, h), object);
    return object;
}

// Weekday of a date, 0 Monday .. 6 Sunday (Sakamoto's rule).
inline int Weekday(int year, int month, int day) {
    static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    const int sunday0 = (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
    return (sunday0 + 6) % 7;
}

inline const int* MonthDays() {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days;
}

// (month, day) of day of year 1-365.
inline std::pair<int, int> MonthDay(int doy) {
    int m = 0;
    while (doy > MonthDays()[m]) doy -= MonthDays()[m++];
    return {m + 1, doy};
}
inline int DayOfYear(int month, int day) {
    int doy = day;
    for (int m = 1; m < month; ++m) doy += MonthDays()[m - 1];
    return doy;
}

struct Holiday {
    int month, day;
};

// A whole input file: the INPUT line, the holidays, the body, the end lines.
inline std::string WriteScheduleFile(const std::string& name, const std::vector<Holiday>& holidays,
                                     const std::function<void(util::CZqTextFile*)>& body) {
    using namespace bricolar;
    return btest::WriteInputFile(name, [&](util::CZqTextFile* file) {
        WriteCommandHead(file, "HOLIDAYS", "Observed Holidays", false, nullptr);
        WriteRawKeyword(file, "TYPE", "ALTERNATE");
        std::vector<int> months, days;
        for (const Holiday& h : holidays) {
            months.push_back(h.month);
            days.push_back(h.day);
        }
        WriteIntListKeyword(file, "MONTHS", months.data(), static_cast<int>(months.size()));
        WriteIntListKeyword(file, "DAYS", days.data(), static_cast<int>(days.size()));
        WriteCommandEnd(file);
        body(file);
    });
}

inline std::string Python() { return btest::Env("PYTHON").empty() ? "python3" : btest::Env("PYTHON"); }

// Runs a command, answers its exit status and output.
inline int Run(const std::string& command, std::string* output) {
    const std::string out = btest::ProcessTempDir() + "/bricolar-schedule-run.txt";
    const int status = std::system((command + " > \"" + out + "\" 2>&1").c_str());
    *output = btest::ReadFile(out);
    return status;
}

// The independent expansion of one schedule of the file for the year.
inline std::vector<double> Expand(const std::string& path, const std::string& schedule, int year,
                                  std::string* problem) {
    std::string out;
    const int status = Run("\"" + Python() + "\" \"" + btest::Env("BRICOLAR_SCHEDULE_EXPAND") + "\" \"" + path +
                               "\" --schedule \"" + schedule + "\" --year " + std::to_string(year),
                           &out);
    std::vector<double> values;
    if (status != 0) {
        *problem = out;
        return values;
    }
    std::istringstream in(out);
    double v;
    while (in >> v) values.push_back(v);
    if (values.size() != 8760) *problem = "expanded to " + std::to_string(values.size()) + " values";
    return values;
}

// The checker's verdict on a file ("" when it accepts it). The names every
// model has without a command are known: the holiday library entry "US" and
// the building's meters "EM1" and "FM1".
inline std::string Check(const std::string& path) {
    std::string out;
    const int status = Run("\"" + Python() + "\" \"" + btest::Env("BRICOLAR_CHECK_INP") +
                               "\" --known US --known EM1 --known FM1 \"" + path + "\"",
                           &out);
    return status == 0 ? std::string() : (out.empty() ? "the checker failed to run" : out);
}

// The data model's read-back: the model, and every error message in *errors.
inline std::unique_ptr<cindrel::Model> ReadBack(const std::string& path, std::string* errors) {
    cindrel::ReadResult result;
    auto model = cindrel::ReadModel(btest::BinDir() + "/VetraKey.bin", path, cindrel::ReadOptions(), &result);
    errors->clear();
    if (!model) {
        *errors = "the read did not complete";
        return model;
    }
    if (result.errors == 0) return model;
    for (int i = 0; i < model->NumErrors(); ++i) {
        const char* message = model->ErrorStruct(i)->message;
        *errors += std::string(message, strnlen(message, sizeof(model->ErrorStruct(i)->message))) + "\n";
    }
    return model;
}

// The names of the commands of a kind in a written text, in order.
inline std::vector<std::string> CommandNames(const std::string& text, const std::string& command) {
    std::vector<std::string> names;
    const std::string tail = "\" = " + command;
    size_t at = 0;
    while ((at = text.find(tail, at)) != std::string::npos) {
        const char next = at + tail.size() < text.size() ? text[at + tail.size()] : '\n';
        if (next != '\r' && next != '\n') {
            at += tail.size();
            continue;
        }
        const size_t start = text.rfind('\n', at);
        const size_t open = start == std::string::npos ? 0 : start + 1;
        names.push_back(text.substr(open + 1, at - open - 1));
        at += tail.size();
    }
    return names;
}

}  // namespace stest

#include "kelvoparse/standard.h"

namespace stest {

// The hours of the year of one schedule as the engine's standard file of the
// model holds them: the schedule table (13 words a schedule: the name's first
// 16 characters, the block count at word 9 and the first week block at word
// 11) and area B (week blocks of 12 words: last month, last day and the day
// schedule of the calendar's day types Sun..Sat, Hol, HDD, CDD; day schedules
// of 24 real words). Days are the holidays given, else their weekday.
inline std::vector<double> StandardFileHours(const cindrel::Model& model, const std::string& schedule, int year,
                                             const std::vector<Holiday>& holidays, std::string* problem) {
    std::vector<double> hours;
    const kelvoparse::StandardFile file = kelvoparse::BuildStandardFile(model);
    // Segments k = 1..20 are records 2k-2 (kind and size) and 2k-1 (words).
    if (file.records.size() < 8) {
        *problem = "no LOADS segments";
        return hours;
    }
    const std::vector<std::int32_t>& table = file.records[3];
    const std::vector<std::int32_t>& area = file.records[7];
    const int command = model.CommandIndex("SCHEDULE");
    int position = -1;
    const auto& record = model.tables().command(command);
    for (int i = 0; i < record.numComponents; ++i)
        if (model.Name(record.firstReference + i) == schedule) position = i;
    if (position < 0 || static_cast<size_t>(13 * (position + 1)) > table.size()) {
        *problem = "schedule " + schedule + " not in the schedule table";
        return hours;
    }
    std::string name;
    for (int w = 0; w < 4; ++w)
        for (int c = 0; c < 4; ++c)
            name += static_cast<char>((static_cast<std::uint32_t>(table[static_cast<size_t>(13 * position + w)]) >> (8 * c)) & 0xff);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != schedule.substr(0, 16)) {
        *problem = "the table's schedule " + std::to_string(position) + " is '" + name + "'";
        return hours;
    }
    const int blocks = table[static_cast<size_t>(13 * position + 8)];
    const int first = table[static_cast<size_t>(13 * position + 10)];
    int block = 0;
    for (int doy = 1; doy <= 365; ++doy) {
        const auto md = MonthDay(doy);
        while (block < blocks) {
            const size_t at = static_cast<size_t>(first + 12 * block);
            if (at + 12 > area.size()) {
                *problem = "week block past area B";
                return {};
            }
            if (DayOfYear(area[at], area[at + 1]) >= doy) break;
            ++block;
        }
        if (block >= blocks) {
            *problem = "no week block for day " + std::to_string(doy);
            return {};
        }
        int type = (Weekday(year, md.first, md.second) + 1) % 7;  // Sun 0 .. Sat 6
        for (const Holiday& h : holidays)
            if (h.month == md.first && h.day == md.second) type = 7;
        const size_t day = static_cast<size_t>(area[static_cast<size_t>(first + 12 * block + 2 + type)]);
        if (day + 24 > area.size()) {
            *problem = "day schedule past area B";
            return {};
        }
        for (int h = 0; h < 24; ++h) {
            float v;
            std::memcpy(&v, &area[day + static_cast<size_t>(h)], 4);
            hours.push_back(v);
        }
    }
    return hours;
}

}  // namespace stest
