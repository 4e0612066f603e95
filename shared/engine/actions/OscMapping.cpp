/*
 * Builds a fixed set of action lists that tie OSC addresses to dashboard functions, and carries
 * events through them in both directions. Incoming lists hold actions triggered by an address,
 * whose task operates a dashboard; outgoing lists hold actions triggered by a dashboard event,
 * whose tasks send OSC messages. Init builds the lists once, and Dispatch then hands an event to
 * those of its source kind, with a shortcut through an address index for incoming text. The index
 * points into the lists, so it is built after them and emptied before they are destroyed.
 */
#include "engine/actions/OscMapping.h"

#include "engine/Engine.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "engine/options/Options.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <cctype>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Element type of the mapping's actions.
constexpr std::int32_t kElementUnknown = 16;
// Only the page rows use kSet, because they carry their choice in argument 1. The other rows,
// incoming and outgoing, use kControl.
constexpr std::int32_t kSet = 0;
constexpr std::int32_t kControl = 2;
// Means that a row has no identifier, argument or index. The parameters that take it are 64 bits
// wide, so -1 stays distinct from every 32-bit unsigned value and 0 remains usable for the first
// entry.
constexpr std::int64_t kNone = -1;

// Task kinds.
constexpr std::int32_t kOscTask = 3;
constexpr std::int32_t kPlaybackFader = 21;
constexpr std::int32_t kPlaybackButton = 23;
constexpr std::int32_t kBankFader = 26;
constexpr std::int32_t kBankButton = 27;
constexpr std::int32_t kMaster = 28;
constexpr std::int32_t kTempo = 29;
constexpr std::int32_t kSelection = 30;
constexpr std::int32_t kProgrammer = 31;
constexpr std::int32_t kCommand = 32;
constexpr std::int32_t kGroupGrid = 34;
constexpr std::int32_t kFixtureGrid = 35;
constexpr std::int32_t kPaletteGrid = 36;

// Features of the dashboard tasks.
constexpr std::int32_t kLevelPrimair = 10;
constexpr std::int32_t kLevelSecundair = 11;
constexpr std::int32_t kLevelTertiair = 12;
constexpr std::int32_t kLevelQuadruple = 13;
constexpr std::int32_t kButtonPrimair = 15;
constexpr std::int32_t kButtonSecundair = 16;
constexpr std::int32_t kButtonTertiair = 17;
constexpr std::int32_t kButtonQuadruple = 18;
constexpr std::int32_t kPage = 19;
constexpr std::int32_t kPageUp = 20;
constexpr std::int32_t kPageDown = 21;
constexpr std::int32_t kWheel = 36;
// Start of a consecutive run: the digits 0 to 9 take 73 to 82, and the nine named keys follow from
// 83 to 91.
constexpr std::int32_t kKeyZero = 73;

// Features of the OSC task.
constexpr std::int32_t kSendString = 65;
constexpr std::int32_t kSendFloat = 66;
constexpr std::int32_t kSendBool = 68;

// Source kinds of the outgoing lists.
constexpr std::int32_t kSourceMaster = 11;
constexpr std::int32_t kSourceTempo = 12;
constexpr std::int32_t kSourceSelection = 13;
constexpr std::int32_t kSourceProgrammer = 14;
constexpr std::int32_t kSourceCommandLine = 15;
constexpr std::int32_t kSourceBankFader = 16;
constexpr std::int32_t kSourceBankButton = 17;
constexpr std::int32_t kSourcePlaybackFader = 18;
constexpr std::int32_t kSourcePlaybackButton = 20;
constexpr std::int32_t kSourceGroup = 23;
constexpr std::int32_t kSourceFixture = 24;
constexpr std::int32_t kSourcePalette = 25;

// Dashboard event types.
constexpr std::int32_t kEventPage = 12;
constexpr std::int32_t kEventPageDown = 21;
constexpr std::int32_t kEventPageUp = 22;
constexpr std::int32_t kEventButtonPrimair = 23;
constexpr std::int32_t kEventButtonSecundair = 24;
constexpr std::int32_t kEventButtonTertiair = 25;
constexpr std::int32_t kEventButtonQuadruple = 26;
constexpr std::int32_t kEventLevelPrimair = 27;
constexpr std::int32_t kEventLevelSecundair = 28;
constexpr std::int32_t kEventLevelTertiair = 29;
constexpr std::int32_t kEventBpm = 36;
constexpr std::int32_t kEventTap = 77;
constexpr std::int32_t kEventBreak = 78;
constexpr std::int32_t kEventBreakOn = 79;
// First of eight consecutive types, one for each page: page 0 has 69 and page 7 has 76, just below
// kEventTap.
constexpr std::int32_t kEventFirstPageOn = 69;
constexpr std::int32_t kEventCommandLine = 99;
constexpr std::int32_t kEventWheelActive = 100;
constexpr std::int32_t kEventWheelLabel = 101;
constexpr std::int32_t kEventWheelValue = 102;

// The incoming and outgoing builders share these counts, so a changed count alters both directions
// together. The page words in BuildOutgoing are indexed up to kPages and must grow with it.
constexpr int kEntries = 8;
constexpr int kPages = 8;
constexpr int kWheels = 14;
constexpr int kCells = 72;
constexpr int kDigits = 10;

struct Row
{
    const char* address;
    std::int32_t feature;
};

// One kind of feedback: the dashboard event type that triggers it, the address it goes to, and the
// feature of the OSC task that sends it.
struct OutRow
{
    std::int32_t type;
    const char* address;
    std::int32_t feature;
};

// Appends the number without separator or padding, so "/programmer/wheel" and 3 give
// "/programmer/wheel3". Callers add 1 to indexes that count from 0; the digit keys alone pass 0.
std::string Numbered(const char* address, int n)
{
    return std::string(address) + std::to_string(n);
}

std::string Lowered(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char before each call.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

COscMapping::COscMapping(CEngine* engine) : m_engine(engine) {}

COscMapping::~COscMapping()
{
    Clear();
}

bool COscMapping::IsOn() const
{
    // A mapping without options counts as on. The option is asked at each call, so switching it
    // takes effect on the next event while the lists stay as they are.
    return !m_options || m_options->GetOscMapping();
}

void COscMapping::Init()
{
    // A second call changes nothing, since building again would bind each address twice. After
    // Clear the lists are empty and the next call builds them anew.
    if (!m_lists.empty())
        return;
    if (m_engine) {
        m_options = m_engine->GetOptionsPart();
        if (CActionManager* manager = m_engine->GetActionManager())
            m_links = &manager->GetLinks();
    }
    // The links had to be fetched before this point, because NewList passes them to the
    // constructor of each list. The index comes last, as it is filled by walking the finished
    // lists.
    BuildIncoming();
    BuildOutgoing();
    BuildIndex();
}

CActionlist* COscMapping::NewList(std::int32_t sourceKind, const char* label)
{
    // The list gets neither parent nor manager; m_lists alone owns it. The pointer handed back
    // stays valid while m_lists grows, because growth moves the unique_ptr and not the list
    // itself.
    m_lists.push_back(std::make_unique<CActionlist>(sourceKind, nullptr, nullptr, m_links));
    CActionlist* list = m_lists.back().get();
    list->SetLabel(label);
    return list;
}

// Binds one address to one task. Returns null when there is no list or no action could be added;
// when only the task is refused, the action is returned with its trigger but without a task.
CAction* COscMapping::AddIncoming(CActionlist* list, const std::string& address, std::int32_t kind,
                                  std::int32_t feature, std::int32_t function, std::int64_t identifier,
                                  std::int64_t argument1)
{
    CAction* action = list ? list->AddAction(kElementUnknown, -1, true) : nullptr;
    if (!action)
        return nullptr;
    // Dispatch relies on this type and flank when it looks an event up by address instead of
    // walking the lists. A row with another kind of trigger would need that shortcut changed as
    // well.
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
    trigger.SetValue(CArgument::CArgumentOfString(address));
    action->SetTrigger(trigger, true);
    CActionTask* task = action->AddTask(kind, -1, true);
    if (!task)
        return action;
    // Zero passes the test, since it is a real identifier: the first fader arrives here as n - 1 =
    // 0. Only a negative number leaves the task's identifier untouched.
    if (identifier >= 0)
        task->SetIdentifier(CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(identifier)));
    task->SetFeature(feature);
    task->SetFunction(function);
    // Setting the feature or the function resets the arguments.
    if (argument1 >= 0)
        task->SetArgument1(CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(argument1)));
    return action;
}

// Shorthand for a row that follows the message's value and needs neither identifier nor argument.
// The command line keys use it, as their feature alone tells them apart.
CAction* COscMapping::AddAddressAction(CActionlist* list, const std::string& address, std::int32_t kind,
                                       std::int32_t feature)
{
    return AddIncoming(list, address, kind, feature, kControl, kNone, kNone);
}

void COscMapping::BuildIncoming()
{
    static constexpr Row kFaderRows[] = {
        {"/playback-fader/button-primair", kButtonPrimair},   {"/playback-fader/button-secundair", kButtonSecundair},
        {"/playback-fader/button-tertiair", kButtonTertiair}, {"/playback-fader/level-primair", kLevelPrimair},
        {"/playback-fader/level-secundair", kLevelSecundair}, {"/playback-fader/level-tertiair", kLevelTertiair},
        {"/playback-fader/level-quadruple", kLevelQuadruple},
    };
    CActionlist* list = NewList(kOscSource, "incoming");
    // Addresses count from 1 and identifiers from 0: "/playback-fader/level-primair3" becomes
    // feature kLevelPrimair with identifier 2. Eight entries of seven rows make 56 actions.
    for (int n = 1; n <= kEntries; ++n)
        for (const Row& row : kFaderRows)
            AddIncoming(list, Numbered(row.address, n), kPlaybackFader, row.feature, kControl, n - 1, kNone);

    // Playback buttons have no primary button or level.
    static constexpr Row kButtonRows[] = {
        {"/playback-button/button-secundair", kButtonSecundair},
        {"/playback-button/button-tertiair", kButtonTertiair},
        {"/playback-button/level-secundair", kLevelSecundair},
        {"/playback-button/level-tertiair", kLevelTertiair},
    };
    list = NewList(kOscSource, "incoming playback button");
    for (int n = 1; n <= kEntries; ++n)
        for (const Row& row : kButtonRows)
            AddIncoming(list, Numbered(row.address, n), kPlaybackButton, row.feature, kControl, n - 1, kNone);

    list = NewList(kOscSource, "incoming");
    // The bank rows pass no identifier. Their addresses share the prefix of the numbered rows but
    // match only as whole strings, so they cannot be mistaken for one of them.
    AddIncoming(list, "/playback-fader/bank-down", kBankFader, kPageDown, kControl, kNone, kNone);
    AddIncoming(list, "/playback-fader/bank-up", kBankFader, kPageUp, kControl, kNone, kNone);

    list = NewList(kOscSource, "incoming bank button");
    AddIncoming(list, "/playback-button/bank-down", kBankButton, kPageDown, kControl, kNone, kNone);
    AddIncoming(list, "/playback-button/bank-up", kBankButton, kPageUp, kControl, kNone, kNone);

    // What a button feature stands for depends on the task kind: kButtonPrimair is "previous" for
    // kSelection, "tap" for kTempo and "blackout" for kMaster.
    static constexpr Row kSelectionRows[] = {
        {"/playback-fader/previous", kButtonPrimair},
        {"/playback-fader/next", kButtonSecundair},
        {"/playback-fader/all", kButtonTertiair},
        {"/playback-fader/none", kButtonQuadruple},
    };
    list = NewList(kOscSource, "incoming");
    for (const Row& row : kSelectionRows)
        AddIncoming(list, row.address, kSelection, row.feature, kControl, kNone, kNone);

    list = NewList(kOscSource, "incoming tempo");
    AddIncoming(list, "/playback-fader/tap", kTempo, kButtonPrimair, kControl, kNone, kNone);
    AddIncoming(list, "/playback-fader/break", kTempo, kButtonSecundair, kControl, kNone, kNone);

    list = NewList(kOscSource, "incoming master");
    AddIncoming(list, "/dashboard/master/intensity", kMaster, kLevelPrimair, kControl, kNone, kNone);
    AddIncoming(list, "/dashboard/master/blackout", kMaster, kButtonPrimair, kControl, kNone, kNone);

    // Release and record are listed under two prefixes with the same feature, so either address
    // operates the same function of the programmer.
    static constexpr Row kProgrammerRows[] = {
        {"/playback-fader/release", 24}, {"/playback-fader/record", 33}, {"/programmer/release", 24},
        {"/programmer/record", 33},      {"/programmer/highlight", 42},  {"/programmer/dump", 39},
        {"/programmer/rename", 40},      {"/programmer/load", 34},       {"/programmer/shift", 43},
        {"/programmer/blind", 44},       {"/programmer/knockout", 35},   {"/programmer/clear", 2},
    };
    list = NewList(kOscSource, "incoming programmer");
    for (const Row& row : kProgrammerRows)
        AddIncoming(list, row.address, kProgrammer, row.feature, kControl, kNone, kNone);
    // The page rows select their own page whatever the message carries.
    for (int page = 0; page < kPages; ++page)
        AddIncoming(list, "/programmer/" + Lowered(AttributeGroupName(page)), kProgrammer, kPage, kSet, kNone, page);
    // The wheel is chosen by argument 1 and not by the identifier, again counted from 0:
    // "/programmer/wheel14" passes 13.
    for (int n = 1; n <= kWheels; ++n)
        AddIncoming(list, Numbered("/programmer/wheel", n), kProgrammer, kWheel, kControl, kNone, n - 1);

    // The order of the words fixes their features, which are 73 + 10 + position: "enter" at
    // position 7 gives 90. A word inserted in the middle would shift the features of those behind
    // it.
    static constexpr const char* kKeys[] = {"back", "all", "minus", "plus", "thru", "full", "at", "enter", "period"};
    list = NewList(kOscSource, "incoming command line");
    // Digits start at 0 in the address too, so "/playback-button/7" gives feature 80.
    for (int digit = 0; digit < kDigits; ++digit)
        AddAddressAction(list, Numbered("/playback-button/", digit), kCommand, kKeyZero + digit);
    for (int key = 0; key < static_cast<int>(std::size(kKeys)); ++key)
        AddAddressAction(list, std::string("/playback-button/") + kKeys[key], kCommand, kKeyZero + kDigits + key);

    static constexpr std::pair<const char*, const char*> kGrids[] = {
        {"incoming groups", "/groups/button"},
        {"incoming fixtures", "/fixtures/button"},
        {"incoming palettes", "/palettes/button"},
    };
    // Runs parallel to kGrids: the same position g picks the label, the address and the task kind.
    // A grid added to one table needs its entry in the other.
    static constexpr std::int32_t kGridKinds[] = {kGroupGrid, kFixtureGrid, kPaletteGrid};
    for (std::size_t g = 0; g < std::size(kGrids); ++g) {
        list = NewList(kOscSource, kGrids[g].first);
        // Cell 72 of a grid is the address "/groups/button72" and the identifier 71.
        for (int n = 1; n <= kCells; ++n)
            AddIncoming(list, Numbered(kGrids[g].second, n), kGridKinds[g], kButtonPrimair, kControl, n - 1, kNone);
    }
}

// Binds one dashboard event to one OSC task per address, so a single action can send the same
// event to several places. Returns null when there is no list or the action could not be added.
CAction* COscMapping::AddOutgoing(CActionlist* list, std::int32_t type, std::int64_t index, std::int32_t feature,
                                  const std::vector<std::string>& addresses)
{
    // A fresh trigger per row carries the value the dashboard's own event
    // carries; indexed rows then take their index.
    CActionTrigger trigger(type, TriggerFlank::Change);
    // The index becomes the trigger's value: feedback for the primary level of fader 3 waits for
    // type kEventLevelPrimair with value 2. Rows with kNone keep the value a fresh trigger of
    // their type starts with.
    if (index >= 0)
        trigger.SetValue(CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(index)));
    CAction* action = list ? list->AddAction(kElementUnknown, -1, true) : nullptr;
    if (!action)
        return nullptr;
    action->SetTrigger(trigger, true);
    for (const std::string& address : addresses) {
        CActionTask* task = action->AddTask(kOscTask, -1, true);
        // A refused task costs only its own address; the remaining ones are still added.
        if (!task)
            continue;
        task->SetFeature(feature);
        task->SetFunction(kControl);
        // The address comes last: the feature and the function reset it.
        task->SetArgument1(CArgument::CArgumentOfString(address));
    }
    return action;
}

void COscMapping::BuildOutgoing()
{
    static constexpr std::pair<std::int32_t, const char*> kBanks[] = {
        {kSourceBankFader, "/playback-fader/"},
        {kSourceBankButton, "/playback-button/"},
    };
    for (const auto& [source, prefix] : kBanks) {
        CActionlist* list = NewList(source, source == kSourceBankFader ? "outgoing bank fader" : "outgoing bank button");
        // Held as a std::string because two plain character pointers cannot be joined with a plus
        // sign.
        const std::string base = prefix;
        AddOutgoing(list, kEventPageDown, kNone, kSendFloat, {base + "bank-down"});
        AddOutgoing(list, kEventPageUp, kNone, kSendFloat, {base + "bank-up"});
        // The page itself goes out as text, while the two paging buttons are sent as numbers.
        AddOutgoing(list, kEventPage, kNone, kSendString, {base + "bank"});
    }

    // No feedback for the quadruple level.
    static constexpr OutRow kFaderRows[] = {
        {kEventButtonPrimair, "/playback-fader/button-primair", kSendFloat},
        {kEventButtonSecundair, "/playback-fader/button-secundair", kSendFloat},
        {kEventButtonTertiair, "/playback-fader/button-tertiair", kSendFloat},
        {kEventLevelPrimair, "/playback-fader/level-primair", kSendFloat},
        {kEventLevelSecundair, "/playback-fader/level-secundair", kSendFloat},
        {kEventLevelTertiair, "/playback-fader/level-tertiair", kSendFloat},
    };
    CActionlist* list = NewList(kSourcePlaybackFader, "outgoing");
    // The trigger takes k and the address k + 1, the same shift the incoming rows make, so a
    // fader's feedback returns to the address that controls it. Eight entries of six rows make 48
    // actions.
    for (int k = 0; k < kEntries; ++k)
        for (const OutRow& row : kFaderRows)
            AddOutgoing(list, row.type, k, row.feature, {Numbered(row.address, k + 1)});

    static constexpr OutRow kButtonRows[] = {
        {kEventButtonSecundair, "/playback-button/button-secundair", kSendFloat},
        {kEventButtonTertiair, "/playback-button/button-tertiair", kSendFloat},
        {kEventLevelSecundair, "/playback-button/level-secundair", kSendFloat},
        {kEventLevelTertiair, "/playback-button/level-tertiair", kSendFloat},
    };
    list = NewList(kSourcePlaybackButton, "outgoing playback button");
    for (int k = 0; k < kEntries; ++k)
        for (const OutRow& row : kButtonRows)
            AddOutgoing(list, row.type, k, row.feature, {Numbered(row.address, k + 1)});

    static constexpr OutRow kSelectionRows[] = {
        {kEventButtonPrimair, "/playback-fader/previous", kSendFloat},
        {kEventButtonSecundair, "/playback-fader/next", kSendFloat},
        {kEventButtonTertiair, "/playback-fader/all", kSendFloat},
        {kEventButtonQuadruple, "/playback-fader/none", kSendFloat},
    };
    list = NewList(kSourceSelection, "outgoing selection");
    for (const OutRow& row : kSelectionRows)
        AddOutgoing(list, row.type, kNone, row.feature, {row.address});

    // Tap, break and its lamp go out as numbers; the tempo is sent as text.
    static constexpr OutRow kTempoRows[] = {
        {kEventTap, "/playback-fader/tap", kSendFloat},
        {kEventBreak, "/playback-fader/break", kSendFloat},
        {kEventBreakOn, "/playback-fader/break-on", kSendFloat},
        {kEventBpm, "/playback-fader/bpm", kSendString},
    };
    list = NewList(kSourceTempo, "outgoing tempo");
    for (const OutRow& row : kTempoRows)
        AddOutgoing(list, row.type, kNone, row.feature, {row.address});

    list = NewList(kSourceMaster, "outgoing master");
    AddOutgoing(list, kEventLevelPrimair, kNone, kSendFloat, {"/dashboard/master/intensity"});
    // The one row sent as a bool. Both master rows use the addresses their incoming counterparts
    // listen to.
    AddOutgoing(list, kEventButtonPrimair, kNone, kSendBool, {"/dashboard/master/blackout"});

    list = NewList(kSourceProgrammer, "outgoing programmer");
    // Release, Record and their lamps go to all three pages of a panel.
    static constexpr std::pair<std::int32_t, const char*> kTriples[] = {
        {37, "release"}, {57, "release-on"}, {44, "record"}, {64, "record-on"}};
    // Each pair becomes one action with three tasks: an event of type 37 leads to "release" under
    // the programmer, fader and button prefixes.
    for (const auto& [type, word] : kTriples)
        AddOutgoing(list, type, kNone, kSendFloat,
                    {std::string("/programmer/") + word, std::string("/playback-fader/") + word,
                     std::string("/playback-button/") + word});
    // The position in this table is the page number, and the event type is built from it:
    // "gobo-on" at position 4 belongs to type 69 + 4 = 73. Reordering the words would light the
    // wrong lamps.
    static constexpr const char* kPageWords[] = {"beam-on",      "position-on", "colourmix-on", "colourfix-on",
                                                 "gobo-on",      "custom-on",   "misc-on",      "frame-on"};
    for (int page = 0; page < kPages; ++page)
        AddOutgoing(list, kEventFirstPageOn + page, kNone, kSendString,
                    {std::string("/programmer/") + kPageWords[page]});
    // The type of a lamp lies 20 above that of its button: "dump" is 40 and "dump-on" is 60.
    // Release and record above follow the same spacing.
    static constexpr std::pair<std::int32_t, const char*> kModes[] = {
        {40, "dump"},   {60, "dump-on"},   {46, "blind"},  {66, "blind-on"},  {45, "highlight"}, {65, "highlight-on"},
        {43, "load"},   {63, "load-on"},   {39, "rename"}, {59, "rename-on"}, {42, "edit"},      {62, "edit-on"},
        {41, "shift"},  {61, "shift-on"},  {38, "knockout"}, {58, "knockout-on"}, {48, "clear"}, {68, "clear-on"},
    };
    for (const auto& [type, word] : kModes)
        AddOutgoing(list, type, kNone, kSendFloat, {std::string("/programmer/") + word});
    // The suffix follows the number: wheel index 0 sends its label to "/programmer/wheel1_label".
    for (int w = 0; w < kWheels; ++w)
        AddOutgoing(list, kEventWheelLabel, w, kSendString, {Numbered("/programmer/wheel", w + 1) + "_label"});
    for (int w = 0; w < kWheels; ++w)
        AddOutgoing(list, kEventWheelActive, w, kSendFloat, {Numbered("/programmer/wheel", w + 1) + "_active"});
    // The value goes to the bare wheel address, the same one the incoming wheel row listens to, so
    // control and feedback share it.
    for (int w = 0; w < kWheels; ++w)
        AddOutgoing(list, kEventWheelValue, w, kSendFloat, {Numbered("/programmer/wheel", w + 1)});

    list = NewList(kSourceCommandLine, "outgoing command line");
    AddOutgoing(list, kEventCommandLine, kNone, kSendString, {"/playback-button/commandline"});

    struct Grid
    {
        std::int32_t source;
        const char* label;
        const char* button;
        const char* text;
    };
    static constexpr Grid kGrids[] = {
        {kSourceGroup, "outgoing groups", "/groups/button", "/groups/label"},
        {kSourceFixture, "outgoing fixtures", "/fixtures/button", "/fixtures/label"},
        {kSourcePalette, "outgoing palettes", "/palettes/button", "/palettes/label"},
    };
    for (const Grid& grid : kGrids) {
        list = NewList(grid.source, grid.label);
        // Each cell gets two actions, one for its button and one for its text, which makes 144 in
        // each grid list.
        for (int i = 0; i < kCells; ++i) {
            AddOutgoing(list, kEventButtonPrimair, i, kSendFloat, {Numbered(grid.button, i + 1)});
            // The type of the wheel labels serves for cell labels too. They do not mix, because
            // Dispatch chooses lists by source kind before a trigger is compared.
            AddOutgoing(list, kEventWheelLabel, i, kSendString, {Numbered(grid.text, i + 1)});
        }
    }
}

// Files each incoming action under its address, in the order of the lists and of the actions
// within them, so actions that share an address run in that order. The entries point at lists and
// actions without owning them; a list or action added or removed later calls for a rebuild.
void COscMapping::BuildIndex()
{
    m_byAddress.clear();
    for (const auto& list : m_lists) {
        // Outgoing lists are triggered by dashboard events and have no address to be found by.
        if (list->GetSourceKind() != kOscSource)
            continue;
        for (std::uint32_t i = 0; i < list->GetActionCount(); ++i) {
            CAction* action = list->GetAction(static_cast<std::int32_t>(i));
            const CActionTrigger& trigger = action->Trigger();
            m_byAddress[trigger.Value().GetString()].push_back({list.get(), action});
        }
    }
}

// Answers from the source kind alone: true means that a list of that kind exists, not that one of
// its actions will match. It is false for every kind while the mapping is off.
bool COscMapping::Listens(std::int32_t sourceKind) const
{
    if (!IsOn())
        return false;
    for (const auto& list : m_lists)
        if (list->GetSourceKind() == sourceKind)
            return true;
    return false;
}

void COscMapping::Dispatch(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value)
{
    if (!IsOn() || m_lists.empty())
        return;
    // Every incoming action matches a "String" trigger of flank Change with
    // its own address alone, so only the actions of that address can match.
    if (sourceKind == kOscSource && trigger.GetType() == TriggerType::String &&
        trigger.GetFlank() == TriggerFlank::Change && trigger.Value().GetKind() == ArgumentKind::String) {
        const auto found = m_byAddress.find(trigger.Value().GetString());
        // An address that no row carries ends here, without any list being walked.
        if (found == m_byAddress.end())
            return;
        // The actions are called directly, past their list's OnEvent, so the enabled state and the
        // identifier of the list have to be tested here. The identifier is compared with the
        // trigger's specifier.
        for (const CIndexed& indexed : found->second)
            if (indexed.list->GetEnabled() && CArgument::Equals(trigger.Specifier(), indexed.list->GetIdentifier()))
                indexed.action->OnEvent(trigger, value, 0);
        // Going on to the walk below would run the matching actions a second time.
        return;
    }
    // Dashboard events, and OSC events whose trigger is not a text with flank Change, take this
    // walk: each list of the source kind receives the event and does its own tests.
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]->GetSourceKind() == sourceKind)
            m_lists[i]->OnEvent(trigger, value, 0);
}

// Unlike Dispatch and Listens this does not ask IsOn, so the lists keep ticking while the mapping
// is switched off.
void COscMapping::Tick(double seconds)
{
    for (const auto& list : m_lists)
        list->Tick(seconds);
}

void COscMapping::Clear()
{
    // The index goes first, since its entries would point at destroyed lists and actions as soon
    // as the loop begins.
    m_byAddress.clear();
    while (!m_lists.empty()) {
        // Lists go one at a time, the last built first. Each leaves m_lists before it is
        // destroyed, so whatever its destructor sets off finds only lists that still exist there.
        std::unique_ptr<CActionlist> list = std::move(m_lists.back());
        m_lists.pop_back();
        list.reset();
    }
}
