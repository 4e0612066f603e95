/*
 * Launches an external program when the action fires and logs what became of the request. Run
 * passes a chain of checks in order: the feature, a command line that is not empty, the permission
 * and the runner. Only then does it start a thread.
 */
#include "engine/actions/ActionTaskSpecial.h"

#include "engine/actions/ActionLinks.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <exception>
#include <thread>

namespace {

constexpr const char* kLogSource = "Action";

} // namespace

CActionTaskSpecial::CActionTaskSpecial(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, CActionTaskSpecial::kKind)
{
    ResetArguments();
}

void CActionTaskSpecial::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // A path already entered is kept; leaving this pair of function and feature drops it.
    if (GetFunction() == TaskFunction::Set && GetFeature() == kRunProgram) {
        if (argument1.GetKind() != ArgumentKind::Path)
            argument1 = CArgument::CArgumentOfPath("");
    } else {
        argument1 = CArgument();
    }
    argument2 = CArgument();
}

std::string CActionTaskSpecial::GetCommandLine() const
{
    const CArgument& argument = GetArgument1();
    return argument.GetKind() == ArgumentKind::Path ? argument.GetPath() : argument.GetString();
}

void CActionTaskSpecial::Run(const CArgument&, std::int32_t)
{
    if (GetFeature() != kRunProgram)
        return;
    const std::string commandLine = GetCommandLine();
    if (commandLine.empty())
        return;
    const CActionLinks* links = Links();
    // A missing permission callback counts as a refusal. The permission is asked anew at each run.
    if (!links || !links->runProgramAllowed || !links->runProgramAllowed()) {
        LogMessage(kLogSource, "Run Program is off in the options: \"" + commandLine + "\" not run", 1);
        return;
    }
    if (!links->runProgram) {
        LogMessage(kLogSource, "No program runner: \"" + commandLine + "\" not run", 1);
        return;
    }
    LogMessage(kLogSource, "Run Program: \"" + commandLine + "\"", 1);
    try {
        // The lambda owns copies of the runner and the command line, so the detached thread does
        // not lean on this task or its links. The constructor throws when no thread can be
        // started.
        std::thread([run = links->runProgram, commandLine] { run(commandLine); }).detach();
    } catch (const std::exception& error) {
        LogMessage(kLogSource, "Could not start a thread for \"" + commandLine + "\": " + error.what(), 1);
    }
}
