/*
 * Packs a list filter's bounds, preselection and fixed button texts into the range picker's
 * options and returns that picker's task directly, so a cancelled dialog or a missing navigator
 * gives nothing here too.
 */
#include "ui/inputs/filter_range.h"

#include <utility>

QCoro::Task<std::optional<DateRange>> pickFilterRange(QWidget *context, QString helpText, QDate firstDate,
                                                      QDate lastDate, std::optional<DateRange> initial) {
    DateRangePickerOptions options;
    options.initialRange = std::move(initial);
    options.firstDate = firstDate;
    options.lastDate = lastDate;
    options.helpText = std::move(helpText);
    options.cancelText = QStringLiteral("Jooji");
    options.confirmText = QStringLiteral("Xaqiiji");
    options.saveText = QStringLiteral("Keydi");
    return pickDateRange(context, std::move(options));
}
