#pragma once
#include <cstddef>
#include <cstdint>

#include "utils/text/CompareNoCase.h"

// The tables behind the name functions of the macro vocabulary (object types,
// commands, notifications). Each table lists every number of its space once,
// in ascending order, with the enumerator's own spelling as its name; the
// checks below run at compile time over each table, so a number or a name
// given twice stops the build instead of shadowing another entry at run time.

template <typename Number>
struct TVocabularyEntry
{
    Number number;
    const char* name;
};

// Builds an entry from an enumerator, so the text can never drift from it.
#define STAGORIN_VOCABULARY_ENTRY(enumerator) {enumerator, #enumerator}

namespace vocabulary {

// Strictly ascending numbers: no number twice, and binary search works.
template <typename Number, size_t N>
constexpr bool NumbersAscending(const TVocabularyEntry<Number> (&table)[N])
{
    for (size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].number < table[i].number))
            return false;
    }
    return true;
}

constexpr char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    }
    return *a == *b;
}

// No two names equal ignoring case, since the lookups ignore case. An empty
// name counts as a fault too.
template <typename Number, size_t N>
constexpr bool NamesDistinct(const TVocabularyEntry<Number> (&table)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i].name == nullptr || table[i].name[0] == '\0')
            return false;
        for (size_t j = i + 1; j < N; ++j) {
            if (SameNameNoCase(table[i].name, table[j].name))
                return false;
        }
    }
    return true;
}

template <typename Number, size_t N>
const char* NameOf(const TVocabularyEntry<Number> (&table)[N], Number number)
{
    size_t low = 0;
    size_t high = N;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (table[middle].number < number)
            low = middle + 1;
        else
            high = middle;
    }
    return (low < N && table[low].number == number) ? table[low].name : "";
}

// The number of the entry with that name ignoring case, or -1 when none has
// it (also for a null text).
template <typename Number, size_t N>
int32_t NumberOfName(const TVocabularyEntry<Number> (&table)[N], const char* name)
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < N; ++i) {
        if (CompareNoCase(table[i].name, name) == 0)
            return static_cast<int32_t>(table[i].number);
    }
    return -1;
}

// How many entries the table has.
template <typename Number, size_t N>
constexpr int32_t Count(const TVocabularyEntry<Number> (&)[N])
{
    return static_cast<int32_t>(N);
}

// The number at that position of the table, or -1 for a position outside.
template <typename Number, size_t N>
int32_t NumberAt(const TVocabularyEntry<Number> (&table)[N], int32_t position)
{
    if (position < 0 || static_cast<size_t>(position) >= N)
        return -1;
    return static_cast<int32_t>(table[static_cast<size_t>(position)].number);
}

} // namespace vocabulary
