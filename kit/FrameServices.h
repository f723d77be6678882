#pragma once

#include <QString>

class QWidget;

// What panes and dialogs may ask of the main frame. Panes never call each other: they ask
// the frame, synchronously, and the frame finds the other panes by their fixed places.
class FrameServices {
public:
    virtual ~FrameServices() = default;

    // The refresh relay: REFRESH_REGENERATE has the text pane generate again from the
    // workspace's source (its text, or the picture last converted), any other code formats
    // the data pane again. Always answers 1.
    virtual int refreshDotData(int code) = 0;
    // Text of status bar pane `pane` (0 prompts and hints, 1 the port state).
    virtual void setStatusPaneText(int pane, const QString& text) = 0;
    // The frame's message text (shown in status pane 0), e.g. a zoom tool's prompt.
    virtual void setMessageText(const QString& text) = 0;
    // A notice in status pane 0 that stays until the next command (mouse-move hints do not
    // replace it).
    virtual void showNotice(const QString& text) = 0;
    // Hides or shows the data pane; returns the new shown state.
    virtual bool toggleDataPane() = 0;
    // Redraws every view of the document except `sender`.
    virtual void updateAllViews(QWidget* sender) = 0;
    // Re-select the tool bar's port and baud boxes after the settings dialog changed them.
    virtual void syncPortCombo() = 0;
    virtual void syncBaudCombo() = 0;
    // The user edited a pane's text: the document counts as modified (save question on close).
    virtual void setDocumentModified() = 0;

    // The frame that holds `w` (walking up its parents), else the program's main frame,
    // else null (a pane used on its own, e.g. by the command line or a test).
    static FrameServices* of(const QWidget* w);
    // The program's main frame registers itself here for the whole run.
    static void setMain(FrameServices* frame);
    static FrameServices* main();
};

// A frame that accepts every request and does nothing with it: the base of the stand-in
// frames that tests and benchmarks put around a pane or a dialog, which override only the
// requests they watch.
class FrameServicesStub : public FrameServices {
public:
    int refreshDotData(int) override { return 1; }
    void setStatusPaneText(int, const QString&) override {}
    void setMessageText(const QString&) override {}
    void showNotice(const QString&) override {}
    bool toggleDataPane() override { return true; }
    void updateAllViews(QWidget*) override {}
    void syncPortCombo() override {}
    void syncBaudCombo() override {}
    void setDocumentModified() override {}
};
