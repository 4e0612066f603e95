#pragma once
#include <string>
#include <vector>

// Writes the lines to the file, each followed by a line feed, replacing what the
// file held. A file that cannot be opened is skipped without a report.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Turns a settings line that ends in a quoted name into that name: the text
// between the last two double quotation marks. With a single mark the text before
// it remains; with none the text becomes empty.
void ExtractQuotedValue(std::string& text);
