#pragma once
#include "engine/EnginePart.h"
#include "engine/cues/CueChange.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCue;
class CCuelist;
class CCueTarget;
class CEngine;
class CFixtureSub;
class CUnknownFeatures;
class TiXmlElement;

// The changes one cue makes to one target: one change per feature. The
// stream at position i of a cue belongs to the cuelist's target i and finds
// it by that position.
//
// Engine thread only.
class CCueStream : public CEnginePart
{
public:
    // What a tick answers.
    enum TickAnswer : uint32_t
    {
        Started = 1,
        Running = 2,
        Finished = 3,
    };

    CCueStream(CCue* cue, CEngine* engine, int32_t objectType);
    ~CCueStream() override;

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    CCueChange* GetOrAddChange(uint32_t feature, bool silent);
    CCueChange* FindChange(uint32_t feature) const;
    bool HasChange(uint32_t feature) const { return FindChange(feature) != nullptr; }
    CCueChange* GetChange(uint32_t position) const;
    uint32_t GetChangeCount() const { return static_cast<uint32_t>(m_changes.size()); }
    int32_t IndexOfChange(const CCueChange* change) const;
    void RemoveChange(CCueChange* change);
    void RemoveChangeOfAttribute(uint32_t feature);
    void ClearChanges();
    // Tells the cue that the stream's attributes changed.
    void RebuildAttributes();
    // The stream's attributes in the order of their first change, each once
    // and without the blank attribute: read from the changes, as a stream
    // holds only a few.
    uint32_t GetAttribute(uint32_t position) const;
    uint32_t GetAttributeCount() const;
    std::vector<uint32_t> GetAttributes() const;

    CCue* GetCue() const { return m_cue; }
    CCuelist* GetCuelist() const;
    int32_t GetIndex() const;
    CCueTarget* GetTarget() const;
    CFixtureSub* GetFixture() const;
    CEngine* GetEngine() const { return m_engine; }

    CTime GetDelay() const;
    CTime GetFadeIn() const;
    CTime GetFadeOut() const;
    // The three in whole milliseconds, for the changes that follow them.
    CCueChange::FollowedTimes GetFollowedTimes() const;

    bool IsModified() const;
    void SetModified(bool modified);

    // The run.
    uint32_t Tick(CCueTarget* target, double position);
    // The same with the position already counted in whole milliseconds.
    uint32_t TickAt(CCueTarget* target, std::int64_t elapsed);
    void Rearm();
    void CancelAttribute(uint32_t feature);
    void CaptureStartValues(CCueTarget* target);
    void ApplyOwnValues(CCueTarget* target);
    void AddDefaultChanges();
    const std::vector<CCueChange*>& GetActiveChanges() const;
    uint32_t GetDefaultChangeCount() const { return m_run ? static_cast<uint32_t>(m_run->defaults.size()) : 0; }
    CCueChange* GetDefaultChange(uint32_t position) const;

    // A change naming no attribute of this desk is left out, and counted in
    // `unknown` when given.
    void ReadXml(const TiXmlElement* element, CUnknownFeatures* unknown = nullptr);
    void WriteXml(TiXmlElement* element) const;

    void SendNotification(uint32_t number);

private:
    void ChangesEdited();

    bool m_modified = true;
    CCue* m_cue;
    CEngine* m_engine;
    // What a run needs: made as the stream first runs, as most streams of a
    // big show never do.
    struct SRun
    {
        std::vector<CCueChange*> active;
        std::vector<std::unique_ptr<CCueChange>> defaults;
    };
    SRun& Run();

    std::vector<std::unique_ptr<CCueChange>> m_changes;
    std::unique_ptr<SRun> m_run;
    bool m_runStarted = false;
};
