#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>
#include <utility>

class AppButton;
class AppLoading;
class AuthProvider;
class QLabel;
class QVBoxLayout;

// The pieces of the signboard photo pages: the gradient badge at the top and the area that picks the
// photo and shows it.
namespace account {

inline QIcon addPhotoIcon() {
    return outlineIcon(R"(<path d="M20 13v5a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h2l2-2h4"/>)"
                       R"(<circle cx="12" cy="13" r="3.5"/><path d="M19 2v6M16 5h6"/>)");
}

// A circle filled with a gradient, the icon in white over it.
class GradientBadge : public QWidget {
public:
    explicit GradientBadge(QWidget *parent, int size = 96) : QWidget(parent) {
        setObjectName(QStringLiteral("gradientBadge"));
        setFixedSize(size, size);
        kit::bindTheme(this, [this] { update(); });
    }
    void setLook(const QIcon &icon, bool warning) {
        icon_ = icon;
        warning_ = warning;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, warning_ ? c.error : c.primary);
        fill.setColorAt(1, warning_ ? QColor(c.error).lighter(140) : c.tertiary);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
        const int side = width() * 44 / 96;
        const int at = (width() - side) / 2;
        painter.drawPixmap(QRect(at, at, side, side),
                           kit::tinted(icon_, side, Qt::white, devicePixelRatioF()));
    }

private:
    QIcon icon_;
    bool warning_ = false;
};

// The 200-pixel area that picks the signboard photo: a prompt until one is chosen, then the photo itself.
// A click asks for the photo (at most 1200 pixels each way, JPEG quality 60); a cancelled picker keeps
// the earlier one.
class PhotoArea : public QAbstractButton {
public:
    explicit PhotoArea(QWidget *parent);
    // The photo chosen, as prepared for sending.
    std::optional<QString> photo() const { return photo_; }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 16, 16);
        if (!shown_.isNull()) {
            // The photo covers the area, cut to its rounded shape.
            painter.setClipPath(shape);
            const QSize size = shown_.size().scaled(rect().size(), Qt::KeepAspectRatioByExpanding);
            painter.drawPixmap(
                QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), shown_);
            painter.setClipping(false);
        } else {
            painter.setPen(QPen(c.outline, 1.5, Qt::DashLine));
            painter.setBrush(c.surfaceContainerLow);
            painter.drawPath(shape);
            painter.drawPixmap(QRect(width() / 2 - 20, height() / 2 - 34, 40, 40),
                               kit::tinted(addPhotoIcon(), 40, c.onSurfaceVariant, devicePixelRatioF()));
            painter.setPen(c.onSurfaceVariant);
            painter.setFont(kit::font(TextStyle::bodyMedium, 500));
            painter.drawText(QRect(0, height() / 2 + 14, width(), 24), Qt::AlignCenter, text());
        }
        if (hasFocus()) {
            painter.setPen(QPen(c.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
        }
    }

private:
    QCoro::Task<> pick();

    std::optional<QString> photo_;
    QPixmap shown_;
};

// The photo block of a page that sends a new signboard photo, added to `column` in `box`: the
// heading, `gaps[0]` pixels, the photo area, `gaps[1]` pixels, then the page's button and in its place
// while a request runs the progress circle, named as given; the brand's footer at the column's end.
struct SignboardBlock {
    QLabel *heading;
    PhotoArea *area;
    AppButton *button;
    AppLoading *progress;
};
SignboardBlock addSignboardBlock(QWidget *box, QVBoxLayout *column, std::pair<int, int> gaps,
                                 const char *buttonName, const char *progressName);

// The upload of the signboard photo chosen on a signboard page: without one a toast asks for it; a
// failed upload shows its text as the window's toast (the router may already show another page) and
// the photo stays chosen. On success the account state of the reply decides which page is shown.
QCoro::Task<> uploadSignboard(QPointer<AuthProvider> auth, std::optional<QString> photo);

} // namespace account
