/*
 * Finds a translation in steps, from three map searches to a scan of all keys, and falls back to
 * the text itself.
 */
#include "app/LanguageDictionary.h"

#include "utils/text/CompareNoCase.h"

#include <iterator>

namespace {
char LowerCaseAscii(char c)
{
    // Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters stay whole.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}

CLanguageDictionary::CLanguageDictionary(std::string name, std::string fileName)
    : m_name(std::move(name)), m_fileName(std::move(fileName))
{
}

std::string CLanguageDictionary::Capitalised(const std::string& text)
{
    std::string result = text;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = i == 0 ? UpperCaseAscii(result[i]) : LowerCaseAscii(result[i]);
    return result;
}

std::string CLanguageDictionary::TitleForm(const std::string& text)
{
    std::string result = text;
    for (size_t i = 0; i < result.size(); ++i) {
        // Only a space starts a new word: "GO TO" becomes "Go To", where Capitalised gives "Go
        // to".
        bool afterSpace = i > 0 && text[i - 1] == ' ';
        result[i] = (i == 0 || afterSpace) ? UpperCaseAscii(text[i]) : LowerCaseAscii(text[i]);
    }
    return result;
}

void CLanguageDictionary::AddPhrase(const std::string& key, const std::string& translation)
{
    // After "Clear", a later "CLEAR" is dropped, since its capitalised form is taken; after
    // "CLEAR", a later "Clear" is still added.
    if (m_phrases.count(key) || m_phrases.count(Capitalised(key)))
        return;
    m_phrases.emplace(key, translation);
}

const std::string* CLanguageDictionary::Find(const std::string& text) const
{
    auto it = m_phrases.find(text);
    if (it == m_phrases.end())
        it = m_phrases.find(Capitalised(text));
    if (it == m_phrases.end())
        it = m_phrases.find(TitleForm(text));
    if (it != m_phrases.end())
        return &it->second;
    // Reached only when the three searches fail, and linear in the number of phrases. Among keys
    // differing only in case, the first in byte order wins.
    for (const auto& [key, translation] : m_phrases)
        if (CompareNoCase(key, text) == 0)
            return &translation;
    return nullptr;
}

std::string CLanguageDictionary::Lookup(const std::string& text) const
{
    const std::string* found = Find(text);
    return found ? *found : text;
}

bool CLanguageDictionary::Contains(const std::string& key) const
{
    return Find(key) != nullptr;
}

std::string CLanguageDictionary::GetPhraseKey(size_t index) const
{
    if (index >= m_phrases.size())
        return std::string();
    // Walks the map from its beginning, so the cost grows with the index.
    return std::next(m_phrases.begin(), static_cast<std::ptrdiff_t>(index))->first;
}
