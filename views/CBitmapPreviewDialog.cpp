#include "views/CBitmapPreviewDialog.h"

void showBitmapPreview(QWidget*)
{
}
