#include "engine/files/ShowLoad.h"

#include "engine/files/ShowSections.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"
#include "utils/text/FileReading.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <tinyxml.h>

CShowLoad::CShowLoad(const CShowSections& sections) : m_sections(sections) {}

CShowLoad::~CShowLoad() = default;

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
    m_parse.reset();
    const bool hadDocument = m_document != nullptr;
    m_document.reset();
    if (hadDocument)
        ReturnFreedMemory();
    m_show = nullptr;
    m_cursor = nullptr;
    m_finishing = false;
    m_step = -1;
}

CShowLoad::EStep CShowLoad::Step()
{
    if (m_step < 0)
        return EStep::Idle;
    if (m_finishing)
    {
        End();
        return EStep::Finished;
    }
    if (m_step == 0)
    {
        std::unique_ptr<TiXmlDocument> document;
        if (!m_parse)
        {
            std::error_code error;
            // A show that does not exist yet is waited for: the first save makes it.
            if (!std::filesystem::exists(m_path, error))
                return EStep::Running;
            SXmlLimits limits;
            limits.maxBytes = kXmlShowMaxBytes;
            const std::uintmax_t size = std::filesystem::file_size(m_path, error);
            if (!error && size > kXmlParseAsideBytes)
            {
                // A big show is read and parsed aside: the engine keeps ticking meanwhile.
                LogMessage("FileManager", "Reading the show aside: " + m_path, 1);
                m_parse = std::make_unique<CXmlParseJob>(m_path, limits);
                return EStep::Running;
            }
            document = std::make_unique<TiXmlDocument>();
            if (!LoadXmlFile(*document, m_path, limits, std::string(), &m_error))
            {
                End();
                return EStep::Failed;
            }
        }
        else
        {
            if (!m_parse->IsDone())
                return EStep::Running;
            document = m_parse->Take(&m_error);
            m_parse.reset();
            if (!document)
            {
                End();
                return EStep::Failed;
            }
        }
        m_document = std::move(document);
        const TiXmlNode* show = m_document->FirstChildElement("show");
        if (!show || !show->ToElement())
        {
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
    if (m_step % 3 == 2)
    {
        const TiXmlNode* next = m_cursor ? m_cursor->NextSibling() : m_show->FirstChild();
        if (m_cursor)
        {
            // The section read leaves the document (each one read went before
            // it, so it is the first): the parsed text and what the sections
            // made of it are not held whole at the same time.
            if (TiXmlElement* show = m_document->FirstChildElement("show"))
                show->RemoveChild(show->FirstChild());
            m_cursor = nullptr;
            ReturnFreedMemory();
        }
        if (!next)
        {
            if (m_unknownSections == 1)
                LogMessage("FileManager", "A section the desk does not know was skipped: \"" + m_firstUnknown + "\"",
                           1);
            else if (m_unknownSections > 1)
                LogMessage("FileManager",
                           std::to_string(m_unknownSections) +
                               " sections the desk does not know were skipped, the first: \"" + m_firstUnknown + "\"",
                           1);
            m_finishing = true;
            m_step = std::max(m_step + 1, kFinishStep);
            return EStep::Running;
        }
        m_cursor = next;
        const TiXmlElement* element = next->ToElement();
        if (element && !m_sections.Find(element->ValueStr()))
        {
            // A section the desk does not know is held nowhere, so writing
            // the show now would drop it: it counts as an item left out.
            if (m_unknownSections++ == 0)
                m_firstUnknown = element->ValueStr();
            ++m_skipped;
        }
        else
        {
            m_sections.Read(*next, m_letters, &m_skipped);
        }
    }
    ++m_step;
    return EStep::Running;
}
