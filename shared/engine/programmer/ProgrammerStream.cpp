/*
 * Keeps the list of programmed attribute changes for one fixture and answers requests about it.
 * Setting a value or following a palette goes through one find-or-append step, so an attribute has
 * at most one change. Count changes are reported upwards and mark the panel for refresh. When the
 * fixture wants its values again, the stream only queues itself with the programmer; Reapply later
 * walks the list and applies each change.
 */
#include "engine/programmer/ProgrammerStream.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/programmer/HeldValueQueue.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

namespace {

bool IsAttribute(int32_t attribute)
{
    return attribute >= 0 && attribute < CFixtureSub::kAttributeCount;
}

} // namespace

CProgrammerStream::CProgrammerStream(CProgrammer* programmer, CFixtureSub* fixture, bool blind)
    : CEnginePart(programmer, EObjectType::ProgrammerStream), m_programmer(programmer), m_fixture(fixture),
      m_blind(blind)
{
    Watch();
}

// The fixture is dereferenced here, so it must still exist when the stream goes.
CProgrammerStream::~CProgrammerStream()
{
    // Another stream may have taken over the watch of the same fixture; clearing it
    // unconditionally would cut that one off.
    if (m_fixture && m_fixture->GetProgrammerWatch() == this)
        m_fixture->SetProgrammerWatch(nullptr);
    if (m_programmer)
        m_programmer->HeldValues().Forget(this);
    // Each change leaves the list before it is destroyed, so a lookup made during its destructor
    // cannot find it.
    while (!m_changes.empty()) {
        std::unique_ptr<CProgrammerChange> last = std::move(m_changes.back());
        m_changes.pop_back();
        last.reset();
    }
}

void CProgrammerStream::OnMacro(const CMacro& macro)
{
    // Index1 is the position in this stream's list, not the attribute number; a position past the
    // end is ignored.
    if (macro.GetObjectType() == EObjectType::ProgrammerChange) {
        if (macro.GetIndex1() < 0)
            return;
        if (CProgrammerChange* change = GetChange(static_cast<uint32_t>(macro.GetIndex1())))
            change->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::ProgrammerStream)
        return;
    // The reply is a copy of the request, so it keeps the address the sender used.
    CMacro reply = macro;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        reply.SetValue(CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::GetFixture:
        reply.SetValue(CArgument::CArgumentOfString(GetFixtureLabel()));
        break;
    default:
        return;
    }
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CProgrammerStream::EmitIndexed(int32_t index0, int32_t command, const CArgument& value)
{
    CEnginePart::EmitIndexed(index0, command, value);
    if (m_programmer)
        if (CProgrammerPanel* panel = m_programmer->GetPanel())
            panel->MarkForRefresh();
}

std::string CProgrammerStream::GetFixtureLabel() const
{
    return m_fixture ? m_fixture->GetLabel() : std::string();
}

CProgrammerChange* CProgrammerStream::GetChange(uint32_t position) const
{
    return position < m_changes.size() ? m_changes[position].get() : nullptr;
}

CProgrammerChange* CProgrammerStream::FindChange(int32_t attribute) const
{
    const int32_t index = FindChangeIndex(attribute);
    return index < 0 ? nullptr : m_changes[static_cast<size_t>(index)].get();
}

int32_t CProgrammerStream::FindChangeIndex(int32_t attribute) const
{
    // The range check comes before the cast to unsigned below, which would turn a negative
    // attribute into a large number.
    if (!IsAttribute(attribute))
        return -1;
    for (size_t i = 0; i < m_changes.size(); ++i)
        if (m_changes[i]->GetAttribute() == static_cast<uint32_t>(attribute))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CProgrammerStream::IndexOfChange(const CProgrammerChange* change) const
{
    for (size_t i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].get() == change)
            return static_cast<int32_t>(i);
    return -1;
}

void CProgrammerStream::ReportCount()
{
    EmitIndexed(m_programmer ? m_programmer->IndexOfStream(this) : -1, ECommand::GetCount,
                CArgument::CArgumentOfUnsigned(GetCount()));
}

CProgrammerChange* CProgrammerStream::FindOrAppend(int32_t attribute)
{
    if (!IsAttribute(attribute))
        return nullptr;
    if (CProgrammerChange* change = FindChange(attribute))
        return change;
    // The change is fully constructed before it enters the list, and the count goes out after.
    // With changes for attributes 3 and 7, asking for 12 appends at position 2 and reports 3,
    // while asking for 7 returns position 1 and reports nothing. Pointers to changes survive
    // growth of the vector, since it holds only their owners.
    m_changes.push_back(std::make_unique<CProgrammerChange>(this, static_cast<uint32_t>(attribute), m_blind));
    ReportCount();
    return m_changes.back().get();
}

CProgrammerChange* CProgrammerStream::SetAttribute(int32_t attribute, const CArgument& value)
{
    CProgrammerChange* change = FindOrAppend(attribute);
    if (change)
        change->SetValue(value);
    return change;
}

CProgrammerChange* CProgrammerStream::ReferencePaletteChange(CPaletteChangeLink* paletteChange)
{
    if (!paletteChange)
        return nullptr;
    const uint32_t attribute = paletteChange->GetAttribute();
    // Compared as unsigned, so that the cast to a signed attribute below cannot go negative.
    if (attribute >= static_cast<uint32_t>(CFixtureSub::kAttributeCount))
        return nullptr;
    CProgrammerChange* change = FindOrAppend(static_cast<int32_t>(attribute));
    if (change)
        change->SetPaletteChange(paletteChange);
    return change;
}

void CProgrammerStream::RemoveAttribute(int32_t attribute)
{
    const int32_t index = FindChangeIndex(attribute);
    if (index >= 0) {
        // Taken out of the list first and destroyed after, so the list is already consistent while
        // the destructor runs. Later changes move down one position.
        std::unique_ptr<CProgrammerChange> taken = std::move(m_changes[static_cast<size_t>(index)]);
        m_changes.erase(m_changes.begin() + index);
        taken.reset();
        ReportCount();
    }
    // Evaluated even when the attribute was absent, so removing from an empty stream also calls
    // StreamEmptied. With changes for 3 and 7, removing 3 reports 1 and leaves the flag false;
    // removing 7 reports 0, sets it and then tells the programmer.
    m_emptied = m_changes.empty();
    if (m_emptied && m_programmer)
        m_programmer->StreamEmptied();
}

void CProgrammerStream::Reapply()
{
    for (const auto& change : m_changes)
        change->Apply();
}

void CProgrammerStream::ProgrammerValuesWanted()
{
    if (m_programmer)
        m_programmer->HeldValues().QueueStream(this);
}

void CProgrammerStream::Watch()
{
    if (m_fixture)
        m_fixture->SetProgrammerWatch(this);
}

void CProgrammerStream::SetBlind(bool blind)
{
    // Stored as well as passed on, because changes appended later are created with this state.
    m_blind = blind;
    for (const auto& change : m_changes)
        change->SetBlind(blind);
}

// Changes hold the palette change by raw pointer, so this has to run before it is deleted.
void CProgrammerStream::ForgetPaletteChange(const CPaletteChangeLink* paletteChange)
{
    for (const auto& change : m_changes)
        if (change->GetPaletteChange() == paletteChange)
            change->DetachPalette();
}
