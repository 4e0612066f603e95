/*
 * Plays the engine against one colour entry mirror: macros go in through Receive, and the tests
 * check what the entry stores, what it asks its parent for and what its observers hear. A
 * notification may lead to a request, a value reply stores and notifies but requests nothing, and
 * a digest reply requests the values only when it differs from the entry's own digest. The parent
 * records the outgoing batches and the observer the notifications, so a test clears them before it
 * checks a later step.
 */
#include "proxy/personality/PrxPersSlotColour.h"

#include "PrxPersTestSupport.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

using prxperstest::RecordingObserver;
using prxperstest::RecordingPrxParent;

namespace
{
// The levels get the numbers 1 to 6, each its own, so level 5 holds 6 and a request with an index
// from the wrong level would show.
CMacro ColourMacro(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument())
{
    CMacro macro(EObjectType::PersModeSlotColour, command);
    for (int level = 0; level < 6; ++level)
        macro.SetIndex(level, level + 1);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}

class PrxPersSlotColourTest : public ::testing::Test
{
protected:
    PrxPersSlotColourTest() { observer.Observe(&entry); }

    // Declared before the entry, which takes its address: members are built in this order and
    // destroyed in reverse, so the parent outlives the entry.
    RecordingPrxParent parent;
    CPrxPersSlotColour entry{&parent, EObjectType::PersModeSlotColour};
    RecordingObserver observer;
};
} // namespace

TEST_F(PrxPersSlotColourTest, StartsOpaqueBlackWithoutName)
{
    EXPECT_EQ(entry.GetColour(), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(entry.GetName(), "");
    EXPECT_EQ(entry.GetObjectType(), EObjectType::PersModeSlotColour);
}

TEST_F(PrxPersSlotColourTest, NotificationsAskForWhatTheyName)
{
    struct Case
    {
        uint32_t notification;
        int32_t request; // CommandUnset: nothing
    };
    // Modified and release ask for nothing, colour and label each for their one value. The unknown
    // and list notifications fall back to GetValue, whose reply brings colour and name together.
    const Case cases[] = {
        {ENotification::NOTIFY_MODIFIED, ECommand::CommandUnset},
        {ENotification::NOTIFY_RELEASE, ECommand::CommandUnset},
        {ENotification::NOTIFY_COLOUR1, ECommand::GetColour},
        {ENotification::NOTIFY_LABEL, ECommand::GetLabel},
        {ENotification::NOTIFY_UNKNOWN, ECommand::GetValue},
        {ENotification::NOTIFY_LIST, ECommand::GetValue},
    };
    for (const Case& c : cases)
    {
        parent.batches.clear();
        entry.Receive(ColourMacro(ECommand::Notify, CArgument::CArgumentOfUnsigned(c.notification)));
        if (c.request == ECommand::CommandUnset)
        {
            EXPECT_TRUE(parent.batches.empty()) << c.notification;
            continue;
        }
        // One batch with one command in it. A failed ASSERT leaves the test here, before front()
        // would read an empty list.
        ASSERT_EQ(parent.Commands(), (std::vector<std::vector<int32_t>>{{c.request}})) << c.notification;
        const CMacro request = parent.batches.front().Get(0);
        EXPECT_EQ(request.GetObjectType(), EObjectType::PersModeSlotColour);
        EXPECT_EQ(request.GetIndex5(), 6);
        // The request carries no value: its kind is that of a default argument.
        EXPECT_EQ(request.GetValue().GetKind(), CArgument().GetKind());
    }
}

TEST_F(PrxPersSlotColourTest, RepliesStoreChangedValuesAndNotifyOnlyThen)
{
    const CColourRgba red(255, 0, 0);
    entry.Receive(ColourMacro(ECommand::GetValue, CArgument::CArgumentOfColourRgba(red),
                              CArgument::CArgumentOfString("Red")));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{ENotification::NOTIFY_COLOUR1, ENotification::NOTIFY_LABEL}));
    EXPECT_EQ(entry.GetColour(), red);
    EXPECT_EQ(entry.GetName(), "Red");

    // The same values again notify nobody.
    observer.heard.clear();
    entry.Receive(ColourMacro(ECommand::GetValue, CArgument::CArgumentOfColourRgba(red),
                              CArgument::CArgumentOfString("Red")));
    entry.Receive(ColourMacro(ECommand::GetColour, CArgument::CArgumentOfColourRgba(red)));
    entry.Receive(ColourMacro(ECommand::GetLabel, CArgument::CArgumentOfString("Red")));
    EXPECT_TRUE(observer.heard.empty());

    // The single replies come label first, so the order heard follows their arrival and not the
    // colour-then-label order of GetValue.
    entry.Receive(ColourMacro(ECommand::GetLabel, CArgument::CArgumentOfString("Deep Red")));
    entry.Receive(ColourMacro(ECommand::GetColour, CArgument::CArgumentOfColourRgba(CColourRgba(128, 0, 0))));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{ENotification::NOTIFY_LABEL, ENotification::NOTIFY_COLOUR1}));
    EXPECT_TRUE(parent.batches.empty());
}

TEST_F(PrxPersSlotColourTest, DigestIsTheColourTextWithoutAlphaThenTheName)
{
    // References from python3 hashlib: sha1(b"0xFF0000Red"), sha1(b"0x00FF00").
    entry.Receive(ColourMacro(ECommand::GetValue, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 7)),
                              CArgument::CArgumentOfString("Red")));
    EXPECT_EQ(entry.GetDigest().ToText(), "8E8C9969CB178A22EAC7981985440222C4F68655");
    entry.Receive(ColourMacro(ECommand::GetValue, CArgument::CArgumentOfColourRgba(CColourRgba(0, 255, 0)),
                              CArgument::CArgumentOfString("")));
    EXPECT_EQ(entry.GetDigest().ToText(), "B2FFA4B3BE1974D5524815FFB5E2D6FD82F6B31C");
}

TEST_F(PrxPersSlotColourTest, AnEqualDigestSendsNothingAnAlphaDifferenceIsNoDifference)
{
    entry.Receive(ColourMacro(ECommand::GetValue, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0)),
                              CArgument::CArgumentOfString("Red")));
    // The engine's entry differs only in alpha: same digest, no refresh.
    CPrxPersSlotColour other(nullptr, EObjectType::PersModeSlotColour);
    // This entry has no parent; it only has to store the values and compute a digest from them.
    other.Receive(ColourMacro(ECommand::GetValue, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 3)),
                              CArgument::CArgumentOfString("Red")));
    // Even the first digest reply is compared here, so an equal one sends nothing.
    entry.Receive(ColourMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(other.GetDigest())));
    EXPECT_TRUE(parent.batches.empty());

    entry.Receive(ColourMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(CDigest())));
    // A differing digest does not say which value changed, so the one request is GetValue for
    // both.
    EXPECT_EQ(parent.Commands(), (std::vector<std::vector<int32_t>>{{ECommand::GetValue}}));
}
