/*
 * Gives each ReportIcon its SVG shapes as text and has outlineIcon turn them into a QIcon. The
 * shapes hold geometry only, with no colors.
 */
#include "ui/reports/report_icons.h"

#include "ui/kit/kit_icons.h"

namespace {
// Outlines on a 24 x 24 grid (see outlineIcon).
QByteArray reportShapes(ReportIcon icon) {
    // There is no default case, so a compiler that checks enum switches can point out an icon
    // without shapes; a value outside the enum falls through to the empty array.
    switch (icon) {
    case ReportIcon::calendar:
        // The frame starts at 3,5 and is 18 by 16, so it ends at 21,21, three units inside the
        // grid.
        return R"(<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>)";
    case ReportIcon::filter:
        return R"(<path d="M3 5h18l-7 8v6l-4 2v-8z"/>)";
    case ReportIcon::clear:
        return R"(<path d="M6 6l12 12M18 6L6 18"/>)";
    case ReportIcon::person:
        return R"(<circle cx="12" cy="8" r="4"/><path d="M4 21a8 8 0 0 1 16 0"/>)";
    case ReportIcon::moneyOff:
        return R"(<path d="M12 3v18M16 7a4 3 0 0 0-7 1c0 4 7 2 7 6a4 3 0 0 1-8 1M3 3l18 18"/>)";
    case ReportIcon::categories:
        // Adjacent literals join into one string. The circle spans 14 to 21 both ways, filling the
        // cell a fourth square would take.
        return R"(<rect x="3" y="3" width="7" height="7" rx="1"/>)"
               R"(<rect x="14" y="3" width="7" height="7" rx="1"/>)"
               R"(<rect x="3" y="14" width="7" height="7" rx="1"/><circle cx="17.5" cy="17.5" r="3.5"/>)";
    case ReportIcon::workHistory:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/>)";
    case ReportIcon::star:
        return R"(<path d="M12 3l2.8 5.7 6.2.9-4.5 4.4 1.1 6.2L12 17.3 6.4 20.2l1.1-6.2L3 9.6l6.2-.9z"/>)";
    case ReportIcon::bag:
        return R"(<path d="M5 8h14l-1.2 12.1a1 1 0 0 1-1 .9H7.2a1 1 0 0 1-1-.9z"/>)"
               R"(<path d="M9 10V6a3 3 0 0 1 6 0v4"/>)";
    case ReportIcon::box:
        return R"(<path d="M3 7l9-4 9 4v10l-9 4-9-4z"/><path d="M3 7l9 4 9-4M12 11v10"/>)";
    }
    return {};
}
} // namespace

QIcon reportIcon(ReportIcon icon) { return outlineIcon(reportShapes(icon)); }
