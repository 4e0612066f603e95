/*
 * Linux helpers for listing the computer's network addresses, creating a folder and joining paths.
 * GetLocalAddresses asks SDL_net and leaves the conversion and filtering to CollectLocalAddresses,
 * which works on any array it is given.
 */
#include "linux/Platform.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CPlatform::~CPlatform() = default;

void CPlatform::ShowFolder(const std::string& folderName)
{
}

void CPlatform::GetLocalAddresses(std::vector<CIpAddress>& list)
{
    IPaddress addresses[kMaxLocalAddresses];
    const int count = SDLNet_GetLocalAddresses(addresses, kMaxLocalAddresses);
    CollectLocalAddresses(addresses, count, list);
}

void CPlatform::CollectLocalAddresses(const IPaddress* addresses, int count, std::vector<CIpAddress>& list)
{
    // Earlier contents are dropped, so a count of zero or below leaves the list empty.
    list.clear();
    for (int i = 0; i < count; ++i)
    {
        // SDL_net keeps host and port in network order.
        CIpAddress address;
        address.SetHostOrder(SDL_SwapBE32(addresses[i].host));
        address.SetPort(SDL_SwapBE16(addresses[i].port));
        if (IsSameIpAddress(address, CIpAddress::Loopback()))
            continue;
        list.push_back(address);
    }
}

void CPlatform::CreateFolderIfNeeded(const std::string& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return;
    // Creates one level, so the parent must exist. When the call fails without setting an error
    // code, not_a_directory is printed instead of a success text.
    if (!fs::create_directory(path, ec) || ec)
        std::printf("Could not create directory: %s: %s\n", path.c_str(),
                    (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message().c_str());
}

std::string CPlatform::JoinPath(const std::string& base, const std::string& name)
{
    // An absolute name replaces the base: "/a" and "/b" give "/b".
    return (fs::path(base) / name).string();
}
