/*
 * Turns plain structs and label lists into engine replies and passes them one by one to the rig's
 * FromEngine, so the mirror is filled by reports and not by direct writes. Targets and changes are
 * announced by a count before their fields follow by index, whereas a cue's fields come without a
 * count and need the cue to be there already. Each feed ends with a call to Posted whose result is
 * dropped, which keeps the feed's own traffic out of what a test reads next.
 */
#pragma once
// The cue rig with the engine's replies that fill a cuelist mirror: target
// labels, cue fields and changes with their times and palettes, so that a
// test can copy from a mirror it knows field by field.

#include "CueProxyRig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cuetest {

// One change as the engine describes it; times in seconds.
struct ChangeFields
{
    // Attribute and value come first and have no initializer here, so a short form such as {3,
    // value} leaves palette at -1 and the times at 0.
    uint32_t attribute;
    CArgument value;
    int32_t palette = -1;
    int delay = 0;
    int fadeIn = 0;
    int fadeOut = 0;
};

struct CueFields
{
    std::string label;
    int wait = 0;
    int delay = 0;
    int fadeIn = 0;
    int fadeOut = 0;
    uint32_t condition = 0;
    CCueNumber number;
    CCueNumber link;
};

inline CArgument Seconds(int seconds) { return CArgument::CArgumentOfTime(CTime(0, 0, seconds)); }

inline void FeedTargets(CueRig& rig, int32_t list, const std::vector<std::string>& labels)
{
    // The count goes first so that the labels have targets to land in. A label's position in the
    // vector is its target index.
    rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCountTarget, {list}, Number(static_cast<uint32_t>(labels.size()))));
    for (size_t t = 0; t < labels.size(); ++t)
        rig.FromEngine(Reply(EObjectType::CueTarget, ECommand::GetLabel, {list, static_cast<int32_t>(t)}, Text(labels[t])));
    rig.Posted();
}

// All eight fields are sent each time, so a field left at its default overwrites what an earlier
// feed gave the cue.
inline void FeedCue(CueRig& rig, int32_t list, int32_t cue, const CueFields& fields)
{
    const std::vector<int32_t> at = {list, cue};
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetLabel, at, Text(fields.label)));
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetWait, at, Seconds(fields.wait)));
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetDelay, at, Seconds(fields.delay)));
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetFadeIn, at, Seconds(fields.fadeIn)));
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetFadeOut, at, Seconds(fields.fadeOut)));
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetCondition, at, CArgument::CArgumentOfCueCondition(fields.condition)));
    // 230 carries the cue's own number and 228 its link. Both take the same argument type, so the
    // compiler would not notice a swap.
    rig.FromEngine(Reply(EObjectType::Cue, 230, at, CArgument::CArgumentOfCueNumber(fields.number)));
    rig.FromEngine(Reply(EObjectType::Cue, 228, at, CArgument::CArgumentOfCueNumber(fields.link)));
    rig.Posted();
}

inline void FeedChanges(CueRig& rig, int32_t list, int32_t cue, int32_t stream, const std::vector<ChangeFields>& changes)
{
    rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {list, cue, stream},
                         Number(static_cast<uint32_t>(changes.size()))));
    // An empty vector skips this loop and sends only the count 0, which is how a test removes a
    // stream's changes.
    for (size_t i = 0; i < changes.size(); ++i) {
        const std::vector<int32_t> at = {list, cue, stream, static_cast<int32_t>(i)};
        const ChangeFields& change = changes[i];
        rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetAttribute, at, Number(change.attribute)));
        rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetArgument, at, change.value));
        // The palette index travels as a float, so no palette goes out as -1.0.
        rig.FromEngine(Reply(EObjectType::CueChange, 145, at, CArgument::CArgumentOfFloat(static_cast<float>(change.palette))));
        rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetDelay, at, Seconds(change.delay)));
        rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetFadeIn, at, Seconds(change.fadeIn)));
        rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetFadeOut, at, Seconds(change.fadeOut)));
    }
    rig.Posted();
}

inline std::string TimeText(int seconds) { return "Time:" + Seconds(seconds).ToText(); }

} // namespace cuetest
