// libFuzzer entry for the options file: every input is written as
// "options.xml" and read by the options part as the program reads it at start.
//
// Checks: a file that does not read as XML leaves the options in memory as
// they were; whatever was read is written back and reads back to the same
// file (the written file is a fixed point of reading and writing).

#include "FuzzSupport.h"

#include "engine/options/Options.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::string DisplayModeName(uint32_t mode)
{
    switch (mode) {
    case 5: return "XGA (1024x768)";
    case 8: return "WXGA (1280x800)";
    case 14: return "Full HD (1920\xC3\x97" "1080)";
    default: return "Unknown";
    }
}

uint32_t DisplayModeFromName(const std::string& name)
{
    for (uint32_t mode : {5u, 8u, 14u}) {
        if (name == DisplayModeName(mode))
            return mode;
    }
    return COptionsHost::kNoDisplayMode;
}

std::unique_ptr<COptions> g_options;
std::string g_path;
// The file the options in memory write now.
std::string g_written;

std::string SaveAndRead()
{
    fuzz::Check(g_options->Save(), "the options could not be saved");
    return fuzz::ReadWholeFile(g_path);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    // As the program reads every file once the file manager exists.
    TiXmlBase::SetCondenseWhiteSpace(false);
    COptionsHost host;
    host.dataDirectory = fuzz::PrivateFolder().string();
    host.localAddress.Parse("192.168.1.20");
    host.editionName = "Stagorin";
    host.version = CVersionNumber(1, 4, 39);
    host.displayModeName = DisplayModeName;
    host.displayModeFromName = DisplayModeFromName;
    g_options = std::make_unique<COptions>(nullptr, host);
    g_path = g_options->GetFilePath();
    g_written = SaveAndRead();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteWholeFile(g_path, data, size);
    g_options->Load();
    const std::string afterLoad = SaveAndRead();

    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlOptionsMaxBytes;
    // A file refused for its nesting alone may still be read by a reader that
    // does not check it; any other refusal is one of the parser's own.
    if (!ParseXmlText(document, text, limits, "options.xml", "") &&
        MeasureXmlDepth(text, limits.maxDepth) <= limits.maxDepth)
        fuzz::Check(afterLoad == g_written, "a file that does not read changed the options");

    // The written file reads back to itself.
    g_options->Load();
    const std::string again = SaveAndRead();
    if (again != afterLoad)
        fuzz::Fail("the options do not read back as written:\n" + afterLoad + "\n----\n" + again);
    g_written = again;
    return 0;
}
