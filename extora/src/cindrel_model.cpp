// The data model of outside/cindrel behind the layer's DataModel interface:
// its header's table offsets become the layer's table pointers, and each
// model operation calls the corresponding export.
#include <cstddef>
#include <cstdint>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/tables.h"
#include "extora/data_model.h"
#include "extora/extora.h"

namespace extora {
namespace {

// Adapter that lets the layer work on the cindrel data model through the DataModel interface.
// Tables() translates the model's header into a struct of direct table pointers, while the other
// methods hand their arguments to cindrel functions and return the answers unchanged. The one
// piece of state kept here is that struct; the model data stays in cindrel. The layer reads the
// tables through its own record types, so the static assertions below the class are part of how it
// works.
class CindrelModel final : public DataModel {
public:
    // Fills the same member struct again on each successful call and returns its address. A
    // pointer from an earlier call therefore shows the new values too, and callers must not free
    // it. Fetching the header anew each time picks up tables that have moved since the last call.
    const ModelTables* Tables() override {
        const void* header = GetVetraStruct();
        // The null test comes first, so validity is asked only when there is a header. On this
        // exit tables_ is left as it was, so callers must go by the null result and not by a
        // pointer they kept.
        if (header == nullptr || !VetraDataValid()) return nullptr;
        const cindrel::Tables t(header);
        tables_.numCommands = t.numCommands();
        // At is given the layer's record type, not cindrel's, so the model's memory is read in
        // place without conversion. That holds only while both declarations have the same layout.
        tables_.commands = t.At<CommandRecord>(cindrel::kHdrCommands);
        tables_.symbolCounts = t.symbolCounts();
        tables_.symbols = t.At<SymbolRecord>(cindrel::kHdrSymbols);
        tables_.numKeywords = t.Word(cindrel::kHdrNumKeywords);
        tables_.keywords = t.At<KeywordRecord>(cindrel::kHdrKeywords);
        tables_.numReferences = t.Word(cindrel::kHdrNumReferences);
        tables_.references = t.At<ReferenceRecord>(cindrel::kHdrReferences);
        tables_.data = t.data();
        // The size of the data area is taken from the second word of the list allocator block, the
        // same block that is handed out whole as listAllocator below.
        tables_.numDataWords = t.listAllocator()[1];
        tables_.requiredMarker = t.requiredMarker();
        tables_.libraryTable = t.libraryTable();
        tables_.parameters = t.parameterTable();
        tables_.listAllocator = t.listAllocator();
        tables_.numHourlyTypes = t.numHourlyTypes();
        tables_.hourlyTypes = t.hourlyTypes();
        tables_.links = t.At<std::int32_t>(cindrel::kHdrLinks);
        tables_.linkCounters = t.linkCounters();
        return &tables_;
    }
    // Ten of the eleven arguments are ints, so two swapped ones would still compile; keep the
    // order equal to the export's.
    int RetrieveData(int command, int keyword, void* out, int component, int element, int listMode, int command2,
                     int keyword2, int element2, int flag, int mode) override {
        return CindrelRetrieveData(command, keyword, out, component, element, listMode, command2, keyword2, element2,
                                   flag, mode);
    }
    int RetrieveDefault(int a, int command, int keyword, void* out, int element, int b, int c) override {
        return CindrelRetrieveDefault(a, command, keyword, out, element, b, c);
    }
    // The order differs from RetrieveData: here element follows a and flag instead of coming
    // directly after component.
    int SetData(int command, int keyword, const void* value, int component, int a, int flag, int element, int status,
                int listMode, int isReal, int expressionLength, int f1, int f2, int f3, int f4) override {
        return CindrelSetData(command, keyword, value, component, a, flag, element, status, listMode, isReal,
                              expressionLength, f1, f2, f3, f4);
    }
    int GetDataType(int command, int keyword, int element, int component) override {
        return VetraExpGetVetraDataType(command, keyword, element, component);
    }
    int IsReservedValue(const void* value) override { return IsVetraReservedValue(value); }
    int IsUserSymbol(int command, int component, int listMode, int command2, int keyword, int element) override {
        return IsVetraUserSymbol(command, component, listMode, command2, keyword, element);
    }
    int ArrayOrListMaxOrNumDefined(int command, int keyword, int component, int a, int b, int c, int d) override {
        return VetraArrayOrListMaxOrNumDefined(command, keyword, component, a, b, c, d);
    }
    int RecalcGeometryObject(int command, int component) override {
        return VetraRecalcGeometryObject(command, component);
    }
    float KeywordMinValue(int keyword) override { return VetraExpGetKeywordMinValue(keyword); }
    float KeywordMaxValue(int keyword) override { return VetraExpGetKeywordMaxValue(keyword); }
    int SubtypeValues(int command, int keyword, int* out3) override {
        return VetraGetSubtypeValues(command, keyword, out3);
    }
    int InputUnitsType() override { return VetraExpGetInputUnitsType(); }
    int OutputUnitsType() override { return VetraExpGetOutputUnitsType(); }
    // Goes through the model object rather than an export. The texts are copied, so the result
    // stays usable after the model changes; it is empty both without a current model and for a
    // model without functions.
    std::vector<std::string> FunctionTexts() override {
        std::vector<std::string> out;
        if (const cindrel::Model* m = cindrel::CurrentModel())
            for (const auto& f : m->Functions()) out.push_back(f.text);
        return out;
    }
    int GetReferenceIndex(int command, int component, int flag) override {
        return CindrelGetReferenceIndex(command, component, flag);
    }
    int GetActiveReference(int command) override { return GetActiveVetraReference(command); }
    void ResetActiveReferenceFollowingDeletion(int command, int reference) override {
        ::ResetActiveVetraReferenceFollowingDeletion(command, reference);
    }
    int TypeCommandKeywordIdx(int command) override { return VetraExpGetTypeCommandKeywordIdx(command); }
    // The third argument is not passed on, so it has no influence on the answer.
    int FirstKeyword(int command, int reference, int) override { return VetraExpGetFirstKeyword(command, reference); }
    int CommandTypeOffsetKeywordIndex(int command, int keyword, int reference, int flag) override {
        return VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, reference, flag);
    }
    int RefErrorFlag(int reference) override { return GetVetraRefErrorFlag(reference); }
    // The reference list is not kept in this object. This call and the two below take no list
    // handle, so callers work on one common list and clearing it affects them all.
    void ClearReferenceList() override { Cindrel_ClearReferenceList(); }
    int AddToReferenceList(int reference) override { return Cindrel_AddToReferenceList(reference); }
    int GetReferenceInList(int position) override { return Cindrel_GetReferenceInList(position); }
    const std::int32_t* GetVetraMods() override { return VetraExpGetVetraMods(); }
    int AddVetraMod(int a, int keyword, int command, int b, int c, int d, int e) override {
        return VetraExpAddVetraMod(a, keyword, command, b, c, d, e);
    }
    int EvalAllDependencies(int a, int b, int c, int d) override { return VetraExpEvalAllDependencies(a, b, c, d); }
    int RemoveDepListBySymbol(int symbol) override { return VetraExpRemoveDepListBySymbol(symbol); }
    int DefaultFillObject(int command, int reference, int phase) override {
        return VetraExpDefaultFillObject(command, reference, phase);
    }
    int StoreOrCompareDefaultValues(int command, int reference, int store) override {
        return VetraExpStoreOrCompareVetraDefaultValues(command, reference, store);
    }
    int CommandRequiresPhase2Default(int command) override { return VetraExpCommandRequiresPhase2Default(command); }
    void ComponentDeleted(int command, int reference, int symbol) override {
        Cindrel_ComponentDeletedInTables(command, reference, symbol);
    }

private:
    ModelTables tables_;
};

// Equal sizes keep array indexing in step: were the layer's record 4 bytes longer, element 10
// would be read 40 bytes too far along.
static_assert(sizeof(CommandRecord) == sizeof(cindrel::CommandRecord));
static_assert(sizeof(KeywordRecord) == sizeof(cindrel::KeywordRecord));
static_assert(sizeof(SymbolRecord) == sizeof(cindrel::SymbolRecord));
static_assert(sizeof(ReferenceRecord) == sizeof(cindrel::ReferenceRecord));
// Sizes can match while fields have changed places, so the offsets of selected fields are compared
// as well. Fields not named here are covered by the size check alone.
static_assert(offsetof(CommandRecord, numComponents) == offsetof(cindrel::CommandRecord, numComponents));
static_assert(offsetof(CommandRecord, keywordSetCode) == offsetof(cindrel::CommandRecord, keywordSetCode));
static_assert(offsetof(KeywordRecord, dataOffset) == offsetof(cindrel::KeywordRecord, dataOffset));
static_assert(offsetof(SymbolRecord, value) == offsetof(cindrel::SymbolRecord, value));
static_assert(offsetof(SymbolRecord, link) == offsetof(cindrel::SymbolRecord, link));
static_assert(offsetof(ReferenceRecord, parent) == offsetof(cindrel::ReferenceRecord, parent));

}  // namespace

// The adapter is built on the first call and lives until the program ends. Each call returns the
// same object, which the caller must not delete.
DataModel* CindrelDataModel() {
    static CindrelModel model;
    return &model;
}

}  // namespace extora
