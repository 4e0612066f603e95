#pragma once
// Reference tools run from the tests, such as coreutils or ImageMagick.
#include <cstdio>
#include <string>

// Runs a command through the shell and appends its standard output to
// *output when one is given (a std::string or a vector of bytes); true when
// the command exits with status 0.
template <class Output = std::string>
bool RunCommand(const std::string& command, Output* output = nullptr)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        if (output)
            output->insert(output->end(), chunk, chunk + n);
    return pclose(pipe) == 0;
}
