#pragma once
#include <cstdint>

// What the audio input and its mirror share: whether it listens, and the
// number of the device it listens to (-1: none).
class CBaseAudioInManager
{
public:
    static constexpr std::int32_t kNoDevice = -1;

    CBaseAudioInManager() = default;
    virtual ~CBaseAudioInManager() = default;
    CBaseAudioInManager(const CBaseAudioInManager&) = delete;
    CBaseAudioInManager& operator=(const CBaseAudioInManager&) = delete;

    bool GetEnabled() const { return m_enabled; }
    std::int32_t GetDevice() const { return m_device; }

protected:
    bool m_enabled = false;
    std::int32_t m_device = kNoDevice;
};
