#pragma once

#include "core/localization_tables.h"

#include <cstddef>

// The text tables, one file of entries per subsystem (core/texts/texts_<part>.cpp), so that pages of
// different subsystems add their texts in different files. An entry no page shows yet waits in
// texts_unplaced.cpp until a page uses it; a text that pages of several subsystems show lives in
// texts_shared.cpp.
namespace localization_data {

struct TextPart {
    const TextEntry *entries;
    std::size_t count;
};

// Somali source texts with their English.
extern const TextPart accountTexts;
extern const TextPart homeTexts;
extern const TextPart customersTexts;
extern const TextPart ordersTexts;
extern const TextPart productionTexts;
extern const TextPart receiptsTexts;
extern const TextPart inventoryTexts;
extern const TextPart catalogueTexts;
extern const TextPart warehouseTexts;
extern const TextPart financeTexts;
extern const TextPart expensesTexts;
extern const TextPart fabricSalesTexts;
extern const TextPart reportsTexts;
extern const TextPart stockIntakeTexts;
extern const TextPart statementTexts;
extern const TextPart payrollTexts;
extern const TextPart smsTexts;
extern const TextPart staffTexts;
extern const TextPart shellTexts;
extern const TextPart kitTexts;
extern const TextPart coreTexts;
extern const TextPart sharedTexts;
extern const TextPart unplacedTexts;

// English texts and service codes with their Somali.
extern const TextPart somaliTexts;

} // namespace localization_data
