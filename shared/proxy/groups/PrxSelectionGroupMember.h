#pragma once
#include "proxy/Selection.h"
#include "proxy/groups/PrxGroupMember.h"

// The members the operator picked in a group window; at most 512. A member
// proxy that goes leaves the selection.
class CPrxSelectionGroupMember : public CSelection<CPrxGroupMember>
{
public:
    CPrxSelectionGroupMember() : CSelection<CPrxGroupMember>(512) {}
};
