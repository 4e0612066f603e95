#pragma once
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "proxy/Subject.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

// The base of the proxy hub: the one way by which the user-interface side
// sends batches to the engine, with the undo and redo histories. Every
// batch that carries reversing macros becomes one undo step; undo sends the
// newest step with its two lists exchanged, redo sends it back the right way
// round. Observers of the hub hear NOTIFY_UNKNOWN whenever what can be
// undone or redone changes.
//
// User-interface thread only. The engine is reached only through Post,
// which copies the batch into the engine's queue under the engine's lock.
class CProxy : public CSubject, public CBatchReceiver
{
public:
    // The undo and redo histories together never hold more steps than this.
    static constexpr size_t kHistoryLimit = 16;

    // The engine may be null; then nothing is ever sent or recorded.
    explicit CProxy(CEngine* engine);
    // Logs how many batches the hub received.
    ~CProxy() override;

    // The hub's digest is never compared with anything.
    void Invalidate() override;

    // A batch the engine sent; the levels that route macros override it.
    void Receive(const CMacroBatch& batch) override;
    // Once per frame with the frame period in seconds.
    virtual void Tick(float seconds);

    // Posts the batch to the engine; a batch with undo macros is recorded as
    // the newest undo step and empties the redo history. A batch without
    // forward macros is dropped.
    void Send(const CMacroBatch& batch);
    // The same, handing the batch itself to the engine.
    void Send(CMacroBatch&& batch);
    // Posts `count` reads: the macro with index `index` (0 to 6) counting
    // up from its own, one after the other as if each were sent alone. A
    // macro that fits a compact record goes as one record for them all, so
    // a mirror asks for thousands of new items without building a macro for
    // each; any other goes as a batch of them.
    void SendReads(const CMacro& first, int index, uint32_t count);
    // Posts requests a mirror makes in answer to what the engine told it
    // (reads, and whether the engine is to report moving values). Between
    // BeginGathering and EndGathering they are held and posted together as
    // one batch when the gathering ends (earlier, before anything else is
    // sent, so that the engine hears everything in the order it was sent);
    // otherwise at once, as Send posts them.
    void SendRequests(const CMacroBatch& batch);
    // One such request.
    void SendRequest(const CMacro& request);
    // The frame takes in what the engine sent: a thousand notices ask for
    // their values in one batch, not in a thousand.
    void BeginGathering();
    void EndGathering();
    bool IsGathering() const { return m_gathering; }
    // Posts the newest undo step reversed and moves it to the redo history.
    void Undo();
    // Posts the newest redo step forward again and moves it back.
    void Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Empties both histories, so that nothing of an old show can be undone
    // into a new one.
    void ClearHistory();

    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    uint64_t GetReceivedCount() const { return m_received; }
    CEngine* GetEngine() const { return m_engine.load(); }
    // The engine is going: from now on nothing is sent (each send that is
    // dropped is logged).
    void ForgetEngine() { m_engine.store(nullptr); }

protected:
    // Counts one batch handed to Receive.
    void CountReceived() { ++m_received; }

private:
    // Whether there is still a request to drop for want of an engine.
    bool DropWithoutEngine(const char* what, size_t count) const;
    // A batch with undo macros becomes the newest undo step and empties the
    // redo history.
    void Record(const CMacroBatch& batch);
    // Posts the requests held while gathering.
    void PostGathered();

    std::atomic<CEngine*> m_engine;
    uint64_t m_received = 0;
    // Newest first: steps are added and taken at the front, the oldest is
    // dropped at the back.
    std::deque<CMacroBatch> m_undo;
    // Newest first; each kept with its lists exchanged, as it was last sent.
    std::deque<CMacroBatch> m_redo;
    bool m_gathering = false;
    // The requests held while gathering, in the order they were sent.
    CMacroBatch m_gathered;
    uint32_t m_lastGathered = 0;
};
