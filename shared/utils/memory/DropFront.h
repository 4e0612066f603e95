#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Drops the objects in front of the last `keep` ones of a list of owned
// objects, as a mirror does when its engine object reports fewer items.
// The rest move down once, however many go: dropping them one at a time
// from the front moves the whole rest for each, which for a list of
// 100,000 cues emptied in one report is billions of moves. The dropped
// objects are destroyed first to last, each once the list no longer holds
// any of them. Returns whether anything was dropped.
template <class T>
bool DropFront(std::vector<std::unique_ptr<T>>& items, std::size_t keep)
{
    if (items.size() <= keep)
        return false;
    const auto drop = static_cast<std::ptrdiff_t>(items.size() - keep);
    std::vector<std::unique_ptr<T>> dropped(std::make_move_iterator(items.begin()),
                                            std::make_move_iterator(items.begin() + drop));
    items.erase(items.begin(), items.begin() + drop);
    for (auto& item : dropped)
        item.reset();
    return true;
}
