#pragma once
#include <cstddef>
#include <string>

class TiXmlDocument;

// Limits for reading one XML file. The size limit fits the kind of file; the
// depth limit keeps TinyXML's recursive parser well inside the stack.
struct SXmlLimits
{
    std::size_t maxBytes = 64u * 1024u * 1024u;
    std::size_t maxDepth = 256;
};

// Size limits by kind of file.
inline constexpr std::size_t kXmlOptionsMaxBytes = 4u * 1024u * 1024u;
inline constexpr std::size_t kXmlLanguageMaxBytes = 16u * 1024u * 1024u;
inline constexpr std::size_t kXmlShowMaxBytes = 512u * 1024u * 1024u;
inline constexpr std::size_t kXmlLibraryMaxBytes = 64u * 1024u * 1024u;

// Reads and parses one XML file into the document. Only a regular file is
// opened; one larger than the limit, nested deeper than the limit (checked on
// the bytes before the parser sees them) or that does not parse is refused.
// Nothing the parser or the allocator throws escapes. On failure the reason is
// returned through `reason` (when given) and, when `source` is not empty,
// logged in one line as "Could not read <path>: <reason>" at level 1.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path, const SXmlLimits& limits,
                 const std::string& source, std::string* reason = nullptr);

// The same for text already in memory (a reply, a file read elsewhere); `name`
// stands for the path in the log line.
bool ParseXmlText(TiXmlDocument& document, const std::string& text, const SXmlLimits& limits,
                  const std::string& name, const std::string& source, std::string* reason = nullptr);

// The text as the parser is handed it: every line end made "\n", as XML asks
// and as TinyXML's own file reader does, and every byte that is not part of
// a well-formed UTF-8 sequence taken as the Latin-1 character of its number
// and written in UTF-8. The parser reads a stray lead byte as the start of a
// character and swallows the markup after it (an "&", a quote, a "<"), so a
// value would change on every save. Well-formed UTF-8 stays as it is. The
// number of stray bytes goes to `strayBytes` when given.
std::string NormaliseXmlText(const std::string& text, std::size_t* strayBytes = nullptr);
// Whether NormaliseXmlText would leave the text as it is: well-formed UTF-8
// without a carriage return.
bool IsNormalXmlText(const std::string& text);
// Whether the text keeps within the limits' size and depth; when not, why.
bool IsWithinXmlLimits(const std::string& text, const SXmlLimits& limits, std::string& why);

// The deepest element nesting of the text, stopping once `limit` is passed.
// Comments, CDATA sections, processing instructions and declarations do not count.
std::size_t MeasureXmlDepth(const std::string& text, std::size_t limit);
