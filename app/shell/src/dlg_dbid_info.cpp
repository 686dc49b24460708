// The building-database identifier dialog.
#include "shell/dlg_dbid_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace {

// Both directions of OnTranslate test against this bound: a typed number from 1000001 up is
// translated as an identifier, and a lookup result below it counts as a failure. So 1000000 fails
// both tests and 1000001 passes both.
constexpr long kFirstPropertyId = 1000001;  // identifiers of properties are above class x 1,000,000

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

CDlgDBIDInfo::CDlgDBIDInfo(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Orlimo DBID Information");
    setObjectName("571");
    auto* grid = new QGridLayout;
    auto* dbidLabel = new QLabel("Orlimo DBID:");
    dbidEdit_ = new QLineEdit;
    dbidEdit_->setObjectName(QString::number(IDC_DBID));
    auto* compLabel = new QLabel("-or- Comp:Prop:");
    compPropEdit_ = new QLineEdit;
    compPropEdit_->setObjectName(QString::number(IDC_COMPPROP));
    result_ = new QLabel("<...>");
    result_->setObjectName(QString::number(IDC_RESULT));
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    translate_ = new QPushButton("Translate");
    translate_->setObjectName(QString::number(IDC_TRANSLATE));
    auto* done = new QPushButton("Done");
    done->setObjectName(QString::number(IDOK_DONE));
    // Enter pressed in a text field closes the dialog instead of translating, because Done is the
    // default button.
    done->setDefault(true);
    grid->addWidget(dbidLabel, 0, 0);
    grid->addWidget(dbidEdit_, 0, 1);
    grid->addWidget(compLabel, 1, 0);
    grid->addWidget(compPropEdit_, 1, 1);
    grid->addWidget(result_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(translate_);
    buttons->addWidget(done);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    connect(translate_, &QPushButton::clicked, this, [this] { OnTranslate(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    UpdateData(false);
}

// With false, copies the members into the widgets. With true, checks both fields and stores them,
// returning false after a message and with the focus on the field that failed.
bool CDlgDBIDInfo::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        result_->setText(m_strResult);
        dbidEdit_->setText(QString::number(m_nDBID));
        compPropEdit_->setText(m_strCompProp);
        return true;
    }
    bool ok = false;
    // ok becomes false for an empty field, for stray characters and for a number too large for 64
    // bits.
    const qlonglong id = dbidEdit_->text().trimmed().toLongLong(&ok);
    if (!ok) {
        platform::MessageBox("Please enter an integer.", "Orlimo DBID Information", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        dbidEdit_->setFocus();
        return false;
    }
    // The range is tested on the 64-bit value, before the cast to long below could cut it down.
    if (id < kMinDBID || id > kMaxDBID) {
        platform::MessageBox("Please enter an integer between 0 and 100000000.", "Orlimo DBID Information",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        dbidEdit_->setFocus();
        return false;
    }
    const QString text = compPropEdit_->text();
    if (text.size() > kMaxCompPropChars) {
        platform::MessageBox("Please enter no more than 60 characters.", "Orlimo DBID Information",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        compPropEdit_->setFocus();
        return false;
    }
    // Both members are set after the last check, so a rejected entry leaves the previous pair
    // intact.
    m_nDBID = static_cast<long>(id);
    m_strCompProp = text;
    return true;
}

// The identifier field wins: Comp:Prop is looked at when the number is below 1000001. The number
// must still be a valid integer then, since UpdateData checks both fields.
void CDlgDBIDInfo::OnTranslate() {
    if (!UpdateData(true)) return;
    if (m_nDBID >= kFirstPropertyId) {
        std::string text;
        ZIV_DBIDToDBCompParamString(m_nDBID, text);
        m_strResult = text.empty() ? QString("<error translating DBID>") : Latin1(text);
    } else if (!m_strCompProp.isEmpty()) {
        // The named array keeps the buffer behind constData alive during the call.
        const QByteArray bytes = m_strCompProp.toLatin1();
        const long id = ZIV_GetDatabaseID(bytes.constData(), 0);
        m_strResult = id < kFirstPropertyId ? QString("<error translating Comp:Prop>") : QString::number(id);
    } else {
        m_strResult = "<invalid input>";
    }
    // Shows the result and also rewrites the inputs from the members, so " 007" comes back as "7".
    UpdateData(false);
}
