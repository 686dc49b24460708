// The file-name edit with its browse button.
#include "util/file_edit_ctrl.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <sys/stat.h>

namespace util {

CFileEditCtrl::CFileEditCtrl(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText("...");
    m_button->setToolTip("Browse");
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &CFileEditCtrl::textChanged);
    connect(m_button, &QToolButton::clicked, this, &CFileEditCtrl::OnBrowse);
}

std::string CFileEditCtrl::Text() const { return m_edit->text().toStdString(); }

void CFileEditCtrl::SetText(const std::string& text) { m_edit->setText(QString::fromStdString(text)); }

void CFileEditCtrl::OnBrowse() {
    if (!m_browseFunction) return;
    BrowseRequest request = m_browse;
    request.initialPath = Text();
    std::string path;
    if (m_browseFunction(request, path)) SetText(path);
}

bool DDV_FileEditCtrl(CFileEditCtrl& control, bool fileMustExist) {
    const std::string text = control.Text();
    if (text.empty() || !fileMustExist) return true;
    struct stat st {};
    if (::stat(text.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    control.setFocus();
    return false;
}

}  // namespace util
