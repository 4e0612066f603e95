/*
 * Holds one mode of a model: a label, the matrix settings and an owned list of sub-fixtures,
 * beside the wheels it shares with its base class. A change marks the digest stale, and what
 * alters the channel count also marks that count stale up to the model. Changes that are not
 * silent are announced under an address built from the parents and set the modified mark. Macros
 * come down the same path: OnMacro picks a sub or wheel by index 3 or runs the mode's own command.
 * ReadXml and WriteXml carry the mode to and from the library file.
 */
#include "engine/personality/PersMode.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersChildren.h"
#include "engine/personality/PersLists.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/log/LogMessage.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace
{
// Notifications the vocabulary leaves without a name.
constexpr uint32_t kMappingChanged = 181;
constexpr uint32_t kWidthChanged = 182;
// The most sub-fixtures one AddSub command adds.
constexpr uint32_t kMaxSubsPerCommand = 512;
} // namespace

CPersMode::CPersMode(CPersModel* parent, const std::string& label, int32_t objectType)
    : CPersSub(parent, EHolder::Mode, objectType), m_label(SafeLabel(label))
{
}

// With a holder other than EHolder::Mode, GetParentModel gives null, so SendNotify stays silent
// and counts are not passed up.
CPersMode::CPersMode(EHolder holder, CEnginePart* parent, int32_t objectType) : CPersSub(parent, holder, objectType)
{
}

// Unlike DeleteSubs, this neither calls ForgetPersonality for the subs nor invalidates anything.
CPersMode::~CPersMode()
{
    for (auto it = m_subs.rbegin(); it != m_subs.rend(); ++it)
        delete *it;
    m_subs.clear();
}

// The label 6" Spot becomes 6' Spot; the length stays the same. CPersManufacturer uses this too,
// to compare model labels in the form they are kept.
std::string CPersMode::SafeLabel(const std::string& label)
{
    std::string safe = label;
    std::replace(safe.begin(), safe.end(), '"', '\'');
    return safe;
}

CPersSub* CPersMode::GetSub(int index) const
{
    return PersLists::At(m_subs, index);
}

int CPersMode::IndexOfSub(const CPersSub* sub) const
{
    return PersLists::IndexIn(m_subs, sub);
}

// The mode owns the returned sub; the pointer is good until RemoveSub, DeleteSubs or the mode's
// end.
CPersSub* CPersMode::AddSub(int32_t objectType, int position, bool silent)
{
    auto* sub = new CPersSub(this, objectType);
    PersLists::InsertAt(m_subs, sub, position);
    PersChildren::ReportListChange(*this, ENotification::NOTIFY_LIST_SUB, silent);
    return sub;
}

// Null and subs of another mode are ignored. ForgetPersonality has to come before the erase, which
// also deletes the sub.
void CPersMode::RemoveSub(CPersSub* sub, bool silent)
{
    if (!sub || IndexOfSub(sub) < 0)
        return;
    ForgetPersonality(sub);
    PersChildren::EraseAndDelete(m_subs, sub);
    PersChildren::ReportListChange(*this, ENotification::NOTIFY_LIST_SUB, silent);
}

// Sends no notification; the caller reports the change if it needs to. Digest and channel count
// both depend on the subs, so both are marked stale.
void CPersMode::DeleteSubs()
{
    while (!m_subs.empty())
    {
        CPersSub* sub = m_subs.back();
        ForgetPersonality(sub);
        m_subs.pop_back();
        delete sub;
    }
    m_subs.clear();
    Invalidate();
    InvalidateCountChannel();
}

void CPersMode::SetLabel(const std::string& label, bool silent)
{
    // Compared after the quotes are replaced, so asking for the same label with double quotes
    // again is no change.
    const std::string safe = SafeLabel(label);
    if (safe == m_label.Get())
        return;
    m_label.Set(safe);
    // The digest contains the label, so it goes stale in the silent case too.
    Invalidate();
    if (!silent)
    {
        SendNotify(ENotification::NOTIFY_LABEL);
        SetModified(true);
    }
}

// kNoMapping itself is accepted and takes the mapping away.
void CPersMode::SetMatrixMapping(uint32_t mapping, bool silent)
{
    // A code above 9 names no mapping and is not kept.
    if (mapping > kNoMapping || mapping == m_matrixMapping)
        return;
    m_matrixMapping = mapping;
    Invalidate();
    if (!silent)
    {
        SendNotify(kMappingChanged);
        SetModified(true);
    }
}

// Has no silent form: a changed width is announced and marks the mode modified. Width 0 is
// accepted, and WriteMatrix then leaves the attribute out.
void CPersMode::SetMatrixWidth(uint32_t width)
{
    if (width > kMaxMatrixWidth || width == m_matrixWidth)
        return;
    m_matrixWidth = width;
    Invalidate();
    SendNotify(kWidthChanged);
    SetModified(true);
}

// The own subs are deleted first, so other must be a different mode. The matrix values are set
// without a notification, and the Invalidate in DeleteSubs covers them for the digest. The label
// is not copied here.
void CPersMode::Assign(const CPersMode& other)
{
    m_matrixMapping = other.m_matrixMapping;
    m_matrixWidth = other.m_matrixWidth;
    DeleteSubs();
    for (const CPersSub* sub : other.m_subs)
        AddSub(sub->GetObjectType(), -1, true)->Assign(*sub);
    CPersSub::Assign(other);
}

// The holder kind is what makes the cast valid: a parent is taken for a model under EHolder::Mode
// alone.
CPersModel* CPersMode::GetParentModel() const
{
    return GetHolder() == EHolder::Mode ? static_cast<CPersModel*>(GetParent()) : nullptr;
}

CPersModel* CPersMode::GetModel() const
{
    return GetParentModel();
}

// Returns the next free index. If the model's part of the address returns 2, the mode's index goes
// into index 2 and the result is 3, the index where OnMacro looks for the sub or wheel.
int CPersMode::FillAddress(CMacro& macro) const
{
    const CPersModel* parent = GetParentModel();
    if (!parent)
        return 1;
    const int next = parent->FillAddress(macro);
    macro.SetIndex(next, parent->GetModeIndex(this));
    return next + 1;
}

void CPersMode::Emit(int32_t command, const CArgument& value)
{
    CMacro macro(GetObjectType(), command);
    FillAddress(macro);
    macro.SetValue(value);
    Notify(macro);
}

void CPersMode::SendNotify(uint32_t notification)
{
    // Without a model there is no address to announce under, so nothing is sent.
    if (!GetParentModel())
        return;
    CMacro macro(GetObjectType(), ECommand::Notify);
    FillAddress(macro);
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    Notify(macro);
}

// Stops at a count that is already stale, which keeps a run of changes from climbing to the model
// each time.
void CPersMode::InvalidateCountChannel()
{
    if (IsCountStale())
        return;
    MarkCountStale();
    if (CPersModel* parent = GetParentModel())
        parent->InvalidateCountChannel();
}

// The count is the highest one among subs and wheels, not their sum: subs of 12 and 16 and a wheel
// of 9 give 16. A mode with neither gives 0.
void CPersMode::CalculateCountChannel()
{
    ClearCountStale();
    uint32_t count = 0;
    for (CPersSub* sub : m_subs)
        count = std::max(count, sub->GetCountChannel());
    for (CPersWheel* wheel : m_wheels)
        count = std::max(count, static_cast<uint32_t>(wheel->GetCountChannel()));
    // StoreCount stands left of the && so that the count is stored for a mode without a parent
    // too. The model is told when StoreCount returns true.
    if (CPersModel* parent = GetParentModel(); StoreCount(count) && parent)
        parent->InvalidateCountChannel();
}

// A sub or wheel can carry a mark while the mode's own is clear, so the children are asked as
// well.
bool CPersMode::IsModified() const
{
    if (m_modified)
        return true;
    if (std::any_of(m_subs.begin(), m_subs.end(), [](const CPersSub* sub) { return sub->IsModified(); }))
        return true;
    return std::any_of(m_wheels.begin(), m_wheels.end(), [](const CPersWheel* wheel) { return wheel->IsModified(); });
}

// MarkModified receives two actions: the first clears the marks of subs and wheels, the second
// raises the model's mark. Neither of them clears anything in the model.
void CPersMode::SetModified(bool modified)
{
    MarkModified(
        modified,
        [this] {
            for (CPersSub* sub : m_subs)
                sub->SetModified(false);
            for (CPersWheel* wheel : m_wheels)
                wheel->SetModified(false);
        },
        [this] {
            if (CPersModel* parent = GetParentModel())
                parent->SetModified(true);
        });
}

void CPersMode::OnMacro(const CMacro& macro)
{
    // The sub types and the wheel types both use index 3, so the object type decides which list it
    // refers to. An index that finds nothing drops the macro.
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModeSub:
    case EObjectType::PersModeSubWheel:
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeSubRange:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSubSlotColour:
        if (CPersSub* sub = GetSub(macro.GetIndex3()))
            sub->OnMacro(macro);
        break;
    case EObjectType::PersModeWheel:
    case EObjectType::PersModeSlot:
    case EObjectType::PersModeRange:
    case EObjectType::PersModeSlotRange:
    case EObjectType::PersModeSlotColour:
        if (CPersWheel* wheel = GetWheel(macro.GetIndex3()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersMode:
        OnCommand(macro);
        break;
    default:
        break;
    }
}

void CPersMode::OnCommand(const CMacro& macro)
{
    CMacroBatch batch;
    auto reply = [&](int32_t command, const CArgument& value) {
        CMacro answer = macro;
        answer.SetCommand(command);
        answer.SetValue(value);
        batch.Add(answer);
    };
    auto unsignedOf = [](size_t n) { return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(n)); };
    const CArgument value = macro.GetValue();
    const int32_t command = macro.GetCommand();
    switch (command)
    {
    case ECommand::GetCountWheel:
        reply(command, unsignedOf(m_wheels.size()));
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
        // Without a count, or with 0, one sub is added; 600 is cut to 512. Each one is inserted at
        // the same index 3 and reported by itself.
        const uint32_t count = std::min(std::max(value.GetUnsigned(), 1u), kMaxSubsPerCommand);
        for (uint32_t n = 0; n < count; ++n)
            AddSub(EObjectType::PersModeSub, macro.GetIndex3(), false);
        break;
    }
    case ECommand::ccRemoveSub:
        // RemoveSub ignores null, so the result of GetSub needs no test.
        RemoveSub(GetSub(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccAddWheel:
        AddWheel(value.GetUnsigned(), macro.GetIndex3(), false);
        break;
    case ECommand::ccRemoveWheel:
        RemoveWheel(GetWheel(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccMoveWheel:
        MoveWheelByCommand(macro);
        break;
    // Counts of 0 are left out; the label is sent even if empty.
    case ECommand::ccGetInitialInfo:
        reply(ECommand::GetLabel, CArgument::CArgumentOfString(m_label.Get()));
        if (!m_subs.empty())
            reply(ECommand::GetCountSub, unsignedOf(m_subs.size()));
        if (!m_wheels.empty())
            reply(ECommand::GetCountWheel, unsignedOf(m_wheels.size()));
        break;
    case ECommand::ccDigest:
        reply(command, CArgument::CArgumentOfDigest(GetDigest()));
        break;
    // Answers both settings in one macro: the mapping in the value, the width in value 2.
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
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// A setter that changes one of these values has to call Invalidate, or a stale digest would be
// handed out.
CDigest CPersMode::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddInt(static_cast<int32_t>(m_matrixMapping));
    builder.AddUnsigned(m_matrixWidth);
    builder.AddString(m_label.Get());
    for (CPersSub* sub : m_subs)
        builder.AddDigest(sub->GetDigest());
    for (CPersWheel* wheel : m_wheels)
        builder.AddDigest(wheel->GetDigest());
    return builder.GetDigest();
}

void CPersMode::ReadMatrixWidth(const TiXmlElement* element)
{
    const char* text = element->Attribute(PersXml::kMatrixWidth);
    int width = 0;
    // Missing text or text without a leading number keeps the present width; "12abc" reads as 12.
    if (!text || std::sscanf(text, "%d", &width) != 1)
        return;
    // The cast turns a negative number into a very large one, so a single comparison catches both
    // ends: -5 and 600 each become 1.
    m_matrixWidth = static_cast<uint32_t>(width) > kMaxMatrixWidth ? 1u : static_cast<uint32_t>(width);
}

void CPersMode::ReadMatrixMapping(const TiXmlElement* element)
{
    const char* text = element->Attribute(PersXml::kMatrixMapping);
    if (!text)
        return;
    const uint32_t mapping = MatrixMappingFromName(text);
    // kNoMapping doubles as the answer for an unknown name. The mapping held so far then stays.
    if (mapping == kNoMapping)
        LogMessage(kPersModelLogSource, std::string("ERROR: Invalide matrix mapping \"") + text + "\".", 1);
    else
        m_matrixMapping = mapping;
}

// Width 0 and kNoMapping are expressed by a missing attribute, which the readers take as no change
// to the value already held.
void CPersMode::WriteMatrix(TiXmlElement* element) const
{
    if (m_matrixWidth != 0)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%u", GetMatrixWidth());
        element->SetAttribute(PersXml::kMatrixWidth, text);
    }
    if (m_matrixMapping != kNoMapping)
        element->SetAttribute(PersXml::kMatrixMapping, MatrixMappingName(m_matrixMapping));
}

// Meant for a newly made mode: subs are added to those present, and a missing label leaves the old
// one. Child elements with other names are skipped.
void CPersMode::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* label = element->Attribute(PersXml::kLabel))
    {
        m_label.Set(SafeLabel(label));
        // The stored label differs from the text read if a quote was replaced, and that is logged.
        if (m_label.Get() != label)
            LogMessage(kPersModelLogSource,
                       std::string("ERROR: Double quotes in the label of mode ") + m_label.Get() +
                           " read as apostrophes.",
                       1);
    }
    ReadMatrixWidth(element);
    ReadMatrixMapping(element);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Value();
        if (name == PersXml::kSub)
            AddSub(EObjectType::PersModeSub, -1, true)->ReadXml(child);
        else if (name == PersXml::kPart)
            ReadPart(child);
    }
    // Runs after the loop, when every part of the element has been read. The lists then give back
    // spare capacity, which adds up over a big library.
    LinkWheels();
    m_wheels.shrink_to_fit();
    m_subs.shrink_to_fit();
}

// Parts are written before subs, but ReadXml tells them apart by name and does not need this
// order.
void CPersMode::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute(PersXml::kLabel, m_label.Get());
    WriteMatrix(element);
    WriteParts(element);
    PersChildren::WriteEach(element, PersXml::kSub, m_subs);
}

// A big library holds hundreds of thousands of modes: a mode that grows past
// 72 bytes takes the allocator's next size, 96 bytes.
static_assert(sizeof(void*) != 8 || sizeof(CPersMode) <= 72, "a mode outgrew its 72 bytes");
