#pragma once
#include "engine/actions/ActionTask.h"
#include "engine/vessa/VessaLink.h"

#include <cstdint>
#include <initializer_list>

// A task that acts on one hardware controller, named by the identifier's
// IPv4 address: it finds the controller among the connected ones and
// has its driver act. Nothing happens while the controllers are not
// reachable, no controller has the address or its model is not served.
class CActionTaskVessa : public CActionTask
{
public:
    CActionTaskVessa(CAction* action, std::int32_t objectType, std::int32_t kind);

protected:
    // The controller of the identifier, when its model is one of those given.
    bool FindController(std::initializer_list<std::int32_t> models, CVessaLink::Controller& found) const;
    CVessaLink* Controllers() const;
};
