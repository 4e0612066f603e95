#pragma once
#include "engine/EnginePart.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCuelist;
class CFixtureManager;
class CFixtureSub;
class TiXmlElement;

// One fixture or sub-fixture a cuelist drives, named by its label. The
// running cue changes store their values here; once per tick the target
// hands them to its fixture's attribute stacks with the cuelist's
// precedence, the dominant feature scaled by the playback level.
//
// Engine thread only.
class CCueTarget : public CEnginePart
{
public:
    static constexpr uint32_t kAllFeatures = 60;

    CCueTarget(CCuelist* cuelist, const std::string& label, int32_t objectType, CFixtureManager* fixtures);
    // Takes the contributions off the fixture at once, then tells the user
    // interface it is gone.
    ~CCueTarget() override;

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    std::string GetLabel() const { return m_label; }
    CFixtureSub* GetFixture() const { return m_fixture; }
    CCuelist* GetCuelist() const { return m_cuelist; }
    int32_t GetIndex() const;

    void SetLabel(const std::string& label, bool quiet);
    // With a fixture, follows its label; without, looks the label up.
    void Resolve(bool quiet);
    // Links the fixture (or none) and marks the target dirty.
    void SetFixture(CFixtureSub* fixture);
    // Lets go of a fixture that is being deleted; nothing is taken off it.
    void ClearFixture() { m_fixture = nullptr; }

    void SetValue(uint32_t feature, const CArgument& value);
    void SetValue(uint32_t feature, CArgument&& value);
    // The stored value of the feature to be written in place, a new empty
    // value when there is none; marks the target dirty like SetValue.
    CArgument& EditValue(uint32_t feature);
    void RemoveValue(uint32_t feature);
    // The value a fade of the feature starts from; nothing without a fixture.
    void GetStartValue(uint32_t feature, CArgument& value) const;
    // What the fixture shows of the feature once this target's contribution
    // is gone: the value another source holds there that would take its
    // place. False, and the value left alone, when the feature would go to
    // the fixture's own default (or the target's contribution merges with
    // the others by the highest, so that the home value hands over unseen).
    bool GetValueUnderneath(uint32_t feature, CArgument& value) const;
    // The fixture's own value of the feature with no contribution at all;
    // false without a fixture.
    bool GetFixtureDefault(uint32_t feature, CArgument& value) const;
    // A value the fixture is to show, as this target holds it: the cuelist's
    // dominant feature reaches the fixture scaled by the level last applied,
    // so a level of its in 0..1 (not 0) holds it divided by that level.
    // Other features and other kinds stay as they are.
    void UnscaleShownValue(uint32_t feature, CArgument& value) const;
    // Feeds the stored values (of one feature, or of all with 60) to the
    // fixture; skipped when nothing changed since the last time.
    void Apply(uint32_t feature, float level, float speedOffset);
    void BringToFront();
    // Drops every value and every contribution.
    void Release();
    bool IsDirty() const { return m_dirty; }
    const std::vector<std::pair<uint32_t, CArgument>>& GetValues() const { return m_values; }
    const CArgument* FindValue(uint32_t feature) const;

    void SendNotification(uint32_t number);

    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

protected:
    // The contact with the fixture's stacks.
    virtual void SetContribution(uint32_t feature, const CArgument& value, const CArgument& raw, int32_t precedence);
    virtual void RemoveContribution(uint32_t feature);

private:
    void ApplyFeature(uint32_t feature, const CArgument& value, float level, float speedOffset, int32_t precedence,
                      uint32_t dominant);
    // The value as it goes out (the shape's speed moved), beside the stored one.
    void ApplyOutput(uint32_t feature, const CArgument& output, const CArgument& value, float level,
                     int32_t precedence, uint32_t dominant);

    // Marks the values to be applied again, and tells the cuelist.
    void MarkDirty();

    CCuelist* m_cuelist;
    std::string m_label;
    CFixtureSub* m_fixture = nullptr;
    std::vector<std::pair<uint32_t, CArgument>> m_values;
    int32_t m_notifyType;
    bool m_dirty = true;
    CFixtureManager* m_fixtures;
    float m_lastLevel = 0.0f;
    float m_lastSpeedOffset = 0.0f;
};
