#pragma once
#include <string>

// Labels of manufacturers become file names in their group folder. A label
// is used as a name only when it cannot lead anywhere else: no "/", "\",
// NUL or control character, not "." or "..", no leading ".", and not longer
// than a file name may be.
namespace PersFileName
{
inline constexpr size_t kMaxLabelBytes = 200;

bool IsSafeLabel(const std::string& label);

// The path of "<label>.<extension>" inside folder, or an empty text when the
// label is not a safe name or the path would not lie inside the folder. When
// no file of exactly that name exists but one whose name differs only in
// letter case does, that one is given.
std::string ResolveInFolder(const std::string& folder, const std::string& label, const std::string& extension);

// Writes text to path through a temporary file in the same folder, flushed
// to disk and renamed over the target; false, with the old file untouched,
// when any step fails.
bool WriteFileSafely(const std::string& path, const std::string& text);
} // namespace PersFileName
