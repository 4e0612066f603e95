/*
 * Hands one value to one named parameter of a pattern on the first page. Run finds the pattern by
 * position and the parameter by label, then leaves the writing to HandOver. Most kinds of
 * parameter receive the value as it is, but a Path parameter first has its text resolved by
 * FileInsideFolder, which answers with an empty string for whatever it turns down. A lookup that
 * finds nothing ends the run without a message; a refused path is logged.
 */
#include "engine/actions/ActionTaskPattern.h"

#include "engine/actions/ActionLinks.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogSource = "Action";

} // namespace

CActionTaskPattern::CActionTaskPattern(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, CActionTaskPattern::kKind)
{
    ResetArguments();
}

void CActionTaskPattern::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    if (argument1.GetKind() != ArgumentKind::String)
        argument1 = CArgument::CArgumentOfString("");
    // Tested before the function, so the string feature keeps a text in argument 2 even under
    // Control, where Run does not read it.
    if (GetFeature() == kParameterString) {
        if (argument2.GetKind() != ArgumentKind::String)
            argument2 = CArgument::CArgumentOfString("");
    } else if (GetFunction() == TaskFunction::Control) {
        argument2 = CArgument();
    } else if (argument2.GetKind() != ArgumentKind::Bool) {
        argument2 = CArgument::CArgumentOfBool(true);
    }
}

std::string CActionTaskPattern::FileInsideFolder(const std::string& text, const std::string& folder)
{
    if (text.empty() || folder.empty() || text.find("://") != std::string::npos)
        return std::string();
    std::error_code error;
    // Both paths are made canonical, which resolves links and ".." before they are compared. This
    // needs the folder to exist; if it does not, every text is refused.
    const fs::path root = fs::canonical(folder, error);
    if (error)
        return std::string();
    fs::path given(text);
    // Relative text is taken from the data folder, not from the process's working directory.
    if (given.is_relative())
        given = root / given;
    const fs::path file = fs::canonical(given, error);
    if (error || !fs::is_regular_file(file, error) || error)
        return std::string();
    // Inside: the folder's parts are a prefix of the file's.
    auto part = file.begin();
    // Comparing whole parts rather than characters keeps a sibling out: with the folder /data, the
    // file /database/a.png fails at "database", and "../x.png" resolves to /x.png and fails at
    // "x.png".
    for (const fs::path& level : root) {
        if (part == file.end() || *part != level)
            return std::string();
        ++part;
    }
    return part == file.end() ? std::string() : file.string();
}

void CActionTaskPattern::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->patterns)
        return;
    CPatternPage* page = links->patterns->GetPage(0);
    const CArgument& identifier = GetIdentifier();
    // A number above 0x7FFFFFFF would turn negative in the cast to a signed position below.
    if (!page || identifier.GetKind() != ArgumentKind::Unsigned || identifier.GetUnsigned() > 0x7FFFFFFFu)
        return;
    CPattern* pattern = page->GetPattern(static_cast<std::int32_t>(identifier.GetUnsigned()));
    if (!pattern)
        return;
    const std::string name = GetArgument1().GetString();
    for (std::uint32_t i = 0; i < pattern->GetParameterCount(); ++i) {
        CPatternParameter* parameter = pattern->GetParameter(static_cast<std::int32_t>(i));
        // The first parameter with a matching label takes the value; a later one with the same
        // label is not reached.
        if (parameter && parameter->PeekLabel() == name) {
            HandOver(*parameter, GetFunction() == TaskFunction::Control ? value : GetArgument2());
            return;
        }
    }
}

void CActionTaskPattern::HandOver(CPatternParameter& parameter, const CArgument& value) const
{
    if (parameter.GetKind() != ArgumentKind::Path) {
        parameter.SetValue(value);
        return;
    }
    if (value.GetKind() != ArgumentKind::String && value.GetKind() != ArgumentKind::Path)
        return;
    const std::string text = value.GetKind() == ArgumentKind::Path ? value.GetPath() : value.GetString();
    const CActionLinks* links = Links();
    // Without links the folder is empty, which FileInsideFolder refuses, so no path gets through
    // unchecked.
    const std::string file = FileInsideFolder(text, links ? links->dataDirectory : std::string());
    if (file.empty()) {
        LogMessage(kLogSource,
                   "Pattern media \"" + text + "\" refused: not an existing file inside the data folder", 1);
        return;
    }
    // The parameter receives the canonical path that was checked, not the text as given, so a
    // relative text does not depend on the working directory later.
    parameter.SetValue(CArgument::CArgumentOfPath(file));
}
