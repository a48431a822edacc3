/*
 * Provides a phone-number field whose country is chosen from a searchable dialog, together with
 * the country table that both use. The table is built once, and the list model and its filter
 * address it by row number, so its order must not change while they live. A click on the country
 * button starts a coroutine that shows the picker card as a navigator route; the chosen row closes
 * the card with its region code, and the resumed coroutine passes that code to setCountry. Typing
 * and country changes run the form's validator, whose message takes precedence over the error text
 * given in the parameters. Every visible change ends in a refresh or a new placement of the
 * button, which lies over the number field outside the layout.
 */
#include "ui/inputs/phone_input.h"

#include "core/localization.h"
#include "core/phone_regions.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QCollator>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

constexpr int rowHeight = 48;

// Makes one entry per known region, with the default country first and the others in the order of
// their English names. That order also holds when the list shows Somali names.
QList<PhoneCountry> buildCountries() {
    const QList<phone_regions::Region> &regions = phone_regions::all();
    QList<PhoneCountry> countries;
    countries.reserve(regions.size());
    for (const phone_regions::Region &region : regions) {
        const QLocale::Territory territory = QLocale::codeToTerritory(region.iso);
        // A region code unknown to QLocale maps to AnyTerritory, whose text is no country name. It
        // is turned into an empty string so that the next step shows the region code instead.
        QString name = territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
        if (name.isEmpty())
            name = region.iso;
        countries.append({region.iso, region.dialCode, name});
    }
    // Without the module the field still takes numbers of its own country.
    if (countries.isEmpty())
        countries.append({QString::fromLatin1(PhoneInput::defaultCountry), PhoneInput::defaultDialCode,
                          QLocale::territoryToString(QLocale::Somalia)});
    // The collator is tied to English so that the order does not depend on the locale of the
    // machine.
    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString first = QString::fromLatin1(PhoneInput::defaultCountry);
    // When exactly one of the two is the default country, that one goes first; otherwise the names
    // decide. Comparing an entry with itself falls through to the names and gives false, as
    // std::sort requires.
    std::sort(countries.begin(), countries.end(), [&](const PhoneCountry &a, const PhoneCountry &b) {
        if ((a.iso == first) != (b.iso == first))
            return a.iso == first;
        return collator.compare(a.name, b.name) < 0;
    });
    return countries;
}

// The countries as a list model: the name to show, the region code and the dialling code.
class CountryListModel : public QAbstractListModel {
public:
    // The model stores only the language; the rows are read straight from phoneCountries(). The
    // language is fixed here, so an open list keeps the one it was opened with.
    CountryListModel(QString language, QObject *parent)
        : QAbstractListModel(parent), language_(std::move(language)) {}
    int rowCount(const QModelIndex &parent) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : static_cast<int>(phoneCountries().size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= phoneCountries().size())
            return {};
        const PhoneCountry &country = phoneCountries().at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // The accessible text adds the dialling code, which the delegate paints from its own
            // role and which the display text therefore lacks.
            return role == Qt::DisplayRole ? countryName(country, language_)
                                           : countryName(country, language_) + u' ' + country.dialText();
        case phone_roles::iso:
            return country.iso;
        case phone_roles::dialCode:
            return country.dialCode;
        default:
            return {};
        }
    }

private:
    QString language_;
};

// Narrows the country list to the typed query. It looks the countries up in the shared table by
// source row, so it works only over a model that serves that table in the same order.
class CountryFilter : public QSortFilterProxyModel {
public:
    CountryFilter(QString language, QObject *parent)
        : QSortFilterProxyModel(parent), language_(std::move(language)) {}
    void setQuery(const QString &query) {
        query_ = query;
        // Makes the proxy ask filterAcceptsRow again, as it cannot know that the query changed.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override {
        if (sourceRow >= phoneCountries().size())
            return false;
        const PhoneCountry &country = phoneCountries().at(sourceRow);
        const QString query = query_.trimmed();
        // countryMatches covers the English name, the region code and the dialling code, and
        // accepts a blank query. The second test adds the name as shown, so a Somali interface
        // finds a country by either of its names.
        return countryMatches(country, query_) ||
               (!query.isEmpty() && countryName(country, language_).contains(query, Qt::CaseInsensitive));
    }

private:
    QString query_;
    QString language_;
};

// One row of the country list: the region code, the name and, at the end, the dialling code.
class CountryDelegate : public QStyledItemDelegate {
public:
    // `selectedIso` is the country in use when the list opens. It stays marked while the current
    // row moves with the arrow keys or the search.
    CountryDelegate(QListView *view, QString selectedIso)
        : QStyledItemDelegate(view), view_(view), selectedIso_(std::move(selectedIso)) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {200, rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const ColorScheme &c = kit::colors(view_);
        const QRect row = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool chosen = index.data(phone_roles::iso).toString() == selectedIso_;
        // Transparent stands for a row without a fill. The chosen country gets the solid container
        // colour, the current row a 10% tint, and a row under the mouse a 6% tint only when
        // neither of the others applies.
        QColor fill = Qt::transparent;
        if (chosen)
            fill = c.secondaryContainer;
        else if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected)
            fill = c.onSurface;
        // The alpha is tested before the tint is set, so the fill still has the full alpha of its
        // scheme colour at this point.
        if (fill.alpha() > 0) {
            if (!chosen)
                fill.setAlphaF(0.10f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(QRectF(row).adjusted(4, 2, -4, -2), 12, 12);
        } else if (option.state & QStyle::State_MouseOver) {
            QColor hover = c.onSurface;
            hover.setAlphaF(0.06f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(hover);
            painter->drawRoundedRect(QRectF(row).adjusted(4, 2, -4, -2), 12, 12);
        }
        const QColor text = chosen ? c.onSecondaryContainer : c.onSurface;
        const QColor muted = chosen ? c.onSecondaryContainer : c.onSurfaceVariant;
        const QRect inner = row.adjusted(16, 0, -16, 0);

        painter->setFont(kit::font(TextStyle::labelMedium));
        painter->setPen(muted);
        painter->drawText(QRect(inner.left(), inner.top(), 32, inner.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, index.data(phone_roles::iso).toString());

        const QString dial = QStringLiteral("+%1").arg(index.data(phone_roles::dialCode).toInt());
        painter->setFont(kit::font(TextStyle::bodyMedium, 500));
        // The dialling code is measured before the name is laid out, because the name gets the
        // width that is left.
        const int dialWidth = painter->fontMetrics().horizontalAdvance(dial);
        painter->drawText(QRect(inner.right() - dialWidth, inner.top(), dialWidth + 1, inner.height()),
                          Qt::AlignVCenter | Qt::AlignRight, dial);

        painter->setFont(kit::font(TextStyle::bodyLarge));
        painter->setPen(text);
        // The name starts 40 px in, after the 32 px code column and a gap of 8, and stops 12 px
        // before the dialling code. In a row 400 px wide the inner width is 368; with a dialling
        // code of 40 px the name has 368 - 40 - 40 - 12 = 276 px, and a longer one is elided.
        const QRect nameBox(inner.left() + 40, inner.top(), inner.width() - 40 - dialWidth - 12,
                            inner.height());
        painter->drawText(
            nameBox, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, nameBox.width()));
        painter->restore();
    }

private:
    QListView *view_;
    QString selectedIso_;
};

// The card of the country list: the search field above the filtered list. `onChosen` gets the
// region code of the picked row.
class CountryPickerCard : public DialogFrame {
public:
    // Builds the search field and the list, joins them through the filter, then marks the country
    // in use. The card does not close itself on a pick: it only calls `onChosen`, and the opener
    // decides what follows.
    CountryPickerCard(const QString &selectedIso, const QString &language)
        : DialogFrame({.cancelLabel = {},
                       .routeName = QStringLiteral("countryPicker"),
                       .width = 440,
                       .scrimLabel = QString::fromLatin1(PhoneInput::searchHint)}) {
        setObjectName(QStringLiteral("countryPicker"));
        // No buttons: a row picks, back or a click outside closes it.
        setDefaultShown(false);
        this->layout()->setContentsMargins(16, 20, 16, 12);
        QVBoxLayout *layout = header();
        search_ = new QLineEdit(this);
        search_->setObjectName(QStringLiteral("countrySearch"));
        search_->setPlaceholderText(QString::fromLatin1(PhoneInput::searchHint));
        search_->setAccessibleName(search_->placeholderText());
        search_->setClearButtonEnabled(true);
        layout->addWidget(search_);
        list_ = new QListView(this);
        list_->setObjectName(QStringLiteral("countryList"));
        list_->setUniformItemSizes(true);
        list_->setMouseTracking(true);
        list_->setFrameShape(QFrame::NoFrame);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *source = new CountryListModel(language, this);
        filter_ = new CountryFilter(language, this);
        filter_->setSourceModel(source);
        list_->setModel(filter_);
        list_->setItemDelegate(new CountryDelegate(list_, selectedIso));
        kit::styleScrollBars(list_);
        layout->addWidget(list_, 1);

        // After each change of the query the first match becomes the current row, so Enter takes
        // the best visible row without a visit to the list. With no match there is nothing to make
        // current.
        connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
            filter_->setQuery(text);
            if (filter_->rowCount() > 0)
                list_->setCurrentIndex(filter_->index(0, 0));
        });
        connect(search_, &QLineEdit::returnPressed, this, [this] {
            const QModelIndex current = list_->currentIndex();
            // With an empty list index(0, 0) is invalid as well, and choose ignores it, so Enter
            // does nothing.
            choose(current.isValid() ? current : filter_->index(0, 0));
        });
        connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index); });
        // Covers the keyboard: Enter on a row while the list has the focus.
        connect(list_, &QListView::activated, this, [this](const QModelIndex &index) { choose(index); });
        search_->installEventFilter(this);

        // The query is still empty here, so the filter holds every country and the one in use can
        // be found.
        for (int row = 0; row < filter_->rowCount(); ++row) {
            const QModelIndex index = filter_->index(row, 0);
            if (index.data(phone_roles::iso).toString() == selectedIso) {
                list_->setCurrentIndex(index);
                list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
                break;
            }
        }
        kit::bindTheme(this, [this] {
            const ColorScheme &c = kit::colors(this);
            search_->setFont(kit::font(TextStyle::bodyLarge));
            list_->setStyleSheet(
                QStringLiteral("QListView { background: transparent; border: none; outline: 0; }"));
            const QIcon icon(
                kit::tinted(kitIcon(KitIcon::search), 20, c.onSurfaceVariant, devicePixelRatioF()));
            // The icon's action is created on the first run and only recoloured later; adding it
            // on each theme change would pile up icons in the field.
            if (!searchIcon_)
                searchIcon_ = search_->addAction(icon, QLineEdit::LeadingPosition);
            else
                searchIcon_->setIcon(icon);
            list_->viewport()->update();
        });
    }

    QSize sizeHint() const override { return {420, 560}; }

    // Must be set by the opener before the card is shown; while it is empty, picking a row has no
    // effect.
    std::function<void(QString)> onChosen;

protected:
    // Up or Down in the search field moves the focus to the list. The key itself is consumed, so
    // the current row stays where it is and the next press moves it. With no matches the key goes
    // on to the normal handling.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == search_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && filter_->rowCount() > 0) {
                list_->setFocus(Qt::TabFocusReason);
                if (!list_->currentIndex().isValid())
                    list_->setCurrentIndex(filter_->index(0, 0));
                return true;
            }
        }
        return DialogFrame::eventFilter(watched, event);
    }

private:
    void choose(const QModelIndex &index) {
        if (!index.isValid() || !onChosen)
            return;
        onChosen(index.data(phone_roles::iso).toString());
    }

    QLineEdit *search_;
    QListView *list_;
    CountryFilter *filter_;
    QAction *searchIcon_ = nullptr;
};

// The country's region and dialling code with an arrow, inside the start of the number field.
class CountryButton : public QAbstractButton {
public:
    explicit CountryButton(QWidget *parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("countryButton"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        kit::bindTheme(this, [this] { update(); });
    }
    // A new country can change the width of the text. The button is in no layout, so its owner has
    // to call placeCountryButton afterwards to apply the new size.
    void setCountry(const PhoneCountry &country) {
        country_ = country;
        setText(country.iso + u' ' + country.dialText());
        setAccessibleName(countryName(country, currentLanguage(this)) + u' ' + country.dialText());
        setToolTip(countryName(country, currentLanguage(this)));
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(kit::font(TextStyle::bodyLarge));
        // Left margin 12, the text, a gap of 4, the arrow of 18 and a right margin of 10: a text
        // of 60 px gives a width of 104. paintEvent places its parts by the same numbers, so both
        // must change together.
        return {12 + metrics.horizontalAdvance(text()) + 4 + 18 + 10, 40};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor hover = c.onSurface;
            // Focus wins over hover: a focused button gets the stronger tint and the ring even
            // with the mouse over it.
            hover.setAlphaF(hasFocus() ? 0.10f : 0.06f);
            // The focus ring: the keyboard reaches the country before the number.
            painter.setPen(hasFocus() ? QPen(c.primary, 2) : QPen(Qt::NoPen));
            painter.setBrush(hover);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        }
        painter.setFont(kit::font(TextStyle::bodyLarge));
        painter.setPen(isEnabled() ? c.onSurface : c.onSurfaceVariant);
        const int textWidth = painter.fontMetrics().horizontalAdvance(text());
        painter.drawText(QRect(12, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        const QPixmap arrow =
            kit::tinted(kitIcon(KitIcon::expandMore), 18, c.onSurfaceVariant, devicePixelRatioF());
        painter.drawPixmap(12 + textWidth + 4, (height() - 18) / 2, arrow);
        // The divider between the country and the number.
        painter.setPen(QPen(c.outlineVariant, 1));
        // The half pixel puts the line on the centre of the last pixel column, which keeps a 1 px
        // line sharp under antialiasing.
        painter.drawLine(QPointF(width() - 0.5, 10), QPointF(width() - 0.5, height() - 10));
    }
    // The tint depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *event) override {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    PhoneCountry country_;
};

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. That
// first call is what reads the region table, which is why the field's constructor avoids it.
const QList<PhoneCountry> &phoneCountries() {
    static const QList<PhoneCountry> countries = buildCountries();
    return countries;
}

std::optional<PhoneCountry> phoneCountry(const QString &iso) {
    // Only the argument is normalised, so " so " finds "SO"; the codes in the table are expected
    // in upper case.
    const QString wanted = iso.trimmed().toUpper();
    for (const PhoneCountry &country : phoneCountries())
        if (country.iso == wanted)
            return country;
    return std::nullopt;
}

// Any language other than "en" gets the Somali name. Names are looked up in ICU once per region
// code and then kept in a static hash without a lock, so calls belong on one thread.
QString countryName(const PhoneCountry &country, const QString &language) {
    if (language == QLatin1String("en"))
        return country.name;
    static QHash<QString, QString> somali;
    auto known = somali.constFind(country.iso);
    if (known != somali.constEnd())
        return *known;
    const QByteArray iso = country.iso.toLatin1();
    icu::UnicodeString shown;
    // The empty language makes a locale of the region alone, which is all that getDisplayCountry
    // reads from it.
    icu::Locale("", iso.constData()).getDisplayCountry(icu::Locale("so"), shown);
    // ICU's buffer need not end in a null character, so the length is passed along.
    QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(shown.getBuffer()), shown.length());
    // Without a Somali name ICU answers with the region code itself: the English name reads better.
    if (name.isEmpty() || name == country.iso)
        name = country.name;
    somali.insert(country.iso, name);
    return name;
}

bool countryMatches(const PhoneCountry &country, const QString &query) {
    const QString q = query.trimmed();
    if (q.isEmpty())
        return true;
    if (country.name.contains(q, Qt::CaseInsensitive) || country.iso.contains(q, Qt::CaseInsensitive))
        return true;
    // A leading plus is dropped, then the digits may stand anywhere in the code: both "+252" and
    // "52" match 252. A lone "+" leaves no digits and matches nothing here.
    const QString digits = q.startsWith(u'+') ? q.mid(1) : q;
    return !digits.isEmpty() && QString::number(country.dialCode).contains(digits);
}

// The button and the default country must be in place before the theme binding at the end, because
// refresh measures and places the button.
PhoneInput::PhoneInput(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), label_(kit::plainLabel(this)), edit_(new QLineEdit(this)),
      error_(kit::plainLabel(this)) {
    setObjectName(QStringLiteral("phoneInput"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setObjectName(QStringLiteral("fieldLabel"));
    edit_->setObjectName(QStringLiteral("phoneNumber"));
    edit_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    layout->addWidget(error_);
    setFocusProxy(edit_);

    // Drawn over the start of the number field, but a sibling of it: the keyboard reaches the country
    // first, then the number, as they are seen.
    auto *button = new CountryButton(this);
    countryButton_ = button;
    // The default country is known without the phone-number module: it is loaded only when another
    // country is asked for (the picker, setCountry).
    country_ = {QString::fromLatin1(defaultCountry), defaultDialCode,
                QLocale::territoryToString(QLocale::Somalia)};
    button->setCountry(country_);
    edit_->installEventFilter(this);

    connect(countryButton_, &QAbstractButton::clicked, this, [this] {
        // While a picker is open, further clicks are ignored, so a second one cannot be stacked on
        // it.
        if (!picking_)
            chooseCountry();
    });
    // textChanged also reports numbers set by code, while textEdited comes only from the user. A
    // number filled in through setNumber is therefore announced but neither checked nor counted as
    // edited.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString &text) { emit numberChanged(text); });
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        edited_ = true;
        runCheck();
    });
    kit::bindTheme(this, [this] { refresh(); });
}

// The message of the last check is kept and still hides the new error text; a new validator first
// runs at the next check.
void PhoneInput::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

// Returns whether the asked country is now in use. An unknown code leaves the field as it was and
// gives false; the current country gives true without a signal.
bool PhoneInput::setCountry(const QString &iso) {
    // Answered before the table is touched, so asking for the country already shown does not load
    // the regions.
    if (iso.trimmed().toUpper() == country_.iso)
        return true;
    const std::optional<PhoneCountry> found = phoneCountry(iso);
    if (!found)
        return false;
    if (found->iso == country_.iso)
        return true;
    country_ = *found;
    static_cast<CountryButton *>(countryButton_)->setCountry(country_);
    placeCountryButton();
    // A message about the number under the old country would be stale now.
    if (edited_)
        runCheck();
    // Emitted last, so a slot already sees the new country, the moved button and the renewed
    // check.
    emit countryChanged(country_.iso);
    return true;
}

QString PhoneInput::number() const { return edit_->text(); }

// A message from an earlier check stays until the next one, since setting the text from code runs
// no check.
void PhoneInput::setNumber(const QString &number) { edit_->setText(number); }

// Runs the validator on the current country and number and shows its message. No validator, no
// message and an empty message all count as valid. The error text of the parameters has no part in
// the result: it can still be shown when this returns true.
bool PhoneInput::validate() {
    checkMessage_ = params_.validator ? params_.validator(country_, number()) : std::nullopt;
    if (checkMessage_ && checkMessage_->isEmpty())
        checkMessage_.reset();
    refresh();
    return !checkMessage_;
}

void PhoneInput::runCheck() { validate(); }

// The check's own message comes first; the parameters' text appears only while the check has none.
QString PhoneInput::errorText() const { return checkMessage_ ? *checkMessage_ : params_.errorText; }

// Shows the picker and waits for its result. The field, the navigator and the card can each go
// away during the wait, so they are held through QPointer.
QCoro::Task<> PhoneInput::chooseCountry() {
    QPointer<PhoneInput> self(this);
    Navigator *found = Navigator::of(this);
    // A field outside any navigator falls back to the application's own. With neither, the
    // coroutine ends before `picking_` is set, so the button keeps working.
    if (!found)
        found = navigatorKey()->navigator();
    if (!found)
        co_return;
    const QPointer<Navigator> navigator(found);
    picking_ = true;
    auto *card = new CountryPickerCard(country_.iso, currentLanguage(this));
    const QPointer<DialogFrame> shownCard(card);
    // A row picks only while its list is the top route.
    card->onChosen = [shownCard](QString iso) {
        if (shownCard)
            shownCard->close(QVariant(iso));
    };
    auto shown = DialogFrame::show(navigator, card);
    const Navigator::Result result = co_await shown;
    // The field may have been destroyed while the dialog was open; from here on each line uses its
    // members.
    if (!self)
        co_return;
    picking_ = false;
    // Closing the list without a pick gives no result and keeps the country. The focus goes to the
    // number either way.
    if (result)
        setCountry(result->toString());
    edit_->setFocus(Qt::OtherFocusReason);
}

// Keeps the button on the number field as that moves, resizes or appears. The events are only
// watched, so the field still handles them itself.
bool PhoneInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edit_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        placeCountryButton();
    // The keyboard reaches the country first, then the number, as they are seen. Set when shown:
    // the chain is the window's, and the field may have moved to another window since it was made.
    if (watched == edit_ && event->type() == QEvent::Show)
        QWidget::setTabOrder(countryButton_, edit_);
    return QWidget::eventFilter(watched, event);
}

void PhoneInput::placeCountryButton() {
    const QSize size = countryButton_->sizeHint();
    // At most the hinted 40 px, and 2 px clear of the field's top and bottom: a field of 56 px
    // gives a button of 40 placed 8 px down, one of 30 gives 26 placed 2 px down. The inner
    // maximum keeps a field without height from giving a negative size.
    const int height = std::min(size.height(), std::max(0, edit_->height() - 4));
    countryButton_->setGeometry(edit_->x() + 2, edit_->y() + (edit_->height() - height) / 2, size.width(),
                                height);
    countryButton_->raise();
    // Moves the typed text clear of the button. With a button of 104 px, which starts 2 px in and
    // ends at 106, the margin is 108.
    edit_->setTextMargins(size.width() + 4, 0, 0, 0);
}

// Applies the parameters, the theme and the current error to the widgets; it can be run any number
// of times.
void PhoneInput::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(label_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium, 500));
    label_->setText(params_.label);
    label_->setVisible(!params_.label.isEmpty());
    edit_->setPlaceholderText(params_.hint);
    edit_->setAccessibleName(params_.label);
    edit_->setFont(kit::font(TextStyle::bodyLarge));

    kit::showFieldError(error_, edit_, errorText(), c);
    // The button's width is measured with the theme's font, so it is placed again whenever the
    // theme may have changed.
    placeCountryButton();
    countryButton_->update();
}
