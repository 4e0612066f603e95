#pragma once
#include "engine/cues/ChangeValue.h"
#include "utils/argument/Argument.h"
#include "utils/digest/Digest.h"
#include "utils/time/Time.h"

#include <array>
#include <cstdint>

class CMacro;
class CMacroBatch;

// What the mirror of a cue keeps of one change while nothing holds the
// cue's streams: the attribute, the value, the palette index and the
// delay, fade-in and fade-out, enough to compare digests with the engine,
// to list the cue's features, to copy the cue and to write the undo of its
// removal, in a fraction of a change proxy's room. User-interface thread
// only.
class CPrxCueChangeRecord
{
public:
    static constexpr uint32_t kNoAttribute = 60;
    enum ETime { Delay = 0, FadeIn = 1, FadeOut = 2 };

    CPrxCueChangeRecord() = default;
    CPrxCueChangeRecord(uint32_t attribute, const CArgument& value, int32_t palette, const CTime& delay,
                        const CTime& fadeIn, const CTime& fadeOut);
    uint32_t GetAttribute() const { return m_attribute; }
    CArgument GetValue() const { return m_value.Get(); }
    int32_t GetPalette() const { return m_palette; }
    CTime GetTime(ETime which) const { return m_times[which]; }

    // The change proxy's digest: the attribute as decimal text and the
    // value's storage text.
    CDigest ComputeDigest() const;

    // Takes in one of the engine's answers or notifications addressed to
    // the change, as the change proxy does: a notification appends the
    // reads it calls for, an answer is stored; a digest that differs
    // appends every read of the change. True when something stored
    // changed; `attribute` then tells whether the attribute did.
    bool Receive(const CMacro& macro, CMacroBatch& requests, bool& attribute);

    // Appends the reads the engine's notification of a change calls for:
    // the one value it names, or every read of the change for any other.
    // Shared with the change proxy, which answers notifications alike.
    static void AskForNoticed(const CMacro& notice, CMacroBatch& requests);

private:
    uint32_t m_attribute = kNoAttribute;
    int32_t m_palette = -1;
    // A level or one colour held inline.
    CChangeValue m_value;
    // Inside the record: a change's times follow its cue's, so that
    // nearly every change has some that are not zero.
    std::array<CTime, 3> m_times{};
};
