#pragma once
#include "gui/Area2.h"

// The base of the area that drops removed and renamed items from the
// selections and watch sets of the user interface: a plain unbuffered area
// of the default size.
class CAreaCleaner : public CArea2
{
public:
    explicit CAreaCleaner(CArea2* parent) : CArea2(parent, false) {}
};
