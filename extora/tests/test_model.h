// A small building model for the layer's tests: a dictionary compiled from
// the text below, and model tables laid out as the layer reads them, with
// just enough model operations behind them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "extora/data_model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "keyloom/records.h"
#include "vetradict.h"

namespace extest {

// Commands: 1 FLOOR, 2 SPACE (parent FLOOR), 3 INTERIOR-WALL (parent SPACE),
// 4 PARAMETER, 5 LOOP (typed, 2 sets), 6 SCHEDULE, 7 UTILITY-RATE,
// 8 BLOCK-CHARGE and 9 RATCHET (parents UTILITY-RATE), 10 PUMP (at most 2).
inline const char* kDictionary = R"(
symbols 100 YES/NO
  NO = 0
  YES = 1
end
symbols 101 ZONE-TYPE
  CONDITIONED = 1
  UNCONDITIONED = 2
  PLENUM = 3
end
symbols 102 LOOP-TYPE
  CHW = 1
  HW = 2
end

command 1 FLOOR
  symtype 1
  class 1
  max 20
  keyword AZIMUTH type=5 units=7 min=0 max=360 default=0
  keyword FLOOR-HEIGHT type=5 units=15 min=0 max=100 default=10
  keyword SHAPE-SCH type=2 symbols=@SCHEDULE
  keyword ZONES type=10 values=4 symbols=@SPACE
end

command 2 SPACE
  symtype 2
  class 2
  parent-class 1
  max 20
  keyword AREA type=5 units=9 min=0 max=100000 default=required
  keyword VOLUME type=5 units=10 default=0
  keyword ZONE-TYPE type=2 symbols=ZONE-TYPE default=CONDITIONED
  keyword PEOPLE type=1 min=0 max=500 default=0
  keyword LIGHTING-W type=5 values=3 default=required
  keyword COMMENT type=4 symbols=8
  keyword SCHEDULE type=2 symbols=@SCHEDULE default=required
  keyword LOOP type=2 symbols=@LOOP
  keyword RANGE-A type=5 min=-0.5 max=0.5 default=0
end

command 3 INTERIOR-WALL
  symtype 3
  class 3
  parent-class 2
  max 20
  keyword NEXT-TO type=2 symbols=@SPACE
  keyword AREA type=5 units=9 default=0
end

command 4 PARAMETER
  max 100
end

command 5 LOOP
  symtype 5
  max 20
  keyword TYPE type=2 symbols=LOOP-TYPE default=required
  keyword DESIGN-HEAT-T type=5 units=8 default=180
  set 1
  keyword CHW-SETPT type=5 units=8 default=required
  set 2
  keyword HW-SETPT type=5 units=8 default=180
  keyword HW-PUMP type=2 symbols=@PUMP
end

command 6 SCHEDULE
  symtype 6
  max 20
  keyword TYPE type=2 symbols=YES/NO default=NO
end

command 7 UTILITY-RATE
  symtype 7
  class 7
  max 20
  keyword ENERGY-CHG type=5 default=0
end

command 8 BLOCK-CHARGE
  symtype 8
  class 8
  parent-class 7
  max 20
  keyword BLOCK-1 type=5 default=0
end

command 9 RATCHET
  symtype 9
  class 9
  parent-class 7
  max 20
  keyword PERCENT type=5 default=0
end

command 10 PUMP
  symtype 10
  max 2
  keyword FLOW type=5 units=52 default=0
end
)";

// Compiles the dictionary into a keyword file.
inline void WriteDictionary(const std::string& path, const std::string& text = kDictionary) {
    // The compiler works in memory, and the file is written in binary mode because a changed byte
    // would spoil the keyword file. The file name given to AddText only labels the text; no such
    // file is opened here.
    vetradict::Compiler c;
    c.AddText("test.vtd", text);
    std::vector<std::uint8_t> bytes = c.Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compiles the dictionary into a temporary keyword file and loads it.
inline void LoadDictionary(const std::string& text = kDictionary) {
    // The function is inline, so the counter is shared by all source files of the test program.
    // Together with the process id it gives each call a fresh folder, and no call can pick up the
    // keyword cache of an earlier one.
    static int counter = 0;
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("extora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                          .string();
    std::filesystem::create_directories(dir);
    std::string key = dir + "/Key.bin";
    WriteDictionary(key, text);
    // A failed assertion leaves this function only, and the caller carries on. The macro also
    // requires the function to return void.
    ASSERT_TRUE(LoadVetraKeyFile(key.c_str(), "test", (dir + "/Key.cache").c_str())) << keyloom::LastLoadMessage();
    // The folder can go at once because the tests work with the loaded dictionary and not with the
    // file.
    std::filesystem::remove_all(dir);
}

// Stored as its bit pattern in the data words. IsReservedValue compares those bits, so no rounding
// is involved.
constexpr float kRequired = -88888.0f;         // the model's required marker
constexpr std::int32_t kNotInUse = 0x7FFF0001;  // a reserved marker of kind 2

// Model tables over vectors, with the operations the layer calls.
class TestModel : public extora::DataModel {
public:
    // Each command owns a fixed run of 20 references, so a command and a reference can be computed
    // from each other. Command 1 has 1 to 20 and command 2 has 21 to 40.
    static constexpr int kRefsPerCommand = 20;
    // Of these words this model itself uses only number 12, which holds the component's 0-based
    // keyword set.
    static constexpr int kHeader = 16;  // words before a component's status words
    static constexpr int kStatusStart = kHeader;

    // Builds the tables from the dictionary loaded at that moment, so LoadDictionary has to run
    // first. The defaults of all commands are laid out at the front of the data words, and the
    // blocks of components added later follow behind them.
    TestModel() {
        const int nc = KLOOMGetNumCommands();
        commands_.resize(static_cast<size_t>(nc));
        keywords_.resize(static_cast<size_t>(keyloom::LastKeywordNumber()));
        // Enumerated symbols of the dictionary first.
        for (int i = 0; i < keyloom::Symbols().GetSize(); ++i) {
            const CVetraSym& s = keyloom::Symbols()[i];
            AddSymbol(s.m_name, s.m_symbolType, s.m_value);
        }
        int dataTop = 0;
        for (int c = 1; c <= nc; ++c) {
            const CVetraCom& d = keyloom::Commands()[c - 1];
            extora::CommandRecord& r = commands_[static_cast<size_t>(c - 1)];
            // Clears the fields that are not set below. The names are then padded with blanks and
            // carry no terminator.
            std::memset(&r, 0, sizeof r);
            Pad(r.name, 16, d.m_name);
            Pad(r.abbreviation, 8, d.m_abbreviation);
            r.firstKeyword = d.m_firstKeyword;
            r.keywordsPerSet = d.m_keywordsPerSet;
            r.symbolType = d.m_symbolType;
            r.occurrences = d.m_occurrences;
            r.classId = d.m_class;
            r.parentClass = d.m_parentClass;
            r.keywordSetCode = d.m_keywordSetCode;
            r.firstReference = 1 + (c - 1) * kRefsPerCommand;
            r.statusStart = kStatusStart;
            // Starting at 1 gives a command without keywords a nonzero distance too, so a status
            // word and its value word never coincide.
            int longest = 1;
            for (int set = 0; set < d.NumKeywordSets(); ++set) {
                // Offsets start again at 0 for each keyword set, so the sets share the same words.
                // That works because a component belongs to one set at a time.
                int offset = 0;
                for (int k = 0; k < d.m_keywordsPerSet; ++k) {
                    const int code = d.m_firstKeyword + set * d.m_keywordsPerSet + k;
                    const CVetraKey& kd = keyloom::Keywords()[code - 1];
                    extora::KeywordRecord& kr = keywords_[static_cast<size_t>(code - 1)];
                    std::memset(&kr, 0, sizeof kr);
                    Pad(kr.name, 16, kd.m_name);
                    kr.unitsIndex = kd.m_unitsIndex;
                    kr.type = kd.m_type;
                    kr.numValues = kd.m_numValues;
                    kr.symbolType = kd.m_symbolType;
                    kr.dataOffset = offset;
                    // A keyword takes as many words as it has values or text words: after a
                    // three-value array and an 8-word text the next offset is 11 higher.
                    offset += Words(kr);
                }
                longest = std::max(longest, offset);
            }
            // The longest set decides, so the values of a component start behind its status words
            // whichever set it uses.
            r.valueDistance = longest;
            r.defaultStart = dataTop;
            // Reserves four layers of this length for each keyword set and four more, which covers
            // the largest position DefaultIndex computes for a valid type.
            dataTop += (4 * d.NumKeywordSets() + 4) * longest;
        }
        // The spare words hold the components of the test. The vector is never resized later, so
        // the address in the tables stays good. Zero also means a status of nothing stored.
        data_.assign(static_cast<size_t>(dataTop) + 100000, 0);
        dataTop_ = dataTop;
        references_.assign(static_cast<size_t>(nc * kRefsPerCommand), extora::ReferenceRecord{});
        symbolCounts_[1] = 60000;
        // Word 0 counts the parameters and their records start at word 1, with space for 50 times
        // 17 words.
        parameters_.assign(1 + 50 * 17, 0);
        Refresh();
    }

    // ---- building the model -------------------------------------------------

    // A component of command c with the given name and parent; its TYPE
    // value (typed commands) picks its keyword set. Answers the reference.
    int Add(int c, const std::string& name, int parent = 0, int typeValue = 0) {
        // Takes the next free reference of the command, names it with a symbol and gives it a data
        // block. The first SPACE gets reference 21 and the second 22. Components are never
        // removed, so the references in use stay without gaps, and GetReferenceIndex relies on
        // that.
        extora::CommandRecord& cr = commands_[static_cast<size_t>(c - 1)];
        if (cr.numComponents >= kRefsPerCommand) throw std::runtime_error("full");
        const int ref = cr.firstReference + cr.numComponents;
        cr.numComponents++;
        extora::ReferenceRecord& rr = references_[static_cast<size_t>(ref - 1)];
        rr = extora::ReferenceRecord{};
        // The symbol's value is the reference itself, which ties the name back to the component.
        rr.symbol = AddSymbol(name, cr.symbolType, ref);
        rr.dataStart = dataTop_;
        rr.parent = parent;
        // The header is followed by three layers of equal length: status words, values, and a
        // third that this class neither reads nor writes.
        dataTop_ += kHeader + 3 * cr.valueDistance;
        // Types count from 1 and sets from 0, so type 2 uses set 1. An untyped component falls
        // into set 0.
        int set = typeValue >= 1 ? typeValue - 1 : 0;
        // Written before the TYPE value is stored, because finding a status word goes through
        // SetOf, which reads this word.
        data_[static_cast<size_t>(rr.dataStart + 12)] = set;
        if (typeValue >= 1) {
            // For a command with a single keyword set this is 0 and the lookup below would use
            // index -1, so a type value may be passed for typed commands only.
            const int tk = TypeCommandKeywordIdx(c);
            // The stored word is the position of the symbol in the symbol table and not its value.
            // SymbolIndex finds it by symbol type and value.
            SetSymbolValue(ref, tk, 0, SymbolIndex(keyloom::Keywords()[tk - 1].m_symbolType, typeValue), 5);
        }
        Refresh();
        return ref;
    }

    // The setters write status and value together. They check neither the reference nor the
    // element, so a test must pass a component it has added and a keyword of that component's set.
    void SetFloat(int ref, int kw, int e, float v, int status = 5) { Store(ref, kw, e, Bits(v), status); }
    void SetSymbolValue(int ref, int kw, int e, int symbol, int status = 5) { Store(ref, kw, e, symbol, status); }
    void SetRaw(int ref, int kw, int e, std::int32_t v, int status) { Store(ref, kw, e, v, status); }
    // Text fills its words with four characters each: shorter text is padded with blanks and
    // longer text is cut, so 8 words hold 32 characters. Only the status word of the first element
    // is set, and RetrieveData reads that same one.
    void SetText(int ref, int kw, const std::string& text, int status = 5) {
        const int cmd = CommandOfRef(ref);
        const long long s = StatusIndex(cmd, ref, kw, 0);
        const int words = Words(keywords_[static_cast<size_t>(kw - 1)]);
        std::vector<char> buf(static_cast<size_t>(words) * 4, ' ');
        std::memcpy(buf.data(), text.data(), std::min(text.size(), buf.size()));
        std::memcpy(&data_[static_cast<size_t>(s + commands_[static_cast<size_t>(cmd - 1)].valueDistance)],
                    buf.data(), buf.size());
        data_[static_cast<size_t>(s)] = status;
    }
    // The default of element e of keyword kw for the 0-based type t.
    void SetDefault(int c, int kw, int e, int t, std::int32_t word) {
        data_[static_cast<size_t>(DefaultIndex(c, kw, e, t))] = word;
    }
    void SetDefaultFloat(int c, int kw, int e, int t, float v) { SetDefault(c, kw, e, t, Bits(v)); }
    void SetRequiredDefault(int c, int kw, int e, int t) { SetDefaultFloat(c, kw, e, t, kRequired); }
    // Counts from the start of the block, header included, so index 12 reaches the keyword set.
    void SetBlockWord(int ref, int i, std::int32_t v) { data_[static_cast<size_t>(references_[static_cast<size_t>(ref - 1)].dataStart + i)] = v; }
    std::int32_t BlockWord(int ref, int i) const { return data_[static_cast<size_t>(references_[static_cast<size_t>(ref - 1)].dataStart + i)]; }
    void SetLike(int ref, int like) { references_[static_cast<size_t>(ref - 1)].like = like; }
    // Limits exist only for keywords named here. The model does not take over the min and max of
    // the dictionary.
    void SetLimits(int kw, float lo, float hi) { limits_[kw] = {lo, hi}; }
    // Answers the 1-based number of the parameter, which RetrieveData expects as the component for
    // command 4. The kind is 1 for a number and 0 for text, and only the matching field is filled;
    // the rest stays blank.
    int AddParameter(const std::string& name, bool numeric, float number, const std::string& text) {
        int n = ++parameters_[0];
        auto* p = reinterpret_cast<extora::ParameterRecord*>(&parameters_[1]) + (n - 1);
        std::memset(p, ' ', sizeof *p);
        Pad(p->name, 32, name);
        p->kind = numeric ? 1 : 0;
        if (numeric) p->number = number;
        else Pad(p->text, 28, text);
        return n;
    }
    // A small value lets a test fill the list, after which AddToReferenceList answers -1.
    void SetReferenceListCapacity(int n) { listCapacity_ = n; }
    void Unload() { loaded_ = false; }

    // Answers the 1-based position of the first match, or 0. Dictionary symbols were added before
    // component names, so they win if both match.
    int SymbolIndex(int type, int value) const {
        for (size_t i = 0; i < symbols_.size(); ++i)
            if (symbols_[i].symbolType == type && symbols_[i].value == value) return static_cast<int>(i) + 1;
        return 0;
    }
    int SymbolOfRef(int ref) const { return references_[static_cast<size_t>(ref - 1)].symbol; }
    const extora::ReferenceRecord& Ref(int ref) const { return references_[static_cast<size_t>(ref - 1)]; }
    const extora::SymbolRecord& Sym(int s) const { return symbols_[static_cast<size_t>(s - 1)]; }
    std::int32_t Word(long long i) const { return data_[static_cast<size_t>(i)]; }
    // The set counts from 1 here, while SetOf and the type argument of SetDefault count from 0.
    static int Kw(const char* name, int command, int set = 1) { return KLOOMGetVetraKeywordIndex(name, command, set); }

    // This list and those below record the calls the layer makes, arguments in call order, so a
    // test can check what was asked of the model. Some members are inputs instead: modRecords,
    // phase2Commands and active steer the answers.
    std::vector<std::vector<int>> mods;        // AddVetraMod arguments as given
    std::vector<std::vector<int>> modRecords;  // the list GetVetraMods answers
    // Puts the command before the keyword, whereas AddVetraMod receives the keyword first, so
    // entries of the two lists cannot be compared position by position.
    void AddModRecord(int command, int keyword, int ref) { modRecords.push_back({0, command, keyword, 0, ref, 5, 0}); }
    std::vector<std::vector<int>> filled;      // DefaultFillObject calls
    std::vector<std::vector<int>> storeCompare;
    std::set<int> phase2Commands;
    std::vector<int> removedDepSymbols;
    std::vector<std::vector<int>> evalCalls;
    std::vector<std::pair<int, int>> activeResets;
    std::vector<std::vector<int>> setCalls;
    std::vector<int> referenceList;
    std::map<int, int> active;  // command -> active reference

    // ---- DataModel ------------------------------------------------------------

    const extora::ModelTables* Tables() override { return loaded_ ? &tables_ : nullptr; }

    // Copies the value to out and answers its status, or 0 if nothing is stored. The caller must
    // provide the space: four bytes for a number or symbol, and for text all its words plus one
    // byte for the terminator.
    int RetrieveData(int command, int keyword, void* out, int component, int element, int, int, int, int, int,
                     int) override {
        if (command == 4 && (keyword == KLOOM_KEY_PARAM_VALUE || keyword == KLOOM_KEY_PARAM_TYPE)) {
            // Parameters are addressed by their own number from 1 up and have no reference, so
            // this branch comes before the reference lookup.
            if (component < 1 || component > parameters_[0]) return 0;
            auto* p = reinterpret_cast<extora::ParameterRecord*>(&parameters_[1]) + (component - 1);
            if (keyword == KLOOM_KEY_PARAM_TYPE) {
                std::int32_t t = p->kind == 1 ? 1 : 0;
                std::memcpy(out, &t, 4);
            } else if (p->kind == 1) {
                std::memcpy(out, &p->number, 4);
            } else {
                // The text is copied with its padding blanks, and the terminator goes into a 29th
                // byte.
                std::memcpy(out, p->text, 28);
                static_cast<char*>(out)[28] = 0;
            }
            return 5;
        }
        // A component of -1 is resolved to the active one here. An unknown component leaves out
        // untouched.
        const int ref = GetReferenceIndex(command, component, 0);
        if (ref == 0 || keyword < 1 || keyword > static_cast<int>(keywords_.size())) return 0;
        const extora::KeywordRecord& k = keywords_[static_cast<size_t>(keyword - 1)];
        if (element < 0) element = 0;
        if (k.type == 4) {
            const long long s = StatusIndex(command, ref, keyword, 0);
            std::memcpy(out, &data_[static_cast<size_t>(s + Cmd(command).valueDistance)], Words(k) * 4);
            static_cast<char*>(out)[Words(k) * 4] = 0;
            // The low five bits are the status; higher bits of the word are dropped.
            return data_[static_cast<size_t>(s)] & 31;
        }
        if (element >= k.numValues) return 0;
        const long long s = StatusIndex(command, ref, keyword, element);
        const int status = data_[static_cast<size_t>(s)] & 31;
        if (status == 0) {
            // Nothing stored: the value reads as the default of the component's type.
            std::memcpy(out, &data_[static_cast<size_t>(DefaultIndex(command, keyword, element, SetOf(ref)))], 4);
            // Although out now holds the default, the answer stays 0, so a caller can tell a
            // default from a stored value.
            return 0;
        }
        std::memcpy(out, &data_[static_cast<size_t>(s + Cmd(command).valueDistance)], 4);
        return status;
    }
    // Reads the default of the first type whatever the component, unlike RetrieveData, which uses
    // the component's own set.
    int RetrieveDefault(int, int command, int keyword, void* out, int element, int, int) override {
        std::int32_t w = data_[static_cast<size_t>(DefaultIndex(command, keyword, element < 0 ? 0 : element, 0))];
        std::memcpy(out, &w, 4);
        return 1;
    }
    int SetData(int command, int keyword, const void* value, int component, int a, int flag, int element,
                int status, int listMode, int isReal, int expr, int f1, int f2, int f3, int f4) override {
        // Recorded before the reference is checked, so calls that fail appear in the list as well.
        setCalls.push_back({command, keyword, component, a, flag, element, status, listMode, isReal, expr, f1, f2,
                            f3, f4});
        const int ref = GetReferenceIndex(command, component, 0);
        if (ref == 0) return 0;
        std::int32_t w;
        // Takes four bytes whatever the keyword's type, so a float arrives as its bit pattern and
        // text cannot be stored this way.
        std::memcpy(&w, value, 4);
        Store(ref, keyword, element < 0 ? 0 : element, w, status);
        return 1;
    }
    int GetDataType(int command, int keyword, int element, int component) override {
        const int ref = GetReferenceIndex(command, component, 0);
        if (ref == 0 || keyword < 1 || keyword > static_cast<int>(keywords_.size())) return 0;
        return data_[static_cast<size_t>(StatusIndex(command, ref, keyword, element < 0 ? 0 : element))] & 31;
    }
    int IsReservedValue(const void* value) override {
        std::int32_t w;
        std::memcpy(&w, value, 4);
        if (w == Bits(kRequired)) return 1;
        if (w == kNotInUse) return 2;
        return 0;
    }
    int IsUserSymbol(int command, int component, int, int, int, int) override {
        return GetReferenceIndex(command, component, 0) > 0 ? 1 : 0;
    }
    // Keeps the arguments of the latest call only.
    std::vector<int> arrayArgs;
    int ArrayOrListMaxOrNumDefined(int command, int keyword, int component, int a, int b, int c, int d) override {
        arrayArgs = {command, keyword, component, a, b, c, d};
        return keywords_[static_cast<size_t>(keyword - 1)].numValues;
    }
    int RecalcGeometryObject(int, int) override { return 1; }
    // A keyword without limits answers 0 here and 0 for the maximum too.
    float KeywordMinValue(int keyword) override {
        auto it = limits_.find(keyword);
        return it == limits_.end() ? 0.0f : it->second.first;
    }
    float KeywordMaxValue(int keyword) override {
        auto it = limits_.find(keyword);
        return it == limits_.end() ? 0.0f : it->second.second;
    }
    // Writes at most three values and answers how many, so the caller's array needs room for
    // three.
    int SubtypeValues(int, int keyword, int* out3) override {
        auto it = subtypes_.find(keyword);
        if (it == subtypes_.end()) return 0;
        for (size_t i = 0; i < it->second.size() && i < 3; ++i) out3[i] = it->second[i];
        return static_cast<int>(std::min<size_t>(3, it->second.size()));
    }
    void SetSubtypes(int keyword, std::vector<int> values) { subtypes_[keyword] = std::move(values); }
    int InputUnitsType() override { return inputUnits; }
    int OutputUnitsType() override { return inputUnits; }
    // Turns a component into a reference, or 0 if the command has no such component. With two
    // SPACE components, 21 and 22 pass and 23 gives 0.
    int GetReferenceIndex(int command, int component, int) override {
        if (command < 1 || command > static_cast<int>(commands_.size())) return 0;
        const extora::CommandRecord& c = Cmd(command);
        if (component == -1) {
            // Without an entry the first component counts as active. A reference set by a test
            // still passes through the range check below, so one that does not belong to the
            // command answers 0.
            auto it = active.find(command);
            component = it == active.end() ? (c.numComponents > 0 ? c.firstReference : 0) : it->second;
        }
        if (component < c.firstReference || component >= c.firstReference + c.numComponents) return 0;
        return component;
    }
    int GetActiveReference(int command) override { return GetReferenceIndex(command, -1, 0); }
    void ResetActiveReferenceFollowingDeletion(int command, int reference) override {
        activeResets.push_back({command, reference});
    }
    int TypeCommandKeywordIdx(int command) override {
        // A command needs at least two keyword sets to count as typed. SCHEDULE also has a TYPE
        // keyword, but with its single set it answers 0.
        if (GetVetraNumKeywordSets(command) < 2) return 0;
        int k = KLOOMGetVetraKeywordIndex("TYPE", command, 1);
        // Keyword numbers from 9988 up are refused, as is 0 for a name that was not found.
        return k > 0 && k < 9988 ? k : 0;
    }
    int FirstKeyword(int command, int reference, int) override {
        return Cmd(command).firstKeyword + SetOf(reference) * Cmd(command).keywordsPerSet;
    }
    // Moves a keyword number of the first set to the same place in the component's set. With 4
    // keywords to a set, number 30 becomes 34 for a component of set 1.
    int CommandTypeOffsetKeywordIndex(int command, int keyword, int reference, int) override {
        return keyword + SetOf(reference) * Cmd(command).keywordsPerSet;
    }
    int RefErrorFlag(int) override { return 0; }
    void ClearReferenceList() override { referenceList.clear(); }
    // Answers the 0-based position of the new entry. Since 0 is a valid position, a full list is
    // reported as -1.
    int AddToReferenceList(int reference) override {
        if (static_cast<int>(referenceList.size()) >= listCapacity_) return -1;
        referenceList.push_back(reference);
        return static_cast<int>(referenceList.size()) - 1;
    }
    int GetReferenceInList(int position) override {
        return position >= 0 && position < static_cast<int>(referenceList.size())
                   ? referenceList[static_cast<size_t>(position)] : 0;
    }
    const std::int32_t* GetVetraMods() override {
        // The first word is the number of records, and their words follow without gaps. The buffer
        // is rebuilt here, so a pointer from an earlier call must not be kept.
        modWords_.assign(1, static_cast<std::int32_t>(modRecords.size()));
        for (auto& m : modRecords) modWords_.insert(modWords_.end(), m.begin(), m.end());
        return modWords_.data();
    }
    int AddVetraMod(int a, int keyword, int command, int b, int c, int d, int e) override {
        mods.push_back({a, keyword, command, b, c, d, e});
        return 1;
    }
    int EvalAllDependencies(int a, int b, int c, int d) override {
        evalCalls.push_back({a, b, c, d});
        return 1;
    }
    int RemoveDepListBySymbol(int symbol) override {
        removedDepSymbols.push_back(symbol);
        return 1;
    }
    int DefaultFillObject(int command, int reference, int phase) override {
        filled.push_back({command, reference, phase});
        return 1;
    }
    int StoreOrCompareDefaultValues(int command, int reference, int store) override {
        storeCompare.push_back({command, reference, store});
        return 1;
    }
    int CommandRequiresPhase2Default(int command) override { return phase2Commands.count(command) ? 1 : 0; }

    int inputUnits = 0;

    // Position of the status word in the data; the value lies valueDistance words further on. With
    // a block at 1000, status words from 16, offset 4 and element 2 it is 1022, and with a
    // distance of 18 the value is at 1040. The element is not checked against the keyword's size.
    long long StatusIndex(int command, int ref, int keyword, int element) const {
        const extora::CommandRecord& c = Cmd(command);
        const int first = FirstOfSet(command, ref);
        return references_[static_cast<size_t>(ref - 1)].dataStart + c.statusStart +
               (keywords_[static_cast<size_t>(keyword - 1)].dataOffset -
                keywords_[static_cast<size_t>(first - 1)].dataOffset) +
               element;
    }

private:
    // Fixed-width text: filled with blanks, cut at n and left without a terminator.
    static void Pad(char* dst, size_t n, const std::string& s) {
        std::memset(dst, ' ', n);
        std::memcpy(dst, s.data(), std::min(n, s.size()));
    }
    // Copying the bytes keeps the float's exact pattern, where a cast would convert the number.
    static std::int32_t Bits(float f) {
        std::int32_t w;
        std::memcpy(&w, &f, 4);
        return w;
    }
    // For text keywords the symbol type field holds the length in words, and at least one word is
    // reserved.
    static int Words(const extora::KeywordRecord& k) { return k.type == 4 ? std::max(1, k.symbolType) : k.numValues; }
    const extora::CommandRecord& Cmd(int c) const { return commands_[static_cast<size_t>(c - 1)]; }
    // A data start of 0 marks a reference not in use, because real blocks begin behind the
    // defaults. Such a reference counts as set 0.
    int SetOf(int ref) const {
        if (ref < 1 || ref > static_cast<int>(references_.size()) || references_[static_cast<size_t>(ref - 1)].dataStart == 0)
            return 0;
        return data_[static_cast<size_t>(references_[static_cast<size_t>(ref - 1)].dataStart + 12)];
    }
    // Works because the runs have equal length: 20 gives command 1 and 21 gives command 2.
    int CommandOfRef(int ref) const { return (ref - 1) / kRefsPerCommand + 1; }
    int FirstOfSet(int command, int ref) const { return Cmd(command).firstKeyword + SetOf(ref) * Cmd(command).keywordsPerSet; }
    // The types lie four layers apart, and their defaults count from the fourth layer less two
    // words. With a distance of 18, type 0, offset 0 and element 0 the position is defaultStart +
    // 52, and type 1 is 72 words further on.
    long long DefaultIndex(int c, int kw, int e, int t) const {
        const extora::CommandRecord& cr = Cmd(c);
        return cr.defaultStart + (4LL * t + 3) * cr.valueDistance + keywords_[static_cast<size_t>(kw - 1)].dataOffset + e - 2;
    }
    void Store(int ref, int kw, int e, std::int32_t w, int status) {
        const int cmd = CommandOfRef(ref);
        const long long s = StatusIndex(cmd, ref, kw, e);
        data_[static_cast<size_t>(s)] = status;
        data_[static_cast<size_t>(s + Cmd(cmd).valueDistance)] = w;
    }
    int AddSymbol(const std::string& name, int type, int value) {
        extora::SymbolRecord s;
        std::memset(&s, 0, sizeof s);
        Pad(s.name, 32, name);
        s.symbolType = type;
        s.value = value;
        symbols_.push_back(s);
        // Adding may have moved the vector, so the addresses in the tables are renewed at once.
        // The answer is the 1-based position, which leaves 0 free for no symbol.
        Refresh();
        return static_cast<int>(symbols_.size());
    }
    // Copies the addresses and sizes of the vectors into the tables the layer reads. It must run
    // after a change that can move or resize one of them, or the layer would follow an old
    // address. Changing a word in place needs no call.
    void Refresh() {
        // Space for 4096 symbols keeps the symbol addresses steady while a test adds components.
        symbols_.reserve(4096);
        symbolCounts_[0] = static_cast<std::int32_t>(symbols_.size());
        tables_.numCommands = static_cast<std::int32_t>(commands_.size());
        tables_.commands = commands_.data();
        tables_.symbolCounts = symbolCounts_;
        tables_.symbols = symbols_.data();
        tables_.numKeywords = static_cast<std::int32_t>(keywords_.size());
        tables_.keywords = keywords_.data();
        tables_.numReferences = static_cast<std::int32_t>(references_.size());
        tables_.references = references_.data();
        tables_.data = data_.data();
        tables_.numDataWords = static_cast<std::int32_t>(data_.size());
        tables_.requiredMarker = &required_;
        tables_.parameters = parameters_.data();
    }

    std::vector<extora::CommandRecord> commands_;
    std::vector<extora::KeywordRecord> keywords_;
    std::vector<extora::SymbolRecord> symbols_;
    std::vector<extora::ReferenceRecord> references_;
    std::vector<std::int32_t> data_;
    std::vector<std::int32_t> parameters_;
    std::vector<std::int32_t> modWords_;
    std::map<int, std::pair<float, float>> limits_;
    std::map<int, std::vector<int>> subtypes_;
    std::int32_t symbolCounts_[2] = {0, 0};
    float required_ = kRequired;
    int dataTop_ = 0;
    int listCapacity_ = 1000;
    bool loaded_ = true;
    extora::ModelTables tables_;
};

// Loads the dictionary and installs a fresh model for each test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the model's constructor reads the loaded dictionary, and the layer
        // may only be given a finished model. A derived fixture has to call this SetUp before it
        // looks up keywords or touches the model.
        LoadDictionary();
        model = std::make_unique<TestModel>();
        extora::SetDataModel(model.get());
    }
    // The layer holds a plain pointer, so it is cleared here, before the fixture's destructor
    // frees the model.
    void TearDown() override { extora::SetDataModel(nullptr); }
    std::unique_ptr<TestModel> model;
};

}  // namespace extest
