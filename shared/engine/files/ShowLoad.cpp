#include "engine/files/ShowLoad.h"

#include "engine/files/ShowSections.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"
#include "utils/system/RunAside.h"
#include "utils/text/FileReading.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"
#include "utils/text/XmlSplitText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>
#include <tinyxml.h>

namespace {

std::atomic<std::size_t> g_splitFromBytes{CShowLoad::kSplitFromBytes};
std::atomic<std::size_t> g_runBytes{CShowLoad::kRunBytes};

// Runs of a section are read one after the other within a step for this
// long, so that the engine still ticks while the cues are made.
constexpr auto kRunsPerStep = std::chrono::milliseconds(20);

// Why a part of a split read did not parse.
std::string PartError(const std::string& section, const std::string& why)
{
    return why == kNotEnoughMemory ? why : "the section \"" + section + "\" did not read: " + why;
}

SXmlLimits ShowLimits()
{
    SXmlLimits limits;
    limits.maxBytes = kXmlShowMaxBytes;
    return limits;
}

} // namespace

// The read and scan of a split load, aside or in place.
struct CShowLoad::SSplitRead
{
    std::string path;
    // The sections read in runs: only their children are noted, and only
    // their children bigger than a run are noted a level deeper, where the
    // owner reads pieces.
    std::vector<std::string> inRuns;
    std::unique_ptr<CXmlSplitText> split = std::make_unique<CXmlSplitText>();
    bool read = false;
    std::atomic<bool> done{false};

    void Run()
    {
        try {
            read = split->ReadFile(path, ShowLimits(), "show", nullptr, &inRuns);
        } catch (const std::bad_alloc&) {
            read = false;
        }
        if (!read)
            split.reset();
        done.store(true, std::memory_order_release);
    }
};

void CShowLoad::SetSplitSizes(std::size_t fromBytes, std::size_t runBytes)
{
    g_splitFromBytes.store(fromBytes);
    g_runBytes.store(runBytes);
}

CShowLoad::CShowLoad(const CShowSections& sections) : m_sections(sections) {}

CShowLoad::~CShowLoad()
{
    // A load cut short still tells how many lines it only counted.
    m_itemLines.LogCounts();
}

bool CShowLoad::Start(const std::string& path, const std::string& letters)
{
    if (IsRunning())
        return false;
    m_path = path;
    m_letters = letters;
    m_error.clear();
    m_skipped = 0;
    m_unknownSections = 0;
    m_firstUnknown.clear();
    m_itemLines.Clear();
    m_finishing = false;
    m_step = 0;
    return true;
}

bool CShowLoad::LackedMemory() const
{
    return m_error == kNotEnoughMemory;
}

void CShowLoad::End()
{
    // Each kind of line about single items the readers wrote only for the
    // first few is told once more with the count of all of them.
    m_itemLines.LogCounts();
    m_parse.reset();
    // A scan still running aside ends by itself; what it made is dropped there.
    m_splitRead.reset();
    const bool hadText = m_document != nullptr || m_split != nullptr;
    m_document.reset();
    m_split.reset();
    if (hadText)
        ReturnFreedMemory();
    m_show = nullptr;
    m_cursor = nullptr;
    m_section = 0;
    m_child = 0;
    m_inside = 0;
    m_item = 0;
    m_inRuns = false;
    m_finishing = false;
    m_step = -1;
}

CShowLoad::EStep CShowLoad::StartWholeParse(bool aside, bool announce)
{
    if (aside) {
        // A big show is read and parsed aside: the engine keeps ticking meanwhile.
        if (announce)
            LogMessage("FileManager", "Reading the show aside: " + m_path, 1);
        m_parse = std::make_unique<CXmlParseJob>(m_path, ShowLimits());
        return EStep::Running;
    }
    auto document = std::make_unique<TiXmlDocument>();
    if (!LoadXmlFile(*document, m_path, ShowLimits(), std::string(), &m_error)) {
        End();
        return EStep::Failed;
    }
    return BeginWhole(std::move(document));
}

CShowLoad::EStep CShowLoad::BeginWhole(std::unique_ptr<TiXmlDocument> document)
{
    m_document = std::move(document);
    const TiXmlNode* show = m_document->FirstChildElement("show");
    if (!show || !show->ToElement()) {
        // Nothing is read; the file is not a show the desk could write back unseen.
        m_error = "no \"show\" element";
        m_finishing = true;
        m_step = kFinishStep;
        return EStep::Running;
    }
    m_sections.EmptyForLoad(m_letters);
    m_show = show;
    m_cursor = nullptr;
    m_step = 1;
    return EStep::Running;
}

CShowLoad::EStep CShowLoad::FirstStep()
{
    if (m_splitRead) {
        if (!m_splitRead->done.load(std::memory_order_acquire))
            return EStep::Running;
        const std::shared_ptr<SSplitRead> read = std::move(m_splitRead);
        if (!read->read) {
            // The whole parse decides: it reads what the split read took
            // for no show, and tells why a file does not read.
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(m_path, error);
            // The split read said it reads aside already.
            return StartWholeParse(!error && size > kXmlParseAsideBytes, false);
        }
        // All of the file parses: only now is the show in memory emptied.
        m_split = std::move(read->split);
        m_sections.EmptyForLoad(m_letters);
        m_section = 0;
        m_child = 0;
        m_inside = 0;
        m_item = 0;
        m_inRuns = false;
        m_step = 1;
        return EStep::Running;
    }
    if (m_parse) {
        if (!m_parse->IsDone())
            return EStep::Running;
        std::unique_ptr<TiXmlDocument> document = m_parse->Take(&m_error);
        m_parse.reset();
        if (!document) {
            End();
            return EStep::Failed;
        }
        return BeginWhole(std::move(document));
    }
    std::error_code error;
    // A show that does not exist yet is waited for: the first save makes it.
    if (!std::filesystem::exists(m_path, error))
        return EStep::Running;
    const std::uintmax_t size = std::filesystem::file_size(m_path, error);
    if (!error && size >= g_splitFromBytes.load()) {
        m_splitRead = std::make_shared<SSplitRead>();
        m_splitRead->path = m_path;
        for (const CShowSection& section : m_sections.GetAll()) {
            if (!section.HasOwner() || !section.ReadsInRuns() ||
                !CShowSections::HasLetter(m_letters, section.GetLetter()))
                continue;
            m_splitRead->inRuns.push_back(section.GetName());
            if (section.ReadsInPieces())
                m_splitRead->split->SplitInside(section.GetName(), section.splitAt, g_runBytes.load() + 1);
        }
        if (size > kXmlParseAsideBytes) {
            LogMessage("FileManager", "Reading the show aside: " + m_path, 1);
            RunAside(m_splitRead);
            return EStep::Running;
        }
        m_splitRead->Run();
        return FirstStep();
    }
    return StartWholeParse(!error && size > kXmlParseAsideBytes, true);
}

void CShowLoad::FinishSections()
{
    if (m_unknownSections == 1)
        LogMessage("FileManager", "A section the desk does not know was skipped: \"" + m_firstUnknown + "\"", 1);
    else if (m_unknownSections > 1)
        LogMessage("FileManager",
                   std::to_string(m_unknownSections) + " sections the desk does not know were skipped, the first: \"" +
                       m_firstUnknown + "\"",
                   1);
    m_finishing = true;
    m_step = std::max(m_step + 1, kFinishStep);
}

void CShowLoad::StepWhole()
{
    const TiXmlNode* next = m_cursor ? m_cursor->NextSibling() : m_show->FirstChild();
    if (m_cursor) {
        // The section read leaves the document (each one read went before
        // it, so it is the first): the parsed text and what the sections
        // made of it are not held whole at the same time.
        if (TiXmlElement* show = m_document->FirstChildElement("show"))
            show->RemoveChild(show->FirstChild());
        m_cursor = nullptr;
        ReturnFreedMemory();
    }
    if (!next) {
        FinishSections();
        return;
    }
    m_cursor = next;
    const TiXmlElement* element = next->ToElement();
    const CShowSection* section = element ? m_sections.Find(element->ValueStr()) : nullptr;
    if (element && !section) {
        // A section the desk does not know is held nowhere, so writing
        // the show now would drop it: it counts as an item left out.
        if (m_unknownSections++ == 0)
            m_firstUnknown = element->ValueStr();
        ++m_skipped;
    } else if (section && !section->HasOwner()) {
        SkipUnread(*element);
    } else {
        m_sections.Read(*next, m_letters, &m_skipped);
    }
}

void CShowLoad::SkipUnread(const TiXmlElement& section)
{
    // The show is written with the section empty: whatever it holds is
    // left out of what the desk keeps.
    std::size_t items = 0;
    for (const TiXmlNode* child = section.FirstChild(); child; child = child->NextSibling()) {
        const TiXmlText* text = child->ToText();
        if (child->ToElement() ||
            (text && text->ValueStr().find_first_not_of(" \t\r\n") != std::string::npos))
            ++items;
    }
    if (items == 0)
        return;
    m_skipped += items;
    LogMessage("FileManager",
               "The section \"" + section.ValueStr() + "\" is not read; its " + std::to_string(items) +
                   (items == 1 ? " item was" : " items were") + " skipped",
               1);
}

bool CShowLoad::ReadPiece(const CShowSection& owner, std::size_t runBytes)
{
    const CXmlSplitText::SSection& section = m_split->GetSections()[m_section];
    const std::vector<CXmlSplitText::SItem>& items = section.inside[m_inside].items;
    std::size_t last = m_item;
    while (last < items.size() &&
           (last == m_item || m_split->GetItemsBytes(m_section, m_inside, m_item, last + 1) <= runBytes))
        ++last;
    const auto inOneInner = [&items](std::size_t a, std::size_t b) {
        return items[a].inner != CXmlSplitText::SItem::kWhole && items[a].inner == items[b].inner;
    };
    SShowPiece piece;
    piece.first = m_item == 0;
    piece.last = last == items.size();
    piece.continued = m_item > 0 && inOneInner(m_item - 1, m_item);
    piece.goesOn = !piece.last && inOneInner(last - 1, last);
    std::string why;
    {
        TiXmlDocument run;
        if (!m_split->ParsePiece(m_section, m_inside, m_item, last, run, &why)) {
            m_error = PartError(section.name, why);
            return false;
        }
        owner.readPiece(*run.RootElement(), piece);
    }
    m_split->ReturnTextBefore(items[last - 1].span.end);
    m_item = last;
    if (piece.last) {
        m_item = 0;
        ++m_inside;
        ++m_child;
    }
    return true;
}

bool CShowLoad::StepSplit()
{
    const std::vector<CXmlSplitText::SSection>& sections = m_split->GetSections();
    if (m_section >= sections.size()) {
        FinishSections();
        return true;
    }
    const CXmlSplitText::SSection& section = sections[m_section];
    const CShowSection* owner = m_sections.Find(section.name);
    if (!owner) {
        // Counted as the whole read counts it.
        if (m_unknownSections++ == 0)
            m_firstUnknown = section.name;
        ++m_skipped;
        ++m_section;
        return true;
    }
    std::string why;
    const std::string& tag = section.startTag;
    const bool empty = tag.size() >= 2 && tag.compare(tag.size() - 2, 2, "/>") == 0;
    if (!owner->HasOwner() && !empty) {
        // Parsed only to count what it holds: read whole, it would be so too.
        TiXmlDocument document;
        if (!m_split->ParseSection(m_section, document, &why)) {
            m_error = PartError(section.name, why);
            return false;
        }
        SkipUnread(*document.RootElement());
    }
    if (!owner->HasOwner() || !CShowSections::HasLetter(m_letters, owner->GetLetter())) {
        ++m_section;
        return true;
    }
    const std::size_t runBytes = g_runBytes.load();
    if (owner->ReadsInRuns() && section.noted && section.whole.end - section.whole.begin > runBytes) {
        if (!m_inRuns) {
            owner->readBegin();
            m_inRuns = true;
            m_child = 0;
            m_inside = 0;
            m_item = 0;
        }
        const auto started = std::chrono::steady_clock::now();
        do {
            // A child bigger than a run, noted a level deeper, comes in pieces.
            while (m_inside < section.inside.size() && section.inside[m_inside].child < m_child)
                ++m_inside;
            if (owner->ReadsInPieces() && m_inside < section.inside.size() &&
                section.inside[m_inside].child == m_child) {
                if (!ReadPiece(*owner, runBytes))
                    return false;
                continue;
            }
            std::size_t last = m_child;
            while (last < section.children.size() &&
                   (last == m_child || m_split->GetChildrenBytes(m_section, m_child, last + 1) <= runBytes))
                ++last;
            // A section without children still comes as one run: its own attributes.
            if (last > m_child || section.children.empty()) {
                TiXmlDocument run;
                if (!m_split->ParseChildren(m_section, m_child, last, run, &why)) {
                    m_error = PartError(section.name, why);
                    return false;
                }
                owner->readRun(*run.RootElement());
                if (last > m_child)
                    m_split->ReturnTextBefore(section.children[last - 1].end);
            }
            m_child = last;
        } while (m_child < section.children.size() && std::chrono::steady_clock::now() - started < kRunsPerStep);
        if (m_child < section.children.size())
            return true;
        owner->readEnd();
        if (owner->skipped)
            m_skipped += owner->skipped();
        m_inRuns = false;
    } else {
        TiXmlDocument document;
        if (!m_split->ParseSection(m_section, document, &why)) {
            m_error = PartError(section.name, why);
            return false;
        }
        m_sections.Read(*document.RootElement(), m_letters, &m_skipped);
    }
    m_split->ReturnTextBefore(section.whole.end);
    ReturnFreedMemory();
    ++m_section;
    return true;
}

CShowLoad::EStep CShowLoad::Step()
{
    if (m_step < 0)
        return EStep::Idle;
    // What the sections' readers say of single items is counted by kind.
    CItemLogTally::CScope counting(m_itemLines);
    if (m_finishing) {
        End();
        return EStep::Finished;
    }
    if (m_step == 0)
        return FirstStep();
    if (m_step % 3 == 2) {
        if (m_split) {
            if (!StepSplit()) {
                End();
                return EStep::Failed;
            }
            // A section read in runs goes on in the next step.
            if (m_inRuns)
                return EStep::Running;
        } else {
            StepWhole();
        }
        if (m_finishing)
            return EStep::Running;
    }
    ++m_step;
    return EStep::Running;
}
