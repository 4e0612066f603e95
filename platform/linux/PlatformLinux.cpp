/*
 * Settles the platform's folders at construction and starts other programs without a shell. The
 * constructor fixes the data folders, then the program's own folder, then the resource folder,
 * which is searched for from the program's. OpenUrl and StartProgram check their text first and
 * then meet in Spawn, which logs the outcome and hands the child to a detached thread that
 * collects its exit status. What is refused or fails to start is logged, and nothing is thrown for
 * it here.
 */
#include "linux/PlatformLinux.h"

#include "utils/text/CompareNoCase.h"
#include "utils/log/LogMessage.h"

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const kLogSource = "Platform";

// The whole command as one text for the log.
std::string Describe(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
    {
        if (!text.empty())
            text += ' ';
        // The quotes show in the log where each argument begins and ends, even an empty one.
        text += '"' + word + '"';
    }
    return text;
}

// Waits for the child on a thread of its own, so that the caller never blocks
// and no zombie stays behind.
void ReapInBackground(pid_t pid, std::string what)
{
    // The thread is detached, so it keeps its own copies of the process number and the text; it
    // lasts as long as the child does.
    std::thread([pid, what = std::move(what)] {
        int status = 0;
        pid_t result;
        // A handled signal can end waitpid with EINTR while the child still runs, so only that
        // error is tried again.
        do
            result = waitpid(pid, &status, 0);
        while (result < 0 && errno == EINTR);
        if (result < 0)
            return;
        if (WIFEXITED(status))
            LogMessage(kLogSource, what + " ended with code " + std::to_string(WEXITSTATUS(status)), 1);
        else if (WIFSIGNALED(status))
            LogMessage(kLogSource, what + " ended by signal " + std::to_string(WTERMSIG(status)), 1);
    }).detach();
}

// Starts the program without a shell; searchPath looks the first word up in PATH.
// The child gets default signal handling, an empty signal mask, no input, and
// none of the desk's open files or sockets.
bool Spawn(const std::vector<std::string>& words, bool searchPath)
{
    // The pointers lead into the strings of words, which must stay unchanged until the spawn call
    // has returned. The null pointer at the end marks the end of the arguments.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // A child that reads its input meets end of file at once. Descriptors 1 and 2 are left alone,
    // so its output goes where the desk's goes; closing starts at 3.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // A blocked or ignored signal would otherwise stay so in the new program, which might then not
    // react to SIGTERM.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The mask and the default set above take effect only when their flags are named here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // Both calls return the error number instead of setting errno, so the result itself goes to
    // strerror below.
    const int error = searchPath
        ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
        : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    const std::string what = Describe(words);
    if (error != 0)
    {
        LogMessage(kLogSource, "Could not start " + what + ": " + std::strerror(error), 1);
        return false;
    }
    LogMessage(kLogSource, "Started " + what + " as process " + std::to_string(pid), 1);
    ReapInBackground(pid, what);
    return true;
}

bool IsExecutableFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a program passes. The regular file test is needed
    // because a folder can pass X_OK as well.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // No HOME in the environment (a service, a stripped session): ask the user database.
    std::vector<char> buffer(16384);
    // The strings of the entry lie in the buffer, so the folder must be copied into the returned
    // string before the buffer goes.
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// Creates every missing level of an absolute path, one at a time from the top.
void CreateFolderLevels(const fs::path& path)
{
    // For "/a/b" the level grows from "/", which is skipped, to "/a" and then "/a/b".
    // CreateFolderIfNeeded makes one level at a time, so parents must come first.
    fs::path level;
    for (const fs::path& part : path)
    {
        level /= part;
        if (level == level.root_path())
            continue;
        CPlatform::CreateFolderIfNeeded(level.string());
    }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, which then simply compares as different.
    return CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}

CPlatformLinux::CPlatformLinux(const std::string& brandName, const std::string& editionName,
                               const std::string& executablePath)
{
    m_operatingSystem = 2;
    FindDataFolders(brandName, editionName);
    // When neither source gives a path, the program folder stays empty, there are no candidates
    // and both resource folders stay empty too.
    const std::string executable = executablePath.empty() ? GetOwnExecutablePath() : executablePath;
    m_programDirectory = fs::path(executable).parent_path().string();
    FindResourceFolders();
}

CPlatformLinux::~CPlatformLinux() = default;

void CPlatformLinux::FindDataFolders(const std::string& brandName, const std::string& editionName)
{
    // Without a root the common and data folders stay empty. Otherwise both are set even when
    // creating them fails, since CreateFolderIfNeeded reports no result.
    const std::string root = GetDataRoot();
    if (root.empty())
        return;
    CreateFolderLevels(root);
    const std::string brandFolder = JoinPath(root, brandName);
    CreateFolderIfNeeded(brandFolder);
    m_commonDirectory = JoinPath(brandFolder, "Common");
    CreateFolderIfNeeded(m_commonDirectory);
    m_dataDirectory = JoinPath(brandFolder, editionName);
    CreateFolderIfNeeded(m_dataDirectory);
}

void CPlatformLinux::FindResourceFolders()
{
    // The first candidate that exists wins. With the error code, a path that cannot be examined
    // counts as no folder instead of throwing.
    for (const std::string& candidate : GetResourceCandidates(m_programDirectory))
    {
        std::error_code ec;
        if (fs::is_directory(candidate, ec))
        {
            m_sharedResourceDirectory = candidate;
            break;
        }
    }
    // Both editions of the desk use one set of resources.
    m_specificResourceDirectory = m_sharedResourceDirectory;
}

std::string CPlatformLinux::GetOwnExecutablePath()
{
    std::error_code ec;
    const fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string CPlatformLinux::GetDataRoot()
{
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return JoinPath(JoinPath(home, ".local"), "share");
}

std::vector<std::string> CPlatformLinux::GetResourceCandidates(const std::string& programDirectory)
{
    std::vector<std::string> candidates;
    if (!programDirectory.empty())
    {
        // For "/usr/bin" this gives "/usr/bin/resources" and then "/usr/share/stagorin".
        const fs::path program(programDirectory);
        candidates.push_back((program / "resources").string());
        candidates.push_back((program.parent_path() / "share" / "stagorin").string());
    }
#if defined(STAGORIN_SOURCE_TREE) && defined(STAGORIN_BUILD_TREE)
    // A program run from the build tree before anything was installed: the
    // resources of the sources it was built from. A copy of the program
    // elsewhere finds only its own.
    if (!programDirectory.empty())
    {
        // With a build tree of "/src/build", a program in "/src/build/bin" gives "bin" and is
        // accepted, while one in "/usr/bin" gives a path that begins with ".." and is not. Only
        // the text is compared; links are not followed.
        const fs::path relative = fs::path(programDirectory).lexically_normal().lexically_relative(
            fs::path(STAGORIN_BUILD_TREE).lexically_normal());
        if (!relative.empty() && *relative.begin() != "..")
            candidates.push_back((fs::path(STAGORIN_SOURCE_TREE) / "resources").string());
    }
#endif
    return candidates;
}

bool CPlatformLinux::IsOpenableUrl(const std::string& text)
{
    std::size_t schemeLength;
    if (StartsWithNoCase(text, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(text, "https://"))
        schemeLength = 8;
    else
        return false;
    if (text.size() == schemeLength)
        return false;
    // Blanks, control characters and every byte outside ASCII are refused, so such characters must
    // arrive percent-encoded.
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7f)
            return false;
    return true;
}

bool CPlatformLinux::SplitCommandLine(const std::string& commandLine, std::vector<std::string>& words)
{
    words.clear();
    std::string word;
    // Kept apart from the word's text so that an empty pair of quotes still yields an empty
    // argument.
    bool inWord = false;
    char quote = 0;
    for (char c : commandLine)
    {
        if (quote)
        {
            // Inside quotes, blanks and the other kind of quote are plain text, and a backslash
            // has no special meaning. Quoted and bare text that touch form one word: "b c"d
            // becomes b cd.
            if (c == quote)
                quote = 0;
            else
                word += c;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
            inWord = true;
        }
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (quote)
    {
        words.clear();
        return false;
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words.push_back(word);
    return !words.empty();
}

void CPlatformLinux::OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
    {
        LogMessage(kLogSource, "Refused to open \"" + url + "\": not an http or https address", 1);
        return;
    }
    // The address is a single argument, and as it begins with its scheme it cannot be taken for an
    // option.
    Spawn({"xdg-open", url}, true);
}

int CPlatformLinux::RunCommand(const std::string& commandLine)
{
    return StartProgram(commandLine);
}

int CPlatformLinux::StartProgram(const std::string& commandLine)
{
    std::vector<std::string> words;
    if (!SplitCommandLine(commandLine, words))
    {
        LogMessage(kLogSource, "Refused to run \"" + commandLine + "\": no program or an unclosed quote", 1);
        return -1;
    }
    const std::string& program = words.front();
    if (program.front() != '/')
    {
        // A relative path would run whatever the working folder happens to hold.
        LogMessage(kLogSource, "Refused to run \"" + commandLine + "\": the program path is not absolute", 1);
        return -1;
    }
    if (!IsExecutableFile(program))
    {
        LogMessage(kLogSource, "Refused to run \"" + commandLine + "\": not an executable file", 1);
        return -1;
    }
    // 0 means only that the child was started; its own exit code goes to the log later.
    return Spawn(words, false) ? 0 : -1;
}
