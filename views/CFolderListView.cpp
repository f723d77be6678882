#include "views/CFolderListView.h"

CFolderListView::CFolderListView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

std::span<const CommandEntry<CFolderListView>> CFolderListView::commandTable()
{
    static const CommandEntry<CFolderListView> table[] = {
        {32814, &CFolderListView::FormatDataText},
    };
    return table;
}

void CFolderListView::FormatDataText()
{
}

void CFolderListView::SetTextByProgram(const QString& text)
{
    setPlainText(text);
}
