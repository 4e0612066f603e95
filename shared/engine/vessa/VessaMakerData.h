#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The maker's data the controller manager checks a controller against: the
// blocks of MAC addresses the maker owns, the range of serial numbers it
// has issued and which MAC address each serial number was given. It is read
// from a small text file, one rule a line ("#" starts a comment):
//
//   mac-block <first MAC> <last MAC>          a block of the maker's addresses
//   serials <first> <last>                    the serial numbers issued
//   serial-mac <first> <last> <MAC of first>  serial s of that range has the
//                                             MAC of first plus (s - first)
//
// A line that does not parse is logged and skipped. Without any rule of a
// kind nothing is known of it and every check of that kind passes, so a
// desk without the file marks nothing.
class CVessaMakerData
{
public:
    using Mac = std::array<std::uint8_t, 6>;
    static constexpr const char* kLogSource = "Controllers";
    // The file's name in the resources folder "vessa".
    static constexpr const char* kFileName = "maker.txt";

    // Replaces what was known by the file's rules; false, with nothing
    // known, when the file cannot be read.
    bool Load(const std::string& path);
    // The rules of a text as the file holds them; the name is for the log.
    void Parse(const std::string& text, const std::string& name);

    // Inside one of the maker's blocks (true while no block is known).
    bool IsMacInBlocks(const Mac& mac) const;
    // Inside the issued range (true while no range is known).
    bool IsSerialIssued(std::uint32_t serial) const;
    // The MAC address is the one the serial number was given; true when no
    // correspondence covers the serial number.
    bool IsMacConsistent(std::uint32_t serial, const Mac& mac) const;

    bool IsEmpty() const { return m_blocks.empty() && m_serials.empty() && m_serialMacs.empty(); }

    // "00:50:C2:00:00:05", either case; false for anything else.
    static bool ParseMac(const std::string& text, Mac& mac);

private:
    struct SBlock
    {
        std::uint64_t first;
        std::uint64_t last;
    };
    struct SSerials
    {
        std::uint32_t first;
        std::uint32_t last;
    };
    struct SSerialMac
    {
        std::uint32_t first;
        std::uint32_t last;
        std::uint64_t mac;
    };

    static std::uint64_t Number(const Mac& mac);

    std::vector<SBlock> m_blocks;
    std::vector<SSerials> m_serials;
    std::vector<SSerialMac> m_serialMacs;
};
