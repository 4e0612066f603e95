/*
 * Mirrors one stream and relays macros both ways between the palette proxy and the changes. Count
 * answers resize the change list, after which each change asks for its own content; label answers
 * are stored here and reported to the palette. The attribute list is a cache over the changes,
 * valid while m_attributesStale is false, and both a resize and a change's new attribute mark it
 * stale. Addresses are looked up when a macro is built, because positions shift.
 */
#include "proxy/palettes/PrxPaletteStream.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Requests.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "utils/memory/DropFront.h"

#include <algorithm>

CPrxPaletteStream::CPrxPaletteStream(CPrxPalette* palette) : m_palette(palette)
{
}

CPrxPaletteStream::~CPrxPaletteStream()
{
    while (!m_changes.empty()) {
        // The change leaves the list before it is deleted, so a lookup during its destruction
        // cannot return it.
        std::unique_ptr<CPrxPaletteChange> last = std::move(m_changes.back());
        m_changes.pop_back();
        last.reset();
    }
}

CPrxPaletteChange* CPrxPaletteStream::GetChange(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_changes.size())
        return nullptr;
    return m_changes[static_cast<size_t>(index)].get();
}

int32_t CPrxPaletteStream::IndexOf(const CPrxPaletteChange* change) const
{
    for (size_t index = 0; index < m_changes.size(); ++index)
        if (m_changes[index].get() == change)
            return static_cast<int32_t>(index);
    return -1;
}

int32_t CPrxPaletteStream::GetIndex() const
{
    return m_palette ? m_palette->GetStreamIndex(this) : -1;
}

int32_t CPrxPaletteStream::GetPaletteIndex() const
{
    return m_palette ? m_palette->GetIndex() : -1;
}

// When two changes have the same attribute, the one at the lower position is found, and SetValue
// therefore edits that one.
CPrxPaletteChange* CPrxPaletteStream::FindChange(uint32_t attribute) const
{
    for (const auto& change : m_changes)
        if (change->GetAttribute() == attribute)
            return change.get();
    return nullptr;
}

// Attributes 3, 7, 3 give the list 3, 7 and a count of 2. Changes still waiting for their first
// answer share a single entry of 60.
int32_t CPrxPaletteStream::GetAttributeCount()
{
    if (m_attributesStale) {
        m_attributes.clear();
        for (const auto& change : m_changes) {
            const uint32_t attribute = change->GetAttribute();
            if (std::find(m_attributes.begin(), m_attributes.end(), attribute) == m_attributes.end())
                m_attributes.push_back(attribute);
        }
        m_attributesStale = false;
    }
    return static_cast<int32_t>(m_attributes.size());
}

uint32_t CPrxPaletteStream::GetAttribute(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_attributes.size())
        return CPrxPaletteChange::kNoAttribute;
    return m_attributes[static_cast<size_t>(index)];
}

// Once stale, the stream stays silent to its own observers until GetAttributeCount has rebuilt the
// list, so a run of changes gives them one notification. The palette keeps a stale flag of its own
// and is told regardless.
void CPrxPaletteStream::InvalidateAttributes()
{
    if (!m_attributesStale) {
        m_attributesStale = true;
        Notify(NOTIFY_POSITION);
    }
    if (m_palette)
        m_palette->OnAttributesChanged();
}

void CPrxPaletteStream::SetValue(uint32_t attribute, const CArgument& value)
{
    if (CPrxPaletteChange* change = FindChange(attribute)) {
        change->SetArgument(value);
        return;
    }
    // The first value names the attribute, the second its value. No change proxy is created here;
    // that happens in Resize, once the engine has answered with a new count.
    CMacro add(EObjectType::PaletteStream, ECommand::Add);
    add.SetIndex0(GetPaletteIndex());
    add.SetIndex1(GetIndex());
    add.SetValue(CArgument::CArgumentOfUnsigned(attribute));
    add.SetValue2(value);
    CMacroBatch batch;
    batch.Add(add);
    Send(batch);
}

void CPrxPaletteStream::Send(const CMacroBatch& batch)
{
    if (m_palette && batch.GetCount() > 0)
        m_palette->Send(batch);
}

void CPrxPaletteStream::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::PaletteStream) {
        HandleMacro(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::PaletteChange) {
        // A change position outside the list gives null, and the macro is dropped.
        if (CPrxPaletteChange* change = GetChange(macro.GetIndex2()))
            change->OnMacro(macro);
    }
}

void CPrxPaletteStream::HandleMacro(const CMacro& macro)
{
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        requests = RequestsForNotification(macro, macro.GetValue().GetUnsigned(),
                                           {{NOTIFY_LIST, ECommand::GetCount}, {NOTIFY_LABEL, ECommand::GetLabel}},
                                           {ECommand::GetCount, ECommand::GetLabel});
        break;
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    case ECommand::GetLabel: {
        const std::string label = macro.GetValue().GetString();
        // An equal label stops here, so repeated answers neither disturb observers nor make the
        // palette's fixture list stale.
        if (label != m_label) {
            m_label = label;
            Notify(NOTIFY_LABEL);
            if (m_palette)
                m_palette->OnFixturesChanged();
        }
        break;
    }
    default:
        break;
    }
    // Holds requests after a notification; after an answer it is empty and Send does nothing.
    Send(requests);
}

// With 4 changes and a count of 2, the proxies from positions 2 and 3 move to 0 and 1, still
// holding what they mirrored before. That is why all of them ask again, also when the count has
// not changed: equal counts do not mean equal content.
void CPrxPaletteStream::Resize(uint32_t count)
{
    // Surplus changes leave from the front; the rest move up.
    bool changed = DropFront(m_changes, count);
    while (m_changes.size() < count) {
        m_changes.push_back(std::make_unique<CPrxPaletteChange>(this));
        changed = true;
    }

    // Every change asks again for the attribute and value at its position.
    CMacro ask(EObjectType::PaletteChange, ECommand::Notify);
    // The palette and stream positions are the same for all changes and each lookup walks a list,
    // so they are set once before the loop.
    ask.SetIndex0(GetPaletteIndex());
    ask.SetIndex1(GetIndex());
    for (size_t position = 0; position < m_changes.size(); ++position) {
        ask.SetIndex2(static_cast<int32_t>(position));
        m_changes[position]->OnMacro(ask);
    }
    if (changed) {
        // Done before the list notification, so an observer that responds to it by asking for the
        // attribute count gets a rebuilt list.
        InvalidateAttributes();
        Notify(NOTIFY_LIST);
    }
}
