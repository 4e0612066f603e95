/*
 * Describes one path for a file list: SetPath asks the file system about it and hands a regular
 * file to Classify, which checks the extension and, for XML, the show element inside. OnMacro
 * answers from the stored fields, so replies reflect the last examination and not the disk. An
 * entry with a browser takes its wanted extension, edition test and position from there.
 */
#include "engine/files/File.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/files/FileBrowser.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/text/XmlLoading.h"

#include <filesystem>
#include <limits>
#include <system_error>
#include <tinyxml.h>

namespace fs = std::filesystem;

CFile::CFile(CFileBrowser* browser, EditionNameTest isEditionName)
    : CEnginePart(browser, EObjectType::File), m_browser(browser), m_isEditionName(std::move(isEditionName))
{
}

// The position is looked up through the browser, which must therefore still be alive when one of
// its entries is deleted.
CFile::~CFile()
{
    CMacro macro(EObjectType::File, ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(ENotification::NOTIFY_RELEASE));
    Notify(macro);
}

int CFile::GetIndex() const
{
    return m_browser ? m_browser->IndexOf(this) : -1;
}

void CFile::OnMacro(const CMacro& macro)
{
    CArgument value;
    switch (macro.GetCommand())
    {
    case ECommand::GetLabel:
        value = CArgument::CArgumentOfString(m_path);
        break;
    case ECommand::ccGetDate:
        value = CArgument::CArgumentOfDate(m_date);
        break;
    case ECommand::ccGetSize:
        value = CArgument::CArgumentOfUnsigned(m_size);
        break;
    case ECommand::ccGetDirectory:
        value = CArgument::CArgumentOfBool(m_directory);
        break;
    case 265:
        value = CArgument::CArgumentOfBool(m_matchesFilter);
        break;
    case ECommand::ccGetTime:
        value = CArgument::CArgumentOfTime(m_time);
        break;
    case 625:
        value = CArgument::CArgumentOfBool(m_readOnly);
        break;
    // A command not listed above gets no reply at all, not an empty value.
    default:
        return;
    }
    Reply(macro, value);
}

void CFile::SetPath(const std::string& path)
{
    // Compares path elements without touching the disk: a path already held is not examined again,
    // even if the file has changed since.
    if (!m_path.empty() && fs::path(path) == fs::path(m_path))
        return;
    m_path = path;
    m_size = 0;
    m_readOnly = false;
    // The parent entry is a folder by its name alone; it counts as a match and gets no date or
    // time.
    if (fs::path(path).filename() == "..")
    {
        m_directory = true;
        m_matchesFilter = true;
        return;
    }
    m_directory = false;
    m_matchesFilter = false;

    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return;
    if (fs::is_directory(status))
    {
        m_directory = true;
        m_date.SetFromFileTime(path);
        m_time.SetFromFileTime(path);
        return;
    }
    if (!fs::is_regular_file(status))
        return;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return;
    // Sizes stop at the 32-bit maximum: 5368709120 bytes become 4294967295 instead of wrapping
    // round to 1073741824.
    m_size = size > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                              : static_cast<std::uint32_t>(size);
    Classify();
    m_date.SetFromFileTime(path);
    m_time.SetFromFileTime(path);
}

void CFile::Classify()
{
    const std::string extension = GetFileExtension(m_path);
    // Without a browser there is no wanted extension, so any file passes on to the next test.
    if (m_browser && CompareNoCase(extension, m_browser->GetExtension()) != 0)
        return;
    if (CompareNoCase(extension, "xml") != 0)
    {
        m_matchesFilter = true;
        return;
    }
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlShowMaxBytes;
    if (!LoadXmlFile(document, m_path, limits, ""))
        return;
    const TiXmlNode* node = document.FirstChildElement("show");
    const TiXmlElement* show = node ? node->ToElement() : nullptr;
    if (!show)
        return;
    // Read ahead of the application test, so a show with a missing or unknown application can be
    // read-only and still not match.
    const char* readOnly = show->Attribute("readonly");
    if (readOnly && CompareNoCase(readOnly, "true") == 0)
        m_readOnly = true;
    const char* application = show->Attribute("application");
    if (!application)
        return;
    if (m_browser ? m_browser->IsEditionName(application) : (m_isEditionName && m_isEditionName(application)))
        m_matchesFilter = true;
}
