#include "utils/text/XmlLoading.h"

#include "utils/log/LogMessage.h"
#include "utils/text/FileReading.h"
#include "utils/text/Utf8Text.h"

#include <tinyxml.h>

#include <cerrno>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

namespace {

bool Fail(const std::string& name, const std::string& source, const std::string& why, std::string* reason)
{
    if (reason)
        *reason = why;
    if (!source.empty())
        LogMessage(source, "Could not read " + name + ": " + why, 1);
    return false;
}

// Skips from `pos` (just past the opening text) to just past `end`; npos when unterminated.
std::size_t SkipPast(const std::string& text, std::size_t pos, const char* end)
{
    const std::size_t found = text.find(end, pos);
    return found == std::string::npos ? std::string::npos : found + std::strlen(end);
}

// A comment, CDATA section, declaration or processing instruction starting at
// the '<' at pos: true, with pos past its end (npos when it has none).
bool SkipMarkupThatIsNoElement(const std::string& text, std::size_t& pos)
{
    if (text.compare(pos, 4, "<!--") == 0)
        pos = SkipPast(text, pos + 4, "-->");
    else if (text.compare(pos, 9, "<![CDATA[") == 0)
        pos = SkipPast(text, pos + 9, "]]>");
    else if (pos + 1 < text.size() && (text[pos + 1] == '?' || text[pos + 1] == '!'))
        pos = SkipPast(text, pos + 2, ">");
    else
        return false;
    return true;
}

// The ">" that ends the start tag opened by the "<" at `pos`, minding quoted
// attribute values; npos when the tag does not end before `to`.
std::size_t FindXmlStartTagEnd(const std::string& text, std::size_t pos, std::size_t to)
{
    char quote = 0;
    for (std::size_t at = pos + 1; at < to; ++at) {
        const char c = text[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string::npos;
}

// A run of character data this long, made only of base64 characters (a
// recording or an image kept in the file), is what TinyXML reads slowest:
// one character at a time into a string that grows as it goes. Such a run
// reads as itself (no entity, no blank to condense, no line end), so the
// parser is handed the text with a short stand-in for it, and the run is put
// into its text node afterwards, in one copy.
constexpr std::size_t kLiftedRunBytes = 64u * 1024u;

bool IsBase64Character(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

bool IsBase64Run(std::string_view run)
{
    return std::all_of(run.begin(), run.end(), [](char c) { return IsBase64Character(static_cast<unsigned char>(c)); });
}

// The text with its long base64 runs replaced by the stand-ins prefix + 0,
// prefix + 1, ... in the order they stand; empty `runs` when there is none
// (or the text spells characters by number, which could spell a stand-in).
struct SLiftedText
{
    std::string skeleton;
    std::string prefix;
    std::vector<std::string_view> runs;
};

SLiftedText LiftLongRuns(const std::string& text)
{
    SLiftedText lifted;
    if (text.size() < kLiftedRunBytes || text.find("&#") != std::string::npos)
        return lifted;
    // Character data starts only after an element's start tag; comments,
    // CDATA sections, declarations and processing instructions are passed
    // over as MeasureXmlDepth passes them.
    std::vector<std::pair<std::size_t, std::size_t>> found;
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        pos = text.find('<', pos);
        if (pos == std::string::npos)
            break;
        if (SkipMarkupThatIsNoElement(text, pos)) {
            // Passed over.
        } else if (pos + 1 < size && text[pos + 1] == '/') {
            pos = SkipPast(text, pos + 2, ">");
        } else {
            const std::size_t at = std::min(FindXmlStartTagEnd(text, pos, size), size);
            if (at >= size)
                break;
            const char first = pos + 1 < size ? text[pos + 1] : 0;
            const bool element = std::isalpha(static_cast<unsigned char>(first)) || first == '_';
            pos = at + 1;
            if (!element || text[at - 1] == '/')
                continue;
            const std::size_t end = std::min(text.find('<', pos), size);
            if (end - pos >= kLiftedRunBytes && IsBase64Run(std::string_view(text).substr(pos, end - pos)))
                found.emplace_back(pos, end - pos);
            pos = end;
        }
        if (pos == std::string::npos)
            break;
    }
    if (found.empty())
        return lifted;
    // A stand-in the text does not hold anywhere.
    lifted.prefix = "LiftedRun";
    for (int n = 0; text.find(lifted.prefix) != std::string::npos; ++n)
        lifted.prefix = "LiftedRun" + std::to_string(n) + "x";
    std::size_t copied = 0;
    for (std::size_t k = 0; k < found.size(); ++k) {
        lifted.skeleton.append(text, copied, found[k].first - copied);
        lifted.skeleton += lifted.prefix + std::to_string(k);
        lifted.runs.emplace_back(std::string_view(text).substr(found[k].first, found[k].second));
        copied = found[k].first + found[k].second;
    }
    lifted.skeleton.append(text, copied, std::string::npos);
    return lifted;
}

// Puts the lifted runs back into the text nodes of their stand-ins, in
// document order; false when the stand-ins found are not exactly the runs.
bool RestoreLongRuns(TiXmlDocument& document, const SLiftedText& lifted)
{
    std::size_t next = 0;
    // One buffer for every run on its way in: the text node makes its own copy.
    std::string run;
    // Depth first, in document order.
    std::vector<TiXmlNode*> stack;
    for (TiXmlNode* child = document.LastChild(); child; child = child->PreviousSibling())
        stack.push_back(child);
    while (!stack.empty()) {
        TiXmlNode* node = stack.back();
        stack.pop_back();
        if (TiXmlText* textNode = node->ToText()) {
            const std::string& value = textNode->ValueTStr();
            if (value.compare(0, lifted.prefix.size(), lifted.prefix) == 0) {
                if (next >= lifted.runs.size() || value != lifted.prefix + std::to_string(next))
                    return false;
                run.assign(lifted.runs[next]);
                textNode->SetValue(run);
                ++next;
            }
            continue;
        }
        for (TiXmlNode* child = node->LastChild(); child; child = child->PreviousSibling())
            stack.push_back(child);
    }
    return next == lifted.runs.size();
}

// TinyXML's parse of the text, its long base64 runs lifted out meanwhile.
void ParseLifted(TiXmlDocument& document, const std::string& text)
{
    const SLiftedText lifted = LiftLongRuns(text);
    if (!lifted.runs.empty()) {
        document.Parse(lifted.skeleton.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        if (document.Error() || RestoreLongRuns(document, lifted))
            return;
        // Not what was lifted: read the text as it is.
        document.Clear();
        document.ClearError();
    }
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
}
} // namespace

bool IsNormalXmlText(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            if (c == '\r')
                return false;
            ++pos;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string NormaliseXmlText(const std::string& text, std::size_t* strayBytes)
{
    std::string result;
    result.reserve(text.size());
    std::size_t stray = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r') {
            result += '\n';
            pos += pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            const unsigned char byte = static_cast<unsigned char>(c);
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
            ++stray;
            ++pos;
        } else {
            result.append(text, pos, length);
            pos += length;
        }
    }
    if (strayBytes)
        *strayBytes = stray;
    return result;
}

std::size_t MeasureXmlDepth(const std::string& text, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        pos = text.find('<', pos);
        if (pos == std::string::npos)
            break;
        if (SkipMarkupThatIsNoElement(text, pos)) {
            // Passed over.
        } else if (pos + 1 < size && text[pos + 1] == '/') {
            if (depth > 0)
                --depth;
            pos = SkipPast(text, pos + 2, ">");
        } else {
            // An element start: find its end, minding quoted attribute values.
            const std::size_t at = std::min(FindXmlStartTagEnd(text, pos, size), size);
            if (at >= size) {
                // Unterminated: the parser refuses it; count it as one level.
                ++depth;
                deepest = std::max(deepest, depth);
                break;
            }
            // A self-closing element is one level below its parent, for itself only.
            deepest = std::max(deepest, depth + 1);
            if (text[at - 1] != '/')
                ++depth;
            if (deepest > limit)
                return deepest;
            pos = at + 1;
        }
        if (pos == std::string::npos)
            break;
    }
    return deepest;
}

bool IsWithinXmlLimits(const std::string& text, const SXmlLimits& limits, std::string& why)
{
    if (text.size() > limits.maxBytes)
        why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    else if (MeasureXmlDepth(text, limits.maxDepth) > limits.maxDepth)
        why = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    else
        return true;
    return false;
}

bool ParseXmlText(TiXmlDocument& document, const std::string& text, const SXmlLimits& limits,
                  const std::string& name, const std::string& source, std::string* reason)
{
    try {
        std::string beyond;
        if (!IsWithinXmlLimits(text, limits, beyond))
            return Fail(name, source, beyond, reason);
        // Most files need no change: those are parsed without a copy.
        std::string normalised;
        const std::string* parsed = &text;
        if (!IsNormalXmlText(text)) {
            std::size_t stray = 0;
            normalised = NormaliseXmlText(text, &stray);
            parsed = &normalised;
            if (stray > 0 && !source.empty())
                LogMessage(source, name + ": " + std::to_string(stray) + " bytes that are not UTF-8 read as Latin-1",
                           1);
        }
        document.Clear();
        document.ClearError();
        ParseLifted(document, *parsed);
        if (document.Error()) {
            std::string why = document.ErrorDesc() ? document.ErrorDesc() : "parse error";
            if (document.ErrorRow() > 0)
                why += " in row " + std::to_string(document.ErrorRow());
            document.Clear();
            return Fail(name, source, why, reason);
        }
        if (!document.RootElement()) {
            document.Clear();
            return Fail(name, source, "no root element", reason);
        }
        return true;
    } catch (const std::bad_alloc&) {
        document.Clear();
        return Fail(name, source, kNotEnoughMemory, reason);
    } catch (const std::exception& error) {
        document.Clear();
        return Fail(name, source, error.what(), reason);
    } catch (...) {
        document.Clear();
        return Fail(name, source, "unknown error", reason);
    }
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, const SXmlLimits& limits,
                 const std::string& source, std::string* reason)
{
    std::string text;
    std::string why;
    if (!ReadFileSafely(path, limits.maxBytes, text, &why))
    {
        document.Clear();
        return Fail(path, source, why, reason);
    }
    if (text.empty())
        return Fail(path, source, "empty file", reason);
    return ParseXmlText(document, text, limits, path, source, reason);
}
