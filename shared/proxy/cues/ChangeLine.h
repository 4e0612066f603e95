#pragma once
#include "utils/argument/Argument.h"
#include "utils/time/Time.h"

#include <cstdint>

class CMacroBatch;
class CPrxCueChange;
class CPrxCueChangeRecord;
class CPrxProgrammerChange;

// The value copy of one change of a cue stream or of a programmer stream,
// as the operator copies and pastes it: delay, fade-in and fade-out, the
// attribute, the change's own value and the palette it refers to (-1: the
// change carries its own value). It holds no pointer to a proxy, so it
// stays valid when the change it was taken from is edited or deleted.
//
// A new line has three zero times, an empty value, attribute 0 and no
// palette. User-interface thread only.
class CChangeLine
{
public:
    CChangeLine() = default;
    CChangeLine(int32_t attribute, const CArgument& value, int32_t palette, const CTime& delay = CTime(),
                const CTime& fadeIn = CTime(), const CTime& fadeOut = CTime());

    // Times from the proxy's cache, attribute, value and palette from its
    // change record.
    void FromCueChange(const CPrxCueChange& change);
    void FromCueChangeRecord(const CPrxCueChangeRecord& record);
    // Attribute and value only; the times and the palette stay as they were.
    void FromProgrammerChange(const CPrxProgrammerChange& change);
    void Assign(const CChangeLine& other) { *this = other; }

    int32_t GetAttribute() const { return m_attribute; }
    CArgument GetValue() const { return m_value; }
    int32_t GetPalette() const { return m_palette; }
    CTime GetDelay() const { return m_delay; }
    CTime GetFadeIn() const { return m_fadeIn; }
    CTime GetFadeOut() const { return m_fadeOut; }

    // Appends to the forward list the four macros that give the cue change
    // at (cuelist, cue, stream, change) the line's delay, fade-in, fade-out
    // and palette index; the attribute and value travel with the stream's
    // add instead.
    void AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue, int32_t stream, int32_t change) const;

private:
    CTime m_delay;
    CTime m_fadeIn;
    CTime m_fadeOut;
    int32_t m_attribute = 0;
    CArgument m_value;
    int32_t m_palette = -1;
};
