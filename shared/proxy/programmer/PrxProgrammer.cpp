#include "proxy/programmer/PrxProgrammer.h"

#include "proxy/WatchSetFill.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "utils/argument/Argument.h"
#include "utils/memory/DropFront.h"

#include <set>

CPrxProgrammer::CPrxProgrammer(CProxy* hub, CPrxFixtureManager* fixtures)
    : m_hub(hub), m_fixtures(fixtures), m_watcher(*this)
{
}

// The observers hear the release from the subject's own destructor.
CPrxProgrammer::~CPrxProgrammer()
{
    m_watcher.UnobserveAll();
    m_watched.clear();
    while (!m_streams.empty())
        m_streams.pop_back();
}

void CPrxProgrammer::SendBatch(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxProgrammer::OnMacro(const CMacro& macro)
{
    CMacroBatch requests;
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::ProgrammerStream || type == EObjectType::ProgrammerChange) {
        if (macro.GetIndex0() >= 0)
            if (CPrxProgrammerStream* stream = GetStream(static_cast<uint32_t>(macro.GetIndex0())))
                stream->HandleMacro(macro, requests);
    } else if (type == EObjectType::Programmer) {
        switch (macro.GetCommand()) {
        case ECommand::Notify:
            if (macro.GetValue().GetUnsigned() == NOTIFY_RELEASE) {
                Notify(NOTIFY_RELEASE);
            } else {
                CMacro request = macro;
                request.ClearValues();
                request.SetCommand(ECommand::GetCount);
                requests.Add(request);
                m_countAsked = true;
            }
            break;
        case ECommand::GetCount:
            Resize(macro.GetValue().GetUnsigned(), requests);
            break;
        default:
            break;
        }
    }
    SendBatch(requests);
}

// Surplus streams are taken from the front; every stream is asked again,
// except when the engine reports streams added at its end without being
// asked: those that stay are the same streams at the same places, so only
// the new ones are asked. (Asking every stream at every added one made
// loading a palette onto 1,500 items ask a million questions.)
void CPrxProgrammer::Resize(uint32_t count, CMacroBatch& requests)
{
    const size_t before = m_streams.size();
    const size_t first = !m_countAsked && count > before ? before : 0;
    m_countAsked = false;
    // Streams added at the end show no fixture yet; streams taken from the
    // front make the index again (Rewatch).
    DropFront(m_streams, count);
    while (m_streams.size() < count)
        m_streams.push_back(std::make_unique<CPrxProgrammerStream>(this, m_fixtures));
    if (m_streams.size() < before)
        Rewatch();
    for (size_t j = first; j < m_streams.size(); ++j) {
        CMacro refresh(EObjectType::ProgrammerStream, ECommand::Notify);
        refresh.SetIndex0(static_cast<int32_t>(j));
        refresh.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
        m_streams[j]->HandleMacro(refresh, requests);
    }
    if (m_streams.size() != before)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Queries

CPrxProgrammerStream* CPrxProgrammer::GetStream(uint32_t position) const
{
    return position < m_streams.size() ? m_streams[position].get() : nullptr;
}

int32_t CPrxProgrammer::IndexOf(const CPrxProgrammerStream* stream) const
{
    for (size_t j = 0; j < m_streams.size(); ++j)
        if (m_streams[j].get() == stream)
            return static_cast<int32_t>(j);
    return -1;
}

CPrxProgrammerStream* CPrxProgrammer::FindStream(const CPrxFixtureSub* fixture) const
{
    if (!fixture)
        return nullptr;
    // Views ask for every selected fixture at every change: with
    // thousands of streams a search each time took the screen thread's
    // whole frame. The first stream of each fixture is kept until the
    // streams or their fixtures change.
    if (m_byFixtureStale) {
        m_byFixture.clear();
        for (const auto& stream : m_streams)
            if (stream->GetFixture())
                m_byFixture.emplace(stream->GetFixture(), stream.get());
        m_byFixtureStale = false;
    }
    const auto found = m_byFixture.find(fixture);
    return found == m_byFixture.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------
// Commands

void CPrxProgrammer::KnockoutAttribute(uint32_t attribute)
{
    CMacro macro(EObjectType::Programmer, ECommand::Clear);
    macro.SetValue(CArgument::CArgumentOfUnsigned(attribute));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CPrxProgrammer::Flip()
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::Programmer, ECommand::ccFlip));
    SendBatch(batch);
}

// ---------------------------------------------------------------------------
// Fixture proxies

void CPrxProgrammer::ForgetFixture(const CSubject* fixture)
{
    if (!fixture)
        return;
    bool dropped = false;
    // A stream's observers may read the list: walk by position.
    for (size_t j = m_streams.size(); j-- > 0;)
        if (j < m_streams.size() && m_streams[j]->DropFixture(fixture))
            dropped = true;
    if (dropped)
        Rewatch();
}

void CPrxProgrammer::StreamFixtureChanged(CPrxProgrammerStream* stream, const CPrxFixtureSub* before,
                                          CPrxFixtureSub* after)
{
    if (before || !after || !stream) {
        Rewatch();
        return;
    }
    // Watching every shown fixture again at each of thousands of streams
    // made reading a full programmer take many seconds of frames, and so
    // did making the index again at every view's look-up in between. A
    // fixture no other stream shows has this stream as its first; one that
    // another shows needs the positions compared, so the index is made again.
    if (!m_byFixtureStale) {
        const auto [entry, added] = m_byFixture.emplace(after, stream);
        if (!added && entry->second != stream)
            m_byFixtureStale = true;
    }
    if (m_watcher.IsObserving(after))
        return;
    m_watcher.Observe(after);
    m_watched.push_back(after);
}

void CPrxProgrammer::Rewatch()
{
    m_byFixtureStale = true;
    std::set<CSubject*> shown;
    for (const auto& stream : m_streams)
        if (CPrxFixtureSub* fixture = stream->GetFixture())
            shown.insert(fixture);
    for (CSubject* subject : m_watched)
        if (!shown.count(subject))
            m_watcher.Unobserve(subject);
    for (CSubject* subject : shown)
        if (!m_watcher.IsObserving(subject))
            m_watcher.Observe(subject);
    m_watched.assign(shown.begin(), shown.end());
}

void CPrxProgrammer::CFixtureWatcher::OnNotify(CSubject* subject, uint32_t notification)
{
    if (notification == NOTIFY_RELEASE)
        m_owner.ForgetFixture(subject);
}

void CPrxProgrammer::ObserveStreams(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveProgrammerStreams(area, set, this);
}

void CPrxProgrammer::ObserveSelectedChanges(CObserver* area, CWatchSet* set, CPrxSelectionFixture* selection)
{
    WatchSetFill::ObserveSelectedChanges(area, set, this, selection);
}
