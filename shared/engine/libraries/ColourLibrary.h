#pragma once
#include "engine/EnginePart.h"
#include "engine/libraries/ColourItem.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CColourManager;

// A labelled, ordered list of named colours (object type ColourLibrary). Its
// index 0 in macros is its position in the manager's list; a palette library
// has none and is reached by no command.
class CColourLibrary : public CEnginePart
{
public:
    CColourLibrary(CColourManager* manager, const std::string& label, bool palette);
    // Deletes the colours, the last first, and notifies NOTIFY_RELEASE.
    ~CColourLibrary() override;

    void OnMacro(const CMacro& macro) override;

    const std::string& GetLabel() const { return m_label; }
    bool IsPalette() const { return m_palette; }
    CColourManager* GetManager() const { return m_manager; }
    // The position in the manager's list, -1 for a palette library or one
    // that left the list.
    int GetIndex() const;

    size_t GetColourCount() const { return m_colours.size(); }
    CColourItem* GetColour(size_t index) const
    {
        return index < m_colours.size() ? m_colours[index].get() : nullptr;
    }
    int GetColourIndex(const CColourItem* colour) const;
    // The first colour whose label matches, ignoring letter case.
    CColourItem* FindColour(const std::string& label) const;

    // Appends a colour with the label (an empty one is replaced by a free
    // "Colour %02i") and the value; unless quiet, notifies NOTIFY_LIST.
    CColourItem* AddColour(const std::string& label, const CColourRgba& colour, bool quiet);
    // Removes and deletes a colour of this library and notifies NOTIFY_LIST;
    // a colour of another library is left alone.
    void RemoveColour(CColourItem* colour);
    // The first of "Colour 01", "Colour 02" ... that no colour has as label.
    std::string MakeColourLabel() const;
    // Drops what MakeColourLabel gathered of the labels; any change other
    // than appending a colour calls it.
    void ForgetLabels() const;

    // A notification of this library: index 0 its position, value 1 the number.
    void SendNotification(uint32_t number);

private:
    friend class CColourManager;
    CColourManager* m_manager;
    std::string m_label;
    bool m_palette;
    std::vector<std::unique_ptr<CColourItem>> m_colours;
    // The numbers the labels of the first m_labelsSeen colours take from
    // "Colour %02i", and the lowest number none of them takes.
    mutable std::unordered_set<size_t> m_numbersTaken;
    mutable size_t m_labelsSeen = 0;
    mutable size_t m_firstFree = 1;
};
