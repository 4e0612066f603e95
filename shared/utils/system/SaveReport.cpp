/*
 * Keeps a process-wide list of the paths whose last save failed, one entry per path, behind one
 * mutex. ReportSave moves a path in and out of that list; only a path's entry into it reaches the
 * terminal and the listener, while GetFailingSaves hands out a copy.
 */
#include "utils/system/SaveReport.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

struct SSaveReport
{
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> failing;
    SaveFailureListener listener;
};

SSaveReport& Report()
{
    static SSaveReport report;
    return report;
}

} // namespace

void ReportSave(const std::string& path, bool saved, const std::string& reason)
{
    SSaveReport& report = Report();
    SaveFailureListener listener;
    {
        std::lock_guard<std::mutex> guard(report.lock);
        const auto found = std::find_if(report.failing.begin(), report.failing.end(),
                                        [&](const auto& entry) { return entry.first == path; });
        if (saved)
        {
            if (found != report.failing.end())
                report.failing.erase(found);
            return;
        }
        if (found != report.failing.end())
        {
            // A repeated failure only refreshes the reason: the entry keeps its place and nothing
            // is announced again.
            found->second = reason;
            return;
        }
        report.failing.emplace_back(path, reason);
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // listener calling GetFailingSaves from inside it would deadlock.
        listener = report.listener;
    }
    std::printf("Cannot save %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stdout);
    if (listener)
        listener(path, reason);
}

std::vector<std::pair<std::string, std::string>> GetFailingSaves()
{
    SSaveReport& report = Report();
    std::lock_guard<std::mutex> guard(report.lock);
    return report.failing;
}

void SetSaveFailureListener(SaveFailureListener listener)
{
    SSaveReport& report = Report();
    std::lock_guard<std::mutex> guard(report.lock);
    report.listener = std::move(listener);
}

void ClearSaveReport()
{
    SSaveReport& report = Report();
    std::lock_guard<std::mutex> guard(report.lock);
    report.failing.clear();
}
