#include "views/CPreviewPane.h"

CPreviewPane::CPreviewPane(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

std::span<const CommandEntry<CPreviewPane>> CPreviewPane::commandTable()
{
    static const CommandEntry<CPreviewPane> table[] = {
        {32803, &CPreviewPane::OnGenerate},
    };
    return table;
}

void CPreviewPane::OnGenerate()
{
}

void CPreviewPane::SetTextByProgram(const QString& text)
{
    const bool blocked = blockSignals(true);
    setPlainText(text);
    blockSignals(blocked);
}
