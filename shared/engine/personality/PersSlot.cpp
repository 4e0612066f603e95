/*
 * Holds the content of one wheel position, changes it on command and converts it to and from XML.
 * Macros enter through OnMacro, which handles those of the slot's own type and hands the others to
 * the range or colour their index selects. Edits invalidate the part and, unless silent, mark the
 * slot and its wheel modified and send a notification. Changes to ranges also tell the wheel that
 * its channel data is out of date, whether silent or not. Reading XML uses the silent forms, so a
 * loaded slot does not count as edited. The part number decides which content is reported as the
 * value and written back.
 */
#include "engine/personality/PersSlot.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersChildren.h"
#include "engine/personality/PersLists.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/fixtures/RangeBounds.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/Gobo.h"
#include "engine/libraries/GoboManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace
{
// Commands the vocabulary leaves without a name.
constexpr int32_t kClearRanges = 96;
constexpr int32_t kSplitColour = 101;
// The highest function id that ccAddRange accepts as a plain number: 63 adds a range, 64 is
// ignored.
constexpr uint32_t kLastFunction = 63;
// The text a gobo slot without gobo is written with.
constexpr const char* kUnknownGobo = "UNKNOWN_GOBO";

} // namespace

// Both libraries may be null. Setting a gobo by key then gives no gobo, and a colour read by label
// becomes black.
CPersSlot::CPersSlot(CPersWheel* wheel, CGoboManager* goboManager, CColourManager* colourManager,
                     int32_t objectType, int32_t part)
    : CEnginePart(wheel, objectType)
    , m_wheel(wheel)
    , m_part(part)
    , m_goboManager(goboManager)
    , m_colourManager(colourManager)
{
}

CPersSlot::~CPersSlot()
{
    for (auto it = m_colours.rbegin(); it != m_colours.rend(); ++it)
        delete *it;
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        delete *it;
}

// The deeper the slot is nested, the later the index that selects its child: 4 for a slot of a
// model, 5 when a mode or a sub lies in between, 6 when both do.
int CPersSlot::GetChildIndex() const
{
    switch (GetObjectType())
    {
    case EObjectType::PersModelSlot:
        return 4;
    case EObjectType::PersModeSlot:
    case EObjectType::PersModelSubSlot:
        return 5;
    default:
        return 6;
    }
}

int CPersSlot::GetChildPosition(const CMacro& macro) const
{
    switch (GetChildIndex())
    {
    case 4:
        return macro.GetIndex4();
    case 5:
        return macro.GetIndex5();
    default:
        return macro.GetIndex6();
    }
}

int32_t CPersSlot::GetRangeObjectType() const
{
    switch (GetObjectType())
    {
    case EObjectType::PersModelSlot:
        return EObjectType::PersModelSlotRange;
    case EObjectType::PersModeSlot:
        return EObjectType::PersModeSlotRange;
    case EObjectType::PersModelSubSlot:
        return EObjectType::PersModelSubSlotRange;
    default:
        return EObjectType::PersModeSubSlotRange;
    }
}

// The colour types are found by a fixed distance from the range types. This holds while both
// groups of ids list their four slot kinds in the same order without gaps.
int32_t CPersSlot::GetColourObjectType() const
{
    return GetRangeObjectType() + (EObjectType::PersModelSlotColour - EObjectType::PersModelSlotRange);
}

// The entries are appended, so a slot that already has content would keep it in front of the
// copies. New colours and ranges get the object types of this slot, which lets a slot of a model
// be copied into one of a mode. The modified mark is not taken over.
void CPersSlot::CopyFrom(const CPersSlot& other)
{
    m_goboManager = other.m_goboManager;
    m_colourManager = other.m_colourManager;
    m_gobo = other.m_gobo;
    m_facet = other.m_facet;
    m_rotating = other.m_rotating;
    m_part = other.m_part;
    for (const CPersSlotColour* entry : other.m_colours)
        AddColour(entry->GetColour(), entry->GetName(), -1, true);
    for (const CPersRange* range : other.m_ranges)
        AddRange(range->GetChannelFunction(), -1, true);
}

CPersSlotColour* CPersSlot::AddColour(const CColourRgba& colour, const std::string& name, int position,
                                      bool silent)
{
    // A ninth colour is refused with a null result, and no notification is sent. Callers that use
    // the returned entry have to check it.
    if (GetCountColour() >= kMaxColours)
        return nullptr;
    auto* entry = new CPersSlotColour(this, GetColourObjectType(), colour, name);
    PersLists::InsertAt(m_colours, entry, position);
    Invalidate();
    if (!silent)
    {
        SendNotification(ENotification::NOTIFY_LIST);
        SetModified(true);
    }
    return entry;
}

void CPersSlot::RemoveColour(CPersSlotColour* entry, bool silent)
{
    // The lookup makes a null entry or one of another slot do nothing, so HandleCommand can pass
    // on the result of GetColourEntry unchecked. The entry leaves the list before it is deleted,
    // so the list does not hold a dangling pointer.
    const int index = IndexOfColour(entry);
    if (index < 0)
        return;
    m_colours.erase(m_colours.begin() + index);
    delete entry;
    Invalidate();
    if (!silent)
    {
        SendNotification(ENotification::NOTIFY_LIST);
        SetModified(true);
    }
}

CPersRange* CPersSlot::AddRange(const CChannelFunction& function, int position, bool silent)
{
    // The slot is passed twice because it plays both roles: as parent it receives the range's
    // notifications, as owner it supplies the address and takes the modified marks.
    auto* range = new CPersRange(this, this, GetRangeObjectType(), function);
    PersLists::InsertAt(m_ranges, range, position);
    Invalidate();
    // This happens for silent changes as well, because the wheel's caches depend on the ranges and
    // not on whether anybody is told of the change.
    MarkChannelsChanged();
    if (!silent)
    {
        SetModified(true);
        SendNotification(ENotification::NOTIFY_LIST_RANGE);
    }
    return range;
}

CPersRange* CPersSlot::AddRangeOfFunction(int function, int position, bool silent)
{
    return AddRange(CChannelFunction(function), position, silent);
}

void CPersSlot::RemoveRange(CPersRange* range, bool silent)
{
    const int index = IndexOfRange(range);
    if (index < 0)
        return;
    m_ranges.erase(m_ranges.begin() + index);
    delete range;
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
    {
        SendNotification(ENotification::NOTIFY_LIST_RANGE);
        SetModified(true);
    }
}

void CPersSlot::ClearRanges(bool silent)
{
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        delete *it;
    m_ranges.clear();
    Invalidate();
    MarkChannelsChanged();
    // An already empty list is notified and marked modified too, since nothing here compares the
    // state before and after.
    if (!silent)
    {
        SendNotification(ENotification::NOTIFY_LIST_RANGE);
        SetModified(true);
    }
}

void CPersSlot::SetGobo(CGobo* gobo, bool silent)
{
    // Gobos are compared by pointer, and setting the same one again neither marks nor notifies.
    // Null is a valid value and removes the gobo.
    if (gobo == m_gobo)
        return;
    m_gobo = gobo;
    Invalidate();
    if (!silent)
    {
        SetModified(true);
        SendNotification(ENotification::NOTIFY_ARGUMENT);
    }
}

void CPersSlot::SetFacet(uint32_t facet, bool silent)
{
    if (facet == m_facet)
        return;
    m_facet = facet;
    Invalidate();
    if (!silent)
    {
        SetModified(true);
        SendNotification(ENotification::NOTIFY_ARGUMENT);
    }
}

void CPersSlot::SetRangeOffsets(int offset)
{
    // Each range limits the offset itself and does nothing if it already lies there. A real move
    // comes back to the slot through OnRangeModified and OnRangeChannelChanged.
    for (CPersRange* range : m_ranges)
        range->SetOffset(offset);
}

void CPersSlot::SetModified(bool modified)
{
    if (modified)
    {
        // The wheel is told just on the change from unmodified to modified. Whoever clears the
        // wheel's mark therefore has to clear the slot's as well, or later edits would stop here
        // and not reach the wheel.
        if (m_modified)
            return;
        m_modified = true;
        if (m_wheel)
            m_wheel->SetModified(true);
        return;
    }
    m_modified = false;
    for (CPersSlotColour* entry : m_colours)
        entry->SetModified(false);
    for (CPersRange* range : m_ranges)
        range->SetModified(false);
}

bool CPersSlot::IsModified() const
{
    // The marks of colours and ranges count on their own, so an entry marked modified makes the
    // slot modified even while its own flag is clear.
    if (m_modified)
        return true;
    for (const CPersSlotColour* entry : m_colours)
    {
        if (entry->IsModified())
            return true;
    }
    for (const CPersRange* range : m_ranges)
    {
        if (range->IsModified())
            return true;
    }
    return false;
}

CPersSlotColour* CPersSlot::GetColourEntry(int position) const
{
    return PersLists::At(m_colours, position);
}

int CPersSlot::IndexOfColour(const CPersSlotColour* entry) const
{
    return PersLists::IndexIn(m_colours, entry);
}

CPersRange* CPersSlot::GetRange(int position) const
{
    return PersLists::At(m_ranges, position);
}

CChannelFunction CPersSlot::GetChannelFunction(int position) const
{
    const CPersRange* range = GetRange(position);
    return range ? range->GetChannelFunction() : CChannelFunction();
}

int CPersSlot::IndexOfRange(const CPersRange* range) const
{
    return PersLists::IndexIn(m_ranges, range);
}

int CPersSlot::CountRangesOfFunction(int function) const
{
    return static_cast<int>(std::count_if(m_ranges.begin(), m_ranges.end(),
                                          [&](const CPersRange* range) { return range->GetFunction() == function; }));
}

CChannelFunction CPersSlot::GetChannelFunctionOfFunction(int function, int n) const
{
    for (const CPersRange* range : m_ranges)
    {
        // The counter drops just for ranges of the wanted function, because the right side is not
        // evaluated for others. With functions 5, 7, 5 and n = 1, the first range lowers n to 0,
        // the second is skipped and the third is returned.
        if (range->GetFunction() == function && n-- == 0)
            return range->GetChannelFunction();
    }
    return CChannelFunction();
}

std::string CPersSlot::GetGoboKey() const
{
    return m_gobo ? m_gobo->GetKey() : std::string();
}

int CPersSlot::GetIndex() const
{
    return m_wheel ? m_wheel->IndexOfSlot(this) : -1;
}

CArgument CPersSlot::GetValue() const
{
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    // The part decides, not the content: a facet count held by a slot of another part is not
    // reported.
    if (m_part == static_cast<int32_t>(WheelPart::ColourFix))
    {
        for (const CPersSlotColour* entry : m_colours)
            value.AddColour(CColourValue(entry->GetColour()));
    }
    else if (m_part == static_cast<int32_t>(WheelPart::Prism))
    {
        value.SetUnsigned(m_facet);
    }
    return value;
}

int CPersSlot::FillAddress(CMacro& macro) const
{
    if (!m_wheel)
        return 1;
    // The wheel writes its own path first and returns the level for the slot. The level returned
    // from here is where FillRangeAddress puts the range, and it has to agree with GetChildIndex
    // for a macro with that address to find the range again.
    const int next = m_wheel->FillAddress(macro);
    macro.SetIndex(next, GetIndex());
    return next + 1;
}

void CPersSlot::SendNotification(uint32_t notification)
{
    if (!m_wheel)
        return;
    CMacro macro(GetObjectType(), ECommand::Notify);
    FillAddress(macro);
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    Notify(macro);
}

void CPersSlot::MarkChannelsChanged()
{
    if (m_wheel)
        m_wheel->MarkChannelsChanged();
}

void CPersSlot::FillRangeAddress(const CPersRange& range, CMacro& macro) const
{
    const int next = FillAddress(macro);
    macro.SetIndex(next, IndexOfRange(&range));
}

void CPersSlot::OnRangeModified(const CPersRange&)
{
    SetModified(true);
}

void CPersSlot::OnRangeChannelChanged(const CPersRange&)
{
    MarkChannelsChanged();
}

void CPersSlot::Notify(const CMacro& macro)
{
    // A changed offset arrives through OnRangeChannelChanged, but a changed minimum or maximum is
    // recognised here from the range's notification. The wheel is told before the macro travels
    // on, so a receiver that then asks the wheel does not meet caches still held as current.
    if (PersChildren::MovesRangeLimits(macro, GetRangeObjectType()))
        MarkChannelsChanged();
    CEnginePart::Notify(macro);
}

void CPersSlot::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    // The tests here and below compare object types by order, so they rely on the range types and
    // the colour types each forming an unbroken run, with PersModeSubSlotColour as the last colour
    // type.
    if (type > EObjectType::PersModeSubSlotColour)
        return;
    if (type == GetObjectType())
    {
        HandleCommand(macro);
        return;
    }
    // The index is read at the level of this slot's own type. A position without a range or colour
    // is ignored.
    const int child = GetChildPosition(macro);
    if (type >= EObjectType::PersModelSlotRange && type <= EObjectType::PersModeSubSlotRange)
    {
        if (CPersRange* range = GetRange(child))
            range->OnMacro(macro);
    }
    else if (type >= EObjectType::PersModelSlotColour && type <= EObjectType::PersModeSubSlotColour)
    {
        if (CPersSlotColour* entry = GetColourEntry(child))
            entry->OnMacro(macro);
    }
}

void CPersSlot::HandleCommand(const CMacro& macro)
{
    CMacroBatch batch;
    // An answer is a copy of the request with a new value, so it keeps the address and command by
    // which the asker can match it.
    auto reply = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.SetValue(value);
        batch.Add(answer);
    };
    // For the two add commands this is the place to insert at. The remove commands take the
    // position from the macro's value instead.
    const int position = GetChildPosition(macro);
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand())
    {
    case ECommand::GetCount:
        // This counts the colours; the ranges have their own command, ccGetCountRange.
        reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCountColour())));
        break;
    case ECommand::ccGetPart:
        reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_part)));
        break;
    case kClearRanges:
        // Marked modified as well, so that the cleared slot is saved.
        ClearRanges(false);
        break;
    case ECommand::ccAddRange:
        // The value is either a complete range or just a function id, for which a channel function
        // is built from the id alone.
        if (value.GetKind() == ArgumentKind::Range)
            AddRange(value.GetRange(), position, false);
        else if (value.GetUnsigned() <= kLastFunction)
            // A function id beyond the vocabulary would not read back.
            AddRangeOfFunction(static_cast<int>(value.GetUnsigned()), position, false);
        break;
    case ECommand::ccRemoveRange:
        RemoveRange(GetRange(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccAddColour:
        AddColour(CColourRgba(value.GetColour()), macro.GetValue2().GetString(), position, false);
        break;
    case ECommand::ccRemoveColour:
        RemoveColour(GetColourEntry(static_cast<int>(value.GetUnsigned())), false);
        break;
    case kSplitColour:
        SplitColour();
        break;
    case ECommand::ccGetCountRange:
        reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCountRange())));
        break;
    case ECommand::ccGetGobo:
        reply(CArgument::CArgumentOfString(GetGoboKey()));
        break;
    case ECommand::ccSetGobo:
        SetGobo(m_goboManager ? m_goboManager->FindGobo(value.GetString()) : nullptr, false);
        break;
    case ECommand::ccGetFacet:
        // The request carries the facet count the asker already has, and an answer is sent just
        // when it differs. With m_facet at 1, a request with 1 gets no reply and a request with 3
        // gets 1.
        if (value.GetUnsigned() != m_facet)
            reply(CArgument::CArgumentOfUnsigned(m_facet));
        break;
    case ECommand::ccSetFacet:
        SetFacet(value.GetUnsigned(), false);
        break;
    case ECommand::ccDigest:
        reply(CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case ECommand::ccGetRotating:
        reply(CArgument::CArgumentOfBool(m_rotating));
        break;
    default:
        break;
    }
    // Edits send their own notifications, so the batch has content just for queries that were
    // answered.
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// Replaces the slot's colours with the first colour of the slot before it and the first colour of
// the slot after it.
void CPersSlot::SplitColour()
{
    const bool hadColours = !m_colours.empty();
    for (auto it = m_colours.rbegin(); it != m_colours.rend(); ++it)
        delete *it;
    m_colours.clear();
    Invalidate();
    // The removal alone is an edit too: it must reach the next save.
    if (hadColours)
        SetModified(true);

    if (m_wheel)
    {
        const int count = m_wheel->GetCountSlot();
        const int index = GetIndex();
        if (count > 0 && index >= 0)
        {
            // The wheel is treated as a ring. With 3 slots, slot 0 takes from slots 2 and 1. With
            // 2 slots both neighbours are the same slot, and its colour is added twice. A single
            // slot is its own neighbour and stays empty, as its colours are already gone.
            const CPersSlot* previous = m_wheel->GetSlot(index == 0 ? count - 1 : index - 1);
            if (previous && previous->GetCountColour() > 0)
            {
                const CPersSlotColour* first = previous->GetColourEntry(0);
                AddColour(first->GetColour(), first->GetName(), -1, false);
            }
            const CPersSlot* next = m_wheel->GetSlot((index + 1) % count);
            if (next && next->GetCountColour() > 0)
            {
                const CPersSlotColour* first = next->GetColourEntry(0);
                AddColour(first->GetColour(), first->GetName(), -1, false);
            }
        }
    }
    // The two additions notify by themselves. This last one also covers the case where no
    // neighbour had a colour and the list was just emptied.
    SendNotification(ENotification::NOTIFY_LIST);
}

CDigest CPersSlot::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddUnsigned(m_facet);
    builder.AddInt(m_part);
    // The gobo enters by its key and not by its pointer, so the digest does not depend on where
    // the gobo lies in memory. A new field added here needs an Invalidate wherever it changes.
    builder.AddString(GetGoboKey());
    for (CPersSlotColour* entry : m_colours)
        builder.AddDigest(entry->GetDigest());
    for (CPersRange* range : m_ranges)
        builder.AddDigest(range->GetDigest());
    return builder.GetDigest();
}

void CPersSlot::LogHeldOffset() const
{
    std::string label;
    if (m_wheel)
    {
        if (const CPersModel* model = m_wheel->GetModel())
            label = model->GetLabel();
    }
    LogMessage(kPersModelLogSource,
               "ERROR: Range offset of model \"" + label + "\" held to 0..511.", 1);
}

void CPersSlot::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    // One record serves all range elements of the slot. Each range copies its values, so reading
    // the next element does not alter the ranges already added.
    CChannelFunction record;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Value();
        const char* rawText = child->GetText();
        // GetText returns null for an element without text, and a std::string must not be built
        // from null.
        const std::string text = rawText ? rawText : "";
        if (CompareNoCase(name, PersXml::kColour) == 0)
        {
            // The part follows from the child elements. If a slot mixes kinds, the last one read
            // decides, and with it what WriteXml writes.
            m_part = static_cast<int32_t>(WheelPart::ColourFix);
            const CColourRgba colour =
                m_colourManager ? m_colourManager->GetColourByLabel(text) : CColourRgba::CColourRgbaOfRgb(0, 0, 0);
            // The text is kept as the entry's name, so WriteXml can write the same label back even
            // when no colour library was there to resolve it.
            AddColour(colour, text, -1, true);
        }
        else if (CompareNoCase(name, PersXml::kGobo) == 0)
        {
            m_part = static_cast<int32_t>(WheelPart::Gobo);
            SetGobo(m_goboManager ? m_goboManager->FindGobo(text) : nullptr, true);
        }
        else if (CompareNoCase(name, PersXml::kRange) == 0)
        {
            // A false result means that the offset was held to the permitted span. This is logged
            // and the reading goes on.
            if (!record.ReadXml(child))
                LogHeldOffset();
            if (HasBoundsOutsideByte(child->GetText()))
            {
                const CPersModel* model = (m_wheel ? m_wheel->GetModel() : nullptr);
                LogMessage(kPersModelLogSource,
                           "ERROR: Range \"" + std::string(child->GetText() ? child->GetText() : "") + "\" of model \"" +
                               (model ? model->GetLabel() : std::string()) + "\" outside 0..255, ignored.",
                           1);
            }
            AddRange(record, -1, true);
        }
        else if (CompareNoCase(name, PersXml::kPrism) == 0)
        {
            m_part = static_cast<int32_t>(WheelPart::Prism);
            unsigned facet = 0;
            // Text that does not start with a number leaves the facet count as it was, which is 1
            // on a new slot. The value is stored directly and not through SetFacet, hence the
            // separate Invalidate.
            if (std::sscanf(text.c_str(), "%u", &facet) == 1)
            {
                m_facet = facet;
                Invalidate();
            }
        }
    }
}

void CPersSlot::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    // LinkEndChild passes ownership to the parent node, so neither the element nor its text is
    // deleted here.
    auto appendText = [&](const char* name, const std::string& text) {
        auto* child = new TiXmlElement(name);
        child->LinkEndChild(new TiXmlText(text));
        element->LinkEndChild(child);
    };
    switch (m_part)
    {
    case WheelPart::ColourFix:
        // The name takes precedence, and a colour without a name is written as its value in text
        // form.
        for (const CPersSlotColour* entry : m_colours)
            appendText(PersXml::kColour, entry->GetName().empty() ? entry->GetColour().ToText() : entry->GetName());
        break;
    case WheelPart::Gobo:
        appendText(PersXml::kGobo, m_gobo ? m_gobo->GetKey() : std::string(kUnknownGobo));
        break;
    case WheelPart::Prism: {
        // The largest 32-bit count has 10 digits, so with the terminator 11 of the 16 characters
        // are used.
        char text[16];
        std::snprintf(text, sizeof text, "%u", m_facet);
        appendText(PersXml::kPrism, text);
        break;
    }
    default:
        // A slot of another part writes nothing at all, as this return also skips the ranges
        // below.
        return;
    }
    // The ranges are written through a copy of their channel function. CPersRange::WriteXml would
    // clear their modified marks, whereas this method leaves the slot and its ranges unchanged.
    for (const CPersRange* range : m_ranges)
        range->GetChannelFunction().WriteXml(element);
}
