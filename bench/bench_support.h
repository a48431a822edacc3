#pragma once

// The measuring helpers the benchmark programs share: the median of the runs, the time of one piece
// of work, one paint of a view, and the plain baseline list (a bare QListView over a
// QStringListModel) that the record lists are compared with.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QSize>
#include <QStringList>
#include <QStringListModel>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// The offscreen platform unless the caller chose one: the benchmarks paint into images.
inline void preferOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The command line's whole number at `index` (at least 1), `fallback` when it is not given.
inline int countArgument(const QStringList &args, int index, int fallback) {
    return args.size() > index ? std::max(1, args.at(index).toInt()) : fallback;
}

inline double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The value below which `share` of the runs fall (the slowest of them for share 1).
inline double percentile(std::vector<double> samples, double share) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return 0;
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(share * samples.size()))];
}

inline double timeMs(const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One paint of what the view shows, as the window system would ask for it.
inline void paintViewport(QAbstractScrollArea *view) {
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view->viewport()->render(&image);
}

// A view shown at `size` in its own window.
template <typename View>
std::unique_ptr<View> shownView(QSize size) {
    auto view = std::make_unique<View>();
    view->resize(size);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// The baseline fill: the time to put `texts` into a plain list view's model and lay the rows out
// (and, with `paint`, paint them once). The model is set on the view here; the caller takes it off.
inline double fillPlainList(QListView *view, QStringListModel *model, const QStringList &texts, bool paint) {
    view->setModel(model);
    return timeMs([&] {
        model->setStringList(texts);
        view->doItemsLayout();
        if (paint)
            paintViewport(view);
    });
}

} // namespace bench
