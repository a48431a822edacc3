#pragma once

class QProgressBar;
class QWidget;

namespace kit {
// The thin bar that runs while something loads (it shows no figure), named `objectName`, `height`
// pixels high, in the theme's colours (again on every change of theme): the primary colour running
// over the primary container, or over a light wash of the primary when `lightTrack` is set (on a card
// whose surface is already the container's).
QProgressBar *busyBar(QWidget *parent, const char *objectName, int height, bool lightTrack = false);
// The same bar without colours of its own: the style's plain bar.
QProgressBar *plainBusyBar(QWidget *parent, const char *objectName, int height);
} // namespace kit
