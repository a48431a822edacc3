#include "ui/frames/belvantor_footer.h"

#include "ui/kit/kit_style.h"

BelvantorFooter::BelvantorFooter(QWidget *parent) : QLabel(text(), parent) {
    setObjectName(QStringLiteral("belvantorFooter"));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    kit::bindTheme(this, [this] {
        // The space is padding of the style sheet: a style sheet overrides a label's contents margins.
        setStyleSheet(QStringLiteral("color: %1; background: transparent; padding: %2px 0px;")
                          .arg(kit::css(kit::colors(this).onSurfaceVariant))
                          .arg(space));
        setFont(kit::font(TextStyle::labelMedium));
    });
}
