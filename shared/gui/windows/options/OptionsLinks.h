#pragma once
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <string>
#include <vector>

class CSubject;

// What the options pages need of the application above it: the languages
// the desk knows and the one it shows now, the names of the screen sizes
// with whether each fits the display, and this computer's IPv4 addresses.
// The application installs one; without it the pages list no language and
// no address and name the sizes by number.
//
// User-interface thread only.
class COptionsLinks
{
public:
    virtual ~COptionsLinks() = default;

    virtual std::vector<std::string> GetLanguages() const = 0;
    // The language the desk's texts are shown in now.
    virtual std::string GetCurrentLanguage() const = 0;
    // Shows the desk in the language at once (the options keep theirs).
    virtual void ShowLanguage(const std::string& name) = 0;
    // Notifies when the desk's language changes; null when nothing does.
    virtual CSubject* GetLanguageSubject() const = 0;
    virtual std::string GetDisplayModeName(std::uint32_t mode) const = 0;
    virtual bool DisplayModeFits(std::uint32_t mode) const = 0;
    virtual std::vector<CIpAddress> GetLocalAddresses() const = 0;

    // The links the pages made afterwards use; null removes them.
    static void Install(COptionsLinks* links);
    static COptionsLinks* Get();
};
