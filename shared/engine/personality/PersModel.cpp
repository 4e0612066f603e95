/*
 * Holds one fixture model: its modes, change log, own subs and wheels, with the few values that
 * describe it as a whole. Macros come in through OnMacro, which either hands them to the child
 * they address or runs them in OnCommand; answers gather in a batch that goes up to the engine
 * when the command is done. Setters store, mark the digest stale and, unless silent, notify and
 * mark the model modified. The digest ties this together: a mirror polls for it to learn whether
 * it agrees, and the derived class is cached against it. ReadXml and WriteXml carry the same
 * content to and from the file without notifying.
 */
#include "engine/personality/PersModel.h"

#include "engine/BatchQueue.h"
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersChange.h"
#include "engine/personality/PersChildren.h"
#include "engine/personality/PersLists.h"
#include "engine/personality/PersModelOwner.h"
#include "engine/personality/PersModeList.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "utils/time/Clock.h"
#include "utils/time/DateAndTime.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>

namespace
{
// Notifications the vocabulary leaves without a name.
constexpr uint32_t kClassChanged = 96;
constexpr uint32_t kChangeLogChanged = 204;

// Fixture classes the model derives or names.
namespace Cls
{
// These are values of m_class, so a class that was set and one that was derived go through the
// same switch in GetFixtureLabel. Conventional, Fan and Flower come only from a set class;
// DetectClass does not return them.
constexpr uint32_t Scanner = 0;
constexpr uint32_t YokeSpot = 1;
constexpr uint32_t ColourChanger = 2;
constexpr uint32_t Strobe = 3;
constexpr uint32_t Fog = 4;
constexpr uint32_t Dimmer = 5;
constexpr uint32_t Conventional = 7;
constexpr uint32_t YokeWash = 8;
constexpr uint32_t Panel = 9;
constexpr uint32_t Fan = 11;
constexpr uint32_t Barrel = 12;
constexpr uint32_t Flower = 13;
constexpr uint32_t Led = 14;
constexpr uint32_t Switchpack = 15;
constexpr uint32_t Unknown = 18;
} // namespace Cls

} // namespace

// Without a manufacturer the model has no engine parent: FillAddress then writes no address and
// SendNotify sends nothing.
CPersModel::CPersModel(CColourManager* colourManager, CGoboManager* goboManager, CPersModelOwner* manufacturer)
    : CPersMode(EHolder::Model, manufacturer ? manufacturer->GetModelParent() : nullptr, EObjectType::PersModel)
    , m_colourManager(colourManager)
    , m_goboManager(goboManager)
    , m_manufacturer(manufacturer)
{
}

// The modes have this model as their parent, so they go here, while the model is still whole; the
// base class then deletes the subs and wheels. Unlike DeleteModes, this tells the engine nothing
// about the modes.
CPersModel::~CPersModel()
{
    for (auto it = m_modes.rbegin(); it != m_modes.rend(); ++it)
        delete *it;
    m_modes.clear();
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        delete *it;
    m_changes.clear();
}

// The engine is told to forget each mode while the mode still exists, and the pointer leaves the
// list before the delete, so the list does not hold a dead mode at any moment. The channel count
// goes stale along with the digest.
void CPersModel::DeleteModes()
{
    while (!m_modes.empty())
    {
        CPersMode* mode = m_modes.back();
        ForgetPersonality(mode);
        m_modes.pop_back();
        delete mode;
    }
    Invalidate();
    InvalidateCountChannel();
}

void CPersModel::DeleteChanges()
{
    while (!m_changes.empty())
    {
        delete m_changes.back();
        m_changes.pop_back();
    }
    Invalidate();
}

// Makes deep copies, silently, and leaves this model's own label as it is. The other model must
// not be this one, because the modes and log entries here are deleted before the other's are
// copied.
void CPersModel::Assign(const CPersModel& other)
{
    m_class = other.m_class;
    m_alias = other.m_alias;
    m_anglePan = other.m_anglePan;
    m_angleTilt = other.m_angleTilt;
    Invalidate();
    DeleteModes();
    // Each mode keeps its label as it is: a file may give a mode the empty
    // label, and a renamed mode may share its label, which a new mode's
    // label would not.
    for (const CPersMode* mode : other.m_modes)
    {
        CPersMode* copy = AddMode(mode->GetLabel(), -1, true);
        copy->Assign(*mode);
        // With two modes labelled "Basic", the second enters as "Basic - Copy" and gets "Basic"
        // back here.
        copy->SetLabel(mode->GetLabel(), true);
    }
    DeleteChanges();
    for (const CPersChange* entry : other.m_changes)
    {
        // The empty date is only a filler; the entry takes its real date and time from the source
        // in the next two steps.
        CPersChange* copy = AddChange(entry->GetUsername(), entry->GetNotes(), CDateAndTime(), -1, true);
        copy->SetDate(entry->GetDate());
        copy->SetTime(entry->GetTime());
    }
    CPersMode::Assign(other);
}

// An equal alias returns before anything is touched, so the digest stays fresh and no mirror is
// woken for nothing.
void CPersModel::SetAlias(const std::string& alias, bool silent)
{
    if (alias == m_alias)
        return;
    m_alias = alias;
    Invalidate();
    if (!silent)
    {
        SendNotify(ENotification::NOTIFY_ALIAS);
        SetModified(true);
    }
}

// Takes the number unchecked; OnCommand limits what arrives by macro. Setting kNoClass hands the
// choice back to DetectClass through GetClass.
void CPersModel::SetClass(uint32_t fixtureClass)
{
    if (fixtureClass == m_class)
        return;
    m_class = fixtureClass;
    Invalidate();
    SendNotify(kClassChanged);
    SetModified(true);
}

// Pan and tilt share one notification, so a ccSetAngle that changes both sends it twice.
void CPersModel::SetAnglePan(float degrees)
{
    if (degrees == m_anglePan)
        return;
    m_anglePan = degrees;
    Invalidate();
    SendNotify(ENotification::NOTIFY_ANGLE);
    SetModified(true);
}

void CPersModel::SetAngleTilt(float degrees)
{
    if (degrees == m_angleTilt)
        return;
    m_angleTilt = degrees;
    Invalidate();
    SendNotify(ENotification::NOTIFY_ANGLE);
    SetModified(true);
}

// Every change below the model marks its digest stale, and only a new
// digest computation makes it fresh again; so a class derived while the
// model was fresh holds as long as the model is fresh and its digest has
// not been computed again.
uint32_t CPersModel::GetClass() const
{
    if (m_class != kNoClass)
        return m_class;
    // Freshness alone is not enough: between two calls the model may have gone stale and been made
    // fresh again by a new digest. The generation, counted up in ComputeDigest, shows that case.
    if (m_derivedClassValid && !IsStale() && m_derivedGeneration == m_digestGeneration)
        return m_derivedClass;
    const uint32_t derived = DetectClass();
    // A class derived while the model is stale is returned but not kept as valid, because a
    // further change would leave no trace on a digest that is stale already. Such calls derive
    // anew until the digest is computed.
    m_derivedClassValid = !IsStale();
    m_derivedClass = derived;
    m_derivedGeneration = m_digestGeneration;
    return derived;
}

// Looks at the modes only; callers that also care about the model's own wheels ask FindWheel
// beside it.
bool CPersModel::AnyModeHas(uint32_t feature) const
{
    return std::any_of(m_modes.begin(), m_modes.end(), [&](const CPersMode* mode) { return mode->FindWheel(feature); });
}

// The first test that fits decides, so their order is the ranking: a model with both a position
// wheel and an RGB mix is a moving light, not an LED. Moving a test changes the class of existing
// models that carry no class of their own.
uint32_t CPersModel::DetectClass() const
{
    bool decided = false;
    if (!m_subs.empty())
    {
        // Only the first of the model's own subs is looked at; subs that belong to a mode play no
        // part here.
        const CPersSub* first = m_subs.front();
        if (first->HasColourMix())
            return Cls::Panel;
        if (first->FindWheel(Feature::Dimmer))
            return Cls::Dimmer;
        if (first->FindWheel(Feature::Shutter))
            return Cls::Switchpack;
        // Subs that tell nothing still rule out barrel, scanner and yoke: the search goes on with
        // the fog test below.
        decided = true;
    }
    if (!decided)
    {
        if (FindWheel(Feature::Barrel))
            return Cls::Barrel;
        if (FindWheel(Feature::Position) || AnyModeHas(Feature::Position))
        {
            // Both ranges must be exceeded for a yoke: pan 540 with tilt 270 passes, while a pan
            // of exactly 300 gives a scanner. Written as negated comparisons, the test also sends
            // an angle that is not a number to the scanner.
            if (!(m_anglePan > 300.0f) || !(m_angleTilt > 150.0f))
                return Cls::Scanner;
            const bool gobo = GetCountWheel(WheelPart::Gobo) > 0 ||
                              std::any_of(m_modes.begin(), m_modes.end(), [](const CPersMode* mode) {
                                  return mode->GetCountWheel(WheelPart::Gobo) > 0;
                              });
            return gobo ? Cls::YokeSpot : Cls::YokeWash;
        }
    }
    // From here on some tests ask the model alone and some the modes as well. Fog, strobe, dimmer
    // and shutter are looked up on the model only, so a model whose single wheel is a dimmer
    // inside a mode ends as Unknown.
    if (FindWheel(Feature::Fog))
        return Cls::Fog;
    if (HasRgbMix() ||
        std::any_of(m_modes.begin(), m_modes.end(), [](const CPersMode* mode) { return mode->HasRgbMix(); }))
        return Cls::Led;
    if (HasCmyMix() || GetCountWheel(WheelPart::ColourFix) > 0)
        return Cls::ColourChanger;
    if (AnyModeHas(Feature::ColourCmy) ||
        std::any_of(m_modes.begin(), m_modes.end(), [](const CPersMode* mode) { return mode->GetCountColourSlot() > 0; }))
        return Cls::ColourChanger;
    if (FindWheel(Feature::StrobeLinear))
        return Cls::Strobe;
    if (FindWheel(Feature::Dimmer))
        return Cls::Dimmer;
    if (FindWheel(Feature::Shutter))
        return Cls::Switchpack;
    return Cls::Unknown;
}

// The alias wins over the class. Classes without a word of their own, such as Led and Unknown,
// come out as "fixture".
std::string CPersModel::GetFixtureLabel() const
{
    if (!m_alias.empty())
        return m_alias;
    switch (GetClass())
    {
    case Cls::Scanner:
        return "scanner";
    case Cls::YokeSpot:
    case Cls::YokeWash:
        return "yoke";
    case Cls::ColourChanger:
        return "colour";
    case Cls::Strobe:
        return "strobe";
    case Cls::Fog:
        return "fog";
    case Cls::Dimmer:
        return "dimmer";
    case Cls::Conventional:
        return "spot";
    case Cls::Panel:
        return "panel";
    case Cls::Fan:
        return "fan";
    case Cls::Barrel:
        return "barrel";
    case Cls::Flower:
        return "flower";
    case Cls::Switchpack:
        return "switch";
    default:
        return "fixture";
    }
}

// Quotes are replaced before the search, since the stored labels have gone through the same
// change. With "01" and "03" present an empty wish gives "02"; with "Basic" and "Basic - Copy"
// present the wish "Basic" gives "Basic - Copy (2)". Case is ignored, as FindMode compares.
std::string CPersModel::UniqueModeLabel(const std::string& wanted) const
{
    const std::string label = SafeLabel(wanted);
    char text[64];
    if (label.empty())
    {
        // At most one candidate more than there are modes is ever needed.
        for (int n = 1;; ++n)
        {
            std::snprintf(text, sizeof text, "%02i", n);
            if (!FindMode(text))
                return text;
        }
    }
    if (!FindMode(label))
        return label;
    const std::string copy = label + " - Copy";
    if (!FindMode(copy))
        return copy;
    for (int n = 2;; ++n)
    {
        std::snprintf(text, sizeof text, " - Copy (%i)", n);
        if (!FindMode(label + text))
            return label + text;
    }
}

CPersMode* CPersModel::AddMode(const std::string& label, int position, bool silent)
{
    return NewMode(UniqueModeLabel(label), position, silent);
}

// Takes the label as it is, without a search, so the caller answers for it being free: AddMode
// does so through UniqueModeLabel, ReadXml through its own set of labels. The model owns the new
// mode.
CPersMode* CPersModel::NewMode(const std::string& label, int position, bool silent)
{
    auto* mode = new CPersMode(this, label, EObjectType::PersMode);
    PersLists::InsertAt(m_modes, mode, position);
    PersChildren::ReportListChange(*this, ENotification::NOTIFY_LIST_MODE, silent);
    return mode;
}

void CPersModel::RemoveMode(CPersMode* mode, bool silent)
{
    // Only a mode found in this model's list is deleted; null, as FindMode returns for an unknown
    // label, and the mode of another model are ignored.
    if (!mode || GetModeIndex(mode) < 0)
        return;
    // Has to come before the delete, as it is given the mode itself.
    ForgetPersonality(mode);
    PersChildren::EraseAndDelete(m_modes, mode);
    PersChildren::ReportListChange(*this, ENotification::NOTIFY_LIST_MODE, silent);
}

void CPersModel::MoveMode(CPersMode* mode, int places)
{
    // When nothing moved, the digest stays fresh and no one is notified.
    if (!PersLists::MoveInList(m_modes, mode, places))
        return;
    // The digest takes in the modes in their order, so a move alone changes it.
    Invalidate();
    SetModified(true);
    SendNotify(ENotification::NOTIFY_LIST_MODE);
}

// Goes through the list from the front, ignoring case, and the first match wins. Labels can repeat
// after Assign, and then the later mode is reached only by its index.
CPersMode* CPersModel::FindMode(const std::string& label) const
{
    for (CPersMode* mode : m_modes)
    {
        if (CompareNoCase(mode->GetLabel(), label) == 0)
            return mode;
    }
    return nullptr;
}

CPersMode* CPersModel::GetMode(int index) const
{
    return PersLists::At(m_modes, index);
}

int CPersModel::GetModeIndex(const CPersMode* mode) const
{
    return PersLists::IndexIn(m_modes, mode);
}

// The entry keeps the date and time of the moment passed in; nothing here reads the clock. The
// digest goes stale even when silent, because the log is part of it.
CPersChange* CPersModel::AddChange(const std::string& username, const std::string& notes, const CDateAndTime& now,
                                   int position, bool silent)
{
    auto* entry = new CPersChange(this, username, notes, now.GetDate(), now.GetTime());
    PersLists::InsertAt(m_changes, entry, position);
    Invalidate();
    if (!silent)
    {
        SendNotify(kChangeLogChanged);
        SetModified(true);
    }
    return entry;
}

void CPersModel::RemoveChange(CPersChange* entry, bool silent)
{
    // As with modes, only an entry of this model's own log is deleted.
    if (!entry || GetChangeIndex(entry) < 0)
        return;
    PersChildren::EraseAndDelete(m_changes, entry);
    Invalidate();
    if (!silent)
    {
        SendNotify(kChangeLogChanged);
        SetModified(true);
    }
}

CPersChange* CPersModel::GetChange(int index) const
{
    return PersLists::At(m_changes, index);
}

int CPersModel::GetChangeIndex(const CPersChange* entry) const
{
    return PersLists::IndexIn(m_changes, entry);
}

// Numbers the model's subs and those of the mode in one row, the model's first. With 2 own subs
// and 3 in the mode, index 1 is the model's second sub and index 3 the mode's sub 1. A mode of
// another model counts as no mode, so indices past the own subs give null.
CPersSub* CPersModel::GetSub(const CPersMode* mode, int index) const
{
    if (index < 0)
        return nullptr;
    if (index < GetCountSub())
        return GetSub(index);
    if (mode && GetModeIndex(mode) >= 0)
        return mode->GetSub(index - GetCountSub());
    return nullptr;
}

// The length of the row that GetSub with a mode walks: 2 own subs and 3 in the mode make 5.
int CPersModel::GetCountSub(const CPersMode* mode) const
{
    int count = GetCountSub();
    if (mode && GetModeIndex(mode) >= 0)
        count += mode->GetCountSub();
    return count;
}

// The mode's width comes first, then the model's, then the number of the model's own subs; 0 means
// unset at each step. The subs of the mode are not counted: 12 own subs without a stated width
// give 12. The result is at least 1, even for a model without subs.
uint32_t CPersModel::GetMatrixWidth(const CPersMode* mode) const
{
    uint32_t width = 0;
    if (mode && GetModeIndex(mode) >= 0 && mode->GetMatrixWidth() != 0)
        width = mode->GetMatrixWidth();
    else if (m_matrixWidth != 0)
        width = m_matrixWidth;
    else
        width = static_cast<uint32_t>(GetCountSub());
    return std::max(width, 1u);
}

// There is no falling back here, unlike the width: a mode of this model that has kNoMapping
// answers kNoMapping even when the model has a mapping.
uint32_t CPersModel::GetMatrixMapping(const CPersMode* mode) const
{
    if (mode && GetModeIndex(mode) >= 0)
        return mode->GetMatrixMapping();
    return m_matrixMapping;
}

// The parts overlap rather than follow one another, each count reaching up to its own highest
// channel, so the greatest is taken and not the sum: 5 for the model, 8 for a sub and 12 for the
// mode make 12.
uint32_t CPersModel::GetCountChannel(CPersMode* mode)
{
    uint32_t count = GetCountChannel();
    for (CPersSub* sub : m_subs)
        count = std::max(count, sub->GetCountChannel());
    if (mode)
        count = std::max(count, mode->GetCountChannel());
    return count;
}

// A strict order, as sorting needs: labels that differ only in case are equal, and neither is
// less.
bool CPersModel::LessByLabel(const CPersModel* a, const CPersModel* b)
{
    return CompareNoCase(a->GetLabel(), b->GetLabel()) < 0;
}

// The model is its own model, so the question asked from a mode ends here. The cast gives a const
// caller a model it can change.
CPersModel* CPersModel::GetModel() const
{
    return const_cast<CPersModel*>(this);
}

// The owner writes its part of the address first, then the model adds its place in the owner's
// list as index 1. The result is 2 because index 2 is free for the next level down; OnMacro reads
// the place of a child from there.
int CPersModel::FillAddress(CMacro& macro) const
{
    CPersModelOwner* owner = GetManufacturer();
    if (!owner)
        return 1;
    owner->FillOwnerAddress(macro);
    macro.SetIndex1(owner->IndexOfModel(this));
    return 2;
}

void CPersModel::Emit(int32_t command, const CArgument& value)
{
    // Made stale before sending, so that a digest asked for in response is computed with the
    // change in it.
    Invalidate();
    CMacro macro(GetObjectType(), command);
    FillAddress(macro);
    macro.SetValue(value);
    Notify(macro);
}

void CPersModel::SendNotify(uint32_t notification)
{
    // Stands before the test for a manufacturer: a model outside the engine sends nothing, but its
    // digest must still follow its changes.
    Invalidate();
    if (!GetManufacturer())
        return;
    CMacro macro(GetObjectType(), ECommand::Notify);
    FillAddress(macro);
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CPersModel::InvalidateCountChannel()
{
    MarkCountStale();
}

// The base class does not know the modes and the change log, so they are asked here; one modified
// entry is enough.
bool CPersModel::IsModified() const
{
    if (CPersMode::IsModified())
        return true;
    if (std::any_of(m_modes.begin(), m_modes.end(), [](const CPersMode* mode) { return mode->IsModified(); }))
        return true;
    return std::any_of(m_changes.begin(), m_changes.end(), [](const CPersChange* entry) { return entry->IsModified(); });
}

// The first callback clears the mark on everything below, the second reports upwards to the
// manufacturer. Clearing has to reach the modes and the log as well, because IsModified asks them
// too and a mark left on one of them would keep the model modified.
void CPersModel::SetModified(bool modified)
{
    MarkModified(
        modified,
        [this] {
            for (CPersMode* mode : m_modes)
                mode->SetModified(false);
            for (CPersSub* sub : m_subs)
                sub->SetModified(false);
            for (CPersWheel* wheel : m_wheels)
                wheel->SetModified(false);
            for (CPersChange* entry : m_changes)
                entry->SetModified(false);
        },
        [this] {
            if (GetManufacturer())
                GetManufacturer()->SetModelModified();
        });
}

// The object type names the branch and index 2 the place of the child in its list; deeper indices
// are left for the child to read. An index can be out of date by the time the macro arrives, so a
// child that is not found drops the macro without an answer.
void CPersModel::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModel:
        OnCommand(macro);
        break;
    case EObjectType::PersMode:
    case EObjectType::PersModeWheel:
    case EObjectType::PersModeSlot:
    case EObjectType::PersModeSub:
    case EObjectType::PersModeSubWheel:
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeRange:
    case EObjectType::PersModeSubRange:
    case EObjectType::PersModeSlotRange:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSlotColour:
    case EObjectType::PersModeSubSlotColour:
        if (CPersMode* mode = GetMode(macro.GetIndex2()))
            mode->OnMacro(macro);
        break;
    case EObjectType::PersModelWheel:
    case EObjectType::PersModelSlot:
    case EObjectType::PersModelRange:
    case EObjectType::PersModelSlotRange:
    case EObjectType::PersModelSlotColour:
        if (CPersWheel* wheel = GetWheel(macro.GetIndex2()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersModelSub:
    case EObjectType::PersModelSubWheel:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModelSubRange:
    case EObjectType::PersModelSubSlotRange:
    case EObjectType::PersModelSubSlotColour:
        if (CPersSub* sub = GetSub(macro.GetIndex2()))
            sub->OnMacro(macro);
        break;
    case EObjectType::PersChange:
        if (CPersChange* entry = GetChange(macro.GetIndex2()))
            entry->OnMacro(macro);
        break;
    default:
        break;
    }
}

// Questions put their answers in the batch, which leaves in one piece at the end; changes answer
// nothing here, as the setters send their own notifications. Values come from outside, so counts
// and codes are checked in the cases before they reach a setter.
void CPersModel::OnCommand(const CMacro& macro)
{
    CMacroBatch batch;
    auto reply = [&](int32_t command, const CArgument& value) {
        // A copy of the request keeps its address, so the answer names the same object; only
        // command and value are replaced.
        CMacro answer = macro;
        answer.SetCommand(command);
        answer.SetValue(value);
        batch.Add(answer);
    };
    auto unsignedOf = [](size_t n) { return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(n)); };
    auto angles = [&](int32_t command) {
        CMacro answer = macro;
        answer.SetCommand(command);
        answer.SetValue(CArgument::CArgumentOfFloat(m_anglePan));
        answer.SetValue2(CArgument::CArgumentOfFloat(m_angleTilt));
        batch.Add(answer);
    };
    const CArgument value = macro.GetValue();
    const int32_t command = macro.GetCommand();
    switch (command)
    {
    case ECommand::ccGetCountChange:
        reply(command, unsignedOf(m_changes.size()));
        break;
    case ECommand::GetCountWheel:
        reply(command, unsignedOf(m_wheels.size()));
        break;
    case ECommand::GetCountMode:
        reply(command, unsignedOf(m_modes.size()));
        break;
    case ECommand::GetCountSub:
        reply(command, unsignedOf(m_subs.size()));
        break;
    case ECommand::GetLabel:
        reply(command, CArgument::CArgumentOfString(m_label.Get()));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString(), false);
        break;
    case ECommand::AddSub: {
        // A model holds at most kMaxOwnSubs subs of its own; more would not load again.
        const uint32_t count = std::max(value.GetUnsigned(), 1u);
        // A value of 0 adds one sub. The list is measured again on every pass, so a huge count
        // simply stops at the limit.
        for (uint32_t n = 0; n < count && m_subs.size() < kMaxOwnSubs; ++n)
            AddSub(EObjectType::PersModelSub, -1, false);
        break;
    }
    case ECommand::ccRemoveSub:
        // Compared while still unsigned: 4294967295 is refused here, whereas after the cast it
        // would be index -1.
        if (value.GetUnsigned() < m_subs.size())
            RemoveSub(GetSub(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccAddWheel:
        AddWheel(value.GetUnsigned(), macro.GetIndex2(), false);
        break;
    case ECommand::ccRemoveWheel:
        if (value.GetUnsigned() < m_wheels.size())
            RemoveWheel(GetWheel(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccAddMode:
        AddMode(value.GetString(), macro.GetIndex2(), false);
        break;
    case ECommand::ccRemoveMode:
        // A number is taken as an index, a string as a label; any other kind removes nothing.
        if (value.GetKind() == ArgumentKind::Unsigned)
        {
            if (value.GetUnsigned() < m_modes.size())
                RemoveMode(GetMode(static_cast<int>(value.GetUnsigned())), false);
        }
        else if (value.GetKind() == ArgumentKind::String)
        {
            RemoveMode(FindMode(value.GetString()), false);
        }
        break;
    case ECommand::ccMoveWheel:
        MoveWheelByCommand(macro);
        break;
    case ECommand::ccMoveMode: {
        int places = 0;
        int index = 0;
        // The value holds the places to move and the second value the index of the mode, both as
        // floats. Unless both turn into whole numbers, nothing is moved.
        if (PersLists::TruncatedCount(value.GetFloat(), places) &&
            PersLists::TruncatedCount(macro.GetValue2().GetFloat(), index))
            MoveMode(GetMode(index), places);
        break;
    }
    case ECommand::GetClass:
        // Answers the stored class and not GetClass, so a mirror can tell an unset class from one
        // that was set.
        reply(command, CArgument::CArgumentOfUnsigned(m_class));
        break;
    case ECommand::ccSetClass:
        // Only the classes and "none" have a name in the file.
        if (value.GetUnsigned() <= kNoClass)
            SetClass(value.GetUnsigned());
        break;
    case ECommand::ccGetAngle:
        angles(command);
        break;
    case ECommand::ccSetAngle:
        SetAnglePan(value.GetFloat());
        SetAngleTilt(macro.GetValue2().GetFloat());
        break;
    case ECommand::ccGetAlias:
        reply(command, CArgument::CArgumentOfString(m_alias));
        break;
    case ECommand::ccSetAlias:
        SetAlias(value.GetString(), false);
        break;
    case ECommand::ccGetInitialInfo:
        // The label goes out in any case, the rest only where it differs from empty or from its
        // default, so a plain model costs a single macro. Wherever a default changes, the
        // receiving side must assume the same one.
        reply(ECommand::GetLabel, CArgument::CArgumentOfString(m_label.Get()));
        if (!m_alias.empty())
            reply(ECommand::ccGetAlias, CArgument::CArgumentOfString(m_alias));
        if (!m_modes.empty())
            reply(ECommand::GetCountMode, unsignedOf(m_modes.size()));
        if (!m_subs.empty())
            reply(ECommand::GetCountSub, unsignedOf(m_subs.size()));
        if (!m_wheels.empty())
            reply(ECommand::GetCountWheel, unsignedOf(m_wheels.size()));
        if (m_class != kNoClass)
            reply(ECommand::GetClass, CArgument::CArgumentOfUnsigned(m_class));
        if (m_anglePan != kDefaultPan || m_angleTilt != kDefaultTilt)
            angles(ECommand::ccGetAngle);
        break;
    case ECommand::ccAddChange: {
        CClock clock;
        clock.Update();
        AddChange(value.GetString(), macro.GetValue2().GetString(), CDateAndTime(clock), -1, false);
        break;
    }
    case ECommand::ccRemoveChange:
        if (value.GetUnsigned() < m_changes.size())
            RemoveChange(GetChange(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccGetLoop:
        // The mirror repeats its poll about once a second until it agrees;
        // a library of thousands of models pending polls thousands of times
        // a second. While the last answer still waits for the interface,
        // which compares it, another would only lengthen its queue.
        // Beside the digest, the folded one: a mirror that keeps only the
        // summary of the modes takes the digest when its own folded digest
        // agrees (CPersModeList::SSummary).
        {
            CMacro answer = macro;
            answer.SetValue(CArgument::CArgumentOfDigest(GetDigest()));
            // Read after GetDigest, which renews it along with the digest; the other way round,
            // the pair could belong to two different states.
            answer.SetValue2(CArgument::CArgumentOfDigest(m_foldedDigest));
            batch.Add(answer);
        }
        PassPollAnswer(std::move(batch));
        // Leaves at once, since the batch has been moved from and the common exit below must not
        // see it.
        return;
    case ECommand::ccDigest:
        reply(command, CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case ECommand::ccGetModified:
        reply(command, CArgument::CArgumentOfBool(IsModified()));
        break;
    case CPersModeList::kCommandGetModes:
        AnswerModes(macro, batch);
        break;
    case CPersModeList::kCommandGetModeSummaries:
        AnswerModeSummaries(macro, batch);
        break;
    case ECommand::ccGetMatrix: {
        CMacro answer = macro;
        answer.SetValue(CArgument::CArgumentOfUnsigned(m_matrixMapping));
        answer.SetValue2(CArgument::CArgumentOfUnsigned(m_matrixWidth));
        batch.Add(answer);
        break;
    }
    case ECommand::ccGetMatrixMapping:
        reply(command, CArgument::CArgumentOfUnsigned(m_matrixMapping));
        break;
    case ECommand::ccSetMatrixMapping:
        // A code above 9 names no mapping and would not read back.
        if (value.GetUnsigned() <= kNoMapping)
            SetMatrixMapping(value.GetUnsigned(), false);
        break;
    case ECommand::ccGetMatrixWidth:
        reply(command, CArgument::CArgumentOfUnsigned(m_matrixWidth));
        break;
    case ECommand::ccSetMatrixWidth:
        // A width above 512 would read back as 1.
        if (value.GetUnsigned() <= kMaxMatrixWidth)
            SetMatrixWidth(value.GetUnsigned());
        break;
    default:
        break;
    }
    // The batch itself goes up: a model's lists of modes are kilobytes of
    // text, which a copy would hold twice until the interface read them.
    if (batch.GetCount() > 0)
        PassBatch(std::move(batch));
}

void CPersModel::PassPollAnswer(CMacroBatch&& batch)
{
    // The engine sits at the top of the parent chain. It gets the mark of this model, by which it
    // can tell that an earlier answer is still waiting; a chain that ends in something else sends
    // the batch the plain way.
    CEnginePart* top = this;
    while (top->GetParent())
        top = top->GetParent();
    if (CEngine* engine = top->AsEngine())
        engine->PassBatchOnce(std::move(batch), m_pollAnswerMark);
    else
        PassBatch(std::move(batch));
}

namespace {

// Answers a request for a model's modes from the request's first index on,
// kModesPerMacro modes a macro, each macro carrying its first index and the
// text append(text, i) wrote for each of its modes. A first index past the
// end is answered with an empty list: the mirror hears that there is nothing
// there.
template <typename Append>
void AnswerInRuns(const CMacro& request, CMacroBatch& batch, size_t count, Append append)
{
    // Clamped to the count, so an index past the end starts no run: with 600 modes, a request from
    // 700 on answers with first index 600 and an empty text.
    size_t at = std::min<size_t>(request.GetValue().GetUnsigned(), count);
    size_t bytes = 0;
    // Runs at least once, which is what yields the empty answer. 600 modes from 0 on make three
    // macros, starting at 0, 256 and 512, the last holding 88 modes.
    do
    {
        const size_t end = std::min(count, at + CPersModeList::kModesPerMacro);
        std::string text;
        for (size_t i = at; i < end; ++i)
            append(text, i);
        CMacro answer = request;
        answer.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(at)));
        answer.SetValue2(CArgument::CArgumentOfString(text));
        batch.Add(std::move(answer));
        // The capacity is counted, not the length, as it is the room a text takes up.
        bytes += text.capacity();
        at = end;
    } while (at < count);
    // Freed once the mirror has read them: a library's thousands of models
    // asked for at once leave megabytes behind, which go back to the system
    // with the queues' own room once the flow is quiet again.
    CBatchQueue::CountRoomLetGo(bytes);
}

} // namespace

// The order of the entries is the order of m_modes, so the mirror finds the index of a mode by
// adding its place in the text to the first index of the macro.
void CPersModel::AnswerModes(const CMacro& request, CMacroBatch& batch) const
{
    AnswerInRuns(request, batch, m_modes.size(), [this](std::string& text, size_t i) {
        const CPersMode* mode = m_modes[i];
        CPersModeList::SMode entry;
        entry.label = mode->GetLabel();
        entry.mapping = mode->GetMatrixMapping();
        entry.width = mode->GetMatrixWidth();
        entry.subs = static_cast<uint32_t>(mode->GetCountSub());
        entry.wheels = static_cast<uint32_t>(mode->CountWheels());
        CPersModeList::Append(text, entry);
    });
}

// Sums up the modes alone; the model's own wheels and subs set no feature bit and add no channel.
// Not const, because asking for the digest may compute it.
void CPersModel::AnswerModeSummaries(const CMacro& request, CMacroBatch& batch)
{
    using Summary = CPersModeList::SSummary;
    Summary summary;
    summary.count = static_cast<uint32_t>(m_modes.size());
    for (size_t i = 0; i < m_modes.size(); ++i)
    {
        CPersMode* mode = m_modes[i];
        if (mode->FindWheel(Feature::Position))
            summary.features |= Summary::kPosition;
        if (mode->GetCountWheel(WheelPart::Gobo) > 0)
            summary.features |= Summary::kGobo;
        if (mode->HasRgbMix())
            summary.features |= Summary::kRgbMix;
        if (mode->FindWheel(Feature::ColourCmy))
            summary.features |= Summary::kCmy;
        if (mode->GetCountColourSlot() > 0)
            summary.features |= Summary::kColourSlots;
        // The channels as the mirror counts them: past the highest offset
        // of the mode's wheels and of its sub-fixtures' wheels.
        uint32_t channels = 0;
        auto countWheels = [&channels](const CPersSub& owner) {
            for (int w = 0; w < owner.CountWheels(); ++w)
                for (int32_t offset : owner.GetWheel(w)->GetChannelOffsets())
                    channels = std::max(channels, static_cast<uint32_t>(offset) + 1);
        };
        countWheels(*mode);
        for (int s = 0; s < mode->GetCountSub(); ++s)
            countWheels(*mode->GetSub(s));
        // The first mode sets the least count, as the initial 0 would otherwise win against every
        // mode. Modes of 16, 8 and 24 channels give 8 and 24.
        summary.leastChannels = i == 0 ? channels : std::min(summary.leastChannels, channels);
        summary.mostChannels = std::max(summary.mostChannels, channels);
    }
    // The modes' one digest and the folded digest are made with the digest.
    summary.model = GetDigest();
    summary.modes = m_modesDigest;
    summary.folded = m_foldedDigest;
    std::string text;
    CPersModeList::AppendSummary(text, summary);
    CMacro answer = request;
    answer.SetValue(CArgument::CArgumentOfUnsigned(0));
    answer.SetValue2(CArgument::CArgumentOfString(text));
    batch.Add(std::move(answer));
}

// Goes in front of the modes in both digests. The order of the fields is part of the result, and a
// mirror agrees only if it feeds them alike. The class goes in as stored, so deriving one does not
// change the digest.
void CPersModel::AddDigestHead(CDigestBuilder& builder) const
{
    builder.AddString(m_label.Get());
    builder.AddString(m_alias);
    builder.AddUnsigned(m_class);
    builder.AddFloat(m_anglePan);
    builder.AddFloat(m_angleTilt);
}

// Goes behind the modes in both digests, so that the two differ only in how the modes enter.
void CPersModel::AddDigestTail(CDigestBuilder& builder) const
{
    for (CPersSub* sub : m_subs)
        builder.AddDigest(sub->GetDigest());
    for (CPersWheel* wheel : m_wheels)
        builder.AddDigest(wheel->GetDigest());
    for (CPersChange* entry : m_changes)
        builder.AddDigest(entry->GetDigest());
}

// Makes three digests in one go, so that they describe the same state: the one over the modes'
// digests, the folded one that takes this in place of the modes, and the model's own, which takes
// every mode singly.
CDigest CPersModel::ComputeDigest()
{
    // Outdates the class kept by GetClass, which was derived under an earlier number.
    ++m_digestGeneration;
    m_modesDigest = CPersModeList::ModesDigest(m_modes, [](CPersMode* mode) { return mode->GetDigest(); });
    CDigestBuilder folded;
    AddDigestHead(folded);
    folded.AddDigest(m_modesDigest);
    AddDigestTail(folded);
    m_foldedDigest = folded.GetDigest();
    CDigestBuilder builder;
    AddDigestHead(builder);
    for (CPersMode* mode : m_modes)
        builder.AddDigest(mode->GetDigest());
    AddDigestTail(builder);
    return builder.GetDigest();
}

// An attribute that is missing or does not read leaves its value as it was, so defaults appear
// only when reading into a new model. Nothing is notified, and the children are made silently.
void CPersModel::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* label = element->Attribute(PersXml::kLabel))
    {
        m_label.Set(SafeLabel(label));
        // Compares the characters, so the message appears only if a quote was really replaced.
        if (m_label.Get() != label)
            LogMessage(kPersModelLogSource,
                       std::string("ERROR: Double quotes in the label of model ") + m_label.Get() +
                           " read as apostrophes.",
                       1);
    }
    if (const char* alias = element->Attribute(PersXml::kAlias))
        m_alias = alias;
    double angle = 0.0;
    // The count of 1 says that a number was found: "540" sets the pan, while "abc" leaves it
    // alone.
    if (const char* text = element->Attribute(PersXml::kAnglePan); text && std::sscanf(text, "%lf", &angle) == 1)
        m_anglePan = static_cast<float>(angle);
    if (const char* text = element->Attribute(PersXml::kAngleTilt); text && std::sscanf(text, "%lf", &angle) == 1)
        m_angleTilt = static_cast<float>(angle);
    if (const char* text = element->Attribute(PersXml::kClass))
    {
        const uint32_t fixtureClass = FixtureClassFromName(text);
        if (fixtureClass == kNoClass)
            LogMessage(kPersModelLogSource, std::string("ERROR: Invalide class \"") + text + "\".", 1);
        else
            m_class = fixtureClass;
    }
    ReadMatrixWidth(element);
    ReadMatrixMapping(element);

    // The modes' labels as FindMode compares them, so a model of many modes is
    // read without searching the list for each; a mode without a label is
    // numbered as AddMode numbers it, from where the last one left off.
    std::unordered_set<std::string> modeLabels;
    // Modes the model already has count as taken too, so reading into a filled model adds no
    // second mode of the same label.
    for (const CPersMode* mode : m_modes)
        modeLabels.insert(NoCaseKey(mode->GetLabel()));
    int numbered = 0;
    // Children are taken in file order, and elements of other names are passed over.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Value();
        if (name == PersXml::kChangelogs)
        {
            for (const TiXmlElement* item = child->FirstChildElement(); item; item = item->NextSiblingElement())
            {
                auto* entry = new CPersChange(this);
                m_changes.push_back(entry);
                entry->ReadXml(item);
            }
        }
        else if (name == PersXml::kMode)
        {
            const char* attribute = child->Attribute(PersXml::kLabel);
            const std::string label = SafeLabel(attribute ? attribute : "");
            // The first mode of a label wins and a later one is left out with all its content;
            // case is ignored, so "BASIC" after "Basic" is dropped.
            if (modeLabels.count(NoCaseKey(label)) != 0)
            {
                LogMessage(kPersModelLogSource, "ERROR: Mode \"" + label + "\" already exists.", 1);
                continue;
            }
            std::string free = label;
            // A label that is given and free ends this at once. For modes without a label the
            // count goes on over the whole file: none, "02", none become "01", "02" and "03", the
            // last after finding "02" taken.
            while (free.empty() || (free != label && modeLabels.count(NoCaseKey(free)) != 0))
            {
                char text[16];
                std::snprintf(text, sizeof text, "%02i", ++numbered);
                free = text;
            }
            CPersMode* mode = NewMode(free, -1, true);
            mode->ReadXml(child);
            // Taken from the mode after its ReadXml and not from `free`, as reading may have given
            // the mode another label.
            modeLabels.insert(NoCaseKey(mode->GetLabel()));
        }
        else if (name == PersXml::kSub)
        {
            AddSub(EObjectType::PersModelSub, -1, true)->ReadXml(child);
        }
        else if (name == PersXml::kPart)
        {
            ReadPart(child);
        }
    }
    // Waits until every part, sub and mode has been read, so their order in the file does not
    // matter.
    LinkWheels();
    // The lists grew by steps and will seldom grow again, so their spare room is given back. Only
    // the lists of pointers move; the objects stay where they are.
    m_modes.shrink_to_fit();
    m_changes.shrink_to_fit();
    m_subs.shrink_to_fit();
    m_wheels.shrink_to_fit();
}

// Leaves out what is unset or at its default, which a new model has anyway when it reads the
// element. The default compared against here must stay the one a new model starts with, or old
// files change their meaning.
void CPersModel::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute(PersXml::kLabel, m_label.Get());
    if (m_class != kNoClass)
        element->SetAttribute(PersXml::kClass, FixtureClassName(m_class));
    if (!m_alias.empty())
        element->SetAttribute(PersXml::kAlias, m_alias);
    char text[64];
    if (m_anglePan != kDefaultPan)
    {
        // Whole degrees only: 540.4 is written as 540 and reads back so. With no decimal point,
        // the text is the same in every locale.
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(m_anglePan));
        element->SetAttribute(PersXml::kAnglePan, text);
    }
    if (m_angleTilt != kDefaultTilt)
    {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(m_angleTilt));
        element->SetAttribute(PersXml::kAngleTilt, text);
    }
    WriteMatrix(element);
    // Written even when the log is empty. The parent element takes ownership with LinkEndChild, so
    // it is not deleted here.
    auto* changelogs = new TiXmlElement(PersXml::kChangelogs);
    for (const CPersChange* entry : m_changes)
        entry->WriteXml(changelogs);
    element->LinkEndChild(changelogs);
    WriteParts(element);
    PersChildren::WriteEach(element, PersXml::kSub, m_subs);
    PersChildren::WriteEach(element, PersXml::kMode, m_modes);
}
