/*
 * Checks the mode and sub-fixture mirrors, which both hold wheels and, in the mode's case,
 * sub-fixtures too. OnMacro answers a macro meant for the mirror itself and passes one for a wheel
 * or sub-fixture below it on to that child. Count replies make or drop children and ask each one
 * left for its state. A moved range makes the channel sets stale on the way up, from wheel to
 * sub-fixture to mode. Requests gather in the model mirror, so tests take those of the setup
 * before the step they check.
 */
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersSub.h"

#include "PrxPersLeafSupport.h"
#include "PrxPersTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

using prxleaf::Describe;
using prxleaf::Request;
using prxleaf::S;
using prxleaf::TestModelProxy;
using prxleaf::U;
using prxperstest::RecordingObserver;
using Lines = std::vector<std::string>;

namespace
{
// What observers of a sub-fixture and of a mode hear when a channel set that had been read goes
// stale. A set nobody has read since its last change is stale already and reports nothing more.
constexpr uint32_t kChannelsStaleSub = 0;
constexpr uint32_t kChannelsStaleMode = 1200;

// A model mirror with two modes and two sub-fixtures of its own; mode 1
// holds two sub-fixtures and one wheel.
struct Tree
{
    // Index 1 is used at each level, so that an index mixed up with a default 0 would show. The
    // sub-fixture count must arrive before the mode's GetSub, which finds only what that reply has
    // made, and the final TakeRequests drops what the setup asked for.
    Tree()
    {
        model.Mirror(2, 2, 0);
        mode = model.modes[1].get();
        mode->OnMacro(Request(EObjectType::PersMode, ECommand::GetCountSub, {3, 0, 1}, U(2)));
        mode->OnMacro(Request(EObjectType::PersMode, ECommand::GetCountWheel, {3, 0, 1}, U(1)));
        modeSub = mode->GetSub(1);
        modelSub = model.GetSub(1);
        model.TakeRequests();
    }

    TestModelProxy model;
    CPrxPersMode* mode = nullptr;
    CPrxPersSub* modeSub = nullptr;
    CPrxPersSub* modelSub = nullptr;
};

// Sets the part of a wheel mirror and the offsets and functions of its
// ranges, as the engine's replies would.
void Fill(CPrxPersWheel* wheel, int32_t part, std::vector<std::pair<uint32_t, uint32_t>> offsetFunctions)
{
    CMacro macro(wheel->GetObjectType(), ECommand::ccGetPart);
    wheel->FillAddress(macro);
    macro.SetValue(U(static_cast<uint32_t>(part)));
    macro.SetValue2(U(0));
    wheel->OnReply(macro);
    // Takes the requests for the new ranges and is then thrown away, so they are not sent.
    CMacroBatch batch;
    wheel->SetCountRange(static_cast<uint32_t>(offsetFunctions.size()), batch);
    for (size_t i = 0; i < offsetFunctions.size(); ++i)
    {
        // Type 0 and no indexes are enough, since the reply goes straight to the range and passes
        // no routing. The offset is the first value, the function the second.
        CMacro reply(0, ECommand::ccGetOffsetType);
        reply.SetValue(U(offsetFunctions[i].first));
        reply.SetValue2(U(offsetFunctions[i].second));
        wheel->GetRange(static_cast<int>(i))->Receive(reply);
    }
}
} // namespace

TEST(PrxPersSub, KindsIndexesAndAddresses)
{
    Tree tree;
    EXPECT_EQ(tree.modelSub->GetObjectType(), EObjectType::PersModelSub);
    EXPECT_EQ(tree.modeSub->GetObjectType(), EObjectType::PersModeSub);
    EXPECT_EQ(tree.mode->GetObjectType(), EObjectType::PersMode);
    EXPECT_EQ(tree.modelSub->GetIndex(), 1);
    EXPECT_EQ(tree.modeSub->GetIndex(), 1);
    EXPECT_EQ(tree.mode->GetIndex(), 1);
    EXPECT_EQ(tree.modeSub->GetMode(), tree.mode);
    EXPECT_EQ(tree.modelSub->GetMode(), nullptr);
    EXPECT_EQ(tree.modelSub->GetModel(), &tree.model);

    tree.modelSub->OnMacro(Request(EObjectType::PersModelSub, ECommand::GetCountWheel, {3, 0, 1}, U(1)));
    tree.modeSub->OnMacro(Request(EObjectType::PersModeSub, ECommand::GetCountWheel, {3, 0, 1, 1}, U(1)));
    // Mirror is called again with the same counts of modes and sub-fixtures and one wheel more;
    // the pointers in the tree must live through that, as they are used below.
    tree.model.Mirror(2, 2, 1);
    tree.model.TakeRequests();

    // Every kind of wheel, and a slot and a range below each, address
    // themselves as the engine's parts do.
    struct Case
    {
        CPrxPersWheel* wheel;
        std::string wheelPath;
        int32_t slotType;
        int32_t rangeType;
    };
    // The mode's wheel and the model sub-fixture's wheel share the path 3,0,1,0, so indexes alone
    // do not name a part: only the object type tells the two apart.
    const Case cases[] = {
        {tree.model.GetWheel(0), "3,0,0", EObjectType::PersModelSlot, EObjectType::PersModelRange},
        {tree.mode->GetWheel(0), "3,0,1,0", EObjectType::PersModeSlot, EObjectType::PersModeRange},
        {tree.modelSub->GetWheel(0), "3,0,1,0", EObjectType::PersModelSubSlot, EObjectType::PersModelSubRange},
        {tree.modeSub->GetWheel(0), "3,0,1,1,0", EObjectType::PersModeSubSlot, EObjectType::PersModeSubRange},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wheelPath);
        // OnReply is called on the wheel itself, so the reply needs no indexes. The part reply
        // makes one slot, the next reply one range, and each new child is asked for at the wheel's
        // path with index 0 added.
        c.wheel->OnReply(Request(c.wheel->GetObjectType(), ECommand::ccGetPart, {}, U(WheelPart::Gobo), U(1)));
        c.wheel->OnReply(Request(c.wheel->GetObjectType(), ECommand::ccGetCountRange, {}, U(1)));
        EXPECT_EQ(Describe(tree.model.TakeRequests()),
                  (Lines{std::to_string(c.slotType) + "/352@" + c.wheelPath + ",0",
                         std::to_string(c.rangeType) + "/352@" + c.wheelPath + ",0"}));
        CMacro address;
        c.wheel->GetSlot(0)->FillAddress(address);
        EXPECT_EQ(Describe(address), "185/397@" + c.wheelPath + ",0"); // a default macro's type and command
    }
}

TEST(PrxPersSub, ReplyTable)
{
    struct Case
    {
        const char* what;
        bool ofMode;
        uint32_t wheelsBefore;
        bool channelsRead; // the channel set was read, so it is not stale
        CMacro received;   // indexes and type filled in by the case's kind
        // Serves twice: as the count sent in a wheel count reply and as the count expected
        // afterwards.
        int wheels;
        std::vector<uint32_t> heard;
        Lines requests;
    };
    // Stale and list notices are separate. The stale notice comes first and only where
    // channelsRead made the set fresh; the list notice needs a changed count. So with two wheels
    // and a reply of 2 nobody hears anything, yet both wheels are asked, while a drop from three
    // to 0 is heard twice and asks nothing.
    const Case cases[] = {
        {"modified", false, 0, false, CMacro(0, ECommand::Notify), 0, {}, {}},
        {"any other notification asks for the wheel count", false, 0, false, CMacro(0, ECommand::Notify), 0, {},
         {"12/8@3,0,1"}},
        {"wheel count of a model's sub", false, 0, false, CMacro(0, ECommand::GetCountWheel), 2,
         {ENotification::NOTIFY_LIST_WHEEL}, {"13/352@3,0,1,0", "13/352@3,0,1,1"}},
        {"wheel count of a mode's sub", true, 0, false, CMacro(0, ECommand::GetCountWheel), 2,
         {ENotification::NOTIFY_LIST_WHEEL}, {"17/352@3,0,1,1,0", "17/352@3,0,1,1,1"}},
        {"a fresh channel set also tells its observers", true, 0, true, CMacro(0, ECommand::GetCountWheel), 2,
         {kChannelsStaleSub, ENotification::NOTIFY_LIST_WHEEL}, {"17/352@3,0,1,1,0", "17/352@3,0,1,1,1"}},
        {"count 0 deletes the wheels and asks nothing", false, 3, true, CMacro(0, ECommand::GetCountWheel), 0,
         {kChannelsStaleSub, ENotification::NOTIFY_LIST_WHEEL}, {}},
        {"an equal count asks every wheel", false, 2, true, CMacro(0, ECommand::GetCountWheel), 2, {},
         {"13/352@3,0,1,0", "13/352@3,0,1,1"}},
        {"first digest reply refreshes even when equal", false, 0, false, CMacro(0, ECommand::ccDigest), 0, {},
         {"12/8@3,0,1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tree tree;
        CPrxPersSub* sub = c.ofMode ? tree.modeSub : tree.modelSub;
        const int32_t type = c.ofMode ? EObjectType::PersModeSub : EObjectType::PersModelSub;
        // Works on a copy, so the table's macro stays as it is, and gives it the type and path of
        // the sub-fixture under test.
        auto address = [&](CMacro macro) {
            macro.SetObjectType(type);
            sub->FillAddress(macro);
            return macro;
        };
        if (c.wheelsBefore)
            sub->OnMacro(address(Request(0, ECommand::GetCountWheel, {}, U(c.wheelsBefore))));
        // Must follow the wheel count above, which would make the set stale again.
        if (c.channelsRead)
            (void)sub->GetCountChannel();
        RecordingObserver heard;
        heard.Observe(sub);
        tree.model.TakeRequests();

        CMacro received = address(c.received);
        // The row's text picks the notification, so it must not be reworded alone: any text but
        // "modified" sends 77, which the sub-fixture meets with a request for its wheel count.
        if (c.received.GetCommand() == ECommand::Notify)
            received.SetValue(U(std::string(c.what) == "modified" ? static_cast<uint32_t>(ENotification::NOTIFY_MODIFIED) : 77u));
        else if (c.received.GetCommand() == ECommand::GetCountWheel)
            received.SetValue(U(static_cast<uint32_t>(c.wheels)));
        else
            received.SetValue(CArgument::CArgumentOfDigest(sub->GetDigest()));
        sub->OnMacro(received);

        EXPECT_EQ(sub->GetCountWheel(), c.wheels);
        EXPECT_EQ(heard.heard, c.heard);
        EXPECT_LE(tree.model.batches.size(), 1u);
        EXPECT_EQ(Describe(tree.model.TakeRequests()), c.requests);
    }
}

TEST(PrxPersMode, ReplyTable)
{
    auto M = [](int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument()) {
        return Request(EObjectType::PersMode, command, {3, 0, 1}, value, value2);
    };
    auto N = [&](uint32_t number) { return M(ECommand::Notify, U(number)); };
    struct Case
    {
        const char* what;
        std::vector<CMacro> before;
        CMacro received;
        std::string label;
        uint32_t mapping;
        uint32_t width;
        int subs;
        int wheels;
        std::vector<uint32_t> heard;
        Lines requests;
    };
    // Rows that leave them alone show the starting values: mapping 9 and width 0. Command 380 asks
    // for both at once, 381 and 383 for one each. A reply that brings both reports only what
    // changed: after 3 and 8, a reply of 3 and 4 is heard as 182 alone. Count changes are heard
    // with the stale notice first, as every case reads the channel set beforehand.
    const Case cases[] = {
        {"modified", {}, N(4), "", 9, 0, 2, 1, {}, {}},
        {"release", {}, N(6), "", 9, 0, 2, 1, {}, {}},
        {"sub list", {}, N(145), "", 9, 0, 2, 1, {}, {"7/11@3,0,1"}},
        {"wheel list", {}, N(152), "", 9, 0, 2, 1, {}, {"7/8@3,0,1"}},
        {"mapping", {}, N(181), "", 9, 0, 2, 1, {}, {"7/381@3,0,1"}},
        {"width", {}, N(182), "", 9, 0, 2, 1, {}, {"7/383@3,0,1"}},
        {"label", {}, N(1100), "", 9, 0, 2, 1, {}, {"7/15@3,0,1"}},
        {"anything else asks for all four", {}, N(0), "", 9, 0, 2, 1, {},
         {"7/15@3,0,1", "7/8@3,0,1", "7/11@3,0,1", "7/380@3,0,1"}},
        {"wheel count", {}, M(ECommand::GetCountWheel, U(3)), "", 9, 0, 2, 3,
         {kChannelsStaleMode, ENotification::NOTIFY_LIST_WHEEL},
         {"10/352@3,0,1,0", "10/352@3,0,1,1", "10/352@3,0,1,2"}},
        {"sub count", {}, M(ECommand::GetCountSub, U(1)), "", 9, 0, 1, 1,
         {kChannelsStaleMode, ENotification::NOTIFY_LIST_SUB}, {"16/352@3,0,1,0"}},
        {"equal sub count", {}, M(ECommand::GetCountSub, U(2)), "", 9, 0, 2, 1, {},
         {"16/352@3,0,1,0", "16/352@3,0,1,1"}},
        {"label reply", {}, M(ECommand::GetLabel, S("Pixel")), "Pixel", 9, 0, 2, 1, {ENotification::NOTIFY_LABEL},
         {}},
        {"label unchanged", {M(ECommand::GetLabel, S("Pixel"))}, M(ECommand::GetLabel, S("Pixel")), "Pixel", 9, 0, 2,
         1, {}, {}},
        {"matrix", {}, M(ECommand::ccGetMatrix, U(3), U(8)), "", 3, 8, 2, 1, {181, 182}, {}},
        {"matrix with only the width new", {M(ECommand::ccGetMatrix, U(3), U(8))}, M(ECommand::ccGetMatrix, U(3), U(4)),
         "", 3, 4, 2, 1, {182}, {}},
        {"mapping reply", {}, M(ECommand::ccGetMatrixMapping, U(2)), "", 2, 0, 2, 1, {181}, {}},
        {"width reply", {}, M(ECommand::ccGetMatrixWidth, U(16)), "", 9, 16, 2, 1, {182}, {}},
        {"first digest reply refreshes even when equal", {},
         M(ECommand::ccDigest, CArgument::CArgumentOfDigest(CDigest())), "", 9, 0, 2, 1, {},
         {"7/15@3,0,1", "7/8@3,0,1", "7/11@3,0,1", "7/380@3,0,1"}},
        {"a command the mirror does not ask", {}, M(ECommand::SetLabel, S("x")), "", 9, 0, 2, 1, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tree tree;
        for (const CMacro& macro : c.before)
            tree.mode->OnMacro(macro);
        (void)tree.mode->GetCountChannel();
        RecordingObserver heard;
        heard.Observe(tree.mode);
        tree.model.TakeRequests();

        tree.mode->OnMacro(c.received);

        EXPECT_EQ(tree.mode->GetLabel(), c.label);
        EXPECT_EQ(tree.mode->GetMatrixMapping(), c.mapping);
        EXPECT_EQ(tree.mode->GetMatrixWidth(), c.width);
        EXPECT_EQ(tree.mode->GetCountSub(), c.subs);
        EXPECT_EQ(tree.mode->GetCountWheel(), c.wheels);
        EXPECT_EQ(heard.heard, c.heard);
        EXPECT_LE(tree.model.batches.size(), 1u);
        EXPECT_EQ(Describe(tree.model.TakeRequests()), c.requests);
    }
}

TEST(PrxPersMode, DigestRepliesAfterTheFirstRefreshOnlyOnDifference)
{
    Tree tree;
    const CMacro digest = Request(EObjectType::PersMode, ECommand::ccDigest, {3, 0, 1},
                                  CArgument::CArgumentOfDigest(CDigest()));
    tree.mode->OnMacro(digest);
    tree.model.TakeRequests();
    tree.mode->OnMacro(Request(EObjectType::PersMode, ECommand::ccDigest, {3, 0, 1},
                               CArgument::CArgumentOfDigest(tree.mode->GetDigest())));
    EXPECT_TRUE(tree.model.batches.empty());
    tree.mode->OnMacro(digest);
    // The four are label, wheel count, sub-fixture count and matrix, the same as for a
    // notification without a case of its own.
    EXPECT_EQ(tree.model.TakeRequests().size(), 4u);
}

TEST(PrxPersMode, RoutingDownToSubsAndWheels)
{
    Tree tree;
    tree.modeSub->OnMacro(Request(EObjectType::PersModeSub, ECommand::GetCountWheel, {3, 0, 1, 1}, U(1)));
    tree.model.TakeRequests();
    struct Case
    {
        CMacro macro;
        Lines requests;
    };
    // The type tells how deep a macro goes, and the index at that depth picks the child. With
    // 3,0,1,1,0 the mode passes it to sub-fixture 1, which passes it to its wheel 0; the resulting
    // request bears the same path. A wheel of the model itself is not below a mode and is dropped.
    const Case cases[] = {
        {Request(EObjectType::PersModeSub, ECommand::Notify, {3, 0, 1, 1}, U(0)), {"16/8@3,0,1,1"}},
        {Request(EObjectType::PersModeSubWheel, ECommand::Notify, {3, 0, 1, 1, 0}, U(1100)), {"17/15@3,0,1,1,0"}},
        {Request(EObjectType::PersModeWheel, ECommand::Notify, {3, 0, 1, 0}, U(1100)), {"10/15@3,0,1,0"}},
        // Past the lists or below zero: dropped.
        {Request(EObjectType::PersModeSub, ECommand::Notify, {3, 0, 1, 2}, U(0)), {}},
        {Request(EObjectType::PersModeSubWheel, ECommand::Notify, {3, 0, 1, 1, 1}, U(1100)), {}},
        {Request(EObjectType::PersModeWheel, ECommand::Notify, {3, 0, 1, -1}, U(1100)), {}},
        {Request(EObjectType::PersModelWheel, ECommand::Notify, {3, 0, 0}, U(1100)), {}},
    };
    for (const Case& c : cases)
    {
        tree.mode->OnMacro(c.macro);
        EXPECT_EQ(Describe(tree.model.TakeRequests()), c.requests) << Describe(c.macro);
    }
    EXPECT_EQ(tree.mode->GetSub(-1), nullptr);
    EXPECT_EQ(tree.mode->GetSub(2), nullptr);
    EXPECT_EQ(tree.mode->GetWheel(-1), nullptr);
    EXPECT_EQ(tree.mode->IndexOfSub(nullptr), -1);
}

// A mode's wheel on offsets 0 and 5 and its sub-fixture's on 0, 1 and 2.
TEST(PrxPersMode, ChannelSetIsTheUnionOfWheelsAndSubs)
{
    Tree tree;
    Fill(tree.mode->GetWheel(0), WheelPart::Dimmer, {{0, 4}, {5, 4}});
    tree.modeSub->OnMacro(Request(EObjectType::PersModeSub, ECommand::GetCountWheel, {3, 0, 1, 1}, U(1)));
    Fill(tree.modeSub->GetWheel(0), WheelPart::ColourMix, {{0, 16}, {1, 18}, {2, 20}});
    EXPECT_EQ(tree.modeSub->GetChannelSet(), (std::set<uint32_t>{0, 1, 2}));
    // Comes out as the highest offset, not the number of offsets: the three offsets 0, 1 and 2
    // give 2, and the mode's four offsets up to 5 give 5.
    EXPECT_EQ(tree.modeSub->GetCountChannel(), 2u);
    EXPECT_EQ(tree.mode->GetChannelSet(), (std::set<uint32_t>{0, 1, 2, 5}));
    EXPECT_EQ(tree.mode->GetCountChannel(), 5u);

    // A moved range below the sub-fixture reaches the mode.
    RecordingObserver onMode;
    onMode.Observe(tree.mode);
    // Range 2 moves from offset 2 to 9. The change passes through wheel and sub-fixture to the
    // mode, whose highest offset goes from 5 to 9.
    tree.modeSub->GetWheel(0)->GetRange(2)->Receive(Request(0, ECommand::ccGetOffset, {}, U(9)));
    EXPECT_EQ(onMode.heard.front(), kChannelsStaleMode);
    EXPECT_EQ(tree.mode->GetCountChannel(), 9u);
    EXPECT_EQ(tree.modeSub->GetCountChannel(), 9u);
}

TEST(PrxPersSub, ColourQuestionsAndFeatures)
{
    Tree tree;
    CPrxPersSub* sub = tree.modelSub;
    sub->OnMacro(Request(EObjectType::PersModelSub, ECommand::GetCountWheel, {3, 0, 1}, U(3)));
    // With functions 30, 32 and 34 the mixing wheel counts as CMY; 16 alone, set at the end, makes
    // it RGB.
    Fill(sub->GetWheel(0), WheelPart::ColourMix, {{0, 30}, {1, 32}, {2, 34}});
    Fill(sub->GetWheel(1), WheelPart::ColourFix, {{3, 4}});
    CMacroBatch ignored;
    sub->GetWheel(1)->SetCountSlot(4, ignored);
    Fill(sub->GetWheel(2), WheelPart::Gobo, {{4, 4}});
    EXPECT_TRUE(sub->HasColourMix());
    EXPECT_TRUE(sub->HasCmyMix());
    EXPECT_FALSE(sub->HasRgbMix());
    EXPECT_EQ(sub->GetCountColourSlot(), 4);
    EXPECT_EQ(sub->GetCountWheelOfPart(WheelPart::Gobo), 1);
    // Gobo1 means the first gobo wheel wherever it stands in the list, here position 2. There is
    // no second one, so Gobo2 finds nothing.
    EXPECT_EQ(sub->FindWheel(Feature::Gobo1), sub->GetWheel(2));
    EXPECT_EQ(sub->FindWheel(Feature::Gobo2), nullptr);
    // The number counts among the wheels of that part, not in the whole list: the first ColourFix
    // wheel stands at position 1.
    EXPECT_EQ(sub->FindWheelByPart(WheelPart::ColourFix, 0), sub->GetWheel(1));
    EXPECT_TRUE(sub->SupportsFeature(Feature::Gobo1));
    EXPECT_TRUE(sub->SupportsFeature(Feature::ColourCmy));
    EXPECT_FALSE(sub->SupportsFeature(Feature::Gobo1Rotation));
    EXPECT_FALSE(sub->SupportsFeature(Feature::Zoom));
    EXPECT_EQ(sub->IndexOfWheel(sub->GetWheel(2)), 2);
    EXPECT_EQ(sub->GetWheel(-1), nullptr);
    EXPECT_EQ(sub->GetWheel(3), nullptr);

    // Refilling leaves one range where there were three, so none with the old CMY functions
    // remains and the answer switches.
    Fill(sub->GetWheel(0), WheelPart::ColourMix, {{0, 16}});
    EXPECT_TRUE(sub->HasRgbMix());
    EXPECT_FALSE(sub->HasCmyMix());
}

TEST(PrxPersSub, WithoutOwnersNothingIsSent)
{
    // With null owners there is no list to find itself in, hence index -1.
    CPrxPersSub orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.GetIndex(), -1);
    CMacro macro;
    EXPECT_EQ(orphan.FillAddress(macro), 1);
    // The wheels are still made; only the requests for them have nowhere to go.
    orphan.OnMacro(Request(EObjectType::PersModelSub, ECommand::GetCountWheel, {}, U(2)));
    EXPECT_EQ(orphan.GetCountWheel(), 2);
    CPrxPersMode lone(nullptr, nullptr);
    EXPECT_EQ(lone.GetIndex(), -1);
    EXPECT_EQ(lone.FillAddress(macro), 1);
    // Below a model this would ask for four things. Here there is nothing to check but that the
    // call comes back.
    lone.OnMacro(Request(EObjectType::PersMode, ECommand::Notify, {}, U(0)));
}
