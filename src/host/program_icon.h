#pragma once

#include <QIcon>
#include <QString>

// The program's icon read from its icon file (`path`, the host's resource) as it is needed: the sizes
// come from the file's directory, and a picture is decoded only when the window system asks for one
// of its size, so that a start that shows no icon decodes none and loads no picture reader. A file
// that cannot be read gives a null icon.
QIcon programIcon(const QString &path);
