#pragma once
#include <string>
#include <string_view>

// Three-way comparison of two names that ignores the case of the ASCII letters
// a..z only; every other byte, UTF-8 sequences included, is compared as it is.
// Bytes count as signed, so names that begin with a non-ASCII byte sort before
// names that begin with ASCII. Returns -1, 0 or 1; name lookups test for 0.
int CompareNoCase(std::string_view a, std::string_view b);

// The upper-casing that CompareNoCase applies to each byte.
char UpperCaseAscii(char c);

// The key under which CompareNoCase finds two names equal: a hash set of these
// finds a name among many without comparing it to each.
std::string NoCaseKey(std::string_view text);
