/*
 * Finds where the parts of a large XML text lie without keeping its tree, then parses chosen parts
 * as small documents. Reading checks the limits, normalises the text and walks it once with
 * TinyXML's own node readers, keeping byte offsets and raw start tags of sections, their children
 * and, where SplitInside asked beforehand, the items within big children. The Parse methods copy
 * such a span from the kept text, wrap it in the tags it stood in and parse it with the encoding
 * the scan found. ReturnTextBefore gives up the front of the text; parts beginning there are
 * refused afterwards, so callers work front to back.
 */
#include "utils/text/XmlSplitText.h"

#include "utils/system/FreedMemory.h"
#include "utils/text/FileReading.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"

#include <tinyxml.h>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace {

// What the scan learns of the text.
struct SScan
{
    // Offsets are counted from here, so the text must not move or change while the scan runs.
    const char* start = nullptr;
    std::string root;
    bool rootFound = false;
    std::vector<CXmlSplitText::SSection>* sections = nullptr;
    // The sections whose children are noted; all when null.
    const std::vector<std::string>* split = nullptr;
    const CXmlSplitText::Stop* stop = nullptr;
    bool stopped = false;

    // A section whose big children can be read in pieces: their elements
    // of the inner name have their children noted.
    struct SInside
    {
        std::string section;
        std::string inner;
        // A child shorter than this is noted as a plain child only, without its items.
        std::size_t fromBytes = 0;
    };
    // Filled before the scan starts: elements keep pointers to these entries, so adding one during
    // the scan could leave them dangling.
    std::vector<SInside> inside;

    // Whether the scan is to end here.
    bool Stopping()
    {
        // Once the callback has said stop it is not asked again, so the levels above see the same
        // answer while the scan unwinds.
        if (!stopped && stop && *stop && (*stop)())
            stopped = true;
        return stopped;
    }
};

// An element read step by step as the parser reads one, its children
// parsed by the parser's own node readers. In a split mode they are dropped
// once read and only where they stand is kept. The element hangs below the
// scan's document (without being one of its children), so every error the
// parser's readers find is set on that document as in a whole parse.
class CScanElement : public TiXmlElement
{
public:
    enum class EMode
    {
        Root,    // element children are sections; other children are dropped
        Section, // children are dropped and their places noted
        Child,   // a section's child that may be read in pieces: its nodes
                 // are noted as items, an inner element's children as its items
        Inner,   // an inner element of such a child: children noted as items
    };

    // Only the upward link is set. GetDocument follows it to the scan's document, while the
    // element itself lives on the stack and is owned by nobody above it.
    CScanElement(TiXmlNode* above, SScan& scan) : TiXmlElement(""), m_scan(scan) { parent = above; }

    // TiXmlDocument::Parse, with the root's children and theirs read by
    // ReadSplit. The encoding it reached the root with goes to `rootEncoding`.
    static bool ScanDocument(TiXmlDocument& document, SScan& scan, int* rootEncoding)
    {
        // This element has no tag of its own. It is there so that Identify, which makes its caller
        // the parent of the new node, gives top-level nodes a way up to the document for their
        // errors.
        CScanElement top(&document, scan);
        return top.DocumentLevel(document, rootEncoding);
    }

private:
    bool DocumentLevel(TiXmlDocument& document, int* rootEncoding)
    {
        const char* p = m_scan.start;
        if (!p || !*p) {
            document.SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
            return false;
        }
        TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
        const auto* bytes = reinterpret_cast<const unsigned char*>(p);
        // The text ends in a null character, so a text of one or two bytes fails a comparison
        // before anything past its end is read. With UTF-8 set, SkipWhiteSpace also steps over the
        // byte order mark.
        if (bytes[0] == 0xEFu && bytes[1] == 0xBBu && bytes[2] == 0xBFu)
            encoding = TIXML_ENCODING_UTF8;
        p = SkipWhiteSpace(p, encoding);
        bool anyNode = false;
        while (p && *p) {
            if (m_scan.Stopping())
                return false;
            TiXmlNode* node = Identify(p, encoding);
            if (!node)
                break;
            anyNode = true;
            // Identify has only looked at the tag and p has not moved, so the node can be dropped
            // and the same tag read again by a scanning element. A second element of the root's
            // name is parsed whole and dropped like any other node.
            if (node->ToElement() && !m_scan.rootFound && NameAt(p, encoding) == m_scan.root) {
                delete node;
                CScanElement element(&document, m_scan);
                *rootEncoding = encoding;
                p = element.ReadElement(p, encoding, EMode::Root);
                p = SkipWhiteSpace(p, encoding);
                continue;
            }
            p = node->Parse(p, nullptr, encoding);
            // The first declaration settles the encoding unless a byte order mark already did:
            // none named, or UTF-8 in any case, gives UTF-8, and another name such as ISO-8859-1
            // gives the legacy reading. Without a declaration it stays unknown.
            if (encoding == TIXML_ENCODING_UNKNOWN && node->ToDeclaration()) {
                const char* named = node->ToDeclaration()->Encoding();
                if (*named == 0 || StringEqual(named, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                    StringEqual(named, "UTF8", true, TIXML_ENCODING_UNKNOWN))
                    encoding = TIXML_ENCODING_UTF8;
                else
                    encoding = TIXML_ENCODING_LEGACY;
            }
            delete node;
            p = SkipWhiteSpace(p, encoding);
        }
        if (!anyNode)
            document.SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, encoding);
        // What follows the root is read too, so an error after it fails the scan although the
        // sections were found.
        return !document.Error() && m_scan.rootFound;
    }

    // The name of the element whose tag starts at p, read as TiXmlElement::Parse reads it.
    static std::string NameAt(const char* p, TiXmlEncoding encoding)
    {
        // Works on its own copy of the position, so the caller can still read the tag from its
        // start. The name stays empty when no tag starts at p.
        std::string name;
        p = SkipWhiteSpace(p, encoding);
        if (p && *p == '<')
            ReadName(SkipWhiteSpace(p + 1, encoding), &name, encoding);
        return name;
    }

    void Fail(int error, TiXmlEncoding encoding)
    {
        // The document keeps the first error it is given. As a failure passes outwards each level
        // may report its own, and the innermost, most exact one remains.
        if (TiXmlDocument* document = GetDocument())
            document->SetError(error, nullptr, nullptr, encoding);
    }

    // TiXmlElement::Parse.
    const char* ReadElement(const char* p, TiXmlEncoding encoding, EMode mode)
    {
        m_mode = mode;
        p = SkipWhiteSpace(p, encoding);
        if (!p || !*p || *p != '<') {
            Fail(TIXML_ERROR_PARSING_ELEMENT, encoding);
            return nullptr;
        }
        // Kept aside until the start tag has been read to its end, so m_begin and m_tagEnd are set
        // together and always enclose a complete tag.
        const char* begin = p;
        p = SkipWhiteSpace(p + 1, encoding);
        p = ReadName(p, &value, encoding);
        if (!p || !*p) {
            Fail(TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME, encoding);
            return nullptr;
        }
        if (m_mode == EMode::Root)
            m_scan.rootFound = true;
        if (m_mode == EMode::Section) {
            // A section not named in the split list is still scanned and its whole span kept, but
            // its children are not noted and ParseChildren will refuse it.
            m_noting = !m_scan.split ||
                       std::find(m_scan.split->begin(), m_scan.split->end(), value) != m_scan.split->end();
            for (const SScan::SInside& inside : m_scan.inside) {
                if (m_noting && inside.section == value)
                    m_inside = &inside;
            }
        }
        // The closing ">" is left out because white space may stand before it, as in "</item >";
        // it is looked for separately after the name.
        const std::string endTag = "</" + value;
        while (p && *p) {
            p = SkipWhiteSpace(p, encoding);
            if (!p || !*p) {
                Fail(TIXML_ERROR_READING_ATTRIBUTES, encoding);
                return nullptr;
            }
            if (*p == '/') {
                ++p;
                if (*p != '>') {
                    Fail(TIXML_ERROR_PARSING_EMPTY, encoding);
                    return nullptr;
                }
                // The "/>" is part of the kept start tag; ParseChildren recognises an empty
                // element by it.
                m_tagEnd = p + 1;
                m_begin = begin;
                return p + 1;
            }
            if (*p == '>') {
                ++p;
                m_tagEnd = p;
                m_begin = begin;
                // Comes back standing on the "</" that ended the children, or null on an error or
                // a stop. The name after it is compared below, so a wrongly nested end tag fails
                // here.
                p = ReadSplit(p, encoding);
                if (!p || !*p) {
                    Fail(TIXML_ERROR_READING_END_TAG, encoding);
                    return nullptr;
                }
                if (StringEqual(p, endTag.c_str(), false, encoding)) {
                    p += endTag.length();
                    p = SkipWhiteSpace(p, encoding);
                    if (p && *p && *p == '>')
                        return p + 1;
                }
                Fail(TIXML_ERROR_READING_END_TAG, encoding);
                return nullptr;
            }
            TiXmlAttribute attribute;
            attribute.SetDocument(GetDocument());
            p = attribute.Parse(p, nullptr, encoding);
            // Attributes read so far are held on this element just to find duplicates: a="1" a="2"
            // is refused, as the parser would. The kept start tag is the raw text, not rebuilt
            // from them.
            if (!p || !*p || Attribute(attribute.NameTStr())) {
                Fail(TIXML_ERROR_PARSING_ELEMENT, encoding);
                return nullptr;
            }
            SetAttribute(attribute.NameTStr(), attribute.ValueStr());
        }
        return p;
    }

    // TiXmlElement::ReadValue, keeping none of the children.
    const char* ReadSplit(const char* p, TiXmlEncoding encoding)
    {
        const bool condensed = IsWhiteSpaceCondensed();
        const char* withWhiteSpace = p;
        p = SkipWhiteSpace(p, encoding);
        while (p && *p) {
            // Asked before each node, so a single large node is read to its end before a stop
            // takes effect. The null makes the elements above fail as well; Scan tells a stop from
            // a real error by the flag.
            if (m_scan.Stopping())
                return nullptr;
            if (*p != '<') {
                TiXmlText text("");
                // Kept white space belongs to the text that follows it.
                const char* begin = condensed ? p : withWhiteSpace;
                p = text.Parse(begin, nullptr, encoding);
                if (p && !IsBlank(text.ValueStr()))
                    Note(begin, p);
            } else {
                // The end tag is left unread for ReadElement, which knows the name it must match.
                if (StringEqual(p, "</", false, encoding))
                    return p;
                TiXmlNode* node = Identify(p, encoding);
                if (!node)
                    return nullptr;
                const char* begin = p;
                if (m_mode == EMode::Root && node->ToElement()) {
                    delete node;
                    CScanElement section(this, m_scan);
                    p = section.ReadElement(p, encoding, EMode::Section);
                    if (p) {
                        CXmlSplitText::SSection found;
                        found.name = section.value;
                        // The span runs from the "<" of the start tag to just past the ">" of the
                        // end tag, so its bytes parse as an element by themselves.
                        found.whole = {Offset(section.m_begin), Offset(p)};
                        found.startTag.assign(section.m_begin, section.m_tagEnd);
                        found.noted = section.m_noting;
                        found.children = std::move(section.m_children);
                        found.elements = section.m_elements;
                        found.inside = std::move(section.m_pieced);
                        // Reached only when the section was read to its end, so sections stand in
                        // text order and a broken one is not listed.
                        m_scan.sections->push_back(std::move(found));
                    }
                } else if (m_mode == EMode::Section && m_inside && node->ToElement()) {
                    // A child that may be big: scanned a level deeper.
                    delete node;
                    CScanElement child(this, m_scan);
                    child.m_inner = &m_inside->inner;
                    p = child.ReadElement(p, encoding, EMode::Child);
                    if (p) {
                        // Noted as an ordinary child whatever its size, so ParseChildren can still
                        // give it whole. m_inside is set only on sections that note children, so
                        // this surely adds an entry.
                        Note(begin, p, true);
                        // Both are needed: with fromBytes 1000, a child of 1500 bytes holding a
                        // filled inner element is kept for pieces, while one of 900 bytes, or one
                        // without such an inner element, is not.
                        if (Offset(p) - Offset(begin) >= m_inside->fromBytes && !child.m_inners.empty()) {
                            CXmlSplitText::SInside found;
                            // The index of the child noted just above, which ties the pieces to
                            // their place among the section's children.
                            found.child = m_children.size() - 1;
                            found.name = child.value;
                            found.startTag.assign(child.m_begin, child.m_tagEnd);
                            found.inners = std::move(child.m_inners);
                            found.items = std::move(child.m_items);
                            m_pieced.push_back(std::move(found));
                        }
                    }
                } else if (m_mode == EMode::Child && node->ToElement() && NameAt(p, encoding) == *m_inner) {
                    delete node;
                    CScanElement inner(this, m_scan);
                    p = inner.ReadElement(p, encoding, EMode::Inner);
                    if (p && !inner.m_items.empty()) {
                        // The items move into the child's single list, marked with the index of
                        // the inner element they came from. The list stays in text order, so a
                        // range of it may cross from one inner element to the next.
                        const std::size_t place = m_inners.size();
                        m_inners.push_back({inner.value, std::string(inner.m_begin, inner.m_tagEnd)});
                        for (CXmlSplitText::SItem& item : inner.m_items) {
                            item.inner = place;
                            m_items.push_back(item);
                        }
                    } else if (p) {
                        // Without children it is one item, as any other node.
                        Note(begin, p, true);
                    }
                } else {
                    // Other nodes are built by the parser's reader and deleted at once, so memory
                    // is needed for one such node at a time, not for the whole text.
                    p = node->Parse(p, nullptr, encoding);
                    const bool element = node->ToElement() != nullptr;
                    delete node;
                    if (p)
                        Note(begin, p, element);
                }
            }
            // Remembers the place before the white space, because a text that follows may have to
            // start there.
            withWhiteSpace = p;
            p = SkipWhiteSpace(p, encoding);
        }
        // Also covers a text that ends before the end tag, since SkipWhiteSpace gives null at the
        // end.
        if (!p)
            Fail(TIXML_ERROR_READING_ELEMENT_VALUE, encoding);
        return p;
    }

    // TiXmlText::Blank: such a text is dropped, not linked.
    static bool IsBlank(const std::string& text)
    {
        for (const char c : text) {
            if (!IsWhiteSpace(c))
                return false;
        }
        return true;
    }

    void Note(const char* begin, const char* end, bool element = false)
    {
        // Comments and texts become children too but do not count as elements: <a/><!-- x --><b/>
        // gives three children and two elements. In Root mode neither branch applies and nothing
        // is noted.
        if (m_mode == EMode::Section && m_noting) {
            m_children.push_back({Offset(begin), Offset(end)});
            if (element)
                ++m_elements;
        } else if (m_mode == EMode::Child || m_mode == EMode::Inner) {
            CXmlSplitText::SItem item;
            item.span = {Offset(begin), Offset(end)};
            m_items.push_back(item);
        }
    }

    std::size_t Offset(const char* at) const { return static_cast<std::size_t>(at - m_scan.start); }

    SScan& m_scan;
    EMode m_mode = EMode::Section;
    const char* m_begin = nullptr;
    const char* m_tagEnd = nullptr;
    bool m_noting = true;
    std::vector<CXmlSplitText::SSpan> m_children;
    std::size_t m_elements = 0;
    // A section's: how its children are scanned deeper, and those that
    // can be read in pieces.
    const SScan::SInside* m_inside = nullptr;
    std::vector<CXmlSplitText::SInside> m_pieced;
    // A child's or inner element's: the items noted, the inner name (a
    // child's) and its inner elements with children.
    const std::string* m_inner = nullptr;
    std::vector<CXmlSplitText::SItem> m_items;
    std::vector<CXmlSplitText::SInner> m_inners;
};

} // namespace

// Whatever an earlier read left is dropped first, so a failure leaves the object empty. A null
// `split` notes the children of all sections.
bool CXmlSplitText::ReadFile(const std::string& path, const SXmlLimits& limits, const std::string& root,
                             std::string* reason, const std::vector<std::string>* split, const Stop& stop)
{
    Clear();
    std::string text;
    try {
        if (!ReadFileSafely(path, limits.maxBytes, text, reason))
            return false;
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = kNotEnoughMemory;
        return false;
    }
    return ReadText(std::move(text), limits, root, reason, split, stop);
}

bool CXmlSplitText::ReadText(std::string text, const SXmlLimits& limits, const std::string& root,
                             std::string* reason, const std::vector<std::string>* split, const Stop& stop)
{
    Clear();
    const auto fail = [&](const std::string& why) {
        // Also drops sections found before the failure, whose offsets would otherwise outlive the
        // text.
        Clear();
        if (reason)
            *reason = why;
        return false;
    };
    try {
        if (text.empty())
            return fail("empty file");
        // Checked before the scan because the node readers recurse with the nesting. The size is
        // that of the text as it came; normalising can lengthen it, since a stray byte becomes
        // two.
        std::string beyond;
        if (!IsWithinXmlLimits(text, limits, beyond))
            return fail(beyond);
        // Text that needs no change is moved, not copied. Otherwise the old text is freed by the
        // swap before the scan, so two large copies do not stay side by side. Offsets refer to the
        // normalised text.
        if (IsNormalXmlText(text)) {
            m_text = std::move(text);
        } else {
            m_text = NormaliseXmlText(text);
            std::string().swap(text);
        }
        if (!Scan(root, split, stop, reason))
            return fail(reason ? *reason : std::string());
        return true;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, from which it derives, to give the common wording. The
        // handler below also takes what the stop callback may throw.
        return fail(kNotEnoughMemory);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

bool CXmlSplitText::Scan(const std::string& root, const std::vector<std::string>* split, const Stop& stop,
                         std::string* reason)
{
    // Receives no nodes; it holds the error and the white space and encoding calls of the scan
    // have it at the top of the parent chain.
    TiXmlDocument document;
    SScan scan;
    scan.start = m_text.c_str();
    scan.root = root;
    scan.sections = &m_sections;
    scan.split = split;
    scan.stop = &stop;
    for (const SSplitInside& inside : m_splitInside)
        scan.inside.push_back({inside.section, inside.inner, inside.fromBytes});
    int encoding = TIXML_ENCODING_UNKNOWN;
    if (CScanElement::ScanDocument(document, scan, &encoding)) {
        // Kept because a fragment carries no declaration of its own and would otherwise be decoded
        // differently from the whole text.
        m_encoding = encoding;
        return true;
    }
    if (reason) {
        // The stop is asked first because a stopped scan has also left a parser error on the
        // document, which would hide the true reason.
        if (scan.stopped)
            *reason = kXmlLoadStopped;
        else if (document.Error())
            *reason = document.ErrorDesc() ? document.ErrorDesc() : "parse error";
        else
            *reason = "no \"" + root + "\" element";
    }
    return false;
}

// The range takes in `first` and leaves out `last`. Children at 10 to 20 and 22 to 30 give 20
// bytes for 0 to 2, the gap between them included. An empty or overlong range gives 0, but an
// unknown section throws from at().
std::size_t CXmlSplitText::GetChildrenBytes(std::size_t section, std::size_t first, std::size_t last) const
{
    const SSection& s = m_sections.at(section);
    if (first >= last || last > s.children.size())
        return 0;
    return s.children[last - 1].end - s.children[first].begin;
}

// Takes effect at the next read, as the scan copies the requests when it starts. They survive
// Clear and so apply to later reads too; asking again for the same section replaces the earlier
// request.
void CXmlSplitText::SplitInside(const std::string& section, const std::string& inner, std::size_t fromBytes)
{
    for (SSplitInside& asked : m_splitInside) {
        if (asked.section == section) {
            asked.inner = inner;
            asked.fromBytes = fromBytes;
            return;
        }
    }
    m_splitInside.push_back({section, inner, fromBytes});
}

std::size_t CXmlSplitText::GetItemsBytes(std::size_t section, std::size_t inside, std::size_t first,
                                         std::size_t last) const
{
    const SInside& child = m_sections.at(section).inside.at(inside);
    if (first >= last || last > child.items.size())
        return 0;
    // Counts the markup between the items as well: one at 100 to 120 and one at 140 to 150 in the
    // next inner element give 50, with the tags between them.
    return child.items[last - 1].span.end - child.items[first].span.begin;
}

// The document can be used again from call to call: its nodes and old error go first. On failure
// it is left without nodes, so no half-read tree reaches the caller.
bool CXmlSplitText::ParseFragment(const std::string& fragment, TiXmlDocument& document, std::string* reason) const
{
    try {
        document.Clear();
        document.ClearError();
        document.Parse(fragment.c_str(), nullptr, static_cast<TiXmlEncoding>(m_encoding));
        if (document.Error() || !document.RootElement()) {
            if (reason)
                *reason = document.Error() && document.ErrorDesc() ? document.ErrorDesc() : "no root element";
            document.Clear();
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        document.Clear();
        if (reason)
            *reason = kNotEnoughMemory;
        return false;
    }
}

bool CXmlSplitText::ParseSection(std::size_t section, TiXmlDocument& document, std::string* reason) const
{
    const SSection& s = m_sections.at(section);
    // Text is given up from the front only, so a section that begins at or after the mark is still
    // complete.
    if (s.whole.begin < m_returned) {
        if (reason)
            *reason = "already read";
        return false;
    }
    std::string fragment;
    try {
        fragment.assign(m_text, s.whole.begin, s.whole.end - s.whole.begin);
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = kNotEnoughMemory;
        return false;
    }
    return ParseFragment(fragment, document, reason);
}

bool CXmlSplitText::ParseChildren(std::size_t section, std::size_t first, std::size_t last,
                                  TiXmlDocument& document, std::string* reason) const
{
    const SSection& s = m_sections.at(section);
    // An empty range is allowed and yields the section with its attributes and no children. It
    // needs only the kept start tag, so it works even after the text was given up.
    if (!s.noted || last > s.children.size() || first > last ||
        (first < last && s.children[first].begin < m_returned)) {
        if (reason)
            *reason = "no such children";
        return false;
    }
    std::string fragment;
    try {
        // An end tag after "/>" would have nothing to close. The size test keeps the subtraction
        // from wrapping around.
        if (s.startTag.size() >= 2 && s.startTag.compare(s.startTag.size() - 2, 2, "/>") == 0) {
            // An empty element has no children to give.
            fragment = s.startTag;
        } else {
            const std::size_t begin = first < last ? s.children[first].begin : 0;
            const std::size_t end = first < last ? s.children[last - 1].end : 0;
            // The 3 is for "</" and ">" around the name. For <list v="1"> and two children the
            // fragment is that tag, their bytes as they stood, and </list>.
            fragment.reserve(s.startTag.size() + (end - begin) + s.name.size() + 3);
            fragment = s.startTag;
            fragment.append(m_text, begin, end - begin);
            fragment += "</" + s.name + ">";
        }
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = kNotEnoughMemory;
        return false;
    }
    return ParseFragment(fragment, document, reason);
}

bool CXmlSplitText::ParsePiece(std::size_t section, std::size_t inside, std::size_t first, std::size_t last,
                               TiXmlDocument& document, std::string* reason) const
{
    const SSection& s = m_sections.at(section);
    // Unlike ParseChildren, an empty range is refused. The order matters: the item at `first` is
    // looked at only once the range is known to lie within the list.
    if (inside >= s.inside.size() || first >= last || last > s.inside[inside].items.size() ||
        s.inside[inside].items[first].span.begin < m_returned) {
        if (reason)
            *reason = "no such piece";
        return false;
    }
    const SInside& child = s.inside[inside];
    std::string fragment;
    try {
        // The 64 is slack for brackets and inner tags; the string grows if that is too little.
        fragment.reserve(s.startTag.size() + child.startTag.size() + GetItemsBytes(section, inside, first, last) +
                         s.name.size() + child.name.size() + 64);
        fragment = s.startTag;
        fragment += child.startTag;
        // The inner element the last item sat in, still open in the fragment.
        std::size_t open = SItem::kWhole;
        // Tags are written only where the inner element changes. Items marked 0, 0, kWhole, 1 give
        // the first inner element around two items, then a bare item, then the second inner
        // element around one. An inner element cut by a range opens again with the same attributes
        // in the next piece.
        for (std::size_t i = first; i < last; ++i) {
            const SItem& item = child.items[i];
            if (item.inner != open) {
                if (open != SItem::kWhole)
                    fragment += "</" + child.inners[open].name + ">";
                if (item.inner != SItem::kWhole)
                    fragment += child.inners.at(item.inner).startTag;
                open = item.inner;
            }
            fragment.append(m_text, item.span.begin, item.span.end - item.span.begin);
        }
        if (open != SItem::kWhole)
            fragment += "</" + child.inners[open].name + ">";
        fragment += "</" + child.name + "></" + s.name + ">";
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = kNotEnoughMemory;
        return false;
    }
    return ParseFragment(fragment, document, reason);
}

void CXmlSplitText::ReturnTextBefore(std::size_t offset)
{
    if (offset > m_text.size())
        offset = m_text.size();
    // The mark moves forward only, and each call hands over just the stretch since the last: from
    // 4096 to 10000 that is 5904 bytes. The string keeps its length, so later offsets stay right.
    if (offset <= m_returned)
        return;
    ReturnPagesWithin(m_text.data() + m_returned, offset - m_returned);
    m_returned = offset;
}

void CXmlSplitText::Clear()
{
    // Swapping with an empty string frees the memory, which clear() may keep. m_splitInside is
    // left alone, so requests made before a read are still there when it scans.
    std::string().swap(m_text);
    std::vector<SSection>().swap(m_sections);
    m_encoding = TIXML_ENCODING_UNKNOWN;
    m_returned = 0;
}
