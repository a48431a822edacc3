#pragma once

#include "ui/kit/kit_controllers.h"

#include <QAnyStringView>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QStackedWidget;

// The tab bar of a page's TabController: each tab its icon above its label, the label centred and
// wrapping. All tabs share one height, the tallest label's height (small title style, at the tab's
// width less 32) plus 56.
class AppSectionTabs : public QWidget {
    Q_OBJECT
public:
    struct Params {
        TabController *controller = nullptr;
        QStringList labels{};
        QList<QIcon> icons{}; // one for each label
    };
    static constexpr int extraHeight = 56;
    static constexpr int labelInset = 32;
    static constexpr int iconSize = 24;

    explicit AppSectionTabs(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    // New labels for the same tabs (the same labels again change nothing).
    void setLabels(const QStringList &labels);
    const Params &params() const { return params_; }

    // The height of every tab when the bar is `width` wide.
    int tabHeightForWidth(int width) const;
    QRect tabRect(int index) const;
    int currentIndex() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return tabHeightForWidth(width); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int count() const { return static_cast<int>(params_.labels.size()); }
    void select(int index);

    Params params_;
    QPointer<TabController> controller_;
    QMetaObject::Connection controllerLink_;
};

namespace kit {
// A page's sections as tabs: the controller, its bar and the body whose page follows the chosen tab.
// The page places the bar and the body.
struct SectionTabs {
    TabController *controller = nullptr;
    AppSectionTabs *bar = nullptr;
    QStackedWidget *body = nullptr;

    // `pages` in place of the body's pages (the old ones deleted later), on the chosen tab's page.
    void replacePages(const QList<QWidget *> &pages) const;
};

// One tab for each label, the bar named `barName`, the body holding `pages` (none: added later).
SectionTabs sectionTabs(QWidget *owner, QAnyStringView barName, const QStringList &labels,
                        const QList<QIcon> &icons, const QList<QWidget *> &pages = {});
} // namespace kit
