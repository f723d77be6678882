#include "views/CPreviewPane.h"

#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"
#include "kit/MessageBox.h"
#include "views/CBitmapPreviewDialog.h"
#include "views/FixedPitchLayout.h"
#include "views/PaneCapture.h"
#include "views/TextFileImport.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

const char* const kStatusHint = QT_TRANSLATE_NOOP("CPreviewPane", "文字编辑区");

} // namespace

CPreviewPane::CPreviewPane(QWidget* parent)
    : PlainTextPane(parent)
{
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new FixedPitchLayout(doc));
    doc->setDocumentMargin(0);
    setDocument(doc);
    setFrameShape(QFrame::NoFrame);
    // Cells are cut from the left edge: the text never runs right to left, whatever the
    // application's direction.
    setLayoutDirection(Qt::LeftToRight);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The bar has nothing to scroll while lines wrap, but it is part of the pane's look;
    // generation hides it while it reads the display.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(withPaneRendering(font(), theWorkspace().m_bitsPerPixel));
    viewport()->setMouseTracking(true);
    connect(this, &QPlainTextEdit::textChanged, this, &CPreviewPane::onTextEdited);
}

std::span<const CommandEntry<CPreviewPane>> CPreviewPane::commandTable()
{
    using P = CPreviewPane;
    static const CommandEntry<P> table[] = {
        {cmd::ChooseFont, &P::OnChooseFont},
        {cmd::FontFiles, &P::OnChooseFontFiles},
        {cmd::Generate, &P::OnGenerate, &P::OnUpdateNeedsText},
        {cmd::BatchExport, &P::OnBatchExport, &P::OnUpdateNeedsSource},
        {cmd::OpenBitmap, &P::OnOpenBitmap},
        {cmd::ImportText, &P::OnImportText},
        {cmd::FormatA51, &P::OnFormatA51, &P::OnUpdateFormatA51},
        {cmd::FormatC51, &P::OnFormatC51, &P::OnUpdateFormatC51},
        {cmd::ScanHorizontal, &P::OnScanHorizontal, &P::OnUpdateScanHorizontal},
        {cmd::ScanVertical, &P::OnScanVertical, &P::OnUpdateScanVertical},
        {cmd::ScanPage, &P::OnScanPage, &P::OnUpdateScanPage},
        {cmd::ScanBand, &P::OnScanBand, &P::OnUpdateScanBand},
        {cmd::ReverseBits, &P::OnReverseBits, &P::OnUpdateReverseBits},
        {cmd::InvertDots, &P::OnInvertDots, &P::OnUpdateInvertDots},
        {cmd::CharCells, &P::OnCharCells, &P::OnUpdateCharCells},
        {cmd::EditUndo, &P::OnEditUndo, &P::OnUpdateEditUndo},
        {cmd::EditCut, &P::OnEditCut, &P::OnUpdateEditCut},
        {cmd::EditCopy, &P::OnEditCopy, &P::OnUpdateEditCopy},
        {cmd::EditPaste, &P::OnEditPaste, &P::OnUpdateEditPaste},
        {cmd::Print, &P::OnFilePrint},
    };
    return table;
}

void CPreviewPane::OnInitialUpdate()
{
    setFocus();
}

// ---- text -------------------------------------------------------------------------------

void CPreviewPane::SetTextByProgram(const QString& text)
{
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
}

void CPreviewPane::onTextEdited()
{
    if (m_settingText)
        return;
    m_changedText = toPlainText();
    GlyphWorkspace& ws = theWorkspace();
    ws.m_textEmpty = m_changedText.isEmpty();
    // What the user types is what the next regeneration reads.
    ws.m_pictureSource.reset();
}

bool CPreviewPane::ImportTextFile(const QString& path)
{
    const std::optional<QString> text = textimport::readTextFile(this, path);
    if (!text)
        return false;
    // One edit step replacing everything: the user can undo an import like any other edit,
    // and the change notification keeps m_textEmpty in step.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(*text);
    moveCursor(QTextCursor::Start);
    return true;
}

void CPreviewPane::OnImportText()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("导入文本"), QString(),
        tr("文本文件 (*.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        ImportTextFile(path);
}

// Dragged files are never inserted as their names: one .txt file is imported, other files
// are refused (the drag shows that it cannot drop). Everything else is an ordinary text drop.
void CPreviewPane::dragEnterEvent(QDragEnterEvent* event)
{
    const textimport::DraggedFiles files = textimport::draggedFiles(event->mimeData());
    if (!files.localFiles) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    if (files.textFile.isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CPreviewPane::dragMoveEvent(QDragMoveEvent* event)
{
    const textimport::DraggedFiles files = textimport::draggedFiles(event->mimeData());
    if (!files.localFiles) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    if (files.textFile.isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CPreviewPane::dropEvent(QDropEvent* event)
{
    const textimport::DraggedFiles files = textimport::draggedFiles(event->mimeData());
    if (!files.localFiles) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (files.textFile.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    ImportTextFile(files.textFile);
}

gbk::EncodeResult CPreviewPane::textAsGbk() const
{
    return gbk::fromUtf8(toPlainText().toStdString());
}

std::filesystem::path CPreviewPane::outputDirectory() const
{
    if (!m_outputDir.empty())
        return m_outputDir;
    // The current folder can be gone (deleted while the program ran in it). The files are
    // then named without a folder, so writing them fails and says so in the usual box.
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : current;
}

void CPreviewPane::mouseMoveEvent(QMouseEvent* event)
{
    // Outside the viewport only while a button drag holds the mouse.
    if (FrameServices* frame = FrameServices::of(this)) {
        const bool inside = viewport()->rect().contains(event->position().toPoint());
        frame->setStatusPaneText(0, inside ? tr(kStatusHint) : QStringLiteral(" "));
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

// ---- bitmap ------------------------------------------------------------------------------

void CPreviewPane::OnOpenBitmap()
{
    const GlyphWorkspace& ws = theWorkspace();
    // The dialog only shows bitmaps; a picture the user goes on to convert becomes the dots.
    if (const std::optional<PictureResult> picture = showBitmapPreview(this, ws.m_dotWidth, ws.m_dotHeight))
        GeneratePicture(*picture);
}
