#pragma once
#include "proxy/Subject.h"
#include "proxy/libraries/PrxColourLibrary.h"

#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CProxy;

// The user interface's mirror of the colour libraries, filled and kept
// current only by asking the engine: a list notification leads to a count
// request, the count to library mirrors that ask for their counts and labels,
// and those to colour mirrors that ask for their values. It sends no edits.
// User-interface thread only.
class CPrxColourManager : public CSubject
{
public:
    explicit CPrxColourManager(CProxy* hub);
    // Notifies NOTIFY_RELEASE, then deletes the library mirrors, the last first.
    ~CPrxColourManager() override;

    // A macro of the colour object types from the engine.
    void Receive(const CMacro& macro);
    // Hands the batch to the hub, when there is one.
    void Send(const CMacroBatch& batch);

    size_t GetLibraryCount() const { return m_libraries.size(); }
    CPrxColourLibrary* GetLibrary(int index) const;
    int GetLibraryIndex(const CPrxColourLibrary* library) const;
    // The first library mirror whose label matches, ignoring letter case.
    CPrxColourLibrary* FindLibrary(const std::string& label) const;
    CProxy* GetHub() const { return m_hub; }

private:
    void ApplyCount(const CMacro& reply, uint32_t count, CMacroBatch& requests);

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxColourLibrary>> m_libraries;
};

// A request copied from a received macro: its type and indexes, no values,
// the command given.
CMacro MakeColourRequest(const CMacro& received, int32_t command);
