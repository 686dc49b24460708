// The viewer's recent-file list: four entries, newest first, kept in the
// user's settings folder ("tabulo.ini", section "Recent File List").
#pragma once

#include <QStringList>

namespace tabulo {

constexpr int kRecentFileCount = 4;

QStringList RecentFiles();
// Puts the path first (once); the oldest entry beyond four drops off.
void AddRecentFile(const QString& path);

}  // namespace tabulo
