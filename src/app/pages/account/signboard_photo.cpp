/*
 * Picks a signboard photo, lays out the block around it and sends it through the session holder. A
 * click on the area runs the picker coroutine, which keeps the file's path for sending and a
 * pixmap of it for painting. The upload takes that path as an optional, and turns away a missing
 * photo and then a busy session before it starts a request.
 */
#include "pages/account/signboard_photo.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/media/photo_pick.h"

#include <QLabel>
#include <QVBoxLayout>

namespace account {

PhotoArea::PhotoArea(QWidget *parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("photoArea"));
    setFixedHeight(200);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The returned task is dropped: a QCoro task starts at once and runs on without an owner.
    connect(this, &QAbstractButton::clicked, this, [this] { pick(); });
    kit::bindTheme(this, [this] {
        setText(appText(this, QStringLiteral("Riix si aad usoo geliso")));
        update();
    });
}

QCoro::Task<> PhotoArea::pick() {
    // The area may be destroyed while the picker is open, so this guard is tested before any
    // member is touched.
    const QPointer<PhotoArea> self(this);
    ImagePickOptions options;
    options.maxSize = QSize(1200, 1200);
    options.quality = 60;
    const std::optional<QString> picked = co_await pickPhoto(options);
    if (!self || !picked)
        co_return;
    photo_ = picked;
    shown_ = QPixmap(*picked);
    update();
}

SignboardBlock addSignboardBlock(QWidget *box, QVBoxLayout *column, std::pair<int, int> gaps,
                                 const char *buttonName, const char *progressName) {
    SignboardBlock block{kit::plainLabel(box), new PhotoArea(box), new AppButton({}, box),
                         new AppLoading(32, box)};
    block.heading->setWordWrap(true);
    column->addWidget(block.heading);
    column->addSpacing(gaps.first);
    column->addWidget(block.area);
    column->addSpacing(gaps.second);
    block.button->setObjectName(QString::fromLatin1(buttonName));
    block.progress->setObjectName(QString::fromLatin1(progressName));
    block.progress->setMinimumHeight(52);
    column->addWidget(block.button);
    column->addWidget(block.progress);
    column->addStretch(1);
    column->addWidget(new BelvantorFooter(box));
    return block;
}

// Both arguments come by value, so the coroutine's frame keeps them alive across the await.
QCoro::Task<> uploadSignboard(QPointer<AuthProvider> auth, std::optional<QString> photo) {
    if (!photo) {
        showGlobalSnackBar(QStringLiteral("Fadlan soo geli sawirka boorka xaruntaada."), true);
        co_return;
    }
    if (!auth || auth->isLoading())
        co_return;
    try {
        co_await auth->uploadSignboard(*photo);
    } catch (...) {
        showGlobalSnackBar(failureText(std::current_exception(), ExceptionPrefix::everyWithAuth), true);
    }
}

} // namespace account
