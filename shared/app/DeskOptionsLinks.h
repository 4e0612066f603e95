#pragma once
#include "gui/windows/options/OptionsLinks.h"

// The options pages' links on the desk: the language manager's languages,
// the display modes and the local addresses of the application.
//
// User-interface thread only.
class CDeskOptionsLinks : public COptionsLinks
{
public:
    std::vector<std::string> GetLanguages() const override;
    std::string GetCurrentLanguage() const override;
    void ShowLanguage(const std::string& name) override;
    CSubject* GetLanguageSubject() const override;
    std::string GetDisplayModeName(std::uint32_t mode) const override;
    bool DisplayModeFits(std::uint32_t mode) const override;
    std::vector<CIpAddress> GetLocalAddresses() const override;
};
