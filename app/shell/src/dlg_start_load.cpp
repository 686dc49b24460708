/*
 * Lets the user pick how a session starts: a recent project, another file, a wizard, measure or
 * weather processing, or a blank project. The pick travels as one number, m_nChoice: zero or more
 * is an index into g_pRecentFileList, -1 selects a file, -2 the wizard, -3 blank, -4 measures, -5
 * weather, and -10 means exit. The constructor lays out the controls, closes the gaps of
 * switched-off options and fills the recent list before it sets the first choice. SetChoice keeps
 * the number and the radio buttons in step, and OnOK turns the choice into its final value, asking
 * a second dialog which of two wizards to run.
 */
#include "shell/dlg_start_load.h"

#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/versions.h"
#include "shell/zq2_app.h"
#include "util/button_action.h"
#include "util/combo_helpers.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "platform/zq_text_file.h"

#include <QComboBox>

#include <algorithm>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <filesystem>
#include <unistd.h>

namespace shell {

namespace {

QString UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return QString::fromUtf8(s ? s : "");
}

}  // namespace

CDlgWizardChoice::CDlgWizardChoice(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Which Wizard?"));
    // Measures in dialog units of the shared font: x 65, width 275, height
    // 46; the schematic-design button at y 18, the design-development button
    // at y 148, each description below its button.
    const QFont* font = util::GetSharedFont(1);
    const QFontMetrics fm(font ? *font : this->font());
    // A dialog unit is a quarter of the average character width across and an eighth of the font
    // height down. With a font 8 wide and 16 high, hx(65) is 130 pixels and vy(46) is 92. The
    // lower bound of 1 keeps the sizes from collapsing to zero.
    const int bx = std::max(1, fm.averageCharWidth()), by = std::max(1, fm.height());
    auto hx = [bx](int units) { return units * bx / 4; };
    auto vy = [by](int units) { return units * by / 8; };
    auto text = [](int group, int index) {
        const char* t = util::GetUIString(group, index);
        return std::string(t ? t : "");
    };
    // Each description starts 4 units below its button: 18 + 46 = 64 against 68, and 148 + 46 =
    // 194 against 198.
    auto describe = [&](int id, int index, int y) {
        auto* label = new QLabel(QString::fromStdString(text(1, index)), this);
        label->setObjectName(QString::number(id));
        label->setWordWrap(true);
        if (font) label->setFont(*font);
        label->setGeometry(hx(65), vy(y), hx(275), vy(60));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };
    auto button = [&](int id, int index, int y, int bitmap, int choice) {
        auto* b = new util::CButtonAction(this);
        b->setObjectName(QString::number(id));
        b->CreateActionButton(text(1, index), 0, QRect(hx(65), vy(y), hx(275), vy(46)), this, id, text(1, index),
                              bitmap);
        // choice is captured by value because the click comes after the constructor's locals are
        // gone.
        connect(b, &QPushButton::clicked, this, [this, choice] {
            m_nWizard = choice;
            accept();
        });
    };
    button(kSchematicButton, 22, 18, 511, 0);
    describe(1225, 20, 68);
    button(kDevelopmentButton, 23, 148, 572, 1);
    describe(1224, 21, 198);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("1229"));
    if (font) help->setFont(*font);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    const int bottom = vy(270);
    help->setGeometry(hx(65), bottom, hx(60), vy(14));
    cancel->setGeometry(hx(280), bottom, hx(60), vy(14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help: the wizard help's topic of the choice (the frame shows the
    // wizard help while its wizard switch is set).
    connect(help, &QPushButton::clicked, this, [help] {
        if (CMainFrame* f = GetMainFrame()) {
            const bool was = f->m_bWizardScreenRunning;
            f->m_bWizardScreenRunning = true;
            f->ShowHelp(kHelpContext, 1, false);
            // Restores the earlier value instead of false, so asking for help during a running
            // wizard does not switch the flag off.
            f->m_bWizardScreenRunning = was;
        }
        help->setFocus();
    });
    // 405 units are the 275 of the buttons plus the 65 of the left margin repeated on the right.
    setFixedSize(hx(405), bottom + vy(24));
}

// Shortens a path for the recent list: first relative to the current directory, then by cutting
// out the middle if it is still longer than kMaxDisplayName.
std::string CDlgStartLoad::DisplayName(const std::string& path, const std::string& currentDir) {
    namespace fs = std::filesystem;
    std::string name = path;
    if (!currentDir.empty()) {
        const fs::path rel = fs::path(path).lexically_relative(currentDir);
        // A relative form starting with ".." leads out of the current directory, and an empty one
        // means that none could be formed; both keep the full path.
        if (!rel.empty() && rel.native().rfind("..", 0) != 0) name = rel.string();
    }
    if (name.empty()) name = path;
    if (static_cast<int>(name.size()) <= kMaxDisplayName) return name;
    // Keep the file name and as much of the start as fits around "...".
    const std::string file = fs::path(name).filename().string();
    // The 4 stands for the characters of ".../". With a limit of 60 and a file name of 20, room is
    // 36, and 36 + 4 + 20 fills the limit exactly.
    const int room = kMaxDisplayName - static_cast<int>(file.size()) - 4;
    if (room <= 0) return "..." + file.substr(file.size() - static_cast<std::size_t>(kMaxDisplayName - 3));
    return name.substr(0, static_cast<std::size_t>(room)) + ".../" + file;
}

CDlgStartLoad::CDlgStartLoad(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDlgStartLoad"));
    setWindowTitle(QStringLiteral("Startup Options"));
    // Fixed layout in dialog units of the design font.
    const int left = 12, width = 400;
    // Registers the control under its id as well as placing it. Item, the font loop and the
    // closing of gaps reach controls through m_items, so one that bypasses this helper is left out
    // of them.
    auto place = [this](int id, QWidget* w, int x, int y, int wd, int ht) {
        w->setGeometry(x, y, wd, ht);
        w->setObjectName(QString::number(id));
        m_items[id] = w;
    };
    auto radio = [&](int id, int textIndex, int y, int choice) {
        auto* r = new QRadioButton(UIText(1, textIndex), this);
        place(id, r, left, y, width, 22);
        // Uses clicked, which setChecked does not emit, so SetChoice can check a button without
        // being called again.
        connect(r, &QRadioButton::clicked, this, [this, choice] { SetChoice(choice); });
        return r;
    };
    place(kVersion, new QLabel(this), left, 8, width, 20);
    m_items[kVersion]->hide();
    // The 0 just means "recent"; OnOK replaces it with the index of the chosen file.
    radio(kRecentRadio, 1, 34, 0);
    m_combo = new QComboBox(this);
    place(kRecentCombo, m_combo, left + 20, 58, width - 20, 24);
    radio(kSelectRadio, 2, 90, -1);
    radio(kWizardRadio, 3, 116, -2);
    radio(kMeasureRadio, 4, 142, -4);
    radio(kWeatherRadio, 5, 168, -5);
    radio(kBlankRadio, 6, 194, -3);
    auto* ok = new QPushButton(UIText(1, 7), this);
    place(kOK, ok, left, 230, 120, 28);
    ok->setDefault(true);
    auto* overview = new QPushButton(UIText(1, 8), this);
    place(kOverview, overview, left + 140, 230, 120, 28);
    auto* exitButton = new QPushButton(UIText(1, 9), this);
    place(kExit, exitButton, left + 280, 230, 120, 28);
    setFixedSize(left * 2 + width, 270);
    connect(ok, &QPushButton::clicked, this, &CDlgStartLoad::OnOK);
    connect(exitButton, &QPushButton::clicked, this, &CDlgStartLoad::OnExit);
    connect(overview, &QPushButton::clicked, this, [this] {
        if (parentWidget()) util::PostZqMessage(parentWidget(), util::WM_ZQ_SHOWHELP, 2, 0);
    });

    // Options whose preference is off are hidden and the controls below them
    // move up.
    const bool allOn = g_bEnableWizards && g_bAllowBlankSlate && g_bEnableDEERProcessing && g_bEnableSkyWthrGen;
    if (!allOn) {
        // The order must run from top to bottom, because shift grows with each hidden option and
        // applies to what comes after it.
        const int order[] = {kWizardRadio, kMeasureRadio, kWeatherRadio, kBlankRadio, kOK, kOverview, kExit};
        const std::map<int, int> enabled = {{kWizardRadio, g_bEnableWizards},
                                            {kMeasureRadio, g_bEnableDEERProcessing},
                                            {kWeatherRadio, g_bEnableSkyWthrGen},
                                            {kBlankRadio, g_bAllowBlankSlate}};
        // The spacing of two neighbouring options, 142 - 116 = 26. With wizards and weather off,
        // the measure option moves from 142 to 116, the blank one from 194 to 142, the buttons
        // from 230 to 178, and the height drops from 270 to 218.
        const int gap = Item(kMeasureRadio)->y() - Item(kWizardRadio)->y();
        if (gap > 0 && gap < 100) {
            int shift = 0;
            for (int id : order) {
                QWidget* w = Item(id);
                const auto e = enabled.find(id);
                if (e != enabled.end() && !e->second) {
                    w->hide();
                    w->setEnabled(false);
                    shift += gap;
                    continue;
                }
                w->move(w->x(), w->y() - shift);
            }
            setFixedSize(width + left * 2, height() - shift);
            if (QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->geometry().center() - rect().center());
        }
    }

    // Recent projects that still exist.
    if (g_pRecentFileList) {
        char cwd[4096] = {};
        // If getcwd fails the string is empty, and DisplayName then skips the relative form.
        const std::string current = ::getcwd(cwd, sizeof cwd) ? cwd : "";
        for (std::size_t i = 0; i < g_pRecentFileList->size(); ++i) {
            const std::string& file = (*g_pRecentFileList)[i];
            if (file.empty() || !util::FileExists(file)) continue;
            // The item carries its index in the full list, since skipped files make rows and
            // indexes differ: if files 0 and 1 are gone, row 0 holds 2.
            m_combo->addItem(QString::fromStdString(DisplayName(file, current)), static_cast<int>(i));
        }
    }
    if (m_combo->count() == 0) {
        m_combo->setEnabled(false);
        Item(kRecentRadio)->setEnabled(false);
    } else {
        m_combo->setCurrentIndex(0);
        util::AdjustComboDropWidth(m_combo, 0);
    }
    // Connected after the list is filled, as adding the first item changes the current index too.
    // Picking a file while another option is active switches to the recent option.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        if (m_nChoice < 0) SetChoice(0);
    });

    // The fonts must be set before the buttons are fitted below, since their size hints depend on
    // the font.
    if (const QFont* font = util::GetSharedFont(1))
        for (auto& [id, w] : m_items) w->setFont(*font);
    if (!g_strEditionTitle.empty()) setWindowTitle(QString::fromStdString(g_strEditionTitle) + UIText(1, 0));
    FitButtonsToTheirTexts();

    SetChoice(g_bEnableWizards ? -2 : -1);
    // Held as a replaceable function; it returns false on cancel and leaves wizard untouched.
    m_chooseWizard = [this](int& wizard) {
        CDlgWizardChoice dialog(this);
        if (dialog.exec() != QDialog::Accepted) return false;
        wizard = dialog.m_nWizard;
        return true;
    };
}

// At the initial widths the buttons stand at 12, 152 and 292, and needed is 432 - 20 + 12 = 424,
// the dialog's own width. If OK needs 150, the other two move right by 30 and the dialog grows to
// 454.
void CDlgStartLoad::FitButtonsToTheirTexts() {
    // The row of buttons, each wide enough for its text in the font it is
    // drawn with; the dialog widens when the row needs it.
    const int left = Item(kOK)->x(), gap = 20;
    int x = left;
    for (int id : {kOK, kOverview, kExit}) {
        QWidget* b = Item(id);
        b->resize(std::max(b->width(), b->sizeHint().width() + 8), b->height());
        b->move(x, b->y());
        x += b->width() + gap;
    }
    const int needed = x - gap + left;
    if (needed > width()) setFixedSize(needed, height());
}

// Gives null for an id that was never placed; callers that use the result directly pass ids placed
// in the constructor.
QWidget* CDlgStartLoad::Item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// Any negative value outside -1 to -4 checks the weather button, so only values of the options
// belong here, not the -10 of OnExit.
void CDlgStartLoad::SetChoice(int choice) {
    m_nChoice = choice;
    const int radio = choice >= 0 ? kRecentRadio
                      : choice == -1 ? kSelectRadio
                      : choice == -2 ? kWizardRadio
                      : choice == -3 ? kBlankRadio
                      : choice == -4 ? kMeasureRadio
                                     : kWeatherRadio;
    if (auto* r = qobject_cast<QRadioButton*>(Item(radio))) r->setChecked(true);
}

void CDlgStartLoad::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The version text is filled in at the first showing; later showings keep it.
    if (!m_firstPaint) return;
    std::string version;
    FormatProgramVersion(version, true, true);
    auto* label = static_cast<QLabel*>(Item(kVersion));
    label->setText(QString::fromStdString(version));
    label->show();
    m_firstPaint = false;
}

void CDlgStartLoad::OnOK() {
    // Turns the general "recent" choice into the list index stored with the selected row.
    if (m_nChoice >= 0) m_nChoice = m_combo->currentData().toInt();
    if (m_nChoice == -2) {
        int wizard = 0;
        if (!m_chooseWizard || !m_chooseWizard(wizard)) return;  // Cancel keeps this dialog open
        m_nWizardChoice = wizard;
    }
    accept();
}

void CDlgStartLoad::OnExit() {
    // -10 lies outside the values of the options, so it cannot be mistaken for one of them.
    m_nChoice = -10;
    reject();
}

}  // namespace shell
