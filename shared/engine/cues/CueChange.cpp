#include "engine/cues/CueChange.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

constexpr uint32_t kNotifyPalette = 78;
constexpr int32_t kGetPalette = 145;
constexpr int32_t kSetPalette = 146;

// The number of a "palette" attribute, as the desk has always read it (an
// optional sign, then decimal, or hexadecimal after 0x, or octal after 0):
// false unless the whole text is one number a palette index can hold.
bool ParsePaletteReference(const std::string& text, int32_t& index)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.back())))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return false;
    index = static_cast<int32_t>(value);
    return true;
}

bool IsColourMix(uint32_t feature)
{
    return feature == 14 || feature == 16;
}

// Puts the point a fraction of the way from one value to the other into the
// output: assigning takes the goal's kind and all that kind uses, and the
// steps touch nothing else, so the output holds what a fresh copy of the goal
// would after the same steps.
void StepTowards(CArgument& output, const CArgument& from, const CArgument& goal, float fraction)
{
    output = goal;
    output.Subtract(from);
    output.Scale(fraction);
    output.Add(from);
}

// An effect the fraction of the way from the start to the goal. The size
// moves by the fraction both ways (the values' own size arithmetic holds a
// shrinking size where it was until the end of the fade). The goal's shape,
// speed and phase run from the start, unless the goal runs no effect: then
// the start's effect runs on while it shrinks to the goal's size.
CFxValue FadeShape(const CFxValue& from, const CFxValue& goal, float fraction)
{
    const auto runs = [](const CFxValue& fx) {
        return fx.GetShape() > CFxValue::kShapeNone && fx.GetShape() < CFxValue::kShapeCount;
    };
    CFxValue step = !runs(goal) && runs(from) ? from : goal;
    step.SetSize(from.GetSize() + (goal.GetSize() - from.GetSize()) * fraction);
    return step;
}

} // namespace

CCueChange::CCueChange(CCueStream* stream, CEngine* engine, uint32_t feature, int32_t objectType)
    : CEnginePart(stream, objectType), m_attribute(feature)
{
    ApplyRotationRange();
    // Every change is made by its stream with the stream's engine.
    (void)engine;
}

CCueChange::~CCueChange()
{
    SendNotification(NOTIFY_RELEASE);
}

CCueStream* CCueChange::GetStream() const
{
    // Made by its stream as its child, and never moved to another.
    return static_cast<CCueStream*>(GetParent());
}

CCueChange::SOwn& CCueChange::Own()
{
    if (!m_own)
        m_own = std::make_unique<SOwn>();
    return *m_own;
}

bool CCueChange::PutOwnTime(CTime SOwn::*field, const CTime& time)
{
    if (!m_own && !time.Differs(CTime(1.0)))
        return false;
    CTime& own = Own().*field;
    if (!time.Differs(own))
        return false;
    own = time;
    return true;
}

const std::string& CCueChange::UnreadPalette() const
{
    static const std::string none;
    return m_own ? m_own->unreadPalette : none;
}

int32_t CCueChange::GetIndex() const
{
    return GetStream() ? GetStream()->IndexOfChange(this) : -1;
}

void CCueChange::SendNotification(uint32_t number)
{
    // A default change is no change of its stream and has no mirror.
    if (!GetStream())
        return;
    const int32_t position = GetIndex();
    if (position < 0)
        return;
    CCue* cue = GetStream()->GetCue();
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(cue ? cue->GetCuelistIndex() : -1);
    macro.SetIndex1(cue ? cue->GetIndex() : -1);
    macro.SetIndex2(GetStream()->GetIndex());
    macro.SetIndex3(position);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

void CCueChange::MarkModified()
{
    if (GetStream())
        GetStream()->SetModified(true);
    m_modified = true;
}

void CCueChange::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    if (modified && GetStream())
        GetStream()->SetModified(true);
    m_modified = modified;
}

void CCueChange::ApplyRotationRange()
{
    if (CBaseChange::IsRotationFeature(m_attribute))
        m_value.SetMinimum(-1.0f);
}

void CCueChange::SetValue(const CArgument& value)
{
    if (m_value.Differs(value)) {
        m_value = value;
        ApplyRotationRange();
        SendNotification(NOTIFY_ARGUMENT);
        if (!m_modified)
            MarkModified();
    }
    SetPalette(-1);
}

void CCueChange::SetPalette(int32_t index)
{
    if (index == m_palette && UnreadPalette().empty())
        return;
    m_palette = index;
    m_valueWithPalette = false;
    if (m_own)
        m_own->unreadPalette.clear();
    SendNotification(kNotifyPalette);
    if (!m_modified)
        MarkModified();
}

void CCueChange::SetAttribute(uint32_t feature)
{
    m_attribute = feature;
    ApplyRotationRange();
}

void CCueChange::SetValueQuietly(const CArgument& value)
{
    m_value = value;
    ApplyRotationRange();
}

void CCueChange::CopySettings(const CCueChange& other)
{
    m_value = other.m_value;
    m_palette = other.m_palette;
    m_valueWithPalette = other.m_valueWithPalette;
    // Everything but a start value this change captured itself.
    if (other.m_own || m_own) {
        const SOwn none;
        const SOwn& from = other.m_own ? *other.m_own : none;
        SOwn& own = Own();
        own.delay = from.delay;
        own.fadeIn = from.fadeIn;
        own.fadeOut = from.fadeOut;
        own.unreadPalette = from.unreadPalette;
    }
    m_followDelay = other.m_followDelay;
    m_followFadeIn = other.m_followFadeIn;
    m_followFadeOut = other.m_followFadeOut;
    ApplyRotationRange();
}

void CCueChange::SetDelay(const CTime& time)
{
    if (!PutOwnTime(&SOwn::delay, time))
        return;
    SendNotification(NOTIFY_DELAY);
    // A change of its own times must reach the next save like any edit.
    MarkModified();
}

void CCueChange::SetFadeIn(const CTime& time)
{
    if (!PutOwnTime(&SOwn::fadeIn, time))
        return;
    SendNotification(NOTIFY_FADE_IN);
    MarkModified();
}

void CCueChange::SetFadeOut(const CTime& time)
{
    if (!PutOwnTime(&SOwn::fadeOut, time))
        return;
    SendNotification(NOTIFY_FADE_OUT);
    MarkModified();
}

CTime CCueChange::GetDelay() const
{
    return m_followDelay && GetStream() ? GetStream()->GetDelay() : GetOwnDelay();
}

CTime CCueChange::GetFadeIn() const
{
    return m_followFadeIn && GetStream() ? GetStream()->GetFadeIn() : GetOwnFadeIn();
}

CTime CCueChange::GetFadeOut() const
{
    return m_followFadeOut && GetStream() ? GetStream()->GetFadeOut() : GetOwnFadeOut();
}

CPaletteLink* CCueChange::FindPalette() const
{
    CEngine* engine = GetStream() ? GetStream()->GetEngine() : nullptr;
    if (m_palette < 0 || !engine)
        return nullptr;
    // The program's palette manager, found without a search: this runs for
    // every change of every running cue at every tick.
    const CEnginePart* part = engine->GetSlotPart(EPartSlot::PaletteManager);
    if (part && part->GetObjectType() == EObjectType::PaletteManager)
        if (CPaletteManager* manager = engine->GetPaletteManager())
            return manager->GetPalette(static_cast<uint64_t>(m_palette));
    CMacro address(EObjectType::Palette, ECommand::Notify);
    address.SetIndex0(m_palette);
    return dynamic_cast<CPaletteLink*>(engine->FindInSlot(EPartSlot::PaletteManager, address));
}

CArgument CCueChange::GetTargetValue() const
{
    if (CPaletteLink* palette = FindPalette()) {
        if (CPaletteStreamLink* stream = palette->FindStreamOrFirst(GetStream() ? GetStream()->GetFixture() : nullptr)) {
            if (CPaletteChangeLink* change = stream->FindChange(m_attribute))
                return change->GetValue();
        }
    }
    return m_value.Get();
}

bool CCueChange::IsFadeable(uint32_t feature)
{
    if (feature >= 60)
        return false;
    switch (feature) {
    case 5:
    case 17:
    case 18:
    case 19:
    case 27:
    case 29:
    case 31:
    case 36:
    case 41:
    case 42:
    case 43:
    case 46:
    case 47:
    case 48:
    case 50:
        return false;
    default:
        return true;
    }
}

void CCueChange::Rearm()
{
    m_firstTick = true;
    m_finished = false;
}

uint32_t CCueChange::Tick(CCueTarget* target, double position)
{
    if (m_finished)
        return CCueStream::Finished;
    // Times are counted in whole milliseconds, as the times themselves would
    // count them.
    return TickAt(target, CTime::MillisecondsOfSeconds(position));
}

uint32_t CCueChange::TickAt(CCueTarget* target, std::int64_t elapsed)
{
    if (m_finished)
        return CCueStream::Finished;
    return TickAt(target, elapsed, GetStream() ? GetStream()->GetFollowedTimes() : FollowedTimes());
}

uint32_t CCueChange::TickAt(CCueTarget* target, std::int64_t elapsed, const FollowedTimes& times)
{
    if (m_finished)
        return CCueStream::Finished;
    const std::int64_t delay = m_followDelay && GetStream() ? times.delay : GetOwnDelay().GetSignedMilliseconds();
    if (elapsed < delay || !target || !GetStream())
        return CCueStream::Running;
    // A release goes to what the fixture shows once the cuelist is gone,
    // looked up on every tick so that it follows a value underneath that
    // still moves. Below full level the dominant feature goes to the value
    // that the level scales to the one underneath, so that it ends there
    // and the cuelist's stop hands over without a jump.
    if (const CCue* cue = GetStream()->GetCue(); cue && cue->GetCuelist() && cue->GetCuelist()->GetReleaseCue() == cue) {
        CArgument underneath = m_value.Get();
        if (!target->GetValueUnderneath(m_attribute, underneath))
            target->GetFixtureDefault(m_attribute, underneath);
        target->UnscaleShownValue(m_attribute, underneath);
        return Run(target, elapsed - delay, underneath, times);
    }
    // The value it goes to: its own, read in place, or the palette's copy.
    if (m_palette >= 0) {
        const CArgument paletteValue = GetTargetValue();
        return Run(target, elapsed - delay, paletteValue, times);
    }
    return m_value.With([&](const CArgument& own) { return Run(target, elapsed - delay, own, times); });
}

uint32_t CCueChange::Run(CCueTarget* target, std::int64_t elapsed, const CArgument& goal, const FollowedTimes& times)
{
    CCue* cue = GetStream()->GetCue();
    CCuelist* cuelist = cue ? cue->GetCuelist() : nullptr;
    if (m_firstTick) {
        // The fade starts from what the fixture shows as it begins, after
        // the cue's wait and delay, so that nothing jumps whatever moved
        // the fixture in between.
        CaptureStartValue(target);
        if (cuelist)
            cuelist->TakeOver(target, m_attribute, cue);
        m_firstTick = false;
    }
    const CArgument& start = GetStartValue();

    const std::int64_t fadeIn = m_followFadeIn ? times.fadeIn : GetOwnFadeIn().GetSignedMilliseconds();
    bool fading = false;
    std::int64_t fadeTime = 0;
    if (IsFadeable(m_attribute)) {
        // Which way the fade goes is judged against the value it fades to,
        // the palette's when the change takes one.
        const bool rising = start.IsLess(goal);
        fadeTime = rising || m_attribute == 0 || IsColourMix(m_attribute)
                       ? fadeIn
                       : (m_followFadeOut ? times.fadeOut : GetOwnFadeOut().GetSignedMilliseconds());
        fading = elapsed < fadeTime && fadeTime > 0;
    }

    uint32_t answer = CCueStream::Running;
    if (fading) {
        const float fraction =
            static_cast<float>(CTime::SecondsOfMilliseconds(elapsed) / CTime::SecondsOfMilliseconds(fadeTime));
        if (!cuelist)
            return answer;
        if (IsColourMix(m_attribute)) {
            // Written in place: an empty value's fields, then the mix.
            static const CArgument blank;
            const CColourValue mix = CColourValue::Mix(start.GetColourAt(0), goal.GetColourAt(0), fraction);
            CArgument& value = target->EditValue(m_attribute);
            value = blank;
            value.SetColour(mix);
            return answer;
        }
        // The start value, read in place when it already has the goal's kind.
        if (start.GetKind() == goal.GetKind() && goal.GetKind() != ArgumentKind::Shape) {
            StepTowards(target->EditValue(m_attribute), start, goal, fraction);
            return answer;
        }
        CArgument from(start);
        from.SetKind(goal.GetKind());
        if (goal.GetKind() == ArgumentKind::Shape) {
            target->EditValue(m_attribute) = CArgument::CArgumentOfShape(FadeShape(from.GetShape(), goal.GetShape(), fraction));
            return answer;
        }
        StepTowards(target->EditValue(m_attribute), from, goal, fraction);
        return answer;
    }
    if (!(elapsed < fadeIn))
        answer = CCueStream::Finished;
    if (cuelist)
        target->SetValue(m_attribute, goal);
    return answer;
}

void CCueChange::CaptureStartValue(CCueTarget* target)
{
    if (!target || !target->GetFixture())
        return;
    std::unique_ptr<CArgument>& start = Own().start;
    if (!start)
        start = std::make_unique<CArgument>();
    target->GetStartValue(m_attribute, *start);
}

const CArgument& CCueChange::GetStartValue() const
{
    static const CArgument none;
    return m_own && m_own->start ? *m_own->start : none;
}

void CCueChange::ApplyOwnValue(CCueTarget* target)
{
    if (!target || !GetStream() || !GetStream()->GetCuelist())
        return;
    target->SetValue(m_attribute, m_value.Get());
}

CDigest CCueChange::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddInt(static_cast<int32_t>(m_attribute));
    // The storage text keeps every colour component and the full float, so
    // a mirror sees any change of the value.
    builder.AddString(m_value.With([](const CArgument& value) { return value.ToText(); }));
    return builder.GetDigest();
}

void CCueChange::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetAttribute:
        Reply(macro, CArgument::CArgumentOfUnsigned(m_attribute));
        break;
    case ECommand::GetDelay:
        Reply(macro, CArgument::CArgumentOfTime(GetOwnDelay()));
        break;
    case ECommand::SetDelay:
        SetDelay(macro.GetValue().GetClockTime());
        break;
    case ECommand::GetFadeIn:
        Reply(macro, CArgument::CArgumentOfTime(GetOwnFadeIn()));
        break;
    case ECommand::SetFadeIn:
        SetFadeIn(macro.GetValue().GetClockTime());
        break;
    case ECommand::GetFadeOut:
        Reply(macro, CArgument::CArgumentOfTime(GetOwnFadeOut()));
        break;
    case ECommand::SetFadeOut:
        SetFadeOut(macro.GetValue().GetClockTime());
        break;
    case ECommand::GetArgument:
        Reply(macro, m_value.Get());
        break;
    case ECommand::ccSetArgument:
        SetValue(macro.GetValue());
        break;
    case kGetPalette:
        Reply(macro, CArgument::CArgumentOfFloat(static_cast<float>(m_palette)));
        break;
    case kSetPalette: {
        // Only a finite number that an index can hold names a palette.
        const float value = macro.GetValue().GetFloat();
        if (std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f)
            SetPalette(static_cast<int32_t>(value));
        break;
    }
    case ECommand::ccDigest:
        Reply(macro, CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case ECommand::ccGetInitialInfo: {
        // Each read a new mirror needs, answered in this order as if asked
        // one by one: the attribute, the value, the palette and the times.
        CMacro read = macro;
        read.ClearValues();
        for (int32_t command : {static_cast<int32_t>(ECommand::GetAttribute), static_cast<int32_t>(ECommand::GetArgument),
                                kGetPalette, static_cast<int32_t>(ECommand::GetDelay),
                                static_cast<int32_t>(ECommand::GetFadeIn), static_cast<int32_t>(ECommand::GetFadeOut)}) {
            read.SetCommand(command);
            OnMacro(read);
        }
        break;
    }
    default:
        break;
    }
}

void CCueChange::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    std::string text;
    if (QueryXmlAttributeText(element, "attribute", text) == 0)
        SetAttribute(FeatureFromName(text));
    if (QueryXmlAttributeText(element, "palette", text) == 0) {
        // A reference the desk cannot read names no palette it has, and is
        // written back as it was read rather than as another palette's number,
        // with the value the file gave beside it, which the change plays.
        int32_t index = 0;
        if (ParsePaletteReference(text, index)) {
            m_palette = index;
            m_valueWithPalette = (index < 0 || index >= static_cast<int32_t>(CPaletteManager::kPaletteCount)) &&
                                 element->FirstChildElement("argument") != nullptr;
            if (m_own)
                m_own->unreadPalette.clear();
        } else {
            m_palette = kUnreadPalette;
            m_valueWithPalette = element->FirstChildElement("argument") != nullptr;
            Own().unreadPalette = text;
        }
    }
    // Each parsed over the time held so far, as a text that does not read
    // leaves it.
    const auto readTime = [&](const char* name, CTime SOwn::*field, CTime held) {
        if (QueryXmlAttributeText(element, name, text) != 0)
            return;
        held.ParseText(text);
        PutOwnTime(field, held);
    };
    readTime("delay", &SOwn::delay, GetOwnDelay());
    readTime("fade_in", &SOwn::fadeIn, GetOwnFadeIn());
    readTime("fade_out", &SOwn::fadeOut, GetOwnFadeOut());
    if (QueryXmlAttributeText(element, "global_delay", text) == 0 && text == "false")
        m_followDelay = false;
    if (QueryXmlAttributeText(element, "global_fade_in", text) == 0 && text == "false")
        m_followFadeIn = false;
    if (QueryXmlAttributeText(element, "global_fade_out", text) == 0 && text == "false")
        m_followFadeOut = false;
    for (const TiXmlElement* child = element->FirstChildElement("argument"); child;
         child = child->NextSiblingElement("argument"))
        m_value.Change([child](CArgument& value) { value.ReadXml(child); });
    ApplyRotationRange();
}

void CCueChange::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("attribute", FeatureName(m_attribute));
    if (!UnreadPalette().empty())
        element->SetAttribute("palette", UnreadPalette());
    else if (m_palette != -1)
        element->SetAttribute("palette", std::to_string(m_palette));
    if (!m_followDelay)
        element->SetAttribute("delay", GetOwnDelay().ToStorageText());
    if (!m_followFadeIn)
        element->SetAttribute("fade_in", GetOwnFadeIn().ToStorageText());
    if (!m_followFadeOut)
        element->SetAttribute("fade_out", GetOwnFadeOut().ToStorageText());
    if (!m_followDelay)
        element->SetAttribute("global_delay", "false");
    if (!m_followFadeIn)
        element->SetAttribute("global_fade_in", "false");
    if (!m_followFadeOut)
        element->SetAttribute("global_fade_out", "false");
    if (m_palette == -1 || m_valueWithPalette)
        m_value.With([element](const CArgument& value) { value.WriteXml(element); });
    ClearModifiedQuietly();
}
