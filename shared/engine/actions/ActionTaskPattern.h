#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>
#include <string>

class CPatternParameter;

// Task kind "Pattern", on the pattern whose position (from 0) the
// identifier holds in the first page of the pattern library: hands the
// parameter named exactly as argument 1 the event's value under Control,
// argument 2 under any other function ("Parameter Bool" and "Parameter
// String" alike). The parameter stores a value of its own kind that
// differs.
//
// A media path is outside input like any other text: a parameter of kind
// "Path" takes only an existing regular file inside the data folder, never
// a web address; anything else changes nothing and is logged.
class CActionTaskPattern : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 8;
    static constexpr std::int32_t kParameterBool = 70;
    static constexpr std::int32_t kParameterString = 71;

    CActionTaskPattern(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The file the text names when it is an existing regular file inside
    // the folder (links followed), as a canonical path; empty otherwise.
    static std::string FileInsideFolder(const std::string& text, const std::string& folder);

private:
    void HandOver(CPatternParameter& parameter, const CArgument& value) const;
};
