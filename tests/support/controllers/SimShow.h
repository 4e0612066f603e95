#pragma once
#include "support/controllers/SimCodec.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A Vandro's or a Keltor's own show as the controller keeps it: patch
// fixtures, cuelist records and their cues with two stream sections each,
// stored byte for byte as they arrive and answered as stored.
namespace simshow {

struct SCue
{
    std::vector<std::uint8_t> record;
    // Each section as its set message carried it: the streams-per-section
    // byte, then the streams.
    std::array<std::vector<std::uint8_t>, 2> sections;

    bool operator==(const SCue&) const = default;
};

struct SCuelist
{
    std::vector<std::uint8_t> record;
    std::vector<SCue> cues;

    bool operator==(const SCuelist&) const = default;
};

struct SShow
{
    std::vector<std::vector<std::uint8_t>> patch;
    std::vector<SCuelist> cuelists;

    bool operator==(const SShow&) const = default;
};

// Stores a set (true, no payload to answer with) or answers a get into
// `out` (true, `getter` set); false for every other command.
bool Answer(SShow& show, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter);

// A Brendix1's own console: 256 cues and 12 groups, and its routing.
struct SConsoleCue
{
    std::string label;
    std::array<std::uint8_t, 4> fade{};
    std::array<std::uint8_t, 4> hold{};
    std::int32_t linkForward = -1;
    std::int32_t linkBack = -1;
    std::array<std::uint8_t, 1024> channels{};

    bool operator==(const SConsoleCue&) const = default;
};

struct SGroup
{
    std::string label;
    std::array<std::uint8_t, 128> members{};

    bool operator==(const SGroup&) const = default;
};

struct SConsole
{
    bool routeDmx = true;
    bool routeArtnet = false;
    std::array<SConsoleCue, 256> cues{};
    std::array<SGroup, 12> groups{};

    bool operator==(const SConsole&) const = default;
};

// A controller's own show control: action lists of actions of tasks, every
// value a text kept as it came.
struct STask
{
    std::array<std::string, 7> texts; // type, feature, function, parameter types and texts

    bool operator==(const STask&) const = default;
};

struct SAction
{
    std::string label, type, triggerType, triggerValue, triggerFlank;
    std::array<std::uint8_t, 3> colour{};
    std::vector<STask> tasks;

    bool operator==(const SAction&) const = default;
};

struct SActionList
{
    std::string source;
    bool enabled = true;
    std::vector<SAction> actions;

    bool operator==(const SActionList&) const = default;
};

struct SShowControl
{
    bool routeDmx = false;
    bool routeArtnet = false;
    std::uint32_t dmxAddress = 0;
    std::vector<SActionList> lists;
    // The templates added since the last clear, by name.
    std::vector<std::string> templates;

    bool operator==(const SShowControl&) const = default;
};

bool AnswerShowControl(SShowControl& showControl, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out,
                       bool& getter);

// As Answer, for the console's commands; a block reply sets `longForm`.
bool AnswerConsole(SConsole& console, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter,
                   bool& longForm);

} // namespace simshow
