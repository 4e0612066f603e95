/*
 * Declares the function that builds the firmware library's part slot.
 */
#pragma once
#include "engine/PartSlot.h"

class CEngine;

CPartSlot MakeFirmwareLibrarySlot(CEngine& engine);
