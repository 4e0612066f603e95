// libFuzzer entry for the update check's reply: every input is read as the
// version list the update server sent, and as the server address of the
// options from which the address of the list is made.
//
// Checks: a line that was read, written back as "key|major|minor|build|text|",
// reads to the same version and text; the address of the list is empty or a
// plain http address ending in the list's path, with no blank or control
// character in it.

#include "FuzzSupport.h"

#include "app/UpdateCheck.h"
#include "app/UpdateInfo.h"
#include "utils/text/CompareNoCase.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CVersionNumber current(1, 4, 39);

    for (const char* key : {"Stagorin", "Stagorin Pro", "S"}) {
        CUpdateInfo info(key);
        const int result = ParseVersionList(info, text, current);
        fuzz::Check(result == kUpdateNotChecked || result == kUpdateNone || result == kUpdateAvailable,
                    "the check gave no result it knows");
        if (text.empty())
            fuzz::Check(result == kUpdateNotChecked, "an empty reply counted as checked");
        if (result == kUpdateAvailable)
            fuzz::Check(CVersionNumber::IsGreaterThan(info.GetVersion(), current), "an older version counted as newer");
        if (result == kUpdateNotChecked || text.find(key) == std::string::npos)
            continue;
        if (info.GetText().find('|') != std::string::npos)
            continue;
        const CVersionNumber version = info.GetVersion();
        const std::string again = std::string(key) + "|" + std::to_string(version.GetMajor()) + "|" +
                            std::to_string(version.GetMinor()) + "|" + std::to_string(version.GetBuild()) + "|" +
                            info.GetText() + "|";
        CUpdateInfo reread(key);
        ParseVersionList(reread, again, current);
        fuzz::Check(reread.GetVersion() == version, "a version line does not read back to its version");
        fuzz::Check(reread.GetText() == info.GetText(), "a version line does not read back to its text");
    }

    const std::string url = MakeVersionListUrl(text);
    if (!url.empty()) {
        fuzz::Check(CompareNoCase(url.substr(0, 7), "http://") == 0, "the list's address is not an http address");
        fuzz::Check(url.size() > 7 && url.find_first_of("/?#", 7) != 7, "the list's address names no host");
        const std::string tail = kVersionListPath;
        fuzz::Check(url.size() >= tail.size() && url.compare(url.size() - tail.size(), tail.size(), tail) == 0,
                    "the list's address does not end in the list's path");
        for (unsigned char c : url)
            fuzz::Check(c > 0x20 && c != 0x7F, "the list's address holds a blank or control character");
    }
    return 0;
}
