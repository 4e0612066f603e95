#pragma once
#include "FilesTestSupport.h"

#include "engine/PartSlot.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/FileManager.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace filestest {

// The options, file browser and file manager of a show-file test, over a
// data folder of their own, built when the engine asks for their slots. A
// fixture derives from it beside ::testing::Test and builds its engine after.
class ShowFileParts
{
public:
    explicit ShowFileParts(const std::string& prefix)
        : dir(prefix)
    {
        fs::create_directories(data);
        SetProHost(host, data);
    }

    // The part of those three slots, with its pointer kept; false for any
    // other slot.
    bool BuildShowFilePart(EPartSlot slot, CEngine& owner, CPartSlot& part)
    {
        switch (slot) {
        case EPartSlot::Options: {
            COptionsHost optionsHost;
            optionsHost.dataDirectory = host.dataDirectory;
            options = new COptions(&owner, optionsHost);
            part.object = options;
            part.part = options;
            part.destroy = [o = options] { delete o; };
            return true;
        }
        case EPartSlot::FileBrowser:
            part = MakeFileBrowserSlot(owner, host);
            browser = static_cast<CFileBrowser*>(part.object);
            return true;
        case EPartSlot::FileManager:
            part = MakeFileManagerSlot(owner, browser, host);
            files = static_cast<CFileManager*>(part.object);
            return true;
        default:
            return false;
        }
    }

    // What xmllint's xpath query prints for the show, without its last
    // newlines.
    static std::string Query(const fs::path& show, const std::string& xpath)
    {
        std::string answer;
        EXPECT_TRUE(RunCommand("xmllint --xpath '" + xpath + "' '" + show.string() + "'", &answer)) << xpath;
        while (!answer.empty() && answer.back() == '\n')
            answer.pop_back();
        return answer;
    }

    TemporaryFolder dir;
    fs::path data = dir / "data";
    CFileManagerHost host;
    COptions* options = nullptr;
    CFileBrowser* browser = nullptr;
    CFileManager* files = nullptr;
};

} // namespace filestest
