/*
 * Declares the function that wraps the backup manager for the engine.
 */
#pragma once
#include "engine/PartSlot.h"

class CEngine;

CPartSlot MakeBackupManagerSlot(CEngine& engine);
