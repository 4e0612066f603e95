/*
 * Holds one attribute's working value for a stream's fixture, either its own or one read live from
 * a palette change it follows. Edits don't write to the fixture: they put the change in the
 * programmer's held-value queue, and Apply later hands over whatever value is current by then.
 * Construction and going blind are the exceptions, acting on the fixture at once. The stream gives
 * access to both fixture and programmer, so each use checks for null.
 */
#include "engine/programmer/ProgrammerChange.h"

#include "engine/CompactMacro.h"
#include "engine/Macro.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/programmer/HeldValueQueue.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

CProgrammerChange::CProgrammerChange(CProgrammerStream* stream, uint32_t attribute, bool blind)
    : CEnginePart(stream, EObjectType::ProgrammerChange), CBaseChange(attribute), m_stream(stream), m_blind(blind)
{
    Apply();
}

// Both the fixture and the queue are given this object's pointer, so both must drop it before the
// memory goes.
CProgrammerChange::~CProgrammerChange()
{
    if (CFixtureSub* fixture = m_stream ? m_stream->GetFixture() : nullptr)
        fixture->RemoveSource(this, CFixtureSub::kAllAttributes);
    if (CProgrammer* programmer = Programmer())
        programmer->HeldValues().Forget(this);
}

CProgrammer* CProgrammerChange::Programmer() const
{
    return m_stream ? m_stream->GetProgrammer() : nullptr;
}

void CProgrammerChange::Queue()
{
    if (CProgrammer* programmer = Programmer())
        programmer->HeldValues().QueueChange(this);
}

// Answers the two read commands; any other command returns without a reply.
void CProgrammerChange::OnMacro(const CMacro& macro)
{
    CArgument value;
    switch (macro.GetCommand()) {
    case ECommand::GetAttribute:
        value = CArgument::CArgumentOfUnsigned(GetAttribute());
        break;
    case ECommand::GetValue:
        value = GetValue();
        break;
    default:
        return;
    }
    // The user interface reads every change when the programmer fills: the
    // answer climbs as a compact record where it fits, else as the macro
    // itself, and is never copied into the queue.
    CCompactMacro compact;
    if (compact.TakeAnswer(macro, value)) {
        PassCompact(compact);
        return;
    }
    CMacro reply = macro;
    reply.EditValue() = std::move(value);
    PassMacro(std::move(reply));
}

void CProgrammerChange::EmitIndexed2(int32_t index0, int32_t index1, int32_t command, const CArgument& value)
{
    CEnginePart::EmitIndexed2(index0, index1, command, value);
    if (m_stream && m_stream->GetProgrammer())
        if (CProgrammerPanel* panel = m_stream->GetProgrammer()->GetPanel())
            panel->MarkForRefresh();
}

CArgument CProgrammerChange::GetValue() const
{
    return m_paletteChange ? m_paletteChange->GetValue() : m_value;
}

// An index is reported as -1 when the stream or programmer is absent.
void CProgrammerChange::ReportValue()
{
    const int32_t streamIndex =
        m_stream && m_stream->GetProgrammer() ? m_stream->GetProgrammer()->IndexOfStream(m_stream) : -1;
    const int32_t position = m_stream ? m_stream->IndexOfChange(this) : -1;
    EmitIndexed2(streamIndex, position, ECommand::GetValue, GetValue());
}

void CProgrammerChange::SetValue(const CArgument& value)
{
    // Detaching first copies the palette's value into m_value, so the comparison below is against
    // what was in effect. With an own value of 10 and a palette at 40, setting 40 ends the
    // following but returns here without a report; the detach has already queued the change.
    DetachPalette();
    if (!CArgument::Differs(value, m_value))
        return;
    m_value.Assign(value);
    Queue();
    ReportValue();
}

// Null ends the following and brings back m_value as it last stood, unlike DetachPalette, which
// keeps the palette's value.
void CProgrammerChange::SetPaletteChange(CPaletteChangeLink* paletteChange)
{
    if (paletteChange == m_paletteChange)
        return;
    // Follow needs the old link as well as the new one, so it runs before m_paletteChange is
    // overwritten.
    if (CProgrammer* programmer = Programmer())
        programmer->HeldValues().Follow(this, m_paletteChange, paletteChange);
    m_paletteChange = paletteChange;
    m_palette = paletteChange ? paletteChange->GetPaletteIndex() : -1;
    Queue();
    ReportValue();
}

void CProgrammerChange::DetachPalette()
{
    if (!m_paletteChange)
        return;
    // Must be read while the link is still set; the value then stays the same when the following
    // ends.
    m_value.Assign(m_paletteChange->GetValue());
    if (CProgrammer* programmer = Programmer())
        programmer->HeldValues().Follow(this, m_paletteChange, nullptr);
    m_paletteChange = nullptr;
    m_palette = -1;
    Queue();
}

void CProgrammerChange::Apply()
{
    CFixtureSub* fixture = m_stream ? m_stream->GetFixture() : nullptr;
    if (!fixture || m_blind)
        return;
    // The value is handed over where it is kept, the palette's own where it
    // keeps one.
    if (m_paletteChange) {
        if (const CArgument* held = m_paletteChange->GetHeldValue())
            fixture->SetProgrammerValue(this, static_cast<int32_t>(m_attribute), *held);
        else
            fixture->SetProgrammerValue(this, static_cast<int32_t>(m_attribute), m_paletteChange->GetValue());
    } else
        fixture->SetProgrammerValue(this, static_cast<int32_t>(m_attribute), m_value);
}

void CProgrammerChange::SetBlind(bool blind)
{
    if (blind == m_blind)
        return;
    m_blind = blind;
    if (blind) {
        if (CFixtureSub* fixture = m_stream ? m_stream->GetFixture() : nullptr)
            fixture->RemoveSource(this, CFixtureSub::kAllAttributes);
    } else {
        // Edits made while blind never reached the fixture, since Apply returns early; queuing
        // hands over the latest value.
        Queue();
    }
}
