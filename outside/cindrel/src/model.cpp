// The building model: construction from the dictionary, components, values,
// defaults, parameters, library links, the modification list and the errors.
#include "cindrel/model.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "keyfile_limits.h"
#include "keyloom/keyloom.h"
#include "name_lookups.h"
#include "keyloom/records.h"

namespace cindrel {
namespace {

// Symbol type given to the record of a deleted component. It lies outside 1 to 99, the types that
// name components, so LiveName, ListTakesComponent and RemoveDependencies turn such a symbol away,
// and ComponentDeletedInTables asks for exactly this type as proof of the deletion.
constexpr std::int32_t kDeletedSymbolType = 1000000;
// Upper bound on the references set aside for one command, whatever occurrence count the
// dictionary gives. Build sizes the reference and symbol tables from these numbers.
constexpr int kMaxReferencesPerCommand = 1000000;
constexpr int kTextWords = 8;                      // 32 characters
constexpr int kReferenceListCapacity = 20000;
constexpr int kParameterCapacity = 4096;
constexpr int kLinkCapacity = 3000;
// Counted in words, not pairs: SetHourlyTypes stores two words per entry, so the table takes 128
// pairs.
constexpr int kHourlyTypeCapacity = 256;
// 192 * 1024 * 1024 words of 4 bytes are 768 MB of address space. The size counts towards the
// 32-bit offset limit that Build checks, so raising it can make a large dictionary fail there.
constexpr std::int64_t kDataWords = 192LL * 1024 * 1024;  // reserved; opened in steps
constexpr std::int64_t kDataStep = 1LL * 1024 * 1024;     // 4 MB
// All commands' default tables together; the compiled dictionary needs well
// under a megaword.
constexpr std::int64_t kDefaultTableWords = 16LL * 1024 * 1024;

// Value words hold floats, symbol indexes and marks in the same 32-bit cells. Copying the bytes
// keeps the exact pattern, which the comparisons with the reserved values rely on.
std::int32_t FloatBits(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
float BitsFloat(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Fills the whole field with blanks first and then copies at most `width` characters, so a longer
// text is cut and no NUL is written. "ZONE" in a field of 16 gives four letters and twelve blanks;
// readers take the blanks off again through fieldLength.
void PutText(char* field, int width, const std::string& text) {
    std::memset(field, ' ', static_cast<size_t>(width));
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(width)));
}

// The types above 10 in these three groups are lists, whose values sit in a block of their own;
// those up to 10 keep their values in the component's block. Type 11, for example, is numeric and
// a list, and type 4 is a text that is not one.
bool IsNumericType(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }
bool IsSymbolType(int t) { return t == 2 || t == 3 || t == 8 || t == 10 || t == 12 || t == 13 || t == 18 || t == 20; }
bool IsTextType(int t) { return t == 4 || t == 14; }
// True for a value that was given in some way (by a user, a library or a link). Status 0 and the
// four default statuses of IsDefaultStatus are left out, so RangeCheck passes over defaults and
// CheckComponents does not accept one for a required keyword.
bool IsDefinedStatus(int s) { return (s >= 3 && s <= 6) || (s >= 9 && s <= 15); }
// Even statuses from 2 to 14 mark a value that comes from an expression. In such a slot the
// expression word holds an id into expressions_ and the value word holds the last result, or the
// unevaluated mark.
bool IsExprStatus(int s) { return s > 0 && s % 2 == 0 && s <= 14; }
bool IsDefaultStatus(int s) { return s == 1 || s == 2 || s == 7 || s == 8; }

// The reset request is recognised both as a float's bits and as a plain integer, because callers
// of Store hand over numbers and symbol indexes through the same untyped pointer.
bool IsResetWord(std::int32_t w) { return w == FloatBits(kResetValue) || w == -99999; }

std::string StripCR(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// A constant default or expression: the whole text (braces allowed) is one number.
bool ConstantValue(const std::string& text, float& v) {
    // Blanks are trimmed outside the braces and again inside them, so " { 12.5 } " is read as
    // 12.5. A text that is empty after this, such as "{}", is no number.
    std::string t = text;
    auto trim = [](std::string& x) {
        size_t a = x.find_first_not_of(" \t\r\n");
        size_t b = x.find_last_not_of(" \t\r\n");
        x = a == std::string::npos ? "" : x.substr(a, b - a + 1);
    };
    trim(t);
    if (t.size() >= 2 && t.front() == '{' && t.back() == '}') {
        t = t.substr(1, t.size() - 2);
        trim(t);
    }
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtof(t.c_str(), &end);
    // strtof stops at the first character it cannot use, so "12 ft" leaves `end` before the end of
    // the text and fails. The finite test turns away "inf", "nan" and numbers too large for a
    // float, which strtof itself accepts.
    return end != nullptr && *end == 0 && std::isfinite(v);
}

std::unique_ptr<Model>& Current() {
    static std::unique_ptr<Model> current;
    return current;
}
std::string& ExtoraIni() {
    static std::string ini;
    return ini;
}

}  // namespace

CindrelExtoraInitHook& ExtoraInitHookSlot() {
    static CindrelExtoraInitHook hook = nullptr;
    return hook;
}

// These floats stand in value words in place of a real value and say why there is none. A kind
// outside the four gives 0.0, which is an ordinary value and not a mark.
float ReservedValue(int kind) {
    switch (kind) {
    case kReservedRequired: return -99998.0f;
    case kReservedNotInUse: return -100000.0f;
    case kReservedUndefined: return -100001.0f;
    case kReservedUnevaluated: return -100002.0f;
    default: return 0.0f;
    }
}

// Compares bit patterns, so just the float forms count as marks: the integer -100000 in a symbol
// word is not recognised. Returns 0 for an ordinary word, which lets callers write `!= 0` for
// "holds no value".
int ReservedKindOf(std::int32_t word) {
    for (int k = 1; k <= 4; ++k)
        if (word == FloatBits(ReservedValue(k))) return k;
    return 0;
}

// Where one value lives.
struct Model::Slot {
    // `keyword` is the one that really holds the value: Locate may have moved the caller's keyword
    // to the same place in the component's own set. Code that looks up the type, the length or the
    // TYPE keyword after Locate has to use this one.
    int command = 0, set = 1, keyword = 0, element = 0, type = 0;
    std::int32_t status = 0, value = 0, list = 0, expr = 0;  // data indexes
};

void ForgetEvaluator(const Model* model);  // evaluate.cpp

namespace {

// The storage of the last model that went, kept for the next copy of a model
// of the same size: reading many inputs one after another (each into a copy
// of one empty model) then reuses the pages it already has instead of the
// system clearing fresh ones for every copy and taking them back after.
struct SpareArena {
    unsigned char* arena = nullptr;
    size_t bytes = 0;  // the whole reservation
    size_t open = 0;   // the part open for reading and writing
};
std::mutex& SpareLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: models may go at exit
    return *lock;
}
SpareArena& Spare() {
    static SpareArena* spare = new SpareArena;
    return *spare;
}
// Storage opened beyond this, or holding more pages than this in memory,
// is handed back rather than kept (a large project's model that went keeps
// no memory for later).
constexpr size_t kSpareMostOpen = size_t(64) << 20;
// Measured in pages actually in memory, not in opened size, since a model may have opened far more
// than it ever wrote.
constexpr size_t kSpareMostResident = size_t(8) << 20;

// Takes over the reservation: it either becomes the spare or is unmapped here, and the caller must
// not touch it afterwards. At most one spare exists, so a newer one pushes the older one out.
void KeepSpare(unsigned char* arena, size_t bytes, size_t open) {
    constexpr size_t kPage = 4096;
    std::vector<unsigned char> resident((open + kPage - 1) / kPage);
    size_t held = 0;
    // If the resident pages cannot be counted, the count is set just above the limit, so the
    // storage goes back to the system instead of being kept with an unknown cost. mincore reports
    // residence in the lowest bit of each page's byte.
    if (open > bytes || (open > 0 && ::mincore(arena, open, resident.data()) != 0)) held = kSpareMostResident + 1;
    for (unsigned char r : resident) held += (r & 1) ? kPage : 0;
    if (held > kSpareMostResident) {
        ::munmap(arena, bytes);
        return;
    }
    SpareArena old;
    {
        // Only the exchange happens under the lock. The storage pushed out is unmapped after the
        // lock is released, so another thread copying or dropping a model does not wait for the
        // system call.
        std::lock_guard<std::mutex> hold(SpareLock());
        old = Spare();
        Spare() = SpareArena{arena, bytes, open};
    }
    if (old.arena != nullptr) ::munmap(old.arena, old.bytes);
}

// The spare storage of that size, made what a fresh reservation with
// [0, open) opened would be: every page that holds anything cleared, the
// part beyond `open` closed and handed back. Null when there is none (or it
// cannot be made so; it is then handed back).
unsigned char* TakeSpare(size_t bytes, size_t open) {
    SpareArena s;
    {
        std::lock_guard<std::mutex> hold(SpareLock());
        // The total size must be equal, not merely large enough, because the header offsets copied
        // in later and the final munmap both assume the model's own layout. Taking the spare
        // empties the slot under the same lock, so two copies made at once cannot receive one
        // block.
        if (Spare().arena == nullptr || Spare().bytes != bytes) return nullptr;
        s = Spare();
        Spare() = SpareArena{};
    }
    auto fail = [&] {
        ::munmap(s.arena, s.bytes);
        return nullptr;
    };
    // A spare opened further than needed gets its surplus dropped first, so those pages read as
    // zeros when OpenData opens them again, and then closed, so an access beyond the opened end
    // faults as it does in a new reservation. A spare opened less far is opened up to `open`.
    if (s.open > open) {
        if (::madvise(s.arena + open, s.open - open, MADV_DONTNEED) != 0 ||
            ::mprotect(s.arena + open, s.open - open, PROT_NONE) != 0)
            return fail();
    } else if (s.open < open && ::mprotect(s.arena + s.open, open - s.open, PROT_READ | PROT_WRITE) != 0) {
        return fail();
    }
    // Only pages in memory can hold anything (the others read as zeros).
    constexpr size_t kPage = 4096;
    // Only the part that was open before and stays open can hold old contents: what lay beyond
    // s.open had no access, and what lies beyond `open` has just been dropped.
    const size_t common = std::min(s.open, open);
    std::vector<unsigned char> resident((common + kPage - 1) / kPage);
    if (common > 0 && ::mincore(s.arena, common, resident.data()) != 0) return fail();
    static const unsigned char kZeros[kPage] = {};
    for (size_t k = 0; k < resident.size(); ++k) {
        if ((resident[k] & 1) == 0) continue;
        unsigned char* page = s.arena + k * kPage;
        const size_t n = std::min(kPage, common - k * kPage);
        // Comparing first keeps a page that is already zero from being written, so it is not made
        // dirty for nothing. The last page may be partial, hence `n`.
        if (std::memcmp(page, kZeros, n) != 0) std::memset(page, 0, n);
    }
    return s.arena;
}

}  // namespace

// A model takes its evaluator with it, so reading many models one after
// another does not collect evaluators of models long gone.
Model::~Model() {
    ForgetEvaluator(this);
    if (arena_ == nullptr) return;
    // The open part runs from the start of the arena over the tables to the end of the opened data
    // words, 4 bytes each. Copy works out the same number, and both need openWords_ to match what
    // mprotect really opened.
    const size_t open = static_cast<size_t>(reinterpret_cast<const unsigned char*>(tables().data()) - arena_) +
                        static_cast<size_t>(openWords_) * 4;
    if (open <= kSpareMostOpen)
        KeepSpare(arena_, arenaBytes_, open);
    else
        ::munmap(arena_, arenaBytes_);
}

namespace {

// The kinds a report block may report: the fixed group of its VARIABLE-TYPE
// symbols, then the commands whose components have hourly series, each with
// the report-block type of its series.
void SetDictionaryHourlyTypes(Model& m) {
    // Flat pairs: a dictionary symbol type followed by a report-block type, the form
    // SetHourlyTypes takes. A command or keyword the loaded dictionary lacks is passed over, so a
    // smaller dictionary gives a shorter table and no error.
    std::vector<int> pairs;
    const int block = m.CommandIndex("REPORT-BLOCK");
    const int kw = block > 0 ? m.KeywordIndex(block, "VARIABLE-TYPE") : 0;
    // The VARIABLE-TYPE keyword carries an enumeration type (100 or more), not a component type,
    // and its pair has report-block type 0, which sets it apart from the command kinds below.
    if (kw > 0 && m.tables().keyword(kw).symbolType >= 100) pairs.insert(pairs.end(), {m.tables().keyword(kw).symbolType, 0});
    static const std::pair<const char*, int> kKinds[] = {
        {"SPACE", 70},        {"EXTERIOR-WALL", 20},   {"WINDOW", 50},     {"DOOR", 55},
        {"SYSTEM", 10},       {"ZONE", 19},            {"PUMP", 61},       {"CIRCULATION-LOOP", 62},
        {"CHILLER", 63},      {"BOILER", 64},          {"DW-HEATER", 65},  {"HEAT-REJECTION", 66},
        {"EQUIP-CTRL", 67},   {"ELEC-METER", 85},      {"FUEL-METER", 86}, {"STEAM-METER", 87},
        {"CHW-METER", 88},    {"REFG-SYSTEM", 92},
    };
    // Component name types lie between 1 and 99. With a dictionary that gives SPACE the type 7,
    // this adds the pair (7, 70).
    for (const auto& [name, blockType] : kKinds) {
        const int c = m.CommandIndex(name);
        const int type = c > 0 ? m.tables().command(c).symbolType : 0;
        if (type > 0 && type < 100) pairs.insert(pairs.end(), {type, blockType});
    }
    m.SetHourlyTypes(pairs);
}

}  // namespace

// Loads the keyword file into keyloom's shared dictionary, then reads the limits from the same
// file, then builds. FromDictionary reads the dictionary that is loaded at that moment, so nothing
// may load another one in between. Returns null on failure, with the reason in `error` if the
// caller passed one.
std::unique_ptr<Model> Model::Create(const std::string& keywordFile, std::string* error, const std::string& cachePath,
                                     const std::string& version) {
    std::string message;
    if (!LoadVetraKeyFile(keywordFile.c_str(), version.c_str(), cachePath.empty() ? nullptr : cachePath.c_str())) {
        message = keyloom::LastLoadMessage();
        if (message.empty()) message = keywordFile + ": the keyword file could not be loaded";
        if (error) *error = message;
        return nullptr;
    }
    std::vector<detail::KeywordLimits> limits;
    if (!detail::ReadKeywordLimits(keywordFile, limits, message)) {
        if (message.empty()) message = keywordFile + ": the keyword limits do not match the loaded dictionary";
        if (error) *error = message;
        return nullptr;
    }
    return FromDictionary(keywordFile, limits, error);
}

// The same three steps as Create for a keyword file already in memory. `name` serves the messages,
// and both readers get the same bytes, so the dictionary and the limits come from one source.
std::unique_ptr<Model> Model::CreateFromBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                              std::string* error) {
    std::string message;
    if (!keyloom::LoadVetraKeyBytes(name, bytes)) {
        message = keyloom::LastLoadMessage();
        if (message.empty()) message = name + ": the keyword file could not be loaded";
        if (error) *error = message;
        return nullptr;
    }
    std::vector<detail::KeywordLimits> limits;
    if (!detail::ReadKeywordLimits(name, bytes, limits, message)) {
        if (message.empty()) message = name + ": the keyword limits do not match the loaded dictionary";
        if (error) *error = message;
        return nullptr;
    }
    return FromDictionary(name, limits, error);
}

std::unique_ptr<Model> Model::FromDictionary(const std::string& keywordFile,
                                             const std::vector<detail::KeywordLimits>& limits, std::string* error) {
    // The limits are matched to the keywords purely by position, number k - 1 to keyword k. With
    // unequal counts each later keyword could take a neighbour's limits, so nothing is built.
    if (static_cast<int>(limits.size()) != keyloom::Keywords().GetSize()) {
        if (error) *error = keywordFile + ": the keyword limits do not match the loaded dictionary";
        return nullptr;
    }
    std::unique_ptr<Model> m(new Model());
    m->nameLookups_ = std::make_shared<NameLookups>();
    std::string buildError;
    if (!m->Build(&buildError)) {
        if (error) *error = keywordFile + ": " + buildError;
        return nullptr;
    }
    // Build fills the keyword records but leaves the flags, limits and default word alone. They
    // have to be in place before the default tables below are worked out, since those depend on
    // the flags and the default word.
    Tables t = m->tables();
    for (int k = 1; k <= m->numKeywords_; ++k) {
        KeywordRecord& r = t.keyword(k);
        const detail::KeywordLimits& l = limits[static_cast<size_t>(k - 1)];
        r.flags = l.flags;
        r.minimum = l.minimum;
        r.maximum = l.maximum;
        r.defaultWord = l.defaultWord;
    }
    // Default tables from the dictionary.
    for (int c = 1; c <= m->numCommands_; ++c) {
        CommandRecord& cr = t.command(c);
        for (int s = 1; s <= cr.numSets; ++s) {
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                int k = cr.firstKeyword + (s - 1) * cr.keywordsPerSet + j;
                KeywordRecord& kr = t.keyword(k);
                int slots = m->KeywordSlots(k);
                for (int e = 0; e < slots; ++e) {
                    // Value row of set s. Build sets defaultStart to the table's first word plus
                    // 2, and the 2 comes off again here. With a table at 100, a distance of 10 and
                    // offset 3 in set 1, the index is 102 + 30 + 3 - 2 = 133; the status is one
                    // row back at 123 and the expression id two rows back at 113. The same formula
                    // recurs in the default methods below and must stay the same in each.
                    std::int32_t idx = cr.defaultStart + (4 * (s - 1) + 3) * cr.valueDistance + kr.dataOffset + e - 2;
                    std::int32_t* v = m->WordAt(idx);
                    std::int32_t* st = m->WordAt(idx - cr.valueDistance);
                    if (kr.flags & 8) {
                        *v = FloatBits(ReservedValue(kReservedRequired));
                        *st = 0;
                    } else if ((kr.flags & 4) && IsNumericType(kr.type) && !m->IsList(k)) {
                        *v = kr.defaultWord;
                        *st = kStatusDefault;
                    } else if ((kr.flags & 4) && IsSymbolType(kr.type) && !m->IsList(k)) {
                        // The keyword file gives the symbol's value, while value words hold symbol
                        // indexes, so the default is translated once here. If no symbol has that
                        // value the slot becomes undefined with status 0, as if the keyword had no
                        // default.
                        int sym = m->SymbolByValueAndType(kr.defaultWord, kr.symbolType);
                        *v = sym > 0 ? sym : FloatBits(ReservedValue(kReservedUndefined));
                        *st = sym > 0 ? kStatusDefault : 0;
                    } else if (IsTextType(kr.type)) {
                        *v = 0x20202020;
                        *st = 0;
                    } else {
                        *v = FloatBits(ReservedValue(kReservedUndefined));
                        *st = 0;
                    }
                }
            }
        }
    }
    SetDictionaryHourlyTypes(*m);
    if (error) error->clear();
    return m;
}

std::unique_ptr<Model> Model::Copy() const {
    if (arena_ == nullptr) return nullptr;
    // The number of bytes open for access. The copy is opened equally far because it takes over
    // openWords_ and the allocator's limit word unchanged, and both must describe its own mapping.
    const size_t used = static_cast<size_t>(reinterpret_cast<const unsigned char*>(tables().data()) - arena_) +
                        static_cast<size_t>(openWords_) * 4;
    unsigned char* arena = TakeSpare(arenaBytes_, used);
    const bool fresh = arena == nullptr;
    if (fresh) {
        void* p = ::mmap(nullptr, arenaBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        arena = static_cast<unsigned char*>(p);
        if (::mprotect(arena, used, PROT_READ | PROT_WRITE) != 0) {
            ::munmap(arena, arenaBytes_);
            return nullptr;
        }
    }
    // Fresh pages read as zeros, so only the tables in use are copied: the
    // symbol records up to the count in use, the data words up to the
    // allocator's next free word, and of the reference records the pages that
    // hold anything. The reserved capacity behind them (tens of megabytes for
    // the system dictionary) costs nothing.
    auto word = [&](int offset) {
        std::int32_t v;
        std::memcpy(&v, arena_ + offset, 4);
        return static_cast<size_t>(std::max<std::int32_t>(v, 0));
    };
    const size_t symbolsAt = word(kHdrSymbols), referencesAt = word(kHdrReferences);
    const size_t libraryAt = word(kHdrLibraryTable), dataAt = word(kHdrDataBase);
    // One record more than the count in use, held back by the start of the references so that a
    // full symbol table does not run over into them. A symbol count of 10 copies up to 64 * 11
    // bytes past the start of the symbols.
    const size_t symbolsEnd =
        std::min(referencesAt, symbolsAt + 64 * (static_cast<size_t>(std::max(0, tables().symbolCounts()[0])) + 1));
    // The allocator's first word is the next free data index, so words 0 to that index less one
    // are in use. With 1000 as the next free index, 4000 bytes are copied.
    const size_t dataEnd =
        std::min(used, dataAt + 4 * static_cast<size_t>(std::max(0, tables().listAllocator()[0])));
    // The pages written below are made in one go rather than one fault each
    // (where the system cannot, they fault in as they are written); spare
    // storage has most of them already.
#ifdef MADV_POPULATE_WRITE
    auto populate = [&](size_t from, size_t to) {
        if (!fresh) return;
        from = from / 4096 * 4096;
        if (to > from) ::madvise(arena + from, to - from, MADV_POPULATE_WRITE);
    };
    populate(0, symbolsEnd);
    populate(libraryAt, dataEnd);
#else
    (void)fresh;
#endif
    // One copy takes the header, commands, counts, marker, keywords and symbols, because Build
    // lays them down in this order ahead of the references. Moving a table in Build means changing
    // the ranges copied here as well.
    std::memcpy(arena, arena_, symbolsEnd);
    constexpr size_t kPage = 4096;
    static const unsigned char kZeros[kPage] = {};
    // The reference area is sized for the full capacity of each command and is mostly zeros. A
    // page of zeros is passed over, which is right because the target already reads as zeros
    // there, fresh or spare.
    for (size_t at = referencesAt; at < libraryAt; at += kPage) {
        const size_t n = std::min(kPage, libraryAt - at);
        if (std::memcmp(arena_ + at, kZeros, n) != 0) std::memcpy(arena + at, arena_ + at, n);
    }
    // Everything between the library table and the data words: parameters, allocator, hourly
    // types, links and link counters. They are small enough to copy whole.
    std::memcpy(arena + libraryAt, arena_ + libraryAt, dataAt - libraryAt);
    std::memcpy(arena + dataAt, arena_ + dataAt, dataEnd - dataAt);
    std::unique_ptr<Model> m;
    // Until arena_ is set below, no object owns the new mapping. If copying the members throws, it
    // has to be unmapped here or it would be lost.
    try {
        m.reset(new Model(*this));
    } catch (...) {
        ::munmap(arena, arenaBytes_);
        throw;
    }
    m->arena_ = arena;
    // The copy starts without the evaluator and the geometry hook of its source. InstallModel
    // gives it the default geometry hook; until an evaluator is attached, EvaluateSlot can work
    // out constant expressions and nothing more.
    m->hook_ = nullptr;
    m->geometryHook_ = nullptr;
    return m;
}

// No check of the index. Index 0 means "none" throughout the model, so callers test for it before
// they follow a stored index.
std::int32_t* Model::WordAt(std::int32_t index) const { return tables().data() + index; }

// The data words are reserved without access and opened in steps as they are
// used, so an unused reservation costs nothing even where memory is not
// overcommitted. The allocator's limit word is always the opened end, with
// room behind the next free word for allocations made through the table.
bool Model::OpenData(std::int64_t words) {
    // Rounds up to whole steps and stops at the reservation: 1 word opens 1,048,576 words, and
    // 1,048,577 words open two steps. Steps are multiples of the page size, which mprotect needs.
    // A request beyond the reservation is cut to it and can still return true, so Allocate checks
    // the total itself.
    std::int64_t want = std::min<std::int64_t>(kDataWords, (words + kDataStep - 1) / kDataStep * kDataStep);
    if (want <= openWords_) return true;
    unsigned char* from = reinterpret_cast<unsigned char*>(tables().data() + openWords_);
    if (::mprotect(from, static_cast<size_t>(want - openWords_) * 4, PROT_READ | PROT_WRITE) != 0) return false;
    openWords_ = want;
    tables().listAllocator()[1] = static_cast<std::int32_t>(openWords_);
    return true;
}

// Takes words off the front of the free space and returns their first index, or -1 when they do
// not fit. With the next free index at 1, asking for 42 words returns 1 and leaves 43. Blocks are
// not handed back one by one; a list or geometry record that is replaced stays where it was.
std::int32_t Model::Allocate(std::int32_t words) {
    std::int32_t* a = tables().listAllocator();
    if (words < 0 || static_cast<std::int64_t>(a[0]) + words > kDataWords) return -1;
    // Asks for half a step more than needed, which keeps room behind the next free word. If the
    // system refuses to open more, the request still succeeds as long as it fits into what is open
    // already.
    if (!OpenData(static_cast<std::int64_t>(a[0]) + words + kDataStep / 2)) {
        if (static_cast<std::int64_t>(a[0]) + words > a[1]) return -1;
    }
    std::int32_t at = a[0];
    a[0] += words;
    return at;
}

bool Model::IsList(int keyword) const { return tables().keyword(keyword).type > 10; }

// Words a keyword takes in each row of a block. A list takes one, because its values live
// elsewhere; a text takes eight per value; a value count of 0 counts as 1. So a type 4 keyword
// with 2 values takes 16 words and a number with none takes 1.
int Model::KeywordSlots(int keyword) const {
    const KeywordRecord& k = tables().keyword(keyword);
    if (k.type > 10) return 1;
    int n = std::max(1, static_cast<int>(k.numValues));
    return k.type == 4 ? n * kTextWords : n;
}

// Turns the loaded dictionary into the model's own tables: it sizes and reserves the arena, writes
// the header offsets, then fills symbols, keywords and commands in that order. Default tables are
// allocated but left empty; FromDictionary fills them once the limits are known. On failure it
// returns false with the reason, and the model must not be used.
bool Model::Build(std::string* error) {
    const CVetraComArray& coms = keyloom::Commands();
    const CVetraKeyArray& keys = keyloom::Keywords();
    const CVetraSymArray& syms = keyloom::Symbols();
    numCommands_ = coms.GetSize();
    numKeywords_ = keys.GetSize();
    numDictSymbols_ = syms.GetSize();

    // Starts one below the first reference so that, after the capacities are added, it is the
    // highest reference number itself and not a count.
    std::int64_t refs = kFirstReference - 1;
    std::vector<int> caps(static_cast<size_t>(numCommands_) + 1, 0);
    for (int c = 1; c <= numCommands_; ++c) {
        int occ = coms[c - 1].m_occurrences;
        // Commands with zero or negative occurrences get no references of their own; a negative
        // number points to another command, see MainCommand. PARAMETER gets none either, because
        // parameters have a table of their own.
        caps[static_cast<size_t>(c)] = (occ > 0 && coms[c - 1].m_name != "PARAMETER") ? std::min(occ, kMaxReferencesPerCommand) : 0;
        refs += caps[static_cast<size_t>(c)];
    }
    referenceCapacity_ = static_cast<int>(refs);
    // Symbol records are not reused: NewSymbol counts up and a deleted component leaves its record
    // behind. The table therefore has room for four symbols per possible component, plus 4096, on
    // top of the dictionary's.
    symbolCapacity_ = numDictSymbols_ + static_cast<int>(4 * (refs - kFirstReference + 1)) + 4096;
    parameterCapacity_ = kParameterCapacity;
    linkCapacity_ = kLinkCapacity;

    // Lay out the arena.
    std::int64_t at = kHeaderSize;
    // Hands out the current offset and moves on by the size rounded up to 16 bytes, so an 8-byte
    // table takes 16 and a 68-byte one takes 80. This keeps the tables aligned for the record
    // types laid over them.
    auto place = [&](std::int64_t bytes) {
        std::int64_t here = at;
        at += (bytes + 15) / 16 * 16;
        return here;
    };
    // The order of these calls is relied on elsewhere: Copy copies ranges between the offsets of
    // symbols, references, library table and data, and the data words must come last because they
    // grow at the end.
    std::int64_t oCommands = place(96LL * std::max(1, numCommands_));
    std::int64_t oCounts = place(8);
    std::int64_t oMarker = place(4);
    std::int64_t oKeywords = place(64LL * std::max(1, numKeywords_));
    std::int64_t oSymbols = place(64LL * symbolCapacity_);
    std::int64_t oRefs = place(20LL * referenceCapacity_);
    std::int64_t oLibrary = place(4LL * kLibraryTableWords + 64);
    std::int64_t oParams = place(4 + 68LL * parameterCapacity_ + 4);
    std::int64_t oAlloc = place(8);
    std::int64_t oHourlyN = place(4);
    std::int64_t oHourly = place(4LL * kHourlyTypeCapacity);
    std::int64_t oLinks = place(40LL * linkCapacity_);
    std::int64_t oLinkCounters = place(8);
    at = (at + 4095) / 4096 * 4096;  // the data words open by whole pages
    std::int64_t oData = place(4 * kDataWords);
    // The header keeps its offsets in 32-bit words, so the end of the whole arena, the data
    // reservation included, must stay within INT32_MAX.
    if (at > INT32_MAX) {
        if (error) *error = "the dictionary needs more model storage than 32-bit offsets address";
        return false;
    }
    arenaBytes_ = static_cast<size_t>(at);
    void* p = ::mmap(nullptr, arenaBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
        if (error) *error = "cannot reserve the model's storage";
        return false;
    }
    arena_ = static_cast<unsigned char*>(p);
    // Opens the tables up to the start of the data words. The data part stays closed and is opened
    // in steps by OpenData, which can run only after the header and the allocator words below are
    // set, since it finds them through tables().
    if (::mprotect(arena_, static_cast<size_t>(oData), PROT_READ | PROT_WRITE) != 0) {
        if (error) *error = "cannot open the model's tables";
        return false;
    }
    auto put = [&](int field, std::int64_t v) {
        std::int32_t w = static_cast<std::int32_t>(v);
        std::memcpy(arena_ + field, &w, 4);
    };
    std::memcpy(arena_, "CINDREL MODEL 1", 15);
    put(kHdrNumCommands, numCommands_);
    put(kHdrCommands, oCommands);
    put(kHdrSymbolCounts, oCounts);
    put(kHdrDataBase, oData);
    put(kHdrRequiredMarker, oMarker);
    put(kHdrSymbols, oSymbols);
    put(kHdrKeywords, oKeywords);
    put(kHdrReferences, oRefs);
    put(kHdrNumKeywords, numKeywords_);
    put(kHdrNumReferences, referenceCapacity_);
    put(kHdrLibraryTable, oLibrary);
    put(kHdrParameters, oParams);
    put(kHdrListAllocator, oAlloc);
    put(kHdrNumHourlyTypes, oHourlyN);
    put(kHdrHourlyTypes, oHourly);
    put(kHdrLinks, oLinks);
    put(kHdrLinkCounters, oLinkCounters);
    Tables t = tables();
    *reinterpret_cast<float*>(arena_ + oMarker) = ReservedValue(kReservedRequired);
    t.listAllocator()[0] = 1;  // data index 0 stays unused, so 0 means "none"
    if (!OpenData(kDataStep)) {
        if (error) *error = "cannot open the model's data words";
        return false;
    }
    t.linkCounters()[1] = linkCapacity_;
    // Unused parameter records are blank, not zero, so their text fields read as empty padded
    // fields.
    std::memset(arena_ + oParams + 4, ' ', static_cast<size_t>(68LL * parameterCapacity_ + 4));

    // Symbols of the dictionary come first. Their look-ups never change
    // after this, so a model's copies share them.
    auto enumSymbols = std::make_shared<std::map<std::pair<int, std::string>, int>>();
    auto enumByValue = std::make_shared<std::map<std::pair<int, int>, int>>();
    for (int s = 1; s <= numDictSymbols_; ++s) {
        SymbolRecord& r = t.symbol(s);
        PutText(r.name, 32, syms[s - 1].m_name);
        r.symbolType = syms[s - 1].m_symbolType;
        r.value = syms[s - 1].m_value;
        (*enumSymbols)[{r.symbolType, syms[s - 1].m_name}] = s;
        // `emplace` keeps the first symbol for a repeated value, while the assignment for names
        // lets the last of equal names win. SymbolByValueAndType and EnumSymbol answer
        // accordingly.
        enumByValue->emplace(std::make_pair(r.symbolType, r.value), s);  // the first of equal values
    }
    enumSymbols_ = std::move(enumSymbols);
    enumByValue_ = std::move(enumByValue);
    t.symbolCounts()[0] = numDictSymbols_;
    t.symbolCounts()[1] = symbolCapacity_;

    // Keywords.
    keywordSet_.assign(static_cast<size_t>(numKeywords_) + 1, 0);
    keywordSlots_.assign(static_cast<size_t>(numKeywords_) + 1, 0);
    for (int k = 1; k <= numKeywords_; ++k) {
        const CVetraKey& src = keys[k - 1];
        // Checked before the count is used, since it is multiplied into slot counts, offsets and
        // table sizes below.
        if (src.m_numValues < 0 || src.m_numValues > keyloom::kMaxKeywordValues) {
            if (error)
                *error = "keyword " + std::to_string(k) + " (" + src.m_name + ") has a value count of " +
                         std::to_string(src.m_numValues) + "; it must be 0 to " +
                         std::to_string(keyloom::kMaxKeywordValues);
            return false;
        }
        KeywordRecord& r = t.keyword(k);
        PutText(r.name, 16, src.m_name);
        PutText(r.abbreviation, 8, src.m_abbreviation);
        r.unitsIndex = src.m_unitsIndex;
        r.type = src.m_type;
        r.numValues = src.m_numValues;
        // For the text type the field holds the width of one value in words instead of a symbol
        // type. Code that reads symbolType must look at the type first.
        r.symbolType = src.m_type == 4 ? kTextWords : src.m_symbolType;
    }

    // Commands: layout of keyword data, reference ranges and default tables.
    commonCount_.assign(static_cast<size_t>(numCommands_) + 1, 0);
    for (int c = 1; c <= numCommands_; ++c)
        if (coms[c - 1].m_name == "PARAMETER") parameterCommand_ = c;
    // Each command owns one unbroken range of reference numbers, laid end to end. If the first
    // reference is r and the first command may have 100 components, the next command starts at r +
    // 100. That is why a reference alone tells the command, and why deleting in one command does
    // not touch another's numbers.
    std::int64_t nextRef = kFirstReference;
    std::int64_t defaultWords = 0;
    for (int c = 1; c <= numCommands_; ++c) {
        const CVetraCom& src = coms[c - 1];
        CommandRecord& r = t.command(c);
        PutText(r.name, 16, src.m_name);
        PutText(r.abbreviation, 8, src.m_abbreviation);
        r.number = c;
        r.firstKeyword = src.m_firstKeyword;
        r.keywordsPerSet = src.m_keywordsPerSet;
        r.symbolType = src.m_symbolType;
        r.occurrences = src.m_occurrences;
        r.classId = src.m_class;
        r.parentClass = src.m_parentClass;
        r.keywordSetCode = src.m_keywordSetCode;
        r.numSets = std::max(1, src.NumKeywordSets());
        r.referenceCapacity = caps[static_cast<size_t>(c)];
        r.firstReference = static_cast<std::int32_t>(nextRef);
        nextRef += r.referenceCapacity;
        r.statusStart = kCompStatusStart;
        std::int64_t widest = 0;
        // A command's keyword sets lie inside the keyword array; a set without
        // keywords is repeated no more often than there are keywords.
        bool ok = r.firstKeyword >= 1 && r.keywordsPerSet >= 0 &&
                  static_cast<std::int64_t>(r.firstKeyword) + static_cast<std::int64_t>(r.numSets) * r.keywordsPerSet - 1 <=
                      numKeywords_ &&
                  r.numSets <= std::max(1, numKeywords_);
        // A command whose sets would reach outside the keyword array keeps its record but loses
        // its keywords, so the loops over sets and keywords below stay within the array.
        if (!ok) {
            r.keywordsPerSet = 0;
            r.numSets = 1;
        }
        for (int s = 1; s <= r.numSets; ++s) {
            // Every set starts at offset 0 again, so the sets lie over each other in a component's
            // block and one is in force at a time. Sets that need 12 and 30 words give a row
            // length of 30.
            std::int64_t offset = 0;
            for (int j = 0; j < r.keywordsPerSet; ++j) {
                int k = r.firstKeyword + (s - 1) * r.keywordsPerSet + j;
                KeywordRecord& kr = t.keyword(k);
                // The offset is held down to a value that fits 32 bits. A command that really
                // reaches it is refused by the size check below, so the shortened offset is not
                // used for addressing.
                kr.dataOffset = static_cast<std::int32_t>(std::min<std::int64_t>(offset, kDefaultTableWords));
                kr.command = c;
                keywordSet_[static_cast<size_t>(k)] = s;
                keywordSlots_[static_cast<size_t>(k)] = KeywordSlots(k);
                offset += KeywordSlots(k);
            }
            widest = std::max(widest, offset);
        }
        // Counts the leading keywords that carry the same name in each set. With sets A, B, C and
        // A, B, D the count is 2: Locate may move A and B between the sets, but not C or D.
        int common = 0;
        if (r.numSets > 1) {
            for (int j = 0; j < r.keywordsPerSet; ++j) {
                bool same = true;
                for (int s = 2; s <= r.numSets && same; ++s)
                    same = std::memcmp(t.keyword(r.firstKeyword + j).name,
                                       t.keyword(r.firstKeyword + (s - 1) * r.keywordsPerSet + j).name, 16) == 0;
                if (!same) break;
                common = j + 1;
            }
        } else {
            common = r.keywordsPerSet;
        }
        commonCount_[static_cast<size_t>(c)] = common;
        // The default table holds four rows (status, value, list, expression)
        // of the widest set's words per set; its size bounds every index the
        // model later forms from a keyword's offset.
        const std::int64_t distance = std::max<std::int64_t>(1, widest);
        // The two extra words match the 2 added to the table's first index for defaultStart. Four
        // rows of 30 words for 2 sets need 2 + 4 * 2 * 30 = 242 words. The size is held in 64 bits
        // and checked before it is narrowed for Allocate.
        const std::int64_t tableWords = 2 + 4 * static_cast<std::int64_t>(r.numSets) * distance;
        defaultWords += tableWords;
        if (tableWords > kDefaultTableWords || defaultWords > kDefaultTableWords) {
            if (error)
                *error = "command " + std::to_string(c) + " (" + src.m_name + ") needs default tables of " +
                         std::to_string(tableWords) + " words (" + std::to_string(r.numSets) + " keyword sets of " +
                         std::to_string(distance) + " value words); the dictionary's tables may hold at most " +
                         std::to_string(kDefaultTableWords);
            return false;
        }
        r.valueDistance = static_cast<std::int32_t>(distance);
        // A component's block is its own leading words followed by four rows of valueDistance
        // words: status, value, list and expression. This row order differs from the one in the
        // default tables, where the value row is the last of a set.
        r.blockWords = r.statusStart + 4 * r.valueDistance;
        std::int32_t table = Allocate(static_cast<std::int32_t>(tableWords));
        if (table < 0) {
            if (error) *error = "the dictionary's default tables do not fit the model's storage";
            return false;
        }
        r.defaultStart = table + 2;
    }
    return true;
}

// ---------------------------------------------------------------- dictionary

namespace {

// Whether the blank-padded field of `width` characters holds `name` (the
// field's trailing blanks and anything after a NUL left out), without
// making a string of it: the writer looks keywords up by name thousands of
// times a run.
std::size_t fieldLength(const char* p, int width) {
    // Cuts at the first NUL, then takes trailing blanks off, so a field is read alike whether it
    // was padded with blanks or ended by a NUL. A field of blanks has length 0.
    int n = 0;
    while (n < width && p[n] != 0) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return static_cast<std::size_t>(n);
}

bool fieldIs(const char* p, int width, const std::string& name) {
    // A field that matches a name has the name's first character first: most
    // candidates of a look-up differ there, before their length is counted.
    if (!name.empty() && (width < 1 || p[0] != name[0])) return false;
    const std::size_t n = fieldLength(p, width);
    return n == name.size() && name.compare(0, n, p, n) == 0;
}

}  // namespace

// Compares the full name, upper and lower case being different, and returns the 1-based number of
// the first match, or 0. Abbreviations are not tried.
int Model::CommandIndex(const std::string& name) const {
    Tables t = tables();
    for (int c = 1; c <= numCommands_; ++c)
        if (fieldIs(t.command(c).name, 16, name)) return c;
    return 0;
}

std::string Model::Trimmed(const char* p, int width) const { return std::string(p, fieldLength(p, width)); }

// The same keyword name has a different number in each set, so callers that have a component
// should pass its ComponentSet. A set outside the command's range gives 0, the answer for "not
// found".
int Model::KeywordIndex(int command, const std::string& name, int set) const {
    if (!ValidCommand(command)) return 0;
    Tables t = tables();
    const CommandRecord& c = t.command(command);
    if (set < 1 || set > c.numSets) return 0;
    for (int j = 0; j < c.keywordsPerSet; ++j) {
        int k = c.firstKeyword + (set - 1) * c.keywordsPerSet + j;
        if (fieldIs(t.keyword(k).name, 16, name)) return k;
    }
    return 0;
}

int Model::KeywordCommand(int keyword) const { return ValidKeyword(keyword) ? tables().keyword(keyword).command : 0; }
int Model::KeywordSet(int keyword) const { return ValidKeyword(keyword) ? keywordSet_[static_cast<size_t>(keyword)] : 0; }

// A command with a single set has nothing to switch, so it gives 0 even if it has a keyword called
// TYPE. The keyword returned is the one of set 1.
int Model::TypeKeyword(int command) const {
    if (!ValidCommand(command) || tables().command(command).numSets < 2) return 0;
    return KeywordIndex(command, "TYPE", 1);
}

// Keeps the position within the set and changes the set. With 10 keywords per set from number 100
// on, keyword 123 has position 3 and becomes 103 in set 1. It does not check that the two keywords
// have the same name; commonCount_ says how far that holds.
int Model::ShiftKeywordToSet(int command, int keyword, int set) const {
    if (!ValidCommand(command) || KeywordCommand(keyword) != command) return 0;
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets || c.keywordsPerSet <= 0) return 0;
    int pos = (keyword - c.firstKeyword) % c.keywordsPerSet;
    return c.firstKeyword + (set - 1) * c.keywordsPerSet + pos;
}

// A negative occurrence count names the command that holds the components: -12 sends every use to
// command 12. Other valid commands answer themselves, and an invalid number gives 0.
int Model::MainCommand(int command) const {
    if (!ValidCommand(command)) return 0;
    int occ = tables().command(command).occurrences;
    if (occ < 0 && ValidCommand(-occ)) return -occ;
    return command;
}

// With a type of 0 or less any type will do, and the match with the lowest type comes first
// because the map is ordered by type. This path walks the whole map, so callers that know the type
// should pass it.
int Model::EnumSymbol(int symbolType, const std::string& name) const {
    if (!enumSymbols_) return 0;
    if (symbolType <= 0) {
        for (const auto& [key, index] : *enumSymbols_)
            if (key.second == name) return index;
        return 0;
    }
    auto it = enumSymbols_->find({symbolType, name});
    return it == enumSymbols_->end() ? 0 : it->second;
}

// Decides whether an enumerated symbol type also takes component names. The dictionary allows this
// with an entry made of a star and the command's name: a component of ZONE is accepted where the
// type has the symbol "*ZONE". The component is traced through its main command.
bool Model::ListTakesComponent(int symbolType, int symbol) const {
    Tables t = tables();
    if (symbolType < 100 || symbol < 1 || symbol > t.symbolCounts()[0]) return false;
    const SymbolRecord& s = t.symbol(symbol);
    if (s.symbolType < 1 || s.symbolType > 99) return false;
    const int c = MainCommand(CommandOfReference(s.value));
    if (c == 0) return false;
    std::string name(t.command(c).name, 16);
    name.erase(name.find_last_not_of(' ') + 1);
    return EnumSymbol(symbolType, "*" + name) > 0;
}

// Types 1 to 99 are component names, whose value is a reference number that moves when components
// are deleted, so they are looked up in the reference table. Other types come from the fixed
// dictionary map.
int Model::SymbolByValueAndType(int value, int symbolType) const {
    Tables t = tables();
    if (symbolType <= 99 && symbolType > 0) {
        // Component names: the value is the reference.
        int c = CommandOfReference(value);
        if (c > 0 && t.command(c).symbolType == symbolType) return t.reference(value).symbol;
        return 0;
    }
    if (!enumByValue_) return 0;
    auto it = enumByValue_->find({symbolType, value});
    return it == enumByValue_->end() ? 0 : it->second;
}

// ---------------------------------------------------------------- components

int Model::CommandOfReference(int reference) const {
    // The gate for nearly all component methods: it returns 0 unless the reference lies within the
    // components its command has now. A number past the last component, such as one kept from
    // before a deletion, fails on numComponents even if a record with a command remains there.
    if (reference < kFirstReference || reference > referenceCapacity_) return 0;
    Tables t = tables();
    int c = t.reference(reference).command;
    if (!ValidCommand(c)) return 0;
    const CommandRecord& cr = t.command(c);
    if (reference >= cr.firstReference + cr.numComponents) return 0;
    return c;
}

// The block stores the set counted from 0 and the methods count from 1. Returns 0 for an invalid
// reference, so the result must be checked before it goes into a keyword number.
int Model::ComponentSet(int reference) const {
    int c = CommandOfReference(reference);
    if (c == 0) return 0;
    return *WordAt(tables().reference(reference).dataStart + kCompSet) + 1;
}

// Takes the next record, clears it and fills it, so links from an earlier use cannot remain.
// Returns 0 when the table is full. For a component, `value` and `reference` both hold its
// reference and must move together, as DeleteComponent does.
int Model::NewSymbol(const std::string& name, int type, int value, int command, int reference) {
    Tables t = tables();
    std::int32_t* counts = t.symbolCounts();
    if (counts[0] >= symbolCapacity_) return 0;
    int s = ++counts[0];
    SymbolRecord& r = t.symbol(s);
    std::memset(&r, 0, sizeof r);
    PutText(r.name, 32, name);
    r.symbolType = type;
    r.value = value;
    r.command = command;
    r.reference = reference;
    return s;
}

// Checks the command, capacity, name and parent before any storage is taken, then fills the
// reference record and the defaults. A failure records an error with its own code and returns 0,
// and the component count goes up only after block and symbol both exist.
int Model::CreateComponent(int command, const std::string& name, int parent) {
    int asked = command;
    command = MainCommand(command);
    if (!ValidCommand(command)) {
        AddError(1, 101, asked, 0, 0, 0, "Unknown command " + std::to_string(asked) + ".");
        return 0;
    }
    Tables t = tables();
    CommandRecord& c = t.command(command);
    std::string cname = Trimmed(c.name, 16);
    if (c.numComponents >= c.referenceCapacity) {
        AddError(1, 102, command, 0, 0, 0,
                 "No more " + cname + " components can be created (at most " + std::to_string(c.referenceCapacity) + ").");
        return 0;
    }
    // Commands with a symbol type have named components, and a name must be unique over the whole
    // model, not just within the command. Components of other commands get symbol 0 and the name
    // passed in is not kept.
    if (c.symbolType > 0) {
        if (name.empty() || name.size() > 32) {
            AddError(1, 103, command, 0, 0, 0, "A " + cname + " needs a name of 1 to 32 characters.");
            return 0;
        }
        if (LiveName(name) != 0) {
            AddError(1, 104, command, 0, 0, 0, "The name '" + name + "' is already used by another component.");
            return 0;
        }
    }
    // A parent fits if its command has the class this command asks for. Without one given, the
    // active component of the first command of that class is used, so creating components in input
    // order attaches each to the latest active parent.
    if (parent != 0) {
        int pc = CommandOfReference(parent);
        if (pc == 0 || c.parentClass <= 0 || t.command(pc).classId != c.parentClass) {
            AddError(1, 105, command, 0, 0, 0, "'" + name + "': the parent given cannot hold a " + cname + ".");
            return 0;
        }
    } else if (c.parentClass > 0) {
        // The active component of a parent command holds the new one.
        for (int pc = 1; pc <= numCommands_ && parent == 0; ++pc)
            if (t.command(pc).classId == c.parentClass && t.command(pc).activeReference > 0) parent = t.command(pc).activeReference;
        if (parent == 0) {
            AddError(1, 106, command, 0, 0, 0, "'" + name + "': a " + cname + " needs a parent component and none exists.");
            return 0;
        }
    }
    std::int32_t block = Allocate(c.blockWords);
    if (block < 0) {
        AddError(1, 107, command, 0, 0, 0, "The model's storage is full.");
        return 0;
    }
    // Components fill their range without gaps, so the next free reference is the first plus the
    // count. DeleteComponent closes the gap it makes to keep this true.
    int ref = c.firstReference + c.numComponents;
    int sym = 0;
    if (c.symbolType > 0) {
        // The symbol's value is the component's reference; that is how a name or a symbolic value
        // leads back to the component.
        sym = NewSymbol(name, c.symbolType, ref, command, ref);
        if (sym == 0) {
            AddError(1, 107, command, 0, 0, 0, "The model's symbol table is full.");
            return 0;
        }
        names_[name] = sym;
    }
    ReferenceRecord& r = t.reference(ref);
    r.symbol = sym;
    r.dataStart = block;
    r.like = 0;
    r.parent = parent;
    r.command = command;
    ++c.numComponents;
    FillDefaults(ref);
    // The first component of a command becomes its active one; later ones leave the choice alone
    // until SetActive.
    if (c.activeReference <= 0) c.activeReference = ref;
    // Required inputs pending when a required keyword has no value yet.
    for (int j = 0; j < c.keywordsPerSet; ++j)
        if (t.keyword(c.firstKeyword + j).flags & 8) {
            *WordAt(block + kCompErrorFlag) |= 2;
            break;
        }
    // Keyword 0 in a modification record stands for the component itself and not one of its
    // values.
    AddMod(command, 0, 0, ref, kStatusUser);
    return ref;
}

// Gives the default word and status of one slot. `element` is counted in words here, so a caller
// with a text value multiplies by 8. With userFirst the table's content is returned as it is;
// without it a user default is passed over and the one beneath is worked out again.
void Model::SlotDefault(int command, int set, int keyword, int element, std::int32_t& word, int& status,
                        bool userFirst) const {
    Tables t = tables();
    const CommandRecord& c = t.command(command);
    const KeywordRecord& k = t.keyword(keyword);
    std::int32_t idx = c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance + k.dataOffset + element - 2;
    word = *WordAt(idx);
    status = *WordAt(idx - c.valueDistance) & 31;
    // Setting a user default overwrites the table's word, so the original has to be rebuilt: first
    // from engineDefaultExpr_, then from the keyword's flags and default word by the same rules
    // FromDictionary used.
    if (!userFirst && (status == kStatusUserDefault || status == kStatusUserDefaultExpr)) {
        // The engine default: an engine default expression, or the dictionary's.
        status = kStatusUndefined;
        // The key is the position in the row, dataOffset plus element, so that keywords of one set
        // do not meet. The result is the unevaluated mark with an expression status; the text
        // itself comes from DefaultExpressionText.
        if (engineDefaultExpr_.count({command, set, k.dataOffset + element}) != 0) {
            word = FloatBits(ReservedValue(kReservedUnevaluated));
            status = kStatusDefaultExpr;
            return;
        }
        if (k.flags & 8) {
            word = FloatBits(ReservedValue(kReservedRequired));
        } else if ((k.flags & 4) && IsNumericType(k.type)) {
            word = k.defaultWord;
            status = kStatusDefault;
        } else if ((k.flags & 4) && IsSymbolType(k.type)) {
            int sym = SymbolByValueAndType(k.defaultWord, k.symbolType);
            word = sym > 0 ? sym : FloatBits(ReservedValue(kReservedUndefined));
            status = sym > 0 ? kStatusDefault : 0;
        } else {
            word = IsTextType(k.type) ? 0x20202020 : FloatBits(ReservedValue(kReservedUndefined));
        }
    }
}

// Puts a component's block into its starting state. Status 0 in each slot means "not given", so
// Get keeps reading the command's default and a default changed later shows at once. The block's
// own leading words are cleared too, which is why Store keeps a copy before it calls this.
void Model::FillDefaults(int reference) {
    Tables t = tables();
    ReferenceRecord& r = t.reference(reference);
    const CommandRecord& c = t.command(r.command);
    std::int32_t* b = WordAt(r.dataStart);
    std::fill(b, b + c.blockWords, 0);
    int set = b[kCompSet] + 1;
    std::int32_t notInList = FloatBits(ReservedValue(kReservedUndefined));
    // Each value word takes the set's default word (SlotDefault's with the
    // user's defaults first), read straight from the defaults' value row.
    const std::int32_t* defaults = WordAt(c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance - 2);
    for (int j = 0; j < c.keywordsPerSet; ++j) {
        int k = c.firstKeyword + (set - 1) * c.keywordsPerSet + j;
        const KeywordRecord& kr = t.keyword(k);
        const int slots = KeywordSlots(k);
        for (int e = 0; e < slots; ++e) {
            std::int32_t* st = b + c.statusStart + kr.dataOffset + e;
            // The value row gets a copy of the default and the status stays 0. A list's pointer
            // word gets the undefined mark, which Locate reads as "no list block yet".
            st[c.valueDistance] = defaults[kr.dataOffset + e];
            st[0] = 0;
            if (kr.type > 10) st[2 * c.valueDistance] = notInList;
        }
    }
}

// Parent 0 detaches the component. Otherwise the parent's command must have the class that this
// component's command names as its parent class, the same rule as in CreateComponent.
bool Model::SetParent(int reference, int parent) {
    int c = CommandOfReference(reference);
    if (c == 0) return false;
    if (parent != 0) {
        int pc = CommandOfReference(parent);
        if (pc == 0 || tables().command(c).parentClass <= 0 || tables().command(pc).classId != tables().command(c).parentClass)
            return false;
    }
    tables().reference(reference).parent = parent;
    AddMod(c, KLOOM_KEY_PARENT, 0, reference, kStatusUser);
    return true;
}

// A component can be like another of the same command, but not like itself; 0 removes the link.
// Longer loops, A like B like A, are not looked for here, and DefaultFillLinked stops when it
// meets one.
bool Model::SetLike(int reference, int like) {
    int c = CommandOfReference(reference);
    if (c == 0 || like == reference || (like != 0 && CommandOfReference(like) != c)) return false;
    tables().reference(reference).like = like;
    AddMod(c, 0, 0, reference, kStatusUser);
    return true;
}

// Returns the symbol's index, not the component's reference, or 0 when the name is free.
// CreateComponent and RenameComponent use it to keep names unique.
int Model::LiveName(const std::string& name) const {
    // The extension layer deletes components in the tables themselves: a name
    // counts only while its symbol still names a component under that name.
    auto it = names_.find(name);
    if (it == names_.end()) return 0;
    const SymbolRecord& r = tables().symbol(it->second);
    if (r.symbolType < 1 || r.symbolType > 99 || r.value <= 0 || Trimmed(r.name, 32) != name) return 0;
    return it->second;
}

int Model::NameToReference(const std::string& name) const {
    int s = LiveName(name);
    return s > 0 ? tables().symbol(s).value : 0;
}

std::string Model::Name(int reference) const {
    if (CommandOfReference(reference) == 0) return "";
    int s = tables().reference(reference).symbol;
    return s > 0 ? Trimmed(tables().symbol(s).name, 32) : "";
}

int Model::SymbolOfReference(int reference) const {
    return CommandOfReference(reference) ? tables().reference(reference).symbol : 0;
}
int Model::Parent(int reference) const { return CommandOfReference(reference) ? tables().reference(reference).parent : 0; }
int Model::Like(int reference) const { return CommandOfReference(reference) ? tables().reference(reference).like : 0; }

int Model::Active(int command) const {
    command = MainCommand(command);
    return ValidCommand(command) ? tables().command(command).activeReference : 0;
}

bool Model::SetActive(int reference) {
    int c = CommandOfReference(reference);
    if (c == 0) return false;
    tables().command(c).activeReference = reference;
    return true;
}

// Call this after the count has gone down, since `last` is taken from the new count. With
// references 10 to 14 and 12 deleted, an active 14 becomes 13, an active 12 becomes 11 and an
// active 10 stays. If 10 itself was active and deleted, the active one is again 10, now the
// component that followed it.
void Model::ResetActiveAfterDeletion(int command, int reference) {
    if (!ValidCommand(command)) return;
    CommandRecord& c = tables().command(command);
    int last = c.firstReference + c.numComponents - 1;
    int& a = c.activeReference;
    if (c.numComponents == 0) a = 0;
    else if (a > reference) --a;
    else if (a == reference) a = std::min(std::max(reference - 1, static_cast<int>(c.firstReference)), last);
    if (a > last) a = last;
}

void Model::InitializeActive() {
    Tables t = tables();
    for (int c = 1; c <= numCommands_; ++c)
        t.command(c).activeReference = t.command(c).numComponents > 0 ? t.command(c).firstReference : 0;
}

// Goes through the commands whose parent class is the component's class, so the result is ordered
// by command and then by reference. A childCommand of 0 takes the children of all commands.
std::vector<int> Model::Children(int reference, int childCommand) const {
    std::vector<int> out;
    int pc = CommandOfReference(reference);
    if (pc == 0) return out;
    Tables t = tables();
    for (int c = 1; c <= numCommands_; ++c) {
        if (childCommand > 0 && c != childCommand) continue;
        const CommandRecord& cr = t.command(c);
        if (cr.parentClass <= 0 || cr.parentClass != t.command(pc).classId) continue;
        for (int i = 0; i < cr.numComponents; ++i)
            if (t.reference(cr.firstReference + i).parent == reference) out.push_back(cr.firstReference + i);
    }
    return out;
}

// Bits in one word: AddError sets bit 1 when an error names the component, and CreateComponent
// sets bit 2 while a required keyword may still lack its value. An invalid reference reads as 0.
int Model::ErrorFlag(int reference) const {
    return CommandOfReference(reference) ? *WordAt(tables().reference(reference).dataStart + kCompErrorFlag) : 0;
}
void Model::SetErrorFlag(int reference, int flag) {
    if (CommandOfReference(reference)) *WordAt(tables().reference(reference).dataStart + kCompErrorFlag) = flag;
}

// Giving a component its present name succeeds without recording a change. Nothing that points at
// the component needs updating, because values, parents and links hold its symbol or reference and
// not its name.
bool Model::RenameComponent(int reference, const std::string& name) {
    int c = CommandOfReference(reference);
    if (c == 0) return false;
    Tables t = tables();
    int s = t.reference(reference).symbol;
    if (s == 0) {
        AddError(1, 108, c, 0, 0, s, "This component has no name to change.");
        return false;
    }
    std::string old = Trimmed(t.symbol(s).name, 32);
    if (name == old) return true;
    if (name.empty() || name.size() > 32) {
        AddError(1, 103, c, 0, 0, s, "A name must have 1 to 32 characters.");
        return false;
    }
    if (LiveName(name) != 0) {
        AddError(1, 104, c, 0, 0, s, "The name '" + name + "' is already used by another component.");
        return false;
    }
    // The name map and the symbol record must change together: LiveName compares the two and takes
    // a name as free when they disagree.
    names_.erase(old);
    names_[name] = s;
    PutText(t.symbol(s).name, 32, name);
    AddMod(c, 0, 0, reference, kStatusUser);
    return true;
}

// Goes through every component for values that hold the deleted symbol's index. The type comes as
// an argument because, when ComponentDeletedInTables calls this, the symbol record already has the
// deleted type and no longer tells which keywords could name it.
void Model::ClearValuesNaming(int symbol, int symbolType) {
    // Symbolic values naming a deleted component go back to their defaults.
    Tables t = tables();
    for (int c = 1; c <= numCommands_; ++c) {
        const CommandRecord& cr = t.command(c);
        for (int i = 0; i < cr.numComponents; ++i) {
            int ref = cr.firstReference + i;
            int set = ComponentSet(ref);
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                const KeywordRecord& kr = t.keyword(k);
                if (!IsSymbolType(kr.type) || kr.symbolType != symbolType) continue;
                int n = kr.type > 10 ? ListCount(ref, k) : KeywordSlots(k);
                for (int e = 0; e < n; ++e) {
                    Slot s;
                    if (!Locate(ref, k, e, s, false)) continue;
                    // A value with status 0 comes from the command's default and is left alone. In
                    // a list just the element is marked as not in use and the count stays, so the
                    // later elements keep their positions.
                    if ((*WordAt(s.status) & 31) != 0 && *WordAt(s.value) == symbol) {
                        if (kr.type > 10) {
                            *WordAt(s.value) = FloatBits(ReservedValue(kReservedNotInUse));
                        } else {
                            ResetToDefault(ref, k, e);
                        }
                        AddMod(c, k, e, ref, 0);
                    }
                }
            }
        }
    }
}

// Removes a component and closes the gap in its command's numbers, so references above it in that
// command go down by one; callers must drop or adjust the ones they hold. Order matters:
// dependencies and values go while the symbol still has its type, then the records move, then
// names, links, stored defaults and the active component follow.
bool Model::DeleteComponent(int reference) {
    int command = CommandOfReference(reference);
    if (command == 0) return false;
    Tables t = tables();
    CommandRecord& c = t.command(command);
    const int last = c.firstReference + c.numComponents - 1;
    const int sym = t.reference(reference).symbol;
    // With reference 12 deleted and 14 the last, 12 becomes 0, 13 becomes 12, 14 becomes 13, and
    // 15, which belongs to another command, stays. `last` is taken before the count goes down.
    auto shift = [&](std::int32_t& v) {
        if (v == reference) v = 0;
        else if (v > reference && v <= last) --v;
    };
    // Parents and likes in every component refer by reference.
    for (int oc = 1; oc <= numCommands_; ++oc) {
        const CommandRecord& o = t.command(oc);
        for (int i = 0; i < o.numComponents; ++i) {
            ReferenceRecord& r = t.reference(o.firstReference + i);
            if (r.parent == reference) AddMod(oc, KLOOM_KEY_PARENT, 0, o.firstReference + i, 0);
            shift(r.parent);
            shift(r.like);
        }
    }
    // Must run before the symbol is retyped below, since RemoveDependencies takes only types 1 to
    // 99. It also runs before the records move, so the evaluator meets references as it knew them.
    if (sym > 0) {
        RemoveDependencies(sym);
        ClearValuesNaming(sym, c.symbolType);
    }
    // The later references of the command move down by one.
    for (int r = reference; r < last; ++r) t.reference(r) = t.reference(r + 1);
    // The record left over at the end is cleared, so its command number reads 0 and
    // CommandOfReference refuses it until a new component takes the place.
    std::memset(&t.reference(last), 0, sizeof(ReferenceRecord));
    --c.numComponents;
    // Symbols of the command's type follow their references.
    if (c.symbolType > 0) {
        for (int s = 1; s <= t.symbolCounts()[0]; ++s) {
            SymbolRecord& r = t.symbol(s);
            // Only symbols of this command's type with a value in the moved range are changed.
            // Both fields go down together so that the symbol still agrees with its reference
            // record.
            if (r.symbolType == c.symbolType && r.value > reference && r.value <= last) {
                --r.value;
                --r.reference;
            }
        }
    }
    if (sym > 0) {
        SymbolRecord& r = t.symbol(sym);
        std::string old = Trimmed(r.name, 32);
        // The 6 characters of the prefix and at most 26 of the old name fill the 32 of the field.
        // The record stays in the table, so the indexes of later symbols do not move.
        PutText(r.name, 32, " Del: " + old.substr(0, 26));
        r.command = -1;
        r.reference = -1;
        r.value = 0;
        r.symbolType = kDeletedSymbolType;
    }
    ForgetDeleted(reference, last, sym);
    ResetActiveAfterDeletion(command, reference);
    AddMod(command, TypeKeyword(command), 0, 0, kStatusUser, 1);
    return true;
}

// Brings the data kept outside the tables into line after a deletion. `last` is the command's last
// reference from before it. DeleteComponent and ComponentDeletedInTables share this step.
void Model::ForgetDeleted(int reference, int last, int symbol) {
    Tables t = tables();
    if (symbol > 0) {
        // Found by symbol index and not by name, because the symbol record has already been
        // renamed when this runs.
        for (auto it = names_.begin(); it != names_.end();) {
            if (it->second == symbol) it = names_.erase(it);
            else ++it;
        }
        for (int l = 1; l <= t.linkCounters()[0]; ++l)
            if (t.link(l).symbol == symbol) t.link(l).symbol = 0;
    }
    // Stored defaults of later components move with them.
    std::map<std::pair<int, std::int64_t>, std::int32_t> moved;
    // Entries of the deleted component are dropped and those up to `last` move down by one: with
    // 12 deleted, an entry under 13 goes to 12. A new map is built because changing keys inside an
    // ordered map is not possible.
    for (auto& [key, v] : storedDefaults_) {
        if (key.first == reference) continue;
        int r = key.first > reference && key.first <= last ? key.first - 1 : key.first;
        moved[{r, key.second}] = v;
    }
    storedDefaults_.swap(moved);
}

// The counterpart of DeleteComponent for a caller that has already taken the component out of the
// tables. It repairs just what lies outside them and the values that name the symbol, and it does
// not move records or change counts.
bool Model::ComponentDeletedInTables(int command, int reference, int symbol) {
    command = MainCommand(command);
    if (command == 0) return false;
    Tables t = tables();
    const CommandRecord& c = t.command(command);
    // The command has one component fewer: the old last reference is the
    // first one past its components now.
    const int last = c.firstReference + c.numComponents;
    if (reference < c.firstReference || reference > last) return false;
    if (symbol != 0) {
        // The symbol must already carry the deleted type; otherwise it may still name a live
        // component, and clearing its values would wipe valid input. Symbol 0 is for components
        // without a name.
        if (symbol < 1 || symbol > t.symbolCounts()[0] || t.symbol(symbol).symbolType != kDeletedSymbolType)
            return false;
        ClearValuesNaming(symbol, c.symbolType);
    }
    ForgetDeleted(reference, last, symbol);
    return true;
}

// Returns 0 when copied, 1 when the two are not different components of one command, and 2 when
// storage runs out during a list, in which case the keywords before it are already copied. Name,
// parent and like stay those of the destination.
int Model::CopyComponent(int destination, int source, int mode) {
    int c = CommandOfReference(destination);
    if (c == 0 || CommandOfReference(source) != c || destination == source) return 1;
    (void)mode;
    Tables t = tables();
    const CommandRecord& cr = t.command(c);
    std::int32_t* d = WordAt(t.reference(destination).dataStart);
    const std::int32_t* s = WordAt(t.reference(source).dataStart);
    int set = s[kCompSet] + 1;
    // The set goes first: the keywords and offsets below are those of the source's set, and the
    // destination's slots have to be read the same way afterwards.
    d[kCompSet] = s[kCompSet];
    for (int j = 0; j < cr.keywordsPerSet; ++j) {
        int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
        const KeywordRecord& kr = t.keyword(k);
        bool changed = false;
        for (int e = 0; e < KeywordSlots(k); ++e) {
            std::int32_t o = cr.statusStart + kr.dataOffset + e;
            if (d[o] != s[o] || d[o + cr.valueDistance] != s[o + cr.valueDistance]) changed = true;
            d[o] = s[o];
            d[o + cr.valueDistance] = s[o + cr.valueDistance];
            d[o + 3 * cr.valueDistance] = s[o + 3 * cr.valueDistance];
            if (kr.type > 10) {
                std::int32_t sp = s[o + 2 * cr.valueDistance];
                if (ReservedKindOf(sp) == 0 && sp > 0) {
                    std::int32_t cap = *WordAt(sp);
                    int width = kr.type == 14 ? kTextWords : 1;
                    // A list block is a count word, a capacity word and then the elements, and the
                    // stored pointer is the index of the capacity word. For a block at 500 the
                    // pointer is 501, the count is at 500 and the elements start at 502. Each
                    // component needs its own block, or a change to one list would show in both. A
                    // text list of capacity 4 takes 2 + 4 * 8 = 34 words.
                    std::int32_t np = Allocate(2 + cap * width);
                    if (np < 0) return 2;
                    std::memcpy(WordAt(np), WordAt(sp - 1), static_cast<size_t>(2 + cap * width) * 4);
                    d[o + 2 * cr.valueDistance] = np + 1;
                } else {
                    d[o + 2 * cr.valueDistance] = sp;
                }
            }
        }
        if (changed) AddMod(c, k, 0, destination, d[cr.statusStart + kr.dataOffset] & 31);
    }
    return 0;
}

// ---------------------------------------------------------------- values

bool Model::ElementOk(int keyword, int element) const {
    const KeywordRecord& k = tables().keyword(keyword);
    if (element < 0) return false;
    if (k.type > 10) return true;
    return element < std::max(1, static_cast<int>(k.numValues));
}

// Turns a component, keyword and element into data indexes, the common way in for reading and
// writing a value. Without `forWrite` a list element has to exist; with it, the element may lie
// beyond the count but within the capacity. For a list without a block it then succeeds with list
// and value 0, so a writer must allocate before it uses s.value. Nothing is written here in either
// case.
bool Model::Locate(int reference, int keyword, int element, Slot& s, bool forWrite) const {
    int c = CommandOfReference(reference);
    if (c == 0 || !ValidKeyword(keyword)) return false;
    Tables t = tables();
    const CommandRecord& cr = t.command(c);
    if (t.keyword(keyword).command != c) return false;
    int set = ComponentSet(reference);
    if (KeywordSet(keyword) != set) {
        // A keyword from another set is accepted if it is among those common to all sets, and is
        // moved to the same position in the component's set. With 10 keywords per set from 100,
        // keyword 102 on a component in set 2 becomes 112 if at least 3 are common.
        int pos = cr.keywordsPerSet > 0 ? (keyword - cr.firstKeyword) % cr.keywordsPerSet : 0;
        if (pos >= commonCount_[static_cast<size_t>(c)]) return false;
        keyword = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + pos;
    }
    const KeywordRecord& kr = t.keyword(keyword);
    if (!ElementOk(keyword, element)) return false;
    s.command = c;
    s.set = set;
    s.keyword = keyword;
    s.element = element;
    s.type = kr.type;
    // The elements of a list share one status word and one expression word. Other types have a
    // status per element, and a text's element starts every 8 words.
    int slot = kr.type > 10 ? 0 : (kr.type == 4 ? element * kTextWords : element);
    s.status = t.reference(reference).dataStart + cr.statusStart + kr.dataOffset + slot;
    s.expr = s.status + 3 * cr.valueDistance;
    if (kr.type > 10) {
        std::int32_t p = *WordAt(s.status + 2 * cr.valueDistance);
        bool none = ReservedKindOf(p) != 0 || p <= 0;
        if (none && !forWrite) return false;
        if (!none && element >= *WordAt(p - 1) && !forWrite) return false;
        if (!none && element >= *WordAt(p)) return false;  // beyond the capacity
        s.list = none ? 0 : p;
        int width = kr.type == 14 ? kTextWords : 1;
        // The pointer p is the capacity word, so elements begin at p + 1. With p = 501, element 2
        // of a number list is at 504 and element 2 of a text list at 518.
        s.value = none ? 0 : p + 1 + element * width;
    } else {
        s.value = s.status + cr.valueDistance;
    }
    return true;
}

// Ids are positions in expressions_, which is only added to here, so an id stays good and may be
// shared by several slots, as CopyComponent and DefaultFillLinked do. Storing the same text twice
// gives two ids. Readers treat an id of 0 as no expression.
std::int32_t Model::ExprId(const std::string& text) {
    std::string t = StripCR(text).substr(0, kMaxExpressionText - 1);
    expressions_.push_back(t);
    return static_cast<std::int32_t>(expressions_.size() - 1);
}

// The one path by which values enter a component: the Set methods and library loading end here.
// What `value` points to depends on the call: a NUL-terminated text for names, texts and
// expressions, otherwise one 32-bit word. Returns 1 when stored and 0 when refused, and a value
// that passes is recorded as a modification.
int Model::Store(int reference, int keyword, int element, const void* value, int status) {
    int c = CommandOfReference(reference);
    if (c == 0 || value == nullptr) return 0;
    Tables t = tables();
    if (keyword == KLOOM_KEY_NAME) return RenameComponent(reference, static_cast<const char*>(value)) ? 1 : 0;
    if (keyword == KLOOM_KEY_PARENT) {
        std::int32_t sym;
        std::memcpy(&sym, value, 4);
        // The parent comes as a symbol index, and the symbol's value is the parent's reference.
        // Symbol 0 detaches the component, while a symbol without a value is refused.
        int p = sym > 0 && sym <= t.symbolCounts()[0] ? t.symbol(sym).value : 0;
        if (sym != 0 && p == 0) return 0;
        return SetParent(reference, sym == 0 ? 0 : p) ? 1 : 0;
    }
    if (!ValidKeyword(keyword)) return 0;
    const int type = t.keyword(keyword).type;
    if (element < 0) {
        // The whole array, from consecutive values.
        if (type > 10) element = 0;
        else {
            // An array of texts is expected at a spacing of 33 bytes, 32 characters and a NUL, and
            // other values at 4 bytes. Each element is tried even after one fails, and those that
            // went in stay, though the result is 1 only when all did.
            int n = std::max(1, static_cast<int>(t.keyword(keyword).numValues));
            const char* p = static_cast<const char*>(value);
            int stored = 0;
            for (int e = 0; e < n; ++e) stored += Store(reference, keyword, e, p + (type == 4 ? 33 * e : 4 * e), status);
            return stored == n ? 1 : 0;
        }
    }
    Slot s;
    if (!Locate(reference, keyword, element, s, true)) return 0;
    const CommandRecord& cr = t.command(c);
    const KeywordRecord& kr = t.keyword(s.keyword);
    std::int32_t word = 0;
    // A text may be shorter than 4 characters, so its length limits the copy. For an expression
    // the pointer leads to text, whose first bytes must not be taken for a number or a reset
    // request.
    if (!IsExprStatus(status)) std::memcpy(&word, value, IsTextType(type) ? strnlen(static_cast<const char*>(value), 4) : 4);
    // -99999 (as a float or an integer) resets to the default; so does status 0 for a text.
    if (!IsExprStatus(status) && (IsResetWord(word) || (IsTextType(type) && status == 0))) {
        bool ok = ResetToDefault(reference, s.keyword, element);
        if (ok) AddMod(c, s.keyword, element, reference, 0);
        return ok ? 1 : 0;
    }
    // A status of 0 or less means the caller does not care, and the value counts as given by the
    // user. The top status is 15; larger numbers would run into the bits that `& 31` keeps apart.
    if (status <= 0) status = kStatusUser;
    if (status > 15) return 0;
    if (type > 10 && s.list == 0) {
        // First element: the list gets its block of the keyword's length.
        int cap = std::max(1, static_cast<int>(kr.numValues));
        int width = type == 14 ? kTextWords : 1;
        std::int32_t p = Allocate(2 + cap * width);
        if (p < 0) return 0;
        *WordAt(p) = 0;
        *WordAt(p + 1) = cap;
        *WordAt(s.status + 2 * cr.valueDistance) = p + 1;
        // Located again because s.list and s.value were 0 while the list had no block. Writing
        // through the old slot would hit data word 0. The element is also checked against the new
        // capacity here.
        if (!Locate(reference, keyword, element, s, true)) return 0;
    }
    // Element equal to the count appends and a smaller one overwrites. With 3 elements stored, 3
    // is accepted and 4 is refused, so a list has no holes that were never written.
    if (type > 10 && element > *WordAt(s.list - 1)) return 0;  // lists grow one element at a time
    if (IsExprStatus(status)) {
        const char* text = static_cast<const char*>(value);
        *WordAt(s.expr) = ExprId(text);
        *WordAt(s.value) = FloatBits(ReservedValue(kReservedUnevaluated));
    } else if (IsTextType(type)) {
        std::string text(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), 32));
        PutText(reinterpret_cast<char*>(WordAt(s.value)), 32, text);
        *WordAt(s.expr) = 0;
    } else if (IsSymbolType(type)) {
        // The reserved marks may be stored in a symbol slot, but a real symbol must exist and have
        // the keyword's type. A keyword with type 0 takes any symbol, and ListTakesComponent lets
        // some lists take component names as well.
        int kind = ReservedKindOf(word);
        if (kind == 0) {
            if (word < 1 || word > t.symbolCounts()[0]) return 0;
            int st = t.symbol(word).symbolType;
            if (kr.symbolType != 0 && st != kr.symbolType && !ListTakesComponent(kr.symbolType, word)) return 0;
        }
        *WordAt(s.value) = word;
        *WordAt(s.expr) = 0;
    } else {
        *WordAt(s.value) = word;
        *WordAt(s.expr) = 0;
    }
    *WordAt(s.status) = status;
    // The count goes up only once the element's word is in place, so refused values above do not
    // lengthen the list.
    if (type > 10 && element == *WordAt(s.list - 1)) ++*WordAt(s.list - 1);
    // A new TYPE value switches the component to that keyword set.
    if (s.keyword == TypeKeyword(c) && IsSymbolType(type) && ReservedKindOf(word) == 0) {
        int v = t.symbol(word).value;
        std::int32_t* b = WordAt(t.reference(reference).dataStart);
        if (v >= 1 && v <= cr.numSets && v - 1 != b[kCompSet]) {
            int common = commonCount_[static_cast<size_t>(c)];
            // The common keywords come first in a set, so the offset of the first one that is not
            // common is the number of leading words to keep in each row. If common were 2 and the
            // third keyword had offset 5, words 0 to 4 of each row would be kept. When all are
            // common the full row is kept.
            int keepWords = common < cr.keywordsPerSet ? t.keyword(cr.firstKeyword + common).dataOffset : cr.valueDistance;
            // A full copy is needed because FillDefaults clears the whole block, the component's
            // own leading words included.
            std::vector<std::int32_t> keep(b, b + cr.blockWords);
            b[kCompSet] = v - 1;
            FillDefaults(reference);
            // The component's own words (geometry, flags, tag) stay; only the set changes.
            std::copy(keep.begin(), keep.begin() + cr.statusStart, b);
            // The copy just above brought back the old set number along with the other leading
            // words, so the new one is written again.
            b[kCompSet] = v - 1;
            for (int r = 0; r < 4; ++r)
                for (int w = 0; w < keepWords; ++w) {
                    int o = cr.statusStart + r * cr.valueDistance + w;
                    b[o] = keep[static_cast<size_t>(o)];
                }
        }
    }
    // Evaluated last, since EvaluateSlot reads the expression id from the slot and reports the
    // slot's status with a changed value. If it cannot be evaluated, the value stays unevaluated
    // and the store still counts as done.
    if (IsExprStatus(status)) EvaluateSlot(reference, s.keyword, element);
    AddMod(c, s.keyword, element, reference, status);
    return 1;
}

int Model::SetNumber(int reference, int keyword, int element, float v, int status) {
    return Store(reference, keyword, element, &v, status);
}
int Model::SetSymbol(int reference, int keyword, int element, int symbol, int status) {
    std::int32_t w = symbol;
    return Store(reference, keyword, element, &w, status);
}
int Model::SetText(int reference, int keyword, int element, const std::string& text, int status) {
    return Store(reference, keyword, element, text.c_str(), status);
}
int Model::SetExpression(int reference, int keyword, int element, const std::string& text, int status) {
    // With any other status Store would take the first bytes of the expression's text as the value
    // of a number or symbol.
    if (!IsExprStatus(status)) return 0;
    return Store(reference, keyword, element, text.c_str(), status);
}

// Sets the slot back to "not given": the status becomes 0, so Get looks up the command's default
// from then on. A list has no default, so its element is marked as not in use while the list keeps
// its length.
bool Model::ResetToDefault(int reference, int keyword, int element) {
    Slot s;
    if (!Locate(reference, keyword, element, s, false)) {
        // An element of a list not in use is already undefined.
        return CommandOfReference(reference) != 0 && ValidKeyword(keyword) && IsList(keyword);
    }
    if (s.type > 10) {
        *WordAt(s.value) = FloatBits(ReservedValue(kReservedNotInUse));
        return true;
    }
    int status = 0;
    SlotDefault(s.command, s.set, s.keyword, s.element * (s.type == 4 ? kTextWords : 1), *WordAt(s.value), status, true);
    *WordAt(s.status) = 0;
    *WordAt(s.expr) = 0;
    return true;
}

// Reads one value with its status. The name and the parent are special keywords: the name comes
// back as text with the symbol as word, the parent as the symbol of the parent component. If
// Locate finds no slot, the result is the undefined mark and no status is filled in.
Value Model::Get(int reference, int keyword, int element) const {
    Value v;
    if (keyword == KLOOM_KEY_NAME) {
        v.text = Name(reference);
        v.status = v.text.empty() ? 0 : kStatusUser;
        v.word = SymbolOfReference(reference);
        return v;
    }
    if (keyword == KLOOM_KEY_PARENT) {
        int p = Parent(reference);
        v.word = p > 0 ? SymbolOfReference(p) : 0;
        v.status = p > 0 ? kStatusUser : 0;
        return v;
    }
    Slot s;
    if (!Locate(reference, keyword, element, s, false)) {
        v.word = FloatBits(ReservedValue(kReservedUndefined));
        v.number = BitsFloat(v.word);
        return v;
    }
    int status = *WordAt(s.status) & 31;
    std::int32_t word = *WordAt(s.value);
    // The default is read from the command's table at the moment of asking. A default expression
    // shows as unevaluated here, because its result depends on the component and is worked out
    // when DefaultFill puts it into the slot.
    if (status == 0 && s.type <= 10) {
        // Not given: the command's default.
        SlotDefault(s.command, s.set, s.keyword, s.element * (s.type == 4 ? kTextWords : 1), word, status, true);
        if (status == kStatusDefaultExpr || status == kStatusUserDefaultExpr) word = FloatBits(ReservedValue(kReservedUnevaluated));
    }
    v.status = status;
    v.word = word;
    v.number = BitsFloat(word);
    if (IsTextType(s.type)) v.text = status == 0 && word == 0x20202020 ? "" : Trimmed(reinterpret_cast<const char*>(WordAt(s.value)), 32);
    // For an expression the text is the expression and replaces a stored text; the last result
    // stays in `word` and `number`.
    if (IsExprStatus(status)) {
        std::int32_t id = *WordAt(s.expr);
        if (id > 0 && id < static_cast<std::int32_t>(expressions_.size())) v.text = expressions_[static_cast<size_t>(id)];
    }
    return v;
}

// Writes into the caller's buffer without knowing its size. It must have 33 bytes for a name or a
// text, 4 for any other value, and that much for each element when `element` is negative. Returns
// the status, or 0 for an invalid request.
int Model::Retrieve(int reference, int keyword, int element, void* out) const {
    if (out == nullptr || CommandOfReference(reference) == 0) return 0;
    if (keyword == KLOOM_KEY_NAME) {
        std::string n = Name(reference);
        std::memcpy(out, n.c_str(), n.size() + 1);
        return n.empty() ? 0 : kStatusUser;
    }
    if (!ValidKeyword(keyword) && keyword != KLOOM_KEY_PARENT) return 0;
    // A parent is read like a single symbol, so it is given type 2 here and gets one word.
    int type = ValidKeyword(keyword) ? tables().keyword(keyword).type : 2;
    // A negative element reads the whole array, or as many elements of a list as it has now. The
    // status returned is that of the first element, and an empty list writes nothing and returns
    // 0.
    if (element < 0 && keyword != KLOOM_KEY_PARENT) {
        int n = type > 10 ? ListCount(reference, keyword) : std::max(1, static_cast<int>(tables().keyword(keyword).numValues));
        int first = 0;
        char* p = static_cast<char*>(out);
        for (int e = 0; e < n; ++e) {
            int st = Retrieve(reference, keyword, e, p + (IsTextType(type) ? 33 * e : 4 * e));
            if (e == 0) first = st;
        }
        return first;
    }
    Value v = Get(reference, keyword, std::max(0, element));
    if (IsTextType(type) && keyword != KLOOM_KEY_PARENT) {
        // A text given by an expression comes out empty; the expression itself is read through
        // ExpressionText.
        std::string text = IsExprStatus(v.status) ? "" : v.text;
        std::memcpy(out, text.c_str(), text.size() + 1);
    } else {
        std::memcpy(out, &v.word, 4);
    }
    return v.status;
}

int Model::Status(int reference, int keyword, int element) const { return Get(reference, keyword, element).status; }

// Changes the low five bits and keeps the higher ones. The value is not touched, so the caller has
// to see that status and value fit together. For a list the status is shared by its elements.
bool Model::SetStatus(int reference, int keyword, int element, int status) {
    Slot s;
    if (status < 0 || status > 15 || !Locate(reference, keyword, element, s, false)) return false;
    *WordAt(s.status) = (*WordAt(s.status) & ~31) | status;
    AddMod(s.command, s.keyword, element, reference, status);
    return true;
}

// Locate is asked as for writing so that an empty list with a block is not refused; this changes
// nothing. A list without a block has count 0.
int Model::ListCount(int reference, int keyword) const {
    Slot s;
    if (!ValidKeyword(keyword) || !IsList(keyword) || !Locate(reference, keyword, 0, s, true) || s.list == 0) return 0;
    return *WordAt(s.list - 1);
}

// Shortens a list and does not lengthen it; elements are added one by one through Store. The block
// keeps its capacity, so the list can grow again in place. Going from 5 to 2 marks elements 2, 3
// and 4 as not in use.
bool Model::SetListCount(int reference, int keyword, int count) {
    const int current = ListCount(reference, keyword);
    if (!ValidKeyword(keyword) || !IsList(keyword) || count < 0 || count > current) return false;
    if (count == current) return true;
    for (int e = count; e < current; ++e) {
        Slot s;
        if (!Locate(reference, keyword, e, s, true)) return false;
        *WordAt(s.value) = FloatBits(ReservedValue(kReservedNotInUse));
        // The status and expression words are the whole list's: they go only
        // with its last element.
        if (count == 0) {
            *WordAt(s.status) = 0;
            *WordAt(s.expr) = 0;
        }
    }
    Slot s;
    if (!Locate(reference, keyword, 0, s, true) || s.list == 0) return false;
    *WordAt(s.list - 1) = count;
    return true;
}

// Without a block it tells the capacity Store would allocate with the first element, at least 1.
int Model::ListCapacity(int reference, int keyword) const {
    Slot s;
    if (!ValidKeyword(keyword) || !IsList(keyword) || !Locate(reference, keyword, 0, s, true)) return 0;
    if (s.list == 0) return std::max(1, static_cast<int>(tables().keyword(s.keyword).numValues));
    return *WordAt(s.list);
}

std::string Model::ExpressionText(int reference, int keyword, int element) const {
    Value v = Get(reference, keyword, element);
    return IsExprStatus(v.status) ? v.text : "";
}

// ---------------------------------------------------------------- defaults

bool Model::SetUserDefault(int command, int keyword, int element, float number, int set) {
    // User defaults go into the command's table and not into components, so each component whose
    // value is not given sees the change through Get. Lists have no default, and a keyword must
    // belong to this very command.
    if (!ValidCommand(command) || KeywordCommand(keyword) != command || !ElementOk(keyword, element) ||
        !IsNumericType(tables().keyword(keyword).type) || IsList(keyword))
        return false;
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets) return false;
    std::int32_t idx = c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance + tables().keyword(keyword).dataOffset + element - 2;
    *WordAt(idx) = FloatBits(number);
    *WordAt(idx - c.valueDistance) = kStatusUserDefault;
    AddMod(command, keyword, element, 0, kStatusUserDefault);
    return true;
}

bool Model::SetUserDefaultSymbol(int command, int keyword, int element, int symbol, int set) {
    // As for numbers, except that the word is a symbol index, which must exist. The symbol's type
    // is not compared with the keyword's.
    if (!ValidCommand(command) || KeywordCommand(keyword) != command || !ElementOk(keyword, element) ||
        !IsSymbolType(tables().keyword(keyword).type) || IsList(keyword) || symbol < 1 || symbol > tables().symbolCounts()[0])
        return false;
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets) return false;
    std::int32_t idx = c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance + tables().keyword(keyword).dataOffset + element - 2;
    *WordAt(idx) = symbol;
    *WordAt(idx - c.valueDistance) = kStatusUserDefault;
    AddMod(command, keyword, element, 0, kStatusUserDefault);
    return true;
}

bool Model::SetDefaultExpression(int command, int keyword, int element, const std::string& text, bool user, int set) {
    // The value word gets the unevaluated mark and the expression's id goes two rows back. Texts
    // and lists are refused, so one element is one word here.
    if (!ValidCommand(command) || KeywordCommand(keyword) != command || !ElementOk(keyword, element) || IsList(keyword) ||
        IsTextType(tables().keyword(keyword).type))
        return false;
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets) return false;
    std::int32_t idx = c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance + tables().keyword(keyword).dataOffset + element - 2;
    *WordAt(idx) = FloatBits(ReservedValue(kReservedUnevaluated));
    *WordAt(idx - c.valueDistance) = user ? kStatusUserDefaultExpr : kStatusDefaultExpr;
    std::int32_t id = ExprId(text);
    *WordAt(idx - 2 * c.valueDistance) = id;
    // Engine expressions are also kept outside the table, because a later user default overwrites
    // the table's words; SlotDefault and ClearUserDefault bring the expression back from there.
    // Only a user default counts as a modification.
    if (user) AddMod(command, keyword, element, 0, kStatusUserDefaultExpr);
    else engineDefaultExpr_[{command, set, tables().keyword(keyword).dataOffset + element}] = id;
    return true;
}

bool Model::ClearUserDefault(int command, int keyword, int element, int set) {
    // Replaces a user default by the one beneath it. SlotDefault with userFirst off supplies that
    // word and status, and a slot that has no user default is written back with what it already
    // holds.
    if (!ValidCommand(command) || KeywordCommand(keyword) != command || !ElementOk(keyword, element) || IsList(keyword) ||
        IsTextType(tables().keyword(keyword).type))
        return false;
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets) return false;
    const KeywordRecord& k = tables().keyword(keyword);
    std::int32_t idx = c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance + k.dataOffset + element - 2;
    std::int32_t word = 0;
    int status = 0;
    SlotDefault(command, set, keyword, element, word, status, false);
    *WordAt(idx) = word;
    *WordAt(idx - c.valueDistance) = status;
    // An expression status needs its id restored as well, otherwise the row would still point at
    // the user's expression. For any other default the id is set to 0.
    const auto engine = engineDefaultExpr_.find({command, set, k.dataOffset + element});
    *WordAt(idx - 2 * c.valueDistance) = status == kStatusDefaultExpr && engine != engineDefaultExpr_.end() ? engine->second : 0;
    AddMod(command, keyword, element, 0, status);
    return true;
}

// With `user` off it answers what the default would be without the user's. Bad arguments give an
// empty Value, which a caller can tell from an undefined default by its missing mark.
Value Model::Default(int command, int keyword, int element, int set, bool user) const {
    Value v;
    if (!ValidCommand(command) || KeywordCommand(keyword) != command || !ElementOk(keyword, element) || IsList(keyword))
        return v;
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets) return v;
    int slot = element * (tables().keyword(keyword).type == 4 ? kTextWords : 1);
    SlotDefault(command, set, keyword, slot, v.word, v.status, user);
    v.number = BitsFloat(v.word);
    if (IsExprStatus(v.status)) v.text = DefaultExpressionText(command, keyword, element, set, user);
    return v;
}

// If the table now holds a user default but the engine's is asked for, the id comes from
// engineDefaultExpr_. An id of 0 or past the stored expressions gives an empty text.
std::string Model::DefaultExpressionText(int command, int keyword, int element, int set, bool user) const {
    if (!ValidCommand(command) || KeywordCommand(keyword) != command || !ElementOk(keyword, element) || IsList(keyword))
        return "";
    const CommandRecord& c = tables().command(command);
    if (set < 1 || set > c.numSets) return "";
    std::int32_t idx = c.defaultStart + (4 * (set - 1) + 3) * c.valueDistance + tables().keyword(keyword).dataOffset + element - 2;
    int st = *WordAt(idx - c.valueDistance) & 31;
    std::int32_t id = 0;
    if (st == kStatusDefaultExpr || (user && st == kStatusUserDefaultExpr)) {
        id = *WordAt(idx - 2 * c.valueDistance);
    } else if (!user) {
        auto it = engineDefaultExpr_.find({command, set, tables().keyword(keyword).dataOffset + element});
        if (it == engineDefaultExpr_.end()) return "";
        id = it->second;
    } else {
        return "";
    }
    return id > 0 && id < static_cast<std::int32_t>(expressions_.size()) ? expressions_[static_cast<size_t>(id)] : "";
}

// Looks through the status row of each set for a default expression, user or engine. It answers
// for the whole command, not for the set a given component uses.
bool Model::RequiresPhase2Default(int command) const {
    if (!ValidCommand(command)) return false;
    const CommandRecord& c = tables().command(command);
    for (int s = 1; s <= c.numSets; ++s)
        for (int i = 0; i < c.valueDistance; ++i) {
            int st = *WordAt(c.defaultStart + (4 * (s - 1) + 2) * c.valueDistance + i - 2) & 31;
            if (st == kStatusDefaultExpr || st == kStatusUserDefaultExpr) return true;
        }
    return false;
}

bool Model::SlotInOwnSet(int command, int set, int position, int keyword) const {
    // What Locate decides for a keyword taken from the component's own set:
    // the slot is the keyword's own unless the keyword belongs to another set
    // and lies beyond the keywords common to every set.
    if (!ValidKeyword(keyword) || tables().keyword(keyword).command != command) return false;
    return keywordSet_[static_cast<size_t>(keyword)] == set || position < commonCount_[static_cast<size_t>(command)];
}

// Writes the command's defaults into the component's slots that are not given or already hold a
// default, and returns how many changed. After this the default has a status of its own in the
// slot, so filling again picks up changed defaults while user, library and linked values stay.
int Model::DefaultFill(int reference, int phase) {
    int c = CommandOfReference(reference);
    if (c == 0) return 0;
    Tables t = tables();
    const CommandRecord& cr = t.command(c);
    int set = ComponentSet(reference);
    int filled = 0;
    // Each slot is addressed directly from the component's block (what Locate
    // finds for a keyword of the component's own set): the walk touches
    // every keyword of the set, and most slots only need their status read.
    const std::int32_t statusBase = t.reference(reference).dataStart + cr.statusStart;
    const std::int32_t defaultBase = cr.defaultStart + (4 * (set - 1) + 3) * cr.valueDistance - 2;
    // The expression row of the default table, two rows before the value row. It is indexed by
    // element and not by word, which agrees because default expressions are not allowed for texts.
    const std::int32_t defaultExprBase = cr.defaultStart + (4 * (set - 1) + 1) * cr.valueDistance - 2;
    for (int j = 0; j < cr.keywordsPerSet; ++j) {
        int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
        if (!SlotInOwnSet(c, set, j, k)) continue;
        const KeywordRecord& kr = t.keyword(k);
        if (kr.type > 10) continue;
        int n = std::max(1, static_cast<int>(kr.numValues));
        for (int e = 0; e < n; ++e) {
            const int slot = kr.type == 4 ? e * kTextWords : e;
            const std::int32_t status = statusBase + kr.dataOffset + slot;
            const std::int32_t value = status + cr.valueDistance;
            const std::int32_t* d = t.data();
            int cur = d[status] & 31;
            if (cur != 0 && !IsDefaultStatus(cur)) continue;
            const std::int32_t def = defaultBase + kr.dataOffset + slot;
            int st = d[def - cr.valueDistance] & 31;
            // Status 0 in the table means the keyword has no default, or is required, so the slot
            // keeps its state.
            if (st == 0) continue;
            std::int32_t word = *WordAt(def);
            bool expr = IsExprStatus(st);
            if (expr && phase == 1 && !hook_) {
                // Phase 1 fills constants; a default expression waits for its evaluation.
            }
            std::int32_t before = *WordAt(value);
            if (kr.type == 4) {
                std::memcpy(WordAt(value), WordAt(def), 32);
            } else {
                *WordAt(value) = word;
            }
            *WordAt(status) = st;
            if (expr) {
                *WordAt(status + 3 * cr.valueDistance) = *WordAt(defaultExprBase + kr.dataOffset + e);
                // The status and the expression id must be in the slot before this call, since
                // EvaluateSlot finds the text through the slot. The comparison below then sees the
                // evaluated result and not the mark written before it.
                EvaluateSlot(reference, k, e);
            } else {
                *WordAt(status + 3 * cr.valueDistance) = 0;
            }
            if (cur != st || before != *WordAt(value)) {
                AddMod(c, k, e, reference, st);
                ++filled;
            }
        }
    }
    return filled;
}

// Two uses around a change: with `store` on it notes the defaults in force, and with it off it
// counts and reports those that have a different word since. A value the user has given in the
// meantime is not a difference. Comparing does not renew the stored words.
int Model::StoreOrCompareDefaults(int reference, bool store) {
    int c = CommandOfReference(reference);
    if (c == 0) return 0;
    Tables t = tables();
    const CommandRecord& cr = t.command(c);
    int set = ComponentSet(reference);
    int differences = 0;
    for (int j = 0; j < cr.keywordsPerSet; ++j) {
        int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
        if (IsList(k)) continue;
        for (int e = 0; e < std::max(1, static_cast<int>(t.keyword(k).numValues)); ++e) {
            Value v = Get(reference, k, e);
            // Keyword and element share one number: keyword 12, element 3 is 12003. Elements must
            // stay below 1000 or they would run into the next keyword.
            std::int64_t key = static_cast<std::int64_t>(k) * 1000 + e;
            if (store) {
                if (IsDefaultStatus(v.status)) storedDefaults_[{reference, key}] = v.word;
                else storedDefaults_.erase({reference, key});
            } else {
                auto it = storedDefaults_.find({reference, key});
                if (it != storedDefaults_.end() && IsDefaultStatus(v.status) && it->second != v.word) {
                    AddMod(c, k, e, reference, v.status);
                    ++differences;
                }
            }
        }
    }
    return differences;
}

// Fills values from the components that each one is like. The nearest component with a value of
// its own wins: if A is like B and B is like C, A takes B's value, or C's where B has none. Linked
// values are renewed on each call, and the component's own inputs are not touched. Returns the
// number of changed values.
int Model::DefaultFillLinked() {
    Tables t = tables();
    int filled = 0;
    for (int c = 1; c <= numCommands_; ++c) {
        const CommandRecord& cr = t.command(c);
        for (int i = 0; i < cr.numComponents; ++i) {
            int ref = cr.firstReference + i;
            // Follow the chain of likes to its end, guarding against loops.
            std::vector<int> chain;
            for (int l = Like(ref); l > 0 && chain.size() < static_cast<size_t>(cr.numComponents); l = Like(l)) {
                if (l == ref || std::find(chain.begin(), chain.end(), l) != chain.end()) break;
                chain.push_back(l);
            }
            // The keywords must mean the same in both, so nothing is taken when the nearest like
            // is in another set.
            if (chain.empty() || ComponentSet(chain[0]) != ComponentSet(ref)) continue;
            int set = ComponentSet(ref);
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                const KeywordRecord& kr = t.keyword(k);
                if (kr.type > 10) continue;
                for (int e = 0; e < std::max(1, static_cast<int>(kr.numValues)); ++e) {
                    Slot mine, theirs;
                    if (!Locate(ref, k, e, mine, false)) continue;
                    int cur = *WordAt(mine.status) & 31;
                    if (cur != 0 && !IsDefaultStatus(cur) && cur != kStatusLinked && cur != kStatusLinkedExpr) continue;
                    for (int from : chain) {
                        if (!Locate(from, k, e, theirs, false)) break;
                        int st = *WordAt(theirs.status) & 31;
                        // A linked value further along is itself a copy of one deeper in the
                        // chain, so it is passed over in favour of the original, which may have
                        // changed since.
                        if (!IsDefinedStatus(st) || st == kStatusLinked || st == kStatusLinkedExpr) continue;
                        int linked = IsExprStatus(st) ? kStatusLinkedExpr : kStatusLinked;
                        int words = kr.type == 4 ? kTextWords : 1;
                        bool same = cur == linked && std::memcmp(WordAt(mine.value), WordAt(theirs.value), 4 * words) == 0;
                        std::memcpy(WordAt(mine.value), WordAt(theirs.value), 4 * static_cast<size_t>(words));
                        *WordAt(mine.status) = linked;
                        *WordAt(mine.expr) = *WordAt(theirs.expr);
                        if (!same) {
                            AddMod(c, k, e, ref, linked);
                            ++filled;
                        }
                        break;
                    }
                }
            }
        }
    }
    return filled;
}

// Makes each component stand on its own and returns how many had a like. Linked statuses become
// the matching user statuses, with the expression kept, so the values remain after the link has
// gone.
int Model::EliminateLikes() {
    // First the linked values in place, then they turn into the component's own.
    DefaultFillLinked();
    Tables t = tables();
    int unlinked = 0;
    for (int c = 1; c <= numCommands_; ++c) {
        const CommandRecord& cr = t.command(c);
        for (int i = 0; i < cr.numComponents; ++i) {
            const int ref = cr.firstReference + i;
            // The like is cleared after its values are turned, component by component. That does
            // not harm those still to come, as DefaultFillLinked has already put every linked
            // value in place.
            if (Like(ref) == 0) continue;
            const int set = ComponentSet(ref);
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                const int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                const KeywordRecord& kr = t.keyword(k);
                if (kr.type > 10) continue;
                for (int e = 0; e < std::max(1, static_cast<int>(kr.numValues)); ++e) {
                    Slot mine;
                    if (!Locate(ref, k, e, mine, false)) continue;
                    std::int32_t* status = WordAt(mine.status);
                    const int cur = *status & 31;
                    if (cur != kStatusLinked && cur != kStatusLinkedExpr) continue;
                    const int own = cur == kStatusLinked ? kStatusUser : kStatusUserExpr;
                    *status = (*status & ~31) | own;
                    AddMod(c, k, e, ref, own);
                }
            }
            t.reference(ref).like = 0;
            AddMod(c, 0, 0, ref, kStatusUser);
            ++unlinked;
        }
    }
    return unlinked;
}

// Works out the expression of one slot and writes the result into its value word, or the
// unevaluated mark on failure. Without an evaluator a numeric keyword with a constant such as "{ 3
// }" still gets its value. Returns false also for a slot without an expression.
bool Model::EvaluateSlot(int reference, int keyword, int element) {
    Slot s;
    if (!Locate(reference, keyword, element, s, false)) return false;
    std::int32_t id = *WordAt(s.expr);
    if (id <= 0 || id >= static_cast<std::int32_t>(expressions_.size())) return false;
    const std::string& text = expressions_[static_cast<size_t>(id)];
    std::int32_t word = 0;
    std::string error;
    bool ok = false;
    if (hook_) {
        ok = hook_->Evaluate(*this, reference, s.keyword, element, text, word, error);
    } else {
        float v = 0;
        ok = IsNumericType(s.type) && ConstantValue(text, v);
        word = FloatBits(v);
        if (!ok) error = "The expression cannot be evaluated yet.";
    }
    std::int32_t before = *WordAt(s.value);
    *WordAt(s.value) = ok ? word : FloatBits(ReservedValue(kReservedUnevaluated));
    // Without an evaluator the failure is not an error, just a value that has to wait, so nothing
    // is recorded.
    if (!ok && hook_) {
        // The characters at fault marked under the text (the first 100),
        // the first of them as the record's column.
        int first = 0, last = 0;
        std::string underline;
        // The span counts from 1 and includes both ends: 5 to 7 gives four blanks and three marks.
        // A span that does not fit the text, or starts after the 100 characters shown, leaves no
        // underline and column 0.
        if (hook_->LastErrorSpan(first, last) && first >= 1 && last >= first &&
            last <= static_cast<int>(text.size()) && first <= 100) {
            underline.assign(static_cast<size_t>(first - 1), ' ');
            underline.append(static_cast<size_t>(std::min(last, 100) - first + 1), '^');
        } else {
            first = 0;
        }
        AddError(1, 201, s.command, s.keyword, element, reference, error.empty() ? "The expression failed." : error,
                 text.substr(0, 100), underline, 0, first);
    }
    if (before != *WordAt(s.value)) AddMod(s.command, s.keyword, element, reference, *WordAt(s.status) & 31);
    return ok;
}

// Fills the defaults first so that default expressions stand in the slots, then evaluates every
// expression of the component's set in keyword order. Lists are left out. Clears the tag for
// re-evaluation and returns the number of errors added.
int Model::Evaluate(int reference) {
    int c = CommandOfReference(reference);
    if (c == 0) return 0;
    int errorsBefore = NumErrors();
    DefaultFill(reference, 2);
    Tables t = tables();
    const CommandRecord& cr = t.command(c);
    int set = ComponentSet(reference);
    const std::int32_t statusBase = t.reference(reference).dataStart + cr.statusStart;
    for (int j = 0; j < cr.keywordsPerSet; ++j) {
        int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
        if (IsList(k) || !SlotInOwnSet(c, set, j, k)) continue;
        const KeywordRecord& kr = t.keyword(k);
        const int n = std::max(1, static_cast<int>(kr.numValues));
        for (int e = 0; e < n; ++e) {
            const int slot = kr.type == 4 ? e * kTextWords : e;
            if (IsExprStatus(t.data()[statusBase + kr.dataOffset + slot] & 31)) EvaluateSlot(reference, k, e);
        }
    }
    *WordAt(t.reference(reference).dataStart + kCompTag) = 0;
    return NumErrors() - errorsBefore;
}

// Tells the evaluator to drop what it knows about a component. The symbol must still have a
// component type, so this has to come before the symbol is marked as deleted. True means the
// symbol was valid, even when there is no evaluator.
bool Model::RemoveDependencies(int symbol) {
    Tables t = tables();
    if (symbol < 1 || symbol > t.symbolCounts()[0] || t.symbol(symbol).symbolType < 1 || t.symbol(symbol).symbolType > 99)
        return false;
    if (hook_) hook_->RemoveDependencies(*this, symbol);
    return true;
}

int Model::EvaluateAll() {
    int errors = 0;
    for (int c = 1; c <= numCommands_; ++c)
        for (int i = 0; i < tables().command(c).numComponents; ++i) errors += Evaluate(tables().command(c).firstReference + i);
    return errors;
}

void Model::TagForReEval(int reference, bool on) {
    if (CommandOfReference(reference)) *WordAt(tables().reference(reference).dataStart + kCompTag) = on ? 1 : 0;
}

// Evaluate clears each tag as it goes. The components are visited in order, so one tagged during
// the walk is still taken if it lies ahead and otherwise waits for the next call.
int Model::EvaluateTagged() {
    int errors = 0;
    for (int c = 1; c <= numCommands_; ++c)
        for (int i = 0; i < tables().command(c).numComponents; ++i) {
            int ref = tables().command(c).firstReference + i;
            if (*WordAt(tables().reference(ref).dataStart + kCompTag)) errors += Evaluate(ref);
        }
    return errors;
}

// Checks given numbers against the keyword's limits and records an error for each one outside. A
// value equal to a limit passes, and with a minimum of 0 a value of -1 is reported under code 301.
// Returns the number found.
int Model::RangeCheck(int reference) {
    int c = CommandOfReference(reference);
    if (c == 0) return 0;
    Tables t = tables();
    const CommandRecord& cr = t.command(c);
    int set = ComponentSet(reference);
    int bad = 0;
    for (int j = 0; j < cr.keywordsPerSet; ++j) {
        int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
        const KeywordRecord& kr = t.keyword(k);
        if (!IsNumericType(kr.type) || (kr.flags & 3) == 0) continue;
        int n = kr.type > 10 ? ListCount(reference, k) : std::max(1, static_cast<int>(kr.numValues));
        for (int e = 0; e < n; ++e) {
            Value v = Get(reference, k, e);
            // Defaults are not checked, and neither are the reserved marks, which as plain floats
            // around -100000 would fail many minimums.
            if (!IsDefinedStatus(v.status) || ReservedKindOf(v.word) != 0) continue;
            char limit[64];
            std::string kname = Trimmed(kr.name, 16);
            if ((kr.flags & 1) && v.number < kr.minimum) {
                std::snprintf(limit, sizeof limit, "%g", static_cast<double>(kr.minimum));
                AddError(1, 301, c, k, e, reference, kname + " lies below its minimum " + limit + ".");
                ++bad;
            } else if ((kr.flags & 2) && v.number > kr.maximum) {
                std::snprintf(limit, sizeof limit, "%g", static_cast<double>(kr.maximum));
                AddError(1, 302, c, k, e, reference, kname + " lies above its maximum " + limit + ".");
                ++bad;
            }
        }
    }
    return bad;
}

// Counts required keywords without a given value over all components and describes the first one
// in `firstProblem`. Only element 0 is looked at, and a default does not satisfy the requirement.
// No errors are recorded.
int Model::CheckComponents(std::string* firstProblem) {
    Tables t = tables();
    int problems = 0;
    for (int c = 1; c <= numCommands_; ++c) {
        const CommandRecord& cr = t.command(c);
        for (int i = 0; i < cr.numComponents; ++i) {
            int ref = cr.firstReference + i;
            int set = ComponentSet(ref);
            // A command whose TYPE chooses between keywords (CONSTRUCTION
            // TYPE = U-VALUE or LAYERS) requires a keyword named like one of
            // its TYPE choices only when that choice is made.
            const int typeKw = KeywordIndex(c, "TYPE", set);
            std::string chosen;
            if (typeKw > 0) {
                const Value tv = Get(ref, typeKw, 0);
                if (tv.word > 0 && tv.word <= t.symbolCounts()[0]) chosen = Trimmed(t.symbol(tv.word).name, 32);
            }
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                if (!(t.keyword(k).flags & 8)) continue;
                if (typeKw > 0 && !chosen.empty()) {
                    const std::string name = Trimmed(t.keyword(k).name, 16);
                    const int symbolType = t.keyword(typeKw).symbolType;
                    // The keyword's name is looked up among the choices of TYPE. With TYPE =
                    // LAYERS, a required U-VALUE is found as another choice and passed over, while
                    // a required keyword that is not a choice is still asked for.
                    const int alternative = symbolType > 0 ? EnumSymbol(symbolType, name) : 0;
                    if (alternative > 0 && name != chosen) continue;
                }
                Value v = Get(ref, k, 0);
                if (IsDefinedStatus(v.status) && ReservedKindOf(v.word) == 0) continue;
                if (problems == 0 && firstProblem)
                    *firstProblem = Trimmed(cr.name, 16) + " '" + Name(ref) + "': " + Trimmed(t.keyword(k).name, 16) +
                                    " is required";
                ++problems;
            }
        }
    }
    return problems;
}

// ---------------------------------------------------------------- geometry

bool Model::SetGeometry(int reference, int item, const std::vector<float>& triples) {
    // A record is a count of triples followed by three floats for each, so 4 points take 13 words.
    // The item is one of ten slots in the component's block, and a length that is not a multiple
    // of three is refused.
    if (CommandOfReference(reference) == 0 || item < 0 || item > 9 || triples.size() % 3 != 0) return false;
    std::int32_t n = static_cast<std::int32_t>(triples.size() / 3);
    std::int32_t* slot = WordAt(tables().reference(reference).dataStart + kCompGeometryFirst + item);
    std::int32_t at = *slot;
    // The first word of a block laid by SetGeometryWords is not a count, so the block cannot be
    // judged or reused as triples. Dropping its entry also tells GeometryWords to read the new
    // record by its count.
    if (geometryWordRoom_.erase({reference, item}) != 0) at = 0;  // the block was laid as words
    if (at <= 0 || *WordAt(at) < n) {
        // A new record; the old one (if any) is too short.
        at = Allocate(1 + 3 * n);
        if (at < 0) return false;
        *slot = at;
    }
    *WordAt(at) = n;
    std::memcpy(WordAt(at + 1), triples.data(), triples.size() * 4);
    return true;
}

// Takes the block's first word as the count of triples, so it is meant for items written by
// SetGeometry. An item without a record gives an empty result.
std::vector<float> Model::Geometry(int reference, int item) const {
    std::vector<float> out;
    if (CommandOfReference(reference) == 0 || item < 0 || item > 9) return out;
    std::int32_t at = *WordAt(tables().reference(reference).dataStart + kCompGeometryFirst + item);
    if (at <= 0) return out;
    out.resize(static_cast<size_t>(*WordAt(at)) * 3);
    std::memcpy(out.data(), WordAt(at + 1), out.size() * 4);
    return out;
}

// Stores words without a layout of their own. Since the block carries no length, its room is kept
// in geometryWordRoom_. A block with enough room is written in place, so one of 20 words takes 12
// without a new allocation. An empty vector detaches the block.
bool Model::SetGeometryWords(int reference, int item, const std::vector<std::int32_t>& words) {
    if (CommandOfReference(reference) == 0 || item < 0 || item > 9) return false;
    std::int32_t* slot = WordAt(tables().reference(reference).dataStart + kCompGeometryFirst + item);
    if (words.empty()) {
        *slot = 0;
        return true;
    }
    const int n = static_cast<int>(words.size());
    std::int32_t at = *slot;
    const auto room = geometryWordRoom_.find({reference, item});
    if (at <= 0 || room == geometryWordRoom_.end() || room->second < n) {
        at = Allocate(n);
        if (at < 0) return false;
        *slot = at;
        geometryWordRoom_[{reference, item}] = n;
    }
    std::memcpy(WordAt(at), words.data(), words.size() * 4);
    return true;
}

std::vector<std::int32_t> Model::GeometryWords(int reference, int item, int count) const {
    std::vector<std::int32_t> out;
    if (CommandOfReference(reference) == 0 || item < 0 || item > 9 || count <= 0) return out;
    const std::int32_t at = *WordAt(tables().reference(reference).dataStart + kCompGeometryFirst + item);
    if (at <= 0) return out;
    // No more words than the block holds: its room when laid as words, else
    // the count and its triples.
    const auto room = geometryWordRoom_.find({reference, item});
    const std::int64_t held = room != geometryWordRoom_.end() ? room->second : 1 + 3LL * std::max(0, *WordAt(at));
    // All or nothing: asking for more than the block holds gives an empty result, not a shorter
    // one. A record of 4 triples answers up to 13 words, its count included.
    if (count > held) return out;
    out.assign(WordAt(at), WordAt(at) + count);
    return out;
}

int Model::RecalculateGeometry(int reference) { return geometryHook_ ? geometryHook_->Recalculate(*this, reference) : 0; }

// Returns the number of operations done and leaves the timing to the caller. Mode 1 evaluates the
// component 100 times, which changes the model as Evaluate does; any other mode reads the first
// element of each keyword 1000 times.
int Model::TestSpeed(int reference, int mode) {
    int c = CommandOfReference(reference);
    if (c == 0) return 0;
    int operations = 0;
    if (mode == 1) {
        for (int i = 0; i < 100; ++i, ++operations) Evaluate(reference);
        return operations;
    }
    const CommandRecord& cr = tables().command(c);
    int first = cr.firstKeyword + (ComponentSet(reference) - 1) * cr.keywordsPerSet;
    // Volatile, so the compiler has to keep the reads whose results nobody uses.
    volatile std::uint32_t sink = 0;
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < cr.keywordsPerSet; ++j, ++operations)
            sink = sink + static_cast<std::uint32_t>(Get(reference, first + j, 0).word);
    return operations;
}

// ---------------------------------------------------------------- parameters

int Model::CreateParameter(const std::string& name, bool numeric, const std::string& text) {
    Tables t = tables();
    // A reference to the count word in the table itself. It goes up at the end, when the record is
    // complete, so each refused parameter leaves the table as it was.
    std::int32_t& n = t.parameterTable()[0];
    if (name.empty() || name.size() > 32) {
        AddError(1, 401, parameterCommand_, 0, 0, 0, "A parameter needs a name of 1 to 32 characters.");
        return 0;
    }
    if (ParameterIndex(name) > 0) {
        AddError(1, 402, parameterCommand_, 0, 0, 0, "The parameter '" + name + "' exists already.");
        return 0;
    }
    if (n >= parameterCapacity_) {
        AddError(1, 403, parameterCommand_, 0, 0, 0, "No more parameters can be created.");
        return 0;
    }
    float v = 0;
    // A numeric parameter takes a constant, with or without braces, and not an expression. For a
    // text parameter the length is checked instead, since PutText would cut it without notice.
    if (numeric && !ConstantValue(text, v)) {
        AddError(1, 404, parameterCommand_, 0, 0, 0, "The parameter '" + name + "' needs a number, not '" + text + "'.");
        return 0;
    }
    if (!numeric && text.size() > static_cast<size_t>(kParameterTextLength)) {
        AddError(1, 405, parameterCommand_, 0, 0, 0,
                 "The text of parameter '" + name + "' is longer than " + std::to_string(kParameterTextLength) + " characters.");
        return 0;
    }
    ParameterRecord& p = t.parameter(n + 1);
    std::memset(p.lead, ' ', 4);
    PutText(p.name, 32, name);
    p.kind = numeric ? 1 : 0;
    if (numeric) {
        std::memset(p.text, ' ', kParameterTextLength);
        p.number = v;
    } else {
        PutText(p.text, kParameterTextLength, text);
    }
    ++n;
    AddMod(parameterCommand_, 0, 0, n, kStatusUser);
    return n;
}

int Model::ParameterIndex(const std::string& name) const {
    Tables t = tables();
    for (int i = 1; i <= t.parameterTable()[0]; ++i)
        if (Trimmed(t.parameter(i).name, 32) == name) return i;
    return 0;
}

int Model::NumParameters() const { return tables().parameterTable()[0]; }

// ---------------------------------------------------------------- library

int Model::AddLibraryEntry(const std::string& name, int command, int library,
                           const std::vector<std::pair<int, Value>>& values) {
    // Returns the entry's number counted from 1, or 0 when the table is full, the name is empty or
    // the command is not valid. The same name may be entered twice; LibraryEntryIndex then finds
    // the earlier one.
    Tables t = tables();
    std::int32_t& n = t.libraryTable()[0];
    if (n >= kLibraryTableEntries || name.empty() || !ValidCommand(command)) return 0;
    LibraryEntryRecord& e = t.libraryEntries()[n];
    PutText(e.name, 32, name);
    e.command = command;
    e.library = library;
    ++n;
    // The list of values runs parallel to the table. If the table has grown without it, resizing
    // gives the entries in between empty value lists and keeps the positions in step.
    libraryValues_.resize(static_cast<size_t>(n));
    libraryValues_[static_cast<size_t>(n - 1)] = values;
    return n;
}

int Model::LibraryEntryIndex(const std::string& name, int command) const {
    Tables t = tables();
    for (int i = 0; i < t.libraryTable()[0]; ++i)
        if (t.libraryEntries()[i].command == command && Trimmed(t.libraryEntries()[i].name, 32) == name) return i + 1;
    return 0;
}

int Model::NumLibraryEntries() const { return tables().libraryTable()[0]; }

// Stores an entry's values into a component of the same command, with library statuses so that
// they can be told from the user's. It stops at the first value that is refused; those before it
// stay, and the link to the entry is made only when all went in.
bool Model::LoadLibraryEntry(int reference, int entry) {
    int c = CommandOfReference(reference);
    Tables t = tables();
    if (c == 0 || entry < 1 || entry > t.libraryTable()[0] || t.libraryEntries()[entry - 1].command != c) return false;
    // The table's names can be written from outside the model (a library's
    // entries copied in by name only): such an entry has no values here.
    static const std::vector<std::pair<int, Value>> kNoValues;
    const auto& values = static_cast<size_t>(entry) <= libraryValues_.size() ? libraryValues_[static_cast<size_t>(entry - 1)]
                                                                              : kNoValues;
    for (const auto& [keyword, v] : values) {
        int type = ValidKeyword(keyword) ? t.keyword(keyword).type : 0;
        int status = kStatusLibrary;
        int ok = 0;
        if (IsExprStatus(v.status)) ok = Store(reference, keyword, 0, v.text.c_str(), kStatusLibraryExpr);
        else if (IsTextType(type)) ok = Store(reference, keyword, 0, v.text.c_str(), status);
        else if (IsSymbolType(type)) ok = Store(reference, keyword, 0, &v.word, status);
        else {
            float f = v.number;
            ok = Store(reference, keyword, 0, &f, status);
        }
        if (!ok) {
            AddError(1, 501, c, keyword, 0, reference, "A value of the library entry could not be stored.");
            return false;
        }
    }
    LinkToLibraryEntry(reference, entry);
    return true;
}

// Records which library entry a component came from. Links hang on the symbol, so a component
// without a name gets none. When the link table is full the symbol's link stays as it was.
void Model::LinkToLibraryEntry(int reference, int entry) {
    Tables t = tables();
    if (entry < 1 || entry > t.libraryTable()[0]) return;
    int sym = SymbolOfReference(reference);
    if (sym > 0) {
        int l = AddLink(Trimmed(t.libraryEntries()[entry - 1].name, 32), t.libraryEntries()[entry - 1].library != 0, sym);
        if (l > 0) t.symbol(sym).link = l;
    }
}

void Model::SetLibraryEntryBody(int entry, std::string body) {
    if (entry < 1 || entry > kLibraryTableEntries) return;
    if (static_cast<size_t>(entry) > libraryBodies_.size()) {
        // An empty body for an entry beyond the list is not stored, as reading it gives an empty
        // text anyway. The list may be shorter than the library table.
        if (body.empty()) return;
        libraryBodies_.resize(static_cast<size_t>(entry));
    }
    libraryBodies_[static_cast<size_t>(entry - 1)] = std::move(body);
}

const std::string& Model::LibraryEntryBody(int entry) const {
    static const std::string kNone;
    return entry >= 1 && static_cast<size_t>(entry) <= libraryBodies_.size() ? libraryBodies_[static_cast<size_t>(entry - 1)]
                                                                              : kNone;
}

bool Model::InitLibFileIfNew(const std::string& path) {
    // Paths are compared as plain text, so two spellings of one file count as two. True means the
    // path was new and has now been noted.
    if (std::find(libraryFiles_.begin(), libraryFiles_.end(), path) != libraryFiles_.end()) return false;
    libraryFiles_.push_back(path);
    return true;
}

// A symbol has at most one link: a second call for the same symbol rewrites it and returns the
// same number. Returns 0 when no room is left. Links of deleted components keep their place with
// symbol 0.
int Model::AddLink(const std::string& entryName, bool userLibrary, int symbol) {
    Tables t = tables();
    std::int32_t* counters = t.linkCounters();
    for (int l = 1; l <= counters[0]; ++l)
        if (t.link(l).symbol == symbol) {
            PutText(t.link(l).name, 32, entryName);
            t.link(l).userLibrary = userLibrary ? 1 : 0;
            return l;
        }
    if (counters[0] >= counters[1]) return 0;
    LinkRecord& r = t.link(++counters[0]);
    PutText(r.name, 32, entryName);
    r.userLibrary = userLibrary ? 1 : 0;
    r.symbol = symbol;
    return counters[0];
}

int Model::AddPredefinedSymbol(const std::string& name, int symbolType) {
    predefined_.emplace_back(name, symbolType);
    return static_cast<int>(predefined_.size());
}

int Model::PredefinedIndex(const std::string& name, int symbolType) const {
    // A negated type still matches, so an entry of type 12 is found under 12 after
    // NegatePredefined has made it -12. A type of 0 or less in the question matches any.
    for (size_t i = 0; i < predefined_.size(); ++i)
        if (predefined_[i].first == name && (symbolType <= 0 || predefined_[i].second == symbolType ||
                                             predefined_[i].second == -symbolType))
            return static_cast<int>(i + 1);
    return 0;
}

// Marks an entry by the sign of its type. Doing it twice leaves it negative, so the mark cannot be
// undone by accident.
bool Model::NegatePredefined(int index) {
    if (index < 1 || index > static_cast<int>(predefined_.size())) return false;
    int& type = predefined_[static_cast<size_t>(index - 1)].second;
    if (type > 0) type = -type;
    return true;
}

// The table holds pairs (a symbol type, the report-block type its hourly
// series are filed under), given flat; the count is the number of pairs.
void Model::SetHourlyTypes(const std::vector<int>& types) {
    Tables t = tables();
    // Cut to the table's 256 words and then to whole pairs: 300 values give 128 pairs, and a
    // single value left over at the end is ignored.
    int n = std::min(static_cast<int>(types.size()), kHourlyTypeCapacity) / 2;
    *t.numHourlyTypes() = n;
    for (int i = 0; i < 2 * n; ++i) t.hourlyTypes()[i] = types[static_cast<size_t>(i)];
}


// Returns the position counted from 0, so failure is -1 and not 0. ReferenceInList takes that
// position and answers 0 outside the list.
int Model::AddToReferenceList(int reference) {
    if (refList_.size() >= static_cast<size_t>(kReferenceListCapacity)) return -1;
    refList_.push_back(reference);
    return static_cast<int>(refList_.size()) - 1;
}

int Model::ReferenceInList(int position) const {
    return position >= 0 && position < static_cast<int>(refList_.size()) ? refList_[static_cast<size_t>(position)] : 0;
}

// ---------------------------------------------------------------- modifications and errors

void Model::AddMod(int command, int keyword, int element, int reference, int status, int flags) {
    // The list is a count, one more word, then seven words per record and a closing 0. Two records
    // make 2 + 2 * 7 + 1 = 17 words. The closing word is taken off, and the record goes in with a
    // new one behind it. The list must therefore not be empty, which the three words set by
    // ResetMods ensure.
    mods_.pop_back();  // the closing word
    mods_.insert(mods_.end(), {command, keyword, element, reference, status, flags, 0, 0});
    ++mods_[0];
}

void Model::ResetMods() { mods_.assign({0, 0, 0}); }

int Model::FunctionIndex(const std::string& name) const {
    // Function names are compared without regard to case, unlike component and keyword names. The
    // index counts from 0, and -1 means not found.
    auto upper = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string u = upper(name);
    for (std::size_t i = 0; i < functions_.size(); ++i)
        if (upper(functions_[i].name) == u) return static_cast<int>(i);
    return -1;
}

bool Model::AddFunction(FunctionSource f) {
    if (FunctionIndex(f.name) >= 0) return false;
    functions_.push_back(std::move(f));
    return true;
}

bool Model::IsModified(int command, int keyword) const {
    // Record i starts at word 2 + 7 * i with the command, and the keyword follows it. Any
    // component and element will do. Keyword 0 asks for changes to components themselves.
    for (int i = 0; i < mods_[0]; ++i)
        if (mods_[static_cast<size_t>(2 + 7 * i)] == command && mods_[static_cast<size_t>(3 + 7 * i)] == keyword) return true;
    return false;
}

void Model::AddError(int status, int code, int command, int keyword, int element, int reference,
                     const std::string& message, const std::string& input, const std::string& underline, int line,
                     int column) {
    // Each error is written twice, in full and in short form, at the same position in both lists,
    // so ResetErrors clears the two together. The full record's texts are padded with blanks and
    // cut to their fields; the short message ends with a NUL.
    VetraErrorStruct e;
    std::memset(&e, 0, sizeof e);
    e.status = status;
    e.line = line;
    e.column = column;
    e.code = code;
    e.command = command;
    e.keyword = keyword;
    e.symbol = CommandOfReference(reference) ? SymbolOfReference(reference) : 0;
    e.element = element;
    PutText(e.message, sizeof e.message, message);
    PutText(e.input, sizeof e.input, input);
    PutText(e.underline, sizeof e.underline, underline);
    errors_.push_back(e);
    VetraErrorRecord r;
    std::memset(&r, 0, sizeof r);
    r.keyword = keyword;
    r.element = element;
    r.reference = reference;
    std::snprintf(r.message, sizeof r.message, "%s", message.c_str());
    shortErrors_.push_back(r);
    if (reference > 0 && CommandOfReference(reference)) SetErrorFlag(reference, ErrorFlag(reference) | 1);
    // Called last, when both records and the component's flag are in place, so the callback can
    // read the error it is told about. Smaller status numbers pass the limit first.
    if (errorCallback_ && status <= maxErrorStatus_) errorCallback_(status);
}

const VetraErrorStruct* Model::ErrorStruct(int i) const {
    return i >= 0 && i < NumErrors() ? &errors_[static_cast<size_t>(i)] : nullptr;
}

void Model::ResetErrors() {
    errors_.clear();
    shortErrors_.clear();
}

void Model::SetUnits(int input, int output) {
    // Any value other than 0 becomes 1. The two words sit in the arena's header, so Copy carries
    // them along with the tables.
    std::int32_t in = input ? 1 : 0, out = output ? 1 : 0;
    std::memcpy(arena_ + kHdrInputUnits, &in, 4);
    std::memcpy(arena_ + kHdrOutputUnits, &out, 4);
}

// ---------------------------------------------------------------- the current model

extern "C" int Extora_Init(const char* iniName) __attribute__((weak));
// Weak, as is the one above: the program links without a definition, and the function's address is
// then null. Both must be tested before they are called.
extern "C" void* Kelvoparse_GeometryHook(void) __attribute__((weak));

namespace {
GeometryHook*& DefaultGeometryHookSlot() {
    static GeometryHook* hook = nullptr;
    return hook;
}
}  // namespace

void SetDefaultGeometryHook(GeometryHook* hook) { DefaultGeometryHookSlot() = hook; }
// A hook set by SetDefaultGeometryHook comes before the linked function. Null means that no
// geometry is calculated, and RecalculateGeometry then returns 0.
GeometryHook* DefaultGeometryHook() {
    if (DefaultGeometryHookSlot()) return DefaultGeometryHookSlot();
    return Kelvoparse_GeometryHook ? static_cast<GeometryHook*>(Kelvoparse_GeometryHook()) : nullptr;
}

// Makes the model the current one and returns the one before, so the caller decides how long that
// lives. Passing null leaves no current model and skips the start-up calls.
std::unique_ptr<Model> InstallModel(std::unique_ptr<Model> model) {
    std::unique_ptr<Model> previous = std::move(Current());
    Current() = std::move(model);
    if (Current()) {
        // The model is current before the hook and the start-up function run, so both can reach it
        // through CurrentModel. A geometry hook the model already has is kept, and a hook in the
        // slot takes the place of Extora_Init.
        if (!Current()->geometryHook()) Current()->SetGeometryHook(DefaultGeometryHook());
        const std::string& ini = ExtoraIni();
        if (ExtoraInitHookSlot()) ExtoraInitHookSlot()(ini.c_str());
        else if (Extora_Init) Extora_Init(ini.c_str());
    }
    return previous;
}

// The pointer stays with the current model's owner. After the next InstallModel it is good only as
// long as the returned previous model is kept.
Model* CurrentModel() { return Current().get(); }
void SetExtoraIniName(const std::string& iniName) { ExtoraIni() = iniName; }

// ---------------------------------------------------------------- builder

int ModelBuilder::keyword(const std::string& name) const {
    // Asks for the component's set each time, so a TYPE set earlier in the chain decides which set
    // later keywords are looked up in. Without a component the first set is used.
    int set = ref_ ? m_.ComponentSet(ref_) : 1;
    int k = m_.KeywordIndex(command_, name, set > 0 ? set : 1);
    return k;
}

// Starts a new component, to which the calls that follow apply. If it cannot be created the error
// is in the model's list and ref_ is 0. A parent name that is not known also gives 0, and the
// active parent component is then used.
ModelBuilder& ModelBuilder::Add(const std::string& command, const std::string& name, const std::string& parent) {
    command_ = m_.MainCommand(m_.CommandIndex(command));
    ref_ = m_.CreateComponent(m_.CommandIndex(command), name, parent.empty() ? 0 : m_.NameToReference(parent));
    return *this;
}

ModelBuilder& ModelBuilder::Set(const std::string& kw, double number, int element) {
    m_.SetNumber(ref_, keyword(kw), element, static_cast<float>(number));
    return *this;
}

// The keyword's type decides how the string is read: stored as it is for a text, otherwise looked
// up among the symbols of the keyword's type. An unknown symbol name gives 0, which Store refuses.
// The chain carries on either way, so a caller who needs to know must read the value back.
ModelBuilder& ModelBuilder::Set(const std::string& kw, const char* symbolOrText, int element) {
    int k = keyword(kw);
    if (k > 0 && IsTextType(m_.tables().keyword(k).type)) {
        m_.SetText(ref_, k, element, symbolOrText);
    } else if (k > 0) {
        m_.SetSymbol(ref_, k, element, m_.EnumSymbol(m_.tables().keyword(k).symbolType, symbolOrText));
    }
    return *this;
}

// For values that name a component. The component must exist already, because its symbol is looked
// up now; an unknown name gives symbol 0, which Store does not take.
ModelBuilder& ModelBuilder::SetComponent(const std::string& kw, const std::string& componentName, int element) {
    m_.SetSymbol(ref_, keyword(kw), element, m_.SymbolOfReference(m_.NameToReference(componentName)));
    return *this;
}

ModelBuilder& ModelBuilder::Expr(const std::string& kw, const std::string& text, int element) {
    m_.SetExpression(ref_, keyword(kw), element, text);
    return *this;
}

}  // namespace cindrel
