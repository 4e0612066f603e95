/*
 * Checks how CPlatform turns the addresses SDL_net reports into a list of CIpAddress, and what a
 * platform answers before a derived class has given it any folders. The collector is fed hand-made
 * arrays, so its output can be compared exactly, while the machine's own addresses vary and are
 * only held to limits.
 */
#include "linux/Platform.h"

#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Builds an address as SDL_net holds it, with host and port in network byte order. On a
// little-endian machine port 80 (0x0050) is stored as 0x5000.
IPaddress Sdl(const char* text, Uint16 port = 0)
{
    CIpAddress parsed;
    EXPECT_TRUE(parsed.Parse(text)) << text;
    IPaddress address;
    address.host = SDL_SwapBE32(parsed.GetHostOrder());
    address.port = SDL_SwapBE16(port);
    return address;
}

// Writes each entry as "address:port", so one comparison covers order, hosts and ports together.
std::vector<std::string> Texts(const std::vector<CIpAddress>& list)
{
    std::vector<std::string> texts;
    for (const CIpAddress& address : list)
        texts.push_back(FormatIpAddress(address) + ":" + std::to_string(address.GetPort()));
    return texts;
}
}

TEST(Platform, LocalAddressesKeepSdlOrderWithoutLoopback)
{
    const std::vector<IPaddress> reported = {Sdl("127.0.0.1"), Sdl("192.168.1.10"), Sdl("10.0.0.7"),
                                             Sdl("127.0.0.1", 80), Sdl("127.0.0.2"), Sdl("127.0.0.1")};
    std::vector<CIpAddress> list(3); // earlier content is replaced
    CPlatform::CollectLocalAddresses(reported.data(), static_cast<int>(reported.size()), list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"192.168.1.10:0", "10.0.0.7:0", "127.0.0.1:80", "127.0.0.2:0"}));
}

TEST(Platform, OnlyLoopbackOrNothingGivesAnEmptyList)
{
    const std::vector<IPaddress> reported = {Sdl("127.0.0.1")};
    std::vector<CIpAddress> list(2);
    CPlatform::CollectLocalAddresses(reported.data(), 1, list);
    EXPECT_TRUE(list.empty());
    // Filled again, so that an empty result shows this call cleared the list.
    list = std::vector<CIpAddress>(2);
    CPlatform::CollectLocalAddresses(reported.data(), 0, list);
    EXPECT_TRUE(list.empty());
    list = std::vector<CIpAddress>(2);
    CPlatform::CollectLocalAddresses(reported.data(), -1, list); // SDL_net's failure
    EXPECT_TRUE(list.empty());
}

namespace {
// The abstract operations are not under test here.
class CBarePlatform : public CPlatform
{
public:
    void OpenUrl(const std::string&) override {}
    int RunCommand(const std::string&) override { return 0; }
};
}

TEST(Platform, MachineAddressesAreAtMostSixteenAndNeverLoopback)
{
    CBarePlatform platform;
    // Starts above the limit of 16, so entries left in place would fail the size check.
    std::vector<CIpAddress> list(20);
    platform.GetLocalAddresses(list);
    EXPECT_LE(list.size(), 16u);
    for (const CIpAddress& address : list)
        EXPECT_FALSE(address.Equals(CIpAddress::Loopback()) && address.GetPort() == 0);
}

TEST(Platform, EmptyUntilADerivedLayerFillsTheFolders)
{
    CBarePlatform platform;
    EXPECT_EQ(platform.GetOperatingSystem(), 7);
    EXPECT_EQ(platform.GetProgramDirectory(), "");
    EXPECT_EQ(platform.GetSpecificResourceDirectory(), "");
    EXPECT_EQ(platform.GetSharedResourceDirectory(), "");
    EXPECT_EQ(platform.GetCommonDirectory(), "");
    EXPECT_EQ(platform.GetDataDirectory(), "");
}
