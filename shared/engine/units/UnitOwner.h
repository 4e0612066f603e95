#pragma once
#include <cstddef>
#include <cstdint>

class CArgument;
class CChannelFunction;
class CEffectClock;

// What a unit asks of the sub-fixture that owns it: the only way it writes
// DMX, and the way it tells the user-interface side of a changed attribute.
// The sub-fixture implements it.
class CUnitOwner
{
public:
    // Added to an attribute id, the notification that the attribute changed.
    static constexpr uint32_t kAttributeChanged = 500;

    virtual ~CUnitOwner() = default;

    // One DMX value at a channel offset of the personality.
    struct SChannel
    {
        int32_t offset;
        uint8_t value;
    };

    // Writes one DMX value at the channel offset of the personality; the
    // patched fixture places it at its address.
    virtual void SetChannel(int32_t offset, uint8_t value) = 0;
    // Writes the values in their order, as one SetChannel each would: a
    // unit that writes several channels at once hands them over together,
    // and the way to the universe is found once for them.
    virtual void SetChannels(const SChannel* channels, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            SetChannel(channels[i].offset, channels[i].value);
    }
    // The notification that an attribute changed, its number given whole
    // (500 + attribute id).
    virtual void NotifyAttribute(uint32_t id) = 0;
    // The attribute's new value for the user-interface side.
    virtual void ReportAttribute(int32_t attribute, const CArgument& value) = 0;

    // The beat clock the effects of the units consult; none lets them always
    // advance.
    virtual const CEffectClock* GetEffectClock() const { return nullptr; }
    // The patched fixture's invert pan, invert tilt and swap pan/tilt flags;
    // all off where there is no patched fixture.
    virtual bool InvertsPan() const { return false; }
    virtual bool InvertsTilt() const { return false; }
    virtual bool SwapsPanTilt() const { return false; }

    // The coarse byte of the fraction into a defined range; an undefined
    // range writes nothing. A fraction of 0 selects the range's minimum.
    void WriteRange(const CChannelFunction& range, float fraction);
    // The fraction as a 16-bit value: the coarse byte into the coarse range,
    // the fine byte into the fine range, each only when defined.
    void WriteRangePair(const CChannelFunction& coarse, const CChannelFunction& fine, float fraction);
};
