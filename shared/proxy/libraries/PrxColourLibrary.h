#pragma once
#include "proxy/Subject.h"
#include "proxy/libraries/PrxColourItem.h"

#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxColourManager;

// The user interface's mirror of one colour library: its label and its
// colours, colour k standing for the engine library's colour at position k.
class CPrxColourLibrary : public CSubject
{
public:
    explicit CPrxColourLibrary(CPrxColourManager* manager);
    // Deletes the colour mirrors, the last first.
    ~CPrxColourLibrary() override;

    void Receive(const CMacro& macro);
    void Handle(const CMacro& macro, CMacroBatch& requests);
    // Hands the batch to the manager mirror.
    void Send(const CMacroBatch& batch);

    const std::string& GetLabel() const { return m_label; }
    int GetIndex() const;
    size_t GetColourCount() const { return m_colours.size(); }
    CPrxColourItem* GetColour(size_t index) const
    {
        return index < m_colours.size() ? m_colours[index].get() : nullptr;
    }
    int GetColourIndex(const CPrxColourItem* colour) const;
    CPrxColourManager* GetManager() const { return m_manager; }

private:
    void ApplyCount(const CMacro& reply, uint32_t count, CMacroBatch& requests);

    CPrxColourManager* m_manager;
    std::string m_label;
    std::vector<std::unique_ptr<CPrxColourItem>> m_colours;
};
