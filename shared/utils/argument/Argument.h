#pragma once
#include "utils/net/AddressTexts.h"
#include "utils/fixtures/ChannelFunction.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"
#include "utils/cues/CueNumber.h"
#include "utils/time/Date.h"
#include "utils/time/DateAndTime.h"
#include "utils/digest/Digest.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/time/Frame.h"
#include "utils/fixtures/FxValue.h"
#include "utils/net/IpAddress.h"
#include "utils/midi/MidiEvent.h"
#include "utils/midi/MidiKey.h"
#include "utils/geometry/Point.h"
#include "utils/image/QuorvixImage.h"
#include "utils/time/Time.h"
#include "utils/time/Timecode.h"
#include "utils/net/UdpMessage.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/WeekdayAndTime.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

class CAction;
class CActionlist;
class CDigestBuilder;
class TiXmlElement;

// The kind numbers of argument values. They are stored in files and travel in
// macros, so they never change.
namespace ArgumentKind
{
enum : std::int32_t
{
    Float = 0,
    Unsigned = 1,
    String = 2,
    Colour = 3,
    PlayState = 4,
    Bool = 5,
    Coordinate = 6,
    Time = 7,
    MidiAddress = 8,
    Command = 9,
    CueCondition = 10,
    CueState = 11,
    PlaybackFunction = 12,
    Shape = 13,
    Frame = 14,
    Date = 15,
    DateAndTime = 16,
    WeekdayAndTime = 17,
    TempoDivider = 18,
    Action = 19,
    Actionlist = 20,
    IpAddress = 21,
    Version = 22,
    Digest = 23,
    DmxAddress = 24,
    Range = 25,
    MacAddress = 26,
    Path = 27,
    Money = 28,
    Image = 29,
    Percentage = 30,
    Point = 31,
    CueNumber = 32,
    UdpMessage = 33,
    MidiMessage = 34,
    Connection = 35,
    Timecode = 36,
    Unknown = 37,
    Count = 38,
};
}

// The name of a kind as files and panels write it ("Float", "MIDI Address",
// ...); an empty text for a number that is no kind.
std::string ArgumentKindName(std::int32_t kind);
// The kind whose name equals the text ignoring case; Unknown when none does.
std::int32_t ArgumentKindOfName(const std::string& text);

// The one tagged value of the program: macros, changes, triggers, tasks and
// widgets all carry it. A value has a kind and keeps the payload of that kind;
// what other kinds left behind stays where it was.
//
// Most payloads live in one shared byte area. Equality of those kinds compares
// the whole area, so the area starts all zero and every payload is written into
// it with its padding bytes cleared: equal payloads always leave equal bytes.
// The bytes a kind does not use are not cleared by the setters, so a value that
// changed kind may differ from a fresh one of the same payload.
//
// The texts, the image and the references live in a block of their own,
// made only once one of them is set: most values never hold any, and a show
// keeps a value in every change. Copies share the block while it holds only
// what the copy takes, and whoever changes a shared block changes a copy of
// it; the block's count is atomic, so values may cross threads as before.
class CArgument
{
public:
    // Room for four fixture colours, the largest payload.
    static constexpr int kColourSlots = 4;
    static constexpr std::size_t kValueAreaSize = kColourSlots * sizeof(CColourValue);

    // Kind Unknown, value 0, range 0..1, third float 0.5, empty texts and image.
    CArgument();
    // A copy takes the kind and only what that kind uses (see Assign); the
    // other fields of the new value keep their defaults.
    CArgument(const CArgument& other);
    CArgument(CArgument&& other) noexcept;
    CArgument& operator=(const CArgument& other);
    CArgument& operator=(CArgument&& other) noexcept;
    ~CArgument() { Release(); }

    static CArgument CArgumentOfKind(std::int32_t kind);
    static CArgument CArgumentOfFloat(float value);
    static CArgument CArgumentOfDouble(double value);
    static CArgument CArgumentOfUnsigned(std::uint32_t value);
    static CArgument CArgumentOfString(const std::string& text);
    static CArgument CArgumentOfColour(const CColourValue& colour);
    static CArgument CArgumentOfColourRgba(const CColourRgba& colour);
    static CArgument CArgumentOfPlayState(std::uint32_t state);
    static CArgument CArgumentOfBool(bool flag);
    static CArgument CArgumentOfCoordinate(const CCoordinate& coordinate);
    static CArgument CArgumentOfTime(const CTime& time);
    static CArgument CArgumentOfMidiAddress(const CMidiKey& key);
    static CArgument CArgumentOfCueCondition(std::uint32_t condition);
    static CArgument CArgumentOfCueState(std::uint32_t state);
    static CArgument CArgumentOfShape(const CFxValue& shape);
    static CArgument CArgumentOfFrame(const CFrame& frame);
    static CArgument CArgumentOfDate(const CDate& date);
    static CArgument CArgumentOfDateAndTime(const CDateAndTime& dateAndTime);
    static CArgument CArgumentOfWeekdayAndTime(const CWeekdayAndTime& weekdayAndTime);
    static CArgument CArgumentOfTempoDivider(std::uint32_t divider);
    // Holds the action only; the actionlist stays none and the text empty.
    static CArgument CArgumentOfAction(CAction* action);
    static CArgument CArgumentOfIpAddress(const CIpAddress& address);
    static CArgument CArgumentOfVersion(const CVersionNumber& version);
    static CArgument CArgumentOfDigest(const CDigest& digest);
    static CArgument CArgumentOfDmxAddress(const CFixtureAddress& address);
    static CArgument CArgumentOfRange(const CChannelFunction& range);
    static CArgument CArgumentOfMacAddress(const MacAddressOctets& octets);
    static CArgument CArgumentOfPath(const std::string& path);
    static CArgument CArgumentOfImage(const CQuorvixImage& image);
    static CArgument CArgumentOfPoint(const CPoint& point);
    static CArgument CArgumentOfCueNumber(const CCueNumber& number);
    static CArgument CArgumentOfUdpMessage(const CUdpMessage& message);
    static CArgument CArgumentOfMidiMessage(const CMidiEvent& event);
    static CArgument CArgumentOfConnection(const CUniverseAddress& connection);
    static CArgument CArgumentOfTimecode(const CTimecode& timecode);

    // The part of a value that a copy takes for every kind but String,
    // Action, Actionlist, Path and Image: the kind, the four floats and the
    // whole value area. A value of such a kind is copied exactly by it.
    struct SPlain
    {
        std::int32_t kind = ArgumentKind::Unknown;
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float third = 0.5f;
        alignas(8) std::array<unsigned char, kValueAreaSize> area{};
    };
    // Whether a copy of a value of the kind takes its plain part and nothing else.
    static constexpr bool IsPlainKind(std::int32_t kind)
    {
        return kind != ArgumentKind::String && kind != ArgumentKind::Action && kind != ArgumentKind::Actionlist &&
               kind != ArgumentKind::Path && kind != ArgumentKind::Image;
    }
    // The plain part; a copy of this value holds it and the defaults when
    // IsPlainKind(GetKind()).
    void GetPlain(SPlain& plain) const;
    // Sets the kind, the four floats and the whole area; texts, image and
    // references keep what they held.
    void SetPlain(const SPlain& plain);
    // Whether a copy of this value equals a new value: kind Unknown with the
    // default floats and an all-zero area.
    bool IsBlank() const;
    // The plain part of CArgumentOfUnsigned(value).
    static SPlain PlainOfUnsigned(std::uint32_t value)
    {
        // As SetUnsigned puts it into a new value.
        SPlain plain;
        plain.kind = ArgumentKind::Unsigned;
        std::memcpy(plain.area.data(), &value, sizeof value);
        return plain;
    }

    // Turns this into an empty value of the kind: floats back to their
    // defaults, no references, the value area all zero. Text, path and image
    // stay.
    void Reset(std::int32_t kind);
    // Makes this a fresh copy of the other value: defaults, then what the
    // other's kind uses.
    void CopyFrom(const CArgument& other);
    // Takes the kind and what it uses: the text for String; the text and both
    // references for Action and Actionlist; the path for Path; the image for
    // Image; for every other kind the four floats and the whole value area.
    // Everything else keeps what this value held.
    void Assign(const CArgument& other);

    // Each setter sets the kind and its payload and leaves everything else,
    // the rest of the value area included, as it was.
    void SetFloat(float value);
    void SetUnsigned(std::uint32_t value);
    void SetString(const std::string& text);
    void SetColour(const CColourValue& colour);
    void SetColourRgba(const CColourRgba& colour);
    void SetBool(bool flag);
    void SetCoordinate(const CCoordinate& coordinate);
    void SetTime(const CTime& time);
    void SetFrame(const CFrame& frame);
    void SetDateAndTime(const CDateAndTime& dateAndTime);
    void SetWeekdayAndTime(const CWeekdayAndTime& weekdayAndTime);
    void SetIpAddress(const CIpAddress& address);
    void SetCueNumber(const CCueNumber& number);
    void SetTimecode(const CTimecode& timecode);
    void SetRange(const CChannelFunction& range);

    // True when the kind changed; nothing else is touched.
    bool SetKind(std::int32_t kind);
    // The text only; the kind stays.
    void AssignString(const std::string& text);
    void SetMinimum(float minimum) { m_minimum = minimum; }
    void SetMaximum(float maximum) { m_maximum = maximum; }
    // Makes this a Colour and puts the colour into the first slot that holds
    // the empty colour; with all four slots taken the colour is dropped.
    void AddColour(const CColourValue& colour);

    // The getters read their field whatever the kind is: ask GetKind first.
    std::int32_t GetKind() const { return m_kind; }
    float GetFloat() const { return m_value; }
    double GetDouble() const { return m_value; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetThird() const { return m_third; }
    // The number of Unsigned, Play State, Command, Cue Condition, Cue State,
    // Playback Function and Tempo Divider values.
    std::uint32_t GetUnsigned() const { return Take<std::uint32_t>(); }
    std::uint32_t GetPlayState() const { return Take<std::uint32_t>(); }
    bool GetBool() const { return m_area[0] != 0; }
    std::string GetString() const { return Text(); }
    std::string CopyString() const { return Text(); }
    std::string GetPath() const { return m_held ? m_held->path : std::string(); }
    CQuorvixImage GetImage() const { return m_held ? m_held->image : CQuorvixImage(); }
    CColourValue GetColour() const { return GetColourAt(0); }
    CColourValue GetColourValue() const { return GetColourAt(0); }
    // Slots 0 to 3; any other index gives the empty colour.
    CColourValue GetColourAt(int index) const;
    // How many slots from the first on hold a colour other than the empty one.
    int GetColourCount() const;
    CCoordinate GetCoordinate() const { return Take<CCoordinate>(); }
    CPoint GetPoint() const { return Take<CPoint>(); }
    CFxValue GetShape() const { return Take<CFxValue>(); }
    CFrame GetFrame() const { return Take<CFrame>(); }
    CDate GetDate() const { return Take<CDate>(); }
    CTimecode GetTimecode() const { return Take<CTimecode>(); }
    CMidiKey GetMidiAddress() const { return Take<CMidiKey>(); }
    CMidiEvent GetMidiMessage() const { return Take<CMidiEvent>(); }
    CUdpMessage GetUdpMessage() const { return Take<CUdpMessage>(); }
    CIpAddress GetIpAddress() const { return Take<CIpAddress>(); }
    MacAddressOctets GetMacAddress() const { return Take<MacAddressOctets>(); }
    CVersionNumber GetVersion() const { return Take<CVersionNumber>(); }
    CDigest GetDigest() const { return Take<CDigest>(); }
    CFixtureAddress GetDmxAddress() const { return Take<CFixtureAddress>(); }
    CChannelFunction GetRange() const { return Take<CChannelFunction>(); }
    CUniverseAddress GetConnection() const { return Take<CUniverseAddress>(); }
    CCueNumber GetCueNumber() const { return Take<CCueNumber>(); }

    // The time of a Timecode value converted; the time payload for any other kind.
    CTime GetTime() const;
    // The time part of a Weekday and Time or Date and Time value; the time
    // payload for any other kind.
    CTime GetClockTime() const;
    CDateAndTime GetDateAndTime() const;
    CWeekdayAndTime GetWeekdayAndTime() const;

    // The kinds differ, or the payloads of the kind differ: numbers, flags and
    // texts by value (a float that is not a number never equals), paths
    // element by element, the references of Action and Actionlist not at all,
    // and every other kind by the whole value area.
    static bool Equals(const CArgument& a, const CArgument& b);
    static bool Differs(const CArgument& a, const CArgument& b) { return !Equals(a, b); }
    bool operator==(const CArgument& other) const { return Equals(*this, other); }
    // A Float whose value equals the number.
    bool EqualsFloat(float number) const;
    // Whether a copy of the other value would leave this one as it is, bit for
    // bit in what the copy takes (an image is never taken as the same).
    bool HoldsSame(const CArgument& other) const;

    // The text stored in files and read by FromText.
    std::string ToText() const;
    // The text shown to the operator and fed into digests.
    std::string ToDisplayText() const;
    // Reads a storage text into the payload of the current kind; the kind
    // stays. A text that does not read leaves the value as it was and gives
    // false; nothing is thrown. Kinds without a storage text keep their
    // payload and give true.
    bool FromText(const std::string& text);
    // Appends an element "argument" with the kind's name in "type" and the
    // storage text (the effect's child elements for Shape) to the parent.
    void WriteXml(TiXmlElement* parent) const;
    // Reads such an element: sets the kind from "type" and the payload from
    // the content. An element without "type", or one naming no kind, changes
    // nothing. A content that does not read is logged and the value stays as
    // it was; false is given then.
    bool ReadXml(const TiXmlElement* element);

    // Decides by this value's kind and reads the other's payload as that kind.
    bool IsLess(const CArgument& other) const;
    bool IsGreaterOrEqual(const CArgument& other) const { return !IsLess(other); }

    // The fade arithmetic: start + (target - start) * fraction is built as
    // copy of target, Subtract(start), Scale(fraction), Add(start). Each works
    // by this value's kind and does nothing for kinds without arithmetic.
    void Add(const CArgument& other);
    void Subtract(const CArgument& other);
    void Scale(float factor);

    // Whether an incoming value fires a trigger whose value is the pattern:
    // MIDI keys on any channel, date-and-time and weekday-and-time patterns
    // with their wildcards; equality for every other kind.
    static bool Matches(const CArgument& pattern, const CArgument& value);

    // The references of Action and Actionlist values. The text names them and
    // is what files keep; the references are found from it by show control
    // and are not owned.
    CActionlist* GetActionlistReference() const { return m_held ? m_held->actionlist : nullptr; }
    CAction* GetActionReference() const { return m_held ? m_held->action : nullptr; }
    // Splits the text of an Action value into the actionlist's and the
    // action's label at the first " - ". False, with both left alone, when the
    // text holds no " - ".
    static bool SplitActionText(const std::string& text, std::string& actionlistLabel, std::string& actionLabel);
    // The text of an Action value that names the action of the actionlist.
    static std::string JoinActionText(const std::string& actionlistLabel, const std::string& actionLabel);

    // Finds an actionlist by its label, and an action by its label within an
    // actionlist; each gives none when nothing has the label.
    using ActionlistFinder = std::function<CActionlist*(const std::string& label)>;
    using ActionFinder = std::function<CAction*(CActionlist* actionlist, const std::string& label)>;

    // Resolves the references from the text. An Actionlist value refers to
    // the actionlist its whole text names. An Action value whose text holds
    // " - " refers to the actionlist named before it and to the action named
    // after it in that actionlist; one that names no existing actionlist or
    // action refers to none. An Action text without " - ", and other kinds,
    // are left alone.
    void ResolveReferences(const ActionlistFinder& findActionlist, const ActionFinder& findAction);
    // The same through the action manager of show control.
    template <typename ActionManager>
    void ResolveReferences(const ActionManager& manager)
    {
        ResolveReferences([&manager](const std::string& label) { return manager.FindActionlist(label); },
                          [](auto* actionlist, const std::string& label) { return actionlist->FindAction(label); });
    }

    // Before an actionlist goes away: a value that refers to it keeps the
    // actionlist's current label as its text and forgets it.
    void ForgetActionlist(const CActionlist* actionlist, const std::string& label);
    template <typename Actionlist>
    void ForgetActionlist(const Actionlist* actionlist)
    {
        if (actionlist && GetActionlistReference() == actionlist)
            ForgetActionlist(actionlist, actionlist->GetLabel());
    }
    // Before an action goes away: a value that refers to it keeps the current
    // labels of its actionlist and of the action as its text and forgets both.
    void ForgetAction(const CAction* action, const std::string& actionlistLabel, const std::string& actionLabel);
    template <typename Action>
    void ForgetAction(const Action* action)
    {
        if (action && GetActionReference() == action)
            ForgetAction(action, action->GetActionlist()->GetLabel(), action->GetLabel());
    }

private:
    // What only a few values hold. Shared by copies; changed only by the one
    // value that holds it alone (see Edit).
    struct SHeld
    {
        std::atomic<std::uint32_t> owners{1};
        std::string text;
        std::string path;
        CQuorvixImage image;
        // Whether an image was ever put here: a block without one may be
        // shared by copies of texts, paths and references.
        bool imageSet = false;
        CActionlist* actionlist = nullptr;
        CAction* action = nullptr;
    };
    static const std::string& EmptyText();
    const std::string& Text() const { return m_held ? m_held->text : EmptyText(); }
    const std::string& Path() const { return m_held ? m_held->path : EmptyText(); }
    // The block to change: made when there is none, copied when it is shared.
    SHeld& Edit();
    // Lets go of the block; the last owner deletes it.
    void Release() noexcept;
    // Takes what the other's block holds for the other's kind (see Assign);
    // the rest of this value's block stays.
    template <typename Other>
    void TakeHeldOf(Other&& other);

    // A payload with its padding bytes cleared, so that equal payloads leave
    // equal bytes in the area; the rest of the area keeps its bytes.
    template <typename T>
    void Put(const T& payload, std::size_t offset = 0)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(sizeof(T) <= kValueAreaSize);
        T copy;
        std::memcpy(static_cast<void*>(&copy), &payload, sizeof(T));
        __builtin_clear_padding(&copy);
        std::memcpy(m_area.data() + offset, &copy, sizeof(T));
    }
    template <typename T>
    T Take(std::size_t offset = 0) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(sizeof(T) <= kValueAreaSize);
        T payload;
        std::memcpy(static_cast<void*>(&payload), m_area.data() + offset, sizeof(T));
        return payload;
    }
    // A new value of one kind holding one payload at the start of the area.
    template <typename T>
    static CArgument OfPayload(std::int32_t kind, const T& payload)
    {
        CArgument argument;
        argument.m_kind = kind;
        argument.Put(payload);
        return argument;
    }
    void PutDate(const CDate& date);
    void PutColourAt(int index, const CColourValue& colour);
    template <typename Other>
    void TakePayloadOf(Other&& other);
    bool ReadPayloadText(const std::string& text);
    // Add and Subtract work on the same kinds; only the step differs.
    void AddOrSubtract(const CArgument& other, bool subtract);
    // The payload at the start of the area with the operand added or taken away.
    template <typename T>
    void StepPayload(const T& operand, bool subtract);

    std::int32_t m_kind = ArgumentKind::Unknown;
    float m_value = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_third = 0.5f;
    // Beside the numbers: a number or an area payload then lies within the
    // first two cache lines of the value.
    alignas(8) std::array<unsigned char, kValueAreaSize> m_area{};
    // None until a text, path, image or reference is set.
    SHeld* m_held = nullptr;
};

// Feeds the display text of the value to the digest builder, as its other
// feeding operations do.
void AddArgument(CDigestBuilder& builder, const CArgument& value);
