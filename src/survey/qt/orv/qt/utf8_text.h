#pragma once
// The core's texts are UTF-8 in std::string (or views of it); the Qt programs show them
// as QString through this one conversion.

#include <QString>

#include <string_view>

namespace orv {

inline QString QStringFromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace orv
