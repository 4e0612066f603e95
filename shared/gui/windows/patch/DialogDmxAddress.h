#pragma once
#include "gui/Area2.h"
#include "utils/fixtures/FixtureAddress.h"

#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaDip;
class CAreaLabel;
class CAreaUpDownSingle;
class CAreaUpDownTriple;

// "Set Start Address": a universe (optional spinner, 1 to 70) and a start
// channel (1 to 512) set with a spinner, ten DIP switches or typed digits,
// all three kept in step. Result 1 after Ok, 2 after Cancel; the opener
// reads GetAddress.
class CDialogDmxAddress : public CArea2
{
public:
    CDialogDmxAddress(CArea2* parent, bool withUniverse);
    static CDialogDmxAddress* CreateInto(CArea2* parent, bool withUniverse)
    {
        return new CDialogDmxAddress(parent, withUniverse);
    }

    // Universe index (0-based) and start channel.
    void SetAddress(const CFixtureAddress& address);
    CFixtureAddress GetAddress() const { return CFixtureAddress(m_universe, m_channel); }
    void Refresh();

    CAreaUpDownSingle* GetUniverseSpinner() const { return m_universeSpinner; }
    CAreaUpDownTriple* GetChannelSpinner() const { return m_channelSpinner; }
    CAreaDip* GetDip() const { return m_dip; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    void SetChannel(std::uint32_t channel);

    CAreaUpDownSingle* m_universeSpinner = nullptr;
    CAreaUpDownTriple* m_channelSpinner = nullptr;
    CAreaDip* m_dip = nullptr;
    CAreaLabel* m_dipLabel = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    std::uint8_t m_universe = 0;
    std::uint16_t m_channel = 1;
    std::int32_t m_digitCount = 0;
};
