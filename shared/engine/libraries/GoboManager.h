#pragma once
#include "engine/libraries/BaseGoboManager.h"
#include "engine/libraries/GoboLibrary.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The engine's gobo libraries: read once from "glyphs/gobo" of the resources
// folder when the engine thread starts, then only read (by the engine thread
// and by the personality loader thread, without a lock). Gobos are found by
// key: the key prefix of their library followed by their name. The library
// named "Standard" supplies the built-in open and closed gobos.
class CGoboManager : public CBaseGoboManager
{
public:
    explicit CGoboManager(std::string resourceFolder);
    ~CGoboManager() override;

    // Reads every library of the gobo folder, at most 64.
    void Load();

    // The gobo a key names, or null: the key is split after its first "_",
    // the front selects the library by prefix, the rest the gobo by name.
    CGobo* FindGobo(const std::string& key) const;
    // The first library whose key prefix matches, ignoring letter case.
    CGoboLibrary* FindLibrary(const std::string& prefix) const;
    CGobo* GetOpenGobo() const { return m_open; }
    CGobo* GetClosedGobo() const { return m_closed; }
    // The gobo "OPEN" of the first library named "Standard", looked up afresh.
    CGobo* FindStandardOpenGobo() const;
    size_t GetCountGobo() const;

    size_t GetLibraryCount() const { return m_libraries.size(); }
    CGoboLibrary* GetLibrary(size_t index) const
    {
        return index < m_libraries.size() ? m_libraries[index].get() : nullptr;
    }
    const std::string& GetGoboFolder() const { return m_goboFolder; }

private:
    void DeleteLibraries();

    std::string m_goboFolder;
    std::vector<std::unique_ptr<CGoboLibrary>> m_libraries;
    // Upper-cased key prefix to the first library with that prefix.
    std::unordered_map<std::string, CGoboLibrary*> m_byPrefix;
    CGobo* m_open = nullptr;
    CGobo* m_closed = nullptr;
};
