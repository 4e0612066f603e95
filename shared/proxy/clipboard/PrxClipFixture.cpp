/*
 * Fills the clipboard's fixture copy through the live proxy's getters and flattens the personality
 * object into a text and a flag.
 */
#include "proxy/clipboard/PrxClipFixture.h"

#include "proxy/fixtures/PrxFixture.h"

void CPrxClipFixture::FromFixture(const CPrxFixture& fixture)
{
    CBaseFixture::SetLabel(fixture.GetLabel());
    CBaseFixture::SetAddress(fixture.GetAddress());
    CBaseFixture::SetInvertPan(fixture.GetInvertPan());
    CBaseFixture::SetInvertTilt(fixture.GetInvertTilt());
    CBaseFixture::SetSwapPanTilt(fixture.GetSwapPanTilt());
    CBaseFixture::SetVirtualDimmer(fixture.GetVirtualDimmer());
    const std::unique_ptr<CPrxFixturePersonality> personality = fixture.GetPersonality();
    // A fixture without a personality resets both fields, so a reused copy keeps nothing of the
    // earlier one.
    m_personality = personality ? personality->GetText() : std::string();
    m_user = personality && personality->IsUser();
}
