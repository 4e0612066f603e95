#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxMidiManager;

// What the mirrors of a MIDI input, output and map share: one label, asked
// for at the mirror's own position whenever the engine announces a change,
// and announced to the observers with 0 on every reply.
class CPrxMidiLabelled : public CSubject
{
public:
    static constexpr uint32_t kNotifyLabel = 0;

    CPrxMidiLabelled(CPrxMidiManager* manager, int32_t objectType);

    void OnMacro(const CMacro& macro);
    std::string GetLabel() const { return m_label; }
    // The position in the manager's list of its kind; -1 when absent.
    int32_t GetIndex() const;
    int32_t GetObjectType() const { return m_objectType; }

protected:
    CPrxMidiManager* m_manager;

private:
    int32_t m_objectType;
    std::string m_label;
};
