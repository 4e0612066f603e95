// libFuzzer entry for a gobo library's "library.txt": every input is written
// as the file of a library folder that holds no images, and a gobo library
// reads the folder as the gobo manager does at start.
//
// Checks: the key prefix and label are taken exactly when the file has two
// lines that are not empty, and each is the text between the last two double
// quotes of its line (the text before a lone quote, nothing without one), so
// neither holds a quote or a line feed. Nothing writes the file back.

#include "FuzzSupport.h"

#include "engine/libraries/GoboLibrary.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string g_folder;
std::string g_path;

// The value a line gives, worked out apart from the reader.
std::string QuotedValue(const std::string& line)
{
    std::vector<std::size_t> quotes;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '"')
            quotes.push_back(i);
    if (quotes.empty())
        return std::string();
    if (quotes.size() == 1)
        return line.substr(0, quotes[0]);
    const std::size_t last = quotes.back();
    const std::size_t before = quotes[quotes.size() - 2];
    return line.substr(before + 1, last - before - 1);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    const std::filesystem::path folder = fuzz::PrivateFolder() / "Fuzz";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    g_folder = folder.string();
    g_path = (folder / "library.txt").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteWholeFile(g_path, data, size);

    CGoboLibrary library(nullptr, g_folder);
    library.Load();
    fuzz::Check(library.GetCountGobo() == 0, "a folder without images gave gobos");
    fuzz::Check(library.GetName() == "Fuzz", "the library is not named after its folder");

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    const std::string prefix = lines.size() >= 2 ? QuotedValue(lines[0]) : std::string();
    const std::string label = lines.size() >= 2 ? QuotedValue(lines[1]) : std::string();
    if (library.GetPrefix() != prefix)
        fuzz::Fail("the key prefix is \"" + library.GetPrefix() + "\", not \"" + prefix + "\"");
    if (library.GetLabel() != label)
        fuzz::Fail("the label is \"" + library.GetLabel() + "\", not \"" + label + "\"");
    for (const std::string* value : {&prefix, &label})
        fuzz::Check(value->find_first_of("\"\n") == std::string::npos, "a value holds a quote or a line feed");
    return 0;
}
