#pragma once
#include "engine/files/ShowSection.h"

#include <string>
#include <vector>

class TiXmlNode;

// The sections of the show file, in the order they stand in the file, and
// what the file manager does with all of them at once: empty them before a
// load, hand a child of "show" to its owner, ask and mark the changes, build
// the whole file.
class CShowSections
{
public:
    // The section letters of a load of the whole show.
    static constexpr const char* kAllLetters = "ufcamplbg";

    CShowSections();

    // Gives the named section its owner's calls; false for a name that is
    // not a section the program reads.
    bool Attach(const std::string& name, const CShowSection& calls);
    // Null for an unknown name.
    const CShowSection* Find(const std::string& name) const;
    const std::vector<CShowSection>& GetAll() const { return m_sections; }

    // A section takes part in a load when its letter occurs anywhere in the letters.
    static bool HasLetter(const std::string& letters, char letter);

    // Empties, in the order fixtures, groups, cuelists, playbacks, actions,
    // those of the letters whose owners empty at the start of a load.
    void EmptyForLoad(const std::string& letters) const;
    // Hands one child of "show" to the owner of the section it names, when
    // the letters include it; false when nobody read it.
    // What the section's owner left out of it is added to `skipped`.
    bool Read(const TiXmlNode& child, const std::string& letters, std::size_t* skipped = nullptr) const;
    // Asks every owner; true when any changed.
    bool AnyChanged() const;
    // Marks every owner changed.
    void MarkChanged() const;
    // Clears every owner's changed marks without building the file: as
    // quick for a big show as for a small one.
    void ClearChanged() const;
    // Brings every owner to a new show: universes, matrix, fixtures, groups,
    // palettes, patterns, cuelists, playbacks, actions.
    void ResetForNew() const;
    // The whole show file: the declaration, the root "show" with the
    // application and version, and every section in file order, empty where
    // the owner is absent.
    std::string BuildText(const std::string& application, const std::string& version) const;

private:
    CShowSection* FindMutable(const std::string& name);
    void Call(const char* name, const std::function<void()> CShowSection::*call) const;

    std::vector<CShowSection> m_sections;
};
