#pragma once
// A small disk that fills up, for tests of what a write that does not fit
// leaves behind: a tmpfs mounted over a folder in a mount namespace of a
// child process of its own, so that the mount ends with the child.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// The exit status a child gives when it cannot have the mount.
inline constexpr int kNoFullDisk = 77;

// Runs `check` in a child process that has a tmpfs of `size` (a mount
// option such as "64k") mounted over the folder, and returns the child's
// exit status: what `check` returned, or kNoFullDisk when there can be no
// such mount (no mount namespace without root).
inline int RunOnSmallDisk(const std::filesystem::path& folder, const std::string& size,
                          const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("stagorin-full", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            _exit(kNoFullDisk);
        const int status = check();
        umount(folder.c_str());
        _exit(status);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// How many entries the folder holds.
inline int CountEntries(const std::filesystem::path& folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}
