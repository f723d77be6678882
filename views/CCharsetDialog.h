#pragma once

#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "core/GlyphWorkspace.h"
#include "jobs/LibraryController.h"

#include <QDialog>
#include <QFont>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

class CGlyphSamples;
class CLibraryFormRow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace jobs {
class Mailbox;
}

// "字库生成…": a whole character set to a library (PREFIX.bin, PREFIX.h and PREFIX.c or
// PREFIX.asm, compressed or not) or to a display library's font, with a live preview of three
// glyphs (a font's tight, on their baseline). The settings start from the text pane's
// font and the workspace's layout and text form; the workspace itself is never changed.
//
// The job is a LibraryController's; the dialog shows its progress and outcome and keeps no
// thread. "取消" and closing the dialog answer at once: the job stops in the background and
// writes nothing. A list file is never read on the user-interface thread: it is read in the
// background once typing pauses, and again when "生成" is pressed.
//
// Its controls carry object names ("set", "first", "last", "listFile", "scanFolder", "fontText",
// "width", "height", "scan", "reverse", "invert", "form", "output" (with "target", "compress"
// and "limit"), "folder", "prefix", "preview", "info",
// "progress", "status", "generate", "cancel", "close") for tests and accessibility tools.
class CCharsetDialog : public QDialog {
    Q_OBJECT
public:
    CCharsetDialog(const QFont& paneFont, const GlyphWorkspace& settings, QWidget* parent = nullptr);
    ~CCharsetDialog() override;

    // A job is running (or a list file being read for one).
    bool isRunning() const { return m_controller.isRunning() || m_generatePending; }
    // The library's font: the pane's, or the one chosen since.
    const QFont& libraryFont() const { return m_font; }
    void setLibraryFont(const QFont& font);

signals:
    // A job ended (written, cancelled, refused or failed) and the dialog has shown how.
    void jobFinished();

protected:
    void reject() override;

private:
    // What the set controls name: "gbk", "unicode:4E00-9FA5", "list:/path/chars.txt",
    // "scan:/path/src".
    std::string currentSetName() const;
    BlockLayout currentLayout() const;
    // The bits a pixel chosen, and the depth a display library's font is written at: the
    // chosen one where its format holds it, else the least it holds.
    unsigned chosenDepth() const;
    unsigned depthFor(FontTarget target) const;
    // A set read from files, off the window's thread: a list file or a source folder.
    static bool readsFiles(const std::string& setName);
    // The list file's or the source folder's field, for the set chosen.
    QString pathOfSet() const;
    QString readingText() const;
    // The set for the preview: parsed at once, or for a list file what the last read found
    // (nothing while it is being read).
    std::optional<charset::ParseResult> currentSet();
    QString suggestedPrefix() const;

    void OnSettingsChanged();
    void OnChooseFont();
    void OnGenerate();
    void OnCancel();
    void UpdatePreview();
    void UpdateControls();
    void ReadListFile(bool thenGenerate);
    void OnListRead(unsigned readNumber, charset::ParseResult result, bool thenGenerate);
    void StartJob(charset::Charset set);
    void OnProgress(qulonglong done, qulonglong total, LibraryPhase phase);
    void OnJobFinished(const LibraryOutcome& outcome);
    void ShowSummary(const LibraryOutcome& outcome);

    QFont m_font;
    TextOptions m_textOptions;
    bool m_prefixEdited = false;

    // The parsed set of every kind but a list, kept while its name stays the same.
    std::string m_setName;
    charset::ParseResult m_set;
    // A list file's last read: its set name and what it gave.
    std::string m_listName;
    std::optional<charset::ParseResult> m_list;
    unsigned m_listReads = 0;       // reads started; only the latest one counts
    QTimer m_listPause;             // typing paused: read the file
    bool m_generatePending = false; // "生成" waits for the list file's read

    LibraryController m_controller;
    std::shared_ptr<jobs::Mailbox> m_mailbox;

    QComboBox* m_setBox = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_listFile = nullptr;
    QPushButton* m_listBrowse = nullptr;
    QLineEdit* m_scanFolder = nullptr;
    QPushButton* m_scanBrowse = nullptr;
    QLabel* m_fontText = nullptr;
    QPushButton* m_fontButton = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QComboBox* m_scan = nullptr;
    QComboBox* m_depth = nullptr; // bits a pixel: 1, 2, 4, 8
    QCheckBox* m_reverse = nullptr;
    QCheckBox* m_invert = nullptr;
    QComboBox* m_form = nullptr;
    CLibraryFormRow* m_output = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_folderBrowse = nullptr;
    QLineEdit* m_prefix = nullptr;
    CGlyphSamples* m_preview = nullptr;
    QLabel* m_info = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
