#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class LottieAnimation;

// Plays a Lottie animation (JSON, shape layers) read from a file or a Qt resource, fitted into the
// widget with its aspect ratio kept and centred, looping at the animation's own frame rate. It plays
// only while shown (or played once, see setLooping). A file that cannot be read or parsed leaves the widget
// empty and reports the reason through errorText() and loadFailed(), so that the caller can show its own
// fallback.
class LottieView : public QWidget {
    Q_OBJECT
public:
    explicit LottieView(const QString &path = {}, QWidget *parent = nullptr);
    ~LottieView() override;

    // Loads another file (":/assets/animations/x.json" or a file path) and starts from its first frame.
    void setSource(const QString &path);
    QString source() const { return path_; }

    bool isLoaded() const { return animation_ != nullptr; }
    // Why the last load failed ("file not found", "not a valid animation"); empty once loaded.
    QString errorText() const { return error_; }

    int frameCount() const;
    double frameRate() const;
    int currentFrame() const { return frame_; }
    bool isPlaying() const { return timer_.isActive(); }

    // Played once: the animation stops on its last frame (shown again, it stays there).
    void setLooping(bool looping) { looping_ = looping; }

    // Draws the frames with this opacity (0..1), for fading the animation in or out.
    void setOpacity(qreal opacity);
    qreal opacity() const { return opacity_; }

    // One frame drawn into a transparent image of `size` (device pixels), the animation contained and
    // centred; a null image when nothing is loaded.
    QImage renderFrame(int frame, QSize size) const;

    QSize sizeHint() const override;

signals:
    void loadFailed(const QString &error);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void advance();
    void startIfShown();
    QSize deviceSize() const;

    QString path_;
    QString error_;
    std::unique_ptr<LottieAnimation> animation_;
    QTimer timer_;
    int frame_ = 0;
    qreal opacity_ = 1.0;
    bool looping_ = true;
    QImage buffer_; // the current frame at the widget's device size
    int bufferFrame_ = -1;
};
