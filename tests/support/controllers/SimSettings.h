#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A controller's settings as the controller keeps them: every setting's get
// and set command, how its payload is laid out, which entries it has and
// its factory value per model. Written from the protocol's description,
// apart from the desk's settings record, so that a test compares the two.
namespace simsettings {

enum class EKind
{
    Unsigned,
    Signed,
    Float,
    Switch,
    Byte,
    Address,
    Text,
    Time,
    Date,
    Calibration
};

struct SSetting
{
    std::uint16_t get;
    std::uint16_t set;
    EKind kind;
    // 1: index ignored; 4 or 8: entries 0..n-1; 0: the sACN rule (index 1,
    // 2, 3 are ports b, c, d, any other port a).
    int entries;
};

const std::vector<SSetting>& Table();
const SSetting* ByGet(std::uint16_t command);
const SSetting* BySet(std::uint16_t command);
// The entry an index names; -1 when the setting has no such entry.
int EntryOf(const SSetting& setting, std::uint16_t index);
// The key a stored value is kept under.
std::uint32_t Key(const SSetting& setting, int entry);
// The payload a get reply carries for a value set by that payload: the
// calibration pair turns its halves big-endian, switches become 0 or 1.
std::vector<std::uint8_t> ReplyOfSet(const SSetting& setting, const std::vector<std::uint8_t>& payload);
// The get reply of the factory value.
std::vector<std::uint8_t> Factory(const SSetting& setting, int entry, std::int32_t model);
// A get reply of a value other than the factory one.
std::vector<std::uint8_t> AwayFromFactory(const SSetting& setting, int entry, std::int32_t model);
// The number of entries the setting has (1, 4 or 8).
int EntryCount(const SSetting& setting);

} // namespace simsettings
