#pragma once
#include "utils/argument/Argument.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The OSC datagrams the desk reads and writes. Every field is padded with
// zero bytes to a multiple of 4 counted from the start of its message;
// numbers are big-endian.
namespace Osc
{
// A datagram and an encoded message stay under this size.
constexpr std::size_t kMaxDatagram = 2048;
constexpr std::size_t kBundleHeaderSize = 16;
} // namespace Osc

// Why a received message (or the rest of a bundle) was dropped.
enum class EOscDrop : std::uint8_t
{
    None,
    NoSlash,            // does not begin with "/" (a nested bundle among them)
    SpaceInAddress,
    NoTypeTags,         // no "," or nothing after it
    UnknownTag,         // a type tag the desk cannot size
    NotFinite,          // a float that is NaN or infinite
    NoValue,            // no argument the desk takes a value from
    BundleElementSize,  // an element larger than what remains of the bundle
    Count,
};

// A short text of the reason, for the log.
const char* OscDropName(EOscDrop reason);

// Reads one message: its address and the value its arguments give. Two
// floats alone (",ff") give a "Coordinate" from a point in 0..1 with y
// growing downwards; otherwise the last argument the desk reads wins ("i"
// "Unsigned", "f" "Float", "s" "String", "c" a one-character "String", "r"
// "Colour", "T"/"F" "Bool", "N"/"I" no value). Arguments of the other
// standard tags are stepped over by their sizes. Reads nothing outside the
// length given.
EOscDrop ParseOscMessage(const std::uint8_t* data, std::size_t length, std::string& address, CArgument& value);

// Reads a datagram: one message, or a bundle whose elements are read in
// order. Each message with a value goes to the message function, each
// dropped one (and a bundle cut short) to the drop function.
void ParseOscDatagram(const std::uint8_t* data, std::size_t length,
                      const std::function<void(const std::string& address, const CArgument& value)>& message,
                      const std::function<void(EOscDrop reason)>& drop);

// The tag a value is written with: 'f' "Float" and "Percentage", 'i'
// "Unsigned", 'm' "MIDI Address", 'r' "Colour", 's' a non-empty "String",
// 'T'/'F' "Bool"; 0 for a value that cannot be written.
char OscTagOf(const CArgument& value);

// One message with the address and the value; empty when the value cannot
// be written. The length is a multiple of 4.
std::vector<std::uint8_t> EncodeOscMessage(const std::string& address, const CArgument& value);
