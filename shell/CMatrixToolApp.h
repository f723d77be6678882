#pragma once

#include "kit/CommandTarget.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <span>

class CMainFrame;
class QPrinter;
class CTestDoc;
namespace kit {
class StatusBar;
}

// The application: starts the program (document, main frame, status bar layout, the serial
// port with its default settings) and answers the commands that belong to the whole program.
// It runs inside an existing QApplication and keeps no settings anywhere.
class CMatrixToolApp : public QObject, public CommandMap<CMatrixToolApp> {
    Q_OBJECT
public:
    // How the main window ends up after its creation, where it is first shown maximised.
    enum class ShowCommand { Normal, Maximized };

    explicit CMatrixToolApp(ShowCommand show = ShowCommand::Normal);
    ~CMatrixToolApp() override;

    static std::span<const CommandEntry<CMatrixToolApp>> commandTable();

    // `arguments` are the command line's arguments after the program name: nothing, or the
    // name of a file to open into the document. False ends the program.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* mainFrame() const { return m_frame.get(); }
    CTestDoc* document() const { return m_document.get(); }

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Opens `path` into the document (after the save question); false when it could not.
    bool OpenDocumentFile(const QString& path);

    // The status bar's pane edges at start for a bar `width` pixels wide, with the port
    // state pane `portPaneWidth` wide: the panes right of it keep their fixed edges and pane 0
    // gives up what the port pane needs beyond its usual 200 pixels.
    static QList<int> statusPartsFor(int width, int portPaneWidth = 200);
    // The width the port state pane of `status` needs for its longest text, 200 at least.
    static int portPaneWidth(const kit::StatusBar& status);

private:
    bool CreateFrame();

    ShowCommand m_show;
    std::unique_ptr<CTestDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<QPrinter> m_printer;
};
