// The user FUNCTION unit: FREAD, FNATT, the interpreter (FINTL / FINTS), the
// access routines (FIACCL / FIACCS / FIMOV) and FUNCTION input and output
// (FINTIO). Every address, unit, jump target and stack position a FUNCTION
// uses is checked; a failure is an error of the run, never a crash.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/drand.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/services.h"
#include "engine/xfc.h"

namespace engine {

namespace {

using namespace fnrec;

// Both limits size fixed arrays in Machine. push and appendArg stop the FUNCTION when one is full,
// so the argument limit also caps the length of a READ or WRITE list.
constexpr int kStackSize = 256;
constexpr int kArgSize = 256;

// Schedule records of the schedule table (13 words each: name in words 1-4,
// today's day-schedule pointer in word 12).
constexpr int kScheduleRecordWords = 13;
// Offsets count from the word before the record. With the table at 1000, the third schedule has
// its base at 1000 + 13 x 2 = 1026, its name in words 1027 to 1030 and its day pointer in word
// 1038.
constexpr int kScheduleDayPointer = 12;

// The side decides how variables are fetched and stored: LOADS goes through loadsAccessAll and
// transferEntry, HVAC through FIACCS. The side in the run state is 0 while no FUNCTION is running.
constexpr int kSideLoads = 1;
constexpr int kSideHvac = 2;

constexpr std::string_view kDivisionByZero = "attempted division by ZERO";
constexpr std::string_view kNegativeBase = "X**Y with  X .lt. 0";
constexpr std::string_view kLogArgument = "ALOG or ALOG10 argument .le. 0";
constexpr std::string_view kSqrtArgument = "SQRT argument .lt. 0";
constexpr std::string_view kPwlArgument = "PWL(,) first arg must be TABLE";

// While a FUNCTION runs, interpret catches this error, lists the FUNCTION's name and line, and
// aborts the run. Code called from outside a run passes it on to its own caller.
[[noreturn]] void fail(const std::string& what) { throw FunctionError(what); }

std::string num(std::int64_t v) { return std::to_string(v); }

// Names and numbers from records go to the listing, where a control character could break the
// line. Each such byte becomes one blank, so the length stays the same.
std::string printable(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
    return s;
}

// The bases of a FUNCTION record, checked against its sizes.
struct Bases {
    // p is the index of the word before the record, so header word k is p + k. The other bases
    // follow the same rule: value slot k is valueBase + k, and instruction k is codeBase + k.
    std::int64_t p = 0;
    std::int32_t nvars = 0, codeSize = 0, textSize = 0, tableSize = 0;
    std::int64_t varBase = 0, codeBase = 0, textBase = 0, tableBase = 0, valueBase = 0, end = 0;
    // Slots 1 to nvars belong to the variable entries. A record longer than its minimum has
    // further slots that have no entry.
    std::int64_t nvalues() const { return end - valueBase; }
    std::int64_t entry(std::int64_t k) const { return varBase + kEntryWords * (k - 1); }
};

// Sizes of a record's header; "" when they fit the length, else why not.
std::string checkSizes(std::int32_t length, std::int32_t nvars, std::int32_t code, std::int32_t text,
                       std::int32_t table) {
    // Negative sizes are refused before the sum is formed, because a negative size could cancel
    // one that is too large and let the total pass.
    if (nvars < 0 || code < 0 || text < 0 || table < 0)
        return "negative size (variables " + num(nvars) + ", code " + num(code) + ", text " + num(text) +
               ", tables " + num(table) + ")";
    // The last argument asks for at least one value slot for each variable. Words beyond this
    // minimum are allowed and enlarge the value area.
    const std::int64_t need = recordLength(nvars, code, text, table, nvars);
    if (need > length)
        return "the sizes need " + num(need) + " words but the record holds " + num(length);
    return "";
}

// Bases of the record at p as the header holds them; a header that no longer
// matches its sizes is a damaged record.
Bases basesOf(const RunState& rs, std::int64_t p) {
    const auto& aa = rs.aa;
    Bases b;
    b.p = p;
    const std::int32_t length = aa.i(p + kLength);
    b.nvars = aa.i(p + kVarCount);
    b.codeSize = aa.i(p + kCodeSize);
    b.textSize = aa.i(p + kTextSize);
    b.tableSize = aa.i(p + kTableSize);
    const std::string why = checkSizes(length, b.nvars, b.codeSize, b.textSize, b.tableSize);
    // This error is a BadPointer, not a FunctionError, because the fault lies in the record and
    // not in what the FUNCTION did.
    if (!why.empty()) throw BadPointer("FUNCTION record (" + why + ")", p, 0, 0);
    b.varBase = p + kHeaderWords;
    b.codeBase = b.varBase + static_cast<std::int64_t>(kEntryWords) * b.nvars;
    b.textBase = b.codeBase + b.codeSize;
    b.tableBase = b.textBase + b.textSize;
    b.valueBase = b.tableBase + b.tableSize + kGapWords;
    // Since p is one before the record, this is the record's last word and also its last value
    // slot.
    b.end = p + length;
    // FREAD stored these bases when it placed the record. Computing them again from the sizes and
    // comparing shows whether header words were overwritten since then.
    if (aa.i(p + kVarBase) != b.varBase || aa.i(p + kCodeBase) != b.codeBase ||
        aa.i(p + kTextBase) != b.textBase || aa.i(p + kTableBase) != b.tableBase ||
        aa.i(p + kValueBase) != b.valueBase)
        throw BadPointer("FUNCTION record bases", p, 0, 0);
    return b;
}

std::string functionName(const RunState& rs, std::int64_t p) {
    return printable(rs.aa.txt(p + kName, kNameWords));
}

// ---- Work-array and record words a FUNCTION may reach --------------------

Word& workWord(RunState& rs, std::int64_t index, bool write, const Bases* running) {
    // The limit is the last word in use, not the capacity of the array, so a FUNCTION cannot reach
    // words that nobody has claimed.
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    if (index < 1 || index > top)
        fail("work-array word " + num(index) + " is outside the words in use (1 ... " + num(top) + ")");
    // Inside the FUNCTION area only the value slots of the running FUNCTION may be stored into.
    // With valueBase 500 and end 520, words 501 to 520 are open and word 500 is not. This keeps
    // code, entries and headers intact during a run. When no FUNCTION was read, areaLast lies
    // below areaFirst and the test never applies.
    if (write && index >= rs.xfc.areaFirst && index <= rs.xfc.areaLast &&
        !(running && index > running->valueBase && index <= running->end))
        fail("work-array word " + num(index) + " belongs to the FUNCTION records and cannot be stored into");
    return rs.aa.w(index);
}

FnRecordView recordView(RunState& rs, int n) {
    auto view = [](auto& block, bool writable) {
        return FnRecordView{block.data(), std::remove_reference_t<decltype(block)>::kSize, writable};
    };
    auto& s = rs.sim;
    // The flag on each case is the write permission that recordWord enforces. Numbers without a
    // case fall back to the views set by bindFunctionRecord, and an empty view means the record is
    // not available. For a number with a case, the block named here wins over a bound view.
    switch (n) {
    case kScratchB: return view(rs.xfc.scratchB, true);
    case 21: return view(s.files, false);
    case 22: return view(s.fmptr, true);
    case 23: return view(s.fptrs, false);
    case 24: return view(s.holalt, true);
    case 27: return view(rs.hrp.hrpsta, true);
    case 28: return view(s.iax, false);
    case 30: return view(s.ints, false);
    case 32: return view(s.irunpd, true);
    case 38: return view(rs.hrp.nhrshr, true);
    case 42: return view(s.report, true);
    case kScratchC: return view(rs.xfc.scratchC, true);
    case kScratchA: return view(rs.xfc.scratchA, true);
    case 51: return view(s.time, true);
    case 52: return view(s.title, true);
    case 54: return view(s.unitt, true);
    case 56: return view(s.weath, true);
    default:
        if (n >= 1 && n <= kRecords) return rs.xfc.bound[static_cast<std::size_t>(n)];
        return {};
    }
}

// Word `offset` of numbered record n (record 1: the work array).
Word& recordWord(RunState& rs, std::int32_t n, std::int64_t offset, bool write, const Bases* running) {
    if (n == kWorkArrayRecord) return workWord(rs, offset, write, running);
    // The range check has to come before kRecordNames is indexed with n.
    if (n < 1 || n > kRecords) fail("record number " + num(n) + " is not one of 1 ... " + num(kRecords));
    const FnRecordView v = recordView(rs, n);
    const std::string name(kRecordNames[static_cast<std::size_t>(n)]);
    if (!v.data) fail("record " + num(n) + " (" + name + ") is not available in this program");
    if (offset < 1 || offset > v.size)
        fail("word " + num(offset) + " is outside record " + num(n) + " (" + name + ", words 1 ... " +
             num(v.size) + ")");
    if (write && !v.writable) fail("record " + num(n) + " (" + name + ") is read-only to a FUNCTION");
    return v.data[offset - 1];
}

// Checked conversion of a REAL to an index or count.
std::int64_t toIndex(float v, const char* what) {
    // NaN, infinity and very large values are stopped here, since converting a float that does not
    // fit the integer type is undefined. The cast drops the fraction, which is why callers add a
    // small amount first: 41.995 + 0.01 becomes 42 instead of 41.
    if (!std::isfinite(v) || v > 2.0e9f || v < -2.0e9f)
        fail(std::string(what) + " " + printable(fortio::formatLine("(G0)", {v})) + " is not a usable index");
    return static_cast<std::int64_t>(v);  // toward zero
}

std::int32_t toInteger(float v) {
    // The nudge away from zero rescues results that fall just short of a whole number: 2.9999998
    // becomes 3, not 2. For values of 32 and more it is under half the spacing of REAL numbers and
    // has no effect.
    const float r = v >= 0.0f ? v + 0.000001f : v - 0.000001f;
    // 2147483648 is exact as a float and is the first value too large for the word, hence >= above
    // and < below, where the lowest integer itself still fits.
    if (!std::isfinite(r) || r >= 2147483648.0f || r < -2147483648.0f)
        fail("value " + printable(fortio::formatLine("(G0)", {v})) + " does not fit an INTEGER word");
    return static_cast<std::int32_t>(r);
}

// One transfer between a calculation word and a value.
void move(Word& calc, float& value, bool isInteger, bool load) {
    // load copies from the calculation word to the value, otherwise the copy runs the other way. A
    // REAL holds whole numbers exactly only up to 16777216, so a larger INTEGER can change when it
    // is loaded and stored back.
    if (load) {
        value = isInteger ? static_cast<float>(calc.i()) : calc.r();
    } else if (isInteger) {
        calc.setI(toInteger(value));
    } else {
        calc.setR(value);
    }
}

// ---- LOADS access ---------------------------------------------------------

// The calculation word of a kind-1 entry plus an element offset; nullptr when
// its object pointer is 0 (no current object of that kind).
Word* calculationWord(RunState& rs, std::int64_t e, std::int64_t element, bool write, const Bases* running) {
    auto& aa = rs.aa;
    const std::int32_t addressing = std::abs(aa.i(e + var::kAddressing));
    const std::int32_t number = std::abs(aa.i(e + var::kRecord));
    // The sum is formed in 64 bits, so a large element number cannot wrap round to an address that
    // passes the checks.
    const std::int64_t offset = static_cast<std::int64_t>(aa.i(e + var::kOffset)) + element;
    if (addressing == 1 || addressing == 2) return &recordWord(rs, number, offset, write, running);
    if (addressing >= addressing::kObject) {
        if (number < 1 || number > kObjectKinds)
            fail("object kind " + num(number) + " is not one of 1 ... " + num(kObjectKinds));
        const std::int32_t object = rs.sim.fmptr.i(number);
        // The address is worked out from the object that is current now. With an object at 3000,
        // offset 12 and element 2 this is word 3014; once the pointer changes, the same entry
        // refers to the new object.
        if (object == 0) return nullptr;
        return &workWord(rs, object + offset, write, running);
    }
    fail("variable addressing word " + num(addressing) + " is neither a record (1, 2) nor an object (3 or more)");
}

// Reads a value slot (k > 0) as REAL / stores into it.
float slotValue(const RunState& rs, const Bases& b, std::int64_t k) { return rs.aa.r(b.valueBase + k); }
void setSlot(RunState& rs, const Bases& b, std::int64_t k, float v) { rs.aa.setR(b.valueBase + k, v); }

// Work-array index of the schedule value of the hour (plus element) through
// a day-pointer word; 0 when the day-pointer word is not set.
std::int64_t scheduleIndex(RunState& rs, std::int64_t dayPointerWord, std::int64_t element, const Bases* running) {
    // Two steps: the given word holds the index of today's day schedule, and the hour and element
    // are added to it. A day schedule at 4100 in hour 9 gives 4109. The result is not checked
    // here; callers pass it to workWord.
    if (dayPointerWord <= 0) return 0;
    const std::int64_t day = workWord(rs, dayPointerWord, false, running).i();
    return day + rs.sim.time.i(time_::kScheduleHour) + element;
}

// Transfers entry k (value slot k, or the transfer word for k = 0) of the
// running FUNCTION; element is added to the calculation address.
void transferEntry(RunState& rs, const Bases& b, std::int64_t e, std::int64_t k, std::int64_t element, bool load,
                   bool forceInteger) {
    auto& aa = rs.aa;
    const std::int32_t kind = aa.i(e + var::kAccess);
    // The value is fetched even for a load, because a store needs it and move works on one
    // variable in both directions.
    float value = k == 0 ? rs.xfc.transfer : slotValue(rs, b, k);
    auto finish = [&]() {
        if (k == 0) rs.xfc.transfer = value;
        else setSlot(rs, b, k, value);
    };
    const bool isInteger = forceInteger || aa.i(e + var::kType) < 0;
    switch (kind) {
    case access::kCalculation: {
        Word* w = calculationWord(rs, e, element, !load, &b);
        // Without a current object nothing is transferred. On a load the slot keeps its earlier
        // value, and on a store the value is dropped.
        if (!w) return;
        move(*w, value, isInteger, load);
        finish();
        return;
    }
    case access::kObjectSchedule: {
        if (!load) return;  // a schedule reached through an object is read only
        const std::int32_t objectKind = std::abs(aa.i(e + var::kRecord));
        if (objectKind < 1 || objectKind > kObjectKinds)
            fail("object kind " + num(objectKind) + " is not one of 1 ... " + num(kObjectKinds));
        const std::int32_t object = rs.sim.fmptr.i(objectKind);
        // Unlike a calculation variable, an object schedule reads as 0 when there is no object or
        // it has no schedule.
        value = 0.0f;
        if (object != 0) {
            // The object's schedule pointer p: the word after p is the
            // schedule's day-pointer word.
            const std::int64_t q = workWord(rs, object + aa.i(e + var::kOffset), false, &b).i();
            if (q > 0) value = workWord(rs, scheduleIndex(rs, q + 1, element, &b), false, &b).r();
        }
        finish();
        return;
    }
    case access::kNamedSchedule: {
        // The offset word holds the index that FREAD found for the schedule's day-pointer word, so
        // the lookup follows the day schedule in force today.
        const std::int64_t at = scheduleIndex(rs, aa.i(e + var::kOffset), element, &b);
        if (at == 0) return;  // name not resolved at read time
        // A named schedule may also be written. The store changes the hour's value in the day
        // schedule, so anything else that uses that day schedule sees it.
        move(workWord(rs, at, !load, &b), value, isInteger, load);
        finish();
        return;
    }
    default:
        // In a pass over all entries, local kinds are simply skipped. For ELEMENT that would
        // return 0 without a word, so slot 0 makes it an error.
        if (k == 0) fail("ELEMENT needs a calculation variable as its first argument");
        return;  // local kinds
    }
}

void loadsAccessAll(RunState& rs, const Bases& b, bool load) {
    auto& aa = rs.aa;
    // Before a load the object pointers are taken afresh from the bound pointer record, at most 14
    // of them, which discards pointers a previous FUNCTION assigned. They are not copied before a
    // store, so values go back to the object that is current when the FUNCTION ends.
    if (load) {
        const FnRecordView pntrs = rs.xfc.bound[kPntrs];
        if (pntrs.data)
            for (int k = 1; k <= 14 && k <= pntrs.size; ++k) rs.sim.fmptr.w(k) = pntrs.data[k - 1];
    }
    for (std::int64_t k = 1; k <= b.nvars; ++k) {
        const std::int64_t e = b.entry(k);
        if (!load) {
            // Flags 0 and 1 mark variables that are not written back. Any other value means the
            // slot is stored into the calculation at the end of the run.
            const std::int32_t flag = aa.i(e + var::kWriteBack);
            if (flag == 0 || flag == 1) continue;
        }
        // FPTRS 21 and 22 name the slot and entry being transferred; FIACCL and fimov read them
        // from there.
        rs.sim.fptrs.setI(21, static_cast<std::int32_t>(k));
        rs.sim.fptrs.setI(22, static_cast<std::int32_t>(e));
        transferEntry(rs, b, e, k, 0, load, false);
    }
}

// ---- Units ------------------------------------------------------------------

enum class Use { WriteFormatted, ReadFormatted, WriteUnformatted, ReadUnformatted, Rewind, EndFile };

const char* useName(Use u) {
    switch (u) {
    case Use::WriteFormatted: case Use::WriteUnformatted: return "WRITE";
    case Use::ReadFormatted: case Use::ReadUnformatted: return "READ";
    case Use::Rewind: return "REWIND";
    case Use::EndFile: return "END FILE";
    }
    return "";
}

std::string projectFolder(const RunState& rs) {
    std::int32_t len = rs.sim.zqfile.i(zqfile::kProjectFolderLen);
    // The length is clamped to 0 and to the size of the text field, four characters to a word,
    // before it becomes unsigned. A negative length would otherwise turn into a huge one.
    if (len < 0) len = 0;
    if (len > 4 * zqfile::kTextWords) len = 4 * zqfile::kTextWords;
    std::string s = rs.sim.zqfile.txt(zqfile::kProjectFolder, zqfile::kTextWords).substr(0, static_cast<std::size_t>(len));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Checks that a FUNCTION may use the unit this way and connects a FUNCTION
// unit on first use. Returns false when there is nothing to do (REWIND of a
// unit never used).
bool prepareUnit(RunState& rs, int unit, Use use) {
    const int listingUnit = rs.unitOf(files::kListing);
    // The listing is tested first because it belongs to the engine and would fail the later tests.
    // Formatted output is the one use allowed on it.
    if (unit == listingUnit) {
        if (use == Use::WriteFormatted) return true;
        fail(std::string(useName(use)) + (use == Use::WriteUnformatted ? " without a FORMAT" : "") +
             " on the listing (unit " + num(unit) + ") is not allowed: a FUNCTION only writes formatted lines to it");
    }
    if (unit < kFirstOwnUnit || unit > kLastOwnUnit)
        fail(std::string(useName(use)) + " on unit " + num(unit) + " is not allowed: FUNCTIONs use units " +
             num(kFirstOwnUnit) + " ... " + num(kLastOwnUnit) + " and the listing");
    auto& own = rs.xfc.ownUnit[static_cast<std::size_t>(unit)];
    // A unit already connected by a FUNCTION is used again as it is. If it has been closed since,
    // the code below opens it again.
    if (own && rs.io.isOpen(unit)) return true;
    // Open but not marked as a FUNCTION's own means the engine opened it, and sharing it would mix
    // FUNCTION data into an engine file.
    if (rs.io.isOpen(unit))
        fail(std::string(useName(use)) + " on unit " + num(unit) + " is not allowed: the engine uses that unit");
    if (use == Use::Rewind) return false;
    const std::string folder = projectFolder(rs);
    if (folder.empty()) fail("unit " + num(unit) + " has no file: the run has no project folder");
    // No separator is put between folder and name, so the stored folder text must bring its own.
    const std::string name = folder + "fort." + num(unit);
    fortio::OpenOptions o;
    o.file = name;
    // The first use fixes the form of the file. END FILE on a unit not used before opens it as
    // formatted.
    o.form = (use == Use::WriteUnformatted || use == Use::ReadUnformatted) ? fortio::Form::Unformatted
                                                                           : fortio::Form::Formatted;
    // Reading demands an existing file, so a missing one is reported instead of being read as
    // empty. Other uses may create it.
    o.status = (use == Use::ReadFormatted || use == Use::ReadUnformatted) ? fortio::Status::Old
                                                                          : fortio::Status::Unknown;
    try {
        rs.io.open(unit, o);
    } catch (const fortio::IoError& e) {
        fail(e.what());
    }
    // Set only after the open succeeded, so a failed open does not leave the unit marked as owned.
    own = true;
    return true;
}

std::string unitText(const RunState& rs, int unit) {
    const std::string f = rs.io.fileName(unit);
    return "unit " + num(unit) + (f.empty() ? std::string() : " (" + f + ")");
}

// ---- The interpreter ----------------------------------------------------------

struct Arg {
    float value;
    // The value slot the argument came from, or 0 when it was taken from the stack. READ uses it
    // as the destination, and PWL and ELEMENT use it to find the variable's entry.
    std::int32_t operand;
};

// Runs one FUNCTION record once. Intermediate results sit on the stack, and the argument list
// collects operands for built-ins and for READ, WRITE and PRINT. Variables live in the record's
// value slots in the work array, so they outlast the Machine. The Bases are held by reference and
// must live as long as the Machine does.
class Machine {
public:
    Machine(RunState& rs, const Bases& b, int side) : rs_(rs), aa_(rs.aa), b_(b), side_(side) {}

    void run();
    // The number from the latest line instruction, 0 before the first one. interpret reads it
    // after an error to say where the FUNCTION stopped.
    std::int32_t line() const { return line_; }

private:
    void push(float v) {
        if (sp_ >= kStackSize) fail("evaluation stack overflow (" + num(kStackSize) + " values)");
        stack_[sp_++] = v;
    }
    float pop() {
        if (sp_ <= 0) fail("evaluation stack is empty");
        return stack_[--sp_];
    }
    float& top() {
        if (sp_ <= 0) fail("evaluation stack is empty");
        return stack_[sp_ - 1];
    }
    float value(std::int32_t k) {
        // The test is against all value slots, not just those with a variable entry, since code
        // may also use the slots beyond nvars.
        if (k < 1 || k > b_.nvalues())
            fail("value " + num(k) + " is outside the value area (1 ... " + num(b_.nvalues()) + ")");
        return aa_.r(b_.valueBase + k);
    }
    void setValue(std::int32_t k, float v) {
        if (k < 1 || k > b_.nvalues())
            fail("value " + num(k) + " is outside the value area (1 ... " + num(b_.nvalues()) + ")");
        aa_.setR(b_.valueBase + k, v);
    }
    // Operand 0 means the value is on the stack and is consumed; any other operand names a slot,
    // which keeps its value.
    float operandValue(std::int32_t k) { return k == 0 ? pop() : value(k); }
    void appendArg(float v, std::int32_t operand) {
        if (nargs_ >= kArgSize) fail("argument list overflow (" + num(kArgSize) + " entries)");
        args_[nargs_++] = Arg{v, operand};
    }
    void jump(std::int32_t target) {
        if (target < 1 || target > b_.codeSize)
            fail("jump to instruction " + num(target) + " outside the code (1 ... " + num(b_.codeSize) + ")");
        // run has already moved pc_ past the jump, so the target set here is the next instruction
        // executed.
        pc_ = target;
    }
    // Clears what the previous statement left behind, so that leftovers do not pile up in a loop.
    // A conditional jump has to read its condition before calling this.
    void statementStart() {
        sp_ = 0;
        nargs_ = 0;
    }
    std::string formatText(std::int32_t offset);
    void access(int mode, std::int64_t element);
    float builtin(int n);
    float power(float base, float exponent);
    void setPointer(std::int32_t k);
    void read(std::int32_t operand);
    void write(std::int32_t operand);

    RunState& rs_;
    WorkArray& aa_;
    const Bases& b_;
    int side_;
    std::array<float, kStackSize> stack_{};
    std::array<Arg, kArgSize> args_{};
    int sp_ = 0;
    int nargs_ = 0;
    std::int32_t pc_ = 1;  // next instruction, 1-based
    std::int32_t line_ = 0;
    // The unit for READ and WRITE. It starts as the listing and keeps its setting until the next
    // unit instruction.
    int unit_ = 0;
    // Set only while an integer ELEMENT built-in makes its transfer; it overrides the type in the
    // variable's entry.
    bool forceInteger_ = false;
};

std::string Machine::formatText(std::int32_t offset) {
    if (offset < 1 || offset > b_.textSize)
        fail("FORMAT text at " + num(offset) + " is outside the text area (1 ... " + num(b_.textSize) + ")");
    // The words left from the offset to the end of the text area, so the read never runs past that
    // area even when the FORMAT is not closed.
    std::int64_t words = b_.textSize - offset + 1;
    if (words > kMaxFormatWords) words = kMaxFormatWords;
    const std::string raw = aa_.txt(b_.textBase + offset, static_cast<int>(words));
    // The FORMAT text runs to the parenthesis that closes its first one.
    int depth = 0;
    // Parentheses inside quotes are text and must not be counted: (1X,'A)',F6.1) ends at its last
    // character. A doubled quote closes and reopens the string, which comes out right as well.
    char quote = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) return raw.substr(0, i + 1);
        else if (depth == 0 && c != ' ') break;
    }
    fail("FORMAT text at " + num(offset) + " does not close its parentheses");
}

void Machine::access(int mode, std::int64_t element) {
    // On the LOADS side transferEntry is called directly and not through FIACCL, because FIACCL
    // has no way to pass on forceInteger_.
    if (side_ == kSideLoads) {
        if (mode == 0) loadsAccessAll(rs_, b_, rs_.sim.fptrs.i(20) != 0);
        else
            transferEntry(rs_, b_, rs_.sim.fptrs.i(22), rs_.sim.fptrs.i(21), element, rs_.sim.fptrs.i(20) != 0,
                          forceInteger_);
    } else {
        FIACCS(rs_, mode, static_cast<std::int32_t>(element));
    }
}


float Machine::power(float base, float exponent) {
    // Whole exponents take the loop, so a negative base is allowed: (-2)**3 is -8. The size limit
    // keeps the conversion to an integer valid.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) < 2147483648.0f) {
        // Integral exponent: repeated multiplication, as REAL ** INTEGER.
        std::int64_t n = static_cast<std::int64_t>(exponent);
        const bool negative = n < 0;
        if (negative) n = -n;
        float result = 1.0f, x = base;
        // Squares x for each bit of n and multiplies in the powers whose bit is set. For exponent
        // 5, binary 101, the result is x times x to the fourth. An exponent of 0 skips the loop
        // and gives 1.
        while (n > 0) {
            if (n & 1) result *= x;
            x *= x;
            n >>= 1;
        }
        // A negative exponent is handled by inverting at the end: 2**(-2) is 1 / 4. A base of 0
        // therefore yields infinity, not an error.
        return negative ? 1.0f / result : result;
    }
    // Only fractional exponents, or those of 2147483648 and more in size, get this far; for them a
    // negative base is refused.
    if (base < 0.0f) fail(std::string(kNegativeBase));
    return std::pow(base, exponent);
}

float Machine::builtin(int n) {
    if (n < 1 || n > fn::kCount)
        fail("unknown built-in function " + num(n) + " (built-ins are 1 ... " + num(fn::kCount) + ")");
    const int need = fn::kArgs[static_cast<std::size_t>(n)];
    // Without this test the arguments, which are counted back from the end of the list, could be
    // taken from before its start.
    if (nargs_ < need)
        fail("built-in function " + num(n) + " needs " + num(need) + " arguments, the list holds " + num(nargs_));
    // Argument i (1 = written first) is the one appended i-th from the end.
    const int at = nargs_;
    auto arg = [&](int i) -> const Arg& { return args_[static_cast<std::size_t>(at - i)]; };
    const float a1 = need >= 1 ? arg(1).value : 0.0f;
    const float a2 = need >= 2 ? arg(2).value : 0.0f;
    const float a3 = need >= 3 ? arg(3).value : 0.0f;
    // The argument must be a plain variable with an entry. An expression (operand 0) or a slot
    // beyond the entries has no address to work on.
    auto entryOf = [&](const Arg& a, const char* why) -> std::int64_t {
        if (a.operand < 1 || a.operand > b_.nvars) fail(why);
        return b_.entry(a.operand);
    };
    float r = 0.0f;
    switch (n) {
    case fn::kSin: r = std::sin(a1); break;
    case fn::kCos: r = std::cos(a1); break;
    case fn::kAtan: r = std::atan(a1); break;
    case fn::kLog:
        if (a1 <= 0.0f) fail(std::string(kLogArgument));
        r = std::log(a1);
        break;
    case fn::kAbs: r = std::fabs(a1); break;
    case fn::kExp: r = std::exp(a1); break;
    case fn::kRandom: {
        auto& fptrs = rs_.sim.fptrs;
        // The seed is kept in FPTRS 18, so the sequence carries on from call to call and from one
        // FUNCTION to another until FREAD sets it to 0.5 again.
        float seed = fptrs.r(18);
        r = DRAND(seed);
        fptrs.setR(18, seed);
        break;
    }
    case fn::kSqrt:
        if (a1 < 0.0f) fail(std::string(kSqrtArgument));
        r = std::sqrt(a1);
        break;
    case fn::kLog10:
        if (a1 <= 0.0f) fail(std::string(kLogArgument));
        r = std::log10(a1);
        break;
    case fn::kMod:
        if (a2 == 0.0f) fail(std::string(kDivisionByZero));
        // The remainder takes the sign of the first argument: MOD(-7, 3) is -1.
        r = std::fmod(a1, a2);
        break;
    case fn::kMax: r = a1 > a2 ? a1 : a2; break;
    case fn::kMin: r = a1 < a2 ? a1 : a2; break;
    case fn::kPwl: {
        const Arg& t = arg(1);
        if (t.operand < 1 || t.operand > b_.nvars || aa_.i(b_.entry(t.operand) + var::kAccess) != access::kTable)
            fail(std::string(kPwlArgument));
        const std::int64_t e = b_.entry(t.operand);
        // For a table variable the type word holds where its data starts in the table area, and
        // the record word holds the number of points.
        const std::int64_t off = aa_.i(e + var::kType);
        const std::int64_t points = aa_.i(e + var::kRecord);
        // Points are stored as x, y pairs, so three points starting at 5 fill words 5 to 10, and
        // the last word is 5 + 2 x 3 - 1 = 10.
        if (off < 1 || points < 1 || off + 2 * points - 1 > b_.tableSize)
            fail("data table of " + num(points) + " points at " + num(off) + " is outside the table area (1 ... " +
                 num(b_.tableSize) + ")");
        auto X = [&](std::int64_t i) { return aa_.r(b_.tableBase + off + 2 * (i - 1)); };
        auto Y = [&](std::int64_t i) { return aa_.r(b_.tableBase + off + 2 * (i - 1) + 1); };
        // A single point is a constant. There is no second point to form a segment with.
        if (points == 1) {
            r = Y(1);
            break;
        }
        // Finds the segment whose right end is not below a2, stopping at the last one; x values
        // must be in rising order. With points (0, 0), (10, 5) and (20, 20), an input of 15 uses
        // segment 2 and gives 5 + 5 x 15 / 10 = 12.5. Outside the table the end segments are
        // extended: 25 gives 27.5 and -2 gives -1.
        std::int64_t i = 1;  // segment i .. i + 1
        while (i < points - 1 && a2 > X(i + 1)) ++i;
        const float dx = X(i + 1) - X(i);
        // Two points with the same x would divide by zero, so the left point's y is returned.
        r = dx == 0.0f ? Y(i) : Y(i) + (a2 - X(i)) * (Y(i + 1) - Y(i)) / dx;
        break;
    }
    // The small push away from zero comes before the cut, so 2.999995 counts as 3.
    case fn::kInt: r = std::trunc(a1 >= 0.0f ? a1 + 0.00001f : a1 - 0.00001f); break;
    // The added 0.01 makes up for an index computed slightly too low; the same is done for the
    // other built-ins that take an index.
    case fn::kWork: r = workWord(rs_, toIndex(a1 + 0.01f, "work-array index"), false, &b_).r(); break;
    case fn::kSetWork: {
        Word& w = workWord(rs_, toIndex(a1 + 0.01f, "work-array index"), true, &b_);
        w.setR(a2);
        r = w.r();
        break;
    }
    case fn::kIWork:
        r = static_cast<float>(workWord(rs_, toIndex(a1 + 0.01f, "work-array index"), false, &b_).i());
        break;
    case fn::kSetIWork: {
        Word& w = workWord(rs_, toIndex(a1 + 0.01f, "work-array index"), true, &b_);
        // Cuts the fraction without the nudge that toInteger applies, so 2.9999998 is stored as 2
        // here.
        const float t = std::trunc(a2);
        if (!std::isfinite(t) || t >= 2147483648.0f || t < -2147483648.0f)
            fail("value " + printable(fortio::formatLine("(G0)", {a2})) + " does not fit an INTEGER word");
        w.setI(static_cast<std::int32_t>(t));
        r = static_cast<float>(w.i());
        break;
    }
    case fn::kFreeWord:
        CKAA(rs_, toIndex(a1, "word count"));
        // The first word after those in use. workWord refuses that index until the top of the used
        // words has moved up.
        r = static_cast<float>(rs_.sim.iax.i(iax::kTop) + 1);
        break;
    case fn::kEnthalpy: r = enthalpy(a1, a2); break;
    case fn::kSpecVol: r = specificVolume(a1, a2, a3); break;
    case fn::kRelHum: r = RHFUNC(a1, a2, a3); break;
    case fn::kWetBulb: r = WBFS(a1, a2, a3); break;
    case fn::kHumRat: r = WFUNC(a1, a2, a3); break;
    case fn::kCurve: {
        // Curves are offered on the HVAC side only, and even there the callback may be unset, so
        // both are tested before the call.
        if (side_ != kSideHvac) fail(std::string(kPwlArgument));
        if (!rs_.xfc.curve) fail("performance curves are not available to this FUNCTION");
        r = rs_.xfc.curve(rs_, static_cast<std::int32_t>(toIndex(a3 + 0.1f, "curve number")), a1, a2);
        break;
    }
    case fn::kElement:
    case fn::kSetElement:
    case fn::kIElement:
    case fn::kSetIElement: {
        const std::int64_t e = entryOf(arg(1), "ELEMENT needs a calculation variable as its first argument");
        // Elements count from 0: the element is added to the variable's own offset, so 0 is the
        // variable itself.
        const std::int64_t element = toIndex(a2 + 0.01f, "element");
        const bool store = n == fn::kSetElement || n == fn::kSetIElement;
        forceInteger_ = n == fn::kIElement || n == fn::kSetIElement;
        auto& fptrs = rs_.sim.fptrs;
        // The request travels through FPTRS: 20 is the direction, 21 set to 0 selects the transfer
        // word instead of a value slot, and 22 is the entry. The FUNCTION's own slot for the
        // variable is therefore not changed by ELEMENT.
        fptrs.setI(20, store ? 0 : 1);
        fptrs.setI(21, 0);
        fptrs.setI(22, static_cast<std::int32_t>(e));
        // Preset to 0 for a read, which is then the result when the variable has no current
        // object.
        rs_.xfc.transfer = store ? a3 : 0.0f;
        // The direction flag and forceInteger_ have to be restored on failure too, otherwise a
        // later transfer would run the wrong way or with the wrong type.
        try {
            access(1, element);
        } catch (...) {
            forceInteger_ = false;
            fptrs.setI(20, 1);
            throw;
        }
        forceInteger_ = false;
        fptrs.setI(20, 1);
        // A store returns the value it was given, even if an INTEGER word kept only its whole
        // part.
        r = store ? a3 : rs_.xfc.transfer;
        break;
    }
    default: break;
    }
    // Only the arguments of this call are removed, so an outer call keeps its own. For MAX(1,
    // MIN(2, 3)) the list is 1, 2, 3; MIN takes the last two and leaves 1, and its result is
    // appended afterwards as the second argument of MAX.
    nargs_ -= need;
    return r;
}

void Machine::setPointer(std::int32_t k) {
    const float v = top();
    setValue(k, v);
    if (k > b_.nvars) fail("object-pointer assignment to value " + num(k) + ", which has no variable entry");
    // For a pointer variable the offset word holds the object kind, which is also its word in
    // FMPTR.
    const std::int32_t slot = aa_.i(b_.entry(k) + var::kOffset);
    if (slot < 1 || slot > kObjectKinds)
        fail("object-pointer variable names object kind " + num(slot) + ", not one of 1 ... " + num(kObjectKinds));
    const std::int64_t n = toIndex(v + 0.1f, "object pointer");
    // The old pointer is needed below to store values back to the object being left.
    const std::int32_t old = rs_.sim.fmptr.i(slot);
    rs_.sim.fmptr.setI(slot, static_cast<std::int32_t>(n));
    if (side_ == kSideLoads) {
        // Every variable of the current object of this kind moves with it.
        for (std::int64_t j = 1; j <= b_.nvars; ++j) {
            const std::int64_t e = b_.entry(j);
            if (aa_.i(e + var::kAccess) != access::kCalculation) continue;
            if (std::abs(aa_.i(e + var::kAddressing)) < addressing::kObject) continue;
            if (std::abs(aa_.i(e + var::kRecord)) != slot) continue;
            const std::int32_t flag = aa_.i(e + var::kWriteBack);
            rs_.sim.fptrs.setI(21, static_cast<std::int32_t>(j));
            rs_.sim.fptrs.setI(22, static_cast<std::int32_t>(e));
            // Values the FUNCTION has changed must reach the old object before the slots are
            // filled from the new one. transferEntry finds the object through FMPTR, so the old
            // pointer is put back for the store and the new one set again afterwards. An old
            // pointer of 0 means there is nothing to store to.
            if (old != 0 && flag != 0 && flag != 1) {
                rs_.sim.fmptr.setI(slot, old);
                transferEntry(rs_, b_, e, j, 0, false, false);
                rs_.sim.fmptr.setI(slot, static_cast<std::int32_t>(n));
            }
            // If the new pointer is 0, this load does nothing and the slot keeps the value of the
            // old object.
            transferEntry(rs_, b_, e, j, 0, true, false);
        }
    }
    sp_ = 0;
}

void Machine::read(std::int32_t operand) {
    // Each item needs a slot to receive its value; an expression has none.
    for (int i = 0; i < nargs_; ++i)
        if (args_[static_cast<std::size_t>(i)].operand < 1)
            fail("READ list item " + num(i + 1) + " is not a variable");
    // Values are collected here first and assigned only after the whole READ has succeeded, so a
    // failed one leaves the variables as they were.
    std::array<float, kArgSize> got{};
    if (operand == 0) {
        prepareUnit(rs_, unit_, Use::ReadUnformatted);
        try {
            // A READ without a list still moves past one record.
            if (nargs_ == 0) {
                if (!rs_.io.skipRecord(unit_)) fail("end of file on " + unitText(rs_, unit_));
            } else {
                std::vector<Word> rec;
                if (!rs_.io.readRecord(unit_, rec)) fail("end of file on " + unitText(rs_, unit_));
                // A record that is too short is an error. Extra words in a longer one are ignored.
                if (rec.size() < static_cast<std::size_t>(nargs_))
                    fail("record " + num(rs_.io.recordNumber(unit_)) + " of " + unitText(rs_, unit_) + " holds " +
                         num(static_cast<std::int64_t>(rec.size())) + " values; the READ list has " + num(nargs_));
                for (int i = 0; i < nargs_; ++i) got[static_cast<std::size_t>(i)] = rec[static_cast<std::size_t>(i)].r();
            }
        } catch (const fortio::IoError& e) {
            fail(std::string("READ on ") + e.what());
        }
    } else {
        FINTIO(rs_, 0, unit_, formatText(operand), std::span<float>(got.data(), static_cast<std::size_t>(nargs_)));
    }
    // Only the value slots change here. A calculation word behind a variable gets the new value
    // when variables are written back.
    for (int i = 0; i < nargs_; ++i) setValue(args_[static_cast<std::size_t>(i)].operand, got[static_cast<std::size_t>(i)]);
    nargs_ = 0;
}

void Machine::write(std::int32_t operand) {
    std::array<float, kArgSize> values{};
    // These values were fixed when each argument instruction ran, so a later assignment does not
    // alter what is written.
    for (int i = 0; i < nargs_; ++i) values[static_cast<std::size_t>(i)] = args_[static_cast<std::size_t>(i)].value;
    if (operand == 0) {
        prepareUnit(rs_, unit_, Use::WriteUnformatted);
        std::array<Word, kArgSize> words{};
        // Unformatted output stores each value as a REAL word, the form in which read takes them
        // back.
        for (int i = 0; i < nargs_; ++i) words[static_cast<std::size_t>(i)].setR(values[static_cast<std::size_t>(i)]);
        try {
            rs_.io.writeRecord(unit_, std::span<const Word>(words.data(), static_cast<std::size_t>(nargs_)));
        } catch (const fortio::IoError& e) {
            fail(std::string("WRITE on ") + e.what());
        }
    } else {
        FINTIO(rs_, 1, unit_, formatText(operand), std::span<float>(values.data(), static_cast<std::size_t>(nargs_)));
    }
    nargs_ = 0;
}

void Machine::run() {
    unit_ = rs_.unitOf(files::kListing);
    // The instruction limit is what ends a loop that never finishes. The exception from the
    // counter is turned into a FUNCTION error so that the listing names the FUNCTION and line.
    const std::int64_t limit = rs_.xfc.instructionLimit;
    LoopBound bound("FUNCTION instructions", limit);
    statementStart();
    for (;;) {
        try {
            bound.tick();
        } catch (const LoopBoundExceeded&) {
            fail("more than " + num(limit) + " instructions in one run (a loop that never ends?)");
        }
        // Tested before each fetch, since code without a final return or end would otherwise run
        // on into the text area.
        if (pc_ < 1 || pc_ > b_.codeSize)
            fail("ran past the end of its code (instruction " + num(pc_) + " of " + num(b_.codeSize) + ")");
        const std::int32_t w = aa_.i(b_.codeBase + pc_);
        // Advanced before the instruction is carried out, so a jump can simply overwrite it.
        ++pc_;
        const std::int32_t opcode = opcodeOf(w);
        const std::int32_t operand = operandOf(w);
        if (opcode > op::kLast) {  // conditional jump, like 23
            const float t = top();
            statementStart();
            if (t == 0.0f) jump(operand);
            continue;
        }
        switch (opcode) {
        case op::kLine:
            line_ = operand;
            statementStart();
            break;
        case op::kJumpIfZero: {
            const float t = top();
            statementStart();
            if (t == 0.0f) jump(operand);
            break;
        }
        case op::kJump:
            statementStart();
            jump(operand);
            break;
        // These opcodes are accepted and do nothing.
        case 30: case 31: case 32: case 33: case 35: case 36: break;
        case op::kEnd:
        // A normal return, after which interpret writes the variables back. Every other way out
        // skips that step.
        case op::kReturn: return;
        case op::kStop: {
            const std::string text = "0**** FUNCTION **** STOP **** AT FUNCTION=" + functionName(rs_, b_.p) +
                                     " LINE=" + fortio::editI(line_, 5);
            listing(rs_, text);
            rs_.setStatus(wctrl::kErrors);
            // This is not a FunctionError, so interpret passes it on without the error lines, and
            // no variables are written back.
            throw RunAborted("FUNCTION STOP");
        }
        case op::kPrint: {
            std::array<float, kArgSize> values{};
            for (int i = 0; i < nargs_; ++i) values[static_cast<std::size_t>(i)] = args_[static_cast<std::size_t>(i)].value;
            // PRINT goes to the listing whatever unit was selected for READ and WRITE.
            FINTIO(rs_, 1, rs_.unitOf(files::kListing), formatText(operand),
                   std::span<float>(values.data(), static_cast<std::size_t>(nargs_)));
            nargs_ = 0;
            break;
        }
        case op::kRead: read(operand); break;
        case op::kWrite: write(operand); break;
        case op::kEndFile:
            // The operand is the unit itself; the unit selected for READ and WRITE is neither used
            // nor changed.
            if (prepareUnit(rs_, operand, Use::EndFile)) {
                try {
                    rs_.io.endfile(operand);
                } catch (const fortio::IoError& e) {
                    fail(std::string("END FILE on ") + e.what());
                }
            }
            break;
        case op::kRewind:
            if (prepareUnit(rs_, operand, Use::Rewind)) {
                try {
                    rs_.io.rewind(operand);
                } catch (const fortio::IoError& e) {
                    fail(std::string("REWIND on ") + e.what());
                }
            }
            break;
        case op::kUnit: {
            const int listingUnit = rs_.unitOf(files::kListing);
            // Only the number is checked here. The file is opened at the first READ, WRITE or END
            // FILE on it.
            if (operand != listingUnit && (operand < kFirstOwnUnit || operand > kLastOwnUnit))
                fail("unit " + num(operand) + " is not one a FUNCTION may use (units " + num(kFirstOwnUnit) +
                     " ... " + num(kLastOwnUnit) + " and the listing)");
            unit_ = operand;
            break;
        }
        case op::kCall:
            // A positive operand only begins a new statement. Zero or a negative one calls
            // built-in number -operand, so -3 calls built-in 3, and 0 is refused as unknown.
            if (operand > 0) {
                statementStart();
                break;
            }
            {
                const float r = builtin(-operand);
                push(r);
            }
            break;
        case op::kNeg: push(-operandValue(operand)); break;
        case op::kNot: push(operandValue(operand) == 0.0f ? 1.0f : 0.0f); break;
        case op::kPush: push(operandValue(operand)); break;
        case op::kAssign: {
            if (operand < 1) fail("assignment to value 0");
            setValue(operand, top());
            sp_ = 0;  // the stack is emptied; the argument list stays
            break;
        }
        case op::kArg: {
            const float v = operandValue(operand);
            // The operand is kept beside the value, because READ, PWL and ELEMENT need to know
            // which variable was meant.
            appendArg(v, operand);
            break;
        }
        case op::kSetPointer:
            if (operand < 1) fail("object-pointer assignment to value 0");
            setPointer(operand);
            break;
        default: {
            // 1-16 (and 0 or below: add): T = T op V.
            const float v = operandValue(operand);
            // The operand is fetched first: when it comes from the stack, it is popped and the
            // value below it becomes T. With 6 and 2 on the stack, subtraction gives 6 - 2 = 4 and
            // the reversed form gives 2 - 6 = -4. The result replaces T in place, and comparisons
            // leave 1 or 0.
            float& t = top();
            switch (opcode) {
            case op::kSub: t = t - v; break;
            case op::kMul: t = t * v; break;
            case op::kDiv:
                if (v == 0.0f) fail(std::string(kDivisionByZero));
                t = t / v;
                break;
            case op::kRevSub: t = v - t; break;
            case op::kRevDiv:
                // In the reversed division T is the divisor, so T is the value tested.
                if (t == 0.0f) fail(std::string(kDivisionByZero));
                t = v / t;
                break;
            case op::kPow: t = power(t, v); break;
            case op::kRevPow: t = power(v, t); break;
            case op::kEq: t = t == v ? 1.0f : 0.0f; break;
            case op::kNe: t = t != v ? 1.0f : 0.0f; break;
            case op::kGt: t = t > v ? 1.0f : 0.0f; break;
            case op::kGe: t = t >= v ? 1.0f : 0.0f; break;
            case op::kLt: t = t < v ? 1.0f : 0.0f; break;
            case op::kLe: t = t <= v ? 1.0f : 0.0f; break;
            case op::kOr: t = (t != 0.0f || v != 0.0f) ? 1.0f : 0.0f; break;
            case op::kAnd: t = (t != 0.0f && v != 0.0f) ? 1.0f : 0.0f; break;
            default: t = t + v; break;  // 1, and 0 or below
            }
            break;
        }
        }
    }
}

// Runs the FUNCTION at fp on one side.
void interpret(RunState& rs, std::int32_t fp, float hook, int side) {
    auto& x = rs.xfc;
    // Only pointers that FREAD registered are accepted. Any other number would have arbitrary
    // words decoded as a FUNCTION.
    bool known = false;
    for (std::int32_t f : x.functions)
        if (f == fp) known = true;
    if (!known) throw BadPointer("FUNCTION pointer", fp, 0, 0);
    const Bases b = basesOf(rs, fp);
    auto& fptrs = rs.sim.fptrs;
    // Publishes the bases of this record in the same words of FPTRS, where FIACCL and fimov look
    // for the running FUNCTION.
    for (int k = kTableBase; k <= kValueBase; ++k) fptrs.w(k) = rs.aa.w(fp + k);
    fptrs.setR(19, hook);
    x.side = side;
    // Created outside the try block so that the handlers can still ask for the line reached.
    Machine m(rs, b, side);
    try {
        // FPTRS 20 is the direction of transfers: 1 loads into the value slots and 0 stores back.
        // The order is load, run, store, and the flag returns to 1 at the end because built-ins
        // and later runs expect it.
        fptrs.setI(20, 1);
        if (side == kSideLoads) loadsAccessAll(rs, b, true);
        else FIACCS(rs, 0, 0);
        m.run();
        fptrs.setI(20, 0);
        if (side == kSideLoads) loadsAccessAll(rs, b, false);
        else FIACCS(rs, 0, 0);
        fptrs.setI(20, 1);
        x.side = 0;
    } catch (const FunctionError& e) {
        // Each handler resets the side and the direction flag before doing anything else, so the
        // shared state is the same after a failure as after a normal run.
        x.side = 0;
        fptrs.setI(20, 1);
        listing(rs, " *** FUNCTION ERROR ***  " + std::string(e.what()));
        listing(rs, "  in function=" + functionName(rs, fp) + "  line=" + fortio::editI(m.line(), 5) + " ***");
        MESSAGEBOX(rs, "Errors in executing a FUNCTION - ABORTING", "FINT Errors");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("FUNCTION error");
    } catch (const BadPointer& e) {
        x.side = 0;
        fptrs.setI(20, 1);
        listing(rs, " *** FUNCTION ERROR ***  bad address: " + std::string(e.what()));
        listing(rs, "  in function=" + functionName(rs, fp) + "  line=" + fortio::editI(m.line(), 5) + " ***");
        MESSAGEBOX(rs, "Errors in executing a FUNCTION - ABORTING", "FINT Errors");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("FUNCTION error");
    } catch (...) {
        x.side = 0;
        fptrs.setI(20, 1);
        throw;
    }
}

// A damaged FUNCTION block of the standard file: message, status 1, unwind.
[[noreturn]] void damaged(RunState& rs, int unit, std::int32_t count, const std::string& why) {
    // The message gives both the position of the FUNCTION in the file and the record number of the
    // unit, so the damaged place can be found.
    MSGSIM(rs, -1);
    const std::string file = rs.io.fileName(unit);
    messageLine(rs, "FUNCTION record " + num(count) + " of the standard file" +
                        (file.empty() ? std::string() : " " + file) + " (record " + num(rs.io.recordNumber(unit)) +
                        ") is damaged: " + why);
    rs.setStatus(wctrl::kErrors);
    throw RunAborted("damaged FUNCTION record");
}

}  // namespace

void FREAD(RunState& rs, std::int64_t scheduleTable, std::int32_t nsched) {
    auto& x = rs.xfc;
    auto& fptrs = rs.sim.fptrs;
    auto& aa = rs.aa;
    // Reads FUNCTION records until a length below 1 ends them. Each is placed on top of the words
    // in use, its sizes are checked, its bases are worked out for that place, and the schedules it
    // names are looked up. The schedule table must already be in the work array.
    const int unit = rs.unitOf(files::kStandard);
    // Pointers from an earlier read are dropped, so interpret no longer accepts them.
    x.functions.clear();
    std::int32_t count = 0;
    fptrs.setR(18, 0.5f);
    std::int32_t top = rs.sim.iax.i(iax::kTop);
    fptrs.setI(16, top);
    x.areaFirst = static_cast<std::int64_t>(top) + 1;
    // With areaLast one below areaFirst the protected area is empty until the first record is in.
    x.areaLast = top;
    LoopBound bound("FUNCTION records", 1'000'000);
    for (;;) {
        bound.tick();
        Word head[2];
        READN(rs, unit, head, 2);
        const std::int32_t length = head[1].i();
        if (length < 1) break;
        ++count;
        // Checked before any space is taken, so a wrong length cannot claim or overrun the work
        // array.
        if (length < kHeaderWords || length > aa.capacity())
            damaged(rs, unit, count, "length " + num(length) + " words");
        std::int32_t ip = rs.sim.iax.i(iax::kTop);
        // The top before the space is claimed is the word before the record, which is why the
        // record is read in from p + 1.
        const std::int32_t p = ip;
        GETBUF(rs, length, ip);
        READN(rs, unit, aa.span(static_cast<std::int64_t>(p) + 1, length), length);
        // The length is stored twice, before the record and in its header. The two must agree
        // before any other size in the header is used.
        if (aa.i(p + kLength) != length)
            damaged(rs, unit, count, "its word 5 says " + num(aa.i(p + kLength)) + " words, the record holds " + num(length));
        const std::int32_t nvars = aa.i(p + kVarCount), code = aa.i(p + kCodeSize), text = aa.i(p + kTextSize),
                           table = aa.i(p + kTableSize);
        const std::string why = checkSizes(length, nvars, code, text, table);
        if (!why.empty()) damaged(rs, unit, count, why);
        const std::int32_t varBase = p + kHeaderWords;
        const std::int32_t codeBase = varBase + kEntryWords * nvars;
        const std::int32_t textBase = codeBase + code;
        const std::int32_t tableBase = textBase + text;
        // The bases are absolute positions in the work array and depend on where this record
        // landed. With p at 5000 and a header of 15 words, varBase is 5015. basesOf later compares
        // against these words.
        aa.setI(p + kTableBase, tableBase);
        aa.setI(p + kVarBase, varBase);
        aa.setI(p + kCodeBase, codeBase);
        aa.setI(p + kTextBase, textBase);
        aa.setI(p + kValueBase, tableBase + table + kGapWords);
        for (int k = 1; k <= kHeaderWords; ++k) fptrs.w(k) = aa.w(p + k);
        // Schedules named in the FUNCTION: the index of their day-pointer word.
        for (std::int32_t k = 1; k <= nvars; ++k) {
            const std::int64_t e = varBase + static_cast<std::int64_t>(kEntryWords) * (k - 1);
            if (aa.i(e + var::kAccess) != access::kNamedSchedule) continue;
            // For a named schedule the type word holds the place of the name in the text area. The
            // name takes four words, so the last of them, off + 3, must still be inside.
            const std::int32_t off = aa.i(e + var::kType);
            if (off < 1 || off + 3 > text)
                damaged(rs, unit, count, "variable " + num(k) + " names a schedule at " + num(off) +
                                             ", outside the text area (1 ... " + num(text) + ")");
            const Word* name = aa.span(textBase + off, 4);
            bool found = false;
            for (std::int32_t n = 1; n <= nsched && !found; ++n) {
                const std::int64_t rec = scheduleTable + static_cast<std::int64_t>(kScheduleRecordWords) * (n - 1);
                const Word* sname = aa.span(rec + 1, 4);
                // All four words are compared bit for bit, so case and trailing blanks matter. The
                // search stops at the first match.
                if (std::memcmp(sname, name, 4 * sizeof(Word)) == 0) {
                    // Stores where the day pointer is kept and not its present value, because
                    // today's day schedule can change after this read.
                    aa.setI(e + var::kOffset, static_cast<std::int32_t>(rec + kScheduleDayPointer));
                    found = true;
                }
            }
            // An unknown schedule gives a message but does not stop the read. The offset word
            // stays as it was in the file; if it is 0 or less, transferEntry skips the variable.
            if (!found) MSGSIM(rs, 20, aa.span(p + kName, 4), name);
        }
        x.functions.push_back(p);
        // Extends the area protected by workWord over the record just accepted.
        x.areaLast = static_cast<std::int64_t>(p) + length;
    }
    fptrs.setI(17, count);
}

std::int32_t FNATT(RunState& rs, const Word* name) {
    // Returns 0 when no FUNCTION is meant. The reserved words count only if the second word is
    // blank, so a name such as NONESUCH is still searched for.
    if (name[0].bits == 0) return 0;
    const std::string first = name[0].txt();
    if (name[1].txt() == "    " && (first == "NONE" || first == "NULL" || first == "NO  ")) return 0;
    for (std::int32_t p : rs.xfc.functions)
        if (std::memcmp(rs.aa.span(static_cast<std::int64_t>(p) + kName, 4), name, 4 * sizeof(Word)) == 0) return p;
    // A name that is not found is reported and then treated as no FUNCTION.
    MSGSIM(rs, 21, name);
    return 0;
}

void FINTL(RunState& rs, std::int32_t fp, float hook) { interpret(rs, fp, hook, kSideLoads); }
void FINTS(RunState& rs, std::int32_t fp, float hook) { interpret(rs, fp, hook, kSideHvac); }

void FIACCL(RunState& rs, std::int32_t mode, std::int32_t element) {
    auto& fptrs = rs.sim.fptrs;
    // The running FUNCTION's bases are in FPTRS 9-15; the record starts 15
    // words before its variable table.
    const std::int64_t p = static_cast<std::int64_t>(fptrs.i(kVarBase)) - kHeaderWords;
    const Bases b = basesOf(rs, p);
    const bool load = fptrs.i(20) != 0;
    // Mode 0 transfers all variables; any other mode transfers only the slot and entry named in
    // FPTRS 21 and 22, with the element added to the address.
    if (mode == 0) loadsAccessAll(rs, b, load);
    else transferEntry(rs, b, fptrs.i(22), fptrs.i(21), element, load, false);
}

void FIACCS(RunState& rs, std::int32_t mode, std::int32_t element) {
    (void)mode;
    rs.xfc.fiaccsScratch = static_cast<float>(element);
}

namespace {
void fimov(RunState& rs, Word& calc) {
    auto& fptrs = rs.sim.fptrs;
    const bool load = fptrs.i(20) != 0;
    const std::int32_t k = fptrs.i(21);
    const std::int64_t e = fptrs.i(22);
    const bool isInteger = rs.aa.i(e + var::kType) < 0;
    // Slot 0 stands for the transfer word, which is how ELEMENT moves a value without touching a
    // variable's slot.
    if (k == 0) {
        move(calc, rs.xfc.transfer, isInteger, load);
        return;
    }
    const std::int64_t p = static_cast<std::int64_t>(fptrs.i(kVarBase)) - kHeaderWords;
    const Bases b = basesOf(rs, p);
    // The slot number comes from a shared word that other code can set, so it is checked before it
    // is used as an address.
    if (k < 1 || k > b.nvalues()) throw BadPointer("FIMOV value slot", k, 1, b.nvalues());
    float v = slotValue(rs, b, k);
    move(calc, v, isInteger, load);
    // On a store v has not changed, so this puts back the same value; on a load it keeps the new
    // one.
    setSlot(rs, b, k, v);
}
}  // namespace

// Both names do the same work, since direction, slot and entry all come from FPTRS.
void FIMOV(RunState& rs, Word& calc) { fimov(rs, calc); }
void FIMOVS(RunState& rs, Word& calc) { fimov(rs, calc); }

void FINTIO(RunState& rs, int direction, int unit, std::string_view format, std::span<float> values) {
    if (format.size() > static_cast<std::size_t>(4 * kMaxFormatWords))
        fail("FORMAT text longer than " + num(kMaxFormatWords) + " words");
    const Use use = direction == 0 ? Use::ReadFormatted : Use::WriteFormatted;
    // For formatted use prepareUnit either returns true or throws, so its result need not be
    // tested.
    prepareUnit(rs, unit, use);
    try {
        // Inside the try block because a FORMAT that cannot be parsed is reported as an error of
        // the FUNCTION too.
        const fortio::Format& f = rs.io.format(format);
        if (direction == 0) {
            std::vector<fortio::InItem> items;
            items.reserve(values.size());
            // The items point into the caller's span, so the read fills it directly. After a
            // failure it may be partly filled, which is why Machine::read passes a temporary
            // array.
            for (float& v : values) items.emplace_back(&v);
            if (!rs.io.read(unit, f, items)) fail("end of file on " + unitText(rs, unit));
        } else {
            std::vector<fortio::OutItem> items;
            items.reserve(values.size());
            for (float v : values) items.emplace_back(v);
            rs.io.write(unit, f, items);
        }
    } catch (const fortio::FormatError& e) {
        fail(std::string(direction == 0 ? "READ" : "WRITE") + " on " + unitText(rs, unit) + ": " + e.what());
    } catch (const fortio::IoError& e) {
        fail(std::string(direction == 0 ? "READ on " : "WRITE on ") + e.what());
    }
}

void bindFunctionRecord(RunState& rs, int n, Word* data, int size, bool writable) {
    if (n < 1 || n > kRecords) throw BadPointer("FUNCTION record number", n, 1, kRecords);
    // Keeps the pointer and does not copy the words, so the data must stay in place as long as
    // FUNCTIONs may run. Binding the same number again replaces the earlier view.
    rs.xfc.bound[static_cast<std::size_t>(n)] = FnRecordView{data, size, writable};
}

std::string_view functionRecordName(int n) {
    if (n < 1 || n > kRecords) return "";
    return kRecordNames[static_cast<std::size_t>(n)];
}

}  // namespace engine
