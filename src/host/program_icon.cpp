/*
 * Reads an .ico file once and serves its pictures through an icon engine that decodes them on
 * demand. programIcon checks the header and lists the sizes; the engine then picks an entry for
 * each request, decodes it at first use, keeps it and shrinks it when needed. The size list, the
 * decoded pictures and the file's directory share one index, so their order must stay the same.
 */
#include "program_icon.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int headerBytes = 6;
constexpr int entryBytes = 16;

class ProgramIconEngine : public QIconEngine {
public:
    // decoded_ takes its length from sizes_, not from the moved-from parameter, so sizes_ must
    // stay declared before it.
    ProgramIconEngine(QByteArray file, QList<QSize> sizes)
        : file_(std::move(file)), sizes_(std::move(sizes)), decoded_(sizes_.size()) {}

    // Only the normal, off form is in the file; other modes are derived in pixmap().
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return mode == QIcon::Normal && state == QIcon::Off ? sizes_ : QList<QSize>();
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int index = entryFor(size);
        if (index < 0)
            return {};
        const QSize side = sizes_.at(index);
        // A picture is shrunk but not enlarged: a 256-pixel square asked for 48 by 32 gives 32 by
        // 32, and asked for 300 by 300 stays 256.
        return covers(side, size) ? side.scaled(size, Qt::KeepAspectRatio) : side;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        const int index = entryFor(size);
        if (index < 0)
            return {};
        QPixmap picture = decoded(index);
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The style and palette belong to QApplication, so under a plainer application object the
        // picture is returned without the mode's look.
        const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        if (mode != QIcon::Normal && !picture.isNull() && widgets) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            if (!generated.isNull())
                return generated;
        }
        return picture;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        // Pixels are requested at the device's ratio to stay sharp: a 24-unit square at ratio 2
        // asks for 48 pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull())
            return;
        QSizeF shown = QSizeF(picture.size()) / ratio;
        // Fits the picture to the rectangle in its own proportions, and the target centres it: a
        // square picture in 40 by 24 is drawn 24 by 24, 8 units in from the left.
        shown.scale(QSizeF(rect.size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                    rect.y() + (rect.height() - shown.height()) / 2),
                            shown);
        painter->drawPixmap(target, picture, QRectF(picture.rect()));
    }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    static bool covers(QSize side, QSize size) {
        return side.width() >= size.width() && side.height() >= size.height();
    }
    // Whether `side` suits `size` better than `chosen`: the smallest picture that covers it, else the
    // largest.
    static bool suitsBetter(QSize side, QSize chosen, QSize size) {
        // With 64, 128 and 256 in the file, a request for 100 takes 128, and a request for 300
        // takes 256. Between two pictures that both cover, or both do not, only the widths are
        // compared.
        if (covers(side, size) != covers(chosen, size))
            return covers(side, size);
        return covers(side, size) ? side.width() < chosen.width() : side.width() > chosen.width();
    }
    // The picture for `size`; -1 when there is none.
    int entryFor(const QSize &size) const {
        int best = -1;
        for (int i = 0; i < sizes_.size(); ++i)
            if (best < 0 || suitsBetter(sizes_.at(i), sizes_.at(best), size))
                best = i;
        return best;
    }

    QPixmap decoded(int index) {
        QPixmap &kept = decoded_[static_cast<std::size_t>(index)];
        // A picture that fails to decode stays null, so it is tried again at the next request.
        if (kept.isNull()) {
            QBuffer buffer(&file_);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "ico");
            if (reader.jumpToImage(index))
                kept = QPixmap::fromImage(reader.read());
        }
        return kept;
    }

    QByteArray file_;
    QList<QSize> sizes_;
    std::vector<QPixmap> decoded_;
};

} // namespace

QIcon programIcon(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.size() < headerBytes)
        return {};
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    const int count = qFromLittleEndian<quint16>(raw + 4);
    // Type 1 marks an icon. The directory must fit in the file before the loop reads it: three
    // entries need 6 + 3 * 16 = 54 bytes. Picture data is not checked here; a bad picture shows up
    // only in decoded().
    if (qFromLittleEndian<quint16>(raw + 2) != 1 || bytes.size() < headerBytes + count * entryBytes)
        return {};
    QList<QSize> sizes;
    for (int entry = 0; entry < count; ++entry) {
        const uchar *at = raw + headerBytes + entry * entryBytes;
        // A width or height of 0 stands for 256.
        sizes << QSize(at[0] ? at[0] : 256, at[1] ? at[1] : 256);
    }
    // QIcon takes ownership of the engine. `raw` points into `bytes`, so it must not be used once
    // they are moved.
    return QIcon(new ProgramIconEngine(std::move(bytes), std::move(sizes)));
}
