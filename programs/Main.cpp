#include "app/App2.h"
#include "utils/system/ProgramVersion.h"
#include "utils/system/SaveReport.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    int status = 0;
    {
        CApp2 app(GetProgramVersion(), argc, argv, std::string());
        app.Run();
        status = app.GetExitStatus();
    }
    // The exit saves ran as the application went: a file whose last save
    // failed holds less than the operator made, and the status says so.
    const auto failing = GetFailingSaves();
    for (const auto& [path, reason] : failing)
        std::printf("Not saved: %s (%s)\n", path.c_str(), reason.c_str());
    if (status == 0 && !failing.empty())
        status = 2;
    return status;
}
