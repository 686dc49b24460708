/*
 * Shows the platform layer's message box requests as Qt message boxes. The installed handler
 * builds the box from the request's style bits, runs it modally, and translates the clicked button
 * back to the ID code that the caller expects. Separately, it registers a substitute for the
 * design font family.
 */
#include "util/qt_support.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>

namespace util {

void RegisterFontSubstitutions() {
    const QString family = QString::fromLatin1(kDesignFontFamily);
    const QString substitute = QString::fromLatin1(kSubstituteFontFamily);
    // The test keeps repeated calls from adding the substitute again.
    if (!QFont::substitutes(family).contains(substitute, Qt::CaseInsensitive)) QFont::insertSubstitution(family, substitute);
}

namespace {

// Slots from count onwards hold NoButton and are not shown.
struct ButtonSet {
    QMessageBox::StandardButton buttons[3];
    int count;
};

// The order of the buttons matters: the default-button number in the style is an index into this
// list.
ButtonSet buttonsOf(unsigned style) {
    using B = QMessageBox;
    switch (style & platform::MB_TYPEMASK) {
    case platform::MB_OKCANCEL:
        return {{B::Ok, B::Cancel, B::NoButton}, 2};
    case platform::MB_ABORTRETRYIGNORE:
        return {{B::Abort, B::Retry, B::Ignore}, 3};
    case platform::MB_YESNOCANCEL:
        return {{B::Yes, B::No, B::Cancel}, 3};
    case platform::MB_YESNO:
        return {{B::Yes, B::No, B::NoButton}, 2};
    case platform::MB_RETRYCANCEL:
        return {{B::Retry, B::Cancel, B::NoButton}, 2};
    default:
        return {{B::Ok, B::NoButton, B::NoButton}, 1};
    }
}

QMessageBox::Icon iconOf(unsigned style) {
    switch (style & platform::MB_ICONMASK) {
    case platform::MB_ICONERROR:
        return QMessageBox::Critical;
    case platform::MB_ICONQUESTION:
        return QMessageBox::Question;
    case platform::MB_ICONWARNING:
        return QMessageBox::Warning;
    case platform::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> CreateQtMessageBox(const platform::MessageBoxRequest& request, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromStdString(request.caption));
    box->setText(QString::fromStdString(request.text));
    box->setIcon(iconOf(request.style));
    const ButtonSet set = buttonsOf(request.style);
    QMessageBox::StandardButtons all;
    for (int i = 0; i < set.count; ++i) all |= set.buttons[i];
    box->setStandardButtons(all);
    // The default button's number sits from bit 8 upwards: 0x100 gives 1, which for MB_YESNO is
    // No. A number past the last button falls back to the first.
    int def = static_cast<int>((request.style & platform::MB_DEFMASK) >> 8);
    if (def >= set.count) def = 0;
    box->setDefaultButton(set.buttons[def]);
    return box;
}

int QtMessageBoxAnswer(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return platform::IDOK;
    case QMessageBox::Abort:
        return platform::IDABORT;
    case QMessageBox::Retry:
        return platform::IDRETRY;
    case QMessageBox::Ignore:
        return platform::IDIGNORE;
    case QMessageBox::Yes:
        return platform::IDYES;
    case QMessageBox::No:
        return platform::IDNO;
    // NoButton also ends here, so a box closed without a choice answers as cancelled.
    default:
        return platform::IDCANCEL;
    }
}

// The handler keeps the parent pointer, so that widget must outlive the handler's use. With a null
// parent the active window is looked up afresh for each request.
void InstallQtMessageBoxHandler(QWidget* parent) {
    platform::SetMessageBoxHandler([parent](const platform::MessageBoxRequest& request) {
        QWidget* owner = parent ? parent : QApplication::activeWindow();
        std::unique_ptr<QMessageBox> box = CreateQtMessageBox(request, owner);
        box->exec();
        const auto clicked = box->standardButton(box->clickedButton());
        // A box with only OK closed by Escape or its frame still answers OK.
        if (clicked == QMessageBox::NoButton && (request.style & platform::MB_TYPEMASK) == platform::MB_OK)
            return static_cast<int>(platform::IDOK);
        return QtMessageBoxAnswer(clicked);
    });
}

}  // namespace util
