// A schedule's seasons as three parallel lists in memory (WEEK-SCHEDULES,
// MONTH and DAY of a fixed defined count), for the row actions' tests and
// benchmark.
#pragma once

#include <vector>

#include "wizards/button_actions.h"

// Backs the season row actions with a vector whose elements hold a row's three values, so they
// move together. A test can make one chosen shift refuse and compare the rows with those Restore
// brings back. One copy is held, so a second Save replaces the first.
class VectorSeasons : public wizards::SeasonColumns {
public:
    struct Season {
        int week, month, day;
        bool operator==(const Season& o) const { return week == o.week && month == o.month && day == o.day; }
    };
    std::vector<Season> v;
    int failShiftAt = -1;  // the n-th shift (from 0) refuses
    int shifts = 0;
    bool Shift(int start, int offset, int count) override {
        // Refused calls count too, and a refusal leaves the rows untouched.
        if (shifts++ == failShiftAt) return false;
        // Only the sign of offset counts. Upward copies from the end: start 1, count 4 copies row
        // 2 to 3, then 1 to 2, and row 1 keeps its value. Downward needs start of at least 1.
        if (offset > 0)
            for (int i = count - 1; i > start; --i) v[static_cast<size_t>(i)] = v[static_cast<size_t>(i - 1)];
        else
            for (int i = start; i < count; ++i) v[static_cast<size_t>(i - 1)] = v[static_cast<size_t>(i)];
        return true;
    }
    bool ProcessMods() override { return true; }
    bool GetEnd(int e, int& m, int& d) const override {
        if (e < 0 || e >= static_cast<int>(v.size()) || v[static_cast<size_t>(e)].month < 0) return false;
        m = v[static_cast<size_t>(e)].month;
        d = v[static_cast<size_t>(e)].day;
        return true;
    }
    bool SetEnd(int e, int m, int d) override {
        if (e < 0 || e >= static_cast<int>(v.size())) return false;
        v[static_cast<size_t>(e)].month = m;
        v[static_cast<size_t>(e)].day = d;
        return true;
    }
    // Added rows get month -1, for which GetEnd returns false.
    bool SetCount(int n) override {
        v.resize(static_cast<size_t>(n), Season{-1, -1, -1});
        return true;
    }
    void Save() override { saved = v; }
    void Restore() override { v = saved; }
    std::vector<Season> saved;
};

