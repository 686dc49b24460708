// The wizard property dictionary: one lookup per name and process.
#include "bricolar/wizard_dictionary.h"

#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Resolves the wizard's type and property names to numeric IDs and keeps them in one table shared
// by the process. One name list is expanded twice into slots that point into that table, and
// loading fills the types before the properties because a property lookup needs its type's ID.
// Names not found are gathered into one error text, and the loaded flag lets later calls skip the
// work. This counter records each lookup made.
long g_lookups = 0;

// The object types in lookup order, each with the address of its entry.
struct TypeSlot {
    const char* name;
    int* entry;
};
// The properties in lookup order: the type's entry, the name, the slot.
struct PropertySlot {
    // A pointer rather than a value, because the slot list can be built before the type's ID is
    // known.
    const int* type;
    const char* typeName;
    const char* name;
    int* entry;
};

// Including the name list with only WIZ_TYPE producing text yields one slot per type, in list
// order.
std::vector<TypeSlot> TypeSlots() {
    WizardDictionary& d = Wiz();
    return {
#define WIZ_TYPE(T) {#T, &d.T.type},
#define WIZ_PROPERTIES(T)
#define WIZ_PROP(T, P)
#define WIZ_END(T)
#include "bricolar/wizard_names.inc"
    };
}

std::vector<PropertySlot> PropertySlots() {
    WizardDictionary& d = Wiz();
    return {
#define WIZ_TYPE(T)
#define WIZ_PROPERTIES(T)
#define WIZ_PROP(T, P) {&d.T.type, #T, #P, &d.T.P},
#define WIZ_END(T)
#include "bricolar/wizard_names.inc"
    };
}

// Adds to a comma-separated list; a null list means the caller does not want the names.
void AppendFailure(std::string* failures, const std::string& text) {
    if (!failures) return;
    if (!failures->empty()) *failures += ", ";
    *failures += text;
}

}  // namespace

// The table is created on first use and stays at one address, which keeps the pointers held in
// slots and entries valid.
WizardDictionary& Wiz() {
    static WizardDictionary table;
    return table;
}

int LookupWizardObjectType(std::string* failures, const char* name) {
    ++g_lookups;
    const int id = ZIV_GetDBComponentID(name);
    if (id <= 0) AppendFailure(failures, name);
    return id;
}

// A failure is listed with its type ID in front, as in "12:Name", and the ID is returned even when
// it is not positive.
int LookupWizardProperty(std::string* failures, const char* name, int type) {
    ++g_lookups;
    const long id = ZIV_GetDatabaseID(name, type, 0, 0);
    if (id <= 0) AppendFailure(failures, std::to_string(type) + ":" + name);
    return static_cast<int>(id);
}

int LoadWizardDictionary(std::string* errorText) {
    std::string types, properties;
    for (const TypeSlot& t : TypeSlots()) *t.entry = LookupWizardObjectType(&types, t.name);
    for (const PropertySlot& p : PropertySlots()) {
        // The properties of a type that was not found are neither looked up
        // nor reported.
        if (*p.type <= 0) continue;
        *p.entry = LookupWizardProperty(&properties, p.name, *p.type);
    }
    // Properties skipped above cannot pass for success, since their missing type is already in the
    // types list.
    if (types.empty() && properties.empty()) {
        Wiz().loaded = 1;
        return 1;
    }
    Wiz().loaded = 0;
    if (errorText) {
        *errorText = "Error loading the following Orlimo IDs:\n";
        if (!types.empty()) *errorText += "   Component: " + types + "\n";
        if (!properties.empty()) *errorText += "   Property: " + properties + "\n";
    }
    return 0;
}

// After a failed load the flag is still 0, so the next call tries the whole load again.
int EnsureWizardDictionary(std::string* errorText) {
    return Wiz().loaded ? 1 : LoadWizardDictionary(errorText);
}

// Built once, types first and with a null property name. The entries hold addresses, so they show
// the current IDs even after a reload.
const std::vector<WizardEntry>& WizardEntries() {
    static const std::vector<WizardEntry> entries = [] {
        std::vector<WizardEntry> all;
        for (const TypeSlot& t : TypeSlots()) all.push_back({t.name, nullptr, t.entry});
        for (const PropertySlot& p : PropertySlots()) all.push_back({p.typeName, p.name, p.entry});
        return all;
    }();
    return entries;
}

namespace test {
long WizardLookupCount() { return g_lookups; }
void ResetWizardDictionary() {
    // Assigning into the existing object, rather than replacing it, keeps the addresses handed out
    // earlier usable.
    Wiz() = WizardDictionary();
    g_lookups = 0;
}
}  // namespace test

}  // namespace bricolar
