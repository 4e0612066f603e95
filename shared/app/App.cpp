#include "app/App.h"

#include "app/LanguageManager.h"

#include "app/UpdateCheck.h"
#include "app/UpdateInfo.h"
#include "linux/PlatformLinux.h"
#include "utils/time/Clock.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/net/IpAddressText.h"
#include "utils/log/LogMessage.h"
#include "utils/log/Logger.h"
#include "utils/system/OperatingSystem.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const kLogSource = "App";
// The log records entries up to this level; detailed traces stay out.
const std::int32_t kLogLevel = 2;

// The address shown for the desk itself, for each partner brand, and for the maker.
const char* const kProductWebAddress = "https://stagorin.example/";
const char* const kMakerWebAddress = "https://quorvix.example/";

struct SEdition
{
    const char* name;
    const char* brand;
    int oemCode;
};

// Indexed by edition number. The numbers and names are what peers and stored
// files know; the executable's name is matched against the names in order.
const SEdition kEditions[CApp::kEditionCount] = {
    {"Stagorin", "Quorvix", 0},
    {"Gorvel", "Kemparo", 0},
    {"StagorinEmulator", "Yssan", 1},
    {"StagorinInstaller", "Quorvix", 0},
    {"Tobrique", "Yssan", 0},
    {"StagorinFactoryTester", "Quorvix", 0},
    {"Arvendel", "Quorvix", 0},
    {"Mirtheon", "Kemparo", 0},
    {"Ostrupel", "Yssan", 0},
    {"Pelvarin", "Quorvix", 0},
    {"Quendor", "Yssan", 1},
    {"Sulvane", "Brulvet", 2},
    {"Damrel", "Quorvix", 0},
    {"Urmaleth", "Brulvet", 0},
    {"StagorinPro", "Quorvix", 0},
    {"StagorinProEmulator", "Yssan", 1},
    {"RavletProgrammer", "Quorvix", 0},
    {"RavletRemote", "Quorvix", 0},
    {"Plinthe", "Quorvix", 0},
    // Shares its name with the edition before it, so no executable selects it.
    {"Plinthe", "Quorvix", 0},
    // Written without the blank on this system.
    {"PlintheEditor", "Quorvix", 0},
    {"Unknown", "Quorvix", 0},
};

// A second name under which the professional edition was once shipped.
const char* const kProfessionalAlias = "StagorinLD";

struct SBrandAddress
{
    const char* brand;
    const char* address;
};

const SBrandAddress kPartnerAddresses[] = {
    {"Kemparo", "https://kemparo.example/"},
    {"Yssan", "https://yssan.example/"},
    {"Brulvet", "https://brulvet.example/"},
};

struct SDisplayMode
{
    const char* name;
    int width;
    int height;
};

// The names are stored in options files, so they stay exactly as they are,
// the multiplication signs included.
const SDisplayMode kDisplayModes[CApp::kDisplayModeCount] = {
    {"VGA (640x480)", 640, 480},
    {"WVGA (800x480)", 800, 480},
    {"SVGA (800x600)", 800, 600},
    {"UMPC (1024x550)", 1024, 550},
    {"WSVGA (1024x600)", 1024, 600},
    {"XGA (1024x768)", 1024, 768},
    {"XGA+ (1152\u00d7864)", 1152, 864},
    {"HD (1280\u00d7720)", 1280, 720},
    {"WXGA (1280x800)", 1280, 800},
    {"SXGA (1280x1024)", 1280, 1024},
    {"WXGA TV (1366x768)", 1366, 768},
    {"HD+ (1600\u00d7900)", 1600, 900},
    {"UXGA (1600\u00d71200)", 1600, 1200},
    {"WSXGA+ (1680\u00d71050)", 1680, 1050},
    {"Full HD (1920\u00d71080)", 1920, 1080},
    {"UXGA (1920\u00d71200)", 1920, 1200},
    // Leaves room for the system's bars on a 1440-line screen.
    {"Quad HD (2560x1440)", 2560, 1395},
    {"FULL-SCREEN", 640, 480},
};

bool IsEdition(int number)
{
    return number >= 0 && number < CApp::kEditionCount;
}

}

CVersionNumber CApp::s_version;
int CApp::s_operatingSystem = CApp::kOperatingSystemNone;
int CApp::s_edition = CApp::kEditionUnknown;
std::vector<CIpAddress> CApp::s_localAddresses;
std::unique_ptr<CPlatform> CApp::s_platform;
std::unique_ptr<CClock> CApp::s_clock;
std::unique_ptr<CLogger> CApp::s_logger;
std::unique_ptr<CLanguageManager> CApp::s_languageManager;
std::atomic<CLanguageManager*> CApp::s_languageManagerAccess{nullptr};
bool CApp::s_touchDevice = false;
int CApp::s_desktopWidth = 0;
int CApp::s_desktopHeight = 0;

CApp::CApp(const CVersionNumber& version, char** argv)
{
    // Terminal messages go out line by line, so that none is lost in a crash.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::string executablePath = (argv && argv[0]) ? argv[0] : "";
    const std::string executableName = ExecutableNameOf(executablePath);

    s_version = version;
    s_operatingSystem = kOperatingSystemLinux;
    // The network parts tell the panels the same name.
    ::SetOperatingSystemName(GetOperatingSystemName());
    s_edition = EditionFromName(executableName);

    s_clock = std::make_unique<CClock>();
    s_clock->Update();

    // The folders come from where the program really is, which the first
    // argument does not tell when the program was found through PATH.
    s_platform = std::make_unique<CPlatformLinux>(GetBrandName(), GetEditionName());

    // One desk per data folder: a second one would write over the first's
    // options and shows. Its log goes into a file of its own.
    const std::string refusal = LockDataFolder();

    // The log reads the time itself: its stamps stay right while the
    // user-interface loop, which updates the process clock, is held up.
    s_logger = std::make_unique<CLogger>(s_platform->GetDataDirectory(), kLogLevel);
    RouteLogMessagesTo(s_logger.get());

    if (!refusal.empty())
    {
        RefuseStart(refusal);
        return;
    }

    // The skin loader and the glyph pages join the start-up here once the
    // user-interface framework exists.
}

std::string CApp::LockDataFolder()
{
    const std::string folder = s_platform->GetDataDirectory();
    if (folder.empty())
        return {};
    const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    const std::string notAFile = "The lock file " + path + " is not a regular file; this one ends";
    // Never through a link, and nothing but a regular file: a folder, a link
    // or a node in its place would let two desks share the folder.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return notAFile;
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    m_lockDescriptor = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    int error = errno;
    if (m_lockDescriptor < 0 && (error == EACCES || error == EROFS))
    {
        // A folder that cannot be written: a lock file already there still works.
        m_lockDescriptor = ::open(path.c_str(), O_RDONLY | flags);
        if (m_lockDescriptor < 0 && errno != ENOENT)
            error = errno;
    }
    if (m_lockDescriptor < 0)
    {
        if (error == ELOOP || error == EISDIR)
            return notAFile;
        // Without the file the desk still runs (its saves will say why they
        // fail); it only cannot keep others out.
        std::printf("Could not open %s: %s\n", path.c_str(), std::strerror(error));
        return {};
    }
    if (::fstat(m_lockDescriptor, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(m_lockDescriptor);
        m_lockDescriptor = -1;
        return notAFile;
    }
    if (::flock(m_lockDescriptor, LOCK_EX | LOCK_NB) == 0)
        return {};
    const bool held = errno == EWOULDBLOCK;
    if (!held)
        std::printf("Could not lock %s: %s\n", path.c_str(), std::strerror(errno));
    ::close(m_lockDescriptor);
    m_lockDescriptor = -1;
    if (held)
        return "Another desk is running on the data folder " + folder + "; this one ends";
    return {};
}

void CApp::RefuseStart(const std::string& reason)
{
    std::printf("%s\n", reason.c_str());
    LogMessage(kLogSource, reason, 2);
    m_exitStatus = 1;
}

CApp::~CApp()
{
    s_platform.reset();
    // No call may still be inside the log when it goes.
    RouteLogMessagesTo(nullptr);
    s_logger.reset();
    s_clock.reset();
    s_languageManagerAccess.store(nullptr);
    s_languageManager.reset();
    // The lock goes last: nothing of this desk writes into the folder afterwards.
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

void CApp::CreateLanguageManager()
{
    s_languageManager = std::make_unique<CLanguageManager>(GetResourceDirectory(), GetCommonDirectory(), s_version);
    s_languageManagerAccess.store(s_languageManager.get());
}

CLanguageManager* CApp::GetLanguageManager()
{
    return s_languageManagerAccess.load();
}

std::string Translate(const std::string& text, bool upperCase)
{
    if (CLanguageManager* manager = CApp::GetLanguageManager())
        return manager->Translate(text, upperCase);
    return text;
}

void CApp::LogEnvironment()
{
    LogMessage(kLogSource, "Binary path: " + GetProgramDirectory(), 1);
    LogMessage(kLogSource, "Application Data path: " + GetDataDirectory(), 1);
    LogMessage(kLogSource, "Common Data path: " + GetCommonDirectory(), 1);
    LogMessage(kLogSource, "Resources Specific path: " + GetBaseDirectory(), 1);
    LogMessage(kLogSource, "Resources Shared path: " + GetResourceDirectory(), 1);

    const std::size_t count = s_localAddresses.size();
    const std::string noun = count > 1 ? "IP addresses" : "IP address";
    LogMessage(kLogSource, std::to_string(count) + " " + noun + " found:", 1);
    for (const CIpAddress& address : s_localAddresses)
        LogMessage(kLogSource, "- " + FormatIpAddress(address), 1);
}

CVersionNumber CApp::GetVersion()
{
    return s_version;
}

int CApp::GetOperatingSystem()
{
    return s_operatingSystem;
}

std::string CApp::GetOperatingSystemName()
{
    return GetOperatingSystemNameOf(s_operatingSystem);
}

std::string CApp::GetOperatingSystemNameOf(int number)
{
    switch (number)
    {
    case 0:
    case 6:
        return "Windows";
    case 1:
        return "macOS";
    case 2:
        return "Linux";
    case 3:
        return "iOS";
    case 4:
        return "Android";
    case 5:
        return "Embedded";
    default:
        return "Unknown";
    }
}

int CApp::GetEdition()
{
    return s_edition;
}

std::string CApp::GetEditionName()
{
    return GetEditionNameOf(s_edition);
}

std::string CApp::GetEditionNameOf(int number)
{
    return IsEdition(number) ? kEditions[number].name : "";
}

std::string CApp::GetBrandName()
{
    return GetBrandNameOf(s_edition);
}

std::string CApp::GetBrandNameOf(int number)
{
    return IsEdition(number) ? kEditions[number].brand : "";
}

std::string CApp::GetBrandWebAddress()
{
    return GetBrandWebAddressOf(s_edition);
}

std::string CApp::GetBrandWebAddressOf(int number)
{
    if (number == kEditionStagorin)
        return kProductWebAddress;
    const std::string brand = GetBrandNameOf(number);
    for (const SBrandAddress& partner : kPartnerAddresses)
        if (brand == partner.brand)
            return partner.address;
    return kMakerWebAddress;
}

int CApp::GetEditionOemCodeOf(int number)
{
    return IsEdition(number) ? kEditions[number].oemCode : 0;
}

std::string CApp::ExecutableNameOf(const std::string& path)
{
    return GetFileNameWithoutExtension(path);
}

int CApp::EditionFromName(const std::string& name)
{
    if (CompareNoCase(name, kProfessionalAlias) == 0)
        return kEditionStagorinPro;
    // The unknown edition is what is left when nothing matches, never a match itself.
    for (int number = 0; number < kEditionUnknown; ++number)
        if (CompareNoCase(name, kEditions[number].name) == 0)
            return number;
    return kEditionUnknown;
}

std::string CApp::GetProgramDirectory()
{
    return s_platform ? s_platform->GetProgramDirectory() : std::string();
}

std::string CApp::GetDataDirectory()
{
    return s_platform ? s_platform->GetDataDirectory() : std::string();
}

std::string CApp::GetCommonDirectory()
{
    return s_platform ? s_platform->GetCommonDirectory() : std::string();
}

std::string CApp::GetBaseDirectory()
{
    return s_platform ? s_platform->GetSpecificResourceDirectory() : std::string();
}

std::string CApp::GetResourceDirectory()
{
    return s_platform ? s_platform->GetSharedResourceDirectory() : std::string();
}

std::size_t CApp::GetLocalAddressCount()
{
    return s_localAddresses.size();
}

CIpAddress CApp::GetLocalAddress(std::size_t index)
{
    return index < s_localAddresses.size() ? s_localAddresses[index] : CIpAddress();
}

bool CApp::IsLocalAddress(const CIpAddress& address)
{
    for (const CIpAddress& local : s_localAddresses)
        if (local.Equals(address))
            return true;
    return false;
}

void CApp::ReadLocalAddresses()
{
    if (s_platform)
        s_platform->GetLocalAddresses(s_localAddresses);
}

CPlatform* CApp::GetPlatform()
{
    return s_platform.get();
}

CClock* CApp::GetClock()
{
    return s_clock.get();
}

CLogger* CApp::GetLogger()
{
    return s_logger.get();
}

void CApp::PostUserEvent(int code)
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    SDL_PushEvent(&event);
}

void CApp::OpenUrl(const std::string& url)
{
    if (s_platform)
        s_platform->OpenUrl(url);
}

int CApp::RunCommand(const std::string& commandLine)
{
    return s_platform ? s_platform->RunCommand(commandLine) : -1;
}

std::string CApp::GetUpdateServerAddress()
{
    const char* address = std::getenv("STAGORIN_UPDATE_URL");
    return address ? address : "";
}

int CApp::CheckForUpdate()
{
    CUpdateInfo info(GetEditionName());
    return ::CheckForUpdate(info, s_version, GetUpdateServerAddress());
}

std::string CApp::GetDisplayModeName(int number)
{
    if (number < 0 || number >= kDisplayModeCount)
        return "Unknown";
    return kDisplayModes[number].name;
}

int CApp::GetDisplayModeWidth(int number)
{
    return number >= 1 && number <= 16 ? kDisplayModes[number].width : 640;
}

int CApp::GetDisplayModeHeight(int number)
{
    return number >= 2 && number <= 16 ? kDisplayModes[number].height : 480;
}

int CApp::DisplayModeFromName(const std::string& name)
{
    for (int number = 0; number < kDisplayModeCount; ++number)
        if (CompareNoCase(name, kDisplayModes[number].name) == 0)
            return number;
    return kDisplayModeCount;
}

void CApp::ReadDesktopSize()
{
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, 0, &mode) == 0)
        SetDesktopSize(mode.w, mode.h);
}

void CApp::SetDesktopSize(int width, int height)
{
    s_desktopWidth = width;
    s_desktopHeight = height;
}

int CApp::GetDesktopWidth()
{
    return s_desktopWidth;
}

int CApp::GetDesktopHeight()
{
    return s_desktopHeight;
}

bool CApp::DisplayModeFits(int number)
{
    return s_desktopWidth >= GetDisplayModeWidth(number) && s_desktopHeight >= GetDisplayModeHeight(number);
}

bool CApp::IsTouchDevice()
{
    return s_touchDevice;
}

void CApp::SetTouchDevice(bool touch)
{
    s_touchDevice = touch;
}
