#pragma once
#include "app/LanguageDictionary.h"
#include "proxy/Subject.h"
#include "utils/system/VersionFile.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Every language the program knows, read once at start from the factory and
// the operator's language files, and the language texts are shown in now.
// The dictionaries never change after construction; only the current
// language does, and it may be switched from the engine thread while the
// user interface translates, so it is published atomically.
class CLanguageManager : public CSubject
{
public:
    // resourceFolder holds the program's own "languages"; commonFolder is the
    // folder shared by the maker's applications, which holds "Languages".
    CLanguageManager(const std::filesystem::path& resourceFolder, const std::filesystem::path& commonFolder,
                     const CVersionNumber& programVersion);
    ~CLanguageManager() override;

    // Any thread. Observers are told on the thread that made the manager
    // (the user-interface thread): at once when it is the caller, else at
    // its next DeliverPendingChange.
    virtual void SetLanguage(const std::string& name);
    // The user-interface thread, once a frame: tells the observers of a
    // change another thread made.
    void DeliverPendingChange();

    std::string Translate(const std::string& text, bool upperCase) const;

    const CLanguageDictionary* FindLanguage(const std::string& name) const;
    size_t GetCount() const { return m_languages.size(); }
    const CLanguageDictionary* GetLanguage(size_t index) const;
    int IndexOf(const CLanguageDictionary* language) const;
    std::string GetLanguageName() const;
    bool IsCurrent(const CLanguageDictionary* language) const;

    void Load();
    void CheckPhrases() const;
    bool RefreshFactory();

private:
    void ReadFile(const std::string& path);

    std::filesystem::path m_factorySource;
    std::filesystem::path m_languagesFolder;
    CVersionFile m_versionFile;
    std::vector<std::unique_ptr<CLanguageDictionary>> m_languages;
    std::atomic<const CLanguageDictionary*> m_current{nullptr};
    std::atomic<bool> m_changePending{false};
    const std::thread::id m_ownerThread = std::this_thread::get_id();
};
