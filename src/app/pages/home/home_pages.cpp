#include "pages/home/home_pages.h"

#include "pages/home/tutorials_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerHomePages() {
    PageCatalogue::add<pages::Tutorials>([](const pages::Tutorials &) { return new TutorialsScreen; });
}
