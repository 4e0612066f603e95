/*
 * Gives controller tasks a shared way to reach their hardware. FindController takes the link from
 * Controllers, looks up the identifier's address and then checks the model.
 */
#include "engine/actions/ActionTaskVessa.h"

#include "engine/actions/ActionLinks.h"
#include "utils/argument/Argument.h"

CActionTaskVessa::CActionTaskVessa(CAction* action, std::int32_t objectType, std::int32_t kind)
    : CActionTask(action, objectType, kind)
{
}

CVessaLink* CActionTaskVessa::Controllers() const
{
    const CActionLinks* links = Links();
    return links ? links->controllers : nullptr;
}

bool CActionTaskVessa::FindController(std::initializer_list<std::int32_t> models,
                                      CVessaLink::Controller& found) const
{
    CVessaLink* controllers = Controllers();
    if (!controllers || GetIdentifier().GetKind() != ArgumentKind::IpAddress)
        return false;
    if (!controllers->FindByAddress(GetIdentifier().GetIpAddress(), found))
        return false;
    for (std::int32_t model : models)
        if (found.model == model)
            return true;
    // An empty model list accepts any model. Callers must go by the result, since found may be
    // filled even when the model is refused.
    return models.size() == 0;
}
