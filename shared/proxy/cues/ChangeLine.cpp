/*
 * Fills a value copy of one change from a cue change proxy, a cue change record or a programmer
 * change, and writes its times and palette back as macros. AddMacros sets the change's address
 * once and reuses the macro, so the four commands differ only in command and value. They address a
 * change that must exist by then, so whatever creates it has to stand earlier in the batch.
 */
#include "proxy/cues/ChangeLine.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueChangeRecord.h"
#include "proxy/programmer/PrxProgrammerChange.h"

namespace {

// The cue change's palette-index command.
constexpr int32_t kSetPalette = 146;

} // namespace

CChangeLine::CChangeLine(int32_t attribute, const CArgument& value, int32_t palette, const CTime& delay,
                         const CTime& fadeIn, const CTime& fadeOut)
    : m_delay(delay), m_fadeIn(fadeIn), m_fadeOut(fadeOut), m_attribute(attribute), m_value(value), m_palette(palette)
{
}

void CChangeLine::FromCueChange(const CPrxCueChange& change)
{
    m_delay = change.GetDelay();
    m_fadeIn = change.GetFadeIn();
    m_fadeOut = change.GetFadeOut();
    m_attribute = static_cast<int32_t>(change.GetAttribute());
    m_value = change.GetValue();
    m_palette = change.GetPalette();
}

void CChangeLine::FromCueChangeRecord(const CPrxCueChangeRecord& record)
{
    m_delay = record.GetTime(CPrxCueChangeRecord::Delay);
    m_fadeIn = record.GetTime(CPrxCueChangeRecord::FadeIn);
    m_fadeOut = record.GetTime(CPrxCueChangeRecord::FadeOut);
    m_attribute = static_cast<int32_t>(record.GetAttribute());
    m_value = record.GetValue();
    m_palette = record.GetPalette();
}

void CChangeLine::FromProgrammerChange(const CPrxProgrammerChange& change)
{
    // A line filled from a cue change before would still carry that change's palette, so start
    // from a new line when none is wanted.
    m_attribute = static_cast<int32_t>(change.GetAttribute());
    m_value = change.GetValue();
}

void CChangeLine::AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue, int32_t stream, int32_t change) const
{
    CMacro macro(EObjectType::CueChange, ECommand::CommandUnset);
    macro.SetIndex0(cuelist);
    macro.SetIndex1(cue);
    macro.SetIndex2(stream);
    macro.SetIndex3(change);
    auto add = [&](int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.Add(macro);
    };
    add(ECommand::SetDelay, CArgument::CArgumentOfTime(m_delay));
    add(ECommand::SetFadeIn, CArgument::CArgumentOfTime(m_fadeIn));
    add(ECommand::SetFadeOut, CArgument::CArgumentOfTime(m_fadeOut));
    // The index is sent even when it is -1, so a line without a palette says so explicitly.
    add(kSetPalette, CArgument::CArgumentOfFloat(static_cast<float>(m_palette)));
}
