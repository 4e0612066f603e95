#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>
#include <string>

// Task kind "Special", feature "Run Program": starts the program the path
// of argument 1 names. Show files and MIDI maps come from anywhere and
// events from the network, so nothing is started unless the options allow
// it ("enable_run_program", off by default); a refused run is logged with
// its command line. An allowed one is handed to the platform's runner on a
// thread of its own, which starts the program without a shell and never
// waits for it: the engine thread goes on at once.
class CActionTaskSpecial : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 7;
    static constexpr std::int32_t kRunProgram = 32;

    CActionTaskSpecial(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The command line argument 1 holds (a path, or a text).
    std::string GetCommandLine() const;
};
