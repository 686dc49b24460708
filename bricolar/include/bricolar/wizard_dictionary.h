// The wizard property dictionary: the identifiers of the 24 wizard object
// types and their 1,184 properties, looked up by name in the building
// database once per process and kept in one process-wide table.
//
// An entry is written Wiz().Type.Property (the property's identifier; element
// i of a list property is that identifier + i) and Wiz().Type.type (the
// object type's identifier). Identifiers of 0 or less were not found.
#pragma once

#include <string>
#include <vector>

namespace bricolar {

struct WizardDictionary {
#define WIZ_TYPE(T)
#define WIZ_PROPERTIES(T) \
    struct T##Entries {   \
        int type = 0;
#define WIZ_PROP(T, P) int P = 0;
#define WIZ_END(T) \
    }              \
    T;
#include "bricolar/wizard_names.inc"
    // 1 once a load has found everything; 0 before and after a failed load.
    int loaded = 0;
};

// The process-wide table.
WizardDictionary& Wiz();

// Looks up every object type, then the properties of every type found, and
// stores the identifiers. 1 when everything was found; otherwise 0 and
// *errorText (when given) names every missing type and property:
//   "Error loading the following Orlimo IDs:\n   Component: <types>\n   Property: <properties>\n"
// (each line only when something of its kind is missing; types and
// properties separated by ", ", a property as "<type id>:<name>").
int LoadWizardDictionary(std::string* errorText);
// The type's identifier; 0 or less appends the name to *failures.
int LookupWizardObjectType(std::string* failures, const char* name);
// The property's identifier; 0 or less appends "<type>:<name>" to *failures.
int LookupWizardProperty(std::string* failures, const char* name, int type);
// LoadWizardDictionary when the table is not loaded yet.
int EnsureWizardDictionary(std::string* errorText);

// One entry of the table, for checks: the type's and the property's names
// (property null for a type entry) and the entry's value.
struct WizardEntry {
    const char* type;
    const char* property;
    const int* value;
};
// Every entry: the 24 types in lookup order, then the properties in lookup order.
const std::vector<WizardEntry>& WizardEntries();

namespace test {
// The number of building-database lookups the dictionary has made.
long WizardLookupCount();
// Clears the table (every entry 0, not loaded) and the lookup count.
void ResetWizardDictionary();
}  // namespace test

}  // namespace bricolar
