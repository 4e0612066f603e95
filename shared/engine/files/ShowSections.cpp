/*
 * Keeps one table of show sections and routes the work on a show through the callbacks stored in
 * it. Owners hand theirs in with Attach; until then a section counts as ownerless and is passed
 * over, though building the file still writes its empty element. A load first calls EmptyForLoad,
 * and Read then passes on a child of the root, both filtered by the same letters. Emptying,
 * resetting and writing each follow a name list of their own, so a new section needs an entry in
 * those as well as in the table.
 */
#include "engine/files/ShowSections.h"

#include "utils/text/XmlWriting.h"

#include <cstdio>
#include <tinyxml.h>

CShowSections::CShowSections()
{
    // Name, letter, emptied at load start. BuildText links the elements in this order. The flag is
    // true for exactly the five sections EmptyForLoad names; that method does not look at the
    // flag, so the two must be kept in step.
    m_sections = {
        {"universes", 'u', false}, {"fixtures", 'f', true}, {"matrix", 'm', false},
        {"palettes", 'l', false},  {"cuelists", 'c', true}, {"stacklists", 0, false},
        {"playbacks", 'b', true},  {"actions", 'a', true},  {"patterns", 'p', false},
        {"groups", 'g', true},
    };
}

CShowSection* CShowSections::FindMutable(const std::string& name)
{
    for (CShowSection& section : m_sections)
    {
        if (section.GetName() == name)
            return &section;
    }
    return nullptr;
}

const CShowSection* CShowSections::Find(const std::string& name) const
{
    for (const CShowSection& section : m_sections)
    {
        if (section.GetName() == name)
            return &section;
    }
    return nullptr;
}

bool CShowSections::Attach(const std::string& name, const CShowSection& calls)
{
    CShowSection* section = FindMutable(name);
    // The stack lists have never been read; their element is only kept in the file.
    if (!section || section->GetLetter() == 0)
        return false;
    // The calls are copied one by one so that the entry keeps its own name, letter and flag. A
    // callback added to CShowSection needs a line here too, or it stays unset. Attaching again
    // replaces the whole set.
    section->empty = calls.empty;
    section->read = calls.read;
    section->readBegin = calls.readBegin;
    section->readRun = calls.readRun;
    section->readEnd = calls.readEnd;
    section->splitAt = calls.splitAt;
    section->readPiece = calls.readPiece;
    section->write = calls.write;
    section->isChanged = calls.isChanged;
    section->markChanged = calls.markChanged;
    section->clearChanged = calls.clearChanged;
    section->reset = calls.reset;
    section->loaded = calls.loaded;
    section->skipped = calls.skipped;
    return true;
}

bool CShowSections::HasLetter(const std::string& letters, char letter)
{
    // Zero stands for no letter and is refused before the search, so such a section never takes
    // part in a load.
    return letter != 0 && letters.find(letter) != std::string::npos;
}

void CShowSections::Call(const char* name, const std::function<void()> CShowSection::*call) const
{
    const CShowSection* section = Find(name);
    // The pointer to member chooses the callback, so emptying and resetting share the same checks.
    // An unset callback is skipped, because calling an empty std::function throws.
    if (section && section->HasOwner() && section->*call)
        (section->*call)();
}

void CShowSections::EmptyForLoad(const std::string& letters) const
{
    // This list sets the order, not the table or the letters: "cg" empties groups before cuelists,
    // although the table has cuelists first.
    for (const char* name : {"fixtures", "groups", "cuelists", "playbacks", "actions"})
    {
        const CShowSection* section = Find(name);
        if (section && HasLetter(letters, section->GetLetter()))
            Call(name, &CShowSection::empty);
    }
}

bool CShowSections::Read(const TiXmlNode& child, const std::string& letters, std::size_t* skipped) const
{
    const TiXmlElement* element = child.ToElement();
    // Comments and text are nodes as well but not elements, so they end here.
    if (!element)
        return false;
    const CShowSection* section = Find(element->ValueStr());
    // An unknown name, a missing owner and a letter not asked for all give the same false; the
    // caller cannot tell them apart.
    if (!section || !section->HasOwner() || !HasLetter(letters, section->GetLetter()))
        return false;
    if (section->GetName() == "fixtures")
    {
        std::printf("Loading fixtures...\n");
        std::fflush(stdout);
    }
    section->read(*element);
    // Asked only after the read, since the count is that of the latest read. It is added to the
    // caller's total: 3 so far and 2 left out here make 5.
    if (skipped && section->skipped)
        *skipped += section->skipped();
    return true;
}

bool CShowSections::AnyChanged() const
{
    bool changed = false;
    for (const CShowSection& section : m_sections)
    {
        if (section.HasOwner() && section.isChanged && section.isChanged())
            changed = true;
    }
    return changed;
}

void CShowSections::MarkChanged() const
{
    for (const CShowSection& section : m_sections)
    {
        if (section.HasOwner() && section.markChanged)
            section.markChanged();
    }
}

void CShowSections::ClearChanged() const
{
    for (const CShowSection& section : m_sections)
    {
        if (section.HasOwner() && section.clearChanged)
            section.clearChanged();
    }
}

void CShowSections::ResetForNew() const
{
    // The stack lists are absent because Attach refuses them, so they can have no reset.
    for (const char* name : {"universes", "matrix", "fixtures", "groups", "palettes", "patterns", "cuelists",
                             "playbacks", "actions"})
        Call(name, &CShowSection::reset);
}

std::string CShowSections::BuildText(const std::string& application, const std::string& version) const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* show = new TiXmlElement("show");
    document.LinkEndChild(show);
    show->SetAttribute("application", application);
    show->SetAttribute("version", version);

    // elements[i] belongs to m_sections[i]. This pairing lets the owners write in one order while
    // the file keeps another.
    std::vector<TiXmlElement*> elements;
    for (const CShowSection& section : m_sections)
        elements.push_back(new TiXmlElement(section.GetName()));
    // The owners fill their sections in this order; the file keeps the table's order.
    for (const char* name : {"universes", "fixtures", "groups", "cuelists", "palettes", "patterns", "matrix",
                             "playbacks", "actions"})
    {
        for (std::size_t i = 0; i < m_sections.size(); ++i)
        {
            // Writing also clears the owner's changed marks, so building the text alters state
            // although the method is const. A caller that then fails to save has to call
            // MarkChanged.
            if (m_sections[i].GetName() == name && m_sections[i].HasOwner())
                m_sections[i].write(*elements[i]);
        }
    }
    // From here on the document owns the elements and frees them with itself.
    for (TiXmlElement* element : elements)
        show->LinkEndChild(element);

    return PrintXmlDocument(document);
}
