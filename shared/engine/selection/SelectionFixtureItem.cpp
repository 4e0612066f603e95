/*
 * Ties one fixture to a place in the selection and speaks for it in macros. Requests come from the
 * selection's OnMacro and are answered with the fixture's label or the item's digest, while Notify
 * sends reports the other way, under the item's current position.
 */
#include "engine/selection/SelectionFixtureItem.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/digest/DigestBuilder.h"

CSelectionFixtureItem::CSelectionFixtureItem(CSelectionFixture* selection, CFixtureLookup* fixtures)
    : CEnginePart(selection, EObjectType::SelectionFixtureItem), m_selection(selection), m_fixtures(fixtures)
{
}

void CSelectionFixtureItem::OnMacro(const CMacro& macro)
{
    // The reply starts as a copy of the request, so it keeps the addressing and loses only the
    // values.
    CMacro reply = macro;
    reply.ClearValues();
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        reply.SetValue(CArgument::CArgumentOfString(m_fixture ? m_fixture->GetLabel() : std::string()));
        break;
    case ECommand::ccDigest:
        reply.SetValue(CArgument::CArgumentOfDigest(GetDigest()));
        break;
    default:
        return;
    }
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

CDigest CSelectionFixtureItem::ComputeDigest()
{
    CDigestBuilder builder;
    if (m_fixture)
        builder.AddString(m_fixture->GetLabel());
    return builder.GetDigest();
}

void CSelectionFixtureItem::Notify(uint32_t number)
{
    CMacro macro(EObjectType::SelectionFixtureItem, ECommand::Notify);
    // Looked up at each report because positions shift as other items go.
    macro.SetIndex0(m_selection ? m_selection->IndexOfItem(this) : -1);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}
