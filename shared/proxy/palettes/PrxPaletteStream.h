#pragma once
#include "engine/palettes/BasePaletteStream.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxPalette;
class CPrxPaletteChange;

// The mirror of one stream of a palette: the fixture label the engine stores
// for it and one change proxy per change, position for position, filled as
// the engine answers. A smaller change count takes change proxies from the
// front, after which every change proxy asks for its attribute and value
// again. The distinct attributes of the changes are derived on demand.
//
// User-interface thread only.
class CPrxPaletteStream : public CSubject, public CBasePaletteStream
{
public:
    explicit CPrxPaletteStream(CPrxPalette* palette);
    // Deletes the change proxies, the last first.
    ~CPrxPaletteStream() override;

    // Macros of object type PaletteStream go to the stream itself, those of
    // PaletteChange to the change proxy at index 2.
    void OnMacro(const CMacro& macro);

    // GetLabel: the stored fixture label, not the bound fixture's current one.

    int32_t GetCount() const { return static_cast<int32_t>(m_changes.size()); }
    // Null out of range.
    CPrxPaletteChange* GetChange(int32_t index) const;
    int32_t IndexOf(const CPrxPaletteChange* change) const;
    // The position in the palette proxy; -1 without palette.
    int32_t GetIndex() const;
    // The index of the palette proxy; -1 without palette.
    int32_t GetPaletteIndex() const;
    CPrxPalette* GetPalette() const { return m_palette; }
    // The first change proxy of the attribute; null when none.
    CPrxPaletteChange* FindChange(uint32_t attribute) const;

    // The number of distinct attributes, the list rebuilt first when stale.
    int32_t GetAttributeCount();
    // The cached list as it is; 60 past its end.
    uint32_t GetAttribute(int32_t index) const;
    // The attribute list must be rebuilt: the stream's observers hear 500
    // when it was up to date, the palette proxy every time.
    void InvalidateAttributes();

    // Sets the attribute's value: through its change proxy, with undo, when
    // there is one; otherwise the engine is asked to add a change with that
    // value, which is no undo step.
    void SetValue(uint32_t attribute, const CArgument& value);

    // Through the palette proxy; nothing without palette or for an empty batch.
    void Send(const CMacroBatch& batch);

private:
    void HandleMacro(const CMacro& macro);
    void Resize(uint32_t count);

    CPrxPalette* m_palette;
    std::vector<std::unique_ptr<CPrxPaletteChange>> m_changes;
    std::vector<uint32_t> m_attributes;
    bool m_attributesStale = true;
};
