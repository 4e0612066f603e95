#pragma once
#include "utils/fixtures/ChannelFunction.h"

#include <bitset>
#include <cstdint>
#include <set>

class CArgument;
class CGobo;
class CGoboManager;
class CPersWheel;
class CSharedLevelChannel;
class CUnit;
class CUnitColour;
class CUnitIntensity;
class CUnitOwner;

// The run-time gobo wheel of a patched sub-fixture. It reads the slots and
// ranges of its personality wheel live and keeps the selected slot and the
// effects (rotation, shake, scroll, index), the highlight and the closed flag
// of the shutter. Every change rewrites the wheel's channels through the
// owning sub-fixture, each channel at most once per pass, in a fixed order
// of precedence: function select, forced gobo, scroll, shake, rotation,
// index, gobo, idle values.
//
// Engine thread only. The personality wheel must outlive it: the fixture
// drops its units before a personality it uses goes away.
class CWheelGobo
{
public:
    // Effect states, in rising precedence.
    enum EffectState : int32_t
    {
        kNoEffect = 0,
        kRotating = 1,
        kShaking = 2,
        kScrolling = 3,
    };
    static constexpr int32_t kFunctionManual = 43;
    static constexpr int32_t kFunctionScroll = 44;
    static constexpr int32_t kFunctionRotationCw = 46;
    static constexpr int32_t kFunctionRotationCcw = 47;
    static constexpr int32_t kFunctionShake = 48;

    CWheelGobo(CGoboManager* goboManager, int32_t instance, CUnitOwner* owner, CPersWheel* wheel);
    virtual ~CWheelGobo();
    CWheelGobo(const CWheelGobo&) = delete;
    CWheelGobo& operator=(const CWheelGobo&) = delete;

    // The mode from the effects, then every channel written.
    void Refresh();
    void Output();

    bool UsesChannel(int32_t offset) const;
    virtual bool UsesAnyChannel(const std::set<int32_t>& offsets) const;
    // The first slot showing the gobo (for none: the first without gobo), -1 when none.
    int IndexOfGobo(const CGobo* gobo) const;
    CGobo* GetCurrentGobo() const;
    CGobo* GetOpenGobo() const { return m_open; }
    int32_t GetCurrentSlot() const { return m_current; }

    void Select(int32_t index);
    // A gobo the wheel does not carry selects the open gobo's slot, else slot 0.
    void SelectGobo(const CGobo* gobo);
    void SetRotation(float level);
    void SetScroll(float level);
    void SetIndexValue(float level);
    void SetShake(float level);
    void SetClosed(bool closed);
    void SetHighlight(bool highlight);

    // Features 5 (closed), 27/29/31 (gobo), 28/30/32 (rotation), 33..35.
    void GetValue(uint32_t feature, CArgument& value) const;
    void SetValue(uint32_t feature, const CArgument& value);

    int32_t GetMode() const { return m_mode; }
    int32_t GetEffectState() const { return m_state; }
    int32_t GetInstance() const { return m_instance; }
    CPersWheel* GetWheel() const { return m_wheel; }

    // The neighbouring units of the sub-fixture, handed on by the gobo unit;
    // none clears a link.
    void SetFrostLink(CSharedLevelChannel* frost) { m_frost = frost; }
    void SetPrismLink(CUnit* prism) { m_prism = prism; }
    void SetColourLink(CUnitColour* colour) { m_colour = colour; }
    void SetFocusLink(CSharedLevelChannel* focus) { m_focus = focus; }
    void SetIntensityLink(CUnitIntensity* intensity) { m_intensity = intensity; }
    CSharedLevelChannel* GetFrostLink() const { return m_frost; }
    CUnit* GetPrismLink() const { return m_prism; }
    CUnitColour* GetColourLink() const { return m_colour; }
    CSharedLevelChannel* GetFocusLink() const { return m_focus; }
    CUnitIntensity* GetIntensityLink() const { return m_intensity; }
    // Whether the channel of the first slot's first range belongs to the
    // frost or the focus unit; false without the link or without slots.
    bool FrostUsesFirstSlotChannel() const;
    bool FocusUsesFirstSlotChannel() const;

private:
    void UpdateMode();
    void Announce(uint32_t number);
    void Write(const CChannelFunction& range, float level);
    bool IsRecorded(int32_t offset) const;
    void Record(int32_t offset);
    // Skipped for a range not defined or on a channel written this pass.
    void GuardedWrite(const CChannelFunction& range, float level);
    // The first range of the function of the current slot; the default when none.
    CChannelFunction CurrentSlotRange(int function) const;

    CGoboManager* m_goboManager;
    CGobo* m_open;
    CGobo* m_closedGobo;
    CUnitOwner* m_owner;
    CPersWheel* m_wheel;
    float m_rotation = 0.0f;
    float m_index = 0.0f;
    float m_shake = 0.0f;
    int32_t m_current = 0;
    bool m_highlight = false;
    bool m_closed = false;
    int32_t m_state = kNoEffect;
    int32_t m_mode = kFunctionManual;
    float m_scroll = 0.0f;
    int32_t m_instance;
    int32_t FirstSlotOffset() const;

    CSharedLevelChannel* m_frost = nullptr;
    CUnit* m_prism = nullptr;
    CUnitColour* m_colour = nullptr;
    CSharedLevelChannel* m_focus = nullptr;
    CUnitIntensity* m_intensity = nullptr;
    // The channel offsets written in the current pass; kept between passes
    // so that no pass allocates.
    std::bitset<512> m_written;
};
