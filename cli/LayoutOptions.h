#pragma once

#include <string>

class GlyphWorkspace;

// The options that decide how dots become bytes and text, shared by the commands that
// generate: --dots N|WxH, --scan h|v|page|band, --reverse, --invert, --format a51|c51,
// --radix hex|dec|bin, --per-line N, --array NAME, --qualifier TEXT, --comments.
namespace cli {

class CliParser;

extern const char* const kLayoutOptionsUsage;

// Registers the options on the parser.
void addLayoutOptions(CliParser& parser);

// Puts the given options into the workspace (W x H, scan order, bit order, inversion, form and
// text options); options not given keep the workspace's values. Returns an error message in
// this program's words, empty when every value is sound; on an error the workspace may be
// partly set.
std::string applyLayoutOptions(const CliParser& parser, GlyphWorkspace& ws);

} // namespace cli
