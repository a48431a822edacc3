// The program's icon file, drawn from its logo when the program is built: three pictures of 64, 128
// and 256 pixels square with 32 bits per pixel, which the Windows resources and the window use.
#include "program_icon.h"
#include "test_main.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

#include <algorithm>

class TestHostIcon : public QObject {
    Q_OBJECT

private slots:
    void theIconHoldsThreeSizesOf32Bits() {
        // The directory: an icon ("type" 1) of three entries, each of 32 bits per pixel.
        QFile file(QStringLiteral(QUORVANE_HOST_ICON));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 6 + 3 * 16);
        const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
        QCOMPARE(qFromLittleEndian<quint16>(raw + 2), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(raw + 4), quint16(3));
        for (int entry = 0; entry < 3; ++entry)
            QCOMPARE(qFromLittleEndian<quint16>(raw + 6 + entry * 16 + 6), quint16(32));

        QImageReader reader(QStringLiteral(QUORVANE_HOST_ICON));
        QCOMPARE(reader.format(), QByteArray("ico"));
        QCOMPARE(reader.imageCount(), 3);
        QList<int> sides;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage picture = reader.read();
            QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(picture.width(), picture.height());
            QCOMPARE(picture.depth(), 32);
            QVERIFY(picture.hasAlphaChannel());
            sides << picture.width();
            // The logo itself, scaled: the same transparency everywhere.
            const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
            const QImage logo = QImage(QStringLiteral(QUORVANE_LOGO))
                                    .scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    QCOMPARE(qAlpha(drawn.pixel(x, y)), qAlpha(logo.pixel(x, y)));
                    opaque += qAlpha(drawn.pixel(x, y)) == 255;
                }
            QVERIFY(opaque > drawn.width() * drawn.height() / 10);
        }
        std::sort(sides.begin(), sides.end());
        QCOMPARE(sides, (QList<int>{64, 128, 256}));
    }

    // The window's icon reads the file's directory for its sizes and gives each size asked for from the
    // smallest picture that covers it (the largest when none does), never larger than asked.
    void theWindowIconGivesTheFittingPicture_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("picture"); // which of the file's pictures (64, 128, 256) it comes from
        QTest::addColumn<int>("given");
        QTest::newRow("smaller than the smallest") << 16 << 0 << 16;
        QTest::newRow("the smallest") << 64 << 0 << 64;
        QTest::newRow("between two") << 100 << 1 << 100;
        QTest::newRow("the largest") << 256 << 2 << 256;
        QTest::newRow("larger than the largest") << 512 << 2 << 256;
    }
    void theWindowIconGivesTheFittingPicture() {
        QFETCH(int, asked);
        QFETCH(int, picture);
        QFETCH(int, given);
        const QIcon icon = programIcon(QStringLiteral(QUORVANE_HOST_ICON));
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{64, 64}, {128, 128}, {256, 256}}));
        QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
        QImageReader reader(QStringLiteral(QUORVANE_HOST_ICON));
        QVERIFY(reader.jumpToImage(picture));
        QImage expected = reader.read();
        if (expected.width() != given)
            expected = expected.scaled(given, given, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(icon.pixmap(QSize(asked, asked)).toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    void aFileThatIsNoIconGivesNoWindowIcon() {
        QVERIFY(programIcon(QStringLiteral(QUORVANE_LOGO)).isNull());
        QVERIFY(programIcon(QStringLiteral("/nonexistent/quorvane_app.ico")).isNull());
    }
};

QUORVANE_TEST(TestHostIcon)
#include "test_host_icon.moc"
