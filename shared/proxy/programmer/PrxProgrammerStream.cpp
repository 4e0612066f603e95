#include "proxy/programmer/PrxProgrammerStream.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "utils/argument/Argument.h"
#include "utils/memory/DropFront.h"

CPrxProgrammerStream::CPrxProgrammerStream(CPrxProgrammer* programmer, CPrxFixtureManager* fixtures)
    : m_programmer(programmer), m_fixtures(fixtures)
{
}

CPrxProgrammerStream::~CPrxProgrammerStream()
{
    while (!m_changes.empty())
        m_changes.pop_back();
}

void CPrxProgrammerStream::OnMacro(const CMacro& macro)
{
    CMacroBatch requests;
    HandleMacro(macro, requests);
    if (m_programmer)
        m_programmer->SendBatch(requests);
}

void CPrxProgrammerStream::HandleMacro(const CMacro& macro, CMacroBatch& requests)
{
    if (macro.GetObjectType() == EObjectType::ProgrammerChange) {
        if (macro.GetIndex1() >= 0)
            if (CPrxProgrammerChange* change = GetChange(static_cast<uint32_t>(macro.GetIndex1())))
                change->HandleMacro(macro, requests);
        return;
    }
    if (macro.GetObjectType() != EObjectType::ProgrammerStream)
        return;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        if (macro.GetValue().GetUnsigned() == NOTIFY_RELEASE)
            break;
        // The stream is read anew, perhaps at another position: its changes
        // ask again when the count comes.
        for (const auto& change : m_changes)
            change->StopWaiting();
        for (int32_t command : {ECommand::GetCount, ECommand::GetFixture}) {
            CMacro request = macro;
            request.ClearValues();
            request.SetCommand(command);
            requests.Add(request);
        }
        break;
    case ECommand::GetCount:
        Resize(macro, macro.GetValue().GetUnsigned(), requests);
        break;
    case ECommand::GetFixture: {
        CPrxFixtureSub* found = m_fixtures ? m_fixtures->FindByLabel(macro.GetValue().GetString()) : nullptr;
        if (found != m_fixture) {
            const CPrxFixtureSub* before = m_fixture;
            m_fixture = found;
            if (m_programmer)
                m_programmer->StreamFixtureChanged(this, before, found);
            Notify(NOTIFY_FIXTURE);
        }
        break;
    }
    default:
        break;
    }
}

// Surplus changes are taken from the front; every change is asked again,
// except one whose answer is still on its way: the engine made that answer
// after this count, so it tells the change's present state. (Asking every
// change at every count made filling the programmer, which reports each
// stream's count once per change added, ask each change again and again.)
// Changes taken from the front move the others to new positions, where the
// answers on their way are not theirs: then every change asks.
void CPrxProgrammerStream::Resize(const CMacro& macro, uint32_t count, CMacroBatch& requests)
{
    const size_t before = m_changes.size();
    const bool moved = count < before;
    DropFront(m_changes, count);
    while (m_changes.size() < count)
        m_changes.push_back(std::make_unique<CPrxProgrammerChange>(this));
    const int32_t position = m_programmer ? m_programmer->IndexOf(this) : macro.GetIndex0();
    for (size_t j = 0; j < m_changes.size(); ++j) {
        if (!moved && m_changes[j]->IsAsking())
            continue;
        CMacro refresh(EObjectType::ProgrammerChange, ECommand::Notify);
        refresh.SetIndex0(position);
        refresh.SetIndex1(static_cast<int32_t>(j));
        refresh.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
        m_changes[j]->HandleMacro(refresh, requests);
    }
    if (m_changes.size() != before)
        Notify(NOTIFY_LIST);
}

CPrxProgrammerChange* CPrxProgrammerStream::GetChange(uint32_t position) const
{
    return position < m_changes.size() ? m_changes[position].get() : nullptr;
}

int32_t CPrxProgrammerStream::FindChangeIndex(uint32_t attribute) const
{
    for (size_t j = 0; j < m_changes.size(); ++j)
        if (m_changes[j]->GetAttribute() == attribute)
            return static_cast<int32_t>(j);
    return -1;
}

bool CPrxProgrammerStream::DropFixture(const CSubject* fixture)
{
    if (!fixture || static_cast<const CSubject*>(m_fixture) != fixture)
        return false;
    m_fixture = nullptr;
    Notify(NOTIFY_FIXTURE);
    return true;
}
