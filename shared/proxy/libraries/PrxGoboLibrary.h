#pragma once
#include "engine/libraries/BaseGoboLibrary.h"
#include "proxy/libraries/PrxGobo.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CPrxGoboManager;

// The user interface's copy of one gobo library: the images of its folder in
// one list by name (the engine keeps them grouped by extension), at most
// 2048. Read at construction, silently.
class CPrxGoboLibrary : public CBaseGoboLibrary
{
public:
    CPrxGoboLibrary(CPrxGoboManager* manager, const std::string& folder);
    ~CPrxGoboLibrary() override;

    size_t GetGoboCount() const { return m_gobos.size(); }
    CPrxGobo* GetGobo(size_t index) const { return index < m_gobos.size() ? m_gobos[index].get() : nullptr; }
    int GetGoboIndex(const CPrxGobo* gobo) const;
    // The position in the manager, -1 without one.
    int GetIndex() const;
    // The first entry whose name equals the text after upper-casing both.
    CPrxGobo* FindGobo(const std::string& name) const;
    CPrxGoboManager* GetManager() const { return m_manager; }

private:
    void Load();

    CPrxGoboManager* m_manager;
    std::vector<std::unique_ptr<CPrxGobo>> m_gobos;
    std::unordered_map<std::string, CPrxGobo*> m_byName;
};
