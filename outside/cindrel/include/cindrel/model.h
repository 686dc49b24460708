// Cindrel's C++ interface: the building model of the input language Vetra.
//
// A Model holds components of the keyword dictionary's commands, their keyword
// values with data statuses, names in the symbol table, parameters, parent and
// "like" references, the active component of each command, library links, the
// modification list and the error records. Its storage is the shared tables of
// tables.h. The C exports of cindrel.h work on the process's current model.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "cindrel/cindrel.h"
#include "cindrel/tables.h"

namespace cindrel {

namespace detail {
struct KeywordLimits;
}

// Data statuses (low five bits of a status word). In each pair the odd code is
// a plain value and the even code a value given by an expression.
enum DataStatus : int {
    kStatusUndefined = 0,
    kStatusDefault = 1,            // the dictionary's default
    kStatusDefaultExpr = 2,        // the dictionary's default expression
    kStatusLibrary = 3,
    kStatusLibraryExpr = 4,
    kStatusUser = 5,               // entered by the user (or the program on the user's behalf)
    kStatusUserExpr = 6,
    kStatusUserDefault = 7,        // a default set for the command (SET-DEFAULT)
    kStatusUserDefaultExpr = 8,
    kStatusLinked = 9,             // taken from the component this one is like
    kStatusLinkedExpr = 10,
    kStatusRuleset = 11,           // set by the compliance ruleset
    kStatusRulesetExpr = 12,
    kStatusRulesetLibrary = 13,
    kStatusRulesetLibraryExpr = 14,
    kStatusRulesetDefaultSymbol = 15,
};

// Reserved values, stored in a value's place (as float bits for numbers and as
// the same bits for symbol indexes). All lie below -99,998.
enum ReservedKind : int {
    kReservedNone = 0,
    kReservedRequired = 1,         // a required value not yet given
    kReservedNotInUse = 2,         // the value is not in use
    kReservedUndefined = 3,        // no value and no default
    kReservedUnevaluated = 4,      // given by an expression not yet evaluated
};
CINDREL_API float ReservedValue(int kind);
CINDREL_API int ReservedKindOf(std::int32_t word);
constexpr float kResetValue = -99999.0f;   // stored as a value: back to the default

constexpr int kFirstReference = 1001;
constexpr int kMaxExpressionText = 4096;    // expression texts are cut to this many characters - 1

// Evaluation of expression texts (the evaluation library installs one). Returns
// true and the value when it could evaluate the text.
struct ExpressionHook {
    virtual ~ExpressionHook() = default;
    virtual bool Evaluate(class Model& model, int reference, int keyword, int element, const std::string& text,
                          std::int32_t& valueWord, std::string& error) = 0;
    // Forgets what depends on the component named by the symbol (it is being deleted).
    virtual void RemoveDependencies(class Model&, int /*symbol*/) {}
    // The characters (1-based, first to last) of the last failed text that
    // are at fault, when known.
    virtual bool LastErrorSpan(int& /*first*/, int& /*last*/) const { return false; }
};

// Geometry computation (the geometry subsystem installs one). Recalculates the
// geometry records of one component (reference > 0) or of the whole model (0)
// with Model::SetGeometry; returns the number of records written.
struct GeometryHook {
    virtual ~GeometryHook() = default;
    virtual int Recalculate(class Model& model, int reference) = 0;
};

// One typed value for the C++ setters and getters.
struct Value {
    int status = 0;
    float number = 0.0f;
    std::int32_t word = 0;         // raw value word (symbol index for symbols)
    std::string text;              // texts, names and expression texts
};

struct NameLookups;

class CINDREL_API Model {
public:
    // Loads the dictionary with keyloom's LoadVetraKeyFile (version text and
    // cache path passed on) and builds an empty model from it. Returns null and
    // the reason on failure.
    static std::unique_ptr<Model> Create(const std::string& keywordFile, std::string* error = nullptr,
                                         const std::string& cachePath = "", const std::string& version = "Vetra");
    // Create on a keyword file's bytes already in memory (no cache): the same
    // parse and the same model; `name` stands for the file in the reason.
    static std::unique_ptr<Model> CreateFromBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                  std::string* error = nullptr);
    // A model of its own with this one's dictionary, components, values and
    // errors (no expression evaluator or geometry hook: a read installs its
    // own). An empty model built once and copied for each read spares the
    // reads the dictionary load. Null when the storage cannot be reserved.
    std::unique_ptr<Model> Copy() const;
    ~Model();
    Model& operator=(const Model&) = delete;

    const void* Header() const { return arena_; }
    Tables tables() const { return Tables(arena_); }
    // The reader's name look-ups of this dictionary, shared with the copies.
    NameLookups& ReaderLookups() const { return *nameLookups_; }

    // Dictionary facts.
    int NumCommands() const { return numCommands_; }
    int NumKeywords() const { return numKeywords_; }
    int CommandIndex(const std::string& name) const;        // 0 none
    int KeywordIndex(int command, const std::string& name, int set = 1) const;  // absolute, 0 none
    int KeywordCommand(int keyword) const;                   // 0 none
    int KeywordSet(int keyword) const;                       // 1-based set, 0 none
    int TypeKeyword(int command) const;                      // the TYPE keyword of a typed command, 0 none
    int ShiftKeywordToSet(int command, int keyword, int set) const;  // 0 when not in the command
    int MainCommand(int command) const;                      // the command an alternate form stands for
    bool ValidCommand(int c) const { return c >= 1 && c <= numCommands_; }
    bool ValidKeyword(int k) const { return k >= 1 && k <= numKeywords_; }
    int EnumSymbol(int symbolType, const std::string& name) const;  // symbol index, 0 none
    // Whether a list of words (symbol type 100 and up) also takes this
    // component symbol: the list holds the hidden word "*" + the name of the
    // component's (main) command.
    bool ListTakesComponent(int symbolType, int symbol) const;
    int SymbolByValueAndType(int value, int symbolType) const;     // 0 none

    // Components.
    int CreateComponent(int command, const std::string& name, int parent = 0);  // reference, 0 on failure
    int CopyComponent(int destination, int source, int mode = 2);             // 0 success, else error code
    bool RenameComponent(int reference, const std::string& name);
    bool DeleteComponent(int reference);
    // A deletion made in the tables by another library (references moved,
    // symbol marked deleted): the state kept beside the tables follows it.
    bool ComponentDeletedInTables(int command, int reference, int symbol);
    bool SetParent(int reference, int parent);
    bool SetLike(int reference, int like);
    int CommandOfReference(int reference) const;  // 0 none
    int ComponentSet(int reference) const;        // 1-based keyword set
    int NameToReference(const std::string& name) const;  // 0 none
    int LiveName(const std::string& name) const;         // symbol of a live component name, 0 none
    std::string Name(int reference) const;
    int SymbolOfReference(int reference) const;
    int Parent(int reference) const;
    int Like(int reference) const;
    int Active(int command) const;
    bool SetActive(int reference);
    void ResetActiveAfterDeletion(int command, int reference);
    void InitializeActive();
    std::vector<int> Children(int reference, int childCommand = 0) const;
    int ErrorFlag(int reference) const;
    void SetErrorFlag(int reference, int flag);

    // Values. keyword is absolute; element -1 addresses the whole array.
    // Numbers by float, symbols by symbol index, texts by text.
    int SetNumber(int reference, int keyword, int element, float v, int status = kStatusUser);
    int SetSymbol(int reference, int keyword, int element, int symbol, int status = kStatusUser);
    int SetText(int reference, int keyword, int element, const std::string& text, int status = kStatusUser);
    int SetExpression(int reference, int keyword, int element, const std::string& text, int status = kStatusUserExpr);
    bool ResetToDefault(int reference, int keyword, int element);
    Value Get(int reference, int keyword, int element) const;  // status 0 and the marker when nothing is given
    int Status(int reference, int keyword, int element) const;
    bool SetStatus(int reference, int keyword, int element, int status);
    int ListCount(int reference, int keyword) const;
    // Shortens a list to count elements (the ones dropped are undefined again);
    // false for a longer count or a keyword that is not a list.
    bool SetListCount(int reference, int keyword, int count);
    int ListCapacity(int reference, int keyword) const;
    std::string ExpressionText(int reference, int keyword, int element) const;

    // Raw store and read used by the C exports: value points at a float, an
    // int32 symbol index, or characters. Returns 1/0 and the status.
    int Store(int reference, int keyword, int element, const void* value, int status);
    int Retrieve(int reference, int keyword, int element, void* out) const;

    // Defaults. Set-default values of a command (status 7/8), by type set.
    bool SetUserDefault(int command, int keyword, int element, float number, int set = 1);
    bool SetUserDefaultSymbol(int command, int keyword, int element, int symbol, int set = 1);
    bool SetDefaultExpression(int command, int keyword, int element, const std::string& text, bool user, int set = 1);
    // The user default removed: the slot holds the program's default again.
    bool ClearUserDefault(int command, int keyword, int element, int set = 1);
    Value Default(int command, int keyword, int element, int set, bool user) const;
    std::string DefaultExpressionText(int command, int keyword, int element, int set, bool user) const;
    int DefaultFill(int reference, int phase = 1);
    bool RequiresPhase2Default(int command) const;
    int StoreOrCompareDefaults(int reference, bool store);
    int DefaultFillLinked();
    // Breaks every LIKE: the values a component takes from the one it is like
    // become its own (status user, or user expression), and its like
    // reference is cleared. Returns the number of components unlinked.
    int EliminateLikes();
    int Evaluate(int reference);              // default fill + expressions; returns errors raised
    int EvaluateAll();
    void TagForReEval(int reference, bool on = true);
    int EvaluateTagged();
    void SetExpressionHook(ExpressionHook* hook) { hook_ = hook; }
    ExpressionHook* expressionHook() const { return hook_; }
    bool RemoveDependencies(int symbol);      // false for no component's symbol
    int RangeCheck(int reference);            // limits; error records; returns violations
    int CheckComponents(std::string* firstProblem);  // required values missing

    // Geometry records: a count n and n (x, y, z) triples, kept per component
    // in items 0-9 of its block.
    bool SetGeometry(int reference, int item, const std::vector<float>& triples);
    std::vector<float> Geometry(int reference, int item) const;
    // A record of words laid as given (the three quadrilaterals of item 5,
    // the light reference points of items 8 and 9: three floats and a word);
    // an empty list clears the item.
    bool SetGeometryWords(int reference, int item, const std::vector<std::int32_t>& words);
    std::vector<std::int32_t> GeometryWords(int reference, int item, int count) const;
    GeometryHook* geometryHook() const { return geometryHook_; }
    void SetGeometryHook(GeometryHook* hook) { geometryHook_ = hook; }
    int RecalculateGeometry(int reference);   // 0 records without a hook
    int TestSpeed(int reference, int mode);   // 0 reads, 1 evaluations; returns the operations made

    // The expression debug file settings.
    int errFileFlags[3] = {0, 0, 0};
    std::string errFileName;

    // Parameters (command 28 of the dictionary).
    int CreateParameter(const std::string& name, bool numeric, const std::string& text);  // 1-based, 0 failure
    int ParameterIndex(const std::string& name) const;
    int NumParameters() const;
    int ParameterCommand() const { return parameterCommand_; }  // the PARAMETER command, 0 none

    // Library table and links.
    int AddLibraryEntry(const std::string& name, int command, int library,
                        const std::vector<std::pair<int, Value>>& values);  // table index (1-based), 0 full
    int LibraryEntryIndex(const std::string& name, int command) const;
    bool LoadLibraryEntry(int reference, int entry);
    // Links the component's symbol to the table entry (its name and whether
    // it came from a user library).
    void LinkToLibraryEntry(int reference, int entry);
    // The keyword lines of a table entry as its library file holds them
    // ("" none); CindrelLoadLibraryEntry reads them into the component.
    void SetLibraryEntryBody(int entry, std::string body);
    const std::string& LibraryEntryBody(int entry) const;
    bool InitLibFileIfNew(const std::string& path);
    int AddLink(const std::string& entryName, bool userLibrary, int symbol);
    int NumLibraryEntries() const;

    // Predefined symbols: names the model offers before a component of that
    // name exists (negated once taken into use).
    int AddPredefinedSymbol(const std::string& name, int symbolType);  // 1-based predefined index
    int PredefinedIndex(const std::string& name, int symbolType) const;
    bool NegatePredefined(int index);
    void SetHourlyTypes(const std::vector<int>& types);

    // Reference list (scratch).
    void ClearReferenceList() { refList_.clear(); }
    int AddToReferenceList(int reference);
    int ReferenceInList(int position) const;

    // Modification list: [count, lead word, then 7-word records of command,
    // keyword (0: the component), element, reference, status, flags, 0].
    const std::int32_t* Mods() const { return mods_.data(); }
    int NumMods() const { return mods_[0]; }
    void AddMod(int command, int keyword, int element, int reference, int status, int flags = 0);
    void ResetMods();
    bool IsModified(int command, int keyword) const;

    // Where a component's statement begins in the input file that was read
    // (line and 1-based column; 0 for a component made otherwise or read
    // from an included file), so that later checks can name the place.
    void SetComponentPlace(int reference, int line, int column) { places_[reference] = {line, column}; }
    int ComponentLine(int reference) const {
        const auto it = places_.find(reference);
        return it == places_.end() ? 0 : it->second.first;
    }
    int ComponentColumn(int reference) const {
        const auto it = places_.find(reference);
        return it == places_.end() ? 0 : it->second.second;
    }

    // Errors.
    void AddError(int status, int code, int command, int keyword, int element, int reference,
                  const std::string& message, const std::string& input = "", const std::string& underline = "",
                  int line = 0, int column = 0);
    int NumErrors() const { return static_cast<int>(errors_.size()); }
    const VetraErrorStruct* ErrorStruct(int i) const;  // null outside
    const VetraErrorRecord* ErrorRecords() const { return shortErrors_.empty() ? nullptr : shortErrors_.data(); }
    void ResetErrors();
    void SetErrorCallback(CindrelErrorCallback cb, int maxStatus) { errorCallback_ = cb; maxErrorStatus_ = maxStatus; }
    int MaxErrorStatus() const { return maxErrorStatus_; }

    // User FUNCTIONs: the text of each FUNCTION block of the input (from its
    // FUNCTION line through its END line) with the file and line it starts
    // on, in input order. The standard-file writer compiles them.
    struct FunctionSource {
        std::string name;  // as written on the FUNCTION line
        std::string text;
        std::string file;
        int line = 0;
    };
    // Adds a FUNCTION; false (nothing added) when one of that name, in any
    // letter case, is there already.
    bool AddFunction(FunctionSource f);
    const std::vector<FunctionSource>& Functions() const { return functions_; }
    // Index of the FUNCTION of that name (any letter case), -1 none.
    int FunctionIndex(const std::string& name) const;
    // Keeps the first n FUNCTIONs (an import that is taken back).
    void TruncateFunctions(std::size_t n) {
        if (n < functions_.size()) functions_.resize(n);
    }

    void SetUnits(int input, int output);
    int InputUnits() const { return tables().Word(kHdrInputUnits); }
    int OutputUnits() const { return tables().Word(kHdrOutputUnits); }
    int edition = 0;  // 1: refrigeration engine

private:
    Model() = default;
    Model(const Model&) = default;  // shares the arena: only Copy uses it, and gives the copy its own
    bool Build(std::string* error);
    // The model of the dictionary keyloom holds, with the keyword file's limits.
    static std::unique_ptr<Model> FromDictionary(const std::string& keywordFile,
                                                 const std::vector<detail::KeywordLimits>& limits, std::string* error);
    struct Slot;
    bool Locate(int reference, int keyword, int element, Slot& s, bool forWrite) const;
    bool SlotInOwnSet(int command, int set, int position, int keyword) const;
    std::int32_t* WordAt(std::int32_t index) const;
    std::int32_t Allocate(std::int32_t words);
    bool OpenData(std::int64_t words);
    std::int64_t openWords_ = 0;
    int NewSymbol(const std::string& name, int type, int value, int command, int reference);
    void FillDefaults(int reference);
    void SlotDefault(int command, int set, int keyword, int element, std::int32_t& word, int& status,
                     bool userFirst) const;
    int KeywordSlots(int keyword) const;
    bool ElementOk(int keyword, int element) const;
    bool IsList(int keyword) const;
    std::int32_t ExprId(const std::string& text);
    bool EvaluateSlot(int reference, int keyword, int element);
    void ClearValuesNaming(int symbol, int symbolType);
    void ForgetDeleted(int reference, int last, int symbol);
    std::string Trimmed(const char* p, int width) const;

    unsigned char* arena_ = nullptr;
    size_t arenaBytes_ = 0;
    int parameterCommand_ = 0;
    int numCommands_ = 0, numKeywords_ = 0, numDictSymbols_ = 0;
    int symbolCapacity_ = 0, referenceCapacity_ = 0, parameterCapacity_ = 0, linkCapacity_ = 0;
    std::vector<int> keywordSet_;        // by keyword: 1-based set
    std::vector<int> keywordSlots_;      // by keyword: data words of one component
    std::vector<int> commonCount_;       // by command: keywords common to every set
    std::shared_ptr<NameLookups> nameLookups_;
    std::unordered_map<std::string, int> names_;  // live component names -> symbol index
    // The dictionary's symbols by (type, name) and (type, value): built once
    // with the dictionary, shared by its copies.
    std::shared_ptr<const std::map<std::pair<int, std::string>, int>> enumSymbols_;
    std::shared_ptr<const std::map<std::pair<int, int>, int>> enumByValue_;
    std::vector<std::string> expressions_{""};    // expression texts by id (0 none)
    std::vector<std::pair<std::string, int>> predefined_;
    std::vector<std::vector<std::pair<int, Value>>> libraryValues_;
    std::vector<std::string> libraryBodies_;
    std::vector<std::string> libraryFiles_;
    std::map<std::pair<int, std::int64_t>, std::int32_t> storedDefaults_;  // (ref, slot) -> value word
    std::vector<int> refList_;
    std::vector<std::int32_t> mods_{0, 0, 0};
    std::vector<VetraErrorStruct> errors_;
    std::vector<FunctionSource> functions_;
    std::unordered_map<int, std::pair<int, int>> places_;  // reference -> (line, column)
    std::vector<VetraErrorRecord> shortErrors_;
    CindrelErrorCallback errorCallback_ = nullptr;
    int maxErrorStatus_ = 2;
    ExpressionHook* hook_ = nullptr;
    GeometryHook* geometryHook_ = nullptr;
    std::map<std::pair<int, int>, int> geometryWordRoom_;  // (reference, item) -> words of its block
    std::map<std::tuple<int, int, int>, std::int32_t> engineDefaultExpr_;  // (command, set, slot) -> expression
    friend class ModelBuilder;
};

// The process's current model (the one the C exports use). Installing a model
// calls the extension layer's start-up hook with the INI name of
// SetExtoraIniName. Returns the previous one.
CINDREL_API std::unique_ptr<Model> InstallModel(std::unique_ptr<Model> model);
CINDREL_API Model* CurrentModel();
CINDREL_API void SetExtoraIniName(const std::string& iniName);  // "" main edition, "ExtoraR.ini" refrigeration
// The geometry hook every installed model without one of its own is given
// (null: the input processor's, when the program links it; none else).
CINDREL_API void SetDefaultGeometryHook(GeometryHook* hook);
CINDREL_API GeometryHook* DefaultGeometryHook();

// Builds fixtures by names: b.Add("SPACE", "S1").Set("AREA", 100).Set("ZONE-TYPE", "PLENUM").
class CINDREL_API ModelBuilder {
public:
    explicit ModelBuilder(Model& m) : m_(m) {}
    ModelBuilder& Add(const std::string& command, const std::string& name, const std::string& parent = "");
    ModelBuilder& Set(const std::string& keyword, double number, int element = 0);
    ModelBuilder& Set(const std::string& keyword, const char* symbolOrText, int element = 0);
    ModelBuilder& SetComponent(const std::string& keyword, const std::string& componentName, int element = 0);
    ModelBuilder& Expr(const std::string& keyword, const std::string& text, int element = 0);
    int ref() const { return ref_; }
    int keyword(const std::string& name) const;

private:
    Model& m_;
    int ref_ = 0;
    int command_ = 0;
};

}  // namespace cindrel
