/*
 * Answers a controller's command frames from show state held in memory. There are three entry
 * points, each working on a state struct owned by the caller: Answer for patch and cuelists,
 * AnswerShowControl for action lists, AnswerConsole for cues and groups. Each switches on the
 * command number and returns false for a number it doesn't handle. A get fills `out` and raises
 * `getter`; a set changes the state and leaves `getter` false. Commands 123 and 124 mean different
 * things to Answer and AnswerConsole, so the caller has to choose the function that fits the
 * controller.
 */
#include "support/controllers/SimShow.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace simshow {

namespace {

// A controller's memory holds so many; the desk's index reaches further.
constexpr std::size_t kMaxFixtures = 1024;
constexpr std::size_t kMaxCuelists = 256;
// Caps the cue count a cuelist record can ask for, which as a 16-bit number could reach 65535.
constexpr std::size_t kMaxCues = 1024;

// Null when either index is out of range. The pointer leads into the vectors, so it must not be
// kept across a resize of the cuelists or their cues.
SCue* CueOf(SShow& show, std::uint16_t cuelist, std::uint16_t cue)
{
    if (cuelist >= show.cuelists.size() || cue >= show.cuelists[cuelist].cues.size())
        return nullptr;
    return &show.cuelists[cuelist].cues[cue];
}

} // namespace

bool Answer(SShow& show, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter)
{
    getter = false;
    switch (frame.command) {
    case 208:
        out = simcodec::Little32(static_cast<std::uint32_t>(show.patch.size()));
        getter = true;
        return true;
    case 209:
        // An entry past the end reads as 66 zero bytes, the same as the gaps that command 210
        // fills in.
        out = frame.index1 < show.patch.size() ? show.patch[frame.index1] : std::vector<std::uint8_t>(66, 0);
        getter = true;
        return true;
    case 210:
        if (frame.index1 < kMaxFixtures) {
            // Writing entry 5 of an empty patch makes six entries, 0 to 4 being zero records.
            // Indexes from 1024 up are acknowledged but not stored.
            if (show.patch.size() <= frame.index1)
                show.patch.resize(frame.index1 + 1u, std::vector<std::uint8_t>(66, 0));
            show.patch[frame.index1] = frame.payload;
        }
        return true;
    case 211:
        out = simcodec::Little32(static_cast<std::uint32_t>(show.cuelists.size()));
        getter = true;
        return true;
    case 212:
        out = frame.index1 < show.cuelists.size() ? show.cuelists[frame.index1].record
                                                  : std::vector<std::uint8_t>(75, 0);
        getter = true;
        return true;
    case 213:
        if (frame.index1 < kMaxCuelists) {
            if (show.cuelists.size() <= frame.index1)
                show.cuelists.resize(frame.index1 + 1u);
            // Taken only after the resize, which may move the cuelists.
            SCuelist& cuelist = show.cuelists[frame.index1];
            cuelist.record = frame.payload;
            // The record's cue count (bytes 67 and 68) says how many cues it holds.
            const std::size_t count =
                frame.payload.size() >= 69 ? std::size_t(frame.payload[67] | frame.payload[68] << 8) : 0;
            // Bytes 0x2C 0x01 give 44 + 256 = 300 cues. A smaller count drops the cues at the end,
            // a larger one adds empty ones, and a record shorter than 69 bytes leaves none.
            cuelist.cues.resize(count < kMaxCues ? count : kMaxCues);
        }
        return true;
    case 214:
        if (const SCue* cue = CueOf(show, frame.index1, frame.index2))
            out = cue->record;
        else
            out.assign(78, 0);
        getter = true;
        return true;
    case 215:
        // Cues come into being only through the count in the cuelist record (213). A cue sent
        // before that record is acknowledged and dropped, and so are its sections (124).
        if (SCue* cue = CueOf(show, frame.index1, frame.index2))
            cue->record = frame.payload;
        return true;
    case 123:
        if (const SCue* cue = CueOf(show, frame.index1, frame.index2); cue && frame.index3 < 2)
            out = cue->sections[frame.index3];
        // A missing cue and a section not yet set both answer one zero byte. The test relies on
        // the caller passing `out` in empty, because a missing cue leaves it untouched.
        if (out.empty())
            out = {0};
        getter = true;
        return true;
    case 124:
        if (SCue* cue = CueOf(show, frame.index1, frame.index2); cue && frame.index3 < 2)
            cue->sections[frame.index3] = frame.payload;
        return true;
    default:
        return false;
    }
}

namespace {

// The text ends at the first zero byte, or at the end of the payload when there is none.
std::string TextOf(const std::vector<std::uint8_t>& payload)
{
    const auto end = std::find(payload.begin(), payload.end(), 0);
    return std::string(payload.begin(), end);
}

std::vector<std::uint8_t> TextReply(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> Four(const std::array<std::uint8_t, 4>& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A payload of another length leaves the old value standing.
void TakeFour(std::array<std::uint8_t, 4>& bytes, const std::vector<std::uint8_t>& payload)
{
    if (payload.size() == 4)
        std::copy(payload.begin(), payload.end(), bytes.begin());
}

// Four 0xFF bytes give -1, the value a cue's links start with. For another length the result is
// `otherwise`; callers pass the current value there, so it stays as it was.
std::int32_t Signed(const std::vector<std::uint8_t>& payload, std::int32_t otherwise)
{
    return payload.size() == 4 ? static_cast<std::int32_t>(simcodec::ReadLittle32(payload)) : otherwise;
}

bool Any(const std::uint8_t* bytes, std::size_t count)
{
    return std::any_of(bytes, bytes + count, [](std::uint8_t b) { return b != 0; });
}

} // namespace

// Works in stages: commands for the whole show control, then for one list, then for one action or
// task. Each stage runs only once its entry is known to exist. A command for a missing entry, even
// a get, returns true with `getter` false and changes nothing.
bool AnswerShowControl(SShowControl& showControl, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out,
                       bool& getter)
{
    constexpr std::size_t kMaxLists = 256, kMaxActions = 1024, kMaxTasks = 64;
    getter = false;
    const std::vector<std::uint8_t>& in = frame.payload;
    const std::uint16_t command = frame.command;
    // Numbers outside these are refused here; every command that passes ends in true.
    if ((command < 66 || command > 107) && command != 229 && command != 230 && command != 238)
        return false;
    // Each level is looked up only when the one above it exists. The pointers go stale once a
    // vector grows, so the cases that add or resize entries return straight away.
    SActionList* list = frame.index1 < showControl.lists.size() ? &showControl.lists[frame.index1] : nullptr;
    SAction* action = list && frame.index2 < list->actions.size() ? &list->actions[frame.index2] : nullptr;
    STask* task = action && frame.index3 < action->tasks.size() ? &action->tasks[frame.index3] : nullptr;
    // Returns true so that a case can fill the reply and leave in one statement.
    const auto answer = [&](std::vector<std::uint8_t> bytes) {
        out = std::move(bytes);
        getter = true;
        return true;
    };
    switch (command) {
    case 66:
        return answer(simcodec::Little32(showControl.routeDmx ? 1 : 0));
    case 67:
        showControl.routeDmx = simcodec::ReadLittle32(in) != 0;
        return true;
    case 68:
        return answer(simcodec::Little32(showControl.routeArtnet ? 1 : 0));
    case 69:
        showControl.routeArtnet = simcodec::ReadLittle32(in) != 0;
        return true;
    case 70:
        return answer(simcodec::Little32(static_cast<std::uint32_t>(showControl.lists.size())));
    case 71:
        showControl.lists.clear();
        showControl.templates.clear();
        return true;
    case 72:
        // A list beyond the 256th is acknowledged but not added.
        if (showControl.lists.size() < kMaxLists)
            showControl.lists.push_back(SActionList{TextOf(in), true, {}});
        return true;
    case 73:
        showControl.templates.push_back(TextOf(in));
        return true;
    case 229:
        return answer(simcodec::Little32(showControl.dmxAddress));
    case 230:
        showControl.dmxAddress = simcodec::ReadLittle32(in);
        return true;
    default:
        break;
    }
    if (!list)
        return true;
    switch (command) {
    case 74:
        return answer(TextReply(list->source));
    case 75:
        return answer(simcodec::Little32(list->enabled ? 1 : 0));
    case 76:
        list->enabled = simcodec::ReadLittle32(in) != 0;
        return true;
    case 77:
        return answer(simcodec::Little32(static_cast<std::uint32_t>(list->actions.size())));
    case 78:
        if (list->actions.size() < kMaxActions)
            list->actions.emplace_back();
        return true;
    case 238:
        // Sets the number of actions outright: a request for 5000 gives 1024, a smaller number
        // cuts actions off the end, and a larger one adds empty ones.
        list->actions.resize(std::min<std::size_t>(simcodec::ReadLittle32(in), kMaxActions));
        return true;
    default:
        break;
    }
    if (!action)
        return true;
    // The remaining commands come in pairs on one text. The switch only picks the text; whether it
    // is read or written is decided once, after the switch.
    std::string* text = nullptr;
    switch (command) {
    case 79:
        if (action->tasks.size() < kMaxTasks) {
            action->tasks.emplace_back();
            // The payload of the add command becomes the new task's first text, its type.
            action->tasks.back().texts[0] = TextOf(in);
        }
        return true;
    case 82:
        return answer(simcodec::Little32(static_cast<std::uint32_t>(action->tasks.size())));
    case 83:
        action->tasks.resize(std::min<std::size_t>(simcodec::ReadLittle32(in), kMaxTasks));
        return true;
    case 86:
        return answer(std::vector<std::uint8_t>(action->colour.begin(), action->colour.end()));
    case 87:
        // Bytes after the third are ignored, and a shorter payload leaves the colour alone.
        if (in.size() >= 3)
            std::copy_n(in.begin(), 3, action->colour.begin());
        return true;
    case 80:
    case 81:
        text = &action->label;
        break;
    case 84:
    case 85:
        text = &action->type;
        break;
    case 88:
    case 89:
        text = &action->triggerType;
        break;
    case 90:
    case 91:
        text = &action->triggerValue;
        break;
    case 92:
    case 93:
        text = &action->triggerFlank;
        break;
    default:
        // The task commands 94 to 107: a get and a set for each of seven texts.
        if (command < 94 || !task)
            return true;
        // Integer division maps both commands of a pair to one text: 94 and 95 give 0, 106 and 107
        // give 6, the last of the seven.
        text = &task->texts[(command - 94) / 2];
        break;
    }
    // Even numbers are gets and odd ones sets: 84 answers the type, 85 stores it.
    if (command % 2 == 0)
        return answer(TextReply(*text));
    *text = TextOf(in);
    return true;
}

bool AnswerConsole(SConsole& console, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter,
                   bool& longForm)
{
    getter = false;
    longForm = false;
    const std::vector<std::uint8_t>& in = frame.payload;
    // One index serves both lookups and the command decides which is used. Index 20 finds a cue
    // but no group, as there are only 12 groups.
    SConsoleCue* cue = frame.index1 < console.cues.size() ? &console.cues[frame.index1] : nullptr;
    SGroup* group = frame.index1 < console.groups.size() ? &console.groups[frame.index1] : nullptr;
    switch (frame.command) {
    case 108:
    case 110:
        out = simcodec::Little32((frame.command == 108 ? console.routeDmx : console.routeArtnet) ? 1 : 0);
        getter = true;
        return true;
    case 109:
    case 111:
        (frame.command == 109 ? console.routeDmx : console.routeArtnet) = simcodec::ReadLittle32(in) != 0;
        return true;
    case 125:
        if (cue)
            cue->channels.fill(0);
        return true;
    case 131:
        if (group)
            group->members.fill(0);
        return true;
    case 233:
        // The block: label, fade, hold, links, the channel count, the channels.
        if (cue && in.size() >= 50) {
            // The label field is 32 bytes wide, so a label that fills it has no zero at its end.
            cue->label = TextOf(std::vector<std::uint8_t>(in.begin(), in.begin() + 32));
            std::copy_n(in.begin() + 32, 4, cue->fade.begin());
            std::copy_n(in.begin() + 36, 4, cue->hold.begin());
            cue->linkForward = static_cast<std::int32_t>(simcodec::ReadLittle32(in, 40));
            cue->linkBack = static_cast<std::int32_t>(simcodec::ReadLittle32(in, 44));
            // The count is held to the bytes that really follow the 50-byte head: a 60-byte
            // payload writes at most 10 channels, whatever it announces. Channels beyond the count
            // keep their values.
            const std::size_t count = std::min<std::size_t>({std::size_t(in[48] | in[49] << 8), 1024, in.size() - 50});
            std::copy_n(in.begin() + 50, count, cue->channels.begin());
        }
        return true;
    default:
        break;
    }
    // Entries the console does not have are acknowledged and kept nowhere.
    if ((frame.command >= 112 && frame.command <= 124 && !cue) || (frame.command == 232 && !cue) ||
        (frame.command >= 126 && frame.command <= 130 && !group))
        return true;
    // Raised in advance for the gets, which return from inside the switch. Sets break out instead
    // and have it lowered at the end, so a new set must break, not return.
    getter = true;
    switch (frame.command) {
    case 112:
        out = TextReply(cue->label);
        return true;
    case 113:
        cue->label = TextOf(in);
        break;
    case 114:
        out = Four(cue->fade);
        return true;
    case 115:
        TakeFour(cue->fade, in);
        break;
    case 116:
        out = Four(cue->hold);
        return true;
    case 117:
        TakeFour(cue->hold, in);
        break;
    case 118:
        out = simcodec::Little32(static_cast<std::uint32_t>(cue->linkForward));
        return true;
    case 119:
        cue->linkForward = Signed(in, cue->linkForward);
        break;
    case 120:
        out = simcodec::Little32(static_cast<std::uint32_t>(cue->linkBack));
        return true;
    case 121:
        cue->linkBack = Signed(in, cue->linkBack);
        break;
    case 122:
        out = simcodec::Little32(Any(cue->channels.data(), cue->channels.size()) ? 1 : 0);
        return true;
    case 123:
        // The channels travel in eight pages of 128: page 3 covers 384 to 511. A page number of 8
        // or more leaves `out` as it was.
        if (frame.index2 < 8)
            out.assign(cue->channels.begin() + frame.index2 * 128, cue->channels.begin() + frame.index2 * 128 + 128);
        return true;
    case 124:
        // A short payload overwrites only the start of its page.
        if (frame.index2 < 8)
            std::copy_n(in.begin(), std::min<std::size_t>(in.size(), 128), cue->channels.begin() + frame.index2 * 128);
        break;
    case 126:
        out = TextReply(group->label);
        return true;
    case 127:
        group->label = TextOf(in);
        break;
    case 128:
        out = simcodec::Little32(Any(group->members.data(), group->members.size()) ? 1 : 0);
        return true;
    case 129:
        // Group members use eight pages of 16 bytes, so page 2 covers 32 to 47.
        if (frame.index2 < 8)
            out.assign(group->members.begin() + frame.index2 * 16, group->members.begin() + frame.index2 * 16 + 16);
        return true;
    case 130:
        if (frame.index2 < 8)
            std::copy_n(in.begin(), std::min<std::size_t>(in.size(), 16), group->members.begin() + frame.index2 * 16);
        break;
    case 232: {
        // 50 bytes of head and 1024 channels, laid out at the offsets command 233 reads. The zeros
        // also pad a label shorter than 32 bytes.
        out.assign(1074, 0);
        std::memcpy(out.data(), cue->label.data(), std::min<std::size_t>(cue->label.size(), 32));
        std::copy(cue->fade.begin(), cue->fade.end(), out.begin() + 32);
        std::copy(cue->hold.begin(), cue->hold.end(), out.begin() + 36);
        const std::vector<std::uint8_t> forward = simcodec::Little32(static_cast<std::uint32_t>(cue->linkForward));
        const std::vector<std::uint8_t> back = simcodec::Little32(static_cast<std::uint32_t>(cue->linkBack));
        std::copy(forward.begin(), forward.end(), out.begin() + 40);
        std::copy(back.begin(), back.end(), out.begin() + 44);
        // Low byte first: 1024 is sent as 0 and 4.
        out[48] = 1024 & 0xFF;
        out[49] = 1024 >> 8;
        std::copy(cue->channels.begin(), cue->channels.end(), out.begin() + 50);
        longForm = true;
        return true;
    }
    default:
        getter = false;
        return false;
    }
    getter = false;
    return true;
}

} // namespace simshow
