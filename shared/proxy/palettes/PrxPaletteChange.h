#pragma once
#include "engine/BaseChange.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <cstdint>

class CMacro;
class CPrxPaletteStream;

// The mirror of one change of a palette stream: its attribute and its value,
// filled as the engine answers. It shows attribute 60 and an empty value
// until the first answers arrive; palette changes never name a palette.
//
// User-interface thread only.
class CPrxPaletteChange : public CSubject, public CBaseChange
{
public:
    static constexpr uint32_t kNoAttribute = 60;

    explicit CPrxPaletteChange(CPrxPaletteStream* stream);
    ~CPrxPaletteChange() override;

    // Macros of object type PaletteChange addressed to this change.
    void OnMacro(const CMacro& macro);

    CPrxPaletteStream* GetStream() const { return m_stream; }
    // The position in the stream proxy; -1 without stream.
    int32_t GetIndex() const;
    CArgument GetArgument() const { return m_value; }

    // Asks the engine for the value, with the stored one as its undo;
    // nothing when the value does not differ from the stored one. The
    // stored value changes only when the engine answers.
    void SetArgument(const CArgument& value);
    // The same under the name the palette window uses.
    void SetValue(const CArgument& value) { SetArgument(value); }

private:
    CPrxPaletteStream* m_stream;
};
