#include "engine/files/FileClassifier.h"

#include "utils/text/CompareNoCase.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

SFileClass ClassifyShowFile(const std::string& path, const EditionNameTest& isEditionName,
                            const std::string& source)
{
    SFileClass result;
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlShowMaxBytes;
    if (!LoadXmlFile(document, path, limits, source))
        return result;
    const TiXmlNode* node = document.FirstChildElement("show");
    const TiXmlElement* show = node ? node->ToElement() : nullptr;
    if (!show)
        return result;
    const char* readOnly = show->Attribute("readonly");
    if (readOnly && CompareNoCase(readOnly, "true") == 0)
        result.readOnly = true;
    const char* application = show->Attribute("application");
    if (application && isEditionName && isEditionName(application))
        result.matches = true;
    return result;
}

CFileClassifier::~CFileClassifier()
{
    Stop();
}

void CFileClassifier::Stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_stop.store(false);
    m_running.store(false);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.clear();
}

void CFileClassifier::Start(std::vector<SJob> jobs, EditionNameTest isEditionName)
{
    Stop();
    if (jobs.empty())
        return;
    m_running.store(true);
    m_thread = std::thread(&CFileClassifier::Run, this, std::move(jobs), std::move(isEditionName));
}

void CFileClassifier::Run(std::vector<SJob> jobs, EditionNameTest isEditionName)
{
    for (SJob& job : jobs)
    {
        if (m_stop.load())
            break;
        SResult result;
        result.index = job.index;
        result.fileClass = ClassifyShowFile(job.path, isEditionName, "FileBrowser");
        result.path = std::move(job.path);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(result));
    }
    m_running.store(false);
}

std::vector<CFileClassifier::SResult> CFileClassifier::TakeResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SResult> taken;
    taken.swap(m_results);
    return taken;
}

bool CFileClassifier::IsBusy() const
{
    if (m_running.load())
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_results.empty();
}

void CFileClassifier::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
