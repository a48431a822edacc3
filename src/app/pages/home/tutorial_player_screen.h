#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class BusinessEmptyState;
class FormNotice;
class QLabel;
class PageAppBar;

// One tutorial: what it teaches and a button that opens its video in the web browser (no video plays
// inside the program). A link without a video id shows an error page instead. The link, title and
// description are given as stored (untranslated).
class TutorialPlayerScreen : public QWidget {
    Q_OBJECT
public:
    TutorialPlayerScreen(QString videoLink, QString title, QString description, QWidget *parent = nullptr);

    std::optional<QString> videoId() const { return videoId_; }
    bool isOpening() const { return opening_; }
    QString errorText() const { return error_; }
    AppButton *watchButton() const { return watch_; }
    QLabel *errorLabel() const { return errorLabel_; }
    BusinessEmptyState *invalidLinkState() const { return invalid_; }
    PageAppBar *appBar() const { return bar_; }

    // Opens the video in the browser; ignored while an opening runs.
    void openVideo();

private:
    void build();
    void refresh();

    QString videoLink_;
    QString title_;
    QString description_;
    std::optional<QString> videoId_;
    bool opening_ = false;
    QString error_;

    PageAppBar *bar_ = nullptr;
    BusinessEmptyState *invalid_ = nullptr;
    QWidget *videoIcon_ = nullptr;
    FormNotice *browserNotice_ = nullptr;
    AppButton *watch_ = nullptr;
    QLabel *errorLabel_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *aboutHeading_ = nullptr;
    QLabel *descriptionLabel_ = nullptr;
    FormNotice *languageNotice_ = nullptr;
};
