// The mirrors of the cuelist and playback selections: following the
// engine's counts and answers, dropping a proxy that goes away, and the
// requests their operations send. Small stand-ins play the cue-manager and
// playback-manager proxies; what the mirrors send is read back from a
// recording part in the engine's selection slots.

#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

// Keeps every macro the engine hands it.
class CKeepingPart : public CEnginePart
{
public:
    CKeepingPart(CEnginePart* parent, int32_t type) : CEnginePart(parent, type) {}
    // Stores a copy, so a test can still read the macro after DrainInbox has returned.
    void OnMacro(const CMacro& macro) override { kept.push_back(macro); }
    std::vector<CMacro> kept;
};

// "command i0 i1 i2" of every macro.
std::vector<std::string> Lines(const std::vector<CMacro>& macros)
{
    // Commands print as their numeric value and an index that was not set prints as -1. The fourth
    // index and the macro's value are left out, so a mismatch there would not show in these
    // strings.
    std::vector<std::string> lines;
    for (const CMacro& m : macros)
        lines.push_back(std::to_string(m.GetCommand()) + " " + std::to_string(m.GetIndex0()) + " " +
                        std::to_string(m.GetIndex1()) + " " + std::to_string(m.GetIndex2()));
    return lines;
}

// Cuelist proxies 0..7 of a cue-manager proxy, each with a subject of its
// own whose release the mirror hears; position 7 is a special cuelist.
class CCuelistProxies : public CPrxCuelistSource
{
public:
    CCuelistProxies()
    {
        // Each subject is allocated on its own so that a test can destroy a single one with
        // reset() and so play the part of one proxy going away.
        for (auto& subject : subjects)
            subject = std::make_unique<CSubject>();
    }
    CPrxCuelist* GetCuelist(int32_t position) const override
    {
        return position >= 0 && position < 8 ? At(position) : nullptr;
    }
    // Searches 0 to 6 only, while GetCuelist and SubjectOf also know 7. That gap makes position 7
    // the special cuelist: it is a valid pointer with a subject, yet its index is -1, and Add then
    // has no position to send.
    int32_t GetIndex(const CPrxCuelist* cuelist) const override
    {
        for (int32_t position = 0; position < 7; ++position)
            if (At(position) == cuelist)
                return position;
        return -1;
    }
    CSubject* SubjectOf(CPrxCuelist* cuelist) const override
    {
        for (int32_t position = 0; position < 8; ++position)
            if (At(position) == cuelist)
                return subjects[static_cast<size_t>(position)].get();
        return nullptr;
    }
    // The pointer is the address of one byte in tokens and serves as an identity only. It must
    // never be dereferenced, since no CPrxCuelist lives there. Callers check the range first;
    // there is no check here.
    CPrxCuelist* At(int32_t position) const
    {
        return reinterpret_cast<CPrxCuelist*>(const_cast<char*>(&tokens[static_cast<size_t>(position)]));
    }

    std::array<std::unique_ptr<CSubject>, 8> subjects;

private:
    std::array<char, 8> tokens{};
};

// Two banks of each kind.
class CPlaybackProxies : public CPrxPlaybackSource
{
public:
    // Any kind, bank or position out of range gives null, so At is reached only with offsets 0 to
    // 31.
    CPrxPlayback* GetPlayback(int32_t kind, int32_t bank, int32_t position) const override
    {
        if (kind < 0 || kind > 1 || bank < 0 || bank > 1 || position < 0 || position > 7)
            return nullptr;
        return At(kind, bank, position);
    }
    // The three getters undo the sum made in At. For At(1, 0, 6) the offset is 22: 22 / 16 gives
    // kind 1, 22 % 16 / 8 gives bank 0 and 22 % 8 gives position 6.
    int32_t GetKind(const CPrxPlayback* p) const override { return Offset(p) / 16; }
    int32_t GetBankIndex(const CPrxPlayback* p) const override { return Offset(p) % 16 / 8; }
    int32_t GetPosition(const CPrxPlayback* p) const override { return Offset(p) % 8; }
    // With no subject to watch, playback entries get no release here; dropping an entry is tested
    // with cuelists alone.
    CSubject* SubjectOf(CPrxPlayback*) const override { return nullptr; }
    CPrxPlayback* At(int32_t kind, int32_t bank, int32_t position) const
    {
        // One byte stands for each playback, at kind * 16 + bank * 8 + position, so At(0, 1, 3) is
        // byte 11. As with the cuelists, the address is compared and measured but never read
        // through.
        return reinterpret_cast<CPrxPlayback*>(const_cast<char*>(&tokens[static_cast<size_t>(kind * 16 + bank * 8 + position)]));
    }

private:
    // Holds only for pointers that came from At of this same object; the distance to any other
    // address, null included, means nothing.
    int32_t Offset(const CPrxPlayback* p) const
    {
        return static_cast<int32_t>(reinterpret_cast<const char*>(p) - tokens.data());
    }
    // 2 kinds of 2 banks of 8 positions. Changing one of these means changing the factors in At,
    // the getters and the range check too.
    std::array<char, 32> tokens{};
};

// Joins an engine, whose two selection slots hold recording parts, to a hub with the real mirrors.
// Tests drive it from both ends: an operation on a mirror is read back through the PostedTo
// methods, and FromEngine feeds in what the engine would report.
class PrxSelectionTest : public ::testing::Test
{
protected:
    PrxSelectionTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  // Other slots get this default, empty CPartSlot, so the engine runs with the two
                  // recording parts alone.
                  CPartSlot made;
                  CKeepingPart* part = nullptr;
                  if (slot == EPartSlot::SelectionCuelist)
                      part = cuelistPart = new CKeepingPart(&owner, EObjectType::SelectionCuelist);
                  else if (slot == EPartSlot::SelectionPlayback)
                      part = playbackPart = new CKeepingPart(&owner, EObjectType::SelectionPlayback);
                  else
                      return made;
                  made.object = part;
                  made.part = part;
                  // Captures the pointer by value because the local is gone when the callback
                  // runs. The part is deleted here, so cuelistPart and playbackPart only borrow
                  // it.
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , cuelists(*hub.GetSelectionCuelist())
        , playbacks(*hub.GetSelectionPlayback())
    {
        cuelists.SetSource(&cuelistProxies);
        playbacks.SetSource(&playbackProxies);
        observer.Observe(&cuelists);
    }

    // What the mirrors posted since the last call.
    std::vector<std::string> PostedToCuelists()
    {
        // Posted macros wait in the engine's inbox until drained, so this must come before kept is
        // read. The exchange then leaves kept empty, which keeps one table case from seeing the
        // macros of the one before.
        engine.DrainInbox();
        return Lines(std::exchange(cuelistPart->kept, {}));
    }
    std::vector<std::string> PostedToPlaybacks()
    {
        engine.DrainInbox();
        return Lines(std::exchange(playbackPart->kept, {}));
    }

    // Hands the mirror a macro of the engine through the hub's routing.
    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }

    CMacro Count(uint32_t count)
    {
        CMacro macro = MakeMacro(EObjectType::SelectionCuelist, ECommand::GetCount);
        macro.SetValue(CArgument::CArgumentOfUnsigned(count));
        return macro;
    }
    // Says that the given entry of the list holds the cuelist at the given position:
    // CuelistAnswer(2, 1) puts At(1) into entry 2.
    CMacro CuelistAnswer(int32_t entry, int32_t cuelist)
    {
        CMacro macro = MakeMacro(EObjectType::SelectionCuelist, ECommand::ccGetIndex, entry);
        macro.SetIndex1(cuelist);
        return macro;
    }

    // Both pointers must be declared before engine. Its constructor argument assigns them while
    // parts are made, and members initialise in declaration order, so declared later they would be
    // reset to null afterwards.
    CKeepingPart* cuelistPart = nullptr;
    CKeepingPart* playbackPart = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxSelectionCuelist& cuelists;
    CPrxSelectionPlayback& playbacks;
    CCuelistProxies cuelistProxies;
    CPlaybackProxies playbackProxies;
    // Watches the cuelist mirror only. Being the last member, it is destroyed first, while the
    // mirror it observes still exists.
    CountingObserver observer;
};

TEST_F(PrxSelectionTest, NotificationsAskForTheCount)
{
    struct Case
    {
        uint32_t number;
        // An empty list means the notification must post nothing.
        std::vector<std::string> posted;
    };
    for (const Case& c : {Case{NOTIFY_LIST, {"1 -1 -1 -1"}}, Case{NOTIFY_UNKNOWN, {"1 -1 -1 -1"}},
                          Case{NOTIFY_RELEASE, {}}, Case{NOTIFY_LABEL, {}}}) {
        CMacro notify = MakeMacro(EObjectType::SelectionCuelist, ECommand::Notify);
        notify.SetValue(CArgument::CArgumentOfUnsigned(c.number));
        FromEngine(notify);
        EXPECT_EQ(PostedToCuelists(), c.posted) << c.number;
    }
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

TEST_F(PrxSelectionTest, ACountResizesAndAsksEveryAddress)
{
    // Growing from 0 to 3 gives three null entries, one list notification and one request per
    // entry, in order.
    FromEngine(Count(3));
    EXPECT_EQ(cuelists.GetCount(), 3u);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    const std::vector<std::string> asked{"186 0 -1 -1", "186 1 -1 -1", "186 2 -1 -1"};
    EXPECT_EQ(PostedToCuelists(), asked);

    // The same count again: no list notification, but every address again.
    observer.heard.clear();
    // A list can change its content and keep its length, so an unchanged count must still lead to
    // new requests.
    FromEngine(Count(3));
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(PostedToCuelists(), asked);

    // The answers fill the entries; a repeated answer changes nothing.
    FromEngine(CuelistAnswer(0, 4));
    FromEngine(CuelistAnswer(2, 1));
    FromEngine(CuelistAnswer(2, 1));
    FromEngine(CuelistAnswer(3, 5));  // no such entry
    FromEngine(CuelistAnswer(1, 40)); // no such cuelist proxy
    // Five answers, two notifications: entries 0 and 2 changed once each. The repeat, the entry
    // beyond the count and the unknown position 40, for which GetCuelist returns null, leave the
    // list as it was.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_UNKNOWN, NOTIFY_UNKNOWN}));
    EXPECT_EQ(cuelists.GetItem(0), cuelistProxies.At(4));
    EXPECT_EQ(cuelists.GetItem(1), nullptr);
    EXPECT_EQ(cuelists.GetItem(2), cuelistProxies.At(1));

    // Shrinking drops the tail.
    observer.heard.clear();
    // Entry 0 keeps its proxy through the resize and is still asked for again.
    FromEngine(Count(1));
    EXPECT_EQ(cuelists.GetCount(), 1u);
    EXPECT_EQ(cuelists.GetItem(0), cuelistProxies.At(4));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    EXPECT_EQ(PostedToCuelists(), (std::vector<std::string>{"186 0 -1 -1"}));

    // Down to nothing: nothing to ask.
    FromEngine(Count(0));
    EXPECT_EQ(cuelists.GetCount(), 0u);
    EXPECT_TRUE(PostedToCuelists().empty());
}

TEST_F(PrxSelectionTest, AnEntryWhoseProxyGoesIsDropped)
{
    FromEngine(Count(2));
    FromEngine(CuelistAnswer(0, 2));
    FromEngine(CuelistAnswer(1, 3));
    observer.heard.clear();

    // Destroying the subject is the release the mirror hears. The entry turns null but stays in
    // place, so entry 1 does not move up and the change is reported as NOTIFY_UNKNOWN, not as a
    // list change.
    cuelistProxies.subjects[2].reset();
    EXPECT_EQ(cuelists.GetItem(0), nullptr);
    EXPECT_EQ(cuelists.GetItem(1), cuelistProxies.At(3));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_UNKNOWN}));

    // A proxy dropped from the list by a smaller count is no longer heard.
    FromEngine(Count(0));
    // Discards the list notification caused by the count of 0, so that anything heard below can
    // only come from the released subject.
    observer.heard.clear();
    cuelistProxies.subjects[3].reset();
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxSelectionTest, CuelistOperationsNameThePosition)
{
    CPrxCuelist* a = cuelistProxies.At(1);
    CPrxCuelist* b = cuelistProxies.At(4);
    CPrxCuelist* special = cuelistProxies.At(7);
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        std::vector<std::string> posted;
    };
    // SetList has three forms: an empty list sends a lone clear, one cuelist sends the same
    // request as Set, and several send the clear followed by one Add each. The clear must go first
    // or it would wipe the new entries. Nulls are skipped and the order given is kept.
    const std::vector<Case> cases{
        {"Add", [&] { cuelists.Add(a); }, {"20 1 -1 -1"}},
        {"AddNull", [&] { cuelists.Add(nullptr); }, {}},
        {"AddSpecial", [&] { cuelists.Add(special); }, {}},
        {"AddList", [&] { cuelists.AddList({a, nullptr, b}); }, {"20 1 -1 -1", "20 4 -1 -1"}},
        {"Set", [&] { cuelists.Set(b); }, {"181 4 -1 -1"}},
        {"SetListEmpty", [&] { cuelists.SetList({}); }, {"12 -1 -1 -1"}},
        {"SetListOne", [&] { cuelists.SetList({a}); }, {"181 1 -1 -1"}},
        {"SetListTwo", [&] { cuelists.SetList({b, nullptr, a}); }, {"12 -1 -1 -1", "20 4 -1 -1", "20 1 -1 -1"}},
        {"Toggle", [&] { cuelists.Toggle(b); }, {"184 4 -1 -1"}},
        {"ToggleList", [&] { cuelists.ToggleList({a, b}); }, {"184 1 -1 -1", "184 4 -1 -1"}},
        {"ToggleListEmpty", [&] { cuelists.ToggleList({}); }, {}},
        {"Remove", [&] { cuelists.Remove(a); }, {"28 1 -1 -1"}},
        {"RemoveNull", [&] { cuelists.Remove(nullptr); }, {}},
    };
    for (const Case& c : cases) {
        c.operation();
        EXPECT_EQ(PostedToCuelists(), c.posted) << c.name;
    }
    // Selection requests are no undo steps.
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

TEST_F(PrxSelectionTest, PlaybackOperationsNameKindAndNumberOrBankAndPosition)
{
    CPrxPlayback* fader = playbackProxies.At(0, 1, 3);  // number 11
    CPrxPlayback* button = playbackProxies.At(1, 0, 6); // number 6
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        std::vector<std::string> posted;
    };
    // Add, Remove and Toggle send kind and number, where number is bank * 8 + position: bank 1,
    // position 3 gives "0 11". Set, and SetList with one playback, send bank and position apart,
    // giving "0 1 3" for the same fader.
    const std::vector<Case> cases{
        {"Add", [&] { playbacks.Add(fader); }, {"20 0 11 -1"}},
        {"Remove", [&] { playbacks.Remove(button); }, {"28 1 6 -1"}},
        {"Toggle", [&] { playbacks.Toggle(fader); }, {"184 0 11 -1"}},
        {"Set", [&] { playbacks.Set(fader); }, {"181 0 1 3"}},
        {"SetListOne", [&] { playbacks.SetList({button}); }, {"181 1 0 6"}},
        {"SetListTwo", [&] { playbacks.SetList({fader, button}); }, {"12 -1 -1 -1", "20 0 11 -1", "20 1 6 -1"}},
        {"AddList", [&] { playbacks.AddList({button, fader}); }, {"20 1 6 -1", "20 0 11 -1"}},
        {"ToggleList", [&] { playbacks.ToggleList({nullptr, button}); }, {"184 1 6 -1"}},
    };
    for (const Case& c : cases) {
        c.operation();
        EXPECT_EQ(PostedToPlaybacks(), c.posted) << c.name;
    }
}

TEST_F(PrxSelectionTest, PlaybackAnswersNameKindBankAndPosition)
{
    CMacro count = MakeMacro(EObjectType::SelectionPlayback, ECommand::GetCount);
    count.SetValue(CArgument::CArgumentOfUnsigned(2));
    FromEngine(count);
    EXPECT_EQ(PostedToPlaybacks(), (std::vector<std::string>{"186 0 -1 -1", "186 1 -1 -1"}));

    // The answer is for entry 1, with kind, bank and position in the indexes 1 to 3, unlike a
    // cuelist answer, which needs index 1 alone.
    CMacro answer = MakeMacro(EObjectType::SelectionPlayback, ECommand::ccGetIndex, 1);
    answer.SetIndex1(1);
    answer.SetIndex2(1);
    answer.SetIndex3(5);
    FromEngine(answer);
    // Entry 0 was asked for but not answered, so it stays null while entry 1 is filled.
    EXPECT_EQ(playbacks.GetItem(0), nullptr);
    EXPECT_EQ(playbacks.GetItem(1), playbackProxies.At(1, 1, 5));
}

} // namespace
