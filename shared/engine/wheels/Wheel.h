#pragma once
#include "utils/fixtures/ChannelFunction.h"

#include <cstdint>
#include <set>
#include <vector>

class CUnitOwner;

// The live state of one wheel of a patched sub-fixture: which function the
// wheel's function-select channel runs (manual, scroll, random), the scroll
// and random speeds, the highlight flag and copies of the personality wheel's
// ranges. Every change rewrites the wheel's channels through the owning
// sub-fixture at once and announces the changed attribute to it.
//
// Engine thread only, inside the tick or the macro handling of the fixture.
class CWheel
{
public:
    // Channel-function ids of the function-select spans.
    static constexpr int32_t kFunctionManual = 43;
    static constexpr int32_t kFunctionScroll = 44;
    static constexpr int32_t kFunctionRandom = 45;

    CWheel(CUnitOwner* owner, int32_t part, int32_t instance);
    virtual ~CWheel();
    CWheel(const CWheel&) = delete;
    CWheel& operator=(const CWheel&) = delete;

    virtual int GetSlotCount() const { return 0; }
    // A range whose function is neither "Idle" nor "Reserved" lies on the offset.
    virtual bool UsesChannel(int32_t offset) const;
    virtual bool UsesAnyChannel(const std::set<int32_t>& offsets) const;
    // Writes the wheel's channels from its state.
    virtual void Update() = 0;
    // Scroll and random exclude each other; a wheel without the range ignores them.
    virtual void SetScroll(float speed);
    virtual void SetRandom(float speed);

    void AddRange(const CChannelFunction& range);
    bool HasFunction(int32_t function) const;
    int CountFunction(int32_t function) const;
    // The n-th range of the function; the default channel function when none.
    CChannelFunction GetChannelFunction(int32_t function, int n) const;

    float GetScroll() const { return m_scroll; }
    float GetRandom() const { return m_random; }
    void SetHighlight(bool highlight);
    bool GetHighlight() const { return m_highlight; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetPart() const { return m_part; }
    int32_t GetInstance() const { return m_instance; }

protected:
    // Announcements of the wheel's instance; 0 where the instance has none.
    virtual uint32_t ScrollAnnouncement() const = 0;
    virtual uint32_t RandomAnnouncement() const = 0;
    void Announce(uint32_t number);
    // Through the owner: nothing without one or for a range not defined.
    void Write(const CChannelFunction& range, float level);

    CUnitOwner* m_owner;
    int32_t m_mode = kFunctionManual;
    int32_t m_part;
    float m_scroll = 0.0f;
    float m_random = 0.0f;
    std::vector<CChannelFunction> m_ranges;
    int32_t m_instance;
    bool m_highlight = false;
};
