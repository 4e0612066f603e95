#pragma once
#include "proxy/Subject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArgument;
class CMacro;
class CMacroBatch;
class CObserver;
class CPrxCue;
class CPrxCueChange;
class CPrxCueChangeRecord;
class CPrxPalette;

// The mirror of one stream of a cue (the changes of the cue for one target
// of the cuelist): one change proxy per engine change, position for
// position, and the features of its changes. Its digest is the engine
// stream's: the digests of its changes in order. It re-reads its changes
// only when the engine's digest differs from its own.
//
// User-interface thread only.
class CPrxCueStream : public CSubject
{
public:
    explicit CPrxCueStream(CPrxCue* cue);
    // Deletes the change proxies, the last first, then tells its own
    // observers of the release itself, so that the cue's count follows.
    ~CPrxCueStream() override;

    // Each observer that comes or goes is counted in the watchers, and in
    // the cue's watchers of its parts.
    void Attach(CObserver* observer) override;
    void Detach(CObserver* observer) override;
    // The observers of the stream and of its changes, each entry once.
    size_t GetWatcherCount() const { return m_watchers; }
    // A change's observers came (positive) or went (negative).
    void CountWatchers(std::ptrdiff_t delta);
    // Tells the observers of its changes, the last first, then its own, of
    // the release and lets them go. The count is read again before each
    // change, so that a watcher turning to a change not yet passed during
    // the walk is told as well; a stream nobody watches is passed over.
    void ReleaseWatchers();

    // A big show's mirror holds hundreds of thousands of streams: they come
    // from slabs, so that dropping the mirror gives the heap back a few
    // hundred blocks instead.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // Object type CueStream is handled here, CueChange goes to the change
    // at index 3.
    void OnMacro(const CMacro& macro);

    // Builds one change proxy per record, in order, and its features,
    // without telling anyone: the stream of a cue whose streams are held
    // again. Only for a stream without changes.
    void Fill(std::vector<CPrxCueChangeRecord>&& records);
    // What its cue keeps of each change, in order.
    std::vector<CPrxCueChangeRecord> ToRecords() const;

    // Marks the digest stale and, when it was fresh, the cue's as well.
    void Invalidate() override;
    CDigest ComputeDigest() override;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_changes.size()); }
    // Null out of range.
    CPrxCueChange* GetChange(uint32_t position) const;
    int32_t IndexOfChange(const CPrxCueChange* change) const;
    // The first change of the attribute; null when none.
    CPrxCueChange* FindChange(int32_t attribute) const;
    CPrxCue* GetCue() const { return m_cue; }
    // The position in the cue; -1 without cue.
    int32_t GetIndex() const;
    // The label of the cuelist's target at the stream's position; "unknown"
    // without cue, cuelist or target there.
    std::string GetLabel() const;

    uint32_t GetCountFeature() const { return static_cast<uint32_t>(m_features.size()); }
    int32_t GetFeature(uint32_t position) const;
    const std::vector<int32_t>& FeatureList() const { return m_features; }
    // The attributes of the changes, each once and never 60; then the cue
    // rebuilds and the observers hear 500.
    void RebuildFeatures();

    // Each of these is one undo step (CPrxCue::AppendChangeEdits).
    // Gives the attribute a value: through its change, or a new change.
    void SetChangeValue(int32_t attribute, const CArgument& value);
    // Lets the palette supply the attribute's value: through its change, or
    // a new change that refers to the palette from the start.
    void SetChangePalette(int32_t attribute, const CPrxPalette* palette);
    // A change line's attribute, value and palette index (-1 for none): the
    // palette where the line has one, else the value; a new change takes
    // both.
    void SetChangeLine(int32_t attribute, const CArgument& value, int32_t paletteIndex);
    // Appends a change for an attribute the stream has none of, with the
    // value and, unless -1, the palette index; no undo.
    void AppendAddChange(int32_t attribute, const CArgument& value, int32_t paletteIndex, CMacroBatch& batch) const;

    // The address of the stream: object type CueStream with the cuelist's,
    // the cue's and its own position.
    CMacro MakeMacro(int32_t command) const;
    // Through the cue; nothing without one or for an empty batch.
    void Send(const CMacroBatch& batch);
    void Send(CMacroBatch&& batch);
    // Reads of `count` items, index `index` counting up (CProxy::SendReads).
    void SendReads(const CMacro& first, int index, uint32_t count);
    // Reads a mirror asks for on hearing of a change, paced with the other
    // reads (CPrxCueManager::SendRequests).
    void SendRequests(CMacroBatch&& requests);

private:
    void HandleMacro(const CMacro& macro);
    // Tells the stream's own observers of the release and lets them go.
    void ReleaseOwnObservers();
    void Resize(uint32_t count, CMacroBatch& requests);
    // One edit of the attribute's change as a step of its own.
    void EditChange(int32_t attribute, const CArgument& value, int32_t paletteIndex, bool byPalette);

    CPrxCue* m_cue;
    std::vector<std::unique_ptr<CPrxCueChange>> m_changes;
    std::vector<int32_t> m_features;
    size_t m_watchers = 0;
};
