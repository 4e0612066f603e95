#pragma once
#include "engine/units/SharedGoboChannel.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/Unit.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CGobo;
class CGoboManager;
class CPersWheel;
class CSharedLevelChannel;
class CUnitColour;
class CUnitIntensity;
class CWheelGobo;

// Plays the gobo wheels of a sub-fixture: up to three run-time gobo wheels,
// one per "Gobo" wheel of the personality. It routes the gobo attributes to
// their wheel (27, 28 and 33..35 to the first, 29 and 30 to the second, 31
// and 32 to the third), outputs the wheels, passes highlight and the links of
// neighbouring units on to them, and answers other units' questions about
// the gobo channels.
class CUnitGobo : public CUnit, public CSharedGoboChannel, public CSharedCommandChannel
{
public:
    static constexpr int kMaxWheels = 3;

    CUnitGobo(CUnitOwner* owner, CGoboManager* gobos);
    ~CUnitGobo() override;

    // A new run-time wheel for the personality wheel, given the links held
    // so far, which outputs at once. Ignored for none or past three wheels.
    // The personality wheel must outlive the unit.
    void AddWheel(CPersWheel* wheel);
    // Each stores the link and passes it to every wheel held.
    void SetFrostLink(CSharedLevelChannel* frost);
    void SetPrismLink(CUnit* prism);
    void SetColourLink(CUnitColour* colour);
    void SetFocusLink(CSharedLevelChannel* focus);
    void SetIntensityLink(CUnitIntensity* intensity);
    void ClearLinks();
    int GetWheelCount() const { return static_cast<int>(m_wheels.size()); }
    CWheelGobo* GetWheel(int index) const;

    bool UsesChannelOffset(int32_t offset) const override;
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const override;
    // Adds every channel offset a gobo wheel uses.
    void GetChannelOffsets(std::set<int32_t>& offsets) const override;
    // A gobo other than the open one shows on a channel it shares with a macro.
    bool IsBusy() const override { return IsActive(); }
    // A wheel shows something other than the open gobo; a slot without a
    // gobo counts as showing something.
    bool IsActive() const;
    // The first wheel on the offset decides; false when none uses it.
    bool IsActiveOnChannel(int32_t offset) const override;
    // The first wheel on the offset selects the open gobo.
    void OpenGoboOnChannel(int32_t offset) override;

    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    bool Supports(int32_t attribute) const override;
    void SetHighlight(bool highlight) override;
    void Output() override;

private:
    CWheelGobo* RoutedWheel(int32_t attribute) const;
    bool ShowsGobo(const CWheelGobo& wheel) const;

    CSharedLevelChannel* m_frost = nullptr;
    CUnit* m_prism = nullptr;
    CUnitColour* m_colour = nullptr;
    CSharedLevelChannel* m_focus = nullptr;
    CUnitIntensity* m_intensity = nullptr;
    CGoboManager* m_gobos;
    std::vector<std::unique_ptr<CWheelGobo>> m_wheels;
    CGobo* m_open;
};
