// The mirrors compute their digests with the engine entries' recipes, so
// equal values give equal digests on both sides.
#include "engine/Macro.h"
#include "engine/personality/PersChange.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/personality/PrxPersChange.h"
#include "proxy/personality/PrxPersSlotColour.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

namespace
{
// The indices stay unset, because the mirrors here are handed their macros directly and nothing
// routes by address.
CMacro Reply(int32_t type, int32_t command, const CArgument& value, const CArgument& value2 = CArgument())
{
    CMacro macro(type, command);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}
} // namespace

TEST(PrxPersDigestAgreement, SlotColoursAgreeWithTheEngineEntry)
{
    struct Case
    {
        CColourRgba colour;
        const char* name;
    };
    // The second colour has an alpha of 4 and no name, and the third has quotes in its name, so a
    // side that treated alpha, empty text or quotes differently would show up here.
    for (const Case& c : {Case{CColourRgba(255, 0, 0), "Red"}, Case{CColourRgba(1, 2, 3, 4), ""},
                          Case{CColourRgba(0, 96, 128), "Sea \"blue\""}})
    {
        CPersSlotColour engine(nullptr, EObjectType::PersModeSubSlotColour, c.colour, c.name);
        CPrxPersSlotColour mirror(nullptr, EObjectType::PersModeSubSlotColour);
        // One reply fills the whole mirror: the colour comes in the first value, the name in the
        // second.
        mirror.Receive(Reply(EObjectType::PersModeSubSlotColour, ECommand::GetValue,
                             CArgument::CArgumentOfColourRgba(c.colour), CArgument::CArgumentOfString(c.name)));
        EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest())) << c.name;
    }
}

TEST(PrxPersDigestAgreement, ChangeEntriesAgreeWithTheEngineEntry)
{
    // 23:59:58.99 gives every field of the time two digits, while 1:02:03 in the last case needs
    // padding in each.
    CTime time(23, 59, 58);
    time.SetHundredths(99);
    struct Case
    {
        const char* user;
        const char* notes;
        CDate date;
        CTime time;
    };
    // The first case sends empty texts and default date and time, so the mirror must agree with
    // the engine even when the replies bring nothing new.
    for (const Case& c : {Case{"", "", CDate(), CTime()}, Case{"anne", "lamp & fan", CDate(2012, 3, 5), time},
                          Case{"b", "", CDate(2020, 2, 29), CTime(1, 2, 3)}})
    {
        // The engine entry gets its values through the constructor and the mirror gets them only
        // through replies, so equal digests also show that the replies carried every value over
        // whole.
        CPersChange engine(nullptr, c.user, c.notes, c.date, c.time);
        CPrxPersChange mirror(nullptr);
        mirror.Receive(Reply(EObjectType::PersChange, ECommand::GetUser, CArgument::CArgumentOfString(c.user)));
        mirror.Receive(Reply(EObjectType::PersChange, ECommand::ccGetNotes, CArgument::CArgumentOfString(c.notes)));
        mirror.Receive(Reply(EObjectType::PersChange, ECommand::ccGetDateTime, CArgument::CArgumentOfDate(c.date),
                             CArgument::CArgumentOfTime(c.time)));
        EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest())) << c.user;
    }
}
