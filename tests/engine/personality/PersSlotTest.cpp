/*
 * Checks how one slot of a personality wheel behaves when it is edited, queried, digested, copied
 * and moved to and from XML. A fixture builds a small model that reports to a recording
 * manufacturer, and the tests send requests to a slot or call it directly. They then compare the
 * slot's state with the collected reports and replies. These records pile up across calls, so a
 * test clears them where it wants to count from a known point.
 */
#include "engine/personality/PersSlot.h"

#include "../libraries/LibraryTestSupport.h"
#include "PersLibraries.h"
#include "PersTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/Gobo.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using perstest::Reports;
using perstest::Request;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;

namespace
{
CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
CArgument S(const std::string& text)
{
    return CArgument::CArgumentOfString(text);
}
CArgument C(const CColourRgba& colour)
{
    return CArgument::CArgumentOfColourRgba(colour);
}

// The libraries live in a base class and the manufacturer is a member, so C++ builds the libraries
// first and destroys them last. Keep that order, since the model is handed plain pointers to them.
class PersSlotTest : public ::testing::Test, protected perstest::TestLibraries
{
protected:
    PersSlotTest() : TestLibraries("slot")
    {
        model = manufacturer.AddModel(colours.get(), gobos.get());
        // The Dimmer wheel takes index 0 and so puts the colour wheel at index 1, the third number
        // in the addresses below. Reordering wheels here would break the requests and the expected
        // reports.
        model->AddWheel(WheelPart::Dimmer, -1, true);
        wheel = model->AddWheel(WheelPart::ColourFix, -1, true);
        for (int i = 0; i < 3; ++i)
            wheel->AddSlot(true, -1, false);
        slot = wheel->GetSlot(1);
        manufacturer.ClearRecords();
    }
    // When a colour is added, child is the position to insert it at. The split test uses slotIndex
    // to reach the other slots.
    CMacro SlotRequest(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument(),
                       int32_t child = -1, int slotIndex = 1)
    {
        return Request(EObjectType::PersModelSlot, command, {3, 0, 1, slotIndex, child}, value, value2);
    }
    Lines Names(const CPersSlot* holder) const
    {
        Lines names;
        for (int i = 0; i < holder->GetCountColour(); ++i)
            names.push_back(holder->GetColourEntry(i)->GetName());
        return names;
    }
    // The document is destroyed on return while callers go on inspecting the slot, so the slot may
    // keep no pointer into the parsed tree. The slot is appended, which leaves the fixture's slot
    // at index 1.
    CPersSlot* Read(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        CPersSlot* read = wheel->AddSlot(true, -1, false);
        read->ReadXml(document.RootElement());
        return read;
    }

    TestManufacturer manufacturer;
    CPersModel* model = nullptr;
    CPersWheel* wheel = nullptr;
    CPersSlot* slot = nullptr;
};
} // namespace

TEST_F(PersSlotTest, EditCommandsNotifyAndMark)
{
    struct Case
    {
        const char* name;
        CMacro request;
        Lines reports;
        bool modified;
    };
    // The number after '=' tells the edits apart: 3 for colours, 155 for ranges, 56 for gobo and
    // facet. Function 63 is the last one accepted. Clearing reports even though the slot holds no
    // ranges, while setting the facet it already has does nothing.
    const Case cases[] = {
        {"add colour", SlotRequest(ECommand::ccAddColour, C(CColourRgba(1, 2, 3)), S("a")), {"9/N@3,0,1,1=3"}, true},
        {"remove colour out of range", SlotRequest(ECommand::ccRemoveColour, U(0)), {}, false},
        {"add range by function", SlotRequest(ECommand::ccAddRange, U(13)), {"9/N@3,0,1,1=155"}, true},
        {"add range of the last function", SlotRequest(ECommand::ccAddRange, U(63)), {"9/N@3,0,1,1=155"}, true},
        {"add range of a function beyond the vocabulary", SlotRequest(ECommand::ccAddRange, U(64)), {}, false},
        {"add range by value", SlotRequest(ECommand::ccAddRange, CArgument::CArgumentOfRange(CChannelFunction(0, 4, 1, 2))),
         {"9/N@3,0,1,1=155"}, true},
        {"remove range out of range", SlotRequest(ECommand::ccRemoveRange, U(0)), {}, false},
        {"clear ranges", SlotRequest(96), {"9/N@3,0,1,1=155"}, true},
        {"gobo found", SlotRequest(ECommand::ccSetGobo, S("gb_star")), {"9/N@3,0,1,1=56"}, true},
        {"gobo not found", SlotRequest(ECommand::ccSetGobo, S("XX_NONE")), {}, false},
        {"facet", SlotRequest(ECommand::ccSetFacet, U(6)), {"9/N@3,0,1,1=56"}, true},
        {"same facet", SlotRequest(ECommand::ccSetFacet, U(1)), {}, false},
        {"unknown", SlotRequest(ECommand::GetLabel), {}, false},
    };
    for (const Case& c : cases)
    {
        // Inserted at index 1, the fresh slot takes over the address in the prepared requests, so
        // each case starts from an unedited slot. Removing it at the end puts the fixture's slot
        // back there.
        CPersSlot* fresh = wheel->AddSlot(true, 1, false);
        // The manufacturer counts the model as modified when it changes from clean to modified,
        // not on every edit. Without this reset the second editing case would count 0 instead of
        // 1.
        model->SetModified(false);
        manufacturer.ClearRecords();
        model->GetWheel(1)->GetSlot(1)->OnMacro(c.request);
        EXPECT_EQ(Reports(manufacturer), c.reports) << c.name;
        EXPECT_EQ(fresh->IsModified(), c.modified) << c.name;
        EXPECT_EQ(manufacturer.modelModified, c.modified ? 1 : 0) << c.name;
        wheel->RemoveSlot(fresh, true);
    }
}

TEST_F(PersSlotTest, ClearingRangesByCommandMarksTheSlotSoItIsSaved)
{
    // The arguments of CChannelFunction are function, offset, lowest and highest value. These two
    // ranges share function and offset but cover 0 to 10 and 11 to 20.
    slot->AddRange(CChannelFunction(0, 0, 0, 10), -1, true);
    slot->AddRange(CChannelFunction(0, 0, 11, 20), -1, true);
    slot->OnMacro(SlotRequest(96));
    EXPECT_EQ(slot->GetCountRange(), 0);
    EXPECT_TRUE(slot->IsModified());
}

TEST_F(PersSlotTest, GettersAnswer)
{
    slot->AddColour(CColourRgba(1, 2, 3), "a", -1, true);
    slot->SetGobo(gobos->FindGobo("GB_STAR"), true);
    for (int32_t command : {ECommand::GetCount, ECommand::ccGetPart, ECommand::ccGetCountRange,
                            ECommand::ccGetRotating})
        slot->OnMacro(SlotRequest(command));
    slot->OnMacro(SlotRequest(ECommand::ccGetGobo));
    // The test sends eight requests but expects seven replies: one of the two facet requests stays
    // unanswered, and the other returns the slot's facet, 1.
    slot->OnMacro(SlotRequest(ECommand::ccGetFacet, U(1)));
    slot->OnMacro(SlotRequest(ECommand::ccGetFacet, U(4)));
    slot->OnMacro(SlotRequest(ECommand::ccDigest));
    const std::vector<CMacro> replies = manufacturer.Replies();
    ASSERT_EQ(replies.size(), 7u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 1u);
    // 8 is the ColourFix part. The slot keeps it although a gobo was set, so SetGobo does not
    // change the part.
    EXPECT_EQ(replies[1].GetValue().GetUnsigned(), 8u);
    EXPECT_EQ(replies[2].GetValue().GetUnsigned(), 0u);
    EXPECT_EQ(replies[3].GetValue().GetKind(), ArgumentKind::Bool);
    EXPECT_TRUE(replies[3].GetValue().GetBool());
    EXPECT_EQ(replies[4].GetValue().GetString(), "GB_STAR");
    EXPECT_EQ(replies[5].GetCommand(), ECommand::ccGetFacet);
    EXPECT_EQ(replies[5].GetValue().GetUnsigned(), 1u);
    EXPECT_EQ(replies[6].GetValue().GetKind(), ArgumentKind::Digest);
    EXPECT_EQ(replies[6].GetIndex3(), 1);
}

TEST_F(PersSlotTest, ColoursAreLimitedToEightAndInsertedAtTheChildIndex)
{
    // Colours 0 to 6 ask for position 99, which is past the end, and are appended. The eighth asks
    // for position 0 and lands in front of them.
    for (int i = 0; i < 8; ++i)
        slot->OnMacro(SlotRequest(ECommand::ccAddColour, C(CColourRgba(0, 0, static_cast<uint8_t>(i))),
                                  S(std::to_string(i)), i == 7 ? 0 : 99));
    EXPECT_EQ(Names(slot), (Lines{"7", "0", "1", "2", "3", "4", "5", "6"}));
    manufacturer.ClearRecords();
    slot->OnMacro(SlotRequest(ECommand::ccAddColour, C(CColourRgba(9, 9, 9)), S("ninth")));
    EXPECT_EQ(slot->GetCountColour(), 8);
    EXPECT_TRUE(manufacturer.notified.empty());
    // Eight colours have the indexes 0 to 7, so 8 is one past the end and is ignored without a
    // report.
    slot->OnMacro(SlotRequest(ECommand::ccRemoveColour, U(8)));
    EXPECT_TRUE(manufacturer.notified.empty());
    slot->OnMacro(SlotRequest(ECommand::ccRemoveColour, U(0)));
    EXPECT_EQ(slot->GetCountColour(), 7);
}

TEST_F(PersSlotTest, SplitColourTakesTheNeighboursFirstColours)
{
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
    {
        // The second colour is there to show that a split takes a neighbour's first colour and
        // nothing behind it.
        wheel->GetSlot(i)->AddColour(CColourRgba(static_cast<uint8_t>(i), 0, 0), names[i], -1, true);
        wheel->GetSlot(i)->AddColour(CColourRgba(9, 9, 9), "second", -1, true);
    }
    struct Case
    {
        int slot;
        Lines names;
    };
    // Neighbours wrap round the ends of the wheel, the previous one first. Slot 0 takes C from
    // slot 2 and B from slot 1. Slot 2 then takes B from slot 1 and the first colour of slot 0,
    // which by now is C and no longer A, so the order of the cases matters.
    for (const Case& c : {Case{0, {"C", "B"}}, Case{2, {"B", "C"}}})
    {
        // Restore the first colours a split before may have changed.
        manufacturer.ClearRecords();
        wheel->GetSlot(c.slot)->OnMacro(SlotRequest(101, CArgument(), CArgument(), -1, c.slot));
        EXPECT_EQ(Names(wheel->GetSlot(c.slot)), c.names) << c.slot;
        const std::string address = "9/N@3,0,1," + std::to_string(c.slot) + "=3";
        EXPECT_EQ(Reports(manufacturer), (Lines{address, address, address})) << c.slot;
    }
    CPersWheel* single = model->AddSub(EObjectType::PersModelSub, -1, true)->AddWheel(WheelPart::ColourFix, -1, true);
    // A lone slot has no neighbour to take colours from. Its own colour still goes, which leaves
    // it empty and modified.
    CPersSlot* only = single->AddSlot(true, -1, false);
    only->AddColour(CColourRgba(1, 1, 1), "only", -1, true);
    only->OnMacro(Request(EObjectType::PersModelSubSlot, 101, {3, 0, 0, 0, 0}));
    EXPECT_EQ(only->GetCountColour(), 0);
    EXPECT_TRUE(only->IsModified());
}

TEST_F(PersSlotTest, RoutingToRangesAndColoursByTheChildIndex)
{
    slot->AddRange(CChannelFunction(0, 0, 0, 10), -1, true);
    slot->AddColour(CColourRgba(255, 0, 0), "Red", -1, true);
    // Five requests get two answers. Child 0 exists as a range and as a colour. Colour 1 is past
    // the end, -1 names no range, and type 34 is neither child type, so those three stay silent.
    slot->OnMacro(Request(EObjectType::PersModelSlotRange, ECommand::ccGetMin, {3, 0, 1, 1, 0}));
    slot->OnMacro(Request(EObjectType::PersModelSlotColour, ECommand::GetLabel, {3, 0, 1, 1, 0}));
    slot->OnMacro(Request(EObjectType::PersModelSlotColour, ECommand::GetLabel, {3, 0, 1, 1, 1}));
    slot->OnMacro(Request(EObjectType::PersModelSlotRange, ECommand::ccGetMin, {3, 0, 1, 1, -1}));
    slot->OnMacro(Request(34, ECommand::GetLabel, {3, 0, 1, 1, 0}));
    const std::vector<CMacro> replies = manufacturer.Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].GetObjectType(), EObjectType::PersModelSlotRange);
    EXPECT_EQ(replies[1].GetValue().GetString(), "Red");
}

TEST_F(PersSlotTest, SlotColourCommands)
{
    CPersSlotColour* entry = slot->AddColour(CColourRgba(255, 0, 0), "Red", -1, true);
    const auto colourRequest = [](int32_t command, const CArgument& value = CArgument(),
                                  const CArgument& value2 = CArgument()) {
        return Request(EObjectType::PersModelSlotColour, command, {3, 0, 1, 1, 0}, value, value2);
    };
    slot->OnMacro(colourRequest(ECommand::Set, C(CColourRgba(255, 0, 0)), S("Red")));
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(slot->IsModified());

    slot->OnMacro(colourRequest(ECommand::Set, C(CColourRgba(0, 0, 255)), S("Blue")));
    // One Set that changes both colour and name sends two reports from the entry's own address,
    // whose last number is its index in the slot. The model is still marked once.
    EXPECT_EQ(Reports(manufacturer), (Lines{"30/N@3,0,1,1,0=517", "30/N@3,0,1,1,0=1100"}));
    EXPECT_TRUE(entry->IsModified());
    EXPECT_EQ(manufacturer.modelModified, 1);

    manufacturer.ClearRecords();
    for (int32_t command : {ECommand::GetLabel, ECommand::GetColour, ECommand::GetValue, ECommand::ccDigest})
        slot->OnMacro(colourRequest(command));
    const std::vector<CMacro> replies = manufacturer.Replies();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].GetValue().GetString(), "Blue");
    EXPECT_EQ(CColourRgba(replies[1].GetValue().GetColour()), CColourRgba(0, 0, 255));
    EXPECT_EQ(replies[2].GetValue2().GetString(), "Blue");
    EXPECT_EQ(replies[3].GetValue().GetKind(), ArgumentKind::Digest);
}

TEST_F(PersSlotTest, TwoLevelDigest)
{
    // python3: sha1(b"0xFF0000Red") is the entry's digest; the slot feeds
    // facet "1", part "8", the empty gobo key and that digest as five
    // decimal words: sha1(b"18" + b"2391578985340731753839389491452235826722" + b"3304490581").
    CPersSlotColour* entry = slot->AddColour(CColourRgba(255, 0, 0, 12), "Red", -1, true);
    // The entry has alpha 12, but the hashed text holds just red, green, blue and the name, so
    // alpha does not affect the digest.
    EXPECT_EQ(entry->GetDigest().ToText(), "8E8C9969CB178A22EAC7981985440222C4F68655");
    // Each decimal word is eight hex digits of the entry's digest, joined without separators:
    // 8E8C9969 becomes 2391578985 and CB178A22 becomes 3407317538.
    EXPECT_EQ(slot->GetDigest().ToText(), "F41D15C58F7B26E9AAD3F5C17AB1CEC15463D9CA");
}

TEST_F(PersSlotTest, ReadingColoursGobosPrismsAndRanges)
{
    // Element names match in any case. Red comes from the library, 0x00ff00 is parsed as a number,
    // and the unknown Deep Red becomes black with alpha 255 but keeps its text as the name.
    CPersSlot* colour = Read(R"(<slot><colour>Red</colour><COLOUR>0x00ff00</COLOUR><Colour>Deep Red</Colour>
        <range function="On" offset="3">0,10</range><range function="Off">11,20</range></slot>)");
    EXPECT_EQ(colour->GetPart(), static_cast<int32_t>(WheelPart::ColourFix));
    ASSERT_EQ(colour->GetCountColour(), 3);
    EXPECT_EQ(colour->GetColourEntry(0)->GetColour(), CColourRgba(255, 0, 0));
    EXPECT_EQ(colour->GetColourEntry(1)->GetColour(), CColourRgba(0, 255, 0));
    EXPECT_EQ(colour->GetColourEntry(2)->GetColour(), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(colour->GetColourEntry(2)->GetName(), "Deep Red");
    ASSERT_EQ(colour->GetCountRange(), 2);
    // Offset 3 is expected at index 1, although in the XML it belongs to the first range element.
    EXPECT_EQ(colour->GetRange(1)->GetOffset(), 3);

    // The later gobo element wins. Its name is not found, so the star read before it gives way to
    // no gobo, while the prism in between still sets the facet.
    CPersSlot* gobo = Read(R"(<slot><gobo>gb_star</gobo><prism>7</prism><gobo>UNKNOWN_GOBO</gobo></slot>)");
    EXPECT_EQ(gobo->GetPart(), static_cast<int32_t>(WheelPart::Gobo));
    EXPECT_EQ(gobo->GetGobo(), nullptr);
    EXPECT_EQ(gobo->GetFacet(), 7u);

    CPersSlot* prism = Read(R"(<slot><prism>x</prism><prism/><prism> 5</prism></slot>)");
    EXPECT_EQ(prism->GetPart(), static_cast<int32_t>(WheelPart::Prism));
    EXPECT_EQ(prism->GetFacet(), 5u);

    CPersSlot* empty = Read(R"(<slot/>)");
    EXPECT_EQ(empty->GetPart(), static_cast<int32_t>(WheelPart::ColourFix));
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(wheel->IsModified());
}

TEST_F(PersSlotTest, WritingByPart)
{
    slot->AddColour(CColourRgba(0x12, 0xAB, 0x0C, 3), "", -1, true);
    slot->AddColour(CColourRgba(1, 2, 3), "Sea", -1, true);
    slot->AddRange(CChannelFunction(0, 2, 0, 10), -1, true);
    TiXmlElement colours("slot");
    slot->WriteXml(&colours);
    Lines children;
    for (const TiXmlElement* child = colours.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(std::string(child->Value()) + ":" + (child->GetText() ? child->GetText() : ""));
    // A named colour is written by its name alone, so the values 1, 2, 3 are lost and reading it
    // back yields the library's Sea.
    EXPECT_EQ(children, (Lines{"colour:0x12AB0C", "colour:Sea", "range:0,10"}));

    // Read back, the unnamed colour goes by its text; the named one by the library.
    CPersSlot* back = wheel->AddSlot(true, -1, false);
    back->ReadXml(&colours);
    EXPECT_EQ(Names(back), (Lines{"0x12AB0C", "Sea"}));
    EXPECT_EQ(back->GetColourEntry(0)->GetColour(), CColourRgba(0x12, 0xAB, 0x0C));
    EXPECT_EQ(back->GetColourEntry(1)->GetColour(), CColourRgba(0x00, 0x60, 0x80));

    CPersWheel* gobosWheel = model->AddWheel(WheelPart::Gobo, -1, true);
    // The last flag of AddSlot fills in default content, here the open gobo. Without it the slot
    // has no gobo and writes UNKNOWN_GOBO, which reads back as none.
    CPersSlot* open = gobosWheel->AddSlot(true, -1, true);
    CPersSlot* none = gobosWheel->AddSlot(true, -1, false);
    TiXmlElement a("slot");
    TiXmlElement b("slot");
    open->WriteXml(&a);
    none->WriteXml(&b);
    EXPECT_STREQ(a.FirstChildElement("gobo")->GetText(), "GB_OPEN");
    EXPECT_STREQ(b.FirstChildElement("gobo")->GetText(), "UNKNOWN_GOBO");

    CPersWheel* zoom = model->AddWheel(WheelPart::Zoom, -1, true);
    CPersSlot* other = zoom->AddSlot(true, -1, false);
    other->AddRange(CChannelFunction(0, 0, 0, 10), -1, true);
    TiXmlElement c("slot");
    // A Zoom slot writes nothing at all, not even the range it holds.
    other->WriteXml(&c);
    EXPECT_EQ(c.FirstChild(), nullptr);
}

TEST_F(PersSlotTest, ValueOfColourAndPrismSlots)
{
    slot->AddColour(CColourRgba(255, 0, 0), "Red", -1, true);
    const CArgument value = slot->GetValue();
    EXPECT_EQ(value.GetKind(), ArgumentKind::Colour);
    EXPECT_EQ(CColourRgba(value.GetColour()), CColourRgba(255, 0, 0));
    EXPECT_EQ(wheel->FindSlotByValue(value), slot);
    CPersWheel* prism = model->AddWheel(WheelPart::Prism, -1, true);
    prism->AddSlot(true, -1, true);
    // With default content, the second prism slot gets facet 3, and the wheel finds it by that
    // value.
    CPersSlot* three = prism->AddSlot(true, -1, true);
    EXPECT_EQ(prism->FindSlotByValue(U(3)), three);
}

TEST_F(PersSlotTest, ADetachedCopySendsNothing)
{
    slot->AddColour(CColourRgba(255, 0, 0), "Red", -1, true);
    slot->AddRange(CChannelFunction(0, 2, 0, 10), -1, true);
    CPersSlot copy(nullptr, nullptr, nullptr, EObjectType::PersModelSlot, 0);
    copy.CopyFrom(*slot);
    EXPECT_EQ(copy.GetPart(), static_cast<int32_t>(WheelPart::ColourFix));
    EXPECT_EQ(Names(&copy), (Lines{"Red"}));
    EXPECT_EQ(copy.GetCountRange(), 1);
    EXPECT_TRUE(copy.GetDigest().Equals(slot->GetDigest()));
    // Built with null owners, the copy still obeys the command but has nobody to report to, so its
    // change must not reach the manufacturer.
    copy.OnMacro(Request(EObjectType::PersModelSlot, ECommand::ccSetFacet, {3, 0, 1, 1}, U(4)));
    EXPECT_EQ(copy.GetFacet(), 4u);
    EXPECT_TRUE(manufacturer.notified.empty());
}
