#pragma once
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CLanguageManager;
class CLogger;
class CPlatform;

// The first half of the one application object: what every part of the program
// may ask for at any time. The values are set once while the application is
// built, before any other thread starts, and only read afterwards, so they
// are reached through static operations without a lock.
class CApp
{
public:
    // Editions of the shared code base. The desk runs as kEditionStagorin or
    // kEditionStagorinPro; the others keep their numbers because stored
    // files and peers know the editions by number.
    static constexpr int kEditionStagorin = 0;
    static constexpr int kEditionStagorinPro = 14;
    static constexpr int kEditionPlinthe = 18;
    static constexpr int kEditionUnknown = 21;
    static constexpr int kEditionCount = 22;

    static constexpr int kOperatingSystemLinux = 2;
    static constexpr int kOperatingSystemNone = 7;

    virtual ~CApp();

    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Writes the start-up report to the log: folders and local addresses.
    virtual void LogEnvironment();

    static CVersionNumber GetVersion();
    static int GetOperatingSystem();
    static std::string GetOperatingSystemName();
    static std::string GetOperatingSystemNameOf(int number);

    static int GetEdition();
    static std::string GetEditionName();
    // The empty text for a number outside the table.
    static std::string GetEditionNameOf(int number);
    static std::string GetBrandName();
    static std::string GetBrandNameOf(int number);
    static std::string GetBrandWebAddress();
    static std::string GetBrandWebAddressOf(int number);
    static int GetEditionOemCodeOf(int number);

    // The name by which the executable chooses the edition: the last component
    // of the path, cut before its last ".".
    static std::string ExecutableNameOf(const std::string& path);
    // The edition a name selects, compared without regard to case; the
    // unknown edition when it selects none.
    static int EditionFromName(const std::string& name);

    // Copies of the platform layer's folders; empty while there is no layer
    // or when the layer found no such folder.
    static std::string GetProgramDirectory();
    static std::string GetDataDirectory();
    static std::string GetCommonDirectory();
    static std::string GetBaseDirectory();
    static std::string GetResourceDirectory();

    static std::size_t GetLocalAddressCount();
    // 0.0.0.0 with port 0 for an index outside the list.
    static CIpAddress GetLocalAddress(std::size_t index);
    // True when the four octets are those of one of the machine's addresses;
    // ports are not compared.
    static bool IsLocalAddress(const CIpAddress& address);

    // The process-wide clock and the program log; null before the application
    // exists and after it is gone.
    static CClock* GetClock();
    static CLogger* GetLogger();
    // Null until the full application has built it and after it is gone.
    static CLanguageManager* GetLanguageManager();

    // Queues an application command for the user-interface thread; any thread.
    static void PostUserEvent(int code);
    static void OpenUrl(const std::string& url);
    // The platform layer's result; -1 while there is no layer.
    static int RunCommand(const std::string& commandLine);

    // Display modes: the screen sizes the operator chooses from. Mode 17
    // stands for the whole desktop; numbers outside the table are "Unknown"
    // at 640 x 480.
    static constexpr int kDisplayModeFullScreen = 17;
    static constexpr int kDisplayModeCount = 18;
    static std::string GetDisplayModeName(int number);
    static int GetDisplayModeWidth(int number);
    static int GetDisplayModeHeight(int number);
    // The first mode whose name equals the text without regard to case;
    // kDisplayModeCount when none does.
    static int DisplayModeFromName(const std::string& name);
    // Keeps the size of display 0's first mode as the desktop size; leaves it
    // as it was when SDL cannot tell.
    static void ReadDesktopSize();
    static int GetDesktopWidth();
    static int GetDesktopHeight();
    // True when the mode fits on the desktop read last.
    static bool DisplayModeFits(int number);
    // Whether the chosen layout is that of a touch device.
    static bool IsTouchDevice();

    // Where the version list is fetched from: empty, and then no check is
    // made, unless STAGORIN_UPDATE_URL names a server.
    static std::string GetUpdateServerAddress();
    // Checks the update server for a newer version of the running edition;
    // the result of the check (see UpdateCheck.h).
    static int CheckForUpdate();

    // The status the program ends with: 0, or 1 when it could not start (its
    // data folder in use by another desk or its lock file not a regular file,
    // no display).
    int GetExitStatus() const { return m_exitStatus; }
    bool IsStartRefused() const { return m_exitStatus != 0; }

    // The file in the data folder that one desk at a time holds locked.
    static constexpr const char* kLockFileName = "desk.lock";

protected:
    // The first half of the start-up: edition, clock, platform layer, the
    // data folder's lock, log. Only the full application builds it.
    CApp(const CVersionNumber& version, char** argv);

    // Ends the start: says why on the terminal and in the log; the program
    // then ends with status 1.
    void RefuseStart(const std::string& reason);

    // Fills the list of local addresses from the platform layer.
    static void ReadLocalAddresses();
    static CPlatform* GetPlatform();
    static void SetTouchDevice(bool touch);
    static void SetDesktopSize(int width, int height);
    // Builds the language manager over the common folder; it loads every
    // language at once.
    static void CreateLanguageManager();

private:
    // Takes the data folder's lock; empty when taken (or when there is no
    // file to take it on), otherwise why this desk must not run: another
    // desk holds it, or something other than a regular file lies there.
    std::string LockDataFolder();

    int m_exitStatus = 0;
    int m_lockDescriptor = -1;

    static CVersionNumber s_version;
    static int s_operatingSystem;
    static int s_edition;
    static std::vector<CIpAddress> s_localAddresses;
    static std::unique_ptr<CPlatform> s_platform;
    static std::unique_ptr<CClock> s_clock;
    static std::unique_ptr<CLogger> s_logger;
    static std::unique_ptr<CLanguageManager> s_languageManager;
    // Translate may run on any thread; it reaches the manager through this.
    static std::atomic<CLanguageManager*> s_languageManagerAccess;
    static bool s_touchDevice;
    static int s_desktopWidth;
    static int s_desktopHeight;
};

// The text in the operator's language, upper-cased on request; unchanged
// (and never upper-cased) while there is no language manager.
std::string Translate(const std::string& text, bool upperCase = false);
