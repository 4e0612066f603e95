#pragma once
#include "engine/units/SharedMacroChannel.h"
#include "engine/units/SharedShutterMacro.h"
#include "engine/units/Unit.h"

#include <set>

class CPersWheel;
class CSharedCommandChannel;

// Runs one of the built-in macros of the fixture: macro n plays the n-th
// "On" range of the "Macro" wheel, 0 runs none. The macro channel is often
// the colour or dimmer channel as well: a macro only shows while no sibling
// sharing its channel is busy, and selecting none hands the channel back to
// those siblings.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitMacro : public CUnit, public CSharedMacroChannel, public CSharedShutterMacro
{
public:
    explicit CUnitMacro(CUnitOwner* owner) : CUnit(owner) {}

    // Only the first wheel given is kept; later calls are ignored.
    void SetWheel(CPersWheel* wheel);
    // Kept only when the sibling drives a channel of the wheel; nothing
    // without a wheel or for a null sibling.
    void LinkColour(CSharedCommandChannel* colour);
    void LinkGobo(CSharedCommandChannel* gobo);
    void LinkIntensity(CSharedCommandChannel* intensity);
    void LinkShutter(CSharedCommandChannel* shutter);
    // Selects macro n, held to the number of "On" ranges; 0 selects none.
    void Select(uint32_t number);

    // A macro is selected.
    bool IsActive() const { return m_selected != 0; }
    bool SharesChannels(const std::set<int32_t>& offsets) const;
    bool UsesFirstChannel(int32_t offset) const override;
    void ReleaseChannel(int32_t offset) override;
    // What the shutter unit asks.
    bool UsesAnyChannelOffset(const std::set<int32_t>& offsets) const override { return SharesChannels(offsets); }
    bool HasMacro() const override { return IsActive(); }
    void OutputMacro() override { Output(); }

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    uint32_t GetSelected() const { return m_selected; }
    CPersWheel* GetWheel() const { return m_wheel; }
    CSharedCommandChannel* GetColourLink() const { return m_colour; }
    CSharedCommandChannel* GetGoboLink() const { return m_gobo; }
    CSharedCommandChannel* GetIntensityLink() const { return m_intensity; }
    CSharedCommandChannel* GetShutterLink() const { return m_shutter; }

private:
    void Link(CSharedCommandChannel*& link, CSharedCommandChannel* sibling);

    CPersWheel* m_wheel = nullptr;
    uint32_t m_selected = 0;
    CSharedCommandChannel* m_colour = nullptr;
    CSharedCommandChannel* m_gobo = nullptr;
    CSharedCommandChannel* m_intensity = nullptr;
    CSharedCommandChannel* m_shutter = nullptr;
};
