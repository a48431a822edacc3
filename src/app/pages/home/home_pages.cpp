#include "pages/home/home_pages.h"

#include "pages/home/tutorials_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerHomePages() {
    PageCatalogue::add(QStringLiteral("TutorialsScreen"),
                       [](const PageArgs &) { return new TutorialsScreen; });
}
