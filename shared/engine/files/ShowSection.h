#pragma once
#include <cstddef>
#include <functional>
#include <string>

class TiXmlElement;

// Where a piece of a child read in pieces stands (see CShowSection::readPiece).
struct SShowPiece
{
    // The piece begins the child: its first piece.
    bool first = false;
    // The child ends with the piece: its last piece.
    bool last = false;
    // The piece's first node is an inner element holding the children
    // that follow those of the inner element the previous piece ended with.
    bool continued = false;
    // The piece's last node is an inner element whose children go on in
    // the next piece.
    bool goesOn = false;
};

// One section of the show file and the calls into the part that owns it.
// A section whose owner does not exist has no calls: it is written as an
// empty element and skipped when read. The owner fills in its calls when it
// is built.
class CShowSection
{
public:
    CShowSection() = default;
    CShowSection(std::string name, char letter, bool emptiedAtLoadStart)
        : m_name(std::move(name)), m_letter(letter), m_emptiedAtLoadStart(emptiedAtLoadStart)
    {
    }

    const std::string& GetName() const { return m_name; }
    // The letter that chooses the section for a load; 0 for none.
    char GetLetter() const { return m_letter; }
    // Whether a load that includes the section empties it before reading;
    // otherwise the owner's reader does, and only when the file has the
    // section.
    bool IsEmptiedAtLoadStart() const { return m_emptiedAtLoadStart; }
    bool HasOwner() const { return static_cast<bool>(read) && static_cast<bool>(write); }

    // Removes everything the section holds, before a load.
    std::function<void()> empty;
    // Reads the section's element.
    std::function<void(const TiXmlElement& element)> read;
    // A big section may be read a run of its children at a time instead,
    // when its owner sets all three: readBegin, then readRun for each run
    // in file order (an element of the section's name and attributes holding
    // the run's children), then readEnd. Together they do what one read of
    // the whole element does.
    std::function<void()> readBegin;
    std::function<void(const TiXmlElement& run)> readRun;
    std::function<void()> readEnd;
    bool ReadsInRuns() const { return readBegin && readRun && readEnd; }
    // A child of a section read in runs that is bigger than a run may come
    // in pieces instead, when its owner names the inner elements it is
    // split at (`splitAt`) and sets readPiece: the child's nodes in file
    // order, the children of each inner element of that name a run at a
    // time. Each piece is an element of the section's name and attributes
    // holding one element of the child's name and attributes, which holds
    // the piece's nodes, an inner element's children in an element of its
    // name and attributes. The pieces of the child together do what a run
    // holding the whole child does.
    std::string splitAt;
    std::function<void(const TiXmlElement& run, const SShowPiece& piece)> readPiece;
    bool ReadsInPieces() const { return ReadsInRuns() && !splitAt.empty() && readPiece; }
    // Writes the section into its element and clears the owner's changed marks.
    std::function<void(TiXmlElement& element)> write;
    // True when the owner or any of its children changed since the last write.
    std::function<bool()> isChanged;
    // Marks the owner changed again, after a write that did not reach the disk.
    std::function<void()> markChanged;
    // Clears the owner's changed marks and those of its children, writing nothing.
    std::function<void()> clearChanged;
    // Brings the owner to the state of a new show.
    std::function<void()> reset;
    // How many items the section's last read left out (beyond a limit, or
    // naming what the desk does not know); unset or 0 when it kept all.
    std::function<std::size_t()> skipped;
    // A load has read its last section; first is true for the program's
    // first load, before show control hears of its start.
    std::function<void(bool first)> loaded;

private:
    std::string m_name;
    char m_letter = 0;
    bool m_emptiedAtLoadStart = false;
};
