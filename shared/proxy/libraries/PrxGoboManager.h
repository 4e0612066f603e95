#pragma once
#include "engine/libraries/BaseGoboManager.h"
#include "proxy/libraries/PrxGoboLibrary.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CProxy;

// The gobo libraries as the user interface reads them itself, from the same
// folders as the engine, while the hub is built. It shares nothing with the
// engine's libraries and takes no macros; keys name the same gobos on both
// sides. The library with key prefix "GB_" gives the built-in open, closed
// and unknown entries. User-interface thread only.
class CPrxGoboManager : public CBaseGoboManager
{
public:
    // Reads the gobo folder of the resources folder at once.
    CPrxGoboManager(CProxy* hub, const std::string& resourceFolder);
    ~CPrxGoboManager() override;

    size_t GetLibraryCount() const { return m_libraries.size(); }
    CPrxGoboLibrary* GetLibrary(size_t index) const
    {
        return index < m_libraries.size() ? m_libraries[index].get() : nullptr;
    }
    int GetLibraryIndex(const CPrxGoboLibrary* library) const;
    // The first library whose key prefix matches, ignoring letter case.
    CPrxGoboLibrary* FindLibrary(const std::string& prefix) const;
    // The first library whose folder name matches, ignoring letter case.
    CPrxGoboLibrary* FindLibraryByFolder(const std::string& name) const;
    // The entry a gobo key names, as the engine finds it.
    CPrxGobo* FindGobo(const std::string& key) const;
    // The key of an entry; empty for none.
    std::string GetGoboKey(const CPrxGobo* gobo) const;

    CPrxGobo* GetOpenGobo() const { return m_open; }
    CPrxGobo* GetClosedGobo() const { return m_closed; }
    CPrxGobo* GetUnknownGobo() const { return m_unknown; }
    CProxy* GetHub() const { return m_hub; }

private:
    void Load(const std::string& goboFolder);

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxGoboLibrary>> m_libraries;
    std::unordered_map<std::string, CPrxGoboLibrary*> m_byPrefix;
    CPrxGobo* m_open = nullptr;
    CPrxGobo* m_closed = nullptr;
    CPrxGobo* m_unknown = nullptr;
};
