/*
 * Builds the dictionaries from the XML files of the Factory and User folders and translates texts
 * through the current one. The constructor renews the factory files when their version is behind
 * the program's; then Load reads both folders, sorts the languages by name and logs phrases that
 * some of them lack. After a load no language is current, and texts come back untranslated until
 * SetLanguage chooses one. SetLanguage swaps an atomic pointer and, away from the owner's thread,
 * leaves a flag that DeliverPendingChange turns into the notification.
 */
#include "app/LanguageManager.h"

#include "engine/vocabulary/Notification.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/text/FolderListing.h"
#include "utils/log/LogMessage.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char* const kSource = "LanguageManager";

std::string UpperCased(std::string text)
{
    for (char& c : text)
        c = UpperCaseAscii(c);
    return text;
}
}

CLanguageManager::CLanguageManager(const fs::path& resourceFolder, const fs::path& commonFolder,
                                   const CVersionNumber& programVersion)
    : m_factorySource(resourceFolder / "languages"),
      m_languagesFolder(commonFolder / "Languages"),
      m_versionFile(m_languagesFolder, programVersion)
{
    // The refresh comes before Load, so this start already reads the new files.
    if (m_versionFile.IsOlderThanProgram())
        RefreshFactory();
    Load();
}

CLanguageManager::~CLanguageManager()
{
    // The current pointer is cleared first, so that it never points to a freed dictionary.
    m_current.store(nullptr);
    while (!m_languages.empty())
        m_languages.pop_back();
}

bool CLanguageManager::RefreshFactory()
{
    // The version file is written only once every file has arrived, so a
    // refresh that is cut short runs again at the next start.
    return m_versionFile.RefreshFactory(m_factorySource, "*.xml", [this](const fs::path& factory) {
        std::error_code ec;
        fs::create_directories(m_languagesFolder / "User", ec);
        std::vector<std::string> sources;
        ListFolderEntries(m_factorySource.string(), "*.xml", sources, true);
        bool complete = true;
        for (const std::string& source : sources) {
            fs::path target = factory / fs::path(source).filename();
            std::error_code copyError;
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, copyError);
            if (copyError) {
                LogMessage(kSource, "Failed to copy file: " + source + ": " + copyError.message(), 1);
                // One failed copy makes the whole refresh incomplete, but the remaining files are
                // still copied.
                complete = false;
            }
        }
        return complete;
    });
}

void CLanguageManager::ReadFile(const std::string& path)
{
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlLanguageMaxBytes;
    std::string reason;
    if (!LoadXmlFile(document, path, limits, std::string(), &reason)) {
        LogMessage(kSource, "Error loading file \"" + path + "\", error = \"" + reason + "\"", 1);
        return;
    }
    TiXmlNode* show = nullptr;
    // Only the first "show" element at the top level is read; comments and the XML declaration
    // before it are passed over.
    for (TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        if (node->Type() == TiXmlNode::TINYXML_ELEMENT && std::string(node->Value()) == "show") {
            show = node;
            break;
        }
    }
    if (!show)
        return;
    const std::string fileName = GetFileNameWithoutExtension(path);
    for (TiXmlNode* group = show->FirstChild(); group; group = group->NextSibling()) {
        if (group->Type() != TiXmlNode::TINYXML_ELEMENT || std::string(group->Value()) != "languages")
            continue;
        for (TiXmlElement* element = group->FirstChildElement(); element; element = element->NextSiblingElement()) {
            // A language without a name could never be chosen; skip it.
            const char* label = element->Attribute("label");
            if (!label)
                continue;
            // A name already known, whatever its case, adds its phrases to the existing
            // dictionary, which keeps the file name it was made with. The cast is legitimate
            // because the dictionaries are created non-const and owned here.
            auto* language = const_cast<CLanguageDictionary*>(FindLanguage(label));
            if (!language) {
                m_languages.push_back(std::make_unique<CLanguageDictionary>(label, fileName));
                language = m_languages.back().get();
            }
            for (TiXmlElement* phrase = element->FirstChildElement(); phrase; phrase = phrase->NextSiblingElement()) {
                // An empty translation would blank the text on screen: such
                // phrases are left out and the text shows untranslated.
                const char* key = phrase->Attribute("ref");
                // TinyXML returns null here unless the element's first child is text.
                const char* text = phrase->GetText();
                if (key && text)
                    language->AddPhrase(key, text);
            }
        }
    }
}

void CLanguageManager::Load()
{
    LogMessage(kSource, "Loading from \"" + m_languagesFolder.parent_path().string() + "\"", 1);
    m_current.store(nullptr);
    while (!m_languages.empty())
        m_languages.pop_back();

    // The order matters: AddPhrase keeps the first definition, so a User file can add languages
    // and phrases but cannot replace a Factory translation of the same key.
    for (const char* folder : {"Factory", "User"}) {
        std::vector<std::string> files;
        ListFolderEntries((m_languagesFolder / folder).string(), "*.xml", files, true);
        for (const std::string& file : files)
            ReadFile(file);
    }
    // Sorting moves the owning pointers, not the dictionaries, so their addresses stay valid. The
    // indexes of GetLanguage and IndexOf follow this order.
    std::stable_sort(m_languages.begin(), m_languages.end(), [](const auto& a, const auto& b) {
        return CompareNoCase(a->GetName(), b->GetName()) < 0;
    });
    char text[64];
    snprintf(text, sizeof text, "%u langauges loaded", static_cast<unsigned>(m_languages.size()));
    LogMessage(kSource, text, 1);
    Notify(NOTIFY_LIST);
    CheckPhrases();
}

// Counts in how many languages each exact key occurs, then searches only for keys that some
// language lacks. With three languages and "Clear" in two, the third is asked through Contains,
// which also accepts "CLEAR", so a difference in case alone is not logged.
void CLanguageManager::CheckPhrases() const
{
    std::map<std::string, size_t> counts;
    for (const auto& language : m_languages)
        for (size_t i = 0; i < language->GetPhraseCount(); ++i)
            ++counts[language->GetPhraseKey(i)];
    for (const auto& [key, count] : counts) {
        if (count >= m_languages.size())
            continue;
        for (const auto& language : m_languages)
            if (!language->Contains(key))
            {
                std::string text(1, '"');
                text.append(language->GetName()).append("\" does not contain phrase \"").append(key).append(1, '"');
                LogMessage(kSource, text, 1);
            }
    }
}

void CLanguageManager::SetLanguage(const std::string& name)
{
    const CLanguageDictionary* found = FindLanguage(name);
    // An unknown name stores null, which switches translation off. The exchange returns the
    // previous language, so choosing the current one again tells nobody.
    if (m_current.exchange(found) == found)
        return;
    // Observers must run on the owner's thread; another thread only sets the flag, and several
    // changes before the next delivery end in one notification.
    if (std::this_thread::get_id() == m_ownerThread)
        Notify(NOTIFY_UNKNOWN);
    else
        m_changePending.store(true);
}

void CLanguageManager::DeliverPendingChange()
{
    // The flag is cleared before observers are told, so a change made during the notification is
    // kept for the next call.
    if (m_changePending.exchange(false))
        Notify(NOTIFY_UNKNOWN);
}

std::string CLanguageManager::Translate(const std::string& text, bool upperCase) const
{
    if (text.empty())
        return std::string();
    // The pointer is read once, so a switch on another thread cannot turn it null between the test
    // and the lookup.
    const CLanguageDictionary* current = m_current.load();
    std::string result = current ? current->Lookup(text) : text;
    // Upper case is applied after the lookup, to the translation or to the untranslated text
    // alike.
    return upperCase ? UpperCased(std::move(result)) : result;
}

const CLanguageDictionary* CLanguageManager::FindLanguage(const std::string& name) const
{
    for (const auto& language : m_languages) {
        if (CompareNoCase(language->GetName(), name) == 0)
            return language.get();
    }
    return nullptr;
}

const CLanguageDictionary* CLanguageManager::GetLanguage(size_t index) const
{
    return index < m_languages.size() ? m_languages[index].get() : nullptr;
}

int CLanguageManager::IndexOf(const CLanguageDictionary* language) const
{
    for (size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].get() == language)
            return static_cast<int>(i);
    // Null and dictionaries of another manager end here too.
    return -1;
}

std::string CLanguageManager::GetLanguageName() const
{
    const CLanguageDictionary* current = m_current.load();
    return current ? current->GetName() : std::string();
}

bool CLanguageManager::IsCurrent(const CLanguageDictionary* language) const
{
    const CLanguageDictionary* current = m_current.load();
    // Null is never current, not even while no language is chosen.
    return current && current == language;
}
