#pragma once
#include "engine/effects/EffectPhase.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/Unit.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/ChannelFunction.h"
#include "utils/fixtures/FxValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CMasterControl;
class CPersWheel;
class CSharedGoboChannel;
class CSharedMacroChannel;
class CUnitIntensity;
class CUnitShutter;
class CWheelColour;

// Plays the colour of a sub-fixture both ways a fixture makes colour: by
// mixing emitters (red, green, blue, cold white, warm white, amber, UV, or
// cyan, magenta and yellow filters) and by up to three colour wheels. It
// holds the colour (attributes 14 and 16), the colour effect (15), the
// wheels (17..24) and a virtual dimmer (3 and 4) that dims the mixed colour
// of a fixture without a dimmer channel.
class CUnitColour : public CUnit, public CSharedCommandChannel
{
public:
    static constexpr int kMaxWheels = 3;
    static constexpr int32_t kFirstMixFunction = 16;
    static constexpr int32_t kMixFunctionCount = 22;

    CUnitColour(CUnitOwner* owner, CMasterControl* master);
    ~CUnitColour() override;

    // A new run-time wheel with every slot and range of the personality
    // wheel; ignored for none or past three wheels.
    void AddWheel(CPersWheel* wheel);
    // A mixing range (functions 16..37) is kept; outputs for every defined range.
    void SetChannelFunction(const CChannelFunction& range);
    void SetIntensityLink(CUnitIntensity* intensity) { m_intensity = intensity; }
    void SetShutterLink(CUnitShutter* shutter) { m_shutter = shutter; }
    // Stored and passed to every wheel.
    void SetGoboLink(CSharedGoboChannel* gobo);
    void SetMacroLink(CSharedMacroChannel* macro);
    void ClearLinks();

    int32_t GetWheelCount() const { return static_cast<int32_t>(m_wheels.size()); }
    CWheelColour* GetWheel(int32_t index) const;
    // A wheel uses the offset; the mixing ranges do not count.
    bool UsesChannelOffset(int32_t offset) const;
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const override;
    // Adds every channel offset a colour wheel uses.
    void GetChannelOffsets(std::set<int32_t>& offsets) const override;
    // Away from the first slot, a colour shows on a channel it shares with a macro.
    bool IsBusy() const override { return IsActive(); }
    // The unit shows something: a CMY colour other than white, a mixed
    // colour other than black, or a wheel away from its first slot.
    bool IsActive() const;

    // The coarse byte a mixing channel without a fine one takes for a 16-bit
    // colour level (its complement for a filter): the high byte of the
    // fraction level / 65535 written as a 16-bit range value.
    static int CoarseByteOfLevel(uint16_t level, bool complement);

    void Tick(float seconds) override;
    bool Rests() const override { return m_colourPhase.Rests(m_colourEffect) && m_dimmerRests; }
    void FillValue(int32_t attribute, CArgument& value) override;
    // 3: virtual dimmer plus its effect within -1..1; 14 and 16: the colour
    // with the colour effect added.
    void FillLiveValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    bool Supports(int32_t attribute) const override;
    void SetHighlight(bool highlight) override;
    void Output() override;

    CColourValue GetColour() const { return m_colour; }
    float GetVirtualDimmer() const { return m_virtualDimmer; }

private:
    // One mixing colour as Output writes it: the component it plays (its
    // complement for a filter), and the coarse and fine range it lies on,
    // each where defined.
    struct SMixPair
    {
        int32_t coarseOffset = 0;
        int32_t fineOffset = 0;
        uint8_t coarseMin = 0;
        uint8_t coarseMax = 0;
        uint8_t fineMin = 0;
        uint8_t fineMax = 0;
        uint8_t component = 0;
        bool complement = false;
        bool coarse = false;
        bool fine = false;
    };

    const CChannelFunction& Mix(int32_t function) const;
    // The pairs Output writes, in its order, from the mixing ranges held.
    void CollectPairs();
    void WritePairs(const SMixPair* pairs, size_t count, const CColourValue& colour);
    bool Has(int32_t function) const { return Mix(function).IsDefined(); }
    CWheelColour* WheelOf(int32_t attribute) const;

    // The fields are laid out for the tick of a colour effect on a fixture
    // that mixes with emitters, the commonest: what it reads lies in the
    // first six lines of memory and the rest after them (see
    // CFixtureSub::PrefetchUpdate, which asks for the front of a unit
    // ahead). From the front: the wheels, master and intensity; the
    // effects, the colour, its contribution and whether the dimmer's
    // effect rests; the colour's phase (its front: see CEffectPhase); the
    // emitters. A resting dimmer's phase is not read; the front of a
    // running one ends with the eighth line.
    std::vector<std::unique_ptr<CWheelColour>> m_wheels;
    CMasterControl* m_master;
    CUnitIntensity* m_intensity = nullptr;
    uint8_t m_filterPairCount = 0;
    uint8_t m_emitterPairCount = 0;
    // Whether hue and saturation are written (m_hue.coarse).
    bool m_writesHue = false;
    // m_dimmerPhase.Rests(m_dimmerEffect), kept whenever either changes:
    // the effect when it is taken, the phase when it runs.
    bool m_dimmerRests = true;
    CFxValue m_dimmerEffect;
    CFxValue m_colourEffect;
    float m_virtualDimmer = 1.0f;
    float m_dimmerContribution = 0.0f;
    CColourValue m_colour;
    CColourValue m_colourContribution;
    CEffectPhase m_colourPhase;
    // The emitters, written when red, a white or UV is defined; the cyan,
    // magenta and yellow filters, written when cyan is.
    std::array<SMixPair, CColourValue::kEmitterCount> m_emitterPairs;
    // The hue and saturation channels, when defined (coarse set).
    SMixPair m_hue;
    SMixPair m_saturation;
    CEffectPhase m_dimmerPhase;
    std::array<SMixPair, 3> m_filterPairs;
    CUnitShutter* m_shutter = nullptr;
    CSharedGoboChannel* m_gobo = nullptr;
    CSharedMacroChannel* m_macro = nullptr;
    // Last: no tick of a running effect reads the mixing ranges (hue and
    // saturation are kept above).
    std::array<CChannelFunction, kMixFunctionCount> m_mix;
};
