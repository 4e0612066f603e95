/*
 * Follows the engine's palette list by position. A count answer reaches Resize, which drops or
 * adds palette proxies and makes each ask for its content; macros of palettes, streams and changes
 * are handed down by index, and the batches sent from below leave through Send to the hub.
 * Position is what ties a proxy to its engine palette, so code that alters m_palettes must keep
 * the engine's order.
 */
#include "proxy/palettes/PrxPaletteManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSetFill.h"
#include "proxy/palettes/PrxPalette.h"
#include "utils/argument/Argument.h"
#include "utils/memory/DropFront.h"
#include "utils/text/CompareNoCase.h"

namespace {

// The engine names a palette proxy to drop at its index 0.
constexpr uint32_t kNotifyRemovePalette = 113;

} // namespace

CPrxPaletteManager::CPrxPaletteManager(CProxy* hub) : m_hub(hub)
{
}

CPrxPaletteManager::~CPrxPaletteManager()
{
    // Sent while m_palettes is still complete, so an observer can still reach the palettes when it
    // hears of the release.
    Notify(NOTIFY_RELEASE);
    while (!m_palettes.empty()) {
        // Taken out of the list before it is deleted, so a lookup made during its destruction
        // cannot find it.
        std::unique_ptr<CPrxPalette> last = std::move(m_palettes.back());
        m_palettes.pop_back();
        last.reset();
    }
}

CPrxPalette* CPrxPaletteManager::GetPalette(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_palettes.size())
        return nullptr;
    return m_palettes[static_cast<size_t>(index)].get();
}

int32_t CPrxPaletteManager::GetIndex(const CPrxPalette* palette) const
{
    for (size_t index = 0; index < m_palettes.size(); ++index)
        if (m_palettes[index].get() == palette)
            return static_cast<int32_t>(index);
    return -1;
}

int32_t CPrxPaletteManager::GetUsedCount() const
{
    int32_t used = 0;
    for (const auto& palette : m_palettes)
        if (!palette->IsEmpty())
            ++used;
    return used;
}

CPrxPalette* CPrxPaletteManager::GetUsedPalette(int32_t n) const
{
    if (n < 0)
        return nullptr;
    for (const auto& palette : m_palettes) {
        if (palette->IsEmpty())
            continue;
        if (n == 0)
            return palette.get();
        // With an empty palette at 0 and used ones at 1 and 2, n = 1 skips position 0, falls to 0
        // at position 1 and returns the palette at 2.
        --n;
    }
    return nullptr;
}

CPrxPalette* CPrxPaletteManager::FindByLabel(const std::string& label) const
{
    for (const auto& palette : m_palettes) {
        const std::string own = palette->GetLabel();
        if (own.size() == label.size() && CompareNoCase(own, label) == 0)
            return palette.get();
    }
    return nullptr;
}

std::string CPrxPaletteManager::GetLabelAt(uint32_t index) const
{
    // An index too large for int32_t turns negative in the cast, GetPalette refuses it and the
    // label comes back empty.
    const CPrxPalette* palette = GetPalette(static_cast<int32_t>(index));
    return palette && index < m_palettes.size() ? palette->GetLabel() : std::string();
}

CLabelledObject* CPrxPaletteManager::FindLabelled(const std::string& label) const
{
    return FindByLabel(label);
}

void CPrxPaletteManager::ObservePalettes(CObserver* area, CWatchSet* set)
{
    WatchSetFill::FillOneLevel(
        area, set, this, [](CPrxPaletteManager& m) { return m.GetCount(); },
        [](CPrxPaletteManager& m, int32_t i) { return m.GetPalette(i); });
}

void CPrxPaletteManager::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CPrxPaletteManager::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::PaletteManager:
        OnManagerMacro(macro);
        break;
    case EObjectType::Palette:
    case EObjectType::PaletteStream:
    case EObjectType::PaletteChange:
        // A macro for a position the mirror does not have is dropped.
        if (CPrxPalette* palette = GetPalette(macro.GetIndex0()))
            palette->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CPrxPaletteManager::OnManagerMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (macro.GetValue().GetUnsigned()) {
        // Needs its own case: the default branch would ask for the count, and the answer would
        // make all palettes ask for their content again.
        case NOTIFY_MODIFIED:
            break;
        case NOTIFY_RELEASE:
            Notify(NOTIFY_RELEASE);
            break;
        case kNotifyRemovePalette:
            RemovePalette(macro.GetIndex0());
            break;
        default: {
            // Copying the notification keeps its address; its values are cleared because they hold
            // the notification code, which has no place in the request.
            CMacro request = macro;
            request.ClearValues();
            request.SetCommand(ECommand::GetCount);
            CMacroBatch batch;
            batch.Add(request);
            Send(batch);
            break;
        }
        }
        break;
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    default:
        break;
    }
}

// With 5 palettes, a count of 3 drops those at 0 and 1 and moves 2, 3 and 4 to 0, 1 and 2; a count
// of 7 appends two. A proxy that moved still holds the content of its former position, so all are
// asked again, even when the count stays the same.
void CPrxPaletteManager::Resize(uint32_t count)
{
    // Surplus palettes leave from the front; the rest move up.
    bool changed = DropFront(m_palettes, count);
    while (m_palettes.size() < count) {
        m_palettes.push_back(std::make_unique<CPrxPalette>(this));
        changed = true;
    }

    // Every palette asks for its stream count and label, each in a batch
    // of its own.
    CMacro ask(EObjectType::Palette, ECommand::Notify);
    for (size_t position = 0; position < m_palettes.size(); ++position) {
        ask.SetIndex0(static_cast<int32_t>(position));
        // The notification is made here and fed to the palette as if the engine had sent it, so
        // the first filling and later updates share one path.
        m_palettes[position]->OnMacro(ask);
    }
    if (changed)
        Notify(NOTIFY_LIST);
}

// Palettes behind the removed one move down by one and keep their content: without position 1 of
// four, 2 and 3 become 1 and 2. Nothing is asked again, as each proxy still matches its palette.
void CPrxPaletteManager::RemovePalette(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_palettes.size())
        return;
    std::unique_ptr<CPrxPalette> taken = std::move(m_palettes[static_cast<size_t>(index)]);
    m_palettes.erase(m_palettes.begin() + index);
    taken.reset();
    // Comes after the deletion, so observers that read the list find it already closed up.
    Notify(NOTIFY_LIST);
}
