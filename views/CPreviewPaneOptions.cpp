// The text pane's format, scan and bit order commands and what they show.
#include "views/CPreviewPane.h"

#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"

// ---- format, scan and bit order -----------------------------------------------------------

void CPreviewPane::OnFormatA51()
{
    theWorkspace().flipDataFormat();
    if (FrameServices* frame = FrameServices::of(this))
        frame->refreshDotData(REFRESH_AFTER_FORMAT);
}

void CPreviewPane::OnFormatC51()
{
    OnFormatA51();
}

void CPreviewPane::OnScanHorizontal()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.applyScanCommand(ScanMode::Horizontal); }, false);
}

void CPreviewPane::OnScanVertical()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.applyScanCommand(ScanMode::Vertical); }, false);
}

void CPreviewPane::OnScanPage()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.m_scanMode = ScanMode::Page; }, false);
}

void CPreviewPane::OnScanBand()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.m_scanMode = ScanMode::Band; }, false);
}

void CPreviewPane::OnReverseBits()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.flipReverseBits(); }, true);
}

void CPreviewPane::OnInvertDots()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.m_invert = !ws.m_invert; }, true);
}

void CPreviewPane::OnCharCells()
{
    regenerateWith([](GlyphWorkspace& ws) { ws.m_charCells = !ws.m_charCells; }, true);
}

void CPreviewPane::OnUpdateNeedsText(CommandState& s)
{
    s.enabled = !theWorkspace().m_textEmpty;
}

void CPreviewPane::OnUpdateNeedsSource(CommandState& s)
{
    s.enabled = theWorkspace().hasSource();
}

void CPreviewPane::OnUpdateFormatA51(CommandState& s)
{
    updateFormatCommand(theWorkspace(), DataFormat::A51, s);
}

void CPreviewPane::OnUpdateFormatC51(CommandState& s)
{
    updateFormatCommand(theWorkspace(), DataFormat::C51, s);
}

void CPreviewPane::OnUpdateScanHorizontal(CommandState& s)
{
    updateScanCommand(theWorkspace(), ScanMode::Horizontal, s);
}

void CPreviewPane::OnUpdateScanVertical(CommandState& s)
{
    updateScanCommand(theWorkspace(), ScanMode::Vertical, s);
}

void CPreviewPane::OnUpdateScanPage(CommandState& s)
{
    updateScanCommand(theWorkspace(), ScanMode::Page, s);
}

void CPreviewPane::OnUpdateScanBand(CommandState& s)
{
    updateScanCommand(theWorkspace(), ScanMode::Band, s);
}

void CPreviewPane::OnUpdateReverseBits(CommandState& s)
{
    s.enabled = true;
    s.checked = theWorkspace().m_reverseBits;
}

void CPreviewPane::OnUpdateInvertDots(CommandState& s)
{
    s.enabled = true;
    s.checked = theWorkspace().m_invert;
}

void CPreviewPane::OnUpdateCharCells(CommandState& s)
{
    s.enabled = true;
    s.checked = theWorkspace().m_charCells;
}
