#pragma once

#include "data/customers/measurement.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class AppLoading;
class AuthProvider;
class FormNotice;
class MeasurementProvider;
class PageAppBar;
class QPushButton;
class QScrollArea;
class QShortcut;
class QToolButton;
class QVBoxLayout;
class ThemeProvider;

// The marketplace customer's measurements, the shell's third tab: the values workshops recorded for
// them, one card per shop with a row per set (kind of garment), each opening the set's detail page.
// Everything it shows comes from the measurement holder, which it watches: three loading placeholders
// while it loads, its error with a retry, the empty view, or the list. The refresh action (the app
// bar's button, F5) keeps its indicator until the load has ended.
class MyMeasurementsScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyMeasurementsScreen(QWidget *parent = nullptr);

    // Starts the holder's load when a session is open (not awaited: the page may close meanwhile and
    // the holder keeps the result).
    void fetchMeasurements();
    // The refresh: waits for the load; ends at once without a session.
    QCoro::Task<> refresh();
    bool isRefreshing() const { return refreshing_ > 0; }

    // The shop's name as its card shows it: "business_name", else "Xarqaanle" translated.
    static QString shopTitle(const OwnMeasurementShop &shop, const QString &language);

private:
    void redraw();
    QWidget *buildList(const QList<OwnMeasurementShop> &shops, const QString &language);
    QWidget *buildEmptyState();
    void openSet(const QString &shopName, const OwnMeasurementSet &set);

    Watched<MeasurementProvider> measurements_;
    Watched<AuthProvider> auth_;
    Watched<ThemeProvider> theme_;
    PageScope scope_;

    PageAppBar *appBar_ = nullptr;
    QToolButton *refreshButton_ = nullptr;
    AppLoading *refreshIndicator_ = nullptr;
    QShortcut *refreshShortcut_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QPointer<QWidget> body_;
    int refreshing_ = 0;
};
