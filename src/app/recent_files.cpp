/*
 * Keeps up to four recent survey paths, newest first, and writes the whole list to its settings
 * group after each change.
 */
#include "recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace orv::app {
namespace {

const QString kGroup = QStringLiteral("Recent File List");

QString KeyOf(int i)
{
    return QStringLiteral("File%1").arg(i + 1);
}

}  // namespace

RecentFileList::RecentFileList()
{
    QSettings settings;
    settings.beginGroup(kGroup);
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings.value(KeyOf(i)).toString();
        // Reads File1 to File4, skipping empty and repeated entries.
        if (!path.isEmpty() && !m_files.contains(path)) m_files.append(path);
    }
}

void RecentFileList::add(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    m_files.removeAll(full);
    m_files.prepend(full);
    while (m_files.size() > kSize) m_files.removeLast();
    store();
}

void RecentFileList::remove(const QString& path)
{
    m_files.removeAll(path);
    store();
}

void RecentFileList::store() const
{
    QSettings settings;
    settings.beginGroup(kGroup);
    // Clears every key of the group first, so a shorter list leaves no stale FileN entry behind.
    settings.remove(QString());
    for (int i = 0; i < m_files.size(); ++i) settings.setValue(KeyOf(i), m_files[i]);
}

}  // namespace orv::app
