#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How the windows work a selection from their grids: the items a grid
// reports as chosen go to the selection with the call the grid's reason
// names, and the selection's entries are read back as a list of items.
// The selection is any type with the calls used (the user interface's own
// selections and the mirrors of the engine's).
namespace selection_calls {

// The reasons a grid reports with its chosen items.
constexpr std::int32_t kClear = 0;
constexpr std::int32_t kAdd = 1;
constexpr std::int32_t kSelect = 2;
constexpr std::int32_t kToggle = 3;

// Clear, AddList, the given call that makes the list the selection, or
// ToggleList; nothing for any other reason.
template <class Selection, class Item, class SetCall>
void Apply(Selection& selection, std::int32_t reason, const std::vector<Item*>& chosen, SetCall set)
{
    switch (reason) {
    case kClear:
        selection.Clear();
        break;
    case kAdd:
        selection.AddList(chosen);
        break;
    case kSelect:
        (selection.*set)(chosen);
        break;
    case kToggle:
        selection.ToggleList(chosen);
        break;
    default:
        break;
    }
}

// The same with SetList making the list the selection.
template <class Selection, class Item>
void Apply(Selection& selection, std::int32_t reason, const std::vector<Item*>& chosen)
{
    Apply(selection, reason, chosen, &Selection::SetList);
}

// The items the entries hold, in order, without the entries that hold none
// (yet); an empty list without a selection.
template <class Selection>
auto Items(const Selection* selection)
{
    std::vector<decltype(selection->GetItem(0))> items;
    if (!selection)
        return items;
    for (std::size_t i = 0; i < selection->GetCount(); ++i)
        if (auto* item = selection->GetItem(i))
            items.push_back(item);
    return items;
}

} // namespace selection_calls
