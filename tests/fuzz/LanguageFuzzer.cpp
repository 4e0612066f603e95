// libFuzzer entry for a language file: every input is written as the one
// file of the operator's language folder and the language manager reads its
// folders again, as it does at start.
//
// Checks: every language read has its phrases; choosing it and translating
// each of its keys gives a text, also in capitals; the languages stand in
// order of their names.

#include "FuzzSupport.h"

#include "app/LanguageManager.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CLanguageManager> g_manager;
std::string g_path;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    TiXmlBase::SetCondenseWhiteSpace(false);
    const std::filesystem::path root = fuzz::PrivateFolder();
    std::error_code error;
    // No languages of the program's own: the folder of the operator's files
    // holds the input alone.
    std::filesystem::create_directories(root / "resources" / "languages", error);
    g_manager = std::make_unique<CLanguageManager>(root / "resources", root / "common", CVersionNumber(1, 4, 39));
    std::filesystem::create_directories(root / "common" / "Languages" / "User", error);
    g_path = (root / "common" / "Languages" / "User" / "Fuzz.xml").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteWholeFile(g_path, data, size);
    g_manager->Load();
    for (std::size_t i = 0; i < g_manager->GetCount(); ++i) {
        const CLanguageDictionary* language = g_manager->GetLanguage(i);
        fuzz::Check(language != nullptr, "a language index within the count gave none");
        if (i > 0)
            fuzz::Check(CompareNoCase(g_manager->GetLanguage(i - 1)->GetName(), language->GetName()) <= 0,
                        "the languages are not in order of their names");
        fuzz::Check(g_manager->FindLanguage(language->GetName()) != nullptr, "a language read is not found by name");
        g_manager->SetLanguage(language->GetName());
        for (std::size_t k = 0; k < language->GetPhraseCount(); ++k) {
            const std::string key = language->GetPhraseKey(k);
            fuzz::Check(language->HasExactKey(key), "a phrase key is not a key");
            const std::string plain = g_manager->Translate(key, false);
            const std::string upper = g_manager->Translate(key, true);
            fuzz::Check(plain.size() == upper.size(), "the capitals of a translation differ in length");
        }
    }
    g_manager->SetLanguage("");
    return 0;
}
