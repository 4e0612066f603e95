/*
 * Keeps a fixed-size list of palettes, hands macros to them by index 0, and turns them into
 * show-file XML and back. CreatePalettes has to run first: until then a lookup by number returns
 * null and the loops over palettes do nothing. A read is ClearAll, then ReadXmlRun one or more
 * times with the same tally, then EndReadXml, which logs the counts and clears the modified marks.
 * The pointers given to Link are stored but not owned, so they must stay valid until Unlink.
 */
#include "engine/palettes/PaletteManager.h"

#include "engine/Macro.h"
#include "engine/groups/GridCells.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/XmlAttributeText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <tinyxml.h>

namespace {

const char* const kLogSource = "Palettes";

// A whole decimal number 0..255 and nothing else: no sign, no space, no
// trailing characters, no overflow.
bool ParsePaletteIndex(const std::string& text, int32_t& index)
{
    // strtol would accept leading blanks and a sign, so the first character has to be a digit: "
    // 12" and "+5" stop here. The cast matters because isdigit is undefined for a negative char.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return false;
    // strtol does not reset errno on success, so a value left by an earlier call would pass for an
    // overflow.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end pointer must reach the full size, which refuses "12a" and also text with a null
    // character inside it. "255" passes, "256" fails against the count, a number too big for a
    // long sets errno, and leading zeros are allowed, so "007" gives 7.
    if (errno != 0 || end != text.c_str() + text.size() || value < 0 ||
        value >= CPaletteManager::kPaletteCount)
        return false;
    index = static_cast<int32_t>(value);
    return true;
}

} // namespace

CPaletteManager::CPaletteManager(CEnginePart* engine)
    : CEnginePart(engine, EObjectType::PaletteManager)
{
}

CPaletteManager::~CPaletteManager()
{
    // Done in the destructor's body, while the list and the linked pointers are still members that
    // a departing palette can ask for.
    DestroyPalettes();
}

void CPaletteManager::Link(CFixtureLookup* fixtures, CProgrammer* programmer, CSelectionPalette* selection,
                           CGridCells* cells)
{
    m_fixtures = fixtures;
    m_programmer = programmer;
    m_selection = selection;
    m_cells = cells;
}

void CPaletteManager::CreatePalettes()
{
    // A second call finds the list filled and changes nothing, so palette pointers handed out
    // earlier stay valid.
    if (!m_palettes.empty())
        return;
    m_palettes.reserve(kPaletteCount);
    for (int32_t i = 0; i < kPaletteCount; ++i)
        m_palettes.push_back(std::make_unique<CPalette>(this, std::string()));
    // Reported only when the list is complete: a listener that asks for the count gets 256, not a
    // number in between.
    Notify(NOTIFY_LIST);
    // The grid showed its cells before there were palettes.
    if (m_cells)
        m_cells->UpdateAll();
}

void CPaletteManager::DestroyPalettes()
{
    // Taking the last palette each time leaves the numbers of the remaining ones unchanged.
    while (!m_palettes.empty()) {
        // Out of the list before it goes: it then reports -1 as its number.
        std::unique_ptr<CPalette> taken = std::move(m_palettes.back());
        m_palettes.pop_back();
        taken.reset();
    }
}

// ---------------------------------------------------------------------------
// Macros

void CPaletteManager::Notify(uint32_t number)
{
    CMacro macro(EObjectType::PaletteManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}

void CPaletteManager::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::Palette || type == EObjectType::PaletteStream || type == EObjectType::PaletteChange) {
        // An index 0 that is negative or past the list drops the macro without a reply. Indexes 1
        // and 2 are left for the palette to resolve.
        if (macro.GetIndex0() >= 0)
            if (CPalette* palette = GetPalette(static_cast<uint64_t>(macro.GetIndex0())))
                palette->OnMacro(macro);
        return;
    }
    if (type != EObjectType::PaletteManager)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCount())));
        break;
    case ECommand::New:
        // Resets the contents only; the palette objects and their numbers stay.
        ClearAll();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The list

CPalette* CPaletteManager::GetPalette(uint64_t index) const
{
    return index < m_palettes.size() ? m_palettes[index].get() : nullptr;
}

int32_t CPaletteManager::IndexOf(const CPalette* palette) const
{
    if (!palette)
        return -1;
    // The pointer is compared but not followed, so a palette that has already left the list gives
    // -1.
    for (size_t i = 0; i < m_palettes.size(); ++i)
        if (m_palettes[i].get() == palette)
            return static_cast<int32_t>(i);
    return -1;
}

bool CPaletteManager::SameLabel(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

CPalette* CPaletteManager::FindByLabel(const std::string& text) const
{
    // Labels need not be unique; of several that match, the lowest number wins.
    for (const auto& palette : m_palettes)
        if (SameLabel(palette->GetLabel(), text))
            return palette.get();
    return nullptr;
}

void CPaletteManager::ClearAll()
{
    for (const auto& palette : m_palettes)
        palette->Reset();
}

void CPaletteManager::SwapLabels(int32_t a, int32_t b)
{
    CPalette* first = a >= 0 ? GetPalette(static_cast<uint64_t>(a)) : nullptr;
    CPalette* second = b >= 0 ? GetPalette(static_cast<uint64_t>(b)) : nullptr;
    if (!first || !second || first == second)
        return;
    // Has to be a copy, because the next line overwrites the label it was read from.
    const std::string label = first->GetLabel();
    first->SetLabel(second->GetLabel());
    second->SetLabel(label);
}

CPaletteItemLink* CPaletteManager::LinkOf(const CPalette* palette) const
{
    const int32_t index = IndexOf(palette);
    // The answer comes from the list, so a palette this manager does not hold gives null even if
    // the pointer itself is valid.
    return index < 0 ? nullptr : m_palettes[static_cast<size_t>(index)].get();
}

CPalette* CPaletteManager::GetItem(int32_t position) const
{
    return position < 0 ? nullptr : GetPalette(static_cast<uint64_t>(position));
}

CPalette* CPaletteManager::FromPart(CEnginePart* part) const
{
    // The cast gives null for a null part or one of another type, and IndexOf turns null into -1,
    // so one test refuses both these and unlisted palettes.
    auto* palette = dynamic_cast<CPalette*>(part);
    return IndexOf(palette) < 0 ? nullptr : palette;
}

// ---------------------------------------------------------------------------
// Modified marks and the show file

bool CPaletteManager::IsModified() const
{
    if (m_modified)
        return true;
    for (const auto& palette : m_palettes)
        if (palette->IsModified())
            return true;
    return false;
}

void CPaletteManager::SetModified(bool modified)
{
    m_modified = modified;
    // Setting the mark touches only the manager's own flag. Clearing must reach every palette,
    // since IsModified asks each of them and a single one left marked would keep the answer true.
    if (!modified)
        for (const auto& palette : m_palettes)
            palette->SetModified(false);
}

void CPaletteManager::WriteXml(TiXmlElement& section)
{
    for (const auto& palette : m_palettes) {
        // An empty palette needs no element: ReadXml clears all palettes first, so one that is not
        // named comes back empty.
        if (palette->IsEmpty())
            continue;
        auto* element = new TiXmlElement("palette");
        palette->WriteXml(*element);
        // The section takes ownership of the element, so it is not deleted here.
        section.LinkEndChild(element);
    }
    SetModified(false);
}

void CPaletteManager::ReadXml(const TiXmlElement& section)
{
    // ReadXmlRun touches only the palettes its elements name; without this, the others would keep
    // their old contents.
    ClearAll();
    CPaletteReadTally tally;
    ReadXmlRun(section, tally);
    EndReadXml(tally);
}

void CPaletteManager::ReadXmlRun(const TiXmlElement& run, CPaletteReadTally& tally)
{
    for (const TiXmlNode* child = run.FirstChild(); child; child = child->NextSibling()) {
        const TiXmlElement* element = child->ToElement();
        // Comments and text between the elements are passed over and not counted. The element's
        // name is not checked, only its "index".
        if (!element)
            continue;
        std::string text;
        int32_t index = -1;
        if (QueryXmlAttributeText(element, "index", text) != 0) {
            ++tally.withoutIndex;
            continue;
        }
        if (!ParsePaletteIndex(text, index)) {
            // A file's text goes into the log only in part.
            if (tally.badIndex++ == 0)
                tally.firstBadIndex = text.substr(0, 32);
            continue;
        }
        // Sized at the first valid index and kept in the tally, so an index repeated in a later
        // run is noticed too.
        if (tally.taken.empty())
            tally.taken.assign(kPaletteCount, false);
        // With two elements of index 7, the first sets the flag and the second is counted as
        // repeated, yet both are read into palette 7.
        if (tally.taken[static_cast<std::size_t>(index)])
            tally.repeated.Add(std::to_string(index));
        tally.taken[static_cast<std::size_t>(index)] = true;
        if (CPalette* palette = GetPalette(static_cast<uint64_t>(index)))
            palette->ReadXml(*element, &tally.report);
    }
}

void CPaletteManager::EndReadXml(const CPaletteReadTally& tally)
{
    const std::size_t withoutIndex = tally.withoutIndex;
    const std::size_t badIndex = tally.badIndex;
    const std::string& firstBadIndex = tally.firstBadIndex;
    const CPaletteReadReport& report = tally.report;
    if (withoutIndex == 1)
        LogMessage(kLogSource, "A palette without \"index\" was skipped", 2);
    else if (withoutIndex > 1)
        LogMessage(kLogSource, std::to_string(withoutIndex) + " palettes without \"index\" were skipped", 2);
    if (badIndex == 1)
        LogMessage(kLogSource, "A palette with the index \"" + firstBadIndex + "\" was skipped: not a number 0 to 255", 2);
    else if (badIndex > 1)
        LogMessage(kLogSource,
                   std::to_string(badIndex) + " palettes with an index that is not a number 0 to 255 were skipped, "
                                              "the first: \"" + firstBadIndex + "\"",
                   2);
    // Reading marks streams as modified when it adds changes, although they now hold what the file
    // holds. This must therefore follow the last run.
    SetModified(false);
    if (report.streamsSkipped > 0)
        LogMessage(kLogSource,
                   "Skipped " + std::to_string(report.streamsSkipped) + " palette streams beyond " +
                       std::to_string(CPalette::kStreamLimit) + " in a palette",
                   2);
    if (report.changesSkipped > 0)
        LogMessage(kLogSource,
                   "Skipped " + std::to_string(report.changesSkipped) + " palette changes beyond " +
                       std::to_string(CPaletteStream::kChangeLimit) + " in a stream",
                   2);
    if (report.unknown.GetCount() > 0)
        LogMessage(kLogSource, report.unknown.Describe("palette changes"), 2);
    tally.repeated.Log(kLogSource, 2,
                       "A palette with the index \"" + tally.repeated.GetFirst() +
                           "\" of an earlier palette was read into that palette",
                       "palettes with the index of an earlier palette were read into those palettes");
    // Repeated palettes count although they were read. One palette without an index, two bad
    // indexes, one repeat and three changes over the limit make 7.
    m_skippedAtRead = withoutIndex + badIndex + tally.repeated.GetCount() + report.streamsSkipped +
                      report.changesSkipped + report.unknown.GetCount();
}

// ---------------------------------------------------------------------------
// Fixtures that come and go

void CPaletteManager::OnFixtureRemoved(const CFixtureSub* fixture)
{
    // Call this while the fixture still exists, because a bound stream copies its label as it lets
    // go.
    for (const auto& palette : m_palettes)
        palette->OnFixtureRemoved(fixture);
}

void CPaletteManager::RebindFixtures()
{
    for (const auto& palette : m_palettes)
        palette->RebindFixtures();
}
