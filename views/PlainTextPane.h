#pragma once

#include <QMimeData>
#include <QPlainTextEdit>

// Base of the two text panes. Qt 6.4's text control reads the first format of pasted or
// dropped data without checking that there is one, and an X clipboard that nobody owns
// hands out data with no formats at all: Ctrl+V or Shift+Insert then crashed the program.
// Such data holds nothing to insert, so it never reaches the control.
class PlainTextPane : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return carriesFormats(source) && QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (carriesFormats(source))
            QPlainTextEdit::insertFromMimeData(source);
    }

private:
    static bool carriesFormats(const QMimeData* source) { return source && !source->formats().isEmpty(); }
};
