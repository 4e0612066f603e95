#pragma once
#include "engine/audio/BaseAudioInManager.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacro;
class CProxy;

// The user interface's mirror of the audio input, for the audio page of the
// communication options: the device texts, whether it listens and the
// device it listens to. A notification asks the engine for what it names
// (all three for any other kind); a changed count asks every text again.
// Observers hear 3 (the list), 19 (enabled) and 242 (the device).
//
// User-interface thread only.
class CPrxAudioInManager : public CSubject, public CBaseAudioInManager
{
public:
    static constexpr std::uint32_t kNotifyList = 3;
    static constexpr std::uint32_t kNotifyEnabled = 19;
    static constexpr std::uint32_t kNotifyDevice = 242;
    // The engine builds the device number from an index 0 on.
    static constexpr std::uint32_t kNotifyDeviceChange = 38;

    explicit CPrxAudioInManager(CProxy* hub);

    void OnMacro(const CMacro& macro);
    // Each one undo step back to the old value; nothing when unchanged.
    void SetEnabled(bool enabled);
    void SetDevice(std::int32_t device);

    std::uint32_t GetDeviceCount() const { return static_cast<std::uint32_t>(m_devices.size()); }
    // Empty past the end.
    std::string GetDeviceText(std::uint32_t index) const;

private:
    void Ask(const CMacro& macro, const std::vector<std::int32_t>& commands);

    CProxy* m_hub;
    std::vector<std::string> m_devices;
};
