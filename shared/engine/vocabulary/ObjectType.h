#pragma once
#include <cstdint>

// The object-type numbers of the macro vocabulary. A macro names the object it
// is about by one of these and an address path of indexes; the engine hands an
// incoming macro to the part that owns its type and the proxy hub hands an
// outgoing one to the proxy of the same type. Numbers are stored and exchanged,
// so an existing number never changes.
//
// Inside a class that has a member of the same name (a `Clear`, a `Notify`
// ...), qualify the enumerator: EObjectType::Engine.
enum EObjectType : int32_t
{
    // Colour libraries.
    ColourManager = 0,
    ColourLibrary = 1,
    Colour = 2,

    // Personality library: manufacturers, then models and modes with their
    // wheels, slots, sub-fixtures, change log, ranges and slot colours.
    PersManager = 3,
    PersManufacturer = 4,
    FileBrowser = 5, // the show-file browser sits among them
    PersModel = 6,
    PersMode = 7,
    PersModelWheel = 8,
    PersModelSlot = 9,
    PersModeWheel = 10,
    PersModeSlot = 11,
    PersModelSub = 12,
    PersModelSubWheel = 13,
    PersModelSubSlot = 14,
    PersChange = 15,
    PersModeSub = 16,
    PersModeSubWheel = 17,
    PersModeSubSlot = 18,
    FixtureManager = 19,
    Fixture = 20,
    FixtureSub = 21,
    PersModelRange = 22,
    PersModeRange = 23,
    PersModelSubRange = 24,
    PersModeSubRange = 25,
    PersModelSlotRange = 26,
    PersModeSlotRange = 27,
    PersModelSubSlotRange = 28,
    PersModeSubSlotRange = 29,
    PersModelSlotColour = 30,
    PersModeSlotColour = 31,
    PersModelSubSlotColour = 32,
    PersModeSubSlotColour = 33,

    // Start-up items: named, but the engine does not dispatch them.
    BootManager = 34,
    BootItem = 35,

    // Show files, the command line, universes and groups.
    FileManager = 36,
    File = 37,
    CommandLine = 38,
    UniverseManager = 39,
    Universe = 40,
    GroupManager = 41,
    Group = 42,
    GroupMember = 43,
    DeviceManager = 44, // named; no part carries it
    Device = 45,        // named; no part carries it

    // Cues: 47 to 51 belong to the cuelists of playbacks, 52 to 56 to the
    // global cuelists.
    CueManager = 46,
    CueList = 47,
    Cue = 48,
    CueTarget = 49,
    CueStream = 50,
    CueChange = 51,
    CueListGlobal = 52,
    CueGlobal = 53,
    CueTargetGlobal = 54,
    CueStreamGlobal = 55,
    CueChangeGlobal = 56,

    // The programmer and the playbacks; 63 is the options part.
    Programmer = 57,
    ProgrammerStream = 58,
    ProgrammerChange = 59,
    PlaybackManager = 60,
    PlaybackBankFader = 61,
    PlaybackBankButton = 62,
    Options = 63,
    PlaybackFader = 64,
    PlaybackButton = 65,
    PlaybackGlobal = 66,

    // MIDI, the engine itself and the fixture selection.
    MidiManager = 67,
    MidiDevice = 68, // a MIDI device of the MIDI manager
    MidiInput = 69,
    MidiOutput = 70,
    MidiMap = 71,
    Engine = 72,
    SelectionFixture = 73,
    SelectionFixtureItem = 74,

    // Named but carried by no engine part or proxy (77 aside): both
    // dispatchers drop macros of these types.
    SyncClient = 75,
    SyncChange = 76,
    AstronomicClock = 77,
    StackListManager = 78,
    StackList = 79,
    Stack = 80,
    StackItem = 81,
    ClientManager = 82,
    Client = 83,
    ScanManager = 84,
    Scan = 85,
    Communicator = 86,
    SlaveManager = 87,
    Slave = 88,
    Master = 89,
    PodManager = 90,
    Pod = 91,
    UploadManager = 92,

    // Hardware controllers and their firmware.
    VessaManager = 93,
    Vessa = 94,
    FirmwareManager = 95,
    Firmware = 96,
    PersonManager = 97, // named; no part carries it
    Person = 98,        // named; no part carries it

    // Controller backups.
    BackupManager = 111,
    Backup = 112,

    // Dashboards of the remote panels.
    DashboardProgrammer = 113,
    DashboardProgWheel = 114,
    DashboardDisplay = 115,
    DashboardMaster = 116,
    DashboardGroup = 117,
    DashboardPalette = 118,
    DashboardSelection = 119,
    DashboardFixture = 120,
    DashboardBankFader = 121,
    DashboardBankButton = 122,
    DashboardPlaybackFader = 123,
    DashboardPlaybackButton = 124,
    DashboardTempo = 125,
    DashboardCommand = 126,
    DashboardPlaybackButtonGrid = 127,

    // Show control.
    ActionManager = 128,
    Actionlist = 129,
    Action = 130,
    ActionTask = 131,

    // Matrices and pixel patterns.
    Matrix = 134,
    MatrixMember = 135,
    MatrixLayer = 136,
    PatternManager = 137,
    PatternPage = 138,
    Pattern = 139,
    PatternParameter = 140,

    // Palettes, the selections and the actions of cues.
    PaletteManager = 141,
    Palette = 142,
    PaletteStream = 143,
    PaletteChange = 144,
    SelectionPalette = 145,
    SelectionGroup = 146,
    CueAction = 147, // the one action a cue owns; the cue manager handles it
    CueActionTask = 148,
    SelectionPlayback = 149,
    SelectionLayer = 150,
    TimecodeManager = 151,
    Timecode = 152, // named; no part carries it
    SelectionCuelist = 153,
    SelectionCue = 154,
    SelectionActionlist = 155,
    SelectionAction = 156,
    SelectionActionTask = 157,

    // Network, recorder and audio managers.
    UdpManager = 158,
    OscManager = 159,
    TouchManager = 160, // an engine part that receives no macros
    Dumper = 161,       // the DMX recorder
    DashboardPlaybackFaderGrid = 162,
    ArtNetManager = 163,
    sAcnManager = 164,
    KiNetManager = 165,
    CITPManager = 166,
    AudioInManager = 167,

    // The object type of a default macro; it addresses nobody.
    ObjectTypeUnset = 185,
};

// The name of an object type as written above, or an empty text for a number
// that has none.
const char* ObjectTypeName(int32_t objectType);

// The object type whose name equals the text, ignoring letter case, or -1 when
// no object type has that name (also for a null text).
int32_t ObjectTypeOfName(const char* name);

// The named object types in ascending order: ObjectTypeAt(0) to
// ObjectTypeAt(ObjectTypeCount() - 1); -1 for a position outside.
int32_t ObjectTypeCount();
int32_t ObjectTypeAt(int32_t position);
