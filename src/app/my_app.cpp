#include "my_app.h"

#include "core/app_theme.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/state_holders.h"
#include "providers/theme_provider.h"
#include "services/update_service.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The start page until the splash page exists.
QWidget *startPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QString::fromLatin1(MyApp::title), page);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    return page;
}
} // namespace

MyApp::MyApp(QWidget *parent)
    : QFrame(parent), updateService_(new UpdateService(this)), registry_(new Registry(this)) {
    setObjectName(QStringLiteral("appFrame"));
    registerStateHolders(*registry_, updateService_);
    registry_->attachTo(this);
    theme_ = registry_->read<ThemeProvider>();
    theme_->attachTo(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    root_ = new Navigator(this);
    layout->addWidget(root_);
    navigatorKey()->attach(root_);
    root_->push(startPage());

    connect(theme_, &ThemeProvider::changed, this, &MyApp::applyTheme);
    applyTheme();
}

MyApp::~MyApp() {
    updateService_->dispose();
    // Pages go before the state holders they read.
    delete root_;
    delete registry_;
}

void MyApp::applyTheme() {
    const AppTheme &theme = AppTheme::forMode(theme_->isDarkMode());
    // Qt hands a parent's palette to none of the children of a widget with a style sheet: the palette
    // goes to the whole application.
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    QLocale::setDefault(QLocale(theme_->language() == u"en" ? QLocale::English : QLocale::Somali));
}
