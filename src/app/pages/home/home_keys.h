#pragma once

// The page catalogue's keys of the home pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (home_pages.cpp).

namespace pages {

struct Tutorials {
    static constexpr const char *route = "TutorialsScreen";
};

} // namespace pages

void registerHomePages();
