/*
 * Turns OSC datagrams into an address with one argument, and such pairs back into bytes.
 * ParseOscDatagram splits a bundle into elements and passes each to ParseOscMessage, which finds
 * the address and type tags and lets ReadArguments reduce the arguments to a single value. Each
 * message then reaches either the message callback or the drop callback. EncodeOscMessage gets its
 * type tag from OscTagOf and pads every text to four bytes. The functions keep no state between
 * calls.
 */
#include "engine/network/OscPackets.h"

#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Coordinate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The closing zero is part of the tag, so eight bytes are compared.
constexpr char kBundleTag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};

// Rounds up to the next multiple of four and leaves multiples alone: 5 becomes 8, 8 stays 8.
std::size_t Align4(std::size_t offset)
{
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

// The caller must have checked that four bytes are there. Each byte is widened before the shift,
// so a first byte of 0x80 or more does not overflow a signed int.
std::uint32_t ReadBig32(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

float FloatOfBits(std::uint32_t bits)
{
    // Copying the bits avoids reading an integer through a float pointer, which the language
    // leaves undefined.
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t BitsOfFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The range includes the space, so a space does not end an address; ParseOscMessage looks for it
// separately.
bool IsPrintable(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x7E;
}

// Whether 'size' bytes from 'offset' lie inside 'length', without overflow.
bool Fits(std::size_t offset, std::size_t size, std::size_t length)
{
    return offset <= length && size <= length - offset;
}

// The value of the arguments, tag by tag; the position steps over what each
// tag carries.
EOscDrop ReadArguments(const std::uint8_t* data, std::size_t length, const std::string& tags, std::size_t position,
                       CArgument& value)
{
    // Each tag that carries a usable value replaces the one before, so the last wins: "if" with 7
    // and 0.5 gives 0.5. An argument that is cut off leaves the earlier value in place.
    for (const char tag : tags) {
        switch (tag) {
        case 'i':
            if (Fits(position, 4, length))
                value = CArgument::CArgumentOfUnsigned(ReadBig32(data + position));
            // Advances even when the bytes are missing, so later tags also fail the bounds check
            // instead of reading the wrong argument.
            position += 4;
            break;
        case 'f':
            if (Fits(position, 4, length)) {
                const float number = FloatOfBits(ReadBig32(data + position));
                if (!std::isfinite(number))
                    return EOscDrop::NotFinite;
                value = CArgument::CArgumentOfFloat(number);
            }
            position += 4;
            break;
        case 'c':
            // A character takes four bytes, with the character itself in the last one.
            if (Fits(position, 4, length))
                value = CArgument::CArgumentOfString(std::string(1, static_cast<char>(data[position + 3])));
            position += 4;
            break;
        case 'r':
            if (Fits(position, 4, length))
                value = CArgument::CArgumentOfColourRgba(CColourRgba::CColourRgbaOfValue(ReadBig32(data + position)));
            position += 4;
            break;
        case 's':
        case 'S': {
            // Without this check the length left for memchr would wrap round below zero.
            if (position >= length) {
                position = length;
                break;
            }
            const std::uint8_t* begin = data + position;
            const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, length - position));
            // A string without a closing zero runs to the end of the data.
            const std::size_t size = zero ? static_cast<std::size_t>(zero - begin) : length - position;
            // The 'S' form is only stepped over and leaves the value unchanged.
            if (tag == 's')
                value = CArgument::CArgumentOfString(std::string(reinterpret_cast<const char*>(begin), size));
            // Steps over the text, its zero and the padding: three characters at position 8 lead
            // to 12, four lead to 16.
            position = Align4(position + size + 1);
            break;
        }
        case 'T':
            value = CArgument::CArgumentOfBool(true);
            break;
        case 'F':
            value = CArgument::CArgumentOfBool(false);
            break;
        case 'N':
            value = CArgument::CArgumentOfBool(false);
            // The Unknown kind makes ParseOscMessage answer NoValue, unless a later tag replaces
            // the value.
            value.SetKind(ArgumentKind::Unknown);
            break;
        case 'I':
            value = CArgument::CArgumentOfBool(true);
            value.SetKind(ArgumentKind::Unknown);
            break;
        // This and the next three tags are skipped by size without changing the value.
        case 'm':
            position += 4;
            break;
        case 'h':
        case 't':
        case 'd':
            position += 8;
            break;
        case 'b':
            if (!Fits(position, 4, length)) {
                position = length;
                break;
            }
            {
                // A blob starts with its byte count: 5 bytes of content from position 12 end at
                // 17, and the next argument starts at 20.
                const std::size_t size = ReadBig32(data + position);
                position += 4;
                // Past the end, nothing further can be read.
                position = size > length - position ? length : Align4(position + size);
            }
            break;
        case '[':
        case ']':
            break;
        default:
            // The size of an unknown argument is not known, so nothing after it could be located.
            return EOscDrop::UnknownTag;
        }
        // Keeps the position from growing with a long tag list; anything beyond the length already
        // fails Fits.
        position = std::min(position, length + 4);
    }
    return EOscDrop::None;
}

} // namespace

const char* OscDropName(EOscDrop reason)
{
    switch (reason) {
    case EOscDrop::None:
        return "none";
    case EOscDrop::NoSlash:
        return "no \"/\" at the start";
    case EOscDrop::SpaceInAddress:
        return "a space in the address";
    case EOscDrop::NoTypeTags:
        return "no type tags";
    case EOscDrop::UnknownTag:
        return "an unknown type tag";
    case EOscDrop::NotFinite:
        return "a float that is not a finite number";
    case EOscDrop::NoValue:
        return "no value";
    case EOscDrop::BundleElementSize:
        return "a bundle element larger than the bundle";
    case EOscDrop::Count:
        break;
    }
    return "unknown";
}

EOscDrop ParseOscMessage(const std::uint8_t* data, std::size_t length, std::string& address, CArgument& value)
{
    // Both outputs are cleared first, and the address is filled only on success, so a failed call
    // leaves it empty.
    value = CArgument();
    address.clear();
    if (length == 0 || data[0] != '/')
        return EOscDrop::NoSlash;

    std::size_t end = 0;
    while (end < length && IsPrintable(data[end]))
        ++end;
    const std::string text(reinterpret_cast<const char*>(data), end);
    if (text.find(' ') != std::string::npos)
        return EOscDrop::SpaceInAddress;

    // Searched from the end of the address rather than at an aligned offset, so the amount of
    // padding does not matter. A comma in the very last byte has no tags after it.
    const auto* comma = static_cast<const std::uint8_t*>(std::memchr(data + end, ',', length - end));
    if (!comma || comma == data + length - 1)
        return EOscDrop::NoTypeTags;
    const std::size_t tagStart = static_cast<std::size_t>(comma - data) + 1;
    std::size_t tagEnd = tagStart;
    while (tagEnd < length && IsPrintable(data[tagEnd]))
        ++tagEnd;
    const std::string tags(reinterpret_cast<const char*>(data + tagStart), tagEnd - tagStart);
    // Arguments start at the next multiple of four after the tags' closing zero, counted from the
    // message start: in "/a", two zeros, ",i", two zeros, the tags end at 6 and the argument is at
    // 8.
    const std::size_t position = Align4(tagEnd + 1);

    // Exactly two floats form a coordinate instead of following the last-value rule.
    if (tags == "ff") {
        if (!Fits(position, 8, length))
            return EOscDrop::NoValue;
        const float a = FloatOfBits(ReadBig32(data + position));
        const float b = FloatOfBits(ReadBig32(data + position + 4));
        if (!std::isfinite(a) || !std::isfinite(b))
            return EOscDrop::NotFinite;
        // Maps 0..1 to -1..1 and flips the second axis: 0.25 and 0.75 give -0.5 and -0.5. Values
        // outside 0..1 are not clamped.
        value = CArgument::CArgumentOfCoordinate(CCoordinate(2.0f * a - 1.0f, 1.0f - 2.0f * b));
    } else {
        const EOscDrop reason = ReadArguments(data, length, tags, position, value);
        if (reason != EOscDrop::None) {
            // Discards a value read from an earlier tag, so a refused message hands nothing on.
            value = CArgument();
            return reason;
        }
    }
    if (value.GetKind() == ArgumentKind::Unknown)
        return EOscDrop::NoValue;
    address = text;
    return EOscDrop::None;
}

void ParseOscDatagram(const std::uint8_t* data, std::size_t length,
                      const std::function<void(const std::string& address, const CArgument& value)>& message,
                      const std::function<void(EOscDrop reason)>& drop)
{
    const auto one = [&](const std::uint8_t* bytes, std::size_t size) {
        std::string address;
        CArgument value;
        const EOscDrop reason = ParseOscMessage(bytes, size, address, value);
        if (reason == EOscDrop::None) {
            if (message)
                message(address, value);
        } else if (drop) {
            drop(reason);
        }
    };
    // The length is tested first so that memcmp stays inside the data.
    if (length < sizeof kBundleTag || std::memcmp(data, kBundleTag, sizeof kBundleTag) != 0) {
        one(data, length);
        return;
    }
    std::size_t position = Osc::kBundleHeaderSize;
    // Ends quietly when fewer than four bytes remain, also when the data is shorter than the
    // header.
    while (Fits(position, 4, length)) {
        const std::size_t size = ReadBig32(data + position);
        position += 4;
        // Compared with what remains, so that no size can wrap the sum.
        if (size > length - position) {
            if (drop)
                drop(EOscDrop::BundleElementSize);
            // The next element cannot be found without a valid size, but messages already
            // delivered stay delivered.
            return;
        }
        // Elements are not split further: a nested bundle starts with '#' and is dropped as
        // NoSlash. A refused element does not stop the ones after it.
        one(data + position, size);
        position += size;
    }
}

// Zero means that the value cannot be sent, which includes an empty string; EncodeOscMessage then
// returns no bytes.
char OscTagOf(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Float:
    case ArgumentKind::Percentage:
        return 'f';
    case ArgumentKind::Unsigned:
        return 'i';
    case ArgumentKind::MidiAddress:
        return 'm';
    case ArgumentKind::Colour:
        return 'r';
    case ArgumentKind::String:
        return value.GetString().empty() ? 0 : 's';
    case ArgumentKind::Bool:
        return value.GetBool() ? 'T' : 'F';
    default:
        return 0;
    }
}

std::vector<std::uint8_t> EncodeOscMessage(const std::string& address, const CArgument& value)
{
    const char tag = OscTagOf(value);
    if (tag == 0)
        return {};
    std::vector<std::uint8_t> bytes;
    // Adds the closing zero before padding, so a text of four characters takes eight bytes.
    // Padding by total size works because every part written before ends on a multiple of four.
    const auto text = [&bytes](const std::string& part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
        bytes.push_back(0);
        bytes.resize(Align4(bytes.size()), 0);
    };
    const auto number = [&bytes](std::uint32_t bits) {
        // Highest byte first: 0x01020304 is written as 1, 2, 3, 4.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    };
    text(address);
    text(std::string{',', tag});
    switch (tag) {
    case 'f':
        number(BitsOfFloat(value.GetFloat()));
        break;
    case 'i':
    case 'm':
        number(value.GetUnsigned());
        break;
    case 'r':
        number(CColourRgba::CColourRgbaOfColourValue(value.GetColour()).GetValue());
        break;
    case 's':
        text(value.GetString());
        break;
    // 'T' and 'F' carry their value in the tag itself, so no argument bytes follow.
    default:
        break;
    }
    return bytes;
}
