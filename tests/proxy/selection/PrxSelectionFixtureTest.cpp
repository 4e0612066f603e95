// The fixture selection's mirror: items added and counted as the engine
// reports them, labels asked for only where the engine's digest differs,
// the few macros SetList needs, the commands of the other changes, the
// queries over whole fixtures and cells, and items that go with the fixture
// proxy they hold. The fixture proxies come from the hub's own fixture-manager
// proxy fed with engine reports; what the mirror sends is read back from a
// recording part in the engine's fixture-selection slot.

#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/selection/PrxSelectionFixtureItem.h"
#include "utils/digest/DigestBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace proxytest;

namespace {

// A personality known by its text; "Bar" has four cells.
class CCellPersonality : public CPrxPersonalityName
{
public:
    using CPrxPersonalityName::CPrxPersonalityName;
    // Copies as the derived type; a plain CPrxPersonalityName copy would lose the cell count given
    // below.
    std::unique_ptr<CPrxFixturePersonality> Clone() const override { return std::make_unique<CCellPersonality>(*this); }
    // The index is ignored, so a cell's personality has the same text as the whole fixture's.
    std::unique_ptr<CPrxFixturePersonality> WithSub(int32_t) const override { return Clone(); }
    // Only the exact text "Bar" has cells; "Spot", which the other fixtures get, has none.
    uint32_t GetCountSub() const override { return GetText() == "Bar" ? 4 : 0; }
};

// Turns the personality text of an engine report into the class above, which is how the fixture
// labelled "Bar" comes to have cells.
class CCellResolver : public CPrxPersonalityResolver
{
public:
    std::unique_ptr<CPrxFixturePersonality> FromText(const std::string& text, bool user) const override
    {
        return std::make_unique<CCellPersonality>(text, user);
    }
};

// Builds a report as the engine would send it. An index0 of -1 is passed where the report concerns
// the whole list instead of one position.
CMacro Reply(int32_t type, int32_t command, int32_t index0, const CArgument& value)
{
    CMacro macro = MakeMacro(type, command, index0);
    macro.SetValue(value);
    return macro;
}

CMacro SelectionNotify(uint32_t number)
{
    return Reply(EObjectType::SelectionFixture, ECommand::Notify, -1, CArgument::CArgumentOfUnsigned(number));
}

CMacro ItemLabel(int32_t item, const std::string& label)
{
    return MakeLabelMacro(EObjectType::SelectionFixtureItem, ECommand::GetLabel, item, label);
}

CMacro ItemDigest(int32_t item, const CDigest& digest)
{
    return Reply(EObjectType::SelectionFixtureItem, ECommand::ccDigest, item, CArgument::CArgumentOfDigest(digest));
}

// Digests the label text alone. An item's digest matches only if the mirror builds its own from
// the fixture's label in the same way.
CDigest DigestOf(const std::string& text)
{
    CDigestBuilder builder;
    builder.AddString(text);
    return builder.GetDigest();
}

// "type command index0 value", an unsigned value as its number.
class CWritingPart : public CEnginePart
{
public:
    // Takes the fixture-selection type, yet it also records macros addressed to single items,
    // which show up as lines starting with 74.
    CWritingPart(CEnginePart* parent) : CEnginePart(parent, EObjectType::SelectionFixture) {}
    void OnMacro(const CMacro& macro) override
    {
        const CArgument& value = macro.GetValue();
        // A value that is not unsigned is written as its string, so a macro without a value ends
        // in a blank, as in "74 15 0 ". The expected lines must keep that trailing blank.
        seen.push_back(std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " " +
                       std::to_string(macro.GetIndex0()) + " " +
                       (value.GetKind() == ArgumentKind::Unsigned ? std::to_string(value.GetUnsigned())
                                                                  : value.GetString()));
    }
    // Grows while the engine drains its inbox and is emptied by Posted().
    std::vector<std::string> seen;
};

// The line expected for adding a fixture: it is named by its label and index0 stays -1.
std::string Add(const std::string& label)
{
    return "73 20 -1 " + label;
}

class PrxSelectionFixtureTest : public ::testing::Test
{
protected:
    PrxSelectionFixtureTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // Every other slot stays empty, so the recording part is the only part this
                  // factory supplies.
                  if (slot != EPartSlot::SelectionFixture)
                      return made;
                  part = new CWritingPart(&owner);
                  made.object = part;
                  made.part = part;
                  // The slot owns the part. Resetting the pointer keeps the test from reaching a
                  // deleted part through it.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , fixtures(*hub.GetFixtureManager())
        , selection(*hub.GetSelectionFixture())
    {
        // Has to come before Patch, whose personality reports are turned into personalities while
        // they are received.
        fixtures.SetPersonalityResolver(&resolver);
        // Fixtures "abc", "Spot 2", "Spot 3", "Spot 4", "Spot 5" and "Bar" with four cells.
        Patch({"abc", "Spot 2", "Spot 3", "Spot 4", "Spot 5", "Bar"});
        // Attached after patching, so a test hears only what happens to the selection from here
        // on.
        observer.Observe(&selection);
    }

    // Hands the macros to the hub directly as one batch, bypassing the engine; nothing the mirror
    // posts in return is handled until Posted() runs.
    void Give(const std::vector<CMacro>& macros) { hub.Receive(BatchOf(macros)); }

    void Patch(const std::vector<std::string>& labels)
    {
        // The count creates the fixture proxies that the labels and personalities below are then
        // addressed to by index.
        Give({Reply(EObjectType::FixtureManager, ECommand::GetCount, -1,
                    CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(labels.size())))});
        for (size_t i = 0; i < labels.size(); ++i) {
            const int32_t at = static_cast<int32_t>(i);
            Give({Reply(EObjectType::Fixture, ECommand::GetLabel, at, CArgument::CArgumentOfString(labels[i]))});
            // The label decides the personality. "Bar" is last in the list, so its index is 5,
            // which the ToggleSubs case relies on.
            Give({Reply(EObjectType::Fixture, ECommand::ccGetPersonality, at,
                        CArgument::CArgumentOfString(labels[i] == "Bar" ? "Bar" : "Spot"))});
        }
    }

    // Searches by the label a fixture has now, so a relabelled one is found under its new name.
    // Cells have labels too, such as "Bar - [03]".
    CPrxFixtureSub* Fixture(const std::string& label) const { return fixtures.FindByLabel(label); }

    // Items naming these labels, as the engine would report them.
    void Select(const std::vector<std::string>& labels)
    {
        // The count goes first, since it sets how many items there are; the labels then overwrite
        // whatever an earlier Select left in them.
        Give({Reply(EObjectType::SelectionFixture, ECommand::GetCount, -1,
                    CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(labels.size())))});
        for (size_t i = 0; i < labels.size(); ++i)
            Give({ItemLabel(static_cast<int32_t>(i), labels[i])});
        // Drops the digest questions raised by the count, and then the notifications, so that a
        // test begins with both records empty.
        Posted();
        observer.heard.clear();
    }

    std::vector<std::string> Posted()
    {
        // What the mirror posts waits in the engine's inbox; without draining it here the
        // recording part would have seen nothing yet.
        engine.DrainInbox();
        // Taking the lines out leaves the list empty, so each call returns only what was sent
        // since the previous one.
        return std::exchange(part->seen, {});
    }

    // Members are destroyed in reverse order, so the order matters: the resolver and the part
    // pointer outlive the engine and the hub that use them, the hub goes before the engine it
    // points to, and the two references can only be bound once the hub exists.
    CCellResolver resolver;
    CWritingPart* part = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CountingObserver observer;
};

TEST_F(PrxSelectionFixtureTest, AnAddedItemAsksForItsLabelAndThenFindsItsFixture)
{
    // This notification adds one item without a count being asked for; the mirror goes straight to
    // asking for the new item's label.
    Give({SelectionNotify(CPrxSelectionFixture::kNotifyItemAdded)});
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"74 15 0 "}));
    EXPECT_EQ(selection.GetFixture(0), nullptr);

    Give({ItemLabel(0, "Spot 3")});
    EXPECT_EQ(selection.GetFixture(0), Fixture("Spot 3"));
    // One notification is for the added item, the other for its label finding a fixture.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_UNKNOWN, NOTIFY_UNKNOWN}));

    // A label that names no fixture leaves the item unresolved.
    Give({ItemLabel(0, "nowhere")});
    EXPECT_EQ(selection.GetFixture(0), nullptr);
    // An unresolved item still takes its place in the list, as a null entry.
    EXPECT_EQ(selection.GetFixtures(), (std::vector<CPrxFixtureSub*>{nullptr}));
}

TEST_F(PrxSelectionFixtureTest, OnlyItemsWhoseDigestDiffersAskForTheirLabel)
{
    Select({"abc", "Spot 2", "Spot 3"});

    Give({SelectionNotify(NOTIFY_LIST)});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"73 1 -1 "}));
    // The count exceeds the three items held, so a fourth is added. The mirror asks for the
    // digests of all four, old ones included, because an equal count does not show that the items
    // are the same.
    Give({Reply(EObjectType::SelectionFixture, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(4))});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"74 352 0 ", "74 352 1 ", "74 352 2 ", "74 352 3 "}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    // The published SHA-1 of "abc": item 0 names the same fixture.
    CDigest abc;
    // A digest that does not come from the test's own builder, so the mirror's digest of a label
    // is held to the standard and not merely to DigestOf.
    abc.ParseText("A9993E364706816ABA3E25717850C26C9CD0D89D");
    // Items 0 and 2 match the fixtures they hold and stay quiet. Item 1 holds "Spot 2" but is told
    // the digest of "Spot 4", and item 3 is new and has no fixture, so these two ask for their
    // labels.
    Give({ItemDigest(0, abc), ItemDigest(1, DigestOf("Spot 4")), ItemDigest(2, DigestOf("Spot 3")),
          ItemDigest(3, DigestOf("Spot 5"))});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"74 15 1 ", "74 15 3 "}));

    // A relabelled fixture no longer matches the digest it had.
    Give({Reply(EObjectType::Fixture, ECommand::GetLabel, 2, CArgument::CArgumentOfString("Wash"))});
    // Item 2 still holds the same fixture proxy, but the comparison uses its present label,
    // "Wash", so the digest that matched a moment ago now leads to a label question.
    Give({ItemDigest(2, DigestOf("Spot 3"))});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"74 15 2 "}));
}

TEST_F(PrxSelectionFixtureTest, ASmallerCountDropsItemsFromTheBack)
{
    Select({"abc", "Spot 2", "Spot 3"});
    // Two items go but observers hear one NOTIFY_LIST for the whole change, and the item that
    // stays is checked again by its digest.
    Give({Reply(EObjectType::SelectionFixture, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(1))});
    EXPECT_EQ(selection.GetFixtures(), (std::vector<CPrxFixtureSub*>{Fixture("abc")}));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"74 352 0 "}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
}

TEST_F(PrxSelectionFixtureTest, SetListKeepsTheCommonLeadAndAddsTheRest)
{
    // The items are what the mirror holds at the start, the list is what SetList is given, and
    // sent is everything it may post, in order.
    struct Case
    {
        std::vector<std::string> items;
        std::vector<std::string> list; // "-" is a null entry
        std::vector<std::string> sent;
    };
    // In the first case items and list agree on "abc" and "Spot 2", so the shortening macro
    // carries 2 and only "Spot 5" is added. When all items match, nothing is cut: an equal list
    // sends nothing and a longer one sends just its extra entries. A null entry ends the common
    // lead, here at 0, and is left out of the adds, although "Spot 2" behind it was already
    // selected.
    const Case cases[] = {
        {{"abc", "Spot 2", "Spot 3", "Spot 4"}, {"abc", "Spot 2", "Spot 5"}, {"73 600 -1 2", Add("Spot 5")}},
        {{"abc", "Spot 2", "Spot 3", "Spot 4"}, {}, {"73 600 -1 0"}},
        {{"abc", "Spot 2"}, {"abc", "Spot 2"}, {}},
        {{"abc", "Spot 2"}, {"abc", "Spot 2", "Spot 3"}, {Add("Spot 3")}},
        {{"abc", "Spot 2"}, {"-", "Spot 2"}, {"73 600 -1 0", Add("Spot 2")}},
        {{}, {"Bar - [02]", "Bar"}, {Add("Bar - [02]"), Add("Bar")}},
    };
    for (const Case& c : cases) {
        // The cases share one mirror, so each has to set its own starting items.
        Select(c.items);
        std::vector<CPrxFixtureSub*> list;
        for (const std::string& label : c.list)
            list.push_back(label == "-" ? nullptr : Fixture(label));
        selection.SetList(list);
        EXPECT_EQ(Posted(), c.sent) << c.items.size() << " items, " << c.list.size() << " entries";
    }
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

TEST_F(PrxSelectionFixtureTest, EachChangeSendsItsCommandWithoutAnUndoStep)
{
    Select({"abc"});
    CPrxFixtureSub* spot = Fixture("Spot 2");
    CPrxFixtureSub* cell = Fixture("Bar - [03]");
    ASSERT_NE(cell, nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        std::vector<std::string> sent;
    };
    // Most fixture commands name the fixture by its label, with index0 at -1. ToggleSubs instead
    // sends the fixture's index, 5 for "Bar", and sends nothing for a cell. The list operations
    // keep the given order and skip null entries.
    const Case cases[] = {
        {"Clear", [&] { selection.Clear(); }, {"73 12 -1 "}},
        {"ClearSubs", [&] { selection.ClearSubs(); }, {"73 105 -1 "}},
        {"AllFixtures", [&] { selection.AllFixtures(); }, {"73 175 -1 "}},
        {"AllSubs", [&] { selection.AllSubs(); }, {"73 176 -1 "}},
        {"NextFixture", [&] { selection.NextFixture(); }, {"73 180 -1 "}},
        {"PreviousFixture", [&] { selection.PreviousFixture(); }, {"73 179 -1 "}},
        {"Set", [&] { selection.Set(spot); }, {"73 181 -1 Spot 2"}},
        {"Add", [&] { selection.Add(cell); }, {"73 20 -1 Bar - [03]"}},
        {"Remove", [&] { selection.Remove(spot); }, {"73 28 -1 Spot 2"}},
        {"Toggle", [&] { selection.Toggle(spot); }, {"73 184 -1 Spot 2"}},
        {"ToggleSubs", [&] { selection.ToggleSubs(Fixture("Bar")); }, {"73 183 5 "}},
        {"ToggleSubs of a cell", [&] { selection.ToggleSubs(cell); }, {}},
        {"null fixtures", [&] {
             selection.Set(nullptr);
             selection.Add(nullptr);
             selection.Remove(nullptr);
             selection.Toggle(nullptr);
             selection.ToggleSubs(nullptr);
         }, {}},
        {"ReplaceList", [&] { selection.ReplaceList({spot, nullptr, cell}); },
         {"73 12 -1 ", Add("Spot 2"), Add("Bar - [03]")}},
        {"AddList", [&] { selection.AddList({nullptr, cell, spot}); }, {Add("Bar - [03]"), Add("Spot 2")}},
        {"ToggleList", [&] { selection.ToggleList({spot, cell}); }, {"73 184 -1 Spot 2", "73 184 -1 Bar - [03]"}},
        {"empty ToggleList", [&] { selection.ToggleList({}); }, {}},
    };
    // The recording part never answers, so the earlier Clear case brings no report of an empty
    // selection. ReplaceList relies on that: it sends its clearing macro only while the mirror
    // still holds items.
    for (const Case& c : cases) {
        c.operation();
        EXPECT_EQ(Posted(), c.sent) << c.name;
    }
    EXPECT_EQ(hub.GetUndoCount(), 0u);

    // Without items, replacing clears nothing first.
    Select({});
    selection.ReplaceList({spot});
    EXPECT_EQ(Posted(), (std::vector<std::string>{Add("Spot 2")}));
}

TEST_F(PrxSelectionFixtureTest, MainFixturesSkipCellsAndUnresolvedItems)
{
    // Of these five items only "Spot 2" and "Bar" count as main fixtures, and they are numbered 0
    // and 1 among themselves. GetFixture counts every item instead, so its index 1 is the
    // unresolved "nowhere".
    Select({"Bar - [01]", "nowhere", "Spot 2", "Bar - [04]", "Bar"});
    EXPECT_EQ(selection.CountMainFixtures(), 2u);
    EXPECT_EQ(selection.GetMainFixture(0), Fixture("Spot 2"));
    EXPECT_EQ(selection.GetMainFixture(1), Fixture("Bar"));
    EXPECT_EQ(selection.GetMainFixture(2), nullptr);
    EXPECT_EQ(selection.GetMainFixtures(), (std::vector<CPrxFixtureSub*>{Fixture("Spot 2"), Fixture("Bar")}));
    EXPECT_TRUE(selection.Contains(Fixture("Bar - [04]")));
    // Selecting "Bar" as a whole does not make its single cells count as contained.
    EXPECT_FALSE(selection.Contains(Fixture("Bar - [02]")));
    // False even though the unresolved item reads as null, so an empty entry is never taken for a
    // match.
    EXPECT_FALSE(selection.Contains(nullptr));
    EXPECT_EQ(selection.GetFixture(1), nullptr);
    EXPECT_EQ(selection.GetFixture(9), nullptr);
}

TEST_F(PrxSelectionFixtureTest, AnItemLeavesWhenItsFixtureProxyGoesWithoutAnyoneCleaningUp)
{
    Select({"abc", "Spot 5", "Bar - [02]", "Spot 2"});
    // The fixture list loses its last entries from the back: "Spot 5" and
    // "Bar" with its cells go; nobody calls ForgetFixture.
    Give({Reply(EObjectType::FixtureManager, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(4))});
    EXPECT_EQ(selection.GetCount(), 2u);
    // The fixture list kept indexes 0 to 3, so "Spot 5" and the cell of "Bar" lost their proxies.
    // Their items are removed rather than left as null entries, and "Spot 2" moves up from
    // position 3 to 1.
    EXPECT_EQ(selection.GetFixtures(), (std::vector<CPrxFixtureSub*>{Fixture("abc"), Fixture("Spot 2")}));
    // Each leaving item is announced separately, unlike a smaller count from the engine, which
    // gives one NOTIFY_LIST.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_UNKNOWN, NOTIFY_UNKNOWN}));
    EXPECT_EQ(selection.GetMainFixtures().size(), 2u);

    // A cleaner that arrives later finds nothing left to forget.
    observer.heard.clear();
    // "Spot 4" still exists but is not selected, so forgetting it must change nothing and notify
    // nobody.
    selection.ForgetFixture(Fixture("Spot 4"));
    selection.ForgetFixture(nullptr);
    EXPECT_EQ(selection.GetCount(), 2u);
    EXPECT_TRUE(observer.heard.empty());

    // What the cleaner calls for a fixture that is still there.
    selection.ForgetFixture(Fixture("abc"));
    EXPECT_EQ(selection.GetFixtures(), (std::vector<CPrxFixtureSub*>{Fixture("Spot 2")}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_UNKNOWN}));
}

TEST_F(PrxSelectionFixtureTest, ResolveAllFindsFixturesThatCameOrWereRelabelled)
{
    // No patched fixture is called "Spot 9" yet, so item 0 starts unresolved while item 1 finds
    // fixture 1.
    Select({"Spot 9", "Spot 2"});
    EXPECT_EQ(selection.GetFixture(0), nullptr);
    Give({Reply(EObjectType::Fixture, ECommand::GetLabel, 1, CArgument::CArgumentOfString("Spot 9"))});
    // Looks every item's label up again, resolved or not. Fixture 1 now answers to "Spot 9", so
    // item 0 gains it and item 1, whose label is still "Spot 2", loses it.
    selection.ResolveAll();
    // The expected fixture is fetched by index, so the check does not lean on the label search it
    // is meant to prove.
    EXPECT_EQ(selection.GetFixture(0), fixtures.GetFixture(1, true));
    EXPECT_EQ(selection.GetFixture(1), nullptr);
}

} // namespace
