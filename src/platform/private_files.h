#pragma once

#include <QFileDevice>
#include <QString>

// Files the program keeps on this machine (preferences, batch photos, picture caches, picked photos)
// are readable by the signed-in person only: folders 0700, files 0600, set when they are made.
namespace private_files {

inline constexpr QFileDevice::Permissions folderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder and its missing parents, each made here with mode 0700; true when the folder is
// there. Folders that already exist keep their mode.
bool makeFolder(const QString &path);
// Sets 0700 on an existing folder, or 0600 on an existing file (files made by earlier versions);
// false when there is nothing to set it on or the mode cannot be set.
bool restrictFolder(const QString &path);
bool restrictFile(const QString &path);
// Gives an open file (a QFile or QSaveFile just opened for writing) mode 0600.
bool restrictOpenFile(QFileDevice &file);

} // namespace private_files
