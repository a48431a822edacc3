// A stand-in for the application, loaded by the host in the host tests. It writes what the host gave it
// to the standard output, one "key=value" line each:
//   argument=<the argument, UTF-8, percent-encoded>   for each argument, in order
//   visibleDuringEntry=<0|1>
// builds a frame (the widget "appFrame" holding the text field "probeField"), writes shown=1 once the
// window has been shown and, once its first frame has been painted:
//   title=, framePosition=x,y (the window's outer corner), clientSize=w,h (both in logical pixels),
//   devicePixelRatio=, renderedSize=w,h (the client area drawn, in device pixels),
//   iconSizes=64x64,..., layoutDirection=<ltr|rtl>, version=
// and then closes the window. Its own arguments: "--probe-fail" makes the entry fail, "--probe-stay"
// keeps the window open and writes nothing after the entry.
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void say(const QByteArray &line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray joined(const QList<int> &numbers) {
    QByteArrayList parts;
    for (const int number : numbers)
        parts << QByteArray::number(number);
    return parts.join(',');
}

void reportShown(QMainWindow *window) {
    say("title=" + window->windowTitle().toUtf8());
    const QPoint corner = window->frameGeometry().topLeft();
    say("framePosition=" + joined({corner.x(), corner.y()}));
    say("clientSize=" + joined({window->width(), window->height()}));
    say("devicePixelRatio=" + QByteArray::number(window->devicePixelRatio()));
    const QPixmap drawn = window->grab();
    say("renderedSize=" + joined({drawn.width(), drawn.height()}));
    QByteArrayList sizes;
    for (const QSize &size : window->windowIcon().availableSizes())
        sizes << QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    say("iconSizes=" + sizes.join(','));
    say(QByteArray("layoutDirection=") + (window->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr"));
    say("version=" + QCoreApplication::applicationVersion().toUtf8());
}

// Reports the window's first showing, and what it is once its first frame has been painted.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(QMainWindow *window) : QObject(window), window_(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            say("shown=1");
        }
        if (watched == window_ && event->type() == QEvent::Paint && shown_ && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, window_, [window = window_] {
                reportShown(window);
                window->close();
            });
        }
        return false;
    }

private:
    QMainWindow *window_;
    bool shown_ = false;
    bool painted_ = false;
};

} // namespace

extern "C" Q_DECL_EXPORT int quorvane_app_main(QMainWindow *window, const QStringList *arguments) {
    const bool stay = arguments->contains(QStringLiteral("--probe-stay"));
    for (const QString &argument : *arguments)
        say("argument=" + QUrl::toPercentEncoding(argument));
    say(QByteArray("visibleDuringEntry=") + (window->isVisible() ? "1" : "0"));
    // Watched from here on: a window shown after a failed entry would say so.
    if (!stay)
        window->installEventFilter(new ShowWatch(window));
    if (arguments->contains(QStringLiteral("--probe-fail")))
        return 1;
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("appFrame"));
    auto *field = new QLineEdit(frame);
    field->setObjectName(QStringLiteral("probeField"));
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(field);
    layout->addStretch();
    window->setCentralWidget(frame);
    return 0;
}
