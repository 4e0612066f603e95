#include "engine/personality/ThreadManufacturer.h"

#include "engine/personality/PersModel.h"
#include "engine/personality/PersonalityXml.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

std::atomic<bool> TThreadManufacturer::s_failThreadStart{false};

namespace {

// A library file this big leaves megabytes of its parse behind.
constexpr std::uintmax_t kReturnMemoryFromBytes = std::uintmax_t{1} << 20;

} // namespace

TThreadManufacturer::TThreadManufacturer(CColourManager* colourManager, CGoboManager* goboManager,
                                         std::string path, std::string label, CPersModelOwner* manufacturer)
    : m_colourManager(colourManager), m_goboManager(goboManager), m_manufacturer(manufacturer),
      m_path(std::move(path)), m_label(std::move(label))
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

void TThreadManufacturer::ReadFile()
{
    if (m_path.empty())
        return;
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    std::string reason;
    // The wait for a big file's parse ends when the loader is asked to stop.
    const std::unique_ptr<TiXmlDocument> document = LoadXmlDocument(m_path, limits, std::string(), &reason, &m_stop);
    if (!document)
    {
        std::error_code ec;
        m_failed = std::filesystem::exists(m_path, ec);
        m_unreadable = true;
        m_error = reason;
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
    std::stable_sort(m_models.begin(), m_models.end(), CPersModel::LessByLabel);
}
