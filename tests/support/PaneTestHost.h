#pragma once

// A stand-in main frame for the pane tests: holds a text pane and a data pane, relays
// refresh requests the way the real frame does and records what the panes ask of it.

#include "kit/CommandIds.h"
#include "kit/FrameServices.h"
#include "views/CFolderListView.h"
#include "views/CPreviewPane.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <optional>

class PaneTestHost : public QWidget, public FrameServicesStub {
public:
    explicit PaneTestHost(QSize textPaneSize = {640, 240})
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        data = new CFolderListView(this);
        text = new CPreviewPane(this);
        text->setFixedSize(textPaneSize);
        layout->addWidget(data);
        layout->addWidget(text);
    }

    int refreshDotData(int code) override
    {
        refreshes << code;
        if (code == REFRESH_REGENERATE)
            text->OnGenerate();
        else
            data->FormatDataText();
        return 1;
    }
    void setStatusPaneText(int pane, const QString& t) override { status << QString::number(pane) + ":" + t; }
    void showNotice(const QString& t) override { notices << t; }
    bool toggleDataPane() override { return ++dataToggles % 2 == 0; }
    void updateAllViews(QWidget*) override { ++viewUpdates; }
    void setDocumentModified() override { ++modified; }

    // Files into `dir`, the text pane in `font` (if given), the window shown and exposed.
    bool prepare(const QString& dir, const std::optional<QFont>& font = std::nullopt)
    {
        text->setOutputDirectory(dir.toStdString());
        if (font)
            text->SetPaneFont(*font);
        show();
        return QTest::qWaitForWindowExposed(this);
    }

    // The state a command shows when the pane is the active one.
    template <class Pane>
    static CommandState stateOf(Pane* pane, int id)
    {
        CommandState s;
        if (!pane->onUpdateCommand(id, s))
            s.enabled = false; // nobody on the route: shown disabled
        return s;
    }

    CPreviewPane* text = nullptr;
    CFolderListView* data = nullptr;
    QList<int> refreshes;
    QStringList status;
    QStringList notices;
    int dataToggles = 0;
    int viewUpdates = 0;
    int modified = 0;
};

inline QFont unifont16()
{
    QFont f(QStringLiteral("Unifont"));
    f.setPixelSize(16);
    return f;
}
