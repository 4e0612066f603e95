#pragma once
#include "engine/personality/PersModeList.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersParent.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxyPersonality;
class CPrxPersChange;
class CPrxPersManufacturer;
class CPrxPersWheel;
class CWatchSet;

// The user interface's mirror of one personality model: label, alias,
// class, pan and tilt ranges, matrix mapping and width, modified flag, and
// mirrors of its modes, own sub-fixtures, own wheels and change log. It
// keeps itself current by asking the engine's model whatever a notification
// names, or everything when the engine's digest differs from its own; after
// a reply changed it, it polls the engine's digest about once a second until
// the two agree (the accumulator is shared by all model mirrors). It also
// answers the derived questions of the windows: class, matrix shape and
// channel counts.
//
// Under a manager mirror that has modes on demand (the desk's), mode
// mirrors are made only while something asks for them: a window that
// lists the modes holds them (HoldModes and LetGoModes in pairs, through a
// CPrxPersModeHold), and a look-up of a mode by name (FindMode, as a
// fixture's personality does) keeps them from then on. Otherwise the model
// keeps one summary of all its modes (CPersModeList::SSummary: their one
// digest, least and most channels, class features, and the model's digest
// beside its folded one), asked of the engine in one macro, so that its
// class and channel counts are the same either way, and so is its digest
// while its own folded digest agrees with the engine's.
// User-interface thread only.
class CPrxPersModel : public CPrxPersMode
{
public:
    // The fixture class of a model without a stored one.
    static constexpr uint32_t kNoClass = 18;
    // The notification of a confirmed mirror: the engine's digest agreed.
    static constexpr uint32_t kNotifyConfirmed = 69;

    // Either may be null: without a manufacturer nothing is sent.
    CPrxPersModel(CProxyPersonality* hub, CPrxPersManufacturer* manufacturer);
    // Deletes the mode and change-log mirrors, then (through the bases) the
    // own sub-fixture and wheel mirrors; the observers then hear
    // NOTIFY_RELEASE.
    ~CPrxPersModel() override;

    const std::string& GetAlias() const { return m_alias; }
    CPrxPersManufacturer* GetManufacturer() const { return m_manufacturer; }
    // The position in the manufacturer mirror, -1 without one.
    int GetIndex() const override;
    // The stored class as mirrored (18 when none is set).
    uint32_t GetStoredClass() const { return m_class; }
    // The stored class; without one (18), the class derived from the mirror.
    uint32_t GetClass();
    // The class the engine's model derives from its wheels, sub-fixtures,
    // modes and ranges, worked out on the mirror.
    uint32_t DetectClass() const;
    float GetAnglePan() const { return m_anglePan; }
    float GetAngleTilt() const { return m_angleTilt; }
    bool GetModified() const { return m_modified; }
    bool IsConfirmationPending() const { return m_confirmationPending; }

    // Null while the modes are not held.
    CPrxPersMode* GetMode(int index) const;
    // The engine's count of modes, held or not.
    uint32_t GetCountMode() const
    {
        return HoldsModes() ? static_cast<uint32_t>(m_modes.size()) : m_modeCount;
    }
    // Watch set: every mode of the model; a null model clears the set.
    static void ObserveModes(CObserver* area, CWatchSet* set, CPrxPersModel* model);
    int GetModeIndex(const CPrxPersMode* mode) const override;
    // The first mode whose label equals the text under CompareNoCase. A
    // model whose modes are not held starts to hold them for good and
    // finds none until they arrive (NOTIFY_LIST_MODE). Const as a look-up,
    // though it may start the mirroring.
    CPrxPersMode* FindMode(const std::string& label) const;

    // A window's hold on the mode mirrors: the first hold makes them (they
    // fill from the model's list, NOTIFY_LIST_MODE told), the last let go
    // deletes them, keeping their summary.
    void HoldModes();
    void LetGoModes();
    bool HoldsModes() const { return !m_modesOnDemand || m_modeHolds > 0 || m_modesKept; }
    // A fixture is patched with the model: its modes stay mirrored from now
    // on, as after a look-up by name.
    void KeepModes();
    // The summary kept while the modes are not held; the default one while
    // they are.
    const CPersModeList::SSummary& GetModeSummary() const { return m_summary; }

    using CPrxPersMode::GetCountSub;
    // The own sub-fixtures, plus the mode's when the mode is one of this
    // model's.
    uint32_t GetCountSub(const CPrxPersMode* mode) const;

    // FindWheelByPart and FindWheel search the model's own wheels only;
    // GetMatrixMapping gives the mapping as mirrored.

    // The width when not 0, else the number of own sub-fixtures; at least 1.
    uint32_t GetMatrixWidth() const;
    // 1 when there are fewer sub-fixtures (with the mode's) than the width,
    // else their number divided by the width.
    uint32_t GetMatrixHeight(const CPrxPersMode* mode) const;

    // The channels of the model with that mode: the highest offset used by
    // the model's wheels, its own sub-fixtures and the mode, plus one.
    uint32_t GetCountChannel(CPrxPersMode* mode);
    using CPrxPersSub::GetCountChannel;
    // The least and the greatest of the counts over the modes.
    uint32_t GetMinCountChannel();
    uint32_t GetMaxCountChannel();

    uint32_t GetCountChange() const { return static_cast<uint32_t>(m_changes.size()); }
    // Null for an index outside the list, negative ones included.
    CPrxPersChange* GetChange(int index) const;

    // Index 0 through the manufacturer, index 1 = own position; returns 2
    // (1 without manufacturer, index 1 then unset).
    int FillAddress(CMacro& macro) const override;
    // Through the manufacturer to the hub, without undo.
    void Send(const CMacroBatch& batch) override;

    // A macro the manufacturer mirror routed here, by object type.
    void OnMacro(const CMacro& macro) override;
    // The confirmation poll: while confirmation is pending the seconds go
    // to the accumulator shared by all model mirrors, and the mirror whose
    // addition passes one second adds its poll (192 ccGetLoop) to `polls`.
    // The manufacturer mirror sends the polls of all its models in one
    // batch: n pending models still poll about n times a second between
    // them, but a library of thousands of models waiting for their modes no
    // longer sends a batch for every poll.
    void Tick(float seconds, CMacroBatch& polls);

    // Marks the derived class stale, and the digest once, passing that on
    // to the manufacturer.
    void Invalidate() override;
    // Label, alias, class ("%u"), pan and tilt ranges ("%f"), then the
    // digests of the modes, the own sub-fixtures, the wheels and the
    // change-log entries. Without mode mirrors: the engine's digest from
    // the summary while the folded digest made here agrees with the
    // summary's and the count is the summary's, else the folded digest made
    // here, which no engine's digest equals.
    CDigest ComputeDigest() override;
    // The digest made as the model's, with the given digest in place of the
    // modes' digests.
    CDigest ComputeFoldedDigest(const CDigest& modes);

    static float GetPollAccumulator() { return s_poll; }
    static void ResetPollAccumulator() { s_poll = 0.0f; }

protected:
    // A reply or notification of the model itself (object type 6).
    void OnReply(const CMacro& macro) override;
    void CalculateCountChannel() override;

private:
    // The model's recipe over the mirror: with the mode mirrors' digests,
    // or with the one digest given in their place.
    CDigest MakeDigest(const CDigest* folded);
    // What the change-log mirrors need of their model.
    class CChangeOwner : public CPrxPersParent
    {
    public:
        explicit CChangeOwner(CPrxPersModel& model) : m_model(model) {}
        void Send(const CMacroBatch& batch) override { m_model.Send(batch); }
        void Invalidate() override { m_model.Invalidate(); }

    private:
        CPrxPersModel& m_model;
    };

    // Each brings its list to the count, from the end, and asks every entry
    // for its digest; true when the list changed.
    bool BringModesToCount(uint32_t count, CMacroBatch& batch);
    // The model's answer with the first information of its modes from an
    // index on: each mirror there takes its own; a list that does not read
    // has those mirrors ask for everything one by one instead. True when a
    // mirror changed.
    bool TakeModeList(uint32_t first, const std::string& text, CMacroBatch& batch);
    // Without mode mirrors: takes the count and asks the engine for the
    // summary of the modes; true when the count changed.
    bool BringSummariesToCount(uint32_t count, CMacroBatch& batch);
    void AskForSummaries(CMacroBatch& batch);
    // The engine's summary; true when it differed.
    bool TakeSummary(const std::string& text);
    // The engine's digest of the model beside its folded one, as a poll's
    // answer gives them: without mode mirrors, taken into the summary when
    // the folded digest made here agrees with the engine's. A label or a
    // wheel taken since the summary came is then confirmed without asking
    // for the summary again; a mode that changed is told of by the engine
    // (the summary is then asked again), and until it arrives the folded
    // digests do not agree.
    void TakeDigestBesideFolded(const CDigest& model, const CDigest& folded);
    // Makes the mode mirrors from the count, or deletes them keeping their
    // summary.
    void MakeModeMirrors();
    void DropModeMirrors();
    // Whether any mode has the feature: the mirrors' answer while they are
    // held, else the summary's bit.
    bool AnyModeFeature(uint32_t bit, bool (*mirrored)(const CPrxPersMode*)) const;
    bool BringChangesToCount(uint32_t count, CMacroBatch& batch);
    void DeleteModes();
    void DeleteChanges();
    // The channel offsets of the model's wheels and own sub-fixtures.
    std::set<uint32_t> OwnChannels();

    CPrxPersManufacturer* m_manufacturer;
    CChangeOwner m_changeOwner;
    std::vector<CPrxPersMode*> m_modes;
    // While the modes are not held: the engine's count and summary.
    uint32_t m_modeCount = 0;
    CPersModeList::SSummary m_summary;
    int m_modeHolds = 0;
    bool m_modesKept = false;
    // Read from the manager mirror when made.
    bool m_modesOnDemand = false;
    std::vector<CPrxPersChange*> m_changes;
    std::string m_alias;
    uint32_t m_class = kNoClass;
    uint32_t m_derivedClass = kNoClass;
    bool m_derivedClassStale = true;
    float m_anglePan = 180.0f;
    float m_angleTilt = 90.0f;
    bool m_modified = true;
    bool m_confirmationPending = false;
    // Marks the confirmation pending and has the manufacturer tick the model.
    void SetConfirmationPending();
    uint32_t m_minCountChannel = 0;
    uint32_t m_maxCountChannel = 0;

    static float s_poll;
};
