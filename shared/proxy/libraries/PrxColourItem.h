#pragma once
#include "proxy/Subject.h"
#include "utils/colour/ColourRgba.h"

#include <string>

class CMacro;
class CMacroBatch;
class CPrxColourLibrary;

// The user interface's mirror of one colour of a colour library: its label
// and value, kept equal to the engine's by asking for them.
class CPrxColourItem : public CSubject
{
public:
    explicit CPrxColourItem(CPrxColourLibrary* library);
    ~CPrxColourItem() override;

    // A macro of the colour object type: a notification turns into requests,
    // a reply or a report is applied.
    void Receive(const CMacro& macro);
    // The same, with the requests added to the batch.
    void Handle(const CMacro& macro, CMacroBatch& requests);

    const std::string& GetLabel() const { return m_label; }
    CColourRgba GetColour() const { return m_colour; }
    CPrxColourLibrary* GetLibrary() const { return m_library; }
    int GetIndex() const;

private:
    void ApplyLabel(const std::string& label);
    void ApplyColour(const CColourRgba& colour);

    CPrxColourLibrary* m_library;
    std::string m_label;
    CColourRgba m_colour{0, 0, 0, 255};
};
