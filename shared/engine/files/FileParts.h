#pragma once
#include "engine/Engine.h"
#include "engine/PartSlot.h"
#include "engine/files/FileManagerHost.h"

class CFileBrowser;

// The engine slots of the file browser and the file manager. The browser
// starts in the data folder; the file manager takes the options and the
// browser, which are built before it.
CPartSlot MakeFileBrowserSlot(CEngine& engine, const CFileManagerHost& host);
CPartSlot MakeFileManagerSlot(CEngine& engine, CFileBrowser* browser, const CFileManagerHost& host);
