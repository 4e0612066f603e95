/*
 * Keeps one selection item in step with its engine counterpart. A notification or a differing
 * digest makes it ask for the label; the answer is stored and looked up in the fixture manager,
 * and the selection hears when the fixture found is another one.
 */
#include "proxy/selection/PrxSelectionFixtureItem.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

CPrxSelectionFixtureItem::CPrxSelectionFixtureItem(CPrxSelectionFixture* selection, CPrxFixtureManager* fixtures)
    : m_fixtures(fixtures), m_selection(selection)
{
}

void CPrxSelectionFixtureItem::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        if (macro.GetValue().GetUnsigned() == NOTIFY_RELEASE)
            Notify(NOTIFY_RELEASE);
        else
            AskLabel(macro);
        break;
    case ECommand::GetLabel:
        // The label stays stored even when it finds no fixture, so that a later Resolve can
        // succeed without asking the engine.
        m_label = macro.GetValue().GetString();
        Resolve();
        break;
    case ECommand::ccDigest:
        if (macro.GetValue().GetDigest().Differs(GetDigest()))
            AskLabel(macro);
        break;
    default:
        break;
    }
}

void CPrxSelectionFixtureItem::AskLabel(const CMacro& address)
{
    // Copying the incoming macro keeps the index that addresses this item; its values belong to
    // the report and are cleared.
    CMacro request = address;
    request.ClearValues();
    request.SetCommand(ECommand::GetLabel);
    CMacroBatch batch;
    batch.Add(request);
    if (m_selection)
        m_selection->SendBatch(batch);
}

void CPrxSelectionFixtureItem::Resolve()
{
    CPrxFixtureSub* found = m_fixtures ? m_fixtures->FindByLabel(m_label) : nullptr;
    // An unchanged result stays silent, so repeated lookups cause no notifications.
    if (found == m_fixture)
        return;
    m_fixture = found;
    Notify(NOTIFY_UNKNOWN);
    if (m_selection)
        m_selection->ItemResolved();
}

CDigest CPrxSelectionFixtureItem::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_fixture ? m_fixture->GetLabel() : std::string());
    return builder.GetDigest();
}

void CPrxSelectionFixtureItem::Invalidate()
{
    // An item already stale has passed this on before, so the selection is not told again.
    if (!m_stale && m_selection)
        m_selection->Invalidate();
    CSubject::Invalidate();
}
