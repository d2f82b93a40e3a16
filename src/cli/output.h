#pragma once
// Writing command results to stdout: a large buffer written in blocks, and the quoting
// of CSV fields and JSON strings.

#include <cstdio>
#include <string>
#include <string_view>

namespace orv::cli {

class BufferedOutput
{
public:
    explicit BufferedOutput(std::FILE* stream = stdout) : m_stream(stream) { m_buffer.reserve(kBlock + 4096); }
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;
    ~BufferedOutput();

    void append(std::string_view text)
    {
        m_buffer.append(text);
        if (m_buffer.size() >= kBlock) writeBuffer();
    }
    void append(char c)
    {
        m_buffer.push_back(c);
        if (m_buffer.size() >= kBlock) writeBuffer();
    }
    // Writes what is left and flushes; a failed write is a CommandError.
    void finish();

private:
    static constexpr std::size_t kBlock = 1 << 20;
    void writeBuffer();

    std::FILE* m_stream;
    std::string m_buffer;
    bool m_failed = false;
};

// A CSV field, quoted when it holds a comma, a double quote, CR or LF (quotes doubled).
void AppendCsvField(std::string& out, std::string_view field);

// A JSON string literal with its quotes; `text` is UTF-8.
std::string JsonString(std::string_view text);

}  // namespace orv::cli
