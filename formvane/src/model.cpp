// Look-up members of the screen-definition classes.
#include "extora/extora.h"
#include "formvane/formvane.h"

namespace {

// These two item types are treated apart: combo boxes when the lowest control edge is measured,
// spreads when a DBID is searched.
constexpr int kComboItemType = formvane::kHeadCombo;
constexpr int kSpreadItemType = formvane::kHeadSpread;

}  // namespace

// Besides an exact match, a control with the same command and keyword counts if its own array
// value is -1, whatever array is asked for, or if it is 0 and the requested one is -1. A control
// with array value 3 therefore does not match a request with -1. Spread controls are searched
// through their editable columns, so the answer also depends on the spreads loaded at the time.
bool FormvaneControlShowsDBID(const CSKControl& c, int dbid) {
    if (c.m_dbid == dbid) return true;
    if (c.m_dbid > 0 && Extora_DBIDToCommand(c.m_dbid) == Extora_DBIDToCommand(dbid) &&
        Extora_DBIDToKeyword(c.m_dbid) == Extora_DBIDToKeyword(dbid)) {
        const int own = Extora_DBIDToArray(c.m_dbid, -1);
        if (own == -1) return true;
        if (own == 0 && Extora_DBIDToArray(dbid, -1) == -1) return true;
    }
    if (c.m_itemType == kSpreadItemType) {
        int configuration = -1, column = -1;
        if (Formvane_FindDBIDInSpread(c.m_keyword, &configuration, &column, dbid, 1)) return true;
    }
    return false;
}

// IDs below 9 may be repeated among controls: 8 passes without a search, 9 is compared with each
// control.
bool CSKControlArray::IsUniqueID(unsigned id) const {
    if (id < 9) return true;
    for (const CSKControl* c : m_items)
        if (static_cast<unsigned>(c->m_controlID) == id) return false;
    return true;
}

bool CSKControlArray::DBIDInArray(int dbid) const {
    for (const CSKControl* c : m_items)
        if (FormvaneControlShowsDBID(*c, dbid)) return true;
    return false;
}

// The nested list is allocated even when m_nested is 0 and belongs to the case, which deletes it.
// Whether it is used is decided by m_nested, not by a null test.
CSKCase::CSKCase() : m_cases(new CSKCaseArray) {}
CSKCase::~CSKCase() { delete m_cases; }

bool CSKCase::DBIDInCase(int dbid) const {
    if (m_controls.DBIDInArray(dbid)) return true;
    return m_nested != 0 && m_cases->DBIDInArray(dbid);
}

// Raises y to the lowest bottom edge found and never lowers it, so the caller must set a starting
// value. With y at 100, an edge at 140 gives 140 and one at 90 changes nothing. Nested cases are
// all measured, whichever of them applies.
void CSKCase::GetBottomCtrlY(int& y) const {
    for (const CSKControl* c : m_controls.m_items) {
        // A combo box's height is its list height: box and opened list.
        const int bottom = c->m_itemType == kComboItemType ? c->m_y + c->m_height : c->Bottom();
        if (bottom > y) y = bottom;
    }
    if (m_nested != 0) m_cases->GetBottomCtrlY(y);
}

bool CSKCaseArray::DBIDInArray(int dbid) const {
    for (const CSKCase* c : m_items)
        if (c->DBIDInCase(dbid)) return true;
    return false;
}

bool CSKCaseArray::IsUniqueID(unsigned id) const {
    for (const CSKCase* c : m_items)
        if (!c->IsUniqueID(id)) return false;
    return true;
}

void CSKCaseArray::GetBottomCtrlY(int& y) const {
    for (const CSKCase* c : m_items) c->GetBottomCtrlY(y);
}

// ---------------------------------------------------------------------------

bool CSKDlgWinArray::IsUniqueID(unsigned id) const {
    for (const CSKDlgWin* w : m_items)
        if (static_cast<unsigned>(w->m_ID) == id || !w->m_root.IsUniqueID(id)) return false;
    return true;
}

// The result 0 stands for not found, and with several windows for one command the first wins.
int CSKDlgWinArray::GetCommandDialogID(unsigned command) const {
    for (const CSKDlgWin* w : m_items)
        if (static_cast<unsigned>(w->m_command) == command) return w->m_ID;
    return 0;
}

CSKDlgWin* CSKDlgWinArray::GetDlgWin(unsigned id) const {
    for (CSKDlgWin* w : m_items)
        if (static_cast<unsigned>(w->m_ID) == id) return w;
    return nullptr;
}

CSKDlgWin* CSKDlgWinArray::GetDlgWinFromDBID(int dbid) const {
    for (CSKDlgWin* w : m_items)
        if (w->DBIDInDlgWin(dbid)) return w;
    return nullptr;
}

bool CSKSubTabDlgPageArray::IsUniqueID(unsigned id) const {
    for (const CSKSubTabDlgPage* p : m_items)
        if (static_cast<unsigned>(p->m_ID) == id || !p->m_root.IsUniqueID(id)) return false;
    return true;
}

// Writes index only on success, so the caller's starting value survives a miss.
bool CSKSubTabDlgPageArray::GetSubTabIdx(int& index, unsigned id) const {
    for (int i = 0; i < GetSize(); ++i)
        if (static_cast<unsigned>(m_items[i]->m_ID) == id) {
            index = i;
            return true;
        }
    return false;
}

bool CSKSubTabDlgPageArray::GetSubTabIdxFromDBID(int& index, int dbid) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[i]->DBIDInSubTab(dbid)) {
            index = i;
            return true;
        }
    return false;
}

bool CSKTabDlgPageArray::IsUniqueID(unsigned id) const {
    for (const CSKTabDlgPage* p : m_items)
        if (static_cast<unsigned>(p->m_ID) == id || !p->m_root.IsUniqueID(id)) return false;
    return true;
}

// Hands back the dialogID it was given when a page matches, so the caller gets the sheet ID and
// the page index from one call. A dialogID of 0 could not be told from a miss.
int CSKTabDlgPageArray::GetCommandDialogID(int& tab, unsigned command, unsigned dialogID) const {
    for (int i = 0; i < GetSize(); ++i)
        if (static_cast<unsigned>(m_items[i]->m_command) == command) {
            tab = i;
            return static_cast<int>(dialogID);
        }
    return 0;
}

// A page's own ID gives subTab 0, the same as its first sub-tab. If the page at index 1 has
// sub-tabs 310 and 311, then 311 gives tab 1 and subTab 1.
bool CSKTabDlgPageArray::GetTabAndSubTabIdxs(int& tab, int& subTab, unsigned id) const {
    for (int i = 0; i < GetSize(); ++i) {
        const CSKTabDlgPage* p = m_items[i];
        if (static_cast<unsigned>(p->m_ID) == id) {
            tab = i;
            subTab = 0;
            return true;
        }
        int s = 0;
        if (p->m_subTabs.GetSubTabIdx(s, id)) {
            tab = i;
            subTab = s;
            return true;
        }
    }
    return false;
}

// The page is asked before its sub-tabs, so a DBID found by both reports subTab 0.
bool CSKTabDlgPageArray::GetTabAndSubTabIdxsFromDBID(int& tab, int& subTab, int dbid) const {
    for (int i = 0; i < GetSize(); ++i) {
        const CSKTabDlgPage* p = m_items[i];
        if (p->DBIDInPage(dbid)) {
            tab = i;
            subTab = 0;
            return true;
        }
        int s = 0;
        if (p->m_subTabs.GetSubTabIdxFromDBID(s, dbid)) {
            tab = i;
            subTab = s;
            return true;
        }
    }
    return false;
}

void CSKTabDlgPageArray::InitBottomCtrlY() {
    for (CSKTabDlgPage* p : m_items) p->InitBottomCtrlY();
}

bool CSKTabDlgSheetArray::IsUniqueID(unsigned id) const {
    for (const CSKTabDlgSheet* s : m_items)
        if (static_cast<unsigned>(s->m_ID) == id || !s->m_pages.IsUniqueID(id)) return false;
    return true;
}

// A sheet's own command selects tab 0. Each sheet is finished before the next, so a page of an
// earlier sheet wins over a later sheet's own command.
int CSKTabDlgSheetArray::GetCommandDialogID(int& tab, unsigned command) const {
    tab = 0;
    for (const CSKTabDlgSheet* s : m_items) {
        if (static_cast<unsigned>(s->m_command) == command) return s->m_ID;
        const int id = s->m_pages.GetCommandDialogID(tab, command, static_cast<unsigned>(s->m_ID));
        if (id != 0) return id;
    }
    return 0;
}

CSKTabDlgSheet* CSKTabDlgSheetArray::GetTabDlg(unsigned id) const {
    for (CSKTabDlgSheet* s : m_items)
        if (static_cast<unsigned>(s->m_ID) == id) return s;
    return nullptr;
}

// Two passes let a sheet's own ID win over an equal page ID in an earlier sheet. A match in the
// first pass leaves tab and subTab untouched, which is how callers that preset them to -1
// recognise it.
int CSKTabDlgSheetArray::GetDialogTabAndSubTabIDs(int& tab, int& subTab, unsigned id) const {
    for (const CSKTabDlgSheet* s : m_items)
        if (static_cast<unsigned>(s->m_ID) == id) return s->m_ID;
    for (const CSKTabDlgSheet* s : m_items)
        if (s->m_pages.GetTabAndSubTabIdxs(tab, subTab, id)) return s->m_ID;
    return 0;
}

// Controls in the root of any sheet are searched before any page, and a match there leaves both
// indices untouched.
int CSKTabDlgSheetArray::GetDialogTabAndSubTabIDsFromDBID(int& tab, int& subTab, int dbid) const {
    for (const CSKTabDlgSheet* s : m_items)
        if (s->m_root.DBIDInCase(dbid)) return s->m_ID;
    for (const CSKTabDlgSheet* s : m_items)
        if (s->m_pages.GetTabAndSubTabIdxsFromDBID(tab, subTab, dbid)) return s->m_ID;
    return 0;
}

void CSKTabDlgSheetArray::InitBottomCtrlY() {
    for (CSKTabDlgSheet* s : m_items) s->InitBottomCtrlY();
}

// ---------------------------------------------------------------------------

CSKZqSpread* CSKZqSpreadArray::Find(int key) const {
    for (CSKZqSpread* s : m_items)
        if (s->m_key == key) return s;
    return nullptr;
}

CSKZqSpread* CSKZqSpreadArray::FindByName(const std::string& name) const {
    for (CSKZqSpread* s : m_items)
        if (s->m_name == name) return s;
    return nullptr;
}

// Falls back to the first entry when no key matches, so the order of the list matters and null
// means that it is empty.
CSKZqMainSpreadEntryArray* CSKZqMainSpreadArray::GetMainSpreadEntry(int key) const {
    for (CSKZqMainSpreadEntryArray* e : m_items)
        if (e->m_key == key) return e;
    return m_items.empty() ? nullptr : m_items.front();
}

CScrnKeyData::CScrnKeyData() = default;
CScrnKeyData::~CScrnKeyData() = default;

// A list added to this class must be emptied here too, because reading the cache appends and a
// second load would otherwise double its contents.
void CScrnKeyData::DeleteContents() {
    m_dlgWins.DeleteContents();
    m_tabDlgs.DeleteContents();
    m_spreads.DeleteContents();
    m_pictures.DeleteContents();
    m_spreadHeaders.DeleteContents();
    for (CSKZqMainSpreadArray& m : m_mainSpreads) m.DeleteContents();
}

void CAirSystemDiagramData::DeleteContents() {
    m_diagWins.DeleteContents();
    m_installInfo.DeleteContents();
    m_iconCases.DeleteContents();
    m_spreads.DeleteContents();
}
