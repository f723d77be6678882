#pragma once

#include "kit/MessageBox.h"
#include "res/Resources.h"
#include "shell/CMainFrame.h"
#include "shell/CMatrixToolApp.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A started program: application, document and main frame, working in a temporary
// directory (generation writes its files into the current directory), with every message
// box recorded instead of shown.
struct StartedProgram {
    QTemporaryDir dir;
    QString oldDir = QDir::currentPath();
    QList<kit::MessageRecord> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::unique_ptr<CMatrixToolApp> app;

    explicit StartedProgram(const QStringList& arguments = {})
    {
        korvaneInitResources();
        QDir::setCurrent(dir.path());
        kit::setMessageInterceptor([this](const kit::MessageRecord& m) {
            messages.append(m);
            return answer;
        });
        app = std::make_unique<CMatrixToolApp>();
        started = app->InitInstance(arguments);
    }
    ~StartedProgram()
    {
        app.reset();
        kit::setMessageInterceptor({});
        QDir::setCurrent(oldDir);
    }
    CMainFrame* frame() const { return app->mainFrame(); }

    bool started = false;
};

// Starts a fresh program into `program` (ending the one before) and returns its frame, or
// null when the start failed.
inline CMainFrame* restartProgram(std::unique_ptr<StartedProgram>& program)
{
    program.reset();
    program = std::make_unique<StartedProgram>();
    return program->started ? program->frame() : nullptr;
}
