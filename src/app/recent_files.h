#pragma once
// The recent-file list of the FILE menu: four entries, most recent first, kept in the
// application's settings so that it survives restarts.

#include <QStringList>

namespace orv::app {

class RecentFileList
{
public:
    static constexpr int kSize = 4;

    RecentFileList();

    const QStringList& files() const { return m_files; }
    // Puts a file first (moving it up when it is already listed) and stores the list.
    void add(const QString& path);
    void remove(const QString& path);

private:
    void store() const;

    QStringList m_files;
};

}  // namespace orv::app
