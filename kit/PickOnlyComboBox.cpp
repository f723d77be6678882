#include "kit/PickOnlyComboBox.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace kit {

// Tells when the field itself is committing typed text (a key press or losing focus),
// as opposed to a pick from the list.
class PickOnlyComboBox::Field : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool committing() const { return m_committing; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QScopedValueRollback guard(m_committing, true);
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        const QScopedValueRollback guard(m_committing, true);
        QLineEdit::focusOutEvent(event);
    }

private:
    bool m_committing = false;
};

PickOnlyComboBox::PickOnlyComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_field = new Field(this);
    setLineEdit(m_field);
    m_field->setReadOnly(true);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_field->committing())
            m_shownIndex = index;
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_field->committing()) {
            emit picked(index);
            return;
        }
        // Typed text chose an item: put the choice in force back in the field.
        setCurrentIndex(m_shownIndex);
    });
}

} // namespace kit
