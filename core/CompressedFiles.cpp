#include "core/CompressedFiles.h"

#include "core/ByteText.h"
#include "core/CharsetHeader.h"
#include "core/CharsetSource.h"
#include "core/SafeFile.h"

#include <cstdio>
#include <sstream>

namespace {

using libheader::commentSafe;
using libheader::describe;
using libheader::hex;
using libheader::upper;

std::string withSuffix(const std::filesystem::path& prefix, const char* suffix)
{
    return prefix.string() + suffix;
}

std::string fileNameOf(const std::string& prefix)
{
    const std::size_t slash = prefix.find_last_of('/');
    return slash == std::string::npos ? prefix : prefix.substr(slash + 1);
}

} // namespace

std::vector<std::filesystem::path> compressedLibraryPaths(const std::filesystem::path& prefix,
                                                          std::optional<DataFormat> textForm)
{
    std::vector<std::filesystem::path> paths = {withSuffix(prefix, ".bin"), withSuffix(prefix, ".h"),
                                                withSuffix(prefix, "_decode.c")};
    if (textForm)
        paths.push_back(withSuffix(prefix, *textForm == DataFormat::C51 ? ".c" : ".asm"));
    return paths;
}

void writeCompressedHeader(std::ostream& out, const charset::Charset& set, const CompressedLibrary& lib,
                           const std::string& prefix)
{
    const std::string id = cIdentifierOf(prefix);
    const std::string ID = upper(id);
    const std::string file = commentSafe(fileNameOf(prefix));
    const LibraryHeader shown = libraryHeaderFor(prefix, lib.layout);
    const std::size_t B = lib.layout.blockBytes();
    const double ratio = double(lib.bytes.size()) / double(lib.rawBytes());
    char ratioText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);

    out << "/* " << file << ".h: the compressed character library " << file << ".bin.\n"
        << " *\n"
        << " * Set: " << commentSafe(set.name()) << ", " << lib.slots << " slots: " << describe(set) << ".\n"
        << " * A slot whose code has no character holds an empty glyph, so every code of the set\n"
        << " * has its block.\n"
        << " * Glyphs: " << lib.layout.width << " x " << lib.layout.height << " dots, " << B << " bytes a block.\n"
        << " * Layout: " << commentSafe(shown.layout) << "; bit order: " << commentSafe(shown.bitOrder)
        << "; polarity: " << commentSafe(shown.polarity) << ".\n"
        << " * " << file << ".bin: " << lib.bytes.size() << " bytes for " << lib.rawBytes() << " uncompressed ("
        << ratioText << ").\n"
        << " *\n"
        << " * " << id << "_glyph(code, out) writes the code's block, " << B << " bytes exactly as the\n"
        << " * uncompressed library holds them, to out and returns 0; it returns -1 for a code\n"
        << " * outside the set, and -2 when " << id << "_read() fails. " << file << "_decode.c holds it.\n"
        << " *\n"
        << " * Compiled with " << ID << "_READ_CALLBACK defined, the decoder reads " << file << ".bin through\n"
        << " * " << id << "_read(), which the program provides: it copies the n bytes at offset into\n"
        << " * buf and returns 0, or returns non-zero when it cannot.\n"
        << " */\n"
        << "#ifndef " << ID << "_H_INCLUDED\n"
        << "#define " << ID << "_H_INCLUDED\n\n"
        << "#define " << ID << "_WIDTH " << lib.layout.width << "\n"
        << "#define " << ID << "_HEIGHT " << lib.layout.height << "\n"
        << "#define " << ID << "_BLOCK_BYTES " << B << "\n"
        << "#define " << ID << "_SLOTS " << lib.slots << "UL\n"
        << "#define " << ID << "_BIN_BYTES " << lib.bytes.size() << "UL\n\n"
        << "int " << id << "_glyph(unsigned long code, unsigned char *out);\n"
        << "int " << id << "_read(unsigned long offset, unsigned char *buf, unsigned int n);\n\n"
        << "#endif\n";
}

void writeCompressedSource(std::ostream& out, const CompressedLibrary& lib, const std::string& prefix,
                           DataFormat form, const TextOptions& given)
{
    TextOptions options = given;
    options.declaration = true;
    const std::string file = fileNameOf(prefix);
    const bool c = form == DataFormat::C51;
    const auto comment = [&](const std::string& text) {
        return c ? "/* " + commentSafe(text) + " */\r\n" : "; " + text + "\r\n";
    };
    std::string text = comment(file + ".bin, " + std::to_string(lib.bytes.size()) + " bytes: the compressed "
                               + "character library that " + file + "_decode.c reads");
    if (c && options.qualifier == "PROGMEM")
        text += "#include <avr/pgmspace.h>\r\n";
    text += bytetext::declarationOpening(form, options);
    const auto part = [&](const char* what, std::size_t from, std::size_t to) {
        if (to <= from)
            return;
        text += comment(what);
        bytetext::appendLines(text, lib.bytes.data() + from, to - from, form, true, options);
    };
    part("header", 0, lib.modelAt);
    part("model", lib.modelAt, lib.coarseAt);
    part("coarse index", lib.coarseAt, lib.fineAt ? lib.fineAt : lib.dataAt);
    if (lib.fineAt)
        part("fine index", lib.fineAt, lib.dataAt);
    part("glyphs", lib.dataAt, lib.bytes.size());
    text += bytetext::declarationClosing(form, options);
    out.write(text.data(), std::streamsize(text.size()));
}

void stageCompressedLibrary(FileSet& files, const std::filesystem::path& prefix, const charset::Charset& set,
                            const CompressedLibrary& library, std::optional<DataFormat> textForm,
                            const TextOptions& options)
{
    const std::vector<std::filesystem::path> paths = compressedLibraryPaths(prefix, textForm);
    const std::string name = prefix.string();
    files.add(paths[0]).append({reinterpret_cast<const char*>(library.bytes.data()), library.bytes.size()});
    std::ostringstream header, decoder;
    writeCompressedHeader(header, set, library, name);
    files.add(paths[1]).append(header.str());
    writeCompressedDecoder(decoder, set, library, name, options);
    files.add(paths[2]).append(decoder.str());
    if (textForm) {
        std::ostringstream source;
        writeCompressedSource(source, library, name, *textForm, options);
        files.add(paths[3]).append(source.str());
    }
}
