#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class ThemeProvider;

// The marketplace customer's whole program: four tabs (the market home, the customer's orders,
// measurements and payments) with a navigation rail on windows 900 pixels wide or more and a bottom
// bar on narrower ones. The home is made when the shell starts, every other tab's page the first time
// the tab is selected; a page once made stays until the shell closes, hidden while another tab is
// shown (so its timers stop), and each page scrolls on its own.
class CustomerMainScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabCount = 4;
    static constexpr int wideWidth = 900;
    // Makes the page of a tab from 1 to 3 (the orders, measurements and payments pages by default).
    using PageFactory = std::function<QWidget *(int index)>;

    explicit CustomerMainScreen(QWidget *parent = nullptr);
    CustomerMainScreen(PageFactory factory, QWidget *parent);

    // The tab's label as a source text ("Home", "Dalabaad", "Cabbirrada (menu)", "Jeebka").
    static QString tabLabel(int index);

    // The only way to change tabs: makes the tab's page when it has none yet, then shows it.
    void select(int index);
    int selectedIndex() const { return selected_; }
    // The page of a tab; null while the tab was never opened.
    QWidget *page(int index) const;
    bool isWide() const { return wide_; }
    QWidget *rail() const { return rail_; }
    QWidget *bottomBar() const { return bottomBar_; }
    QStackedWidget *body() const { return body_; }
    // The rail's or the bar's button of a tab (the one shown).
    QAbstractButton *tabButton(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makePage(int index);
    void applyWidth();
    void refresh();

    PageFactory factory_;
    int selected_ = 0;
    bool wide_ = false;
    QWidget *rail_;
    QWidget *divider_;
    QWidget *bottomBar_;
    QStackedWidget *body_;
    QList<QWidget *> slots_;
    QList<QPointer<QWidget>> pages_;
    QList<QAbstractButton *> railButtons_;
    QList<QAbstractButton *> barButtons_;
    QPointer<ThemeProvider> theme_;
};
