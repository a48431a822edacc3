#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class AppButton;
class LottieView;
class QLabel;
class QPushButton;

namespace onboarding_detail {
class PageStrip;
class WormIndicator;
} // namespace onboarding_detail

// The seven introduction pages shown on the first start on a machine: a horizontal page view (mouse
// drag, arrow keys, the Next button), a page indicator, Skip on every page but the last and
// "Bilaaw Hadda" on the last. Finishing records "hasSeenOnboarding" and replaces the pages with the
// Wrapper.
class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageCount = 7;
    static constexpr int nextPageDuration = 400; // milliseconds

    // One page: its animation (an asset path under the program's resources), title and text (source
    // texts shown through appText).
    struct Page {
        QString animation;
        QString title;
        QString text;
    };
    static QList<Page> pages();

    explicit OnboardingScreen(QWidget *parent = nullptr);

    int currentPage() const { return currentPage_; }
    qreal pagePosition() const; // fractional while the view moves
    QWidget *pageView() const;
    QWidget *indicator() const;
    QPushButton *skipButton() const { return skipButton_; }
    AppButton *mainButton() const { return mainButton_; }
    // One page of the view ("onboardingPage<index>"), holding "onboardingAnimation" (or, when the
    // animation cannot be loaded, "onboardingAnimationError"), "onboardingTitle" and "onboardingText".
    QWidget *pageWidget(int page) const;
    LottieView *animationView(int page) const;

    // Moves the view to the next page over 400 ms (nothing on the last page).
    void nextPage();

    // Replaces the animation asset of one page for the screens made from now on; an empty path
    // restores the page's own.
    static void setAnimationForTesting(int page, const QString &assetPath);

private:
    struct PageWidgets {
        Page source;
        QWidget *page = nullptr;
        LottieView *animation = nullptr;
        QLabel *error = nullptr;
        QLabel *title = nullptr;
        QLabel *text = nullptr;
    };

    QWidget *buildPage(int index, const Page &page);
    void onPageChanged(int index);
    void previousPage();
    void finishOnboarding();
    void refresh();

    QList<PageWidgets> pages_;
    onboarding_detail::PageStrip *strip_;
    onboarding_detail::WormIndicator *indicator_;
    QPushButton *skipButton_;
    AppButton *mainButton_;
    int currentPage_ = 0;
    bool finishing_ = false;
};
