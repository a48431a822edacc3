#pragma once

#include "data/customers/measurement.h"

#include <QGraphicsView>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class AppSectionTabs;
class PageAppBar;
class QGraphicsScene;
class QPushButton;
class QVBoxLayout;
class TabController;

// The pannable, zoomable view of the figure: the mouse wheel (and + / -) zooms, a drag pans.
class MeasurementFigureView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double minZoom = 0.5;
    static constexpr double maxZoom = 4.0;
    explicit MeasurementFigureView(QGraphicsScene *scene, QWidget *parent = nullptr);
    double zoom() const;
    void zoomBy(double factor);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// One set of the customer's own measurements, as given by the measurements page: the values as a
// list, the same values as labels on a standing figure, and the share of the set as a WhatsApp
// message to a chat the customer picks. Holds no state of its own.
class MeasurementDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int areaWidth = 400;
    static constexpr int areaHeight = 500;
    static constexpr int figureHeight = 350;

    // Where a label sits in the 400 x 500 area: its distances from the edges (none: that edge free).
    struct Place {
        std::optional<int> left;
        std::optional<int> top;
        std::optional<int> right;
        std::optional<int> bottom;
        bool operator==(const Place &other) const = default;
    };
    // The place of a measurement's name: the first row of the body-word table whose word the name,
    // in lower case, contains; the place of the unmatched names otherwise.
    static Place placeOf(const QString &name);
    // The share message in `language`: the first line with the set's name and two line breaks, a line
    // "- name: value" per measurement ("—" for a missing one), a line break and "QuorvaMarkets.".
    static QString shareMessage(const QString &language, const QString &setName,
                                const QList<OwnMeasurement> &measurements);

    MeasurementDetailScreen(QString shopName, QString setName, QList<OwnMeasurement> measurements,
                            QWidget *parent = nullptr);

    // A label on the figure, in drawing order (the later above).
    struct Label {
        QString name;
        QString value;
        QRectF box;
    };
    const QList<Label> &labels() const { return labels_; }
    QGraphicsScene *scene() const { return scene_; }
    MeasurementFigureView *figureView() const { return view_; }
    TabController *tabs() const { return tabs_; }
    QPushButton *shareButton() const { return share_; }

    // Builds the message and opens the click-to-chat link, or says WhatsApp cannot be opened.
    void shareViaWhatsApp();

private:
    void rebuild();
    QWidget *buildList();
    void buildFigure();

    QString shopName_;
    QString setName_;
    QList<OwnMeasurement> measurements_;
    QList<Label> labels_;
    PageAppBar *appBar_ = nullptr;
    TabController *tabs_ = nullptr;
    AppSectionTabs *tabBar_ = nullptr;
    QVBoxLayout *listHost_ = nullptr;
    QWidget *list_ = nullptr;
    QGraphicsScene *scene_ = nullptr;
    MeasurementFigureView *view_ = nullptr;
    QPushButton *share_ = nullptr;
};
