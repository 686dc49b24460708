// The schematic-design to design-development conversion of the wizard data.
#include "wizards/sd_to_dd.h"

#include <cstdio>
#include <cstring>

#include "bd_access.h"
#include "orlimo/orlimo.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

namespace wizards {

namespace {

// This status works both ways here: on reading it singles out values the user entered, on writing
// it marks each converted value as entered by the user.
constexpr int kUser = ORLIMO_STATUS_USER_DEFINED;

// Column 0 looks the name up in HVACWiz and column 1 in HVACEEM. Another column gives 0, which the
// callers treat as no property.
long PropertyId(int column, const char* name) {
    if (column != 0 && column != 1) return 0;
    return bd::Id((std::string(column == 0 ? "HVACWiz:" : "HVACEEM:") + name).c_str());
}

bool InTable(long id, int column, const char* const* names, size_t n) {
    // Rejecting ids of 0 or less matters because PropertyId gives 0 for an unsupported column, so
    // an id of 0 would otherwise match the first name in the table.
    if (id <= 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (PropertyId(column, names[i]) == id) return true;
    return false;
}

// The element copy skips these properties. The conversion sets AssignShell and AssignShellZnGrp
// itself, for both systems, from the assignment choice and the floor code.
const char* const kExcluded[] = {"AssignShell", "AssignShellZGList", "AssignShellZnGrp"};
const char* const kSeason[] = {"OpenSeas1", "OpenSeas2", "OpenSeas3", "CloseSeas1", "CloseSeas2", "CloseSeas3"};
// Elements of these properties alternate between the first and second system, while other
// two-system properties hold one half for each.
const char* const kInterleaved[] = {"CoolOccTemp", "CoolUnoccTemp", "HeatOccTemp", "HeatUnoccTemp"};
// Each row holds one setting as two separate properties, first system on the left and second on
// the right. The order matters: the pair kind is the column position plus one.
const char* const kPairs[][2] = {
    {"Sys1FanOnSeas1", "Sys2FanOnSeas1"},   {"Sys1FanOnSeas2", "Sys2FanOnSeas2"},
    {"Sys1FanOnSeas3", "Sys2FanOnSeas3"},   {"Sys1FanOffSeas1", "Sys2FanOffSeas1"},
    {"Sys1FanOffSeas2", "Sys2FanOffSeas2"}, {"Sys1FanOffSeas3", "Sys2FanOffSeas3"},
};
const char* const kAlwaysCopied[] = {"CoolSource", "HeatSource", "HVACSysType"};

std::string Text(int group, int index, const SDtoDDServices& s) { return s.uiString ? s.uiString(group, index) : ""; }

// Both members are full ids with the element offset already added. The source is read from HVACWiz
// object 0 and the target is written to the newly created object.
struct Pair {
    long source, target;
};

}  // namespace

// The type starts at -1 so that a failed read cannot pass for type 0, the schematic design value.
// The conversion later writes 1, after which this returns false.
bool IsSchematicDesignProject() {
    int type = -1;
    return bd::Exists("MainWiz") && bd::ReadInt("MainWiz:WizardType", &type) && type == 0;
}

bool IsSDtoDDExcludedProperty(long id, int column) { return InTable(id, column, kExcluded, 3); }
bool IsSDtoDDSeasonProperty(long id, int column) { return InTable(id, column, kSeason, 6); }
bool IsSDtoDDInterleavedProperty(long id, int column) { return InTable(id, column, kInterleaved, 4); }

// Returns 1 for a first-system property, 2 for a second-system one and 0 for a property outside
// the pairs.
int GetSDtoDDPairKind(long id, int column) {
    if (id <= 0) return 0;
    for (const auto& p : kPairs) {
        if (PropertyId(column, p[0]) == id) return 1;
        if (PropertyId(column, p[1]) == id) return 2;
    }
    return 0;
}

// Works in both directions. The conversion uses it to find the Sys1 property that receives a Sys2
// value, since the new component holds the old second system as its own first.
long GetSDtoDDPairedProperty(long id, int column) {
    if (id <= 0) return 0;
    for (const auto& p : kPairs) {
        if (PropertyId(column, p[0]) == id) return PropertyId(column, p[1]);
        if (PropertyId(column, p[1]) == id) return PropertyId(column, p[0]);
    }
    return 0;
}

bool IsSDtoDDAlwaysCopiedProperty(long id) { return InTable(id, 0, kAlwaysCopied, 3); }

// Packs the floor counts into one code: 0, 3 or 6 for none, one or more floors below grade, plus 1
// to 3 for the floors above, plus 10 with perimeter and core zoning. For example, 1 below, 2 above
// and perimCore 1 give 3 + 2 + 10 = 15. Without a floor above grade the result is 0, which means
// no code.
int SDtoDDFloorCode(int below, int above, int perimCore) {
    const int base = below < 1 ? 0 : below == 1 ? 3 : 6;
    int add = 0;
    if (above == 1)
        add = 1;
    else if (above == 2)
        add = 2;
    else if (above > 2)
        add = 3;
    else
        return 0;
    return base + add + (perimCore >= 1 ? 10 : 0);
}

// Chooses zone group bits for the existing and the added system from the assignment choice a and
// the floor code u. Choices come in twos that swap the sides: 1 and 2, 3 and 4, 5 and 6, 7 and 8.
// A combination without a rule returns empty lists, and the caller then leaves that system's
// assignment alone.
SDtoDDAssignment SDtoDDAssignmentMasks(int a, int u) {
    SDtoDDAssignment out;
    auto in = [u](std::initializer_list<int> codes) {
        for (int c : codes)
            if (c == u) return true;
        return false;
    };
    // The codes are grouped by floors, with or without the 10 for perimeter and core: two and
    // three mean exactly two or more than two floors above grade with none below, belowOne and
    // belowThree the same with floors below.
    const bool two = in({2, 12}), three = in({3, 13}), belowOne = in({5, 8, 15, 18}), belowThree = in({6, 9, 16, 19});
    switch (a) {
        case 1:
            // 336 and 672 share no bits and together make 1008, so the two systems never claim the
            // same group. Codes 14 to 19 have floors below grade, and these add the low four bits
            // (15) to one side.
            if (in({11, 12, 13})) out = {{336}, {672}};
            if (u >= 14 && u <= 19) out = {{336, 15}, {672}};
            break;
        case 2:
            if (in({11, 12, 13})) out = {{672}, {336}};
            if (u >= 14 && u <= 19) out = {{672}, {336, 15}};
            break;
        case 3:
            if (two) out = {{768}, {48}};
            // The bits of 192 come into use with more than two floors above grade. With 768 and 48
            // they again add up to 1008.
            if (three) out = {{768}, {48, 192}};
            if (belowOne) out = {{768}, {48, 15}};
            if (belowThree) out = {{768}, {48, 192, 15}};
            break;
        case 4:
            if (two) out = {{48}, {768}};
            if (three) out = {{48, 192}, {768}};
            if (belowOne) out = {{48, 15}, {768}};
            if (belowThree) out = {{48, 192, 15}, {768}};
            break;
        case 5:
            if (two) out = {{48}, {768}};
            if (three) out = {{48}, {768, 192}};
            if (belowOne) out = {{48}, {768, 15}};
            if (belowThree) out = {{48}, {768, 192, 15}};
            break;
        case 6:
            if (two) out = {{768}, {48}};
            if (three) out = {{768, 192}, {48}};
            if (belowOne) out = {{768, 15}, {48}};
            if (belowThree) out = {{768, 192, 15}, {48}};
            break;
        case 7:
            // Both code ranges have at least one floor below grade. Without one there is nothing
            // to divide between 15 and 1008, and the lists stay empty.
            if ((u >= 4 && u <= 9) || (u >= 14 && u <= 19)) out = {{15}, {1008}};
            break;
        case 8:
            if ((u >= 4 && u <= 9) || (u >= 14 && u <= 19)) out = {{1008}, {15}};
            break;
        default: break;
    }
    return out;
}

// The masks are joined with OR, so a repeated or overlapping mask does no harm. For example, 48,
// 192 and 15 give 255, and an empty list gives 0.
int CombinedZoneGroupMask(const std::vector<int>& masks) {
    int m = 0;
    for (int v : masks) m |= v;
    return m;
}

// The separators carry the inner quotes and the return adds the outer ones, so A, B and C become
// 'A', 'B' and 'C'. An empty list stays empty instead of becoming a pair of quotes.
std::string FormatQuotedNameList(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? "' and '" : "', '";
        out += names[i];
    }
    return names.empty() ? out : "'" + out + "'";
}

// Collects the warnings and the values to move first, then asks the user, and changes wizard data
// only after the answer is confirmed. False means that the conversion stopped before its first
// write to that data; true means that it ran to the end.
bool ConvertSDWizardToDD(int preset, const SDtoDDServices& s) {
    std::string message =
        "This process will result in a project that can be further modified using the Design Development (DD) "
        "wizard and will no longer be compatible with the Schematic Design (SD) wizard.";
    int details = 0;
    // A details option that cannot be read counts as simplified, the same as 0. This drops the
    // season properties from the ranges and adds a warning to the message.
    const bool simplified = !bd::ReadInt("MainWiz:DetailsOption", &details) || details == 0;
    const int hvacType = bd::TypeOf("HVACWiz"), eemType = bd::TypeOf("HVACEEM"), measureType = bd::TypeOf("Measure");

    // The element ranges of the second system in a property of a type
    // (column 0 HVACWiz, 1 HVACEEM): source and target elements.
    struct Range {
        // The id is that of element 0, so adding a 0-based element number addresses a single
        // value. The target differs from the id just for Sys2 properties, which are written to
        // their Sys1 partner.
        long id = 0;
        int count = 0, pairKind = 0;
        bool interleaved = false;
        long target = 0;
    };
    auto ranges = [&](int type, int column) {
        std::vector<Range> out;
        const int n = ZIV_GetNumPropertyTypes(type);
        for (int pos = 0; pos < n; ++pos) {
            const orlimo::PropertyDef* p = ZIV_GetPropertyType(type, pos);
            // An odd element count cannot be split evenly between two systems, so such a property
            // is taken as not holding second-system data.
            if (!p || p->count % 2 != 0) continue;
            Range r;
            // Ids combine type, property number and element: type 12 and number 34 give 12034000,
            // and its second element is 12034001.
            r.id = static_cast<long>(type) * 1000000 + static_cast<long>(p->number) * 1000;
            r.count = p->count;
            if (IsSDtoDDExcludedProperty(r.id, column)) continue;
            if (simplified && IsSDtoDDSeasonProperty(r.id, column)) continue;
            r.pairKind = GetSDtoDDPairKind(r.id, column);
            // The Sys1 half of a pair describes the first system and has nothing to move. Its Sys2
            // partner brings the value and names this property as the target.
            if (r.pairKind == 1) continue;
            r.interleaved = IsSDtoDDInterleavedProperty(r.id, column);
            r.target = r.pairKind == 2 ? GetSDtoDDPairedProperty(r.id, column) : r.id;
            out.push_back(r);
        }
        return out;
    };
    // Source elements (0-based) with their target elements.
    auto elements = [](const Range& r, std::vector<std::pair<int, int>>& out) {
        out.clear();
        // A Sys2 property belongs to the second system as a whole, so its elements keep their
        // positions and just the property changes.
        if (r.pairKind == 2) {
            for (int k = 0; k < r.count; ++k) out.push_back({k, k});
            return;
        }
        // With a count of 4, an interleaved property moves elements 1 and 3 to 0 and 2, while a
        // property split in halves moves 2 and 3 to 0 and 1. Either way the second system's values
        // land where the first system's are kept.
        for (int k = 1; k <= r.count / 2; ++k) {
            if (r.interleaved)
                out.push_back({2 * k - 1, 2 * k - 2});
            else
                out.push_back({r.count / 2 + k - 1, k - 1});
        }
    };

    // 2. Measure runs that change the second system.
    std::vector<std::string> affected;
    if (measureType > 0 && eemType > 0) {
        const std::vector<Range> eemRanges = ranges(eemType, 1);
        std::vector<std::pair<int, int>> el;
        const long categoryId = bd::Id("Measure:Category"), refId = bd::Id("Measure:HVACEEM");
        for (int n = 0; n < ZIV_GetNumObjects(measureType); ++n) {
            int category = 0, eem = 0;
            // Despite its name, this call reads: it fills the variable passed in. Runs of a
            // category other than 3 are passed over.
            if (!ZIV_SetDataInteger(categoryId, &category, 0, -1, n) || category != 3) continue;
            std::string refName;
            if (!ZIV_SetDataString(refId, refName, 1, 0, -1, n) || refName.empty()) continue;
            eem = ZIV_GetObjectIndex(eemType, ZIV_GetObjectByName(eemType, refName.c_str()));
            if (eem < 0) continue;
            bool changes = false;
            // One user-defined element in the second system's part is enough to list the run. The
            // values are not moved, the user is just told to create the run again.
            for (const Range& r : eemRanges) {
                elements(r, el);
                for (const auto& [source, target] : el)
                    if (ZIV_GetBDDataStatus(r.id + source, 0, eem) == kUser) changes = true;
            }
            std::string name;
            if (changes && ZIV_SetDataString(bd::Id("Measure:Name"), name, 1, 0, -1, n)) affected.push_back(name);
        }
    }
    if (!affected.empty())
        message += "\r\n\r\nThe following EEM run(s) specify changes to the second SD wizard HVAC system type.  These "
                   "runs will no longer reference the second HVAC system type and will therefore need to be "
                   "re-created using the EEM run wizard:\r\n" +
                   FormatQuotedNameList(affected);
    if (simplified)
        message += "\r\n\r\nThe current SD wizard data contains schedule data in the 'Simplified' format.  Converting "
                   "the project into DD wizard mode will require that you re-enter any operational season and "
                   "schedule data associated with enduse loads and HVAC system and plant equipment.";

    // 4. One HVACWiz at most; the second system's values.
    const int systems = hvacType > 0 ? ZIV_GetNumObjects(hvacType) : 0;
    // This check comes before the dialog, so a project with several HVACWiz components is refused
    // without asking the user anything. Later steps rely on the source being object 0.
    if (systems > 1) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Conversion of SD to DD wizard can only be performed on a project consisting of 1-2 HVAC "
                      "system types defined in teh context of a single HVACWiz component.  This project contains %d "
                      "HVACWiz components and therefore cannot be converted to utilize the DD wizard.",
                      systems);
        s.warning(text);
        return false;
    }
    std::vector<Pair> pairs;
    bool secondInputs = false;
    int secondType = 0;
    const long sysTypeId = bd::Id("HVACWiz:HVACSysType");
    // Adding 1 to the id addresses the second element, the second system's type. Below 1 there is
    // no second system, so no pairs are collected and no component is created.
    if (systems == 1 && sysTypeId > 0 && ZIV_SetDataInteger(sysTypeId + 1, &secondType, 0, -1, 0) && secondType >= 1) {
        std::vector<std::pair<int, int>> el;
        for (const Range& r : ranges(hvacType, 0)) {
            elements(r, el);
            for (const auto& [source, target] : el) {
                const bool user = ZIV_GetBDDataStatus(r.id + source, 0, 0) == kUser;
                if (user) secondInputs = true;
                // The source and type properties go along even when they hold defaults, so the new
                // component keeps the system's kind. They do not set secondInputs, so on their own
                // they do not cause a new component.
                if (user || IsSDtoDDAlwaysCopiedProperty(r.id)) pairs.push_back({r.id + source, r.target + target});
            }
        }
    }
    if (secondInputs)
        message += "\r\n\r\nUser inputs describing the second HVAC system type in the current SD wizard data will be "
                   "translated into a separate wizard component for further edits within the DD wizard.";

    // 5-7. The dialog, the document, a new file.
    const SDtoDDDialogAnswer answer =
        s.conversionDialog(Text(10, 183, s), message, Text(10, 184, s), Text(10, 185, s), Text(10, 186, s), preset);
    if (!answer.ok || !answer.confirmed) return false;
    if (!s.documentAvailable()) return false;
    const int choice = answer.choice;
    if (!answer.newFileName.empty()) {
        // If saving the current changes is refused, the conversion ends here, before the wizard
        // type is changed.
        if (!s.saveModified()) return false;
        s.promptNewProjectName(answer.newFileName);
    }
    // 8.
    bd::SetInt("MainWiz:WizardType", 1, kUser);
    int aspect = 0;
    // An unread or zero value is written back as a user-defined 0, which fixes the setting instead
    // of leaving it to a default.
    if (!bd::ReadInt("ShellWiz:UseAspectRatio", &aspect) || aspect == 0) bd::SetInt("ShellWiz:UseAspectRatio", 0, kUser);
    // 9. The second system's component and the zone groups.
    if (secondInputs) {
        const char* made = ZIV_CreateObject(hvacType, ZIV_GetDefaultComponentName(hvacType, "S2 ").c_str());
        const int m = made ? ZIV_GetObjectIndex(hvacType, made) : -1;
        // Index 0 is the existing system, so a valid new component must have index 1 or higher.
        // This keeps the copy from overwriting its own source.
        if (m >= 1) {
            // The new system belongs to the first one's main wizard object.
            std::string parent;
            const long parentId = static_cast<long>(hvacType) * 1000000 + ORLIMO_PSEUDO_PARENT;
            if (ZIV_SetDataString(parentId, parent, 1, 0, -1, 0) && !parent.empty())
                ZIV_SetBDData(parentId, 3, parent.c_str(), 0, m, kUser);
            for (const Pair& p : pairs) {
                int type = 0;
                const void* v = ZIV_GetBDData(p.source, &type, nullptr, nullptr, 0);
                if (!v) continue;
                // The stored type decides how the value is written: type 2 goes in as type 0,
                // while 1, 3 and 4 keep their own. Other types are skipped.
                switch (type) {
                    case 0:
                    case 2:
                    case 1:
                        ZIV_SetBDData(p.target, type == 1 ? 1 : 0, v, 0, m, kUser);
                        break;
                    case 3:
                    case 4:
                        ZIV_SetBDData(p.target, type, v, 0, m, kUser);
                        break;
                    default: break;
                }
            }
            int assign = 0;
            const int shellType = bd::TypeOf("ShellWiz");
            int below = 0, above = 0, perimCore = 0;
            if (bd::ReadInt("HVACWiz:SystemAssign", &assign, 0) && assign >= 1 && shellType > 0 &&
                ZIV_GetNumObjects(shellType) > 0) {
                bd::ReadInt("ShellWiz:FlrsBelowGrade", &below, 0);
                const bool aboveRead = bd::ReadInt("ShellWiz:FlrsAboveGrade", &above, 0);
                bd::ReadInt("ShellWiz:HavePerimAndCore", &perimCore, 0);
                // Floors above grade must be readable, otherwise the code is 0 and no zone groups
                // are assigned. The other two inputs simply stay 0 when they cannot be read.
                const int u = aboveRead ? SDtoDDFloorCode(below, above, perimCore) : 0;
                if (u >= 1) {
                    int error = 0;
                    const char* shell = ZIV_GetObject(shellType, &error, 0);
                    const SDtoDDAssignment a = SDtoDDAssignmentMasks(assign, u);
                    // One mask per system: the union of its groups.
                    auto write = [&](const std::vector<int>& masks, int object) {
                        // With no masks or no shell name, the system's present assignment stays as
                        // it is.
                        if (masks.empty() || !shell) return;
                        ZIV_SetBDData(bd::Id("HVACWiz:AssignShell"), 4, shell, 0, object, kUser);
                        bd::SetInt("HVACWiz:AssignShellZnGrp", CombinedZoneGroupMask(masks), kUser, object);
                    };
                    write(a.existing, 0);
                    write(a.added, m);
                }
            }
            if (choice == 2) EvalRuleList("WizardInput");
        }
    }
    // 10.
    const std::string path = answer.newFileName.size() >= 5 ? answer.newFileName : s.documentPath();
    if (choice == 0) {
        s.saveAndOpenWizardProject(path, false, 2);
        s.runBuildingWizard(1, path);
    } else if (choice == 1) {
        // The order matters: the wizard data is initialised first, then its rules run, then the
        // project is built from it, and the saving comes last so that it includes the result.
        InitBuildingWizard(std::string(), 1, true, false);
        EvalRuleList("PostWizardInput");
        EvalRuleList("WizardToProject");
        PerformPostWizardTweaks();
        s.saveAndOpenWizardProject(path, true, 1);
    } else if (answer.newFileName.size() >= 5) {
        s.saveAndOpenWizardProject(path, false, 2);
    } else {
        // With no new file and neither of the first two choices, nothing is saved here. The
        // document is marked as modified so that the converted data counts as unsaved.
        s.setDocumentModified();
    }
    return true;
}

}  // namespace wizards
