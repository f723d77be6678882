#pragma once

#include "kit/CommandTarget.h"
#include "views/PlainTextPane.h"
#include "views/TextPaneCommands.h"


#include <span>

// The data pane: the current character's bytes as A51 or C51 source text. The user may
// select, copy and edit it; nothing reads it back, and every refresh formats it anew.
class CFolderListView : public PlainTextPane,
                        public CommandMap<CFolderListView>,
                        public TextPaneCommands<CFolderListView> {
    Q_OBJECT
public:
    explicit CFolderListView(QWidget* parent = nullptr);

    static std::span<const CommandEntry<CFolderListView>> commandTable();

    // Replaces the whole text with the data text of the current dots (command 32814 and
    // every refresh relay other than regenerate).
    void FormatDataText();
    // Text put in by the program itself; does not mark the document modified.
    void SetTextByProgram(const QString& text);

    void OnToggleDataPane();
    // Reads the pane's text back into the current character's block (command 32855).
    void OnApplyData();
    // What OnApplyData did, without message boxes: empty when applied, else the message.
    QString ApplyData(QString* note = nullptr);
    void OnFormatA51();
    void OnFormatC51();
    void OnUpdateFormatA51(CommandState& s);
    void OnUpdateFormatC51(CommandState& s);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onTextEdited();

    bool m_settingText = false;
};
