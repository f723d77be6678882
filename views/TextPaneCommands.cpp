#include "views/TextPaneCommands.h"

#include <QPrintDialog>
#include <QPrinter>

void printPaneText(QPlainTextEdit& edit)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, &edit);
    if (edit.textCursor().hasSelection())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (dialog.exec() == QDialog::Accepted)
        edit.print(&printer);
}
