/*
 * Stores incoming levels per universe in the slots of the base class and reports only those of the
 * selected universe. The others are stored silently, so selecting one later shows its last levels
 * at once.
 */
#include "proxy/network/PrxArtNetManager.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::int32_t kCommandReceived = 47;
} // namespace

CPrxArtNetManager::CPrxArtNetManager(CProxy* hub)
    : m_hub(hub)
{
}

CPrxArtNetManager::~CPrxArtNetManager()
{
    Notify(NOTIFY_RELEASE);
}

void CPrxArtNetManager::HandleMacro(const CMacro& macro)
{
    if (macro.GetCommand() == ECommand::Notify) {
        if (macro.GetValue().GetUnsigned() == NOTIFY_RELEASE)
            Notify(NOTIFY_RELEASE);
        return;
    }
    if (macro.GetCommand() != kCommandReceived)
        return;
    const std::int32_t universe = macro.GetIndex0();
    // The check comes before the cast to unsigned, so a negative index cannot reach SlotAt.
    if (universe < 0 || universe >= static_cast<std::int32_t>(kUniverseCount))
        return;
    CArtNetSlot& slot = SlotAt(static_cast<unsigned>(universe));
    const auto address = static_cast<std::uint32_t>(macro.GetIndex1());
    // The first address byte is the highest: 0x01020304 becomes 1, 2, 3, 4.
    slot.source = {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                   static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
    slot.sequence = static_cast<std::uint8_t>(macro.GetIndex2());
    const CQuorvixImage image = macro.GetValue().GetImage();
    // Levels travel as image pixels of four bytes, so 128 pixels carry 512 levels. The copy is
    // limited to the slot's size, and a shorter image leaves the remaining levels as they were.
    const std::size_t size = std::min<std::size_t>(std::size_t(image.GetPixelCount()) * 4, slot.levels.size());
    std::memcpy(slot.levels.data(), image.GetPixels(), size);
    slot.time = macro.GetValue2().GetTime();
    if (universe == m_selected)
        Notify(kNotifyReceived);
}

void CPrxArtNetManager::SetSelectedUniverse(std::int32_t universe)
{
    if (universe == m_selected)
        return;
    m_selected = universe;
    Notify(kNotifySelected);
}

std::uint8_t CPrxArtNetManager::GetLevel(unsigned channel) const
{
    // A negative selection means no universe, and each channel then reads 0.
    if (m_selected < 0)
        return 0;
    return CBaseArtNetManager::GetLevel(static_cast<unsigned>(m_selected), channel);
}
