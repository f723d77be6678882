#include "views/CFolderListView.h"

#include "core/ByteText.h"
#include "core/Gbk.h"
#include "core/BlockLayout.h"
#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"

#include "core/ByteTextParser.h"
#include "kit/MessageBox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

CFolderListView::CFolderListView(QWidget* parent)
    : PlainTextPane(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    viewport()->setMouseTracking(true);
    connect(this, &QPlainTextEdit::textChanged, this, &CFolderListView::onTextEdited);
}

std::span<const CommandEntry<CFolderListView>> CFolderListView::commandTable()
{
    using V = CFolderListView;
    static const CommandEntry<V> table[] = {
        {cmd::BrowseData, &V::FormatDataText},
        {cmd::ToggleDataPane, &V::OnToggleDataPane},
        {cmd::ApplyData, &V::OnApplyData},
        {cmd::FormatA51, &V::OnFormatA51, &V::OnUpdateFormatA51},
        {cmd::FormatC51, &V::OnFormatC51, &V::OnUpdateFormatC51},
        {cmd::EditUndo, &V::OnEditUndo, &V::OnUpdateEditUndo},
        {cmd::EditCut, &V::OnEditCut, &V::OnUpdateEditCut},
        {cmd::EditCopy, &V::OnEditCopy, &V::OnUpdateEditCopy},
        {cmd::EditPaste, &V::OnEditPaste, &V::OnUpdateEditPaste},
        {cmd::Print, &V::OnFilePrint},
    };
    return table;
}

void CFolderListView::FormatDataText()
{
    SetTextByProgram(QString::fromStdString(gbk::toUtf8(bytetext::dataPaneText(theWorkspace()))));
}

void CFolderListView::SetTextByProgram(const QString& text)
{
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
}

void CFolderListView::onTextEdited()
{
    if (m_settingText)
        return;
    if (FrameServices* frame = FrameServices::of(this))
        frame->setDocumentModified();
}

QString CFolderListView::ApplyData(QString* note)
{
    GlyphWorkspace& ws = theWorkspace();
    const std::string text = toPlainText().toStdString();
    const bytetext::ParsedBytes parsed = bytetext::parseBytes(text);
    const auto where = [](int line, int column) {
        return tr("第 %1 行第 %2 列: ").arg(line).arg(column);
    };
    if (parsed.error) {
        const bytetext::ParseError& e = *parsed.error;
        const QString token = QString::fromStdString(e.token);
        return where(e.line, e.column)
            + (e.problem == bytetext::ParseProblem::Range ? tr("数值“%1”超过 255").arg(token)
                                                          : tr("无法识别“%1”").arg(token))
            + tr("，点阵未改变。");
    }
    // A Korvane header names the depth its bytes were packed at (none: 1 bit); levels read at
    // another depth would be other levels.
    // The blocks held are those of a colour picture while one is the source: its format's
    // bits, whatever 每点位数 says, and values of that format and byte order only.
    if (bytetext::headerSize(text) || bytetext::headerDepth(text)) {
        const unsigned named = bytetext::headerDepth(text).value_or(1);
        const unsigned held = BlockLayout::of(ws).bitsPerPixel;
        if (named != held)
            return tr("数据为每点 %1 位, 当前为每点 %2 位 (格式 > 每点位数), 点阵未改变。")
                .arg(named)
                .arg(held);
        const bytetext::HeaderColour colour = bytetext::headerColour(text).value_or(bytetext::HeaderColour{});
        const bool heldLittle = ws.m_pictureSource && ws.m_pictureSource->settings.littleEndian;
        const auto name = [](ColourFormat format, bool littleEndian) {
            if (format == ColourFormat::None)
                return tr("无颜色格式");
            const QString base = QString::fromUtf8(colourName(format));
            return isMultiByte(format) ? base + (littleEndian ? QStringLiteral(" le") : QStringLiteral(" be")) : base;
        };
        if (name(colour.format, colour.littleEndian) != name(ws.colourFormat(), heldLittle))
            return tr("数据的颜色格式为 %1, 当前的字为 %2, 点阵未改变。")
                .arg(name(colour.format, colour.littleEndian), name(ws.colourFormat(), heldLittle));
    }
    const std::size_t need = ws.blockSize();
    if (parsed.bytes.size() < need) {
        return where(parsed.endLine, parsed.endColumn)
            + tr("数据不足: 一个 %1×%2 的字需要 %3 个字节，只读到 %4 个，点阵未改变。")
                  .arg(ws.m_dotWidth)
                  .arg(ws.m_dotHeight)
                  .arg(need)
                  .arg(parsed.bytes.size());
    }
    ws.m_currentDots.assign(parsed.bytes.begin(), parsed.bytes.begin() + std::ptrdiff_t(need));
    QString told;
    if (ws.holdsBlock(ws.m_currentIndex)) {
        // Counts as an edit in the grid: batch export keeps it instead of generating again.
        ws.m_gridTouched = true;
        told = tr("已应用到第 %1 个字").arg(ws.m_currentIndex + 1);
    } else {
        told = tr("已应用到当前字; 尚未按当前点阵大小生成，批量数据中没有可写入此字的位置");
    }
    if (parsed.bytes.size() > need)
        told += tr("; 多余的 %1 个字节已忽略").arg(parsed.bytes.size() - need);
    if (note)
        *note = told;
    return {};
}

void CFolderListView::OnApplyData()
{
    QString note;
    const QString error = ApplyData(&note);
    if (!error.isEmpty()) {
        kit::messageBox(this, error);
        return;
    }
    if (FrameServices* frame = FrameServices::of(this)) {
        frame->refreshDotData(REFRESH_AFTER_EDIT);
        frame->updateAllViews(this);
        frame->showNotice(note);
    }
}

void CFolderListView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    menu->addAction(tr("应用数据"), this, &CFolderListView::OnApplyData);
    menu->exec(event->globalPos());
}

void CFolderListView::OnToggleDataPane()
{
    if (FrameServices* frame = FrameServices::of(this))
        frame->toggleDataPane();
}

void CFolderListView::OnFormatA51()
{
    theWorkspace().flipDataFormat();
    FormatDataText();
}

void CFolderListView::OnFormatC51()
{
    OnFormatA51();
}

void CFolderListView::OnUpdateFormatA51(CommandState& s)
{
    updateFormatCommand(theWorkspace(), DataFormat::A51, s);
}

void CFolderListView::OnUpdateFormatC51(CommandState& s)
{
    updateFormatCommand(theWorkspace(), DataFormat::C51, s);
}

void CFolderListView::mouseMoveEvent(QMouseEvent* event)
{
    if (FrameServices* frame = FrameServices::of(this)) {
        const bool inside = viewport()->rect().contains(event->position().toPoint());
        frame->setStatusPaneText(0, inside ? tr("点阵数据区") : QStringLiteral(" "));
    }
    QPlainTextEdit::mouseMoveEvent(event);
}
