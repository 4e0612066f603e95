#pragma once
#include "../RecordingParent.h"
#include "engine/Macro.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

namespace enginetest {

// Stands where the engine would, with its relay: a group's changed mark
// makes the selection rebuild the items the groups bring.
class RelayingParent : public RecordingParent
{
public:
    void Notify(const CMacro& macro) override
    {
        RecordingParent::Notify(macro);
        if (selection && macro.GetObjectType() == EObjectType::Group && macro.GetCommand() == ECommand::Notify &&
            macro.GetValue().GetUnsigned() == NOTIFY_SELECTION)
            selection->RebuildGroupItems();
    }
    CSelectionFixture* selection = nullptr;
};

} // namespace enginetest
