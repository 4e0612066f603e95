#pragma once
#include "engine/EnginePart.h"
#include "engine/files/File.h"
#include "engine/files/FileClassifier.h"

#include <cstdint>
#include <string>
#include <vector>

// The folder the file dialogs show, one entry per item of the folder, with
// the extension the dialog asks for and the selected entry. Lives on the
// engine thread; the user interface sees it only through messages.
class CFileBrowser : public CEnginePart
{
public:
    // Starts in the folder (the application data folder, where the shows
    // lie) and lists it at once.
    CFileBrowser(CEnginePart* parent, const std::string& folder, EditionNameTest isEditionName);
    CFileBrowser(const CFileBrowser&) = delete;
    CFileBrowser& operator=(const CFileBrowser&) = delete;
    ~CFileBrowser() override;

    void OnMacro(const CMacro& macro) override;

    // Lists the folder afresh. The show files of the listing are read in the
    // background; Tick hands over what has been read.
    void Refresh();
    // Engine thread, every tick (through the file manager's): applies the
    // classifications done since.
    void Tick();
    // True while show files of the listing are still being read.
    bool IsClassifying() const { return m_classifier.IsBusy(); }
    // Waits for the reading of the listing and applies it.
    void FinishClassification();
    void ChangeFolder(const std::string& path);
    // Goes to the path's folder and selects its file there.
    void SetFilename(const std::string& path);
    // The number is cut towards zero; anything outside the list selects nothing.
    void Select(float index);
    // Selects, and enters the selected folder (".." leads up).
    void Open(float index);
    void SelectByName(const std::string& name);
    void SetExtension(const std::string& extension);
    // "show01.xml", "show02.xml" ... : the first name no entry has, in the folder.
    std::string NextFreeShowName() const;

    std::string GetExtension() const { return m_extension; }
    std::string GetFolder() const { return m_folder; }
    int32_t GetSelection() const { return m_selection; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // Null past the end.
    CFile* GetEntry(uint32_t i) const;
    int IndexOf(const CFile* entry) const;
    bool IsEditionName(const std::string& name) const;

private:
    void SendNotify(uint32_t number);
    void DeleteEntries(bool unlistFirst);

    // Owned; deleted by hand so that each still finds its position while it
    // announces its release.
    std::vector<CFile*> m_entries;
    std::string m_folder;
    std::string m_extension = "xml";
    int32_t m_selection = -1;
    EditionNameTest m_isEditionName;
    CFileClassifier m_classifier;
};
