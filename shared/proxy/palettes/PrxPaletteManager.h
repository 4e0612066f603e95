#pragma once
#include "engine/palettes/BasePaletteManager.h"
#include "proxy/LabelContext.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxPalette;
class CProxy;
class CWatchSet;

// The user interface's mirror of the palette manager: one palette proxy per
// engine palette, position for position, following the engine's count (a
// smaller count takes palette proxies from the front). It hands the macros
// of palettes, streams and changes to the palette proxy at index 0, and is
// the list the rename dialog checks palette labels against.
//
// User-interface thread only.
class CPrxPaletteManager : public CSubject, public CBasePaletteManager, public CLabelContext
{
public:
    // Without a hub the batches are dropped.
    explicit CPrxPaletteManager(CProxy* hub);
    // Tells its observers of the release, then deletes the palette
    // proxies, the last first.
    ~CPrxPaletteManager() override;

    // Macros of object types PaletteManager, Palette, PaletteStream and
    // PaletteChange; any other is ignored.
    void OnMacro(const CMacro& macro);

    int32_t GetCount() const { return static_cast<int32_t>(m_palettes.size()); }
    // Null out of range.
    CPrxPalette* GetPalette(int32_t index) const;
    // -1 when absent.
    int32_t GetIndex(const CPrxPalette* palette) const;
    int32_t GetIndexOf(const CPrxPalette* palette) const { return GetIndex(palette); }

    // The palettes in use: those with a label or streams.
    int32_t GetUsedCount() const;
    // The n-th palette in use, counted from 0 in index order; null when
    // there are fewer.
    CPrxPalette* GetUsedPalette(int32_t n) const;
    int32_t GetNonEmptyCount() const { return GetUsedCount(); }
    CPrxPalette* GetNonEmptyPalette(int32_t n) const { return GetUsedPalette(n); }

    // The first palette in index order whose label equals the text without
    // regard to case; null when none.
    CPrxPalette* FindByLabel(const std::string& label) const;

    // The labels of the palettes for the rename dialog, in index order.
    uint32_t GetLabelCount() const override { return static_cast<uint32_t>(m_palettes.size()); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    // Watch set: every palette.
    void ObservePalettes(CObserver* area, CWatchSet* set);
    void WatchPalettes(CWatchSet* set, CObserver* area) { ObservePalettes(area, set); }

    // Through the hub; an empty batch is not sent.
    void Send(const CMacroBatch& batch);

private:
    void OnManagerMacro(const CMacro& macro);
    void Resize(uint32_t count);
    void RemovePalette(int32_t index);

    std::vector<std::unique_ptr<CPrxPalette>> m_palettes;
    CProxy* m_hub;
};
