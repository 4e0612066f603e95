#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Appends to paths the full path of each entry of folder, in the order the
// file system gives them (not sorted). Regular files are taken when their
// extension equals the extension of pattern, ignoring case, or always when
// that extension is "*" ("*.*" and "*" take every regular file). Without
// filesOnly every sub-folder is taken as well, except ".svn". A folder that
// does not exist adds nothing; an entry that cannot be examined is skipped.
// Returns the number of paths in the list afterwards, earlier ones included.
// Keeps no state, so it may be called from any thread.
std::size_t ListFolderEntries(const std::string& folder, const std::string& pattern,
                              std::vector<std::string>& paths, bool filesOnly);

// The regular files directly inside the folder that the pattern takes (as
// ListFolderEntries takes it), for a clean-up that deletes some of them. No
// link is followed: a folder that is itself a link lists nothing, and an
// entry that is a link (to a file or a folder) is passed over, so a clean-up
// never reaches outside its own folder.
std::vector<std::string> ListFilesToCleanUp(const std::string& folder, const std::string& pattern);

// Sorts paths as a listing is used: by CompareNoCase, and names that differ
// only in letter case by their bytes ("A" before "a"), which is the order of
// `LC_ALL=C sort -f`. File systems list entries in an order of their own
// (hash order on most Linux file systems), so every listing whose order
// matters is sorted before use and gives the same result on every machine.
void SortFolderEntries(std::vector<std::string>& paths);
