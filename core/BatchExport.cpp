#include "core/BatchExport.h"

#include "core/ByteText.h"
#include "core/Generation.h"
#include "core/SafeFile.h"

#include <algorithm>

BatchExportOutcome batchExport(GlyphWorkspace& ws, const std::string& gbkText,
                               const std::function<void(FileSet&)>& regenerate,
                               const std::filesystem::path& dir)
{
    // The generation's files and the export's are one set: a failure replaces none of them.
    FileSet files;
    if (ws.m_gridTouched)
        ws.m_gridTouched = false; // keep the edits: export the blocks as they are
    else if (regenerate)
        regenerate(files);

    ws.writeBack();
    if (gbkText.empty())
        std::fill(ws.m_currentDots.begin(), ws.m_currentDots.end(), std::uint8_t(0));

    const DataFormat form = ws.m_dataFormat;
    const bool a51 = form == DataFormat::A51;
    BatchExportOutcome outcome;
    outcome.textFile = dir / "DotT.TXT";
    StagedFile& formFile = files.add(dir / (a51 ? "DotA.ASM" : "DotC.C"));
    StagedFile& textFile = files.add(outcome.textFile);

    const std::vector<TextCell> cells = splitCells(gbkText);
    const std::size_t blockBytes = ws.blockSize();
    const std::size_t units = std::min(cells.size(), ws.blocksHeld());
    std::string formText, plainText;
    for (std::size_t k = 0; k < units; ++k) {
        const std::string header = bytetext::batchHeader(
            form, std::string(cells[k].bytes.data(), 2), ws.m_dotWidth, ws.m_dotHeight);
        const std::uint8_t* block = ws.m_allDots.data() + k * blockBytes;
        formText += header;
        bytetext::appendLines(formText, block, blockBytes, form, true);
        formText += "\r\n\r\n";
        if (a51) {
            plainText += header;
            bytetext::appendLines(plainText, block, blockBytes, form, false);
            plainText += "\r\n\r\n";
        }
        if (formText.size() >= (1u << 20)) {
            formFile.append(formText);
            textFile.append(a51 ? plainText : formText);
            formText.clear();
            plainText.clear();
        }
    }
    formFile.append(formText);
    textFile.append(a51 ? plainText : formText);
    outcome.unitsExported = units;
    outcome.unitsWithoutBlock = cells.size() - units;

    outcome.error = files.commit();
    return outcome;
}
