// Readers of the dialog-definition file and of the air-system diagram file.
//
// Both files share one syntax: a heading word, then its fields separated by
// commas and blanks; ';' starts a comment line. Lexical errors, word-table
// errors and unknown headings name the file's path, line and column; the
// checks of a record (bindings, sizes, identifiers) name the file alone.
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/zq_text_file.h"
#include "readers.h"

namespace formvane {

// Both separators count, so a path that mixes them still works: "C:\data/air.def" gives "air.def".
// A path without a separator comes back unchanged, and one that ends in a separator gives an empty
// string.
std::string BaseName(const std::string& path) {
    const size_t k = path.find_last_of("\\/");
    return k == std::string::npos ? path : path.substr(k + 1);
}

namespace {

using util::CZqFileException;
using util::CZqTextFile;

// One entry of a word table: the spelling expected in the file and the code stored for it. Lookup
// compares the whole word exactly, so upper and lower case differ.
struct Word {
    const char* text;
    int code;
};

// The order of entries is free because Lookup scans the table, but the numeric order of the codes
// matters. ReadItems treats a code below kHeadLabel as the end of a window, and Run accepts dialog
// windows by a range test from kHeadModDlg to kHeadSubTabPage. A new heading needs a code on the
// right side of these limits.
const Word kHeadings[] = {
    {"END", kHeadEnd},           {"DIAGWIN", kHeadDiagWin},         {"MODDLG", kHeadModDlg},
    {"NONMODDLG", kHeadNonModDlg}, {"MODTABDLG", kHeadModTabDlg},   {"NONMODTABDLG", kHeadNonModTabDlg},
    {"TABPAGE", kHeadTabPage},   {"SUBTABPAGE", kHeadSubTabPage},   {"LABEL", kHeadLabel},
    {"EDIT", kHeadEdit},         {"COMBO", kHeadCombo},             {"BUTTON", kHeadButton},
    {"ICONBUTTON", kHeadIconButton}, {"CHECKBOX", kHeadCheckBox},   {"RADIOFIRST", kHeadRadioFirst},
    {"RADIONEXT", kHeadRadioNext}, {"STATIC", kHeadStatic},         {"SPREAD", kHeadSpread},
    {"SPREADHEADER", kHeadSpreadHeader}, {"LINE", kHeadLine},       {"RECT", kHeadRect},
    {"ICONINSTALL", kHeadIconInstall}, {"CASE", kHeadCase},         {"ENDCASE", kHeadEndCase},
    {"ICONCASE", kHeadIconCase}, {"PICTURE", kHeadPicture},         {"MAINSPREAD", kHeadMainSpread},
    {"FILE_STRUCT_VERSION", kHeadFileStructVersion},
};

// The codes are not consecutive, so they cannot serve as indexes into this table.
const Word kAlignments[] = {{"LEFT", 0}, {"RIGHT", 2}, {"CENTER", 6}};
const Word kArrows[] = {{"NONE", 0}, {"THIN", 1}, {"THICK", 2}};
const Word kPlacements[] = {{"TOPLEFT", 0},     {"TOPCENTER", 1},    {"TOPRIGHT", 2},    {"RIGHTTOP", 3},
                            {"RIGHTCENTER", 4}, {"RIGHTBOTTOM", 5},  {"BOTTOMRIGHT", 6}, {"BOTTOMCENTER", 7},
                            {"BOTTOMLEFT", 8},  {"LEFTBOTTOM", 9},   {"LEFTCENTER", 10}, {"LEFTTOP", 11},
                            {"MIDDLECENTER", 12}};
// Each font has its own bit, from 1 to 4096. A record's font field is read as a single word,
// however, so one field sets exactly one bit.
const Word kFonts[] = {{"STD", 1},        {"BOLD", 2},         {"SMALL", 4},       {"LARGE", 8},
                       {"MENU", 16},      {"SUBMENU", 32},     {"TOOL", 64},       {"VSMALL", 128},
                       {"DATATYPE", 256}, {"VDATATYPE", 512},  {"UNDERLINE", 1024}, {"ITALIC", 2048},
                       {"ITALIC_UND", 4096}};
const Word kSpreadModes[] = {{"NORMAL", 0}, {"TRANSPOSE", 1}};
const Word kHeaderTypes[] = {{"NONE", 0},     {"NUMBERS", 1},      {"MONTHLONG", 2}, {"MONTHSHORT", 3},
                             {"WEEKDAYLONG", 4}, {"WEEKDAYSHORT", 5}, {"HOURLY", 6}, {"XYZ", 7},
                             {"ANGLE", 8},    {"BLOCKS", 9},       {"STEPS", 10},    {"SERVICE", 11},
                             {"YEAR", 12},    {"GFUNC", 13}};
const Word kKeyTypes[] = {{"NONE", 0}, {"SINGLE_FILL", 1}, {"SINGLE_NO_FILL", 2}, {"PAIR", 3}, {"TRIPLET", 4}};
const Word kListModes[] = {{"ACTIVE", 0}, {"ALL", 1}};
const Word kLineStyles[] = {{"SOLID", 0}, {"DASH", 1}, {"DOT", 2}, {"DASHDOT", 3}, {"DASHDOTDOT", 4}};
// The status also tells ReadIconInstall whether another field follows. VALUE is followed by a
// number and SYMIDX by a quoted text; the remaining words end the condition.
const Word kStatuses[] = {{"VALUE", kStatusValue},       {"DEFAULT", kStatusDefault}, {"SYMIDX", kStatusSymIdx},
                          {"required", kStatusRequired}, {"unused", kStatusUnused},   {"no_default", kStatusNoDefault},
                          {"unfilled", kStatusUnfilled}};

// The array is taken by reference so that N is deduced and the loop covers the whole table. On a
// miss, code keeps its old value; callers must look at the result before they use it.
template <size_t N>
bool Lookup(const Word (&table)[N], const std::string& word, int& code) {
    for (const Word& w : table)
        if (word == w.text) {
            code = w.code;
            return true;
        }
    return false;
}

constexpr int kMaxOpenBlocks = 6;  // the root block and five CASE levels
constexpr int kNotImp = KLOOM_NOTIMP;
constexpr int kNotFound = KLOOM_NOT_FOUND;
constexpr int kUnitsPseudo = KLOOM_KEY_UNITS;

// A resolved reference: command, keyword and their dictionary data.
struct Ref {
    // Resolve fills the name fields of info from c_str() of these two strings. Code that runs
    // after Resolve reads just the index, type and count fields of info, which stay valid when a
    // Ref is returned by value.
    std::string commandWord, keywordWord;
    int set = 0;
    VetraInfo info{};
};

class DefinitionReader {
public:
    // The constructor stores the path but does not open the file; Run does that. The diagram flag
    // decides which items are legal and whether spreadsheet columns carry a cell type.
    DefinitionReader(const std::string& path, bool diagramFile) : path_(path), diagram_(diagramFile) {}

    bool ReadDialogs(CScrnKeyData& store, const CAirSystemDiagramData& diagrams, bool checkUnique);
    bool ReadDiagrams(CAirSystemDiagramData& store);

private:
    // --- tokens
    int Int() { return file_.ReadInt(); }
    float Float() { return file_.ReadFloat(); }
    std::string Text() { return file_.ReadQuotedString(true); }
    std::string WordToken() { return file_.ReadToken(true, false); }
    template <size_t N>
    int TableWord(const Word (&table)[N], int errorCode) {
        // The word is consumed before it is looked up. An unknown word is raised with the caller's
        // error code, so each table can have its own message.
        const std::string w = WordToken();
        int code = 0;
        if (!Lookup(table, w, code)) file_.Throw(errorCode, w);
        return code;
    }
    int Heading();
    // Version 2 adds the level fields, and version 3 adds one integer to BUTTON records. The
    // fields are positional, so reading one that the file's version lacks would shift everything
    // after it.
    bool V2() const { return version_ > 1; }
    bool V3() const { return version_ > 2; }
    // Despite its name this tests nothing: it throws on each call, and the caller makes the test.
    // The zeros take the place of line and column, and the path is cut to its base name.
    [[noreturn]] void Check(int code, const std::string& detail) const {
        util::ThrowZqFileException(code, BaseName(path_), detail, 0, 0);
    }

    // --- shared record parts
    Ref Reference();
    void Resolve(Ref& r);
    int CommandWord(const std::string& word);
    std::string KeyReference();
    int ResolveKey(const std::string& text);
    void CaptionKeyword(CSKCaptionKeyword& k, int id);
    void ArrayCheck(int arrayIndex, const Ref& r, const std::string& detail);
    void BindControl(CSKControl& c, const Ref& r);
    void WindowSize(int id, int height, int width, int scalable, bool tabbed);
    void CheckUnique(int id);

    // --- records
    CSKCase& ReadWindow(int heading);
    int ReadItems(CSKCase& root);
    void ReadItem(int heading);
    void ReadControl(int heading);
    CSKZqSpread* ReadSpreadDefinition();
    void ReadSpreadHeader();
    void ReadMainSpread();
    void ReadIconInstall();
    void ReadIconCase();
    void ReadCase();
    void EndCase();
    CSKCase& Innermost() { return *open_.back(); }

    bool Run(bool dialogs);

    std::string path_;
    bool diagram_;
    CZqTextFile file_;
    // Stays 1 when the file does not begin with a FILE_STRUCT_VERSION record.
    int version_ = 1;
    bool checkUnique_ = false;
    // ReadDialogs sets this and diagramsForDialogs_, while ReadDiagrams sets diagrams_ alone. The
    // pointers that do not belong to the current kind of file stay null, and shared code such as
    // CheckUnique and ReadControl tests for that.
    CScrnKeyData* dialogs_ = nullptr;
    const CAirSystemDiagramData* diagramsForDialogs_ = nullptr;
    CAirSystemDiagramData* diagrams_ = nullptr;
    // This and currentPage_ point at objects already handed to the store, so the reader must not
    // delete them. They tell a TABPAGE or SUBTABPAGE record which parent it belongs to.
    CSKTabDlgSheet* currentSheet_ = nullptr;
    CSKTabDlgPage* currentPage_ = nullptr;
    // While items are read, this list is one longer than pending_: entry 0 is the window's root
    // block, which the window owns, and entry k is the block held by pending_[k - 1]. ReadCase and
    // EndCase must change both lists together.
    std::vector<CSKCase*> open_;                     // open blocks, root first
    std::vector<std::unique_ptr<CSKCase>> pending_;  // open CASE blocks not yet attached
    // The line of the latest heading word. It is saved before the fields are read, so a record
    // that runs over several lines is still identified by its first one.
    int itemLine_ = 0;
    std::string headingWord_;
};

// The word is kept in headingWord_ because several callers reject a heading later, when it is
// known but not allowed at that place, and need its text for the message.
int DefinitionReader::Heading() {
    headingWord_ = WordToken();
    int code = 0;
    if (!Lookup(kHeadings, headingWord_, code)) file_.Throw(0, headingWord_);
    itemLine_ = file_.GetLineNumber();
    return code;
}

// Looks up the command and keyword words in the given keyword set and fills r.info. An unknown
// pair raises error 28 with both words, so code after this call can rely on the indexes.
void DefinitionReader::Resolve(Ref& r) {
    r.info = VetraInfo{};
    r.info.commandName = r.commandWord.c_str();
    r.info.keywordName = r.keywordWord.c_str();
    if (!GetVetraInfo(&r.info, r.set)) Check(28, r.commandWord + " / " + r.keywordWord);
}

// Reads command word, keyword set and keyword word in file order but does not look them up.
// ReadControl must first see whether the command is one of the pseudo names, which Resolve is not
// asked about.
Ref DefinitionReader::Reference() {
    Ref r;
    r.commandWord = WordToken();
    r.set = Int();
    r.keywordWord = WordToken();
    return r;
}

// Looks up a command on its own: no keyword is given and the set is fixed at 1. Failure is error
// 27, whereas an unknown command and keyword pair is error 28.
int DefinitionReader::CommandWord(const std::string& word) {
    VetraInfo info{};
    info.commandName = word.c_str();
    if (!GetVetraInfo(&info, 1)) Check(27, word);
    return info.commandIndex;
}

// An index equal to the number of values is accepted: with 5 values, 5 passes and 6 raises error
// 23. The units pseudo keyword is exempt from the limit. Call this after Resolve, which supplies
// the count.
void DefinitionReader::ArrayCheck(int arrayIndex, const Ref& r, const std::string& detail) {
    if (r.info.keywordIndex != kUnitsPseudo && arrayIndex > r.info.numValues) Check(23, detail);
}

void DefinitionReader::CaptionKeyword(CSKCaptionKeyword& k, int id) {
    Ref r = Reference();
    Resolve(r);
    k.m_command = r.info.commandIndex;
    k.m_keyword = r.info.keywordIndex;
    k.m_arrayIndex = Int();
    k.m_keywordType = r.info.keywordType;
    k.m_numValues = r.info.numValues;
    k.m_symbolType = r.info.symbolType;
    k.m_unitsCode = r.info.unitsIndex;
    ArrayCheck(k.m_arrayIndex, r, std::to_string(id));
    // A reference to the not-implemented command ends after its array index. Its record has no
    // decimals, units flag or text, and reading them here would consume the fields of whatever
    // comes next.
    if (k.m_command != kNotImp) {
        k.m_decimals = Int();
        k.m_showUnits = Int();
        k.m_text = Text();
    }
}

// The error code is built from the kind of window, the dimension and the scalable flag. A scalable
// tabbed dialog 800 wide exceeds 760 and gives 6 + 1 + 2 = 9; a plain dialog 600 high that is not
// scalable gives 2. Height is tested first, so it is the one reported if both are too large.
void DefinitionReader::WindowSize(int id, int height, int width, int scalable, bool tabbed) {
    const int maxHeight = tabbed ? 510 : 580;
    const int maxWidth = tabbed ? 760 : 780;
    const int base = tabbed ? 6 : 2;
    if (height > maxHeight) Check(base + (scalable ? 2 : 0), std::to_string(id));
    if (width > maxWidth) Check(base + 1 + (scalable ? 2 : 0), std::to_string(id));
}

// Does nothing for a diagram file or when the caller switched the check off. Otherwise the ID must
// be free in both the plain and the tabbed dialogs. The callers test an ID before they add its
// object to the store.
void DefinitionReader::CheckUnique(int id) {
    if (!checkUnique_ || dialogs_ == nullptr) return;
    const unsigned u = static_cast<unsigned>(id);
    if (!dialogs_->m_dlgWins.IsUniqueID(u) || !dialogs_->m_tabDlgs.IsUniqueID(u)) Check(1, std::to_string(id));
}

// A key reference: names with optional subscripts joined by ':', up to ',',
// '=', '<', '>' or '!'. DEFAULT (any case) stands alone.
std::string DefinitionReader::KeyReference() {
    // Leading blanks and comments may span lines, but the reference itself ends at the end of its
    // line. For example, "A [1, 2] : B, 7" yields "A[1, 2]:B" and leaves the 7 as the next field.
    file_.SkipBlanksAndComments();
    std::string text;
    for (;;) {
        if (file_.GetPosition() >= file_.GetLineLength()) break;
        char c = file_.GetChar();
        if (c == '\n' || c == '\r') break;
        if (c == ',' || c == '=' || c == '<' || c == '>' || c == '!') {
            // The comma is a plain separator and is swallowed. The other end characters are put
            // back, because they can belong to a comparison operator that the next read needs.
            if (c != ',') file_.UngetChar();
            break;
        }
        // A subscript is copied verbatim up to its ']', blanks included, so a comma or comparison
        // sign inside the brackets does not end the reference. If the line ends first, error 40
        // shows the text collected so far.
        if (c == '[') {
            text.push_back(c);
            bool closed = false;
            while (file_.GetPosition() < file_.GetLineLength()) {
                c = file_.GetChar();
                if (c == '\n' || c == '\r') break;
                text.push_back(c);
                if (c == ']') {
                    closed = true;
                    break;
                }
            }
            if (!closed) file_.Throw(40, text);
            continue;
        }
        // Blanks outside brackets are dropped wherever they stand, not just at the end of a part:
        // "A B" becomes "AB".
        if (c == ' ' || c == '\t') continue;  // blanks after a part
        text.push_back(c);
    }
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The character after the seven letters must end the name. "default[2]" and "Default:X" both
    // become "DEFAULT" and lose what follows, while "DEFAULTS" is returned as written. The
    // uppercase copy serves this test alone; other names keep their case.
    if (upper.rfind("DEFAULT", 0) == 0 && (upper.size() == 7 || upper[7] == '[' || upper[7] == ':')) return "DEFAULT";
    return text;
}

// Zero and negative results raise error 42, so a resolved key is positive. That leaves 0 free as
// the mark for "no key", which ReadIconInstall stores for NONE and ReadControl for a second key of
// NOTIMP.
int DefinitionReader::ResolveKey(const std::string& text) {
    const long id = ZIV_GetDatabaseID(text.c_str(), 0, 0, 0);
    if (id <= 0) Check(42, text);
    return static_cast<int>(id);
}

void DefinitionReader::BindControl(CSKControl& c, const Ref& r) {
    c.m_command = r.info.commandIndex;
    c.m_keyword = r.info.keywordIndex;
    c.m_keywordType = r.info.keywordType;
    c.m_numValues = r.info.numValues;
    c.m_symbolType = r.info.symbolType;
    c.m_unitsCode = r.info.unitsIndex;
    // Set to 1 when the file gives keyword set 0 for a command that has at least two sets. Set 0
    // with three sets gives 1; set 0 with one set, or an explicit set 2, gives 0. The tests on the
    // command come first so that the number of sets is not asked for a zero or not-implemented
    // command.
    c.m_typedSet = (r.set == 0 && c.m_command > 0 && c.m_command != kNotImp && GetVetraNumKeywordSets(c.m_command) >= 2)
                       ? 1
                       : 0;
}

// ---------------------------------------------------------------------------
// Windows.

CSKCase& DefinitionReader::ReadWindow(int heading) {
    // Pages have a shorter record than dialogs, with no position or size. As for dialogs, the new
    // object is added to its owner before its items are read, and the returned root block is what
    // ReadItems fills next.
    if (heading == kHeadTabPage || heading == kHeadSubTabPage) {
        const int id = Int();
        const int help = Int();
        const int topic = Int();
        // A version 1 file has no level field here, and its pages get level 3.
        const int level = V2() ? Int() : 3;
        CSKCase* root = nullptr;
        if (heading == kHeadTabPage) {
            // A page needs a tabbed dialog earlier in the file, and a subpage needs a page within
            // that dialog. Either one without its parent raises error 19.
            if (currentSheet_ == nullptr) Check(19, std::to_string(id));
            CheckUnique(id);
            auto page = std::make_unique<CSKTabDlgPage>();
            page->m_ID = id;
            page->m_itemHelpID = help;
            page->m_topicHelpID = topic;
            page->m_level = level;
            page->m_command = CommandWord(WordToken());
            page->m_caption = Text();
            // The raw pointers must be taken before release() empties the unique_ptr. From then on
            // the sheet owns the page, and currentPage_ merely refers to it.
            currentPage_ = page.get();
            root = &page->m_root;
            currentSheet_->m_pages.Add(page.release());
        } else {
            if (currentPage_ == nullptr) Check(19, std::to_string(id));
            CheckUnique(id);
            auto sub = std::make_unique<CSKSubTabDlgPage>();
            sub->m_ID = id;
            sub->m_itemHelpID = help;
            sub->m_topicHelpID = topic;
            sub->m_level = level;
            sub->m_caption = Text();
            root = &sub->m_root;
            currentPage_->m_subTabs.Add(sub.release());
        }
        return *root;
    }
    // Both kinds of dialog share the same leading fields, so these are read once and then copied
    // into a sheet or a plain window.
    const bool tabbed = heading == kHeadModTabDlg || heading == kHeadNonModTabDlg;
    const int id = Int();
    CheckUnique(id);
    int f[8];
    f[0] = id;
    for (int k = 1; k < 8; ++k) f[k] = Int();  // help, topic, x, y, height, width, scalable
    // The size is tested before any object exists, so a dialog that is too large never reaches the
    // store.
    WindowSize(id, f[5], f[6], f[7], tabbed);
    const int command = CommandWord(WordToken());
    std::string caption = Text();
    if (tabbed) {
        auto sheet = std::make_unique<CSKTabDlgSheet>();
        CSKTabDlgSheet& s = *sheet;
        s.m_ID = id;
        s.m_itemHelpID = f[1];
        s.m_topicHelpID = f[2];
        s.m_x = f[3];
        s.m_y = f[4];
        s.m_height = f[5];
        s.m_width = f[6];
        s.m_scalable = f[7];
        s.m_modal = heading == kHeadModTabDlg ? 1 : 0;
        s.m_command = command;
        s.m_caption = caption;
        CaptionKeyword(s.m_captionKey[0], id);
        CaptionKeyword(s.m_captionKey[1], id);
        currentSheet_ = sheet.get();
        // A new sheet starts without a page. Without this reset, a SUBTABPAGE directly after the
        // sheet would be attached to the last page of the sheet before it.
        currentPage_ = nullptr;
        dialogs_->m_tabDlgs.Add(sheet.release());
        return s.m_root;
    }
    {
        auto win = std::make_unique<CSKDlgWin>();
        CSKDlgWin& w = *win;
        w.m_ID = id;
        w.m_itemHelpID = f[1];
        w.m_topicHelpID = f[2];
        w.m_x = f[3];
        w.m_y = f[4];
        w.m_height = f[5];
        w.m_width = f[6];
        w.m_scalable = f[7];
        w.m_modal = heading == kHeadModDlg ? 1 : 0;
        w.m_command = command;
        w.m_caption = caption;
        CaptionKeyword(w.m_captionKey[0], id);
        CaptionKeyword(w.m_captionKey[1], id);
        dialogs_->m_dlgWins.Add(win.release());
        return w.m_root;
    }
}

// Reads items until a heading that is not an item, and returns that heading already consumed. The
// caller must handle the returned code and must not call Heading() again, or a record would be
// skipped.
int DefinitionReader::ReadItems(CSKCase& root) {
    root.m_root = 1;
    // Resets the block lists for this window: the root is the one open block, and no CASE is
    // waiting.
    open_.assign(1, &root);
    pending_.clear();
    int h = 0;
    for (;;) {
        h = Heading();
        if (h < kHeadLabel) break;
        ReadItem(h);
    }
    // A CASE still open at the end of the window raises error 24, the same code as an ENDCASE
    // without a CASE.
    if (open_.size() != 1) Check(24, "");
    open_.clear();
    return h;
}

// ---------------------------------------------------------------------------
// Items.

void DefinitionReader::ReadCase() {
    // The count includes the root. With five blocks open, one more CASE is accepted and makes six;
    // the next raises error 25.
    if (static_cast<int>(open_.size()) >= kMaxOpenBlocks) Check(25, "");
    auto block = std::make_unique<CSKCase>();
    CSKExpression& e = block->m_condition;
    // The first word must be read alone, since ELSE has no further fields. For any other word the
    // rest of the reference follows, which is why Reference() cannot be used here.
    const std::string first = WordToken();
    if (first == "ELSE") {
        e.m_else = 1;
    } else {
        Ref r;
        r.commandWord = first;
        r.set = Int();
        r.keywordWord = WordToken();
        Resolve(r);
        e.m_command = r.info.commandIndex;
        e.m_keyword = r.info.keywordIndex;
        e.m_keywordType = r.info.keywordType;
        e.m_numValues = r.info.numValues;
        e.m_arrayIndex = Int();
        e.m_operator = file_.ReadComparisonOperator();
        // The count tells how many comparison values follow. With zero, the list stays empty and
        // the condition ends here.
        const int n = Int();
        for (int k = 0; k < n; ++k) e.m_values.push_back(Float());
        e.m_typedSet = (r.set == 0 && e.m_command != kNotImp && GetVetraNumKeywordSets(e.m_command) >= 2) ? 1 : 0;
        if (e.m_arrayIndex > e.m_numValues && e.m_keyword != kUnitsPseudo) Check(23, "CASE Statement");
    }
    // The pointer goes into open_ before the move, because block is null afterwards. The new block
    // is not attached to its parent until ENDCASE; until then pending_ owns it and frees it if
    // reading fails.
    open_.push_back(block.get());
    pending_.push_back(std::move(block));
}

// The root is not a CASE block, so it cannot be closed here. For CASE a, CASE b, ENDCASE, ENDCASE,
// the first ENDCASE attaches b to a and the second attaches a to the root. open_ must be popped
// before Innermost() is called, or the block would become its own parent.
void DefinitionReader::EndCase() {
    if (open_.size() <= 1) Check(24, "");
    std::unique_ptr<CSKCase> closed = std::move(pending_.back());
    pending_.pop_back();
    open_.pop_back();
    CSKCase& parent = Innermost();
    parent.m_nested = 1;
    parent.m_cases->Add(closed.release());
}

// The statements follow the field order of the file, as each read consumes the next field; moving
// one changes the format. CSKControl is shared by all these headings and some members change
// meaning between them, so check the branch of a heading before you use a member.
void DefinitionReader::ReadControl(int heading) {
    auto owned = std::make_unique<CSKControl>();
    CSKControl& c = *owned;
    c.m_itemType = heading;
    c.m_lineNumber = itemLine_;
    std::string idDetail;
    bool pseudo = false;
    // Reads the reference and binds the control to it. If pseudo names are allowed, "Ardent" and
    // "AirSystem" bypass the dictionary: the command becomes 0 and the keyword holds the key of a
    // spreadsheet or picture found by name. A name that is not found raises no error here and
    // leaves kNotFound as the keyword.
    auto reference = [&](bool allowPseudo) {
        Ref r = Reference();
        if (allowPseudo && (r.commandWord == "Ardent" || r.commandWord == "AirSystem")) {
            pseudo = true;
            c.m_command = 0;
            int key = kNotFound;
            if (r.commandWord == "Ardent") {
                if (r.keywordWord == "NOTIMP") {
                    key = kNotImp;
                } else if (heading == kHeadSpread) {
                    // The search covers the definitions read so far. Run accepts them just before
                    // the first window, so the list is complete when controls are read.
                    if (const CSKZqSpread* s = dialogs_ ? dialogs_->m_spreads.FindByName(r.keywordWord) : nullptr)
                        key = s->m_key;
                } else if (dialogs_ != nullptr) {
                    for (const CSKZqPicture* p : dialogs_->m_pictures.m_items)
                        if (p->m_name == r.keywordWord) {
                            key = p->m_key;
                            break;
                        }
                }
            } else if (heading == kHeadSpread) {
                // In a dialog file the name is sought in the diagram data passed to ReadDialogs,
                // so that store must be filled beforehand. In a diagram file it is sought in the
                // store now being filled.
                const CSKZqSpreadArray* spreads =
                    diagramsForDialogs_ ? &diagramsForDialogs_->m_spreads : (diagrams_ ? &diagrams_->m_spreads : nullptr);
                if (spreads != nullptr)
                    if (const CSKZqSpread* s = spreads->FindByName(r.keywordWord)) key = s->m_key;
            }
            c.m_keyword = key;
            c.m_unitsCode = 0;
            // The type is the last decimal digit of the key: a key of 1234 gives type 4.
            c.m_keywordType = key % 10;
            return r;
        }
        Resolve(r);
        BindControl(c, r);
        return r;
    };
    // A pseudo reference has no dictionary entry and thus no number of values to test against. For
    // other references the array index must have been read before this call.
    auto checkArray = [&](const Ref& r, const std::string& detail) {
        if (!pseudo) ArrayCheck(c.m_arrayIndex, r, detail);
    };

    switch (heading) {
    case kHeadEdit:
    case kHeadCombo:
    case kHeadSpread: {
        c.m_controlID = Int();
        CheckUnique(c.m_controlID);
        c.m_itemHelpID = Int();
        c.m_topicHelpID = Int();
        c.m_firstValue = Int();
        // SPREAD has one more integer than EDIT and COMBO, placed before the reference.
        if (heading == kHeadSpread) c.m_itemValue = Int();
        Ref r = reference(heading == kHeadSpread);
        c.m_arrayIndex = Int();
        checkArray(r, std::to_string(c.m_controlID));
        c.m_fontFlags = TableWord(kFonts, 16);
        c.m_x = Int();
        c.m_y = Int();
        c.m_height = Int();
        c.m_width = Int();
        c.m_decimals = Int();
        if (V2()) c.m_level = Int();
        c.m_text[0] = Text();
        c.m_labelAlignment = TableWord(kAlignments, 15);
        c.m_labelXOffset = Int();
        c.m_labelYOffset = Int();
        c.m_showUnits = Int();
        c.m_unitsAlignment = TableWord(kAlignments, 15);
        c.m_unitsXOffset = Int();
        c.m_unitsYOffset = Int();
        c.m_text7 = Text();
        break;
    }
    case kHeadCheckBox:
    case kHeadRadioFirst:
    case kHeadRadioNext: {
        const bool radio = heading != kHeadCheckBox;
        c.m_controlID = Int();
        CheckUnique(c.m_controlID);
        c.m_itemHelpID = Int();
        c.m_topicHelpID = Int();
        c.m_firstValue = Int();
        // Radio buttons have two integers that a check box lacks: this one and the radio value
        // after the array index.
        if (radio) c.m_itemValue = Int();
        Ref r = reference(false);
        c.m_arrayIndex = Int();
        checkArray(r, std::to_string(c.m_controlID));
        if (radio) c.m_radioValue = Int();
        c.m_fontFlags = TableWord(kFonts, 16);
        c.m_x = Int();
        c.m_y = Int();
        c.m_height = Int();
        c.m_width = Int();
        if (V2()) c.m_level = Int();
        c.m_text[0] = Text();
        c.m_labelAlignment = TableWord(kAlignments, 15);
        c.m_text7 = Text();
        break;
    }
    case kHeadStatic: {
        c.m_firstValue = Int();
        Ref r = reference(false);
        c.m_arrayIndex = Int();
        // A static text has no ID of its own: its line stands for it.
        checkArray(r, "line " + std::to_string(itemLine_));
        const int second = Int();
        // A second reference keeps the first command and keyword, but its own go into the two
        // label offsets, and its type, count, symbol type and units replace those of the first.
        // The value -1 in the offsets marks that there is none. The array index was tested above
        // against the first reference.
        if (second != 0) {
            Ref r2 = Reference();
            Resolve(r2);
            c.m_labelXOffset = r2.info.commandIndex;
            c.m_labelYOffset = r2.info.keywordIndex;
            c.m_keywordType = r2.info.keywordType;
            c.m_numValues = r2.info.numValues;
            c.m_symbolType = r2.info.symbolType;
            c.m_unitsCode = r2.info.unitsIndex;
        } else {
            c.m_labelXOffset = -1;
            c.m_labelYOffset = -1;
        }
        c.m_decimals = Int();
        c.m_x = Int();
        c.m_y = Int();
        c.m_width = Int();
        c.m_fontFlags = TableWord(kFonts, 16);
        c.m_labelAlignment = TableWord(kAlignments, 15);
        c.m_text[0] = Text();
        c.m_text[1] = Text();
        c.m_showUnits = Int();
        if (V2()) c.m_level = Int();
        break;
    }
    case kHeadPicture: {
        c.m_controlID = Int();
        CheckUnique(c.m_controlID);
        c.m_itemHelpID = Int();
        c.m_topicHelpID = Int();
        c.m_firstValue = Int();
        Ref r = reference(true);
        c.m_arrayIndex = Int();
        checkArray(r, std::to_string(c.m_controlID));
        c.m_x = Int();
        c.m_y = Int();
        c.m_height = Int();
        c.m_width = Int();
        if (V2()) c.m_level = Int();
        // Replaces the units code that the reference has just set, so this read must stay after
        // it.
        c.m_unitsCode = Int();
        c.m_showUnits = Int();
        c.m_labelXOffset = Int();
        c.m_labelYOffset = Int();
        c.m_unitsXOffset = Int();
        c.m_itemValue = Int();
        c.m_decimals = Int();
        break;
    }
    case kHeadButton: {
        c.m_controlID = Int();
        CheckUnique(c.m_controlID);
        c.m_itemHelpID = Int();
        c.m_topicHelpID = Int();
        c.m_firstValue = Int();
        c.m_itemValue = Int();
        if (V3()) c.m_radioValue = Int();
        c.m_fontFlags = TableWord(kFonts, 16);
        c.m_x = Int();
        c.m_y = Int();
        c.m_height = Int();
        c.m_width = Int();
        if (V2()) c.m_level = Int();
        c.m_text[0] = Text();
        c.m_text7 = Text();
        break;
    }
    case kHeadIconButton: {
        c.m_controlID = Int();
        c.m_itemHelpID = Int();
        c.m_topicHelpID = Int();
        c.m_firstValue = Int();
        c.m_radioValue = Int();
        // For an icon button this member holds the database ID of its first key, not a number of
        // values.
        c.m_numValues = ResolveKey(KeyReference());
        c.m_arrayIndex = Int();
        const std::string tab = WordToken();
        // A word that begins with a digit or '-' is converted to a number: "12" gives 12. Any
        // other word, or an empty one, gives -1.
        c.m_decimals = (!tab.empty() && (std::isdigit(static_cast<unsigned char>(tab[0])) || tab[0] == '-'))
                           ? platform::AtoiC(tab.c_str())
                           : -1;
        const std::string key2 = KeyReference();
        c.m_secondKey = key2 == "NOTIMP" ? 0 : ResolveKey(key2);
        c.m_keywordType = Int();
        c.m_fontFlags = TableWord(kFonts, 16);
        c.m_x = Int();
        c.m_y = Int();
        c.m_height = Int();
        c.m_width = Int();
        c.m_placement = TableWord(kPlacements, 18);
        c.m_command = Int();
        if (V2()) c.m_level = Int();
        for (std::string& t : c.m_text) t = Text();
        c.m_text8 = Text();
        c.m_secondPlacement = TableWord(kPlacements, 18);
        c.m_twoInts[0] = Int();
        c.m_twoInts[1] = Int();
        c.m_text7 = Text();
        break;
    }
    default:
        file_.Throw(0, headingWord_);
    }
    // A control bound to a pseudo reference has command 0 and is skipped, since its keyword is the
    // key of a spreadsheet or picture rather than a dictionary index.
    if (c.m_command != 0) c.m_dbid = Extora_ComKeyArrToDBID(c.m_command, c.m_keyword, c.m_arrayIndex);
    if (c.m_placement > 0) c.m_dbid2 = Extora_ComKeyArrToDBID(c.m_placement, c.m_secondPlacement, c.m_twoInts[0]);
    // The control joins the innermost open block once its whole record has been read. If a field
    // fails earlier, the unique_ptr frees it and the block is unchanged.
    Innermost().m_controls.Add(owned.release());
}

void DefinitionReader::ReadItem(int heading) {
    // Decides which items each kind of file may hold. A known heading in the wrong kind of file
    // breaks out of the switch and ends at the same error as one that is not an item at all.
    switch (heading) {
    case kHeadLabel: {
        auto l = std::make_unique<CSKLabel>();
        l->m_text = Text();
        l->m_fontFlags = TableWord(kFonts, 16);
        l->m_alignment = TableWord(kAlignments, 15);
        l->m_x = Int();
        l->m_y = Int();
        for (int& v : l->m_values) v = Int();
        l->m_lineLength = Int();
        l->m_controlID = Int();
        if (V2()) l->m_level = Int();
        Innermost().m_labels.Add(l.release());
        return;
    }
    case kHeadLine: {
        auto l = std::make_unique<CSKLine>();
        for (int& v : l->m_ints) v = Int();
        const std::string style = WordToken();
        // An unknown line style is not an error, unlike an unknown arrow word: the style becomes
        // -1 and reading goes on.
        if (!Lookup(kLineStyles, style, l->m_style)) l->m_style = -1;
        for (int& v : l->m_ints2) v = Int();
        l->m_arrow = TableWord(kArrows, 17);
        for (int& v : l->m_ints3) v = Int();
        if (V2()) l->m_level = Int();
        Innermost().m_lines.Add(l.release());
        return;
    }
    case kHeadRect: {
        if (!diagram_) break;
        auto r = std::make_unique<CSKRect>();
        for (int& v : r->m_ints) v = Int();
        Innermost().m_rects.Add(r.release());
        return;
    }
    case kHeadCase:
        ReadCase();
        return;
    case kHeadEndCase:
        EndCase();
        return;
    case kHeadEdit:
    case kHeadCombo:
    case kHeadCheckBox:
    case kHeadRadioFirst:
    case kHeadRadioNext:
        if (diagram_) break;
        ReadControl(heading);
        return;
    case kHeadIconButton:
        if (!diagram_) break;
        ReadControl(heading);
        return;
    case kHeadButton:
    case kHeadStatic:
    case kHeadSpread:
    case kHeadPicture:
        ReadControl(heading);
        return;
    default:
        break;
    }
    file_.Throw(0, headingWord_);
}


// ---------------------------------------------------------------------------
// Top-level records.

CSKZqSpread* DefinitionReader::ReadSpreadDefinition() {
    // Builds the spreadsheet from the outside in: configurations, then their columns. Each part
    // joins its parent when it is complete, and unique_ptr holds the unfinished ones, so an
    // exception at any depth frees the whole definition.
    auto spread = std::make_unique<CSKZqSpread>();
    CSKZqSpread& s = *spread;
    s.m_name = WordToken();
    s.m_key = Int();
    s.m_keyCopy = s.m_key;
    s.m_listMode = TableWord(kListModes, 30);
    s.m_keyType = TableWord(kKeyTypes, 22);
    const int configs = Int();
    for (int k = 0; k < configs; ++k) {
        auto config = std::make_unique<CSKZqSpreadConfig>();
        CSKZqSpreadConfig& g = *config;
        // The word itself is kept because the columns do not repeat it. Each column gives just a
        // set and a keyword, which are resolved against this command.
        const std::string commandWord = WordToken();
        g.m_command = CommandWord(commandWord);
        g.m_frozen = Int();
        g.m_mode = TableWord(kSpreadModes, 20);
        g.m_headerType = TableWord(kHeaderTypes, 21);
        g.m_fontFlags = TableWord(kFonts, 16);
        g.m_headerRowHeight = Int();
        g.m_headerColWidth = Int();
        g.m_typeFilter = Int();
        const int cols = Int();
        for (int j = 0; j < cols; ++j) {
            auto col = std::make_unique<CSKZqSpreadCol>();
            CSKZqSpreadCol& c = *col;
            c.m_header = Text();
            c.m_lineNumber = file_.GetLineNumber();
            c.m_width = Int();
            c.m_length = Int();
            c.m_showUnits = Int();
            c.m_editable = Int();
            Ref r;
            r.commandWord = commandWord;
            r.set = Int();
            r.keywordWord = WordToken();
            Resolve(r);
            c.m_keyword = r.info.keywordIndex;
            c.m_keywordType = r.info.keywordType;
            c.m_numValues = r.info.numValues;
            c.m_symbolType = r.info.symbolType;
            c.m_unitsCode = r.info.unitsIndex;
            c.m_arrayIndex = Int();
            c.m_helpTopic1 = Int();
            c.m_helpTopic2 = Int();
            // A nonzero flag announces a second reference. The column keeps its first keyword and
            // array index, but takes type, number of values, symbol type and units from the
            // second, so the order of these assignments matters.
            if (Int() != 0) {
                Ref r2 = Reference();
                Resolve(r2);
                c.m_command2 = r2.info.commandIndex;
                c.m_keyword2 = r2.info.keywordIndex;
                c.m_arrayIndex2 = Int();
                c.m_keywordType = r2.info.keywordType;
                c.m_numValues = r2.info.numValues;
                c.m_symbolType = r2.info.symbolType;
                c.m_unitsCode = r2.info.unitsIndex;
            }
            c.m_text = Text();
            // This field exists in diagram files alone; reading it from a dialog file would
            // consume the start of the next column.
            if (diagram_) c.m_cellType = WordToken();
            g.m_cols.Add(col.release());
        }
        s.m_configs.Add(config.release());
    }
    // Ownership passes to the caller, which must put the pointer into a store.
    return spread.release();
}

void DefinitionReader::ReadSpreadHeader() {
    auto header = std::make_unique<CSKZqSpreadHeader>();
    header->m_headerType = TableWord(kHeaderTypes, 21);
    // The count comes from the file and says how many quoted texts follow.
    const int n = Int();
    for (int k = 0; k < n; ++k) header->m_texts.push_back(Text());
    dialogs_->m_spreadHeaders.Add(header.release());
}

void DefinitionReader::ReadMainSpread() {
    const std::string name = file_.ReadIdentifier(false);
    const int command = KLOOMGetVetraCommandIndex(name.c_str(), 0);
    // Only commands 1 to 120 have main-spreadsheet lists.
    if (command == kNotFound || command < 1 || command > CScrnKeyData::kNumMainSpreads) Check(28, name);
    // The identifier reader stops before the comma that follows the name.
    file_.SkipBlanksAndCommas();
    const int type = Int();
    const std::string title = Text();
    const int configuration = Int();
    // Commands count from 1 and lists from 0: command 1 uses list 0 and command 120 uses list 119.
    // The range test above must come first.
    CSKZqMainSpreadArray& lists = dialogs_->m_mainSpreads[command - 1];
    CSKZqMainSpreadEntryArray* entry = nullptr;
    // Records with the same command and type share one entry, and each adds a row to it.
    for (CSKZqMainSpreadEntryArray* e : lists.m_items)
        if (e->m_key == type) {
            entry = e;
            break;
        }
    if (entry == nullptr) {
        // Keeps the entry with key -1 at position 0. If the first record of a command has type 5,
        // the list becomes -1 (empty), 5; a later record of type -1 finds that empty entry and
        // fills it.
        if (lists.GetSize() == 0 && type != -1) {
            auto first = std::make_unique<CSKZqMainSpreadEntryArray>();
            first->m_key = -1;
            lists.Add(first.release());
        }
        auto e = std::make_unique<CSKZqMainSpreadEntryArray>();
        e->m_key = type;
        entry = e.get();
        lists.Add(e.release());
    }
    // The two vectors run in parallel: text k belongs to configuration k, so they must grow
    // together.
    entry->m_texts.push_back(title);
    entry->m_values.push_back(configuration);
}

void DefinitionReader::ReadIconInstall() {
    auto rule = std::make_unique<CBtnInstallInfo>();
    CBtnInstallInfo& b = *rule;
    b.m_ID = Int();
    b.m_intAfterID = Int();
    const std::string key = KeyReference();
    // A rule without a key has no integer after it in the file, so that value is set to 0 instead
    // of being read.
    if (key == "NONE") {
        b.m_keyDBID = 0;
        b.m_intAfterKey = 0;
    } else {
        b.m_keyDBID = ResolveKey(key);
        b.m_intAfterKey = Int();
    }
    b.m_targetControl = Int();
    b.m_installedWhen = Int();
    const int n = Int();
    // Any word other than "AND" is stored as 0 without an error.
    b.m_and = WordToken() == "AND" ? 1 : 0;
    // The count must be tested before the loop, which uses it to index the arrays of conditions.
    // Both zero and more than kMaxConditions raise error 39.
    if (n < 1 || n > CBtnInstallInfo::kMaxConditions) Check(39, "");
    b.m_numConditions = n;
    for (int k = 0; k < n; ++k) {
        const std::string commandWord = WordToken();
        b.m_keywordSets[k] = Int();
        const std::string keywordWord = WordToken();
        VetraInfo info{};
        info.commandName = commandWord.c_str();
        info.keywordName = keywordWord.c_str();
        if (!GetVetraInfo(&info, 1)) Check(27, commandWord);
        b.m_commands[k] = info.commandIndex;
        b.m_keywords[k] = info.keywordIndex;
        b.m_arrayIndexes[k] = Int();
        b.m_operators[k] = file_.ReadComparisonOperator();
        const int status = TableWord(kStatuses, 40);
        b.m_statuses[k] = status;
        switch (status) {
        case kStatusValue:
            b.m_values[k] = Float();
            break;
        case kStatusSymIdx: {
            const std::string symbol = Text();
            b.m_values[k] = 0;
            // The text is looked up among the symbols of this condition's own keyword, so the
            // dictionary lookup above must come first. The numeric value is set to 0, and the
            // result goes into the symbol index.
            b.m_symbolIndexes[k] = GetVetraSymbolIndex(info.symbolType, symbol.c_str());
            break;
        }
        case kStatusRequired:
            // The four word statuses each put their own negative number in the value, next to the
            // status itself. DEFAULT has no such number and stores 0.
            b.m_values[k] = -99999.0f;
            break;
        case kStatusUnused:
            b.m_values[k] = -88888.0f;
            break;
        case kStatusNoDefault:
            b.m_values[k] = -77777.0f;
            break;
        case kStatusUnfilled:
            b.m_values[k] = -66666.0f;
            break;
        default:
            b.m_values[k] = 0;
            break;
        }
    }
    diagrams_->m_installInfo.Add(rule.release());
}

// One record holds several sets, each with its own reference and list of cases. A set is added
// once it is complete, so sets already added stay in the store if a later one fails.
void DefinitionReader::ReadIconCase() {
    const int n = Int();
    for (int k = 0; k < n; ++k) {
        auto set = std::make_unique<CIconCaseArray>();
        CIconCaseArray& a = *set;
        a.m_key = Int();
        Ref r;
        r.commandWord = WordToken();
        r.set = Int();
        r.keywordWord = WordToken();
        Resolve(r);
        a.m_command = r.info.commandIndex;
        a.m_keywordSet = r.set;
        a.m_keyword = r.info.keywordIndex;
        a.m_arrayIndex = Int();
        const int m = Int();
        for (int j = 0; j < m; ++j) {
            auto c = std::make_unique<CIconCase>();
            c->m_value = Float();
            for (std::string& t : c->m_texts) t = Text();
            a.Add(c.release());
        }
        diagrams_->m_iconCases.Add(set.release());
    }
}

// ---------------------------------------------------------------------------

bool DefinitionReader::Run(bool dialogs) {
    // A file that does not open gives false with no message from this method.
    if (!file_.Open(path_, CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        int h = Heading();
        // The version record is optional and must be handled before any other, because V2() and
        // V3() decide which fields the later records contain.
        if (h == kHeadFileStructVersion) {
            version_ = Int();
            h = Heading();
        }
        // END as the very first record means the file defines nothing, which is refused with a
        // message.
        if (h == kHeadEnd) {
            platform::MessageBox("Unexpected 'END' in reading Screen Data", "", platform::MB_OK | platform::MB_ICONERROR);
            return false;
        }
        // Definitions must come before the first window. This also settles the two uses of SPREAD:
        // before any window it defines a spreadsheet, and inside a window ReadItems takes it as a
        // control.
        bool anyWindow = false;
        while (h != kHeadEnd) {
            if (dialogs) {
                if (!anyWindow && h == kHeadSpread) {
                    dialogs_->m_spreads.Add(ReadSpreadDefinition());
                    h = Heading();
                    continue;
                }
                if (!anyWindow && h == kHeadSpreadHeader) {
                    ReadSpreadHeader();
                    h = Heading();
                    continue;
                }
                if (!anyWindow && h == kHeadMainSpread) {
                    ReadMainSpread();
                    h = Heading();
                    continue;
                }
                if (h >= kHeadModDlg && h <= kHeadSubTabPage && h != 11) {
                    anyWindow = true;
                    CSKCase& root = ReadWindow(h);
                    // ReadItems returns the next heading already read, so this branch goes round
                    // the loop without calling Heading(), unlike the definition branches.
                    h = ReadItems(root);
                    continue;
                }
            } else {
                if (!anyWindow && h == kHeadSpread) {
                    diagrams_->m_spreads.Add(ReadSpreadDefinition());
                    h = Heading();
                    continue;
                }
                if (!anyWindow && h == kHeadIconInstall) {
                    ReadIconInstall();
                    h = Heading();
                    continue;
                }
                if (!anyWindow && h == kHeadIconCase) {
                    ReadIconCase();
                    h = Heading();
                    continue;
                }
                if (h == kHeadDiagWin) {
                    anyWindow = true;
                    auto win = std::make_unique<CSKDiagWin>();
                    win->m_ID = Int();
                    win->m_int1 = Int();
                    win->m_int2 = Int();
                    win->m_zero = 0;
                    win->m_key = Int();
                    // The reference is taken before release() empties win. It stays usable because
                    // the window lives on in the store while its items are read.
                    CSKCase& root = win->m_root;
                    diagrams_->m_diagWins.Add(win.release());
                    h = ReadItems(root);
                    continue;
                }
            }
            // Reached by a heading that is known but not allowed at this point, such as a
            // definition of the other kind of file.
            file_.Throw(0, headingWord_);
        }
        // Runs after END, when every tabbed dialog and its pages are in the store; a failed read
        // does not get here.
        if (dialogs) dialogs_->m_tabDlgs.InitBottomCtrlY();
        return true;
    } catch (const CZqFileException& e) {
        // Each handler shows one message and then falls through to the common clean-up. The
        // handler for std::exception stands last because it would also catch whatever derives from
        // it.
        util::ReportZqFileException(e);
    } catch (const platform::FileException& e) {
        ReportEndOfFile(file_, e, "Screen Data");
    } catch (const std::exception&) {
        platform::MessageBox("Unexpected error Reading Screen Data", "", platform::MB_OK | platform::MB_ICONERROR);
    }
    // Frees the CASE blocks that were never attached. Windows and definitions already added are
    // not taken back, so after a false result the store may be partly filled.
    pending_.clear();
    open_.clear();
    return false;
}

// The stores must outlive the call, as the reader keeps plain pointers to them. The diagram data
// is used just to find spreadsheets by name.
bool DefinitionReader::ReadDialogs(CScrnKeyData& store, const CAirSystemDiagramData& diagrams, bool checkUnique) {
    dialogs_ = &store;
    diagramsForDialogs_ = &diagrams;
    checkUnique_ = checkUnique;
    return Run(true);
}

// dialogs_ stays null and the ID check stays off, so CheckUnique returns at once for a diagram
// file.
bool DefinitionReader::ReadDiagrams(CAirSystemDiagramData& store) {
    diagrams_ = &store;
    return Run(false);
}

}  // namespace

// Tells a file that ends too early from other read failures. The line number is given in the first
// case alone; the second names the cause instead. The what argument is wording for the message and
// changes nothing else.
void ReportEndOfFile(const util::CZqTextFile& file, const platform::FileException& e, const char* what) {
    std::string text = "Error Reading File:\r\n" + file.GetFileName() + "\r\n";
    if (e.cause() == platform::FileException::endOfFile) {
        text += "Line Number: " + std::to_string(file.GetLineNumber()) + "\r\n";
        text += std::string("The file ends before its END record (reading ") + what + ").";
    } else {
        text += std::string("The file could not be read (") + platform::FileException::CauseText(e.cause()) + ").";
    }
    platform::MessageBox(text, "File Exception", platform::MB_OK | platform::MB_ICONERROR);
}

// A new reader is made for each file, so version, current sheet and open blocks cannot carry over
// from one file to the next.
bool ReadDialogFile(const std::string& path, CScrnKeyData& store, const CAirSystemDiagramData& diagrams,
                    bool checkUniqueIDs) {
    DefinitionReader reader(path, false);
    return reader.ReadDialogs(store, diagrams, checkUniqueIDs);
}

// Run this before ReadDialogFile with the same store if dialogs refer to spreadsheets through
// "AirSystem", because those names are looked up while the dialogs are read.
bool ReadDiagramFile(const std::string& path, CAirSystemDiagramData& store) {
    DefinitionReader reader(path, true);
    return reader.ReadDiagrams(store);
}

}  // namespace formvane
