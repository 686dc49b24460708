// The hourly report and report block dialog.
#include "views/dlg_hourly_report_block.h"

#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <set>

namespace views {

namespace {

using util::X;
using util::Y;

constexpr int kTreeLeft = 15, kTreeRight = 255, kTreeTop = 32, kTreeBottom = 400;
constexpr const char* kSeparator = "------------------------------";

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

int ReportBlockKeyword() {
    return KLOOMGetVetraKeywordIndex("REPORT-BLOCK", CDlgHourlyReportBlock::kHourlyReportCommand, 1);
}

int Count(int command) { return VetraExpGetCommandNumOccurences(command); }
int First(int command) { return VetraExpGetFirstCommandReference(command); }

// The report blocks an hourly report lists, in list order (set elements
// naming a report block only).
std::vector<int> ListedBlocks(int report) {
    std::vector<int> blocks;
    cindrel::Model* m = cindrel::CurrentModel();
    const int kw = ReportBlockKeyword();
    if (!m || kw <= 0) return blocks;
    for (int e = 0; e < m->ListCount(report, kw); ++e) {
        const cindrel::Value v = m->Get(report, kw, e);
        if (v.status <= 0 || v.word <= 0) continue;
        const int block = VetraExpGetRefFromComAndSym(CDlgHourlyReportBlock::kReportBlockCommand, v.word);
        if (block > 0) blocks.push_back(block);
    }
    return blocks;
}

}  // namespace

bool CDlgHourlyReportBlock::GetComponentNameOrType(int command, int reference, bool namedOnly, std::string& text) {
    const char* name = Extora_GetComponentName(command, reference);
    if (name && *name) {
        text = name;
        return true;
    }
    text.clear();
    if (!namedOnly) {
        const char* type = shell::GetComponentTypeString(command);
        if (type) text = type;
    }
    return false;
}

CDlgHourlyReportBlock::CDlgHourlyReportBlock(bool hourly, QWidget* parent, bool centre)
    : QDialog(parent), m_bHourly(hourly), m_bCentre(centre) {
    setWindowTitle(QString::fromStdString(UI(26, 0)));
    resize(X(635), Y(470));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(ID_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(X(kTreeLeft), Y(kTreeTop), X(kTreeRight - kTreeLeft), Y(kTreeBottom - kTreeTop));
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) m_tree->setFont(*font);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    auto button = [this](int id, const std::string& text, int left, int right) {
        auto* b = new QPushButton(QString::fromStdString(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(X(left), Y(405), X(right - left), Y(23));
        if (const QFont* font = util::GetSharedFont(util::kFontNormal)) b->setFont(*font);
        return b;
    };
    m_newReport = button(ID_NEW_REPORT, UI(26, 2), 15, 94);
    m_newBlock = button(ID_NEW_BLOCK, UI(26, 3), 100, 173);
    m_delete = button(ID_DELETE, UI(26, hourly ? 4 : 5), 179, 255);
    connect(m_newReport, &QPushButton::clicked, this, [this] { OnNewHourlyReport(); });
    connect(m_newBlock, &QPushButton::clicked, this, [this] { OnNewReportBlock(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    m_close = new QPushButton(QString::fromStdString(UI(14, 0)), this);
    m_close->setObjectName("1");
    m_close->setDefault(true);
    m_close->setGeometry(width() - X(85), height() - Y(56), X(71), Y(23));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    FillTree(false);
    if (m_bCentre)
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center() + QPoint(0, 20));
}

CDlgHourlyReportBlock::~CDlgHourlyReportBlock() = default;

int CDlgHourlyReportBlock::ReferenceOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

QPushButton* CDlgHourlyReportBlock::Button(int id) const {
    switch (id) {
    case ID_NEW_REPORT: return m_newReport;
    case ID_NEW_BLOCK: return m_newBlock;
    case ID_DELETE: return m_delete;
    case 1: return m_close;
    default: return nullptr;
    }
}

void CDlgHourlyReportBlock::FillTree(bool keepSelection) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 1. The component to select (with the hourly report above a block).
    int select = 0, selectParent = 0;
    if (keepSelection && m_tree->currentItem()) {
        select = ReferenceOf(m_tree->currentItem());
        selectParent = ReferenceOf(m_tree->currentItem()->parent());
    } else {
        select = GetActiveVetraReference(m_bHourly ? kHourlyReportCommand : kReportBlockCommand);
    }
    // 2-4. The hourly reports with their blocks, then the blocks no report lists.
    m_bBuilding = true;
    m_tree->clear();
    std::set<int> listed;
    std::string text;
    auto makeItem = [&](int command, int reference) {
        GetComponentNameOrType(command, reference, false, text);
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
        item->setData(0, Qt::UserRole, reference);
        return item;
    };
    for (int i = 0; i < Count(kHourlyReportCommand); ++i) {
        const int report = First(kHourlyReportCommand) + i;
        QTreeWidgetItem* item = makeItem(kHourlyReportCommand, report);
        m_tree->addTopLevelItem(item);
        for (int block : ListedBlocks(report)) {
            item->addChild(makeItem(kReportBlockCommand, block));
            listed.insert(block);
        }
        item->setExpanded(true);
    }
    for (int i = 0; i < Count(kReportBlockCommand); ++i) {
        const int block = First(kReportBlockCommand) + i;
        if (!listed.count(block)) m_tree->addTopLevelItem(makeItem(kReportBlockCommand, block));
    }
    m_bBuilding = false;
    // 5. The remembered component's item (under the remembered report), else the first.
    QTreeWidgetItem* found = nullptr;
    QTreeWidgetItem* firstMatch = nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (ReferenceOf(*it) != select || select <= 0) continue;
        if (!firstMatch) firstMatch = *it;
        if (ReferenceOf((*it)->parent()) == selectParent) {
            found = *it;
            break;
        }
    }
    if (!found) found = firstMatch;
    if (!found && m_tree->topLevelItemCount() > 0) found = m_tree->topLevelItem(0);
    if (found) {
        if (m_tree->currentItem() == found)
            OnSelectionChanged();
        else
            m_tree->setCurrentItem(found);
    }
    if (found && m_nCommand != 0) {
        // 6. New reports need a block to list.
        m_newReport->setEnabled(Count(kReportBlockCommand) > 0);
        m_delete->setEnabled(true);
        OnActiveObjectChanged();
    } else if (Count(kHourlyReportCommand) == 0 && Count(kReportBlockCommand) == 0) {
        // 7. Nothing to show.
        m_nCommand = 0;
        m_newReport->setEnabled(false);
        m_delete->setEnabled(false);
        DestroyPane();
        update();
        m_newBlock->setFocus();
    }
    QApplication::restoreOverrideCursor();
}

void CDlgHourlyReportBlock::OnSelectionChanged() {
    if (m_bBuilding) return;
    const int reference = ReferenceOf(m_tree->currentItem());
    const int command = reference > 0 ? VetraExpGetCommandFromReference(reference) : 0;
    if (command != kHourlyReportCommand && command != kReportBlockCommand) return;
    m_nCommand = command;
    SetActiveVetraReference(reference, 0);
    util::SetActiveDataObject(1, command, reference, screens::Services().topLevelFrame(this), 2);
    OnActiveObjectChanged();
}

void CDlgHourlyReportBlock::OnActiveObjectChanged() {
    if (m_nCommand != kHourlyReportCommand && m_nCommand != kReportBlockCommand) return;
    const int component = GetActiveVetraReference(m_nCommand);
    if (component == m_nShown && m_nameEdit && m_nPaneCommand == m_nCommand) return;
    if (m_nameEdit && m_nPaneCommand != m_nCommand) DestroyPane();
    m_nShown = component;
    if (m_nameEdit) {
        RefreshPane();
    } else {
        m_delete->setText(QString::fromStdString(UI(26, m_nCommand == kHourlyReportCommand ? 4 : 5)));
        CreatePane();
    }
    update();
}

void CDlgHourlyReportBlock::CreatePane() {
    const int left = X(kTreeRight + 160);
    const int right = width() - X(15);
    m_nPaneCommand = m_nCommand;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QString::number(m_nCommand == kHourlyReportCommand ? ID_REPORT_NAME : ID_BLOCK_NAME));
    m_nameEdit->setGeometry(left, Y(20), right - left, Y(23));
    connect(m_nameEdit, &QLineEdit::editingFinished, this, [this] { RenameShown(m_nameEdit->text().toStdString()); });
    m_nameEdit->show();
    if (m_nCommand == kHourlyReportCommand) {
        m_blockList = new QListWidget(this);
        m_blockList->setObjectName(QString::number(ID_BLOCK_LIST));
        m_blockList->setGeometry(left, Y(131), right - left, Y(400 - 131));
        connect(m_blockList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (!m_bFillingList) ToggleHourlyReportBlock(item);
        });
        m_blockList->show();
    }
    RefreshPane();
}

void CDlgHourlyReportBlock::DestroyPane() {
    delete m_nameEdit;
    m_nameEdit = nullptr;
    delete m_blockList;
    m_blockList = nullptr;
    m_nPaneCommand = 0;
}

void CDlgHourlyReportBlock::RefreshPane() {
    if (!m_nameEdit) return;
    std::string name;
    GetComponentNameOrType(m_nCommand, m_nShown, true, name);
    m_nameEdit->setText(QString::fromStdString(name));
    if (m_blockList) FillHourlyReportBlockList();
}

void CDlgHourlyReportBlock::FillHourlyReportBlockList() {
    if (!m_blockList) return;
    m_bFillingList = true;
    m_blockList->clear();
    const int report = GetActiveVetraReference(kHourlyReportCommand);
    std::set<int> listed;
    std::string name;
    for (int block : ListedBlocks(report)) {
        if (!GetComponentNameOrType(kReportBlockCommand, block, true, name)) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(" " + name), m_blockList);
        item->setData(Qt::UserRole, VetraExpGetSymbolIndexOfReference(block));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        listed.insert(block);
    }
    bool separated = m_blockList->count() == 0;
    for (int i = 0; i < Count(kReportBlockCommand); ++i) {
        const int block = First(kReportBlockCommand) + i;
        if (listed.count(block) || !GetComponentNameOrType(kReportBlockCommand, block, true, name)) continue;
        if (!separated) {
            auto* line = new QListWidgetItem(QString::fromLatin1(kSeparator), m_blockList);
            line->setData(Qt::UserRole, 0);
            line->setFlags(Qt::NoItemFlags);
            separated = true;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(" " + name), m_blockList);
        item->setData(Qt::UserRole, VetraExpGetSymbolIndexOfReference(block));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_bFillingList = false;
}

void CDlgHourlyReportBlock::ToggleHourlyReportBlock(QListWidgetItem* item) {
    const int symbol = item ? item->data(Qt::UserRole).toInt() : 0;
    if (!item || symbol == 0 || item->checkState() == Qt::PartiallyChecked) return;
    cindrel::Model* m = cindrel::CurrentModel();
    const int report = GetActiveVetraReference(kHourlyReportCommand);
    const int kw = ReportBlockKeyword();
    if (!m || report <= 0 || kw <= 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = m->ListCount(report, kw);
    if (item->checkState() == Qt::Checked) {
        if (n < m->ListCapacity(report, kw) && m->SetSymbol(report, kw, n, symbol) > 0) {
            DataModified();
        } else {
            platform::MessageBox(UI(10, 115), shell::g_strEditionTitle, platform::MB_OK);
            FillHourlyReportBlockList();
        }
    } else {
        int at = -1;
        for (int e = 0; e < n && at < 0; ++e)
            if (m->Get(report, kw, e).word == symbol) at = e;
        if (at >= 0) {
            for (int e = at; e + 1 < n; ++e) m->SetSymbol(report, kw, e, m->Get(report, kw, e + 1).word);
            m->SetListCount(report, kw, n - 1);
            DataModified();
        }
    }
    QApplication::restoreOverrideCursor();
    FillTree(true);
}

void CDlgHourlyReportBlock::RenameShown(const std::string& name) {
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m || m_nShown <= 0) return;
    std::string current;
    GetComponentNameOrType(m_nCommand, m_nShown, true, current);
    if (name == current) return;
    if (name.empty() || !m->RenameComponent(m_nShown, name)) {
        // A name taken by another component (or none) is not stored.
        QApplication::beep();
        RefreshPane();
        return;
    }
    DataModified();
    FillTree(true);
}

void CDlgHourlyReportBlock::CreateOf(int command) {
    screens::ScreenServices& s = screens::Services();
    const int reference = s.createComponent ? s.createComponent(command, this, 0) : 0;
    if (reference <= 0) return;
    SetActiveVetraReference(reference, 0);
    m_nCommand = command;
    m_bHourly = command == kHourlyReportCommand;
    DataModified();
    FillTree(false);
}

void CDlgHourlyReportBlock::OnDelete() {
    if (m_nCommand == 0) return;
    const int reference = GetActiveVetraReference(m_nCommand);
    if (reference > 0) Extora_DeleteComponent(m_nCommand, reference);
    DataModified();
    if (Count(m_nCommand) == 0) {
        const int other = m_nCommand == kHourlyReportCommand ? kReportBlockCommand : kHourlyReportCommand;
        m_nCommand = Count(other) > 0 ? other : kHourlyReportCommand;
    }
    m_bHourly = m_nCommand == kHourlyReportCommand;
    DestroyPane();
    m_nShown = 0;
    FillTree(false);
}

void CDlgHourlyReportBlock::DataModified() {
    if (QObject* frame = screens::Services().topLevelFrame ? screens::Services().topLevelFrame(this) : nullptr)
        util::PostZqMessage(frame, util::WM_ZQ_DATAMODIFIED, 0, 0);
}

bool CDlgHourlyReportBlock::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            OnActiveObjectChanged();
            m->setAnswer(1);
            return true;
        }
    }
    return QDialog::event(e);
}

void CDlgHourlyReportBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) p.setFont(*font);
    const int lineX = X(kTreeRight + 15);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(lineX, Y(15), lineX, height() - Y(15));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(lineX + 1, Y(15), lineX + 1, height() - Y(15));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(X(15), Y(15) + p.fontMetrics().ascent() - Y(8), QString::fromStdString(UI(26, 1)));
    if (!m_nameEdit) return;
    const int labels = m_nPaneCommand == kHourlyReportCommand ? 6 : 10;
    const int x = X(kTreeRight + 35);
    // The name, then the report blocks of an hourly report.
    p.drawText(x, Y(25) + p.fontMetrics().ascent(), QString::fromStdString(UI(26, labels)));
    if (m_blockList) p.drawText(x, Y(115) + p.fontMetrics().ascent(), QString::fromStdString(UI(26, labels + 3)));
}

}  // namespace views
