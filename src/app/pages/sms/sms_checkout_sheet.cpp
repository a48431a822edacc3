/*
 * Runs the bottom sheet that sells one SMS package: it shows the price with tax, takes a paying
 * branch, an account, a payment method and a phone number, and sends the purchase. The choices
 * live in branch_, account_ and method_; the choose functions change them and call refresh, which
 * rewrites the widgets from these members and the watched providers. load reads the accounts, and
 * for an owner the branches, on first show and on retry. pay checks the form and passes the
 * purchase to the form controller. setSaving and setErrorText end in refresh as well, and while
 * isBusy holds, the choices and the close button are locked.
 */
#include "pages/sms/sms_checkout_sheet.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/sms/sms_provider.h"
#include "pages/sms/sms_icons.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The order here is the order of the tiles, and chooseMethod refuses a name that is not in this
// list.
const QStringList SmsCheckoutSheet::methods{QStringLiteral("EVC Plus"), QStringLiteral("ZAAD"),
                                            QStringLiteral("SAHAL"), QStringLiteral("E-DAHAB")};

namespace {
// This method is shown but cannot be picked: its tile is disabled, and chooseMethod and pay both
// refuse it.
const QString comingSoon = QStringLiteral("E-DAHAB");

// The phone is taken by value because the coroutine's frame has to own it after the caller has
// returned. If the provider is already gone, the outcome is dropped and no purchase is sent.
QCoro::Task<WriteOutcome> purchaseOnce(QPointer<SmsProvider> sms, qint64 branch, qint64 account,
                                       qint64 package, QString phone) {
    if (!sms)
        co_return WriteOutcome::dropped();
    QCoro::Task<WriteOutcome> paid = sms->purchasePackage(branch, account, package, std::move(phone));
    co_return co_await std::move(paid);
}

// An empty amount is written as a default Money rather than left blank.
QString dollars(std::optional<Money> amount) { return QStringLiteral("$") + amount.value_or(Money()).text(); }
} // namespace

// The checked state means that the method is chosen. Being checkable, the tile flips that state by
// itself on a click; the sheet's refresh then sets it from method_.
SmsMethodTile::SmsMethodTile(QString method, QString subtitle, QWidget *parent)
    : QAbstractButton(parent), method_(std::move(method)), subtitle_(std::move(subtitle)) {
    setCheckable(true);
    setText(method_);
    setAccessibleName(method_);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(subtitle_.isEmpty() ? 52 : 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The vertical size policy is fixed, so this hint decides the height and has to agree with the
// minimum set in the constructor: 64 with a subtitle, 52 without.
QSize SmsMethodTile::sizeHint() const { return {240, subtitle_.isEmpty() ? 52 : 64}; }

void SmsMethodTile::paintEvent(QPaintEvent *) {
    const ColorScheme &colors = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    QPainterPath path;
    // The half-pixel inset puts the centre of a one-pixel border on the middle of the pixels, so
    // the line is sharp and its outer half is not cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(path, chosen ? colors.primaryContainer : colors.surfaceContainerLow);
    painter.setPen(QPen(chosen ? colors.primary : colors.outlineVariant, chosen ? 1.5 : 1));
    painter.drawPath(path);
    QColor ink = chosen ? colors.onPrimaryContainer : colors.onSurface;
    if (!isEnabled())
        ink.setAlphaF(0.45);
    painter.drawPixmap(QRect(14, (height() - 22) / 2, 22, 22),
                       kit::tinted(sms_icons::phone(), 22, ink, devicePixelRatioF()));
    const QFont name = kit::font(TextStyle::titleSmall, 600);
    painter.setFont(name);
    painter.setPen(ink);
    const QString subtitle = subtitle_.isEmpty() ? QString() : appText(this, subtitle_);
    const int nameHeight = QFontMetrics(name).height();
    const QFont small = kit::font(TextStyle::bodySmall);
    const int smallHeight = subtitle.isEmpty() ? 0 : QFontMetrics(small).height();
    // Name and subtitle are centred as one block. With a height of 64, a name of 20 and a subtitle
    // of 16, top is (64 - 36) / 2 = 14 and the subtitle starts at 34. Without a subtitle
    // smallHeight is 0 and the name is centred alone.
    const int top = (height() - nameHeight - smallHeight) / 2;
    // The text starts at 48, clear of the icon that ends at 14 + 22 = 36, and the same 48 is kept
    // free on the right for the mark.
    painter.drawText(QRect(48, top, width() - 96, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, method_);
    if (!subtitle.isEmpty()) {
        painter.setFont(small);
        painter.drawText(QRect(48, top + nameHeight, width() - 96, smallHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }
    // The mark starts 36 from the right edge and is 22 wide, which leaves the same margin of 14 as
    // the icon has on the left.
    const QIcon mark = chosen ? sms_icons::check() : sms_icons::circle();
    painter.drawPixmap(QRect(width() - 36, (height() - 22) / 2, 22, 22),
                       kit::tinted(mark, 22, chosen ? colors.primary : ink, devicePixelRatioF()));
}

QString SmsCheckoutSheet::priceText(Money price) { return format::money(price); }
// The factor is passed as decimal text, so 0.05 never goes through a binary floating-point value
// here. A price of 20 gives a tax of 1.
QString SmsCheckoutSheet::taxText(Money price) {
    return dollars(Money::product(QStringLiteral("0.05"), price.text()));
}
// The total comes from the price with its own factor, not from adding the tax: 1.05 times 20 gives
// 21. The two factors and the "5%" in the summary's caption in refresh must therefore change
// together.
QString SmsCheckoutSheet::totalText(Money price) {
    return dollars(Money::product(QStringLiteral("1.05"), price.text()));
}

// Builds each widget once, mostly with empty parameters; refresh fills in the texts, icons and
// visibility. The badges and the account field are the exceptions, as they are replaced later.
SmsCheckoutSheet::SmsCheckoutSheet(SmsPackage package, QWidget *parent)
    : SheetFrame({.margins = {0, 10, 0, 0}, .spacing = 0}, parent), package_(std::move(package)) {
    setObjectName(QStringLiteral("smsCheckoutSheet"));
    // One column in the sheet's scrolling body; the footer stands at its end.
    auto *content = new QWidget(this);
    addRow(content);
    body()->setStretchFactor(content, 1);
    body()->setStretch(body()->count() - 1, 0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 6, 20, 16);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    title_ = kit::plainLabel(content);
    titleRow->addWidget(title_, 1);
    close_ = kit::iconButton(kitIcon(KitIcon::close), QString(), content);
    close_->setObjectName(QStringLiteral("sms-pay-close"));
    connect(close_, &QToolButton::clicked, this, [this] { close(); });
    titleRow->addWidget(close_);
    column->addLayout(titleRow);

    summary_ = new BusinessSummary({}, content);
    summary_->setObjectName(QStringLiteral("sms-pay-summary"));
    column->addWidget(summary_);
    badges_ = new QWidget(content);
    badges_->setLayout(new QHBoxLayout);
    badges_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(badges_);

    branchField_ = new AppChoiceField({}, content);
    branchField_->setObjectName(QStringLiteral("sms-pay-branch"));
    connect(branchField_, &AppChoiceField::chosen, this, [this](qint64 id) { chooseBranch(id); });
    column->addWidget(branchField_);
    noBranch_ = new FormNotice({}, content);
    noBranch_->setObjectName(QStringLiteral("sms-pay-no-branch"));
    column->addWidget(noBranch_);
    loading_ = new AppLoading({28}, content);
    column->addWidget(loading_, 0, Qt::AlignHCenter);
    noChoice_ = new FormNotice({}, content);
    noChoice_->setObjectName(QStringLiteral("sms-pay-no-accounts"));
    column->addWidget(noChoice_);
    retry_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), content);
    retry_->setObjectName(QStringLiteral("sms-pay-retry"));
    // Retry runs the same load as the first show, so an owner gets the branches read again along
    // with the accounts.
    connect(retry_, &QPushButton::clicked, this, [this] { scope_.launch(load()); });
    column->addWidget(retry_, 0, Qt::AlignLeft);
    // A layout of its own keeps the account field's place in the column, so that
    // rebuildAccountField can swap the widget without knowing its position.
    accountSlot_ = new QVBoxLayout;
    accountSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(accountSlot_);

    methodsTitle_ = kit::plainLabel(content);
    column->addWidget(methodsTitle_);
    for (const QString &method : methods) {
        auto *tile =
            new SmsMethodTile(method, method == comingSoon ? QStringLiteral("Dhawaan") : QString(), content);
        tile->setObjectName(QStringLiteral("sms-pay-method-") + method);
        connect(tile, &QAbstractButton::clicked, this, [this, method] { chooseMethod(method); });
        tiles_.append(tile);
        column->addWidget(tile);
    }

    phone_ = new AppTextField({}, content);
    phone_->setObjectName(QStringLiteral("sms-pay-phone"));
    column->addWidget(phone_);
    payingNotice_ = new FormNotice({}, content);
    payingNotice_->setObjectName(QStringLiteral("sms-pay-waiting"));
    column->addWidget(payingNotice_);
    error_ = kit::wrappedLabel(content, "sms-pay-error");
    error_->setAccessibleDescription(QStringLiteral("live"));
    column->addWidget(error_);
    pay_ = new AppButton({}, content);
    pay_->setObjectName(QStringLiteral("sms-pay-button"));
    pay_->setDefault(true); // Enter in the phone field pays
    column->addWidget(pay_);
    // Takes up the spare height, which keeps the footer at the bottom when the form is shorter
    // than the sheet.
    column->addStretch(1);
    column->addWidget(new BelvantorFooter(content));

    // The account field has to exist before the watches and the theme binding below, because their
    // callbacks run refresh, which uses it without a null check.
    rebuildAccountField();
    form_ = new FormController(static_cast<FormHost *>(this));
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    finance_ = watch<FinanceProvider>(this, [this] { refresh(); });
    branches_ = watch<BranchProvider>(this, [this] { refresh(); });
    // No callback is needed: refresh shows nothing from this provider, which is used only for the
    // session test and the purchase.
    sms_ = watch<SmsProvider>(this, {});
    kit::bindTheme(this, [this] { refresh(); });
    // The reads wait until the sheet is first shown, so building it sends no request from here.
    onFirstShow(this, [this] { scope_.launch(load()); });
}

SmsCheckoutSheet::~SmsCheckoutSheet() = default;

// Returns null, without building a sheet, when there is no widget to start from or no navigator
// above it. Otherwise the returned pointer is the sheet that was handed to SheetFrame::show.
SmsCheckoutSheet *SmsCheckoutSheet::open(QWidget *from, SmsPackage package) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator)
        return nullptr;
    auto *sheet = new SmsCheckoutSheet(std::move(package));
    BottomSheetSettings settings;
    settings.name = QStringLiteral("SmsCheckoutSheet");
    // The whole height of the window: the form scrolls inside it.
    settings.heightFactor = 1.0;
    // A tap beside the sheet does not close it; the close button does, and refresh disables that
    // button while a purchase runs.
    settings.barrierDismissible = false;
    (void)SheetFrame::show(navigator, sheet, std::move(settings));
    return sheet;
}

// A user other than the owner pays from their own branch, read once when the sheet first finds the
// session.
void SmsCheckoutSheet::takeUserBranch() {
    const AuthProvider *auth = auth_;
    if (userBranchTaken_ || !auth)
        return;
    // Set before the owner test, so the question is settled once for owners too; an owner's
    // branch_ stays empty until chooseBranch fills it.
    userBranchTaken_ = true;
    if (signedInUser(auth_).isOwner())
        return;
    branch_ = signedInUser(auth).branchId;
    // The field's object name contains the branch, so it has to be made anew once the branch is
    // known.
    rebuildAccountField();
}

QCoro::Task<> SmsCheckoutSheet::load() {
    FinanceProvider *finance = finance_;
    BranchProvider *branches = branches_;
    SmsProvider *sms = sms_;
    // Without a session nothing is requested, and the sheet keeps showing what the providers
    // already hold.
    if (!finance || !sms || !sms->hasSession())
        co_return;
    std::optional<QCoro::Task<>> branchRead;
    if (signedInUser(auth_).isOwner() && branches)
        branchRead.emplace(branches->fetchBranches());
    // QCoro coroutines start when they are called, not when they are awaited. Creating both tasks
    // before the first co_await therefore lets the two reads overlap instead of running one after
    // the other.
    QCoro::Task<> accountRead = finance->fetchAccounts(branch_);
    if (branchRead)
        co_await scope_(std::move(*branchRead));
    co_await scope_(std::move(accountRead));
}

void SmsCheckoutSheet::chooseBranch(qint64 branchId) {
    // Only an owner may change the branch; for other users it is fixed by takeUserBranch. During a
    // purchase the call is ignored.
    if (isBusy() || !signedInUser(auth_).isOwner())
        return;
    branch_ = branchId;
    // The account was chosen from the previous branch's offer, so it is forgotten, and the new
    // field starts with no value and no error text.
    account_.reset();
    rebuildAccountField();
    FinanceProvider *finance = finance_;
    SmsProvider *sms = sms_;
    if (finance && sms && sms->hasSession())
        scope_.launch(finance->fetchAccounts(branch_));
    refresh();
}

void SmsCheckoutSheet::chooseAccount(qint64 accountId) {
    if (isBusy())
        return;
    account_ = accountId;
    refresh();
}

void SmsCheckoutSheet::chooseMethod(const QString &method) {
    // The tiles are already disabled in the first two cases, but the method arrives as a plain
    // string, so the rules are kept here as well.
    if (isBusy() || method == comingSoon || !methods.contains(method))
        return;
    method_ = method;
    refresh();
}

void SmsCheckoutSheet::rebuildAccountField() {
    // Keyed by the branch, so that a change of branch starts the choice afresh.
    if (accountField_) {
        // The old field is hidden and detached at once, so it neither shows nor turns up in a
        // lookup among the sheet's children. deleteLater puts off the destruction until control is
        // back in the event loop.
        accountSlot_->removeWidget(accountField_);
        accountField_->hide();
        accountField_->setParent(nullptr);
        accountField_->deleteLater();
    }
    accountField_ = new AppChoiceField({}, this);
    // Branch 7 gives "sms-pay-account-7", and no branch gives "sms-pay-account-null".
    accountField_->setObjectName(QStringLiteral("sms-pay-account-") +
                                 (branch_ ? QString::number(*branch_) : QStringLiteral("null")));
    connect(accountField_, &AppChoiceField::chosen, this, [this](qint64 id) { chooseAccount(id); });
    accountSlot_->addWidget(accountField_);
}

void SmsCheckoutSheet::refresh() {
    // This has to come first, because it may set branch_ and replace accountField_, and both are
    // used further down.
    takeUserBranch();
    const ColorScheme &colors = kit::colors(this);
    const FinanceProvider *finance = finance_;
    const BranchProvider *branches = branches_;
    const bool owner = signedInUser(auth_).isOwner();
    const bool financeLoading = finance && finance->isLoading();
    const bool branchesLoading = branches && branches->isLoading();

    title_->setText(appText(this, QStringLiteral("Iibso SMS")));
    kit::styleLabel(title_, colors.onSurface, kit::font(TextStyle::titleLarge, 700));
    close_->setToolTip(appText(this, QStringLiteral("Xir")));
    close_->setAccessibleName(close_->toolTip());
    close_->setEnabled(!isBusy());
    static_cast<BusinessSummary *>(summary_)->setParams(
        {package_.name, totalText(package_.price),
         appText(this, QStringLiteral("Wadarta oo ay ku jirto 5% canshuur")), false});
    auto *badgeRow = static_cast<QHBoxLayout *>(badges_->layout());
    // A layout does not own the widgets it arranges, so the widget and its layout item are deleted
    // separately. The trailing stretch has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = badgeRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    badgeRow->addWidget(new BusinessBadge({QString::number(package_.smsCount) + QStringLiteral(" SMS"),
                                           sms_icons::sms(), BusinessTone::neutral},
                                          badges_));
    badgeRow->addWidget(new BusinessBadge({appText(this, QStringLiteral("Qiimaha: {amount}"),
                                                   {{QStringLiteral("amount"), priceText(package_.price)}}),
                                           QIcon(), BusinessTone::neutral},
                                          badges_));
    badgeRow->addWidget(new BusinessBadge({appText(this, QStringLiteral("Canshuurta: {amount}"),
                                                   {{QStringLiteral("amount"), taxText(package_.price)}}),
                                           QIcon(), BusinessTone::neutral},
                                          badges_));
    badgeRow->addStretch(1);

    // The paying branch (the owner's choice).
    QList<AppChoiceField::Choice> branchChoices;
    if (branches)
        for (const Branch &branch : branches->branches())
            branchChoices.append({branch.id, branch.name});
    // The current parameters are read, changed and set back, so that what is not assigned here
    // stays as it was. The same pattern below keeps the error text that pay puts on the account
    // field.
    AppChoiceField::Params branchParams = branchField_->params();
    branchParams.label = appText(this, QStringLiteral("Laanta Bixinaysa Lacagta"));
    branchParams.icon = kitIcon(KitIcon::store);
    branchParams.choices = branchChoices;
    // The field shows branch_ only when it is among the choices. If branch_ is 7 and the list has
    // not arrived, the field stays empty while branch_ keeps the 7, and the value appears once the
    // list contains it.
    const bool branchOffered =
        branch_ && std::any_of(branchChoices.begin(), branchChoices.end(),
                               [this](const auto &choice) { return choice.id == *branch_; });
    branchParams.value = branchOffered ? branch_ : std::nullopt;
    branchParams.requiredMessage = appText(this, QStringLiteral("Fadlan dooro laanta bixinaysa lacagta"));
    branchParams.enabled = !isBusy();
    branchField_->setParams(branchParams);
    branchField_->setVisible(owner);
    noBranch_->setParams(
        {appText(this, QStringLiteral("Laanta isticmaalaha lama helin.")), kitIcon(KitIcon::info)});
    // A user who is not an owner has no branch field to correct this with, so the notice takes its
    // place; pay does not go through without a branch.
    noBranch_->setVisible(!owner && !branch_);
    loading_->setVisible(financeLoading || branchesLoading);

    // The accounts offered: the active ones of the branch and the global ones.
    QList<AppChoiceField::Choice> accountChoices;
    if (finance)
        for (const FinancialAccount &account : finance->getAccountsForBranch(branch_))
            if (account.isActive)
                accountChoices.append({account.id, account.accountName + QStringLiteral(" (") +
                                                       format::money(account.currentBalance) + u')'});
    // An empty list counts only after its read has ended, so the notice and the retry button do
    // not flash up during loading. Missing branches matter only to an owner, who has to choose
    // one.
    const bool nothingOffered = (!financeLoading && accountChoices.isEmpty()) ||
                                (owner && !branchesLoading && branchChoices.isEmpty());
    // A finance error takes precedence over a branch error, and the general advice is used when
    // neither provider reports one.
    QString noChoiceText = QStringLiteral("Dooro laan iyo xisaab sax ah.");
    if (finance && finance->errorMessage())
        noChoiceText = *finance->errorMessage();
    else if (branches && branches->error())
        noChoiceText = *branches->error();
    noChoice_->setParams({appText(this, noChoiceText), kitIcon(KitIcon::info)});
    noChoice_->setVisible(nothingOffered);
    retry_->setText(appText(this, QStringLiteral("Isku day mar kale")));
    retry_->setVisible(nothingOffered);
    retry_->setEnabled(!isBusy());

    AppChoiceField::Params accountParams = accountField_->params();
    accountParams.label = appText(this, QStringLiteral("Xisaabta laga jarayo"));
    accountParams.icon = kitIcon(KitIcon::wallet);
    accountParams.choices = accountChoices;
    // As with the branch, an account that is no longer offered is not shown although account_
    // keeps it. pay reads the field's value, so such an account fails its check.
    const bool accountOffered =
        account_ && std::any_of(accountChoices.begin(), accountChoices.end(),
                                [this](const auto &choice) { return choice.id == *account_; });
    accountParams.value = accountOffered ? account_ : std::nullopt;
    accountParams.enabled = !isBusy() && !financeLoading;
    accountField_->setParams(accountParams);

    methodsTitle_->setText(appText(this, QStringLiteral("Dooro Habka Lacag Bixinta")));
    kit::styleLabel(methodsTitle_, colors.onSurface, kit::font(TextStyle::titleSmall, 700));
    for (SmsMethodTile *tile : std::as_const(tiles_)) {
        const bool soon = tile->method() == comingSoon;
        tile->setEnabled(!soon && !isBusy());
        // Clicking the chosen tile again would uncheck it; setting the state from method_ keeps it
        // checked and clears the other tiles.
        tile->setChecked(method_ && *method_ == tile->method());
        tile->update();
    }

    AppTextField::Params phoneParams = phone_->params();
    phoneParams.decoration.label = appText(this, QStringLiteral("Lambarka Taleefanka"));
    phoneParams.decoration.hint = QStringLiteral("252 61XXXXXXX");
    phoneParams.decoration.prefixIcon = kitIcon(KitIcon::phone);
    phoneParams.readOnly = isBusy();
    phoneParams.inputHints = Qt::ImhDialableCharactersOnly;
    // The message is translated here and captured by value, so the validator does not need the
    // sheet.
    const QString phoneRequired = appText(this, QStringLiteral("Fadlan geli lambarkaaga"));
    phoneParams.validator = [phoneRequired](const QString &text) -> std::optional<QString> {
        // Only emptiness is checked, and a number made of spaces counts as empty; the form of the
        // number is not tested.
        if (text.trimmed().isEmpty())
            return phoneRequired;
        return std::nullopt;
    };
    phone_->setParams(phoneParams);

    payingNotice_->setParams(
        {appText(this,
                 QStringLiteral("Waa la socodsiiyaa codsigaaga, Fadlan ka bixi PIN-ka taleefankaaga...")),
         kitIcon(KitIcon::info)});
    payingNotice_->setVisible(isBusy());
    // errorText_ holds the untranslated text and is translated on each refresh, so a message
    // already on show follows a change of language.
    error_->setText(errorText_ ? appText(this, *errorText_) : QString());
    kit::styleLabel(error_, colors.error, kit::font(TextStyle::bodyMedium));
    error_->setVisible(errorText_.has_value());

    AppButton::Params payParams;
    payParams.label = appText(this, QStringLiteral("Bixi xirmada SMS"));
    payParams.loading = isBusy();
    // The button gets its handler only when no read and no purchase is running, so a payment
    // cannot begin on lists that are still arriving.
    if (!financeLoading && !branchesLoading && !isBusy())
        payParams.onPressed = [this] { pay(); };
    pay_->setParams(payParams);
}

void SmsCheckoutSheet::pay() {
    if (isBusy())
        return;
    // The field checks, in the order of the form: the branch, the account, the phone.
    bool valid = true;
    // validate stands to the left of && on purpose. The operator stops at a false left side, so
    // with valid first, a field after a failed one would not be checked and would not show its
    // message.
    if (signedInUser(auth_).isOwner())
        valid = branchField_->validate() && valid;
    const std::optional<qint64> account = accountField_->value();
    bool accountValid = branch_.has_value() && account.has_value();
    if (accountValid) {
        // The account is compared with what the provider offers now, because it may have been
        // deactivated or removed since the field was drawn. It passes if one active account of the
        // branch has the same id.
        accountValid = false;
        if (const FinanceProvider *finance = finance_)
            for (const FinancialAccount &offered : finance->getAccountsForBranch(branch_))
                accountValid = accountValid || (offered.isActive && offered.id == *account);
    }
    AppChoiceField::Params accountParams = accountField_->params();
    // An empty text clears the message left by an earlier failed attempt.
    accountParams.errorText =
        accountValid ? QString() : appText(this, QStringLiteral("Fadlan dooro xisaabta aad ka bixinayso"));
    accountField_->setParams(accountParams);
    valid = accountValid && valid;
    valid = phone_->validate() && valid;
    if (!valid)
        return;
    // The method has no field of its own to carry a message, so its error goes to the line above
    // the pay button, and only after the fields have passed.
    if (!method_ || *method_ == comingSoon) {
        errorText_ = QStringLiteral("Fadlan dooro habka lacag bixinta");
        refresh();
        return;
    }
    SmsProvider *held = sms_;
    // These tests make the dereferences of branch_ and account_ below valid, and they stop the
    // purchase if the session has ended in the meantime.
    if (!held || !held->hasSession() || !branch_ || !account_)
        return;
    const QPointer<SmsProvider> sms(held);
    // The values are copied, so the purchase uses what was checked here and does not depend on the
    // sheet's members later.
    const qint64 branch = *branch_;
    const qint64 chosenAccount = *account_;
    const qint64 package = package_.id;
    const QString phone = phone_->text().trimmed();
    // A purchase whose outcome is unknown has the history and the profile read again by the holder
    // before it ends: the pay button stays busy until then, and the line says to check the history.
    form_->submit(
        [sms, branch, chosenAccount, package, phone] {
            return purchaseOnce(sms, branch, chosenAccount, package, phone);
        },
        {.successText = QStringLiteral("Lacag bixinta waa lagu guuleystay. Xirmada SMS waa laguu shubay!"),
         // The business's SMS balance comes from the service again; the read runs on
         // after the sheet has closed.
         .saved = [sms] {
             if (sms) {
                 // The task is left unawaited: destroying a QCoro::Task does not stop its
                 // coroutine, so the read continues after this block ends.
                 QCoro::Task<> profile = sms->refreshProfile();
             }
         }});
}

void SmsCheckoutSheet::setSaving(bool saving) {
    // The base class takes the new state first, so that refresh already sees it when it locks or
    // unlocks the fields.
    SheetFrame::setSaving(saving);
    refresh();
}

void SmsCheckoutSheet::setErrorText(const QString &text) {
    // An empty text means no error: the optional is reset, and refresh hides the line instead of
    // showing it blank.
    if (text.isEmpty())
        errorText_.reset();
    else
        errorText_ = text;
    refresh();
}
