// libFuzzer entry for a whole show file: every input is written as a show file
// and loaded step by step through the show loader and the table of sections,
// as the file manager does over its engine ticks; the file browser's look at
// the file (edition and "readonly") reads it too.
//
// The universes, the fixtures, the groups, the actions, the patterns and the
// matrix are read by their real owners: a universe manager, a fixture manager
// over a personality library of the shipped files and our test manufacturer,
// a group manager over that patch, an action manager without links, a
// pattern library, a matrix heading that patch with its layers and the 256
// palettes whose streams bind to that patch. Every other section gets a stand-in here
// that keeps the last element it was handed. Checks:
// - the load ends within a number of steps bounded by the file's size;
// - a file that does not read as a show changes no section (nothing is
//   emptied or read), and the real owners still write the new show made
//   before the first input (so the reset before each input also leaves
//   nothing of the input before);
// - every section is handed only elements of its own name;
// - the show written from what was read loads back to the same sections;
// - read a part at a time (as a big show is), big sections in runs, the file
//   loads exactly as it does read whole: the same end, reason, sections
//   emptied and read, items left out and sections written.

#include "FuzzSupport.h"

#include "PersonalityLibraries.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/files/File.h"
#include "engine/files/ShowLoad.h"
#include "engine/files/ShowSections.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/groups/GroupManager.h"
#include "engine/groups/GroupManagerSlot.h"
#include "engine/matrix/Matrix.h"
#include "engine/matrix/MatrixSlot.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteManagerSlot.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternSection.h"
#include "engine/personality/PersManager.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/FixtureManagerLookup.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "utils/fixtures/PersReference.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.Str();
}

// What an owner keeps of an element: its attributes, its child elements and
// the text of an element whose only content is that text. Text beside other
// nodes is dropped: no owner reads it, and the printer's indentation would
// join it on every save. So are comments, declarations and unknown nodes
// inside a section, which no owner reads either (the printer writes a
// declaration's attributes unescaped).
void KeepWhatOwnersRead(TiXmlElement& element)
{
    for (TiXmlNode* child = element.FirstChild(); child;) {
        TiXmlNode* next = child->NextSibling();
        if (!child->ToElement() && !child->ToText())
            element.RemoveChild(child);
        child = next;
    }
    const bool textOnly = element.FirstChild() && !element.FirstChild()->NextSibling();
    for (TiXmlNode* child = element.FirstChild(); child;) {
        TiXmlNode* next = child->NextSibling();
        if (child->ToElement())
            KeepWhatOwnersRead(*child->ToElement());
        else if (!textOnly)
            element.RemoveChild(child);
        child = next;
    }
}

bool IsRealSection(const std::string& name)
{
    return name == "universes" || name == "fixtures" || name == "groups" || name == "actions" ||
           name == "patterns" || name == "matrix" || name == "cuelists" || name == "playbacks" ||
           name == "palettes";
}

// Stand-ins for the owners of every other section: each keeps a copy of what it
// would read of the last element it was handed, and writes that back.
struct SOwners
{
    std::map<std::string, std::unique_ptr<TiXmlElement>> content;
    std::vector<std::string> emptied;
    std::vector<std::string> misrouted;
    int reads = 0;

    void Attach(CShowSections& sections)
    {
        for (const CShowSection& section : sections.GetAll()) {
            if (section.GetLetter() == 0)
                continue;
            const std::string name = section.GetName();
            if (IsRealSection(name))
                continue;
            CShowSection calls;
            calls.empty = [this, name] {
                emptied.push_back(name);
                content.erase(name);
            };
            calls.read = [this, name](const TiXmlElement& element) {
                ++reads;
                if (element.ValueStr() != name)
                    misrouted.push_back(name + " got " + element.ValueStr());
                content[name].reset(static_cast<TiXmlElement*>(element.Clone()));
                KeepWhatOwnersRead(*content[name]);
            };
            calls.write = [this, name](TiXmlElement& element) {
                const auto found = content.find(name);
                if (found == content.end())
                    return;
                for (const TiXmlAttribute* attribute = found->second->FirstAttribute(); attribute;
                     attribute = attribute->Next())
                    element.SetAttribute(attribute->NameTStr(), attribute->ValueStr());
                for (const TiXmlNode* child = found->second->FirstChild(); child; child = child->NextSibling())
                    element.InsertEndChild(*child);
            };
            calls.isChanged = [] { return true; };
            calls.markChanged = [] {};
            calls.reset = [this, name] { content.erase(name); };
            sections.Attach(name, calls);
        }
    }

    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> printed;
        for (const auto& [name, element] : content)
            printed[name] = Print(*element);
        return printed;
    }

    // The real owners' sections, wrapped so that what they are handed and
    // emptied is counted with the stand-ins', and so that an owner handed
    // anything no longer counts as holding the new show.
    void AttachReal(CShowSections& sections, const std::string& name, CShowSection calls)
    {
        real[name] = calls;
        CShowSection wrapped = calls;
        if (calls.empty)
            wrapped.empty = [this, name, calls] {
                emptied.push_back(name);
                holdingNewShow.erase(name);
                calls.empty();
            };
        wrapped.read = [this, name, calls](const TiXmlElement& element) {
            ++reads;
            if (element.ValueStr() != name)
                misrouted.push_back(name + " got " + element.ValueStr());
            holdingNewShow.erase(name);
            calls.read(element);
        };
        // A section read in runs counts as one read, as it is one section.
        if (calls.ReadsInRuns()) {
            wrapped.readBegin = [this, name, calls] {
                ++reads;
                holdingNewShow.erase(name);
                calls.readBegin();
            };
            wrapped.readRun = [this, name, calls](const TiXmlElement& run) {
                if (run.ValueStr() != name)
                    misrouted.push_back(name + " got a run of " + run.ValueStr());
                holdingNewShow.erase(name);
                calls.readRun(run);
            };
            if (calls.readPiece)
                wrapped.readPiece = [this, name, calls](const TiXmlElement& run, const SShowPiece& piece) {
                    if (run.ValueStr() != name)
                        misrouted.push_back(name + " got a piece of " + run.ValueStr());
                    holdingNewShow.erase(name);
                    calls.readPiece(run, piece);
                };
            wrapped.readEnd = [this, name, calls] {
                holdingNewShow.erase(name);
                calls.readEnd();
            };
        }
        if (calls.loaded)
            wrapped.loaded = [this, name, calls](bool first) {
                holdingNewShow.erase(name);
                calls.loaded(first);
            };
        sections.Attach(name, wrapped);
    }

    // What the real owners write now, by section. An owner that still holds
    // the new show writes what it wrote when the new show was made.
    std::map<std::string, std::string> RealSnapshot() const
    {
        std::map<std::string, std::string> printed;
        for (const auto& [name, calls] : real) {
            if (holdingNewShow.count(name) != 0) {
                printed[name] = newShow.at(name);
                continue;
            }
            TiXmlElement element(name);
            calls.write(element);
            printed[name] = Print(element);
        }
        return printed;
    }

    // Back to a new show, so that no input depends on the one before. An
    // owner that still holds the new show is left as it is.
    void ResetReal()
    {
        for (const auto& [name, calls] : real) {
            if (holdingNewShow.count(name) != 0)
                continue;
            calls.reset();
            if (!newShow.empty() && kHeldAcrossInputs.count(name) != 0)
                holdingNewShow.insert(name);
        }
    }

    std::map<std::string, CShowSection> real;
    // What the real owners write of the new show PrepareShow makes: the same
    // before every input, so it is made once.
    std::map<std::string, std::string> newShow;
    // The owners reset to the new show and handed nothing since. Only an
    // owner that no other owner here refers to, and that nothing but its
    // section's calls changes, is kept so: the pattern library, whose new
    // show (a page of every kind of pattern) costs more to reset and write
    // than all other sections together. A fixture's removal reaches the
    // matrix, the cues, the palettes and the groups, so those are reset and
    // written every time. The changed marks (isChanged, markChanged,
    // clearChanged) change nothing an owner writes.
    inline static const std::set<std::string> kHeldAcrossInputs = {"patterns"};
    std::set<std::string> holdingNewShow;

    void Clear()
    {
        content.clear();
        emptied.clear();
        misrouted.clear();
        reads = 0;
    }
};

// The personality library the fixtures name: the shipped manufacturer
// files and our test manufacturer, in the factory part of a library folder
// of the target's own.
CPersManager* MakePersonalities()
{
    namespace fs = std::filesystem;
    fuzz::SPersonalityLibraries& libraries = fuzz::PersonalityLibraries();
    const fs::path common = fuzz::PrivateFolder() / "show-library";
    const fs::path factory = common / "Personalities" / "Factory";
    std::error_code error;
    fs::create_directories(factory, error);
    fs::create_directories(common / "Personalities" / "User", error);
    for (const fs::path& folder : {fs::path(STAGORIN_FUZZ_RESOURCES) / "personalities",
                                  fs::path(STAGORIN_FUZZ_TEST_DATA) / "personalities"})
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".xml")
                fs::copy_file(it->path(), factory / it->path().filename(), fs::copy_options::overwrite_existing,
                              error);
    if (error)
        fuzz::Fail("cannot copy the personality files: " + error.message());
    CLibraryHost host;
    host.commonDirectory = common.string();
    host.version = CVersionNumber(1, 0, 0);
    auto* manager = new CPersManager(nullptr, host);
    manager->Initialise(libraries.colours.get(), libraries.gobos.get());
    manager->Load();
    fuzz::Check(manager->FindFactoryManufacturer("Test Fixtures") != nullptr, "the test manufacturer was not read");
    return manager;
}

CShowSections* g_sections = nullptr;
SOwners* g_owners = nullptr;
CUniverseManager* g_universes = nullptr;
CFixtureManager* g_fixtures = nullptr;
CFixtureManagerLookup* g_patch = nullptr;
CGroupManager* g_groups = nullptr;
CPatternManager* g_patterns = nullptr;
CMatrix* g_matrix = nullptr;
CPersManager* g_personalities = nullptr;
CActionManager* g_actions = nullptr;
CCueManager* g_cues = nullptr;
CPlaybackManager* g_playbacks = nullptr;
CPaletteManager* g_palettes = nullptr;
std::string g_path;

// The show in memory before each input: a new show with one fixture patched,
// the same every time so that no input depends on the one before.
void PrepareShow()
{
    g_owners->ResetReal();
    // A new show keeps the matrix's mix of the show before (as the desk
    // does); here every input starts from the first.
    g_matrix->SetMix(MatrixMix::Blend);
    g_matrix->SetModified(false);
    CPersReference spot;
    spot.SetText("\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"", g_personalities, false);
    CFixture* fixture = g_fixtures->AddFixture(spot, std::string(), -1, true);
    fuzz::Check(fixture != nullptr, "the show's fixture could not be patched");
    fixture->SetLabel("Front", true);
}

// What a load left: how it ended, why, what it emptied and read, and what
// every owner writes afterwards.
struct SLoaded
{
    CShowLoad::EStep result = CShowLoad::EStep::Idle;
    std::string error;
    std::size_t skipped = 0;
    std::vector<std::string> emptied;
    int reads = 0;
    std::map<std::string, std::string> sections;
};

std::string g_lastError;
std::size_t g_lastSkipped = 0;

// Loads the file at g_path as the file manager does: one step per tick.
CShowLoad::EStep LoadShow(std::size_t fileSize)
{
    CShowLoad load(*g_sections);
    struct SKeep
    {
        CShowLoad& load;
        ~SKeep()
        {
            g_lastError = load.GetError();
            g_lastSkipped = load.GetSkipped();
        }
    } keep{load};
    fuzz::Check(load.Start(g_path, CShowSections::kAllLetters), "the load did not start");
    // Three steps per child of "show" at most, and no more children than bytes.
    const std::size_t bound = 3 * (fileSize + 2) + 64;
    for (std::size_t step = 0; step < bound; ++step) {
        const CShowLoad::EStep result = load.Step();
        if (result != CShowLoad::EStep::Running)
            return result;
    }
    fuzz::Fail("the load did not end within " + std::to_string(bound) + " steps");
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    // As the file manager sets it for every file read.
    TiXmlBase::SetCondenseWhiteSpace(false);
    g_sections = new CShowSections;
    g_owners = new SOwners;
    g_owners->Attach(*g_sections);
    g_universes = new CUniverseManager(nullptr);
    g_universes->EnsureMinimum();
    g_fixtures = new CFixtureManager(nullptr);
    CFixtureManagerParts parts;
    g_personalities = MakePersonalities();
    parts.personalities = g_personalities;
    parts.gobos = fuzz::PersonalityLibraries().gobos.get();
    parts.universes = g_universes;
    g_fixtures->Init(parts);
    g_owners->AttachReal(*g_sections, "universes", MakeUniverseSection(g_universes));
    // Without an engine to relay it, the matrix members let go of the
    // fixtures here before the patch deletes them.
    CShowSection fixtureSection = MakeFixtureSection(g_fixtures);
    const auto releaseMembers = [] {
        for (int32_t i = 0; i < g_fixtures->GetAllCount(); ++i) {
            if (g_matrix)
                g_matrix->ReleaseFixture(g_fixtures->GetAllItem(i));
            // The cue targets and the palette streams likewise.
            if (g_cues)
                g_cues->FixtureRemoved(g_fixtures->GetAllItem(i));
            if (g_palettes)
                g_palettes->OnFixtureRemoved(g_fixtures->GetAllItem(i));
        }
    };
    for (std::function<void()>* call : {&fixtureSection.empty, &fixtureSection.reset})
        *call = [releaseMembers, deleteAll = *call] {
            releaseMembers();
            deleteAll();
        };
    g_owners->AttachReal(*g_sections, "fixtures", fixtureSection);
    g_patch = new CFixtureManagerLookup(g_fixtures);
    g_groups = new CGroupManager(nullptr, g_patch);
    g_groups->Init(nullptr);
    g_owners->AttachReal(*g_sections, "groups", MakeGroupSection(g_groups));
    g_actions = new CActionManager(nullptr);
    g_owners->AttachReal(*g_sections, "actions", MakeActionSection(g_actions));
    g_patterns = new CPatternManager(nullptr);
    g_owners->AttachReal(*g_sections, "patterns", MakePatternSection(g_patterns));
    g_matrix = new CMatrix(nullptr);
    g_matrix->Init(g_fixtures, nullptr);
    // Four full-size layers at most: each has five images of its size.
    g_matrix->SetLayerPixelBudget(4u * 1024u * 1024u);
    g_owners->AttachReal(*g_sections, "matrix", MakeMatrixSection(g_matrix));
    // The cuelists over that patch, and the playbacks beside them (without an
    // engine they keep their labels unbound).
    g_cues = new CCueManager(nullptr, nullptr, nullptr);
    g_cues->Link(g_fixtures, nullptr, nullptr);
    g_owners->AttachReal(*g_sections, "cuelists", MakeCuelistSection(g_cues));
    g_playbacks = new CPlaybackManager(nullptr, nullptr);
    g_owners->AttachReal(*g_sections, "playbacks", MakePlaybackSection(g_playbacks));
    // The palettes bind their streams to that patch.
    g_palettes = new CPaletteManager(nullptr);
    g_palettes->Link(g_patch, nullptr, nullptr, nullptr);
    g_palettes->CreatePalettes();
    g_owners->AttachReal(*g_sections, "palettes", MakePaletteSection(g_palettes));
    g_path = (fuzz::PrivateFolder() / "show.xml").string();
    // The new show is the same every time it is made.
    PrepareShow();
    const auto newShow = g_owners->RealSnapshot();
    PrepareShow();
    fuzz::Check(g_owners->RealSnapshot() == newShow, "the new show differs from the one made before");
    g_owners->newShow = newShow;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteWholeFile(g_path, data, size);

    // The file browser's look at the file.
    CFile file(nullptr, [](const std::string& name) { return name == "Stagorin"; });
    file.SetPath(g_path);

    // The input read a part at a time, big sections in runs of 64 bytes, as
    // a big show is read: kept to be compared with the whole read below.
    SLoaded split;
    CShowLoad::SetSplitSizes(0, 64);
    g_owners->Clear();
    PrepareShow();
    split.result = LoadShow(size);
    split.error = g_lastError;
    split.skipped = g_lastSkipped;
    split.emptied = g_owners->emptied;
    split.reads = g_owners->reads;
    split.sections = g_owners->Snapshot();
    for (const auto& [name, printed] : g_owners->RealSnapshot())
        split.sections[name] = printed;
    if (!g_owners->misrouted.empty())
        fuzz::Fail("a section read in parts was handed another's element: " + g_owners->misrouted.front());
    CShowLoad::SetSplitSizes(static_cast<std::size_t>(-1), CShowLoad::kRunBytes);

    g_owners->Clear();
    PrepareShow();
    const CShowLoad::EStep result = LoadShow(size);
    // What every section holds after the whole read; writing it changes
    // nothing, so it serves every check below until the show is written.
    auto loaded = g_owners->Snapshot();
    for (const auto& [name, printed] : g_owners->RealSnapshot())
        loaded[name] = printed;
    {
        // The same load, whether read whole or a part at a time.
        fuzz::Check(split.result == result, "the read in parts ended otherwise than the whole read");
        fuzz::Check(split.error == g_lastError,
                    "the read in parts failed for another reason: \"" + split.error + "\", not \"" + g_lastError + "\"");
        fuzz::Check(split.skipped == g_lastSkipped, "the read in parts left out another number of items");
        fuzz::Check(split.emptied == g_owners->emptied && split.reads == g_owners->reads,
                    "the read in parts emptied or read other sections");
        for (const auto& [name, printed] : loaded) {
            const auto found = split.sections.find(name);
            if (found == split.sections.end() || found->second != printed)
                fuzz::Fail("the read in parts gave section " + name + " otherwise:\n" + printed + "\n----\n" +
                           (found == split.sections.end() ? std::string("(none)") : found->second));
        }
        fuzz::Check(loaded.size() == split.sections.size(), "the read in parts gave other sections");
    }
    fuzz::Check(result == CShowLoad::EStep::Finished || result == CShowLoad::EStep::Failed,
                "the load ended neither finished nor failed");
    if (result == CShowLoad::EStep::Failed) {
        fuzz::Check(g_owners->emptied.empty() && g_owners->reads == 0, "a file that does not read changed the show");
        for (const auto& [name, printed] : g_owners->newShow)
            if (loaded.at(name) != printed)
                fuzz::Fail("a file that does not read changed section " + name + ":\n" + printed + "\n----\n" +
                           loaded.at(name));
    }
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlShowMaxBytes;
    if (!ParseXmlText(document, text, limits, "show.xml", "") &&
        MeasureXmlDepth(text, limits.maxDepth) <= limits.maxDepth)
        fuzz::Check(g_owners->emptied.empty() && g_owners->reads == 0, "a file that does not parse changed the show");
    if (!g_owners->misrouted.empty())
        fuzz::Fail("a section was handed another's element: " + g_owners->misrouted.front());
    if (g_owners->reads == 0)
        return 0;

    // Written and loaded again, the show holds the same sections.
    const std::string written = g_sections->BuildText("Stagorin", "1.4.39");
    fuzz::WriteWholeFile(g_path, written.data(), written.size());
    g_owners->Clear();
    g_owners->ResetReal();
    fuzz::Check(LoadShow(written.size()) == CShowLoad::EStep::Finished, "the written show did not load");
    auto after = g_owners->Snapshot();
    for (const auto& [name, printed] : g_owners->RealSnapshot())
        after[name] = printed;
    for (const auto& [name, printed] : loaded) {
        const auto found = after.find(name);
        if (found == after.end())
            fuzz::Fail("section " + name + " was lost by writing and reading:\n" + printed);
        // A character XML does not allow is written as U+FFFD, and reads
        // back so.
        if (found->second != printed && !fuzz::MayHoldCharactersXmlRefuses(text))
            fuzz::Fail("section " + name + " changed by writing and reading:\n" + printed + "\n----\n" + found->second);
    }
    return 0;
}
