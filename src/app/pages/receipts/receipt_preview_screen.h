#pragma once

#include "data/orders/order.h"
#include "ui/async/page_scope.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

class AppButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ReceiptPictureView;
class PageAppBar;
struct FilesShared;

// One drawing of a receipt: pending until the renderer completes, then the PNG bytes or the failure.
class ReceiptRendering : public QObject {
    Q_OBJECT
public:
    QString language;
    bool isSettled() const { return settled_; }
    bool hasFailed() const { return error_ != nullptr; }
    const QByteArray &png() const { return png_; }
    // The bytes, or the failure rethrown.
    QByteArray result() const;

    void succeed(QByteArray png);
    void fail(std::exception_ptr error);

signals:
    void settled();

private:
    bool settled_ = false;
    QByteArray png_;
    std::exception_ptr error_;
};

// Shows the receipt of one order as drawn in the interface language, draws it again when the language
// changes (only the latest drawing is shown and shared) and shares it from the button at the foot.
class ReceiptPreviewScreen : public QWidget {
    Q_OBJECT
public:
    using Renderer = std::function<QCoro::Task<QByteArray>(OrderGroup, QString, QString)>;
    enum class BodyState { Rendering, Shown, Failed };
    static constexpr int maxPictureWidth = 640;

    // `renderer` draws the receipt (ReceiptImage::render unless given).
    ReceiptPreviewScreen(OrderGroup receipt, QString businessName, QWidget *parent = nullptr,
                         Renderer renderer = {});

    const OrderGroup &receipt() const { return receipt_; }
    const QString &businessName() const { return businessName_; }
    BodyState bodyState() const { return bodyState_; }
    QString renderedLanguage() const; // of the latest drawing
    bool isSharing() const { return sharing_; }
    QImage shownImage() const;
    PageAppBar *appBar() const { return bar_; }
    AppButton *shareButton() const { return share_; }
    QWidget *picture() const;
    QLabel *errorLabel() const { return error_; }

    // The text that goes with the shared picture: "Rasiidka #17 · business name".
    QString shareText() const;
    // The name of the shared file: "Quorvane-" and the order's database id.
    QString shareFileName() const;

private:
    void followLanguage();
    void showRendering(const std::shared_ptr<ReceiptRendering> &rendering);
    void refresh();
    QCoro::Task<> shareReceipt();
    // The picture once drawn, given to the share sheet: what the sheet did with it.
    QCoro::Task<FilesShared> renderAndShare(std::shared_ptr<ReceiptRendering> rendering);

    OrderGroup receipt_;
    QString businessName_;
    Renderer renderer_;
    std::shared_ptr<ReceiptRendering> image_;
    bool sharing_ = false;
    BodyState bodyState_ = BodyState::Rendering;
    PageAppBar *bar_;
    QStackedWidget *body_;
    QScrollArea *scroll_;
    ReceiptPictureView *picture_;
    QLabel *error_;
    AppButton *share_;
    PageScope scope_; // last: closes first
};
