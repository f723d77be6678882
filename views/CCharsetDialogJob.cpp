// 字库生成…'s side of a job: the settings checked and handed to the controller, its progress
// and outcome shown, cancelling and closing without waiting.
#include "views/CCharsetDialog.h"

#include "kit/MessageBox.h"
#include "picture/CoreMessage.h"
#include "render/PaneFont.h"
#include "views/CLibraryFormRow.h"
#include "views/CharsetDialogTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <cstring>

using namespace charsetdialog;

// Checks the prefix, then either waits for a fresh background read for a file-backed set or starts
// at once with the parsed set. A press while a job runs or waits does nothing.
void CCharsetDialog::OnGenerate()
{
    if (isRunning())
        return;
    const QString prefix = m_prefix->text().trimmed();
    // Each of these would make the prefix something other than a plain file name within the output
    // folder.
    if (prefix.isEmpty() || prefix.contains(QLatin1Char('/')) || prefix == QLatin1String(".") ||
        prefix == QLatin1String("..")) {
        kit::messageBox(this, tr("请填写文件名前缀(不含“/”)。"));
        return;
    }
    const std::string setName = currentSetName();
    if (readsFiles(setName)) {
        // The file may have changed since the preview read it: read it again, then start.
        m_generatePending = true;
        m_status->setText(readingText());
        UpdateControls();
        ReadListFile(true);
        return;
    }
    const std::optional<charset::ParseResult> set = currentSet();
    // set is never nullopt here: only file-backed names give nullopt, and they returned above.
    // Plain "scan:" gives an error result instead.
    if (!set->set) {
        kit::messageBox(this, coreMessage(set->error));
        return;
    }
    StartJob(*set->set);
}

// Checks in turn that the folder can be written, that the set fits a font target's limits, and
// that compression has 1 bit a pixel. Each refusal enables the controls again and clears the
// status, since a waiting "生成" has already been cleared.
void CCharsetDialog::StartJob(charset::Charset set)
{
    // An empty folder field means the current directory.
    const QString folder = m_folder->text().trimmed().isEmpty() ? QStringLiteral(".") : m_folder->text().trimmed();
    LibraryJob job;
    job.prefix = std::filesystem::path(folder.toStdString()) / m_prefix->text().trimmed().toStdString();
    if (const FolderProblem problem = libraryFolderProblem(job.prefix); problem.error != 0) {
        UpdateControls();
        m_status->clear();
        kit::messageBox(this, tr("无法写入文件夹“%1”: %2")
                                  .arg(QString::fromStdString(problem.folder.string()),
                                       QString::fromLocal8Bit(std::strerror(problem.error))));
        return;
    }
    const LibraryForm output = m_output->form();
    if (output.target) {
        if (const WriteResult r = checkSetFor(*output.target, set); !r.ok()) {
            UpdateControls();
            m_status->clear();
            kit::messageBox(this, fontLimitText(*output.target, r));
            return;
        }
    }
    // For example, compression with 4 bits a pixel is refused before any work starts.
    if (output.compress && chosenDepth() > 1) {
        UpdateControls();
        m_status->clear();
        kit::messageBox(this, tr("压缩字库只能每点 1 位: 请选择每点 1 位, 或不压缩。"));
        return;
    }
    job.set = std::move(set);
    job.font = withPaneRendering(m_font, chosenDepth());
    job.layout = currentLayout();
    const int form = m_form->currentData().toInt();
    // A text form is written only for cell libraries and only when "none" is not chosen.
    if (form != FormNone && !output.target)
        job.textForm = form == FormA51 ? DataFormat::A51 : DataFormat::C51;
    job.textOptions = m_textOptions;
    job.compress = output.compress;
    if (output.target)
        setUpWindowDisplayFont(*output.target, currentSetName(), m_prefix->text().trimmed().toStdString(), job,
                               depthFor(*output.target));

    // The bar counts slots. Progress reports only the done count, so the range is set here.
    m_progress->setRange(0, int(job.set.slotCount()));
    m_progress->setValue(0);
    m_status->setText(tr("正在生成…"));
    m_controller.start(std::move(job));
    UpdateControls();
}

void CCharsetDialog::OnCancel()
{
    if (!m_controller.isRunning())
        return;
    m_controller.cancel(); // returns at once; finished() follows within milliseconds
    m_status->setText(tr("正在取消…"));
    UpdateControls();
}

void CCharsetDialog::OnProgress(qulonglong done, qulonglong, LibraryPhase phase)
{
    m_progress->setValue(int(done));
    // While cancelling, the cancelling text stays instead of the phase.
    if (!m_controller.isCancelling())
        m_status->setText(phase == LibraryPhase::Writing ? tr("正在写入文件…")
                                                         : tr("正在生成…"));
}

void CCharsetDialog::OnJobFinished(const LibraryOutcome& outcome)
{
    // Runs first because the controller has stopped, so the controls come back before any message
    // box.
    UpdateControls();
    using Status = LibraryOutcome::Status;
    switch (outcome.status) {
    case Status::Cancelled:
        m_progress->setValue(0);
        m_status->setText(tr("已取消，未写入任何文件。"));
        break;
    case Status::WriteFailed:
        m_status->setText(tr("生成失败，未写入任何文件。"));
        kit::messageBox(this, coreMessage(outcome.error));
        break;
    case Status::NoSpace:
        m_status->setText(tr("生成失败，未写入任何文件。"));
        kit::messageBox(this, tr("文件夹“%1”的空间不足: 需要 %2，只有 %3 可用。")
                                  .arg(QString::fromStdString(outcome.folder.string()), sizeText(outcome.neededBytes),
                                       sizeText(outcome.freeBytes)));
        break;
    case Status::Refused:
        m_status->setText(tr("生成失败，未写入任何文件。"));
        // The limit message is shown only while a font target is still chosen.
        if (const std::optional<FontTarget> target = m_output->form().target)
            kit::messageBox(this, fontLimitText(*target, outcome.limit));
        break;
    case Status::Failed:
        m_status->setText(tr("生成失败，未写入任何文件。"));
        kit::messageBox(this, tr("字库生成失败: %1").arg(coreMessage(outcome.error)));
        break;
    case Status::MissingGlyphs: // the dialog never asks for strictness
    case Status::Written:
        m_progress->setValue(m_progress->maximum());
        m_status->setText(tr("已生成。"));
        ShowSummary(outcome);
        break;
    }
    emit jobFinished();
}

void CCharsetDialog::ShowSummary(const LibraryOutcome& outcome)
{
    kit::messageBox(this, charsetdialog::summaryText(outcome, m_font, formSummary(outcome, m_output->form())));
}

void CCharsetDialog::reject()
{
    // Closing never waits: a running job is told to stop and ends in the background, writing
    // nothing; a list file being read for "生成" is read for nobody.
    m_controller.cancel();
    // With the flag cleared, OnListRead starts no job when a read for "生成" comes back.
    m_generatePending = false;
    QDialog::reject();
}
