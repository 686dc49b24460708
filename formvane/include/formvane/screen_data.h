// The screen-definition data model of Formvane: dialog windows, tabbed
// dialogs with their pages, CASE blocks with their controls, labels, lines
// and rectangles, spreadsheet definitions, headers and main-spreadsheet
// lists, the air-system diagram windows with their install rules and icon
// cases, and the picture list.
//
// Ownership: every list owns its elements (DeleteContents and the destructor
// delete them; RemoveAll only forgets them). Objects handed out by the
// look-ups belong to the library's stores.
//
// Positions and sizes are definition units: a horizontal unit is 1/7 of the
// average character width, a vertical unit 1/16 of the character height.
//
// Level values (display conditions): 1 while a ruleset is active, 2 while
// none is, 3 always (the default), 4 while an incentive-programme ruleset is
// active, 5 while another ruleset is active.
//
// Each record lists its cache fields once, in cache order, in Fields(v): the
// cache writer, the cache reader and the tests' field dump all walk it.
#pragma once

#include <string>
#include <vector>

#ifndef FORMVANE_API
#if defined(_WIN32)
#define FORMVANE_API __declspec(dllexport)
#else
#define FORMVANE_API __attribute__((visibility("default")))
#endif
#endif

namespace formvane {

// Item-type codes: the heading code of the record that made a control.
enum HeadingCode {
    kHeadEnd = 0,
    kHeadDiagWin = 4,
    kHeadModDlg = 6,
    kHeadNonModDlg = 7,
    kHeadModTabDlg = 8,
    kHeadNonModTabDlg = 9,
    kHeadTabPage = 10,
    kHeadSubTabPage = 12,
    kHeadLabel = 13,
    kHeadEdit = 14,
    kHeadCombo = 16,
    kHeadButton = 17,
    kHeadIconButton = 19,
    kHeadCheckBox = 20,
    kHeadRadioFirst = 21,
    kHeadRadioNext = 22,
    kHeadStatic = 23,
    kHeadSpread = 27,
    kHeadSpreadHeader = 28,
    kHeadLine = 30,
    kHeadRect = 31,
    kHeadIconInstall = 35,
    kHeadCase = 36,
    kHeadEndCase = 37,
    kHeadIconCase = 38,
    kHeadPicture = 39,
    kHeadMainSpread = 40,
    kHeadFileStructVersion = 100,
};

// Status codes of install-rule conditions and the values they store.
enum InstallStatus {
    kStatusValue = 0,
    kStatusDefault = 1,
    kStatusSymIdx = 2,
    kStatusRequired = 3,
    kStatusUnused = 4,
    kStatusNoDefault = 5,
    kStatusUnfilled = 6,
};

}  // namespace formvane

// An owning list of element pointers with the accessors the main program
// walks.
template <class T>
class CSKList {
public:
    CSKList() = default;
    virtual ~CSKList() { DeleteContents(); }
    CSKList(const CSKList&) = delete;
    CSKList& operator=(const CSKList&) = delete;

    int Add(T* element) {
        m_items.push_back(element);
        return static_cast<int>(m_items.size()) - 1;
    }
    T*& ElementAt(int i) { return m_items.at(static_cast<size_t>(i)); }
    T* GetAt(int i) const { return m_items.at(static_cast<size_t>(i)); }
    void RemoveAll() { m_items.clear(); }
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void DeleteContents() {
        for (T* p : m_items) delete p;
        m_items.clear();
    }

    std::vector<T*> m_items;
};

// ---------------------------------------------------------------------------
// Pictures.

class FORMVANE_API CPictureData {
public:
    int m_pictureID = 0;
    std::string m_fileName = " ";

    template <class V>
    void Fields(V& v) {
        v.i(m_pictureID);
        v.s(m_fileName);
    }
};
class FORMVANE_API CPictureDataArray : public CSKList<CPictureData> {};

// ---------------------------------------------------------------------------
// Items of a block.

class FORMVANE_API CSKLabel {
public:
    std::string m_text;
    int m_fontFlags = 0;
    int m_alignment = 0;  // LEFT 0, RIGHT 2, CENTER 6
    int m_x = 0, m_y = 0;
    int m_values[3] = {0, 0, 0};  // not interpreted here; 16-bit in the cache
    int m_lineLength = 0;
    int m_controlID = 0;
    int m_level = 3;

    template <class V>
    void Fields(V& v) {
        v.s(m_text);
        v.i(m_fontFlags);
        v.i(m_alignment);
        v.i(m_x);
        v.i(m_y);
        v.w(m_values[0]);
        v.w(m_values[1]);
        v.w(m_values[2]);
        v.i(m_lineLength);
        v.i(m_controlID);
        v.i(m_level);
    }
};
class FORMVANE_API CSKLabelArray : public CSKList<CSKLabel> {};

class FORMVANE_API CSKControl {
public:
    int m_fontFlags = 0;
    int m_controlID = 0;
    int m_itemHelpID = 0;
    int m_topicHelpID = 0;
    int m_firstValue = 0;
    int m_itemValue = 0;
    int m_command = 0;
    int m_keyword = 0;
    int m_arrayIndex = 0;  // -1 the whole array
    int m_itemType = 0;
    int m_keywordType = 0;
    int m_numValues = 0;
    int m_symbolType = 0;
    int m_radioValue = 0;
    int m_secondKey = 0;
    int m_spareInt = 0;
    int m_x = 0, m_y = 0, m_height = 0, m_width = 0;
    int m_placement = 0;
    int m_decimals = 0;  // combo boxes: height of the closed box
    std::string m_text[6];  // texts 1 to 6
    int m_labelAlignment = 0;
    int m_labelXOffset = 0, m_labelYOffset = 0;
    int m_unitsCode = 0;
    int m_showUnits = 0;
    int m_unitsAlignment = 0;
    int m_unitsXOffset = 0, m_unitsYOffset = 0;
    std::string m_text7, m_text8, m_text9;
    int m_secondPlacement = 0;
    int m_twoInts[2] = {0, 0};
    int m_spareInts[2] = {0, 0};
    int m_typedSet = 0;
    int m_typedSet2 = 0;
    int m_dbid = 0;
    int m_dbid2 = 0;
    int m_level = 3;
    int m_lineNumber = 0;

    // Bottom of the control: y + height (for a combo box the height covers
    // the box and its opened list).
    int Bottom() const { return m_y + m_height; }

    // Words that may hold negative values (decimals, item value, the
    // placements, the label alignment) are read back sign-extended.
    template <class V>
    void Fields(V& v) {
        v.i(m_fontFlags);
        v.w(m_controlID);
        v.w(m_itemHelpID);
        v.w(m_topicHelpID);
        v.i(m_firstValue);
        v.ws(m_itemValue);
        v.w(m_command);
        v.w(m_keyword);
        v.i(m_arrayIndex);
        v.w(m_itemType);
        v.i(m_keywordType);
        v.i(m_numValues);
        v.i(m_symbolType);
        v.i(m_secondKey);
        v.i(m_spareInt);
        v.i(m_radioValue);
        v.i(m_x);
        v.i(m_y);
        v.i(m_height);
        v.i(m_width);
        v.i(m_placement);
        v.ws(m_decimals);
        for (std::string& t : m_text) v.s(t);
        v.ws(m_labelAlignment);
        v.i(m_labelXOffset);
        v.i(m_labelYOffset);
        v.w(m_unitsCode);
        v.w(m_showUnits);
        v.w(m_unitsAlignment);
        v.i(m_unitsXOffset);
        v.i(m_unitsYOffset);
        v.s(m_text7);
        v.s(m_text8);
        v.s(m_text9);
        v.ws(m_secondPlacement);
        v.i(m_twoInts[0]);
        v.i(m_twoInts[1]);
        v.w(m_spareInts[0]);
        v.w(m_spareInts[1]);
        v.w(m_typedSet);
        v.w(m_typedSet2);
        v.i(m_dbid);
        v.i(m_dbid2);
        v.i(m_level);
        v.i(m_lineNumber);
    }
};

// True when the control shows the value of the DBID: its own DBID, the
// same command and keyword with a whole-array (or element 0 against a
// whole-array look-up) binding, or an editable column of its spreadsheet.
FORMVANE_API bool FormvaneControlShowsDBID(const CSKControl& control, int dbid);

class FORMVANE_API CSKControlArray : public CSKList<CSKControl> {
public:
    // IDs 0 to 8 are always unique (static texts and the like share them).
    bool IsUniqueID(unsigned id) const;
    bool DBIDInArray(int dbid) const;
};

class FORMVANE_API CSKLine {
public:
    int m_ints[5] = {0, 0, 0, 0, 0};
    int m_style = 0;  // SOLID 0, DASH 1, DOT 2, DASHDOT 3, DASHDOTDOT 4, -1 other
    int m_ints2[3] = {0, 0, 0};
    int m_arrow = 0;  // NONE 0, THIN 1, THICK 2
    int m_ints3[3] = {0, 0, 0};
    int m_level = 3;

    template <class V>
    void Fields(V& v) {
        for (int& x : m_ints) v.i(x);
        v.i(m_style);
        for (int& x : m_ints2) v.i(x);
        v.i(m_arrow);
        for (int& x : m_ints3) v.w(x);
        v.i(m_level);
    }
};
class FORMVANE_API CSKLineArray : public CSKList<CSKLine> {};

class FORMVANE_API CSKRect {
public:
    int m_ints[16] = {};
    int m_level = 3;

    template <class V>
    void Fields(V& v) {
        for (int k = 0; k < 13; ++k) v.i(m_ints[k]);
        for (int k = 13; k < 16; ++k) v.w(m_ints[k]);
        v.i(m_level);
    }
};
class FORMVANE_API CSKRectArray : public CSKList<CSKRect> {};

// ---------------------------------------------------------------------------
// CASE blocks.

// Operators: = 0, < 1, > 2, <= 3, >= 4, != 5.
//
// How a branch selection reads a condition: the else flag marks the default
// branch; a root block (root flag 1) or a condition whose command is 0 or
// 10000 (it names no command) is unconditional: such a branch is selected
// at once without reading any value.
class FORMVANE_API CSKExpression {
public:
    int m_else = 0;
    int m_command = 0;
    int m_keyword = 0;
    int m_keywordType = 0;
    int m_arrayIndex = 0;
    int m_numValues = 0;
    int m_operator = 0;
    std::vector<float> m_values;
    int m_typedSet = 0;

    bool IsUnconditional() const { return m_else == 0 && (m_command == 0 || m_command == 10000); }

    template <class V>
    void Fields(V& v) {
        v.w(m_else);
        v.w(m_command);
        v.w(m_keyword);
        v.i(m_keywordType);
        v.i(m_arrayIndex);
        v.i(m_numValues);
        v.i(m_operator);
        v.floats(m_values);
        v.w(m_typedSet);
    }
};

class CSKCaseArray;

class FORMVANE_API CSKCase {
public:
    CSKCase();
    ~CSKCase();
    CSKCase(const CSKCase&) = delete;
    CSKCase& operator=(const CSKCase&) = delete;

    int m_root = 0;
    int m_nested = 0;
    CSKExpression m_condition;
    CSKControlArray m_controls;
    CSKLabelArray m_labels;
    CSKLineArray m_lines;
    CSKRectArray m_rects;
    CSKCaseArray* m_cases;  // nested blocks (owned)

    bool DBIDInCase(int dbid) const;
    bool IsUniqueID(unsigned) const { return true; }
    void GetBottomCtrlY(int& y) const;

    template <class V>
    void Fields(V& v);
};

class FORMVANE_API CSKCaseArray : public CSKList<CSKCase> {
public:
    bool DBIDInArray(int dbid) const;
    bool IsUniqueID(unsigned id) const;
    void GetBottomCtrlY(int& y) const;
};

template <class V>
void CSKCase::Fields(V& v) {
    v.w(m_root);
    v.w(m_nested);
    m_condition.Fields(v);
    if (m_nested != 0) v.listI(*m_cases);
    v.listI(m_controls);
    v.listI(m_labels);
    v.listI(m_lines);
    v.listI(m_rects);
}

// ---------------------------------------------------------------------------
// Windows and pages.

// A keyword shown in a window caption; command and keyword 10000 = none.
struct FORMVANE_API CSKCaptionKeyword {
    int m_command = 10000;
    int m_keyword = 10000;
    int m_arrayIndex = 0;
    int m_decimals = 0;
    int m_showUnits = 0;
    int m_keywordType = 0;
    int m_numValues = 0;
    int m_symbolType = 0;
    int m_unitsCode = 0;
    std::string m_text;

    template <class V>
    void Fields(V& v) {
        v.w(m_command);
        v.w(m_keyword);
        v.i(m_arrayIndex);
        v.i(m_decimals);
        v.w(m_showUnits);
        v.i(m_keywordType);
        v.i(m_numValues);
        v.i(m_symbolType);
        v.i(m_unitsCode);
        v.s(m_text);
    }
};

class FORMVANE_API CSKDlgWin {
public:
    int m_ID = 0;
    int m_itemHelpID = 0;
    int m_topicHelpID = 0;
    int m_x = 0, m_y = 0;  // pixels; negative: centred
    int m_modal = 0;
    int m_height = 0, m_width = 0;
    int m_scalable = 0;
    int m_command = 0;
    CSKCase m_root;
    std::string m_caption;
    CSKCaptionKeyword m_captionKey[2];

    bool DBIDInDlgWin(int dbid) const { return m_root.DBIDInCase(dbid); }

    template <class V>
    void Fields(V& v) {
        v.w(m_ID);
        v.w(m_itemHelpID);
        v.i(m_topicHelpID);
        v.i(m_x);
        v.i(m_y);
        v.w(m_modal);
        v.i(m_height);
        v.i(m_width);
        v.w(m_scalable);
        v.w(m_command);
        v.s(m_caption);
        m_captionKey[0].Fields(v);
        m_captionKey[1].Fields(v);
        m_root.Fields(v);
    }
};

class FORMVANE_API CSKDlgWinArray : public CSKList<CSKDlgWin> {
public:
    bool IsUniqueID(unsigned id) const;
    int GetCommandDialogID(unsigned command) const;
    CSKDlgWin* GetDlgWin(unsigned id) const;
    CSKDlgWin* GetDlgWinFromDBID(int dbid) const;
};

class FORMVANE_API CSKSubTabDlgPage {
public:
    int m_ID = 0;
    int m_itemHelpID = 0;
    int m_topicHelpID = 0;
    CSKCase m_root;
    std::string m_caption;
    int m_level = 3;

    bool DBIDInSubTab(int dbid) const { return m_root.DBIDInCase(dbid); }

    template <class V>
    void Fields(V& v) {
        v.w(m_ID);
        v.w(m_itemHelpID);
        v.i(m_topicHelpID);
        v.s(m_caption);
        v.i(m_level);
        m_root.Fields(v);
    }
};

class FORMVANE_API CSKSubTabDlgPageArray : public CSKList<CSKSubTabDlgPage> {
public:
    bool IsUniqueID(unsigned id) const;
    bool GetSubTabIdx(int& index, unsigned id) const;
    bool GetSubTabIdxFromDBID(int& index, int dbid) const;
};

class FORMVANE_API CSKTabDlgPage {
public:
    int m_ID = 0;
    int m_itemHelpID = 0;
    int m_topicHelpID = 0;
    int m_command = 0;
    CSKCase m_root;
    std::string m_caption;
    int m_level = 3;
    int m_bottomCtrlY = 0;
    CSKSubTabDlgPageArray m_subTabs;

    bool DBIDInPage(int dbid) const { return m_root.DBIDInCase(dbid); }
    void InitBottomCtrlY() { m_root.GetBottomCtrlY(m_bottomCtrlY); }

    template <class V>
    void Fields(V& v) {
        v.w(m_ID);
        v.w(m_itemHelpID);
        v.i(m_topicHelpID);
        v.w(m_command);
        v.s(m_caption);
        v.i(m_bottomCtrlY);
        v.i(m_level);
        v.listI(m_subTabs);
        m_root.Fields(v);
    }
};

class FORMVANE_API CSKTabDlgPageArray : public CSKList<CSKTabDlgPage> {
public:
    bool IsUniqueID(unsigned id) const;
    int GetCommandDialogID(int& tab, unsigned command, unsigned dialogID) const;
    bool GetTabAndSubTabIdxs(int& tab, int& subTab, unsigned id) const;
    bool GetTabAndSubTabIdxsFromDBID(int& tab, int& subTab, int dbid) const;
    void InitBottomCtrlY();
};

class FORMVANE_API CSKTabDlgSheet {
public:
    int m_ID = 0;
    int m_itemHelpID = 0;
    int m_topicHelpID = 0;
    int m_x = 0, m_y = 0;
    int m_modal = 0;
    int m_height = 0, m_width = 0;
    int m_scalable = 0;
    int m_command = 0;
    int m_bottomCtrlY = 0;
    CSKTabDlgPageArray m_pages;
    std::string m_caption;
    CSKCaptionKeyword m_captionKey[2];
    CSKCase m_root;

    void InitBottomCtrlY() {
        m_root.GetBottomCtrlY(m_bottomCtrlY);
        m_pages.InitBottomCtrlY();
    }

    template <class V>
    void Fields(V& v) {
        v.w(m_ID);
        v.w(m_itemHelpID);
        v.i(m_topicHelpID);
        v.i(m_x);
        v.i(m_y);
        v.w(m_modal);
        v.i(m_height);
        v.i(m_width);
        v.w(m_scalable);
        v.w(m_command);
        v.i(m_bottomCtrlY);
        v.s(m_caption);
        m_captionKey[0].Fields(v);
        m_captionKey[1].Fields(v);
        v.listI(m_pages);
        m_root.Fields(v);
    }
};

class FORMVANE_API CSKTabDlgSheetArray : public CSKList<CSKTabDlgSheet> {
public:
    bool IsUniqueID(unsigned id) const;
    int GetCommandDialogID(int& tab, unsigned command) const;
    CSKTabDlgSheet* GetTabDlg(unsigned id) const;
    int GetDialogTabAndSubTabIDs(int& tab, int& subTab, unsigned id) const;
    int GetDialogTabAndSubTabIDsFromDBID(int& tab, int& subTab, int dbid) const;
    void InitBottomCtrlY();
};

// ---------------------------------------------------------------------------
// Spreadsheets.

class FORMVANE_API CSKZqSpreadCol {
public:
    std::string m_header;
    int m_width = 0;
    int m_length = 0;
    int m_showUnits = 0;
    int m_editable = 0;
    int m_keyword = 0;
    int m_arrayIndex = 0;  // -1 all elements
    int m_command2 = 0, m_keyword2 = 0, m_arrayIndex2 = 0;
    int m_keywordType = 0;
    int m_numValues = 0;
    int m_symbolType = 0;
    int m_unitsCode = 0;
    int m_helpTopic1 = 0, m_helpTopic2 = 0;
    std::string m_text;
    std::string m_cellType;  // diagram file only
    int m_lineNumber = 0;

    template <class V>
    void Fields(V& v) {
        v.s(m_header);
        v.i(m_width);
        v.i(m_length);
        v.w(m_showUnits);
        v.w(m_editable);
        v.w(m_keyword);
        v.i(m_arrayIndex);
        v.i(m_command2);
        v.i(m_keyword2);
        v.i(m_arrayIndex2);
        v.i(m_keywordType);
        v.i(m_numValues);
        v.i(m_symbolType);
        v.i(m_unitsCode);
        v.w(m_helpTopic1);
        v.w(m_helpTopic2);
        v.s(m_text);
        v.s(m_cellType);
        v.i(m_lineNumber);
    }
};
class FORMVANE_API CSKZqSpreadColArray : public CSKList<CSKZqSpreadCol> {};

class FORMVANE_API CSKZqSpreadConfig {
public:
    int m_command = 0;
    int m_typeFilter = 0;
    int m_mode = 0;  // NORMAL 0, TRANSPOSE 1
    int m_headerType = 0;
    int m_headerColWidth = 0;
    int m_headerRowHeight = 0;
    int m_fontFlags = 0;
    int m_frozen = 0;
    CSKZqSpreadColArray m_cols;

    template <class V>
    void Fields(V& v) {
        v.w(m_command);
        v.i(m_typeFilter);
        v.i(m_mode);
        v.i(m_headerType);
        v.i(m_headerRowHeight);
        v.i(m_headerColWidth);
        v.i(m_fontFlags);
        v.i(m_frozen);
        v.listW(m_cols);
    }
};
class FORMVANE_API CSKZqSpreadConfigArray : public CSKList<CSKZqSpreadConfig> {};

class FORMVANE_API CSKZqSpread {
public:
    std::string m_name;
    int m_key = 0;
    int m_keyCopy = 0;
    int m_listMode = 0;  // ACTIVE 0, ALL 1
    int m_keyType = 0;   // NONE 0, SINGLE_FILL 1, SINGLE_NO_FILL 2, PAIR 3, TRIPLET 4
    CSKZqSpreadConfigArray m_configs;

    template <class V>
    void Fields(V& v) {
        v.s(m_name);
        v.w(m_key);
        v.w(m_keyCopy);
        v.w(m_listMode);
        v.w(m_keyType);
        v.listW(m_configs);
    }
};
class FORMVANE_API CSKZqSpreadArray : public CSKList<CSKZqSpread> {
public:
    CSKZqSpread* Find(int key) const;
    CSKZqSpread* FindByName(const std::string& name) const;
};

class FORMVANE_API CSKZqSpreadHeader {
public:
    int m_headerType = 0;
    std::vector<std::string> m_texts;

    template <class V>
    void Fields(V& v) {
        v.i(m_headerType);
        v.stringsW(m_texts);
    }
};
class FORMVANE_API CSKZqSpreadHeaderArray : public CSKList<CSKZqSpreadHeader> {};

class FORMVANE_API CSKZqMainSpreadEntryArray {
public:
    int m_key = -999;  // component type; -1 the command's default list
    std::vector<std::string> m_texts;
    std::vector<int> m_values;  // configuration number of each title

    void DeleteContents() {
        m_key = -999;
        m_texts.clear();
        m_values.clear();
    }

    template <class V>
    void Fields(V& v) {
        v.i(m_key);
        v.pairs(m_texts, m_values);
    }
};

class FORMVANE_API CSKZqMainSpreadArray : public CSKList<CSKZqMainSpreadEntryArray> {
public:
    // The entry list with the key, else the first one, else NULL.
    CSKZqMainSpreadEntryArray* GetMainSpreadEntry(int key) const;

    template <class V>
    void Fields(V& v) {
        v.listI(*this);
    }
};

class FORMVANE_API CSKZqPicture {
public:
    std::string m_name;
    int m_key = 0;
    int m_value = 0;

    template <class V>
    void Fields(V& v) {
        v.s(m_name);
        v.w(m_key);
        v.w(m_value);
    }
};
class FORMVANE_API CSKZqPictureArray : public CSKList<CSKZqPicture> {};

// ---------------------------------------------------------------------------
// Diagram definitions.

class FORMVANE_API CIconCase {
public:
    float m_value = -1.0f;
    std::string m_texts[4];  // three label lines, the bitmap name

    template <class V>
    void Fields(V& v) {
        v.f(m_value);
        for (std::string& t : m_texts) v.s(t);
    }
};

class FORMVANE_API CIconCaseArray : public CSKList<CIconCase> {
public:
    int m_key = -1;
    int m_command = -1;
    int m_keywordSet = -1;
    int m_keyword = -1;
    int m_arrayIndex = -1;

    template <class V>
    void Fields(V& v) {
        v.i(m_key);
        v.i(m_command);
        v.i(m_keywordSet);
        v.i(m_keyword);
        v.i(m_arrayIndex);
        v.listI(*this);
    }
};
class FORMVANE_API CIconCaseArrayArray : public CSKList<CIconCaseArray> {};

class FORMVANE_API CBtnInstallInfo {
public:
    static constexpr int kMaxConditions = 5;
    int m_ID = 0;
    int m_installedWhen = 0;
    int m_numConditions = 0;
    int m_and = 0;
    int m_commands[kMaxConditions] = {};
    int m_keywordSets[kMaxConditions] = {};
    int m_keywords[kMaxConditions] = {};
    int m_arrayIndexes[kMaxConditions] = {};
    int m_operators[kMaxConditions] = {};
    int m_statuses[kMaxConditions] = {};
    int m_symbolIndexes[kMaxConditions] = {};
    float m_values[kMaxConditions] = {};
    int m_intAfterID = 0;
    int m_keyDBID = 0;  // building-database ID of the rule's key, 0 for NONE
    int m_intAfterKey = 0;
    int m_targetControl = 0;

    // The building-database ID of the key is written as a 4-byte integer:
    // the database's identifiers do not fit in a 16-bit word.
    template <class V>
    void Fields(V& v) {
        v.i(m_ID);
        v.w(m_installedWhen);
        v.count(m_numConditions, kMaxConditions);
        v.w(m_and);
        for (int k = 0; k < m_numConditions && k < kMaxConditions; ++k) {
            v.i(m_commands[k]);
            v.i(m_keywordSets[k]);
            v.i(m_keywords[k]);
            v.i(m_arrayIndexes[k]);
            v.i(m_operators[k]);
            v.i(m_statuses[k]);
            v.i(m_symbolIndexes[k]);
            v.f(m_values[k]);
        }
        v.w(m_intAfterID);
        v.i(m_keyDBID);
        v.i(m_intAfterKey);
        v.w(m_targetControl);
    }
};
class FORMVANE_API CBtnInstallInfoArray : public CSKList<CBtnInstallInfo> {};

class FORMVANE_API CSKDiagWin {
public:
    int m_ID = -1;
    int m_int1 = -1;
    int m_int2 = -1;
    int m_zero = 0;
    int m_key = -1;  // -1 matches every key
    CSKCase m_root;

    // The window's words hold -1 by default: they read back sign-extended.
    template <class V>
    void Fields(V& v) {
        v.ws(m_ID);
        v.ws(m_int1);
        v.i(m_int2);
        v.ws(m_zero);
        v.i(m_key);
        m_root.Fields(v);
    }
};
class FORMVANE_API CSKDiagWinArray : public CSKList<CSKDiagWin> {};

// ---------------------------------------------------------------------------
// The two stores.

class FORMVANE_API CScrnKeyData {
public:
    static constexpr int kNumMainSpreads = 120;
    CScrnKeyData();
    ~CScrnKeyData();
    CScrnKeyData(const CScrnKeyData&) = delete;
    CScrnKeyData& operator=(const CScrnKeyData&) = delete;

    CSKDlgWinArray m_dlgWins;
    CSKTabDlgSheetArray m_tabDlgs;
    CSKZqSpreadArray m_spreads;
    CSKZqPictureArray m_pictures;
    CSKZqSpreadHeaderArray m_spreadHeaders;
    CSKZqMainSpreadArray m_mainSpreads[kNumMainSpreads];

    void DeleteContents();
};

class FORMVANE_API CAirSystemDiagramData {
public:
    CSKDiagWinArray m_diagWins;
    CBtnInstallInfoArray m_installInfo;
    CIconCaseArrayArray m_iconCases;
    CSKZqSpreadArray m_spreads;

    void DeleteContents();
};
