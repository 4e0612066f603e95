/*
 * Mirrors one palette of the engine as a label and an ordered row of streams, and turns edits into
 * batches with their undo. Incoming macros either concern the palette itself or are passed to the
 * stream at index1; a new count makes Resize match the row and has the streams reload. Edits do
 * not touch the mirror but work out the undo from it, so the predicted positions must agree with
 * what the engine does. The attribute and fixture lists are built from the streams on demand: the
 * count methods rebuild them when stale, and the getters by index read the result.
 */
#include "proxy/palettes/PrxPalette.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Requests.h"
#include "proxy/WatchSetFill.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "utils/memory/DropFront.h"

#include <algorithm>
#include <functional>

namespace {

CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }

} // namespace

CPrxPalette::CPrxPalette(CPrxPaletteManager* manager) : m_manager(manager)
{
}

CPrxPalette::~CPrxPalette()
{
    // Streams go from last to first, and each leaves the vector before it is destroyed, so code
    // that runs during its destruction and looks through m_streams meets only living streams.
    while (!m_streams.empty()) {
        std::unique_ptr<CPrxPaletteStream> last = std::move(m_streams.back());
        m_streams.pop_back();
        last.reset();
    }
}

int32_t CPrxPalette::GetIndex() const
{
    return m_manager ? m_manager->GetIndex(this) : -1;
}

CPrxPaletteStream* CPrxPalette::GetStream(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_streams.size())
        return nullptr;
    return m_streams[static_cast<size_t>(index)].get();
}

int32_t CPrxPalette::GetStreamIndex(const CPrxPaletteStream* stream) const
{
    for (size_t index = 0; index < m_streams.size(); ++index)
        if (m_streams[index].get() == stream)
            return static_cast<int32_t>(index);
    return -1;
}

int32_t CPrxPalette::GetAttributeCount()
{
    // GetAttribute reads this list without rebuilding it, so callers ask for the count first.
    // Attributes keep the order of first appearance: streams with 1, 2 and 2, 3 give 1, 2, 3 and a
    // count of 3.
    if (m_attributesStale) {
        m_attributes.clear();
        for (const auto& stream : m_streams) {
            const int32_t count = stream->GetAttributeCount();
            for (int32_t index = 0; index < count; ++index) {
                const uint32_t attribute = stream->GetAttribute(index);
                if (std::find(m_attributes.begin(), m_attributes.end(), attribute) == m_attributes.end())
                    m_attributes.push_back(attribute);
            }
        }
        m_attributesStale = false;
    }
    return static_cast<int32_t>(m_attributes.size());
}

uint32_t CPrxPalette::GetAttribute(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_attributes.size())
        return CPrxPaletteChange::kNoAttribute;
    return m_attributes[static_cast<size_t>(index)];
}

int32_t CPrxPalette::GetFixtureCount()
{
    if (m_fixturesStale) {
        m_fixtures.clear();
        for (const auto& stream : m_streams) {
            const std::string label = stream->GetLabel();
            // Two streams with the same label count as one fixture; a position in this list is
            // therefore not a stream position.
            if (std::find(m_fixtures.begin(), m_fixtures.end(), label) == m_fixtures.end())
                m_fixtures.push_back(label);
        }
        m_fixturesStale = false;
    }
    return static_cast<int32_t>(m_fixtures.size());
}

std::string CPrxPalette::GetFixtureLabel(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_fixtures.size())
        return std::string();
    return m_fixtures[static_cast<size_t>(index)];
}

CArgument CPrxPalette::GetValue(uint32_t attribute) const
{
    // The first stream that holds the attribute decides, even if later streams hold other values;
    // without one the result is an empty argument.
    for (const auto& stream : m_streams)
        if (const CPrxPaletteChange* change = stream->FindChange(attribute))
            return change->GetValue();
    return CArgument();
}

void CPrxPalette::ObserveStreams(CObserver* area, CWatchSet* set)
{
    WatchStreams(this, set, area);
}

void CPrxPalette::ObserveChanges(CObserver* area, CWatchSet* set)
{
    WatchChanges(this, set, area);
}

void CPrxPalette::ObserveChangesOfAttribute(CObserver* area, CWatchSet* set, uint32_t attribute)
{
    WatchChangesOf(this, attribute, set, area);
}

void CPrxPalette::WatchStreams(CPrxPalette* palette, CWatchSet* set, CObserver* area)
{
    WatchSetFill::FillOneLevel(
        area, set, palette, [](CPrxPalette& p) { return p.GetStreamCount(); },
        [](CPrxPalette& p, int32_t i) { return p.GetStream(i); }, true);
}

void CPrxPalette::WatchChanges(CPrxPalette* palette, CWatchSet* set, CObserver* area)
{
    WatchSetFill::Fill(
        area, set, palette,
        [](CPrxPalette* p, auto add) {
            for (const auto& stream : p->m_streams)
                for (int32_t i = 0; i < stream->GetCount(); ++i)
                    add(stream->GetChange(i));
        },
        true);
}

void CPrxPalette::WatchChangesOf(CPrxPalette* palette, uint32_t attribute, CWatchSet* set, CObserver* area)
{
    WatchSetFill::Fill(
        area, set, palette,
        [attribute](CPrxPalette* p, auto add) {
            for (const auto& stream : p->m_streams)
                for (int32_t i = 0; i < stream->GetCount(); ++i)
                    if (CPrxPaletteChange* change = stream->GetChange(i); change->GetAttribute() == attribute)
                        add(change);
        },
        true);
}

void CPrxPalette::OnFixturesChanged()
{
    // Observers hear of a run of changes once: GetFixtureCount clears the flag and so lets the
    // next notification out. OnAttributesChanged has no such test and notifies on every call.
    if (m_fixturesStale)
        return;
    m_fixturesStale = true;
    Notify(NOTIFY_FIXTURE);
}

void CPrxPalette::OnAttributesChanged()
{
    m_attributesStale = true;
    Notify(NOTIFY_POSITION);
}

void CPrxPalette::Send(const CMacroBatch& batch)
{
    if (m_manager && batch.GetCount() > 0)
        m_manager->Send(batch);
}

void CPrxPalette::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Palette) {
        HandleMacro(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::PaletteStream || macro.GetObjectType() == EObjectType::PaletteChange) {
        if (CPrxPaletteStream* stream = GetStream(macro.GetIndex1()))
            stream->OnMacro(macro);
    }
}

void CPrxPalette::HandleMacro(const CMacro& macro)
{
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        // A changed list only leads to a new count; the streams themselves reload when the answer
        // reaches Resize.
        requests = RequestsForNotification(macro, macro.GetValue().GetUnsigned(),
                                           {{NOTIFY_LIST, ECommand::GetCount}, {NOTIFY_LABEL, ECommand::GetLabel}},
                                           {ECommand::GetCount, ECommand::GetLabel});
        break;
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    case ECommand::GetLabel: {
        const std::string label = macro.GetValue().GetString();
        if (label != m_label) {
            m_label = label;
            Notify(NOTIFY_LABEL);
        }
        break;
    }
    default:
        break;
    }
    Send(requests);
}

void CPrxPalette::Resize(uint32_t count)
{
    // Surplus streams leave from the front; the rest move up.
    bool changed = DropFront(m_streams, count);
    // With five streams and a count of 3 the first two have left and the former stream 2 is now
    // stream 0; with three and a count of 5 two new ones are added at the end.
    while (m_streams.size() < count) {
        m_streams.push_back(std::make_unique<CPrxPaletteStream>(this));
        changed = true;
    }

    // Every stream asks again for its count and label.
    CMacro ask(EObjectType::PaletteStream, ECommand::Notify);
    ask.SetIndex0(GetIndex());
    // This runs even when the count is the same, because positions may now stand for other streams
    // than before and the mirrored contents would be out of date.
    for (size_t position = 0; position < m_streams.size(); ++position) {
        ask.SetIndex1(static_cast<int32_t>(position));
        m_streams[position]->OnMacro(ask);
    }
    if (changed) {
        if (!m_fixturesStale) {
            m_fixturesStale = true;
            Notify(NOTIFY_FIXTURE);
        }
        Notify(NOTIFY_LIST);
        m_attributesStale = true;
        Notify(NOTIFY_POSITION);
    }
}

CMacro CPrxPalette::MakeMacro(int32_t command) const
{
    CMacro macro(EObjectType::Palette, command);
    macro.SetIndex0(GetIndex());
    return macro;
}

void CPrxPalette::AddChangesUndo(CMacroBatch& batch, int32_t position, const CPrxPaletteStream& stream) const
{
    // position is where the stream will stand when the undo runs, which can differ from its
    // present place, so the caller works it out. The stream must already be back by then, so its
    // own Add goes into the batch before these.
    CMacro add(EObjectType::PaletteStream, ECommand::Add);
    add.SetIndex0(GetIndex());
    add.SetIndex1(position);
    for (int32_t index = 0; index < stream.GetCount(); ++index) {
        const CPrxPaletteChange* change = stream.GetChange(index);
        add.SetValue(Number(change->GetAttribute()));
        add.SetValue2(change->GetValue());
        batch.AddUndo(add);
    }
}

void CPrxPalette::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    CMacroBatch batch;
    CMacro forward = MakeMacro(ECommand::SetLabel);
    forward.SetValue(Text(label));
    batch.Add(forward);
    CMacro undo = MakeMacro(ECommand::SetLabel);
    undo.SetValue(Text(m_label));
    batch.AddUndo(undo);
    Send(batch);
}

void CPrxPalette::AddFixtures(const std::vector<CPrxFixtureSub*>& fixtures)
{
    CMacroBatch batch;
    // The engine appends every stream, so the undo takes the stream after
    // the present ones away as often as streams were added.
    CMacro remove = MakeMacro(ECommand::Remove);
    // With three streams and two fixtures the undo is Remove 3 twice: the first takes one new
    // stream away, the other moves down to 3 and the second takes that.
    remove.SetValue(Number(static_cast<uint32_t>(m_streams.size())));
    for (CPrxFixtureSub* fixture : fixtures) {
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(-1);
        add.SetValue(Text(fixture ? fixture->GetLabel() : std::string()));
        batch.Add(add);
        batch.AddUndo(remove);
    }
    Send(batch);
}

void CPrxPalette::AddAttribute(uint32_t attribute)
{
    CMacroBatch batch;
    CMacro forward = MakeMacro(ECommand::AddAttribute);
    forward.SetValue(Number(attribute));
    batch.Add(forward);

    // The engine gives a new change only to the streams without one; a
    // stream that held the attribute keeps its change and value on undo.
    std::vector<std::pair<int32_t, int32_t>> added; // stream, change position
    bool anyHeld = false;
    for (size_t index = 0; index < m_streams.size(); ++index) {
        const CPrxPaletteStream& stream = *m_streams[index];
        // A stream without the attribute will get it at the end, so its present count is the
        // position of the new change: with two changes, 0 and 1, the undo removes 2.
        if (stream.FindChange(attribute))
            anyHeld = true;
        else
            added.emplace_back(static_cast<int32_t>(index), stream.GetCount());
    }
    // If no stream held it, one RemoveAttribute undoes everything, as it finds only the new
    // changes. Otherwise it would also take changes that were there before, so the undo names the
    // added ones one by one.
    if (!anyHeld) {
        CMacro undo = MakeMacro(ECommand::RemoveAttribute);
        undo.SetValue(Number(attribute));
        batch.AddUndo(undo);
    } else {
        for (const auto& [streamIndex, changeIndex] : added) {
            CMacro undo(EObjectType::PaletteStream, ECommand::Remove);
            undo.SetIndex0(GetIndex());
            undo.SetIndex1(streamIndex);
            undo.SetValue(Number(static_cast<uint32_t>(changeIndex)));
            batch.AddUndo(undo);
        }
    }
    Send(batch);
}

void CPrxPalette::RemoveAttribute(uint32_t attribute)
{
    CMacroBatch batch;
    CMacro forward = MakeMacro(ECommand::RemoveAttribute);
    forward.SetValue(Number(attribute));
    batch.Add(forward);

    // The engine takes the first change of the attribute out of every
    // stream. The undo puts it back with its value in its place: the
    // changes after it are taken away and added again behind it, since a
    // stream only appends.
    for (size_t index = 0; index < m_streams.size(); ++index) {
        const CPrxPaletteStream& stream = *m_streams[index];
        const CPrxPaletteChange* removed = stream.FindChange(attribute);
        if (!removed)
            continue;
        const int32_t place = stream.IndexOf(removed);
        CMacro onStream(EObjectType::PaletteStream, ECommand::Remove);
        onStream.SetIndex0(GetIndex());
        onStream.SetIndex1(static_cast<int32_t>(index));
        onStream.SetValue(Number(static_cast<uint32_t>(place)));
        // For changes A, B, C, D and B removed, place is 1 and the stream is A, C, D when the undo
        // starts. Two removals at 1 leave A; then B, C and D are added, which restores the order.
        for (int32_t later = place + 1; later < stream.GetCount(); ++later)
            batch.AddUndo(onStream);
        onStream.SetCommand(ECommand::Add);
        for (int32_t change = place; change < stream.GetCount(); ++change) {
            const CPrxPaletteChange* back = stream.GetChange(change);
            onStream.SetValue(Number(back->GetAttribute()));
            onStream.SetValue2(back->GetValue());
            batch.AddUndo(onStream);
        }
    }
    Send(batch);
}

void CPrxPalette::RemoveStreams(const std::vector<CPrxPaletteStream*>& streams)
{
    std::vector<int32_t> positions;
    for (CPrxPaletteStream* stream : streams) {
        const int32_t position = GetStreamIndex(stream);
        // Pointers that are null or belong to another palette give -1 and are left out; a stream
        // named twice is removed once, since a second removal would hit its neighbour.
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    CMacroBatch batch;
    // Highest first, so a removal does not shift those still to come: for 1 and 3, taking 1 first
    // would bring the former 4 to position 3.
    std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
    for (int32_t position : positions) {
        CMacro remove = MakeMacro(ECommand::Remove);
        remove.SetValue(Number(static_cast<uint32_t>(position)));
        batch.Add(remove);
    }

    // Back at the former positions in ascending order; a position the
    // engine cannot insert at (the first, or past the end) appends, and the
    // stream's values follow it to where it lands.
    std::sort(positions.begin(), positions.end());
    // Number of streams in the engine when the undo starts, raised as streams return.
    size_t count = m_streams.size() - positions.size();
    for (int32_t position : positions) {
        const CPrxPaletteStream& stream = *m_streams[static_cast<size_t>(position)];
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(position);
        add.SetValue(Text(stream.GetLabel()));
        batch.AddUndo(add);
        // Removing 1 and 3 of five leaves a count of 3: 1 is inserted at 1, then 3 is below the
        // new count of 4 and is inserted at 3. Removing only 4 leaves 4, so it is appended and its
        // changes go to position 4.
        const bool inserted = position >= 1 && static_cast<size_t>(position) < count;
        AddChangesUndo(batch, inserted ? position : static_cast<int32_t>(count), stream);
        ++count;
    }
    Send(batch);
}

void CPrxPalette::Clear()
{
    CMacroBatch batch;
    batch.Add(MakeMacro(ECommand::Clear));
    // Every stream comes back appended, in order, with its changes.
    for (size_t index = 0; index < m_streams.size(); ++index) {
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(-1);
        add.SetValue(Text(m_streams[index]->GetLabel()));
        batch.AddUndo(add);
        // The palette is empty when the undo starts, so the stream appended at this step lands at
        // its former index and its changes can use that number.
        AddChangesUndo(batch, static_cast<int32_t>(index), *m_streams[index]);
    }
    Send(batch);
}
