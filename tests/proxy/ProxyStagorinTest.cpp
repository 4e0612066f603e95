/*
 * Checks the proxy hub: which proxy each object type reaches, how the slots are filled and
 * emptied, and what the hub does itself with macros from the engine. Most routing and building
 * tests put a journal proxy in every slot; each proxy writes its creation, macros, ticks and
 * deletion as prefixed lines into one journal, and a test filters that journal by prefix. The
 * program's own hub is built as well, without an engine, to see which slots its factory fills. The
 * last tests send engine macros and watch the sounds and the undo and redo histories.
 */
#include "ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

// The same word becomes the enumerator and its text, so a name in the journal cannot drift from
// its slot. The macro works only inside a switch over EProxySlot and is undefined again after
// SlotName.
#define SLOT_NAME_CASE(name) \
    case EProxySlot::name: \
        return #name;

// By enumerator, so that the names stay right whatever the order.
const char* SlotName(EProxySlot slot)
{
    switch (slot) {
        SLOT_NAME_CASE(PersManager)
        SLOT_NAME_CASE(ColourManager)
        SLOT_NAME_CASE(GoboManager)
        SLOT_NAME_CASE(Options)
        SLOT_NAME_CASE(Clipboard)
        SLOT_NAME_CASE(FileManager)
        SLOT_NAME_CASE(FileBrowser)
        SLOT_NAME_CASE(FixtureManager)
        SLOT_NAME_CASE(GroupManager)
        SLOT_NAME_CASE(CueManager)
        SLOT_NAME_CASE(UniverseManager)
        SLOT_NAME_CASE(MidiManager)
        SLOT_NAME_CASE(UdpManager)
        SLOT_NAME_CASE(OscManager)
        SLOT_NAME_CASE(ArtNetManager)
        SLOT_NAME_CASE(SelectionFixture)
        SLOT_NAME_CASE(Programmer)
        SLOT_NAME_CASE(DashboardMaster)
        SLOT_NAME_CASE(DashboardTempo)
        SLOT_NAME_CASE(DashboardSelection)
        SLOT_NAME_CASE(DashboardProgrammer)
        SLOT_NAME_CASE(DashboardDisplay)
        SLOT_NAME_CASE(DashboardFixture)
        SLOT_NAME_CASE(DashboardGroup)
        SLOT_NAME_CASE(DashboardPalette)
        SLOT_NAME_CASE(DashboardFaderBank)
        SLOT_NAME_CASE(DashboardButtonBank)
        SLOT_NAME_CASE(PlaybackManager)
        SLOT_NAME_CASE(ActionManager)
        SLOT_NAME_CASE(PaletteManager)
        SLOT_NAME_CASE(SelectionGroup)
        SLOT_NAME_CASE(SelectionGroupMember)
        SLOT_NAME_CASE(SelectionCuelist)
        SLOT_NAME_CASE(SelectionCue)
        SLOT_NAME_CASE(SelectionCueTarget)
        SLOT_NAME_CASE(SelectionPersManufacturer)
        SLOT_NAME_CASE(SelectionPersModel)
        SLOT_NAME_CASE(SelectionPersMode)
        SLOT_NAME_CASE(SelectionPlayback)
        SLOT_NAME_CASE(SelectionActionlist)
        SLOT_NAME_CASE(SelectionAction)
        SLOT_NAME_CASE(SelectionActionTask)
        SLOT_NAME_CASE(SelectionPalette)
        SLOT_NAME_CASE(TimecodeManager)
        SLOT_NAME_CASE(Matrix)
        SLOT_NAME_CASE(VessaManager)
        SLOT_NAME_CASE(FirmwareManager)
        SLOT_NAME_CASE(BackupManager)
        SLOT_NAME_CASE(AudioInManager)
        SLOT_NAME_CASE(PatternManager)
        SLOT_NAME_CASE(AstronomicClock)
        SLOT_NAME_CASE(DashboardCommand)
        SLOT_NAME_CASE(CommandLine)
        SLOT_NAME_CASE(Dumper)
        SLOT_NAME_CASE(SelectionMatrixMember)
        SLOT_NAME_CASE(SelectionLayer)
        SLOT_NAME_CASE(SelectionPatternPage)
        SLOT_NAME_CASE(SelectionPattern)
    }
    // Reached only by a value without a case above. A slot added to the enumeration but not here
    // would show as "?" in every journal line and match none of the names the tests expect.
    return "?";
}
#undef SLOT_NAME_CASE

// A proxy for one slot that writes down what the hub does with it.
class CJournalProxy : public CSubject
{
public:
    // Keeps references to the hub and the journal, so both must still be usable when the
    // destructor runs, which happens while the hub itself is being taken down.
    CJournalProxy(CProxyPersonality& hub, EProxySlot slot, std::vector<std::string>& journal)
        : m_hub(hub)
        , m_slot(slot)
        , m_journal(journal)
    {
    }

    ~CJournalProxy() override
    {
        // The hub must not list a proxy it is deleting.
        const bool listed = !m_hub.GetSlot(m_slot).IsEmpty();
        // The two prefixes differ from the start: a search for "delete:" does not find
        // "delete-while-listed:". A proxy deleted too early is therefore missing from the expected
        // list instead of passing unnoticed.
        m_journal.push_back(std::string(listed ? "delete-while-listed:" : "delete:") + SlotName(m_slot));
    }

    void HandleMacro(const CMacro& macro)
    {
        // Slot and object type together show a wrong route: type 40 handled by the universe
        // manager's proxy gives "macro:UniverseManager 40".
        m_journal.push_back(std::string("macro:") + SlotName(m_slot) + " " + std::to_string(macro.GetObjectType()));
    }

    void Tick(float seconds)
    {
        // std::to_string writes six decimals, so 0.04f becomes "0.040000". An expected line has to
        // be built with the same call.
        m_journal.push_back(std::string("tick:") + SlotName(m_slot) + " " + std::to_string(seconds));
    }

private:
    CProxyPersonality& m_hub;
    EProxySlot m_slot;
    std::vector<std::string>& m_journal;
};

// A hub with a journal proxy in every slot.
class FullHub
{
public:
    // The factory runs while the hub is being constructed, once for each slot the hub asks for,
    // and writes to the journal through this. The journal therefore has to exist before the hub
    // does.
    explicit FullHub(CEngine* engine = nullptr)
        : hub(std::make_unique<TestHub>(engine, [this](EProxySlot slot, CProxy& owner) {
            // Written before the proxy is made, so these lines give the order in which the hub
            // asks for its slots. The downcast below relies on the owner being a CProxyPersonality
            // or derived from it.
            journal.push_back(std::string("make:") + SlotName(slot));
            return MakeProxySlot(new CJournalProxy(static_cast<CProxyPersonality&>(owner), slot, journal));
        }))
    {
    }

    // Gives the entries that start with the prefix, in journal order and with the prefix cut off:
    // for "macro:", the entry "macro:Options 63" becomes "Options 63". Searching backwards from
    // position 0 compares only the start of an entry, so a prefix found further in does not count.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& entry : journal)
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry.substr(prefix.size()));
        return found;
    }

    // Must stay ahead of the hub. Members are built in the order of declaration and destroyed in
    // reverse, and the proxies write here both when the hub is built and when it is destroyed.
    std::vector<std::string> journal;
    std::unique_ptr<TestHub> hub;
};

// The routing as the desk defines it: object types and the proxy that
// mirrors them.
struct RouteCase
{
    // Both ends belong to the range: 39 to 40 stands for the two types 39 and 40, and a single
    // type has the same number twice.
    int32_t first;
    int32_t last;
    const char* proxy;
};

// The ranges must not overlap, and each number from 0 to 167 that is left out here has to stand in
// kIgnored; the routing test checks both. One proxy may own several ranges, as PersManager does
// with 3 to 4, 6 to 18 and 22 to 33.
const std::vector<RouteCase> kRoutes = {
    {0, 2, "ColourManager"},      {3, 4, "PersManager"},          {5, 5, "FileBrowser"},
    {6, 18, "PersManager"},       {19, 21, "FixtureManager"},     {22, 33, "PersManager"},
    {36, 36, "FileManager"},      {37, 37, "FileBrowser"},        {38, 38, "CommandLine"},
    {39, 40, "UniverseManager"},  {41, 43, "GroupManager"},       {46, 56, "CueManager"},
    {57, 59, "Programmer"},       {60, 62, "PlaybackManager"},    {63, 63, "Options"},
    {64, 66, "PlaybackManager"},  {67, 71, "MidiManager"},        {73, 74, "SelectionFixture"},
    {77, 77, "AstronomicClock"},  {93, 94, "VessaManager"},       {95, 96, "FirmwareManager"},
    {111, 112, "BackupManager"},  {113, 114, "DashboardProgrammer"}, {115, 115, "DashboardDisplay"},
    {116, 116, "DashboardMaster"}, {117, 117, "DashboardGroup"},  {118, 118, "DashboardPalette"},
    {119, 119, "DashboardSelection"}, {120, 120, "DashboardFixture"}, {121, 121, "DashboardFaderBank"},
    {122, 122, "DashboardButtonBank"}, {123, 123, "DashboardFaderBank"}, {124, 124, "DashboardButtonBank"},
    {125, 125, "DashboardTempo"}, {126, 126, "DashboardCommand"}, {128, 133, "ActionManager"},
    {134, 136, "Matrix"},         {137, 140, "PatternManager"},   {141, 144, "PaletteManager"},
    {145, 145, "SelectionPalette"}, {146, 146, "SelectionGroup"}, {147, 148, "CueManager"},
    {149, 149, "SelectionPlayback"}, {150, 150, "SelectionLayer"}, {151, 151, "TimecodeManager"},
    {153, 153, "SelectionCuelist"}, {154, 154, "SelectionCue"},   {155, 155, "SelectionActionlist"},
    {156, 156, "SelectionAction"}, {157, 157, "SelectionActionTask"}, {158, 158, "UdpManager"},
    {159, 159, "OscManager"},     {161, 161, "Dumper"},           {163, 163, "ArtNetManager"},
    {167, 167, "AudioInManager"},
};

// Types that reach no proxy; 72 goes to the hub itself.
const std::vector<int32_t> kIgnored = [] {
    // Besides the gaps in the routes, this holds numbers outside the range 0 to 167: -1 below it,
    // and 168, 185 and 1000 above it. A lambda called on the spot lets the loops fill the list
    // while the result stays const.
    std::vector<int32_t> types = {-1, 34, 35, 44, 45, 72, 75, 76, 127, 152, 160, 162, 164, 165, 166, 168, 185, 1000};
    for (int32_t type = 78; type <= 92; ++type)
        types.push_back(type);
    for (int32_t type = 97; type <= 110; ++type)
        types.push_back(type);
    return types;
}();

// Global because the log sink is a plain function, which has no object to keep its lines in. A
// test that reads it has to clear it first.
std::vector<std::string> g_log;

void RecordLog(const std::string& source, const std::string& text, int level)
{
    // One line for each message, as "source|text|level", so that a single comparison checks all
    // three.
    g_log.push_back(source + "|" + text + "|" + std::to_string(level));
}

} // namespace

// Sends one macro of each type and expects exactly one proxy to write it down. For type 40 the
// route 39 to 40 gives "UniverseManager 40"; a second proxy hearing the same macro would make the
// list longer and fail the comparison.
TEST(ProxyHubRouting, EveryObjectTypeReachesTheProxyThatMirrorsIt)
{
    FullHub full;
    for (const RouteCase& route : kRoutes) {
        for (int32_t type = route.first; type <= route.last; ++type) {
            SCOPED_TRACE(type);
            // Drops the entries of the type before, which would otherwise still be found under the
            // same prefix.
            full.journal.clear();
            full.hub->Receive(BatchOf({MakeMacro(type, ECommand::GetLabel, 0)}));
            EXPECT_EQ(full.With("macro:"), std::vector<std::string>{std::string(route.proxy) + " " + std::to_string(type)});
        }
    }
    for (int32_t type : kIgnored) {
        SCOPED_TRACE(type);
        full.journal.clear();
        full.hub->Receive(BatchOf({MakeMacro(type, ECommand::GetLabel, 0)}));
        EXPECT_TRUE(full.With("macro:").empty());
    }
    // Every number up to the last type in use is either routed or ignored.
    std::set<int32_t> covered(kIgnored.begin(), kIgnored.end());
    // insert reports false for a number that is already there, so this finds overlapping ranges as
    // well as a type that is both routed and ignored.
    for (const RouteCase& route : kRoutes)
        for (int32_t type = route.first; type <= route.last; ++type)
            EXPECT_TRUE(covered.insert(type).second) << type << " listed twice";
    for (int32_t type = 0; type <= 167; ++type)
        EXPECT_TRUE(covered.count(type)) << type;
}

// Of the four forward macros two reach proxies. The engine's macro is handled by the hub, which
// plays the sound, and the device manager's type has no proxy.
TEST(ProxyHubRouting, HandsTheForwardListOnInOrderAndCountsBatches)
{
    FullHub full;
    CMacroBatch batch = BatchOf({MakeMacro(EObjectType::Universe, ECommand::GetLabel, 0),
                                 MakeMacro(EObjectType::Engine, ECommand::ccBeepSuccess),
                                 MakeMacro(EObjectType::DeviceManager, ECommand::GetLabel),
                                 MakeMacro(EObjectType::Options, ECommand::GetLabel)},
                                {MakeMacro(EObjectType::Fixture, ECommand::SetLabel, 0)});
    std::vector<std::string> sounds;
    full.hub->SetSoundPlayer([&sounds](const std::string& name) { sounds.push_back(name); });
    full.journal.clear();
    full.hub->Receive(batch);
    // The undo list of an incoming batch is not looked at.
    EXPECT_EQ(full.With("macro:"), (std::vector<std::string>{"UniverseManager 40", "Options 63"}));
    EXPECT_EQ(sounds, std::vector<std::string>{"success"});
    EXPECT_EQ(full.hub->GetReceivedCount(), 1u);
    // An empty batch counts too: the number is that of Receive calls, not of macros, and so goes
    // from 1 to 2 here.
    full.hub->Receive(CMacroBatch());
    EXPECT_EQ(full.hub->GetReceivedCount(), 2u);
}

TEST(ProxyHubRouting, AccessorsGiveTheProxyOfTheirSlot)
{
    FullHub full;
    TestHub& hub = *full.hub;
    struct Accessor
    {
        // The proxy is held as a plain address so that pointers of many types fit in one table.
        // The objects behind them are journal proxies, so these pointers may be compared but
        // nothing may be called through them.
        const char* slot;
        const void* proxy;
    };
    const std::vector<Accessor> accessors = {
        {"PersManager", hub.GetPersManager()},
        {"ColourManager", hub.GetColourManager()},
        {"GoboManager", hub.GetGoboManager()},
        {"Options", hub.GetOptions()},
        {"FileManager", hub.GetFileManager()},
        {"FileBrowser", hub.GetFileBrowser()},
        {"FixtureManager", hub.GetFixtureManager()},
        {"GroupManager", hub.GetGroupManager()},
        {"CueManager", hub.GetCueManager()},
        {"UniverseManager", hub.GetUniverseManager()},
        {"MidiManager", hub.GetMidiManager()},
        {"UdpManager", hub.GetUdpManager()},
        {"OscManager", hub.GetOscManager()},
        {"ArtNetManager", hub.GetArtNetManager()},
        {"SelectionFixture", hub.GetSelectionFixture()},
        {"Programmer", hub.GetProgrammer()},
        {"DashboardMaster", hub.GetDashboardMaster()},
        {"DashboardTempo", hub.GetDashboardTempo()},
        {"DashboardSelection", hub.GetDashboardSelection()},
        {"DashboardProgrammer", hub.GetDashboardProgrammer()},
        {"DashboardDisplay", hub.GetDashboardDisplay()},
        {"DashboardFixture", hub.GetDashboardFixture()},
        {"DashboardGroup", hub.GetDashboardGroup()},
        {"DashboardPalette", hub.GetDashboardPalette()},
        {"DashboardFaderBank", hub.GetDashboardFaderBank()},
        {"DashboardButtonBank", hub.GetDashboardButtonBank()},
        {"PlaybackManager", hub.GetPlaybackManager()},
        {"ActionManager", hub.GetActionManager()},
        {"PaletteManager", hub.GetPaletteManager()},
        {"SelectionGroup", hub.GetSelectionGroup()},
        {"SelectionGroupMember", hub.GetSelectionGroupMember()},
        {"SelectionCuelist", hub.GetSelectionCuelist()},
        {"SelectionCue", hub.GetSelectionCue()},
        {"SelectionCueTarget", hub.GetSelectionCueTarget()},
        {"SelectionPersManufacturer", hub.GetSelectionPersManufacturer()},
        {"SelectionPersModel", hub.GetSelectionPersModel()},
        {"SelectionPersMode", hub.GetSelectionPersMode()},
        {"SelectionPlayback", hub.GetSelectionPlayback()},
        {"SelectionActionlist", hub.GetSelectionActionlist()},
        {"SelectionAction", hub.GetSelectionAction()},
        {"SelectionActionTask", hub.GetSelectionActionTask()},
        {"SelectionPalette", hub.GetSelectionPalette()},
        {"TimecodeManager", hub.GetTimecodeManager()},
        {"Matrix", hub.GetMatrix()},
        {"VessaManager", hub.GetVessaManager()},
        {"FirmwareManager", hub.GetFirmwareManager()},
        {"BackupManager", hub.GetBackupManager()},
        {"AudioInManager", hub.GetAudioInManager()},
        {"PatternManager", hub.GetPatternManager()},
        {"AstronomicClock", hub.GetAstronomicClock()},
        {"DashboardCommand", hub.GetDashboardCommand()},
        {"CommandLine", hub.GetCommandLine()},
        {"Dumper", hub.GetDumper()},
        {"SelectionMatrixMember", hub.GetSelectionMatrixMember()},
        {"SelectionLayer", hub.GetSelectionLayer()},
        {"SelectionPatternPage", hub.GetSelectionPatternPage()},
        {"SelectionPattern", hub.GetSelectionPattern()},
    };
    // Every slot but the clipboard has an accessor.
    EXPECT_EQ(accessors.size(), kProxySlotCount - 1);
    for (const Accessor& accessor : accessors) {
        SCOPED_TRACE(accessor.slot);
        const void* expected = nullptr;
        // Looks the slot up by its name, so the table need not follow the order of the
        // enumeration. A misspelt name matches no slot and leaves the pointer null, which the
        // assertion below catches before the comparison.
        for (size_t index = 0; index < kProxySlotCount; ++index)
            if (std::string(SlotName(static_cast<EProxySlot>(index))) == accessor.slot)
                expected = hub.GetSlot(static_cast<EProxySlot>(index)).object;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(accessor.proxy, expected);
    }
}

// Slots are asked for in the order of the enumeration, so the expected list is made by counting
// through it. The order of deletion follows the levels of the hub and is written out by hand; a
// new slot needs its place in that list.
TEST(ProxyHubBuilding, BuildsEveryLevelInItsOrderAndDeletesTheMostDerivedLevelFirst)
{
    FullHub full;
    std::vector<std::string> built;
    for (size_t index = 0; index < kProxySlotCount; ++index)
        built.push_back(SlotName(static_cast<EProxySlot>(index)));
    EXPECT_EQ(full.With("make:"), built);

    // Without this the "make:" entries would still be counted when the size of the journal is
    // compared below.
    full.journal.clear();
    full.hub.reset();
    const std::vector<std::string> deleted = {
        // the last level
        "SelectionLayer", "SelectionMatrixMember", "SelectionPatternPage", "SelectionPattern", "AstronomicClock",
        "VessaManager", "FirmwareManager", "BackupManager", "PatternManager", "Matrix", "AudioInManager",
        "DashboardCommand", "CommandLine", "Dumper",
        // the middle level
        "SelectionCuelist", "SelectionCue", "SelectionCueTarget", "SelectionPalette", "SelectionGroup",
        "SelectionGroupMember", "SelectionFixture", "SelectionPersMode", "SelectionPersModel",
        "SelectionPersManufacturer", "SelectionPlayback", "SelectionActionlist", "SelectionAction",
        "SelectionActionTask", "PlaybackManager", "ActionManager", "DashboardProgrammer", "DashboardDisplay",
        "DashboardMaster", "DashboardTempo", "DashboardSelection", "DashboardFixture", "DashboardGroup",
        "DashboardPalette", "DashboardFaderBank", "DashboardButtonBank", "Programmer", "CueManager",
        "PaletteManager", "GroupManager", "FixtureManager", "MidiManager", "UdpManager", "OscManager",
        "ArtNetManager", "UniverseManager", "Clipboard", "FileManager", "FileBrowser", "TimecodeManager",
        // the libraries and the options
        "Options", "PersManager", "ColourManager", "GoboManager",
    };
    // "delete:" only: no proxy was still listed by the hub when it went.
    EXPECT_EQ(full.journal.size(), deleted.size());
    // Together with the size this leaves no room for other entries: as many lines as expected, all
    // of them starting with "delete:", in exactly this order.
    EXPECT_EQ(full.With("delete:"), deleted);
}

TEST(ProxyHubBuilding, OnlyTheBuiltProxiesFillTheirSlotsAndTheRestAreSkipped)
{
    // The program's own hub: the proxies of the subsystems that are part of
    // the program so far, every other slot empty.
    CProxyStagorin hub(nullptr);
    // The slots the program's factory is expected to fill. Adding a proxy to the program or taking
    // one out means changing this set too.
    const std::set<EProxySlot> built = {EProxySlot::Options, EProxySlot::FileManager, EProxySlot::FileBrowser,
                                        EProxySlot::MidiManager,
                                        EProxySlot::ColourManager, EProxySlot::GoboManager,
                                        EProxySlot::PersManager, EProxySlot::SelectionPersManufacturer,
                                        EProxySlot::SelectionPersModel, EProxySlot::SelectionCuelist,
                                        EProxySlot::SelectionPlayback, EProxySlot::UniverseManager,
                                        EProxySlot::FixtureManager, EProxySlot::GroupManager,
                                        EProxySlot::SelectionGroup, EProxySlot::SelectionGroupMember,
                                        EProxySlot::SelectionCueTarget, EProxySlot::SelectionPersMode,
                                        EProxySlot::CommandLine, EProxySlot::SelectionFixture,
                                        EProxySlot::Programmer, EProxySlot::DashboardMaster,
                                        EProxySlot::DashboardTempo, EProxySlot::DashboardSelection,
                                        EProxySlot::DashboardProgrammer, EProxySlot::DashboardDisplay,
                                        EProxySlot::DashboardCommand, EProxySlot::DashboardFixture,
                                        EProxySlot::DashboardGroup, EProxySlot::DashboardPalette,
                                        EProxySlot::DashboardFaderBank, EProxySlot::DashboardButtonBank,
                                        EProxySlot::UdpManager,
                                        EProxySlot::OscManager, EProxySlot::ArtNetManager,
                                        EProxySlot::TimecodeManager, EProxySlot::AstronomicClock,
                                        EProxySlot::AudioInManager,
                                        EProxySlot::ActionManager, EProxySlot::SelectionActionlist,
                                        EProxySlot::SelectionAction, EProxySlot::SelectionActionTask,
                                        EProxySlot::Matrix, EProxySlot::PatternManager,
                                        EProxySlot::SelectionMatrixMember, EProxySlot::SelectionLayer,
                                        EProxySlot::SelectionPatternPage, EProxySlot::SelectionPattern,
                                        EProxySlot::PaletteManager, EProxySlot::SelectionPalette,
                                        EProxySlot::PlaybackManager, EProxySlot::SelectionCue,
                                        EProxySlot::CueManager, EProxySlot::Dumper, EProxySlot::Clipboard,
                                        EProxySlot::VessaManager, EProxySlot::FirmwareManager,
                                        EProxySlot::BackupManager};
    for (size_t index = 0; index < kProxySlotCount; ++index) {
        const auto slot = static_cast<EProxySlot>(index);
        // Works in both directions: a slot in the set must be filled, and one outside it must be
        // empty. The index is printed on failure, since it identifies the slot.
        EXPECT_EQ(hub.GetSlot(slot).IsEmpty(), built.count(slot) == 0) << index;
    }
    EXPECT_NE(hub.GetOptions(), nullptr);
    EXPECT_NE(hub.GetFileManager(), nullptr);
    EXPECT_NE(hub.GetFileBrowser(), nullptr);
    EXPECT_NE(hub.GetColourManager(), nullptr);
    EXPECT_NE(hub.GetGoboManager(), nullptr);
    EXPECT_NE(hub.GetUniverseManager(), nullptr);
    EXPECT_NE(hub.GetPersManager(), nullptr);
    EXPECT_NE(hub.GetSelectionPersManufacturer(), nullptr);
    EXPECT_NE(hub.GetSelectionPersModel(), nullptr);
    CMacroBatch batch;
    // Runs from below the first type to beyond the last routed one, so routed, ignored and unknown
    // numbers meet the real proxies with no engine behind them. The 172 macros travel in one batch
    // and count as one.
    for (int32_t type = -1; type <= 170; ++type)
        batch.Add(MakeMacro(type, ECommand::GetLabel, 0));
    hub.Receive(batch);
    hub.Tick(0.04f);
    EXPECT_EQ(hub.GetReceivedCount(), 1u);
}

TEST(ProxyHubBuilding, TheTickReachesOnlyThePersonalityLibrary)
{
    FullHub full;
    full.journal.clear();
    full.hub->Tick(0.04f);
    // Compares the whole journal and not just the "tick:" lines, so a tick passed to a second
    // proxy, or anything else the tick set off, would fail here.
    EXPECT_EQ(full.journal, std::vector<std::string>{"tick:PersManager " + std::to_string(0.04f)});
}

// The number in the message is that of batches although its text says macros: two batches of five
// macros each are logged as 2, not 10.
TEST(ProxyHubBuilding, LogsTheNumberOfBatchesReceivedWhenDestroyed)
{
    g_log.clear();
    SetLogSink(&RecordLog);
    {
        // The inner block ends the hub's life while the sink is still set, because the line is
        // written only on destruction.
        FullHub full;
        for (int batch = 0; batch < 2; ++batch) {
            CMacroBatch five;
            for (int macro = 0; macro < 5; ++macro)
                five.Add(MakeMacro(EObjectType::Universe, ECommand::GetLabel, macro));
            full.hub->Receive(five);
        }
    }
    // Taken out before the comparison, so that nothing logged later ends up in the list.
    SetLogSink(nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"Proxy|Proxy received 2 macros|1"});
}

struct EngineMacroCase
{
    int32_t command;
    // The sounds expected, in order; an empty list means that the command must play nothing.
    std::vector<std::string> sounds;
};

TEST(ProxyHubEngineMacros, BeepsPlayTheirSounds)
{
    const std::vector<EngineMacroCase> cases = {
        {ECommand::ccBeepSuccess, {"success"}},   {ECommand::ccBeepFailure, {"failure"}},
        {ECommand::ccBeepPositive, {"positive"}}, {ECommand::ccBeepNegative, {"negative"}},
        {ECommand::Call, {}},                     {ECommand::GetLabel, {}},
        {263, {}},
    };
    for (const EngineMacroCase& test : cases) {
        SCOPED_TRACE(test.command);
        // A new hub for each case, so neither the player nor anything received carries over to the
        // next command.
        CProxyStagorin hub(nullptr);
        std::vector<std::string> sounds;
        hub.SetSoundPlayer([&sounds](const std::string& name) { sounds.push_back(name); });
        hub.Receive(BatchOf({MakeMacro(EObjectType::Engine, test.command)}));
        EXPECT_EQ(sounds, test.sounds);
    }
}

// The player is optional: with none set, the beep is received and counted like any other batch and
// nothing is called.
TEST(ProxyHubEngineMacros, WithoutASoundPlayerBeepsAreSilent)
{
    CProxyStagorin hub(nullptr);
    hub.Receive(BatchOf({MakeMacro(EObjectType::Engine, ECommand::ccBeepSuccess)}));
    EXPECT_EQ(hub.GetReceivedCount(), 1u);
}

TEST(ProxyHubEngineMacros, TheEngineClearEmptiesBothHistories)
{
    RecordingEngine engine;
    // No factory is given, because the histories belong to the hub itself and need no proxies.
    TestHub hub(&engine.engine, nullptr);
    engine.engine.SetProxy(&hub);
    CountingObserver observer;
    observer.Observe(&hub);

    // Two steps, each with its way back: "A" is undone by "a" and "B" by "b". Undoing the second
    // leaves one step in each history, so the clear has something to empty on both sides.
    hub.Send(BatchOf({MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "A")},
                     {MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "a")}));
    hub.Send(BatchOf({MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "B")},
                     {MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "b")}));
    hub.Undo();
    ASSERT_TRUE(hub.CanUndo());
    ASSERT_TRUE(hub.CanRedo());
    // Forgets what the sends and the undo made the hub announce, so only the effect of the clear
    // is left to compare.
    observer.heard.clear();

    // What the file manager does when it starts a new show, and the beeps.
    engine.engine.SendClearHistory();
    engine.engine.BeepNegative();
    std::vector<std::string> sounds;
    // Setting the player after the beep was sent is early enough, since the sound is played only
    // when the batch is delivered to the hub below.
    hub.SetSoundPlayer([&sounds](const std::string& name) { sounds.push_back(name); });
    engine.engine.DeliverToProxy();

    EXPECT_FALSE(hub.CanUndo());
    EXPECT_FALSE(hub.CanRedo());
    // One notification covers both histories; clearing them one after the other with a
    // notification each would put two entries here.
    EXPECT_EQ(observer.heard, std::vector<uint32_t>{NOTIFY_UNKNOWN});
    EXPECT_EQ(sounds, std::vector<std::string>{"negative"});
    // The clear and the beep arrive as two batches of their own. What the hub sent to the engine
    // is not counted.
    EXPECT_EQ(hub.GetReceivedCount(), 2u);
    // The hub is declared after the engine and so destroyed before it; the engine must let go of
    // its pointer first.
    engine.engine.SetProxy(nullptr);
}
