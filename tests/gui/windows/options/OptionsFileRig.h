/*
 * Joins the file options page to an engine whose options, file browser and file manager share one
 * temporary folder. DataTaps fills the two hosts with that folder and the edition, and the rig
 * inherits them, so the part maker can read them by name when a slot is asked for. A test acts on
 * the page or on the mirrors and uses Path() to find the files that result.
 */
#pragma once
// The file options page over the engine's own options, file browser and
// file manager, all on a temporary data folder, with the main screen's
// fixture manager to patch, save, clear and load shows with.
#include "../WindowRig.h"
#include "OptionsTestParts.h"

#include "engine/files/FileBrowser.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/windows/options/WindowOptionsFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "proxy/files/PrxFileManager.h"
#include "proxy/options/PrxOptions.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <string>

namespace optionsfile_test {

struct DataTaps
{
    // First member, because the constructor body copies its path into both hosts. It also goes
    // last, after the hosts.
    TemporaryFolder folder{"stagorin-optionsfile-"};
    CFileManagerHost filesHost;
    COptionsHost optionsHost;

    DataTaps()
    {
        filesHost.dataDirectory = folder.Path().string();
        filesHost.editionName = "Stagorin";
        filesHost.version = CVersionNumber(1, 4, 39);
        filesHost.isEditionName = [](const std::string& name) { return name == "Stagorin"; };
        optionsHost.dataDirectory = folder.Path().string();
        optionsHost.editionName = "Stagorin";
    }
};

class OptionsFileRig : public windowrig_test::WindowRig<DataTaps>
{
public:
    OptionsFileRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  switch (slot) {
                  case EPartSlot::Options: {
                      part = optionstest::MakeOptionsPart(owner, optionsHost);
                      break;
                  }
                  case EPartSlot::FileBrowser:
                      part = MakeFileBrowserSlot(owner, filesHost);
                      break;
                  case EPartSlot::FileManager:
                      // The manager is given the engine's file browser, so the browser's slot has
                      // to be filled before this one.
                      part = MakeFileManagerSlot(owner, owner.GetFileBrowser(), filesHost);
                      break;
                  default:
                      break;
                  }
                  return part;
              },
              {EObjectType::Options})
        , manager(*hub.GetFileManager())
        , options(*hub.GetOptions())
    {
        page = new CWindowOptionsFile(&root, &hub);
        page->SetRect(CRect(0, 0, 1280, 700));
        root.AddChild(page);
        root.SetVisible(true);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Bound once the base is complete, since the hub that owns the mirrors lives there.
    CPrxFileManager& manager;
    CPrxOptions& options;
    CWindowOptionsFile* page = nullptr;
};

} // namespace optionsfile_test
