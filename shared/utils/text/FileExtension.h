#pragma once
#include <string>

// The part of a file name after its last "."; the whole name when it has no
// "."; empty when that "." is the name's first character (".hidden").
std::string GetFileExtension(const std::string& fileName);

// The name after a path's last "/", cut before its last ".": "a/Gala.show.xml"
// gives "Gala.show", "a/.hidden" gives "" and "a/" gives "".
std::string GetFileNameWithoutExtension(const std::string& path);
