#pragma once
#include "utils/net/IpAddress.h"

#include <SDL_net.h>

#include <string>
#include <vector>

// What depends on the operating system: the folders in which the program finds
// its resources and keeps its data, opening a web address, running a program.
// The application creates one layer at start and destroys it at the end; every
// other part reaches it through the application.
class CPlatform
{
public:
    virtual ~CPlatform();

    // Opens a web address in the system's browser.
    virtual void OpenUrl(const std::string& url) = 0;
    // Replaces the list with the machine's IPv4 addresses as SDL_net reports
    // them (at most 16), leaving out 127.0.0.1.
    virtual void GetLocalAddresses(std::vector<CIpAddress>& list);
    // Starts a program; see the derived layer for what the text may hold.
    virtual int RunCommand(const std::string& commandLine) = 0;
    // Shows a data folder in the system's file manager; nothing on this system.
    virtual void ShowFolder(const std::string& folderName);

    int GetOperatingSystem() const { return m_operatingSystem; }
    // Each folder is empty when none was found.
    const std::string& GetProgramDirectory() const { return m_programDirectory; }
    const std::string& GetSpecificResourceDirectory() const { return m_specificResourceDirectory; }
    const std::string& GetSharedResourceDirectory() const { return m_sharedResourceDirectory; }
    const std::string& GetCommonDirectory() const { return m_commonDirectory; }
    const std::string& GetDataDirectory() const { return m_dataDirectory; }

    // Makes sure the path is a folder, creating one level when it is not; a
    // failure is written to standard output and start-up goes on.
    static void CreateFolderIfNeeded(const std::string& path);
    // Replaces the list with the given SDL_net addresses, in order, without the loopback one.
    static void CollectLocalAddresses(const IPaddress* addresses, int count, std::vector<CIpAddress>& list);
    // At most this many addresses are asked of SDL_net.
    static constexpr int kMaxLocalAddresses = 16;

    // Joins two path parts with one "/" between them.
    static std::string JoinPath(const std::string& base, const std::string& name);

protected:
    CPlatform() = default;

    int m_operatingSystem = 7;
    std::string m_programDirectory;
    std::string m_specificResourceDirectory;
    std::string m_sharedResourceDirectory;
    std::string m_commonDirectory;
    std::string m_dataDirectory;
};
