#pragma once
#include "engine/EnginePart.h"
#include "engine/cues/CueActionOwner.h"
#include "engine/cues/CueStream.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "utils/cues/BaseCue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAction;
class CCuelist;
class CCueTarget;
class CEngine;
class COptions;
class CProgrammer;
class CUnknownFeatures;
class TiXmlElement;

// One step of a cuelist: a stream of changes for every target of the
// cuelist (stream i feeds target i), an action that runs when the cue
// starts, and the times that decide when its changes fade. The cuelist
// starts it, ticks it while it runs and reads its run phase.
//
// Engine thread only.
class CCue : public CEnginePart, public CBaseCue, public CCueLink
{
public:
    // The engine may be null: then there are no options, programmer,
    // palettes or cue selection to reach.
    CCue(CCuelist* cuelist, uint32_t streamCount, int32_t objectType, CEngine* engine);
    ~CCue() override;

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    // In a chase the step and the cuelist's attack decide these.
    CTime GetDelay() const override;
    CTime GetFadeIn() const override;
    CTime GetFadeOut() const override;

    // What the programmer reads to load the cue.
    uint32_t GetCount() const override { return GetStreamCount(); }
    uint32_t GetChangeCount(uint32_t stream) const override;
    const CAttributeChange* GetChange(uint32_t stream, uint32_t position) const override;
    CFixtureSub* GetTargetFixture(uint32_t stream) const override;

    CCuelist* GetCuelist() const { return m_cuelist; }
    CEngine* GetEngine() const { return m_engine; }
    // Made when first asked for: most cues of a big show never have tasks.
    CAction* GetAction() const;
    CTime GetPosition() const { return m_position; }
    double GetRemaining() const { return m_remaining; }
    int32_t GetIndex() const;
    // The cuelist's place and this cue's, as notifications carry them; the
    // release cue has none (-1).
    int32_t GetCuelistIndex() const;

    // Streams.
    CCueStream* AddStream(bool silent);
    void RemoveStream(CCueStream* stream);
    void RemoveStreamAt(uint32_t position);
    CCueStream* GetStream(uint32_t position) const;
    uint32_t GetStreamCount() const { return static_cast<uint32_t>(m_streams.size()); }
    int32_t IndexOfStream(const CCueStream* stream) const;
    void ClearStreams(bool silent);
    void RebuildAttributes();
    uint32_t GetAttribute(uint32_t position) const;
    uint32_t GetAttributeCount() const { return static_cast<uint32_t>(GetAttributes().size()); }
    const std::vector<uint32_t>& GetAttributes() const;
    CCueChange* FindChange(uint32_t feature) const;
    bool HasChange(int32_t stream, uint32_t feature) const;
    const std::vector<CCueStream*>& GetActiveStreams() const { return m_activeStreams; }

    // Setters: each does nothing for the value held.
    void SetLabel(const std::string& label);
    void SetNumber(const CCueNumber& number);
    void SetLink(const CCueNumber& link);
    void SetCondition(uint32_t condition);
    void SetWait(const CTime& time);
    void SetDelay(const CTime& time, bool silent);
    void SetFadeIn(const CTime& time, bool silent);
    void SetFadeOut(const CTime& time, bool silent);
    void SetPosition(const CTime& time);

    bool IsModified() const;
    void SetModified(bool modified);

    // The run.
    void Reset();
    void Tick(double elapsed);
    void SetPhase(uint32_t phase);
    CTime GetDuration() const;
    void ClampRemaining();
    void CaptureStartValues();
    void CancelAttribute(const CCueTarget* target, uint32_t feature);
    void ApplyOwnValues();

    // Recording.
    void RecordProgrammer();
    void RemoveProgrammerAttributes();

    // Cue numbers of the file that are no cue numbers, counted over a cuelist's cues.
    struct SRefusedNumbers
    {
        std::size_t count = 0;
        std::string first;
    };
    // A "number" or "link" that is no cue number is refused and the value
    // stays: counted into `refused` when given, else logged at once.
    void ReadXml(const TiXmlElement* element, CUnknownFeatures* unknown = nullptr,
                 SRefusedNumbers* refused = nullptr);
    void WriteXml(TiXmlElement* element) const;
    void ResolveActionReferences();

    void SendNotification(uint32_t number);
    // A change report of the cue: the command with its new value.
    void Report(int32_t command, const CArgument& value);

private:
    // The cuelist keeps the cue's place in its list here as it adds, removes
    // and sorts its cues, so that finding it costs no search.
    friend class CCuelist;

    void HandleCueMacro(const CMacro& macro);
    CCueTarget* TargetAt(uint32_t position) const;
    CTime EffectiveChaseTime(bool delay) const;
    void SetOwnTime(CTime& field, const CTime& time, bool silent, uint32_t notification, int which);
    void SendRunningPosition();

    CEngine* m_engine;
    CCuelist* m_cuelist;
    COptions* m_options = nullptr;
    // The action addresses its reports through the cue; the owner outlives it.
    CCueActionOwner m_actionOwner{*this};
    // None until asked for, run or read (see GetAction).
    mutable std::unique_ptr<CAction> m_action;
    CTime m_position;
    std::vector<std::unique_ptr<CCueStream>> m_streams;
    std::vector<CCueStream*> m_activeStreams;
    mutable std::vector<uint32_t> m_attributes;
    mutable bool m_attributesValid = true;
    bool m_modified = true;
    bool m_actionDone = false;
    double m_remaining = 0.0;
    // The engine's mark of the last position notice queued while running.
    std::uint64_t m_positionMark = 0;
    // The place in the cuelist's list; -1 outside it (the release cue, a
    // removed cue).
    int32_t m_place = -1;
};
