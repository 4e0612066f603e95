#pragma once
#include <string>

// The types of pixel patterns with their names, as show and options files
// store them: 0 "Static Fill" .. 30 "Video Capture", 31 "Unknown".
constexpr int kPatternTypeUnknown = 31;
// An empty text for a number above 31.
std::string PatternTypeName(int type);
// Ignores letter case. Names of earlier versions are taken too; 31 when no
// name matches.
int PatternTypeFromName(const std::string& text);
