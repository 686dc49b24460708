// The bound combo box.
#include "screens/bound_controls.h"
#include "screens/screen_rules.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "extora/geometry.h"
#include "extora/symbol_lists.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/type_strings.h"
#include "util/active_object.h"
#include "util/combo_helpers.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"
#include "vaultry/vaultry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace screens {

namespace {

// Restores the cursor on whatever path the scope is left. Qt stacks override cursors, so one
// inside another does no harm.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool IsScheduleTypeKeyword(int command, int keyword) {
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    return space > 0 && command == space && keyword == KLOOMGetVetraKeywordIndex("C-SCHEDULE-TYPE", space, 1);
}

// Testing keyword > 0 keeps a failed lookup from matching a binding that has keyword 0.
bool IsHourlyVariableType(int command, int keyword) {
    // VARIABLE-TYPE of the hourly-report block command (21), any element.
    return command == 21 && keyword > 0 && keyword == KLOOMGetVetraKeywordIndex("VARIABLE-TYPE", 21, 1);
}

}  // namespace

CZqCtrlComboBox::CZqCtrlComboBox(QWidget* parent) : QComboBox(parent) {}

// Sets the box up from a screen item. The order matters: the binding is complete before
// ComputeListSettings reads it, and the list settings are in place before ShowValue fills the
// list. The item pointer is kept, so the item must outlive the box.
bool CZqCtrlComboBox::Create(QWidget* parent, const CSKControl* item, int originX, int originY,
                             int defaultTopicHelpId, bool inTabPage, bool editable) {
    if (!parent || !item) return false;
    setParent(parent);
    b_ = Binding();
    b_.item = item;
    b_.source = 1;
    b_.reference = -1;
    b_.fixedKeyword = false;
    b_.dbid = item->m_dbid;
    const int command = b_.Command(), keyword = b_.Keyword();
    // A command with several keyword sets can have the field under another keyword. The dbid moves
    // there only if the lookup gives a positive keyword different from the present one. The type
    // keyword itself stays, as do keyword 0 and the two special ones.
    if (GetVetraNumKeywordSets(command) >= 2 && keyword != 0 && keyword != 9989 && keyword != KLOOM_KEY_NAMEOPT &&
        keyword != VetraExpGetTypeCommandKeywordIdx(command)) {
        const int shifted = VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, -1, 0);
        if (shifted > 0 && shifted != keyword) b_.dbid = Extora_UpdateDBIDWithKeyword(b_.dbid, shifted);
    }
    b_.dataType = item->m_keywordType;
    b_.fontType = item->m_fontFlags > 0 ? item->m_fontFlags : 1;
    b_.description = item->m_text7;
    b_.itemHelpId = item->m_itemHelpID;
    b_.topicHelpId = item->m_topicHelpID ? item->m_topicHelpID : defaultTopicHelpId;
    b_.editable = editable;
    symbolType_ = item->m_symbolType;
    // For a combo item m_decimals supplies the box height, not a number of decimals.
    boxHeight_ = DefY(item->m_decimals);
    controlId_ = item->m_controlID;
    inTabPage_ = inTabPage;
    flags_ = 0;
    filterDBID_ = filterValue_ = 0;
    // A converted box height above 4 wins over the item's own height, less 4 pixels: 24 gives 20.
    setGeometry(originX + DefX(item->m_x), originY + DefY(item->m_y), DefX(item->m_width),
                boxHeight_ > 4 ? boxHeight_ - 4 : DefY(item->m_height));
    setProperty("zqControlId", controlId_);
    ComputeListSettings();
    show();
    ShowValue();
    return true;
}

// Does the same from loose parameters, with no item attached. Source 1 addresses a keyword of a
// command, source 2 an entry of the database behind the ZIV_ calls.
bool CZqCtrlComboBox::Create(const QRect& rect, QWidget* parent, int controlId, int fontType, int boxHeight,
                             const std::string& description, int source, int dbid, int dataType, int itemHelpId,
                             int topicHelpId, bool editable, int arrayIndex, int reference, int symbolType,
                             int filterDBID, int filterValue, bool fixedKeyword, int flags) {
    if (!parent) return false;
    setParent(parent);
    b_ = Binding();
    b_.source = source;
    b_.dbid = dbid;
    // An array index other than -1 replaces the element coded in dbid, keeping its command and
    // keyword.
    if (source == 1 && arrayIndex != -1)
        b_.dbid = Extora_ComKeyArrToDBID(Extora_DBIDToCommand(dbid), Extora_DBIDToKeyword(dbid), arrayIndex);
    b_.reference = reference;
    b_.fixedKeyword = fixedKeyword;
    b_.fontType = fontType > 0 ? fontType : 1;
    b_.description = description;
    b_.itemHelpId = itemHelpId;
    b_.topicHelpId = topicHelpId;
    b_.editable = editable;
    // -1 asks for the type to be looked up, which for source 1 reads b_.Keyword() and so needs
    // b_.dbid set already.
    if (dataType == -1) dataType = source == 1 ? KLOOMGetKeywordType(b_.Keyword()) : ZIV_GetBDDataType(dbid);
    b_.dataType = dataType;
    if (source == 2) {
        // Source 2 statuses are kept 20 higher, so 20 stands for status 0 until ShowValue reads
        // the real one.
        b_.status = 20;
        if (!ZIV_GetCompIsEditable(dbid)) b_.editable = false;
    }
    if (itemHelpId == 0 || topicHelpId == 0) binding::LookUpHelpIds(b_, true);
    symbolType_ = symbolType;
    boxHeight_ = boxHeight;
    controlId_ = controlId;
    flags_ = flags;
    filterDBID_ = filterDBID;
    filterValue_ = filterValue;
    setGeometry(QRect(rect.topLeft(), QSize(rect.width(), boxHeight > 4 ? boxHeight - 4 : rect.height())));
    setProperty("zqControlId", controlId_);
    ComputeListSettings();
    show();
    ShowValue();
    return true;
}

// Derives from the binding what the list offers: its kind, an undefined entry, and entries that
// create a component or take one from the library. For source 1, listKind_ just informs the quick
// menu here, since FillSymbolCombo works from the other settings; for source 2 it decides how the
// list is filled, matched and stored.
void CZqCtrlComboBox::ComputeListSettings() {
    if (const QFont* f = util::GetSharedFont(b_.fontType)) setFont(*f);
    undefinedEntry_ = false;
    createCommand_ = libraryCommand_ = 0;
    rulesetList_ = false;
    if (b_.source == 2 && b_.dbid == shell::OrlimoPropertyID("Project", "ComplianceRules") && b_.dbid != 0 &&
        !shell::g_bEnableComplianceAnalysis)
        b_.editable = false;
    if (b_.source == 1) {
        const int command = b_.Command(), keyword = b_.Keyword(), element = b_.Element();
        if (keyword == KLOOM_KEY_PARENT && Extora_IsValidVetraCommand(command)) {
            listKind_ = 1;
            return;
        }
        // With keyword 0 the box chooses the active component of the command and not a value
        // inside it.
        if (keyword == 0) {
            listKind_ = 0;
            createCommand_ = VetraExpCanCreateAnother(command) ? command : 0;
            if (!util::g_bImmediateEvaluation) createCommand_ = 0;
            return;
        }
        undefinedEntry_ = !b_.fixedKeyword && !Extora_DefaultEqualsRequired(command, keyword, element, -1, 0, 0);
        const int symbolCommand = symbolType_ >= 1 ? VetraExpGetCommandFromSymbolType(symbolType_) : 0;
        if (symbolType_ < 1 || symbolCommand <= 0) {
            listKind_ = 3;
            // A compliance ruleset may supply the list; without one it supplies none.
        } else {
            listKind_ = 2;
            if (VetraExpCanCreateAnother(symbolCommand)) {
                createCommand_ = symbolCommand;
                if (VetraLib_GetNumLibCategories(symbolCommand) > 0) libraryCommand_ = symbolCommand;
            }
        }
        // The create entry is offered only while immediate evaluation is on.
        if (!util::g_bImmediateEvaluation) createCommand_ = 0;
        return;
    }
    if (b_.source == 2) {
        // A database id reads as class * 1000000 + property * 1000 + three final digits. 12034005
        // has class 12 and property 34; 12000003 has property 0 and so stands for a list of
        // objects, whose kind the final digits pick.
        const bool property = b_.dbid < 1 || (b_.dbid % 1000000) / 1000 != 0;
        if (property) {
            if (b_.dataType == 4) {
                listKind_ = 2;
                undefinedEntry_ = true;
                int referred = 0, value = 0;
                long filter = 0;
                ZIV_GetPropertyTypeFromDBID(b_.dbid, &referred, &filter, &value);
                filterDBID_ = static_cast<int>(filter);
                filterValue_ = value;
                // A reference without a filter (0 and -1) loses the undefined entry unless flag 4
                // is set. Component data type 0 or 1 removes it in either case.
                if ((filterDBID_ == 0 && filterValue_ == -1 && !(flags_ & 4)) || ZIV_GetCompDataType(b_.dbid) == 0 ||
                    ZIV_GetCompDataType(b_.dbid) == 1)
                    undefinedEntry_ = false;
            } else if (b_.dataType == 2) {
                listKind_ = 3;
            }
        } else {
            switch (b_.dbid % 1000) {
                case 1:
                case 2: listKind_ = 0; break;
                case 3:
                case 4: listKind_ = 1; undefinedEntry_ = true; break;
                case 5: listKind_ = 0; undefinedEntry_ = true; break;
                default: break;
            }
        }
        // Comes last so that flag 1 overrules the source 2 choices above.
        if (flags_ & 1) undefinedEntry_ = false;
    }
}

// Refills the given combo: first the special entries, then the names or symbols that suit the
// keyword. The item data is what ShowValue and CommitSource1 go by; the text is for the user. The
// result is 1 on all paths, even for a null combo, so it tells nothing about success.
int CZqCtrlComboBox::FillSymbolCombo(QComboBox* combo, int dbid, bool undefinedEntry, int createCommand,
                                     int libraryCommand, int symbolType, bool rulesetList) {
    if (!combo) return 1;
    WaitCursor wait;
    combo->setUpdatesEnabled(false);
    const QSignalBlocker block(combo);
    combo->clear();
    const int command = Extora_DBIDToCommand(dbid), keyword = Extora_DBIDToKeyword(dbid);
    if (keyword == KLOOM_KEY_PARAM_TYPE) {
        combo->addItem(QString::fromStdString(binding::UIText(15, 5)), 0);
        combo->addItem(QString::fromStdString(binding::UIText(15, 6)), 1);
        combo->setUpdatesEnabled(true);
        return 1;
    }
    if (undefinedEntry) combo->addItem(QString::fromStdString(binding::UIText(15, 1)), kEntryUndefined);
    if (createCommand > 0 && VetraExpCanCreateAnother(createCommand))
        combo->addItem(QString::fromStdString(binding::UIText(15, 2)), kEntryCreateNew);
    if (libraryCommand > 0 && VetraExpCanCreateAnother(libraryCommand))
        combo->addItem(QString::fromStdString(binding::UIText(15, 3)), kEntryFromLibrary);
    if (keyword == 0) {
        const int n = VetraExpGetCommandNumOccurences(command);
        for (int i = 0; i < n; ++i) {
            // The loop runs over positions, but the item data is the component's reference, the
            // number that ShowValue gets from GetActiveVetraReference and looks for.
            const int ref = CindrelGetReferenceIndex(command, i, 1);
            const char* name = Extora_GetComponentName(command, ref);
            if (!name || !*name) continue;
            combo->addItem(QString::fromLatin1(name), ref);
        }
        combo->setUpdatesEnabled(true);
        return 1;
    }
    // Lives outside the branches because list may point to it until the loop at the end is done.
    CVetraSymTypeArray local;
    const CVetraSymTypeArray* list = nullptr;
    if (rulesetList) {
        list = nullptr;  // a ruleset's list exists only while a ruleset is active
    } else if (symbolType >= 100) {
        CVetraSymTypeArray* table = nullptr;
        if (Extora_GetSymbolTypeArray(&table, symbolType)) list = table;
    } else if (IsHourlyVariableType(command, keyword)) {
        CVetraSymTypeArray all;
        shell::LoadStandardSymbolLists(&all);
        for (int i = 0; i < all.GetSize(); ++i)
            if (all[i].m_symbolType == symbolType) local.Add(all[i].m_text, symbolType, all[i].m_value);
        list = &local;
    } else {
        const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
        const bool spaceOf55 = command == 55 && keyword == KLOOMGetVetraKeywordIndex("SPACE", 55, 1) && space > 0;
        // This list depends on the command's active component, one reason why ShowValue refills
        // lists of types below 100 on each call.
        VetraLoadSymbolList(&local, symbolType, 1, keyword, command, GetActiveVetraReference(command),
                            spaceOf55 ? 1 : 0, 0, 0, 0);
        list = &local;
    }
    if (list)
        for (int i = 0; i < list->GetSize(); ++i) {
            const CVetraSymbol& s = (*list)[i];
            if (!s.m_text.empty() && s.m_text[0] == '*') continue;
            combo->addItem(QString::fromLatin1(s.m_text.c_str()), s.m_value);
        }
    combo->setUpdatesEnabled(true);
    return 1;
}

// Fills the list of a source 2 box. Except in a symbol list, entries are known by their text:
// objects carry just 0 or, for kind 1, the class as data. An undefined entry must stay at index 0,
// because ShowValue and CommitSource2 expect it there.
void CZqCtrlComboBox::FillDatabaseList() {
    WaitCursor wait;
    const QSignalBlocker block(this);
    clear();
    if (undefinedEntry_) addItem(QString::fromStdString(binding::UIText(15, (flags_ & 4) ? 30 : 0)), 0);
    const bool property = b_.dbid < 1 || (b_.dbid % 1000000) / 1000 != 0;
    int cls = b_.dbid / 1000000;
    if (listKind_ == 3) {
        int count = 0;
        const OrlimoSymbolList* l = ZIV_GetSymbolListPointer(&count, b_.dbid);
        if (!l) {
            platform::MessageBox("CZqCtrlComboBox::LoadOrbStrings(): Error loading symbol data", "",
                                 platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        for (int i = 0; i < count; ++i) {
            int value = 0;
            const char* text = ZIV_GetSymbolData(&value, l, i);
            if (text && *text) addItem(QString::fromLatin1(text), value);
        }
        return;
    }
    if (listKind_ == 2 && property) {
        int referred = 0, value = 0;
        long filter = 0;
        if (!ZIV_GetPropertyTypeFromDBID(b_.dbid, &referred, &filter, &value)) referred = 0;
        cls = referred;
    }
    if (listKind_ == 0 || listKind_ == 2) {
        if (b_.editable && !(flags_ & 2) && ZIV_CanCreateAnotherUserObject(cls) &&
            (property || b_.dbid % 1000 == 1 || b_.dbid % 1000 == 3)) {
            int error = 0;
            const char* name = ZIV_GetClass(cls, &error);
            const std::string className = name && !error ? name : binding::UIText(15, 14);
            // The data holds base plus class, so CommitSource2 can recognise this entry by its
            // size and get the class back by subtraction.
            addItem(QString::fromStdString("- " + binding::UIText(15, 8) + className + " -"), kDatabaseCreateBase + cls);
        }
    }
    const int n = ZIV_GetNumObjects(cls, 0);
    for (int i = 0; i < n; ++i) {
        int error = 0;
        const char* name = ZIV_GetObject(cls, &error, i, 0);
        if (name && !error) addItem(QString::fromLatin1(name), listKind_ == 1 ? cls : 0);
    }
    util::AdjustComboDropWidth(this, 0);
}

// Gives the first entry with this data, or -1, which setCurrentIndex shows as a blank box.
int CZqCtrlComboBox::FindData(int value) const {
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toInt() == value) return i;
    return -1;
}

// Adds the entry if it is missing, so repeated calls leave one copy. The flag makes Colours treat
// the box as closed to editing and CommitSource1 refuse a choice.
void CZqCtrlComboBox::ShowNotApplicable() {
    const QSignalBlocker block(this);
    int i = FindData(kEntryNotApplicable);
    if (i < 0) {
        addItem(QString::fromStdString(binding::UIText(15, 4)), kEntryNotApplicable);
        i = count() - 1;
    }
    setCurrentIndex(i);
    notApplicableShown_ = true;
}

void CZqCtrlComboBox::HideNotApplicable() {
    const QSignalBlocker block(this);
    const int i = FindData(kEntryNotApplicable);
    if (i >= 0) removeItem(i);
    notApplicableShown_ = false;
}

// Combines tests that CommitSource1 also makes before a store, so the colour tells the user
// beforehand. The flag is copied to the binding first because ApplyColours gets its state from
// there.
void CZqCtrlComboBox::Colours() {
    const bool window = b_.editable && !notApplicableShown_ && !b_.predefined && util::IsDetailedEditAllowed(b_.dbid);
    b_.notApplicable = notApplicableShown_;
    binding::ApplyColours(this, b_, window);
}

void CZqCtrlComboBox::ShowValue() {
    // Commit gives up while this is set, so a request that arrives during the rebuild cannot store
    // a half-made selection; blocking signals would not stop a direct call. An early return added
    // below would leave the box unable to commit.
    filling_ = true;
    const QSignalBlocker block(this);
    if (b_.source == 1) {
        const int command = b_.Command(), keyword = b_.Keyword();
        const int component = b_.Component();
        if (keyword != 0 && keyword != 9989 && keyword != KLOOM_KEY_NAMEOPT)
            b_.predefined = !Extora_IsVetraUserSymbol(command, b_.reference, 0, 0, 0, 0);
        // A list of type 100 or above is filled once; the others can change with the components,
        // so they are rebuilt on each show.
        if (!(symbolType_ >= 100 && count() > 0))
            FillSymbolCombo(this, b_.dbid, undefinedEntry_, createCommand_, libraryCommand_, symbolType_, rulesetList_);
        util::AdjustComboDropWidth(this, 0);
        int status = 0, reserved = 0;
        long value = 0;
        if (keyword == 0) {
            value = GetActiveVetraReference(command);
            status = value > 0 ? 5 : 0;
        } else {
            // Lists of the symbol table hold values; component lists hold symbol indexes.
            status = Extora_RetrieveLong(b_.dbid, &value, &reserved, component, b_.dataType, symbolType_ >= 100 ? 0 : 1);
        }
        b_.reservedCode = reserved;
        b_.status = status;
        if (!b_.fixedKeyword && reserved == 2) {
            ShowNotApplicable();
        } else {
            HideNotApplicable();
        }
        if (notApplicableShown_) {
        } else if (g_bGatheringTypeChangeInputs && (status == 9 || status == 10)) {
            setCurrentIndex(-1);
        } else if (!b_.fixedKeyword && reserved == 1) {
            // Showing is not purely a read here: code 1 also registers a modification for the
            // keyword.
            VetraExpAddVetraMod(0, keyword, command, b_.Element(), status, component, 0);
            setCurrentIndex(-1);
        } else {
            if (status < 1 || reserved != 0) {
                setCurrentIndex(count() > 0 && itemData(0).toInt() == kEntryUndefined ? 0 : -1);
            } else if (b_.fixedKeyword && (status == 1 || status == 2)) {
                setCurrentIndex(-1);
            } else {
                setCurrentIndex(FindData(static_cast<int>(value)));
            }
        }
    } else if (b_.source == 2) {
        FillDatabaseList();
        notApplicableShown_ = false;
        const int cls = b_.dbid / 1000000;
        const int type = ZIV_GetCurrentObjectType(cls);
        int matched = -1;
        if (b_.dbid > 0 && b_.dataType >= 0 && type != 3 && (ZIV_GetNumObjects(cls, type) > 0 || listKind_ == 1)) {
            const int status = ZIV_GetBDDataStatus(b_.dbid);
            // Other statuses supply nothing to match, so the box falls back to the undefined entry
            // or to blank. Symbol lists are matched by number, references by name.
            if (status >= 1 && status <= 8) {
                int dataType = 0, error = 0;
                const void* v = ZIV_GetBDData(b_.dbid, &dataType, nullptr, &error);
                if (v && !error) {
                    if (listKind_ == 3 && b_.dataType == 2) matched = FindData(*static_cast<const int*>(v));
                    else if (dataType == 3 || dataType == 4) matched = findText(QString::fromLatin1(static_cast<const char*>(v)));
                }
            }
            b_.status = status + 20;
        }
        if (matched < 0 && undefinedEntry_) matched = 0;
        setCurrentIndex(matched);
    }
    Colours();
    filling_ = false;
}

// Selects an entry from code and commits it. Signals are blocked for the index change, and Commit
// is called directly instead. An index outside the list returns false and changes nothing.
bool CZqCtrlComboBox::Choose(int index) {
    if (index < 0 || index >= count()) return false;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    return Commit();
}

bool CZqCtrlComboBox::Commit() {
    // While the popup is open the choice is not final yet; hidePopup commits once it has closed.
    if (popupOpen_ || filling_) return false;
    if (b_.source == 1) return CommitSource1();
    if (b_.source == 2) return CommitSource2();
    // For other sources nothing is stored here: the parent gets the control id, and true means
    // just that the message was posted.
    util::PostZqMessage(binding::ParentOf(this), util::WM_ZQ_COMMITCTRL, static_cast<util::ZqWParam>(controlId_), 0);
    return true;
}

// Refusals come first and put the stored entry back through ShowValue. Keyword 0 then changes the
// active component and stores no value; other keywords store one and return true only if the store
// and its processing both succeed.
bool CZqCtrlComboBox::CommitSource1() {
    const int command = b_.Command(), element = b_.Element();
    const int keyword0 = b_.Keyword();
    if (notApplicableShown_ || !b_.editable) {
        binding::Beep();
        ShowValue();
        return false;
    }
    // Choosing the active component changes nothing inside it, so keyword 0 is exempt from this
    // check and from those on the library link and detailed editing.
    if (b_.predefined && keyword0 != 0) {
        platform::MessageBox(binding::UIText(10, 119), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        ShowValue();
        return false;
    }
    if (IsScheduleTypeKeyword(command, keyword0) && !Services().confirmScheduleTypeChange(this)) {
        ShowValue();
        return false;
    }
    const int component = b_.Component();
    const int keyword = b_.ShiftedKeyword(component);
    bool linked = false;
    if (keyword0 != 0 && !binding::AskLibraryLink(this, command, component, linked)) {
        Services().clearLibraryLinkBreak(component);
        ShowValue();
        return false;
    }
    if (keyword0 != 0 && !util::IsDetailedEditAllowed(b_.dbid)) {
        platform::MessageBox(binding::UIText(10, 97), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        if (linked) Services().clearLibraryLinkBreak(component);
        ShowValue();
        return false;
    }
    if (keyword0 == 0 && util::SendZqMessage(binding::ParentOf(this), util::WM_ZQ_ISDATASCREEN) == 0) {
        ShowValue();
        return false;
    }
    const int index = currentIndex();
    if (index < 0) {
        ShowValue();
        return false;
    }
    const int choice = itemData(index).toInt();
    if (keyword0 == 9989) return false;
    QWidget* dialog = window();
    if (keyword0 == 0) {
        int chosen = choice;
        if (choice == kEntryCreateNew || choice == kEntryFromLibrary) {
            chosen = choice == kEntryCreateNew ? Services().createComponent(createCommand_, dialog, 0)
                                               : Services().createComponentFromLibrary(libraryCommand_, dialog, 0);
            if (chosen <= 0) {
                ShowValue();
                return false;
            }
            const char* name = Extora_GetComponentName(command, chosen);
            // The new component is appended and selected by hand, as this path does not refill the
            // list itself.
            const QSignalBlocker block(this);
            addItem(QString::fromLatin1(name ? name : ""), chosen);
            setCurrentIndex(count() - 1);
        }
        QObject* frame = Services().topLevelFrame ? Services().topLevelFrame(this) : nullptr;
        // In a tab page the change is queued, and a posted message asks the frame to apply it, so
        // the method returns false without having switched the component itself.
        if (inTabPage_) {
            Services().queueActiveObject(1, command, chosen, dialog, 4);
            if (frame) util::PostZqMessage(frame, util::WM_ZQ_APPLYACTIVEOBJECT);
            return false;
        }
        util::SetActiveDataObject(1, command, chosen, frame, 2);
        return true;
    }
    bool stored = false;
    if (Extora_IsValidVetraCommand(command)) {
        // The value takes one of two forms: a 32-bit symbol index in word, or a number in real.
        // isReal selects both the pointer and the matching flag for VetraSetData, so it must be
        // set whenever real is used.
        std::int32_t word = 0;
        float real = 0;
        bool isReal = false;
        bool ok = true;
        int status = 5;
        if (choice == kEntryUndefined) {
            real = -99999.0f;
            isReal = true;
            status = 0;
        } else if (choice == kEntryCreateNew || choice == kEntryFromLibrary) {
            const int cmd = choice == kEntryCreateNew ? createCommand_ : libraryCommand_;
            const int passed = b_.dataType == 10 ? GetActiveVetraReference(command) : 0;
            const int created = choice == kEntryCreateNew ? Services().createComponent(cmd, dialog, passed)
                                                          : Services().createComponentFromLibrary(cmd, dialog, passed);
            // A component list stores symbol indexes, so the new reference has to be translated;
            // if no component was made, nothing is stored.
            if (created <= 0) ok = false;
            else word = VetraComRefToSymbolIndex(cmd, created, 0, 0, 0, 0);
            if (ok && word <= 0) ok = false;
        } else if (rulesetList_) {
            real = static_cast<float>(choice);
            isReal = true;
        } else {
            // Lists from 100 up carry symbol values as data and need an index looked up; the
            // others carry the index already. Zero or less is no valid index and stops the store.
            word = symbolType_ >= 100 ? VetraExpSymbolValueAndTypeToIndex(choice, symbolType_) : choice;
            if (word <= 0) ok = false;
        }
        // A change of the component's type has to pass one more check, which is made only when the
        // choice is otherwise valid and can still veto it.
        if (ok && keyword == VetraExpGetTypeCommandKeywordIdx(command) &&
            !Services().checkComponentTypeChange(command, word, dialog, component))
            ok = false;
        if (ok) {
            WaitCursor wait;
            const void* data = isReal ? static_cast<const void*>(&real) : static_cast<const void*>(&word);
            VetraExpResetVetraErrors();  // the review lists this store's errors only
            stored = VetraSetData(command, keyword, data, component, 0, util::g_bImmediateEvaluation, element, status, 0,
                                  isReal ? 1 : 0, 0, 0, 1, 1, 1) != 0;
            if (stored && Services().processVetraMods(binding::ParentOf(this), true)) {
                b_.status = Extora_GetDataStatus(Extora_ComKeyArrToDBID(command, keyword, element), component);
                if (linked) Extora_CheckForOrBreakLibLink(command, component, 0);
                // A new schedule type: the space's sub-areas start again
                // from its area (after the type is stored, so the symbol
                // defaults follow the new type).
                if (IsScheduleTypeKeyword(command, keyword0)) ResetSpaceSubAreas(binding::ParentOf(this), component);
            } else {
                // Also covers a value that was accepted but failed in processing: the box is shown
                // again and no data-modified notice goes out.
                stored = false;
            }
        }
    }
    if (linked) Services().clearLibraryLinkBreak(component);
    if (stored) {
        binding::SendDataModified(this, 0, 0);
        if (binding::ParentOf(this) && util::g_bImmediateEvaluation) {
            const bool parent = keyword0 == KLOOM_KEY_PARENT;
            Services().refreshAfterVetraMods(parent && Extora_CommandHasGeometry(command), parent);
        }
    } else {
        ShowValue();
    }
    // Posted after a failed store as well, unlike in the buttons, where a failure returns earlier.
    util::PostZqMessage(binding::ParentOf(this), util::WM_ZQ_DATACHANGED, 0, b_.dbid);
    // Refills the list so that a component created above can appear in it, and shows the value as
    // the store now holds it.
    if (stored) ShowValue();
    return stored;
}

// Writes a choice to the database, as a number for symbol lists and as an object's name otherwise.
// A negative answer from ZIV_SetBDData is a failure and brings the stored entry back.
bool CZqCtrlComboBox::CommitSource2() {
    const int cls = b_.dbid / 1000000;
    const bool projectClass = cls == shell::OrlimoTypeID("Project");
    if (!util::IsDetailedEditAllowed(b_.dbid) && projectClass) {
        platform::MessageBox(binding::UIText(10, 97), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        ShowValue();
        return false;
    }
    const int type = ZIV_GetCurrentObjectType(cls);
    if (!(b_.dbid > 0 && b_.dataType >= 0 && type != 3 && ZIV_GetNumObjects(cls, type) > 0)) return false;
    if (!b_.editable) {
        platform::MessageBox(binding::UIText(15, 15), binding::UIText(15, 10), platform::MB_OK | platform::MB_ICONERROR);
        ShowValue();
        return false;
    }
    // In object lists whose id ends in 4 or 5, such as 12000005, a pick is not written to the
    // database.
    if (b_.dbid % 1000000 / 1000 == 0 && (b_.dbid % 10 == 4 || b_.dbid % 10 == 5)) return false;
    const int index = currentIndex();
    if (index < 0) return false;
    int choice = itemData(index).toInt();
    std::string created;
    if (choice > kDatabaseCreateBase) {
        // The create-new entry makes an object of the class with a unique
        // default name and stores it as the choice.
        const char* name = ZIV_CreateObject(choice - kDatabaseCreateBase);
        if (!name) {
            ShowValue();
            return false;
        }
        created = name;
        // The entry's base-plus-class number has done its work and must not reach ZIV_SetBDData as
        // the choice.
        choice = 0;
    }
    int answer = -1;
    bool object = false;
    if (listKind_ == 3 && b_.dataType == 2) {
        answer = ZIV_SetBDData(b_.dbid, 2, &choice, 0, -1, 7, 0, 1);
    } else {
        object = true;
        // The caption of the undefined entry is not an object name, so empty text is stored in its
        // place.
        std::string text = undefinedEntry_ && index == 0 ? std::string() : itemText(index).toStdString();
        if (!created.empty()) text = created;
        else if (choice >= 1 && choice <= 2 && listKind_ != 1 && text.size() >= 12) text.resize(text.size() - 12);
        answer = ZIV_SetBDData(b_.dbid, 3, text.c_str(), choice, -1, 7, 0, 1);
    }
    if (answer < 0) {
        ShowValue();
        return false;
    }
    b_.status = ZIV_GetBDDataStatus(b_.dbid) + 20;
    binding::SendDataModified(this, 2, b_.dbid);
    if (object) util::SendZqMessage(binding::ParentOf(this), util::WM_ZQ_DBVALUESTORED);
    util::PostZqMessage(binding::ParentOf(this), util::WM_ZQ_DATACHANGED, 0, b_.dbid);
    if (!created.empty()) ShowValue();  // the new object joins the list
    return true;
}

bool CZqCtrlComboBox::event(QEvent* e) {
    if (binding::AnswerControlMessage(
            e, [this] { ShowValue(); }, [this] { return Commit(); }, b_.status, notApplicableShown_))
        return true;
    return QComboBox::event(e);
}

void CZqCtrlComboBox::showPopup() {
    // Set before Qt opens the list, so changes made while it is open do not commit.
    popupOpen_ = true;
    QComboBox::showPopup();
}

void CZqCtrlComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Qt may call hidePopup with no list open, and only a real closing should commit. The flag is
    // cleared first because Commit refuses while it is set. Closing without a new pick commits the
    // current entry again.
    const bool wasOpen = popupOpen_;
    popupOpen_ = false;
    if (wasOpen) Commit();
}

void CZqCtrlComboBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && (e->modifiers() & Qt::AltModifier)) {
        binding::RaiseQuickMenu(this, b_, -1);
        return;
    }
    if (e->key() == Qt::Key_F1) {
        binding::SendHelpContext(this, b_);
        return;
    }
    // Enter opens the list and is not passed on to Qt's key handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        showPopup();
        return;
    }
    // Keys such as the arrows can change the entry without a popup, so the commit is made here;
    // comparing the index avoids a store for keys that change nothing.
    const int before = currentIndex();
    QComboBox::keyPressEvent(e);
    if (currentIndex() != before) Commit();
}

void CZqCtrlComboBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        setFocus();
        b_.help.creatableList = listKind_ == 2;
        binding::RaiseQuickMenu(this, b_, -1);
        return;
    }
    QComboBox::mousePressEvent(e);
}

}  // namespace screens
