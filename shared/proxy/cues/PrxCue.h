#pragma once
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"
#include "proxy/actions/PrxActionCueOwner.h"
#include "proxy/cues/PrxCueChangeRecord.h"
#include "utils/argument/Argument.h"
#include "utils/cues/BaseCue.h"
#include "utils/cues/CueNumber.h"
#include "utils/time/Time.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArgument;
class CMacro;
class CMacroBatch;
class CObserver;
class CPrxAction;
class CPrxCueStream;
class CPrxCuelist;
class CStreamPreview;
class CWatchSet;

// The mirror of one cue: its record, one stream proxy per engine stream
// (stream k belongs to the cuelist's target k), the features its streams
// use, its run position and the mirror of its action. Its digest is the
// engine cue's: position, wait, delay, fade-in, fade-out, condition, label
// and the streams' digests, so that a changed cue is found by comparing.
//
// Where the cue manager mirrors streams on demand, the stream and change
// proxies exist only while something holds them (HoldStreams and
// LetGoStreams in pairs, through a CPrxCueStreamHold): a window that shows
// the cue's streams or changes. Otherwise the cue keeps each change as a
// record in its stream's list, which takes the engine's answers and
// notifications as the proxies would, so that the digests, the features,
// copies and the undo of edits stay whole and current; holding builds the
// proxies from the records at once, letting go turns them back.
//
// Every edit is one batch through the cuelist proxy. The cache changes only
// when the engine answers. User-interface thread only.
class CPrxCue : public CSubject, public CBaseCue, public CLabelledObject, public CPrxActionCueOwner
{
public:
    explicit CPrxCue(CPrxCuelist* cuelist);
    // Deletes the stream proxies (the last first) and the action proxy.
    ~CPrxCue() override;

    // Object type Cue is handled here, CueStream and CueChange go to the
    // stream at index 2, CueAction and CueActionTask to the action.
    void OnMacro(const CMacro& macro);

    void Invalidate() override;
    CDigest ComputeDigest() override;

    // The stream proxies: none while the streams are not held.
    uint32_t GetCount() const { return static_cast<uint32_t>(m_streams.size()); }
    uint32_t GetCountStream() const { return GetCount(); }
    // Null out of range and while the streams are not held.
    CPrxCueStream* GetStream(uint32_t position) const;
    // The engine's count of streams, held or not.
    uint32_t CountStreams() const;
    // The cue, its streams and its changes, held or not: what freeing it
    // takes apart.
    size_t CountParts() const;
    // A copy of the stream at the position with its changes, held or not.
    CStreamPreview PreviewOfStream(uint32_t position) const;
    // The digest of the stream at the position, held or not; the digest of
    // nothing out of range.
    CDigest StreamDigest(uint32_t position);

    // Whether the stream and change proxies exist: always, unless the
    // manager mirrors them on demand.
    bool HoldsStreams() const { return !m_onDemand || m_holds > 0; }
    void HoldStreams();
    void LetGoStreams();
    int32_t IndexOfStream(const CPrxCueStream* stream) const;
    CPrxCuelist* GetCuelist() const { return m_cuelist; }
    // The position in the cuelist; -1 without cuelist.
    int32_t GetIndex() const;
    // Made when first asked for or told of: a show's many cues come to the
    // mirror without one each in the frame that finds them.
    CPrxAction* GetAction() const;
    CTime GetPosition() const { return m_position; }
    std::string GetLabel() const override { return m_label; }

    uint32_t GetCountFeature() const { return static_cast<uint32_t>(m_features.size()); }
    int32_t GetFeature(uint32_t position) const;
    std::vector<int32_t> GetFeatures() const { return m_features; }
    const std::vector<int32_t>& FeatureList() const { return m_features; }
    // Every feature of every stream, each once; then the cuelist rebuilds
    // and the observers hear 500.
    void RebuildFeatures();

    // Watch sets: every stream; every change of every stream.
    void ObserveStreams(CObserver* area, CWatchSet* set);
    void ObserveChanges(CObserver* area, CWatchSet* set);

    // The observers of its streams and of their changes, each entry once.
    size_t GetPartWatcherCount() const { return m_partWatchers; }
    // A stream's or a change's observers came (positive) or went (negative).
    void CountPartWatchers(std::ptrdiff_t delta);
    // Tells the observers of its streams and changes (the last stream
    // first), then those of its action (which goes), then its own, of the
    // release and lets them go, as its destruction would: a dropped cue is
    // then freed later without anyone watching it. Streams nobody watches
    // are passed over; the count is read again at each stream, so that a
    // watcher turning during the walk to a part not yet passed is told as
    // well, once.
    void ReleaseWatchers();
    // The cue leaves its cuelist's list for good: it no longer reaches the
    // cuelist, which may go before it.
    void LeaveCuelist() { m_cuelist = nullptr; }

    // The edits.
    void SetLabel(const std::string& label) override;
    void SetCondition(uint32_t condition);
    // How long a Follow or Wait cue waits before it starts. Sent only when it
    // differs from the cached wait, like the delay.
    void SetWait(const CTime& time);
    void SetDelay(const CTime& time);
    void SetFadeIn(const CTime& time);
    void SetFadeOut(const CTime& time);
    void SetLink(const CCueNumber& link);
    void AddAttribute(uint32_t feature);
    // One edit of a stream's change of a feature: its value, or (by palette)
    // the palette it refers to; a stream without such a change gets one.
    struct SChangeEdit
    {
        CPrxCueStream* stream = nullptr;
        CArgument value;
        int32_t palette = -1;
        bool byPalette = false;
    };
    // Appends the edits of the feature's changes to the batch, with the undo
    // that gives every stream back the change it holds now: a new change is
    // taken away with the feature, and the streams that held one get it back.
    void AppendChangeEdits(uint32_t feature, const std::vector<SChangeEdit>& edits, CMacroBatch& batch) const;
    // The undo gives every stream that held the feature its change back
    // with its value (or palette).
    void RemoveAttribute(uint32_t feature);

    // Appends to the undo list what rebuilds the cue after an add at its
    // position: its fields, number and link, its changes with their values
    // and palettes, and its action.
    void WriteRestore(CMacroBatch& batch) const;
    // Appends to the undo list what gives the stream at the position, once
    // it stands empty at the new position, its changes again with their
    // values and palettes (through the target's label).
    void WriteStreamRestore(CMacroBatch& batch, uint32_t position, int32_t newPosition) const;

    // The action's owner: the address and the way out.
    int32_t GetCuelistIndex() const override;
    int32_t GetCueIndex() const override { return GetIndex(); }
    // Through the cuelist; nothing without one or for an empty batch.
    void Send(const CMacroBatch& batch) override;
    // The batch itself, without a copy.
    void Send(CMacroBatch&& batch);
    // Reads of `count` items, index `index` counting up (CProxy::SendReads).
    void SendReads(const CMacro& first, int index, uint32_t count);
    // Reads a mirror asks for on hearing of a change, paced with the other
    // reads (CPrxCueManager::SendRequests).
    void SendRequests(CMacroBatch&& requests);

private:
    using Records = std::vector<CPrxCueChangeRecord>;

    void HandleMacro(const CMacro& macro);
    // A stream's or change's macro while the streams are not held.
    void HandleRecordMacro(const CMacro& macro);
    // The address of the stream at the position.
    CMacro StreamMacro(int32_t command, uint32_t position) const;
    // The label of the cuelist's target at the position; "unknown" without
    // one.
    std::string TargetLabel(uint32_t position) const;
    // Calls `visit(attribute, value, palette)` for each change of the
    // stream at the position, in order, from the proxies or the records.
    template <typename F>
    void ForEachChange(uint32_t position, F&& visit) const;
    void Resize(uint32_t count, CMacroBatch& requests);
    CMacro MakeMacro(int32_t command) const;
    template <typename T>
    void Store(T& field, const T& value, uint32_t notification);
    void SendEdit(int32_t command, const CArgument& value, const CArgument& present);
    // Appends to the undo list each stream's change of the feature as it
    // stands, appended again with its value and palette.
    void AppendHeldChanges(uint32_t feature, CMacroBatch& batch) const;

    std::vector<std::unique_ptr<CPrxCueStream>> m_streams;
    std::vector<int32_t> m_features;
    CPrxCuelist* m_cuelist;
    mutable std::unique_ptr<CPrxAction> m_action;
    CTime m_position;
    size_t m_partWatchers = 0;
    // The changes of each stream while the streams are not held.
    std::vector<Records> m_records;
    uint32_t m_holds = 0;
    bool m_onDemand = false;
};
