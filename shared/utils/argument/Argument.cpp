/*
 * Holds one value whose kind decides which storage counts: four floats, a fixed byte area that
 * payloads are copied into and out of, or a block with an owner count for texts, paths, images and
 * action references. Copies share that block where they can, and Edit() gives a value its own
 * before a change. Texts and XML are read by the kind already set, so the kind has to be chosen
 * before the content. Comparison, arithmetic, scaling and matching are switches over the kind, and
 * the kinds they do not list fall to a default.
 */
#include "utils/argument/Argument.h"

#include "utils/text/CompareNoCase.h"
#include "utils/cues/CueNumberText.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/log/ItemLogTally.h"
#include "utils/text/NameTable.h"
#include "utils/text/TextReading.h"

#include <boost/lexical_cast.hpp>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

namespace {

// The date and the time of a "Date and Time" value, one after the other.
struct DateAndTimePayload
{
    CDate date;
    CTime time;
};

// Every payload fits into the value area.
static_assert(sizeof(std::uint32_t) <= CArgument::kValueAreaSize);
// A payload type that outgrows the area stops the build here instead of writing past the end of
// the area at run time.
static_assert(sizeof(std::int64_t) <= CArgument::kValueAreaSize);
// A colour value keeps several colours side by side, so the area needs room for kColourSlots of
// them and not just one.
static_assert(sizeof(CColourValue) * CArgument::kColourSlots <= CArgument::kValueAreaSize);
static_assert(sizeof(CCoordinate) <= CArgument::kValueAreaSize);
static_assert(sizeof(CTime) <= CArgument::kValueAreaSize);
static_assert(sizeof(CMidiKey) <= CArgument::kValueAreaSize);
static_assert(sizeof(CFxValue) <= CArgument::kValueAreaSize);
static_assert(sizeof(CFrame) <= CArgument::kValueAreaSize);
static_assert(sizeof(CDate) <= CArgument::kValueAreaSize);
static_assert(sizeof(DateAndTimePayload) <= CArgument::kValueAreaSize);
static_assert(sizeof(CWeekdayAndTime) <= CArgument::kValueAreaSize);
static_assert(sizeof(CIpAddress) <= CArgument::kValueAreaSize);
static_assert(sizeof(CVersionNumber) <= CArgument::kValueAreaSize);
static_assert(sizeof(CDigest) <= CArgument::kValueAreaSize);
static_assert(sizeof(CFixtureAddress) <= CArgument::kValueAreaSize);
static_assert(sizeof(CChannelFunction) <= CArgument::kValueAreaSize);
static_assert(sizeof(MacAddressOctets) <= CArgument::kValueAreaSize);
static_assert(sizeof(CPoint) <= CArgument::kValueAreaSize);
static_assert(sizeof(CCueNumber) <= CArgument::kValueAreaSize);
static_assert(sizeof(CUdpMessage) <= CArgument::kValueAreaSize);
static_assert(sizeof(CMidiEvent) <= CArgument::kValueAreaSize);
static_assert(sizeof(CUniverseAddress) <= CArgument::kValueAreaSize);
static_assert(sizeof(CTimecode) <= CArgument::kValueAreaSize);

// Indexed by kind number, so the order must follow ArgumentKind. WriteXml writes these names into
// the "type" attribute and ReadXml looks them up there, so a renamed entry no longer matches
// values stored under the former name.
const char* const kKindNames[ArgumentKind::Count] = {
    "Float",      "Unsigned",       "String",         "Colour",           "Play State",    "Bool",
    "Coordinate", "Time",           "MIDI Address",   "Command",          "Cue Condition", "Cue State",
    "Playback Function", "Shape",   "Frame",          "Date",             "Date and Time", "Weekday and Time",
    "Tempo Divider", "Action",      "Actionlist",     "IpAddress",        "Version",       "Digest",
    "DmxAddress", "Range",          "MacAddress",     "Path",             "Money",         "Image",
    "Percentage", "Point",          "Cue Number",     "UDP Message",      "MIDI Message",  "Connection",
    "Timecode",   "Unknown",
};

// The empty colour of a free colour slot: every component 0, alpha included.
// Made on each use, so that values built during static initialisation of
// other files find it.
CColourValue EmptyColour()
{
    // GetColourCount, AddColour and ToText compare slots with this colour to find the first free
    // one, so a stored colour equal to it counts as no colour.
    return CColourValue::CColourValueOfValue(0);
}

// A date caches its weekday once asked; a stored date must not carry that
// cache, or equal dates would leave different bytes. Setting a part to what
// it is drops the cache.
CDate PlainDate(const CDate& date)
{
    // The change is made on a copy, so the caller's date keeps its cached weekday.
    CDate plain(date);
    plain.SetDay(date.GetDay());
    return plain;
}

// The callers pass numbers in float range. The longest result is about 45 characters, for the
// largest negative float with four decimals, so the buffer does not cut it.
std::string FormatText(const char* format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The largest number, 4294967295, has ten digits, which fit the buffer together with the
// terminating zero.
std::string FormatUnsigned(std::uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", value);
    return buffer;
}

// An optional sign and a decimal number, nothing around them.
bool ReadFloatText(const std::string& text, float& value)
{
    // Failure comes back as false rather than as an exception, and an empty text fails too.
    return boost::conversion::try_lexical_convert(text, value);
}

// An optional sign and a decimal integer, nothing around them. Negative
// numbers are kept as their two's complement; numbers up to 4294967295 are
// taken too, since the storage text writes the number unsigned.
bool ReadNumberText(const std::string& text, std::uint32_t& value)
{
    // Read with 64 bits so that the signed and the unsigned 32-bit range both fit before the
    // limits are tested.
    std::int64_t number = 0;
    if (!boost::conversion::try_lexical_convert(text, number))
        return false;
    // "-1" passes and is stored as 4294967295, and "4294967295" passes as itself. "4294967296" and
    // "-2147483649" lie just outside and are refused.
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::uint32_t>::max())
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Compares the characters directly, so the result depends on no locale and negative char values
// are fine, which the standard isdigit does not allow.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A run of one or more characters of the class, from the position on; the
// position moves past it.
template <typename Predicate>
bool SkipRun(const std::string& text, std::size_t& position, Predicate isInClass)
{
    // For "12-25" from position 0 with IsDigit, the position moves to 2 and the result is true. A
    // second call from there returns false and leaves the position at 2, so a caller can try
    // another class at the same place.
    const std::size_t start = position;
    while (position < text.size() && isInClass(text[position]))
        ++position;
    return position > start;
}

// The forms of the storage texts whose own readers take any text: a text
// outside them is not the kind's text.

// "Channel 3 - ...", "channel -1 - ...".
bool HasMidiKeyForm(const std::string& text)
{
    if (text.rfind("Channel ", 0) != 0 && text.rfind("channel ", 0) != 0)
        return false;
    // Both prefixes are eight characters long, so the number begins at index 8.
    std::size_t position = 8;
    if (position < text.size() && text[position] == '-')
        ++position;
    // One digit after the optional minus is enough here; "Channel -" fails because nothing follows
    // the sign. The rest of the text is left to the key's own reader.
    return position < text.size() && IsDigit(text[position]);
}

// The shape number, then nothing or "|" and the other fields.
bool HasShapeForm(const std::string& text)
{
    std::size_t position = 0;
    // "12" and "12|..." pass, while an empty text and "12 " do not.
    return SkipRun(text, position, IsDigit) && (position == text.size() || text[position] == '|');
}

// "2012-03-05", "XXXX-12-25", or the first one or two parts of it.
bool HasDateForm(const std::string& text)
{
    // For "2012-03" the first part moves the position to 4, the second steps over the "-" and ends
    // at 7, and the third finds the end of the text and accepts it. "2012-" fails, because a part
    // must follow each "-".
    std::size_t position = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (position == text.size())
                return true;
            if (text[position] != '-')
                return false;
            ++position;
        }
        // A part is either all digits or all "X". "1X" fails on the next round, where the "X"
        // stands in place of a "-" or the end.
        if (!SkipRun(text, position, IsDigit) && !SkipRun(text, position, [](char c) { return c == 'X'; }))
            return false;
    }
    return position == text.size();
}

bool HasDigestForm(const std::string& text)
{
    std::size_t position = 0;
    SkipRun(text, position, [](char c) { return HexDigitValue(c) >= 0; });
    // The position reaches 40 only when all forty characters are hex digits, so the result of
    // SkipRun itself is not needed.
    return text.size() == 40 && position == 40;
}

// A text for the log: short, on one line.
std::string Quoted(const std::string& text)
{
    constexpr std::size_t kShown = 64;
    std::string shown;
    // Control characters, line breaks among them, become "?". The cast keeps bytes from 0x80 up
    // from turning negative where char is signed, which would make them look like control
    // characters.
    for (const char c : text.substr(0, kShown))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    // A text of exactly 64 characters is shown whole; from 65 on the dots mark the cut.
    if (text.size() > kShown)
        shown += "...";
    return "\"" + shown + "\"";
}

// A float for the fade arithmetic of whole numbers: truncated, and held to
// what the number can hold.
std::uint32_t TruncateToUnsigned(float value)
{
    // Written as a negated comparison so that a NaN gives 0 as well, together with zero and
    // negative numbers.
    if (!(value > 0.0f))
        return 0;
    // This limit is 2 to the power of 32, which a float holds exactly. Converting it or anything
    // larger to 32 bits is undefined in C++, so such values are held at the maximum. The next
    // smaller float, 4294967040, still fits.
    if (value >= 4294967296.0f)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::string ArgumentKindName(std::int32_t kind)
{
    return NameOfNumber(kKindNames, kind);
}

std::int32_t ArgumentKindOfName(const std::string& text)
{
    // ReadXml takes the result Unknown as a name it cannot read and refuses the element.
    return NumberOfName(kKindNames, ArgumentKind::Unknown - 1, text, ArgumentKind::Unknown);
}

// ---------------------------------------------------------------- construction

CArgument::CArgument() = default;

CArgument::CArgument(const CArgument& other)
{
    // A new value holds no block yet, so TakeHeldOf can usually share the other's block instead of
    // copying texts.
    TakePayloadOf(other);
}

CArgument::CArgument(CArgument&& other) noexcept
{
    // The other keeps its kind and its plain numbers, but its held block may be gone or emptied
    // afterwards.
    TakePayloadOf(std::move(other));
}

CArgument& CArgument::operator=(const CArgument& other)
{
    if (this != &other)
        TakePayloadOf(other);
    return *this;
}

CArgument& CArgument::operator=(CArgument&& other) noexcept
{
    if (this != &other)
        TakePayloadOf(std::move(other));
    return *this;
}

// Copies from a value, or moves from one about to go.
template <typename Other>
void CArgument::TakePayloadOf(Other&& other)
{
    // Only the storage that the other's kind uses is taken over. For the five kinds with a held
    // block the numbers and the area of this value stay as they were, and for the remaining kinds
    // its held block stays.
    m_kind = other.m_kind;
    switch (m_kind) {
    case ArgumentKind::String:
    case ArgumentKind::Action:
    case ArgumentKind::Actionlist:
    case ArgumentKind::Path:
    case ArgumentKind::Image:
        TakeHeldOf(std::forward<Other>(other));
        break;
    default:
        // All numbers and the whole area are copied, even where the kind uses only part of them,
        // because HoldsSame compares every one of them.
        m_value = other.m_value;
        m_minimum = other.m_minimum;
        m_maximum = other.m_maximum;
        m_third = other.m_third;
        m_area = other.m_area;
        break;
    }
}

const std::string& CArgument::EmptyText()
{
    // A local static is built on first use, so the reference is valid even while other files are
    // still initialising their own statics.
    static const std::string empty;
    return empty;
}

// Gives a block that this value alone owns, creating one or copying a shared one first. Each
// change of a held text, path, image or reference has to go through here, or it would show in the
// other values that share the block. The returned reference is good until this value gives up or
// replaces its block.
CArgument::SHeld& CArgument::Edit()
{
    if (!m_held) {
        m_held = new SHeld;
    } else if (m_held->owners.load(std::memory_order_acquire) != 1) {
        // A new block already counts its creator as the one owner, so the owner count is not among
        // the copied members.
        SHeld* own = new SHeld;
        own->text = m_held->text;
        own->path = m_held->path;
        own->image = m_held->image;
        own->imageSet = m_held->imageSet;
        own->actionlist = m_held->actionlist;
        own->action = m_held->action;
        // Given up only after the members are copied. Released earlier, the old block could be
        // deleted while it is still being read, if its other owners let go at the same time.
        Release();
        m_held = own;
    }
    return *m_held;
}

// fetch_sub returns the count before the step, so 1 means that this was the last owner and the
// block has to be deleted. The pointer becomes null in either case, so a second call does nothing.
void CArgument::Release() noexcept
{
    if (m_held && m_held->owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_held;
    m_held = nullptr;
}

// Makes the held members that the other's kind uses equal to the other's, in the cheapest way that
// applies: nothing for the same block, clearing when the other has none, sharing or taking over
// the block when this value has none, and copying single members otherwise.
template <typename Other>
void CArgument::TakeHeldOf(Other&& other)
{
    // True only for an rvalue that is not const, since only such a source may be emptied. A const
    // rvalue is copied like any other value.
    constexpr bool kMoving = std::is_rvalue_reference_v<Other&&> && !std::is_const_v<std::remove_reference_t<Other>>;
    SHeld* from = other.m_held;
    // The same block, or none on either side: this holds what it takes already.
    if (from == m_held)
        return;
    const std::int32_t kind = other.m_kind;
    const bool text = kind == ArgumentKind::String || kind == ArgumentKind::Action || kind == ArgumentKind::Actionlist;
    // An Action or Actionlist value uses the text and the references together; a String uses the
    // text alone.
    const bool references = kind == ArgumentKind::Action || kind == ArgumentKind::Actionlist;
    const bool path = kind == ArgumentKind::Path;
    const bool image = kind == ArgumentKind::Image;
    // The two pointers differ and the other's is null, so this value's own pointer is not null and
    // can be read below.
    if (!from) {
        // The other holds the defaults of what its kind uses.
        const SHeld& held = *m_held;
        // Tested before Edit() is called, because Edit() copies a shared block. A value whose used
        // members are at their defaults already keeps sharing.
        if ((text && !held.text.empty()) || (references && (held.actionlist || held.action)) ||
            (path && !held.path.empty()) || (image && held.imageSet)) {
            SHeld& mine = Edit();
            if (text)
                mine.text.clear();
            if (references) {
                mine.actionlist = nullptr;
                mine.action = nullptr;
            }
            if (path)
                mine.path.clear();
            if (image) {
                mine.image = CQuorvixImage();
                mine.imageSet = false;
            }
        }
        return;
    }
    // A block that holds nothing beyond what the kind uses is shared as it
    // is by a value that holds no block of its own.
    if (!m_held && (text || from->text.empty()) && (references || (!from->actionlist && !from->action)) &&
        (path || from->path.empty()) && (image || !from->imageSet)) {
        // When moving, the ownership changes hands, so the count stays the same. Clearing the
        // other's pointer keeps it from releasing a block it no longer owns.
        if constexpr (kMoving) {
            other.m_held = nullptr;
        } else {
            // Relaxed order is enough: the other value owns the block during this call, so the
            // count cannot fall to zero meanwhile, and nothing in the block is changed.
            from->owners.fetch_add(1, std::memory_order_relaxed);
        }
        m_held = from;
        return;
    }
    // Reached when this value has a block already, or when the other's block carries members its
    // kind does not use. Only the used members are taken over, so leftovers do not travel along.
    SHeld& mine = Edit();
    // Strings and images may be moved out only when no other value shares the block; otherwise the
    // other owners would lose their content.
    const bool alone = kMoving && from->owners.load(std::memory_order_acquire) == 1;
    if (text) {
        if (alone)
            mine.text = std::move(from->text);
        else
            mine.text = from->text;
    }
    if (references) {
        mine.actionlist = from->actionlist;
        mine.action = from->action;
    }
    if (path) {
        if (alone)
            mine.path = std::move(from->path);
        else
            mine.path = from->path;
    }
    if (image) {
        if (alone)
            mine.image = std::move(from->image);
        else
            mine.image = from->image;
        mine.imageSet = true;
    }
}

// Takes everything outside the held block. For the kinds that keep their content in the block, the
// result lacks the text, path, image and references.
void CArgument::GetPlain(SPlain& plain) const
{
    plain.kind = m_kind;
    plain.value = m_value;
    plain.minimum = m_minimum;
    plain.maximum = m_maximum;
    plain.third = m_third;
    plain.area = m_area;
}

// The held block is left alone, so after switching to a text, path or image kind the value shows
// whatever that block held before.
void CArgument::SetPlain(const SPlain& plain)
{
    m_kind = plain.kind;
    m_value = plain.value;
    m_minimum = plain.minimum;
    m_maximum = plain.maximum;
    m_third = plain.third;
    m_area = plain.area;
}

// True for kind Unknown with the default numbers and an area of zeros only. The held block is not
// looked at.
bool CArgument::IsBlank() const
{
    // The floats compare by their bits: a copy keeps a -0.0 as it is.
    static_assert(kValueAreaSize % sizeof(std::uint64_t) == 0);
    static const SPlain blank;
    std::uint64_t set = 0;
    // All words are joined by "or", so a single bit set anywhere leaves the result nonzero and one
    // test at the end is enough. The assertion above guarantees that the last word ends exactly
    // where the area does.
    for (std::size_t at = 0; at < kValueAreaSize; at += sizeof set) {
        std::uint64_t word;
        std::memcpy(&word, m_area.data() + at, sizeof word);
        set |= word;
    }
    return set == 0 && m_kind == ArgumentKind::Unknown &&
           std::memcmp(&m_value, &blank.value, sizeof(float)) == 0 &&
           std::memcmp(&m_minimum, &blank.minimum, sizeof(float)) == 0 &&
           std::memcmp(&m_maximum, &blank.maximum, sizeof(float)) == 0 &&
           std::memcmp(&m_third, &blank.third, sizeof(float)) == 0;
}

void CArgument::Assign(const CArgument& other)
{
    *this = other;
}

// Leaves nothing of the former value behind, unlike the assignment, which keeps the storage that
// the new kind does not use. Copying a Float over a value with a held text drops the text as well.
void CArgument::CopyFrom(const CArgument& other)
{
    CArgument fresh(other);
    m_kind = fresh.m_kind;
    m_value = fresh.m_value;
    m_minimum = fresh.m_minimum;
    m_maximum = fresh.m_maximum;
    m_third = fresh.m_third;
    // The former block goes to the local copy, which gives it up at the end of the function.
    std::swap(m_held, fresh.m_held);
    m_area = fresh.m_area;
}

// Returns the numbers, the area and the references to their defaults, but keeps the text, path and
// image of a held block. A String reset to String therefore still has its text.
void CArgument::Reset(std::int32_t kind)
{
    m_kind = kind;
    m_value = 0.0f;
    m_minimum = 0.0f;
    m_maximum = 1.0f;
    m_third = 0.5f;
    // Edit() is called only when there is a reference to clear, so that a shared block is not
    // copied for nothing.
    if (m_held && (m_held->actionlist || m_held->action)) {
        SHeld& held = Edit();
        held.actionlist = nullptr;
        held.action = nullptr;
    }
    m_area.fill(0);
}

// Sets the kind and leaves the payload at its defaults. That is enough as a start for FromText,
// which reads by the kind.
CArgument CArgument::CArgumentOfKind(std::int32_t kind)
{
    CArgument argument;
    argument.m_kind = kind;
    return argument;
}

CArgument CArgument::CArgumentOfFloat(float value)
{
    CArgument argument;
    argument.SetFloat(value);
    return argument;
}

CArgument CArgument::CArgumentOfDouble(double value)
{
    // Stored as a float, so about seven significant digits of the double remain.
    return CArgumentOfFloat(static_cast<float>(value));
}

CArgument CArgument::CArgumentOfUnsigned(std::uint32_t value)
{
    CArgument argument;
    argument.SetUnsigned(value);
    return argument;
}

CArgument CArgument::CArgumentOfString(const std::string& text)
{
    CArgument argument;
    argument.SetString(text);
    return argument;
}

CArgument CArgument::CArgumentOfColour(const CColourValue& colour)
{
    CArgument argument;
    argument.SetColour(colour);
    return argument;
}

CArgument CArgument::CArgumentOfColourRgba(const CColourRgba& colour)
{
    CArgument argument;
    argument.SetColourRgba(colour);
    return argument;
}

CArgument CArgument::CArgumentOfPlayState(std::uint32_t state)
{
    return OfPayload(ArgumentKind::PlayState, state);
}

CArgument CArgument::CArgumentOfBool(bool flag)
{
    CArgument argument;
    argument.SetBool(flag);
    return argument;
}

CArgument CArgument::CArgumentOfCoordinate(const CCoordinate& coordinate)
{
    CArgument argument;
    argument.SetCoordinate(coordinate);
    return argument;
}

CArgument CArgument::CArgumentOfTime(const CTime& time)
{
    CArgument argument;
    argument.SetTime(time);
    return argument;
}

CArgument CArgument::CArgumentOfMidiAddress(const CMidiKey& key)
{
    return OfPayload(ArgumentKind::MidiAddress, key);
}

CArgument CArgument::CArgumentOfCueCondition(std::uint32_t condition)
{
    return OfPayload(ArgumentKind::CueCondition, condition);
}

CArgument CArgument::CArgumentOfCueState(std::uint32_t state)
{
    return OfPayload(ArgumentKind::CueState, state);
}

CArgument CArgument::CArgumentOfShape(const CFxValue& shape)
{
    return OfPayload(ArgumentKind::Shape, shape);
}

CArgument CArgument::CArgumentOfFrame(const CFrame& frame)
{
    CArgument argument;
    argument.SetFrame(frame);
    return argument;
}

CArgument CArgument::CArgumentOfDate(const CDate& date)
{
    CArgument argument;
    // The kind is set by hand, since PutDate writes the payload only.
    argument.m_kind = ArgumentKind::Date;
    argument.PutDate(date);
    return argument;
}

CArgument CArgument::CArgumentOfDateAndTime(const CDateAndTime& dateAndTime)
{
    CArgument argument;
    argument.SetDateAndTime(dateAndTime);
    return argument;
}

CArgument CArgument::CArgumentOfWeekdayAndTime(const CWeekdayAndTime& weekdayAndTime)
{
    CArgument argument;
    argument.SetWeekdayAndTime(weekdayAndTime);
    return argument;
}

CArgument CArgument::CArgumentOfTempoDivider(std::uint32_t divider)
{
    return OfPayload(ArgumentKind::TempoDivider, divider);
}

CArgument CArgument::CArgumentOfAction(CAction* action)
{
    CArgument argument;
    argument.m_kind = ArgumentKind::Action;
    // A null action needs no block, because a value without one refers to nothing already.
    if (action)
        argument.Edit().action = action;
    return argument;
}

CArgument CArgument::CArgumentOfIpAddress(const CIpAddress& address)
{
    CArgument argument;
    argument.SetIpAddress(address);
    return argument;
}

CArgument CArgument::CArgumentOfVersion(const CVersionNumber& version)
{
    return OfPayload(ArgumentKind::Version, version);
}

CArgument CArgument::CArgumentOfDigest(const CDigest& digest)
{
    return OfPayload(ArgumentKind::Digest, digest);
}

CArgument CArgument::CArgumentOfDmxAddress(const CFixtureAddress& address)
{
    return OfPayload(ArgumentKind::DmxAddress, address);
}

CArgument CArgument::CArgumentOfRange(const CChannelFunction& range)
{
    return OfPayload(ArgumentKind::Range, range);
}

CArgument CArgument::CArgumentOfMacAddress(const MacAddressOctets& octets)
{
    return OfPayload(ArgumentKind::MacAddress, octets);
}

CArgument CArgument::CArgumentOfPath(const std::string& path)
{
    CArgument argument;
    argument.m_kind = ArgumentKind::Path;
    // The same for an empty path: a value without a block reads as an empty path.
    if (!path.empty())
        argument.Edit().path = path;
    return argument;
}

CArgument CArgument::CArgumentOfImage(const CQuorvixImage& image)
{
    CArgument argument;
    argument.m_kind = ArgumentKind::Image;
    // An image takes a block even if it is empty, because imageSet has to record that one was
    // given.
    SHeld& held = argument.Edit();
    held.image = image;
    held.imageSet = true;
    return argument;
}

CArgument CArgument::CArgumentOfPoint(const CPoint& point)
{
    return OfPayload(ArgumentKind::Point, point);
}

CArgument CArgument::CArgumentOfCueNumber(const CCueNumber& number)
{
    CArgument argument;
    argument.SetCueNumber(number);
    return argument;
}

CArgument CArgument::CArgumentOfUdpMessage(const CUdpMessage& message)
{
    return OfPayload(ArgumentKind::UdpMessage, message);
}

CArgument CArgument::CArgumentOfMidiMessage(const CMidiEvent& event)
{
    return OfPayload(ArgumentKind::MidiMessage, event);
}

CArgument CArgument::CArgumentOfConnection(const CUniverseAddress& connection)
{
    return OfPayload(ArgumentKind::Connection, connection);
}

CArgument CArgument::CArgumentOfTimecode(const CTimecode& timecode)
{
    CArgument argument;
    argument.SetTimecode(timecode);
    return argument;
}

// --------------------------------------------------------------------- setters

void CArgument::PutDate(const CDate& date)
{
    // The kind is left to the caller, which lets ReadPayloadText use this for a value whose kind
    // is Date already.
    Put(PlainDate(date));
}

void CArgument::PutColourAt(int index, const CColourValue& colour)
{
    // Slot n begins n times the size of a colour into the area. The index is not checked here; the
    // callers pass 0 or a loop index below kColourSlots.
    Put(colour, static_cast<std::size_t>(index) * sizeof(CColourValue));
}

void CArgument::SetFloat(float value)
{
    // The minimum, the maximum and the third number stay as they are; Reset is what returns them
    // to 0, 1 and 0.5.
    m_kind = ArgumentKind::Float;
    m_value = value;
}

void CArgument::SetUnsigned(std::uint32_t value)
{
    m_kind = ArgumentKind::Unsigned;
    Put(value);
}

void CArgument::SetString(const std::string& text)
{
    m_kind = ArgumentKind::String;
    AssignString(text);
}

void CArgument::SetColour(const CColourValue& colour)
{
    m_kind = ArgumentKind::Colour;
    PutColourAt(0, colour);
}

void CArgument::SetColourRgba(const CColourRgba& colour)
{
    // Converted first, so that the Colour kind has one single layout in the area, whichever colour
    // type it came from.
    CColourValue converted;
    converted.AssignRgba(colour);
    SetColour(converted);
}

void CArgument::SetBool(bool flag)
{
    m_kind = ArgumentKind::Bool;
    // The flag is one byte, either 0 or 1. Reading a text and scaling change this same byte.
    m_area[0] = flag ? 1 : 0;
}

void CArgument::SetCoordinate(const CCoordinate& coordinate)
{
    m_kind = ArgumentKind::Coordinate;
    Put(coordinate);
}

void CArgument::SetTime(const CTime& time)
{
    m_kind = ArgumentKind::Time;
    Put(time);
}

void CArgument::SetFrame(const CFrame& frame)
{
    m_kind = ArgumentKind::Frame;
    Put(frame);
}

void CArgument::SetDateAndTime(const CDateAndTime& dateAndTime)
{
    m_kind = ArgumentKind::DateAndTime;
    // The date goes in without its cached weekday, because values of this kind are compared byte
    // by byte in Equals and HoldsSame.
    Put(DateAndTimePayload{PlainDate(dateAndTime.GetDate()), dateAndTime.GetTime()});
}

void CArgument::SetWeekdayAndTime(const CWeekdayAndTime& weekdayAndTime)
{
    m_kind = ArgumentKind::WeekdayAndTime;
    Put(weekdayAndTime);
}

void CArgument::SetRange(const CChannelFunction& range)
{
    m_kind = ArgumentKind::Range;
    Put(range);
}

void CArgument::SetIpAddress(const CIpAddress& address)
{
    m_kind = ArgumentKind::IpAddress;
    Put(address);
}

void CArgument::SetCueNumber(const CCueNumber& number)
{
    m_kind = ArgumentKind::CueNumber;
    Put(number);
}

void CArgument::SetTimecode(const CTimecode& timecode)
{
    m_kind = ArgumentKind::Timecode;
    Put(timecode);
}

// Changes the kind and nothing else, so the payload is from then on read as the new kind. The
// result tells the caller whether there was a change, for example to put a suitable default in.
bool CArgument::SetKind(std::int32_t kind)
{
    if (m_kind == kind)
        return false;
    m_kind = kind;
    return true;
}

void CArgument::AssignString(const std::string& text)
{
    // Without a block an empty text needs no work. With one, the assignment has to run even for an
    // empty text, or the former text would stay.
    if (m_held || !text.empty())
        Edit().text = text;
}

// Fills the first free slot: with two colours set, the new one goes to slot 2. When all slots are
// taken the value stays as it is and the colour is dropped.
void CArgument::AddColour(const CColourValue& colour)
{
    m_kind = ArgumentKind::Colour;
    for (int slot = 0; slot < kColourSlots; ++slot) {
        if (GetColourAt(slot).Equals(EmptyColour())) {
            PutColourAt(slot, colour);
            return;
        }
    }
}

// --------------------------------------------------------------------- getters

CColourValue CArgument::GetColourAt(int index) const
{
    // An index out of range reads like a free slot, so callers need no check of their own.
    if (index < 0 || index >= kColourSlots)
        return EmptyColour();
    return Take<CColourValue>(static_cast<std::size_t>(index) * sizeof(CColourValue));
}

int CArgument::GetColourCount() const
{
    // Counting stops at the first free slot, so colours behind a gap are not counted.
    int count = 0;
    while (count < kColourSlots && !GetColourAt(count).Equals(EmptyColour()))
        ++count;
    return count;
}

CTime CArgument::GetTime() const
{
    // Because a timecode is converted here, IsLess and AddOrSubtract accept a Timecode operand for
    // a Time value. For every other kind the area is read as a time without conversion.
    if (m_kind == ArgumentKind::Timecode)
        return GetTimecode().ToTime();
    return Take<CTime>();
}

CTime CArgument::GetClockTime() const
{
    // The time of day lies at a different place in each of these payloads, so the kind picks the
    // layout. A timecode is not converted here, unlike in GetTime.
    if (m_kind == ArgumentKind::WeekdayAndTime)
        return Take<CWeekdayAndTime>().GetTime();
    if (m_kind == ArgumentKind::DateAndTime)
        return Take<DateAndTimePayload>().time;
    return Take<CTime>();
}

CDateAndTime CArgument::GetDateAndTime() const
{
    // The area is read without a look at the kind; the switches in this code call it only for
    // "Date and Time" values.
    const DateAndTimePayload payload = Take<DateAndTimePayload>();
    return CDateAndTime(payload.date, payload.time);
}

CWeekdayAndTime CArgument::GetWeekdayAndTime() const
{
    return Take<CWeekdayAndTime>();
}

// -------------------------------------------------------------------- equality

bool CArgument::Equals(const CArgument& a, const CArgument& b)
{
    // Different kinds are unequal whatever they hold: Unsigned 1 is not equal to a Bool that is
    // on, and a Percentage of 0.5 is not equal to a Float of 0.5.
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        // An exact comparison without tolerance. The minimum, maximum and third number take no
        // part, and a NaN is not equal to itself.
        return a.m_value == b.m_value;
    case ArgumentKind::Unsigned:
    case ArgumentKind::PlayState:
    case ArgumentKind::Command:
    case ArgumentKind::CueCondition:
    case ArgumentKind::CueState:
    case ArgumentKind::PlaybackFunction:
    case ArgumentKind::TempoDivider:
        return a.GetUnsigned() == b.GetUnsigned();
    case ArgumentKind::String:
    case ArgumentKind::Action:
    case ArgumentKind::Actionlist:
        // Only the text decides for actions and actionlists. Two values that refer to different
        // objects under the same text are equal here, while HoldsSame tells them apart.
        return a.Text() == b.Text();
    case ArgumentKind::Bool:
        return a.GetBool() == b.GetBool();
    case ArgumentKind::Path:
        // Path objects are compared element by element, so "a//b" equals "a/b" although the
        // strings differ.
        return std::filesystem::path(a.Path()) == std::filesystem::path(b.Path());
    default:
        // The remaining kinds compare the whole area byte by byte; for Colour that covers every
        // slot and not just the first.
        return a.m_area == b.m_area;
    }
}

// Stricter than Equals: it asks whether the stored content is identical, so references, the range
// numbers and the exact bits count as well.
bool CArgument::HoldsSame(const CArgument& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case ArgumentKind::String:
        return Text() == other.Text();
    case ArgumentKind::Action:
    case ArgumentKind::Actionlist:
        return Text() == other.Text() && GetActionlistReference() == other.GetActionlistReference() &&
               GetActionReference() == other.GetActionReference();
    case ArgumentKind::Path:
        // Compared as strings, so "a//b" and "a/b", which Equals takes as the same path, are
        // different here.
        return Path() == other.Path();
    case ArgumentKind::Image:
        // Images are not compared. The answer is that they may differ, even when a value is
        // compared with itself, so a caller looking for changes treats an image as changed.
        return false;
    default: {
        // The numbers by their bits: -0 and 0 differ, a NaN is the same NaN.
        const float mine[] = {m_value, m_minimum, m_maximum, m_third};
        const float theirs[] = {other.m_value, other.m_minimum, other.m_maximum, other.m_third};
        if (std::memcmp(mine, theirs, sizeof(mine)) != 0)
            return false;
        static_assert(kValueAreaSize % sizeof(std::uint64_t) == 0);
        // Word by word: this runs for every value the programmer hands on each tick.
        for (std::size_t at = 0; at < kValueAreaSize; at += sizeof(std::uint64_t)) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, m_area.data() + at, sizeof(a));
            std::memcpy(&b, other.m_area.data() + at, sizeof(b));
            if (a != b)
                return false;
        }
        return true;
    }
    }
}

bool CArgument::EqualsFloat(float number) const
{
    // Only for kind Float: a Percentage with the same number gives false. The comparison is exact.
    return m_kind == ArgumentKind::Float && m_value == number;
}

// ----------------------------------------------------------------------- texts

std::string CArgument::ToText() const
{
    switch (m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        // Four decimals are kept: 0.5 becomes "0.5000" and 0.33333 becomes "0.3333", so a value
        // read back can differ slightly from the one stored.
        return FormatText("%0.04f", m_value);
    case ArgumentKind::Unsigned:
    case ArgumentKind::PlayState:
    case ArgumentKind::CueCondition:
    case ArgumentKind::CueState:
    case ArgumentKind::PlaybackFunction:
    case ArgumentKind::TempoDivider:
        return FormatUnsigned(GetUnsigned());
    case ArgumentKind::Colour: {
        // The first slot is written even when it is empty, and the others up to the first free
        // one. The single blank between them is what ReadPayloadText splits at.
        std::string text = GetColourAt(0).ToRgbcwauText();
        for (int slot = 1; slot < kColourSlots; ++slot) {
            const CColourValue colour = GetColourAt(slot);
            if (colour.Equals(EmptyColour()))
                break;
            text += ' ';
            text += colour.ToRgbcwauText();
        }
        return text;
    }
    case ArgumentKind::Coordinate:
        return GetCoordinate().ToText();
    case ArgumentKind::Time:
        return Take<CTime>().ToStorageText();
    case ArgumentKind::MidiAddress:
        return GetMidiAddress().ToText();
    case ArgumentKind::Shape:
        return GetShape().ToText();
    case ArgumentKind::Frame:
        return GetFrame().ToText();
    case ArgumentKind::Date:
        return GetDate().ToText();
    case ArgumentKind::DateAndTime:
        return GetDateAndTime().ToText();
    case ArgumentKind::WeekdayAndTime:
        return GetWeekdayAndTime().ToText();
    case ArgumentKind::IpAddress:
        return FormatIpv4WithPort(GetIpAddress());
    case ArgumentKind::Version:
        return FormatVersionText(GetVersion());
    case ArgumentKind::DmxAddress:
        return DmxAddressToText(GetDmxAddress(), false);
    case ArgumentKind::MacAddress:
        return MacAddressToText(GetMacAddress());
    case ArgumentKind::Timecode:
        return GetTimecode().ToText();
    default:
        // Every other kind is stored as it is shown.
        return ToDisplayText();
    }
}

std::string CArgument::ToDisplayText() const
{
    switch (m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        // 0.75 is shown as "75%". ReadPayloadText divides a number with a percent sign by 100
        // again, so this text can be read back, to the nearest percent.
        return FormatText("%.0f%%", static_cast<double>(m_value) * 100.0);
    case ArgumentKind::Unsigned:
    case ArgumentKind::CueCondition:
    case ArgumentKind::CueState:
    case ArgumentKind::PlaybackFunction:
    case ArgumentKind::TempoDivider:
        return FormatUnsigned(GetUnsigned());
    case ArgumentKind::String:
    case ArgumentKind::Action:
    case ArgumentKind::Actionlist:
        return Text();
    case ArgumentKind::Colour:
        // Only the first colour is shown, while ToText lists every slot in use.
        return GetColourAt(0).ToText();
    case ArgumentKind::Bool:
        return GetBool() ? "On" : "Off";
    case ArgumentKind::Coordinate: {
        const CCoordinate coordinate = GetCoordinate();
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, "%.0f%% : %.0f%%", static_cast<double>(coordinate.GetX()) * 100.0,
                      static_cast<double>(coordinate.GetY()) * 100.0);
        return buffer;
    }
    case ArgumentKind::Time:
        return Take<CTime>().ToDurationText();
    case ArgumentKind::MidiAddress:
        return GetMidiAddress().ToDisplayText();
    case ArgumentKind::Shape:
        // Only the number of the shape is shown; its storage text comes from the shape itself.
        return FormatUnsigned(static_cast<std::uint32_t>(GetShape().GetShape()));
    case ArgumentKind::Digest:
        return GetDigest().ToText();
    case ArgumentKind::Path:
        return Path();
    case ArgumentKind::CueNumber:
        return CueNumberToText(GetCueNumber());
    case ArgumentKind::Unknown:
        // WriteXml stores this text for an Unknown value too, but ReadXml refuses the kind and so
        // does not get to read it.
        return "-";
    // ToText and ToDisplayText hand kinds over to each other. Each kind listed here therefore
    // needs a case of its own in ToText; without one, its default would call back here and the two
    // would recurse without end.
    case ArgumentKind::Frame:
    case ArgumentKind::Date:
    case ArgumentKind::DateAndTime:
    case ArgumentKind::WeekdayAndTime:
    case ArgumentKind::IpAddress:
    case ArgumentKind::Version:
    case ArgumentKind::DmxAddress:
    case ArgumentKind::MacAddress:
    case ArgumentKind::Timecode:
        // Shown as stored.
        return ToText();
    // Except for Play State, which ToText writes as a number, these kinds have an empty storage
    // text as well.
    default:
        // Play State, Command, Range, Money, Image, Point, UDP Message, MIDI
        // Message, Connection and numbers that are no kind.
        return std::string();
    }
}

bool CArgument::FromText(const std::string& text)
{
    // Each reader checks the whole text before it stores anything, so that a
    // text that does not read leaves the value as it was; and nothing that a
    // reader might throw gets out.
    try {
        // The kind has to be set beforehand, since it alone decides how the text is read. False
        // means that the text does not fit that kind.
        return ReadPayloadText(text);
    } catch (const std::exception&) {
        return false;
    }
}

// Most cases parse into a local object and store it at the end. Some begin with the present
// payload, so that fields the text does not mention keep their values; Date, "Date and Time" and
// Version begin with a new object, so that nothing of the old value shows through.
bool CArgument::ReadPayloadText(const std::string& text)
{
    switch (m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage: {
        float value = 0.0f;
        // "50%" is cut to "50" and divided to 0.5, while "0.5" is taken as it stands. Whatever
        // follows the percent sign is ignored.
        const std::size_t percent = text.find('%');
        if (percent == std::string::npos) {
            if (!ReadFloatText(text, value))
                return false;
        } else {
            if (!ReadFloatText(text.substr(0, percent), value))
                return false;
            value /= 100.0f;
        }
        m_value = value;
        return true;
    }
    case ArgumentKind::Unsigned:
    case ArgumentKind::CueCondition:
    case ArgumentKind::CueState:
    case ArgumentKind::PlaybackFunction:
    case ArgumentKind::TempoDivider: {
        std::uint32_t number = 0;
        if (!ReadNumberText(text, number))
            return false;
        Put(number);
        return true;
    }
    case ArgumentKind::String:
    case ArgumentKind::Action:
    case ArgumentKind::Actionlist:
        // Every text is accepted, an empty one included. References stay as they are until
        // ResolveReferences looks the new text up.
        AssignString(text);
        return true;
    case ArgumentKind::Colour: {
        // Up to four colours, each the text up to the next single blank.
        // Slots the text does not name become free, so that the value holds
        // exactly the colours of the text.
        CColourValue colours[kColourSlots] = {EmptyColour(), EmptyColour(), EmptyColour(), EmptyColour()};
        std::size_t start = 0;
        // With two colours, the first round takes the text up to the blank and sets the start
        // behind it; the second finds no further blank and ends the loop. A fifth part arrives
        // with the slot at kColourSlots and makes the whole text fail.
        for (int slot = 0;; ++slot) {
            if (slot == kColourSlots)
                return false;
            const std::size_t blank = text.find(' ', start);
            const std::string part = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
            if (!colours[slot].ParseText(part))
                return false;
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
        // Reached only when every part could be read, so a bad third colour does not leave the
        // first two changed.
        for (int slot = 0; slot < kColourSlots; ++slot)
            PutColourAt(slot, colours[slot]);
        return true;
    }
    case ArgumentKind::Bool:
        // Any text other than "on", in upper or lower case, switches the flag off, so this kind
        // has no unreadable text.
        m_area[0] = CompareNoCase(text, "on") == 0 ? 1 : 0;
        return true;
    case ArgumentKind::Coordinate: {
        float x = 0.0f;
        float y = 0.0f;
        // sscanf does not count %n in its result, so the -1 shows whether that point was reached.
        int consumed = -1;
        // "0.5 0.25" gives two numbers and a count of 8 characters. Only white space may follow,
        // so "0.5 0.25 x" is refused.
        if (std::sscanf(text.c_str(), "%f %f%n", &x, &y, &consumed) != 2 || consumed < 0 ||
            text.find_first_not_of(" \t\r\n", static_cast<std::size_t>(consumed)) != std::string::npos)
            return false;
        CCoordinate coordinate = GetCoordinate();
        coordinate.SetX(x);
        coordinate.SetY(y);
        Put(coordinate);
        return true;
    }
    case ArgumentKind::Time: {
        CTime time = Take<CTime>();
        if (!time.ParseText(text))
            return false;
        Put(time);
        return true;
    }
    case ArgumentKind::MidiAddress: {
        // Stored keys always begin with their channel.
        if (!HasMidiKeyForm(text))
            return false;
        CMidiKey key = GetMidiAddress();
        key.FromText(text);
        Put(key);
        return true;
    }
    case ArgumentKind::Shape: {
        if (!HasShapeForm(text))
            return false;
        CFxValue shape = GetShape();
        shape.FromText(text);
        Put(shape);
        return true;
    }
    case ArgumentKind::Frame: {
        CFrame frame = GetFrame();
        // A result below 1 is taken as nothing read, and the local frame is thrown away.
        if (frame.FromText(text) < 1)
            return false;
        Put(frame);
        return true;
    }
    case ArgumentKind::Date: {
        if (!HasDateForm(text))
            return false;
        // A new date, so that parts the text leaves out, as the day in "2012-03", do not come from
        // the date stored before.
        CDate date;
        date.ParseText(text);
        PutDate(date);
        return true;
    }
    case ArgumentKind::DateAndTime: {
        // The date, then a blank and the time.
        const std::size_t blank = text.find(' ');
        // Without a blank, substr takes the whole text, so a date alone is accepted.
        if (!HasDateForm(text.substr(0, blank)))
            return false;
        // This time only tests the text and is then dropped; the value itself is read by FromText
        // below. A blank with nothing behind it is refused. A leading minus selects ParseText, any
        // other text ParseCString.
        if (blank != std::string::npos) {
            CTime time;
            const char* timeText = text.c_str() + blank + 1;
            if (blank + 1 == text.size() ||
                !(*timeText == '-' ? time.ParseText(timeText) : time.ParseCString(timeText)))
                return false;
        }
        // The text names the whole value: date and time are read afresh, so
        // that nothing of an earlier payload (a zero time reads as negative)
        // stays behind.
        CDateAndTime dateAndTime;
        dateAndTime.FromText(text.c_str());
        Put(DateAndTimePayload{PlainDate(dateAndTime.GetDate()), dateAndTime.GetTime()});
        return true;
    }
    case ArgumentKind::WeekdayAndTime: {
        // A run of letters naming the days, then a blank and the time.
        std::size_t position = 0;
        // The text must begin with a letter, so a time without days is refused.
        if (!SkipRun(text, position, IsLetter))
            return false;
        const std::string days = text.substr(0, position);
        if (position < text.size()) {
            // Read here only to test the time; FromText reads it again together with the days.
            CTime time;
            if (text[position] != ' ' || position + 1 == text.size() || !time.ParseText(text.substr(position + 1)))
                return false;
        }
        CWeekdayAndTime weekdayAndTime = GetWeekdayAndTime();
        weekdayAndTime.FromText(text);
        // An outcome of no days counts only when the text says "Never". Other letters that lead to
        // no day are refused rather than stored as a condition that cannot occur.
        if (weekdayAndTime.GetDays() == CWeekdayAndTime::kNever && days != "Never")
            return false;
        Put(weekdayAndTime);
        return true;
    }
    case ArgumentKind::IpAddress: {
        CIpAddress address = GetIpAddress();
        if (!address.Parse(text))
            return false;
        Put(address);
        return true;
    }
    case ArgumentKind::Version: {
        // Version texts may carry more after their parts, but begin with a number.
        if (!(!text.empty() && IsDigit(text[0])))
            return false;
        // A new version, so that parts missing from the text are not filled from the former one.
        CVersionNumber version;
        version.Parse(text);
        Put(version);
        return true;
    }
    case ArgumentKind::Digest: {
        if (!HasDigestForm(text))
            return false;
        CDigest digest = GetDigest();
        digest.ParseText(text);
        Put(digest);
        return true;
    }
    case ArgumentKind::DmxAddress: {
        CFixtureAddress address = GetDmxAddress();
        if (!DmxAddressFromText(address, text))
            return false;
        Put(address);
        return true;
    }
    case ArgumentKind::MacAddress: {
        MacAddressOctets octets = GetMacAddress();
        if (!MacAddressFromText(octets, text))
            return false;
        Put(octets);
        return true;
    }
    case ArgumentKind::Path:
        // As in AssignString: an empty path creates no block, but does clear the path in one that
        // exists.
        if (m_held || !text.empty())
            Edit().path = text;
        return true;
    case ArgumentKind::CueNumber: {
        CCueNumber number = GetCueNumber();
        if (!ReadCueNumberText(text, number))
            return false;
        Put(number);
        return true;
    }
    case ArgumentKind::Timecode: {
        CTimecode timecode = GetTimecode();
        if (!timecode.ParseText(text))
            return false;
        Put(timecode);
        return true;
    }
    // The result is true, so ReadXml keeps the kind and does not log the value as skipped.
    default:
        // Play State, Command, Range, Money, Image, Point, UDP Message, MIDI
        // Message, Connection and Unknown are not read from texts: the value
        // keeps its payload.
        return true;
    }
}

void CArgument::WriteXml(TiXmlElement* parent) const
{
    if (parent == nullptr)
        return;
    TiXmlElement element("argument");
    element.SetAttribute("type", ArgumentKindName(m_kind).c_str());
    // A shape writes its own content into the element, and ReadXml makes the same exception. The
    // two have to stay in step.
    if (m_kind == ArgumentKind::Shape)
        GetShape().WriteXml(&element);
    else
        element.InsertEndChild(TiXmlText(ToText()));
    // TinyXML inserts a copy, so the local element may go out of scope.
    parent->InsertEndChild(element);
}

// Returns false for a missing element, a missing or unknown "type" and a text that does not read;
// in each of these cases the value is as it was before.
bool CArgument::ReadXml(const TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    const char* typeName = element->Attribute("type");
    if (typeName == nullptr)
        return false;
    const std::int32_t kind = ArgumentKindOfName(typeName);
    if (kind == ArgumentKind::Unknown)
        return false;

    const std::int32_t previousKind = m_kind;
    // Set before the content is read, because FromText and the readers behind it go by the present
    // kind.
    m_kind = kind;
    if (kind == ArgumentKind::Shape) {
        CFxValue shape = GetShape();
        shape.ReadXml(element);
        Put(shape);
    } else if (const char* text = element->GetText()) {
        if (!FromText(text)) {
            m_kind = previousKind;
            static constexpr SItemLineKind kSkipped{"Skipped ", " values in all that do not read as the kind they name"};
            LogItem(kSkipped, "Argument",
                    "Skipped the " + ArgumentKindName(kind) + " value " + Quoted(text) + ", which does not read as one",
                    1);
            return false;
        }
    }
    // Also reached when the element has no text: then the kind has changed and the payload has
    // stayed.
    return true;
}

// ---------------------------------------------------- ordering and arithmetic

bool CArgument::IsLess(const CArgument& other) const
{
    // The kind of this value alone picks the comparison, and the other's content is read as that
    // kind. Callers should compare values of one kind; a Timecode against a Time also works,
    // through GetTime.
    switch (m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        return m_value < other.m_value;
    case ArgumentKind::Unsigned:
    case ArgumentKind::Command:
    case ArgumentKind::CueCondition:
    case ArgumentKind::CueState:
    case ArgumentKind::PlaybackFunction:
    case ArgumentKind::TempoDivider:
        return GetUnsigned() < other.GetUnsigned();
    case ArgumentKind::String:
        return Text() < other.Text();
    case ArgumentKind::Colour:
        // Colours are ordered by the brightness of their first slot, so two different colours of
        // equal brightness are neither less than the other.
        return GetColourAt(0).GetBrightness() < other.GetColourAt(0).GetBrightness();
    case ArgumentKind::Bool:
        // Off comes before on, and equal flags are not less.
        return !GetBool() && other.GetBool();
    case ArgumentKind::Time:
        return Take<CTime>().IsLess(other.GetTime());
    case ArgumentKind::MidiAddress:
        return GetMidiAddress().IsLess(other.GetMidiAddress());
    case ArgumentKind::Shape:
        return GetShape().IsLess(other.GetShape());
    case ArgumentKind::Frame:
        return GetFrame().IsLess(other.GetFrame());
    case ArgumentKind::Date:
        return GetDate().GetDayIndex() < other.GetDate().GetDayIndex();
    case ArgumentKind::Timecode:
        return GetTimecode().IsLess(other.GetTimecode());
    case ArgumentKind::Unknown:
        // An Unknown value is less than any other value, another Unknown included.
        return true;
    default:
        // Kinds without an order, such as paths and addresses, are not less in either direction.
        return false;
    }
}

void CArgument::Add(const CArgument& other)
{
    AddOrSubtract(other, false);
}

void CArgument::Subtract(const CArgument& other)
{
    AddOrSubtract(other, true);
}

// The area holds bytes, so the payload is taken out as its own type, changed and put back. The
// type has to offer both AddInPlace and SubtractInPlace.
template <typename T>
void CArgument::StepPayload(const T& operand, bool subtract)
{
    T payload = Take<T>();
    if (subtract)
        payload.SubtractInPlace(operand);
    else
        payload.AddInPlace(operand);
    Put(payload);
}

// The kind of this value decides how the other is read; the other's kind is not tested.
void CArgument::AddOrSubtract(const CArgument& other, bool subtract)
{
    switch (m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        m_value = subtract ? m_value - other.m_value : m_value + other.m_value;
        break;
    case ArgumentKind::Unknown:
        // Adding reaches the number of an Unknown value; subtracting does not.
        if (!subtract)
            m_value += other.m_value;
        break;
    case ArgumentKind::Unsigned:
        // Unsigned arithmetic wraps around: 2 minus 3 gives 4294967295, and 4294967295 plus 1
        // gives 0.
        Put(subtract ? GetUnsigned() - other.GetUnsigned() : GetUnsigned() + other.GetUnsigned());
        break;
    case ArgumentKind::Colour:
        // Only the first colour takes part, on both sides.
        StepPayload(other.GetColourAt(0), subtract);
        break;
    case ArgumentKind::Coordinate:
        StepPayload(other.GetCoordinate(), subtract);
        break;
    case ArgumentKind::Time:
        StepPayload(other.GetTime(), subtract);
        break;
    case ArgumentKind::Shape:
        StepPayload(other.GetShape(), subtract);
        break;
    case ArgumentKind::Frame:
        StepPayload(other.GetFrame(), subtract);
        break;
    case ArgumentKind::Timecode:
        StepPayload(other.GetTimecode(), subtract);
        break;
    // Texts, flags, dates, addresses and the other kinds without a sum stay unchanged, and the
    // caller gets no sign of it.
    default:
        break;
    }
}

void CArgument::Scale(float factor)
{
    switch (m_kind) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        m_value *= factor;
        break;
    case ArgumentKind::Unsigned:
        // 10 scaled by 0.25 is 2.5 and becomes 2. The number passes through a float, so above
        // 16777216 the last digits may be rounded. Negative factors give 0.
        Put(TruncateToUnsigned(static_cast<float>(GetUnsigned()) * factor));
        break;
    case ArgumentKind::Colour: {
        CColourValue colour = GetColourAt(0);
        colour.ScaleInPlace(factor);
        PutColourAt(0, colour);
        break;
    }
    case ArgumentKind::Bool:
        // A flag that is on survives a factor of 0.5 or more; a smaller one, or a NaN, switches it
        // off. A flag that is off is not switched on by any factor.
        if (!(factor >= 0.5f))
            m_area[0] = 0;
        break;
    case ArgumentKind::Coordinate: {
        CCoordinate coordinate = GetCoordinate();
        coordinate.ScaleInPlace(factor);
        Put(coordinate);
        break;
    }
    case ArgumentKind::Shape: {
        CFxValue shape = GetShape();
        shape.Scale(factor);
        Put(shape);
        break;
    }
    case ArgumentKind::Frame: {
        CFrame frame = GetFrame();
        frame.Scale(factor);
        Put(frame);
        break;
    }
    // Other kinds, Time and Timecode among them, are not scaled.
    default:
        break;
    }
}

// Compares an awaited value with one that arrived. The first three kinds have matching rules of
// their own, in which the two sides play different roles, so the arguments must not be swapped.
// All other kinds have to be equal.
bool CArgument::Matches(const CArgument& pattern, const CArgument& value)
{
    if (pattern.m_kind != value.m_kind)
        return false;
    switch (pattern.m_kind) {
    case ArgumentKind::MidiAddress:
        return pattern.GetMidiAddress().Matches(value.GetMidiAddress());
    case ArgumentKind::DateAndTime:
        return CDateAndTime::Matches(pattern.GetDateAndTime(), value.GetDateAndTime());
    case ArgumentKind::WeekdayAndTime:
        return CWeekdayAndTime::Matches(pattern.GetWeekdayAndTime(), value.GetWeekdayAndTime());
    default:
        return Equals(pattern, value);
    }
}

// ------------------------------------------------------------------ references

bool CArgument::SplitActionText(const std::string& text, std::string& actionlistLabel, std::string& actionLabel)
{
    static const std::string kSeparator = " - ";
    // Splits at the first separator: "A - B - C" gives "A" and "B - C", so the label of an
    // actionlist must not contain the separator itself. Without a separator both outputs stay
    // untouched.
    const std::size_t separator = text.find(kSeparator);
    if (separator == std::string::npos)
        return false;
    actionlistLabel = text.substr(0, separator);
    actionLabel = text.substr(separator + kSeparator.size());
    return true;
}

void CArgument::ResolveReferences(const ActionlistFinder& findActionlist, const ActionFinder& findAction)
{
    if (m_kind == ArgumentKind::Actionlist) {
        CActionlist* actionlist = findActionlist(Text());
        // Edit() is skipped when nothing was found and nothing was referred to, so that an
        // unresolved value does not copy its shared block. A lookup that fails clears an older
        // reference.
        if (actionlist || GetActionlistReference())
            Edit().actionlist = actionlist;
        return;
    }
    if (m_kind != ArgumentKind::Action)
        return;
    std::string actionlistLabel;
    std::string actionLabel;
    // A text without the separator names no action, so the references stay as they are.
    if (!SplitActionText(Text(), actionlistLabel, actionLabel))
        return;
    CActionlist* actionlist = findActionlist(actionlistLabel);
    // An action of an actionlist that is not found is no longer referred to:
    // it may be gone.
    CAction* action = actionlist ? findAction(actionlist, actionLabel) : nullptr;
    // Both references are written together, so that the action belongs to the actionlist stored
    // beside it.
    if (actionlist || action || GetActionlistReference() || GetActionReference()) {
        SHeld& held = Edit();
        held.actionlist = actionlist;
        held.action = action;
    }
}

void CArgument::ForgetActionlist(const CActionlist* actionlist, const std::string& label)
{
    // Without the null test, a value that refers to nothing would match a null argument and have
    // its text overwritten.
    if (actionlist == nullptr || GetActionlistReference() != actionlist)
        return;
    SHeld& held = Edit();
    // The label takes the place of the pointer, so that an Actionlist value can be found again by
    // name in ResolveReferences.
    held.text = label;
    held.actionlist = nullptr;
}

void CArgument::ForgetAction(const CAction* action, const std::string& actionlistLabel, const std::string& actionLabel)
{
    if (action == nullptr || GetActionReference() != action)
        return;
    SHeld& held = Edit();
    // Written in the form that SplitActionText takes apart, so a later ResolveReferences can look
    // up both labels.
    held.text = JoinActionText(actionlistLabel, actionLabel);
    held.actionlist = nullptr;
    held.action = nullptr;
}

std::string CArgument::JoinActionText(const std::string& actionlistLabel, const std::string& actionLabel)
{
    // The separator has to be the same as the one in SplitActionText.
    return actionlistLabel + " - " + actionLabel;
}

void AddArgument(CDigestBuilder& builder, const CArgument& value)
{
    // The digest sees the text as shown, not the stored value or its kind: Floats of 0.499 and
    // 0.501 both add "50%". A change to the display text of a kind changes the digests built from
    // it.
    builder.AddString(value.ToDisplayText());
}
