/*
 * Switches one of two outputs of a universe on or off. Run finds the universe by the identifier's
 * position, checks that the feature names one of the two outputs, works out the new state and sets
 * it. Any failed lookup ends the run without a change.
 */
#include "engine/actions/ActionTaskUniverse.h"

#include "engine/actions/ActionLinks.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

CActionTaskUniverse::CActionTaskUniverse(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, TaskKind::Universe)
{
    ResetArguments();
}

void CActionTaskUniverse::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    if (GetFunction() == TaskFunction::Set) {
        if (argument1.GetKind() != ArgumentKind::Bool)
            argument1 = CArgument::CArgumentOfBool(true);
    } else {
        argument1 = CArgument();
    }
    argument2 = CArgument();
}

void CActionTaskUniverse::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->universes)
        return;
    // A position above INT32_MAX would turn negative in the cast below, so it is refused first.
    const std::uint32_t position = GetIdentifier().GetUnsigned();
    if (position > static_cast<std::uint32_t>(INT32_MAX))
        return;
    CUniverse* universe = links->universes->GetUniverse(static_cast<std::int32_t>(position));
    if (!universe)
        return;
    const bool artNet = GetFeature() == TaskFeature::ArtNetEnabled;
    if (!artNet && GetFeature() != TaskFeature::Master)
        return;
    bool on = false;
    // Toggle reads the state of the same output that is set below, so it follows changes made
    // elsewhere.
    if (GetFunction() == TaskFunction::Toggle)
        on = !(artNet ? universe->GetArtNetEnabled() : universe->GetMaster());
    else
        on = Truth(GetFunction() == TaskFunction::Control ? value : GetArgument1());
    if (artNet)
        universe->SetArtNetEnabled(on);
    else
        universe->SetMaster(on);
}
