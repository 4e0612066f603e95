/*
 * Answers the options pages from the application's static functions, asking for the language
 * manager afresh on each call and keeping nothing itself. Without a manager the list of languages
 * and the current name are empty, a choice of language is dropped and the subject is null.
 */
#include "app/DeskOptionsLinks.h"

#include "app/App.h"
#include "app/LanguageManager.h"

std::vector<std::string> CDeskOptionsLinks::GetLanguages() const
{
    std::vector<std::string> names;
    if (const CLanguageManager* languages = CApp::GetLanguageManager())
        for (std::size_t i = 0; i < languages->GetCount(); ++i)
            if (const CLanguageDictionary* language = languages->GetLanguage(i))
                names.push_back(language->GetName());
    return names;
}

std::string CDeskOptionsLinks::GetCurrentLanguage() const
{
    const CLanguageManager* languages = CApp::GetLanguageManager();
    return languages ? languages->GetLanguageName() : std::string();
}

void CDeskOptionsLinks::ShowLanguage(const std::string& name)
{
    if (CLanguageManager* languages = CApp::GetLanguageManager())
        languages->SetLanguage(name);
}

CSubject* CDeskOptionsLinks::GetLanguageSubject() const
{
    return CApp::GetLanguageManager();
}

std::string CDeskOptionsLinks::GetDisplayModeName(std::uint32_t mode) const
{
    // The range is checked while the mode is still unsigned, so a huge value is refused here and
    // cannot become a negative int; a refused mode has an empty name.
    return mode < std::uint32_t(CApp::kDisplayModeCount) ? CApp::GetDisplayModeName(int(mode)) : std::string();
}

bool CDeskOptionsLinks::DisplayModeFits(std::uint32_t mode) const
{
    return mode < std::uint32_t(CApp::kDisplayModeCount) && CApp::DisplayModeFits(int(mode));
}

std::vector<CIpAddress> CDeskOptionsLinks::GetLocalAddresses() const
{
    std::vector<CIpAddress> addresses;
    for (std::size_t i = 0; i < CApp::GetLocalAddressCount(); ++i)
        addresses.push_back(CApp::GetLocalAddress(i));
    return addresses;
}
