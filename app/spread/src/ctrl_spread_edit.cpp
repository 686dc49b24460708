// The bound spreadsheet's commit, copy and paste, and sorting.
#include "spread/ctrl_spread.h"

#include "spread/cell_block.h"
#include "spread_internal.h"

#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "util/shared_gdi.h"
#include "util/text_helpers.h"
#include "util/value_helpers.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "extora/library.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace spread {

using namespace internal;

namespace {

// Commit treats this command apart: its cells are stored as text, and only when the keyword is
// KLOOM_KEY_PARAM_VALUE.
constexpr int kParameterCommand = 28;

std::string Title() { return shell::g_strEditionTitle; }

void ShowBox(const std::string& text, const std::string& caption, unsigned style = platform::MB_OK) {
    platform::MessageBox(text, caption, style);
}

// The pattern must hold exactly one %s and no other conversion, since a single argument is passed.
// Results longer than 1023 characters are cut by snprintf, not overrun.
std::string Format(const char* pattern, const std::string& text) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Commit.

void CZqCtrlSpread::CommitCell(int col, int row, int changeKind) {
    QObject* frame = screens::Services().topLevelFrame ? screens::Services().topLevelFrame(this) : nullptr;
    // This has to come before the guard: column_ is tested and dereferenced right after it.
    SetCurrentColumn(col, row);
    if (!spread_ || !config_ || !column_ || !frame) return;
    const CSKZqSpreadCol& column = *column_;
    const CellType& cellType = GetCellType(col, row);
    // A combo box yields its value, which is parsed below as an offset into the item list; other
    // cells yield their shown text. The string is a copy, so data can point into it until the
    // store is done.
    const std::string text = cellType.kind == kCellComboBox ? GetValue(col, row) : GetText(col, row);
    ResolveCurrentCell(col, row);
    const int command = current_.command;
    // Not const, unlike its neighbours: a command with several keyword sets can shift it below,
    // and the shifted keyword is the one stored, coloured and reported.
    int keyword = current_.keyword;
    const int element = current_.element;
    const int keywordType = column.m_keywordType;
    // These flags and message are captured by reference in finish(), so what counts is their value
    // at the moment of leaving. stored means the model took the value, refill asks for a reload
    // even after a successful store, and linked means a library link has to be dealt with.
    bool stored = false, refill = false, linked = false;
    int message = 0;
    int reference = -1;

    // Without a store, refill is forced, so the reload replaces what the user typed. With a store,
    // the host normally gets a posted WM_ZQ_DATACHANGED; when refill is also set, as after
    // creating a component from the list, the reload takes the place of that message.
    auto finish = [&] {
        if (stored) {
            util::SendZqMessage(frame, util::WM_ZQ_DATAMODIFIED, 0, 0);
            editAllowed_ = util::IsDetailedEditAllowed(0);
            SetColor(col, row, Background(), StatusColour(false, ColourStatus(5, command, keyword)));
            if (Host() && util::g_bImmediateEvaluation) {
                // Reads current_.keyword, not the local one, which is why the main path writes the
                // final keyword back before it calls finish(). A parent change on a command with
                // geometry sets the first argument of the refresh too.
                const bool parentKeyword = current_.keyword == KLOOM_KEY_PARENT;
                // The flag is down only while the refresh runs. It is set to true afterwards, not
                // to its earlier value.
                fillEnabled_ = false;
                screens::Services().refreshAfterVetraMods(parentKeyword && Extora_CommandHasGeometry(command),
                                                          parentKeyword);
                fillEnabled_ = true;
            }
        } else {
            refill = true;
        }
        if (message > 0) ShowBox(UI(15, message), Title());
        if (refill) LoadSpreadData(Host(), -1);
        else
            util::PostZqMessage(Host(), util::WM_ZQ_DATACHANGED, 0,
                                Extora_ComKeyArrToDBID(command, keyword, std::max(0, element)));
    };

    // 3-4: permission.
    if (!util::IsDetailedEditAllowed(0)) {
        ShowBox(UI(10, 97), UI(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        finish();
        return;
    }
    // A negative element means the cell maps to no array element. finish() then reloads, which
    // undoes the text in the grid.
    if (!column.m_editable || element < 0 || !IsCellEditable(col, row)) {
        finish();
        return;
    }
    // 5: preparation.
    const int kind = changeKind == -1 ? 5 : changeKind;
    // In list mode the line decides which component is changed; otherwise it is the active
    // component of the command. Zero or less means there is no component to store into.
    reference = spread_->m_listMode == 1 ? ReferenceOfLine(LineOf(col, row)) : GetActiveVetraReference(command);
    if (reference <= 0) {
        finish();
        return;
    }
    // With several keyword sets the column's keyword is only a base, and the component's type
    // decides the offset. The name and type keywords are left out of the shift, and a result of
    // zero or less keeps the column's keyword.
    if (GetVetraNumKeywordSets(command) > 1 && keyword != KLOOM_KEY_NAME && keyword != KLOOM_KEY_NAMEOPT &&
        keyword != VetraExpGetTypeCommandKeywordIdx(command)) {
        const int shifted = VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, reference, 0);
        if (shifted > 0) keyword = shifted;
    }
    const int numValues = column.m_numValues;
    // The component has no such element, so the cell is emptied. With m_numValues 1, element 0
    // goes on, while element 1 is cleared when the keyword type is below 11 and isn't a text type.
    if ((keyword == KLOOM_KEY_NAME && element > 0) ||
        (command != kParameterCommand && numValues <= element && keywordType < 11 && !TextType(keywordType))) {
        ClearCell(col, row);
        finish();
        return;
    }
    std::int32_t word = 0;
    float real = 0;
    bool isReal = false, isText = false, none = false;
    bool goOn = true;
    if (command == kParameterCommand) {
        if (keyword != KLOOM_KEY_PARAM_VALUE) goOn = false;
        // Harmless to set even when goOn is false, since the value branches aren't reached then.
        isText = true;
    } else if (!((keywordType == 4 && element == 0) || (keyword == KLOOM_KEY_NAME && element == 0) ||
                 (keywordType != 4 && numValues > element) || keywordType > 11)) {
        goOn = false;
    }
    if (!goOn) {
        finish();
        return;
    }
    // 6: library link and value.
    if (command != kParameterCommand &&
        (Extora_GetLibLinkIndex(command, reference) > 0 || Extora_CheckForOrBreakLibLink(command, reference, 1) > 0)) {
        linked = true;
        if (!screens::Services().confirmLibraryLinkBreak(Host(), reference)) {
            refill = true;
            screens::Services().clearLibraryLinkBreak(reference);
            finish();
            return;
        }
    }
    // Ruleset columns use a combo box like symbol columns do, but their item value is stored as a
    // float, so they have to be told apart before the type tests.
    const bool rulesetColumn =
        std::find(rulesetColumns_.begin(), rulesetColumns_.end(), column.m_keyword) != rulesetColumns_.end();
    bool ok = true;
    // Both conditions are needed: one of the even kinds from 2 to 14 and a text in
    // pastedExpression_. PasteCells supplies them together, with kind 6.
    const bool pastedExpression = (kind == 2 || kind == 4 || kind == 6 || kind == 8 || kind == 10 || kind == 12 ||
                                   kind == 14) &&
                                  !pastedExpression_.empty();
    if (pastedExpression) {
        // The expression text is stored as it stands; the cell shows no value yet.
    } else if (command == kParameterCommand || keyword == KLOOM_KEY_NAME) {
        isText = true;
    } else if (rulesetColumn || util::IsSymbolDataType(keywordType, true)) {
        const ComboListRecord* rec = ComboRecordFor(col, row);
        char* end = nullptr;
        const long chosen = std::strtol(text.c_str(), &end, 10);
        // The chosen number is an offset into this cell's part of the shared itemValues_. With
        // rec->first 40 and the text "3", at is 43. Empty text or trailing characters give -1, and
        // the range test below then rejects it along with offsets outside the record.
        const long at = rec && !text.empty() && *end == '\0' ? rec->first + chosen : -1;
        if (!rec || at < rec->first || at > rec->last || at >= static_cast<long>(itemValues_.size())) {
            ok = false;
            refill = true;
        } else {
            const int value = itemValues_[static_cast<std::size_t>(at)];
            // These two item values are actions, not symbols: a component is created first and the
            // new one is then stored in the cell. If another can't be created, or the service
            // answers zero or less, nothing is stored and finish() reloads the cell.
            if (value == kComboCreate || value == kComboFromLibrary) {
                const int create = VetraExpCanCreateAnother(rec->command) > 0 ? rec->command : 0;
                const int created = create <= 0 ? 0
                                    : value == kComboCreate
                                        ? screens::Services().createComponent(create, Host(), 0)
                                        : screens::Services().createComponentFromLibrary(create, Host(), 0);
                if (created > 0) {
                    // The services answer the new component's reference; a
                    // creation that does not make it active must still store
                    // the new component, not the one active before.
                    const bool isReference = VetraExpGetCommandFromReference(created) == create;
                    word = VetraComRefToSymbolIndex(create, isReference ? created : -1, 0, -1, -1, -1);
                    // The reload is wanted although the store may succeed, since the combo lists
                    // were built before the new component existed.
                    refill = true;
                } else {
                    ok = false;
                }
            } else if (rulesetColumn) {
                real = static_cast<float>(value);
                isReal = true;
            } else if (value == kComboNone) {
                none = true;
            } else {
                word = value;
                // For keyword type 10 the chosen component must exist and must not have a parent
                // already. Otherwise message 17 is shown and the cell goes back to its stored
                // value.
                if (keywordType == 10) {
                    const int target = VetraExpGetRefFromComAndSym(GetVetraCommandFromSymbolIdx(word), word);
                    if (target <= 0 || VetraExpGetParentReference(target) != 0) {
                        message = 17;
                        refill = true;
                        ok = false;
                    }
                }
                // A changed type keyword can affect the rest of the component, so the service has
                // to agree first. The ok test comes first, so a choice already refused above
                // raises no second question.
                if (ok && keyword == VetraExpGetTypeCommandKeywordIdx(command) && keyword != KLOOM_KEY_NAME &&
                    keyword != KLOOM_KEY_NAMEOPT &&
                    !screens::Services().checkComponentTypeChange(command, word, Host(), reference)) {
                    ok = false;
                    refill = true;
                }
            }
        }
    } else if (util::IsNumericDataType(keywordType, true)) {
        double v = 0;
        // In text mode the conversion has no failure path here, so only the range check can refuse
        // the entry. Otherwise text that doesn't parse as a number is refused before the range is
        // looked at.
        if (shell::g_bSpreadNumsAsText) {
            v = Extora_StringToFloat(text.c_str());
        } else if (!util::ParseNumberText(text.c_str(), v)) {
            ok = false;
            refill = true;
        }
        if (ok) {
            std::string range;
            const int accepted = util::CheckKeywordValueRange(command, keyword, static_cast<float>(v), column.m_length,
                                                              range, element);
            // The range text and the verdict are separate: a text can be shown for a value that is
            // still accepted and stored.
            if (!range.empty()) ShowBox(range, Title());
            if (!accepted) {
                ok = false;
                refill = true;
            } else {
                real = static_cast<float>(v);
                isReal = true;
            }
        }
    } else {
        isText = true;
    }
    // 7: store.
    if (ok) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        int expressionLength = 0;
        const void* data = nullptr;
        // The kind is passed on as the data status of the stored value, except for the "none"
        // item, which replaces it with 0.
        int status = kind;
        const bool expressionKind = kind == 2 || kind == 4 || kind == 6 || kind == 8 || kind == 10 || kind == 12 ||
                                    kind == 14;
        // data only points at pastedExpression_, text, real or word. Whichever is chosen has to
        // stay alive and unchanged until VetraSetData returns.
        if (expressionKind && !pastedExpression_.empty()) {
            data = pastedExpression_.c_str();
            expressionLength = static_cast<int>(pastedExpression_.size());
        } else if (none) {
            // "None" travels as the float -99999 with status 0, even in a symbol column, so isReal
            // must be set for the right buffer type to be announced.
            real = -99999.0f;
            isReal = true;
            status = 0;
            data = &real;
        } else if (isText) {
            data = text.c_str();
        } else {
            data = isReal ? static_cast<const void*>(&real) : static_cast<const void*>(&word);
        }
        const int position = spread_->m_listMode == 1 ? reference : -1;
        stored = VetraSetData(command, keyword, data, position == -1 ? reference : position, 0,
                              util::g_bImmediateEvaluation, element, status, 0, isReal ? 1 : 0, expressionLength, 0, 1,
                              1, 1) != 0;
        QApplication::restoreOverrideCursor();
        // With deferred_ set, geometry work is only noted in geometryChanged_. The flag is raised
        // here but not lowered, so one relevant change among several is enough to keep it set.
        if (stored && deferred_ &&
            (Extora_VetraComKeyRequiresGeometryRecalc(command, keyword) ||
             Extora_VetraComKeyRequiresGeometryRefresh(command, keyword) ||
             Extora_VetraComKeyRequiresDaylightGeometryRefresh(command, keyword)))
            geometryChanged_ = true;
        if (stored) {
            // If processing the change fails, the commit counts as not stored: finish() reloads
            // the sheet, and the library link is left unbroken.
            if (!screens::Services().processVetraMods(Host(), true)) stored = false;
            else if (linked) Extora_CheckForOrBreakLibLink(command, reference, 0);
        }
    }
    // 8: the library-link confirmation ends with the commit.
    if (linked) screens::Services().clearLibraryLinkBreak(reference);
    // finish() reads this to detect a parent change, so the shifted keyword must be in place
    // before the call.
    current_.keyword = keyword;
    finish();
}

// ---------------------------------------------------------------------------
// Copy and paste.

int CZqCtrlSpread::CopyCells() {
    if (!config_) return 1;
    // Cleared before anything can fail. PasteCells takes copiedColumns_ of zero as "nothing
    // copied", so an abandoned copy can't leave the previous block in these members.
    copied_.clear();
    copiedColumns_ = 0;
    CellBlock block;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // A block that starts at 0 is not taken as a cell range; the active cell is copied in its
    // place.
    if (GetSelBlock(block) && block.col > 0 && block.row > 0) {
        c0 = block.col;
        r0 = block.row;
        c1 = block.col2;
        r1 = block.row2;
    } else if (GetActiveCell(c0, r0)) {
        c1 = c0;
        r1 = r0;
    } else {
        ShowBox("Please select a cell or group of cells to copy.", "");
        return 1;
    }
    // Never the hidden columns (rows).
    const int lastData = dataColumns_;
    if (!transposed_) c1 = std::min(c1, lastData);
    else r1 = std::min(r1, lastData);
    // Empty after the cut when the selection lies wholly beyond the data columns.
    if (c1 < c0 || r1 < r0) return 1;
    const int command = config_->m_command;
    std::vector<std::vector<std::string>> texts;
    // Row by row, left to right: PasteCells relies on this order when it computes an index. For
    // columns 2 to 4 and rows 3 to 4 there are six records, and row 4, column 3 is record 1 * 3 +
    // 1 = 4.
    for (int r = r0; r <= r1; ++r) {
        texts.emplace_back();
        for (int c = c0; c <= c1; ++c) {
            SetCurrentColumn(c, r);
            ResolveCurrentCell(c, r);
            screens::CZqVetraSpreadCellData d;
            if (!column_) {
                // Not bound to data: an empty record keeps the block's counts whole.
                texts.back().emplace_back();
                copied_.push_back(std::move(d));
                continue;
            }
            const int element = std::max(0, current_.element);
            d.m_dbid = Extora_ComKeyArrToDBID(command, column_->m_keyword, element);
            d.m_reference = ReferenceOfLine(LineOf(c, r));
            // The component name is keyword type 0 to the paste checks.
            d.m_keywordType = column_->m_keyword == KLOOM_KEY_NAME ? 0 : column_->m_keywordType;
            d.m_dataStatus = Extora_GetDataStatus(d.m_dbid, d.m_reference);
            if (d.m_dataStatus >= 11 && d.m_dataStatus <= 15) {
                ShowBox("Compliance data cannot be copied.", "");
                // One such cell rejects the whole block, so the records gathered so far are
                // dropped. The clipboard hasn't been touched yet and keeps its earlier content.
                copied_.clear();
                copiedColumns_ = 0;
                return 0;
            }
            // For these statuses the expression is kept next to the value. PasteCells uses it only
            // when the target is the same field; elsewhere the value is pasted.
            if (d.m_dataStatus == 2 || d.m_dataStatus == 4 || d.m_dataStatus == 6 || d.m_dataStatus == 8 ||
                d.m_dataStatus == 10) {
                std::vector<char> buffer(4096, 0);
                if (CindrelGetExpressionText(command, column_->m_keyword, element, d.m_reference, buffer.data(),
                                             d.m_dataStatus, d.m_keywordType) >= 1)
                    d.m_expression = buffer.data();
            }
            if (util::IsNumericDataType(d.m_keywordType, true) && column_->m_keyword != KLOOM_KEY_NAME) {
                double v = 0;
                if (shell::g_bSpreadNumsAsText) d.m_value = static_cast<float>(Extora_StringToFloat(GetText(c, r).c_str()));
                else if (GetFloat(c, r, v)) d.m_value = static_cast<float>(v);
            } else if (util::IsSymbolDataType(d.m_keywordType, true) && column_->m_keyword != KLOOM_KEY_NAME) {
                // The symbol behind the item is recorded, not the item's offset, because an offset
                // has meaning only within this cell's own list. The "none" item is recorded as
                // status 0, which lets PasteCells skip its symbol type check.
                const ComboListRecord* rec = ComboRecordFor(c, r);
                const std::string index = GetValue(c, r);
                if (rec && !index.empty()) {
                    const int at = rec->first + std::atoi(index.c_str());
                    if (at >= rec->first && at <= rec->last) {
                        const int value = itemValues_[static_cast<std::size_t>(at)];
                        if (value == kComboNone) d.m_dataStatus = 0;
                        else d.m_value = static_cast<float>(value);
                    }
                } else if (!rec && r0 == r1 && c0 == c1) {
                    long symbol = 0;
                    int reserved = 0;
                    Extora_RetrieveLong(d.m_dbid, &symbol, &reserved, d.m_reference, d.m_keywordType, 1);
                    d.m_value = static_cast<float>(symbol);
                }
            }
            d.m_cellText = GetText(c, r);
            texts.back().push_back(d.m_cellText);
            copied_.push_back(std::move(d));
        }
    }
    // Set only once the loops have finished, so that it always matches a complete set of records.
    copiedColumns_ = c1 - c0 + 1;
    if (copied_.empty()) return 1;
    const std::string textForm = BuildCellTextForm(texts);
    const std::vector<std::uint8_t> block2 = BuildCellObjectsBlock(copied_, copiedColumns_);
    auto* mime = new QMimeData;
    mime->setText(QString::fromLatin1(textForm.c_str()));
    mime->setData(kCellObjectsMimeType,
                  QByteArray(reinterpret_cast<const char*>(block2.data()), static_cast<int>(block2.size())));
    // The clipboard takes ownership of mime, so it must not be deleted here. The QByteArray has
    // already made its own copy of block2.
    QApplication::clipboard()->setMimeData(mime);
    return 1;
}

// Pastes in two passes. The first checks each target cell and collects the acceptable ones; the
// second writes them into the grid and commits them one at a time. A single refusal in the first
// pass stops the paste before anything is written. The return value is 1 in all cases.
int CZqCtrlSpread::PasteCells() {
    if (!config_) return 1;
    if (copiedColumns_ <= 0) {
        ShowBox("Please select a cell or group of cells to copy before trying to paste.", "");
        return 1;
    }
    int ac = 0, ar = 0;
    if (!GetActiveCell(ac, ar)) return 1;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The cells come from the clipboard, not from copied_. If something else has been copied there
    // since, the format is absent and the paste ends without a message.
    if (!mime || !mime->hasFormat(kCellObjectsMimeType)) return 1;
    const QByteArray bytes = mime->data(kCellObjectsMimeType);
    CellObjectBlock block;
    const BlockError error = ReadCellObjectsBlock(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                  static_cast<std::size_t>(bytes.size()), block);
    if (error != BlockError::kNone) {
        ShowBox(std::string("The copied cells cannot be pasted: ") + BlockErrorText(error) + ".", "",
            platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    copied_ = block.cells;
    copiedColumns_ = block.columns;
    const int command = config_->m_command;
    // The target area: cut at the last line and at the last data column.
    const int lastCol = transposed_ ? GetMaxCols() : dataColumns_;
    const int lastRow = transposed_ ? dataColumns_ : GetMaxRows();
    // The active cell is the top left corner of the target. With 10 lines, the active cell in row
    // 9 and a block of 3 rows, min(3, 10 - 9 + 1) leaves 2 rows.
    const int rows = std::min(block.rows, lastRow - ar + 1);
    const int cols = std::min(block.columns, lastCol - ac + 1);
    if (rows <= 0 || cols <= 0) return 1;
    struct Target {
        int col, row, dbid, reference;
        // Points into block.cells, which stays unchanged until the function returns. The header
        // and keyword are copied, because column_ moves on with the next SetCurrentColumn.
        const screens::CZqVetraSpreadCellData* source;
        std::string header;
        int keyword;
    };
    std::vector<Target> targets;
    bool failed = false;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int c = ac + j, r = ar + i;
            // The stride is block.columns, not the cut cols. With a block 3 wide cut to 2, the
            // second row still starts at record 3.
            const auto& src = block.cells[static_cast<std::size_t>(i * block.columns + j)];
            SetCurrentColumn(c, r);
            ResolveCurrentCell(c, r);
            // Cells not bound to a data column are passed over and don't count as a failure.
            if (!column_) continue;
            Target t{c, r, Extora_ComKeyArrToDBID(command, column_->m_keyword, std::max(0, current_.element)),
                     ReferenceOfLine(LineOf(c, r)), &src, column_->m_header, column_->m_keyword};
            const int targetType = column_->m_keywordType;
            if (!IsCellEditable(c, r) || !column_->m_editable || current_.element < 0) {
                ShowBox(Format("Entry for %s has been set to not be editable.\nAborting Paste.", t.header), "");
                failed = true;
                // The loop goes on after a refusal, so the user hears about the other unsuitable
                // cells too; failed stops the writing later.
                continue;
            }
            // Equal ids mean the same keyword and element, so types can't differ and only the
            // compliance and name rules remain. Different ids need the type, symbol and range
            // checks in the other branch.
            if (t.dbid == src.m_dbid) {
                const int status = Extora_GetDataStatus(t.dbid, t.reference);
                if (status >= 11 && status <= 15) {
                    ShowBox("Compliance data cannot be paste into", "");
                    failed = true;
                    continue;
                }
                if (src.m_keywordType == 0) {
                    ShowBox("Cannot copy a component name to another component name.", "");
                    failed = true;
                    continue;
                }
            } else {
                const bool srcSymbol = util::IsSymbolDataType(src.m_keywordType, true);
                const bool srcNumeric = util::IsNumericDataType(src.m_keywordType, true);
                const bool srcText = util::IsTextDataType(src.m_keywordType, Extora_DBIDToKeyword(src.m_dbid), true);
                // The two fields must belong to the same class: symbol to symbol, number to
                // number, text to text.
                if ((srcSymbol && !util::IsSymbolDataType(targetType, true)) ||
                    (srcNumeric && !util::IsNumericDataType(targetType, true)) ||
                    (srcText && !util::IsTextDataType(targetType, t.keyword, true))) {
                    ShowBox(Format("Datatype for %s does not match the datatype being pasted.", t.header), "");
                    failed = true;
                    continue;
                }
                // A source with status 0 holds no symbol, so there is no symbol type to compare.
                if (util::IsSymbolDataType(targetType, true) && src.m_dataStatus != 0 &&
                    column_->m_symbolType != VetraExpSymbolIndexToType(static_cast<int>(src.m_value))) {
                    ShowBox("Symbols can only be paste to the same symbol type.", "");
                    failed = true;
                    continue;
                }
                float bound = 0;
                if (util::IsNumericDataType(targetType, true) && Extora_RangeCheck(t.keyword, src.m_value, &bound) != 0) {
                    ShowBox(Format("Numeric data pasted into %s is out of range.", t.header), "");
                    failed = true;
                    continue;
                }
                if (src.m_keywordType == 0 && t.keyword == KLOOM_KEY_NAME) {
                    ShowBox("Cannot copy a component name to another component name.", "");
                    failed = true;
                    continue;
                }
            }
            targets.push_back(t);
        }
    if (failed) return 1;
    // The write pass.
    for (const Target& t : targets) {
        SetCurrentColumn(t.col, t.row);
        const CellType& type = GetCellType(t.col, t.row);
        const auto& src = *t.source;
        if (type.kind == kCellComboBox) {
            // The item is looked up by its shown text, since the target's list can have another
            // order. If the text is third in the target's list, the cell's value becomes "2"; if
            // it isn't there, the cell is cleared.
            const auto items = type.ItemList();
            const auto f = std::find(items.begin(), items.end(), src.m_cellText);
            if (f == items.end()) ClearCell(t.col, t.row);
            else SetValue(t.col, t.row, std::to_string(f - items.begin()));
        } else {
            SetText(t.col, t.row, src.m_cellText);
        }
        const bool same = t.dbid == src.m_dbid;
        // For these statuses in the same field, the target goes back to its own default value and
        // the copied value isn't committed.
        if (same && (src.m_dataStatus == 1 || src.m_dataStatus == 2 || src.m_dataStatus == 7 || src.m_dataStatus == 8)) {
            util::RestoreDefaultValue(t.dbid, t.reference);
            continue;
        }
        if (same && (src.m_dataStatus == 4 || src.m_dataStatus == 6 || src.m_dataStatus == 10) &&
            !src.m_expression.empty()) {
            // Filled just for this one commit and emptied straight after, so that a later commit
            // with an expression kind doesn't store this text again.
            pastedExpression_ = src.m_expression;
            CommitCell(t.col, t.row, 6);
            pastedExpression_.clear();
        } else {
            CommitCell(t.col, t.row, 5);
        }
    }
    // Committing one cell can change what others show, so the sheet is loaded afresh once the last
    // target is done.
    LoadSpreadData(Host(), -1);
    return 1;
}

// ---------------------------------------------------------------------------
// Sorting.

bool CZqCtrlSpread::HeaderClick(Qt::Orientation header, const QPoint& point) {
    if (!spread_ || spread_->m_listMode != 1 || zoneListing_ || id_ == 31618) return false;
    QHeaderView* h = header == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    // Only the header that names the data columns sorts: the horizontal one normally, the vertical
    // one when transposed.
    if ((header == Qt::Horizontal) == transposed_) return false;
    const int pos = header == Qt::Horizontal ? point.x() : point.y();
    const int index = h->logicalIndexAt(pos);
    if (index < 0) return false;
    if (header == Qt::Horizontal) {
        const int left = h->sectionViewportPosition(index);
        const int right = left + h->sectionSize(index);
        // Clicks close to a section's edge don't sort. For a section from 100 to 180 only
        // positions 105 to 175 do.
        if (pos - left <= 4 || right - pos <= 4) return false;
    }
    // Qt counts sections from 0, the spreadsheet from 1. Keys past dataColumns_ are the hidden
    // helper columns.
    const int key = index + 1;
    if (key > dataColumns_) return false;
    const int lines = transposed_ ? GetMaxCols() : GetMaxRows();
    int ac = 0, ar = 0;
    const bool hasActive = GetActiveCell(ac, ar);
    // Despite its name this holds the component's position in the fill order, which stays with the
    // component when lines move.
    const int activeRef = hasActive ? PositionOfLine(LineOf(ac, ar)) : -1;
    SaveSelection();
    // Maps a line to its position before the sort; entry 0 is unused because lines start at 1.
    std::vector<int> before(static_cast<std::size_t>(lines + 1), -1);
    for (int l = 1; l <= lines; ++l) before[static_cast<std::size_t>(l)] = PositionOfLine(l);
    SortRecord r;
    r.transposed = transposed_;
    r.key = key;
    // Columns start with order 1 and flip on each sort. The first click on key 3 grows the list to
    // 4 entries, sorts with 1 and leaves 2 for the next click.
    if (static_cast<int>(sortOrders_.size()) <= key) sortOrders_.resize(static_cast<std::size_t>(key + 1), 1);
    r.order = sortOrders_[static_cast<std::size_t>(key)];
    r.count = transposed_ ? GetMaxRows() : GetMaxCols();
    sortOrders_[static_cast<std::size_t>(key)] = r.order == 1 ? 2 : 1;
    sortIndex_ = key;
    SortByKey(r);
    // The active cell and single-line blocks follow their components.
    auto lineOfPosition = [&](int p) {
        for (int l = 1; l <= lines; ++l)
            if (PositionOfLine(l) == p) return l;
        return -1;
    };
    std::vector<CellBlock> moved;
    for (CellBlock b : savedBlocks_) {
        const int first = transposed_ ? b.col : b.row, last = transposed_ ? b.col2 : b.row2;
        // Only a block within one line can follow its component; the lines of a larger block may
        // end up apart, so it keeps its place. If position 7 was on row 4 and is now on row 2, a
        // block on row 4 moves to row 2.
        if (first == last && first >= 1 && first <= lines) {
            const int to = lineOfPosition(before[static_cast<std::size_t>(first)]);
            if (to > 0) {
                if (transposed_) b.col = b.col2 = to;
                else b.row = b.row2 = to;
            }
        }
        moved.push_back(b);
    }
    savedBlocks_ = moved;
    if (hasActive && activeRef >= 0) {
        const int to = lineOfPosition(activeRef);
        if (to > 0) {
            if (transposed_) ac = to;
            else ar = to;
        }
    }
    if (!savedBlocks_.empty()) SetMultiSelBlocks(savedBlocks_);
    if (hasActive) SetActiveCell(ac, ar);
    timer_->start();
    return true;
}

// Sorts the lines by one key. Text compares "10" before "9", so numbers shown as text are first
// converted into a helper line, which then serves as the key.
void CZqCtrlSpread::SortByKey(const SortRecord& record) {
    if (!config_) return;
    int key = record.key;
    // An out-of-range key leaves col null and goes straight to SortBlock with the key as given.
    const CSKZqSpreadCol* col = key >= 1 && key <= dataColumns_ ? config_->m_cols.GetAt(key - 1) : nullptr;
    const bool rulesetColumn =
        col && std::find(rulesetColumns_.begin(), rulesetColumns_.end(), col->m_keyword) != rulesetColumns_.end();
    if (col && shell::g_bSpreadNumsAsText && util::IsNumericDataType(col->m_keywordType, true) &&
        col->m_keyword != KLOOM_KEY_NAME && col->m_keyword != KLOOM_KEY_PARAM_VALUE &&
        col->m_keyword != KLOOM_KEY_PARAM_TYPE && !rulesetColumn) {
        // Numbers shown as text sort by their values in the "SortKey" line;
        // empty and not-in-use cells stay at the end either way.
        const bool ascending = record.order != 2;
        const std::string notInUse = UI(15, 4);
        const int lines = transposed_ ? GetMaxCols() : GetMaxRows();
        const int sortKey = dataColumns_ + 1;
        for (int l = 1; l <= lines; ++l) {
            const auto cell = CellOf(key, l);
            const std::string t = GetText(cell.first, cell.second);
            double v = 0;
            // The end values depend on the direction. Ascending gives numbers, then empty cells
            // (99999999), then not-in-use cells (100000000). Descending gives numbers, then
            // not-in-use (-99999999), then empty (-100000000). Real values must stay within these
            // limits.
            if (t.empty()) v = ascending ? 99999999.0 : -100000000.0;
            else if (t == notInUse) v = ascending ? 100000000.0 : -99999999.0;
            else v = Extora_StringToFloat(t.c_str());
            const auto sk = CellOf(sortKey, l);
            SetFloat(sk.first, sk.second, v);
        }
        // Only the local key is redirected; the caller's record still names the column that was
        // clicked.
        key = sortKey;
    }
    SortBlock(record.transposed, key, record.order, record.count);
}

}  // namespace spread
