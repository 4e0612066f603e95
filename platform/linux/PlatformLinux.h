#pragma once
#include "linux/Platform.h"

#include <string>
#include <vector>

// The platform layer on Linux. The user's data lives under the XDG data root
// ($XDG_DATA_HOME, else ~/.local/share): <root>/<brand>/<edition> for the running
// edition and <root>/<brand>/Common for what the maker's applications share.
// Programs are started without a shell and without waiting for them.
class CPlatformLinux : public CPlatform
{
public:
    // The brand and edition name come from the application. The executable path
    // is the running program's own (/proc/self/exe) unless one is given.
    CPlatformLinux(const std::string& brandName, const std::string& editionName,
                   const std::string& executablePath = std::string());
    ~CPlatformLinux() override;

    // Hands an http or https address to xdg-open; any other text is refused.
    void OpenUrl(const std::string& url) override;
    // The text is an absolute path of an executable file, followed by its
    // arguments separated by blanks; double or single quotes keep blanks inside
    // one argument. Nothing in it is expanded and no shell sees it. The program
    // is started and the call returns at once: 0 when it started, -1 when the
    // text was refused or the start failed.
    int RunCommand(const std::string& commandLine) override;
    // The same for callers that hold no platform layer (the engine's tasks).
    static int StartProgram(const std::string& commandLine);

    // The path of the running executable, empty when the system does not tell.
    static std::string GetOwnExecutablePath();
    // The XDG data root of the current user, empty when no home folder is known.
    static std::string GetDataRoot();
    // Where the resources are looked for, in order: a "resources" folder beside
    // the executable (the build tree), the install prefix's share/stagorin, and
    // the source tree's resources folder.
    static std::vector<std::string> GetResourceCandidates(const std::string& programDirectory);
    // An http or https address of printable ASCII without blanks.
    static bool IsOpenableUrl(const std::string& text);
    // Splits a command line into its words as RunCommand does; false for an
    // empty line or an unclosed quote.
    static bool SplitCommandLine(const std::string& commandLine, std::vector<std::string>& words);

private:
    void FindDataFolders(const std::string& brandName, const std::string& editionName);
    void FindResourceFolders();
};
