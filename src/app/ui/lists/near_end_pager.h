#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;

// Asks for a list's next page as the lists that page on scroll do: when the user scrolls towards the
// end of the scroll area to within `distance` pixels, and after every change of the rows (check())
// or of the area's size while the rows do not fill the view, that is while the area is near its end
// without a scroll (no scroll bar at all in a tall window). A tall window so reads page after page
// until the view is filled or no page is left. `mayLoad` says whether a page may be asked now (a
// page is left, no load runs; a check after a change should also refuse while a failure stands, so
// that nothing is retried by itself), and is told whether a scroll asks.
class NearEndPager : public QObject {
    Q_OBJECT
public:
    struct Params {
        int distance = 200;
        std::function<bool(bool fromScroll)> mayLoad{};
        std::function<void()> loadMore{};
        // Brings the area's rows and range up to date before the distance is measured, for an area
        // that lays its rows out later (a list view's delayed layout); layouts asked for are run in any
        // case.
        std::function<void()> settle{};
        // Whether any move of the scroll bar within the distance asks, not only a move towards the
        // end (a range that shrinks under the user, rows above taken away, pulls the bar back).
        bool anyMove = false;
    };

    NearEndPager(QAbstractScrollArea *area, Params params);

    // After a change of the rows: a check once the layout has settled (queued; several calls, one
    // check).
    void check();
    // Whether the area's vertical position is within the distance of its end (true without a bar).
    bool isNearEnd() const;

private:
    void onScrolled(int value);
    void checkNow();

    QPointer<QAbstractScrollArea> area_;
    Params params_;
    int lastValue_ = 0;
    bool queued_ = false;
};
