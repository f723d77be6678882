#pragma once

#include "kit/CommandTarget.h"

#include <QPlainTextEdit>

#include <span>

// The text pane: the user types the characters to convert; it owns generation, the font,
// batch export, the bitmap preview and the scan / bit order / format commands.
class CPreviewPane : public QPlainTextEdit, public CommandMap<CPreviewPane> {
    Q_OBJECT
public:
    explicit CPreviewPane(QWidget* parent = nullptr);

    static std::span<const CommandEntry<CPreviewPane>> commandTable();

    // Generation over the displayed text (command 32803 and every regenerate request).
    void OnGenerate();
    // Text put in by the program itself (clear all): raises no change notification,
    // so m_textEmpty keeps its value.
    void SetTextByProgram(const QString& text);
};
