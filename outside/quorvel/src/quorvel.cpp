// The rule processor: reading rulesets and evaluating rule lists.
#include "quorvel/quorvel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <iterator>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <set>
#include <sstream>
#include <vector>

#include "formulon/expression.hpp"
#include "orlimo/orlimo.h"
#include "quorvel/processor.h"

namespace {

// EvalListByName compares this with the depth before raising it, so sixteen nested evaluations run
// and the seventeenth is refused with an error.
constexpr int kMaxDepth = 16;      // nested list evaluations
// Also the value RuleProcSetListCallLimit returns to when it is given a limit below 1.
constexpr int kMaxEvaluations = 10000;   // list evaluations within one outermost evaluation
// The bound in force (RuleProcSetListCallLimit), one for the process.
int g_listCallLimit = kMaxEvaluations;
// Counts the files open at once, the outermost ruleset included, because Reader measures its
// include stack, which holds that one too.
constexpr int kMaxIncludeDepth = 16;

// Run switches on this. ForEach and If are the two kinds that own nested statements, so they are
// the ones for which Reader opens a block. Assign covers both the building database and the
// input-language model: the target is looked up at run time to decide which.
enum class Kind { Assign, Create, Delete, EvalList, ForEach, If, Call, Variable, Write };

// A statement's parsed expression, kept when parsing it asked the host for
// no name (its meaning then does not depend on the objects current at the
// time): shared by the copies of the statement.
struct ParsedCache {
    // Set at the first successful parse, whatever that parse found. A later parse of the same
    // statement is then never kept, so an expression whose first parse asked the host for a name
    // is parsed again at each run.
    bool tried = false;
    // True only once the kept expression has also been evaluated without error. From then on
    // Evaluate skips parsing altogether.
    bool usable = false;
    formulon::Expression expression;
};

// One parsed line of a ruleset, with the statements nested in it. The fields that matter depend on
// kind: body serves ForEach and If, elseBody only If, args and argCaches only Write. Running a
// statement leaves these fields as they are, which lets a list be held as const while it runs.
struct Statement {
    Kind kind = Kind::Assign;
    // Created with the statement, so Run has a cache to pass on. The pointer is const inside a
    // const statement but the object behind it is not, which is how Evaluate fills it while the
    // list is const.
    std::shared_ptr<ParsedCache> cache = std::make_shared<ParsedCache>();
    bool force = false;      // an assignment that replaces a user value
    bool project = false;    // Project rvName = ...: the project's variable
    std::string target;      // Type:Property[n], the type, or the list's name
    std::string expression;  // the right side, or the If condition
    std::string file;
    int line = 0;
    std::vector<Statement> body, elseBody;
    // Write / WriteRaw: the format text's expression, then one per value.
    bool raw = false;
    std::vector<std::string> args;
    // Has to stay as long as args: Run reads both with the same index. Reader adds one cache for
    // each argument it split off.
    std::vector<std::shared_ptr<ParsedCache>> argCaches;
};

// A named list as Reader builds it. It is moved into a shared const object when the whole ruleset
// has been accepted and is not changed after that.
struct RuleList {
    std::string name;
    std::string file;
    // Kept in upper case by Reader and empty for an ordinary list. EvalListByName turns it into a
    // command number at each run, so the command need not be known when the ruleset is read.
    std::string forCommand;  // FOR <COMMAND>: once per component of it
    bool report = false;     // a report list (ReportList ... EndList)
    // The map that holds the lists sorts them by name, so this number is what lets ListsInOrder
    // give them back in the order they were read.
    int order = 0;           // place in the ruleset
    std::vector<Statement> statements;
};

}  // namespace

// All that one rule processor remembers between calls. Each Processor owns one, and a static one
// serves the RuleProc functions when no processor is active. The helpers below reach it through
// S() instead of taking it as a parameter.
struct quorvel::Processor::State {
    // By upper-case name; shared, so that a running list holds its own
    // reference (a list that reads a ruleset cannot pull its statements away
    // while they run) without copying its statements at each call.
    std::map<std::string, std::shared_ptr<const RuleList>> lists;
    // Rises by the number of lists of each accepted ruleset and is not set back when a read
    // replaces the held lists, so lists added later still sort after earlier ones.
    int nextOrder = 0;
    // Counts each failure without a ceiling, whereas errorTexts stops growing at 10000 entries;
    // the two can therefore differ.
    int errors = 0;
    // Evaluate notes this count before evaluating and compares it afterwards. A rise tells it that
    // the failure came from a function callFunction does not know, which decides the wording of
    // the error.
    int unknownFunctions = 0;
    // Holds the last run-time failure or the reason the last read was refused. A refused read sets
    // this text without raising errors, and an accepted read clears it.
    std::string lastError;
    std::vector<std::string> errorTexts;
    // Zero means that no list is running. The next evaluation is then an outermost one and
    // restarts the evaluations count.
    int depth = 0;
    // List evaluations since the outermost one began: lists that call
    // each other more than once each grow exponentially with the depth.
    int evaluations = 0;
    // The object the running statements concern (ForEach, or the list's
    // type and index): Local and Parent read from it.
    int localType = 0;
    // Means something only together with localType. With localType 0 there is no local object, and
    // the functions that need one fail.
    int localIndex = -1;
    QuorvelZoningPointers zoning;
    // The input-language component of a FOR list (command 0: none).
    quorvel::ModelHooks* hooks = nullptr;
    // Command and reference of the component a FOR list is at. The pair is also the key under
    // which its variables are stored, so variables set outside a FOR list land under 0, 0, the
    // ruleset's own place.
    int modelCommand = 0;
    int modelReference = 0;
    std::string where;  // the running statement's place, for host errors
    std::function<void(const std::string&)> messageBox;
    // Where Write statements put their lines (none: they fail).
    std::function<void(const std::string&)> writer;
    // Filled by PostError and PostWarning up to 100000 rows. These are findings of the rules
    // themselves and are kept apart from errors, which counts statements that could not be carried
    // out.
    std::vector<quorvel::ErrorRow> rows;
    // (command, reference, upper-case name) -> elements
    std::map<std::tuple<int, int, std::string>, std::map<int, quorvel::RuleValue>> variables;
    // The variables map is keyed by the upper-case name, so the spelling from the first store is
    // kept here for listing.
    std::map<std::tuple<int, int, std::string>, std::string> variableNames;  // as written
};

namespace {

using State = quorvel::Processor::State;

State& DefaultState() {
    static State s;
    return s;
}
// Borrowed, not owned: it points at a state for as long as an Activate object lives, and null
// selects the static default state.
State* g_active = nullptr;

State& S() { return g_active ? *g_active : DefaultState(); }

// Makes a processor's state the one the statements and host functions use
// while one of its operations runs.
class Activate {
public:
    // Remembers the state that was active before, so operations may nest. If a host hook called
    // while one processor runs uses a second processor, the first one's state is in force again
    // when the inner operation ends.
    explicit Activate(State* s) : previous_(g_active) { g_active = s; }
    ~Activate() { g_active = previous_; }
    Activate(const Activate&) = delete;
    Activate& operator=(const Activate&) = delete;

private:
    State* previous_;
};

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can hold for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    // The carriage return is in the set because rulesets are opened in binary mode, where lines
    // ending in CR LF keep the CR after getline.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Tests for a whole word at the start of an upper-cased line. "WRITERAW" does not match "WRITE",
// and "IF(X)" does not match "IF", because the word must be followed by a blank, a tab or the end
// of the text.
bool StartsWord(const std::string& upper, const char* word) {
    const std::string w(word);
    return upper.rfind(w, 0) == 0 && (upper.size() == w.size() || upper[w.size()] == ' ' || upper[w.size()] == '\t');
}

bool Quoted(const std::string& text, std::string& inner) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    // inner is written before it is checked, so a caller must not use it when the answer is false.
    // An empty name and a name with a quote inside are refused.
    inner = text.substr(1, text.size() - 2);
    return !inner.empty() && inner.find('"') == std::string::npos;
}

// Records a failure in the active state and returns false, so that callers can report and leave in
// one statement.
bool Fail(const std::string& why) {
    ++S().errors;
    S().lastError = why;
    if (S().errorTexts.size() < 10000) S().errorTexts.push_back(why);
    return false;
}

// Reads one database value and converts it. ok tells whether there was one; without it the
// returned number 0 is only a filler. Properties that are not real, integer or symbol are read as
// C strings.
formulon::Value ValueOf(long id, int object, bool* ok) {
    int dataType = -1, error = 1;
    const void* v = id > 0 ? ZIV_GetBDData(id, &dataType, nullptr, &error, object) : nullptr;
    *ok = v != nullptr;
    if (!v) return formulon::Value::number(0);
    switch (dataType) {
        case orlimo::kReal:
            return formulon::Value::number(*static_cast<const float*>(v));
        case orlimo::kInteger:
        case orlimo::kSymbol:
            return formulon::Value::number(*static_cast<const int*>(v));
        default:
            return formulon::Value::text(static_cast<const char*>(v));
    }
}

// The class and index of the local object's parent; false when it has none.
bool ParentOf(int type, int index, int& parentType, int& parentIndex) {
    std::string parentName;
    // An identifier is the class number times a million plus a field number. Here the field is the
    // pseudo one that holds the name of the object's parent.
    if (type <= 0 || !ZIV_SetDataString(type * 1000000L + ORLIMO_PSEUDO_PARENT, parentName, 1, 0, -1, index) ||
        parentName.empty())
        return false;
    int error = 0, parents[5] = {0, 0, 0, 0, 0};
    ZIV_GetClass(type, &error, parents);
    // The parent is known only by name, and the class can have several parent classes. The first
    // of them that holds an object of that name wins, so the order ZIV_GetClass gives decides
    // between two parents with equal names.
    for (int p : parents) {
        if (p <= 0) continue;
        const int i = ZIV_GetObjectIndex(p, parentName.c_str());
        if (i >= 0) {
            parentType = p;
            parentIndex = i;
            return true;
        }
    }
    return false;
}

// Declared early because the host function EvalRulelist runs a list from inside an expression,
// while running a list evaluates expressions.
int EvalListByName(const std::string& name);

// --- hourly profiles and the shell's operating hours --------------------------
// A wizard shell keeps its operating hours in two sets, the first season's
// and the second's (SchedOpen1 .. / SchedOpen2 ..); each holds three day
// patterns (element 0-2) with the day types assigned to them. The simple
// conversion builds its schedules from these hours; the hourly profiles
// (ShapeWiz) of a season are drawn from the set of that season.
const char* const kProfileDays[10] = {"ShapeWiz:FinalMon", "ShapeWiz:FinalTue", "ShapeWiz:FinalWed",
                                      "ShapeWiz:FinalThu", "ShapeWiz:FinalFri", "ShapeWiz:FinalSat",
                                      "ShapeWiz:FinalSun", "ShapeWiz:FinalHol", "ShapeWiz:FinalCDD",
                                      "ShapeWiz:FinalHDD"};

// The elements of an array property have consecutive identifiers, hence id + element. The answer 0
// stands alike for a stored zero, an unknown property and a missing value.
int ShellInteger(int shell, const std::string& name, int element) {
    int v = 0;
    const long id = ZIV_GetDatabaseID(name.c_str());
    return id > 0 && ZIV_SetDataInteger(id + element, &v, 0, -1, shell) ? v : 0;
}

// Like ShellInteger for a real property, but the caller chooses what a missing property or value
// yields.
float ShellReal(int shell, const std::string& name, int element, float fallback) {
    float v = fallback;
    const long id = ZIV_GetDatabaseID(name.c_str());
    return id > 0 && ZIV_SetDataFloat(id + element, &v, fallback, 0, shell) ? v : fallback;
}

float ProfileReal(int shape, const char* name, int element, float fallback) {
    float v = fallback;
    const long id = ZIV_GetDatabaseID(name);
    return id > 0 && ZIV_SetDataFloat(id + element, &v, fallback, 0, shape) ? v : fallback;
}

// The operating-hours set ("1" or "2") a profile's season follows: the
// second season's for season 1 (from 0) of a shell that has one, the first
// otherwise; "" for a season the hours do not hold (the third).
std::string OperatingSet(int shell, int season) {
    // A missing or negative season counts as the first one.
    if (season <= 0) return "1";
    if (season == 1 && ShellInteger(shell, "ShellWiz:SchHaveSecSeas", 0) != 0) return "2";
    // Callers treat the empty answer differently: DrawOperatingDay falls back to the first set,
    // while CarryEditToOperatingHours gives up, so an edit of a third-season profile does not
    // alter the first season's hours.
    return season == 1 ? "1" : "";
}

// The profile's end use as the operating hours hold it: 0 occupancy, 1
// lighting, 2 equipment; -1 for the others (ShapeWiz:Enduse 7, 0, 2).
int OperatingUse(int shape) {
    // The fallback is -1 because 0 is a real end use here: a profile without an end use would
    // otherwise pass for lighting.
    const int enduse = static_cast<int>(std::lround(ProfileReal(shape, "ShapeWiz:Enduse", 0, -1)));
    return enduse == 7 ? 0 : enduse == 0 ? 1 : enduse == 2 ? 2 : -1;
}

// The pattern (0-2) of a day type in a set, as the conversion takes it: the
// ones switched on by the day flags, the first otherwise.
int OperatingPattern(int shell, const std::string& set, int day) {
    // Example: if day 3 is assigned pattern 2 but only the flag of element 1 is on, last is 1 and
    // the day gets pattern 1. If neither flag is on, every day gets pattern 0, whatever its
    // assignment says.
    const std::string flags = "ShellWiz:SchedDayFlag" + set;
    const int last = ShellInteger(shell, flags, 2) != 0 ? 2 : ShellInteger(shell, flags, 1) != 0 ? 1 : 0;
    return std::min(std::max(ShellInteger(shell, "ShellWiz:SchedDayAssign" + set, day), 0), last);
}

std::string PercentName(const std::string& set, int use) {
    // use indexes the table directly and must be 0 to 2, so the -1 of OperatingUse has to be
    // refused before this call. Set "2" with use 1 gives "ShellWiz:SchedLightPct2".
    static const char* const kPercent[3] = {"ShellWiz:SchedOccupPct", "ShellWiz:SchedLightPct",
                                            "ShellWiz:SchedEquipPct"};
    return kPercent[use] + set;
}

// Day type 0-9 of ShapeWiz object shape drawn from the shell's operating
// hours of the profile's season for the use; a day the user shaped (its
// values or its extremes given) stays (answers 0, else 1). The day's minimum, maximum, start and end go with it,
// and the open and close hours go to the shell's OpenSeas/CloseSeas of the
// season for the profile drawing.
int DrawOperatingDay(int shape, int shell, int day, int use) {
    // The user checks come before the first write, so a day that stays as it is leaves the shell's
    // hours untouched too. The answer -1 means that the day's property is not in the database;
    // callers must tell it from 0.
    const long valuesId = ZIV_GetDatabaseID(kProfileDays[day]);
    if (valuesId <= 0) return -1;
    for (int h = 0; h < 24; ++h)
        if (ZIV_GetBDDataStatus(valuesId + h, 0, shape) >= ORLIMO_STATUS_USER_DEFAULT) return 0;
    // So is a day whose extremes the user gave (the dialog's edit reshaped it).
    for (const char* extreme : {"ShapeWiz:FinDayMin", "ShapeWiz:FinDayMax"})
        if (ZIV_GetBDDataStatus(ZIV_GetDatabaseID(extreme) + day, 0, shape) >= ORLIMO_STATUS_USER_DEFAULT) return 0;
    const int season = std::max(0, static_cast<int>(std::lround(ProfileReal(shape, "ShapeWiz:Season", 0, 0))));
    std::string set = OperatingSet(shell, season);
    // A season the hours do not hold is drawn from the first season's set.
    if (set.empty()) set = "1";
    const int pattern = OperatingPattern(shell, set, day);
    const float open = ShellReal(shell, "ShellWiz:SchedOpen" + set, pattern, 0);
    const float close = ShellReal(shell, "ShellWiz:SchedClose" + set, pattern, 0);
    const float percent = ShellReal(shell, PercentName(set, use), pattern, 0);
    // A pattern with an open or close hour outside 1 to 24 gives 24 zeros here, which makes the
    // day's minimum and maximum 0 as well.
    const std::vector<double> v = quorvel::OperatingDayProfile(open, close, percent);
    for (int h = 0; h < 24; ++h) {
        const float f = static_cast<float>(v[static_cast<size_t>(h)]);
        ZIV_SetBDData(valuesId + h, 1, &f, 0, shape, ORLIMO_STATUS_RULE_DEFAULT);
    }
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const float mn = static_cast<float>(*lo), mx = static_cast<float>(*hi);
    // The two hours are judged separately, and one outside 1 to 24 is written as 0. With open 8
    // and close 0 the start is 8 and the end 0, although the profile itself is all zeros.
    const float start = open >= 1 && open <= 24 ? open : 0, end = close >= 1 && close <= 24 ? close : 0;
    const std::pair<const char*, float> shapeValues[4] = {{"ShapeWiz:FinDayMin", mn},
                                                          {"ShapeWiz:FinDayMax", mx},
                                                          {"ShapeWiz:FinDayStartHr", start},
                                                          {"ShapeWiz:FinDayEndHr", end}};
    for (const auto& sv : shapeValues)
        ZIV_SetBDData(ZIV_GetDatabaseID(sv.first) + day, 1, &sv.second, 0, shape, ORLIMO_STATUS_RULE_DEFAULT);
    // Seasons 0, 1 and 2 become the digits 1, 2 and 3, with later ones held at 3. A third-season
    // day therefore takes its hours from the first set but reports them under the third season's
    // names.
    const std::string seasonDigit = std::to_string(std::min(season, 2) + 1);
    const std::pair<std::string, float> hours[2] = {{"ShellWiz:OpenSeas" + seasonDigit, start},
                                                   {"ShellWiz:CloseSeas" + seasonDigit, end}};
    for (const auto& hv : hours) {
        const long id = ZIV_GetDatabaseID(hv.first.c_str()) + day;
        // An open or close hour the user entered on the shell is kept. Only lower statuses are
        // overwritten, so repeated drawing can refresh what an earlier drawing stored.
        if (ZIV_GetBDDataStatus(id, 0, shell) < ORLIMO_STATUS_USER_DEFAULT)
            ZIV_SetBDData(id, 1, &hv.second, 0, shell, ORLIMO_STATUS_RULE_DEFAULT);
    }
    return 1;
}

// An edit of day type day of profile shape carried to the shell's operating
// hours the conversion reads: a new maximum becomes the pattern's percent, a
// start or end shift moves the pattern's open or close hour (status 7, the
// user's). Monday to the holiday only: an edit of a design day reshapes that
// profile alone. Every profile of the shell for the same season is then drawn
// again from the hours, so the other days of the pattern follow. Answers
// whether anything was carried.
bool CarryEditToOperatingHours(int shape, int shell, int day, bool maximumEdited, float maximum,
                               const int (&shifts)[2]) {
    const int use = OperatingUse(shape);
    const int season = std::max(0, static_cast<int>(std::lround(ProfileReal(shape, "ShapeWiz:Season", 0, 0))));
    const std::string set = OperatingSet(shell, season);
    // Rejects what the hours cannot express: an end use without a percent of its own, a season
    // without a set, and day types 8 and 9, the design days.
    if (use < 0 || set.empty() || day > 7) return false;
    const int pattern = OperatingPattern(shell, set, day);
    bool carried = false;
    // Writes to the element of the day's pattern, so the change reaches each day assigned to that
    // pattern. carried turns true only when a write succeeds, and without it no profile is drawn
    // again.
    auto store = [&](const std::string& name, float value) {
        const long id = ZIV_GetDatabaseID(name.c_str());
        if (id > 0 && ZIV_SetBDData(id + pattern, 1, &value, 0, shell, ORLIMO_STATUS_USER_DEFINED) == 0)
            carried = true;
    };
    if (maximumEdited) store(PercentName(set, use), std::min(std::max(maximum, 0.0f), 100.0f));
    const char* const hourNames[2] = {"ShellWiz:SchedOpen", "ShellWiz:SchedClose"};
    for (int k = 0; k < 2; ++k) {
        if (shifts[k] == 0) continue;
        // Written as a negated range test so that a value that is not a number is skipped as well.
        const float hour = ShellReal(shell, hourNames[k] + set, pattern, 0);
        // A closed pattern (no hours) has nothing to move.
        if (!(hour >= 1 && hour <= 24)) continue;
        // The hour is cut to a whole number before the shift, then held within the day: 8.5 moved
        // by 2 becomes 10, and 23 moved by 3 becomes 24.
        store(hourNames[k] + set, static_cast<float>(std::min(std::max(static_cast<int>(hour) + shifts[k], 1), 24)));
    }
    if (!carried) return false;
    static const char* const kRefs[3] = {"ShellWiz:OccShape", "ShellWiz:ILShape", "ShellWiz:OEShape"};
    // Each reference property holds one profile name per season. Empty names, names without an
    // object and end uses outside the three are passed over; for the rest all ten days are offered
    // for drawing, and DrawOperatingDay itself leaves the days the user shaped.
    for (const char* ref : kRefs) {
        const long id = ZIV_GetDatabaseID(ref);
        if (id <= 0 || season >= ZIV_GetNumElements(id)) continue;
        std::string name;
        if (!ZIV_SetDataString(id + season, name, 1, 0, -1, shell) || name.empty()) continue;
        const int other = ZIV_GetObjectIndex(ZIV_GetDBComponentID("ShapeWiz"), name.c_str());
        if (other < 0) continue;
        const int otherUse = OperatingUse(other);
        if (otherUse < 0) continue;
        for (int d = 0; d < 10; ++d) DrawOperatingDay(other, shell, d, otherUse);
    }
    return true;
}

// ToRule and FromRule are the border between the expression library's values and those the hooks
// and variables use. Both carry a text or a number.
quorvel::RuleValue ToRule(const formulon::Value& v) {
    return v.isText() ? quorvel::RuleValue::Text(v.asText()) : quorvel::RuleValue::Number(v.asNumber());
}
formulon::Value FromRule(const quorvel::RuleValue& v) {
    return v.isText ? formulon::Value::text(v.text) : formulon::Value::number(v.number);
}

// "NAME[n]" -> NAME and element n - 1 (no index: element 0); false for an
// index below 1 or a malformed one.
bool SplitIndex(const std::string& text, std::string& name, int& element) {
    // "rvArea[3]" gives the name rvArea and element 2. "rvArea[0]" sets element to -1 and answers
    // false, so the outputs count only when the answer is true.
    element = 0;
    const size_t open = text.find('[');
    if (open == std::string::npos) {
        name = Trim(text);
        return !name.empty();
    }
    if (text.back() != ']') return false;
    name = Trim(text.substr(0, open));
    // At most six digits are accepted, which keeps std::stoi from overflowing an int.
    const std::string digits = Trim(text.substr(open + 1, text.size() - open - 2));
    if (name.empty() || digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    element = std::stoi(digits) - 1;
    return element >= 0;
}

// An input-language item "COMMAND:KEYWORD[n]", or "KEYWORD[n]" of the
// current component's command: its DBID and command.
bool ModelItem(const std::string& text, long& dbid, int& command) {
    // Without hooks there is no input-language model, so each name is refused and the callers turn
    // to the building database or report an unknown item.
    State& s = S();
    dbid = 0;
    command = 0;
    if (!s.hooks) return false;
    std::string rest = text;
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        // A written command overrides the current one, so the item may belong to another command
        // than the running FOR list's. Callers that read the current component must compare
        // command with modelCommand themselves.
        command = s.hooks->CommandIndex(Trim(text.substr(0, colon)));
        rest = text.substr(colon + 1);
    } else {
        // Outside a FOR list this is 0, and a bare keyword is then refused by the check below.
        command = s.modelCommand;
    }
    std::string keyword;
    int element = 0;
    if (command <= 0 || !SplitIndex(rest, keyword, element)) return false;
    dbid = s.hooks->KeywordDBID(command, keyword, element);
    return dbid > 0;
}

// Ruleset variables are named rv..., brv... or prv... (the compliance
// results of the budget and the proposed design) or (the report variables)
// qcr...
bool IsVariableName(const std::string& text) {
    // Only the beginning is tested, and with case: "rvArea[2]" and even "rvArea = 5" pass, which
    // lets Reader test the rest of a Project line. "rv" alone fails, and "brvTotal" passes where
    // "brvtotal" does not.
    if (text.size() > 2 && text[0] == 'r' && text[1] == 'v' &&
        (std::isalpha(static_cast<unsigned char>(text[2])) || text[2] == '_'))
        return true;
    if (text.size() > 3 && (text[0] == 'b' || text[0] == 'p') && text[1] == 'r' && text[2] == 'v' &&
        std::isupper(static_cast<unsigned char>(text[3])))
        return true;
    return text.size() > 3 && text.compare(0, 3, "qcr") == 0 &&
           (std::isalpha(static_cast<unsigned char>(text[3])) || text[3] == '_');
}

// Splits "a, f(b, c), \"d, e\"" at the commas outside quotes and brackets;
// false for an unclosed quote or bracket.
bool SplitArguments(const std::string& text, std::vector<std::string>& out) {
    // The quotes stay in the pieces, since each piece is later parsed as an expression of its own.
    // The text "a, b", f(x, y), 3 with the first two words quoted gives three pieces: the quoted
    // text, the call and the number.
    out.clear();
    int depth = 0;
    bool quoted = false;
    std::string current;
    for (char c : text) {
        if (quoted) {
            current += c;
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') {
            // A closing bracket before any opening one is refused at once; otherwise a later
            // opening bracket could bring the count back to zero.
            if (--depth < 0) return false;
        } else if (c == ',' && depth == 0) {
            out.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (quoted || depth != 0) return false;
    // The last piece has no comma after it. Empty pieces are looked for only now, which catches
    // both a doubled comma and one at the end.
    out.push_back(Trim(current));
    for (const std::string& a : out)
        if (a.empty()) return false;
    return true;
}

// Looks up one element, ignoring the case of the name, and answers null when it was never stored.
// The pointer leads into the state's map, so it is good until that variable is cleared.
quorvel::RuleValue* FindVariable(int command, int reference, const std::string& name, int element) {
    State& s = S();
    auto it = s.variables.find({command, reference, Upper(name)});
    if (it == s.variables.end()) return nullptr;
    auto e = it->second.find(element);
    return e == it->second.end() ? nullptr : &e->second;
}

void StoreVariable(int command, int reference, const std::string& name, int element, const quorvel::RuleValue& v) {
    State& s = S();
    const auto key = std::make_tuple(command, reference, Upper(name));
    // Creates the variable and the element when they are new. Elements live in a map, so rvX[500]
    // can be set without any of those before it.
    s.variables[key][element] = v;
    // emplace does nothing for a key already present, so the first spelling of the name stays.
    s.variableNames.emplace(key, name);
}

// The text of a number with a fixed count of decimals (C locale).
std::string FixedText(double v, int decimals) {
    char b[64];
    // Decimals are held within 0 to 12, and snprintf cuts off text that does not fit the buffer
    // instead of writing past it.
    std::snprintf(b, sizeof b, "%.*f", std::max(0, std::min(decimals, 12)), v);
    return b;
}

// Format("..", args): %d, %i (rounded), %f / %.Nf, %s, %g and %%; a
// directive without an argument leaves its text as is.
std::string FormatText(const std::string& format, const std::vector<formulon::Value>& a, size_t first) {
    // a[first] is the first value to insert; callers pass 1 because a[0] is the format itself.
    // "%.2f of %s" with 3.14159 and "roof" gives "3.14 of roof".
    std::string out;
    size_t next = first;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        size_t j = i + 1;
        if (format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        int decimals = 6;
        if (format[j] == '.') {
            size_t k = j + 1;
            int d = 0;
            // Reads the digits of the precision and stops once the number has reached 100, so a
            // long run of digits cannot overflow d. FixedText narrows it further.
            while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k])) && d < 100)
                d = d * 10 + (format[k++] - '0');
            decimals = d;
            j = k;
        }
        // Copies a directive as written when it is cut off, is not one of the known letters or has
        // no value left. Widths are not known: "%5d" puts out "%5" here and the d then follows as
        // ordinary text. No value is used up on this path.
        if (j >= format.size() || next >= a.size() || std::string("difsg").find(format[j]) == std::string::npos) {
            out += format.substr(i, j - i + (j < format.size() ? 1 : 0));
            i = j;
            continue;
        }
        const formulon::Value& v = a[next++];
        const char c = format[j];
        if (c == 's') {
            // A number under %s is written without decimals, so 2.6 becomes 3.
            out += v.isText() ? v.asText() : FixedText(v.asNumber(), 0);
        } else if (v.isText()) {
            // A text value goes in unchanged under a numeric directive as well, so a result such
            // as "default" still shows in a column meant for numbers.
            out += v.asText();
        } else if (c == 'd' || c == 'i') {
            const double r = std::round(v.asNumber());
            // A question mark stands for an infinite or undefined number and for one of 1e15 or
            // more, where the digits would make the field very long.
            out += std::isfinite(r) && std::fabs(r) < 1e15 ? FixedText(r, 0) : "?";
        } else if (c == 'g') {
            char b[64];
            std::snprintf(b, sizeof b, "%g", v.asNumber());
            out += b;
        } else {
            out += FixedText(v.asNumber(), decimals);
        }
        i = j;
    }
    return out;
}

// Answers the names of a rule expression from the building database and
// runs the host functions.
class DatabaseHost : public formulon::Host {
public:
    // Evaluate reads this after parsing. Zero means the expression holds nothing looked up at
    // parse time, which is the condition for keeping the parsed form.
    int namesAsked = 0;
    // Called while an expression is parsed, so the values it answers become part of the parsed
    // expression. functionCode names the host function whose argument the name stands in, or is 0
    // outside one; the same name can therefore mean a value, an identifier or a class number. An
    // empty answer makes the expression unreadable.
    formulon::NameAnswer resolveName(std::string_view name, int functionCode) override {
        ++namesAsked;
        std::string text(name);
        State& s = S();
        // SimResult(...) is a table call the model hooks answer.
        if (s.hooks && functionCode == 0 && Upper(text) == "SIMRESULT") return formulon::NameAnswer::Table(kSimResultTable);
        // A ruleset variable (rvName[n]) stands for its value wherever it is.
        if (IsVariableName(text)) {
            std::string variable;
            int element = 0;
            // The current component's variable, else the ruleset's own
            // (command 0, reference 0: the code version, totals).
            const quorvel::RuleValue* v =
                SplitIndex(text, variable, element) ? FindVariable(s.modelCommand, s.modelReference, variable, element)
                                                    : nullptr;
            if (!v && variable.size() && (s.modelCommand != 0 || s.modelReference != 0))
                v = FindVariable(0, 0, variable, element);
            // A variable that was never set gives no answer, so the statement using it fails
            // instead of reckoning with 0.
            if (!v) return formulon::NameAnswer();
            return v->isText ? formulon::NameAnswer::Text(v->text)
                             : formulon::NameAnswer::Number(static_cast<float>(v->number));
        }
        // Inside the item functions a name stands for its identifier (or a
        // type for its id), which the function reads.
        if (functionCode == kLocal || functionCode == kLocalStatus || functionCode == kParent) {
            // For Parent the name has to be looked up in the parent's class, since the identifier
            // of a property contains the class. Without a parent, type becomes 0 and the name
            // stays unknown.
            int type = s.localType, index = s.localIndex;
            if (functionCode == kParent && !ParentOf(s.localType, s.localIndex, type, index)) type = 0;
            const long id = type > 0 ? ZIV_GetDatabaseID(text.c_str(), type) : 0;
            // Identifiers go back as integers because a float cannot hold them exactly: class 17
            // starts at 17000000, and above 16777216 a float skips whole numbers.
            return id > 0 ? formulon::NameAnswer::Integer(static_cast<int>(id)) : formulon::NameAnswer();
        }
        if (functionCode != 0) {
            // In the other host functions a name with a colon means a property and gives its
            // identifier. A name without one means a type and gives the class number.
            if (text.find(':') != std::string::npos) {
                const long id = ZIV_GetDatabaseID(text.c_str(), 0);
                return id > 0 ? formulon::NameAnswer::Integer(static_cast<int>(id)) : formulon::NameAnswer();
            }
            const int type = ZIV_GetDBComponentID(text.c_str());
            return type > 0 ? formulon::NameAnswer::Integer(type) : formulon::NameAnswer();
        }
        if (text.find(':') == std::string::npos) {
            // A bare type name outside the item functions stands for the name of that type's
            // current object.
            int type = ZIV_GetDBComponentID(text.c_str());
            std::string current;
            if (type > 0 && ZIV_SetDataString(type * 1000000L + ORLIMO_PSEUDO_CURRENT, current))
                return formulon::NameAnswer::Text(current);
            return formulon::NameAnswer();
        }
        // The building database is asked first. A name is tried as an input-language item only
        // when the database does not know it, so a name known to both means the database property.
        long id = ZIV_GetDatabaseID(text.c_str(), 0);
        long dbid = 0;
        int command = 0;
        if (id <= 0 && s.modelCommand > 0 && ModelItem(text, dbid, command) && command == s.modelCommand) {
            quorvel::RuleValue value;
            int status = 0;
            if (!s.hooks->Read(dbid, s.modelReference, value, status)) return formulon::NameAnswer();
            return value.isText ? formulon::NameAnswer::Text(value.text)
                                : formulon::NameAnswer::Number(static_cast<float>(value.number));
        }
        bool ok = false;
        // Object -1 asks for the value of the current object of the property's type.
        formulon::Value v = ValueOf(id, -1, &ok);
        if (!ok) return formulon::NameAnswer();  // no value: the expression cannot be evaluated
        return v.isText() ? formulon::NameAnswer::Text(v.asText()) : formulon::NameAnswer::Number(static_cast<float>(v.asNumber()));
    }

    void callFunction(formulon::FunctionCall& call) override {
        // Takes the arguments off the call before anything is decided. Each path below has to push
        // one result; the fail helper pushes a 0 along with the error.
        std::vector<formulon::Value> a = call.takeArguments();
        State& s = S();
        // A missing argument or one of the wrong kind reads as 0 here and as an empty text below.
        // The cases that care about the difference must therefore check the count or the kind
        // themselves.
        auto num = [&](size_t i) { return i < a.size() && a[i].isNumber() ? a[i].asNumber() : 0.0; };
        auto text = [&](size_t i) { return i < a.size() && a[i].isText() ? a[i].asText() : std::string(); };
        auto fail = [&]() {
            call.push(formulon::Value::number(0));
            call.setError(6, "host function");
        };
        // Pushes the value with the given identifier, or fails when there is none. The argument is
        // already an identifier because resolveName answered the name inside the function with
        // one.
        auto item = [&](long id, int object) {
            bool ok = false;
            formulon::Value v = ValueOf(id, object, &ok);
            if (ok) call.push(v);
            else fail();
        };
        const int object = s.localIndex;
        // Table calls are settled before the switch, since they are told apart by a table number
        // and not by a function code.
        if (call.isTable()) {
            double v = 0;
            // All three arguments are checked before the casts below, and the last one is held to
            // 0 to 10000 so that it converts to an int without loss of range.
            if (call.tableId() != kSimResultTable || !s.hooks || a.size() != 3 || !a[0].isNumber() ||
                !a[1].isText() || !a[2].isNumber() || a[2].asNumber() < 0 || a[2].asNumber() > 10000 ||
                !s.hooks->SimResult(static_cast<int>(a[0].asNumber()), a[1].asText(), static_cast<int>(a[2].asNumber()), v))
                return fail();
            return call.push(formulon::Value::number(v));
        }
        // With a model attached ModelCall goes first. It answers false for calls that concern the
        // building database, and these go on to the switch.
        if (s.hooks && ModelCall(call, a)) return;
        switch (call.code()) {
            case kGlobal:
                return a.size() == 1 ? item(static_cast<long>(num(0)), -1) : fail();
            case kLocal:
                return a.size() == 1 && s.localType > 0 ? item(static_cast<long>(num(0)), object) : fail();
            case kParent: {
                int type = 0, index = -1;
                // Finds the parent a second time to get its index: resolveName could pass on only
                // the property's identifier, not the object.
                if (a.size() != 1 || !ParentOf(s.localType, s.localIndex, type, index)) return fail();
                return item(static_cast<long>(num(0)), index);
            }
            case kSymValue: {
                const long id = static_cast<long>(num(0));
                int value = 0, count = 0;
                // Reads the number stored for the current object, then looks for the entry of the
                // symbol list that has it. A number with no entry in the list is a failure and not
                // an empty text.
                if (a.size() != 1 || !ZIV_SetDataInteger(id, &value)) return fail();
                const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, id);
                for (int i = 0; i < count; ++i) {
                    int v = 0;
                    const char* t = ZIV_GetSymbolData(&v, list, i);
                    if (t && v == value) return call.push(formulon::Value::text(t));
                }
                return fail();
            }
            case kLocalStatus:
                if (a.size() != 1 || s.localType <= 0) return fail();
                return call.push(formulon::Value::number(ZIV_GetBDDataStatus(static_cast<long>(num(0)), 0, object)));
            case kGlobalStatus:
                if (a.size() != 1) return fail();
                return call.push(formulon::Value::number(ZIV_GetBDDataStatus(static_cast<long>(num(0)))));
            case kChildCount:
                if (a.size() != 1 || s.localType <= 0) return fail();
                return call.push(
                    formulon::Value::number(ZIV_GetNumChildren(s.localType, s.localIndex, 0, static_cast<int>(num(0)))));
            case kComponentCount:
                if (a.size() != 1) return fail();
                return call.push(formulon::Value::number(ZIV_GetNumObjects(static_cast<int>(num(0)))));
            case kCompExists:
                if (a.size() != 2) return fail();
                return call.push(formulon::Value::number(
                    ZIV_GetObjectByName(static_cast<int>(num(0)), text(1).c_str()) != nullptr ? 1 : 0));
            case kCompName: {
                int error = 0;
                // Unlike most cases, a missing object or a wrong argument count gives an empty
                // text and no error, so a rule can test for existence by name.
                const char* name = a.size() == 2 ? ZIV_GetObject(static_cast<int>(num(0)), &error, static_cast<int>(num(1)))
                                                 : nullptr;
                return call.push(formulon::Value::text(name ? name : ""));
            }
            case kCreateComp: {
                if (a.empty() || a.size() > 2) return fail();
                const std::string wanted = text(1);
                // Without a name the database gets a null pointer instead of an empty string. A
                // failed creation answers 0 and does not stop the expression.
                const char* made = ZIV_CreateObject(static_cast<int>(num(0)), wanted.empty() ? nullptr : wanted.c_str());
                return call.push(formulon::Value::number(made ? 1 : 0));
            }
            case kDeleteComp: {
                if (a.empty() || a.size() > 2) return fail();
                const int type = static_cast<int>(num(0));
                // With no name given, the current object of the type is the one deleted. If there
                // is none, the answer is 0.
                const int index = a.size() == 2 ? ZIV_GetObjectIndex(type, text(1).c_str()) : ZIV_GetActiveObjectIndex(type);
                return call.push(formulon::Value::number(index >= 0 && ZIV_DeleteObject(type, index) ? 1 : 0));
            }
            case kCreateChildren: {
                if (a.size() != 2 || s.localType <= 0) return fail();
                const int child = static_cast<int>(num(0));
                const int wanted = static_cast<int>(num(1));
                std::string parent;
                // The count is held to 1000 so that a faulty expression cannot flood the database,
                // and the parent's name is fetched first because each new child is tied to it by
                // name.
                if (wanted < 0 || wanted > 1000 ||
                    !ZIV_SetDataString(s.localType * 1000000L + ORLIMO_PSEUDO_NAME, parent, 1, 0, -1, s.localIndex))
                    return fail();
                // Only the missing children are made: with 2 present and 5 wanted, three are
                // created and the answer is 5. Children beyond the wanted number stay. If a
                // creation fails midway, those already made remain.
                int have = ZIV_GetNumChildren(s.localType, s.localIndex, 0, child);
                while (have < wanted) {
                    if (!ZIV_CreateObject(child)) return fail();
                    // The write names no object and so goes to the current one, which has to be
                    // the child just created. It must follow the creation directly.
                    if (ZIV_SetBDData(child * 1000000L + ORLIMO_PSEUDO_PARENT, orlimo::kText, parent.c_str()) != 0)
                        return fail();
                    ++have;
                }
                return call.push(formulon::Value::number(have));
            }
            case kDeleteChildren: {
                if (a.size() != 1 || s.localType <= 0) return fail();
                const int child = static_cast<int>(num(0));
                int deleted = 0;
                for (int guard = 0; guard < 100000; ++guard) {
                    // Asks for the first child each time, because after a deletion the next one
                    // has moved up to that place. The guard ends the loop should a deletion never
                    // reduce the children.
                    const int i = ZIV_GetChildObjectIndex(s.localType, s.localIndex, child, 1);
                    if (i < 0 || !ZIV_DeleteObject(child, i)) break;
                    ++deleted;
                }
                return call.push(formulon::Value::number(deleted));
            }
            case kShiftProfile: {
                // ShiftProfile(day, carry): day type 0-9 of the local (else
                // the current) ShapeWiz reshaped after an edit of its
                // extremes or shifts; with carry 1, in a project without
                // end-use details, the edit also goes to the current shell's
                // operating hours (see CarryEditToOperatingHours). The number
                // of changes made.
                const int shape = ZIV_GetDBComponentID("ShapeWiz");
                const int day = static_cast<int>(num(0));
                const int carry = a.size() == 2 ? static_cast<int>(num(1)) : 0;
                const int o = s.localType == shape && shape > 0 ? s.localIndex : ZIV_GetActiveObjectIndex(shape);
                // Both arguments are required. The check comes before day is used as an index into
                // kProfileDays.
                if (a.size() != 2 || day < 0 || day > 9 || o < 0) return fail();
                const long valuesId = ZIV_GetDatabaseID(kProfileDays[day]);
                float hours[24];
                if (valuesId <= 0) return fail();
                // A day type without its 24 values has nothing to reshape.
                if (!ZIV_SetDataFloatArray(valuesId, hours, 24, o)) return call.push(formulon::Value::number(0));
                std::vector<double> v(hours, hours + 24);
                const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
                // The extremes as they were before any reshaping; both edits below are recognised
                // by comparison with them.
                const double oldMin = *lo, oldMax = *hi;
                int changes = 0;
                // True only for a field with exactly the user-defined status, so that extremes
                // written by DrawOperatingDay are not mistaken for edits.
                auto user = [&](const char* name, float& value) {
                    const long id = ZIV_GetDatabaseID(name) + day;
                    return ZIV_GetBDDataStatus(id, 0, o) == ORLIMO_STATUS_USER_DEFINED &&
                           ZIV_SetDataFloat(id, &value, 0, 0, o) != 0;
                };
                float value = 0, maximum = 0;
                bool maximumEdited = false;
                int shifted[2] = {0, 0};
                // A field that equals the profile's maximum, within the rounding of a float, is no
                // edit and is left out of the count.
                if (user("ShapeWiz:FinDayMax", value) && std::fabs(value - oldMax) > 1e-4) {
                    v = quorvel::RescaleDay(v, true, value);
                    maximumEdited = true;
                    maximum = value;
                    ++changes;
                }
                // Compared with the old minimum as well as with the reshaped day. Take a flat day
                // at 50 whose maximum is set to 80: every hour becomes 80, and the minimum field
                // that still says 50 must not count as a second edit.
                if (user("ShapeWiz:FinDayMin", value) && std::fabs(value - *std::min_element(v.begin(), v.end())) > 1e-4 &&
                    std::fabs(value - oldMin) > 1e-4) {
                    v = quorvel::RescaleDay(v, false, value);
                    ++changes;
                }
                const char* const shifts[2] = {"ShapeWiz:StartHrShift", "ShapeWiz:EndHrShift"};
                for (int k = 0; k < 2; ++k) {
                    // Shifts below half an hour would round to none, and those over 24 hours are
                    // ignored. k is 0 for the start of the day and 1 for its end.
                    if (!user(shifts[k], value) || std::fabs(value) < 0.5 || std::fabs(value) > 24) continue;
                    shifted[k] = static_cast<int>(std::lround(value));
                    v = quorvel::ShiftDayEdge(v, k == 0, shifted[k]);
                    // The shift is done: the control shows none again.
                    int status = 0;
                    // Without this reset the same shift would be applied again at the next call.
                    ZIV_DefaultProperty(ZIV_GetDatabaseID(shifts[k]) + day, &status, 0, o);
                    ++changes;
                }
                // The 24 values are written once, after all edits, and not at all when nothing
                // changed.
                if (changes > 0)
                    for (int h = 0; h < 24; ++h) {
                        const float f = static_cast<float>(v[static_cast<size_t>(h)]);
                        ZIV_SetBDData(valuesId + h, 1, &f, 0, o, ORLIMO_STATUS_RULE_DEFINED);
                    }
                const int shell = ZIV_GetDBComponentID("ShellWiz");
                const int sh = shell > 0 ? ZIV_GetActiveObjectIndex(shell) : -1;
                // The conversion reads the operating hours unless the project
                // has end-use details (0 when that cannot be read).
                int details = 0;
                const long detailsId = ZIV_GetDatabaseID("MainWiz:EnduseDetails");
                // A value that could not be read is set back to 0, which counts as no end-use
                // details, so the edit is still carried on.
                if (detailsId <= 0 || !ZIV_SetDataInteger(detailsId, &details, 0, -1, -1)) details = 0;
                if (changes > 0 && carry == 1 && sh >= 0 && details <= 0)
                    CarryEditToOperatingHours(o, sh, day, maximumEdited, maximum, shifted);
                return call.push(formulon::Value::number(changes));
            }
            case kOperatingProfile: {
                // OperatingProfile(day, use): day type 0-9 of the local (else
                // the current) ShapeWiz from the current shell's operating
                // hours of the profile's season; use 0 occupancy, 1 lighting,
                // 2 equipment.
                const int shape = ZIV_GetDBComponentID("ShapeWiz");
                const int shell = ZIV_GetDBComponentID("ShellWiz");
                const int day = static_cast<int>(num(0)), use = static_cast<int>(num(1));
                const int o = s.localType == shape && shape > 0 ? s.localIndex : ZIV_GetActiveObjectIndex(shape);
                const int sh = shell > 0 ? ZIV_GetActiveObjectIndex(shell) : -1;
                // use is checked here because PercentName uses it as an array index further down.
                if (a.size() != 2 || day < 0 || day > 9 || use < 0 || use > 2 || o < 0 || sh < 0) return fail();
                const int drawn = DrawOperatingDay(o, sh, day, use);
                if (drawn < 0) return fail();
                return call.push(formulon::Value::number(drawn));
            }
            case kFileExists: {
                struct stat info;
                const std::string path = text(0);
                // A directory or a device answers 0, since only regular files count.
                return call.push(
                    formulon::Value::number(!path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)));
            }
            case kSplitPath: {
                const std::string path = text(0);
                const size_t slash = path.find_last_of("/\\");
                const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
                const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
                // "/jobs/plan.v2.txt" splits into "/jobs/", "plan.v2", ".txt" and "plan.v2.txt",
                // for parts 0 to 3. A name whose only dot comes first, such as ".rules", is all
                // stem and has no extension.
                const size_t dot = file.rfind('.');
                const std::string stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
                const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : file.substr(dot);
                const int part = static_cast<int>(num(1));
                // The part number must be checked before it indexes the array below.
                if (a.size() != 2 || part < 0 || part > 3) return fail();
                const std::string parts[] = {folder, stem, ext, file};
                return call.push(formulon::Value::text(parts[part]));
            }
            case kCurrentYear: {
                std::time_t now = std::time(nullptr);
                std::tm tm{};
                localtime_r(&now, &tm);
                return call.push(formulon::Value::number(tm.tm_year + 1900));
            }
            case kEvalRulelist:
                if (a.size() != 1) return fail();
                // Gives 1 when the list ran and 0 when it is unknown or a limit stopped it.
                // Statements that failed inside the list do not change the answer.
                return call.push(formulon::Value::number(EvalListByName(text(0))));
            case kPostError:
            case kPostWarning: {
                if (a.size() < 2 || a.size() > 3) return fail();
                quorvel::ErrorRow row;
                row.severity = call.code() == kPostError ? 2 : 1;
                row.code = static_cast<int>(std::lround(num(0)));
                row.message = a[1].isText() ? a[1].asText() : FixedText(a[1].asNumber(), 0);
                row.reference = s.modelReference;
                long dbid = 0;
                int command = 0;
                // The optional third argument names the item the message concerns. It must be a
                // quoted text that ModelItem can resolve; otherwise no row is added.
                if (a.size() == 3) {
                    if (!a[2].isText() || !ModelItem(a[2].asText(), dbid, command)) return fail();
                    row.dbid = dbid;
                    // An item of another command does not belong to the current component, so the
                    // row must not carry that component's reference.
                    if (command != s.modelCommand) row.reference = 0;
                }
                // Rows over the bound are dropped quietly, and the call still answers 1 so the
                // rules run on.
                if (s.rows.size() < 100000) s.rows.push_back(row);
                return call.push(formulon::Value::number(1));
            }
            case kMessageBox:
                if (a.empty() || !s.messageBox) return fail();
                s.messageBox(a[0].isText() ? a[0].asText() : FixedText(a[0].asNumber(), 6));
                return call.push(formulon::Value::number(1));
            case kFltToStr:
                if (a.empty() || a.size() > 2 || !a[0].isNumber()) return fail();
                return call.push(formulon::Value::text(
                    FixedText(a[0].asNumber(), a.size() == 2 ? static_cast<int>(num(1)) : 0)));
            case kFormat:
                if (a.empty() || !a[0].isText()) return fail();
                return call.push(formulon::Value::text(FormatText(a[0].asText(), a, 1)));
            default:
                // Raising the count before failing is what lets Evaluate word the message as an
                // unknown function.
                ++s.unknownFunctions;
                return fail();
        }
    }

    // The item functions over the current input-language component, and the
    // counts and names of a command's components: true when answered.
    bool ModelCall(formulon::FunctionCall& call, const std::vector<formulon::Value>& a) {
        // Pushes a result and answers true when the call is about the input-language model; false
        // leaves the call untouched for the database cases. The caller makes sure that hooks is
        // set.
        State& s = S();
        const int code = call.code();
        auto fail = [&]() {
            call.push(formulon::Value::number(0));
            call.setError(6, "host function");
            return true;
        };
        // ComponentIndex(): the current component's place (from 0) among
        // its command's components.
        if (code == kComponentIndex && s.modelCommand > 0) {
            // Finds the place by comparing references one after another. A component that is not
            // among its command's components is a failure.
            const int n = s.hooks->ComponentCount(s.modelCommand);
            for (int i = 0; i < n; ++i)
                if (s.hooks->ComponentReference(s.modelCommand, i) == s.modelReference) {
                    call.push(formulon::Value::number(i));
                    return true;
                }
            return fail();
        }
        // PolygonArea("name"): the plane area of the POLYGON component of
        // that name (its vertices V1 .. V10 as given, shoelace formula).
        if (code == kPolygonArea) {
            if (a.size() != 1 || !a[0].isText()) return fail();
            // The name alone could belong to a component of any command, so the command of the
            // reference found is compared with POLYGON.
            const int polygon = s.hooks->CommandIndex("POLYGON");
            const int target = s.hooks->ReferenceOfName(a[0].asText());
            if (polygon <= 0 || target <= 0 || s.hooks->CommandOfReference(target) != polygon) return fail();
            std::vector<std::pair<double, double>> v;
            // Vertices are read in order up to the first that lacks a number for either
            // coordinate; later ones are then ignored. Elements 0 and 1 of each vertex keyword are
            // its x and y.
            for (int i = 1; i <= 10; ++i) {
                double xy[2] = {0, 0};
                bool have = true;
                for (int e = 0; e < 2 && have; ++e) {
                    const long id = s.hooks->KeywordDBID(polygon, "V" + std::to_string(i), e);
                    quorvel::RuleValue value;
                    int status = 0;
                    have = id > 0 && s.hooks->Read(id, target, value, status) && !value.isText;
                    if (have) xy[e] = value.number;
                }
                if (!have) break;
                v.emplace_back(xy[0], xy[1]);
            }
            if (v.size() < 3) return fail();
            // Sums the cross products of neighbouring corners, the last one joined to the first by
            // the modulo. For (0,0), (4,0), (4,3), (0,3) the terms are 0, 12, 12 and 0, so twice
            // is 24 and the area 12. Taking the absolute value makes the direction of the corners
            // irrelevant.
            double twice = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                const auto& p = v[i];
                const auto& q = v[(i + 1) % v.size()];
                twice += p.first * q.second - q.first * p.second;
            }
            call.push(formulon::Value::number(std::fabs(twice) / 2));
            return true;
        }
        // The model functions below take their item as a quoted text. An unquoted Type:Property
        // has already been turned into an identifier by resolveName and so arrives as a number,
        // which sends the call to the building database.
        const bool textArg = !a.empty() && a[0].isText();
        if (!textArg) return false;
        long dbid = 0;
        int command = 0;
        // LocalOrDefault("KEYWORD" [, "text"]): the current component's value
        // as a text when it holds one of its own (anything but the
        // dictionary's default), else the text ("default" when none given).
        // RefLocal("REFKEYWORD", "KEYWORD"): a keyword's value of the
        // component the current one names in REFKEYWORD.
        if ((code == kLocalOrDefault || code == kRefLocal) && s.modelCommand > 0) {
            if (code == kLocalOrDefault && a.size() > 2) return fail();
            if (code == kRefLocal && (a.size() < 2 || a.size() > 3 || !a[1].isText())) return fail();
            // RefLocal's third argument stands when the value cannot be read.
            auto fallback = [&]() {
                if (a.size() != 3) return fail();
                call.push(a[2]);
                return true;
            };
            // The item must belong to the current component's command, since it is read with that
            // component's reference.
            if (!ModelItem(a[0].asText(), dbid, command) || command != s.modelCommand) return fail();
            quorvel::RuleValue v;
            int status = 0;
            const bool have = s.hooks->Read(dbid, s.modelReference, v, status);
            if (code == kLocalOrDefault) {
                // A number as the second argument: the value as a number.
                if (a.size() == 2 && a[1].isNumber()) {
                    // The numeric form always answers a number: a default, a missing value or a
                    // text value all give the second argument.
                    call.push(have && status >= 3 && !v.isText ? formulon::Value::number(v.number) : a[1]);
                    return true;
                }
                if (!have || status < 3) {
                    call.push(formulon::Value::text(a.size() == 2 ? a[1].asText() : "default"));
                    return true;
                }
                if (v.isText) {
                    call.push(formulon::Value::text(v.text));
                } else {
                    char b[64];
                    // Six significant digits are kept, so 1234567 comes out as 1.23457e+06.
                    std::snprintf(b, sizeof b, "%g", v.number);
                    call.push(formulon::Value::text(b));
                }
                return true;
            }
            // A reference that is not set, or names no component, yields the fallback. A keyword
            // that does not exist is a mistake in the ruleset and fails below even when a fallback
            // is given.
            if (!have || !v.isText) return fallback();
            const int target = s.hooks->ReferenceOfName(v.text);
            if (target <= 0) return fallback();
            std::string keyword;
            int element = 0;
            const int targetCommand = s.hooks->CommandOfReference(target);
            if (targetCommand <= 0 || !SplitIndex(a[1].asText(), keyword, element)) return fail();
            dbid = s.hooks->KeywordDBID(targetCommand, keyword, element);
            if (dbid <= 0) return fail();
            quorvel::RuleValue value;
            if (!s.hooks->Read(dbid, target, value, status)) return fallback();
            call.push(FromRule(value));
            return true;
        }
        switch (code) {
            case kLocal:
            case kLocalStatus:
            case kParent: {
                // Outside a FOR list there is no current component, so the call goes on to the
                // database cases.
                if (s.modelCommand <= 0) return false;
                // Parent("KEYWORD", fallback): the fallback where the parent
                // holds no value.
                if (a.size() != 1 && !(code == kParent && a.size() == 2)) return fail();
                int reference = s.modelReference;
                std::string item = a[0].asText();
                if (code == kParent) {
                    // The item is read from the parent, so its keyword must be resolved with the
                    // parent's command: the number of a keyword depends on the command. A written
                    // "COMMAND:" is refused for that reason.
                    reference = s.hooks->ParentReference(reference);
                    if (reference <= 0 || item.find(':') != std::string::npos) return fail();
                    const int parentCommand = s.hooks->CommandOfReference(reference);
                    if (parentCommand <= 0) return fail();
                    std::string keyword;
                    int element = 0;
                    if (!SplitIndex(item, keyword, element)) return fail();
                    dbid = s.hooks->KeywordDBID(parentCommand, keyword, element);
                    if (dbid <= 0) return fail();
                } else if (!ModelItem(item, dbid, command) || command != s.modelCommand) {
                    return fail();
                }
                quorvel::RuleValue v;
                int status = 0;
                const bool have = s.hooks->Read(dbid, reference, v, status);
                if (code == kLocalStatus) {
                    // A value that cannot be read has status 0; asking for a status is not an
                    // error in itself.
                    call.push(formulon::Value::number(have ? status : 0));
                    return true;
                }
                if (!have && a.size() == 2) {
                    call.push(a[1]);
                    return true;
                }
                if (!have) return fail();
                call.push(FromRule(v));
                return true;
            }
            case kSumAll: {
                // The item may name any command, not only the current one. Components whose value
                // is missing or a text are left out, so a command without components sums to 0.
                if (a.size() != 1 || !ModelItem(a[0].asText(), dbid, command)) return fail();
                double sum = 0;
                const int n = s.hooks->ComponentCount(command);
                for (int i = 0; i < n; ++i) {
                    quorvel::RuleValue v;
                    int status = 0;
                    if (s.hooks->Read(dbid, s.hooks->ComponentReference(command, i), v, status) && !v.isText)
                        sum += v.number;
                }
                call.push(formulon::Value::number(sum));
                return true;
            }
            case kComponentCount:
            case kCompExists:
            case kCompName: {
                command = s.hooks->CommandIndex(a[0].asText());
                // A name that is no input-language command may still be a type of the building
                // database, so the call is handed back.
                if (command <= 0) return false;  // a building-database type
                const int n = s.hooks->ComponentCount(command);
                if (code == kComponentCount) {
                    if (a.size() != 1) return fail();
                    call.push(formulon::Value::number(n));
                    return true;
                }
                if (a.size() != 2) return fail();
                if (code == kCompName) {
                    const int i = a[1].isNumber() ? static_cast<int>(a[1].asNumber()) : -1;
                    // Places count from 0. One out of range, or a second argument that is not a
                    // number, gives an empty name and no error.
                    const int reference = i >= 0 && i < n ? s.hooks->ComponentReference(command, i) : 0;
                    call.push(formulon::Value::text(reference > 0 ? s.hooks->ComponentName(command, reference) : ""));
                    return true;
                }
                const std::string wanted = a[1].isText() ? a[1].asText() : std::string();
                // Names are compared exactly, case included, and the loop stops at the first
                // match.
                int found = 0;
                for (int i = 0; i < n && !found; ++i)
                    found = s.hooks->ComponentName(command, s.hooks->ComponentReference(command, i)) == wanted;
                call.push(formulon::Value::number(found));
                return true;
            }
            default:
                return false;
        }
    }

    static constexpr int kSimResultTable = 1;
    // The codes are compared with call.code() and with the functionCode given to resolveName, both
    // of which come from the expression library. A number changed here without its counterpart
    // there would send calls to the wrong case.
    enum : int {
        kGlobal = 21,
        kLocal = 22,
        kParent = 23,
        kSumAll = 32,
        kFltToStr = 59,
        kComponentIndex = 61,
        kFormat = 65,
        kPostError = 68,
        kPostWarning = 69,
        kMessageBox = 105,
        kLocalOrDefault = 106,
        kRefLocal = 107,
        kSymValue = 30,
        kChildCount = 36,
        kEvalRulelist = 44,
        kCreateChildren = 45,
        kDeleteChildren = 46,
        kCreateComp = 47,
        kDeleteComp = 48,
        kCurrentYear = 55,
        kLocalStatus = 66,
        kCompExists = 70,
        kGlobalStatus = 73,
        kCompName = 76,
        kComponentCount = 82,
        kFileExists = 90,
        kSplitPath = 95,
        kShiftProfile = 64,
        kOperatingProfile = 108,
        kPolygonArea = 109,
    };
};

// The first function called in the expression that the processor does not
// answer (for the message of an unknown host function).
std::string UnknownFunctionName(const std::string& expression) {
    static const std::set<std::string> known = {
        "GLOBAL", "LOCAL", "PARENT", "SYMVALUE", "SUMALL", "CHILDCOUNT", "EVALRULELIST", "CREATECHILDREN",
        "DELETECHILDREN", "CREATECOMP", "DELETECOMP", "CURRENTYEAR", "FLTTOSTR", "FORMAT", "LOCALSTATUS",
        "POSTERROR", "POSTWARNING", "COMPEXISTS", "GLOBALSTATUS", "COMPNAME", "COMPONENTCOUNT", "FILEEXISTS",
        "SPLITPATH", "SHIFTPROFILE", "MESSAGEBOX", "COMPONENTINDEX", "LOCALORDEFAULT", "REFLOCAL", "POLYGONAREA", "IF", "MIN", "MAX", "INT", "ABS", "EXP", "LOG", "LOG10", "SIN", "COS", "TAN",
        "ASIN", "ACOS", "ATAN", "SQRT", "FTOA", "MOD", "STRLEN", "STRUPPER", "STRLOWER", "ERROR"};
    for (size_t i = 0; i < expression.size(); ++i) {
        if (!(std::isalpha(static_cast<unsigned char>(expression[i])) || expression[i] == '#')) continue;
        // Skips a letter in the middle of a word or number, so that the e of 1e5 is not taken for
        // the start of a name.
        if (i > 0 && (std::isalnum(static_cast<unsigned char>(expression[i - 1])) || expression[i - 1] == '_')) continue;
        size_t j = i;
        while (j < expression.size() &&
               (std::isalnum(static_cast<unsigned char>(expression[j])) || expression[j] == '_' || expression[j] == '#'))
            ++j;
        size_t k = j;
        while (k < expression.size() && expression[k] == ' ') ++k;
        const std::string name = expression.substr(i, j - i);
        // A name counts as a function when an opening bracket follows, with or without blanks
        // between. In "MIN(1, 2) + Foo(3)" MIN is known, so Foo is the answer.
        if (k < expression.size() && expression[k] == '(' && !known.count(Upper(name))) return name;
        i = j;
    }
    // Tells Evaluate that nothing unknown was found, so the text is reported as unreadable.
    return "?";
}

bool Evaluate(const std::string& expression, const std::string& where, formulon::Value& out,
              ParsedCache* cache = nullptr) {
    // Parses and evaluates one expression, and reports a failure through Fail with where in front
    // of it. out is only to be used when the answer is true. With a usable cache the parse is
    // skipped; host functions still run on each evaluation.
    DatabaseHost host;
    formulon::Error error;
    State& s = S();
    const int unknownBefore = s.unknownFunctions;
    if (cache && cache->usable) {
        out = cache->expression.evaluate(&host, &error);
        if (!error.ok()) {
            if (s.unknownFunctions != unknownBefore)
                return Fail(where + "unknown function '" + UnknownFunctionName(expression) + "' in '" + expression + "'");
            return Fail(where + "cannot evaluate '" + expression + "'");
        }
        return true;
    }
    formulon::Expression e = formulon::Expression::parse(expression, &host, &error);
    const bool keep = cache && !cache->tried && error.ok() && host.namesAsked == 0;
    // Marked before the evaluation: an expression with EvalRulelist may run this same statement
    // again, and that inner run then does not store into the cache the outer one is about to fill.
    if (cache && error.ok()) cache->tried = true;
    if (!error.ok()) {
        const std::string unknown = UnknownFunctionName(expression);
        // An unknown function can already stop the parse, before callFunction is reached. It is
        // counted here so that both ways show up in the same total.
        if (unknown != "?") {
            ++s.unknownFunctions;
            return Fail(where + "unknown function '" + unknown + "' in '" + expression + "'");
        }
        return Fail(where + "cannot read '" + expression + "'");
    }
    out = e.evaluate(&host, &error);
    if (!error.ok()) {
        if (s.unknownFunctions != unknownBefore)
            return Fail(where + "unknown function '" + UnknownFunctionName(expression) + "' in '" + expression + "'");
        return Fail(where + "cannot evaluate '" + expression + "'");
    }
    // Kept only after a successful evaluation. The move comes last because e is needed for
    // evaluating above.
    if (keep) {
        cache->expression = std::move(e);
        cache->usable = true;
    }
    return true;
}

// Declared early because Run calls it for the nested statements of If and ForEach.
bool RunAll(const std::vector<Statement>& statements, const std::string& listName);

// A statement storing into the input-language model: COMMAND:KEYWORD[n] of
// the FOR list's component.
bool AssignModel(const Statement& st, const std::string& where) {
    State& s = S();
    long dbid = 0;
    int command = 0;
    // The target is resolved at each run, since a bare keyword depends on the command that is
    // current then.
    if (!ModelItem(st.target, dbid, command)) return Fail(where + "unknown item " + st.target);
    if (command != s.modelCommand || s.modelReference <= 0)
        return Fail(where + st.target + " outside a FOR list of its command");
    quorvel::RuleValue current;
    int status = 0;
    // A value the user entered stays unless the statement forces it (the
    // hooks check again when storing).
    if (!st.force && s.hooks->Read(dbid, s.modelReference, current, status) && status >= 5 && status <= 10)
        return true;
    formulon::Value v = formulon::Value::number(0);
    if (!Evaluate(st.expression, where, v, st.cache.get())) return false;
    // A division by zero or a similar result would otherwise reach the model as an infinite or
    // undefined number.
    if (v.isNumber() && !std::isfinite(v.asNumber())) return Fail(where + "the result does not fit " + st.target);
    if (s.hooks->Store(dbid, s.modelReference, ToRule(v), st.force) < 0)
        return Fail(where + "cannot store the result in " + st.target);
    return true;
}

bool AssignVariable(const Statement& st, const std::string& where) {
    State& s = S();
    std::string name;
    int element = 0;
    if (!SplitIndex(st.target, name, element)) return Fail(where + "malformed ruleset variable " + st.target);
    formulon::Value v = formulon::Value::number(0);
    if (!Evaluate(st.expression, where, v, st.cache.get())) return false;
    // Project stores under command 0 and reference 0, where resolveName looks when the component
    // has no variable of that name. Outside a FOR list both lines store in the same place.
    if (st.project) StoreVariable(0, 0, name, element, ToRule(v));
    else StoreVariable(s.modelCommand, s.modelReference, name, element, ToRule(v));
    return true;
}

bool Assign(const Statement& st, const std::string& where) {
    long id = ZIV_GetDatabaseID(st.target.c_str(), 0);
    // An item the building database does not know may belong to the input-language model, but only
    // when hooks are attached.
    if (id <= 0 && S().hooks) return AssignModel(st, where);
    if (id <= 0) return Fail(where + "unknown item " + st.target);
    // A value from the user is kept and the statement counts as done. The expression is not
    // evaluated at all, so functions in it have no effect in that case.
    if (ZIV_GetBDDataStatus(id) >= ORLIMO_STATUS_USER_DEFAULT) return true;
    formulon::Value v = formulon::Value::number(0);
    if (!Evaluate(st.expression, where, v, st.cache.get())) return false;
    int type = ZIV_GetBDDataType(id);
    // Stays negative if no branch below stores anything, which the check at the end reports as a
    // failure.
    int stored = -1;
    if (type == orlimo::kText || type == orlimo::kReference) {
        std::string text = v.isText() ? v.asText() : std::string();
        if (!v.isText()) {
            std::ostringstream os;
            // The stream writes six significant digits by default, so 0.25 stays 0.25 but 12345678
            // becomes 1.23457e+07.
            os << v.asNumber();
            text = os.str();
        }
        stored = ZIV_SetBDData(id, orlimo::kText, text.c_str(), 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
    } else if (v.isText()) {
        // A text for a symbol: the database takes it as the name of one of the
        // list's entries, or keeps it as it stands where the list is filled at
        // run time (a file or rate name); any other refuses it.
        stored = ZIV_SetBDData(id, orlimo::kText, v.asText().c_str(), 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
    } else if (v.isNumber()) {
        // A result the property's type cannot hold (not finite, or beyond a
        // float's or an integer's range) is refused rather than stored wrapped.
        const double x = v.asNumber();
        // Integers and symbols are rounded and not cut off: 2.5 becomes 3 and -2.5 becomes -3. The
        // limits are checked on the rounded double, because casting a value outside int's range is
        // undefined.
        const double rounded = std::round(x);  // halves away from zero
        const bool fits = type == orlimo::kReal
                              ? std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max()
                              : std::isfinite(x) && rounded >= std::numeric_limits<int>::min() &&
                                    rounded <= std::numeric_limits<int>::max();
        if (!fits) return Fail(where + "the result does not fit " + st.target);
        if (type == orlimo::kReal) {
            float f = static_cast<float>(x);
            stored = ZIV_SetBDData(id, orlimo::kReal, &f, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        } else {
            int i = static_cast<int>(rounded);
            stored = ZIV_SetBDData(id, type, &i, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        }
    }
    if (stored < 0) return Fail(where + "cannot store the result in " + st.target);
    return true;
}

bool Run(const Statement& st, const std::string& listName) {
    State& s = S();
    // The prefix of each message from this statement, such as: rules.txt(12), rule list 'Main': .
    const std::string where = st.file + "(" + std::to_string(st.line) + "), rule list '" + listName + "': ";
    switch (st.kind) {
        case Kind::Create: {
            int type = ZIV_GetDBComponentID(st.target.c_str());
            if (type <= 0 || !ZIV_CreateObject(type, nullptr, 0, 0, 1, 1))
                return Fail(where + "cannot create " + st.target);
            return true;
        }
        case Kind::Delete: {
            int type = ZIV_GetDBComponentID(st.target.c_str());
            // Deletes the type's current object. An unknown type and a type without a current
            // object both end in the same error.
            int index = type > 0 ? ZIV_GetActiveObjectIndex(type) : -1;
            if (index < 0 || !ZIV_DeleteObject(type, index)) return Fail(where + "cannot delete " + st.target);
            return true;
        }
        case Kind::EvalList:
            // Fails only when the list is unknown or a limit stopped it. Errors of statements
            // inside that list were recorded there and do not fail this one.
            return EvalListByName(st.target) ? true : Fail(where + "cannot evaluate rule list '" + st.target + "'");
        case Kind::If: {
            formulon::Value v = formulon::Value::number(0);
            if (!Evaluate(st.expression, where, v, st.cache.get())) return false;
            // A text is true when it is not empty, so the text "0" counts as true while the number
            // 0 does not.
            const bool yes = v.isText() ? !v.asText().empty() : v.asNumber() != 0;
            return RunAll(yes ? st.body : st.elseBody, listName);
        }
        case Kind::ForEach: {
            const int type = ZIV_GetDBComponentID(st.target.c_str());
            if (type <= 0) return Fail(where + "unknown type " + st.target);
            const int previous = ZIV_GetActiveObjectIndex(type);
            const int oldType = s.localType, oldIndex = s.localIndex;
            // Each object current in turn; at most as many passes as there
            // were objects, whatever the body creates or deletes.
            const int n = ZIV_GetNumObjects(type);
            int index = 0;
            for (int pass = 0; pass < n && index < ZIV_GetNumObjects(type); ++pass) {
                ZIV_SetActiveObjectIndex(type, index);
                s.localType = type;
                s.localIndex = index;
                const int before = ZIV_GetNumObjects(type);
                RunAll(st.body, listName);
                if (ZIV_GetNumObjects(type) >= before) ++index;  // a deleted object leaves its place to the next
            }
            s.localType = oldType;
            s.localIndex = oldIndex;
            // The former current object is found again by index alone, and only if that index
            // still exists after the body's deletions.
            if (previous >= 0 && previous < ZIV_GetNumObjects(type)) ZIV_SetActiveObjectIndex(type, previous);
            return true;
        }
        case Kind::Assign:
            return Assign(st, where);
        case Kind::Variable:
            return AssignVariable(st, where);
        case Kind::Call: {
            formulon::Value v = formulon::Value::number(0);
            // The value is thrown away; the statement succeeds when the call could be evaluated.
            return Evaluate(st.expression, where, v, st.cache.get());
        }
        case Kind::Write: {
            if (!s.writer) return Fail(where + "Write outside a report");
            std::vector<formulon::Value> values;
            // All values are evaluated before anything is written, so a failing one drops the
            // whole line and not part of it.
            for (size_t i = 0; i < st.args.size(); ++i) {
                formulon::Value v = formulon::Value::number(0);
                if (!Evaluate(st.args[i], where, v, st.argCaches[i].get())) return false;
                // Argument 0 is the format, whose markup must reach the report unchanged. Only the
                // values put into it are escaped, and WriteRaw leaves those alone too.
                if (i > 0 && !st.raw && v.isText()) v = formulon::Value::text(quorvel::EscapeHtml(v.asText()));
                values.push_back(std::move(v));
            }
            if (!values[0].isText()) return Fail(where + "the format of Write is not a text");
            s.writer(FormatText(values[0].asText(), values, 1) + "\n");
            return true;
        }
    }
    return true;
}

bool RunAll(const std::vector<Statement>& statements, const std::string& listName) {
    // A failing statement does not stop the ones after it. Its error is in the state already, so
    // the answer here is always true and callers learn of failures from the error count.
    for (const Statement& st : statements) Run(st, listName);
    return true;
}

int EvalListByName(const std::string& name) {
    State& s = S();
    auto it = s.lists.find(Upper(name));
    // An unknown list answers 0 without recording an error. Whoever calls decides whether that
    // matters: the EvalList statement reports it, and EvalRulelist passes the 0 on.
    if (it == s.lists.end()) return 0;
    if (s.depth >= kMaxDepth) {
        Fail("rule list '" + it->second->name + "': lists call each other deeper than " + std::to_string(kMaxDepth) +
             " levels");
        return 0;
    }
    if (s.depth == 0) s.evaluations = 0;
    // The depth bound alone is not enough: lists that each call two others stay within 16 levels
    // and still run tens of thousands of times. The total is therefore bounded as well.
    if (++s.evaluations > g_listCallLimit) {
        // Reported once, on the first call over the limit. Later calls in the same outermost
        // evaluation are refused quietly, so the error list is not flooded.
        if (s.evaluations == g_listCallLimit + 1)
            Fail("rule list '" + it->second->name + "': lists called more than " + std::to_string(g_listCallLimit) +
                 " times in one evaluation");
        return 0;
    }
    ++s.depth;
    // The list runs on its own reference: a list that reads a ruleset cannot
    // pull its statements away while they run.
    const std::shared_ptr<const RuleList> held = it->second;
    const RuleList& list = *held;
    if (!list.forCommand.empty()) {
        // Without hooks the command is 0, so a FOR list fails here and does not run with no
        // component.
        const int command = s.hooks ? s.hooks->CommandIndex(list.forCommand) : 0;
        if (command <= 0) {
            Fail(list.file + ", rule list '" + list.name + "': no input-language command " + list.forCommand);
        } else {
            // Saved because a FOR list may be called from inside another one, whose component must
            // be current again afterwards.
            const int oldCommand = s.modelCommand, oldReference = s.modelReference;
            // Once per component of the command; the references are taken
            // first so that a list creating components does not run forever.
            std::vector<int> references;
            const int n = s.hooks->ComponentCount(command);
            for (int i = 0; i < n; ++i) references.push_back(s.hooks->ComponentReference(command, i));
            for (int reference : references) {
                if (reference <= 0) continue;
                s.modelCommand = command;
                s.modelReference = reference;
                RunAll(list.statements, list.name);
            }
            s.modelCommand = oldCommand;
            s.modelReference = oldReference;
        }
    } else {
        RunAll(list.statements, list.name);
    }
    --s.depth;
    // The answer says that the list was found and allowed to run. It is 1 even when its FOR
    // command is unknown or statements failed; those cases appear in the error count.
    return 1;
}

// Reading ----------------------------------------------------------------------

// A statement that only calls a function for what it does (an error row, a
// message): PostError(...), PostWarning(...), MessageBox(...),
// EvalRulelist(...).
bool IsCallStatement(const std::string& upper) {
    for (const char* name : {"POSTERROR", "POSTWARNING", "MESSAGEBOX", "EVALRULELIST"}) {
        const size_t n = std::string(name).size();
        // The name must be followed by an opening bracket and the line must end in a closing one.
        // "PostError = 1" therefore does not pass and goes on to be read as an assignment.
        if (upper.compare(0, n, name) != 0) continue;
        const size_t open = upper.find_first_not_of(" \t", n);
        if (open != std::string::npos && upper[open] == '(' && upper.back() == ')') return true;
    }
    return false;
}

// Turns ruleset text into lists. It writes to a map of its caller and not to the state, so a
// ruleset that turns out faulty halfway leaves the held lists as they were. The methods stop at
// the first mistake, with its text in error.
struct Reader {
    std::map<std::string, RuleList>& out;
    // The files being read at the moment, the outermost first. A file leaves it when it has been
    // read, so only nesting counts.
    std::vector<std::string> includeStack;
    std::string error;
    // The number the first list of this read gets, so that lists added to held ones sort after
    // them.
    int orderBase = 0;

    bool bad(const std::string& file, int line, const std::string& why) {
        error = file + "(" + std::to_string(line) + "): " + why;
        return false;
    }

    bool readFile(const std::string& path, const std::string& from, int fromLine) {
        // Paths are compared as they are spelled. A loop that reaches the same file under another
        // spelling is ended by the depth bound below.
        for (const std::string& p : includeStack)
            if (p == path) return bad(from, fromLine, "'" + path + "' includes itself");
        if (includeStack.size() >= static_cast<size_t>(kMaxIncludeDepth)) return bad(from, fromLine, "includes nested too deeply");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // Only the outermost file has no including file, and hence no line to point to in the
            // message.
            if (from.empty()) {
                error = "cannot open the ruleset '" + path + "'";
                return false;
            }
            return bad(from, fromLine, "cannot open the included ruleset '" + path + "'");
        }
        includeStack.push_back(path);
        const bool ok = readStream(in, path);
        includeStack.pop_back();
        return ok;
    }

    bool readText(const std::string& text, const std::string& name) {
        std::istringstream in(text);
        // The name stands in for a path: a relative Include in the text is looked up in the folder
        // part of this name, and the text cannot include a file of the same name.
        includeStack.push_back(name);
        const bool ok = readStream(in, name);
        includeStack.pop_back();
        return ok;
    }

    bool readStream(std::istream& in, const std::string& path) {
        // Null between lists. Statements are accepted only while it is set; Include and a new list
        // only while it is not. The pointer stays good as lists are added, because a std::map does
        // not move its entries.
        RuleList* current = nullptr;
        // Open blocks: the statement list new statements go to, and the
        // ForEach / If statement that owns it (null for the list itself).
        struct Open {
            std::vector<Statement>* into;
            Statement* owner;
            bool inElse;
        };
        // The last entry is the innermost open block and the first is the list itself. The raw
        // pointers hold because new statements go only to the innermost block: the vector that
        // contains an open ForEach or If does not grow, and so does not move it, until that block
        // is closed.
        std::vector<Open> blocks;
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            std::string t = Trim(line);
            if (t.empty() || t[0] == ';') continue;
            std::string upper = Upper(t);
            if (StartsWord(upper, "INCLUDE")) {
                if (current) return bad(path, lineNo, "Include inside a rule list");
                std::string name;
                if (!Quoted(Trim(t.substr(7)), name)) return bad(path, lineNo, "Include needs a quoted file name");
                std::string full = name;
                // A relative name starts from the folder of the including file: "b.txt" included
                // by "rules/a.txt" is read as "rules/b.txt".
                if (name[0] != '/') {
                    const size_t slash = path.find_last_of('/');
                    full = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
                }
                if (!readFile(full, path, lineNo)) return false;
                continue;
            }
            if (StartsWord(upper, "RULELIST") || StartsWord(upper, "REPORTLIST")) {
                if (current) return bad(path, lineNo, "rule list '" + current->name + "' has no EndList");
                RuleList list;
                list.report = StartsWord(upper, "REPORTLIST");
                const char* opener = list.report ? "ReportList" : "RuleList";
                std::string head = Trim(t.substr(list.report ? 10 : 8));
                // RuleList "name" FOR <COMMAND>
                const size_t close = head.size() > 1 && head[0] == '"' ? head.find('"', 1) : std::string::npos;
                // Whatever follows the closing quote must be FOR and a single word. Anything else
                // is refused, so a mistyped FOR cannot turn into an ordinary list.
                if (close != std::string::npos && close + 1 < head.size()) {
                    std::string rest = Trim(head.substr(close + 1));
                    head = head.substr(0, close + 1);
                    const std::string restUpper = Upper(rest);
                    if (!StartsWord(restUpper, "FOR") || Trim(rest.substr(3)).empty() ||
                        Trim(rest.substr(3)).find_first_of(" \t\"") != std::string::npos)
                        return bad(path, lineNo, std::string("expected '") + opener + " \"name\" FOR <COMMAND>'");
                    list.forCommand = Upper(Trim(rest.substr(3)));
                }
                if (!Quoted(head, list.name))
                    return bad(path, lineNo, list.report ? "a report list needs a quoted name" : "a rule list needs a quoted name");
                list.file = path;
                // out also holds the lists of files included so far, so the numbers run on through
                // includes in reading order.
                list.order = orderBase + static_cast<int>(out.size());
                auto [it, fresh] = out.emplace(Upper(list.name), list);
                // Names are compared in upper case and across all included files, so two spellings
                // that differ only in case clash.
                if (!fresh) return bad(path, lineNo, "rule list '" + list.name + "' appears twice");
                current = &it->second;
                blocks.assign(1, Open{&current->statements, nullptr, false});
                continue;
            }
            if (upper == "ENDLIST") {
                if (!current) return bad(path, lineNo, "EndList without RuleList");
                // More than one entry means a ForEach or If is still open. Its owner is not null,
                // since only the list's own entry has none.
                if (blocks.size() > 1)
                    return bad(path, lineNo, blocks.back().owner->kind == Kind::If ? "If without EndIf" : "ForEach without EndForEach");
                current = nullptr;
                continue;
            }
            if (!current) return bad(path, lineNo, "statement outside a rule list");
            Statement st;
            st.line = lineNo;
            st.file = path;
            if (upper == "ENDFOREACH" || upper == "ENDIF" || upper == "ELSE") {
                const Kind want = upper == "ENDFOREACH" ? Kind::ForEach : Kind::If;
                // Checks that the innermost open block is of the kind this line ends. The size
                // test also protects the access to owner, which is null for the list itself.
                if (blocks.size() < 2 || blocks.back().owner->kind != want)
                    return bad(path, lineNo, t + " without " + (want == Kind::If ? "If" : "ForEach"));
                if (upper == "ELSE") {
                    if (blocks.back().inElse) return bad(path, lineNo, "a second Else");
                    // Else keeps the block open and only redirects where the following statements
                    // go.
                    blocks.back().into = &blocks.back().owner->elseBody;
                    blocks.back().inElse = true;
                } else {
                    blocks.pop_back();
                }
                continue;
            }
            if (StartsWord(upper, "CREATE") || StartsWord(upper, "DELETE") || StartsWord(upper, "FOREACH")) {
                // The first letters of the three words differ, so one letter is enough to tell
                // them apart, here and for the word's length below.
                st.kind = upper[0] == 'C' ? Kind::Create : upper[0] == 'D' ? Kind::Delete : Kind::ForEach;
                st.target = Trim(t.substr(upper[0] == 'F' ? 7 : 6));
                if (st.target.empty() || st.target.find_first_of(" \t:\"") != std::string::npos)
                    return bad(path, lineNo, "expected a type after " + t.substr(0, upper[0] == 'F' ? 7 : 6));
            } else if (StartsWord(upper, "EVALLIST")) {
                st.kind = Kind::EvalList;
                if (!Quoted(Trim(t.substr(8)), st.target)) return bad(path, lineNo, "EvalList needs a quoted list name");
            } else if (StartsWord(upper, "IF")) {
                st.kind = Kind::If;
                st.expression = Trim(t.substr(2));
                if (st.expression.empty()) return bad(path, lineNo, "If needs an expression");
            } else if (StartsWord(upper, "WRITE") || StartsWord(upper, "WRITERAW")) {
                // Write "format" [, value ...]: a line of the report; the
                // values' texts are escaped for HTML (WriteRaw: as they are).
                st.kind = Kind::Write;
                st.raw = StartsWord(upper, "WRITERAW");
                st.expression = Trim(t.substr(st.raw ? 8 : 5));
                if (st.expression.empty() || !SplitArguments(st.expression, st.args))
                    return bad(path, lineNo, std::string("expected '") + (st.raw ? "WriteRaw" : "Write") +
                                                 " \"format\" [, value ...]'");
                // One cache for each argument, which keeps argCaches in step with args.
                for (size_t i = 0; i < st.args.size(); ++i) st.argCaches.push_back(std::make_shared<ParsedCache>());
            } else if (IsCallStatement(upper)) {
                st.kind = Kind::Call;
                st.expression = t;
            } else {
                std::string body = t;
                // Force and Project come off the front before the line is split at the equals
                // sign. Project is taken as a prefix only when a variable name follows it.
                if (StartsWord(upper, "FORCE")) {
                    st.force = true;
                    body = Trim(t.substr(5));
                } else if (StartsWord(upper, "PROJECT") && IsVariableName(Trim(t.substr(7)))) {
                    st.project = true;
                    body = Trim(t.substr(7));
                }
                // Splits at the first equals sign, so further ones belong to the expression: "rvX
                // = a = b" stores the result of "a = b".
                size_t eq = body.find('=');
                if (eq == std::string::npos) return bad(path, lineNo, "expected 'Type:Property = expression'");
                st.target = Trim(body.substr(0, eq));
                st.expression = Trim(body.substr(eq + 1));
                // A forced variable is not taken here and is refused below for want of a colon:
                // Force is meant for items, which can hold a user's value.
                if (IsVariableName(st.target) && !st.force) {
                    st.kind = Kind::Variable;
                    std::string name;
                    int element = 0;
                    // The index is tried out now so that a malformed one is reported when the
                    // ruleset is read. It is split again when the statement runs.
                    if (!SplitIndex(st.target, name, element) || st.expression.empty())
                        return bad(path, lineNo, "expected 'rvName[n] = expression'");
                } else if (st.target.find(':') == std::string::npos || st.expression.empty()) {
                    return bad(path, lineNo, "expected 'Type:Property = expression'");
                }
            }
            blocks.back().into->push_back(std::move(st));
            // The address has to be taken after the statement is in its vector, since the block
            // opened below points to its final place.
            Statement* added = &blocks.back().into->back();
            if (added->kind == Kind::ForEach || added->kind == Kind::If) blocks.push_back(Open{&added->body, added, false});
        }
        // The file ended inside a list. Lists cannot run over from an included file into the one
        // that includes it.
        if (current) return bad(path, lineNo, "rule list '" + current->name + "' has no EndList");
        return true;
    }
};

// Goes through nested blocks as well, so a wrong list name in a branch that seldom runs is still
// found on reading. Lists named in an EvalRulelist call are not gathered, as they are part of an
// expression.
void CollectEvalLists(const std::vector<Statement>& statements, std::vector<const Statement*>& out) {
    for (const Statement& st : statements) {
        if (st.kind == Kind::EvalList) out.push_back(&st);
        CollectEvalLists(st.body, out);
        CollectEvalLists(st.elseBody, out);
    }
}

}  // namespace

namespace {

// Reads a ruleset (a file, or a text held in memory) into the active state.
int ReadRuleset(const std::string& path, const std::string* text, int replace) {
    State& s = S();
    // Everything is read and checked in this separate map first. Up to the last check the state
    // changes only in lastError, so a refused ruleset leaves the held lists in use.
    std::map<std::string, RuleList> read;
    Reader reader{read, {}, {}, s.nextOrder};
    const bool ok = text ? reader.readText(*text, path) : reader.readFile(path, std::string(), 0);
    if (!ok) {
        s.lastError = reader.error;
        return 0;
    }
    // Every EvalList names a list of this ruleset (or, when adding, one held).
    std::vector<const Statement*> calls;
    for (const auto& entry : read) CollectEvalLists(entry.second.statements, calls);
    for (const Statement* call : calls) {
        const std::string key = Upper(call->target);
        // When replacing, the held lists are about to go and must not satisfy a call. When adding,
        // a call may name either a new list or a held one.
        if (!read.count(key) && (replace || !s.lists.count(key))) {
            s.lastError = call->file + "(" + std::to_string(call->line) + "): EvalList names no rule list '" +
                          call->target + "'";
            return 0;
        }
    }
    // A list that is running keeps its own shared reference, so clearing the map, or overwriting
    // an entry below, does not destroy its statements under it.
    if (replace) s.lists.clear();
    s.nextOrder += static_cast<int>(read.size());
    // When adding, a new list takes the place of a held one of the same name.
    for (auto& [key, list] : read) s.lists[key] = std::make_shared<const RuleList>(std::move(list));
    s.lastError.clear();
    return 1;
}

int EvalListInState(const char* name, int type, int index) {
    State& s = S();
    if (!name || !s.lists.count(Upper(name))) return 0;
    // -2 means that there is nothing to restore. -1 would not do, because it can be a genuine
    // answer for a type without a current object.
    int previous = -2;
    const int oldType = s.localType, oldIndex = s.localIndex;
    if (type > 0) {
        if (index >= 0) {
            previous = ZIV_GetActiveObjectIndex(type);
            if (!ZIV_SetActiveObjectIndex(type, index)) previous = -2;
        }
        s.localType = type;
        // With a type but no index, the type's current object becomes the local one and the
        // current object is left as it is.
        s.localIndex = index >= 0 ? index : ZIV_GetActiveObjectIndex(type);
    }
    const int done = EvalListByName(name);
    s.localType = oldType;
    s.localIndex = oldIndex;
    if (previous != -2) ZIV_SetActiveObjectIndex(type, previous);
    return done;
}

// The pointers are borrowed from the state's map and hold only until its lists change.
std::vector<const RuleList*> ListsInOrder(const State& s) {
    std::vector<const RuleList*> out;
    for (const auto& entry : s.lists) out.push_back(entry.second.get());
    std::sort(out.begin(), out.end(), [](const RuleList* a, const RuleList* b) { return a->order < b->order; });
    return out;
}

}  // namespace

int InitQuorvelDLL() {
    // Puts a new state in place of the one in use, which drops the lists, errors, variables, hooks
    // and zoning pointers together.
    S() = State();
    return 1;
}

int RuleProcSetListCallLimit(int limit) {
    // The limit is one for the whole process, so it applies to each Processor too. The former
    // value is returned so that a caller can put it back.
    const int previous = g_listCallLimit;
    g_listCallLimit = limit >= 1 ? limit : kMaxEvaluations;
    return previous;
}

int RuleProcRead(const char* path, int replace) {
    if (!path) return 0;
    return ReadRuleset(path, nullptr, replace);
}

int RuleProcEvalList(const char* name, int type, int index) { return EvalListInState(name, type, index); }

// An overload with a longer parameter list. It ignores the first int and the two pointers and
// passes the rest on.
int RuleProcEvalList(const char* name, int, int type, int index, void*, void*) {
    return RuleProcEvalList(name, type, index);
}

int RuleProcGetErrorCount() { return S().errors; }
int RuleProcGetUnknownFunctionCount() { return S().unknownFunctions; }
// The text belongs to the state; the pointer holds only until the next error or read changes it.
const char* RuleProcGetLastError() { return S().lastError.c_str(); }

// Answers 1 or 0, and -1 when the expression is missing, unreadable or cannot be evaluated. Such a
// failure is not recorded through Fail. The truth rule is that of the If statement.
int RuleProcEvalCondition(const char* expression) {
    if (!expression) return -1;
    State& s = S();
    // Over the current objects: no object is the local one.
    const int oldType = s.localType, oldIndex = s.localIndex;
    // Cleared even if a list is running at the time, so that Local and Parent fail here instead of
    // reading from that list's object.
    s.localType = 0;
    s.localIndex = -1;
    DatabaseHost host;
    formulon::Error error;
    formulon::Expression e = formulon::Expression::parse(expression, &host, &error);
    int answer = -1;
    if (error.ok()) {
        const formulon::Value v = e.evaluate(&host, &error);
        if (error.ok()) answer = (v.isText() ? !v.asText().empty() : v.asNumber() != 0) ? 1 : 0;
    }
    s.localType = oldType;
    s.localIndex = oldIndex;
    return answer;
}
int RuleProcGetListCount() { return static_cast<int>(S().lists.size()); }
const char* RuleProcGetListName(int i) {
    if (i < 0 || i >= RuleProcGetListCount()) return nullptr;
    auto it = S().lists.begin();
    // Goes by the map's order, which is alphabetical by upper-case name and not the order of the
    // ruleset; ListsInOrder gives that one.
    std::advance(it, i);
    return it->second->name.c_str();
}
int RuleProcHasList(const char* name) { return name && S().lists.count(Upper(name)) ? 1 : 0; }

// ---- quorvel::Processor ---------------------------------------------------------

namespace quorvel {

// A text made safe inside HTML: the markup characters and quotes as entities.
std::string EscapeHtml(const std::string& text) {
    // Works in a single pass from text to out, so the ampersands it writes are not escaped a
    // second time.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

ModelHooks::~ModelHooks() = default;

Processor::Processor() : state_(std::make_unique<State>()) {}
// Defined here and not in the class because destroying the unique_ptr needs the complete State,
// which only this source file has.
Processor::~Processor() = default;

// The pointer is only stored, not owned, so the hooks must outlive their use by this processor.
void Processor::SetModelHooks(ModelHooks* hooks) { state_->hooks = hooks; }
void Processor::SetMessageBoxHook(std::function<void(const std::string&)> hook) {
    state_->messageBox = std::move(hook);
}

int Processor::Read(const std::string& path, int replace) {
    Activate active(state_.get());
    return ReadRuleset(path, nullptr, replace);
}

int Processor::ReadText(const std::string& text, const std::string& sourceName, int replace) {
    Activate active(state_.get());
    return ReadRuleset(sourceName, &text, replace);
}

void Processor::Clear() {
    // The model hooks and the message box belong to the host's setup and are carried over. Lists,
    // variables, errors and the writer go with the old state.
    ModelHooks* hooks = state_->hooks;
    auto box = std::move(state_->messageBox);
    *state_ = State();
    state_->hooks = hooks;
    state_->messageBox = std::move(box);
}

int Processor::EvalList(const std::string& name, int type, int index) {
    Activate active(state_.get());
    return EvalListInState(name.c_str(), type, index);
}

int Processor::EvalListForComponent(const std::string& name, int reference,
                                    std::function<void(const std::string&)> writer) {
    Activate active(state_.get());
    State& s = *state_;
    auto it = s.lists.find(Upper(name));
    if (it == s.lists.end()) return 0;
    // The writer holds for this call only. The former one is put back at the end, so a report
    // started from within another does not take over its output.
    auto oldWriter = std::move(s.writer);
    s.writer = std::move(writer);
    int done = 0;
    // Without a component, or without a model, the list runs in the ordinary way, which for a FOR
    // list means once for each component.
    if (reference <= 0 || !s.hooks) {
        done = EvalListByName(name);
    } else {
        const int command = s.hooks->CommandOfReference(reference);
        // A list without FOR accepts a component of any command, so the component's own command is
        // used as the expected one.
        const int listCommand = it->second->forCommand.empty() ? command : s.hooks->CommandIndex(it->second->forCommand);
        if (command <= 0 || command != listCommand) {
            Fail(it->second->file + ", rule list '" + it->second->name + "': component " + std::to_string(reference) +
                 " is not of command " + it->second->forCommand);
        } else {
            // The list runs once, for this component.
            const std::shared_ptr<const RuleList> held = it->second;
            const RuleList& list = *held;
            const int oldCommand = s.modelCommand, oldReference = s.modelReference;
            s.modelCommand = command;
            s.modelReference = reference;
            // Does by hand what EvalListByName does around a run, because the FOR loop there must
            // be bypassed. Raising the depth makes lists called from this one count as nested, so
            // they do not restart the evaluations count.
            if (s.depth == 0) s.evaluations = 0;
            ++s.depth;
            RunAll(list.statements, list.name);
            --s.depth;
            s.modelCommand = oldCommand;
            s.modelReference = oldReference;
            done = 1;
        }
    }
    s.writer = std::move(oldWriter);
    return done;
}

bool Processor::HasList(const std::string& name) const { return state_->lists.count(Upper(name)) != 0; }

std::vector<RuleListInfo> Processor::Lists() const {
    std::vector<RuleListInfo> out;
    for (const RuleList* list : ListsInOrder(*state_)) out.push_back({list->name, list->forCommand, list->report});
    return out;
}

int Processor::ErrorCount() const { return state_->errors; }
int Processor::UnknownFunctionCount() const { return state_->unknownFunctions; }
const std::string& Processor::LastError() const { return state_->lastError; }
std::vector<std::string> Processor::Errors() const { return state_->errorTexts; }
// Forgets what went wrong so far, posted rows included, while lists and variables stay. A host can
// thus tell the errors of one evaluation from those of the next.
void Processor::ResetErrors() {
    state_->errors = 0;
    state_->unknownFunctions = 0;
    state_->lastError.clear();
    state_->errorTexts.clear();
    state_->rows.clear();
}
const std::vector<ErrorRow>& Processor::ErrorRows() const { return state_->rows; }

bool Processor::GetVariable(int command, int reference, const std::string& name, int element, RuleValue& out) const {
    // FindVariable looks in the active state, so this processor's must be made active even for a
    // plain read.
    Activate active(state_.get());
    const RuleValue* v = FindVariable(command, reference, name, element);
    if (!v) return false;
    out = *v;
    return true;
}

void Processor::SetVariable(int command, int reference, const std::string& name, int element, const RuleValue& value) {
    Activate active(state_.get());
    StoreVariable(command, reference, name, element, value);
}

std::vector<Processor::Variable> Processor::Variables() const {
    std::vector<Variable> out;
    // The result is ordered by command, reference, upper-case name and element. Elements count
    // from 0, so rvX[1] in a ruleset is listed as element 0.
    for (const auto& [key, elements] : state_->variables) {
        const auto named = state_->variableNames.find(key);
        for (const auto& [element, value] : elements)
            out.push_back({std::get<0>(key), std::get<1>(key),
                           named == state_->variableNames.end() ? std::get<2>(key) : named->second, element, value});
    }
    return out;
}

void Processor::ClearVariables() {
    state_->variables.clear();
    state_->variableNames.clear();
}

}  // namespace quorvel

void RuleProcSetZoningPointers(Orb_WizardZoningData* zoning, Orb_WizardWindowDoorData* windowDoor,
                               Orb_WizardSkylightData* skylight, Orb_WizardDaylightingData* daylighting) {
    // Only the addresses are kept, so the structures must stay alive while a caller may still
    // fetch them. calls counts how often they were handed over.
    QuorvelZoningPointers& z = S().zoning;
    z.zoning = zoning;
    z.windowDoor = windowDoor;
    z.skylight = skylight;
    z.daylighting = daylighting;
    ++z.calls;
}

const QuorvelZoningPointers& RuleProcGetZoningPointers() { return S().zoning; }

// ---- custom zones of a shell -------------------------------------------------

int RuleProc_CreateChildZones(int flag, int existing) {
    (void)existing;
    // Rebuilds the custom zones of the current shell: all its zones are deleted, then, with flag
    // 1, new ones are made from the shell's vertex lists. Answers the number made, or -1 when a
    // type or the current shell is missing.
    const int shell = ZIV_GetDBComponentID("ShellWiz"), zone = ZIV_GetDBComponentID("CustomZone");
    if (shell <= 0 || zone <= 0) return -1;
    const int active = ZIV_GetActiveObjectIndex(shell);
    int error = 0;
    const char* record = active >= 0 ? ZIV_GetObject(shell, &error, active) : nullptr;
    if (!record) return -1;
    // Copied because the pointer leads into the database, which is changed below.
    const std::string owner = record;
    // Runs from the last child to the first, so a deletion does not shift the numbers of those
    // still to come.
    for (int n = ZIV_GetNumChildren(shell, active, 0, zone); n >= 1; --n) {
        const int child = ZIV_GetChildObjectIndex(shell, active, zone, n);
        if (child >= 0) ZIV_DeleteObject(zone, child);
    }
    ZIV_SetActiveObjectIndex(shell, active);
    if (flag != 1) return 0;
    int zones = 0;
    const long numId = ZIV_GetDatabaseID("ShellWiz:NumZones");
    const long firstId = ZIV_GetDatabaseID("ShellWiz:FirstVertIdx");
    const long xId = ZIV_GetDatabaseID("ShellWiz:ZoneVertX"), yId = ZIV_GetDatabaseID("ShellWiz:ZoneVertY");
    if (numId <= 0 || !ZIV_SetDataInteger(numId, &zones, 0, -1, active) || zones <= 0) return 0;
    const long parent = static_cast<long>(zone) * 1000000 + ORLIMO_PSEUDO_PARENT;
    const long verts = ZIV_GetDatabaseID("CustomZone:NumVerts");
    const long cx = ZIV_GetDatabaseID("CustomZone:X"), cy = ZIV_GetDatabaseID("CustomZone:Y");
    const int maxVerts = cx > 0 ? ZIV_GetNumElements(cx) : 0;
    int made = 0;
    for (int z = 0; z < zones; ++z) {
        // FirstVertIdx holds where each zone's vertices begin, and the next entry is where they
        // end. With 0, 4, 9 the first zone has vertices 0 to 3 and the second 4 to 8; the array
        // thus needs one entry more than there are zones.
        int first = 0, end = 0;
        if (!ZIV_SetDataInteger(firstId + z, &first, 0, -1, active) ||
            !ZIV_SetDataInteger(firstId + z + 1, &end, 0, -1, active) || end - first < 3 || end - first > maxVerts)
            continue;
        // The number follows the place in the shell's data, so after a skipped second zone the
        // next one is still called Zone 3.
        const std::string name = owner + " Zone " + std::to_string(z + 1);
        if (!ZIV_CreateObject(zone, ZIV_GetDefaultComponentName(zone, name.c_str()).c_str())) break;
        // Object -1 is the current one, here the zone just created; this and the writes below
        // depend on it staying current.
        ZIV_SetBDData(parent, 3, owner.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
        int n = end - first;
        ZIV_SetBDData(verts, 0, &n, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        for (int k = 0; k < n; ++k) {
            float x = 0, y = 0;
            ZIV_SetDataFloat(xId + first + k, &x, 0, 0, active);
            ZIV_SetDataFloat(yId + first + k, &y, 0, 0, active);
            ZIV_SetBDData(cx + k, 1, &x, 0, -1, ORLIMO_STATUS_USER_DEFINED);
            ZIV_SetBDData(cy + k, 1, &y, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        }
        ++made;
    }
    ZIV_SetActiveObjectIndex(shell, active);
    return made;
}

// ---- the reshaping of a day profile (ShiftProfile) ---------------------------

namespace {
// Limits a percentage to 0 to 100. The order of the arguments of std::max also turns a value that
// is not a number into 0.
double Clamp(double v) { return std::min(100.0, std::max(0.0, v)); }
}  // namespace

std::vector<double> quorvel::RescaleDay(const std::vector<double>& values, bool maximum, double newValue) {
    if (values.empty()) return values;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double mn = *lo, mx = *hi;
    std::vector<double> out(values.size());
    // A flat day has no range to stretch, and the formula below would divide by zero. The whole
    // day takes the new value instead.
    if (mx - mn < 1e-9) {
        for (double& v : out) v = Clamp(newValue);
        return out;
    }
    // Moves one extreme and keeps the other, with the hours between spread in proportion. For a
    // day from 20 to 80 with a new maximum of 100, an hour at 50 becomes 20 + 30 * 80 / 60 = 60.
    const double newMin = maximum ? mn : newValue, newMax = maximum ? newValue : mx;
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = Clamp(newMin + (values[i] - mn) * (newMax - newMin) / (mx - mn));
    return out;
}

std::vector<double> quorvel::ShiftDayEdge(const std::vector<double>& values, bool start, int hours) {
    std::vector<double> v = values;
    const int n = static_cast<int>(v.size());
    if (n == 0 || hours == 0) return v;
    // s and e become the first and last hour above the day's lowest value; dips between them are
    // left out of account. The four branches below are easiest to follow for a day that is 90 from
    // hour 8 to 17 and 0 elsewhere.
    const double lo = *std::min_element(v.begin(), v.end());
    int s = -1, e = -1;
    for (int i = 0; i < n; ++i)
        if (v[static_cast<size_t>(i)] > lo + 1e-9) {
            if (s < 0) s = i;
            e = i;
        }
    if (s < 0) return v;  // a flat day has no rise or fall
    auto at = [&v](int i) -> double& { return v[static_cast<size_t>(i)]; };
    if (start && hours > 0) {
        // A later start lowers the first hours: a shift of 2 sets hours 8 and 9 to 0. The bound e
        // + 1 stops a long shift at the end of the raised stretch.
        for (int i = s; i < std::min(s + hours, e + 1); ++i) at(i) = lo;
    } else if (start) {
        const double first = at(s);
        // An earlier start repeats the first raised value backwards: a shift of -2 gives hours 6
        // and 7 the value of hour 8. It stops at hour 0 and does not wrap to the evening.
        for (int i = std::max(0, s + hours); i < s; ++i) at(i) = first;
    } else if (hours > 0) {
        const double last = at(e);
        // A later end repeats the last raised value: a shift of 2 fills hours 18 and 19, at most
        // up to the end of the day.
        for (int i = e + 1; i < std::min(n, e + 1 + hours); ++i) at(i) = last;
    } else {
        // An earlier end lowers the last hours: a shift of -2 begins at 17 - 2 + 1 = 16 and sets
        // hours 16 and 17 to 0.
        for (int i = std::max(s, e + hours + 1); i <= e; ++i) at(i) = lo;
    }
    return v;
}

std::vector<double> quorvel::OperatingDayProfile(double open, double close, double percent) {
    std::vector<double> v(24, 0.0);
    // One hour outside 1 to 24 is enough to make the whole day closed. The negated form also
    // catches values that are not numbers.
    if (!(open >= 1 && open <= 24 && close >= 1 && close <= 24)) return v;
    const int o = static_cast<int>(open), c = static_cast<int>(close);
    const double p = Clamp(percent);
    // Equal hours, after fractions are cut off, mean open all day and not closed all day.
    if (o == c) return std::vector<double>(24, p);
    // Open 8, close 18 at 80 percent gives 80 for hours 8 to 17. When the close comes before the
    // open, the period runs over midnight: open 20, close 6 fills hours 20 to 23 and 0 to 5.
    for (int h = 0; h < 24; ++h) v[static_cast<size_t>(h)] = (o < c ? (h >= o && h < c) : (h < c || h >= o)) ? p : 0.0;
    // Half the value goes to the hour before opening and the hour after closing: with 8, 18 and 80
    // percent, hours 7 and 18 get 40. A close of 24 has no hour after it in the day, so the half
    // goes to hour 0. These writes must follow the loop, which sets every hour.
    v[static_cast<size_t>(o - 1)] = 0.5 * p;
    v[static_cast<size_t>(c == 24 ? 0 : c)] = 0.5 * p;
    return v;
}
