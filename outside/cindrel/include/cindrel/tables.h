// Cindrel's shared model tables: the fixed-layout records that the extension
// layer reads and in places writes directly.
//
// The whole model lives in one arena that never moves while the model exists.
// The model header (GetVetraStruct) holds, at its fixed byte offsets, the byte
// OFFSET of each table from the start of the header instead of a pointer, so
// the layout is the same on 32- and 64-bit builds. cindrel::Tables turns the
// offsets into typed pointers.
//
// Indexing rules (all 1-based unless said):
//   command record c     commands[c - 1]
//   keyword record k     keywords[k - 1]         (k = absolute keyword number)
//   symbol record s      symbols[s - 1]
//   reference record r   references[r - 1]       (component references start at 1001)
//   data word i          data[i]                 (0-based data index)
// A status word of element e of keyword k of component r of command c lies at
//   r.dataStart + c.statusStart + (k.dataOffset - first keyword's dataOffset) + e
// and its value c.valueDistance words further; for a list keyword (type above
// 10) the word a further value distance on holds the list's data index p
// (word p - 1 elements in use, word p capacity, elements from p + 1). Every
// component, named or not, has a reference record and follows this rule.
// Command defaults of element e of keyword k for the 0-based type t lie at
//   c.defaultStart + (4t + 3) * c.valueDistance + k.dataOffset + e - 2
// with their status words one value distance before.
#pragma once

#include <cstdint>

namespace cindrel {

// Byte offsets of the model header's fields.
enum HeaderOffset : int {
    kHdrNumCommands = 1048,      // int32
    kHdrCommands = 1060,         // offset of the command records
    kHdrSymbolCounts = 1064,     // offset of [symbols in use, highest symbol index accepted]
    kHdrDataBase = 1076,         // offset of the data words (the shared record area's base)
    kHdrRequiredMarker = 1084,   // offset of the float that stands for a missing required value
    kHdrSymbols = 1100,          // offset of the symbol records
    kHdrKeywords = 1104,         // offset of the keyword records
    kHdrReferences = 1108,       // offset of the reference records
    kHdrNumKeywords = 1112,      // int32: keyword records in the table
    kHdrNumReferences = 1116,    // int32: reference records in the table (highest reference)
    kHdrInputUnits = 1120,       // int32: 0 English, 1 metric
    kHdrOutputUnits = 1124,      // int32: 0 English, 1 metric
    kHdrLibraryTable = 1272,     // offset of the library table block
    kHdrParameters = 1276,       // offset of the parameter table
    kHdrListAllocator = 1280,    // offset of [next free data index, limit]
    kHdrNumHourlyTypes = 1284,   // offset of the number of hourly-report symbol types
    kHdrHourlyTypes = 1288,      // offset of the table of hourly-report symbol types
    kHdrLinks = 1292,            // offset of the user-library link table
    kHdrLinkCounters = 1296,     // offset of [links in use, capacity]
    kHeaderSize = 2048,
};

#pragma pack(push, 4)
struct CommandRecord {
    char name[16];                 // 0, blank padded
    char abbreviation[8];          // 16
    std::int32_t number;           // 24: the command's own number
    std::int32_t unused28;         // 28
    std::int32_t firstKeyword;     // 32: first keyword number
    std::int32_t keywordsPerSet;   // 36
    std::int32_t symbolType;       // 40: symbol type of the components' names (0: unnamed)
    std::int32_t occurrences;      // 44: maximum components, or -(main command) for an alternate form
    std::int32_t numComponents;    // 48
    std::int32_t firstReference;   // 52: components are firstReference .. firstReference + numComponents - 1
    std::int32_t defaultStart;     // 56: data index of the command's default table
    std::int32_t valueDistance;    // 60: words from a status word to its value
    std::int32_t statusStart;      // 64: start of the status words within a component's block
    std::int32_t referenceCapacity;// 68: references reserved for the command
    std::int32_t classId;          // 72: parent/child class
    std::int32_t parentClass;      // 76: class a parent must have (0 none)
    std::int32_t activeReference;  // 80: the command's active component (0 none)
    std::int32_t blockWords;       // 84: words of one component's data block
    std::int32_t numSets;          // 88: keyword sets (1 for untyped commands)
    std::int32_t keywordSetCode;   // 92: below -1: number of keyword sets
};
static_assert(sizeof(CommandRecord) == 96);

struct KeywordRecord {
    char name[16];                 // 0, blank padded; "*" first: hidden from the writer
    char abbreviation[8];          // 16
    std::int32_t unitsIndex;       // 24
    std::int32_t type;             // 28: keyword type 1-20
    std::int32_t numValues;        // 32
    std::int32_t symbolType;       // 36: for text keywords the text length in words
    std::int32_t flags;            // 40: 1 minimum, 2 maximum, 4 default, 8 default required,
                                   //     16 "&D" is the element before, 32 "&D" follows the week rule,
                                   //     64 "&D" leaves the element not given
    std::int32_t dataOffset;       // 44: offset of the keyword's first value within a block
    float minimum;                 // 48
    float maximum;                 // 52
    std::int32_t defaultWord;      // 56: dictionary default (float bits, or symbol VALUE)
    std::int32_t command;          // 60: the command the keyword belongs to
};
static_assert(sizeof(KeywordRecord) == 64);

struct SymbolRecord {
    char name[32];                 // 0, blank padded
    std::int32_t symbolType;       // 32: 99 and below name components; 1,000,000: deleted
    std::int32_t command;          // 36: command of a component's symbol; -1 once deleted
    std::int32_t reference;        // 40: reference of a component's symbol; -1 once deleted
    std::int32_t value;            // 44: the reference for components, the code for enumerations
    std::int32_t unused48;
    std::int32_t predefined;       // 52: predefined-symbol table index (negated once used), 0 none
    std::int32_t link;             // 56: 1-based index into the user-library link table, 0 none
    std::int32_t unused60;
};
static_assert(sizeof(SymbolRecord) == 64);

struct ReferenceRecord {
    std::int32_t symbol;           // 0: symbol index of the name (0: unnamed)
    std::int32_t dataStart;        // 4: data index of the component's block
    std::int32_t like;             // 8: reference of the component this one is like (0 none)
    std::int32_t parent;           // 12: reference of the parent (0 none)
    std::int32_t command;          // 16: the component's command (0: slot not in use)
};
static_assert(sizeof(ReferenceRecord) == 20);

// Library table block: word 0 the number of entries, then these entries.
struct LibraryEntryRecord {
    char name[32];                 // blank padded
    std::int32_t command;
    std::int32_t library;          // library index the entry came from
};
static_assert(sizeof(LibraryEntryRecord) == 40);
constexpr int kLibraryTableEntries = 3000;
constexpr int kLibraryCopiedFlagWord = 30001;  // set to 0 whenever a library is copied in
constexpr int kLibraryTableWords = 30002;

// Parameter table: word 0 the number of parameters, then 68-byte entries.
// The text value holds at most 28 characters so that it stays inside the entry;
// the lead word of every entry and one word after the last entry are four
// blanks, so a reader that takes 32 characters from the value sees blanks.
struct ParameterRecord {
    char lead[4];                  // 0: four blanks
    char name[32];                 // 4, blank padded
    std::int32_t kind;             // 36: 1 numeric, otherwise text
    union {
        float number;              // 40
        char text[28];             // 40, blank padded
    };
};
static_assert(sizeof(ParameterRecord) == 68);
constexpr int kParameterTextLength = 28;

// User-library link table entry.
struct LinkRecord {
    char name[32];                 // library entry name, blank padded
    std::int32_t userLibrary;      // 1 from a user library
    std::int32_t symbol;           // symbol index of the linked component
};
static_assert(sizeof(LinkRecord) == 40);
#pragma pack(pop)

// Words of a component's data block before its status words.
enum ComponentWord : int {
    kCompGeometryFirst = 0,        // items 0-9: geometry record data indexes (0 none)
    kCompErrorFlag = 10,           // 1 errors, 2 required inputs pending (3 both)
    kCompTag = 11,                 // tagged for re-evaluation
    kCompSet = 12,                 // 0-based keyword set (TYPE value - 1)
    kCompStatusStart = 16,
};

// Typed access to the tables through the header's offsets.
struct Tables {
    explicit Tables(const void* header) : base(static_cast<const unsigned char*>(header)) {}
    const unsigned char* base;

    std::int32_t Word(int byteOffset) const { return *reinterpret_cast<const std::int32_t*>(base + byteOffset); }
    template <class T>
    T* At(int headerField) const { return reinterpret_cast<T*>(const_cast<unsigned char*>(base) + Word(headerField)); }

    int numCommands() const { return Word(kHdrNumCommands); }
    CommandRecord& command(int c) const { return At<CommandRecord>(kHdrCommands)[c - 1]; }
    std::int32_t* symbolCounts() const { return At<std::int32_t>(kHdrSymbolCounts); }
    SymbolRecord& symbol(int s) const { return At<SymbolRecord>(kHdrSymbols)[s - 1]; }
    KeywordRecord& keyword(int k) const { return At<KeywordRecord>(kHdrKeywords)[k - 1]; }
    ReferenceRecord& reference(int r) const { return At<ReferenceRecord>(kHdrReferences)[r - 1]; }
    std::int32_t* data() const { return At<std::int32_t>(kHdrDataBase); }
    float* dataFloat() const { return At<float>(kHdrDataBase); }
    const float* requiredMarker() const { return At<float>(kHdrRequiredMarker); }
    std::int32_t* libraryTable() const { return At<std::int32_t>(kHdrLibraryTable); }
    LibraryEntryRecord* libraryEntries() const {
        return reinterpret_cast<LibraryEntryRecord*>(At<std::int32_t>(kHdrLibraryTable) + 1);
    }
    std::int32_t* parameterTable() const { return At<std::int32_t>(kHdrParameters); }
    ParameterRecord& parameter(int i) const {
        return reinterpret_cast<ParameterRecord*>(At<std::int32_t>(kHdrParameters) + 1)[i - 1];
    }
    std::int32_t* listAllocator() const { return At<std::int32_t>(kHdrListAllocator); }
    std::int32_t* numHourlyTypes() const { return At<std::int32_t>(kHdrNumHourlyTypes); }
    std::int32_t* hourlyTypes() const { return At<std::int32_t>(kHdrHourlyTypes); }
    LinkRecord& link(int i) const { return At<LinkRecord>(kHdrLinks)[i - 1]; }
    std::int32_t* linkCounters() const { return At<std::int32_t>(kHdrLinkCounters); }
};

}  // namespace cindrel
