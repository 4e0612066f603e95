#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// The list operations every holder of the personality tree shares: its
// children are plain owned pointers in an ordered list (a std::vector or a
// CPersList of them).
namespace PersLists
{
// Moves of this many places or more, either way, are refused.
inline constexpr int kMaxPlaces = 512;

// The item's position, -1 when it is not listed.
template <typename List, typename T>
int IndexIn(const List& list, const T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// The item at the position; null out of range, negative positions included.
template <typename List>
typename List::value_type At(const List& list, int position)
{
    return position < 0 || position >= static_cast<int>(list.size()) ? nullptr
                                                                      : list[static_cast<size_t>(position)];
}

// Before the item at the position; a negative position or one at or past
// the end appends.
template <typename List>
void InsertAt(List& list, typename List::value_type item, int position)
{
    if (position < 0 || position >= static_cast<int>(list.size()))
        list.push_back(item);
    else
        list.insert(list.begin() + position, item);
}

// Moves the item one place at a time, |places| times, toward the end for a
// positive count and toward the front for a negative one; at the end of the
// list the remaining steps do nothing. Nothing for a null or unlisted item,
// 0 places or kMaxPlaces and more. True when at least one swap happened.
template <typename List, typename T>
bool MoveInList(List& list, T* item, int places)
{
    if (!item || places == 0 || places >= kMaxPlaces || places <= -kMaxPlaces)
        return false;
    int index = IndexIn(list, item);
    if (index < 0)
        return false;
    bool moved = false;
    const int step = places > 0 ? 1 : -1;
    for (int n = std::abs(places); n > 0; --n)
    {
        const int other = index + step;
        if (other < 0 || other >= static_cast<int>(list.size()))
            break;
        std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(other)]);
        index = other;
        moved = true;
    }
    return moved;
}

// A float of a command (a number of places or an index) taken as a whole
// number toward zero; false for a value that is not a number, is infinite or
// lies at or beyond kMaxPlaces either way.
inline bool TruncatedCount(float value, int& result)
{
    if (!std::isfinite(value) || value >= static_cast<float>(kMaxPlaces) ||
        value <= -static_cast<float>(kMaxPlaces))
        return false;
    result = static_cast<int>(value);
    return true;
}
} // namespace PersLists
