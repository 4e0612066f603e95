/*
 * Holds the values set by hand, as streams for fixtures or sub-fixtures with a change for each
 * attribute. Macros, encoder turns, cues and palettes all end in a stream found or added for the
 * item, and m_byFixture leads from an item to its first stream. Tick clears out emptied streams,
 * then hands on the queued items or, while streams share an item, every stream. RemoveStream and
 * DeleteAllQuietly keep the list and the map in step. The fixture lookup, the selection and the
 * panel are borrowed and may be null.
 */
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
#include "engine/BaseChange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/time/Frame.h"

#include <algorithm>
#include <limits>

namespace {

// The attribute whose change Flip reads and writes as a coordinate.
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

// Macros carry attributes as unsigned numbers that are cast to signed, so the lower bound matters
// too: 4294967295 arrives as -1 and is refused.
bool IsAttribute(int32_t attribute)
{
    return attribute >= 0 && attribute < CFixtureSub::kAttributeCount;
}

} // namespace

CProgrammer::CProgrammer(CEnginePart* engine, CFixtureLookup* fixtures, CSelectedItems* selection)
    : CEnginePart(engine, EObjectType::Programmer), m_fixtures(fixtures), m_selection(selection)
{
}

// The release notice goes out while the streams still exist; they are then deleted without count
// reports.
CProgrammer::~CProgrammer()
{
    CMacro macro(EObjectType::Programmer, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
    CEnginePart::Notify(macro);
    DeleteAllQuietly();
}

// With the pointers gone, FixtureAt finds nothing and the commands on the selection return at
// once, so late calls have no effect.
void CProgrammer::Close()
{
    DeleteAllQuietly();
    m_fixtures = nullptr;
    m_selection = nullptr;
    m_panel = nullptr;
}

// Each stream leaves the list and the map before it is destroyed, so whatever its destructor calls
// back into does not find it. No count is reported here; a caller that wants one sends it
// afterwards, as Clear does.
void CProgrammer::DeleteAllQuietly()
{
    while (!m_streams.empty()) {
        std::unique_ptr<CProgrammerStream> last = std::move(m_streams.back());
        m_streams.pop_back();
        const auto found = m_byFixture.find(last->GetFixture());
        // When two streams share an item, the map names the earlier one. The later one is deleted
        // first here and must leave that entry alone.
        if (found != m_byFixture.end() && found->second == last.get())
            m_byFixture.erase(found);
        last.reset();
    }
    // With no streams left, nothing queued or flagged for the next tick has a meaning any more.
    m_held.Drop();
    m_emptied = false;
    m_shared = false;
    m_rewatch = false;
}

const std::vector<int32_t>& CProgrammer::GetGroupAttributes(int32_t group)
{
    // A static empty list lets an out-of-range group return a reference that stays valid.
    static const std::vector<int32_t> kNone;
    if (group < 0 || group >= kAttributeGroupCount)
        return kNone;
    return kAttributeGroups[static_cast<size_t>(group)];
}

// ---------------------------------------------------------------------------
// Macros

void CProgrammer::OnMacro(const CMacro& macro)
{
    // Macros for a stream or one of its changes are passed to the stream at index 0, and a
    // position past the end is ignored.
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
        // The command has two meanings: without a value it clears, and with one the value names
        // the attribute to knock out of the selected items.
        if (macro.GetValue().GetKind() == ArgumentKind::Unknown)
            Clear();
        else
            KnockoutAttribute(static_cast<int32_t>(macro.GetValue().GetUnsigned()));
        break;
    case ECommand::Add:
        AddForFixtureAt(macro.GetIndex0(), macro.GetIndex1(), -1, macro.GetValue());
        break;
    case ECommand::AddSub:
        // A negative sub index would make FixtureAt return the whole fixture, so such a macro is
        // dropped instead of setting the value there.
        if (macro.GetIndex2() >= 0)
            AddForFixtureAt(macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2(), macro.GetValue());
        break;
    case ECommand::Remove: {
        // A position past the end gives null, which RemoveStream ignores.
        const uint32_t position = macro.GetValue().GetUnsigned();
        RemoveStream(GetStream(position));
        break;
    }
    case ECommand::ccFlip:
        Flip();
        break;
    case ECommand::RemoveAttribute: {
        CFixtureSub* fixture = FixtureAt(macro.GetIndex1(), macro.GetIndex2());
        // A sub-fixture that cannot be found falls back to the whole fixture, so the attribute is
        // then taken from the fixture's own stream.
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
        // Index 0 is -1 for the whole selection, otherwise a position within the selection, not
        // within the list of fixtures. The first value names the attribute and the second carries
        // what to set.
        if (macro.GetIndex0() == -1)
            SetValueForSelection(attribute, macro.GetValue2());
        else if (macro.GetIndex0() >= 0 && m_selection)
            SetValueForFixture(m_selection->GetFixture(static_cast<uint32_t>(macro.GetIndex0())), attribute,
                               macro.GetValue2());
        break;
    }
    case ECommand::ccRemoveFixture: {
        CFixtureSub* fixture = FixtureAt(macro.GetIndex0(), macro.GetIndex1());
        // The same fallback as for RemoveAttribute, but the fixture and the sub-fixture are in
        // indices 0 and 1 here, not 1 and 2.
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

// A negative sub asks for the fixture itself: (4, -1) gives fixture 4 and (4, 2) its sub-fixture
// 2. A sub of a missing fixture gives null, as does a negative fixture.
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
    // Checked before FindOrAddStream, so that a refused value does not leave an empty stream
    // behind.
    if (!item || !IsAttribute(attribute) || !item->HasAttribute(attribute))
        return;
    FindOrAddStream(item)->SetAttribute(attribute, value);
}

// Besides the base class's emission this marks the panel for refresh, so a count report also
// brings the panel up to date.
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

// For an item with several streams this is the one the map names; the others are reached by
// walking m_streams.
CProgrammerStream* CProgrammer::FindStream(const CFixtureSub* fixture) const
{
    if (!fixture)
        return nullptr;
    const auto found = m_byFixture.find(fixture);
    return found == m_byFixture.end() ? nullptr : found->second;
}

int32_t CProgrammer::FindStreamIndex(const CFixtureSub* fixture) const
{
    const CProgrammerStream* stream = FindStream(fixture);
    return stream ? IndexOfStream(stream) : -1;
}

// Only addresses are compared, so a null or unknown pointer gives -1 without being read.
int32_t CProgrammer::IndexOfStream(const CProgrammerStream* stream) const
{
    for (size_t i = 0; i < m_streams.size(); ++i)
        if (m_streams[i].get() == stream)
            return static_cast<int32_t>(i);
    return -1;
}

// One programmed item is enough. Clear uses the answer to choose between the selected items and
// everything.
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
    // An out-of-range group has an empty list, for which any_of gives false.
    const std::vector<int32_t>& attributes = GetGroupAttributes(group);
    return std::any_of(attributes.begin(), attributes.end(),
                       [this](int32_t attribute) { return IsAttributeProgrammed(attribute); });
}

// Looks through the streams in the order they were added, whatever is selected. An empty argument
// means that no stream has the attribute.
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

// Adds a stream even when the item already has one; callers that want one stream for an item go
// through FindOrAddStream.
CProgrammerStream* CProgrammer::AddStream(CFixtureSub* fixture)
{
    m_streams.push_back(std::make_unique<CProgrammerStream>(this, fixture, m_blind));
    CProgrammerStream* stream = m_streams.back().get();
    // A failed emplace means the item already has a stream. The map keeps the earlier one, and
    // m_shared makes Tick hand on every stream until the sharing ends. A stream without a fixture
    // is not mapped.
    if (fixture && !m_byFixture.emplace(fixture, stream).second)
        m_shared = true;
    ReportCount();
    return stream;
}

void CProgrammer::RemoveStream(CProgrammerStream* stream)
{
    const int32_t index = IndexOfStream(stream);
    if (!stream || index < 0)
        return;
    // Ownership is taken out first, so that the stream outlives its place in the list and can
    // still be asked for its fixture below.
    std::unique_ptr<CProgrammerStream> taken = std::move(m_streams[static_cast<size_t>(index)]);
    m_streams.erase(m_streams.begin() + index);
    const CFixtureSub* fixture = taken->GetFixture();
    const auto found = m_byFixture.find(fixture);
    // The entry is touched only when it names this stream, since a later stream of a shared item
    // is not in the map.
    if (found != m_byFixture.end() && found->second == stream) {
        // A later stream of the same item, if one was added, becomes its first.
        m_byFixture.erase(found);
        for (const auto& other : m_streams)
            if (other->GetFixture() == fixture) {
                m_byFixture.emplace(fixture, other.get());
                break;
            }
    }
    // Destroyed once the list and the map no longer name it, so calls made from its destructor
    // meet a consistent state.
    taken.reset();
    // When the last sharing ends, Tick goes back to the queue. That queue was dropped at each
    // shared tick, so m_rewatch has the next tick queue all streams once.
    if (m_shared && !HasSharedItems()) {
        m_shared = false;
        m_rewatch = true;
    }
    ReportCount();
}

// The map has one entry for each item, so a surplus of streams means sharing: streams for A, A and
// B count 3 against 2 entries.
bool CProgrammer::HasSharedItems() const
{
    size_t withFixture = 0;
    for (const auto& stream : m_streams)
        if (stream->GetFixture())
            ++withFixture;
    return withFixture != m_byFixture.size();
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
    // A sub-fixture is addressed by its owner's position plus its own index, so the owner is what
    // is looked up. Without a lookup the position is -1, and the macro then adds nothing.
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
    // Clearing goes in two steps: while a selected item is programmed, the selected items' streams
    // go, and a further call removes everything.
    if (IsSelectionProgrammed()) {
        RemoveSelectedStreams();
        return;
    }
    if (m_streams.empty())
        return;
    // The streams go without reports, and one count is sent at the end in place of one for each
    // stream.
    DeleteAllQuietly();
    ReportCount();
}

// A Clear that found programmed items in the selection stops after those, so the second call goes
// on with what is left. If the first emptied the list, the second returns without a report.
void CProgrammer::ClearAll()
{
    Clear();
    Clear();
}

void CProgrammer::RemoveSelectedStreams()
{
    if (!m_selection)
        return;
    // RemoveStream ignores null, so selected items without a stream need no test.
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
        // A stream that lost its last change is removed at once rather than left empty.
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
        // Items without a position change are passed over; flipping does not start a change for
        // them.
        CProgrammerChange* change = stream ? stream->FindChange(kPosition) : nullptr;
        if (!change)
            continue;
        // The item works out its own flipped position, and the result replaces the change's value.
        const CCoordinate flipped = item->FlipPosition(change->GetValue().GetCoordinate());
        change->SetValue(CArgument::CArgumentOfCoordinate(flipped));
    }
}

// Null removes every stream; otherwise all streams of the item go, shared ones included.
void CProgrammer::RemoveFixture(const CFixtureSub* fixture)
{
    // Walking from the back keeps the positions still to be visited valid after a removal. The
    // bounds test inside covers a removal that shortens the list by more than one.
    for (size_t i = m_streams.size(); i-- > 0;) {
        if (i >= m_streams.size())
            continue;
        if (!fixture || m_streams[i]->GetFixture() == fixture)
            RemoveStream(m_streams[i].get());
    }
}

// GetFollowers returns a copy, so detaching a change may alter the follower list during the loop.
void CProgrammer::ForgetPaletteChange(const CPaletteChangeLink* paletteChange)
{
    for (CProgrammerChange* change : m_held.GetFollowers(paletteChange))
        change->DetachPalette();
}

void CProgrammer::SetBlind(bool blind)
{
    // Kept as well as passed on, because AddStream gives it to streams created later.
    m_blind = blind;
    for (const auto& stream : m_streams)
        stream->SetBlind(blind);
}

// The order matters: emptied streams go first so that they are not handed on, and the rewatch
// comes before HandOn so that the streams it queues go out in the same tick.
void CProgrammer::Tick()
{
    if (m_emptied) {
        // Reset before the loop, so that a stream emptied during the removals sets it again for
        // the next tick.
        m_emptied = false;
        for (size_t i = m_streams.size(); i-- > 0;)
            if (i < m_streams.size() && m_streams[i]->IsEmptied())
                RemoveStream(m_streams[i].get());
    }
    if (m_rewatch) {
        m_rewatch = false;
        for (const auto& stream : m_streams) {
            stream->Watch();
            m_held.QueueStream(stream.get());
        }
    }
    if (!m_shared) {
        m_held.HandOn();
        return;
    }
    // All streams are reapplied below, so handing on the queue as well would repeat work. They run
    // from last to first, which lets the earlier stream of a shared item be applied after the
    // later one.
    m_held.Drop();
    // The streams and their lists of changes lie all over memory: those of
    // the next streams are asked for ahead, one link of the way a step.
    constexpr size_t kAhead = CProgrammerStream::kPrefetchSteps;
    for (size_t i = m_streams.size(); i-- > 0;) {
        // If kPrefetchSteps were 3, then at i = 10 the streams 7, 8 and 9 would get steps 0, 1 and
        // 2. Stream 7 gets steps 1 and 2 in the next two rounds and is reached with all of them
        // done. The test on i keeps the index from going below zero.
        for (size_t step = 0; step < kAhead; ++step)
            if (i >= kAhead - step)
                m_streams[i - (kAhead - step)]->PrefetchReapply(static_cast<int>(step));
        m_streams[i]->Reapply();
    }
}

// ---------------------------------------------------------------------------
// Programmer wheels

namespace {

// These numbers are compared with the panel's attribute group and follow the rows of
// kAttributeGroups, Beam being 0 and Frame 7, so the order must stay as it is.
enum EPage : int32_t
{
    Beam,
    Position,
    ColourMix,
    ColourFix,
    Gobo,
    Custom,
    Misc,
    Frame,
};

float Fraction(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The float rule: raised to the lower bound, then lowered to 1.
float Stepped(float current, float d, float lower)
{
    // From 0.95 a step of 0.1 ends at 1. From 0.05 a step of -0.1 ends at 0 with a lower bound of
    // 0, but at -0.05 with a lower bound of -1.
    float next = current + d;
    if (next < lower)
        next = lower;
    if (next > 1.0f)
        next = 1.0f;
    return next;
}

bool IsOneOf(int32_t attribute, std::initializer_list<int32_t> set)
{
    return std::find(set.begin(), set.end(), attribute) != set.end();
}

float FrameField(const CFrame& frame, int32_t encoder)
{
    // Encoders 0 to 7 are the blades and any other number is the rotation, so callers check the
    // range first.
    switch (encoder) {
    case 0: return frame.GetBlade1A();
    case 1: return frame.GetBlade1B();
    case 2: return frame.GetBlade2A();
    case 3: return frame.GetBlade2B();
    case 4: return frame.GetBlade3A();
    case 5: return frame.GetBlade3B();
    case 6: return frame.GetBlade4A();
    case 7: return frame.GetBlade4B();
    default: return frame.GetRotation();
    }
}

void SetFrameField(CFrame& frame, int32_t encoder, float value)
{
    // The cases must match those of FrameField, because Dial reads a field through one and writes
    // it back through the other.
    switch (encoder) {
    case 0: frame.SetBlade1A(value); break;
    case 1: frame.SetBlade1B(value); break;
    case 2: frame.SetBlade2A(value); break;
    case 3: frame.SetBlade2B(value); break;
    case 4: frame.SetBlade3A(value); break;
    case 5: frame.SetBlade3B(value); break;
    case 6: frame.SetBlade4A(value); break;
    case 7: frame.SetBlade4B(value); break;
    default: frame.SetRotation(value); break;
    }
}

CArgument FloatValue(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

// The next slot of the attribute's wheel in the direction; null when the
// wheel, the current slot or the next slot is missing. `unmatched` tells a
// wheel none of whose slots holds the current value.
const CPersSlot* NextSlot(const CFixtureSub* item, int32_t attribute, const CArgument& current, int direction,
                          bool* unmatched)
{
    const CPersWheel* wheel = item->GetPersonality().FindWheel(static_cast<uint32_t>(attribute));
    const CPersSlot* slot = wheel ? wheel->FindSlotByValue(current) : nullptr;
    // Without a wheel this is false, so the caller can tell a value that fits no slot from an item
    // that has no such wheel.
    if (unmatched)
        *unmatched = wheel && !slot;
    return slot ? wheel->GetSlot(slot->GetIndex() + direction) : nullptr;
}

} // namespace

// Gives the change an encoder acts on. An item that has none yet gets one holding the default for
// its personality class, so a first turn starts from that value.
CProgrammerChange* CProgrammer::WheelChange(CFixtureSub* item, int32_t attribute)
{
    CProgrammerStream* stream = FindOrAddStream(item);
    if (CProgrammerChange* change = stream->FindChange(attribute))
        return change;
    CArgument home;
    DefaultFeatureValue(item->GetPersonality().GetClass(), static_cast<uint32_t>(attribute), home);
    return stream->SetAttribute(attribute, home);
}

void CProgrammer::Dial(int32_t encoder, int32_t attribute, int32_t delta, bool fine)
{
    if (!m_selection || !IsAttribute(attribute))
        return;
    // One step is a hundredth, or a thousandth when fine: a delta of 5 gives 0.05 or 0.005.
    float d = static_cast<float>(delta) * 0.01f;
    if (fine)
        d /= 10.0f;
    // Slot wheels use only this sign, so one call moves them by one slot however large the delta
    // is.
    const int direction = d > 0.0f ? 1 : -1;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i) {
        CFixtureSub* item = m_selection->GetFixture(i);
        // Tested before WheelChange, which would otherwise add a stream and a change for an
        // attribute the item lacks.
        if (!item || !item->HasAttribute(attribute))
            continue;
        CProgrammerChange* change = WheelChange(item, attribute);
        if (!change)
            continue;
        // The panel's page, and not the attribute alone, decides how the value is read and
        // stepped.
        const int32_t page = m_panel ? m_panel->GetAttributeGroup() : CProgrammerPanel::kNoGroup;
        const CArgument current = change->GetValue();
        CArgument next;
        switch (page) {
        case Position: {
            CCoordinate position = current.GetCoordinate();
            // The first two encoders move X and Y, which are not clamped here. The page's other
            // encoders work on a plain number from 0 to 1.
            if (encoder == 0)
                next = CArgument::CArgumentOfCoordinate(CCoordinate(position.GetX() + d, position.GetY()));
            else if (encoder == 1)
                next = CArgument::CArgumentOfCoordinate(CCoordinate(position.GetX(), position.GetY() + d));
            else
                next = FloatValue(Stepped(current.GetFloat(), d, 0.0f));
            break;
        }
        case ColourMix: {
            CColourValue colour = current.GetColourAt(0);
            // The encoder number is used directly as the colour component, so the two numberings
            // must agree. Each component is kept between 0 and 1.
            if (encoder >= 0 && encoder <= 6)
            {
                const auto component = static_cast<CColourValue::Component>(encoder);
                colour.SetFraction(component, Fraction(colour.Fraction(component) + d));
            }
            next = CArgument::CArgumentOfColour(colour);
            break;
        }
        case ColourFix:
            // These attributes hold the value of a slot on a wheel, so the next slot's own value
            // is taken. With no next slot the current value stays.
            if (IsOneOf(attribute, {17, 18, 19})) {
                const CPersSlot* slot = NextSlot(item, attribute, current, direction, nullptr);
                next = slot ? slot->GetValue() : current;
            } else {
                next = FloatValue(Stepped(current.GetFloat(), d, 0.0f));
            }
            break;
        case Gobo:
            if (IsOneOf(attribute, {27, 29, 31})) {
                const CPersWheel* wheel = item->GetPersonality().FindWheel(static_cast<uint32_t>(attribute));
                // These attributes hold the slot number itself. The sum is made in 64 bits, so
                // that slot 0 turned down gives -1 and is refused instead of wrapping to a huge
                // unsigned number. The upper test keeps the cast to int in range.
                const int64_t slot = static_cast<int64_t>(current.GetUnsigned()) + direction;
                next = wheel && slot >= 0 && slot <= std::numeric_limits<int>::max() &&
                               wheel->GetSlot(static_cast<int>(slot))
                           ? CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(slot))
                           : current;
            } else {
                // Attributes 28, 30 and 32 run from -1 to 1, the others from 0 to 1.
                next = FloatValue(Stepped(current.GetFloat(), d, IsOneOf(attribute, {28, 30, 32}) ? -1.0f : 0.0f));
            }
            break;
        case Misc:
            if (IsOneOf(attribute, {36, 50})) {
                bool unmatched = false;
                const CPersSlot* slot = NextSlot(item, attribute, current, direction, &unmatched);
                // Three outcomes: the next slot's value, 1 when the wheel has no slot for the
                // current value, or the current value when the wheel or the next slot is missing.
                next = slot ? slot->GetValue() : unmatched ? CArgument::CArgumentOfUnsigned(1) : current;
            } else {
                next = FloatValue(Stepped(current.GetFloat(), d, IsOneOf(attribute, {39, 49}) ? -1.0f : 0.0f));
            }
            break;
        case Frame: {
            CFrame frame = current.GetFrame();
            // Encoders 0 to 7 turn the blades and 8 the rotation, all kept between 0 and 1. For
            // any other encoder the frame is written back as it was.
            if (encoder >= 0 && encoder <= 8)
                SetFrameField(frame, encoder, Fraction(FrameField(frame, encoder) + d));
            next = CArgument::CArgumentOfFrame(frame);
            break;
        }
        case Beam:
        case Custom:
            next = FloatValue(Stepped(current.GetFloat(), d, 0.0f));
            break;
        default:
            // This continues the loop over the items, so on any other page SetValue is not reached
            // and the value stays.
            continue;
        }
        change->SetValue(next);
    }
}

// Walks the selection as Dial does but sets a resting value in place of a step. WheelChange adds a
// missing change here too, so an item that was not programmed is programmed after the reset.
void CProgrammer::ResetEncoder(int32_t encoder, int32_t attribute)
{
    if (!m_selection || !IsAttribute(attribute))
        return;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i) {
        CFixtureSub* item = m_selection->GetFixture(i);
        if (!item || !item->HasAttribute(attribute))
            continue;
        CProgrammerChange* change = WheelChange(item, attribute);
        if (!change)
            continue;
        const int32_t page = m_panel ? m_panel->GetAttributeGroup() : CProgrammerPanel::kNoGroup;
        const CArgument current = change->GetValue();
        CArgument next;
        switch (page) {
        case Position: {
            const CCoordinate position = current.GetCoordinate();
            // Only the encoder's own axis goes to 0; with (0.3, 0.7), encoder 0 gives (0, 0.7).
            next = CArgument::CArgumentOfCoordinate(encoder == 0   ? CCoordinate(0.0f, position.GetY())
                                                    : encoder == 1 ? CCoordinate(position.GetX(), 0.0f)
                                                                   : position);
            break;
        }
        case ColourMix: {
            // Works on the colour converted to RGBA, where encoders 0, 1 and 2 take out red, green
            // and blue. The result is stored in that form.
            CColourRgba rgba = current.GetColourAt(0).ToRgba();
            if (encoder == 0)
                rgba.SetRed(0);
            else if (encoder == 1)
                rgba.SetGreen(0);
            else if (encoder == 2)
                rgba.SetBlue(0);
            next = CArgument::CArgumentOfColourRgba(rgba);
            break;
        }
        case ColourFix:
            if (IsOneOf(attribute, {17, 18, 19})) {
                const CPersWheel* wheel = item->GetPersonality().FindWheel(static_cast<uint32_t>(attribute));
                // The resting value is that of the wheel's first slot; without a wheel or a slot
                // the current value stays.
                const CPersSlot* first = wheel ? wheel->GetSlot(0) : nullptr;
                next = first ? first->GetValue() : current;
            } else {
                next = FloatValue(0.0f);
            }
            break;
        case Gobo:
            // Slot numbers are reset to an unsigned 0, the kind Dial reads back from these
            // attributes, and the rest to a float 0.
            next = IsOneOf(attribute, {27, 29, 31}) ? CArgument::CArgumentOfUnsigned(0) : FloatValue(0.0f);
            break;
        case Misc:
            next = IsOneOf(attribute, {36, 50}) ? CArgument::CArgumentOfUnsigned(0) : FloatValue(0.0f);
            break;
        case Frame: {
            CFrame frame = current.GetFrame();
            if (encoder >= 0 && encoder <= 8)
                SetFrameField(frame, encoder, 0.0f);
            next = CArgument::CArgumentOfFrame(frame);
            break;
        }
        case Beam:
        case Custom:
            next = FloatValue(0.0f);
            break;
        default:
            continue;
        }
        change->SetValue(next);
    }
}

// ---------------------------------------------------------------------------
// Loading cues and palettes

void CProgrammer::LoadCue(const CCueLink* cue)
{
    // An empty cue returns before any stream is added.
    if (!cue || cue->GetCount() == 0)
        return;
    for (uint32_t i = 0; i < cue->GetCount(); ++i) {
        CFixtureSub* fixture = cue->GetTargetFixture(i);
        if (!fixture)
            continue;
        CProgrammerStream* stream = FindOrAddStream(fixture);
        for (uint32_t j = 0; j < cue->GetChangeCount(i); ++j) {
            const CAttributeChange* change = cue->GetChange(i, j);
            if (!change)
                continue;
            const auto attribute = static_cast<int32_t>(change->GetAttribute());
            // A palette of -1 marks a change with a value of its own, which is copied. Any other
            // number names a palette, whose change is referenced so that the stream can follow it.
            if (change->GetPalette() == -1) {
                stream->SetAttribute(attribute, change->GetValue());
                continue;
            }
            // Each link may be missing: the callback, the palette, its stream for this fixture or
            // the attribute in that stream. The change is then left out, and its own value is not
            // used in place of the palette's.
            const CPaletteLink* palette = m_links.getPalette ? m_links.getPalette(change->GetPalette()) : nullptr;
            const CPaletteStreamLink* paletteStream = palette ? palette->FindStreamOrFirst(fixture) : nullptr;
            CPaletteChangeLink* paletteChange =
                paletteStream ? paletteStream->FindChange(change->GetAttribute()) : nullptr;
            if (paletteChange)
                stream->ReferencePaletteChange(paletteChange);
        }
    }
}

void CProgrammer::LoadCueAt(const CCuelistLink* cuelist, uint32_t position)
{
    if (cuelist)
        LoadCue(cuelist->GetCue(position));
}

void CProgrammer::LoadPalette(const CPaletteLink* palette)
{
    // Unlike LoadCue, which takes its fixtures from the cue, this works on the selected items.
    if (!palette || !m_selection)
        return;
    for (uint32_t i = 0; i < m_selection->GetCount(); ++i) {
        CFixtureSub* item = m_selection->GetFixture(i);
        const CPaletteStreamLink* paletteStream = item ? palette->FindStreamOrFirst(item) : nullptr;
        if (!paletteStream)
            continue;
        CProgrammerStream* stream = FindOrAddStream(item);
        // The palette's changes are referenced, not copied.
        for (uint32_t j = 0; j < paletteStream->GetCount(); ++j)
            stream->ReferencePaletteChange(paletteStream->GetChange(j));
    }
}

// ---------------------------------------------------------------------------
// Playback shortcuts

bool CProgrammer::KnockoutPlayback(CPlaybackLink* playback)
{
    // Works only while the panel's knockout button is set; false tells the caller that nothing was
    // done.
    if (!playback || !m_panel || !m_panel->GetButton(CProgrammerPanel::kKnockout))
        return false;
    CCuelistLink* cuelist = m_links.findCuelist ? m_links.findCuelist(playback->GetCuelistName()) : nullptr;
    if (cuelist) {
        // Takes the last cue: of three cues, the one at position 2 goes. The count is read again
        // afterwards, so a list just emptied and one that was already empty are both removed.
        if (cuelist->GetCount() > 0)
            cuelist->RemoveCue(cuelist->GetCue(cuelist->GetCount() - 1));
        if (cuelist->GetCount() == 0) {
            if (m_links.removeCuelist)
                m_links.removeCuelist(cuelist);
            // The cuelist may be gone after the removal above, so from here on the pointer must
            // not be used.
            playback->ClearCuelist();
        }
    } else {
        // No cuelist answers to the playback's name, so the name alone is blanked.
        playback->SetCuelistName(std::string(), false);
    }
    // The button is released after each use, so the next knockout needs a new press.
    m_panel->ReleaseButton(CProgrammerPanel::kKnockout);
    if (m_links.beepNegative)
        m_links.beepNegative();
    return true;
}

bool CProgrammer::RecordPlayback(CPlaybackLink* playback)
{
    if (!playback || !m_panel || !m_panel->GetButton(CProgrammerPanel::kRecord))
        return false;
    bool result = false;
    if (!IsEmpty()) {
        // A cuelist already found under the playback's name is left as it is, and the record
        // button then stays set.
        const bool exists = m_links.findCuelist && m_links.findCuelist(playback->GetCuelistName()) != nullptr;
        if (!exists && m_links.newCuelistName && m_links.addRecordedCuelist) {
            const std::string name = m_links.newCuelistName();
            m_links.addRecordedCuelist(name);
            // The name is given to the playback after the cuelist was added under it, so that
            // ResolveCuelist below can look it up.
            playback->SetCuelistName(name, false);
            m_panel->ReleaseButton(CProgrammerPanel::kRecord);
            if (m_links.beepSuccess)
                m_links.beepSuccess();
        }
        // True says that the programmer held something, whether or not a new cuelist was added.
        result = true;
    }
    // Done for an empty programmer as well, so the playback is bound and refreshed each time the
    // record button was set.
    playback->ResolveCuelist(false);
    playback->Refresh();
    return result;
}
