// libFuzzer entry for a manufacturer personality file: every input is written
// as a file of the user folder of a personality library and read as the
// program reads it: the manager lists the manufacturers of the file at start,
// then a loader reads the models of each one from the file, with the shipped
// colour and gobo libraries, and hands them over.
//
// Checks: the manufacturers listed have labels that differ ignoring letter
// case and are found by them; a loader's models have labels and are found by
// them; each manufacturer's file as written reads back, through the manager
// and the loader again, to the same label, revision and file (the written
// file is a fixed point of reading and writing); the export profile of the
// models can be written.

#include "FuzzSupport.h"
#include "PersonalityLibraries.h"

#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/personality/ThreadManufacturer.h"
#include "engine/libraries/GoboFolders.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// Files of more manufacturers are read whole, but only the first ones are
// written back, so that an input of many costs no more than a second.
constexpr int kMostWrittenBack = 8;

struct SLibrary
{
    fs::path common;
    std::string file;
};

SLibrary g_first;
SLibrary g_second;

SLibrary MakeLibrary(const std::string& name)
{
    SLibrary library;
    library.common = fuzz::PrivateFolder() / name;
    std::error_code error;
    fs::create_directories(library.common / "Personalities" / "User", error);
    fs::create_directories(library.common / "Personalities" / "Factory", error);
    if (error)
        fuzz::Fail("cannot make " + library.common.string());
    library.file = (library.common / "Personalities" / "User" / "Fuzz.xml").string();
    return library;
}

// A manager over the library with the one file, its start-up load done.
std::unique_ptr<CPersManager> StartManager(const SLibrary& library)
{
    fuzz::SPersonalityLibraries& libraries = fuzz::PersonalityLibraries();
    CLibraryHost host;
    host.commonDirectory = library.common.string();
    host.version = CVersionNumber(1, 0, 0);
    auto manager = std::make_unique<CPersManager>(nullptr, host);
    manager->Initialise(libraries.colours.get(), libraries.gobos.get());
    manager->Load();
    return manager;
}

// Reads the models of the manufacturer from the library's file, as its
// loader does, and hands them over.
void LoadModels(CPersManufacturer& manufacturer, const SLibrary& library)
{
    fuzz::SPersonalityLibraries& libraries = fuzz::PersonalityLibraries();
    TThreadManufacturer loader(libraries.colours.get(), libraries.gobos.get(), library.file, manufacturer.GetLabel(),
                               &manufacturer);
    loader.Join();
    fuzz::Check(loader.IsDone(), "a loader is not done after it was joined");
    manufacturer.SetProgress(loader.GetProgress());
    manufacturer.SetModels(loader.TakeModels());
}

void CheckModels(const CPersManufacturer& manufacturer)
{
    for (int i = 0; i < manufacturer.GetCountModel(); ++i) {
        const CPersModel* model = manufacturer.GetModel(i);
        fuzz::Check(model != nullptr, "a model of the list is missing");
        fuzz::Check(manufacturer.FindModel(model->GetLabel()) != nullptr, "a model is not found by its label");
        fuzz::Check(model->GetCountSub() <= TThreadManufacturer::kMaxSubs, "a model kept too many sub-fixtures");
        if (i > 0)
            fuzz::Check(!CPersModel::LessByLabel(model, manufacturer.GetModel(i - 1)), "the models are not sorted");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    // As the program reads every file once the file manager exists.
    TiXmlBase::SetCondenseWhiteSpace(false);
    // The loader reads on the calling thread: one thread, as libFuzzer wants.
    TThreadManufacturer::s_failThreadStart = true;
    fuzz::PersonalityLibraries();
    g_first = MakeLibrary("first");
    g_second = MakeLibrary("second");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteWholeFile(g_first.file, data, size);
    // A label holding a character XML does not allow is written with U+FFFD
    // in its place: the written file is then checked only against itself.
    const bool refused = fuzz::MayHoldCharactersXmlRefuses(std::string(reinterpret_cast<const char*>(data), size));
    auto manager = StartManager(g_first);

    std::unordered_set<std::string> labels;
    for (int i = 0; i < manager->GetCount(); ++i) {
        CPersManufacturer* manufacturer = manager->GetManufacturer(i);
        fuzz::Check(manufacturer != nullptr && manufacturer->GetUser(), "a manufacturer is missing or not the user's");
        fuzz::Check(labels.insert(UpperCaseName(manufacturer->GetLabel())).second,
                    "two manufacturers share the label " + manufacturer->GetLabel());
        fuzz::Check(manager->FindUserManufacturer(manufacturer->GetLabel()) == manufacturer,
                    "a manufacturer is not found by its label");
        LoadModels(*manufacturer, g_first);
        CheckModels(*manufacturer);
        manufacturer->GetDigest();
        if (i >= kMostWrittenBack)
            continue;

        TiXmlElement exported(PersXml::kManufacturer);
        manufacturer->WriteExport(&exported);

        const std::string written = manufacturer->WriteText();
        fuzz::WriteWholeFile(g_second.file, written.data(), written.size());
        auto second = StartManager(g_second);
        fuzz::Check(second->GetCount() == 1, "a written manufacturer file does not list one manufacturer:\n" + written);
        CPersManufacturer* reread = second->GetManufacturer(0);
        fuzz::Check(refused || reread->GetLabel() == manufacturer->GetLabel(),
                    "a manufacturer reads back with the label " + reread->GetLabel());
        fuzz::Check(reread->GetRevision() == manufacturer->GetRevision(),
                    "a manufacturer does not read back with its revision");
        LoadModels(*reread, g_second);
        fuzz::Check(refused || reread->GetCountModel() == manufacturer->GetCountModel(),
                    "a manufacturer does not read back with its models:\n" + written);
        const std::string rewritten = reread->WriteText();
        if (rewritten != written)
            fuzz::Fail("a manufacturer does not read back as written:\n" + written + "\n----\n" + rewritten);
    }
    return 0;
}
