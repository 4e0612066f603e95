#pragma once
#include "engine/network/BaseArtNetManager.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CProxy;

// The user interface's mirror of the Art-Net part: the last received levels
// of each of the 256 universes and the universe the monitor shows.
// Observers hear 23 when the selected universe changes, 273 when new levels
// of it arrive and 6 when the mirror goes.
class CPrxArtNetManager : public CSubject, public CBaseArtNetManager
{
public:
    static constexpr std::uint32_t kNotifySelected = 23;
    static constexpr std::uint32_t kNotifyReceived = 273;

    explicit CPrxArtNetManager(CProxy* hub);
    ~CPrxArtNetManager() override;

    void HandleMacro(const CMacro& macro);

    void SetSelectedUniverse(std::int32_t universe);
    std::int32_t GetSelectedUniverse() const { return m_selected; }
    // The level of a channel (0-based) of the selected universe.
    std::uint8_t GetLevel(unsigned channel) const;

private:
    CProxy* m_hub = nullptr;
    std::int32_t m_selected = 0;
};
