#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <string>
#include <vector>

class CArgument;
class CObserver;
class CWatchSet;
class CMacro;
class CMacroBatch;
class CPrxFile;
class CProxy;

// The file browser as the user interface sees it: the browsed folder, the
// selection and one entry proxy per entry of the engine's list.
class CPrxFileBrowser : public CSubject
{
public:
    explicit CPrxFileBrowser(CProxy* hub);
    CPrxFileBrowser(const CPrxFileBrowser&) = delete;
    CPrxFileBrowser& operator=(const CPrxFileBrowser&) = delete;
    ~CPrxFileBrowser() override;

    // A macro of the browser's or of the entries' object type from the engine.
    void OnMacro(const CMacro& macro);
    // Hands a batch to the hub; the entries send their requests this way.
    void Send(const CMacroBatch& batch);

    void SetFilename(const std::string& path);
    void Click(int32_t index);
    void DblClick(int32_t index);
    void Refresh();
    void SetExtension(const std::string& extension);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // Null past the end.
    CPrxFile* GetEntry(uint32_t i) const;
    std::string GetPath() const { return m_folder; }
    int32_t GetSelection() const { return m_selection; }
    // Empty when nothing is selected.
    std::string GetSelectedPath() const;
    // The first entry whose file name matches, ignoring the case of letters.
    CPrxFile* FindByName(const std::string& name) const;
    int IndexOf(const CPrxFile* entry) const;
    // Refills the watch set with every entry, observed by the area; nothing
    // without a watch set.
    void ObserveEntries(CObserver* area, CWatchSet* set);

private:
    void SendOne(int32_t command, const CArgument& value);
    void SetCount(uint32_t count);

    std::vector<CPrxFile*> m_entries;
    CProxy* m_hub;
    std::string m_folder;
    int32_t m_selection = -1;
};
