#pragma once

#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "core/GlyphWorkspace.h"
#include "render/LibraryBuild.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// Three glyphs of a library as its blocks hold them, drawn dot by dot.
class CGlyphSamples : public QWidget {
    Q_OBJECT
public:
    explicit CGlyphSamples(QWidget* parent = nullptr);

    struct Sample {
        char32_t character;
        QString code; // as the library's comments write it
        std::vector<std::uint8_t> block;
    };
    void setSamples(const BlockLayout& layout, std::vector<Sample> samples);
    const std::vector<Sample>& samples() const { return m_samples; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BlockLayout m_layout;
    std::vector<Sample> m_samples;
};

// "字库生成…": a whole character set to a library (PREFIX.bin, PREFIX.h and PREFIX.c or
// PREFIX.asm), with a live preview of three glyphs. The settings start from the text pane's
// font and the workspace's layout and text form; the workspace itself is never changed.
//
// Threads: "生成" runs the job (buildLibrary) on a thread of its own, which draws on every
// core; the dialog polls its progress and gets its outcome back through a queued call. "取消"
// sets the job's flag: the drawing stops within milliseconds and nothing is written.
// Closing the dialog cancels a running job and waits for it.
class CCharsetDialog : public QDialog {
    Q_OBJECT
public:
    CCharsetDialog(const QFont& paneFont, const GlyphWorkspace& settings, QWidget* parent = nullptr);
    ~CCharsetDialog() override;

    bool isRunning() const { return m_worker.joinable(); }
    // The library's font: the pane's, or the one chosen since.
    const QFont& libraryFont() const { return m_font; }
    void setLibraryFont(const QFont& font);
    // The set as the controls describe it, with the problem in the user's words when there
    // is one.
    charset::ParseResult currentSet() const;
    BlockLayout currentLayout() const;
    // What the last job did, once it has finished.
    const std::optional<LibraryOutcome>& lastOutcome() const { return m_lastOutcome; }
    // Milliseconds from "取消" to the job's end, for the last cancelled job.
    qint64 lastCancelMilliseconds() const { return m_cancelMs; }

    void OnGenerate();
    void OnCancel();
    void OnChooseFont();

    QComboBox* m_set = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_listFile = nullptr;
    QPushButton* m_listBrowse = nullptr;
    QLabel* m_fontText = nullptr;
    QPushButton* m_fontButton = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QComboBox* m_scan = nullptr;
    QCheckBox* m_reverse = nullptr;
    QCheckBox* m_invert = nullptr;
    QComboBox* m_form = nullptr;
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

signals:
    // A job ended (written, cancelled, refused or failed); lastOutcome() tells how.
    void jobFinished();

protected:
    void reject() override;

private:
    void OnSettingsChanged();
    void UpdatePreview();
    void UpdateControls();
    void OnProgressTick();
    void OnJobFinished(LibraryOutcome outcome);
    void ShowSummary(const LibraryOutcome& outcome);
    QString suggestedPrefix() const;
    void stopJob();

    QFont m_font;
    TextOptions m_textOptions;
    bool m_prefixEdited = false;
    // The parsed set for the preview, kept while its description stays the same.
    mutable std::string m_setName;
    mutable charset::ParseResult m_setCache;

    std::jthread m_worker;
    std::atomic<bool> m_cancelFlag{false};
    bool m_cancelling = false; // "取消" pressed, the job not yet ended
    std::atomic<std::size_t> m_done{0};
    std::atomic<std::size_t> m_total{0};
    QTimer m_progressTimer;
    QElapsedTimer m_cancelClock;
    qint64 m_cancelMs = -1;
    std::optional<LibraryOutcome> m_lastOutcome;
};
