#pragma once
#include <cstdint>
#include <string>

// What a playback bank and its mirror share: its kind (0 faders, 1 buttons)
// and its label. Plain data.
class CBasePlaybackBank
{
public:
    explicit CBasePlaybackBank(int32_t kind) : m_kind(kind) {}
    virtual ~CBasePlaybackBank() = default;

    int32_t GetKind() const { return m_kind; }
    std::string GetLabel() const { return m_label; }

protected:
    CBasePlaybackBank(const CBasePlaybackBank&) = default;
    CBasePlaybackBank& operator=(const CBasePlaybackBank&) = default;

    int32_t m_kind;
    std::string m_label;
};
