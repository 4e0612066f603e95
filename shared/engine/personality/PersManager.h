#pragma once
#include "engine/EnginePart.h"
#include "engine/libraries/LibraryHost.h"

#include <functional>
#include <string>
#include <vector>

class CColourManager;
class CGoboManager;
class CMacroBatch;
class CPersManufacturer;
class CXmlLoadQueue;
class TiXmlDocument;

// The personality library of the engine (object type PersManager): one
// manufacturer per library file of the "Factory" and "User" folders of
// "Personalities" in the common folder. The factory folder is refilled from
// the program's resources when older than the program. At start only labels
// and revisions are read; models are read when first needed.
//
// List order: user manufacturers before factory ones, each group by label
// under CompareNoCase. Engine thread only.
class CPersManager : public CEnginePart
{
public:
    CPersManager(CEnginePart* parent, const CLibraryHost& host);
    ~CPersManager() override;

    // Takes the colour and gobo libraries (engine initialisation).
    void Initialise(CColourManager* colourManager, CGoboManager* goboManager);
    // Deletes every manufacturer, last first, quietly.
    void Finalise();
    // The start-up load.
    void Load();
    // The same, run by the queue: a big file is parsed while the engine
    // ticks on; the list is sorted and announced once the last file was read.
    void QueueLoad(CXmlLoadQueue& queue);
    // Engine thread, every tick: background loads hand over their models.
    void Tick();

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    CPersManufacturer* FindUserManufacturer(const std::string& label) const;
    CPersManufacturer* FindFactoryManufacturer(const std::string& label) const;
    uint32_t GetCountUser() const;
    uint32_t GetCountFactory() const;
    CPersManufacturer* GetFactoryManufacturer(uint32_t index) const;
    CPersManufacturer* GetManufacturer(int index) const;
    int GetCount() const { return static_cast<int>(m_manufacturers.size()); }
    int IndexOf(const CPersManufacturer* manufacturer) const;

    CPersManufacturer* CreateManufacturer(const std::string& wanted, bool quiet, bool user);
    void RemoveManufacturer(CPersManufacturer* manufacturer);
    void SetModified(bool modified);
    bool IsModified() const;
    void SaveModified();
    void ExportUser();
    void RefreshFixtures(CPersManufacturer* manufacturer);
    void SendNotification(uint32_t number, int64_t second = -1);

    const std::string& GetLibraryFolder() const { return m_libraryFolder; }
    const std::string& GetResourceFolder() const { return m_resourceFolder; }
    std::string GetExportPath() const;
    // "User" or "Factory" below the library folder; empty without one.
    std::string GetGroupFolder(bool user) const;

    static std::string MakeUniqueLabel(const std::vector<std::string>& existing, const std::string& wanted,
                                       const char* base);

    // Until the fixture manager takes it over: told each manufacturer whose
    // fixtures are to announce their personality again.
    std::function<void(CPersManufacturer*)> refreshFixturesHook;

private:
    void OnCommand(const CMacro& macro, CMacroBatch& batch);
    void RefreshFactory();
    // Load in parts: BeginLoad is false when there is no library folder.
    bool BeginLoad();
    void ReadFolders();
    void EndLoad();
    void LoadFile(const std::string& path, bool user);
    void ReadDocument(const std::string& path, bool user, const TiXmlDocument* document, const std::string& reason);
    // A manufacturer of a label known to be free, added at the list's end
    // without a notification; the caller sorts the list.
    CPersManufacturer* AppendManufacturer(const std::string& label, bool user);
    void Sort();
    void DeleteAll();
    void DeleteManufacturer(CPersManufacturer* manufacturer);

    CColourManager* m_colourManager = nullptr;
    CGoboManager* m_goboManager = nullptr;
    std::vector<CPersManufacturer*> m_manufacturers;
    std::string m_libraryFolder;
    // The last load found library files to read.
    bool m_readAny = false;
    std::string m_resourceFolder;
    std::string m_dataFolder;
    CVersionNumber m_version;
    bool m_modified = false;
};
