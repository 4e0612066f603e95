/*
 * Holds one fixture's attribute values within a palette, either bound to a live fixture or
 * remembering just its label. Binding and unbinding go through BindTo, which tells the palette,
 * and a change leaves the list through TakeChange before it is deleted. Values arrive by macro, by
 * Merge from a programmer stream or from XML. Notifications carry the palette number and stream
 * position found at the moment of sending.
 */
#include "engine/palettes/PaletteStream.h"

#include "engine/Macro.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UnknownFeatures.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

CPaletteStream::CPaletteStream(CPalette* palette, CFixtureLookup* fixtures, const std::string& label)
    : CEnginePart(palette, EObjectType::PaletteStream), m_palette(palette), m_fixtures(fixtures)
{
    // Silent because construction is not an edit: no report and no modified mark, but a fixture
    // with this label is still bound.
    SetLabel(label, true);
}

CPaletteStream::~CPaletteStream()
{
    // The release is reported while the changes are still listed. BindTo calls into the palette,
    // so the palette must still exist here; Detach is not needed, as nobody will read the stored
    // label again.
    Notify(NOTIFY_RELEASE);
    ClearChanges();
    BindTo(nullptr);
}

// ---------------------------------------------------------------------------
// Place and macros

int32_t CPaletteStream::GetIndex() const
{
    return m_palette ? m_palette->IndexOf(this) : -1;
}

int32_t CPaletteStream::GetPaletteIndex() const
{
    return m_palette ? m_palette->GetIndex() : -1;
}

CPaletteChange* CPaletteStream::GetChange(uint32_t position) const
{
    return position < m_changes.size() ? m_changes[position].get() : nullptr;
}

CPaletteChange* CPaletteStream::FindChange(uint32_t attribute) const
{
    // An attribute can occur twice, because AddChange appends a blank without looking for the
    // attribute it is given later. The earliest one counts.
    for (const auto& change : m_changes)
        if (change->GetAttribute() == attribute)
            return change.get();
    return nullptr;
}

int32_t CPaletteStream::IndexOf(const CPaletteChange* change) const
{
    for (size_t i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].get() == change)
            return static_cast<int32_t>(i);
    return -1;
}

void CPaletteStream::Notify(uint32_t number)
{
    CMacro macro(EObjectType::PaletteStream, ECommand::Notify);
    macro.SetIndex0(GetPaletteIndex());
    macro.SetIndex1(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}

void CPaletteStream::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::PaletteChange) {
        // A missing or negative index 2 drops the macro without a reply.
        if (macro.GetIndex2() >= 0)
            if (CPaletteChange* change = GetChange(static_cast<uint32_t>(macro.GetIndex2())))
                change->OnMacro(macro);
        return;
    }
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        ClearChanges();
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(macro.GetValue().GetString(), false);
        break;
    case ECommand::Add: {
        const CArgument attribute = macro.GetValue();
        // Only a feature id names an attribute; anything else would be
        // written as a name no reader knows.
        if (attribute.GetKind() != ArgumentKind::Unsigned || attribute.GetUnsigned() > CPaletteChange::kBlankAttribute)
            break;
        // The first value names the attribute and the second is what it is set to. An attribute
        // already present is overwritten, not added again.
        if (CPaletteChange* change = EnsureChange(attribute.GetUnsigned(), false))
            change->SetValue(macro.GetValue2());
        break;
    }
    case ECommand::Remove:
        // The value is a position, not an attribute: with attributes 4 and 9 listed, removing 1
        // deletes the change of 9. A position past the end gives null, which RemoveChange ignores.
        if (macro.GetValue().GetKind() == ArgumentKind::Unsigned)
            RemoveChange(GetChange(macro.GetValue().GetUnsigned()));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The fixture

void CPaletteStream::BindTo(CFixtureSub* fixture)
{
    // Binding to the same fixture again must not tell the palette of a change.
    if (fixture == m_fixture)
        return;
    m_fixture = fixture;
    if (m_palette)
        m_palette->BindingChanged();
}

void CPaletteStream::SetLabel(const std::string& label, bool silent)
{
    if (label == m_label)
        return;
    // Has to come first, since binding below happens only while no fixture is held. The label
    // Detach stores is overwritten at once.
    Detach();
    m_label = label;
    // When no fixture bears the label, the stream stays unbound and keeps the label for a later
    // Rebind.
    if (m_fixtures && !m_fixture && !label.empty())
        BindTo(m_fixtures->FindByLabel(label));
    if (!silent) {
        Notify(NOTIFY_LABEL);
        m_modified = true;
    }
}

void CPaletteStream::Detach()
{
    if (!m_fixture)
        return;
    // The fixture may have been renamed since it was bound, so its present label is fetched while
    // it can still be asked.
    m_label = m_fixture->GetLabel();
    BindTo(nullptr);
}

void CPaletteStream::Rebind()
{
    // A bound stream is left alone, even if its fixture now bears another label.
    if (m_fixtures && !m_fixture && !m_label.empty())
        BindTo(m_fixtures->FindByLabel(m_label));
}

std::string CPaletteStream::GetCurrentLabel() const
{
    return m_fixture ? m_fixture->GetLabel() : m_label;
}

// ---------------------------------------------------------------------------
// The changes

CPaletteChange* CPaletteStream::AddChange(bool quiet)
{
    if (m_changes.size() >= kChangeLimit)
        return nullptr;
    // Changes are allocated one by one, so pointers to them stay valid when the vector grows.
    // Quiet holds back only the report; the stream is marked modified either way.
    m_changes.push_back(std::make_unique<CPaletteChange>(this, CPaletteChange::kBlankAttribute));
    m_modified = true;
    if (!quiet)
        Notify(NOTIFY_LIST);
    return m_changes.back().get();
}

CPaletteChange* CPaletteStream::EnsureChange(uint32_t attribute, bool quiet)
{
    if (CPaletteChange* change = FindChange(attribute))
        return change;
    m_changes.push_back(std::make_unique<CPaletteChange>(this, attribute));
    if (!quiet) {
        Notify(NOTIFY_LIST);
        m_modified = true;
    }
    return m_changes.back().get();
}

std::unique_ptr<CPaletteChange> CPaletteStream::TakeChange(size_t position)
{
    // The position must be below the count; it is not checked here. The move leaves a null entry,
    // which the erase removes, shifting later changes down by one.
    std::unique_ptr<CPaletteChange> taken = std::move(m_changes[position]);
    m_changes.erase(m_changes.begin() + static_cast<std::ptrdiff_t>(position));
    return taken;
}

void CPaletteStream::RemoveChange(CPaletteChange* change)
{
    // A change belonging to another stream is not found, so nothing is deleted or reported.
    const int32_t position = IndexOf(change);
    if (!change || position < 0)
        return;
    // Out of the list first: while it goes, it reports -1 as its place.
    TakeChange(static_cast<size_t>(position)).reset();
    Notify(NOTIFY_LIST);
    m_modified = true;
}

void CPaletteStream::RemoveAttribute(uint32_t attribute)
{
    // With attributes 4, 9, 4, removing 4 leaves 9, 4, and lookups then find the second 4.
    if (CPaletteChange* change = FindChange(attribute))
        RemoveChange(change);
}

void CPaletteStream::ClearChanges()
{
    if (m_changes.empty())
        return;
    // Working from the back means no other change has to move, and one report after the loop
    // covers them all.
    while (!m_changes.empty())
        TakeChange(m_changes.size() - 1).reset();
    m_modified = true;
    Notify(NOTIFY_LIST);
}

void CPaletteStream::SetAttributeValue(uint32_t attribute, const CArgument& value)
{
    // Unlike EnsureChange, this does not add an attribute the stream lacks.
    if (CPaletteChange* change = FindChange(attribute))
        change->SetValue(value);
}

// ---------------------------------------------------------------------------
// Recording

void CPaletteStream::Merge(const CProgrammerStream& programmed)
{
    SetLabel(programmed.GetFixtureLabel(), false);
    bool listChanged = false;
    // Merging attributes 3 and 8 into a stream that holds 3 and 5 overwrites 3, keeps 5 and
    // appends 8. Additions are quiet, so a single list report follows the loop.
    for (uint32_t i = 0; i < programmed.GetCount(); ++i) {
        const CProgrammerChange* source = programmed.GetChange(i);
        if (!source)
            continue;
        const uint32_t attribute = source->GetAttribute();
        CPaletteChange* change = FindChange(attribute);
        if (!change) {
            // A full stream takes no new attribute.
            change = AddChange(true);
            // Goes on instead of stopping, because later attributes the stream already holds can
            // still take their new values.
            if (!change)
                continue;
            listChanged = true;
        }
        change->SetAttribute(attribute);
        change->SetValue(source->GetValue());
    }
    if (listChanged)
        Notify(NOTIFY_LIST);
}

void CPaletteStream::RemoveProgrammerAttributes(const CProgrammerStream& programmed)
{
    bool removed = false;
    for (uint32_t i = 0; i < programmed.GetCount(); ++i) {
        const CProgrammerChange* source = programmed.GetChange(i);
        if (!source)
            continue;
        // Only the attribute decides; the values on either side are not compared.
        if (CPaletteChange* change = FindChange(source->GetAttribute())) {
            RemoveChange(change);
            removed = true;
        }
    }
    if (removed)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Modified marks and the show file

bool CPaletteStream::IsModified() const
{
    if (m_modified)
        return true;
    for (const auto& change : m_changes)
        if (change->IsModified())
            return true;
    return false;
}

void CPaletteStream::SetModified(bool modified)
{
    m_modified = modified;
    // IsModified also asks the changes, so their marks have to be cleared along with the stream's
    // own.
    if (!modified)
        for (const auto& change : m_changes)
            change->SetModified(false);
}

void CPaletteStream::WriteXml(TiXmlElement& element) const
{
    // While bound, the fixture's live label is written, so a renamed fixture is found again under
    // its new name.
    element.SetAttribute("fixture", GetCurrentLabel());
    for (const auto& change : m_changes) {
        auto* child = new TiXmlElement("change");
        change->WriteXml(*child);
        element.LinkEndChild(child);
    }
}

void CPaletteStream::ReadXml(const TiXmlNode& node, CPaletteReadReport* report)
{
    std::string text;
    // A node without "fixture" leaves the present label and binding as they are.
    if (const TiXmlElement* element = node.ToElement())
        if (QueryXmlAttributeText(element, "fixture", text) == 0)
            SetLabel(text, true);
    // Stands in when the caller gives no report, as the filter below needs an object to count
    // into.
    CUnknownFeatures own;
    CUnknownFeatures& unknown = report ? report->unknown : own;
    // Only an element naming an attribute of this desk is a change: anything
    // else read as one would act on, and be written back as, "Parked".
    for (const TiXmlElement* child = node.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (unknown.Skips(*child))
            continue;
        // Nothing clears the list first, so children are added to what is there. In an empty
        // stream with 258 usable children, 256 are kept and the report rises by 2.
        CPaletteChange* change = AddChange(true);
        if (!change) {
            if (report)
                ++report->changesSkipped;
            continue;
        }
        change->ReadXml(*child);
    }
    Notify(NOTIFY_UNKNOWN);
}
