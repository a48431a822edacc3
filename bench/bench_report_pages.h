#pragma once

// What the report page benchmarks share: the program's frame (MyApp) signed in beside the seeded fake
// service in the same process, a report page opened in it and timed through its real loads (the
// request, the reply parsed off the interface thread, the holder, the page's refresh of its record
// model, the rows laid out and painted), beside a baseline that does the same job in the plainest
// way: the bare request with the same token, a bare nlohmann parse, and a plain QListView of uniform
// rows over a QStringListModel of the rows' titles, laid out and painted. Memory is the most that the
// process's resident memory grows (VmHWM) over each side's load, from a heap whose free pages were
// given back first.

#include "bench_demo_start.h"
#include "bench_support.h"
#include "core/app_config.h"
#include "core/json_value.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "fake_service.h"
#include "pages/home/dashboard_page.h"
#include "route_table.h"
#include "seeded_service.h"
#include "shell/my_app.h"
#include "ui/kit/app_button.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_page.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScrollBar>
#include <QStringList>
#include <QStringListModel>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench {

// A field of the process's status in kB: "VmRSS" (resident now), "VmHWM" (the most resident since the
// last startMemoryWindow()).
inline double statusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.simplified().split(' ').value(1).toDouble();
    return -1;
}
inline double residentKb() { return statusKb("VmRSS"); }

// Gives the pages of every free heap block back to the system and starts a new peak: a load measured
// from here is counted whole, whatever the loads before it left free (a heap with free blocks
// resident takes a load's memory without growing; one trimmed by the allocator grows by all of it).
inline void startMemoryWindow() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The most that the resident memory grew (kB) while `load` ran, from a heap whose free pages were
// given back first: all the memory the load touched, however the allocator placed it.
inline double loadMemoryKb(const std::function<void()> &load) {
    startMemoryWindow();
    const double before = residentKb();
    load();
    return statusKb("VmHWM") - before;
}

// The text at `path` (keys, one inside the other) of each row of `rows`; empty where there is none.
inline QStringList rowTexts(const Json &rows, std::initializer_list<const char *> path) {
    QStringList texts;
    if (!rows.is_array())
        return texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const Json &row : rows) {
        const Json *value = &row;
        for (const char *key : path) {
            const auto found = value->is_object() ? value->find(key) : value->end();
            value = value->is_object() && found != value->end() ? &*found : nullptr;
            if (!value)
                break;
        }
        texts.append(value && value->is_string() ? QString::fromStdString(value->get<std::string>())
                                                 : QString());
    }
    return texts;
}

inline double scrollStepMs(QAbstractScrollArea *view) {
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    paintViewport(view);
    return timeMs([&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + 3 * bar->singleStep()));
        QCoreApplication::processEvents();
        paintViewport(view);
    });
}

struct PageFigures {
    std::vector<double> load, reload, scroll, memory;
};

inline void printFigures(const char *name, int rows, const PageFigures &ours, const PageFigures &plain) {
    std::printf("%s, %d rows, median in ms (memory: the most the first load adds, MB); the ratio of each\n"
                "run's pair, lowest and highest\n",
                name, rows);
    std::printf("%-24s %10s %10s %8s %17s\n", "", "page", "plain", "ratio", "runs' ratios");
    const auto line = [](const char *what, const std::vector<double> &a, const std::vector<double> &b,
                         double unit) {
        std::vector<double> ratios;
        for (std::size_t run = 0; run < a.size() && run < b.size(); ++run)
            ratios.push_back(b[run] > 0 ? a[run] / b[run] : 0.0);
        const double page = median(a) / unit;
        const double base = median(b) / unit;
        std::printf("%-24s %10.2f %10.2f %7.2fx %7.2fx-%6.2fx\n", what, page, base,
                    base > 0 ? page / base : 0.0, percentile(ratios, 0), percentile(ratios, 1));
    };
    line("load", ours.load, plain.load, 1);
    line("reload", ours.reload, plain.reload, 1);
    line("scroll step and paint", ours.scroll, plain.scroll, 1);
    line("memory", ours.memory, plain.memory, 1024);
}

// The program, signed in as the demo owner, its home shown (in a window of `size`).
class SignedInProgram {
public:
    SignedInProgram() {
        prepareFreshStart();
        service_.listen();
        AppConfig::overrideServiceBaseForTesting(service_.origin());
        demo_ = std::make_unique<fake::SeededService>(service_);
    }
    fake::FakeService &service() { return service_; }
    fake::SeededService &demo() { return *demo_; }

    bool start(QSize size = {480, 900}) {
        app_ = std::make_unique<MyApp>();
        app_->resize(size);
        app_->show();
        LoginScreen *login = typeDemoOwner(app_.get());
        if (!login)
            return false;
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        if (!waitFor([&] { return demoFiguresShown(app_.get()); }))
            return false;
        // Found while the home shows: once a report is pushed over it, the home is hidden.
        navigator_ = Navigator::of(shownPage<DashboardPage>(app_.get()));
        return navigator_ != nullptr;
    }
    QString token() { return app_->registry().read<AuthProvider>()->token().value_or(QString()); }
    template <typename Holder>
    Holder *holder() {
        return app_->registry().read<Holder>();
    }
    std::optional<qint64> selectedBranch() {
        return app_->registry().read<AuthProvider>()->selectedBranchId();
    }
    Navigator *navigator() { return navigator_; }
    MyApp *app() { return app_.get(); }

    // The seeded service's answer to GET `path` with `query` for the signed-in owner, worked out once
    // here, before anything is measured, and then sent as those same bytes to every later request to
    // `path` (whatever its query), from either side. Building a long answer allocates far more than
    // reading it, in this same process: built on each request, it would be counted in the load of
    // whichever side asked, and its memory in the side whose heap has the fewer free blocks left.
    // Returns the answer's body (null when the service refused).
    Json answerBuiltOnce(const QString &path, const QString &query) {
        fake::Request request;
        request.method = "GET";
        request.path = path;
        request.fullPath = QStringLiteral("/api") + path;
        request.rawQuery = query.toUtf8();
        request.query = QUrlQuery(query);
        request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token().toUtf8()));
        request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
        const fake::Response answer = demo_->routes().answer(request, demo_->state().callerOf(request));
        if (answer.status != 200)
            return Json();
        service_.on("GET", path, answer);
        return Json::parse(answer.body.constData(), answer.body.constData() + answer.body.size(), nullptr,
                           false);
    }

    // The page pushed, its request to `path` received by the service, `ready` awaited (that load
    // ended with its rows), laid out and painted. The holders outlive the page: a page opened again
    // shows the rows its holder still holds before its own load has even started, which is not a load.
    bool open(ReportPage *page, const QString &path, const std::function<bool()> &ready) {
        const int before = service_.count(path);
        navigator()->push(page);
        return answered(path, before) && settle(page, ready);
    }
    // Waits until the service has received a request to `path` beyond the `before` it had received.
    bool answered(const QString &path, int before) {
        return waitFor([&] { return service_.count(path) > before; });
    }
    static bool settle(ReportPage *page, const std::function<bool()> &ready) {
        if (!waitFor([&] { return page->isVisible() && !page->isPageLoading() && ready(); }))
            return false;
        RecordListView *view = page->listView()->view();
        view->layoutNow();
        paintViewport(view);
        return true;
    }
    void close() {
        navigator()->pop();
        waitFor([] { return false; }, 200);
    }

private:
    fake::FakeService service_;
    std::unique_ptr<fake::SeededService> demo_;
    std::unique_ptr<MyApp> app_;
    Navigator *navigator_ = nullptr;
};

// The plain side: the bare request and parse, then the titles of the rows in a plain list view.
class PlainReport {
public:
    PlainReport(QString path, QString token, std::function<QStringList(const Json &)> titles)
        : path_(std::move(path)), token_(std::move(token)), titles_(std::move(titles)) {
        view_ = shownView<QListView>({480, 800});
        view_->setUniformItemSizes(true);
        view_->setModel(&model_);
    }
    ~PlainReport() { view_->setModel(nullptr); }
    QListView *view() const { return view_.get(); }
    void clear() {
        model_.setStringList({});
        QCoreApplication::processEvents();
    }

    // One load: the request, the parse, the model and the view laid out and painted. False on failure.
    bool load() {
        QNetworkRequest request(QUrl(AppConfig::apiBase() + path_));
        request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
        request.setRawHeader("Accept", "application/json");
        QNetworkReply *reply = network_.get(request);
        if (!waitFor([reply] { return reply->isFinished(); }))
            return false;
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        const Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (parsed.is_discarded())
            return false;
        model_.setStringList(titles_(parsed));
        view_->doItemsLayout();
        paintViewport(view_.get());
        return model_.rowCount() > 0;
    }

private:
    QString path_;
    QString token_;
    std::function<QStringList(const Json &)> titles_;
    QNetworkAccessManager network_;
    QStringListModel model_;
    std::unique_ptr<QListView> view_;
};

// How the page side is driven: `prepare` (untimed, optional) readies the program and may open a page
// up to the moment its load is asked for (null: `load` opens it); `load` (timed) opens it or asks for its
// load and waits for its first load (null when it failed); `reload` asks the page to load again and waits
// until its rows show again.
struct PageSide {
    std::function<ReportPage *()> prepare;
    std::function<ReportPage *(ReportPage *prepared)> load;
    std::function<bool(ReportPage *)> reload;
};

// Both sides `runs` times, interleaved, after one warm-up each: the first load, a reload and a scroll
// step, timed. Then, untimed, the memory of `runs` more first loads of each side, interleaved (giving
// the heap's free pages back before each costs the loads after it the page faults of all they touch,
// so that no timed load comes after one). False when a side failed.
inline bool measure(int runs, SignedInProgram &program, const PageSide &page, PlainReport &plain,
                    PageFigures &ours, PageFigures &base) {
    for (int run = 0; run <= runs; ++run) {
        const bool kept = run > 0;
        ReportPage *shown = page.prepare ? page.prepare() : nullptr;
        const double load = timeMs([&] { shown = page.load(shown); });
        if (!shown)
            return false;
        bool reloaded = false;
        const double reload = timeMs([&] { reloaded = page.reload(shown); });
        if (!reloaded)
            return false;
        const double scroll = scrollStepMs(shown->listView()->view());
        program.close();
        if (kept) {
            ours.load.push_back(load);
            ours.reload.push_back(reload);
            ours.scroll.push_back(scroll);
        }

        plain.clear();
        bool loaded = false;
        const double plainLoad = timeMs([&] { loaded = plain.load(); });
        const double plainReload = timeMs([&] { loaded = loaded && plain.load(); });
        if (!loaded)
            return false;
        const double plainScroll = scrollStepMs(plain.view());
        if (kept) {
            base.load.push_back(plainLoad);
            base.reload.push_back(plainReload);
            base.scroll.push_back(plainScroll);
        }
    }
    for (int run = 0; run < runs; ++run) {
        ReportPage *shown = page.prepare ? page.prepare() : nullptr;
        ours.memory.push_back(loadMemoryKb([&] { shown = page.load(shown); }));
        if (!shown)
            return false;
        program.close();

        plain.clear();
        bool loaded = false;
        base.memory.push_back(loadMemoryKb([&] { loaded = plain.load(); }));
        if (!loaded)
            return false;
    }
    return true;
}

} // namespace bench
