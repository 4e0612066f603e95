/*
 * Carries batches from the user interface to the engine and keeps the steps that can be undone.
 * Send, SendReads, Undo and Redo first flush the requests held while gathering, then check that
 * there is an engine, then post. Undoable batches given to Send also pass through Record, which
 * adds a step and empties the redo history. Undo and Redo move a step between the two histories,
 * exchanging its lists each time.
 */
#include "proxy/Proxy.h"

#include "engine/CompactMacro.h"
#include "engine/vocabulary/Notification.h"
#include "utils/log/LogMessage.h"

#include <cstdio>
#include <utility>

CProxy::CProxy(CEngine* engine)
    : m_engine(engine)
{
}

CProxy::~CProxy()
{
    char text[64];
    std::snprintf(text, sizeof text, "Proxy received %lu macros", static_cast<unsigned long>(m_received));
    LogMessage("Proxy", text, 1);
    m_redo.clear();
    m_undo.clear();
}

void CProxy::Invalidate()
{
}

void CProxy::Receive(const CMacroBatch&)
{
}

void CProxy::Tick(float)
{
}

bool CProxy::DropWithoutEngine(const char* what, size_t count) const
{
    if (m_engine.load())
        return false;
    char text[96];
    std::snprintf(text, sizeof text, "%s not sent: no engine (%lu macros)", what, static_cast<unsigned long>(count));
    LogMessage("Proxy", text, 1);
    return true;
}

void CProxy::SendRequests(const CMacroBatch& batch)
{
    // An undoable batch is not held even while gathering: it has to go through Send to be
    // recorded.
    if (!m_gathering || batch.IsUndoable()) {
        Send(batch);
        return;
    }
    for (uint32_t index = 0; index < batch.GetCount(); ++index)
        m_gathered.Add(batch.At(index));
}

void CProxy::SendRequest(const CMacro& request)
{
    if (!m_gathering) {
        CMacroBatch batch;
        batch.Add(request);
        Send(std::move(batch));
        return;
    }
    m_gathered.Add(request);
}

void CProxy::BeginGathering()
{
    m_gathering = true;
    // A moving show asks for about as much at every frame: the batch takes
    // it without growing step by step.
    m_gathered.Reserve(m_lastGathered);
}

void CProxy::EndGathering()
{
    m_gathering = false;
    PostGathered();
}

void CProxy::PostGathered()
{
    if (m_gathered.GetCount() == 0)
        return;
    m_lastGathered = m_gathered.GetCount();
    // Taken out before the engine check, so without an engine the held requests are dropped and
    // not kept for a later post.
    CMacroBatch gathered = std::move(m_gathered);
    m_gathered = CMacroBatch();
    if (DropWithoutEngine("Request", gathered.GetCount()))
        return;
    m_engine.load()->Post(std::move(gathered));
}

void CProxy::Send(const CMacroBatch& batch)
{
    PostGathered();
    if (batch.GetCount() == 0 || DropWithoutEngine("Request", batch.GetCount()))
        return;
    Record(batch);
    m_engine.load()->Post(batch);
}

void CProxy::Send(CMacroBatch&& batch)
{
    PostGathered();
    if (batch.GetCount() == 0 || DropWithoutEngine("Request", batch.GetCount()))
        return;
    // Recorded before the move, while the batch still has its contents for the history to copy.
    Record(batch);
    m_engine.load()->Post(std::move(batch));
}

void CProxy::SendReads(const CMacro& first, int index, uint32_t count)
{
    PostGathered();
    if (count == 0 || index < 0 || index >= CMacro::kIndexCount || DropWithoutEngine("Request", count))
        return;
    CCompactMacro compact;
    if (compact.TakeMacro(first)) {
        m_engine.load()->PostRun(compact, index, count);
        return;
    }
    CMacroBatch batch;
    batch.Reserve(count);
    CMacro read = first;
    // Counts from the value in first, not from the previous read: a start of 10 with a count of 3
    // gives 10, 11 and 12.
    for (uint32_t member = 0; member < count; ++member) {
        read.SetIndex(index, first.GetIndex(index) + static_cast<int32_t>(member));
        batch.Add(read);
    }
    m_engine.load()->Post(std::move(batch));
}

void CProxy::Record(const CMacroBatch& batch)
{
    if (!batch.IsUndoable())
        return;
    m_undo.push_front(batch);
    // With 16 steps held, a seventeenth pushes out the oldest.
    while (m_undo.size() > kHistoryLimit)
        m_undo.pop_back();
    m_redo.clear();
    Notify(NOTIFY_UNKNOWN);
}

void CProxy::Undo()
{
    PostGathered();
    if (m_undo.empty() || DropWithoutEngine("Undo", m_undo.front().GetCount()))
        return;
    CMacroBatch step = m_undo.front();
    step.SwapLists();
    m_undo.pop_front();
    m_redo.push_front(step);
    // Posted directly and not through Send, where Record could take the swapped step for a new one
    // and empty the redo history.
    m_engine.load()->Post(step);
    Notify(NOTIFY_UNKNOWN);
}

void CProxy::Redo()
{
    PostGathered();
    if (m_redo.empty() || DropWithoutEngine("Redo", m_redo.front().GetCount()))
        return;
    CMacroBatch step = m_redo.front();
    // Undo stored the step swapped, so a second swap puts its forward macros back in front.
    step.SwapLists();
    m_redo.pop_front();
    m_undo.push_front(step);
    m_engine.load()->Post(step);
    Notify(NOTIFY_UNKNOWN);
}

void CProxy::ClearHistory()
{
    m_redo.clear();
    m_undo.clear();
    Notify(NOTIFY_UNKNOWN);
}
