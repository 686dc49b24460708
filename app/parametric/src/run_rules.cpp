/*
 * Parses and orders run labels, suggests labels and names for new runs, and keeps base links sound
 * when runs are relabelled or deleted. SplitLabel cuts a label into a leading number and the
 * remaining text, and the label functions compare those parts, so "10" comes after "2".
 * CheckLabelChange answers with an empty string when a label may be used; ApplyLabelChange repeats
 * none of its checks, so ask first. Base links are plain pointers between runs of the set, so a
 * run may be moved within it but not dropped before its dependants are relinked.
 */
#include "parametric/run_rules.h"

#include "parametric/prd_file.h"
#include "util/ui_strings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace parametric {

namespace {

// Compares parsed numbers, not digits as typed, so "01" collides with "1". Passing -1 as except
// tests the label against every run.
bool LabelTaken(const CParametricRunSet& runs, int except, const std::string& label) {
    const LabelParts p = SplitLabel(label);
    for (int i = 0; i < runs.NumRuns(); ++i) {
        if (i == except) continue;
        const LabelParts q = SplitLabel(runs.Run(i)->ShortLabel);
        if (q.number == p.number && SameText(q.rest, p.rest)) return true;
    }
    return false;
}

std::string LabelRefusal(const CParametricRun& first, const std::string& firstLabel, const CParametricRun& second,
                         const std::string& secondLabel) {
    return "Unable to perform the run label change.\n\"" + firstLabel + " - " + first.Name + "\" is based on \"" +
           secondLabel + " - " + second.Name + "\".";
}

}  // namespace

LabelParts SplitLabel(const std::string& label) {
    LabelParts p;
    const char* start = label.c_str();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(start, &end, 10);
    // No leading number: the whole label becomes the rest and the number keeps its default.
    // Otherwise "12a" splits into 12 and "a".
    if (end == start) {
        p.rest = label;
        return p;
    }
    p.number = n;
    p.rest = label.substr(static_cast<size_t>(end - start));
    return p;
}

bool LabelOrdersBefore(const std::string& a, const std::string& b) {
    const LabelParts x = SplitLabel(a), y = SplitLabel(b);
    // Number 0 counts as unnumbered, and such labels sort behind the numbered ones: "7" precedes
    // "Base".
    if ((x.number != 0) != (y.number != 0)) return x.number != 0;
    if (x.number != y.number) return x.number < y.number;
    return x.rest < y.rest;  // byte by byte
}

std::string NextRunLabel(const CParametricRunSet& runs) {
    if (runs.NumRuns() == 0) return "1";
    const LabelParts last = SplitLabel(runs.Run(runs.NumRuns() - 1)->ShortLabel);
    // "3b" leads to "4", the rest being dropped. strtol saturates at LONG_MAX, so excluding that
    // value keeps the addition from overflowing.
    if (last.number >= 1 && last.number < LONG_MAX) return std::to_string(last.number + 1);
    if (!last.rest.empty()) {
        std::string s = last.rest;
        s.back() = static_cast<char>(static_cast<unsigned char>(s.back()) + 1);
        return s;
    }
    // No character to move on: a number no run has yet.
    long n = runs.NumRuns() + 1;
    while (LabelTaken(runs, -1, std::to_string(n))) ++n;
    return std::to_string(n);
}

std::string NextRunName(const CParametricRunSet& runs) { return "Run #" + std::to_string(runs.NumRuns() + 1); }

int RunItemCode(int run) { return run; }
// Run 2 with parameter 0 gives 1002, which decodes to 1002 % 1000 = 2 and 1002 / 1000 - 1 = 0. A
// bare run code decodes to parameter -1. Run indices must stay below 1000.
int ParameterItemCode(int run, int parameter) { return run + 1000 * (parameter + 1); }
void DecodeItemCode(int code, int& run, int& parameter) {
    run = code % 1000;
    parameter = code / 1000 - 1;
}

bool CanAddRun(const CParametricRunSet& runs) { return runs.NumRuns() < kMaxRuns; }

std::string TooManyRunsMessage() {
    return "A project can hold at most " + std::to_string(kMaxRuns) + " parametric runs.";
}

std::string CheckLabelChange(const CParametricRunSet& runs, int index, const std::string& label) {
    if (index < 0 || index >= runs.NumRuns()) return {};
    const CParametricRun& run = *runs.Run(index);
    if (LabelTaken(runs, index, label)) return FillOne(UIString(39, 31), label);
    const LabelParts p = SplitLabel(label);
    if (const CParametricRun* base = run.BaseRun) {
        const LabelParts b = SplitLabel(base->ShortLabel);
        const bool before = (p.number != 0 && (b.number == 0 || p.number < b.number)) ||
                            (p.number == b.number && p.rest < b.rest);
        if (before) return LabelRefusal(run, label, *base, base->ShortLabel);
    }
    // Only direct dependants are compared with the new label; runs further down a chain are based
    // on a run whose label isn't changing.
    for (int i = 0; i < runs.NumRuns(); ++i) {
        const CParametricRun& d = *runs.Run(i);
        if (i == index || d.BaseRun != &run) continue;
        const LabelParts q = SplitLabel(d.ShortLabel);
        const bool after = (q.number != 0 && (p.number == 0 || q.number < p.number)) ||
                           (q.number == p.number && q.rest < p.rest);
        if (after) return LabelRefusal(d, d.ShortLabel, run, label);
    }
    return {};
}

int ApplyLabelChange(CParametricRunSet& runs, int index, const std::string& label) {
    std::unique_ptr<CParametricRun> run = runs.TakeRun(index);
    if (!run) return -1;
    run->ShortLabel = label;
    // The run is already out of the set, so the position found is its final index. With labels 1,
    // 2, 3, relabelling "1" to "4" leaves two runs, neither ordered later, and returns 2.
    int at = runs.NumRuns();
    for (int i = 0; i < runs.NumRuns(); ++i)
        if (LabelOrdersBefore(label, runs.Run(i)->ShortLabel)) {
            at = i;
            break;
        }
    runs.InsertRun(at, std::move(run));
    return at;
}

bool RunNameIsUnique(const CParametricRunSet& runs, int index, const std::string& name) {
    for (int i = 0; i < runs.NumRuns(); ++i)
        if (i != index && runs.Run(i)->HasName(name)) return false;
    return true;
}

bool ParameterNameIsUnique(const CParametricRun& run, int index, const std::string& name) {
    for (int i = 0; i < run.NumComponents(); ++i)
        if (i != index && SameText(run.Component(i)->Name, name)) return false;
    return true;
}

void DeleteRun(CParametricRunSet& runs, int index) {
    if (index < 0 || index >= runs.NumRuns()) return;
    CParametricRun* gone = runs.Run(index);
    // Dependants inherit the deleted run's base, or none if it had none. This must precede
    // TakeRun, whose discarded result destroys the run they point to.
    for (int i = 0; i < runs.NumRuns(); ++i)
        if (runs.Run(i)->BaseRun == gone) runs.Run(i)->BaseRun = gone->BaseRun;
    runs.TakeRun(index);
}

bool RunIsIncomplete(const CParametricRun& run) { return run.Name.empty() || run.ShortLabel.empty(); }

}  // namespace parametric
