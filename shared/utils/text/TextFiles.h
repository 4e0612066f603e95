#pragma once
#include "utils/text/FileReading.h"

#include <cstddef>
#include <string>
#include <vector>

// Writes the lines to the file, each followed by a line feed, replacing what the
// file held. A file that cannot be opened is skipped without a report.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Empties lines, then fills it with the non-empty lines of the text file in
// order. Only a line feed ends a line, so a carriage return before it stays
// part of the line; the end of the file ends the last one. The file is read
// as ReadFileSafely reads it, up to maxBytes: one that cannot be read leaves
// the list empty, returns false and says why in `reason` (when given).
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines,
                   std::size_t maxBytes = kSmallTextMaxBytes, std::string* reason = nullptr);

// Turns a settings line that ends in a quoted name into that name: the text
// between the last two double quotation marks. With a single mark the text before
// it remains; with none the text becomes empty.
void ExtractQuotedValue(std::string& text);
