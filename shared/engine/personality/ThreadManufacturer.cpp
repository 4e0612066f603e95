#include "engine/personality/ThreadManufacturer.h"

#include "engine/personality/PersModel.h"
#include "engine/personality/PersonalityXml.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"
#include "utils/text/XmlSplitText.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

std::atomic<bool> TThreadManufacturer::s_failThreadStart{false};
std::atomic<std::size_t> TThreadManufacturer::s_batchBytes{TThreadManufacturer::kBatchBytes};
std::atomic<std::size_t> TThreadManufacturer::s_stopAfterBatches{0};
std::atomic<bool> TThreadManufacturer::s_readWhole{false};

namespace {

// A library file this big leaves megabytes of its parse behind.
constexpr std::uintmax_t kReturnMemoryFromBytes = std::uintmax_t{1} << 20;

} // namespace

TThreadManufacturer::TThreadManufacturer(CColourManager* colourManager, CGoboManager* goboManager,
                                         std::string path, std::string label, CPersModelOwner* manufacturer)
    : m_colourManager(colourManager), m_goboManager(goboManager), m_manufacturer(manufacturer),
      m_path(std::move(path)), m_label(std::move(label)), m_batchBytes(s_batchBytes.load()),
      m_stopAfterBatches(s_stopAfterBatches.load()), m_readWhole(s_readWhole.load())
{
    if (!s_failThreadStart.load())
        m_thread = SDL_CreateThread(&TThreadManufacturer::RunThread, "TThreadManufacturer", this);
    if (!m_thread)
    {
        LogMessage("PersonalityManufacturer", "Failed to start loader thread, reading \"" + m_path + "\" now", 1);
        RunThread(this);
    }
}

TThreadManufacturer::~TThreadManufacturer()
{
    m_stop.store(true);
    Join();
    for (auto it = m_models.rbegin(); it != m_models.rend(); ++it)
        delete *it;
    for (auto it = m_dropped.rbegin(); it != m_dropped.rend(); ++it)
        delete *it;
}

void TThreadManufacturer::Join()
{
    if (m_thread)
    {
        SDL_WaitThread(m_thread, nullptr);
        m_thread = nullptr;
    }
}

std::vector<CPersModel*> TThreadManufacturer::TakeModels()
{
    std::vector<CPersModel*> models;
    models.swap(m_models);
    return models;
}

int TThreadManufacturer::RunThread(void* data)
{
    auto* loader = static_cast<TThreadManufacturer*>(data);
    loader->ReadFile();
    // The parsed document of a big library is gone by now: its pages go
    // back to the system, here, rather than staying resident beside the
    // models read from it.
    std::error_code ec;
    const std::uintmax_t bytes = loader->m_path.empty() ? 0 : std::filesystem::file_size(loader->m_path, ec);
    if (!ec && bytes >= kReturnMemoryFromBytes)
        ReturnFreedMemory();
    loader->m_done.store(true, std::memory_order_release);
    return 0;
}

void TThreadManufacturer::Fail(const std::string& reason)
{
    std::error_code ec;
    m_failed = std::filesystem::exists(m_path, ec);
    m_unreadable = true;
    m_error = reason;
}

void TThreadManufacturer::ReadModel(const TiXmlElement* element, uint32_t& read, uint32_t total)
{
    const char* label = element->Attribute(PersXml::kLabel);
    if (!label)
    {
        LogMessage(kPersModelLogSource, "A model without label in \"" + m_path + "\" is skipped", 1);
    }
    else
    {
        auto* model = new CPersModel(m_colourManager, m_goboManager, m_manufacturer);
        model->SetLabel(label, true);
        model->ReadXml(element);
        if (model->GetCountSub() <= kMaxSubs)
            m_models.push_back(model);
        else
            m_dropped.push_back(model);
    }
    ++read;
    m_progress.store(std::min(1.0f, static_cast<float>(read) / static_cast<float>(total)),
                     std::memory_order_release);
}

void TThreadManufacturer::ReadFile()
{
    if (m_path.empty())
        return;
    if (m_readWhole)
    {
        ReadWholeFile();
        return;
    }
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    // The scan of a big file ends when the loader is asked to stop or the
    // desk closes, as the wait for its whole parse did; a small one is
    // scanned to its end.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m_path, ec);
    CXmlSplitText::Stop stop;
    if (!ec && size > kXmlParseAsideBytes)
        stop = [this] { return m_stop.load(std::memory_order_relaxed) || AreXmlLoadsStopped(); };
    CXmlSplitText split;
    std::string reason;
    if (!split.ReadFile(m_path, limits, PersXml::kPersonalities, &reason, nullptr, stop))
    {
        if (reason == kXmlLoadStopped)
        {
            Fail(reason);
            return;
        }
        // The whole parse tells why the file does not read, or reads a file
        // that parses without a personalities element: nothing.
        split.Clear();
        ReadWholeFile();
        return;
    }

    const std::vector<CXmlSplitText::SSection>& sections = split.GetSections();
    std::size_t found = sections.size();
    for (std::size_t i = 0; i < sections.size() && found == sections.size(); ++i)
    {
        // The manufacturer's own attributes, without its models.
        TiXmlDocument head;
        if (!split.ParseChildren(i, 0, 0, head, &reason))
        {
            Fail(reason);
            return;
        }
        const char* label = head.RootElement()->Attribute(PersXml::kLabel);
        if (label && m_label == label)
            found = i;
    }
    if (found == sections.size())
        return;
    const CXmlSplitText::SSection& manufacturer = sections[found];
    const uint32_t total = static_cast<uint32_t>(manufacturer.elements);
    const std::size_t children = manufacturer.children.size();
    uint32_t read = 0;
    std::size_t batches = 0;
    for (std::size_t first = 0; first < children;)
    {
        // The desk is closing or the manufacturer went: the rest is not wanted.
        if (m_stop.load(std::memory_order_relaxed) || (m_stopAfterBatches != 0 && batches == m_stopAfterBatches))
            break;
        std::size_t last = first + 1;
        while (last < children && last - first < kBatchModels &&
               split.GetChildrenBytes(found, first, last + 1) <= m_batchBytes)
            ++last;
        {
            TiXmlDocument batch;
            if (!split.ParseChildren(found, first, last, batch, &reason))
            {
                // The scan parsed this text: only memory can be lacking. The
                // file is not written over by a library read in part.
                Fail(reason);
                break;
            }
            for (const TiXmlElement* element = batch.RootElement()->FirstChildElement(); element;
                 element = element->NextSiblingElement())
            {
                if (m_stop.load(std::memory_order_relaxed))
                    break;
                ReadModel(element, read, total);
            }
        }
        split.ReturnTextBefore(manufacturer.children[last - 1].end);
        first = last;
        ++batches;
    }
    std::stable_sort(m_models.begin(), m_models.end(), CPersModel::LessByLabel);
}

void TThreadManufacturer::ReadWholeFile()
{
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    std::string reason;
    // The wait for a big file's parse ends when the loader is asked to stop.
    const std::unique_ptr<TiXmlDocument> document = LoadXmlDocument(m_path, limits, std::string(), &reason, &m_stop);
    if (!document)
    {
        Fail(reason);
        return;
    }
    const TiXmlElement* root = document->FirstChildElement(PersXml::kPersonalities);
    if (!root)
        return;
    const TiXmlElement* manufacturer = nullptr;
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        const char* label = element->Attribute(PersXml::kLabel);
        if (label && m_label == label)
        {
            manufacturer = element;
            break;
        }
    }
    if (!manufacturer)
        return;

    uint32_t total = 0;
    for (const TiXmlElement* element = manufacturer->FirstChildElement(); element;
         element = element->NextSiblingElement())
        ++total;
    uint32_t read = 0;
    for (const TiXmlElement* element = manufacturer->FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        // The desk is closing or the manufacturer went: the rest is not wanted.
        if (m_stop.load(std::memory_order_relaxed))
            break;
        ReadModel(element, read, total);
    }
    std::stable_sort(m_models.begin(), m_models.end(), CPersModel::LessByLabel);
}
