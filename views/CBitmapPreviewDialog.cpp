#include "views/CBitmapPreviewDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The panel's boxes keep the proportions of the classic dialog template: 90 x 25 and
// 90 x 94 dialog units, at two pixels a unit.
constexpr QSize kPathBoxSize(180, 50);
constexpr QSize kPictureBoxSize(180, 188);
} // namespace

bool isPreviewCandidate(const QString& path)
{
    return path.contains(QLatin1String(".bmp"), Qt::CaseSensitive)
        || path.contains(QLatin1String(".ico"), Qt::CaseSensitive);
}

QImage loadPreviewBitmap(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

CBitmapPreviewPanel::CBitmapPreviewPanel(QWidget* parent)
    : QWidget(parent)
    , m_pathBox(new QTextEdit(this))
    , m_pictureBox(new QLabel(this))
{
    m_pathBox->setReadOnly(true);
    m_pathBox->setFixedSize(kPathBoxSize);
    m_pathBox->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pathBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pathBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_pictureBox->setFixedSize(kPictureBoxSize);
    m_pictureBox->setFrameShape(QFrame::StyledPanel);
    m_pictureBox->setFrameShadow(QFrame::Sunken);
    m_pictureBox->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pathBox);
    layout->addWidget(m_pictureBox);
    layout->addStretch(1);
}

void CBitmapPreviewPanel::OnSelectionChanged(const QString& path)
{
    if (!isPreviewCandidate(path))
        return;
    // An icon or a damaged file draws nothing; the path is shown all the same.
    DrawPreview(path);
    m_pathBox->setPlainText(path);
    QTextCursor all(m_pathBox->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

bool CBitmapPreviewPanel::DrawPreview(const QString& path)
{
    const QImage bitmap = loadPreviewBitmap(path);
    if (bitmap.isNull())
        return false;
    // Stretched over the whole box without keeping proportions; nearest-pixel scaling keeps
    // small glyph bitmaps sharp.
    const QImage stretched = bitmap.scaled(previewArea(), Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
    m_pictureBox->setPixmap(QPixmap::fromImage(stretched));
    return true;
}

QString CBitmapPreviewPanel::pathText() const
{
    return m_pathBox->toPlainText();
}

QImage CBitmapPreviewPanel::previewImage() const
{
    return m_pictureBox->pixmap().toImage();
}

QSize CBitmapPreviewPanel::previewArea() const
{
    return m_pictureBox->contentsRect().size();
}

CBitmapPreviewDialog::CBitmapPreviewDialog(QWidget* owner)
    : QFileDialog(owner)
    , m_panel(new CBitmapPreviewPanel(this))
{
    // Qt's own dialog, so the panel can sit inside it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setWindowTitle(QStringLiteral("打开"));
    setNameFilters({QStringLiteral("位图文件 (*.bmp)"), QStringLiteral("图标文件 (*.ico)")});
    selectNameFilter(nameFilters().constFirst());

    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_panel, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    else
        layout()->addWidget(m_panel);

    connect(this, &QFileDialog::currentChanged, m_panel, &CBitmapPreviewPanel::OnSelectionChanged);
}

void showBitmapPreview(QWidget* owner)
{
    CBitmapPreviewDialog dialog(owner);
    dialog.exec();
}
