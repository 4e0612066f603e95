#pragma once
#include "engine/fixtures/BaseFixture.h"
#include "proxy/fixtures/PrxPersonalityName.h"

#include <string>

class CPrxFixture;

// The clipboard's copy of one patched fixture: its address, flags and label,
// and its personality as the text and user flag the fixture had when it was
// copied. It points at no proxy, so a personality library reloaded since the
// copy leaves it intact.
class CPrxClipFixture : public CBaseFixture
{
public:
    CPrxClipFixture() = default;
    CPrxClipFixture(const CPrxClipFixture&) = default;
    CPrxClipFixture& operator=(const CPrxClipFixture&) = default;
    ~CPrxClipFixture() override = default;

    // Label, personality, address and the four flags of the proxy.
    void FromFixture(const CPrxFixture& fixture);
    void Assign(const CPrxClipFixture& other) { *this = other; }

    CPrxPersonalityName GetPersonality() const { return CPrxPersonalityName(m_personality, m_user); }
    const std::string& GetPersonalityText() const { return m_personality; }
    bool GetUser() const { return m_user; }

private:
    std::string m_personality;
    bool m_user = false;
};
