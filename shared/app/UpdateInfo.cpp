/*
 * Keeps only the key; ParseVersionList searches for it and fills the rest.
 */
#include "app/UpdateInfo.h"

CUpdateInfo::CUpdateInfo(const std::string& key)
    : m_key(key)
{
}
