/*
 * Makes indeterminate progress bars: plainBusyBar() sets up the bar, and busyBar() adds a style
 * sheet bound to the theme.
 */
#include "ui/async/busy_bar.h"

#include "ui/kit/kit_style.h"

#include <QProgressBar>
#include <QString>
#include <QWidget>

namespace kit {

QProgressBar *plainBusyBar(QWidget *parent, const char *objectName, int height) {
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(objectName));
    // An empty range, minimum equal to maximum at 0, is what makes QProgressBar show endless
    // motion in place of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(height);
    return bar;
}

QProgressBar *busyBar(QWidget *parent, const char *objectName, int height, bool lightTrack) {
    QProgressBar *bar = plainBusyBar(parent, objectName, height);
    bindTheme(bar, [bar, lightTrack] {
        const ColorScheme &c = colors(bar);
        // %1 is the track, either the container colour or the primary at 0.15 opacity; %2 is the
        // moving chunk.
        setStyleSheetOnce(
            bar, QStringLiteral("QProgressBar { border: none; background: %1; }"
                                "QProgressBar::chunk { background: %2; }")
                     .arg(lightTrack ? css(c.primary, 0.15) : css(c.primaryContainer), css(c.primary)));
    });
    return bar;
}

} // namespace kit
