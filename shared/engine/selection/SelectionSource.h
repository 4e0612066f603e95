#pragma once
#include <cstdint>

class CEnginePart;

// What the part that owns a kind of show object (the cue manager for
// cuelists, the palette manager for palettes) offers the selection of those
// objects: its list in order. The owner implements it and attaches itself
// to the selection when it initialises; the selection never owns an item
// and never looks inside one.
//
// Engine thread only.
template <class T>
class CSelectionSource
{
public:
    virtual ~CSelectionSource() = default;

    // The number of items the owner holds.
    virtual int32_t GetCount() const = 0;
    // The item at the position, null when out of range.
    virtual T* GetItem(int32_t position) const = 0;
    // The item's position in the owner's list, -1 when it is not there.
    virtual int32_t IndexOf(const T* item) const = 0;
    // The position the item gives itself (a cuelist counts the special
    // cuelists in a list of their own), -1 without owner.
    virtual int32_t GetItemIndex(const T* item) const = 0;
    // The item an engine part is, as the engine names a deleted object; null
    // when it is none of the owner's.
    virtual T* FromPart(CEnginePart* part) const = 0;
};
