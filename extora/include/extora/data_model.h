// What the extension layer needs of the data-model library.
//
// The building model lives in the data-model library (outside/cindrel). The
// extension layer reads and in places changes the model's fixed-layout tables
// directly (the records below) and calls a small set of model operations for
// everything else. The data model offers both through one object derived from
// extora::DataModel, which it installs with extora::SetDataModel before it
// calls Extora_Init. Without an installed model (or while the model holds no
// building) Tables() is NULL and every value operation answers its neutral
// value.
//
// Record layouts (byte offsets in the comments). Every component, named or
// not, has a reference record; the data words of element e of keyword k of
// component r of command c are
//   status: r.dataStart + c.statusStart + (k.dataOffset - first.dataOffset) + e
//   value:  the status index + c.valueDistance
// where "first" is the command's first keyword; a list keyword (type above
// 10) holds a data index p one further value distance on: word p - 1 is the
// number of elements in use, word p the capacity, the elements follow p.
// The default of element e of keyword k for the 0-based type t is the data
// word c.defaultStart + (4t + 3) * c.valueDistance + k.dataOffset + e - 2.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

#include "extora/api.h"

namespace extora {

#pragma pack(push, 4)
struct CommandRecord {
    char name[16];                 // 0, blank padded
    char abbreviation[8];          // 16
    std::int32_t modelWord24;      // 24, the model's own
    std::int32_t modelWord28;      // 28, the model's own
    std::int32_t firstKeyword;     // 32: keyword number of the first keyword
    std::int32_t keywordsPerSet;   // 36
    std::int32_t symbolType;       // 40: symbol type of the components' names (0 unnamed)
    std::int32_t occurrences;      // 44: maximum components; negative: alternate form
    std::int32_t numComponents;    // 48
    std::int32_t firstReference;   // 52
    std::int32_t defaultStart;     // 56: data index of the command's default table
    std::int32_t valueDistance;    // 60: words from a status word to its value
    std::int32_t statusStart;      // 64: start of the status words in a component's block
    std::int32_t modelWord68;      // 68
    std::int32_t classId;          // 72
    std::int32_t parentClass;      // 76
    std::int32_t modelWord80[3];   // 80-88
    std::int32_t keywordSetCode;   // 92: below -1: number of keyword sets
};
static_assert(sizeof(CommandRecord) == 96);

struct KeywordRecord {
    char name[16];                 // 0, blank padded; "*" first: hidden from the writer
    char abbreviation[8];          // 16
    std::int32_t unitsIndex;       // 24
    std::int32_t type;             // 28
    std::int32_t numValues;        // 32
    std::int32_t symbolType;       // 36: for text keywords the text length in words
    std::int32_t modelWord40;      // 40
    std::int32_t dataOffset;       // 44
    std::int32_t modelWords48[4];  // 48-60
};
static_assert(sizeof(KeywordRecord) == 64);

struct SymbolRecord {
    char name[32];                 // 0, blank padded
    std::int32_t symbolType;       // 32: 99 and below name components
    std::int32_t word36;           // 36: -1 once the symbol's component is deleted
    std::int32_t word40;           // 40: -1 once the symbol's component is deleted
    std::int32_t value;            // 44
    std::int32_t modelWords48[2];  // 48-52
    std::int32_t link;             // 56: 1-based user-library link index, 0 none
    std::int32_t modelWord60;      // 60
};
static_assert(sizeof(SymbolRecord) == 64);

struct ReferenceRecord {
    std::int32_t symbol;           // 0: symbol index of the name
    std::int32_t dataStart;        // 4: data index of the component's block
    std::int32_t like;             // 8: linkage (0 none)
    std::int32_t parent;           // 12: parent reference (0 none)
    std::int32_t modelWord16;      // 16
};
static_assert(sizeof(ReferenceRecord) == 20);

struct ParameterRecord {
    std::int32_t lead;             // 0
    char name[32];                 // 4, blank padded
    std::int32_t kind;             // 36: 1 numeric, otherwise text
    union {
        float number;              // 40
        char text[28];             // 40, blank padded
    };
};
static_assert(sizeof(ParameterRecord) == 68);
#pragma pack(pop)

// The symbol deleted components' names get.
constexpr std::int32_t kDeletedSymbolType = 1000000;

// The model's tables, as the model header gives them. Counts of records are
// given so the layer never reads past a table.
struct ModelTables {
    std::int32_t numCommands = 0;
    CommandRecord* commands = nullptr;      // commands[c - 1], c 1-based
    std::int32_t* symbolCounts = nullptr;   // [symbols in use, highest symbol index accepted]
    SymbolRecord* symbols = nullptr;        // symbols[s - 1]
    std::int32_t numKeywords = 0;
    KeywordRecord* keywords = nullptr;      // keywords[k - 1], k the absolute keyword number
    std::int32_t numReferences = 0;         // highest reference with a record
    ReferenceRecord* references = nullptr;  // references[r - 1]
    std::int32_t* data = nullptr;           // data words, 0-based
    std::int32_t numDataWords = 0;
    const float* requiredMarker = nullptr;  // the marker of a missing required value
    std::int32_t* libraryTable = nullptr;   // library table block
    std::int32_t* parameters = nullptr;     // word 0 count, then ParameterRecord entries
    std::int32_t* listAllocator = nullptr;  // [next free data index, limit]
    std::int32_t* numHourlyTypes = nullptr;
    std::int32_t* hourlyTypes = nullptr;
    std::int32_t* links = nullptr;          // user-library link table
    std::int32_t* linkCounters = nullptr;   // [in use, capacity]
};

// The model operations the layer calls. Arguments are passed as the layer's
// own callers give them; the meanings of the flags belong to the model.
class DataModel {
public:
    virtual ~DataModel() = default;

    // The model's tables, or NULL while no building model exists.
    virtual const ModelTables* Tables() = 0;

    // Values. RetrieveData answers the data status (0 when nothing was read)
    // and writes 4 bytes for numbers and symbols, the characters for texts
    // (at most 132 bytes). SetData answers non-zero when the value was stored.
    virtual int RetrieveData(int command, int keyword, void* out, int component, int element, int listMode,
                             int command2, int keyword2, int element2, int flag, int mode) = 0;
    virtual int RetrieveDefault(int a, int command, int keyword, void* out, int element, int b, int c) = 0;
    virtual int SetData(int command, int keyword, const void* value, int component, int a, int flag, int element,
                        int status, int listMode, int isReal, int expressionLength, int f1, int f2, int f3,
                        int f4) = 0;
    // The data status of one element (-1 the whole array) of a component.
    virtual int GetDataType(int command, int keyword, int element, int component) = 0;
    // 0 for an ordinary value, else the kind of reserved marker the 4 bytes hold.
    virtual int IsReservedValue(const void* value) = 0;
    // TRUE when the component, or with keyword above 0 its single value, is
    // the user's own to edit (the model's six-argument user-symbol test).
    virtual int IsUserSymbol(int command, int component, int listMode, int command2, int keyword, int element) = 0;
    virtual int ArrayOrListMaxOrNumDefined(int command, int keyword, int component, int a, int b, int c, int d) = 0;
    virtual int RecalcGeometryObject(int command, int component) = 0;
    virtual float KeywordMinValue(int keyword) = 0;
    virtual float KeywordMaxValue(int keyword) = 0;
    // Up to 3 subtype values of a keyword; answers how many.
    virtual int SubtypeValues(int command, int keyword, int* out3) = 0;
    virtual int InputUnitsType() = 0;   // 0 English, 1 metric
    virtual int OutputUnitsType() = 0;  // 0 English, 1 metric

    // Components. GetReferenceIndex turns (command, component or -1 for the
    // active one, flag) into a reference, 0 when none.
    virtual int GetReferenceIndex(int command, int component, int flag) = 0;
    virtual int GetActiveReference(int command) = 0;
    virtual void ResetActiveReferenceFollowingDeletion(int command, int reference) = 0;
    // The TYPE keyword of a command (0 none); the first keyword and the
    // type-offset keyword index of a component's keyword block.
    virtual int TypeCommandKeywordIdx(int command) = 0;
    virtual int FirstKeyword(int command, int reference, int flag) = 0;
    virtual int CommandTypeOffsetKeywordIndex(int command, int keyword, int reference, int flag) = 0;
    virtual int RefErrorFlag(int reference) = 0;

    // The scratch reference list. Add answers the position, negative when full.
    virtual void ClearReferenceList() = 0;
    virtual int AddToReferenceList(int reference) = 0;
    virtual int GetReferenceInList(int position) = 0;

    // Modifications and dependencies. Mods: word 0 the count, then 7-word
    // records (command 2nd, keyword 3rd, reference 5th word).
    virtual const std::int32_t* GetVetraMods() = 0;
    virtual int AddVetraMod(int a, int keyword, int command, int b, int c, int d, int e) = 0;
    virtual int EvalAllDependencies(int a, int b, int c, int d) = 0;
    virtual int RemoveDepListBySymbol(int symbol) = 0;
    virtual int DefaultFillObject(int command, int reference, int phase) = 0;
    virtual int StoreOrCompareDefaultValues(int command, int reference, int store) = 0;
    virtual int CommandRequiresPhase2Default(int command) = 0;

    // Called at the end of Extora_DeleteComponent, after the layer has moved
    // the reference records and renumbered and marked the symbols, so that a
    // model keeping state beside its tables (values naming the deleted
    // component, library links, stored default values) follows the deletion.
    // reference is the deleted component's old reference, symbol its symbol.
    virtual void ComponentDeleted(int /*command*/, int /*reference*/, int /*symbol*/) {}

    // The user FUNCTION blocks as the model read them (each from its FUNCTION
    // line through its END line), in input order: the input-file writer
    // writes them back.
    virtual std::vector<std::string> FunctionTexts() { return {}; }
};

// Installs the model (NULL removes it); the layer does not own it.
EXTORA_API void SetDataModel(DataModel* model);
EXTORA_API DataModel* GetDataModel();

}  // namespace extora
