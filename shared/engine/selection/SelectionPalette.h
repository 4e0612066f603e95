#pragma once
#include "engine/EnginePart.h"
#include "engine/selection/SelectionSource.h"

#include <cstdint>
#include <vector>

class CPalette;

// The selected palettes, object type 145: the same commands as the other
// selections, but every change of the list is reported as NOTIFY_LIST. A
// palette is named by its position in the palette manager (index 0); a
// palette that is deleted removes itself from the selection.
//
// Engine thread only.
class CSelectionPalette : public CEnginePart
{
public:
    explicit CSelectionPalette(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    // The palette manager attaches itself when the engine initialises its
    // parts and the selection forgets it when the engine shuts down.
    void Attach(const CSelectionSource<CPalette>* manager) { m_manager = manager; }
    void Detach() { m_manager = nullptr; }

    // An absent palette is appended and NOTIFY_LIST sent unless quiet; a
    // present or null one changes nothing.
    void Add(CPalette* palette, bool quiet = false);
    // A present palette leaves with NOTIFY_LIST.
    void Remove(CPalette* palette);
    void Toggle(CPalette* palette);
    // NOTIFY_LIST when a non-empty list is emptied, and again when the
    // palette is added; null only empties.
    void Set(CPalette* palette);
    // A non-empty list is emptied with NOTIFY_LIST.
    void Clear();
    void SelectAll();
    void Next();
    void Previous();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
    CPalette* GetItem(int32_t position) const;
    bool Contains(const CPalette* palette) const;

private:
    CPalette* Find(int32_t position) const;
    void NotifyList();
    void ReplyIndex(const CMacro& request);

    const CSelectionSource<CPalette>* m_manager = nullptr;
    std::vector<CPalette*> m_items;
};
