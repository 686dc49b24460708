// Pondwick: the small dialog that names a new building-database object
// (a shell or an air-side system of the design-development navigator).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "pondwick/pondwick.h"

#define PONDWICK_QT_API __attribute__((visibility("default")))

class QLineEdit;
class QLabel;

class PONDWICK_QT_API CDlgCreateOrlimoComponent : public QDialog {
public:
    CDlgCreateOrlimoComponent(QWidget* parent, int type, const std::string& defaultName);
    QLineEdit* NameEdit() const { return m_name; }
    QLabel* Problem() const { return m_problem; }
    // The object made on OK (its index), -1 before.
    int Created() const { return m_created; }

    void accept() override;

private:
    int m_type;
    int m_created = -1;
    QLineEdit* m_name = nullptr;
    QLabel* m_problem = nullptr;
};

// Shows the name dialog for a new object of type with defaultName; on OK
// the object is created (and made current) under the current object of the
// class's first parent class. The flags, the prefix and its patterns are
// kept for the callers (the program replaces the prefixes itself). True
// when an object was made.
PONDWICK_QT_API bool BDWX_CreateOrlimoComponent(QWidget* parent, int type, const char* defaultName, int flag1,
                                                int flag2, const char* prefix,
                                                const std::vector<std::string>& patterns, int flag3, int flag4,
                                                int flag5);
