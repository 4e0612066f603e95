#pragma once
// The file dialog over the engine's own file browser, which lists a
// temporary folder of shows, text files and a subfolder: an opener area
// that records how each dialog closed, and the folder's files made with
// fixed times.
#include "../WindowRig.h"
#include "../options/OptionsTestParts.h"

#include "engine/files/FileBrowser.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/windows/files/DialogFile.h"
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "support/TestFiles.h"

#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace filedialog_test {

// A show file of the desk's edition, with the text padded to at least size bytes.
inline void WriteShow(const std::filesystem::path& path, bool readOnly = false, std::size_t size = 0)
{
    std::string text = std::string("<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\"") +
                       (readOnly ? " readonly=\"true\"" : "") + ">\n<universes />\n</show>\n";
    if (text.size() < size)
        text += "<!--" + std::string(size - text.size() - 7, 'x') + "-->\n";
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the file the local time 2026-03-04 09:07:30.
inline void SetFixedTime(const std::filesystem::path& path)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 9;
    local.tm_min = 7;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const timeval times[2] = {{when, 0}, {when, 0}};
    ::utimes(path.c_str(), times);
}

// Where the browser starts, and what it lists there.
struct FolderTaps
{
    TemporaryFolder folder{"stagorin-filedialog-"};
    CFileManagerHost host;
    COptionsHost optionsHost;
    CFileBrowser* browser = nullptr;

    FolderTaps()
    {
        std::filesystem::create_directories(folder / "Shows");
        WriteShow(folder / "alpha.xml");
        WriteShow(folder / "beta.xml", true);
        WriteShow(folder / "big.xml", false, 2100);
        std::ofstream(folder / "notes.txt") << "not a show\n";
        for (const char* name : {"alpha.xml", "beta.xml", "big.xml", "notes.txt", "Shows"})
            SetFixedTime(folder / name);
        host.dataDirectory = folder.Path().string();
        host.editionName = "Stagorin";
        host.isEditionName = [](const std::string& name) { return name == "Stagorin"; };
        optionsHost.dataDirectory = host.dataDirectory;
    }
};

// Records how the last dialog it held closed.
class Opener : public CArea2
{
public:
    explicit Opener(CArea2* parent) : CArea2(parent, false, 1280, 800) {}
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override
    {
        ++closed;
        lastResult = result;
        if (auto* file = dynamic_cast<CDialogFile*>(dialog)) {
            lastPath = file->GetPath();
            lastSections = file->GetSections();
        }
    }
    int closed = 0;
    std::int32_t lastResult = 0;
    std::string lastPath;
    std::string lastSections;
};

class FileDialogRig : public windowrig_test::WindowRig<FolderTaps>
{
public:
    FileDialogRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  if (slot == EPartSlot::FileBrowser) {
                      part = MakeFileBrowserSlot(owner, host);
                      browser = static_cast<CFileBrowser*>(part.object);
                  } else if (slot == EPartSlot::FileManager) {
                      // Ticks the browser, which hands over what its reader
                      // classified.
                      part = MakeFileManagerSlot(owner, owner.GetFileBrowser(), host);
                  } else if (slot == EPartSlot::Options) {
                      part = optionstest::MakeOptionsPart(owner, optionsHost);
                  }
                  return part;
              },
              {})
        , files(*hub.GetFileBrowser())
    {
        root.SetVisible(true);
        opener = new Opener(&root);
        root.AddChild(opener);
    }

    // A dialog of the caption opened on the opener, once the browser lists
    // the folder with every show read.
    CDialogFile* Open(const std::string& caption)
    {
        auto* dialog = new CDialogFile(opener, &hub, caption);
        opener->OpenDialog(dialog, false);
        EXPECT_TRUE(Until([&] { return Listed(); })) << "the browser lists " << Describe();
        return dialog;
    }

    // Every entry of the folder is there, and each show is known for one.
    bool Listed() const
    {
        if (files.GetPath() != folder.Path().string() || files.GetCount() != EntriesOnDisk() + 1)
            return false;
        for (const char* show : {"alpha.xml", "beta.xml", "big.xml"}) {
            const CPrxFile* entry = files.FindByName(show);
            if (!entry || !entry->MatchesFilter())
                return false;
        }
        return true;
    }

    // The entries of the folder (the options part writes its first show
    // there too); the browser lists ".." besides.
    std::uint32_t EntriesOnDisk() const
    {
        std::uint32_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            ++count;
        return count;
    }

    // What the browser's mirror holds, for failure messages.
    std::string Describe() const
    {
        std::string text = "\"" + files.GetPath() + "\":";
        for (std::uint32_t i = 0; i < files.GetCount(); ++i) {
            const CPrxFile* entry = files.GetEntry(i);
            text += " " + entry->GetFileName() + (entry->MatchesFilter() ? "(show)" : "");
        }
        return text;
    }

    std::int32_t Row(const std::string& name) const
    {
        const CPrxFile* entry = files.FindByName(name);
        return entry ? files.IndexOf(entry) : -1;
    }

    bool Selected(const std::string& name) { return Until([&] { return files.GetSelection() == Row(name); }); }

    CPrxFileBrowser& files;
    Opener* opener = nullptr;
};

} // namespace filedialog_test
