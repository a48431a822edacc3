/*
 * Ties the tutorials key to its page in the catalogue.
 */
#include "pages/home/home_keys.h"

#include "pages/home/tutorials_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerHomePages() { PageCatalogue::add<pages::Tutorials, TutorialsScreen>(); }
