#pragma once

#include "kit/CommandTarget.h"

#include <QPlainTextEdit>

#include <span>

// The data pane: the current character's bytes as A51 or C51 source text.
class CFolderListView : public QPlainTextEdit, public CommandMap<CFolderListView> {
    Q_OBJECT
public:
    explicit CFolderListView(QWidget* parent = nullptr);

    static std::span<const CommandEntry<CFolderListView>> commandTable();

    // Replaces the whole text with the data text of the current dots (command 32814 and
    // every refresh relay other than regenerate).
    void FormatDataText();
    // Text put in by the program itself; does not mark the document modified.
    void SetTextByProgram(const QString& text);
};
