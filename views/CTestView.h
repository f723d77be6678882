#pragma once

#include "kit/CommandTarget.h"

#include <QAbstractScrollArea>

#include <span>

// The dot grid view: the current character magnified, dot editing, browsing, the
// scrolling animation and printing. (Stand-in until the zooming grid lands.)
class CTestView : public QAbstractScrollArea, public CommandMap<CTestView> {
    Q_OBJECT
public:
    explicit CTestView(QWidget* parent = nullptr);

    static std::span<const CommandEntry<CTestView>> commandTable();

    // Runs at start-up and for each new document: takes the canvas from the dot size.
    void OnInitialUpdate();

    // The scrolling animation; the shortcut bar calls these directly.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void StopMoving();
    void ResetPosition();
};
