/*
 * Limits how many answers are outstanding by sending reads in portions, each followed by a
 * numbered mark. While pacing is on, reads wait in a stack of queues, and a new portion leaves
 * only while fewer marks than the settings allow are unanswered. An answered mark, or one waited
 * for too long, frees a place and sends the next portion. With pacing off, reads go straight to
 * the hub.
 */
#include "proxy/ReadPacer.h"

#include "proxy/Proxy.h"

#include <algorithm>
#include <utility>

CReadPacer::CReadPacer(CProxy* hub, SSettings settings, MarkMaker makeMark, Weigher weigh)
    : m_hub(hub)
    , m_settings(settings)
    , m_makeMark(std::move(makeMark))
    , m_weigh(std::move(weigh))
{
}

void CReadPacer::SendReads(const CMacro& first, int index, uint32_t count)
{
    if (!m_hub || count == 0)
        return;
    if (!m_paced) {
        m_hub->SendReads(first, index, count);
        return;
    }
    // A run may be split later by advancing this index of its first macro, so an index the macro
    // does not have is refused here.
    if (index < 0 || index >= CMacro::kIndexCount)
        return;
    SWaitingRead read;
    read.first = first;
    read.index = index;
    read.count = count;
    Wait(std::move(read));
}

void CReadPacer::SendRequests(CMacroBatch&& requests)
{
    if (!m_hub || requests.GetCount() == 0)
        return;
    if (!m_paced) {
        m_hub->Send(std::move(requests));
        return;
    }
    // The count stays zero, which is how a waiting batch is told from a run; both senders refuse
    // empty input to keep that clear.
    SWaitingRead read;
    read.batch = std::move(requests);
    Wait(std::move(read));
}

void CReadPacer::SetPaced(bool paced)
{
    if (paced == m_paced)
        return;
    if (paced) {
        m_paced = true;
        return;
    }
    // Whatever waits goes now, in the order it would have gone.
    std::vector<std::deque<SWaitingRead>> waiting;
    // The state is emptied and pacing switched off before the resend, so the calls below go
    // straight to the hub instead of queueing again. Answers to the forgotten marks find no match.
    waiting.swap(m_waiting);
    m_waitingReads = 0;
    m_marks.clear();
    m_markAwaited = 0.0f;
    m_paced = false;
    for (auto layer = waiting.rbegin(); layer != waiting.rend(); ++layer)
        for (SWaitingRead& read : *layer) {
            if (read.count > 0)
                SendReads(read.first, read.index, read.count);
            else
                SendRequests(std::move(read.batch));
        }
}

void CReadPacer::Wait(SWaitingRead&& read)
{
    // Counts single reads, not queue entries: a run adds its length, a batch its macros.
    // SendPortions subtracts in the same units.
    m_waitingReads += read.count > 0 ? read.count : read.batch.GetCount();
    if (m_waiting.empty())
        m_waiting.emplace_back();
    m_waiting.back().push_back(std::move(read));
    SendPortions();
}

void CReadPacer::SendPortions()
{
    while (m_marks.size() < m_settings.portionsInFlight && m_waitingReads > 0) {
        if (!m_hub || !m_hub->GetEngine()) {
            // Nothing can be sent any more, nor answered.
            m_waiting.clear();
            m_waitingReads = 0;
            m_marks.clear();
            return;
        }
        // A portion: reads from the front of the top layer on, a run split
        // where the portion is full; consecutive batches go as one. A read
        // goes whole even where it alone overfills the portion.
        uint32_t room = m_settings.answersAPortion;
        CMacroBatch gathered;
        const auto sendGathered = [&] {
            if (gathered.GetCount() > 0)
                m_hub->Send(std::move(gathered));
            gathered = CMacroBatch();
        };
        while (room > 0 && !m_waiting.empty()) {
            std::deque<SWaitingRead>& layer = m_waiting.back();
            if (layer.empty()) {
                m_waiting.pop_back();
                continue;
            }
            SWaitingRead& read = layer.front();
            if (read.count > 0) {
                // At least 1, so that a weight of zero cannot divide by zero.
                const uint32_t weight = std::max<uint32_t>(1, m_weigh(read.first));
                // With room 10, weight 3 and 8 reads left, 3 are taken; the first index moves on
                // by 3, room drops to 1, and the other 5 stay at the front for a later portion.
                const uint32_t taken = std::min(read.count, std::max<uint32_t>(1, room / weight));
                // Batches gathered so far were queued ahead of this run, so they leave first.
                sendGathered();
                m_hub->SendReads(read.first, read.index, taken);
                read.first.SetIndex(read.index, read.first.GetIndex(read.index) + static_cast<int32_t>(taken));
                read.count -= taken;
                room -= std::min(room, taken * weight);
                m_waitingReads -= taken;
                if (read.count > 0)
                    break;
            } else {
                const uint32_t size = read.batch.GetCount();
                for (uint32_t i = 0; i < size; ++i) {
                    gathered.Add(read.batch.At(i));
                    // The subtraction stops at zero, as an unsigned room would otherwise wrap to a
                    // huge value when a batch overfills the portion.
                    room -= std::min(room, m_weigh(read.batch.At(i)));
                }
                m_waitingReads -= size;
            }
            layer.pop_front();
        }
        sendGathered();
        CMacroBatch batch;
        batch.Add(m_makeMark(m_nextMark));
        m_hub->Send(std::move(batch));
        m_marks.push_back(m_nextMark);
        // Numbering skips 0 when it wraps, and SetPaced does not restart it, so late answers do
        // not match newer marks.
        m_nextMark = m_nextMark == UINT32_MAX ? 1 : m_nextMark + 1;
        m_markAwaited = 0.0f;
        // What the answers of this portion ask for goes ahead of what waits.
        while (!m_waiting.empty() && m_waiting.back().empty())
            m_waiting.pop_back();
        if (!m_waiting.empty())
            m_waiting.emplace_back();
    }
}

void CReadPacer::OnMark(uint32_t mark)
{
    // Only the oldest mark counts; an answer to one already given up is ignored.
    if (m_marks.empty() || m_marks.front() != mark)
        return;
    m_marks.pop_front();
    m_markAwaited = 0.0f;
    SendPortions();
}

void CReadPacer::Tick(float seconds)
{
    if (m_marks.empty())
        return;
    m_markAwaited += seconds;
    if (m_markAwaited < m_settings.markPatienceSeconds)
        return;
    // Gives up one mark, so a lost answer cannot stall the queue; the next mark gets the full
    // patience again.
    m_marks.pop_front();
    m_markAwaited = 0.0f;
    SendPortions();
}
