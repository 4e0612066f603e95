/*
 * Holds the values that running cues store for one fixture and turns them into contributions on
 * its attribute stacks. Storing a value marks the target and its cuelist; Apply then sends the
 * values through ApplyFeature, which moves a shape's speed, and ApplyOutput, which steps, scales
 * or passes them on by the playback level. The stored values stay untouched on that way, so each
 * pass starts from the same ones. Values can be stored without a fixture and go out once one is
 * linked. The stacks know the contributions by the target's address, so they have to leave before
 * the target does.
 */
#include "engine/cues/CueTarget.h"

#include "engine/Macro.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/fixtures/SourceContribution.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

// Colour and gobo wheels and the prism: stepped, never scaled.
bool IsSteppedFeature(uint32_t feature)
{
    switch (feature) {
    case 17:
    case 18:
    case 19:
    case 27:
    case 29:
    case 31:
    case 36:
        return true;
    default:
        return false;
    }
}

// The effect feature that goes with a dominant feature, 60 for none.
uint32_t EffectPartner(uint32_t dominant)
{
    // The partner fades with the dominant feature in ApplyOutput: with 14 dominant, 15 is scaled
    // by the same level.
    switch (dominant) {
    case 14:
        return 15;
    case 6:
        return 7;
    case 3:
        return 4;
    default:
        return 60;
    }
}

} // namespace

CCueTarget::CCueTarget(CCuelist* cuelist, const std::string& label, int32_t objectType, CFixtureManager* fixtures)
    : CEnginePart(cuelist, objectType), m_cuelist(cuelist), m_label(label), m_notifyType(objectType),
      m_fixtures(fixtures)
{
}

CCueTarget::~CCueTarget()
{
    // Release needs the fixture link and the cuelist, so it runs while both members still stand;
    // afterwards the stacks hold no entry under this target's address.
    Release();
    SendNotification(NOTIFY_RELEASE);
}

int32_t CCueTarget::GetIndex() const
{
    return m_cuelist ? m_cuelist->IndexOfTarget(this) : -1;
}

void CCueTarget::SendNotification(uint32_t number)
{
    if (!m_cuelist)
        return;
    CMacro macro(m_notifyType, ECommand::Notify);
    macro.SetIndex0(m_cuelist->GetIndex());
    macro.SetIndex1(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

void CCueTarget::SetLabel(const std::string& label, bool quiet)
{
    if (label == m_label)
        return;
    m_label = label;
    if (!quiet)
        SendNotification(NOTIFY_LABEL);
}

void CCueTarget::Resolve(bool quiet)
{
    if (m_fixture) {
        SetLabel(m_fixture->GetLabel(), quiet);
        return;
    }
    if (!m_fixtures)
        return;
    if (CFixtureSub* fixture = m_fixtures->FindByLabel(m_label))
        SetFixture(fixture);
}

void CCueTarget::SetFixture(CFixtureSub* fixture)
{
    // Nothing is taken off a fixture linked before: a caller that changes the link removes the
    // contributions first, as OnMacro does.
    m_fixture = fixture;
    MarkDirty();
}

const CArgument* CCueTarget::FindValue(uint32_t feature) const
{
    for (const auto& entry : m_values) {
        if (entry.first == feature)
            return &entry.second;
    }
    return nullptr;
}

void CCueTarget::SetValue(uint32_t feature, const CArgument& value)
{
    MarkDirty();
    for (auto& entry : m_values) {
        if (entry.first == feature) {
            entry.second = value;
            return;
        }
    }
    m_values.emplace_back(feature, value);
}

void CCueTarget::SetValue(uint32_t feature, CArgument&& value)
{
    MarkDirty();
    for (auto& entry : m_values) {
        if (entry.first == feature) {
            entry.second = std::move(value);
            return;
        }
    }
    m_values.emplace_back(feature, std::move(value));
}

CArgument& CCueTarget::EditValue(uint32_t feature)
{
    MarkDirty();
    for (auto& entry : m_values) {
        if (entry.first == feature)
            return entry.second;
    }
    // The reference points into m_values and holds only until the next value is added or removed.
    return m_values.emplace_back(feature, CArgument()).second;
}

void CCueTarget::RemoveValue(uint32_t feature)
{
    const auto entry = std::find_if(m_values.begin(), m_values.end(),
                                    [feature](const auto& e) { return e.first == feature; });
    if (entry == m_values.end())
        return;
    // Apply visits stored values only and would not come by this feature again, so its
    // contribution is taken off here at once.
    m_values.erase(entry);
    if (m_fixture)
        RemoveContribution(feature);
}

void CCueTarget::GetStartValue(uint32_t feature, CArgument& value) const
{
    if (!m_fixture)
        return;
    // Under HTP the fade starts from this target's own contribution, otherwise from the top value
    // of the feature, whichever source put it there.
    const uint32_t precedence = m_cuelist ? m_cuelist->GetPrecedence() : uint32_t{SourcePrecedence::Ltp};
    if (precedence == SourcePrecedence::Htp)
        m_fixture->GetSourceValue(const_cast<CCueTarget*>(this), static_cast<int32_t>(feature), value);
    else
        m_fixture->GetTopValue(static_cast<int32_t>(feature), value);
}

bool CCueTarget::GetValueUnderneath(uint32_t feature, CArgument& value) const
{
    if (!m_fixture)
        return false;
    const CAttributeSources* stack = m_fixture->GetStacks().FindWithFallback(static_cast<int32_t>(feature));
    if (!stack)
        return false;
    const int32_t precedence =
        static_cast<int32_t>(m_cuelist ? m_cuelist->GetPrecedence() : uint32_t{SourcePrecedence::Ltp});
    // Attributes merged by the highest: the HTP contributions and the newest
    // LTP one all count. An HTP contribution of ours leaves the others as
    // they are; an LTP one of ours gives way to the next LTP one.
    const int32_t attribute = stack->GetAttribute();
    const bool merged = CAttributeSources::IsHtpAttribute(attribute) || attribute == 14;
    if (merged && precedence == SourcePrecedence::Htp)
        return false;
    // For a merged attribute with a queue of this target (LTP), A (HTP) and B (LTP), A is passed
    // over as it counts anyway, and B's value is the answer. On other attributes the first foreign
    // entry wins.
    for (const CSourceContribution& queued : stack->GetQueue()) {
        if (queued.source == this)
            continue;
        if (merged && queued.precedence != SourcePrecedence::Ltp)
            continue;
        value = queued.value;
        return true;
    }
    return false;
}

bool CCueTarget::GetFixtureDefault(uint32_t feature, CArgument& value) const
{
    if (!m_fixture)
        return false;
    const CAttributeSources* stack = m_fixture->GetStacks().FindWithFallback(static_cast<int32_t>(feature));
    // The stack found by fallback may belong to another attribute than the one asked for, so the
    // default is read for the stack's own.
    value = m_fixture->GetDefaultValue(stack ? stack->GetAttribute() : static_cast<int32_t>(feature));
    return true;
}

void CCueTarget::UnscaleShownValue(uint32_t feature, CArgument& value) const
{
    if (!m_cuelist || feature != m_cuelist->GetDominantFeature() || value.GetKind() != ArgumentKind::Float)
        return;
    // At level 0.5 a shown 0.4 is held as 0.8, which the next Apply scales back to 0.4. Level 0
    // cannot be divided by, and level 1 changes nothing.
    if (m_lastLevel > 0.0f && m_lastLevel < 1.0f)
        value = CArgument::CArgumentOfFloat(value.GetFloat() / m_lastLevel);
}

void CCueTarget::MarkDirty()
{
    m_dirty = true;
    if (m_cuelist)
        m_cuelist->TargetMarked();
}

void CCueTarget::Apply(uint32_t feature, float level, float speedOffset)
{
    if (!m_dirty && level == m_lastLevel && speedOffset == m_lastSpeedOffset)
        return;
    if (m_fixture && m_cuelist) {
        // The cuelist's precedence and dominant feature hold for every value.
        const int32_t precedence = static_cast<int32_t>(m_cuelist->GetPrecedence());
        const uint32_t dominant = m_cuelist->GetDominantFeature();
        for (const auto& entry : m_values) {
            if (feature == kAllFeatures || entry.first == feature)
                ApplyFeature(entry.first, entry.second, level, speedOffset, precedence, dominant);
        }
    }
    m_dirty = false;
    m_lastLevel = level;
    m_lastSpeedOffset = speedOffset;
}

void CCueTarget::ApplyFeature(uint32_t feature, const CArgument& value, float level, float speedOffset,
                              int32_t precedence, uint32_t dominant)
{
    // Most values go to the fixture as they are held; a copy is made only
    // for one that changes on its way.
    if (value.GetKind() == ArgumentKind::Shape) {
        // The offset goes into a copy; added to the stored shape it would build up with every
        // pass. With speed 2 and offset 0.5, each pass sends 2.5.
        CFxValue shape = value.GetShape();
        shape.SetSpeed(shape.GetSpeed() + speedOffset);
        ApplyOutput(feature, CArgument::CArgumentOfShape(shape), value, level, precedence, dominant);
        return;
    }
    ApplyOutput(feature, value, value, level, precedence, dominant);
}

void CCueTarget::ApplyOutput(uint32_t feature, const CArgument& output, const CArgument& value, float level,
                             int32_t precedence, uint32_t dominant)
{
    if (IsSteppedFeature(feature)) {
        // With feature 3 anywhere in the cuelist a stepped feature stays on at every level;
        // without it, it comes on whole at 0.5 and leaves below. This test precedes the dominant
        // one, so a stepped feature is not scaled even when dominant.
        if (m_cuelist->HasFeature(3) || level >= 0.5f)
            SetContribution(feature, output, output, precedence);
        else
            RemoveContribution(feature);
        return;
    }
    if (feature == dominant || feature == EffectPartner(dominant)) {
        // Written so that a level that is not a number also counts as nothing to show. The
        // contribution leaves instead of going out as zero, which lets other sources show.
        if (!(level > 0.0f)) {
            RemoveContribution(feature);
            return;
        }
        // Feature 16 fades towards white rather than being scaled: level 0.25 asks for a mix of
        // 0.75, level 1 for a mix of 0.
        if (feature == 16) {
            const CColourValue white(CColourRgba(255, 255, 255, 255));
            SetContribution(feature,
                            CArgument::CArgumentOfColour(CColourValue::Mix(output.GetColourAt(0), white, 1.0f - level)),
                            value, precedence);
            return;
        }
        CArgument scaled(output);
        scaled.Scale(level);
        SetContribution(feature, scaled, value, precedence);
        return;
    }
    SetContribution(feature, output, value, precedence);
}

void CCueTarget::SetContribution(uint32_t feature, const CArgument& value, const CArgument& raw, int32_t precedence)
{
    m_fixture->ApplySource(this, static_cast<int32_t>(feature), value, raw, precedence);
}

void CCueTarget::RemoveContribution(uint32_t feature)
{
    m_fixture->RemoveSource(this, static_cast<int32_t>(feature));
}

void CCueTarget::BringToFront()
{
    if (m_fixture)
        m_fixture->RaiseSource(this, static_cast<int32_t>(kAllFeatures));
}

void CCueTarget::Release()
{
    // The values go first: were they left, the next Apply would put the contributions back. The
    // fixture link stays, so a later run can use the target again.
    m_values.clear();
    MarkDirty();
    if (m_fixture)
        RemoveContribution(kAllFeatures);
}

CDigest CCueTarget::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_label);
    return builder.GetDigest();
}

void CCueTarget::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        // The old fixture has to go before the label changes: Resolve would otherwise follow that
        // fixture and set its label again. Its contributions leave while the pointer still names
        // it.
        if (m_fixture) {
            RemoveContribution(kAllFeatures);
            m_fixture = nullptr;
        }
        SetLabel(macro.GetValue().GetString(), false);
        Resolve(false);
        MarkDirty();
        break;
    case ECommand::ccDigest:
        Reply(macro, CArgument::CArgumentOfDigest(GetDigest()));
        break;
    default:
        break;
    }
}

void CCueTarget::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    std::string label;
    // A label attribute wins over the element's text, the form WriteXml writes. GetText gives null
    // for an element without text, which must not be assigned to a std::string.
    if (QueryXmlAttributeText(element, "label", label) != 0 && element->GetText())
        label = element->GetText();
    SetLabel(label, true);
}

void CCueTarget::WriteXml(TiXmlElement* element) const
{
    // The element owns the text node once it is linked. An empty label writes nothing, and ReadXml
    // then finds an empty label again.
    if (element && !m_label.empty())
        element->LinkEndChild(new TiXmlText(m_label));
}
