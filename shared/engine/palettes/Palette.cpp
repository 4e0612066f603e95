/*
 * Keeps an ordered list of streams that the palette owns, and fills it from the programmer, from
 * macros or from the show file. The list changes only through AddStream and TakeStream, which mark
 * the fixture lookup stale; FindStream builds it again on its next call. Macros meant for a stream
 * or one of its changes go down to the stream at index 1, and the others are handled here. Edits
 * of the label or the list set the modified mark and are reported through Notify, which also
 * updates the palette's grid cell.
 */
#include "engine/palettes/Palette.h"

#include "engine/Macro.h"
#include "engine/groups/GridCells.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

namespace {

// "%s%02i" of the base and a positive number.
std::string Numbered(const std::string& base, int number)
{
    // Pads to two digits and never cuts: 7 gives "07", 12 gives "12" and 100 gives "100".
    const std::string digits = std::to_string(number);
    return base + (digits.size() < 2 ? "0" : "") + digits;
}

} // namespace

CPalette::CPalette(CPaletteManager* manager, const std::string& label)
    : CEnginePart(manager, EObjectType::Palette), CBasePalette(label), m_manager(manager)
{
}

CPalette::~CPalette()
{
    // The selection holds a pointer to this palette, so it has to let go before anything else is
    // torn down.
    if (CSelectionPalette* selection = m_manager ? m_manager->GetSelection() : nullptr)
        selection->Remove(this);
    Notify(NOTIFY_RELEASE);
    // Emptied here and not by the vector's own destructor, so that each stream is destroyed while
    // the palette's members still exist and can be asked.
    while (!m_streams.empty())
        TakeStream(m_streams.size() - 1).reset();
}

// Null without a manager or when the manager has no programmer, so callers test the result.
CProgrammer* CPalette::Programmer() const
{
    return m_manager ? m_manager->GetProgrammer() : nullptr;
}

int32_t CPalette::GetIndex() const
{
    return m_manager ? m_manager->IndexOf(this) : -1;
}

// ---------------------------------------------------------------------------
// Macros and notifications

void CPalette::Notify(uint32_t number)
{
    // The index is looked up for each report, because the palette does not store its own number;
    // without a manager it goes out as -1.
    const int32_t index = GetIndex();
    CMacro macro(EObjectType::Palette, ECommand::Notify);
    macro.SetIndex0(index);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
    if (CGridCells* cells = m_manager ? m_manager->GetCells() : nullptr)
        cells->UpdateItem(index);
}

void CPalette::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    // A macro for a stream or a change ends here even when index 1 names no stream, so its command
    // is never taken as one for the palette itself.
    if (type == EObjectType::PaletteStream || type == EObjectType::PaletteChange) {
        if (CPaletteStream* stream = GetStream(macro.GetIndex1()))
            stream->OnMacro(macro);
        return;
    }
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCount())));
        break;
    case ECommand::Clear:
        ClearStreams();
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString());
        break;
    case ECommand::Add:
        AddStream(value.GetString(), macro.GetIndex1(), false);
        break;
    case ECommand::Remove:
        // A string removes the first stream with that current fixture label, an unsigned number
        // the stream at that position. Other kinds, and positions past the end, remove nothing.
        if (value.GetKind() == ArgumentKind::String)
            RemoveStream(FindStreamByLabel(value.GetString()));
        else if (value.GetKind() == ArgumentKind::Unsigned && value.GetUnsigned() < m_streams.size())
            RemoveStream(m_streams[value.GetUnsigned()].get());
        break;
    case ECommand::AddAttribute:
        // Only a feature id names an attribute.
        if (value.GetKind() == ArgumentKind::Unsigned && value.GetUnsigned() <= CPaletteChange::kBlankAttribute)
            for (const auto& stream : m_streams)
                stream->EnsureChange(value.GetUnsigned(), false);
        break;
    case ECommand::RemoveAttribute:
        if (value.GetKind() == ArgumentKind::Unsigned)
            for (const auto& stream : m_streams)
                stream->RemoveAttribute(value.GetUnsigned());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Label and streams

void CPalette::SetLabel(const std::string& label)
{
    // An equal text stops here, so setting the same label again neither reports nor marks the
    // palette modified. The text is stored as given; only ReadXml makes it unique.
    if (label == m_label)
        return;
    m_label = label;
    m_modified = true;
    Notify(NOTIFY_LABEL);
}

void CPalette::Reset()
{
    SetLabel(std::string());
    ClearStreams();
}

// Hands ownership of the stream to the caller. The position must be within the list, as it is not
// checked here. The lookup holds raw pointers, so it has to be marked stale before the taken
// stream is deleted.
std::unique_ptr<CPaletteStream> CPalette::TakeStream(size_t position)
{
    std::unique_ptr<CPaletteStream> taken = std::move(m_streams[position]);
    m_streams.erase(m_streams.begin() + static_cast<std::ptrdiff_t>(position));
    m_byFixtureStale = true;
    return taken;
}

void CPalette::ClearStreams()
{
    // An empty list returns early, so clearing twice reports and marks only once.
    if (m_streams.empty())
        return;
    // Out of the list before each goes: it then reports -1 as its place.
    while (!m_streams.empty())
        TakeStream(m_streams.size() - 1).reset();
    m_modified = true;
    Notify(NOTIFY_LIST);
}

CPaletteStream* CPalette::AddStream(const std::string& label, int32_t position, bool quiet)
{
    if (m_streams.size() >= static_cast<size_t>(kStreamLimit))
        return nullptr;
    auto stream = std::make_unique<CPaletteStream>(this, m_manager ? m_manager->GetFixtureLookup() : nullptr, label);
    // The plain pointer stays valid after the move, since the vector moves only the unique_ptr and
    // not the stream itself.
    CPaletteStream* added = stream.get();
    // With three streams, position 2 inserts before the last one, while -1, 0 and 3 all append.
    if (position >= 1 && static_cast<size_t>(position) < m_streams.size())
        m_streams.insert(m_streams.begin() + position, std::move(stream));
    else
        m_streams.push_back(std::move(stream));
    m_byFixtureStale = true;
    // Set even for a quiet call, which leaves out only the report.
    m_modified = true;
    if (!quiet)
        Notify(NOTIFY_LIST);
    return added;
}

void CPalette::RemoveStream(CPaletteStream* stream)
{
    // IndexOf only compares addresses, so a pointer that belongs to another palette gives -1 and
    // is left alone.
    const int32_t position = IndexOf(stream);
    if (!stream || position < 0)
        return;
    TakeStream(static_cast<size_t>(position)).reset();
    Notify(NOTIFY_LIST);
    m_modified = true;
}

CPaletteStream* CPalette::GetStream(int32_t position) const
{
    return position >= 0 && static_cast<size_t>(position) < m_streams.size() ? m_streams[position].get() : nullptr;
}

int32_t CPalette::IndexOf(const CPaletteStream* stream) const
{
    for (size_t i = 0; i < m_streams.size(); ++i)
        if (m_streams[i].get() == stream)
            return static_cast<int32_t>(i);
    return -1;
}

CPaletteStream* CPalette::FindStream(const CFixtureSub* fixture) const
{
    if (!fixture)
        return nullptr;
    // Built from front to back, and emplace keeps the entry already there, so the first stream of
    // a fixture wins: with streams 0 and 3 bound to the same one, the lookup returns 0. Unbound
    // streams are left out.
    if (m_byFixtureStale) {
        m_byFixture.clear();
        for (const auto& stream : m_streams)
            if (stream->GetFixture())
                m_byFixture.emplace(stream->GetFixture(), stream.get());
        m_byFixtureStale = false;
    }
    const auto found = m_byFixture.find(fixture);
    return found == m_byFixture.end() ? nullptr : found->second;
}

CPaletteStream* CPalette::FindStreamOrFirst(const CFixtureSub* fixture) const
{
    // A null fixture also ends up with the first stream; null comes back only from a palette
    // without streams.
    if (CPaletteStream* stream = FindStream(fixture))
        return stream;
    return m_streams.empty() ? nullptr : m_streams.front().get();
}

CPaletteStream* CPalette::FindStreamByLabel(const std::string& text) const
{
    for (const auto& stream : m_streams)
        if (CPaletteManager::SameLabel(stream->GetCurrentLabel(), text))
            return stream.get();
    return nullptr;
}

std::vector<CFixtureSub*> CPalette::GetFixtures() const
{
    std::vector<CFixtureSub*> fixtures;
    fixtures.reserve(m_streams.size());
    // Unbound streams add a null entry, so position i in the result matches stream i.
    for (const auto& stream : m_streams)
        fixtures.push_back(stream->GetFixture());
    return fixtures;
}

void CPalette::SetAttributeValue(uint32_t attribute, const CArgument& value)
{
    for (const auto& stream : m_streams)
        stream->SetAttributeValue(attribute, value);
}

void CPalette::SetAttributeValue(std::int32_t attribute, const CArgument& value)
{
    // Without this test the cast would turn -1 into 4294967295 and pass it on as an attribute.
    if (attribute >= 0)
        SetAttributeValue(static_cast<uint32_t>(attribute), value);
}

// ---------------------------------------------------------------------------
// Recording and loading

void CPalette::RecordReplace()
{
    // The streams go before the programmer is looked at, so recording from an empty programmer
    // leaves a palette without streams.
    ClearStreams();
    RecordMerge();
}

void CPalette::RecordMerge()
{
    CProgrammer* programmer = Programmer();
    if (!programmer || programmer->GetCount() == 0)
        return;
    bool listChanged = false;
    for (uint32_t i = 0; i < programmer->GetCount(); ++i) {
        CProgrammerStream* programmed = programmer->GetStream(i);
        if (!programmed || !programmed->GetFixture())
            continue;
        // Found by bound fixture, not by label, so a stream that is not bound is never merged
        // into; a new stream is added for that fixture instead.
        CPaletteStream* stream = FindStream(programmed->GetFixture());
        if (!stream) {
            stream = AddStream(programmed->GetFixtureLabel(), -1, false);
            // A full palette takes no new fixture, but the loop goes on so that fixtures which
            // already have a stream are still merged.
            if (!stream)
                continue;
            listChanged = true;
        }
        stream->Merge(*programmed);
    }
    // The new streams were reported when they were added and still empty; this report follows once
    // their values are merged.
    if (listChanged)
        Notify(NOTIFY_LIST);
}

void CPalette::RecordRemove()
{
    CProgrammer* programmer = Programmer();
    if (!programmer || programmer->GetCount() == 0)
        return;
    bool removed = false;
    for (uint32_t i = 0; i < programmer->GetCount(); ++i) {
        CProgrammerStream* programmed = programmer->GetStream(i);
        // FindStream returns null for a null fixture, so programmer streams without one are passed
        // over here too.
        CPaletteStream* stream = programmed ? FindStream(programmed->GetFixture()) : nullptr;
        if (!stream)
            continue;
        stream->RemoveProgrammerAttributes(*programmed);
        // A stream that still holds other changes stays, and so does the label. Only when one runs
        // empty is it removed and the label set to DefaultLabel. The count is read after the
        // attributes are taken out, and the stream must not be used after RemoveStream, which
        // deletes it.
        if (stream->GetCount() == 0) {
            SetLabel(DefaultLabel);
            RemoveStream(stream);
            removed = true;
        }
    }
    if (removed)
        Notify(NOTIFY_LIST);
}

void CPalette::LoadIntoProgrammer()
{
    if (CProgrammer* programmer = Programmer())
        programmer->LoadPalette(this);
}

// ---------------------------------------------------------------------------
// Fixtures that come and go

void CPalette::OnFixtureRemoved(const CFixtureSub* fixture)
{
    if (!fixture)
        return;
    // Walks the whole list and not the lookup, because several streams may be bound to the same
    // fixture and the lookup knows only the first. The streams stay in the palette.
    for (const auto& stream : m_streams)
        if (stream->GetFixture() == fixture)
            stream->Detach();
}

void CPalette::RebindFixtures()
{
    for (const auto& stream : m_streams)
        stream->Rebind();
}

// ---------------------------------------------------------------------------
// Modified marks and the show file

bool CPalette::IsModified() const
{
    // The palette's own mark covers the label and the list; changes inside a stream show only in
    // that stream's mark.
    if (m_modified)
        return true;
    for (const auto& stream : m_streams)
        if (stream->IsModified())
            return true;
    return false;
}

void CPalette::SetModified(bool modified)
{
    m_modified = modified;
    // Clearing reaches down into the streams, since one mark left there would keep IsModified
    // true. Setting marks the palette alone.
    if (!modified)
        for (const auto& stream : m_streams)
            stream->SetModified(false);
}

void CPalette::WriteXml(TiXmlElement& element) const
{
    element.SetAttribute("label", m_label);
    element.SetAttribute("index", std::to_string(GetIndex()));
    for (const auto& stream : m_streams) {
        // LinkEndChild hands the new element to its parent, which deletes it, so it is not freed
        // here. The palette's own modified mark is not cleared by writing.
        auto* child = new TiXmlElement("stream");
        stream->WriteXml(*child);
        element.LinkEndChild(child);
    }
}

void CPalette::ReadXml(const TiXmlElement& element, CPaletteReadReport* report)
{
    std::string text;
    // The comparison keeps an unused palette unused: an empty label read into an empty palette is
    // left empty, where MakeUniqueLabel would make "01" of it.
    if (QueryXmlAttributeText(&element, "label", text) == 0 && text != m_label)
        m_label = MakeUniqueLabel(m_manager, text, std::string());
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        // Streams are appended to those already present, so a caller that wants only the file's
        // content has to empty the palette first. The label for the new stream is left to its
        // ReadXml. AddStream sets the modified mark here as well.
        CPaletteStream* stream = AddStream(std::string(), -1, true);
        if (!stream) {
            if (report)
                ++report->streamsSkipped;
            continue;
        }
        stream->ReadXml(*child, report);
    }
    // One report stands for the label and all streams, which were changed without reports of their
    // own.
    Notify(NOTIFY_UNKNOWN);
}

std::string CPalette::MakeUniqueLabel(const CPaletteManager* manager, const std::string& text, const std::string& base)
{
    if (!manager)
        return std::string();
    // There are 256 palettes: one of the first 257 candidates is free.
    constexpr int kCandidates = CPaletteManager::kPaletteCount + 1;
    if (text.empty()) {
        for (int number = 1; number <= kCandidates; ++number) {
            const std::string candidate = Numbered(base, number);
            if (!manager->FindByLabel(candidate))
                return candidate;
        }
        return Numbered(base, kCandidates);
    }
    if (!manager->FindByLabel(text))
        return text;
    // The suffix goes on the text as it stands. With "Red" and "Red - Copy" taken the result is
    // "Red - Copy (2)"; a taken "Red - Copy" given as the text leads to "Red - Copy - Copy".
    const std::string copy = text + " - Copy";
    if (!manager->FindByLabel(copy))
        return copy;
    for (int number = 2; number <= kCandidates; ++number) {
        const std::string candidate = copy + " (" + std::to_string(number) + ")";
        if (!manager->FindByLabel(candidate))
            return candidate;
    }
    return copy + " (" + std::to_string(kCandidates) + ")";
}
