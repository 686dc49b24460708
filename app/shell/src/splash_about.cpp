/*
 * Shows the program's start-up picture and its About dialog, both fed with bitmaps compiled in as
 * Qt resources. The splash closes on a timeout, click or key press, whichever comes first, and
 * then deletes itself. The dialog switches between a picture, scrolling credits and the licence
 * text. The credits are driven by a timer: each tick moves an off-screen image up one pixel and
 * draws the current line a pixel higher, and an event filter copies that image to the panel.
 * Choosing the credits page restarts them, and choosing another page stops the timer.
 */
#include "shell/splash_about.h"

#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/versions.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stands outside shell.
static void InitProgramBitmaps() { Q_INIT_RESOURCE(termova_bitmaps); }

namespace shell {

// Set by CZqSplashWnd::Create, and cleared when the bitmap is missing or the window is destroyed.
int g_bSplashShowing = 0;

namespace {

// The static local runs the registration on the first call only; the comma expression just gives
// it a value to store.
void EnsureBitmaps() {
    static const bool done = (InitProgramBitmaps(), true);
    (void)done;
}

QString UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return QString::fromUtf8(s ? s : "");
}

// Multiplies before dividing, so the fraction is lost only once: with a base height of 20 and a
// reference of 16, 15 gives 300 / 16 = 18. A base height of 0 or less leaves n unscaled.
int Scaled(int n) {
    const util::LayoutMetrics& m = util::GetLayoutMetrics();
    return m.BaseFontHeight > 0 ? n * m.BaseFontHeight / util::LayoutMetrics::ReferenceFontHeight : n;
}

}  // namespace

QPixmap LoadProgramBitmap(int id) { return LoadProgramBitmap(std::to_string(id)); }

// Maps a name to a resource path, so "367" becomes :/bitmaps/367.png. An unknown name gives a null
// pixmap, which Create and Tick test for.
QPixmap LoadProgramBitmap(const std::string& name) {
    EnsureBitmaps();
    return QPixmap(QStringLiteral(":/bitmaps/") + QString::fromStdString(name) + QStringLiteral(".png"));
}

// ---- Splash -----------------------------------------------------------------

CZqSplashWnd::CZqSplashWnd(int bitmapId, int displayMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmapId(bitmapId), m_displayMs(displayMs) {
    // Closing deletes the object, so it has to be allocated with new and not used after Finish.
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CZqSplashWnd::Finish);
}

CZqSplashWnd::~CZqSplashWnd() { g_bSplashShowing = 0; }

// On failure the window was never shown or closed, so WA_DeleteOnClose does not apply and the
// object remains for the caller to delete.
bool CZqSplashWnd::Create() {
    g_bSplashShowing = 1;
    m_bitmap = LoadProgramBitmap(m_bitmapId);
    if (m_bitmap.isNull()) {
        g_bSplashShowing = 0;
        return false;
    }
    // The size has to be set before the move, which centres the window by its own rectangle.
    setFixedSize(m_bitmap.size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    update();
    m_timer.start(m_displayMs);
    return true;
}

void CZqSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}

void CZqSplashWnd::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Finish();
}

void CZqSplashWnd::keyPressEvent(QKeyEvent* event) {
    event->accept();
    Finish();
}

void CZqSplashWnd::Finish() {
    // Stopped first so that the timeout cannot call Finish again after a click or key press.
    m_timer.stop();
    close();
}

// ---- About ------------------------------------------------------------------

const char* const g_astrCredits[] = {
    "Termova\n",
    "Building energy design and simulation\t",
    "",
    "\"367\"\b",
    "",
    "Program design and development\r",
    "The Termova development team",
    "",
    "Simulation engine\r",
    "Loads, systems, plant and economics",
    "",
    "User interface\r",
    "Screens, project tree and reports",
    "",
    "Testing and data\r",
    "Weather, libraries and rulesets",
    "",
    "Thank you for using Termova\t",
    "",
    "",
    "END",
};

namespace {

const char* const kLicenseText =
    "<h3>Termova licence agreement</h3>"
    "<p>This program and its data files are licensed, not sold. You may install and run the program on "
    "the computers you use for your own building energy design and analysis work, and make copies for "
    "backup.</p>"
    "<p>You may not sell, rent or distribute the program or its data files, nor remove the notices they "
    "carry.</p>"
    "<p>Simulation results are estimates that depend on the input you give and on the assumptions built "
    "into the program. Check them with professional judgement before you rely on them. The program is "
    "provided as it is, without warranty of any kind; its authors are not liable for any damage arising "
    "from its use.</p>";

struct CreditStyle {
    const char* family;
    bool bold;
    int height;
    QColor color;
};

// The last character of a credit line selects its style; a line without a marker ends in ordinary
// text and gets the default.
CreditStyle StyleOf(char last) {
    switch (last) {
    case '\t': return {"Arial", true, 17, QColor(0, 255, 255)};
    case '\n': return {"Arial", true, 21, QColor(255, 0, 0)};
    case '\r': return {"Arial", true, 19, QColor(255, 255, 0)};
    default: return {"Arial", false, 15, QColor(255, 255, 255)};
    }
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(UIText(3, 0) + QString::fromStdString(g_strEditionTitle));
    std::string version;
    BuildAboutVersionText(version);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadProgramBitmap(128));
    left->addWidget(icon);
    m_version = new QLabel(QString::fromStdString(version), this);
    m_version->setObjectName(QStringLiteral("version"));
    left->addWidget(m_version);
    left->addWidget(new QLabel(UIText(3, 5), this));
    auto link = [this](const std::string& url) {
        auto* l = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromStdString(url).toHtmlEscaped()),
                             this);
        l->setOpenExternalLinks(true);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        return l;
    };
    left->addWidget(link(g_strProductHomePage));
    if (!g_strEditionWebSite.empty()) left->addWidget(link(g_strEditionWebSite));
    left->addStretch();
    layout->addLayout(left);

    auto* stack = new QStackedWidget(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(LoadProgramBitmap(367));
    // The page constants index m_panels, and the panels join the stack in that order, so a page
    // number is also its stack index.
    m_panels[kAboutPage] = picture;
    m_creditsArea = new QWidget(this);
    m_creditsArea->setFixedSize(300, 180);
    m_creditsArea->installEventFilter(this);
    m_panels[kCreditsPage] = m_creditsArea;
    m_license = new QTextBrowser(this);
    m_license->setReadOnly(true);
    m_license->setHtml(QString::fromUtf8(kLicenseText));
    m_license->setMinimumSize(300, 180);
    m_panels[kLicensePage] = m_license;
    for (QWidget* panel : m_panels) stack->addWidget(panel);
    layout->addWidget(stack);

    auto* buttons = new QVBoxLayout;
    m_done = new QPushButton(UIText(3, 1), this);
    connect(m_done, &QPushButton::clicked, this, [this] {
        m_timer.stop();
        accept();
    });
    buttons->addWidget(m_done);
    // Page button i takes its label from string 2 + i of group 3, that is 2 to 4.
    for (int i = 0; i < 3; ++i) {
        m_pageButtons[i] = new QPushButton(UIText(3, 2 + i), this);
        connect(m_pageButtons[i], &QPushButton::clicked, this, [this, i] { SelectPage(i); });
        buttons->addWidget(m_pageButtons[i]);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    m_stack_ = stack;

    m_lineHeight = Scaled(15);
    m_canvas = QImage(m_creditsArea->size(), QImage::Format_RGB32);
    m_canvas.fill(Qt::black);
    // One pixel every 40 ms is 25 pixels a second, so an unscaled 15-pixel line takes 0.6 s.
    m_timer.setInterval(40);
    connect(&m_timer, &QTimer::timeout, this, &CAboutDlg::Tick);
    // Comes last because it uses the buttons, the stack and the canvas made above.
    SelectPage(kAboutPage);
}

CAboutDlg::~CAboutDlg() { m_timer.stop(); }

QString CAboutDlg::VersionText() const { return m_version->text(); }

// Ignores pages outside 0 to 2. The button of the current page is disabled, so the focus moves to
// the Done button.
void CAboutDlg::SelectPage(int page) {
    if (page < 0 || page > 2) return;
    m_page = page;
    for (int i = 0; i < 3; ++i) {
        m_pageButtons[i]->setEnabled(i != page);
        m_pageButtons[i]->setDefault(false);
    }
    m_stack_->setCurrentIndex(page);
    if (page == kCreditsPage) {
        m_creditIndex = 0;
        m_ticks = 0;
        m_pictureLine = false;
        m_canvas.fill(Qt::black);
        m_currentLine = m_credits[0];
        m_timer.start();
    } else {
        m_timer.stop();
    }
    m_done->setDefault(true);
    m_done->setFocus();
}

// The list has to end with "END", since nothing else stops the index.
void CAboutDlg::NextCreditLine() {
    ++m_creditIndex;
    if (std::string(m_credits[m_creditIndex]) == "END") m_creditIndex = 0;  // wrap without a pause
    m_currentLine = m_credits[m_creditIndex];
    m_ticks = 0;
    m_pictureLine = false;
    m_picture = QPixmap();
}

void CAboutDlg::Tick() {
    // A picture line runs until its whole height has scrolled in; a text line
    // for one line height.
    const int lineTicks = m_pictureLine ? m_picture.height() : m_lineHeight;
    // With a height of 15, ticks 1 to 15 draw the line and the sixteenth call moves to the next.
    if (m_ticks >= lineTicks) NextCreditLine();
    // A trailing \b marks a picture, loaded once on the line's first tick. The marker and the
    // quotes are stripped, so "367"\b loads 367.
    if (m_ticks == 0 && !m_currentLine.empty() && m_currentLine.back() == '\b') {
        const std::string quoted = m_currentLine.substr(0, m_currentLine.size() - 1);
        const std::string name =
            quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"' ? quoted.substr(1, quoted.size() - 2)
                                                                                 : quoted;
        m_picture = LoadProgramBitmap(name);
        if (m_picture.isNull()) {
            // Stopped before the message, so the ticks do not repeat it.
            m_timer.stop();
            platform::MessageBox("Could not find bitmap resource \"" + name +
                                     "\". Be sure to assign the bitmap a QUOTED resource name",
                                 std::string(), platform::MB_OK);
            return;
        }
        m_pictureLine = true;
    }
    // Counted before drawing, so m_ticks is the number of rows already in view, 1 on the first
    // pass.
    ++m_ticks;
    // Scroll up one pixel; the uncovered row starts black.
    QImage scrolled(m_canvas.size(), m_canvas.format());
    scrolled.fill(Qt::black);
    QPainter p(&scrolled);
    p.drawImage(0, -1, m_canvas);
    p.end();
    m_canvas = scrolled;
    DrawCurrentLine();
    m_creditsArea->update();
}

void CAboutDlg::DrawCurrentLine() {
    const int w = m_canvas.width();
    const int h = m_canvas.height();
    QPainter p(&m_canvas);
    if (m_pictureLine) {
        // The part of the picture that has scrolled into view, centred.
        p.fillRect(0, h - m_ticks, w, m_ticks, Qt::black);
        p.drawPixmap((w - m_picture.width()) / 2, h - m_ticks, m_picture);
        return;
    }
    if (m_currentLine.empty()) return;
    const char last = m_currentLine.back();
    const bool styled = last == '\t' || last == '\n' || last == '\r';
    const std::string text = styled ? m_currentLine.substr(0, m_currentLine.size() - 1) : m_currentLine;
    const CreditStyle style = StyleOf(last);
    QFont font(QString::fromLatin1(style.family));
    font.setPixelSize(Scaled(style.height));
    font.setBold(style.bold);
    if (!style.bold) font.setWeight(QFont::Light);
    p.setFont(font);
    p.setPen(style.color);
    // The top edge rises with m_ticks: on a canvas 180 high it is 179 at the first tick and 165 at
    // the fifteenth. What reaches below the canvas is clipped.
    const QRect band(0, h - m_ticks, w, m_lineHeight + Scaled(8));
    p.fillRect(band, Qt::black);
    p.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text));
}

// Returning true keeps the panel's own paint handling from running after the canvas is drawn.
bool CAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_creditsArea && event->type() == QEvent::Paint) {
        QPainter p(m_creditsArea);
        p.drawImage(0, 0, m_canvas);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shell
