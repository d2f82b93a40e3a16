#pragma once
// The program's few Chinese texts in another language: a Qt translation compiled into
// the program, chosen with `orv --lang en` and kept in the settings. Without one, every
// text stays exactly as written.

#include <QString>

namespace orv::app {

// The languages: "zh" keeps the texts as written, "en" uses the English translation.
bool IsKnownLanguage(const QString& language);

// A source text as the translation in use gives it (the text itself when there is none).
QString Tr(const char* sourceText);

}  // namespace orv::app
