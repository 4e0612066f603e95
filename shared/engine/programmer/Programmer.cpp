#include "engine/programmer/Programmer.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/programmer/SelectedItems.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

#include <algorithm>

namespace {

constexpr int32_t kPosition = 0;

// The feature ids of the dashboard programmer's pages Beam .. Frame.
const std::array<std::vector<int32_t>, CProgrammer::kAttributeGroupCount> kAttributeGroups = {{
    {3, 4, 5, 6, 8, 9, 10, 11, 12, 13},
    {0, 1, 2},
    {14, 15, 16},
    {17, 18, 19, 20, 21, 22, 23, 24},
    {27, 28, 29, 30, 31, 32, 33, 34, 35},
    {52, 53, 54, 55, 56, 57, 58, 59},
    {36, 37, 39, 40, 41, 42, 43, 44, 46, 47, 48, 49, 50},
    {51},
}};

bool IsAttribute(int32_t attribute)
{
    return attribute >= 0 && attribute < CFixtureSub::kAttributeCount;
}

} // namespace

CProgrammer::CProgrammer(CEnginePart* engine, CFixtureLookup* fixtures, CSelectedItems* selection)
    : CEnginePart(engine, EObjectType::Programmer), m_fixtures(fixtures), m_selection(selection)
{
}

CProgrammer::~CProgrammer()
{
    CMacro macro(EObjectType::Programmer, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
    CEnginePart::Notify(macro);
    DeleteAllQuietly();
}

void CProgrammer::Close()
{
    DeleteAllQuietly();
    m_fixtures = nullptr;
    m_selection = nullptr;
    m_panel = nullptr;
}

void CProgrammer::DeleteAllQuietly()
{
    while (!m_streams.empty()) {
        std::unique_ptr<CProgrammerStream> last = std::move(m_streams.back());
        m_streams.pop_back();
        last.reset();
    }
}

const std::vector<int32_t>& CProgrammer::GetGroupAttributes(int32_t group)
{
    static const std::vector<int32_t> kNone;
    if (group < 0 || group >= kAttributeGroupCount)
        return kNone;
    return kAttributeGroups[static_cast<size_t>(group)];
}

// ---------------------------------------------------------------------------
// Macros

void CProgrammer::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::ProgrammerStream || type == EObjectType::ProgrammerChange) {
        if (macro.GetIndex0() < 0)
            return;
        if (CProgrammerStream* stream = GetStream(static_cast<uint32_t>(macro.GetIndex0())))
            stream->OnMacro(macro);
        return;
    }
    if (type != EObjectType::Programmer)
        return;

    CMacroBatch replies;
    switch (macro.GetCommand()) {
    case ECommand::GetCount: {
        CMacro reply = macro;
        reply.SetValue(CArgument::CArgumentOfUnsigned(GetCount()));
        replies.Add(reply);
        break;
    }
    case ECommand::Clear:
        if (macro.GetValue().GetKind() == ArgumentKind::Unknown)
            Clear();
        else
            KnockoutAttribute(static_cast<int32_t>(macro.GetValue().GetUnsigned()));
        break;
    case ECommand::Add:
        AddForFixtureAt(macro.GetIndex0(), macro.GetIndex1(), -1, macro.GetValue());
        break;
    case ECommand::AddSub:
        if (macro.GetIndex2() >= 0)
            AddForFixtureAt(macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2(), macro.GetValue());
        break;
    case ECommand::Remove: {
        const uint32_t position = macro.GetValue().GetUnsigned();
        RemoveStream(GetStream(position));
        break;
    }
    case ECommand::ccFlip:
        Flip();
        break;
    case ECommand::RemoveAttribute: {
        CFixtureSub* fixture = FixtureAt(macro.GetIndex1(), macro.GetIndex2());
        if (!fixture)
            fixture = FixtureAt(macro.GetIndex1(), -1);
        if (CProgrammerStream* stream = FindStream(fixture)) {
            stream->RemoveAttribute(macro.GetIndex0());
            if (stream->GetCount() == 0)
                RemoveStream(stream);
        }
        break;
    }
    case ECommand::SetValue: {
        const CArgument attributeValue = macro.GetValue();
        const auto attribute = static_cast<int32_t>(attributeValue.GetUnsigned());
        if (macro.GetIndex0() == -1)
            SetValueForSelection(attribute, macro.GetValue2());
        else if (macro.GetIndex0() >= 0 && m_selection)
            SetValueForFixture(m_selection->GetFixture(static_cast<uint32_t>(macro.GetIndex0())), attribute,
                               macro.GetValue2());
        break;
    }
    case ECommand::ccRemoveFixture: {
        CFixtureSub* fixture = FixtureAt(macro.GetIndex0(), macro.GetIndex1());
        if (!fixture)
            fixture = FixtureAt(macro.GetIndex0(), -1);
        RemoveStream(FindStream(fixture));
        break;
    }
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

CFixtureSub* CProgrammer::FixtureAt(int32_t fixture, int32_t sub) const
{
    if (!m_fixtures || fixture < 0)
        return nullptr;
    CFixtureSub* whole = m_fixtures->GetFixture(fixture);
    if (!whole || sub < 0)
        return sub < 0 ? whole : nullptr;
    return m_fixtures->GetSub(whole, sub);
}

void CProgrammer::AddForFixtureAt(int32_t attribute, int32_t fixture, int32_t sub, const CArgument& value)
{
    CFixtureSub* item = FixtureAt(fixture, sub);
    if (!item || !IsAttribute(attribute) || !item->HasAttribute(attribute))
        return;
    FindOrAddStream(item)->SetAttribute(attribute, value);
}

void CProgrammer::Emit(int32_t command, const CArgument& value)
{
    CEnginePart::Emit(command, value);
    if (m_panel)
        m_panel->MarkForRefresh();
}

void CProgrammer::ReportCount()
{
    Emit(ECommand::GetCount, CArgument::CArgumentOfUnsigned(GetCount()));
}

// ---------------------------------------------------------------------------
// Reading

CProgrammerStream* CProgrammer::GetStream(uint32_t position) const
{
    return position < m_streams.size() ? m_streams[position].get() : nullptr;
}

CProgrammerStream* CProgrammer::FindStream(const CFixtureSub* fixture) const
{
    const int32_t index = FindStreamIndex(fixture);
    return index < 0 ? nullptr : m_streams[static_cast<size_t>(index)].get();
}

int32_t CProgrammer::FindStreamIndex(const CFixtureSub* fixture) const
{
    if (!fixture)
        return -1;
    for (size_t i = 0; i < m_streams.size(); ++i)
        if (m_streams[i]->GetFixture() == fixture)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CProgrammer::IndexOfStream(const CProgrammerStream* stream) const
{
    for (size_t i = 0; i < m_streams.size(); ++i)
        if (m_streams[i].get() == stream)
            return static_cast<int32_t>(i);
    return -1;
}

bool CProgrammer::IsSelectionProgrammed() const
{
    if (!m_selection)
        return false;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i)
        if (FindStream(m_selection->GetFixture(i)))
            return true;
    return false;
}

bool CProgrammer::IsAttributeProgrammed(int32_t attribute) const
{
    if (!m_selection || !IsAttribute(attribute))
        return false;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i)
        if (const CProgrammerStream* stream = FindStream(m_selection->GetFixture(i)))
            if (stream->HasAttribute(attribute))
                return true;
    return false;
}

bool CProgrammer::IsGroupProgrammed(int32_t group) const
{
    const std::vector<int32_t>& attributes = GetGroupAttributes(group);
    return std::any_of(attributes.begin(), attributes.end(),
                       [this](int32_t attribute) { return IsAttributeProgrammed(attribute); });
}

CArgument CProgrammer::GetFirstValue(int32_t attribute) const
{
    for (const auto& stream : m_streams)
        if (const CProgrammerChange* change = stream->FindChange(attribute))
            return change->GetValue();
    return CArgument();
}

// ---------------------------------------------------------------------------
// Streams

CProgrammerStream* CProgrammer::FindOrAddStream(CFixtureSub* fixture)
{
    if (CProgrammerStream* stream = FindStream(fixture))
        return stream;
    return AddStream(fixture);
}

CProgrammerStream* CProgrammer::AddStream(CFixtureSub* fixture)
{
    m_streams.push_back(std::make_unique<CProgrammerStream>(this, fixture, m_blind));
    CProgrammerStream* stream = m_streams.back().get();
    ReportCount();
    return stream;
}

void CProgrammer::RemoveStream(CProgrammerStream* stream)
{
    const int32_t index = IndexOfStream(stream);
    if (!stream || index < 0)
        return;
    std::unique_ptr<CProgrammerStream> taken = std::move(m_streams[static_cast<size_t>(index)]);
    m_streams.erase(m_streams.begin() + index);
    taken.reset();
    ReportCount();
}

// ---------------------------------------------------------------------------
// Values

void CProgrammer::SetValueForSelection(int32_t attribute, const CArgument& value)
{
    if (!m_selection)
        return;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i)
        SetValueForFixture(m_selection->GetFixture(i), attribute, value);
}

void CProgrammer::SetValueForFixture(CFixtureSub* fixture, int32_t attribute, const CArgument& value)
{
    if (!fixture || !IsAttribute(attribute) || !fixture->HasAttribute(attribute))
        return;
    if (CProgrammerStream* stream = FindStream(fixture)) {
        stream->SetAttribute(attribute, value);
        return;
    }
    // The command that adds the stream, executed here as the user interface's would be.
    CFixtureSub* owner = fixture->GetOwner();
    const int32_t fixturePosition = m_fixtures ? m_fixtures->GetIndex(owner ? owner : fixture) : -1;
    CMacro add(EObjectType::Programmer, owner ? ECommand::AddSub : ECommand::Add);
    add.SetIndex0(attribute);
    add.SetIndex1(fixturePosition);
    if (owner)
        add.SetIndex2(fixture->GetIndex());
    add.SetValue(value);
    OnMacro(add);
}

// ---------------------------------------------------------------------------
// Clearing

void CProgrammer::Clear()
{
    if (IsSelectionProgrammed()) {
        RemoveSelectedStreams();
        return;
    }
    if (m_streams.empty())
        return;
    DeleteAllQuietly();
    ReportCount();
}

void CProgrammer::ClearAll()
{
    Clear();
    Clear();
}

void CProgrammer::RemoveSelectedStreams()
{
    if (!m_selection)
        return;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i)
        RemoveStream(FindStream(m_selection->GetFixture(i)));
}

void CProgrammer::KnockoutAttribute(int32_t attribute)
{
    if (!m_selection || !IsAttribute(attribute))
        return;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i) {
        CProgrammerStream* stream = FindStream(m_selection->GetFixture(i));
        if (!stream)
            continue;
        stream->RemoveAttribute(attribute);
        if (stream->GetCount() == 0)
            RemoveStream(stream);
    }
}

void CProgrammer::KnockoutGroup(int32_t group)
{
    for (int32_t attribute : GetGroupAttributes(group))
        KnockoutAttribute(attribute);
}

void CProgrammer::Flip()
{
    if (!m_selection)
        return;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i) {
        CFixtureSub* item = m_selection->GetFixture(i);
        CProgrammerStream* stream = FindStream(item);
        CProgrammerChange* change = stream ? stream->FindChange(kPosition) : nullptr;
        if (!change)
            continue;
        const CCoordinate flipped = item->FlipPosition(change->GetValue().GetCoordinate());
        change->SetValue(CArgument::CArgumentOfCoordinate(flipped));
    }
}

void CProgrammer::RemoveFixture(const CFixtureSub* fixture)
{
    for (size_t i = m_streams.size(); i-- > 0;) {
        if (i >= m_streams.size())
            continue;
        if (!fixture || m_streams[i]->GetFixture() == fixture)
            RemoveStream(m_streams[i].get());
    }
}

void CProgrammer::ForgetPaletteChange(const CPaletteChangeLink* paletteChange)
{
    for (const auto& stream : m_streams)
        stream->ForgetPaletteChange(paletteChange);
}

void CProgrammer::SetBlind(bool blind)
{
    m_blind = blind;
    for (const auto& stream : m_streams)
        stream->SetBlind(blind);
}

void CProgrammer::Tick()
{
    for (size_t i = m_streams.size(); i-- > 0;) {
        if (i >= m_streams.size())
            continue;
        CProgrammerStream* stream = m_streams[i].get();
        if (stream->IsEmptied())
            RemoveStream(stream);
        else
            stream->Reapply();
    }
}
