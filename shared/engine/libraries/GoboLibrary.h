#pragma once
#include "engine/libraries/BaseGoboLibrary.h"
#include "engine/libraries/Gobo.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CGoboManager;

// One engine gobo library: the images of one folder, at most 2048, in the
// order bmp, gif, jpg, each group by name. Read once on the engine thread;
// afterwards only read, from any thread.
class CGoboLibrary : public CBaseGoboLibrary
{
public:
    explicit CGoboLibrary(CGoboManager* manager, const std::string& folder = std::string());
    ~CGoboLibrary() override;

    // Reads "library.txt" and lists the images (no image is read yet).
    void Load();

    // The first gobo whose name equals the text after upper-casing both.
    CGobo* FindGobo(const std::string& name) const;
    size_t GetCountGobo() const { return m_gobos.size(); }
    CGobo* GetGobo(size_t index) const { return index < m_gobos.size() ? m_gobos[index].get() : nullptr; }
    CGoboManager* GetManager() const { return m_manager; }

private:
    CGoboManager* m_manager;
    std::vector<std::unique_ptr<CGobo>> m_gobos;
    // Upper-cased name to the first gobo of that name.
    std::unordered_map<std::string, CGobo*> m_byName;
};
