#include "engine/files/FileClassifier.h"

#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileReading.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

namespace
{
// How much of a show file is read to find its root element: the declaration,
// a comment or two and the "show" element's start tag fit many times over.
constexpr std::size_t kShowHeadBytes = 256u * 1024u;

// The end of the markup that starts at `at` and ends with the first `close`
// outside quotes (a start tag's attribute may hold '>'); npos when the text
// ends first.
std::size_t EndOfTag(const std::string& text, std::size_t at)
{
    char quote = 0;
    for (std::size_t i = at; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i;
    }
    return std::string::npos;
}

// The root element's start tag in the head of an XML file, made an empty
// element so that it parses on its own; empty when the head holds none.
std::string RootStartTag(const std::string& head)
{
    std::size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (true)
    {
        at = head.find('<', at);
        if (at == std::string::npos)
            return std::string();
        std::size_t end = std::string::npos;
        if (head.compare(at, 4, "<!--") == 0)
        {
            end = head.find("-->", at + 4);
            if (end == std::string::npos)
                return std::string();
            at = end + 3;
            continue;
        }
        if (head.compare(at, 2, "<?") == 0)
        {
            end = head.find("?>", at + 2);
            if (end == std::string::npos)
                return std::string();
            at = end + 2;
            continue;
        }
        if (head.compare(at, 2, "<!") == 0)
        {
            // A document type, perhaps with declarations in brackets.
            const std::size_t bracket = head.find('[', at);
            const std::size_t close = EndOfTag(head, at);
            if (bracket != std::string::npos && close != std::string::npos && bracket < close)
                end = head.find("]>", bracket);
            else
                end = close;
            if (end == std::string::npos)
                return std::string();
            at = end + 1;
            continue;
        }
        end = EndOfTag(head, at);
        if (end == std::string::npos)
            return std::string();
        std::string tag = head.substr(at, end - at);
        if (tag.empty() || tag.back() != '/')
            tag += '/';
        return tag + '>';
    }
}
} // namespace

SFileClass ClassifyShowFile(const std::string& path, const EditionNameTest& isEditionName,
                            const std::string& source)
{
    // Only the root element's start tag is read: a show of any size is
    // classified from its head, never parsed whole beside the loader.
    SFileClass result;
    std::string head;
    std::string why;
    if (!ReadFileHeadSafely(path, kShowHeadBytes, head, &why))
    {
        if (!source.empty())
            LogMessage(source, "Could not read " + path + ": " + why, 1);
        return result;
    }
    const std::string tag = RootStartTag(head);
    if (tag.empty())
    {
        if (!source.empty())
            LogMessage(source, "Could not read " + path + ": no root element", 1);
        return result;
    }
    TiXmlDocument document;
    if (!ParseXmlText(document, tag, SXmlLimits(), path, source))
        return result;
    const TiXmlElement* show = document.RootElement();
    if (!show || show->ValueStr() != "show")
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
