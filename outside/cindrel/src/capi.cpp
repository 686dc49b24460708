// The C exports: thin wrappers over the current model (model.h).
#include <algorithm>
#include <cstring>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "keyloom/keyloom.h"

namespace cindrel {
// Exposes the current model to C callers as flat functions that take command, keyword, component
// and element numbers and return plain integers, floats or raw pointers. A call picks its model
// through M(), which prefers a model still being read, and nearly all of them fall back to a
// neutral result when there is none. Command numbers are usually reduced to their main command,
// and component arguments are turned into references by CindrelGetReferenceIndex, before the Model
// method or the table record is used. Typed commands need one more step: the keyword is shifted to
// the component's keyword set. Because active components, the modification list and the error list
// live in the model, results depend on which model is current and on earlier calls.
CindrelExtoraInitHook& ExtoraInitHookSlot();
}

using cindrel::CurrentModel;
using cindrel::Model;

namespace {

// While a read runs, its progress and error callbacks ask about the model
// being read (their record, the name of the component just read).
Model* M() {
    // The model being read must win over the current one, otherwise a callback fired during a read
    // would look up its references and names in the previous model's tables.
    if (Model* r = cindrel::ModelBeingRead()) return r;
    return CurrentModel();
}

// A component argument (reference, or -1 for the active one) as a reference.
// A component argument: -1 the active one, a reference of the command, or a
// 0-based component index.
int Ref(Model&, int command, int component) { return CindrelGetReferenceIndex(command, component, 0); }

// Looks a keyword record up by absolute number, with null for no model or a number outside the
// table. The record belongs to the model, so the pointer must not outlive it.
const cindrel::KeywordRecord* Key(int keyword) {
    Model* m = M();
    if (!m || !m->ValidKeyword(keyword)) return nullptr;
    return &m->tables().keyword(keyword);
}

}  // namespace

extern "C" {

// The header is the base that the byte offsets in tables.h are counted from. The arena does not
// move while its model exists, so a caller may keep the pointer for that long, but must fetch it
// again once another model is read or made current.
const void* GetVetraStruct(void) { return M() ? M()->Header() : nullptr; }
int VetraDataValid(void) { return M() != nullptr ? 1 : 0; }
void Cindrel_InitializeActiveRefs(void) {
    if (M()) M()->InitializeActive();
}
int VetraExpGetInputUnitsType(void) { return M() ? M()->InputUnits() : 0; }
int VetraExpGetOutputUnitsType(void) { return M() ? M()->OutputUnits() : 0; }
int Cindrel_GetKelvoVersion(void) { return M() ? M()->edition : 0; }
// The hook is kept outside the model, so it can be set before one exists and is not tied to the
// current one.
void Cindrel_SetExtoraInitHook(CindrelExtoraInitHook hook) { cindrel::ExtoraInitHookSlot() = hook; }

// ------------------------------------------------------------------ values

int CindrelRetrieveData(int command, int keyword, void* out, int component, int element, int, int, int, int, int, int) {
    // Parameters are handled before components because they have no reference records: they sit in
    // their own table and are numbered from 1. Every other command goes through Ref and
    // Model::Retrieve.
    Model* m = M();
    if (!m || out == nullptr) return 0;
    if (command == m->ParameterCommand() && (keyword == KLOOM_KEY_PARAM_VALUE || keyword == KLOOM_KEY_PARAM_TYPE)) {
        if (component < 1 || component > m->NumParameters()) return 0;
        const cindrel::ParameterRecord& p = m->tables().parameter(component);
        if (keyword == KLOOM_KEY_PARAM_TYPE) {
            // Any stored kind other than 1 means text, so callers see exactly 1 for numeric and 0
            // for text.
            std::int32_t kind = p.kind == 1 ? 1 : 0;
            std::memcpy(out, &kind, 4);
        } else if (p.kind == 1) {
            std::memcpy(out, &p.number, 4);
        } else {
            // The text is blank padded and has no terminator in the record, so its length is found
            // from the end. A value of "AB" followed by 26 blanks gives n = 2. The output buffer
            // needs up to 29 bytes: 28 characters and the terminating zero.
            int n = cindrel::kParameterTextLength;
            while (n > 0 && p.text[n - 1] == ' ') --n;
            std::memcpy(out, p.text, static_cast<size_t>(n));
            static_cast<char*>(out)[n] = 0;
        }
        return cindrel::kStatusUser;
    }
    if (command == m->ParameterCommand() && keyword == KLOOM_KEY_NAME && component >= 1 &&
        component <= m->NumParameters()) {
        const cindrel::ParameterRecord& p = m->tables().parameter(component);
        // A full 32-character name has no trailing blank, so the caller's buffer must hold 33
        // bytes.
        int n = 32;
        while (n > 0 && p.name[n - 1] == ' ') --n;
        std::memcpy(out, p.name, static_cast<size_t>(n));
        static_cast<char*>(out)[n] = 0;
        return cindrel::kStatusUser;
    }
    int ref = Ref(*m, command, component);
    // Ref returns 0 for a component it cannot resolve. Comparing the owning command also turns
    // away a reference that belongs to another command, whose data block has a different layout.
    if (m->CommandOfReference(ref) != m->MainCommand(command)) return 0;
    return m->Retrieve(ref, keyword, element, out);
}

// Stores either a component's value or, for the two user-default statuses, a default shared by the
// components of the same command and keyword set. The results differ: the default branch gives 1
// or -1, the ordinary branch passes on what Model::Store returns, and 0 means no model, a null
// value or an unresolved component.
int CindrelSetData(int command, int keyword, const void* value, int component, int, int, int element, int status, int,
                   int reset, int, int, int, int, int) {
    Model* m = M();
    if (!m || value == nullptr) return 0;
    int ref = Ref(*m, command, component);
    if (m->CommandOfReference(ref) != m->MainCommand(command)) return 0;
    if (status == cindrel::kStatusUserDefault || status == cindrel::kStatusUserDefaultExpr) {
        // A user default of the component's command and keyword set: a value
        // (status 7), an expression (8), or, with the reset flag, none.
        const int main = m->MainCommand(command);
        // Sets are numbered from 1. An untyped command has one set, so the lower bound of 1 keeps
        // the shift below valid for it.
        const int set = std::max(1, m->ComponentSet(ref));
        // The caller may pass the keyword of any set. It is moved to the matching keyword of this
        // component's set, since each set has its own defaults; 0 means there is no such keyword.
        const int k = m->ShiftKeywordToSet(main, keyword, set);
        if (k == 0) return -1;
        // A negative element stands for the first one, so scalar keywords can be addressed with
        // -1.
        const int e = std::max(0, element);
        bool ok = false;
        if (status == cindrel::kStatusUserDefaultExpr) {
            // For this status the value pointer is read as a zero-terminated string, not as a
            // 4-byte number.
            ok = m->SetDefaultExpression(main, k, e, static_cast<const char*>(value), true, set);
        } else if (reset != 0) {
            ok = m->ClearUserDefault(main, k, e, set);
        } else if (VetraExpKeyTypeNonAltSymbolic(k) || VetraExpGetKeywordType(k) == 20) {
            // Symbolic keywords and type 20 carry an integer here. Reading the same four bytes as
            // a float would store a meaningless number, so the keyword type must be tested before
            // the numeric branch.
            std::int32_t symbol;
            std::memcpy(&symbol, value, 4);
            ok = m->SetUserDefaultSymbol(main, k, e, symbol, set);
        } else {
            float number;
            std::memcpy(&number, value, 4);
            ok = m->SetUserDefault(main, k, e, number, set);
        }
        return ok ? 1 : -1;
    }
    return m->Store(ref, keyword, element, value, status);
}

// Gives the default that applies to a component, or to a keyword set when no component of the
// command is given. The raw 4-byte word goes to out, and its status is the return value. The
// caller must use the keyword type to tell whether the word is a float or an integer.
int CindrelRetrieveDefault(int user, int command, int keyword, void* out, int element, int component, int) {
    Model* m = M();
    if (!m || out == nullptr) return 0;
    command = m->MainCommand(command);
    int ref = Ref(*m, command, component);
    // Without a matching component the set is taken from the keyword itself, so a caller can ask
    // for the defaults of a given type before any component of that type exists.
    int set = m->CommandOfReference(ref) == command ? m->ComponentSet(ref) : m->KeywordSet(keyword);
    int k = m->ShiftKeywordToSet(command, keyword, std::max(1, set));
    if (k == 0) return 0;
    cindrel::Value v = m->Default(command, k, std::max(0, element), std::max(1, set), user != 0);
    // The word is written whatever the status is, so the returned status decides whether it means
    // anything. Only the early returns of 0 leave out untouched.
    std::memcpy(out, &v.word, 4);
    return v.status;
}

int VetraExpRetrieveDefault(int user, int command, int keyword, void* out, int element, int component, int a7) {
    return CindrelRetrieveDefault(user, command, keyword, out, element, component, a7);
}

// Returns the status of one element, which tells where its value comes from, and not the value.
// Negative elements are read as element 0.
int CindrelGetVetraDataType(int command, int keyword, int element, int component, int) {
    Model* m = M();
    if (!m) return 0;
    return m->Status(Ref(*m, command, component), keyword, std::max(0, element));
}
int VetraExpGetVetraDataType(int command, int keyword, int element, int component) {
    return CindrelGetVetraDataType(command, keyword, element, component, 0);
}
int VetraExpSetVetraDataType(int command, int keyword, int element, int component, int status) {
    Model* m = M();
    if (!m) return 0;
    // Success is reported by handing back the status just set, not by 1.
    return m->SetStatus(Ref(*m, command, component), keyword, std::max(0, element), status) ? status : 0;
}

int IsVetraReservedValue(const void* value) {
    if (value == nullptr) return 0;
    std::int32_t w;
    // The four bytes are compared as an integer bit pattern. Copying them keeps the pattern exact
    // and works for a caller's float as well as for an unaligned address.
    std::memcpy(&w, value, 4);
    return cindrel::ReservedKindOf(w);
}

// Answers whether a component, and optionally one of its keyword elements, is the user's to refer
// to. Named components must pass the symbol checks; unnamed ones skip them. Pseudo keywords are
// accepted at once, and for real keywords the element must lie within the array or the list's
// capacity.
int IsVetraUserSymbol(int command, int component, int, int, int keyword, int element) {
    Model* m = M();
    if (!m) return 0;
    command = m->MainCommand(command);
    if (command == 0) return 0;
    // Parameters are numbered from 1 and are always the user's.
    if (command == m->ParameterCommand()) return component >= 1 && component <= m->NumParameters() ? 1 : 0;
    const int ref = Ref(*m, command, component);
    if (m->CommandOfReference(ref) != command) return 0;
    const int sym = m->SymbolOfReference(ref);
    if (sym > 0) {
        const cindrel::SymbolRecord& s = m->tables().symbol(sym);
        // Only types 1 to 99 name components. The symbol's value must also lead back to this
        // reference, so a symbol and a reference record that no longer belong together are
        // refused.
        if (s.symbolType < 1 || s.symbolType > 99 || s.value != ref) return 0;
        // A component named from the predefined-symbol table is the program's.
        if (m->PredefinedIndex(m->Name(ref), s.symbolType) > 0) return 0;
    }
    // The name, the parent and the other pseudo keywords belong to the component.
    if (keyword <= 0 || keyword >= KLOOM_KEY_ACTION) return 1;
    const int k = m->ShiftKeywordToSet(command, keyword, m->ComponentSet(ref));
    if (k == 0) return 0;
    // A negative element asks about the keyword as a whole, so there is no bound to check.
    if (element < 0) return 1;
    const cindrel::KeywordRecord& kr = m->tables().keyword(k);
    // Lists are bounded by their capacity, not by the elements in use, so the position just after
    // the last element is accepted while there is room for it.
    if (kr.type > 10) return element < m->ListCapacity(ref, k) ? 1 : 0;
    return element < std::max(1, static_cast<int>(kr.numValues)) ? 1 : 0;
}

// Copies the text of an expression and returns its length without the terminator. Kinds 8 and 2
// ask for the expression of a default, any other kind for the one set on the component. No buffer
// size is passed, so the caller must supply room for the whole text and its terminating zero.
int CindrelGetExpressionText(int command, int keyword, int element, int component, char* out, int kind, int) {
    Model* m = M();
    if (!m || out == nullptr) return 0;
    // The output starts as an empty string, so a caller that ignores the return value still finds
    // a terminated text when the component is not found.
    out[0] = 0;
    command = m->MainCommand(command);
    int ref = Ref(*m, command, component);
    std::string text;
    if (kind == 8 || kind == 2) {
        int set = m->CommandOfReference(ref) == command ? m->ComponentSet(ref) : std::max(1, m->KeywordSet(keyword));
        int k = m->ShiftKeywordToSet(command, keyword, set);
        text = m->DefaultExpressionText(command, k, std::max(0, element), set, kind == 8);
        // Kind 8 means the user's own default expression. If the default in force is not of that
        // status, the text is dropped so that a dictionary expression is not reported as the
        // user's.
        if (kind == 8 && m->Default(command, k, std::max(0, element), set, true).status != cindrel::kStatusUserDefaultExpr)
            text.clear();
    } else {
        if (m->CommandOfReference(ref) != command) return 0;
        text = m->ExpressionText(ref, keyword, std::max(0, element));
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// With max set, returns how many elements the keyword can hold, otherwise how far it is filled.
// Lists keep both figures in the model, while for arrays the filled part is worked out from the
// element statuses.
int VetraArrayOrListMaxOrNumDefined(int command, int keyword, int component, int max, int, int, int) {
    Model* m = M();
    const cindrel::KeywordRecord* k = Key(keyword);
    if (!m || !k) return 0;
    int ref = Ref(*m, command, component);
    if (k->type > 10) return max ? m->ListCapacity(ref, keyword) : m->ListCount(ref, keyword);
    // A keyword recorded with 0 values still has one element, so scalars report 1.
    if (max) return std::max(1, static_cast<int>(k->numValues));
    int defined = 0;
    for (int e = 0; e < std::max(1, static_cast<int>(k->numValues)); ++e) {
        int s = m->Status(ref, keyword, e);
        // Statuses 3 to 6 and 9 to 15 count as defined; 7 and 8, the user-default statuses, do
        // not. The result is the last defined position, not a tally: with elements 0 and 3 defined
        // it is 4, so gaps are included.
        if ((s >= 3 && s <= 6) || (s >= 9 && s <= 15)) defined = e + 1;
    }
    return defined;
}

int VetraOKToAddListElement(int command, int keyword, int component, int) {
    Model* m = M();
    const cindrel::KeywordRecord* k = Key(keyword);
    // Type 10 and below are scalars or fixed arrays, which cannot grow, so the answer for them is
    // 0.
    if (!m || !k || k->type <= 10) return 0;
    int ref = Ref(*m, command, component);
    if (m->CommandOfReference(ref) == 0) return 0;
    return m->ListCount(ref, keyword) < m->ListCapacity(ref, keyword) ? 1 : 0;
}

int VetraExpGetNumPolygonVertices(int reference) {
    Model* m = M();
    if (!m) return 0;
    int c = m->CommandOfReference(reference);
    if (c == 0) return 0;
    // Vertices V1, V2, ... count up to the first one without a defined value.
    const cindrel::CommandRecord& cr = m->tables().command(c);
    int n = 0;
    for (int j = 0; j < cr.keywordsPerSet; ++j) {
        int s = m->Status(reference, cr.firstKeyword + j, 0);
        // Counting stops at the first gap: if V1 to V4 and V6 are defined but V5 is not, the
        // result is 4. The loop relies on the vertex keywords being the first ones of the command,
        // in order.
        if (!((s >= 3 && s <= 6) || (s >= 9 && s <= 15))) break;
        ++n;
    }
    return n;
}

// ------------------------------------------------------------------ components

int CindrelGetReferenceIndex(int command, int component, int flag) {
    Model* m = M();
    if (!m) return 0;
    command = m->MainCommand(command);
    if (!m->ValidCommand(command)) return 0;
    if (component == -1) return m->Active(command);
    const cindrel::CommandRecord& c = m->tables().command(command);
    // A positive flag skips this test, so the argument can only be an index. References start at
    // 1001, which keeps small indexes from being mistaken for references when the flag is 0.
    if (flag <= 0 && m->CommandOfReference(component) == command) return component;
    if (component >= 0 && component < c.numComponents) return c.firstReference + component;
    return 0;
}

int GetActiveVetraReference(int command) { return M() ? M()->Active(command) : 0; }
int SetActiveVetraReference(int reference, int) { return M() && M()->SetActive(reference) ? 1 : 0; }
void ResetActiveVetraReferenceFollowingDeletion(int command, int reference) {
    if (M()) M()->ResetActiveAfterDeletion(command, reference);
}

int VetraExpGetFirstCommandReference(int command) {
    Model* m = M();
    if (!m || !m->ValidCommand(m->MainCommand(command))) return 0;
    return m->tables().command(m->MainCommand(command)).firstReference;
}
int VetraExpGetCommandNumOccurences(int command) {
    Model* m = M();
    if (!m || !m->ValidCommand(m->MainCommand(command))) return 0;
    // Parameters are counted by their own table, not by the numComponents of the command record.
    if (m->MainCommand(command) == m->ParameterCommand()) return m->NumParameters();
    return m->tables().command(m->MainCommand(command)).numComponents;
}
int VetraExpGetCommandMaxOccurences(int command) {
    Model* m = M();
    if (!m || !m->ValidCommand(m->MainCommand(command))) return 0;
    if (m->MainCommand(command) == m->ParameterCommand()) return 4096;
    return m->tables().command(m->MainCommand(command)).referenceCapacity;
}
// The sign carries the answer: a positive result is the main command, meaning there is room, and a
// negative one is the limit that has been reached. With 50 references reserved and 50 components
// present the result is -50.
int VetraExpCanCreateAnother(int command) {
    Model* m = M();
    if (!m) return 0;
    int main = m->MainCommand(command);
    if (!m->ValidCommand(main)) return 0;
    const cindrel::CommandRecord& c = m->tables().command(main);
    if (main == m->ParameterCommand()) return main;
    return c.numComponents < c.referenceCapacity ? main : -c.referenceCapacity;
}
int VetraExpGetCommandFromReference(int reference) { return M() ? M()->CommandOfReference(reference) : 0; }
int VetraExpGetParentReference(int reference) { return M() ? M()->Parent(reference) : 0; }

int VetraExpGetRefFromComAndSym(int command, int symbol) {
    Model* m = M();
    if (!m || symbol < 1 || symbol > m->tables().symbolCounts()[0]) return 0;
    const cindrel::SymbolRecord& s = m->tables().symbol(symbol);
    int ref = s.value;
    // The link is checked in both directions. An enumeration symbol also has a value, but that is
    // a code and not a reference, so it is accepted only if a component of this command points
    // back to the same symbol.
    return m->CommandOfReference(ref) == m->MainCommand(command) && m->SymbolOfReference(ref) == symbol ? ref : 0;
}
int VetraExpGetSymbolIndexOfReference(int reference) { return M() ? M()->SymbolOfReference(reference) : 0; }
int VetraComRefToSymbolIndex(int command, int component, int, int, int, int) {
    Model* m = M();
    if (!m) return 0;
    int ref = CindrelGetReferenceIndex(command, component, 0);
    return m->SymbolOfReference(ref);
}
int GetVetraRefErrorFlag(int reference) { return M() ? M()->ErrorFlag(reference) : 0; }
// Returns 1 when the component exists, even if its flag was already 0.
int VetraRefErrorFlagReset(int reference) {
    if (!M() || M()->CommandOfReference(reference) == 0) return 0;
    M()->SetErrorFlag(reference, 0);
    return 1;
}
void Cindrel_ClearReferenceList(void) {
    if (M()) M()->ClearReferenceList();
}
// Without a model the result is -1, not 0, unlike the neighbouring calls.
int Cindrel_AddToReferenceList(int reference) { return M() ? M()->AddToReferenceList(reference) : -1; }
int Cindrel_GetReferenceInList(int position) { return M() ? M()->ReferenceInList(position) : 0; }

// Returns the 1-based keyword set of a component, or 0 if its command has no TYPE keyword. The
// first argument has two meanings: with index -1 it is a reference, otherwise it is a command and
// index counts its components from 0.
int CindrelGetComponentType(int commandOrReference, int index, int, int) {
    Model* m = M();
    if (!m) return 0;
    // Flag 1 forces the index reading, so a reference passed as index is not accepted as one.
    int ref = index == -1 ? commandOrReference : CindrelGetReferenceIndex(commandOrReference, index, 1);
    int c = m->CommandOfReference(ref);
    if (c == 0 || m->TypeKeyword(c) == 0) return 0;
    return m->ComponentSet(ref);
}
// Needs no component: the type follows from which keyword set the absolute keyword number falls
// in. The keyword must belong to the command, and the command must be typed.
int CindrelGetComponentTypeFromKeywordIndex(int command, int keyword, int) {
    Model* m = M();
    if (!m || m->KeywordCommand(keyword) != m->MainCommand(command) || m->TypeKeyword(m->MainCommand(command)) == 0)
        return 0;
    return m->KeywordSet(keyword);
}

int CindrelCreateObject(int command, int parent, const char* name) {
    Model* m = M();
    if (!m) return 0;
    // A parent of 0 or below means no parent, and a null name becomes an empty one, so the model
    // receives neither a negative reference nor a null string.
    return m->CreateComponent(command, name ? name : "", parent > 0 ? parent : 0);
}
int CindrelCreateParameter(const char* name, int numeric, const char* text) {
    Model* m = M();
    if (!m) return 0;
    // Only the exact value 1 makes the parameter numeric; any other number makes it a text
    // parameter, matching the kind field of the record.
    return m->CreateParameter(name ? name : "", numeric == 1, text ? text : "");
}
int CindrelDeleteObject(int reference) { return M() && M()->DeleteComponent(reference) ? 1 : 0; }
int Cindrel_ComponentDeletedInTables(int command, int reference, int symbol) {
    return M() && M()->ComponentDeletedInTables(command, reference, symbol) ? 1 : 0;
}
int VetraExpCopyComponent(int destination, int source, int mode) {
    return M() ? M()->CopyComponent(destination, source, mode) : 1;
}
// Searches the library table for an entry of this command. Word 0 holds the entry count, so an
// empty table gives 0 without reading an entry.
int VetraExpCanLoadFromLibrary(int command) {
    Model* m = M();
    if (!m) return 0;
    const cindrel::Tables t = m->tables();
    for (int i = 0; i < t.libraryTable()[0]; ++i)
        if (t.libraryEntries()[i].command == m->MainCommand(command)) return 1;
    return 0;
}
int CindrelInitLibFileIfNew(const char* path) { return M() && path && M()->InitLibFileIfNew(path) ? 1 : 0; }

// ------------------------------------------------------------------ keywords

int VetraExpGetKeywordType(int keyword) { return Key(keyword) ? Key(keyword)->type : 0; }
int VetraExpGetKeywordSymbolType(int keyword) { return Key(keyword) ? Key(keyword)->symbolType : 0; }
int VetraExpGetNumArrayElems(int keyword) { return Key(keyword) ? Key(keyword)->numValues : 0; }
int VetraExpGetKeywordValueIndex(int keyword) { return Key(keyword) ? Key(keyword)->dataOffset : 0; }
int VetraExpGetKeywordValueLength(int keyword) {
    const cindrel::KeywordRecord* k = Key(keyword);
    if (!k) return 0;
    // Types 4 and 14 hold text of up to 32 characters; for every other type the length is 1. An
    // unknown keyword gives 0.
    return k->type == 4 || k->type == 14 ? 32 : 1;
}
float VetraExpGetKeywordMinValue(int keyword) {
    const cindrel::KeywordRecord* k = Key(keyword);
    // The limit field is meaningful only when flag bit 1 is set. A result of 0 can therefore be a
    // real minimum or no minimum at all, and the keyword's flags tell which.
    return k && (k->flags & 1) ? k->minimum : 0.0f;
}
float VetraExpGetKeywordMaxValue(int keyword) {
    const cindrel::KeywordRecord* k = Key(keyword);
    return k && (k->flags & 2) ? k->maximum : 0.0f;
}
int VetraExpKeyTypeNonAltSymbolic(int keyword) {
    int t = VetraExpGetKeywordType(keyword);
    // Covers both scalar types and list types above 10. CindrelSetData relies on this answer to
    // read a user default as a symbol instead of a float.
    return t == 2 || t == 3 || t == 8 || t == 10 || t == 12 || t == 13 || t == 18 ? 1 : 0;
}

int VetraExpGetNumKeywords(int command, int) {
    Model* m = M();
    if (!m || !m->ValidCommand(m->MainCommand(command))) return 0;
    return m->tables().command(m->MainCommand(command)).keywordsPerSet;
}
// Gives the first keyword of the set that the component uses. Here component must be -1 or a
// reference, because 0-based indexes are not converted; whatever does not belong to the command
// falls back to the first set.
int VetraExpGetFirstKeyword(int command, int component) {
    Model* m = M();
    if (!m) return 0;
    command = m->MainCommand(command);
    if (!m->ValidCommand(command)) return 0;
    const cindrel::CommandRecord& c = m->tables().command(command);
    int ref = component == -1 ? m->Active(command) : component;
    int set = m->CommandOfReference(ref) == command ? m->ComponentSet(ref) : 1;
    // The sets lie one after another in the keyword table, each keywordsPerSet long. With
    // firstKeyword 200, 30 keywords per set and set 3, the result is 200 + 2 * 30 = 260.
    return c.firstKeyword + (set - 1) * c.keywordsPerSet;
}
int VetraExpGetCommandTypeOffsetKeywordIndex(int command, int keyword, int component, int) {
    Model* m = M();
    if (!m) return 0;
    command = m->MainCommand(command);
    int ref = component == -1 ? m->Active(command) : component;
    int set = m->CommandOfReference(ref) == command ? m->ComponentSet(ref) : 1;
    int k = m->ShiftKeywordToSet(command, keyword, set);
    // When no counterpart exists in the component's set, the keyword comes back unchanged, so the
    // result is not a sign that the shift succeeded.
    return k > 0 ? k : keyword;
}
int VetraExpGetTypeCommandKeywordIdx(int command) { return M() ? M()->TypeKeyword(M()->MainCommand(command)) : 0; }
int VetraExpGetSymbolTypeOfCommand(int command) {
    Model* m = M();
    if (!m || !m->ValidCommand(command)) return 0;
    return m->tables().command(m->MainCommand(command)).symbolType;
}
int VetraExpGetCommandFromSymbolType(int symbolType) {
    Model* m = M();
    if (!m || symbolType < 1 || symbolType > 99) return 0;
    // An alternate form has negative occurrences and refers to its main command, so it is passed
    // over and the caller gets the main command of that symbol type.
    for (int c = 1; c <= m->NumCommands(); ++c)
        if (m->tables().command(c).symbolType == symbolType && m->tables().command(c).occurrences >= 0) return c;
    return 0;
}
int VetraExpGetCommandFromKeyword(int keyword) { return M() ? M()->KeywordCommand(keyword) : 0; }
int VetraExpHasMultipleKeywordTables(int command) {
    Model* m = M();
    if (!m || !m->ValidCommand(command)) return 0;
    return m->tables().command(m->MainCommand(command)).numSets > 1 ? 1 : 0;
}
int VetraExpGetCommandDefaultTableStart(int command) {
    Model* m = M();
    if (!m || !m->ValidCommand(command)) return 0;
    return m->tables().command(m->MainCommand(command)).defaultStart;
}
int VetraExpCommandRequiresPhase2Default(int command) { return M() && M()->RequiresPhase2Default(command) ? 1 : 0; }
int VetraGetSubtypeValues(int, int, int* values) {
    // The dictionary names no subtype restrictions: no values.
    if (values) values[0] = values[1] = values[2] = 0;
    return 0;
}

// ------------------------------------------------------------------ symbols

int VetraExpSymbolIndexToValue(int symbol) {
    // Symbol indexes run from 1 to the first word of symbolCounts, the number in use. Records
    // beyond it hold no symbol and must not be read.
    Model* m = M();
    if (!m || symbol < 1 || symbol > m->tables().symbolCounts()[0]) return 0;
    return m->tables().symbol(symbol).value;
}
int VetraExpSymbolIndexToName(int symbol, char* out) {
    Model* m = M();
    if (out) out[0] = 0;
    if (!m || !out || symbol < 1 || symbol > m->tables().symbolCounts()[0]) return 0;
    const char* p = m->tables().symbol(symbol).name;
    int n = 32;
    while (n > 0 && p[n - 1] == ' ') --n;
    // The name is blank padded in its record, so the trailing blanks are cut and a terminator
    // added. A 32-character name needs a 33-byte buffer.
    std::memcpy(out, p, static_cast<size_t>(n));
    out[n] = 0;
    return n;
}
int VetraExpSymbolIndexToType(int symbol) {
    Model* m = M();
    if (!m || symbol < 1 || symbol > m->tables().symbolCounts()[0]) return 0;
    return m->tables().symbol(symbol).symbolType;
}
int VetraExpSymbolValueAndTypeToIndex(int value, int symbolType) {
    return M() ? M()->SymbolByValueAndType(value, symbolType) : 0;
}
int VetraExpSymbolNameToIndex(const char* name, int symbolType, int) {
    Model* m = M();
    if (!m || !name) return 0;
    std::string n(name);
    int s = 0;
    // Component names are tried for types up to 99, and for 0 or below, which means any type. The
    // symbol type of the component's command must match when one was asked for.
    if (symbolType <= 0 || symbolType <= 99) {
        int ref = m->NameToReference(n);
        if (ref > 0 && m->CommandOfReference(ref) > 0 &&
            (symbolType <= 0 || m->tables().command(m->CommandOfReference(ref)).symbolType == symbolType))
            s = m->SymbolOfReference(ref);
    }
    // Types above 99 belong to enumerations and are looked up only there. With no type given,
    // enumerations come second, so a component wins over an enumeration value of the same name. A
    // type from 1 to 99 does not reach either lookup.
    if (s == 0 && symbolType > 99) s = m->EnumSymbol(symbolType, n);
    if (s == 0 && symbolType <= 0) s = m->EnumSymbol(0, n);
    return s;
}
// The sign tells what the name collides with: a positive result is the symbol index of an existing
// component, a negative one the predefined-symbol table index, and 0 means no match. A component
// is reported first if both exist.
int VetraExpIsDuplicateUName(const char* name, int symbolType) {
    Model* m = M();
    if (!m || !name) return 0;
    int ref = m->NameToReference(name);
    if (ref > 0 && m->CommandOfReference(ref) > 0) {
        int type = m->tables().command(m->CommandOfReference(ref)).symbolType;
        if (symbolType <= 0 || type == symbolType) return m->SymbolOfReference(ref);
    }
    int p = m->PredefinedIndex(name, symbolType);
    return p > 0 ? -p : 0;
}
int VetraExpIsCommandName(const char* name) {
    Model* m = M();
    return m && name && m->CommandIndex(name) > 0 ? 1 : 0;
}
int VetraExpParameterNameToIndex(const char* name) { return M() && name ? M()->ParameterIndex(name) : 0; }
int VetraExpGetPreDefinedSymbolTableIndex(const char* name, int symbolType) {
    return M() && name ? M()->PredefinedIndex(name, symbolType) : 0;
}
int VetraExpNegatePreDefinedSymbolTableIndex(int index) { return M() && M()->NegatePredefined(index) ? 1 : 0; }

// ------------------------------------------------------------------ modifications

const std::int32_t* VetraExpGetVetraMods(void) { return M() ? M()->Mods() : nullptr; }
int VetraExpGetNumVetraMods(void) { return M() ? M()->NumMods() : 0; }
// Model::AddMod takes the arguments in another order: command before keyword, and reference before
// status. All of them are plain integers, so the compiler does not catch a swapped pair.
int VetraExpAddVetraMod(int, int keyword, int command, int element, int status, int reference, int flags) {
    if (!M()) return 0;
    M()->AddMod(command, keyword, element, reference, status, flags);
    return 1;
}
void VetraExpResetModStruct(void) {
    if (M()) M()->ResetMods();
}

// ------------------------------------------------------------------ errors

int VetraExpGetNumVetraErrors(void) { return M() ? M()->NumErrors() : 0; }
void VetraExpResetVetraErrors(void) {
    if (M()) M()->ResetErrors();
}
const VetraErrorStruct* VetraExpGetErrorStruct(void) {
    // Hands out the newest entry, at index NumErrors() - 1. The count is tested first because an
    // empty list has no such entry.
    return M() && M()->NumErrors() > 0 ? M()->ErrorStruct(M()->NumErrors() - 1) : nullptr;
}
const VetraErrorRecord* VetraExpGetVetraErrorStruct(void) { return M() ? M()->ErrorRecords() : nullptr; }
void VetraExpSetErrorStructInfo(CindrelErrorCallback callback, int maxStatus) {
    if (M()) M()->SetErrorCallback(callback, maxStatus);
    cindrel::RememberErrorCallback(callback, maxStatus);  // for the models the reader builds
}
void VetraExpSetErrFileFlags(int a, int b, int c, const char* file) {
    // The flags and the file name are kept in the model, so a call made while there is none has no
    // effect and must be repeated later.
    if (!M()) return;
    M()->errFileFlags[0] = a;
    M()->errFileFlags[1] = b;
    M()->errFileFlags[2] = c;
    M()->errFileName = file ? file : "";
}
// The mode is passed through to the model; a component that cannot be resolved gives 0.
int Cindrel_TestSpeed(int command, int reference, int mode) {
    Model* m = M();
    if (!m) return 0;
    int ref = Ref(*m, m->MainCommand(command), reference);
    if (m->CommandOfReference(ref) == 0) return 0;
    return m->TestSpeed(ref, mode);
}
// Passing 0 in place of a reference asks for the whole model, which is why the single-object
// version below must stop when its component resolves to 0.
int VetraRecalcGeometry(void) { return M() ? M()->RecalculateGeometry(0) : 0; }
int VetraRecalcGeometryObject(int command, int component) {
    Model* m = M();
    if (!m) return 0;
    int ref = Ref(*m, m->MainCommand(command), component);
    return m->CommandOfReference(ref) ? m->RecalculateGeometry(ref) : 0;
}

// ------------------------------------------------------------------ defaults and evaluation

int VetraExpDefaultFillObject(int command, int component, int phase) {
    Model* m = M();
    if (!m) return 0;
    int ref = Ref(*m, m->MainCommand(command), component);
    // Most of the work of phase 2 is avoided here: commands that need no second pass return at
    // once, while other phases go straight to the fill.
    if (phase == 2 && !m->RequiresPhase2Default(m->CommandOfReference(ref))) return 0;
    return m->DefaultFill(ref, phase);
}
int VetraExpStoreOrCompareVetraDefaultValues(int command, int component, int store) {
    Model* m = M();
    if (!m) return 0;
    return m->StoreOrCompareDefaults(Ref(*m, m->MainCommand(command), component), store != 0);
}
int VetraExpDefaultFillLinkedComponents(void) { return M() ? M()->DefaultFillLinked() : 0; }
int VetraExpEvaluateEntireCommand(int command, int component, int, int, int, int) {
    Model* m = M();
    if (!m) return 0;
    int ref = Ref(*m, m->MainCommand(command), component);
    if (m->CommandOfReference(ref) == 0) return 0;
    // The result reflects only this component's own errors. The dependents are evaluated even when
    // there are some, because they may read values that have just changed.
    int errors = m->Evaluate(ref);
    cindrel::EvaluateDependents(*m, ref);  // what reads this component's values follows
    return errors == 0 ? 1 : 0;
}
int VetraExpEvalAllDependencies(int, int, int, int) { return M() ? M()->EvaluateAll() : 0; }
// Runs the full update after edits in a fixed order: defaults of the modified components, then
// defaults of the linked ones, then evaluation of everything. Evaluating earlier would work from
// defaults that have not been refreshed yet.
int VetraExpDefaultModsAndLinksAndEvalAllDeps(int phase, int, int, int, int) {
    Model* m = M();
    if (!m) return 0;
    // Components named by the modification list get their defaults first.
    std::vector<int> refs;
    const std::int32_t* mods = m->Mods();
    for (int i = 0; i < mods[0]; ++i) {
        // The list starts with two header words, the first being the count, followed by records of
        // seven words whose word 3 is the reference. For i = 1 that is index 2 + 7 + 3 = 12.
        // Several edits to one component leave repeated references, so each is kept once, and
        // references no longer in use are dropped.
        int ref = mods[2 + 7 * i + 3];
        if (m->CommandOfReference(ref) && std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
    }
    for (int ref : refs)
        if (phase != 2 || m->RequiresPhase2Default(m->CommandOfReference(ref))) m->DefaultFill(ref, phase);
    // Linked components are filled in every phase, whether or not the modification list named any
    // component.
    m->DefaultFillLinked();
    return m->EvaluateAll();
}
int VetraExpTagCompForReEval(int command, int component) {
    Model* m = M();
    if (!m) return 0;
    int ref = Ref(*m, m->MainCommand(command), component);
    if (m->CommandOfReference(ref) == 0) return 0;
    m->TagForReEval(ref);
    return 1;
}
// Tags the components of every command and returns how many there were. Tagging does not evaluate
// anything; that happens when VetraExpEvalTaggedDependencies is called.
int Cindrel_TagAllComponentsForReEval(void) {
    Model* m = M();
    if (!m) return 0;
    int n = 0;
    for (int c = 1; c <= m->NumCommands(); ++c)
        for (int i = 0; i < m->tables().command(c).numComponents; ++i, ++n)
            m->TagForReEval(m->tables().command(c).firstReference + i);
    return n;
}
int VetraExpEvalTaggedDependencies(void) { return M() ? cindrel::EvaluateTaggedAndDependents(*M()) : 0; }
int VetraExpRemoveDepListBySymbol(int symbol) { return M() && M()->RemoveDependencies(symbol) ? 1 : 0; }
int VetraRangeCheckComponent(int command, int component) {
    Model* m = M();
    if (!m) return 0;
    return m->RangeCheck(Ref(*m, m->MainCommand(command), component));
}
int VetraCheckComponents(char* buffer, int size) {
    Model* m = M();
    if (!m) return 0;
    std::string first;
    int n = m->CheckComponents(&first);
    if (buffer && size > 0) {
        // One byte is reserved for the terminator, so a longer text is cut: a size of 80 leaves
        // room for 79 characters. The returned number does not depend on the buffer, which may be
        // null if only that is wanted.
        size_t len = std::min(first.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, first.data(), len);
        buffer[len] = 0;
    }
    return n;
}

}  // extern "C"
