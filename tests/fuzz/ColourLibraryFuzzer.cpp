// libFuzzer entry for a colour library file: every input is written as an XML
// file and read by a colour manager of its own, as the program reads each file
// of its colour folders.
//
// Checks: a file that does not read as XML adds no library; every colour read
// has a label, and the first colour of each label is the one found by it; the
// libraries of the list have labels that differ ignoring letter case and are
// found by them; the colour count is the sum over the libraries. Files are
// only read by the desk, so there is nothing to write back.

#include "FuzzSupport.h"

#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboFolders.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

std::string g_path;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    TiXmlBase::SetCondenseWhiteSpace(false);
    g_path = (fuzz::PrivateFolder() / "Fuzz.xml").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteWholeFile(g_path, data, size);

    // No folders: nothing is copied or read but the one file.
    CColourManager manager(nullptr, CLibraryHost());
    manager.LoadFile(g_path);

    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    if (!ParseXmlText(document, text, limits, "Fuzz.xml", ""))
        fuzz::Check(manager.GetLibraryCount() == 0 && manager.GetPaletteCount() == 0,
                    "a file that does not read added libraries");

    std::size_t total = 0;
    std::unordered_set<std::string> labels;
    std::unordered_set<std::string> colourLabels;
    for (std::size_t i = 0; i < manager.GetLibraryCount(); ++i) {
        const CColourLibrary* library = manager.GetLibrary(static_cast<int>(i));
        fuzz::Check(library != nullptr && !library->IsPalette(), "a library of the list is missing or a palette");
        fuzz::Check(labels.insert(UpperCaseName(library->GetLabel())).second,
                    "two libraries share the label " + library->GetLabel());
        fuzz::Check(manager.FindLibrary(library->GetLabel()) == library, "a library is not found by its label");
        fuzz::Check(manager.GetLibraryIndex(library) == static_cast<int>(i), "a library is not at its index");
        for (std::size_t k = 0; k < library->GetColourCount(); ++k) {
            const CColourItem* colour = library->GetColour(k);
            fuzz::Check(!colour->GetLabel().empty(), "a colour has no label");
            fuzz::Check(colour->GetLibrary() == library, "a colour names another library");
            const CColourItem* found = manager.FindColour(colour->GetLabel());
            fuzz::Check(found != nullptr, "a colour is not found by its label");
            if (colourLabels.insert(UpperCaseName(colour->GetLabel())).second)
                fuzz::Check(found == colour, "the first colour of a label is not the one found");
            fuzz::Check(manager.GetColourByLabel(colour->GetLabel()) == found->GetColour(),
                        "the colour of a label differs from the colour found");
        }
        total += library->GetColourCount();
    }
    fuzz::Check(manager.CountColours() == total, "the colour count is not the sum over the libraries");
    for (std::size_t i = 0; i < manager.GetPaletteCount(); ++i)
        fuzz::Check(manager.GetPalette(i)->IsPalette() && manager.GetPalette(i)->GetIndex() == -1,
                    "a palette library is not a palette");
    return 0;
}
