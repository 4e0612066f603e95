/*
 * Turns the stored path and byte count into display texts, worked out anew on each call.
 */
#include "utils/log/BaseFile.h"

std::string CBaseFile::GetFileName() const
{
    const std::size_t slash = m_path.rfind('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::string CBaseFile::GetSizeText() const
{
    if (m_size < 1024u)
        return std::to_string(m_size);
    // Division truncates: 2047 bytes give "1kB".
    if (m_size < 1048576u)
        return std::to_string(m_size / 1024u) + "kB";
    return std::to_string(m_size / 1048576u) + "MB";
}
