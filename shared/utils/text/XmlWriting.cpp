/*
 * Prints a TinyXML document to a string, then rewrites whatever in it an XML reader would refuse.
 * MakeXmlTextWritable walks the text a piece at a time: PieceAt measures the piece at a position
 * and settles whether it stays, asking ReferenceAt about an "&" and Utf8SequenceLength about a
 * byte from 0x80 up. A piece is at least one byte long, which is what makes both loops end.
 */
#include "utils/text/XmlWriting.h"

#include "utils/text/Utf8Text.h"

#include <cstdint>
#include <cstring>
#include <tinyxml.h>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
// Past the last character: what a reference too big to be one reads as.
constexpr std::uint32_t kBeyondUnicode = 0x110000;

bool IsXmlCharacter(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c < kBeyondUnicode);
}

// The length of the entity XML knows of itself ("&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;") or of the character reference ("&#x41;", "&#65;") at the
// position of an "&", 0 when none begins there; the character a character
// reference stands for goes to `character`.
std::size_t ReferenceAt(const std::string& text, std::size_t pos, std::uint32_t& character)
{
    // Stays 0 for a named entity and when nothing is found. As 0 is no XML character, the caller
    // has to see the "#" before it judges this value.
    character = 0;
    std::size_t at = pos + 1;
    if (at < text.size() && text[at] == '#') {
        ++at;
        const bool hex = at < text.size() && text[at] == 'x';
        if (hex)
            ++at;
        const std::size_t digits = at;
        std::uint32_t value = 0;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                break;
            value = value * (hex ? 16u : 10u) + digit;
            // Capping at each digit keeps a long number from wrapping round to an allowed
            // character: the largest step is 0x110000 * 16 + 15, well inside 32 bits.
            if (value >= kBeyondUnicode)
                value = kBeyondUnicode;
        }
        if (at == digits || at >= text.size() || text[at] != ';')
            return 0;
        character = value;
        return at + 1 - pos;
    }
    // Near the end of the text compare sees fewer bytes than the entity has and finds them
    // unequal; a start equal to the size, after a final "&", is allowed.
    for (const char* entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (text.compare(at, std::strlen(entity), entity) == 0)
            return 1 + std::strlen(entity);
    return 0;
}

// One piece of the text: how many bytes it takes, and what is written in
// its place when it cannot stay as it is.
struct SPiece
{
    std::size_t length = 1;
    bool keep = true;
    // Holds no terminating zero, so insteadLength must go with it; the longest replacement is the
    // five bytes of "&amp;".
    char instead[6] = {};
    std::size_t insteadLength = 0;

    void Replace(const char* bytes, std::size_t count)
    {
        keep = false;
        for (std::size_t i = 0; i < count; ++i)
            instead[i] = bytes[i];
        insteadLength = count;
    }
};

SPiece PieceAt(const std::string& text, std::size_t pos)
{
    SPiece piece;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == '&') {
        std::uint32_t character = 0;
        piece.length = ReferenceAt(text, pos, character);
        if (piece.length == 0) {
            piece.length = 1;
            piece.Replace("&amp;", 5);
        } else if (text[pos + 1] == '#' && !IsXmlCharacter(character)) {
            piece.Replace(kReplacement, 3);
        }
        return piece;
    }
    if (byte < 0x80) {
        if (!IsXmlCharacter(byte))
            piece.Replace(kReplacement, 3);
        return piece;
    }
    piece.length = Utf8SequenceLength(text, pos);
    if (piece.length == 0) {
        piece.length = 1;
        // The two-byte form of the byte's number: 0xE9 gives 0xC3 0xA9. Only this one byte is used
        // up, so the bytes after it are judged afresh.
        const char latin1[2] = {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
        piece.Replace(latin1, 2);
    } else if (piece.length == 3 && byte == 0xEF && static_cast<unsigned char>(text[pos + 1]) == 0xBF &&
               static_cast<unsigned char>(text[pos + 2]) >= 0xBE) {
        piece.Replace(kReplacement, 3);  // U+FFFE and U+FFFF
    }
    return piece;
}

} // namespace

std::size_t MakeXmlTextWritable(std::string& text)
{
    std::size_t pos = 0;
    SPiece piece;
    // Looks for the first piece to change without copying, so text that needs nothing costs no
    // second string.
    while (pos < text.size()) {
        piece = PieceAt(text, pos);
        if (!piece.keep)
            break;
        pos += piece.length;
    }
    if (pos == text.size())
        return 0;
    // The part before pos needs no change and is copied in one go; the loop below starts again at
    // the piece that stopped the first one.
    std::string result(text, 0, pos);
    result.reserve(text.size() + 16);
    std::size_t changed = 0;
    while (pos < text.size()) {
        piece = PieceAt(text, pos);
        if (piece.keep) {
            result.append(text, pos, piece.length);
        } else {
            result.append(piece.instead, piece.insteadLength);
            ++changed;
        }
        pos += piece.length;
    }
    text.swap(result);
    return changed;
}

std::string PrintXmlDocument(const TiXmlDocument& document, const char* indent)
{
    TiXmlPrinter printer;
    if (indent)
        printer.SetIndent(indent);
    document.Accept(&printer);
    std::string text = printer.Str();
    MakeXmlTextWritable(text);
    return text;
}
