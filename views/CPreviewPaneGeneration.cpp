// The text pane's generation: the pane drawn as the dots see it, the cells read from it, the
// files written; the picture as the workspace's other source; the batch export.
#include "views/CPreviewPane.h"

#include "core/GlyphWorkspace.h"
#include "core/SafeFile.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"
#include "kit/MessageBox.h"
#include "views/CPictureConvertDialog.h"
#include "views/FixedPitchLayout.h"
#include "views/PaneCapture.h"
#include "picture/CoreMessage.h"

#include <QDesktopServices>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const char* const kNeedText = QT_TRANSLATE_NOOP("CPreviewPane", "请在文字编辑区中输入字符！");

CPreviewPane::TextFileOpener& textFileOpener()
{
    static CPreviewPane::TextFileOpener opener = [](const QString& path) {
        // A desktop without a viewer for text files simply shows nothing.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

// The run without the glyphs a font draws for characters it lacks (its glyph 0, a box).
QGlyphRun withoutMissingGlyphs(QGlyphRun run)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QList<quint32> keptGlyphs;
    QList<QPointF> keptPositions;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] != 0) {
            keptGlyphs << glyphs[i];
            keptPositions << positions[i];
        }
    run.setGlyphIndexes(keptGlyphs);
    run.setPositions(keptPositions);
    return run;
}

} // namespace

void CPreviewPane::setTextFileOpener(TextFileOpener opener)
{
    textFileOpener() = std::move(opener);
}

// ---- generation ---------------------------------------------------------------------------

QImage CPreviewPane::CaptureDisplay() const
{
    // The blocks are painted exactly where paintEvent() puts them (same layout, same
    // offsets), but in fixed colours: the dot rule reads colours, so a dark theme, the
    // selection or the caret must not reach the capture.
    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, drawsAntialiased(font()));
    painter.setPen(Qt::black);
    // A chain of fonts shows nothing for a character none of its fonts has: no glyph of a
    // font Qt fell back to outside it, and no box.
    const bool fallback = FontChain::fallsBackToSystem(font());
    const QStringList chain = font().families();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF r = blockBoundingRect(block).translated(offset);
        if (r.top() >= image.height())
            break;
        if (block.isVisible() && fallback) {
            block.layout()->draw(&painter, offset);
        } else if (block.isVisible()) {
            // A block's layout hands its glyphs out line by line.
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                for (QGlyphRun run : layout->lineAt(i).glyphRuns())
                    if (chain.contains(run.rawFont().familyName(), Qt::CaseInsensitive))
                        painter.drawGlyphRun(offset + layout->position(), withoutMissingGlyphs(run));
        }
        offset.ry() += r.height();
    }
    return image;
}

GenerationOutcome CPreviewPane::generateFrom(const std::string& gbkText, FileSet* files)
{
    m_generationText = toPlainText();
    // A depth chosen elsewhere (settings read from a file) is drawn as it asks before reading.
    followDepth();

    // What is read must be freshly drawn text: no caret, no horizontal bar taking rows.
    const Qt::ScrollBarPolicy barPolicy = horizontalScrollBarPolicy();
    const int caretWidth = cursorWidth();
    setCursorWidth(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (viewport()->isVisible())
        viewport()->repaint();

    const QImage display = CaptureDisplay();
    const QSize cell = measureCell(font(), gbkText);
    GlyphWorkspace& ws = theWorkspace();
    FileSet ownFiles;
    FileSet& staged = files ? *files : ownFiles;
    const std::vector<TextCell> cells = ws.m_charCells ? characterCells(gbkText) : splitCells(gbkText, cell.width());
    GenerationOutcome outcome = generateCells(ws, cells, cell.height(), ImagePixels(display), outputDirectory(), staged);
    if (!files)
        outcome.fileError = ownFiles.commit();
    if (outcome.generated) {
        ws.m_pictureSource.reset();
        if (FrameServices* frame = FrameServices::of(this)) {
            frame->refreshDotData(REFRESH_AFTER_FORMAT);
            frame->updateAllViews(this);
            if (const QString warning = generationWarning(cells, cell.height(), display.size()); !warning.isEmpty())
                frame->showNotice(warning);
        }
    } else if (FrameServices* frame = FrameServices::of(this)) {
        // Line breaks alone, or one single-byte character: the last generation stays as it
        // was, files included, and the user learns why nothing changed.
        frame->showNotice(QString::fromUtf8(kNothingToGenerate));
    }

    setCursorWidth(caretWidth);
    setHorizontalScrollBarPolicy(barPolicy);
    return outcome;
}

std::vector<TextCell> CPreviewPane::characterCells(const std::string& gbkText) const
{
    // Text line i is document block i. A character the display wrapped onto a further line is
    // not where generation reads line i: it is not shown, so it comes out blank like the other
    // cells wrapping loses.
    const qreal offset = contentOffset().x();
    QTextBlock block = document()->firstBlock();
    int blockLine = 0;
    return placeCharacters(gbkText, [&](int line) {
        while (blockLine < line && block.isValid()) {
            block = block.next();
            ++blockLine;
        }
        LinePlacement placement;
        const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        if (!layout || layout->lineCount() == 0)
            return placement;
        const QTextLine first = layout->lineAt(0);
        const int length = block.length() - 1; // without the block's separator
        placement.x.resize(std::size_t(length) + 1);
        for (int p = 0; p <= length; ++p)
            placement.x[std::size_t(p)] = std::int64_t(std::floor((first.cursorToX(p) + offset) * 64));
        placement.shown = std::size_t(std::clamp(first.textStart() + first.textLength(), 0, length));
        return placement;
    });
}

PaneGenerationResult CPreviewPane::Generate()
{
    PaneGenerationResult result;
    gbk::EncodeResult text = textAsGbk();
    if (text.error)
        result.encodeError = std::move(text.error);
    else
        result.outcome = generateFrom(text.bytes);
    return result;
}

void CPreviewPane::reportEncodeError(const gbk::EncodeError& error)
{
    kit::messageBox(this, coreMessage(error.message) + tr("，未生成点阵数据。"));
}

void CPreviewPane::OnGenerate()
{
    const PaneGenerationResult result = Generate();
    if (result.encodeError)
        reportEncodeError(*result.encodeError);
    else if (!result.outcome.fileError.empty())
        kit::messageBox(this, coreMessage(result.outcome.fileError));
}

// ---- the workspace's source: the text or a picture ------------------------------------------

PreparedPicture CPreviewPane::prepareSourcePicture() const
{
    const GlyphWorkspace& ws = theWorkspace();
    return preparePicture(ws, QString::fromStdString(ws.m_pictureSource->path), ws.m_pictureSource->settings);
}

GenerationOutcome CPreviewPane::generatePictureFrom(const PreparedPicture& picture, FileSet* files)
{
    FileSet ownFiles;
    GenerationOutcome outcome = generatePicture(theWorkspace(), picture, outputDirectory(), files ? *files : ownFiles);
    if (!files)
        outcome.fileError = ownFiles.commit();
    if (FrameServices* frame = FrameServices::of(this)) {
        frame->refreshDotData(REFRESH_AFTER_FORMAT);
        frame->updateAllViews(this);
    }
    return outcome;
}

bool CPreviewPane::GeneratePicture(const PictureResult& picture)
{
    const GlyphWorkspace& ws = theWorkspace();
    if (picture.settings.dotWidth != ws.m_dotWidth || picture.settings.dotHeight != ws.m_dotHeight ||
        !picture.conversion.ok())
        return false;
    const GenerationOutcome outcome = generatePictureFrom({picture.path, picture.settings, picture.conversion, {}});
    if (!outcome.fileError.empty())
        kit::messageBox(this, coreMessage(outcome.fileError));
    return true;
}

void CPreviewPane::regenerateWith(const std::function<void(GlyphWorkspace&)>& change, bool needsText)
{
    GlyphWorkspace& ws = theWorkspace();
    if (ws.m_pictureSource) {
        // Read and converted before anything changes: a picture that is gone changes nothing.
        const PreparedPicture picture = prepareSourcePicture();
        if (!picture.ok()) {
            kit::messageBox(this, picture.error, kit::kAppTitle, QMessageBox::Warning);
            return;
        }
        if (change)
            change(ws);
        const GenerationOutcome outcome = generatePictureFrom(picture);
        if (!outcome.fileError.empty())
            kit::messageBox(this, coreMessage(outcome.fileError));
        return;
    }
    if (needsText && ws.m_textEmpty) {
        kit::messageBox(this, tr(kNeedText));
        return;
    }
    // A text generation cannot convert leaves the workspace exactly as it was.
    gbk::EncodeResult text = textAsGbk();
    if (text.error) {
        reportEncodeError(*text.error);
        return;
    }
    if (change)
        change(ws);
    OnGenerate();
}

void CPreviewPane::OnRegenerate()
{
    regenerateWith({}, false);
}

// ---- batch export -------------------------------------------------------------------------

PaneBatchResult CPreviewPane::ExportBatch()
{
    PaneBatchResult result;
    GlyphWorkspace& ws = theWorkspace();
    if (ws.m_pictureSource) {
        // The picture is read again only when the export regenerates.
        std::optional<PreparedPicture> picture;
        if (!ws.m_gridTouched) {
            picture = prepareSourcePicture();
            if (!picture->ok()) {
                result.pictureError = picture->error;
                return result;
            }
        }
        result.outcome = batchExport(
            ws, [&](FileSet& files) { return generatePictureFrom(*picture, &files); },
            [&] { return pictureSourceLabels(ws); }, outputDirectory());
        return result;
    }
    gbk::EncodeResult text = textAsGbk();
    if (text.error) {
        result.encodeError = std::move(text.error);
        return result;
    }
    result.outcome = batchExport(
        theWorkspace(), text.bytes,
        [&](FileSet& files) { return generateFrom(text.bytes, &files); },
        outputDirectory());
    return result;
}

void CPreviewPane::OnBatchExport()
{
    const PaneBatchResult result = ExportBatch();
    if (result.encodeError) {
        reportEncodeError(*result.encodeError);
        return;
    }
    if (!result.pictureError.isEmpty()) {
        kit::messageBox(this, result.pictureError, kit::kAppTitle, QMessageBox::Warning);
        return;
    }
    if (result.outcome.nothingToGenerate) {
        // Said again for the export of a touched grid, which generates nothing itself.
        if (FrameServices* frame = FrameServices::of(this))
            frame->showNotice(QString::fromUtf8(kNothingToGenerate));
        return;
    }
    if (!result.outcome.error.empty()) {
        kit::messageBox(this, coreMessage(result.outcome.error));
        return;
    }
    textFileOpener()(QString::fromStdString(std::filesystem::absolute(result.outcome.textFile).string()));
}
