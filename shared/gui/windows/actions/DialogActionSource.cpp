/*
 * Fills the shared chooser with the action sources, starting on the one the options hold and
 * writing a pressed row back to them.
 */
#include "gui/windows/actions/DialogActionSource.h"

#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"

namespace {

constexpr std::int32_t kArtNet = 2;

// Without options the choice starts at row 0.
std::int32_t Remembered(CPrxOptions* options)
{
    return options ? static_cast<std::int32_t>(options->GetActionSource()) : 0;
}

} // namespace

CDialogActionSource::CDialogActionSource(CArea2* parent, CProxyStagorin* hub)
    : CDialogActionChooser(parent, 650, 300, "CDialogActionSource", "Select Action Source", "ACTION SOURCE", "source",
                           kSourceCount, Remembered(hub ? hub->GetOptions() : nullptr))
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    // Called here because the virtual row methods now resolve to this class.
    CentreChosen();
}

std::string CDialogActionSource::RowText(std::int32_t row) const
{
    return ActionlistSourceName(row);
}

std::string CDialogActionSource::RowIcon(std::int32_t row) const
{
    return row == kArtNet ? std::string("art net") : ActionlistSourceName(row);
}

// A row whose number has no source name cannot be chosen.
bool CDialogActionSource::Choosable(std::int32_t row) const
{
    return !ActionlistSourceName(row).empty();
}

// Stores the source at the press, without waiting for "Ok".
void CDialogActionSource::OnChosen(std::int32_t row)
{
    if (m_options)
        m_options->SetActionSource(static_cast<std::uint32_t>(row));
}
