/*
 * Makes frames whose style sheets are tied to their object names, and one-pixel rules that
 * recolour themselves with the theme.
 */
#include "ui/kit/framed_block.h"

#include "ui/kit/kit_style.h"

#include <QFrame>
#include <QString>
#include <QWidget>

namespace kit {

QFrame *framedBlock(QWidget *parent, const char *objectName) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    return frame;
}

void styleFramedBlock(QFrame *frame, const QColor &fill, const QColor &outline) {
    // The selector takes the frame's name as it is now, so renaming the frame later loses the
    // look.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(frame->objectName(), css(fill), css(outline)));
}

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // Runs at once, then again on each theme notice.
    bindTheme(line, [line] {
        line->setStyleSheet(QStringLiteral("background: %1;").arg(css(colors(line).outlineVariant)));
    });
    return line;
}

} // namespace kit
