// Every control of the kit drawn in both themes and both languages. QUORVANE_SHOT_DIR=... keeps the
// pictures (kit_<sheet>_<theme>_<language>.png) for a look.
#include "core/localization.h"
#include "test_main.h"
#include "ui/feedback/app_workflow.h"
#include "ui/inputs/date_pickers.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/ui_kit.h"
#include "ui/lists/list_page_shell.h"
#include "ui_kit_fixture.h"

#include <QLineEdit>
#include <QTest>

using namespace kit_testing;

namespace {

// Shorthand for appText that takes a literal and reads it as UTF-8. The sheets pass the frame's
// theme as context. The result is a plain string in the language of that moment, so the language
// has to be set before a sheet is built; a later switch does not reach texts made here.
QString tr(const QObject *context, const char *text, const TextParams &params = {}) {
    return appText(context, QString::fromUtf8(text), params);
}

// The box starts without a parent and the layout makes it the parent of each widget, so whoever
// takes the box takes them all. Its margins are zero, and sheets that want some set them on the
// returned box's layout. A spacing of 0 lets an app bar sit flush on the body below it.
QWidget *column(QList<QWidget *> widgets, int spacing = 12) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return box;
}

// The error comes before the icon, so a call with an icon but no error has to pass {} in between.
// An empty error means the field is drawn in its normal state.
AppTextField *field(const QString &label, const QString &error = {}, const QIcon &icon = {}) {
    return new AppTextField({.decoration = {.label = label, .prefixIcon = icon, .errorText = error}});
}

BusinessBadge *badge(const QString &label, BusinessTone tone, const QIcon &icon = {}) {
    return new BusinessBadge({.label = label, .icon = icon, .tone = tone});
}

// The sheets of the gallery, each built on the frame's home page (or shown through its navigator).
using Sheet = std::function<void(KitFrame &)>;

// The name field is kept in a variable because its text is set after it is made; the field beside
// it stays empty and carries an error, so a filled and a failing field share one row.
void basics(KitFrame &f) {
    QObject *t = f.theme;
    AppTextField *name = field(tr(t, "Magaca Laanta"), {}, kitIcon(KitIcon::store));
    name->lineEdit()->setText(QStringLiteral("Waaberi"));
    auto *row = new AppFieldRow({{name, field(tr(t, "Goobta (Ikhtiyaari)"), QStringLiteral("Too short"))}});
    // The controller's count has to agree with the lists: 2 tabs, two labels and two icons,
    // matched by position.
    auto *tabs = new AppSectionTabs({.controller = new TabController(2, f.home),
                                     .labels = {tr(t, "Iib Cusub"), tr(t, "Warbixin")},
                                     .icons = {kitIcon(KitIcon::add), kitIcon(KitIcon::barChart)}});
    QWidget *badges =
        wrapRow({badge(tr(t, "Dhamaaday"), BusinessTone::success),
                 badge(tr(t, "Diyaar u ah Jarjarid"), BusinessTone::primary, kitIcon(KitIcon::schedule)),
                 badge(tr(t, "Gacanta lagu hayaa"), BusinessTone::warning),
                 badge(QStringLiteral("Pending"), BusinessTone::neutral)},
                8, 8);
    // One summary has a caption and the warning look, the other just a label and a value, so the
    // full and the bare form can be compared side by side.
    auto *summaries =
        new AppFieldRow({{new BusinessSummary({.label = tr(t, "Deyn Harsan"),
                                               .value = QStringLiteral("$1250.00"),
                                               .caption = QStringLiteral("12"),
                                               .warning = true}),
                          new BusinessSummary({.label = tr(t, "Laan"), .value = QStringLiteral("3")})}});
    // The same label is drawn in three states: with a handler, with a handler while loading, and,
    // in the column below, with no handler at all.
    auto *buttons =
        new AppFieldRow({{new AppButton({.label = tr(t, "Keydi"), .onPressed = [] {}}),
                          new AppButton({.label = tr(t, "Keydi"), .onPressed = [] {}, .loading = true})}});
    f.place(column({tabs, row, buttons, badges, summaries, new AppButton({.label = tr(t, "Keydi")}),
                    new AppLoading(28), new BelvantorFooter}));
}

void sections(KitFrame &f) {
    QObject *t = f.theme;
    // This section fills the optional parts, subtitle and trailing button; the next one leaves
    // both out, which shows how the header closes up without them.
    auto *section = new FormSection(
        {.title = tr(t, "Laan cusub"),
         .subtitle = QStringLiteral("Fill in the branch's details."),
         .icon = kitIcon(KitIcon::store),
         .child = column({field(tr(t, "Magaca Laanta")), field(tr(t, "Goobta (Ikhtiyaari)"))}, 20),
         .trailing = kit::iconButton(kitIcon(KitIcon::add), QStringLiteral("Add"))});
    auto *plain = new FormSection({.title = tr(t, "Laanta"),
                                   .icon = kitIcon(KitIcon::person),
                                   .child = badge(tr(t, "Dhamaaday"), BusinessTone::success)});
    // The message has to stay longer than one line at the frame's width of 480, otherwise the
    // picture no longer shows where the icon sits beside wrapped text.
    auto *notice =
        new FormNotice({.message = QStringLiteral("A long hint that wraps over several lines, so that "
                                                  "the icon is seen to stay at the top of its first "
                                                  "line while the text runs on."),
                        .icon = kitIcon(KitIcon::info)});
    auto *empty = new BusinessEmptyState({.title = tr(t, "Cilad ayaa dhacday"),
                                          .message = QStringLiteral("Connection lost."),
                                          .icon = kitIcon(KitIcon::cloudOff),
                                          .actionLabel = tr(t, "Isku day mar kale"),
                                          .onAction = [] {}});
    auto *panel = new CollectionPanel(badge(QStringLiteral("In a panel"), BusinessTone::primary));
    f.place(column({section, plain, notice, panel, empty}));
}

void statusBody(KitFrame &f) {
    QObject *t = f.theme;
    f.place(new AppStatusBody(
                {.title = tr(t, "Akoonkaaga Waa La Xannibay"),
                 .message = QStringLiteral("Your documents are being checked. We will let you know "
                                           "as soon as the check is done."),
                 .icon = kitIcon(KitIcon::schedule),
                 .actions = {new AppButton({.label = tr(t, "Isku day mar kale"), .onPressed = [] {}}),
                             kit::outlinedButton(tr(t, "Laan"), kitIcon(KitIcon::store))}}),
            1);
}

void dialog(KitFrame &f) {
    QObject *t = f.theme;
    // The page is placed first so that the dialog has something to lie over in the picture.
    f.place(new AppStatusBody({.title = QStringLiteral("Page"),
                               .message = QStringLiteral("Under the dialog"),
                               .icon = kitIcon(KitIcon::info)}),
            1);
    // The answer is not used: the dialog is meant to be still open when the caller takes its
    // picture. The {v0} in the question is paired with the value Waaberi.
    AppDialog::confirm(f.home, tr(t, "Ma hubtaa?"),
                       tr(t, "Ma hubtaa inaad tirtirto laanta \"{v0}\"?", {{"v0", "Waaberi"}}),
                       tr(t, "Haa, Tirtir"), tr(t, "Maya"));
}

// Even and odd cards differ so that one list shows both forms. Card 0 is titled "Laanta 1", has
// two chips, the second reading "#0", and can be edited; card 1 is titled "Laanta 2", has no chips
// and can be tapped instead. Both can be deleted.
QWidget *recordCard(QObject *t, int i) {
    // The handlers below are wrapped in std::function because a lambda and nullptr have no common
    // type for the conditional operator.
    const bool odd = i % 2;
    return new CatalogueRecordCard(
        {.title = QStringLiteral("Laanta %1").arg(i + 1),
         .icon = kitIcon(KitIcon::store),
         .subtitle = QStringLiteral("Hodan, Muqdisho"),
         .chips = odd ? nullptr
                      : wrapRow({badge(tr(t, "Dhamaaday"), BusinessTone::success),
                                 badge(QStringLiteral("#%1").arg(i), BusinessTone::neutral)},
                                8, 8),
         .onTap = odd ? std::function<void()>([] {}) : nullptr,
         .onEdit = odd ? nullptr : std::function<void()>([] {}),
         .onDelete = [] {}});
}

// A settings list shell, its own app bar hidden (the gallery shows its own bar over it).
ListPageShell *gallerySettingsShell(ListPageShell::WidgetRows rows, ListPageShell::State state = {}) {
    auto *shell = new ListPageShell(ListPageShell::settingsDefaults(), nullptr);
    shell->appBar()->hide();
    shell->setWidgetRows(std::move(rows), std::move(state));
    return shell;
}

// Rows and an error are given together, so the error is drawn as a row above the cards and does
// not replace them.
void settingsList(KitFrame &f) {
    QObject *t = f.theme;
    auto *bar = new PageAppBar({.title = QStringLiteral("Laamaha"),
                                    .actions = {kit::iconButton(kitIcon(KitIcon::refresh), "Refresh")}});
    // The builder captures the theme pointer by value because the shell calls it again for rows
    // that come into view, long after this function has returned.
    auto *body = gallerySettingsShell({.count = 40,
                                .builder = [t](int i) { return recordCard(t, i); },
                                .notice = QStringLiteral("Branches of the business."),
                                .footer = kit::outlinedButton(QStringLiteral("More"))},
                               {.error = QStringLiteral("Cilad ayaa dhacday")});
    // A search text is set so that the field's clear button is drawn too; it stays hidden while
    // the field is empty.
    body->searchField()->lineEdit()->setText(QStringLiteral("Hod"));
    f.place(column({bar, body}, 0), 1);
}

void emptyList(KitFrame &f) {
    QObject *t = f.theme;
    auto *bar =
        new PageAppBar({.title = QStringLiteral("A very long catalogue title that needs more than "
                                                    "two lines of room in the bar, so it is cut")});
    // With no count, no builder and no error the shell falls to its empty state and shows this
    // text.
    auto *body = gallerySettingsShell({.emptyText = tr(t, "Ma jiraan xarumo diiwaangashan.")});
    f.place(column({bar, body}, 0), 1);
}

void errorList(KitFrame &f) {
    // The same error as in the full list, but without items: here it takes the whole view and not
    // a single row.
    f.place(gallerySettingsShell({}, {.error = QStringLiteral("Cilad ayaa dhacday")}), 1);
}

void loadingList(KitFrame &f) {
    // The count needs no builder here, because a loading shell offers no items to build.
    f.place(gallerySettingsShell({.count = 5, .notice = QStringLiteral("Loading notice")}, {.loading = true}), 1);
}

void formPage(KitFrame &f) {
    QObject *t = f.theme;
    // The form is a route of its own, so it is pushed and its app bar gets a back button. The
    // first field's error and the page's errorText are separate things, and both are drawn.
    f.navigator->push(
        new FormPage({.title = tr(t, "Laan cusub"),
                              .icon = kitIcon(KitIcon::store),
                              .fields = {field(tr(t, "Magaca Laanta"), QStringLiteral("Required")),
                                         field(tr(t, "Goobta (Ikhtiyaari)"))},
                              .onSubmit = [] {},
                              .submitLabel = tr(t, "Keydi Laanta"),
                              .errorText = QStringLiteral("Cilad ayaa dhacday")}));
}

void accountSurface(KitFrame &f) {
    QWidget *content = column({field(QStringLiteral("Phone"), {}, kitIcon(KitIcon::person)),
                               new AppButton({.label = QStringLiteral("Sign in"), .onPressed = [] {}})});
    content->layout()->setContentsMargins(24, 24, 24, 24);
    // The stretch under the content takes the spare height, so the fields keep their natural size
    // at the top and are not pulled apart.
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->addStretch(1);
    f.place(new AccountSurface({holder}), 1);
}

void appearance(KitFrame &f) {
    QWidget *box = column({new AppearanceSettings, ShimmerLoaders::categoryShimmer(),
                           ShimmerLoaders::tailorsShimmer(), ShimmerLoaders::gridShimmer()});
    box->layout()->setContentsMargins(16, 16, 16, 16);
    f.place(box);
}

void datePicker(KitFrame &f) {
    f.place(new DateField({.label = QStringLiteral("Taariikhda"), .firstDate = QDate(2020, 1, 1),
                           .lastDate = QDate(2030, 1, 1)}));
    // The picker opens over the field and its result is not used. The first allowed day is the 3rd
    // and the chosen one the 5th, so the month on show also has days that cannot be picked, the
    // 1st and 2nd.
    pickDate(f.home, {.initialDate = QDate(2026, 1, 5), .firstDate = QDate(2026, 1, 3),
                      .lastDate = QDate(2030, 1, 1)});
}

void dateRangePicker(KitFrame &f) {
    // The range runs from the 5th to the 16th, 12 days with both ends, so it crosses from one week
    // into the next. The last allowed day closes January, which leaves no later month to go to.
    pickDateRange(f.home, {.initialRange = DateRange{QDate(2026, 1, 5), QDate(2026, 1, 16)},
                           .firstDate = QDate(2020, 1, 1),
                           .lastDate = QDate(2026, 1, 31)});
}

void workflow(KitFrame &f) {
    QObject *t = f.theme;
    QList<QWidget *> steps;
    // Each step needs widgets of its own, since a widget can have just one parent. There are four,
    // one for each title below, and index 1, the number later given to goTo, carries the price
    // error.
    for (int i = 0; i < 4; ++i) {
        auto *step = column({field(tr(t, "Magaca Loo Tolayo (Optional)")),
                             field(tr(t, "Qiimaha (Price)"),
                                   i == 1 ? tr(t, "Qiimo sax ah geli") : QString()),
                             new DateField({.label = QStringLiteral("Taariikhda")})});
        step->layout()->setContentsMargins(16, 16, 16, 16);
        steps << step;
    }
    auto *frame = f.place(new AppWorkflow({.titles = {"Macmiil", "Dalab", "Dharka", "Wadarta"},
                                           .steps = steps,
                                           .subtitle = QStringLiteral("Dalab cusub")}),
                          1);
    frame->goTo(1);
}

} // namespace

class TestUiKitGallery : public QObject {
    Q_OBJECT
private slots:
    void everyControlInBothThemesAndLanguages_data() {
        QTest::addColumn<QString>("sheet");
        // These names are the keys of the table in the test and become part of the picture's file
        // name. A name without an entry there would yield an empty function, and calling that
        // throws, so add a new sheet in both places.
        for (const char *name : {"basics", "sections", "status", "dialog", "list", "empty_list",
                                 "error_list", "loading_list", "form", "account", "appearance",
                                 "date_picker", "date_range", "workflow"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyControlInBothThemesAndLanguages() {
        QFETCH(QString, sheet);
        const QHash<QString, Sheet> sheets{
            {"basics", basics},          {"sections", sections},        {"status", statusBody},
            {"dialog", dialog},          {"list", settingsList},        {"empty_list", emptyList},
            {"error_list", errorList},   {"loading_list", loadingList}, {"form", formPage},
            {"account", accountSurface}, {"appearance", appearance}, {"date_picker", datePicker},
            {"date_range", dateRangePicker}, {"workflow", workflow}};
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        // Sheets with many controls get a window 1000 high in place of 760, so that more of them
        // fits in the picture.
        const bool tall = sheet == u"sections" || sheet == u"appearance" || sheet == u"basics";
        QList<QImage> shots;
        for (const bool dark : {false, true}) {
            for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
                // A new frame for each of the four passes keeps an open dialog or a pushed page of
                // one picture out of the next.
                KitFrame frame(QSize(480, tall ? 1000 : 760));
                QVERIFY(frame.showAndLoad());
                // Theme and language come before the sheet, because the sheets fetch their texts
                // once, while they are being built.
                frame.applyTheme(dark);
                frame.theme->setLanguage(language);
                sheets.value(sheet)(frame);
                settle(6);
                // Running the event loop for a moment lets posted layout and paint work finish
                // before the window is grabbed.
                QTest::qWait(30);
                const QImage shot = frame.window->grab().toImage();
                shots << shot;
                // Without the variable the pictures are still taken and compared, just not
                // written. The folder has to exist, as saving does not create it.
                if (!dir.isEmpty())
                    shot.save(QStringLiteral("%1/kit_%2_%3_%4.png")
                                  .arg(dir, sheet, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                       language));
            }
        }
        // The theme is the outer loop, so the order is light so, light en, dark so, dark en.
        // Images 0 and 2 thus share the language and differ in the theme alone.
        QVERIFY(shots[0] != shots[2]); // the theme changes what is drawn
    }
};

// The moc file has to be included after the class, because a Q_OBJECT class defined in a .cpp file
// has no header for moc to work from.
QUORVANE_TEST(TestUiKitGallery)
#include "test_ui_kit_gallery.moc"
