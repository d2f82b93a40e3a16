/*
 * Accepts only the codes "en" and "zh", and looks source texts up in the "orv" translation
 * context.
 */
#include "translation.h"

#include <QCoreApplication>

namespace orv::app {

bool IsKnownLanguage(const QString& language)
{
    return language == QLatin1String("en") || language == QLatin1String("zh");
}

QString Tr(const char* sourceText)
{
    return QCoreApplication::translate("orv", sourceText);
}

}  // namespace orv::app
