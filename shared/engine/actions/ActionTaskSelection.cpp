/*
 * Carries out one selection command on the linked fixture selection each time the action fires.
 * DefaultArguments keeps argument 1 a number for the features that name a fixture and empties it
 * for the others. Run then picks up the selection and the fixture lookup from the action's links
 * and dispatches on the feature. Without a selection nothing happens, and the event's value plays
 * no part.
 */
#include "engine/actions/ActionTaskSelection.h"

#include "engine/actions/ActionLinks.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/selection/SelectionFixture.h"

#include <vector>

CActionTaskSelection::CActionTaskSelection(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, TaskKind::Selection)
{
    ResetArguments();
}

void CActionTaskSelection::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    if (GetFeature() == TaskFeature::Set || GetFeature() == TaskFeature::Toggle) {
        // A number that is already there survives a switch between Set and Toggle; any other kind
        // is replaced by fixture 1.
        if (argument1.GetKind() != ArgumentKind::Unsigned)
            argument1 = CArgument::CArgumentOfUnsigned(1);
    } else {
        argument1 = CArgument();
    }
    argument2 = CArgument();
}

void CActionTaskSelection::Run(const CArgument&, std::int32_t)
{
    const CActionLinks* links = Links();
    CSelectionFixture* selection = links ? links->selection : nullptr;
    if (!selection)
        return;
    CFixtureLookup* fixtures = links->fixtures;
    auto numbered = [&]() -> CFixtureSub* {
        const std::uint32_t number = GetArgument1().GetUnsigned();
        // Zero is caught before the subtraction, which would wrap the unsigned number. Number 5
        // asks the lookup for position 4.
        if (!fixtures || number == 0)
            return nullptr;
        return fixtures->GetFixture(static_cast<std::int32_t>(number - 1));
    };
    switch (GetFeature()) {
    case TaskFeature::Set:
        // A number without a fixture empties the selection here, while under Toggle it leaves the
        // selection alone.
        if (CFixtureSub* fixture = numbered())
            selection->Set(fixture);
        else
            selection->Clear();
        break;
    case TaskFeature::Toggle:
        if (CFixtureSub* fixture = numbered())
            selection->Toggle(fixture);
        break;
    case TaskFeature::Clear:
        selection->Clear();
        break;
    case TaskFeature::All:
        selection->SelectAllFixtures();
        break;
    case TaskFeature::Next:
        selection->NextFixture();
        break;
    case TaskFeature::Previous:
        selection->PreviousFixture();
        break;
    case TaskFeature::Odd:
        selection->SelectOdd();
        break;
    case TaskFeature::Even:
        selection->SelectEven();
        break;
    case TaskFeature::Invert: {
        if (!fixtures)
            break;
        // The complement is gathered in full before SetList replaces the selection, because
        // Contains has to answer for the old one.
        std::vector<CFixtureSub*> unselected;
        for (std::int32_t i = 0; i < fixtures->GetCount(); ++i)
            if (CFixtureSub* fixture = fixtures->GetFixture(i); fixture && !selection->Contains(fixture))
                unselected.push_back(fixture);
        selection->SetList(unselected);
        break;
    }
    default:
        break;
    }
}
