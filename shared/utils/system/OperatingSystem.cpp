/*
 * Keeps one process-wide name behind a mutex; both are function-local statics, built on first use,
 * so initialization order across files does not matter.
 */
#include "utils/system/OperatingSystem.h"

#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::string& Name()
{
    static std::string name;
    return name;
}

} // namespace

void SetOperatingSystemName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(Lock());
    Name() = name;
}

std::string GetOperatingSystemName()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Name();
}
