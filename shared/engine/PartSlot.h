#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

class CActionTrigger;
class CArgument;
class CEnginePart;
class CMacro;
class CTimecode;

// The top-level parts the engine owns, in the order it builds them. Every
// other order (initialisation, tick, clear, deletion) is a list of these.
enum class EPartSlot : uint8_t
{
    DashboardMaster,
    DashboardTempo,
    DashboardSelection,
    DashboardFixture,            // the fixture grid
    DashboardGroup,              // the group grid
    DashboardPalette,            // the palette grid
    DashboardProgrammer,
    DashboardDisplay,
    DashboardFaderBank,          // bank 0
    DashboardButtonBank,         // bank 1
    DashboardCommand,
    DashboardPlaybackButtonGrid,
    DashboardPlaybackFaderGrid,
    ColourManager,
    GoboManager,
    PersManager,
    VessaManager,
    FirmwareLibrary,
    BackupManager,
    UniverseManager,
    Options,
    FixtureManager,
    GroupManager,
    SelectionFixture,
    SelectionGroup,
    SelectionPalette,
    SelectionPlayback,
    SelectionCuelist,
    SelectionCue,
    SelectionActionlist,
    SelectionAction,
    SelectionActionTask,
    SelectionLayer,
    Programmer,
    CueManager,
    PlaybackManager,
    FileBrowser,
    FileManager,
    TempoClock,
    Matrix,
    MidiManager,
    ActionManager,
    PatternManager,
    PaletteManager,
    TimecodeManager,
    ArtNetManager,
    sAcnManager,
    CITPManager,
    KiNetManager,
    UdpManager,
    OscManager,
    TouchManager,
    AstronomicClock,
    CommandLine,
    OscMapping,
    Dumper,                      // the DMX recorder
    AudioInManager,
};

constexpr size_t kPartSlotCount = static_cast<size_t>(EPartSlot::AudioInManager) + 1;

// What the engine asks a part to do besides handling macros and following
// its life cycle. The engine decides when, of which parts and in which
// order; the part's slot turns the event into its own operation. The
// subject and the number are as each event says; otherwise null and 0.
enum class EEngineEvent : uint8_t
{
    // Thread start: load the library from its folders (colour, gobo and
    // personality libraries, in that order).
    LoadLibrary,
    // Thread start: give the application the language the options name.
    SelectLanguage,
    // Thread start: open the show file the options name, quietly.
    OpenLastShow,
    // Every half second: raise the "DateAndTime" and then the
    // "WeekdayAndTime" trigger of the process clock's current value.
    RaiseClockTriggers,
    // Save the show file.
    SaveShow,
    // Save the options when they were modified.
    SaveOptionsIfModified,
    // Thread exit: raise the "Shutdown" trigger.
    RaiseShutdownTrigger,
    // Thread exit: delete every fixture.
    ClearFixtures,

    // Refresh what refers to the subject fixture or sub-fixture; with no
    // subject, refresh everything that refers to any fixture.
    RefreshFixture,
    // The fixture selection empties itself.
    ClearSelection,
    // The fixture selection recomputes the fixtures selected through groups.
    RefreshGroups,
    // Every member of the subject group refreshes the units of its fixture
    // of the kind given as the number.
    RefreshMemberUnits,
    // Every playback looks its cuelist up again.
    RelinkCuelists,
    // The playbacks that run the subject cuelist look it up again.
    RelinkCuelist,
    // The playbacks that run the subject cuelist are told the notification
    // given as the number.
    CuelistChanged,
    // The values of the palette whose number is given changed: the cues
    // that take values from it show them again.
    PaletteChanged,

    // Drop every reference to the subject fixture or sub-fixture.
    ForgetFixture,
    // Drop every reference to the subject cuelist.
    ForgetCuelist,
    // Drop every reference to the subject cue.
    ForgetCue,
    // Drop every reference to the subject matrix layer.
    ForgetLayer,
    // Drop every reference into the subject object of the personality
    // library and everything below it.
    ForgetPersonality,

    // Load the subject cue into the programmer.
    CallCue,
    // A grid dashboard becomes the active one (number 1) or not (number 0).
    SetGridActive,

    // The dashboard banks (fader bank, button bank) and the playback banks
    // they show.
    // Refresh the dashboard playback at the subject playback's position from
    // that playback; sent only to the dashboard bank that shows its bank.
    RefreshPlayback,
    // Select the shown bank index again (the last bank for a negative index,
    // bank 0 past the end), take its label and refresh its playbacks.
    ReselectBank,
    // The subject bank, shown by this dashboard bank, changed its label.
    BankLabelChanged,
    // The subject bank is about to go: when it is the shown one, select
    // another.
    ForgetBank,
};

// A value the engine reads from a part.
enum class EEngineQuery : uint8_t
{
    ScreenSize,       // the options' screen-size number
    AutoSave,         // 1 when the show is to be saved automatically, else 0
    RecordingPeriod,  // seconds per recorded frame while recording, else 0
    BeatBreak,        // 1 while the beat clock is in break, else 0
    BeatPeriod,       // the beat clock's beat period in seconds
    ShownBank,        // the index of the playback bank a dashboard bank shows, 0 when none
};

// One top-level part as the engine holds it: the object and the calls the
// engine makes on it. Every call may be left empty; the engine then skips
// it, as it skips a slot whose object is null.
struct CPartSlot
{
    // The part as its own class, for the engine's typed accessors.
    void* object = nullptr;
    // Its engine-part side, when it has one; dispatch hands it the macros
    // of its object types unless receive is given.
    CEnginePart* part = nullptr;

    std::function<void(const CMacro&)> receive;
    std::function<void()> init;
    std::function<void(double seconds)> tick;
    std::function<void()> shutdown;
    // Deletes the object.
    std::function<void()> destroy;

    // The child that a macro of one of the part's object types addresses
    // through its indexes, or null.
    std::function<CEnginePart*(const CMacro&)> find;
    std::function<void(EEngineEvent event, CEnginePart* subject, uint32_t number)> react;
    std::function<double(EEngineQuery query)> ask;

    // The action manager's single entry for show-control events: the source
    // kind, the event trigger, the event value handed to the tasks and the
    // nesting depth (0 from inputs).
    std::function<void(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value, int32_t depth)>
        trigger;
    // The timecode manager: time code received from one of its sources; the
    // source's rate type is first set from the time code's.
    std::function<void(int32_t source, const CTimecode& timecode)> timecode;

    bool IsEmpty() const { return object == nullptr && part == nullptr; }
};
