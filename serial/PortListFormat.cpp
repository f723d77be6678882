#include "serial/PortListFormat.h"

#include "core/Utf8.h"

#include <cstdio>

namespace {

// A field of the table: one line, no tabs, whatever the device reported.
std::string tableField(const std::string& value)
{
    std::string out = value;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return out;
}

void appendJsonString(std::string& out, const std::string& value)
{
    if (value.empty()) {
        out += "null";
        return;
    }
    out += '"';
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        switch (c) {
        case '"': out += "\\\""; ++i; continue;
        case '\\': out += "\\\\"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
            continue;
        }
        char32_t code;
        const std::size_t length = utf8::sequenceAt(value, i, code);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        out.append(value, i, length);
        i += length;
    }
    out += '"';
}

} // namespace

std::string formatPortsTable(const std::vector<PortInfo>& ports)
{
    std::string out;
    for (const PortInfo& p : ports) {
        out += tableField(p.device) + '\t' + tableField(p.description) + '\t' + tableField(p.vidPid)
            + '\t' + tableField(p.byId) + '\t' + p.comText() + '\n';
    }
    return out;
}

std::string formatPortsJson(const std::vector<PortInfo>& ports)
{
    if (ports.empty())
        return "[]\n";
    std::string out = "[\n";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const PortInfo& p = ports[i];
        const std::pair<const char*, std::string> fields[] = {
            {"device", p.device},  {"description", p.description}, {"vidpid", p.vidPid},
            {"serial", p.serialNumber}, {"by_id", p.byId}, {"com", p.comText()},
        };
        out += "  {";
        bool first = true;
        for (const auto& [key, value] : fields) {
            out += first ? "\"" : ", \"";
            first = false;
            out += key;
            out += "\": ";
            appendJsonString(out, value);
        }
        out += i + 1 < ports.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    return out;
}
