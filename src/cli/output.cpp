/*
 * Collects command output in memory and writes it to a stream in blocks of about a megabyte,
 * noting any failed write so that finish reports it once; also quotes CSV fields and JSON strings.
 */
#include "output.h"

#include "command.h"

namespace orv::cli {

BufferedOutput::~BufferedOutput()
{
    // A destructor cannot report failure, so a caller that skips finish loses any write error.
    if (!m_buffer.empty()) writeBuffer();
}

void BufferedOutput::writeBuffer()
{
    // Once a write has failed, later blocks are dropped but the buffer is still emptied.
    if (!m_failed && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size()) m_failed = true;
    m_buffer.clear();
}

void BufferedOutput::finish()
{
    writeBuffer();
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream)) m_failed = true;
    if (m_failed) throw CommandError("cannot write the output");
}

void AppendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace orv::cli
