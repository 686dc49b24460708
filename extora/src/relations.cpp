// Component relations: reference lists, linkages, keyword assignments,
// children, the re-creation list, creation checks and deletion.
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "extora/extora.h"
#include "extora/relations.h"
#include "internal.h"
#include "keyloom/keyloom.h"
#include "vaultry/vaultry.h"

namespace extora {
namespace {

// Shared by the whole process. While it is empty, NumLibraryCategories falls back to the count
// from Vaultry.
LibraryCategoryCounter g_categories;

// One entry of the re-creation list, filled by position in Collect, so the field order matters. A
// child has isChild 1 and zero keyword and element; an assignment has isChild 0 and the keyword
// and element that name it. hangsOn is the reference of the component that led to the entry, and
// recreate 0 marks an entry that is listed but neither walked further nor counted against the
// maximum occurrences.
struct RecreationItem {
    int command, reference, isChild, keyword, element, hangsOn, recreate;
};
// One list for all callers. BuildRecreation replaces it, so positions handed to
// VetraGetChildAndOrAssignmentRecreationInfo hold only until the next call that collects.
std::vector<RecreationItem> g_recreation;

// Commands the relation rules name, resolved by name in the dictionary.
int CommandNamed(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
int ParameterCommand() { return CommandNamed("PARAMETER"); }

// References of a command form one contiguous run. With firstReference 11 and 3 components, 11 to
// 13 belong to it and 14 does not; a command without components owns none.
bool InCommand(const CommandRecord& c, int ref) {
    return ref >= c.firstReference && ref < c.firstReference + c.numComponents;
}

// The command whose components carry names of a symbol type (0 none).
int CommandOfSymbolType(const ModelTables& t, int symbolType) {
    // Symbol types outside 1 to 99 belong to no command here, so symbols carrying them never
    // resolve to a component. When two commands share a type, the lower index wins.
    if (symbolType < 1 || symbolType > 99) return 0;
    for (int c = 1; c <= t.numCommands; ++c)
        if (t.commands[c - 1].symbolType == symbolType) return c;
    return 0;
}

// Reads one 4-byte value of a component; the data status (0 nothing).
int ReadWord(int command, int keyword, int ref, int element, std::int32_t& word) {
    // The buffer starts at zero and only its first word is handed back, so a read that writes
    // nothing yields 0. Callers judge success by the status, not by the word.
    std::int32_t buf[64] = {0};
    int status = Model()->RetrieveData(command, keyword, buf, ref, element, 0, -1, -1, -1, 0, 2);
    word = buf[0];
    return status;
}

// The TYPE value of a component, false when it cannot be read.
bool TypeValue(int command, int ref, int& value) {
    // The tables are dereferenced unchecked, so callers must have validated the command first. The
    // result is the value of the symbol that the TYPE word points to, not the symbol index itself.
    const ModelTables& t = *CurrentTables();
    const int typeKeyword = Model()->TypeCommandKeywordIdx(command);
    if (typeKeyword <= 0) return false;
    std::int32_t w = 0;
    if (ReadWord(command, typeKeyword, ref, 0, w) <= 0 || Model()->IsReservedValue(&w) != 0) return false;
    const SymbolRecord* s = SymbolAt(t, w);
    if (s == nullptr) return false;
    value = s->value;
    return true;
}

// Elements of a keyword that a walk looks at: all values of the fixed
// types, the defined count of a list.
int ElementsOf(int command, int keyword, int ref, const KeywordRecord& k) {
    // A fixed type counts as at least one element even when numValues is 0. A negative list count
    // becomes 0, so the element loops simply do not run.
    if (k.type <= 10) return k.numValues > 0 ? k.numValues : 1;
    return std::max(0, Model()->ArrayOrListMaxOrNumDefined(command, keyword, ref, 0, 1, 0, 0));
}

// The component a symbolic value names: (command, reference) or false.
bool NamedComponent(const ModelTables& t, std::int32_t symbol, int& command, int& ref) {
    // command and ref may already be written when the result is false, so callers must not use
    // them in that case.
    const SymbolRecord* s = SymbolAt(t, symbol);
    if (s == nullptr) return false;
    command = CommandOfSymbolType(t, s->symbolType);
    if (command == 0) return false;
    ref = s->value;
    return InCommand(t.commands[command - 1], ref);
}

// Recognises NEXT-TO of INTERIOR-WALL. Collect lists the component named there but does not walk
// on from it. If the dictionary lacks the command, the first test fails and the keyword lookup is
// skipped.
bool IsExceptionKeyword(int command, int keyword) {
    const int wall = CommandNamed("INTERIOR-WALL");
    return wall > 0 && command == wall && keyword == KLOOMGetVetraKeywordIndex("NEXT-TO", wall, 1);
}

// A component together with the keyword and element that name it; both are 0 when it was found as
// a child.
struct Found {
    int command, reference, keyword, element;
};

// Children of component ref of command c.
std::vector<Found> ChildrenOf(int c, int ref, int startCommand, bool anyCommand) {
    // Parents store no list of their children, so every component of the commands in range is
    // scanned for a parent field equal to ref.
    std::vector<Found> out;
    const ModelTables* t = CurrentTables();
    const CommandRecord* cr = t != nullptr ? CommandAt(*t, c) : nullptr;
    if (cr == nullptr || !InCommand(*cr, ref)) return out;
    // Children are matched by class, and a command without a positive class has none to match.
    // Without this exit, a class of 0 would pair up with every command whose parentClass is 0.
    // anyCommand turns the class rule off.
    if (cr->classId <= 0 && !anyCommand) return out;
    // A positive startCommand narrows the scan to that one command rather than starting a range.
    // With 40 commands, 5 gives 5 to 5, while 45 gives 45 to 40, an empty loop.
    const int from = startCommand > 0 ? startCommand : 1;
    const int to = startCommand > 0 ? std::min(startCommand, t->numCommands) : t->numCommands;
    for (int x = from; x <= to; ++x) {
        const CommandRecord& xr = t->commands[x - 1];
        if (!anyCommand && xr.parentClass != cr->classId) continue;
        for (int i = 0; i < xr.numComponents; ++i) {
            const ReferenceRecord* r = ReferenceAt(*t, xr.firstReference + i);
            if (r != nullptr && r->parent == ref) out.push_back({x, xr.firstReference + i, 0, 0});
        }
    }
    return out;
}

// Components that component ref's keyword values name.
std::vector<Found> AssignmentsOf(int c, int ref) {
    // Follows the component's own keyword values outward, the reverse of KeywordAssignments. A
    // component named by two elements appears twice here; Collect drops such repeats, but
    // VetraGetNumChildrenAndOrAssignments counts both.
    std::vector<Found> out;
    const ModelTables* t = CurrentTables();
    const CommandRecord* cr = t != nullptr ? CommandAt(*t, c) : nullptr;
    if (cr == nullptr || !InCommand(*cr, ref)) return out;
    // The walk covers keywordsPerSet keywords from the first one the model reports for this
    // component, which is why the reference is passed along.
    const int first = Model()->FirstKeyword(c, ref, 0);
    for (int i = 0; i < cr->keywordsPerSet; ++i) {
        const KeywordRecord* k = KeywordAt(*t, first + i);
        if (k == nullptr) break;
        if (!IsSymbolicType(k->type) || k->symbolType < 1 || k->symbolType > 99) continue;
        const int elements = ElementsOf(c, first + i, ref, *k);
        for (int e = 0; e < elements; ++e) {
            std::int32_t w = 0;
            const int status = ReadWord(c, first + i, ref, e, w);
            // Only these four data statuses count as an assignment. This is narrower than
            // KeywordAssignments, which accepts every positive status.
            if (status != 3 && status != 5 && status != 11 && status != 13) continue;
            if (Model()->IsReservedValue(&w) != 0) continue;
            int tc = 0, tr = 0;
            if (NamedComponent(*t, w, tc, tr)) out.push_back({tc, tr, first + i, e});
        }
    }
    return out;
}

// Identity is the pair of command and reference. The route by which a component was reached plays
// no part, so its first entry is the one that stays.
bool Listed(int command, int ref) {
    for (const RecreationItem& it : g_recreation)
        if (it.command == command && it.reference == ref) return true;
    return false;
}

// Appends what hangs on (c, ref) to the re-creation list and walks on.
// Depth is bounded by the list itself: an item is never listed twice.
void Collect(int c, int ref, bool children, bool assignments, int& childCount, int& assignCount) {
    // Depth-first: an item is pushed before its own relations are walked, so it stands ahead of
    // everything found through it. Pushing first is also what ends a loop, since the next visit
    // finds the item listed.
    if (children) {
        for (const Found& f : ChildrenOf(c, ref, 0, false)) {
            if (Listed(f.command, f.reference)) continue;
            // If component 7 has child 12 of command 4, the entry reads 4, 12, 1, 0, 0, 7, 1.
            g_recreation.push_back({f.command, f.reference, 1, 0, 0, ref, 1});
            ++childCount;
            Collect(f.command, f.reference, children, assignments, childCount, assignCount);
        }
    }
    if (assignments) {
        for (const Found& f : AssignmentsOf(c, ref)) {
            if (Listed(f.command, f.reference)) continue;
            // An exception entry is still listed and counted in assignCount, but the recursion
            // stops there. Otherwise one wall would pull in the neighbouring space and all that
            // hangs on it.
            const int recreate = IsExceptionKeyword(c, f.keyword) ? 0 : 1;
            g_recreation.push_back({f.command, f.reference, 0, f.keyword, f.element, ref, recreate});
            ++assignCount;
            if (recreate) Collect(f.command, f.reference, children, assignments, childCount, assignCount);
        }
    }
}

// Each push in Collect raises exactly one of the two counts, so the returned sum equals the length
// of the list.
int BuildRecreation(int c, int ref, bool children, bool assignments, int* childCount, int* assignCount) {
    g_recreation.clear();
    int nc = 0, na = 0;
    Collect(c, ref, children, assignments, nc, na);
    if (childCount != nullptr) *childCount = nc;
    if (assignCount != nullptr) *assignCount = na;
    return nc + na;
}

// The flat layout that Extora_GetNumKeywordAssignments copies out: whether the value is required,
// whether it is re-creatable, command, keyword, element and reference of the referring component,
// then up to three subtype values. Callers receive nine ints per record, so the order and size are
// part of the interface.
struct AssignmentRecord {
    int words[9];
};

// Keyword assignments naming component ref of command c.
std::vector<AssignmentRecord> KeywordAssignments(int c, int ref, int& referring, bool stopAtFirst) {
    // A reverse search: every symbolic keyword of every command is read for each component and
    // compared with the symbol of ref. The command and reference must be valid already, because
    // the tables and command record are used unchecked.
    std::vector<AssignmentRecord> out;
    referring = 0;
    const ModelTables& t = *CurrentTables();
    const CommandRecord& cr = t.commands[c - 1];
    const ReferenceRecord* rr = ReferenceAt(t, ref);
    // A component without a symbol cannot be named by a keyword. Searching on with symbol 0 would
    // match words that merely hold zero.
    if (rr == nullptr || rr->symbol <= 0) return out;
    const int symbol = rr->symbol;
    int typeValue = 0;
    const bool typed = Model()->TypeCommandKeywordIdx(c) > 0;
    for (int x = 1; x <= t.numCommands; ++x) {
        const CommandRecord& xr = t.commands[x - 1];
        for (int i = 0; i < xr.keywordsPerSet; ++i) {
            const int kw = xr.firstKeyword + i;
            const KeywordRecord* k = KeywordAt(t, kw);
            if (k == nullptr) break;
            if (!IsSymbolicType(k->type)) continue;
            // A keyword qualifies when it takes symbols of this command's type, or when it is type
            // 2 with symbol type 0, which is not tied to one symbol type.
            if (!(k->symbolType == cr.symbolType || (k->type == 2 && k->symbolType == 0))) continue;
            for (int j = 0; j < xr.numComponents; ++j) {
                const int xref = xr.firstReference + j;
                // referring counts pairs of component and keyword, not records. A list that names
                // the target at elements 0 and 2 produces two records but raises referring by one.
                bool counted = false;
                const int elements = ElementsOf(x, kw, xref, *k);
                for (int e = 0; e < elements; ++e) {
                    std::int32_t w = 0;
                    if (ReadWord(x, kw, xref, e, w) <= 0 || w != symbol) continue;
                    AssignmentRecord a{};
                    a.words[0] = Extora_DefaultEqualsRequired(x, kw, e, xref, 0, 0);
                    int sub[3] = {0, 0, 0};
                    const int nsub = Model()->SubtypeValues(x, kw, sub);
                    bool recreatable = false;
                    // Re-creatable means that another component of the same command could take the
                    // deleted one's place. Without a TYPE keyword, or without subtype limits on
                    // the referring keyword, having a second component is enough.
                    if (cr.numComponents >= 2 && !typed) {
                        recreatable = true;
                    } else if (cr.numComponents >= 2 && typed) {
                        if (nsub <= 0) {
                            recreatable = true;
                        } else {
                            // With subtype limits, some other component must have a TYPE among the
                            // allowed values. If the keyword allows 2 and 5 and the others have
                            // types 1 and 5, the second one qualifies. Components whose TYPE
                            // cannot be read are passed over.
                            for (int o = 0; o < cr.numComponents && !recreatable; ++o) {
                                const int other = cr.firstReference + o;
                                if (other == ref || !TypeValue(c, other, typeValue)) continue;
                                for (int s = 0; s < nsub && s < 3; ++s)
                                    if (sub[s] == typeValue) recreatable = true;
                            }
                        }
                    }
                    a.words[1] = recreatable ? 1 : 0;
                    a.words[2] = x;
                    a.words[3] = kw;
                    a.words[4] = e;
                    a.words[5] = xref;
                    for (int s = 0; s < 3; ++s) a.words[6 + s] = s < nsub ? sub[s] : 0;
                    out.push_back(a);
                    if (!counted) {
                        ++referring;
                        counted = true;
                    }
                    // A plain yes or no question ends at the first hit, so referring is then at
                    // most 1.
                    if (stopAtFirst) return out;
                }
            }
        }
    }
    return out;
}

// Parent chain [ref, parent, parent's parent, ...], bounded by the table.
std::vector<int> ParentChain(const ModelTables& t, int ref) {
    // Position 0 is the component itself, and each later position is one level further up. The
    // seen set ends the walk if the parent fields form a loop.
    std::vector<int> chain;
    std::set<int> seen;
    while (ref > 0 && seen.insert(ref).second) {
        chain.push_back(ref);
        const ReferenceRecord* r = ReferenceAt(t, ref);
        if (r == nullptr) break;
        ref = r->parent;
    }
    return chain;
}

// True when, with component r linked to candidate f, following linkages
// from any component of the command comes back to one already passed.
bool LinkageCycle(const ModelTables& t, const CommandRecord& cr, int r, int f) {
    // Tries the link without writing it: r is treated as linked to f, and every other component
    // keeps its stored link. With r 5, f 7, 7 linked to 6 and 6 linked to 5, the walk 5, 7, 6, 5
    // meets 5 again and reports a cycle.
    auto likeOf = [&](int x) {
        if (x == r) return f;
        const ReferenceRecord* rr = ReferenceAt(t, x);
        return rr != nullptr ? rr->like : 0;
    };
    // Each component is used as a start, so a loop that already exists elsewhere in the command
    // also gives true.
    for (int i = 0; i < cr.numComponents; ++i) {
        std::set<int> passed;
        int x = cr.firstReference + i;
        while (x > 0 && InCommand(cr, x)) {
            if (!passed.insert(x).second) return true;
            x = likeOf(x);
        }
    }
    return false;
}

}  // namespace

// Installing an empty counter brings back the count from Vaultry.
void SetLibraryCategoryCounter(LibraryCategoryCounter counter) { g_categories = std::move(counter); }

}  // namespace extora

using namespace extora;

namespace {

// The reference of a valid component of a valid command, else 0.
int ValidReference(int command, int component, int flag = 0) {
    // The gate for the exported functions. A nonzero result guarantees that the tables exist, the
    // command is valid and the reference has a record, and callers rely on this when they index
    // the tables without further checks.
    const ModelTables* t = CurrentTables();
    const CommandRecord* c = t != nullptr ? CommandAt(*t, command) : nullptr;
    if (c == nullptr) return 0;
    const int ref = Model()->GetReferenceIndex(command, component, flag);
    return InCommand(*c, ref) && ReferenceAt(*t, ref) != nullptr ? ref : 0;
}

// Renumbers a reference word after reference r of a command ending at last
// was deleted: r becomes 0, later ones of the command go down by one.
void Renumber(std::int32_t& word, int r, int last) {
    // With r 12 and last 15, 12 becomes 0 and 14 becomes 13, while 11 and 16 stay. last must be
    // the value from before the deletion, or the highest reference would be missed.
    if (word == r) word = 0;
    else if (word > r && word <= last) --word;
}

// The main library's categories of a command, unless a counter is installed.
int NumLibraryCategories(int command) {
    return g_categories ? g_categories(command) : Vaultry_GetNumLibCategories(command);
}

}  // namespace

extern "C" {

// Fills the model's reference list and returns how many entries it holds. An invalid command
// returns 0 before the list is cleared, so the earlier list survives.
EXTORA_API int Extora_CreateVetraReferenceList(int command, int typeValue) {
    const ModelTables* t = CurrentTables();
    const CommandRecord* c = t != nullptr ? CommandAt(*t, command) : nullptr;
    if (c == nullptr) return 0;
    DataModel* m = Model();
    m->ClearReferenceList();
    int listed = 0;
    auto add = [&](int ref) {
        const int pos = m->AddToReferenceList(ref);
        // A negative position means the entry was not added. The callers' loops stop there, and
        // the count covers what was stored so far.
        if (pos < 0) return false;
        listed = pos + 1;
        return true;
    };
    // Parameters are not taken from the component records. Their count is the first word of the
    // parameter table, and they are listed as 1 to n.
    if (command == ParameterCommand() && typeValue == -1) {
        const int n = t->parameters != nullptr ? t->parameters[0] : 0;
        for (int i = 1; i <= n; ++i)
            if (!add(i)) break;
        return listed;
    }
    // The type filter applies only to commands whose keywordSetCode is below -1; for others
    // typeValue is ignored and every component is listed. Under the filter, a component with an
    // unreadable TYPE is left out.
    const bool filter = typeValue != -1 && c->keywordSetCode < -1;
    for (int i = 0; i < c->numComponents; ++i) {
        const int ref = c->firstReference + i;
        if (filter) {
            int value = 0;
            if (!TypeValue(command, ref, value) || value != typeValue) continue;
        }
        if (!add(ref)) break;
    }
    return listed;
}

EXTORA_API int Extora_ObjectIsLinked(int command, int component, int flag) {
    if (command == ParameterCommand()) return 0;
    const int ref = ValidReference(command, component, flag);
    if (ref == 0) return 0;
    const ModelTables& t = *CurrentTables();
    // The like field counts as a link only when it falls inside the component's own command, so 0
    // means unlinked.
    return InCommand(t.commands[command - 1], ReferenceAt(t, ref)->like) ? 1 : 0;
}

// Linkable means there is something to link to: another component of the command or, where the
// command has a TYPE keyword, another one with the same TYPE value.
EXTORA_API int Extora_IsComponentLinkable(int command, int component) {
    const int ref = ValidReference(command, component);
    if (ref == 0) return 0;
    const CommandRecord& c = CurrentTables()->commands[command - 1];
    if (c.symbolType < 1 || c.symbolType > 98 || c.numComponents < 2) return 0;
    if (Model()->TypeCommandKeywordIdx(command) <= 0) return 1;
    int mine = 0;
    if (!TypeValue(command, ref, mine)) return 0;
    for (int i = 0; i < c.numComponents; ++i) {
        int other = 0;
        const int oref = c.firstReference + i;
        if (oref != ref && TypeValue(command, oref, other) && other == mine) return 1;
    }
    return 0;
}

// A newLinkage of -1 reads the current link, 0 removes it, and a reference of the same command
// sets it. A set returns the component's own reference. A result of 0 is ambiguous when reading,
// as it means either unlinked or an invalid component.
EXTORA_API int Extora_GetSetLinkage(int command, int newLinkage, int component) {
    const int ref = ValidReference(command, component);
    if (ref == 0) return 0;
    const ModelTables& t = *CurrentTables();
    ReferenceRecord* r = ReferenceAt(t, ref);
    if (newLinkage == -1) return r->like;
    if (newLinkage == ref) return 0;
    // Only a link to itself or to another command is refused here. Longer loops are screened out
    // where Extora_GetNumLinkages lists candidates.
    if (newLinkage != 0 && !InCommand(t.commands[command - 1], newLinkage)) return 0;
    r->like = newLinkage;
    return ref;
}

}  // extern "C"

// Counts the components linked to this one and fills the array either with them or, when
// candidates is set, with components it could be linked to. The outputs are reset before
// validation, so an invalid component leaves them empty and zero.
EXTORA_API int Extora_GetNumLinkages(int command, int component, int* count, int* current, CVetraSymTypeArray* array,
                                     int candidates) {
    if (array != nullptr) array->DeleteContents();
    if (count != nullptr) *count = 0;
    if (current != nullptr) *current = 0;
    const int ref = ValidReference(command, component);
    if (ref == 0) return 0;
    const ModelTables& t = *CurrentTables();
    const CommandRecord& c = t.commands[command - 1];
    int linkedToMe = 0;
    std::vector<int> linked;
    for (int i = 0; i < c.numComponents; ++i) {
        const int x = c.firstReference + i;
        if (x != ref && ReferenceAt(t, x)->like == ref) {
            ++linkedToMe;
            linked.push_back(x);
        }
    }
    if (count != nullptr) *count = linkedToMe;
    if (current != nullptr) *current = ReferenceAt(t, ref)->like;
    std::vector<int> fill;
    if (candidates) {
        int myType = 0;
        const bool typed = Model()->TypeCommandKeywordIdx(command) > 0 && TypeValue(command, ref, myType);
        // Candidates must come before this component in parent order, and both chains are needed
        // to decide that.
        const std::vector<int> mine = ParentChain(t, ref);
        std::vector<int> unlinked, linkedOnes;
        for (int i = 0; i < c.numComponents; ++i) {
            const int f = c.firstReference + i;
            if (f == ref) continue;
            if (typed) {
                int ft = 0;
                if (!TypeValue(command, f, ft) || ft != myType) continue;
            }
            const ReferenceRecord* fr = ReferenceAt(t, f);
            // A component already linked to this one would close a loop of two at once.
            if (fr->like == ref) continue;
            const std::vector<int> theirs = ParentChain(t, f);
            const size_t n = std::min(mine.size(), theirs.size());
            bool before = false;
            // The chains are compared from the furthest shared position back to the components
            // themselves, and the first difference decides. Chains 12, 4, 1 and 11, 5, 1 differ
            // first at 4 against 5, so 11 is not a candidate although its own number is lower.
            // Position 0 always differs, so a decision is always reached.
            for (size_t p = n; p-- > 0;) {
                if (mine[p] != theirs[p]) {
                    before = theirs[p] < mine[p];
                    break;
                }
            }
            if (!before) continue;
            // Unlinked candidates are listed ahead of those that are themselves linked. Only the
            // latter need the cycle test, since a chain through an unlinked one ends there.
            if (fr->like == 0) unlinked.push_back(f);
            else if (!LinkageCycle(t, c, ref, f)) linkedOnes.push_back(f);
        }
        fill = unlinked;
        fill.insert(fill.end(), linkedOnes.begin(), linkedOnes.end());
    } else {
        fill = linked;
    }
    if (array != nullptr)
        for (int x : fill) array->Add(std::string(), c.symbolType, x);
    // Without candidates, fill holds the linked components themselves, so this 0 arises only in
    // candidate mode: others link to this component, but it has nothing to link to. Having neither
    // links nor candidates still returns 1.
    if (linkedToMe > 0 && fill.empty()) return 0;
    return 1;
}

extern "C" {

// Returns 2 for an invalid component, 1 when there are more records than maxRecords, and 0 when
// all fit. count is in pairs of component and keyword while the other four totals are in records,
// so required plus notRequired can exceed count.
EXTORA_API int Extora_GetNumKeywordAssignments(int command, int component, int* count, int* required,
                                               int* notRequired, int* requiredNotRecreatable,
                                               int* notRequiredNotRecreatable, int* records, int maxRecords) {
    for (int* p : {count, required, notRequired, requiredNotRecreatable, notRequiredNotRecreatable})
        if (p != nullptr) *p = 0;
    const int ref = ValidReference(command, component);
    if (ref == 0) return 2;
    int referring = 0;
    std::vector<AssignmentRecord> list = KeywordAssignments(command, ref, referring, false);
    int req = 0, notReq = 0, reqNR = 0, notReqNR = 0;
    for (const AssignmentRecord& a : list) {
        if (a.words[0]) {
            ++req;
            if (!a.words[1]) ++reqNR;
        } else {
            ++notReq;
            if (!a.words[1]) ++notReqNR;
        }
    }
    if (count != nullptr) *count = referring;
    if (required != nullptr) *required = req;
    if (notRequired != nullptr) *notRequired = notReq;
    if (requiredNotRecreatable != nullptr) *requiredNotRecreatable = reqNR;
    if (notRequiredNotRecreatable != nullptr) *notRequiredNotRecreatable = notReqNR;
    // The totals cover every record even when the copy is cut short. With 5 records and maxRecords
    // 3, 27 ints are written and the result is 1.
    const int n = std::min(static_cast<int>(list.size()), std::max(0, maxRecords));
    if (records != nullptr)
        for (int i = 0; i < n; ++i) std::memcpy(records + 9 * i, list[static_cast<size_t>(i)].words, sizeof(int) * 9);
    return static_cast<int>(list.size()) > std::max(0, maxRecords) ? 1 : 0;
}

EXTORA_API int Extora_ComponentReferencedByKeywordAssignment(int command, int component) {
    const int ref = ValidReference(command, component);
    if (ref == 0) return 0;
    int referring = 0;
    return KeywordAssignments(command, ref, referring, true).empty() ? 0 : 1;
}

EXTORA_API int VetraGetNumChildrenAndOrAssignments(int command, int component, int collect, int children,
                                                   int assignments, int startCommand, int anyCommand) {
    const int ref = ValidReference(command, component);
    if (ref == 0) return 0;
    // Collecting replaces the shared re-creation list with the full recursive walk. The returned
    // number stays the direct relations only, and startCommand and anyCommand affect that number
    // but not the list.
    if (collect) {
        int nc = 0, na = 0;
        BuildRecreation(command, ref, children != 0, assignments != 0, &nc, &na);
    }
    int n = 0;
    if (children) n += static_cast<int>(ChildrenOf(command, ref, startCommand, anyCommand != 0).size());
    if (assignments) n += static_cast<int>(AssignmentsOf(command, ref).size());
    return n;
}

// A result of 1 means the array is full, not that more children exist: 4 children with max 4 also
// give 1. Invalid input and a max of 0 or less give 0.
EXTORA_API int VetraGetChildRefs(int command, int max, int* references, int component, int startCommand,
                                 int anyCommand) {
    const int ref = ValidReference(command, component);
    if (ref == 0 || max <= 0) return 0;
    std::vector<Found> found = ChildrenOf(command, ref, startCommand, anyCommand != 0);
    const int n = std::min(max, static_cast<int>(found.size()));
    if (references != nullptr)
        for (int i = 0; i < n; ++i) references[i] = found[static_cast<size_t>(i)].reference;
    return n == max ? 1 : 0;
}

EXTORA_API int VetraGetAssignedRefs(int command, int max, int* references, int component) {
    const int ref = ValidReference(command, component);
    if (ref == 0 || max <= 0) return 0;
    std::vector<Found> found = AssignmentsOf(command, ref);
    const int n = std::min(max, static_cast<int>(found.size()));
    if (references != nullptr)
        for (int i = 0; i < n; ++i) references[i] = found[static_cast<size_t>(i)].reference;
    // As with the child references, 1 says that max was reached, which includes an exact fit.
    return n == max ? 1 : 0;
}

EXTORA_API int VetraLoadChildAndOrAssignmentRecreationInfo(int command, int component, int children,
                                                           int assignments, int* childCount, int* assignCount) {
    if (childCount != nullptr) *childCount = 0;
    if (assignCount != nullptr) *assignCount = 0;
    // Cleared before validation, so after a failed call no entries of an earlier component can be
    // fetched.
    g_recreation.clear();
    const int ref = ValidReference(command, component);
    if (ref == 0) return 0;
    const int length = BuildRecreation(command, ref, children != 0, assignments != 0, childCount, assignCount);
    // Re-creating must leave every command within its maximum occurrences.
    const ModelTables& t = *CurrentTables();
    // One slot more than there are commands, because the command index counts from 1.
    std::vector<int> extra(static_cast<size_t>(t.numCommands) + 1, 0);
    std::set<std::pair<int, int>> counted;
    for (const RecreationItem& it : g_recreation) {
        // Entries that are not re-created take up no occurrence, and a component counts once
        // however often it is listed.
        if (!it.recreate || !counted.insert({it.command, it.reference}).second) continue;
        if (it.command >= 1 && it.command <= t.numCommands) ++extra[static_cast<size_t>(it.command)];
    }
    for (int c = 1; c <= t.numCommands; ++c) {
        const CommandRecord& cr = t.commands[c - 1];
        // With 8 components, 3 to re-create and a maximum of 10, 11 exceeds the limit and the call
        // returns -1. The list and both counts stay filled in that case. A maximum of 0 or less
        // sets no limit.
        if (cr.occurrences > 0 && cr.numComponents + extra[static_cast<size_t>(c)] > cr.occurrences) return -1;
    }
    return length;
}

// n counts from 0, and item must have room for six ints. When n is out of range the outputs are
// left untouched.
EXTORA_API int VetraGetChildAndOrAssignmentRecreationInfo(int n, int* isChild, int* item) {
    if (n < 0 || n >= static_cast<int>(g_recreation.size())) return 0;
    const RecreationItem& it = g_recreation[static_cast<size_t>(n)];
    if (isChild != nullptr) *isChild = it.isChild;
    if (item != nullptr) {
        item[0] = it.command;
        item[1] = it.reference;
        item[2] = it.keyword;
        item[3] = it.element;
        item[4] = it.hangsOn;
        item[5] = it.recreate;
    }
    return 1;
}

// Finds the first component that meets all conditions and returns its symbol index, or 0 if there
// is none. With n 0 there is nothing to fail, so the first component matches.
EXTORA_API int Extora_GetSymbolIndexOfComponentByData(int command, int n, const int* keywords, const int* elements,
                                                      const int* kinds, const int* intValues,
                                                      const float* floatValues) {
    const ModelTables* t = CurrentTables();
    const CommandRecord* c = t != nullptr ? CommandAt(*t, command) : nullptr;
    if (c == nullptr || command == ParameterCommand() || n < 0) return 0;
    if (n > 0 && (keywords == nullptr || elements == nullptr || kinds == nullptr)) return 0;
    for (int i = 0; i < c->numComponents; ++i) {
        const int ref = c->firstReference + i;
        bool match = true;
        for (int j = 0; j < n && match; ++j) {
            const int type = KeywordTypeOf(keywords[j]);
            const int kind = IsNumericType(type) ? 1 : (IsSymbolicType(type) ? 0 : -1);
            if (kind != kinds[j]) continue;  // a condition of the wrong kind is ignored
            std::int32_t w = 0;
            if (ReadWord(command, keywords[j], ref, elements[j], w) <= 0) {
                match = false;
            } else if (kind == 1) {
                float f;
                // The word holds the bits of a float, so they are copied rather than converted.
                // The comparison is exact, and a value that differs by rounding does not match.
                std::memcpy(&f, &w, 4);
                match = floatValues != nullptr && f == floatValues[j];
            } else {
                match = intValues != nullptr && w == intValues[j];
            }
        }
        if (match) return ReferenceAt(*t, ref) != nullptr ? ReferenceAt(*t, ref)->symbol : 0;
    }
    return 0;
}

// Returns 0 when nothing stands in the way, a positive command index when a required keyword needs
// a component of that command and none exists, and the negated index when such components exist
// but all have parents already. The first obstacle ends the check. An invalid command also gives
// 0.
EXTORA_API int Extora_OKToCreateComponent(int command, int typeSymbol) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || CommandAt(*t, command) == nullptr) return 0;
    const int n = Extora_GetNumRequiredKeywords(command, typeSymbol);
    for (int i = 0; i < n; ++i) {
        int kw = 0, element = 0;
        if (!Extora_GetRequiredKeyword(command, typeSymbol, i, &kw, &element)) continue;
        const KeywordRecord* k = KeywordAt(*t, kw);
        if (k == nullptr || !IsSymbolicType(k->type)) continue;
        const int target = CommandOfSymbolType(*t, k->symbolType);
        if (target == 0) continue;
        const CommandRecord& tc = t->commands[target - 1];
        // Library categories for the needed command lift both obstacles.
        const bool categories = NumLibraryCategories(target) > 0;
        if (tc.numComponents == 0 && !categories) return target;
        if (k->type == 10 && !categories) {
            // The command has at least one component at this point, because the empty case has
            // already returned, so the flag cannot stay true merely because there was nothing to
            // test.
            bool allHaveParents = true;
            for (int j = 0; j < tc.numComponents && allHaveParents; ++j) {
                const ReferenceRecord* r = ReferenceAt(*t, tc.firstReference + j);
                if (r == nullptr || r->parent == 0) allHaveParents = false;
            }
            if (allHaveParents) return -target;
        }
    }
    return 0;
}

EXTORA_API int Extora_DefaultFillModifiedComponents(int phase, int storeAndCompare) {
    DataModel* m = Model();
    if (m == nullptr || CurrentTables() == nullptr) return 0;
    const std::int32_t* mods = m->GetVetraMods();
    if (mods == nullptr || mods[0] <= 0) return 0;
    std::set<std::pair<int, int>> done;
    int filled = 0;
    for (int i = 0; i < mods[0]; ++i) {
        // The first word is the number of records, and each record has 7 words. Record 2 starts at
        // word 15, so its command is at word 16 and its reference at word 19.
        const std::int32_t* rec = mods + 1 + 7 * i;
        const int command = rec[1];
        const int ref = rec[4];
        if (!Extora_IsValidVetraCommand(command) || ValidReference(command, ref) == 0) continue;
        // A component can have several modification records but is filled only once per call.
        if (!done.insert({command, ref}).second) continue;
        if (phase == 2 && !m->CommandRequiresPhase2Default(command)) continue;
        // The two calls must bracket the fill, with flag 1 before it and 0 after, so that the
        // values on both sides of it are seen.
        if (storeAndCompare) m->StoreOrCompareDefaultValues(command, ref, 1);
        m->DefaultFillObject(command, ref, phase);
        if (storeAndCompare) m->StoreOrCompareDefaultValues(command, ref, 0);
        ++filled;
    }
    return filled;
}

// Returns -1 for an invalid component and 0 on success. The steps depend on their order:
// references held elsewhere are renumbered while the records still have their old positions, then
// the records move, then the symbols follow, and only then is the model told.
EXTORA_API int Extora_DeleteComponent(int command, int component) {
    const int r = ValidReference(command, component);
    if (r == 0) return -1;
    const ModelTables& t = *CurrentTables();
    DataModel* m = Model();
    CommandRecord& c = t.commands[command - 1];
    // Taken before the count drops, because Renumber and the record shift both need the old end of
    // the range.
    const int last = c.firstReference + c.numComponents - 1;
    ReferenceRecord& rr = *ReferenceAt(t, r);
    // Copied now because rr refers to a table slot that a later component's record overwrites in
    // step 6.
    const int symbol = rr.symbol;
    SymbolRecord* sym = SymbolAt(t, symbol);
    const int symbolValue = sym != nullptr ? sym->value : r;

    // 1. The deleted component's dependencies.
    m->RemoveDepListBySymbol(symbol);

    // 2 and 4. Parents: the commands that type-10 keywords of the component
    // name, and the commands whose parent class is this command's class.
    // Each is renumbered once, even when both rules name it.
    std::set<int> parentCommands;
    // Must be read while r still denotes the component being deleted.
    const int first = m->FirstKeyword(command, r, 0);
    for (int i = 0; i < c.keywordsPerSet; ++i) {
        const KeywordRecord* k = KeywordAt(t, first + i);
        if (k == nullptr) break;
        if (k->type != 10) continue;
        const int target = CommandOfSymbolType(t, k->symbolType);
        if (target > 0) parentCommands.insert(target);
    }
    if (c.classId > 0)
        for (int x = 1; x <= t.numCommands; ++x)
            if (t.commands[x - 1].parentClass == c.classId) parentCommands.insert(x);
    // The set matters here: a command visited twice would have a parent of 14 lowered to 13 and
    // then to 12.
    for (int x : parentCommands) {
        const CommandRecord& xr = t.commands[x - 1];
        for (int i = 0; i < xr.numComponents; ++i) {
            ReferenceRecord* xref = ReferenceAt(t, xr.firstReference + i);
            if (xref != nullptr) Renumber(xref->parent, r, last);
        }
    }

    // 3. Linkages within the command.
    for (int i = 0; i < c.numComponents; ++i) {
        ReferenceRecord* x = ReferenceAt(t, c.firstReference + i);
        if (x != nullptr) Renumber(x->like, r, last);
    }

    // 5. Utility rates: the first word of each block charge's and ratchet's
    // data block holds a rate reference.
    if (command == CommandNamed("UTILITY-RATE")) {
        for (int x : {CommandNamed("BLOCK-CHARGE"), CommandNamed("RATCHET")}) {
            const CommandRecord* xr = CommandAt(t, x);
            // Commands that are absent or have no data area are skipped, as there is no word to
            // adjust.
            if (xr == nullptr || xr->statusStart <= 0) continue;
            for (int i = 0; i < xr->numComponents; ++i) {
                const ReferenceRecord* xref = ReferenceAt(t, xr->firstReference + i);
                std::int32_t* w = xref != nullptr ? DataAt(t, xref->dataStart) : nullptr;
                if (w != nullptr) Renumber(*w, r, last);
            }
        }
    }

    // 6. Later reference records move down; the command has one fewer.
    for (int x = r; x < last; ++x) *ReferenceAt(t, x) = *ReferenceAt(t, x + 1);
    *ReferenceAt(t, last) = ReferenceRecord{};
    // Lowered only after the loops above, which must still reach the last component.
    c.numComponents--;

    // 7. Component symbols follow the renumbering; the deleted one is marked.
    if (t.symbolCounts != nullptr && c.symbolType > 0) {
        for (int s = 1; s <= t.symbolCounts[0]; ++s) {
            SymbolRecord* x = SymbolAt(t, s);
            // Only symbols of this command's type that lie above the deleted value move. With
            // values 3, 4 and 5 and 4 deleted, 5 becomes 4 and 3 stays.
            if (x == nullptr || s == symbol || x->symbolType != c.symbolType || x->value <= symbolValue) continue;
            // A model that mirrors the reference in the symbol's second word
            // keeps it in step with the value.
            if (x->word40 == x->value) x->word40--;
            // Lowered after the comparison with word40; the other way round, a mirrored word would
            // no longer match and would be left behind.
            x->value--;
        }
    }
    // The symbol is marked in place rather than removed, so the indices of later symbols stored in
    // data words remain correct. Its new type detaches it from the command.
    if (sym != nullptr) {
        // The old name is copied out before the field is blanked. The prefix takes 6 characters
        // and at most 26 of the old name follow, 32 in all; shorter names stay padded with blanks.
        const std::string old = Trimmed(sym->name, sizeof sym->name);
        std::string name = " Del: " + old.substr(0, 26);
        std::memset(sym->name, ' ', sizeof sym->name);
        std::memcpy(sym->name, name.data(), std::min(name.size(), sizeof sym->name));
        sym->word36 = -1;
        sym->word40 = -1;
        sym->value = 0;
        sym->symbolType = kDeletedSymbolType;
    }

    // 8. The model's own bookkeeping.
    m->ResetActiveReferenceFollowingDeletion(command, r);
    m->AddVetraMod(0, m->TypeCommandKeywordIdx(command), command, 0, 5, 0, 1);
    // The model's state beside the tables follows before the re-evaluation.
    m->ComponentDeleted(command, r, symbol);
    // Runs last, once tables, symbols and model state agree on the new numbering; an earlier
    // evaluation would work with references that are about to change.
    m->EvalAllDependencies(0, 0, 0, 1);
    return 0;
}

}  // extern "C"
