/*
 * Exercises the kind name table and the CArgument record: building, copying, assigning, resetting,
 * comparing and sharing. Most broad tests loop over AllKindSamples, and the others pin down single
 * rules with hand-made values. Three questions are kept apart throughout: what a getter returns,
 * what Equals compares, and what a copy takes over. A setter writes its own field and leaves the
 * rest, so leftovers from an earlier kind can matter to one of these and not to another. The
 * ArgumentHeld tests at the end cover texts, paths, images and references, which copies may share
 * until one of them is changed.
 */
#include "utils/argument/Argument.h"

#include "ArgumentSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <utility>
#include <new>
#include <set>
#include <string>
#include <vector>

using namespace argument_samples;

namespace {

// The colour with raw value 0 stands for a free slot: counting stops at it, and reading outside
// the slots returns it.
const CColourValue kEmpty = CColourValue::CColourValueOfValue(0);

// Builds a value of the type in memory full of stray bytes, as a value on a
// used stack may be, so that its padding holds something other than zero, and
// hands it on without copying it.
template <typename T>
class DirtyBuilt
{
public:
    // Fill is any callable that takes a T&. It should set the payload through setters, because
    // assigning a whole T could bring in the padding of the source.
    template <typename Fill>
    explicit DirtyBuilt(Fill fill)
    {
        // Has to run before the object is constructed, so that bytes the constructor does not
        // write can keep 0xA5.
        std::memset(m_storage, 0xA5, sizeof m_storage);
        m_value = new (m_storage) T();
        fill(*m_value);
    }
    // Placement new has no automatic counterpart, so the destructor is called by hand. The bytes
    // themselves go away with the DirtyBuilt object.
    ~DirtyBuilt() { m_value->~T(); }
    // Hands out a reference, since a returned copy would have padding of its own. It is valid as
    // long as the DirtyBuilt object lives.
    const T& Get() const { return *m_value; }

private:
    // alignas is needed because a plain byte array may start at an address that does not suit T.
    alignas(T) unsigned char m_storage[sizeof(T)];
    // Points into m_storage of the same object, so the object has to be used where it was built
    // and not copied.
    T* m_value;
};

} // namespace

TEST(ArgumentKinds, NamesAndReverseLookup)
{
    // The position in this list is the kind number: Float is 0, MIDI Address is 8 and Unknown is
    // 37. The spelling is exact, including names written without a space such as IpAddress and
    // DmxAddress.
    const std::vector<std::string> names = {
        "Float",         "Unsigned",         "String",        "Colour",      "Play State",    "Bool",
        "Coordinate",    "Time",             "MIDI Address",  "Command",     "Cue Condition", "Cue State",
        "Playback Function", "Shape",        "Frame",         "Date",        "Date and Time", "Weekday and Time",
        "Tempo Divider", "Action",           "Actionlist",    "IpAddress",   "Version",       "Digest",
        "DmxAddress",    "Range",            "MacAddress",    "Path",        "Money",         "Image",
        "Percentage",    "Point",            "Cue Number",    "UDP Message", "MIDI Message",  "Connection",
        "Timecode",      "Unknown"};
    // Stops the test on a length mismatch, because the loop below would otherwise index past the
    // end of names.
    ASSERT_EQ(names.size(), static_cast<size_t>(ArgumentKind::Count));
    for (std::int32_t kind = 0; kind < ArgumentKind::Count; ++kind) {
        SCOPED_TRACE(names[kind]);
        EXPECT_EQ(ArgumentKindName(kind), names[kind]);
        EXPECT_EQ(ArgumentKindOfName(names[kind]), kind);
        std::string upper = names[kind];
        std::string lower = names[kind];
        // The cast to unsigned char matters: toupper and tolower are undefined for a negative char
        // other than EOF.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(ArgumentKindOfName(upper), kind);
        EXPECT_EQ(ArgumentKindOfName(lower), kind);
    }
}

TEST(ArgumentKinds, NamesOutsideTheTable)
{
    // With 38 kinds the last valid number is 37, so 38 is the first one past the table. Numbers on
    // either side of it give an empty name.
    EXPECT_EQ(ArgumentKindName(38), "");
    EXPECT_EQ(ArgumentKindName(-1), "");
    EXPECT_EQ(ArgumentKindName(std::numeric_limits<std::int32_t>::max()), "");

    // Near misses have to fall back to Unknown: a longer word, a space before or after, a doubled
    // space, or a space where the table has none, as in "Dmx Address". For "unknown" the fallback
    // and a real match give the same result.
    const std::vector<std::string> noKind = {"", "Floats", "Float ", " Float", "MIDI  Address", "Dmx Address", "unknown",
                                             "-"};
    for (const std::string& text : noKind)
        EXPECT_EQ(ArgumentKindOfName(text), ArgumentKind::Unknown) << '"' << text << '"';
    EXPECT_EQ(ArgumentKindOfName("mIdI aDdReSs"), ArgumentKind::MidiAddress);
}

// Every kind: built, read back, copied, assigned and compared.
TEST(ArgumentRecord, EveryKindIsBuiltCopiedReadBackAndCompared)
{
    // Each row goes through every way a value can be passed on, and after each way the row's own
    // check reads the payload again. Equality alone would not do, since some kinds, such as Image,
    // compare equal with different contents.
    const std::vector<KindSample> samples = AllKindSamples();
    ASSERT_EQ(samples.size(), static_cast<size_t>(ArgumentKind::Count));
    for (std::int32_t kind = 0; kind < ArgumentKind::Count; ++kind) {
        const KindSample& sample = samples[kind];
        // A row out of place would test the wrong kind under the name in the trace, so the test
        // stops here.
        ASSERT_EQ(sample.kind, kind);
        SCOPED_TRACE(ArgumentKindName(kind));

        const CArgument value = sample.make();
        EXPECT_EQ(value.GetKind(), kind);
        sample.check(value);
        EXPECT_TRUE(CArgument::Equals(value, value));
        // A second, separately built value must be equal too, so equality cannot rest on object
        // identity.
        EXPECT_TRUE(CArgument::Equals(value, sample.make()));

        const CArgument copy(value);
        EXPECT_EQ(copy.GetKind(), kind);
        sample.check(copy);
        EXPECT_TRUE(CArgument::Equals(copy, value));

        CArgument fresh;
        fresh.CopyFrom(value);
        sample.check(fresh);
        EXPECT_TRUE(CArgument::Equals(fresh, value));

        // Assigned onto a value of another kind.
        CArgument assigned = CArgument::CArgumentOfString("before");
        assigned.Assign(value);
        EXPECT_EQ(assigned.GetKind(), kind);
        sample.check(assigned);

        // Moves from a value built for the purpose, because value is still needed for the
        // comparisons that follow.
        CArgument moved(sample.make());
        CArgument movedTo(std::move(moved));
        sample.check(movedTo);
        EXPECT_TRUE(CArgument::Equals(movedTo, value));

        // Rows without a second payload, such as Money and Image, skip the inequality part.
        if (sample.makeOther) {
            const CArgument other = sample.makeOther();
            EXPECT_EQ(other.GetKind(), kind);
            EXPECT_FALSE(CArgument::Equals(value, other));
            EXPECT_TRUE(CArgument::Differs(value, other));
        }

        // A value of another kind never equals.
        const CArgument otherKind = samples[(kind + 1) % ArgumentKind::Count].make();
        EXPECT_FALSE(CArgument::Equals(value, otherKind));
    }
}

TEST(ArgumentRecord, DefaultValue)
{
    // Getters may be called whatever the kind is. On a default value they return an empty or zero
    // result, while the bounds start at 0 and 1 and the third number at 0.5.
    const CArgument value;
    EXPECT_EQ(value.GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(value.GetFloat(), 0.0f);
    EXPECT_EQ(value.GetMinimum(), 0.0f);
    EXPECT_EQ(value.GetMaximum(), 1.0f);
    EXPECT_EQ(value.GetThird(), 0.5f);
    EXPECT_EQ(value.GetString(), "");
    EXPECT_EQ(value.GetPath(), "");
    EXPECT_EQ(value.GetImage().GetWidth(), 0);
    EXPECT_EQ(value.GetActionReference(), nullptr);
    EXPECT_EQ(value.GetActionlistReference(), nullptr);
    EXPECT_EQ(value.GetUnsigned(), 0u);
    EXPECT_EQ(value.GetColourCount(), 0);
    EXPECT_TRUE(CArgument::Equals(value, CArgument()));
}

TEST(ArgumentRecord, ConstructorsThatConvert)
{
    // The double is narrowed to a float when stored. 0.1 has no exact binary form, so GetDouble
    // returns the widened float, which is not the same number as the double 0.1.
    const CArgument narrowed = CArgument::CArgumentOfDouble(0.1);
    EXPECT_EQ(narrowed.GetKind(), ArgumentKind::Float);
    EXPECT_EQ(narrowed.GetFloat(), 0.1f);
    EXPECT_EQ(narrowed.GetDouble(), static_cast<double>(0.1f));

    // An RGBA colour is converted and stored as an ordinary colour in the first slot, so it equals
    // a value built from the converted colour.
    const CArgument rgba = CArgument::CArgumentOfColourRgba(CColourRgba(255, 128, 0));
    EXPECT_EQ(rgba.GetKind(), ArgumentKind::Colour);
    EXPECT_TRUE(rgba.GetColour().Equals(CColourValue(CColourRgba(255, 128, 0))));
    EXPECT_EQ(rgba.GetColourCount(), 1);
    EXPECT_TRUE(CArgument::Equals(rgba, CArgument::CArgumentOfColour(CColourValue(CColourRgba(255, 128, 0)))));

    const CArgument ofKind = CArgument::CArgumentOfKind(ArgumentKind::Money);
    EXPECT_EQ(ofKind.GetKind(), ArgumentKind::Money);
    EXPECT_TRUE(CArgument::Equals(ofKind, CArgument::CArgumentOfKind(ArgumentKind::Money)));

    // Building from an action reference sets that reference alone. Neither the actionlist nor the
    // name is derived from it.
    const CArgument action = CArgument::CArgumentOfAction(ActionAt(1));
    EXPECT_EQ(action.GetKind(), ArgumentKind::Action);
    EXPECT_EQ(action.GetActionReference(), ActionAt(1));
    EXPECT_EQ(action.GetActionlistReference(), nullptr);
    EXPECT_EQ(action.GetString(), "");
}

// Payload records with padding bytes: equal payloads must compare equal
// however the caller's copy was built.
TEST(ArgumentRecord, PaddingOfPayloadsDoesNotCount)
{
    const auto fillTime = [](CTime& t) {
        t.SetHours(1);
        t.SetMinutes(2);
        t.SetSeconds(3);
    };
    // The dirty and the clean time have the same fields and may differ in padding. Were the
    // padding copied into the value area, a comparison of raw bytes would tell the two apart.
    const DirtyBuilt<CTime> dirtyTime(fillTime);
    EXPECT_TRUE(
        CArgument::Equals(CArgument::CArgumentOfTime(dirtyTime.Get()), CArgument::CArgumentOfTime(CTime(1, 2, 3))));

    const DirtyBuilt<CMidiKey> dirtyKey([](CMidiKey& k) {
        k.SetMessage(11);
        k.SetChannel(2);
        k.SetIndex(64);
    });
    EXPECT_TRUE(CArgument::Equals(CArgument::CArgumentOfMidiAddress(dirtyKey.Get()),
                                  CArgument::CArgumentOfMidiAddress(CMidiKey(11, 2, 64))));

    // An event contains a key and a time, so padding can sit inside its members as well as between
    // them.
    const DirtyBuilt<CMidiEvent> dirtyEvent([&](CMidiEvent& e) {
        e.SetValue(9);
        e.SetKey(CMidiKey(11, 2, 64));
        e.SetTime(CTime(1, 2, 3));
    });
    EXPECT_TRUE(CArgument::Equals(CArgument::CArgumentOfMidiMessage(dirtyEvent.Get()),
                                  CArgument::CArgumentOfMidiMessage(CMidiEvent(9, CMidiKey(11, 2, 64), CTime(1, 2, 3)))));

    // The address is not set here, so the message has to equal one built with a default
    // CIpAddress.
    const DirtyBuilt<CUdpMessage> dirtyMessage([&](CUdpMessage& m) {
        m.SetTime(CTime(1, 2, 3));
        m.SetText("go");
    });
    EXPECT_TRUE(CArgument::Equals(CArgument::CArgumentOfUdpMessage(dirtyMessage.Get()),
                                  CArgument::CArgumentOfUdpMessage(CUdpMessage(CTime(1, 2, 3), CIpAddress(), "go"))));

    const DirtyBuilt<CWeekdayAndTime> dirtyWeekday([&](CWeekdayAndTime& w) {
        w.SetTime(CTime(1, 2, 3));
        w.SetDays(CWeekdayAndTime::kWeekend);
    });
    EXPECT_TRUE(CArgument::Equals(
        CArgument::CArgumentOfWeekdayAndTime(dirtyWeekday.Get()),
        CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(1, 2, 3), CWeekdayAndTime::kWeekend))));

    const DirtyBuilt<CDate> dirtyDate([](CDate& d) {
        d.SetYear(2012);
        d.SetMonth(3);
        d.SetDay(5);
    });
    EXPECT_TRUE(
        CArgument::Equals(CArgument::CArgumentOfDate(dirtyDate.Get()), CArgument::CArgumentOfDate(CDate(2012, 3, 5))));

    // The setters write payloads the same way.
    CArgument set = CArgument::CArgumentOfKind(ArgumentKind::Time);
    // Setting a payload on an existing value takes another path than building one, so the dirty
    // time is tried there too.
    set.SetTime(dirtyTime.Get());
    EXPECT_TRUE(CArgument::Equals(set, CArgument::CArgumentOfTime(CTime(1, 2, 3))));
}

TEST(ArgumentRecord, DateWhoseWeekdayWasAskedEqualsOneWhoseWasNot)
{
    // 5 March 2012 was a Monday, which GetWeekday reports as 1. Whatever that call leaves behind
    // in the date object must not reach the comparison, or two equal dates would differ.
    CDate asked(2012, 3, 5);
    EXPECT_EQ(asked.GetWeekday(), 1);
    EXPECT_TRUE(CArgument::Equals(CArgument::CArgumentOfDate(asked), CArgument::CArgumentOfDate(CDate(2012, 3, 5))));

    CDate askedToo(2012, 12, 25);
    // The result is dropped on purpose; the call is made for its effect on the date, which is then
    // nested in a date and time.
    askedToo.GetWeekday();
    EXPECT_TRUE(CArgument::Equals(CArgument::CArgumentOfDateAndTime(CDateAndTime(askedToo, CTime(20, 0, 0))),
                                  CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(20, 0, 0)))));
}

TEST(ArgumentRecord, SettersLeaveTheRestOfTheValueAreaAsItWas)
{
    // A coordinate written over a digest keeps the digest's other words, so
    // it is not the coordinate a fresh value would be.
    CArgument value = CArgument::CArgumentOfDigest(SampleDigest());
    // The digest fills five 32-bit words. The coordinate overwrites the start of them, and word 2
    // still reads 0xDEADBEEF afterwards. Equals looks at those leftover words for this kind, so
    // equal coordinates can still give unequal values.
    value.SetCoordinate(CCoordinate(0.5f, 0.5f));
    EXPECT_EQ(value.GetKind(), ArgumentKind::Coordinate);
    EXPECT_TRUE(value.GetCoordinate().Equals(CCoordinate(0.5f, 0.5f)));
    EXPECT_FALSE(CArgument::Equals(value, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f))));
    EXPECT_EQ(value.GetDigest().GetWord(2), 0xDEADBEEFu);

    // A Bool over a time writes its one byte; the flag alone is compared.
    CArgument flag = CArgument::CArgumentOfTime(CTime(10, 20, 30));
    // The minutes still read 20 because the flag takes one byte at the start of the time.
    flag.SetBool(true);
    EXPECT_EQ(flag.GetKind(), ArgumentKind::Bool);
    EXPECT_TRUE(flag.GetBool());
    EXPECT_EQ(flag.GetTime().GetMinutes(), 20);
    EXPECT_TRUE(CArgument::Equals(flag, CArgument::CArgumentOfBool(true)));

    // Changing only the kind keeps every payload byte.
    CArgument colour = CArgument::CArgumentOfColour(RedAmber());
    // SetKind returns true when the kind changes and false when it was already the one asked for.
    EXPECT_TRUE(colour.SetKind(ArgumentKind::Unknown));
    EXPECT_FALSE(colour.SetKind(ArgumentKind::Unknown));
    EXPECT_FALSE(CArgument::Equals(colour, CArgument()));
    EXPECT_TRUE(colour.GetColour().Equals(RedAmber()));

    // A shorter payload over a longer one: the tail stays.
    CArgument number = CArgument::CArgumentOfDigest(SampleDigest());
    // The number replaces word 0, so word 1 still reads 0x89ABCDEF.
    number.SetUnsigned(1);
    EXPECT_EQ(number.GetUnsigned(), 1u);
    EXPECT_EQ(number.GetDigest().GetWord(1), 0x89ABCDEFu);
    EXPECT_TRUE(CArgument::Equals(number, CArgument::CArgumentOfUnsigned(1)));  // numbers compare the number only

    // The float and the text are fields of their own.
    CArgument both = CArgument::CArgumentOfString("kept");
    // Writing the float leaves the text, and writing the text leaves the float, because neither
    // lives in the shared value area.
    both.SetFloat(0.5f);
    EXPECT_EQ(both.GetString(), "kept");
    both.SetString("text");
    EXPECT_EQ(both.GetFloat(), 0.5f);
}

TEST(ArgumentRecord, CopiesTakeOnlyWhatTheKindUses)
{
    // A String copied onto a Float: the float field stays.
    CArgument target = CArgument::CArgumentOfFloat(0.75f);
    // Assign changes the kind and copies what a String uses. The 0.75 is not part of that, so it
    // survives in the target.
    target.Assign(CArgument::CArgumentOfString("abc"));
    EXPECT_EQ(target.GetKind(), ArgumentKind::String);
    EXPECT_EQ(target.GetString(), "abc");
    EXPECT_EQ(target.GetFloat(), 0.75f);

    // A Float copied onto a String: the text stays.
    CArgument text = CArgument::CArgumentOfString("abc");
    text = CArgument::CArgumentOfFloat(0.25f);
    EXPECT_EQ(text.GetString(), "abc");

    // A new copy of a Float that once held a text does not carry the text.
    CArgument source = CArgument::CArgumentOfString("old");
    source.SetFloat(0.5f);
    source.SetMinimum(-1.0f);
    source.SetMaximum(2.0f);
    // A copy constructor starts from defaults and then takes what a Float uses, bounds included.
    // The text "old" is therefore dropped, unlike in the assignment above, where the target kept
    // its own.
    const CArgument copy(source);
    EXPECT_EQ(copy.GetString(), "");
    EXPECT_EQ(copy.GetFloat(), 0.5f);
    EXPECT_EQ(copy.GetMinimum(), -1.0f);
    EXPECT_EQ(copy.GetMaximum(), 2.0f);

    // A String copy takes no bounds and no float.
    CArgument named = CArgument::CArgumentOfString("name");
    // Bounds do not belong to a String, so the copy shows the default minimum 0 and not -1.
    named.SetMinimum(-1.0f);
    const CArgument namedCopy(named);
    EXPECT_EQ(namedCopy.GetMinimum(), 0.0f);

    // CopyFrom starts from defaults: nothing of the target survives.
    CArgument reused = CArgument::CArgumentOfString("left over");
    reused.SetMinimum(-1.0f);
    // This is the difference from Assign: CopyFrom clears the target first, so both the text and
    // the minimum of -1 are gone.
    reused.CopyFrom(CArgument::CArgumentOfUnsigned(3));
    EXPECT_EQ(reused.GetString(), "");
    EXPECT_EQ(reused.GetMinimum(), 0.0f);
    EXPECT_EQ(reused.GetUnsigned(), 3u);

    // Action copies carry both references and the text.
    CArgument action = ActionNamed("Main - Go", ActionAt(2));
    CArgument actionCopy;
    actionCopy = action;
    EXPECT_EQ(actionCopy.GetActionReference(), ActionAt(2));
    EXPECT_EQ(actionCopy.GetString(), "Main - Go");

    // Self assignment keeps the value.
    CArgument self = CArgument::CArgumentOfPath("/a/b");
    // The alias puts the same object on both sides of the assignment. An assignment that cleared
    // its target before reading the source would lose the path here.
    const CArgument& alias = self;
    self = alias;
    EXPECT_EQ(self.GetPath(), "/a/b");
}

TEST(ArgumentRecord, ImageCopiesAreDeepAndImagesAreNotCompared)
{
    CQuorvixImage image(2, 2);
    image.Fill(CColourRgba(10, 20, 30), false);
    // Taken before the second Fill, so it still has the first colour to compare against.
    const CQuorvixImage expected(image);
    const CArgument value = CArgument::CArgumentOfImage(image);
    // Repaints the caller's image after the value was built. The value must keep its own pixels,
    // so it matches expected and no longer matches image.
    image.Fill(CColourRgba(200, 0, 0), false);
    EXPECT_TRUE(value.GetImage().Equals(expected));
    EXPECT_TRUE(value.GetImage().Differs(image));
    const CArgument copy(value);
    EXPECT_TRUE(copy.GetImage().Equals(expected));

    // Image values are equal whatever their size, and even when one holds no image. Equality
    // therefore cannot be used to notice a changed image.
    EXPECT_TRUE(CArgument::Equals(value, CArgument::CArgumentOfImage(CQuorvixImage(7, 1))));
    EXPECT_TRUE(CArgument::Equals(value, CArgument::CArgumentOfKind(ArgumentKind::Image)));
}

TEST(ArgumentRecord, ActionValuesCompareTheirTextOnly)
{
    const CArgument action = ActionNamed("Main - Go", ActionAt(0));
    EXPECT_EQ(CArgument(action).GetActionReference(), ActionAt(0));

    // Two different references with one name are equal, while the same reference with names that
    // differ in case is not.
    EXPECT_TRUE(CArgument::Equals(ActionNamed("Main - Go", ActionAt(0)), ActionNamed("Main - Go", ActionAt(1))));
    EXPECT_FALSE(CArgument::Equals(ActionNamed("Main - Go", ActionAt(0)), ActionNamed("main - go", ActionAt(0))));
}

TEST(ArgumentRecord, PathsCompareElementByElement)
{
    struct Case
    {
        std::string a;
        std::string b;
        bool equal;
    };
    // Doubled separators collapse, so /shows//a.xml equals /shows/a.xml. Case, a leading slash and
    // a trailing slash all count, and two empty paths are equal.
    const std::vector<Case> cases = {
        {"/shows/a.xml", "/shows/a.xml", true},   {"/shows//a.xml", "/shows/a.xml", true},
        {"/shows/a.xml", "/shows/A.xml", false},  {"shows/a.xml", "/shows/a.xml", false},
        {"/shows/", "/shows", false},             {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CArgument::Equals(CArgument::CArgumentOfPath(c.a), CArgument::CArgumentOfPath(c.b)), c.equal)
            << c.a << " / " << c.b;
    }
}

TEST(ArgumentRecord, FloatEquality)
{
    // NaN is unequal to itself as a float, so a value holding it does not even equal the same
    // object. Code that looks for changes with Equals would see one each time.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CArgument notANumber = CArgument::CArgumentOfFloat(nan);
    EXPECT_FALSE(CArgument::Equals(notANumber, notANumber));
    EXPECT_FALSE(notANumber.EqualsFloat(nan));

    // Zero and minus zero differ in the sign bit but are equal as numbers.
    EXPECT_TRUE(CArgument::Equals(CArgument::CArgumentOfFloat(0.0f), CArgument::CArgumentOfFloat(-0.0f)));
    EXPECT_TRUE(CArgument::CArgumentOfFloat(0.5f).EqualsFloat(0.5f));
    EXPECT_FALSE(CArgument::CArgumentOfFloat(0.5f).EqualsFloat(0.25f));
    // EqualsFloat also asks for the Float kind, so a Percentage with the same fraction does not
    // match.
    EXPECT_FALSE(PercentageOf(0.5f).EqualsFloat(0.5f));

    // Bounds are not part of the payload.
    CArgument bounded = CArgument::CArgumentOfFloat(0.5f);
    bounded.SetMinimum(-1.0f);
    EXPECT_TRUE(CArgument::Equals(bounded, CArgument::CArgumentOfFloat(0.5f)));
}

TEST(ArgumentRecord, ColourSlots)
{
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    EXPECT_EQ(value.GetColourCount(), 0);

    // Five colours with red 10, 20, 30, 40 and 50 are offered to four slots.
    CColourValue colours[5];
    for (int i = 0; i < 5; ++i)
        colours[i].SetRedByte(static_cast<std::uint8_t>(10 * (i + 1)));
    for (int i = 0; i < 4; ++i) {
        value.AddColour(colours[i]);
        EXPECT_EQ(value.GetColourCount(), i + 1);
    }
    // With the slots full, a further colour is dropped: the count stays at 4 and the first four
    // keep their values.
    value.AddColour(colours[4]);
    EXPECT_EQ(value.GetColourCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(value.GetColourAt(i).Equals(colours[i])) << i;
    // An index past the last slot or below zero gives the empty colour instead of reading outside
    // the slots.
    EXPECT_TRUE(value.GetColourAt(4).Equals(kEmpty));
    EXPECT_TRUE(value.GetColourAt(-1).Equals(kEmpty));

    // An empty colour added in between takes a slot and leaves it free.
    CArgument gaps = CArgument::CArgumentOfString("not yet a colour");
    gaps.AddColour(colours[0]);
    EXPECT_EQ(gaps.GetKind(), ArgumentKind::Colour);
    // The empty colour looks like a free slot once written, so the count stays at 1 and the next
    // colour lands in slot 1.
    gaps.AddColour(kEmpty);
    EXPECT_EQ(gaps.GetColourCount(), 1);
    gaps.AddColour(colours[1]);
    EXPECT_EQ(gaps.GetColourCount(), 2);
    EXPECT_TRUE(gaps.GetColourAt(1).Equals(colours[1]));

    // The count stops at the first free slot.
    CArgument hole = CArgument::CArgumentOfColour(colours[0]);
    hole.AddColour(colours[1]);
    hole.AddColour(colours[2]);
    // Emptying slot 0 brings the count to 0 although slots 1 and 2 are still filled. Reading by
    // index still reaches them, so a count of 0 does not mean that nothing is stored.
    hole.SetColour(kEmpty);
    EXPECT_EQ(hole.GetColourCount(), 0);
    EXPECT_TRUE(hole.GetColourAt(2).Equals(colours[2]));

    // SetColour replaces the first slot only.
    CArgument replaced = CArgument::CArgumentOfColour(colours[0]);
    replaced.AddColour(colours[1]);
    // The second colour is untouched, which is why the count stays at 2.
    replaced.SetColourRgba(CColourRgba(1, 2, 3));
    EXPECT_EQ(replaced.GetColourCount(), 2);
    EXPECT_TRUE(replaced.GetColourValue().Equals(CColourValue(CColourRgba(1, 2, 3))));
}

TEST(ArgumentRecord, ResetKeepsTextsAndClearsTheRest)
{
    CArgument value = CArgument::CArgumentOfString("keep me");
    value.SetMinimum(-1.0f);
    value.SetMaximum(3.0f);
    value.SetFloat(0.25f);
    value.SetUnsigned(77);
    // Reset puts the float, the bounds and the value area back to their defaults under the new
    // kind, while the text stays. The final comparison with a fresh Coordinate holds because the
    // 77 has been cleared from the area.
    value.Reset(ArgumentKind::Coordinate);
    EXPECT_EQ(value.GetKind(), ArgumentKind::Coordinate);
    EXPECT_EQ(value.GetString(), "keep me");
    EXPECT_EQ(value.GetFloat(), 0.0f);
    EXPECT_EQ(value.GetMinimum(), 0.0f);
    EXPECT_EQ(value.GetMaximum(), 1.0f);
    EXPECT_EQ(value.GetThird(), 0.5f);
    EXPECT_EQ(value.GetUnsigned(), 0u);
    EXPECT_TRUE(CArgument::Equals(value, CArgument::CArgumentOfKind(ArgumentKind::Coordinate)));

    CArgument action = ActionNamed("Main - Go", ActionAt(0));
    // Resetting to the same kind still drops the references. The name stays, so they can be looked
    // up again from it.
    action.Reset(ArgumentKind::Action);
    EXPECT_EQ(action.GetActionReference(), nullptr);
    EXPECT_EQ(action.GetString(), "Main - Go");
}

TEST(ArgumentRecord, AssignStringKeepsTheKind)
{
    CArgument value = CArgument::CArgumentOfUnsigned(9);
    // The text sits beside the number as a label: the kind stays Unsigned and the 9 is untouched.
    value.AssignString("label");
    EXPECT_EQ(value.GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(value.GetString(), "label");
    EXPECT_EQ(value.CopyString(), "label");
    EXPECT_EQ(value.GetUnsigned(), 9u);
}

TEST(ArgumentRecord, BoolComparesTheFlag)
{
    CArgument set = CArgument::CArgumentOfBool(true);
    EXPECT_TRUE(CArgument::Equals(set, CArgument::CArgumentOfBool(true)));
    EXPECT_FALSE(CArgument::Equals(set, CArgument::CArgumentOfBool(false)));
    set.SetBool(false);
    EXPECT_TRUE(CArgument::Equals(set, CArgument::CArgumentOfBool(false)));
}

// Whether a copy would change nothing: every kind held by a copy of itself,
// never across kinds, and never an image (images are not compared).
TEST(ArgumentRecord, HoldsSameAfterACopyOfEveryKindButImages)
{
    const std::vector<KindSample> samples = AllKindSamples();
    for (std::int32_t kind = 0; kind < ArgumentKind::Count; ++kind) {
        SCOPED_TRACE(ArgumentKindName(kind));
        const KindSample& sample = samples[kind];
        // The target begins as the next kind in the table, so the first question is asked across
        // kinds and has to be answered with no.
        CArgument target = samples[(kind + 1) % ArgumentKind::Count].make();
        EXPECT_FALSE(target.HoldsSame(sample.make()));
        target = sample.make();
        // After the assignment the target may still hold parts of its earlier kind, which must not
        // count. For images the answer is no even then, so a caller that skips needless copies
        // would still copy an image.
        EXPECT_EQ(target.HoldsSame(sample.make()), kind != ArgumentKind::Image);
        if (sample.makeOther) {
            EXPECT_FALSE(target.HoldsSame(sample.makeOther()));
        }
    }
}

// Where it is stricter than equality, and the one place it is not: it looks
// at what a copy takes, bit for bit.
TEST(ArgumentRecord, HoldsSameLooksAtWhatACopyTakes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CArgument bounded = CArgument::CArgumentOfFloat(0.5f);
    bounded.SetMinimum(-1.0f);
    // A Float that once held a colour still carries it in the area a copy takes.
    CArgument wasColour = CArgument::CArgumentOfColour(RedAmber());
    // SetFloat turns the value into a Float but leaves the colour bytes in the value area. A copy
    // of a Float takes that area along, so they count here although equality ignores them.
    wasColour.SetFloat(0.5f);
    CArgument leftText = CArgument::CArgumentOfString("left over");
    // The text stays behind as well, but a copy of a Float does not take it, so it makes no
    // difference.
    leftText.SetFloat(0.5f);
    // Equality and sameness are given separately for each pair, because either can hold without
    // the other.
    struct Case
    {
        const char* name;
        CArgument held;
        CArgument offered;
        bool equal;
        bool same;
    };
    // Bounds, the sign of zero, the spelling of a path and the action reference all break sameness
    // while the values stay equal. The NaN goes the other way: its bits are identical, yet as a
    // number it equals nothing.
    const std::vector<Case> cases = {
        {"equal floats", CArgument::CArgumentOfFloat(0.5f), CArgument::CArgumentOfFloat(0.5f), true, true},
        {"other bounds", bounded, CArgument::CArgumentOfFloat(0.5f), true, false},
        {"zero and minus zero", CArgument::CArgumentOfFloat(0.0f), CArgument::CArgumentOfFloat(-0.0f), true, false},
        {"the same NaN", CArgument::CArgumentOfFloat(nan), CArgument::CArgumentOfFloat(nan), false, true},
        {"area left by a colour", wasColour, CArgument::CArgumentOfFloat(0.5f), true, false},
        {"text a Float copy leaves", leftText, CArgument::CArgumentOfFloat(0.5f), true, true},
        {"other action reference", ActionNamed("Main - Go", ActionAt(0)), ActionNamed("Main - Go", ActionAt(1)), true,
         false},
        {"path spelt otherwise", CArgument::CArgumentOfPath("/shows//a.xml"), CArgument::CArgumentOfPath("/shows/a.xml"),
         true, false},
        {"colours", CArgument::CArgumentOfColour(RedAmber()), CArgument::CArgumentOfColour(RedAmber()), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CArgument::Equals(c.held, c.offered), c.equal);
        EXPECT_EQ(c.held.HoldsSame(c.offered), c.same);
    }
}

namespace {

// What a value holds outside its numbers and value area.
struct SHeldView
{
    std::int32_t kind;
    std::string text;
    std::string path;
    // An image is represented by its width alone, with 0 for no image, so the samples need
    // different widths to be told apart.
    int imageWidth;
    CActionlist* actionlist;
    CAction* action;
    // Compares the members one by one, and the two references by address.
    bool operator==(const SHeldView&) const = default;
};

// Copies the strings out of the value, so a view taken earlier stays as it was when the value is
// edited later.
SHeldView ViewOf(const CArgument& value)
{
    return {value.GetKind(),         value.GetString(),          value.GetPath(), value.GetImage().GetWidth(),
            value.GetActionlistReference(), value.GetActionReference()};
}

// Lets GoogleTest print a readable view on a mismatch. The two references appear as 0 or 1,
// actionlist first, so "refs 01" means an action without an actionlist.
std::ostream& operator<<(std::ostream& os, const SHeldView& view)
{
    return os << "{" << ArgumentKindName(view.kind) << " text '" << view.text << "' path '" << view.path << "' image "
              << view.imageWidth << " refs " << (view.actionlist != nullptr) << (view.action != nullptr) << "}";
}

// A value holding a text, a path, an image and both references, of the kind.
CArgument HoldingEverything(std::int32_t kind)
{
    // The parts are added one after another by switching the kind, which works because SetKind
    // keeps what is already held. The order matters for the text: "Main" is overwritten by "Main -
    // Go" later on.
    CArgument value = CArgument::CArgumentOfImage(CQuorvixImage(3, 1));
    value.SetKind(ArgumentKind::Path);
    // FromText reads according to the current kind, so the kind has to be Path already for the
    // text to end up in the path.
    value.FromText("/shows/a.xml");
    value.SetKind(ArgumentKind::Actionlist);
    value.AssignString("Main");
    value.ResolveReferences([](const std::string&) { return ActionlistAt(1); },
                            [](CActionlist*, const std::string&) { return ActionAt(1); });
    value.SetKind(ArgumentKind::Action);
    value.AssignString("Main - Go");
    // Resolved again under the Action kind, with lookups that ignore the names and return slot 1,
    // so both references end up set.
    value.ResolveReferences([](const std::string&) { return ActionlistAt(1); },
                            [](CActionlist*, const std::string&) { return ActionAt(1); });
    value.SetKind(kind);
    return value;
}

// One way of changing a value. The edit is tried on a copy and on the value itself, so it may not
// depend on which of the two it is given.
struct SHeldEdit
{
    const char* name;
    std::function<CArgument()> make;
    // Changes the copy; the value it was copied from must not see it.
    std::function<void(CArgument&)> edit;
    // What the copy holds after the edit.
    SHeldView expected;
};

} // namespace

// Texts, paths, images and references live in a block that copies share
// while it holds only what they take: every way of changing one copy leaves
// the others as they were, and copies take only what their kind uses.
TEST(ArgumentHeld, ChangingACopyLeavesEveryOtherCopyAsItWas)
{
    using namespace ArgumentKind;
    // Both lookups answer with null, which must clear the references and leave the name. The casts
    // give the lambdas a pointer return type where a bare nullptr would not.
    const auto findNothing = [](CArgument& v) {
        v.ResolveReferences([](const std::string&) { return static_cast<CActionlist*>(nullptr); },
                            [](CActionlist*, const std::string&) { return static_cast<CAction*>(nullptr); });
    };
    // The expected view covers what stays as well as what changes. After a String is assigned over
    // a path, for example, the text is "t" and the path is still /a/b. Forgetting an action drops
    // the reference and rebuilds the name from the two texts given, "Main" and "Went", as "Main -
    // Went".
    const std::vector<SHeldEdit> rows = {
        {"a text set", [] { return CArgument::CArgumentOfString("first"); },
         [](CArgument& v) { v.SetString("second"); }, {String, "second", "", 0, nullptr, nullptr}},
        {"a text cleared", [] { return CArgument::CArgumentOfString("first"); },
         [](CArgument& v) { v.AssignString(""); }, {String, "", "", 0, nullptr, nullptr}},
        {"a text read", [] { return CArgument::CArgumentOfString("first"); },
         [](CArgument& v) { v.FromText("read"); }, {String, "read", "", 0, nullptr, nullptr}},
        {"a text assigned from a value without one", [] { return CArgument::CArgumentOfString("first"); },
         [](CArgument& v) { v = CArgument::CArgumentOfKind(String); }, {String, "", "", 0, nullptr, nullptr}},
        {"a path read", [] { return CArgument::CArgumentOfPath("/a/b"); },
         [](CArgument& v) { v.FromText("/c"); }, {Path, "", "/c", 0, nullptr, nullptr}},
        {"a path cleared", [] { return CArgument::CArgumentOfPath("/a/b"); },
         [](CArgument& v) { v.FromText(""); }, {Path, "", "", 0, nullptr, nullptr}},
        {"a text given to a path", [] { return CArgument::CArgumentOfPath("/a/b"); },
         [](CArgument& v) { v.Assign(CArgument::CArgumentOfString("t")); }, {String, "t", "/a/b", 0, nullptr, nullptr}},
        {"an image replaced", [] { return CArgument::CArgumentOfImage(CQuorvixImage(2, 2)); },
         [](CArgument& v) { v = CArgument::CArgumentOfImage(CQuorvixImage(5, 1)); }, {Image, "", "", 5, nullptr, nullptr}},
        {"an image cleared", [] { return CArgument::CArgumentOfImage(CQuorvixImage(2, 2)); },
         [](CArgument& v) { v = CArgument::CArgumentOfKind(Image); }, {Image, "", "", 0, nullptr, nullptr}},
        {"an action forgotten", [] { return ActionNamed("Main - Go", ActionAt(2)); },
         [](CArgument& v) { v.ForgetAction(ActionAt(2), "Main", "Went"); }, {Action, "Main - Went", "", 0, nullptr, nullptr}},
        {"an actionlist forgotten",
         [] {
             CArgument v = ActionlistNamed("Main");
             // ActionlistNamed sets no reference, so one is resolved here for ForgetActionlist to
             // find.
             v.ResolveReferences([](const std::string&) { return ActionlistAt(2); },
                                 [](CActionlist*, const std::string&) { return static_cast<CAction*>(nullptr); });
             return v;
         },
         [](CArgument& v) { v.ForgetActionlist(ActionlistAt(2), "Renamed"); }, {Actionlist, "Renamed", "", 0, nullptr, nullptr}},
        {"references resolved to none", [] { return ActionNamed("Main - Go", ActionAt(2)); }, findNothing,
         {Action, "Main - Go", "", 0, nullptr, nullptr}},
        {"references reset", [] { return ActionNamed("Main - Go", ActionAt(2)); },
         [](CArgument& v) { v.Reset(Action); }, {Action, "Main - Go", "", 0, nullptr, nullptr}},
        {"a fresh copy of a number", [] { return CArgument::CArgumentOfString("first"); },
         [](CArgument& v) { v.CopyFrom(CArgument::CArgumentOfFloat(0.5f)); }, {Float, "", "", 0, nullptr, nullptr}},
    };
    for (const SHeldEdit& row : rows) {
        SCOPED_TRACE(row.name);
        const CArgument original = row.make();
        // Taken before any edit, as the state the untouched values must still show afterwards.
        const SHeldView before = ViewOf(original);
        // Each way a second value comes to hold what the first does.
        const std::vector<std::pair<const char*, std::function<CArgument()>>> ways = {
            {"copied", [&] { return CArgument(original); }},
            {"assigned", [&] {
                 CArgument v;
                 v = original;
                 return v;
             }},
            {"moved from a copy", [&] {
                 // The move starts from a staging copy, because moving from original would leave
                 // nothing to compare with later.
                 CArgument staging(original);
                 CArgument v(std::move(staging));
                 return v;
             }},
            {"move-assigned from a copy", [&] {
                 CArgument staging(original);
                 CArgument v;
                 v = std::move(staging);
                 return v;
             }},
        };
        for (const auto& [way, take] : ways) {
            SCOPED_TRACE(way);
            CArgument copy = take();
            // A third holder, made from the copy before the edit. Changing the copy must leave
            // both the value it came from and the value made from it as they were.
            const CArgument second(copy);
            EXPECT_EQ(ViewOf(copy), before);
            row.edit(copy);
            EXPECT_EQ(ViewOf(copy), row.expected);
            EXPECT_EQ(ViewOf(original), before);
            EXPECT_EQ(ViewOf(second), before);
        }
        // The original changed in place leaves its copy as it was.
        CArgument edited = row.make();
        const CArgument copy(edited);
        row.edit(edited);
        EXPECT_EQ(ViewOf(edited), row.expected);
        EXPECT_EQ(ViewOf(copy), before);
    }
}

TEST(ArgumentHeld, CopiesOfAValueHoldingEverythingTakeOnlyWhatTheirKindUses)
{
    using namespace ArgumentKind;
    const struct
    {
        std::int32_t kind;
        SHeldView expected;
    } rows[] = {
        {String, {String, "Main - Go", "", 0, nullptr, nullptr}},
        {Action, {Action, "Main - Go", "", 0, ActionlistAt(1), ActionAt(1)}},
        {Actionlist, {Actionlist, "Main - Go", "", 0, ActionlistAt(1), ActionAt(1)}},
        {Path, {Path, "", "/shows/a.xml", 0, nullptr, nullptr}},
        {Image, {Image, "", "", 3, nullptr, nullptr}},
        {Float, {Float, "", "", 0, nullptr, nullptr}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ArgumentKindName(row.kind));
        const CArgument full = HoldingEverything(row.kind);
        // The held parts are the same for each row, since switching the kind drops none of them.
        // What differs between the rows is what a copy takes.
        EXPECT_EQ(ViewOf(full), (SHeldView{row.kind, "Main - Go", "/shows/a.xml", 3, ActionlistAt(1), ActionAt(1)}));
        EXPECT_EQ(ViewOf(CArgument(full)), row.expected);
        CArgument moved(full);
        // moved is itself a copy and so already reduced to what its kind uses; moving and copying
        // it again must lose nothing more.
        EXPECT_EQ(ViewOf(CArgument(std::move(moved))), row.expected);
        // Assigned onto a value that holds other things: those stay.
        CArgument target = CArgument::CArgumentOfPath("/kept");
        target.AssignString("kept");
        target = full;
        // Starts from what the kind brings along and adds what the target keeps. A Float brings
        // neither text nor path, so both stay "kept", while a Path replaces the path and leaves
        // the text.
        SHeldView kept = row.expected;
        if (row.kind != Path)
            kept.path = "/kept";
        if (row.kind != String && row.kind != Action && row.kind != Actionlist)
            kept.text = "kept";
        EXPECT_EQ(ViewOf(target), kept);
        // Copying and assigning from the full value must not have trimmed the value itself.
        EXPECT_EQ(ViewOf(full), (SHeldView{row.kind, "Main - Go", "/shows/a.xml", 3, ActionlistAt(1), ActionAt(1)}));
    }
}

// A value whose kind holds nothing out of line is no bigger than its
// numbers, its value area and one pointer.
TEST(ArgumentHeld, AValueIsItsNumbersItsAreaAndOnePointer)
{
    // With 4-byte floats and 8-byte pointers the limit is 32 bytes plus the value area. A string
    // or image placed directly in the class would exceed it, so such parts belong behind the one
    // pointer.
    EXPECT_LE(sizeof(CArgument), 5 * sizeof(float) + 4 + CArgument::kValueAreaSize + sizeof(void*));
}
