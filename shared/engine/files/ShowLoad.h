#pragma once
#include "utils/log/ItemLogTally.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CShowSection;
class CShowSections;
class CXmlParseJob;
class CXmlSplitText;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// One load of a show file, a little work per engine tick so that a big show
// never holds the engine up: the parse on the first step (a big show is
// parsed on a thread of its own, the first step lasting until it is done),
// then one child of "show" every third step, until the children run out.
//
// A show from a size on is never parsed whole: the first step reads the file
// and makes sure all of it parses, each part dropped once parsed; only then
// is anything of the show in memory emptied. Each child of "show" is then
// parsed when its turn comes, and a big section whose owner reads it in runs
// (CShowSection::readRun) is parsed and read a run of its children at a time,
// a child bigger than a run a piece at a time where its owner reads pieces
// (CShowSection::readPiece), the file's text given back as it is read. A file the split read does not
// take is left to the whole parse, which then says why it does not read.
//
// The lines the readers write about single items (an address ignored, a
// value refused) are counted by kind over the whole load: each kind writes
// its first few, and one line with the count of all of them as the load ends.
class CShowLoad
{
public:
    enum class EStep
    {
        Idle,      // no load
        Running,   // more steps to come
        Finished,  // this step ended the load
        Failed,    // the file exists but does not read as a show file; the load ended
    };

    explicit CShowLoad(const CShowSections& sections);
    ~CShowLoad();
    CShowLoad(const CShowLoad&) = delete;
    CShowLoad& operator=(const CShowLoad&) = delete;

    // Starts a load of the sections the letters name; false while one runs.
    bool Start(const std::string& path, const std::string& letters);
    // One step; the step number afterwards is GetStep.
    EStep Step();

    // Shows of `fromBytes` and more are read a part at a time, big sections
    // in runs of about `runBytes` of children. For every load from now on.
    static void SetSplitSizes(std::size_t fromBytes, std::size_t runBytes);
    static constexpr std::size_t kSplitFromBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t kRunBytes = 1024u * 1024u;

    bool IsRunning() const { return m_step >= 0; }
    // -1 when idle.
    int32_t GetStep() const { return m_step; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetLetters() const { return m_letters; }
    // Why the last load failed, or why a load that finished read nothing
    // (a file without "show"); empty when the file was read.
    const std::string& GetError() const { return m_error; }
    // The last load failed because the memory ran out: the file may well be
    // sound and must not be taken for damaged.
    bool LackedMemory() const;
    // How many items the owners left out of the sections the load read, the
    // sections the desk does not know among them.
    std::size_t GetSkipped() const { return m_skipped; }

private:
    static constexpr int32_t kFinishStep = 40;
    struct SSplitRead;

    void End();
    EStep FirstStep();
    // The whole parse of the file, in place or aside (said in the log when `announce`).
    EStep StartWholeParse(bool aside, bool announce);
    // The whole document is read: its "show" starts the reading of sections.
    EStep BeginWhole(std::unique_ptr<TiXmlDocument> document);
    void StepWhole();
    // One section, or runs of a section, of a split read; false when a part
    // did not parse after all (the memory ran out).
    bool StepSplit();
    // The next piece of the section's child that is read in pieces; false
    // when it did not parse.
    bool ReadPiece(const CShowSection& owner, std::size_t runBytes);
    // A section the desk reads nowhere: what it holds is counted as left
    // out, with a log line naming it.
    void SkipUnread(const TiXmlElement& section);
    // The unknown sections are told and the load finishes.
    void FinishSections();

    const CShowSections& m_sections;
    int32_t m_step = -1;
    bool m_finishing = false;
    std::string m_path;
    std::string m_letters;
    std::string m_error;
    std::size_t m_skipped = 0;
    // The lines about single items, counted over every step of the load.
    CItemLogTally m_itemLines;
    // Children of "show" that name no section: kept in the file, never read.
    std::size_t m_unknownSections = 0;
    std::string m_firstUnknown;
    // The parse of a big show, running aside while the step stays 0.
    std::unique_ptr<CXmlParseJob> m_parse;
    std::unique_ptr<TiXmlDocument> m_document;
    // A split read: the scan running aside, then the text and its parts.
    std::shared_ptr<SSplitRead> m_splitRead;
    std::unique_ptr<CXmlSplitText> m_split;
    std::size_t m_section = 0;
    std::size_t m_child = 0;
    // Of a section read in runs: the next of its children that can be read
    // in pieces, and the next item of the one being read so.
    std::size_t m_inside = 0;
    std::size_t m_item = 0;
    bool m_inRuns = false;
    const TiXmlNode* m_show = nullptr;
    const TiXmlNode* m_cursor = nullptr;
};
