/*
 * Holds a list of wheels and answers macros about them, for a sub and for the mode and model built
 * on it. Macros come in through OnMacro, which hands those for a wheel or anything below it to
 * that wheel and the sub's own to OnCommand. Changes travel the other way: a change in a wheel can
 * mark the sub modified and its channel count stale, and both marks go up to the owner mode. The
 * count is worked out when it is next read. Reading creates wheels through NewWheel, without
 * reports or limits, and links them once the parts are in.
 */
#include "engine/personality/PersSub.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersChildren.h"
#include "engine/personality/PersLists.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <initializer_list>

namespace
{
constexpr int kRed = 16;
constexpr int kGreen = 18;
constexpr int kBlue = 20;
constexpr int kCyan = 30;

} // namespace

CPersSub::CPersSub(CPersMode* ownerMode, int32_t objectType)
    : CEnginePart(ownerMode, objectType), m_holder(static_cast<uint32_t>(EHolder::Sub))
{
}

CPersSub::CPersSub(CEnginePart* parent, EHolder holder, int32_t objectType)
    : CEnginePart(parent, objectType), m_holder(static_cast<uint32_t>(holder))
{
}

CPersSub::~CPersSub()
{
    for (auto it = m_wheels.rbegin(); it != m_wheels.rend(); ++it)
        delete *it;
}

// AddWheel enforces this limit; reading goes through GetWheelForPart and may exceed it. A negative
// result means no limit and must be tested before comparing counts, because a count is at least 0
// and the wheel would otherwise be refused.
int CPersSub::WheelLimit(uint32_t part)
{
    switch (part)
    {
    case WheelPart::ColourFix:
    case WheelPart::Gobo:
        return 3;
    case WheelPart::Custom:
        return 8;
    case WheelPart::Parked:
        return -1;
    default:
        return 1;
    }
}

int32_t CPersSub::GetWheelObjectType() const
{
    switch (GetObjectType())
    {
    case EObjectType::PersMode:
        return EObjectType::PersModeWheel;
    case EObjectType::PersModeSub:
        return EObjectType::PersModeSubWheel;
    case EObjectType::PersModelSub:
        return EObjectType::PersModelSubWheel;
    default:
        return EObjectType::PersModelWheel;
    }
}

CPersWheel* CPersSub::GetWheel(int index) const
{
    return PersLists::At(m_wheels, index);
}

int CPersSub::GetCountWheel(uint32_t part) const
{
    return static_cast<int>(std::count_if(m_wheels.begin(), m_wheels.end(), [&](const CPersWheel* wheel) {
        return wheel->GetPart() == static_cast<int32_t>(part);
    }));
}

CPersWheel* CPersSub::FindWheelByPart(uint32_t part, uint32_t instance) const
{
    for (CPersWheel* wheel : m_wheels)
    {
        // The instance is counted down only on a wheel of the right part, since && skips the
        // decrement otherwise. With instance 1, the first match turns it into 0 and the second
        // match is returned.
        if (wheel->GetPart() == static_cast<int32_t>(part) && instance-- == 0)
            return wheel;
    }
    return nullptr;
}

CPersWheel* CPersSub::FindWheel(uint32_t feature) const
{
    uint32_t part = WheelPart::Parked;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    return FindWheelByPart(part, instance);
}

int CPersSub::IndexOfWheel(const CPersWheel* wheel) const
{
    return PersLists::IndexIn(m_wheels, wheel);
}

// Adds without checking WheelLimit, marking modified or reporting, which is what reading needs;
// AddWheel puts those steps around it.
CPersWheel* CPersSub::NewWheel(uint32_t part, int position)
{
    auto* wheel = new CPersWheel(this, static_cast<int32_t>(part), GetWheelObjectType(), GetColourManager(),
                                 GetGoboManager());
    PersLists::InsertAt(m_wheels, wheel, position);
    Invalidate();
    InvalidateCountChannel();
    return wheel;
}

CPersWheel* CPersSub::AddWheel(uint32_t part, int position, bool silent)
{
    const int limit = WheelLimit(part);
    if (limit >= 0 && GetCountWheel(part) >= limit)
        return nullptr;
    CPersWheel* wheel = NewWheel(part, position);
    if (!silent)
    {
        SetModified(true);
        Emit(ECommand::GetCountWheel, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(CountWheels())));
    }
    return wheel;
}

void CPersSub::RemoveWheel(CPersWheel* wheel, bool silent)
{
    if (!wheel || IndexOfWheel(wheel) < 0)
        return;
    ForgetPersonality(wheel);
    PersChildren::EraseAndDelete(m_wheels, wheel);
    Invalidate();
    InvalidateCountChannel();
    if (!silent)
    {
        SetModified(true);
        Emit(ECommand::GetCountWheel, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(CountWheels())));
    }
}

// The channel count is not made stale, because the largest count among the wheels does not depend
// on their order. The report repeats an unchanged number of wheels.
void CPersSub::MoveWheel(CPersWheel* wheel, int places)
{
    if (!PersLists::MoveInList(m_wheels, wheel, places))
        return;
    Invalidate();
    SetModified(true);
    Emit(ECommand::GetCountWheel, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(CountWheels())));
}

void CPersSub::MoveWheelByCommand(const CMacro& macro)
{
    int places = 0;
    int index = 0;
    if (PersLists::TruncatedCount(macro.GetValue().GetFloat(), places) &&
        PersLists::TruncatedCount(macro.GetValue2().GetFloat(), index))
        MoveWheel(GetWheel(index), places);
}

void CPersSub::DeleteWheels()
{
    while (!m_wheels.empty())
    {
        CPersWheel* wheel = m_wheels.back();
        ForgetPersonality(wheel);
        m_wheels.pop_back();
        delete wheel;
    }
    m_wheels.clear();
    Invalidate();
    InvalidateCountChannel();
}

// The other sub must be a different object, since the own wheels are deleted before its list is
// walked. Wheels are appended in order, and one over its part's limit is left out. Each added
// wheel marks this sub modified and sends a wheel count, so copying four wheels within the limits
// sends four counts.
void CPersSub::Assign(const CPersSub& other)
{
    m_count = other.m_count;
    DeleteWheels();
    for (const CPersWheel* wheel : other.m_wheels)
    {
        if (CPersWheel* copy = AddWheel(static_cast<uint32_t>(wheel->GetPart()), -1, false))
            copy->Assign(*wheel);
    }
    SendNotify(ENotification::NOTIFY_UNKNOWN);
}

uint32_t CPersSub::GetCountChannel()
{
    if (m_countStale)
        CalculateCountChannel();
    return m_count;
}

bool CPersSub::StoreCount(uint32_t count)
{
    // Range offsets stay within 0..511, so a count never comes near the
    // field's limit.
    count = std::min(count, kMaxCount);
    if (count == m_count)
        return false;
    m_count = count;
    return true;
}

void CPersSub::CalculateCountChannel()
{
    // Cleared before the loop, so that an InvalidateCountChannel from a wheel whose span moved is
    // not stopped by the early return there and reaches the owner. That call also sets the mark
    // again, so the next read calculates once more.
    m_countStale = false;
    uint32_t count = 0;
    // The wheels address the same block of channels, so the widest one decides: wheels spanning 4
    // and 8 channels give 8, not 12.
    for (CPersWheel* wheel : m_wheels)
        count = std::max(count, static_cast<uint32_t>(wheel->GetCountChannel()));
    if (CPersMode* owner = GetOwnerMode(); StoreCount(count) && owner)
        owner->InvalidateCountChannel();
}

void CPersSub::InvalidateCountChannel()
{
    // The owner was told when the mark was set. A new sub starts stale, so wheels added while
    // reading send nothing up until the count has been read once.
    if (m_countStale)
        return;
    m_countStale = true;
    if (CPersMode* owner = GetOwnerMode())
        owner->InvalidateCountChannel();
}

bool CPersSub::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_wheels.begin(), m_wheels.end(), [](const CPersWheel* wheel) { return wheel->IsModified(); });
}

void CPersSub::SetModified(bool modified)
{
    // MarkModified gets two steps to run as needed: one clears the marks of the wheels, the other
    // passes a set mark to the owner mode. It works on copies of the marks because a bit-field
    // cannot be bound to a plain reference.
    MarkModified(
        modified,
        [this] {
            for (CPersWheel* wheel : m_wheels)
                wheel->SetModified(false);
        },
        [this] {
            if (CPersMode* owner = GetOwnerMode())
                owner->SetModified(true);
        });
}

CPersMode* CPersSub::GetOwnerMode() const
{
    // The parent of a mode or model is some other kind of object, so the holder must be checked
    // before the cast.
    return GetHolder() == EHolder::Sub ? static_cast<CPersMode*>(GetParent()) : nullptr;
}

CPersModelOwner* CPersSub::GetManufacturer() const
{
    const CPersModel* model = GetModel();
    return model ? model->m_manufacturer : nullptr;
}

CColourManager* CPersSub::GetColourManager() const
{
    const CPersModel* model = GetModel();
    return model ? model->m_colourManager : nullptr;
}

CGoboManager* CPersSub::GetGoboManager() const
{
    const CPersModel* model = GetModel();
    return model ? model->m_goboManager : nullptr;
}

int CPersSub::GetIndex() const
{
    const CPersMode* owner = GetOwnerMode();
    return owner ? owner->IndexOfSub(this) : -1;
}

CPersModel* CPersSub::GetModel() const
{
    const CPersMode* owner = GetOwnerMode();
    return owner ? owner->GetModel() : nullptr;
}

// Indices are written from the outside in. For a sub of a mode the owner has to return 3: the
// sub's own index goes to level 3 and the wheel's to level 4, where OnMacro looks for it. Without
// an owner nothing is written and level 1 is returned.
int CPersSub::FillAddress(CMacro& macro) const
{
    const CPersMode* owner = GetOwnerMode();
    if (!owner)
        return 1;
    const int next = owner->FillAddress(macro);
    macro.SetIndex(next, owner->IndexOfSub(this));
    return next + 1;
}

void CPersSub::Emit(int32_t command, const CArgument& value)
{
    CMacro macro(GetObjectType(), command);
    FillAddress(macro);
    macro.SetValue(value);
    Notify(macro);
}

void CPersSub::SendNotify(uint32_t notification)
{
    if (!GetOwnerMode())
        return;
    CMacro macro(GetObjectType(), ECommand::Notify);
    FillAddress(macro);
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    Notify(macro);
}

// Finding the wheel only shows that the part exists; the wheel itself must still say whether it
// has this feature.
bool CPersSub::SupportsFeature(uint32_t feature) const
{
    CPersWheel* wheel = FindWheel(feature);
    return wheel && wheel->HasFeature(feature);
}

bool CPersSub::HasChannelFunction(uint32_t feature, int function) const
{
    CPersWheel* wheel = FindWheel(feature);
    return wheel && wheel->CountFunction(function) != 0;
}

int CPersSub::GetCountColourSlot() const
{
    int count = 0;
    for (const CPersWheel* wheel : m_wheels)
    {
        if (wheel->GetPart() == static_cast<int32_t>(WheelPart::ColourFix))
            count += wheel->GetCountSlot();
    }
    return count;
}

bool CPersSub::HasColourMix() const
{
    return GetCountWheel(WheelPart::ColourMix) > 0;
}

bool CPersSub::HasRgbMix() const
{
    CPersWheel* wheel = FindWheel(Feature::ColourRgb);
    return wheel && (wheel->CountFunction(kRed) != 0 || wheel->CountFunction(kGreen) != 0 ||
                     wheel->CountFunction(kBlue) != 0);
}

bool CPersSub::HasCmyMix() const
{
    CPersWheel* wheel = FindWheel(Feature::ColourRgb);
    return wheel && wheel->CountFunction(kCyan) != 0;
}

// Adds to the wheels already present. Linking waits until the loop is done, because it looks
// wheels up by part and one read later would be missed.
void CPersSub::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (std::string(child->Value()) == PersXml::kPart)
            ReadPart(child);
    }
    LinkWheels();
    m_wheels.shrink_to_fit();
}

// Two elements of a single part such as Dimmer are merged into one wheel that gets the ranges and
// slots of both, while each Gobo element makes a wheel of its own, even beyond WheelLimit.
CPersWheel* CPersSub::GetWheelForPart(uint32_t part)
{
    if (part != WheelPart::ColourFix && part != WheelPart::Gobo && part != WheelPart::Custom &&
        part != WheelPart::Parked)
    {
        if (CPersWheel* wheel = FindWheelByPart(part, 0))
            return wheel;
    }
    return NewWheel(part, -1);
}

void CPersSub::ReadPart(const TiXmlElement* element)
{
    if (!element)
        return;
    uint32_t part = WheelPart::Parked;
    if (const char* type = element->Attribute(PersXml::kType))
    {
        std::string text = type;
        if (text == "Strobe")
            text = "Shutter";
        part = WheelPartFromName(text);
        // The lookup can give Parked for other text too, so the text itself decides: the word
        // parked in any case goes on, anything else drops the element.
        if (part == WheelPart::Parked && CompareNoCase(text, "parked") != 0)
            return;
    }
    else if (const char* attribute = element->Attribute(PersXml::kAttribute))
    {
        const uint32_t feature = FeatureFromFileName(attribute);
        if (feature == Feature::Parked)
        {
            if (CompareNoCase(attribute, "parked") != 0)
                return;
            part = WheelPart::Parked;
        }
        else
        {
            part = FeatureWheelPart(feature);
        }
    }
    else
    {
        return;
    }
    GetWheelForPart(part)->ReadXml(element);
}

void CPersSub::LinkWheels()
{
    // The subtraction runs after the links are collected and goes one way: this wheel's ranges are
    // taken out of the idle stretches of the wheels it lists. AddSharedWheel ignores null and the
    // wheel itself, so the lookups need no test.
    auto linkByPart = [&](CPersWheel* wheel, std::initializer_list<uint32_t> parts) {
        if (!wheel)
            return;
        for (uint32_t part : parts)
            wheel->AddSharedWheel(FindWheelByPart(part, 0));
        wheel->SubtractFromSharedWheels();
    };
    {
        using namespace WheelPart;
        linkByPart(FindWheelByPart(Shutter, 0), {Lamp, Reset, Dimmer, StandAlone, Display, Lad, Macro, Fan});
        const std::initializer_list<uint32_t> goboRow = {Shutter, Lamp,    Reset, Dimmer,
                                                         StandAlone, Display, Lad, Macro};
        // The first three gobo wheels are linked, as many as WheelLimit allows. No row here lists
        // Gobo or Prism, so these reduce the idle stretches of others but are not reduced in
        // return.
        linkByPart(FindWheelByPart(Gobo, 0), goboRow);
        linkByPart(FindWheelByPart(Gobo, 1), goboRow);
        linkByPart(FindWheelByPart(Gobo, 2), goboRow);
        linkByPart(FindWheelByPart(Prism, 0), goboRow);
    }

    auto linkByFeature = [&](uint32_t feature, std::initializer_list<uint32_t> features) {
        CPersWheel* wheel = FindWheel(feature);
        if (!wheel)
            return;
        for (uint32_t other : features)
            wheel->AddSharedWheel(FindWheel(other));
        wheel->SubtractFromSharedWheels();
    };
    {
        using namespace Feature;
        linkByFeature(Dimmer, {Shutter, LampOn, Reset, StandAlone, Display, Lad, Macro, Fan});
        linkByFeature(LampOn, {Dimmer, Shutter, Reset, StandAlone, Display, Lad, Macro, Fan});
        linkByFeature(Reset, {Dimmer, Shutter, LampOn, StandAlone, Display, Lad, Macro, Fog, Fan});
        linkByFeature(StandAlone, {Dimmer, Shutter, LampOn, Reset, Display, Lad, Macro, Fan});
        linkByFeature(Display, {Dimmer, Shutter, LampOn, Reset, StandAlone, Lad, Macro, Fan});
        linkByFeature(Lad, {Dimmer, Shutter, LampOn, Reset, StandAlone, Display, Macro, Fan});
        linkByFeature(Fog, {Dimmer, Shutter, LampOn, Reset, StandAlone, Display, Lad, Macro, Fan});
        linkByFeature(Macro, {Dimmer, Shutter, LampOn, Reset, StandAlone, Display, Lad});
    }
}

void CPersSub::WriteParts(TiXmlElement* element) const
{
    if (!element)
        return;
    for (const CPersWheel* wheel : m_wheels)
    {
        auto* part = new TiXmlElement(PersXml::kPart);
        wheel->WriteXml(part);
        // The element takes ownership, so the part is not deleted here.
        element->LinkEndChild(part);
    }
}

void CPersSub::WriteXml(TiXmlElement* element) const
{
    WriteParts(element);
}

void CPersSub::OnMacro(const CMacro& macro)
{
    // The object type tells how deep the address goes: under a mode the sub has one more index
    // before it than under a model, so the wheel is at level 4 instead of 3. An index without a
    // wheel drops the macro.
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModelSubWheel:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModelSubRange:
    case EObjectType::PersModelSubSlotRange:
    case EObjectType::PersModelSubSlotColour:
        if (CPersWheel* wheel = GetWheel(macro.GetIndex3()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersModeSubWheel:
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeSubRange:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSubSlotColour:
        if (CPersWheel* wheel = GetWheel(macro.GetIndex4()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersModelSub:
    case EObjectType::PersModeSub:
        OnCommand(macro);
        break;
    default:
        break;
    }
}

void CPersSub::OnCommand(const CMacro& macro)
{
    CMacroBatch batch;
    CMacro answer = macro;
    const CArgument value = macro.GetValue();
    const uint32_t wheels = static_cast<uint32_t>(CountWheels());
    switch (macro.GetCommand())
    {
    case ECommand::GetCountWheel:
        answer.SetValue(CArgument::CArgumentOfUnsigned(wheels));
        batch.Add(answer);
        break;
    case ECommand::ccAddWheel: {
        // The level that would name a wheel carries the position for the new one.
        const int position =
            GetObjectType() == EObjectType::PersModeSub ? macro.GetIndex4() : macro.GetIndex3();
        AddWheel(value.GetUnsigned(), position, false);
        break;
    }
    case ECommand::ccRemoveWheel:
        RemoveWheel(GetWheel(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccMoveWheel:
        MoveWheelByCommand(macro);
        break;
    case ECommand::ccGetInitialInfo:
        if (wheels > 0)
        {
            answer.SetCommand(ECommand::GetCountWheel);
            answer.SetValue(CArgument::CArgumentOfUnsigned(wheels));
            batch.Add(answer);
        }
        break;
    case ECommand::ccDigest:
        answer.SetValue(CArgument::CArgumentOfDigest(GetDigest()));
        batch.Add(answer);
        break;
    default:
        break;
    }
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// The channel count is left out because it follows from the offsets of the wheels.
CDigest CPersSub::ComputeDigest()
{
    CDigestBuilder builder;
    for (CPersWheel* wheel : m_wheels)
        builder.AddDigest(wheel->GetDigest());
    return builder.GetDigest();
}
