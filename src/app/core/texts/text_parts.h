#pragma once

#include "core/localization_tables.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// The text tables, one file of entries per subsystem (core/texts/texts_<part>.cpp), so that pages of
// different subsystems add their texts in different files. An entry no page shows yet waits in
// texts_unplaced.cpp until a page uses it; a text that pages of several subsystems show lives in
// texts_shared.cpp.
namespace localization_data {

// A table's texts as the program holds them: every key and value one after the other in one run of
// characters, each ended by a zero, with where each begins. A table of pointers to its texts would be
// rewritten by the loader at every start (one relocation per text, and a private copy of every page
// that holds them); this form is read from the file as it is.
struct TextPart {
    const char16_t *characters;
    const std::uint32_t *starts; // 2 * count + 1: key i at 2i, value i at 2i + 1, then the end
    std::size_t count;

    QString key(std::size_t entry) const { return text(2 * entry); }
    QString value(std::size_t entry) const { return text(2 * entry + 1); }

private:
    QString text(std::size_t index) const {
        // Less the zero that ends it.
        return QString::fromUtf16(characters + starts[index],
                                  static_cast<qsizetype>(starts[index + 1] - starts[index] - 1));
    }
};

constexpr std::size_t textLength(const char16_t *text) {
    std::size_t length = 0;
    while (text[length] != u'\0')
        ++length;
    return length;
}

// The characters a table takes packed, the ending zeros included.
template <std::size_t Count>
constexpr std::size_t packedLength(const TextEntry (&entries)[Count]) {
    std::size_t length = 0;
    for (const TextEntry &entry : entries)
        length += textLength(entry.key) + 1 + textLength(entry.value) + 1;
    return length;
}

template <std::size_t Length, std::size_t Count>
struct PackedTexts {
    char16_t characters[Length] = {};
    std::uint32_t starts[2 * Count + 1] = {};
};

// Packs a table at compile time: `entries` (with its pointers) stays in the compiler.
template <std::size_t Length, std::size_t Count>
constexpr PackedTexts<Length, Count> packTexts(const TextEntry (&entries)[Count]) {
    PackedTexts<Length, Count> packed;
    std::size_t at = 0;
    std::size_t index = 0;
    const auto append = [&](const char16_t *text) {
        packed.starts[index++] = static_cast<std::uint32_t>(at);
        for (std::size_t i = 0; text[i] != u'\0'; ++i)
            packed.characters[at++] = text[i];
        packed.characters[at++] = u'\0';
    };
    for (const TextEntry &entry : entries) {
        append(entry.key);
        append(entry.value);
    }
    packed.starts[index] = static_cast<std::uint32_t>(at);
    return packed;
}

template <std::size_t Length, std::size_t Count>
constexpr TextPart partOf(const PackedTexts<Length, Count> &packed) {
    return {packed.characters, packed.starts, Count};
}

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
