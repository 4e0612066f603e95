/*
 * Keeps the palette list free of nulls and repeats, and reports each change as it is made. Toggle
 * and Set are built from Add, Remove and Clear, so their reports come from those.
 */
#include "engine/selection/SelectionPalette.h"

#include "engine/vocabulary/ObjectType.h"

#include <algorithm>

CSelectionPalette::CSelectionPalette(CEnginePart* parent)
    : CSourcedSelection<CPalette, CSelectionPalette>(parent, EObjectType::SelectionPalette)
{
}

void CSelectionPalette::Add(CPalette* palette, bool quiet)
{
    if (!palette || Contains(palette))
        return;
    m_items.push_back(palette);
    if (!quiet)
        NotifyList();
}

void CSelectionPalette::Remove(CPalette* palette)
{
    auto found = std::find(m_items.begin(), m_items.end(), palette);
    if (!palette || found == m_items.end())
        return;
    m_items.erase(found);
    NotifyList();
}

void CSelectionPalette::Toggle(CPalette* palette)
{
    if (!palette)
        return;
    if (Contains(palette))
        Remove(palette);
    else
        Add(palette);
}

void CSelectionPalette::Set(CPalette* palette)
{
    // Clearing must come first: Add ignores a palette already present. Setting the sole selected
    // palette again therefore still reports twice, once emptied and once added.
    Clear();
    Add(palette);
}
