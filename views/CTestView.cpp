#include "views/CTestView.h"

CTestView::CTestView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
}

std::span<const CommandEntry<CTestView>> CTestView::commandTable()
{
    static const CommandEntry<CTestView> table[] = {
        {32780, &CTestView::MoveLeft},
        {32781, &CTestView::MoveRight},
        {32782, &CTestView::MoveUp},
        {32783, &CTestView::MoveDown},
        {32784, &CTestView::StopMoving},
        {32785, &CTestView::ResetPosition},
    };
    return table;
}

void CTestView::OnInitialUpdate() {}
void CTestView::MoveLeft() {}
void CTestView::MoveRight() {}
void CTestView::MoveUp() {}
void CTestView::MoveDown() {}
void CTestView::StopMoving() {}
void CTestView::ResetPosition() {}
