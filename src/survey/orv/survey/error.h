#pragma once
// The core's one error type: a kind that callers can branch on and a one-line
// message for the operator.

#include <string>
#include <utility>

namespace orv {

enum class ErrorKind {
    BadFormat,  // the data is not of the expected format (wrong magic, ...)
    Truncated,  // the data ends before its layout is complete
    TooLarge,   // a count cannot be held
    Io,         // a file could not be opened, read or written
    InvalidArgument,
    Device,  // the device link failed (no port, time-out, hang-up)
};

class Error
{
public:
    Error(ErrorKind kind, std::string message) : m_kind(kind), m_message(std::move(message)) {}
    ErrorKind kind() const { return m_kind; }
    const std::string& message() const { return m_message; }

private:
    ErrorKind m_kind;
    std::string m_message;
};

}  // namespace orv
