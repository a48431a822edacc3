#pragma once

class QWidget;
struct WrapperChoice;

// The pages (src/app/pages) are a module of their own, data/pages.so beside app.so, loaded once the
// first frame is on screen: the loader's work on their classes (most of the program's) is then no part
// of the start. The rest of the program reaches them only through this table. The test and benchmark
// programs link the pages in and get the same table without a module.
struct PagesModule {
    // Fills the page catalogue; later calls do nothing.
    void (*registerPages)() = [] {};
    // The page that stands for an account state in the Wrapper, or null for the states the Wrapper
    // draws itself (no connection, and any state without a page).
    QWidget *(*makeAccountPage)(const WrapperChoice &choice, QWidget *parent) = nullptr;
};

// The pages' table: the module is loaded on the first call and kept. When it cannot be loaded (a
// warning names it) the catalogue stays empty and every page opens as its placeholder.
const PagesModule &pagesModule();

#define QUORVANE_PAGES_ENTRY "quorvane_pages"
