/*
 * Builds the library dialog and keeps its preview, suggested file name prefix and enabled controls
 * in step with the settings. Every settings control leads to OnSettingsChanged. It refreshes the
 * prefix, clears a finished job's progress, and schedules a background read when the set comes
 * from a list file or a source folder. It then redraws the preview and sets which controls are
 * enabled. Sets named by a range or a fixed name are parsed at once and cached in m_set by name.
 * File-backed sets are parsed on a worker thread, come back through the mailbox to OnListRead, and
 * only the newest read is kept in m_list.
 */
#include "views/CCharsetDialog.h"

#include "core/CharsetSource.h"
#include "jobs/BackgroundThreads.h"
#include "kit/MessageBox.h"
#include "kit/WindowFlags.h"
#include "render/CharacterPainter.h"
#include "render/GlyphPacking.h"
#include "render/PaneFont.h"
#include "views/CGlyphSamples.h"
#include "views/CLibraryFormRow.h"
#include "views/CharsetDialogTexts.h"
#include "picture/CoreMessage.h"

using namespace charsetdialog;

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>


// Lays out the form, names the controls and wires the signals. It ends by describing the font and
// calling OnSettingsChanged once, so the prefix, preview and enabled states are right before the
// dialog is first shown.
CCharsetDialog::CCharsetDialog(const QFont& paneFont, const GlyphWorkspace& settings, QWidget* parent)
    : QDialog(parent), m_font(withPaneRendering(paneFont)), m_textOptions(settings.m_textOptions),
      m_mailbox(std::make_shared<jobs::Mailbox>(this))
{
    kit::setCloseButtonOnly(this);
    setWindowTitle(tr("字库生成"));
    auto* form = new QFormLayout;

    // Each item's data is a set name or a prefix such as "unicode:", which currentSetName
    // completes from the matching field.
    m_setBox = new QComboBox(this);
    for (const SetChoice& s : kSets)
        m_setBox->addItem(tr(s.text), QString::fromLatin1(s.setName));
    form->addRow(tr("字符集(&S):"), m_setBox);

    // Allows at most six hex digits, enough for any code point up to U+10FFFF. An empty field also
    // passes, so the range fields can reach currentSetName empty.
    const auto* hex = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), this);
    m_first = new QLineEdit(QStringLiteral("4E00"), this);
    m_last = new QLineEdit(QStringLiteral("9FA5"), this);
    m_first->setValidator(hex);
    m_last->setValidator(hex);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("U+"), this));
    range->addWidget(m_first);
    range->addWidget(new QLabel(tr("至 U+"), this));
    range->addWidget(m_last);
    form->addRow(labelFor(tr("Unicode 范围(&U):"), m_first, this), range);

    m_listFile = new QLineEdit(this);
    m_listBrowse = new QPushButton(tr("浏览…"), this);
    auto* list = new QHBoxLayout;
    list->addWidget(m_listFile, 1);
    list->addWidget(m_listBrowse);
    form->addRow(labelFor(tr("字符列表文件(&L):"), m_listFile, this), list);

    m_scanFolder = new QLineEdit(this);
    m_scanBrowse = new QPushButton(tr("浏览…"), this);
    auto* scan = new QHBoxLayout;
    scan->addWidget(m_scanFolder, 1);
    scan->addWidget(m_scanBrowse);
    form->addRow(labelFor(tr("源代码文件夹(&D):"), m_scanFolder, this), scan);

    m_fontText = new QLabel(this);
    m_fontButton = new QPushButton(tr("选择字体…"), this);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontText, 1);
    fontRow->addWidget(m_fontButton);
    form->addRow(labelFor(tr("字体(&F):"), m_fontButton, this), fontRow);

    m_output = new CLibraryFormRow(this);
    form->addRow(labelFor(tr("输出格式(&E):"), m_output->chooser(), this), m_output);

    m_width = new QSpinBox(this);
    m_height = new QSpinBox(this);
    // The range starts at 1, so currentLayout never sees a zero width or height.
    for (QSpinBox* side : {m_width, m_height})
        side->setRange(1, int(GlyphWorkspace::kMaxDots));
    m_width->setValue(int(settings.m_dotWidth));
    m_height->setValue(int(settings.m_dotHeight));
    auto* size = new QHBoxLayout;
    size->addWidget(m_width);
    size->addWidget(new QLabel(QStringLiteral("×"), this));
    size->addWidget(m_height);
    size->addStretch();
    form->addRow(labelFor(tr("点阵 宽×高(&W):"), m_width, this), size);

    m_scan = new QComboBox(this);
    // Each item's data is its ScanMode as an int, which currentLayout and followDepth read back
    // through currentData.
    for (const ScanChoice& s : kScans)
        m_scan->addItem(QCoreApplication::translate("commands", s.text), int(s.mode));
    m_scan->setCurrentIndex(m_scan->findData(int(settings.m_scanMode)));
    form->addRow(tr("取模方式(&M):"), m_scan);

    m_depth = new QComboBox(this);
    for (const unsigned bits : {1u, 2u, 4u, 8u})
        m_depth->addItem(bits == 1 ? tr("1 位 (点)") : tr("%1 位 (%2 级灰度)").arg(bits).arg(1u << bits), bits);
    m_depth->setCurrentIndex(m_depth->findData(settings.m_bitsPerPixel));
    form->addRow(tr("每点位数(&B):"), m_depth);

    m_reverse = new QCheckBox(tr("字节倒序(&R)"), this);
    m_reverse->setChecked(settings.m_reverseBits);
    m_invert = new QCheckBox(tr("阴码(&I)"), this);
    m_invert->setChecked(settings.m_invert);
    auto* bits = new QHBoxLayout;
    bits->addWidget(m_reverse);
    bits->addWidget(m_invert);
    bits->addStretch();
    form->addRow(tr("位序和极性:"), bits);

    m_form = new QComboBox(this);
    m_form->addItem(tr("A51 汇编 (.asm)"), int(FormA51));
    m_form->addItem(tr("C51 数组 (.c)"), int(FormC51));
    m_form->addItem(tr("无 (只写 .bin 和 .h)"), int(FormNone));
    // Only A51 maps to the first item. Every other workspace format opens on C51, so "none" is
    // never the starting choice.
    m_form->setCurrentIndex(settings.m_dataFormat == DataFormat::A51 ? 0 : 1);
    form->addRow(tr("文本格式(&T):"), m_form);

    m_folder = new QLineEdit(QDir::currentPath(), this);
    m_folderBrowse = new QPushButton(tr("浏览…"), this);
    auto* folder = new QHBoxLayout;
    folder->addWidget(m_folder, 1);
    folder->addWidget(m_folderBrowse);
    form->addRow(labelFor(tr("输出文件夹(&O):"), m_folder, this), folder);
    m_prefix = new QLineEdit(this);
    form->addRow(tr("文件名前缀(&P):"), m_prefix);

    m_preview = new CGlyphSamples(this);
    form->addRow(tr("预览:"), m_preview);
    m_info = new QLabel(this);
    m_info->setWordWrap(true);
    form->addRow(QString(), m_info);

    m_progress = new QProgressBar(this);
    m_progress->setFormat(QStringLiteral("%v / %m"));
    m_status = new QLabel(this);
    m_status->setWordWrap(true);

    m_generate = new QPushButton(tr("生成(&G)"), this);
    m_cancel = new QPushButton(tr("取消"), this);
    m_close = new QPushButton(tr("关闭"), this);
    m_generate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_generate);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(m_progress);
    top->addWidget(m_status);
    top->addLayout(buttons);

    const std::pair<QWidget*, const char*> names[] = {
        {m_setBox, "set"},       {m_first, "first"},     {m_last, "last"},         {m_listFile, "listFile"},
        {m_listBrowse, "listBrowse"}, {m_scanFolder, "scanFolder"}, {m_scanBrowse, "scanBrowse"},
        {m_fontText, "fontText"}, {m_fontButton, "fontButton"}, {m_width, "width"},
        {m_height, "height"},    {m_scan, "scan"},       {m_depth, "depth"},
        {m_reverse, "reverse"},  {m_invert, "invert"},
        {m_form, "form"},        {m_output, "output"},   {m_folder, "folder"},     {m_folderBrowse, "folderBrowse"},
        {m_prefix, "prefix"},
        {m_preview, "preview"},  {m_info, "info"},       {m_progress, "progress"}, {m_status, "status"},
        {m_generate, "generate"}, {m_cancel, "cancel"},  {m_close, "close"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    // A single-shot timer that each OnSettingsChanged restarts. The file is read only kListPauseMs
    // after the last edit, and the read is for the preview only (false), never for a job.
    m_listPause.setSingleShot(true);
    m_listPause.setInterval(kListPauseMs);
    connect(&m_listPause, &QTimer::timeout, this, [this] { ReadListFile(false); });

    connect(m_setBox, &QComboBox::currentIndexChanged, this, &CCharsetDialog::OnSettingsChanged);
    for (QLineEdit* edit : {m_first, m_last, m_listFile, m_scanFolder})
        connect(edit, &QLineEdit::textChanged, this, &CCharsetDialog::OnSettingsChanged);
    for (QSpinBox* side : {m_width, m_height})
        connect(side, &QSpinBox::valueChanged, this, &CCharsetDialog::OnSettingsChanged);
    connect(m_scan, &QComboBox::currentIndexChanged, this, &CCharsetDialog::OnSettingsChanged);
    // Page and band keep 8 single dots a byte: at more than 1 bit they are no choice, and one
    // in force gives way to the order whose bytes run the same way.
    const auto followDepth = [this] {
        // For example, choosing 4 bits while Page is in force moves the box to Vertical, and Band
        // moves it to Horizontal. Both items are then greyed out, and they are enabled again when
        // the depth goes back to 1.
        const ScanMode scan = ScanMode(m_scan->currentData().toInt());
        if (chosenDepth() > 1 && (scan == ScanMode::Page || scan == ScanMode::Band))
            m_scan->setCurrentIndex(m_scan->findData(int(scan == ScanMode::Page ? ScanMode::Vertical : ScanMode::Horizontal)));
        // Items can be greyed out only when the combo's model is a QStandardItemModel, which is
        // QComboBox's default.
        if (auto* model = qobject_cast<QStandardItemModel*>(m_scan->model()))
            for (const ScanMode m : {ScanMode::Page, ScanMode::Band})
                if (QStandardItem* item = model->item(m_scan->findData(int(m))))
                    item->setEnabled(chosenDepth() == 1);
    };
    // Applies the rule to the workspace's starting depth. Any scan change it makes already reaches
    // OnSettingsChanged through the connection made above.
    followDepth();
    connect(m_depth, &QComboBox::currentIndexChanged, this, [this, followDepth] {
        // Runs before OnSettingsChanged so that the prefix and the preview see the corrected scan
        // mode.
        followDepth();
        OnSettingsChanged();
    });
    connect(m_form, &QComboBox::currentIndexChanged, this, &CCharsetDialog::OnSettingsChanged);
    connect(m_output, &CLibraryFormRow::changed, this, &CCharsetDialog::OnSettingsChanged);
    connect(m_reverse, &QCheckBox::toggled, this, &CCharsetDialog::OnSettingsChanged);
    connect(m_invert, &QCheckBox::toggled, this, &CCharsetDialog::OnSettingsChanged);
    // textEdited fires only on the user's own typing, not on setText, so the suggested prefixes
    // never set the flag. Once the user has typed, no suggestion replaces the prefix for the rest
    // of the dialog's life.
    connect(m_prefix, &QLineEdit::textEdited, this, [this] { m_prefixEdited = true; });
    connect(m_scanBrowse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getExistingDirectory(this, tr("源代码文件夹"), m_scanFolder->text());
        if (!path.isEmpty())
            m_scanFolder->setText(path);
    });
    connect(m_listBrowse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("字符列表文件"), m_listFile->text(),
                                                          tr("文本文件 (*.txt);;所有文件 (*)"));
        if (!path.isEmpty())
            m_listFile->setText(path);
    });
    connect(m_folderBrowse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getExistingDirectory(this, tr("输出文件夹"), m_folder->text());
        if (!path.isEmpty())
            m_folder->setText(path);
    });
    connect(m_fontButton, &QPushButton::clicked, this, &CCharsetDialog::OnChooseFont);
    connect(m_generate, &QPushButton::clicked, this, &CCharsetDialog::OnGenerate);
    connect(m_cancel, &QPushButton::clicked, this, &CCharsetDialog::OnCancel);
    connect(m_close, &QPushButton::clicked, this, &CCharsetDialog::reject);
    // Progress and the outcome come from the controller's signals; the dialog itself starts no
    // thread for a job.
    connect(&m_controller, &LibraryController::progress, this, &CCharsetDialog::OnProgress);
    connect(&m_controller, &LibraryController::finished, this, &CCharsetDialog::OnJobFinished);

    m_fontText->setText(fontDescription(m_font));
    OnSettingsChanged();
}

// A running job is cancelled by its controller's end and finishes in the background; a list
// file still being read is read for nobody.
CCharsetDialog::~CCharsetDialog()
{
    m_mailbox->close();
}

void CCharsetDialog::setLibraryFont(const QFont& font)
{
    // Font changes do not pass through OnSettingsChanged, so the label, the prefix (a font
    // target's prefix holds the pixel size) and the preview are refreshed here.
    m_font = withPaneRendering(font);
    m_fontText->setText(fontDescription(m_font));
    if (!m_prefixEdited)
        m_prefix->setText(suggestedPrefix());
    UpdatePreview();
}

void CCharsetDialog::OnChooseFont()
{
    QFontDialog dialog(m_font, this);
    if (dialog.exec() == QDialog::Accepted)
        setLibraryFont(dialog.selectedFont());
}

// For example, a list field of " /a/b/../c.txt " gives "list:/a/c.txt". An empty scan field leaves
// plain "scan:". The range fields are not checked here: empty ones give "unicode:-", which is left
// to charset::parse.
std::string CCharsetDialog::currentSetName() const
{
    std::string setName = m_setBox->currentData().toString().toStdString();
    if (setName == "unicode:")
        setName += m_first->text().trimmed().toStdString() + "-" + m_last->text().trimmed().toStdString();
    else if (setName == "list:")
        setName += QDir::cleanPath(m_listFile->text().trimmed()).toStdString();
    else if (setName == "scan:" && !m_scanFolder->text().trimmed().isEmpty())
        setName += QDir::cleanPath(m_scanFolder->text().trimmed()).toStdString();
    // A list field that cleans to "." names no file, so it is treated like an empty field.
    if (setName == "list:.")
        setName = "list:";
    return setName;
}

bool CCharsetDialog::readsFiles(const std::string& setName)
{
    // True only when a path follows the prefix. Plain "list:" is parsed at once like a fixed set,
    // and plain "scan:" is answered in currentSet.
    return (setName.starts_with("list:") && setName != "list:") || (setName.starts_with("scan:") && setName != "scan:");
}

QString CCharsetDialog::pathOfSet() const
{
    // Every set that is not "scan:" takes the list field, so fixed and range sets hand explain
    // that field's text too.
    return (m_setBox->currentData().toString() == QLatin1String("scan:") ? m_scanFolder : m_listFile)->text().trimmed();
}

QString CCharsetDialog::readingText() const
{
    return m_setBox->currentData().toString() == QLatin1String("scan:") ? tr("正在扫描源代码…")
                                                                         : tr("正在读取字符列表文件…");
}

// Gives one of three answers. Plain "scan:" gets an error without any parsing. A file-backed name
// gets the last read only if it was for this very name, and nullopt otherwise, which the preview
// shows as reading. Any other name is parsed, and parsed again only when the name changes.
std::optional<charset::ParseResult> CCharsetDialog::currentSet()
{
    const std::string setName = currentSetName();
    if (setName == "scan:") {
        charset::ParseResult none;
        none.error = "请选择源代码文件夹。";
        return none;
    }
    if (readsFiles(setName)) {
        // A read made for another path is never shown for the current one.
        if (m_list && m_listName == setName)
            return m_list;
        return std::nullopt;
    }
    if (setName != m_setName) {
        m_set = charset::parse(setName); // no file to read: a range or a fixed set
        m_setName = setName;
        if (!m_set.set)
            m_set.error = explain(m_set, pathOfSet()).toStdString();
    }
    return m_set;
}

BlockLayout CCharsetDialog::currentLayout() const
{
    // The values follow BlockLayout's member order: width, height, scan, reverse, invert, then
    // depth.
    return {unsigned(m_width->value()), unsigned(m_height->value()), ScanMode(m_scan->currentData().toInt()),
            m_reverse->isChecked(), m_invert->isChecked(), chosenDepth()};
}

unsigned CCharsetDialog::chosenDepth() const
{
    return unsigned(m_depth->currentData().toInt());
}

unsigned CCharsetDialog::depthFor(FontTarget target) const
{
    // For example, a target that holds only 1 and 4 bits keeps a chosen 4, but a chosen 2 gets
    // windowDepthOf(target).
    const std::span<const unsigned> held = fontTargetInfo(target).depths;
    return std::find(held.begin(), held.end(), chosenDepth()) != held.end() ? chosenDepth() : windowDepthOf(target);
}

QString CCharsetDialog::suggestedPrefix() const
{
    QString name = m_setBox->currentData().toString();
    name.remove(QLatin1Char(':'));
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The colons are removed and '-' becomes '_'. So "unicode:" with the range 4E00–9FA5 and a
    // 16×16 cell suggests "unicode_4E00_9FA5_16x16".
    if (name == QLatin1String("unicode"))
        name += QLatin1Char('_') + m_first->text().trimmed().toUpper() + QLatin1Char('_') + m_last->text().trimmed().toUpper();
    // A font is named by its format and size: its box is no choice of the user's.
    if (const std::optional<FontTarget> target = m_output->form().target)
        return QStringLiteral("%1_%2_%3px")
            .arg(name, QLatin1String(fontTargetInfo(*target).name))
            .arg(QFontInfo(m_font).pixelSize());
    return QStringLiteral("%1_%2x%3").arg(name).arg(m_width->value()).arg(m_height->value());
}

void CCharsetDialog::OnSettingsChanged()
{
    if (!m_prefixEdited)
        m_prefix->setText(suggestedPrefix());
    // The progress and status of a running job stay, because they still describe that job.
    if (!isRunning()) {
        // The last job's state belongs to the settings it ran with.
        m_progress->reset();
        m_status->clear();
    }
    const std::string setName = currentSetName();
    // Restarting the timer on every change waits for typing to pause. It is stopped when the set
    // needs no file or when the last read already matches the current name.
    if (readsFiles(setName) && !(m_list && m_listName == setName))
        m_listPause.start(); // read once typing pauses
    else
        m_listPause.stop();
    UpdatePreview();
    UpdateControls();
}

void CCharsetDialog::ReadListFile(bool thenGenerate)
{
    const std::string setName = currentSetName();
    if (!readsFiles(setName))
        return;
    // The read number is taken before the worker starts, so OnListRead can tell this read from
    // later ones. Stopping the timer keeps a pending pause from reading the same file again.
    const unsigned readNumber = ++m_listReads;
    m_listPause.stop();
    // A slow disk, a huge file or a path that names no regular file must not stop the window.
    jobs::startThread([mailbox = m_mailbox, self = this, setName, readNumber, thenGenerate] {
        charset::ParseResult result;
        try {
            result = charset::parse(setName);
        } catch (const std::exception& e) {
            // Told like any unreadable file, so a waiting "生成" hears of it too.
            result = {};
            result.problem = charset::Problem::ListUnreadable;
            result.reason = e.what();
        }
        mailbox->post([self, readNumber, thenGenerate, result = std::move(result)]() mutable {
            self->OnListRead(readNumber, std::move(result), thenGenerate);
        });
    });
}

void CCharsetDialog::OnListRead(unsigned readNumber, charset::ParseResult result, bool thenGenerate)
{
    // For example, if read 4 has started, read 3 coming back late is ignored.
    if (readNumber != m_listReads)
        return; // a newer read is on its way
    m_listName = currentSetName();
    // The error text is built here on the window's thread, from the path field as it is now.
    if (!result.set)
        result.error = explain(result, pathOfSet()).toStdString();
    m_list = std::move(result);
    UpdatePreview();
    // Both flags are needed. A read for the preview never starts a job, and reject clears
    // m_generatePending, so a read started by "生成" before closing starts nothing.
    if (thenGenerate && m_generatePending) {
        m_generatePending = false;
        if (!m_list->set) {
            // m_generatePending is already false here, so UpdateControls enables the controls
            // again. Clearing the status removes the reading text.
            UpdateControls();
            m_status->clear();
            kit::messageBox(this, coreMessage(m_list->error));
            return;
        }
        StartJob(*m_list->set);
    }
}

void CCharsetDialog::UpdatePreview()
{
    const std::optional<charset::ParseResult> set = currentSet();
    const BlockLayout layout = currentLayout();
    // nullopt means a file is still being read, so the reading text is shown. An error result
    // shows its message. Both show an empty preview.
    if (!set || !set->set) {
        m_preview->setSamples(layout, {});
        m_info->setText(set ? coreMessage(set->error) : readingText());
        return;
    }
    // A display library's font is previewed tight at the depth it will be written with, and the
    // predicted limit goes to the output row.
    if (const std::optional<FontTarget> target = m_output->form().target) {
        std::vector<CGlyphSamples::TightSample> tight =
            tightSamples(m_font, *set->set, sampleSlots(*set->set), depthFor(*target));
        std::vector<TightGlyph> glyphs;
        for (const CGlyphSamples::TightSample& t : tight)
            glyphs.push_back(t.glyph);
        const FontMetrics metrics = fontMetricsOf(m_font);
        m_output->setLimit(predictedFontLimit(*target, *set->set, metrics, glyphs));
        m_preview->setTightSamples(metrics, std::move(tight));
        m_info->setText(tr("%1 个字符，按 Unicode 顺序写入一个文件；每字只存它的点所占的方框，连同步进和偏移；每点 %2 位。")
                            .arg(set->set->assignedCount())
                            .arg(depthFor(*target)));
        return;
    }
    // Cell libraries have no font limit, so any limit left from a target is cleared.
    m_output->setLimit({});
    std::vector<CGlyphSamples::Sample> samples;
    // The painter gets the font at the layout's depth, just as the job does with chosenDepth, so
    // the preview matches what is written.
    CharacterPainter painter(withPaneRendering(m_font, layout.bitsPerPixel), int(layout.width), int(layout.height));
    for (const std::size_t slot : sampleSlots(*set->set)) {
        CGlyphSamples::Sample s{set->set->characters()[slot], QString::fromStdString(librarySlotCode(*set->set, slot)),
                                std::vector<std::uint8_t>(layout.blockBytes())};
        packGlyph(painter.draw(s.character), layout, s.block.data());
        samples.push_back(std::move(s));
    }
    m_preview->setSamples(layout, std::move(samples));
    // The total is slotCount × blockBytes, counting unassigned slots too. For example, 100 slots
    // at 32 bytes each give 3200 bytes.
    m_info->setText(tr("%1 个位置，其中 %2 个字符；每字 %3 字节，共 %4。")
                        .arg(set->set->slotCount())
                        .arg(set->set->assignedCount())
                        .arg(layout.blockBytes())
                        .arg(sizeText(set->set->slotCount() * layout.blockBytes())));
}

void CCharsetDialog::UpdateControls()
{
    const bool running = isRunning();
    // While a job runs or waits for a read, every setting and "生成" are locked.
    for (QWidget* w : {static_cast<QWidget*>(m_setBox), static_cast<QWidget*>(m_fontButton),
                       static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_scan),
                       static_cast<QWidget*>(m_depth),
                       static_cast<QWidget*>(m_reverse), static_cast<QWidget*>(m_invert), static_cast<QWidget*>(m_form),
                       static_cast<QWidget*>(m_folder), static_cast<QWidget*>(m_folderBrowse),
                       static_cast<QWidget*>(m_prefix), static_cast<QWidget*>(m_generate)})
        w->setEnabled(!running);
    // A display library's font is drawn tight in a box that holds every glyph, in its own
    // format: the cell's size, layout and text form do not apply to it.
    const bool cells = !m_output->form().target;
    // Comes after the first loop, which it overrides: with a font target these cell-only controls
    // stay disabled even when idle.
    for (QWidget* w : {static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_scan),
                       static_cast<QWidget*>(m_reverse), static_cast<QWidget*>(m_invert), static_cast<QWidget*>(m_form)})
        w->setEnabled(!running && cells);
    m_output->setChoosable(!running);
    const QString setName = m_setBox->currentData().toString();
    // Each field is enabled only for its own kind of set.
    m_first->setEnabled(!running && setName == QLatin1String("unicode:"));
    m_last->setEnabled(!running && setName == QLatin1String("unicode:"));
    m_listFile->setEnabled(!running && setName == QLatin1String("list:"));
    m_listBrowse->setEnabled(!running && setName == QLatin1String("list:"));
    m_scanFolder->setEnabled(!running && setName == QLatin1String("scan:"));
    m_scanBrowse->setEnabled(!running && setName == QLatin1String("scan:"));
    // This asks the controller rather than isRunning, so "取消" stays disabled while "生成" only waits
    // for a read, and once a cancel is under way.
    m_cancel->setEnabled(m_controller.isRunning() && !m_controller.isCancelling());
}
