// The content of the frame's "Results Actions" bar: one action button (1123,
// back to the project input) made on the bar's first paint.
#pragma once

#include <QWidget>

namespace results {

inline constexpr int kResultsActionButtonId = 1123;

class CResultsActionBar : public QWidget {
    Q_OBJECT
public:
    explicit CResultsActionBar(QWidget* parent = nullptr);

    // The frame enables and disables its button through this.
    Q_INVOKABLE void EnableButton(int id, bool enable);
    bool ButtonPending() const { return m_bCreateButton; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void CreateButton();

    bool m_bCreateButton = true;
};

// Enables or disables the parent's child control of the id: 1 when its state
// changed, 0 when it already was so or there is no such control.
int EnableChildControl(QWidget* parent, int controlId, bool enable);

}  // namespace results
