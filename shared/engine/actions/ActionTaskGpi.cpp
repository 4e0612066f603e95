/*
 * Finds the task's controller, checks that its model supports this kind and has its input events
 * raised again, passing the caller's depth along.
 */
#include "engine/actions/ActionTaskGpi.h"

#include "engine/vessa/VessaModels.h"
#include "utils/argument/Argument.h"

CActionTaskGpi::CActionTaskGpi(CAction* action, std::int32_t objectType)
    : CActionTaskVessa(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskGpi::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
}

void CActionTaskGpi::Run(const CArgument&, std::int32_t depth)
{
    if (GetFeature() != kFeatureRefresh)
        return;
    CVessaLink::Controller controller;
    // The list of models is empty here, so SupportsTaskKind decides whether the model will do.
    if (!FindController({}, controller) || !VessaModel::SupportsTaskKind(controller.model, kKind))
        return;
    if (CVessaLink* controllers = Controllers())
        controllers->RaiseInputEvents(controller.address, depth);
}
