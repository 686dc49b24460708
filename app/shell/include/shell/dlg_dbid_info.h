// The building-database identifier dialog: turns an identifier into its
// Type:Property text, or a Type:Property text into its identifier.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CDlgDBIDInfo : public QDialog {
public:
    enum { IDD = 571 };
    enum ControlId {
        IDC_RESULT = 1227,
        IDC_DBID = 1226,
        IDC_TRANSLATE = 1228,
        IDC_COMPPROP = 1229,
        IDOK_DONE = 1,
    };
    static constexpr long kMinDBID = 0;
    static constexpr long kMaxDBID = 100000000;
    static constexpr int kMaxCompPropChars = 60;

    explicit CDlgDBIDInfo(QWidget* parent = nullptr);

    // The data exchange: with save, reads the controls into the members and
    // checks them (false after the check's message); without, shows the
    // members in the controls.
    bool UpdateData(bool saveAndValidate = true);
    void OnTranslate();

    QString m_strResult;
    long m_nDBID = 0;
    QString m_strCompProp;

    QLineEdit* dbidEdit() const { return dbidEdit_; }
    QLineEdit* compPropEdit() const { return compPropEdit_; }
    QLabel* resultLabel() const { return result_; }
    QPushButton* translateButton() const { return translate_; }

private:
    QLabel* result_;
    QLineEdit* dbidEdit_;
    QLineEdit* compPropEdit_;
    QPushButton* translate_;
};
