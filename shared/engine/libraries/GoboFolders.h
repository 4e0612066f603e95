#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The folder format of the gobo libraries, read alike by the engine and by
// the user interface: "glyphs/gobo" in the resources folder holds one entry
// per library, each library folder a "library.txt" (key prefix on its first
// line, label on its second, each between the last two double quotes) and
// its images "*.bmp", "*.gif" and "*.jpg".

constexpr std::size_t kMaxGoboLibraries = 64;
constexpr std::size_t kMaxGobosPerLibrary = 2048;

// The gobo folder of a resources folder; empty for an empty resources folder
// (no libraries then).
std::string GoboFolderOf(const std::string& resourceFolder);

// The library entries of the gobo folder: every sub-folder except ".svn" and
// every plain file, as full paths, sorted by name.
std::vector<std::string> ListGoboLibraries(const std::string& goboFolder);

// The images of a library folder as full paths: every ".bmp" file, then every
// ".gif", then every ".jpg" (any letter case), each group sorted by name. A
// file without extension is no image.
std::vector<std::string> ListGoboImages(const std::string& libraryFolder);

// Splits a gobo key after its first "_": the library part keeps the "_"; a
// key without one is all gobo part.
void SplitGoboKey(const std::string& key, std::string& libraryPart, std::string& goboPart);

// The text with every ASCII letter upper-cased, as names are compared.
std::string UpperCaseName(const std::string& text);
