#pragma once
#include "engine/EnginePart.h"
#include "engine/libraries/ColourLibrary.h"
#include "engine/libraries/LibraryHost.h"
#include "utils/colour/ColourRgba.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CXmlLoadQueue;
class TiXmlDocument;

// The colour libraries (object type ColourManager): named RGBA colours read
// from the XML files of "Colours/Factory" and then "Colours/User" in the
// common data folder, the factory files refreshed from the resources when the
// program is newer than they are. Files are only read; changes made by
// command live until the program ends.
//
// The engine thread loads the libraries and runs the commands. The
// personality loader thread looks colours up meanwhile: every lookup takes
// the manager's lock shared, every change takes it alone, and no
// notification is sent while it is held.
class CColourManager : public CEnginePart
{
public:
    // Runs the factory refresh when "Colours/version.txt" is older than the
    // program.
    CColourManager(CEnginePart* parent, const CLibraryHost& host);
    // Deletes the libraries as Clear does, then the palette libraries, and
    // notifies NOTIFY_RELEASE.
    ~CColourManager() override;

    // Reads the factory files, then the user files, each folder by file
    // name, and notifies NOTIFY_LIST.
    void Load();
    // The same, run by the queue: a big file is parsed while the engine
    // ticks on; NOTIFY_LIST goes once the last file was read.
    void QueueLoad(CXmlLoadQueue& queue);
    // Reads the libraries of one file into the lists.
    void LoadFile(const std::string& path);

    void OnMacro(const CMacro& macro) override;

    // Engine thread.
    size_t GetLibraryCount() const { return m_libraries.size(); }
    CColourLibrary* GetLibrary(int index) const;
    int GetLibraryIndex(const CColourLibrary* library) const;
    size_t GetPaletteCount() const { return m_palettes.size(); }
    CColourLibrary* GetPalette(size_t index) const
    {
        return index < m_palettes.size() ? m_palettes[index].get() : nullptr;
    }
    // The first of "Library01", "Library02" ... that no library has as label.
    std::string MakeLibraryLabel() const;
    // Deletes every library of the list, the last first, and notifies
    // NOTIFY_LIST; palette libraries stay.
    void Clear();
    // Appends an empty library labelled by MakeLibraryLabel and notifies
    // NOTIFY_LIST.
    CColourLibrary* AddLibrary();

    // Any thread. Labels match ignoring letter case; the first match in list
    // order counts. The pointers stay valid until the engine thread changes
    // the lists.
    CColourLibrary* FindLibrary(const std::string& label) const;
    CColourItem* FindColour(const std::string& label) const;
    // The colour of the first colour with that label; else the text read as
    // "#RRGGBB" or "0xRRGGBB"; else opaque black.
    CColourRgba GetColourByLabel(const std::string& text) const;
    size_t CountColours() const;

    const std::string& GetColourFolder() const { return m_colourFolder; }
    const std::string& GetResourceFolder() const { return m_resourceFolder; }

    // The lock of the lists, for the libraries and colours that change them.
    std::shared_mutex& GetMutex() const { return m_mutex; }
    // Builds the label index again; called with the lock held alone, after
    // every change of labels or lists.
    void Reindex();

private:
    void RefreshFactory(const CVersionNumber& version);
    // Reads the libraries of one file without building the label index.
    void ReadFile(const std::string& path);
    void ReadDocument(const std::string& path, const TiXmlDocument* document, const std::string& reason);
    // Load in three parts: false when there is no folder to load from.
    bool BeginLoad();
    std::vector<std::string> ListLibraryFiles() const;
    void EndLoad();
    CColourLibrary* FindLibraryUnlocked(const std::string& label) const;
    void SendNotification(uint32_t number);

    std::string m_colourFolder;
    std::string m_resourceFolder;
    std::vector<std::unique_ptr<CColourLibrary>> m_libraries;
    std::vector<std::unique_ptr<CColourLibrary>> m_palettes;
    mutable std::shared_mutex m_mutex;
    // Upper-cased label to the first colour of that label, in list order.
    std::unordered_map<std::string, CColourItem*> m_byLabel;
    bool m_loading = false;
};
