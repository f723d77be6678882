#include "views/CFolderListView.h"

#include "core/ByteText.h"
#include "core/Gbk.h"
#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"

#include <QMouseEvent>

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
        frame->setStatusPaneText(0, inside ? QStringLiteral("点阵数据区") : QStringLiteral(" "));
    }
    QPlainTextEdit::mouseMoveEvent(event);
}
