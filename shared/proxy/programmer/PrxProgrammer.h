#pragma once
#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxProgrammerStream;
class CPrxSelectionFixture;
class CProxy;
class CWatchSet;

// The user interface's mirror of the engine's programmer: one stream proxy
// per engine stream, position for position, refreshed as a whole on every
// count. A count takes surplus stream proxies from the front, so the ones
// kept take over the data of the engine's streams at their new positions.
// Nothing is compared by digest.
//
// A fixture proxy that a stream shows and that reports its release is let
// go at once (the stream notifies NOTIFY_FIXTURE), so no stream ever points
// at a proxy that is gone.
//
// Observers hear NOTIFY_LIST when the number of streams changed.
//
// User-interface thread only.
class CPrxProgrammer : public CSubject
{
public:
    CPrxProgrammer(CProxy* hub, CPrxFixtureManager* fixtures);
    // Deletes the stream proxies, the last first.
    ~CPrxProgrammer() override;

    // Macros of object types Programmer, ProgrammerStream and ProgrammerChange.
    void OnMacro(const CMacro& macro);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_streams.size()); }
    CPrxProgrammerStream* GetStream(uint32_t position) const;
    int32_t IndexOf(const CPrxProgrammerStream* stream) const;
    // The first stream showing the fixture or sub-fixture proxy.
    CPrxProgrammerStream* FindStream(const CPrxFixtureSub* fixture) const;
    // Watch sets: every stream; every change of the streams of the selected
    // fixtures (selected fixtures without a stream skipped).
    void ObserveStreams(CObserver* area, CWatchSet* set);
    void ObserveSelectedChanges(CObserver* area, CWatchSet* set, CPrxSelectionFixture* selection);

    // Commands to the engine, never undo steps.
    void KnockoutAttribute(uint32_t attribute);
    void Flip();

    // Every stream showing the proxy lets go of it, the last first.
    void ForgetFixture(const CSubject* fixture);

    // Through the hub; an empty batch is not sent.
    void SendBatch(const CMacroBatch& batch);
    // A stream found another fixture proxy: watch exactly the ones shown.
    void Rewatch();
    // The stream's fixture proxy went from `before` to `after`. A stream that
    // finds its first one (as each does while the programmer's streams are
    // read) only adds a watch and, when no other stream shows that fixture,
    // its entry in FindStream's index; any other change watches anew (Rewatch).
    void StreamFixtureChanged(CPrxProgrammerStream* stream, const CPrxFixtureSub* before, CPrxFixtureSub* after);

private:
    class CFixtureWatcher : public CObserver
    {
    public:
        explicit CFixtureWatcher(CPrxProgrammer& owner) : m_owner(owner) {}
        void OnNotify(CSubject* subject, uint32_t notification) override;
        // Only the release of a fixture matters here.
        bool ReadsValues() const override { return false; }

    private:
        CPrxProgrammer& m_owner;
    };

    void Resize(uint32_t count, CMacroBatch& requests);

    std::vector<std::unique_ptr<CPrxProgrammerStream>> m_streams;
    // A count was asked for and not answered yet: its answer refreshes
    // every stream.
    bool m_countAsked = false;
    // FindStream's index: each fixture's first stream, made again after
    // streams went or a stream's fixture changed (Resize, Rewatch); a stream
    // that finds its first fixture is added to it.
    mutable std::unordered_map<const CPrxFixtureSub*, CPrxProgrammerStream*> m_byFixture;
    mutable bool m_byFixtureStale = true;
    CProxy* m_hub;
    CPrxFixtureManager* m_fixtures;
    CFixtureWatcher m_watcher;
    std::vector<CSubject*> m_watched;
};
