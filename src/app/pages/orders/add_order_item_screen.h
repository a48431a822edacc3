#pragma once

#include "data/inventory/product.h"
#include "data/orders/new_order_item.h"
#include "pages/orders/orders_keys.h"
#include "ui/binding/watch.h"
#include "ui/forms/button_form_host.h"
#include "ui/async/page_scope.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppChoiceField;
class AppTextField;
class FormController;
class FormNotice;
class ProductProvider;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class PageAppBar;

// The page on which a garment line of the order being entered is added or changed: the product,
// the wearer, price and quantity, details, whether the customer brings the fabric, a fabric and a
// design photo (only for a new line of a new order) and the materials taken from stock. It works on
// its own copies and never changes the line it was given.
//
// Its route completes with the NewOrderItem saved, or with nothing when the user goes back. Photos it
// picks are copies of its own, removed with the page unless they went with the saved line. Its
// fields are a FormController's, placed in the page's sections.
class AddOrderItemScreen : public QWidget, public ButtonFormHost {
    Q_OBJECT
public:
    explicit AddOrderItemScreen(AddOrderItemArgs args, QWidget *parent = nullptr);
    ~AddOrderItemScreen() override;

    // The garment line's checks; the message shown under the field, none when the text passes.
    static std::optional<QString> priceError(const QString &text);
    static std::optional<QString> quantityError(const QString &text);
    static std::optional<QString> fabricNotesError(const QString &text);
    // The products offered: the catalogue's in its order, with the chosen one first and once.
    static QList<Product> offeredProducts(const QList<Product> &catalogue,
                                          const std::optional<Product> &chosen);

    const std::optional<Product> &selectedProduct() const { return selectedProduct_; }
    void selectProduct(const Product &product);
    const QList<Product> &offered() const { return offered_; }
    const QList<NewOrderInventoryUsage> &usages() const { return usages_; }
    const std::optional<QString> &fabricImage() const { return fabricImage_; }
    const std::optional<QString> &designImage() const { return designImage_; }
    bool photosOffered() const;

    AppChoiceField *productField() const { return product_; }
    QProgressBar *productProgress() const { return productProgress_; }
    FormNotice *productNotice() const { return productNotice_; }
    AppTextField *wearerField() const;
    AppTextField *priceField() const;
    AppTextField *quantityField() const;
    AppTextField *fabricNotesField() const;
    QCheckBox *customerFabricSwitch() const { return customerFabric_; }
    QLabel *customerFabricSubtitle() const { return customerFabricSubtitle_; }
    QAbstractButton *fabricPhotoTile() const { return fabricTile_; }
    QAbstractButton *designPhotoTile() const { return designTile_; }
    FormNotice *photosNotice() const { return photosNotice_; }
    QList<QWidget *> existingPhotoWidgets() const;
    QPushButton *materialsButton() const { return materials_; }
    QWidget *materialRows() const { return materialRows_; }
    AppButton *saveButton() const { return save_; }
    PageAppBar *appBar() const { return appBar_; }

    // Checks the line and closes the page with it (see the checks above); the toast when no product
    // is chosen.
    void saveItem();
    // Opens the material picker with the line's materials; its answer replaces them.
    QCoro::Task<> manageInventory();
    // Asks the image picker for the fabric photo (true) or the design photo (false).
    QCoro::Task<> pickImage(bool fabric);

    // FormHost: each field goes into the section being built when it was made; the submit is the
    // bottom bar's save button.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    void setErrorText(const QString &) override {}
    void reveal(QWidget *field) override;

private:
    QCoro::Task<> fetchProducts();
    QCoro::Task<> showImagePicker(bool fabric);
    void refreshProducts();
    void refresh();
    void refreshMaterials();
    void refreshTile(QAbstractButton *tile, const QString &label, const std::optional<QString> &image);
    // Decodes the tile picture of `path` on a worker thread and keeps it.
    void loadThumbnail(const QString &path);
    QWidget *buildGarmentSection();
    QWidget *buildFabricSection();
    QWidget *buildPhotosSection();

    AddOrderItemArgs args_;
    std::optional<Product> selectedProduct_;
    QList<Product> offered_;
    std::optional<QString> fabricImage_;
    std::optional<QString> designImage_;
    QList<NewOrderInventoryUsage> usages_;
    // Copies picked on this page and not yet handed on with a saved line: removed with the page.
    QStringList pickedCopies_;
    // Tile pictures by path (a null picture for a file that cannot be read), and those being decoded.
    QHash<QString, QPixmap> thumbnails_;
    QSet<QString> thumbnailsLoading_;
    bool catalogueLoading_ = false;
    bool catalogueFailed_ = false;

    Watched<ProductProvider> products_;

    FormController *form_ = nullptr;
    QVBoxLayout *building_ = nullptr; // the section the fields made now go into
    QList<QWidget *> inRow_;          // fields that live in a row of their own
    QSet<QWidget *> placed_;
    QScrollArea *scroll_ = nullptr;
    PageAppBar *appBar_ = nullptr;
    AppChoiceField *product_ = nullptr;
    QProgressBar *productProgress_ = nullptr;
    FormNotice *productNotice_ = nullptr;
    QCheckBox *customerFabric_ = nullptr;
    QLabel *customerFabricSubtitle_ = nullptr;
    QAbstractButton *fabricTile_ = nullptr;
    QAbstractButton *designTile_ = nullptr;
    FormNotice *photosNotice_ = nullptr;
    QList<QPointer<QWidget>> existingPhotos_;
    QPushButton *materials_ = nullptr;
    QWidget *materialRows_ = nullptr;
    QVBoxLayout *materialLayout_ = nullptr;
    AppButton *save_ = nullptr;
    PageScope scope_; // last: closes first
};
