#pragma once
#include <cstddef>
#include <map>
#include <string>

// The phrases of one language: user-interface texts as the program writes
// them, mapped to their translation. Keys are ordered byte by byte.
class CLanguageDictionary
{
public:
    CLanguageDictionary(std::string name, std::string fileName);

    std::string GetName() const { return m_name; }
    // The file in which the language first appeared, without its extension.
    std::string GetFileName() const { return m_fileName; }

    // The first definition of a key wins, also over a later one that differs
    // only by being capitalised.
    void AddPhrase(const std::string& key, const std::string& translation);
    // Exact key, then the capitalised and the title form of the text, then
    // any key equal ignoring case; without a match the text itself.
    std::string Lookup(const std::string& text) const;
    bool Contains(const std::string& key) const;

    size_t GetPhraseCount() const { return m_phrases.size(); }
    std::string GetPhraseKey(size_t index) const;
    bool HasExactKey(const std::string& key) const { return m_phrases.count(key) != 0; }

    static std::string Capitalised(const std::string& text);
    static std::string TitleForm(const std::string& text);

private:
    const std::string* Find(const std::string& text) const;

    std::string m_name;
    std::string m_fileName;
    std::map<std::string, std::string> m_phrases;
};
