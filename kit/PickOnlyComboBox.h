#pragma once

#include <QComboBox>

namespace kit {

// An editable drop-down box whose text field only shows the choice: typing into it never
// chooses anything, only picking an item from the list (or with the arrow keys) does, and
// that is reported by picked(). Qt would otherwise select the item spelled like the typed
// text when Enter is pressed or the field is left, and report it as if the user had picked
// it; text matching no item would stay in the field beside a choice it does not name. The
// field therefore takes no typing at all and always shows the item in force.
class PickOnlyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PickOnlyComboBox(QWidget* parent = nullptr);

signals:
    void picked(int index);

private:
    class Field;
    Field* m_field;
    int m_shownIndex = -1;
};

} // namespace kit
