#pragma once
#include "utils/text/XmlLoading.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TiXmlDocument;

// A big XML file read a part at a time, so that the nodes of the whole file
// never exist at once. The text is read whole and scanned once by the
// parser's own readers, every node dropped as soon as it is read; the scan
// tells whether the whole text parses exactly as LoadXmlFile would parse it,
// and where the children of the root element and their children stand. Each
// part is then parsed again when its turn comes, into a document of its own
// holding the same nodes the whole parse would have made of it.
class CXmlSplitText
{
public:
    // A node's text, [begin, end) of the whole text.
    struct SSpan
    {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // One item of a child read in pieces (see SplitInside): one of the
    // child's nodes, or one child of an inner element the child holds.
    struct SItem
    {
        static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
        SSpan span;
        // The inner element (its place in SInside::inners) the item is a
        // child of; kWhole for a node of the child itself.
        std::size_t inner = kWhole;
    };

    // An inner element of a child read in pieces, as written.
    struct SInner
    {
        std::string name;
        std::string startTag;
    };

    // A noted child of a section whose inner elements hold children: it can
    // be read a piece at a time (see SplitInside and ParsePiece).
    struct SInside
    {
        // Its place among the section's children.
        std::size_t child = 0;
        std::string name;
        std::string startTag;
        std::vector<SInner> inners;
        // Its nodes in order, each inner element with children given as
        // those children instead.
        std::vector<SItem> items;
    };

    // An element child of the root.
    struct SSection
    {
        std::string name;
        SSpan whole;
        // Its start tag as written, attributes and all ("<a/>" for an empty one).
        std::string startTag;
        // Whether its children were noted (see ReadFile): then its child
        // nodes in order, every node the whole parse links, and nothing
        // between them but what the parser passes over.
        bool noted = false;
        std::vector<SSpan> children;
        // How many of the noted children are elements.
        std::size_t elements = 0;
        // The noted children that can be read in pieces, in order.
        std::vector<SInside> inside;
    };

    // Asked between the nodes the scan reads; once it says yes the scan
    // ends, failing with kXmlLoadStopped as its reason.
    using Stop = std::function<bool()>;

    CXmlSplitText() = default;
    CXmlSplitText(const CXmlSplitText&) = delete;
    CXmlSplitText& operator=(const CXmlSplitText&) = delete;

    // Reads the file with LoadXmlFile's checks (size and depth limits, line
    // ends, bytes that are not UTF-8) and scans it. True when the whole text
    // parses and has an element named `root` among its top-level nodes (the
    // first one is the root). False otherwise: the reason given then is only
    // a hint, and LoadXmlFile is the one to ask why. Where the children of
    // a section stand is kept only for the sections `split` names (all of
    // them when it is null): the others can only be parsed whole. `stop`
    // (when given) ends a long scan early.
    bool ReadFile(const std::string& path, const SXmlLimits& limits, const std::string& root,
                  std::string* reason = nullptr, const std::vector<std::string>* split = nullptr,
                  const Stop& stop = Stop());
    // The same for a text already in memory.
    bool ReadText(std::string text, const SXmlLimits& limits, const std::string& root,
                  std::string* reason = nullptr, const std::vector<std::string>* split = nullptr,
                  const Stop& stop = Stop());

    // For the reads from now on: in the section's noted children of at
    // least `fromBytes`, the element children named `inner` have their
    // children noted too, so that such a child can be parsed a piece at a
    // time. Another call for the same section replaces the first.
    void SplitInside(const std::string& section, const std::string& inner, std::size_t fromBytes);

    const std::vector<SSection>& GetSections() const { return m_sections; }
    std::size_t GetTextSize() const { return m_text.size(); }
    // Bytes of the section's children from `first` to `last` (exclusive), as written.
    std::size_t GetChildrenBytes(std::size_t section, std::size_t first, std::size_t last) const;

    // Parses the section whole: the document's root element is its element.
    bool ParseSection(std::size_t section, TiXmlDocument& document, std::string* reason = nullptr) const;
    // Parses the section's children from `first` to `last` (exclusive): the
    // document's root element has the section's name and attributes and
    // holds only those children.
    bool ParseChildren(std::size_t section, std::size_t first, std::size_t last, TiXmlDocument& document,
                       std::string* reason = nullptr) const;

    // Bytes of the items from `first` to `last` (exclusive) of the section's
    // child read in pieces (its place in SSection::inside), as written.
    std::size_t GetItemsBytes(std::size_t section, std::size_t inside, std::size_t first, std::size_t last) const;
    // Parses the items from `first` to `last` (exclusive) of the section's
    // child read in pieces: the document's root element has the section's
    // name and attributes and holds one element of the child's name and
    // attributes, which holds those items; the children of an inner
    // element sit in an element of its name and attributes.
    bool ParsePiece(std::size_t section, std::size_t inside, std::size_t first, std::size_t last,
                    TiXmlDocument& document, std::string* reason = nullptr) const;

    // Gives the pages of the text before `offset` back to the system: that
    // part is never parsed again. Later parses must start at or after it.
    void ReturnTextBefore(std::size_t offset);
    // Lets the text and the scan go.
    void Clear();

private:
    bool Scan(const std::string& root, const std::vector<std::string>* split, const Stop& stop,
              std::string* reason);
    bool ParseFragment(const std::string& fragment, TiXmlDocument& document, std::string* reason) const;

    // What SplitInside asked for.
    struct SSplitInside
    {
        std::string section;
        std::string inner;
        std::size_t fromBytes = 0;
    };

    std::string m_text;
    std::vector<SSplitInside> m_splitInside;
    // The parser's encoding as it stood when it reached the root.
    int m_encoding = 0;
    std::vector<SSection> m_sections;
    std::size_t m_returned = 0;
};
