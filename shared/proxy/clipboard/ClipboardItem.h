#pragma once
#include "engine/matrix/MatrixLayerCopy.h"
#include "engine/patterns/PatternCopy.h"
#include "engine/universes/BaseUniverse.h"
#include "proxy/actions/PrxClipAction.h"
#include "proxy/actions/PrxClipActionTask.h"
#include "proxy/clipboard/PrxClipFixture.h"
#include "proxy/cues/ChangeLine.h"
#include "proxy/cues/PrxClipCue.h"
#include "proxy/cues/PrxClipCuelist.h"
#include "proxy/cues/StreamPreview.h"
#include "proxy/patterns/PatternPageCopy.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <string>

class CPrxCue;
class CPrxCueChange;
class CPrxCuelist;
class CPrxFixture;
class CPrxMatrixLayer;
class CPrxPattern;
class CPrxPatternPage;
class CPrxPatternParameter;
class CPrxProgrammerStream;

// The kinds of clipboard items. Only the slot of an item's own kind means
// anything; the numbers 2, 3 and 8 to 15 are not used.
namespace ClipboardKind {
constexpr int32_t Universe = 0;
constexpr int32_t Fixture = 1;
constexpr int32_t Cuelist = 4;
constexpr int32_t Cue = 5;
constexpr int32_t StreamPreview = 6;
constexpr int32_t ChangeLine = 7;
constexpr int32_t Action = 16;
constexpr int32_t ActionTask = 17;
constexpr int32_t IpAddress = 18;
constexpr int32_t Unsigned = 19;
constexpr int32_t PatternPage = 20;
constexpr int32_t Pattern = 21;
constexpr int32_t Parameter = 22;
constexpr int32_t Connection = 23;
constexpr int32_t Text = 24;
constexpr int32_t MatrixLayer = 25;
constexpr int32_t Float = 26;
// A new item, and what an index past the end gives.
constexpr int32_t Empty = 27;
} // namespace ClipboardKind

// One item of the user interface's clipboard: a kind and one slot per kind,
// each a plain value copy of what was copied, so that a paste works when the
// original has changed or is gone. Copied member by member.
//
// A set operation overwrites the kind and its own slot and leaves the other
// slots alone; a get operation returns a copy of its slot whatever the kind,
// so callers look at GetKind first.
class CClipboardItem
{
public:
    CClipboardItem() = default;

    int32_t GetKind() const { return m_kind; }

    // Kind 0: the settings a universe copy carries (CBaseUniverse::CBaseUniverseOfProxy).
    void SetUniverse(const CBaseUniverse& universe);
    CBaseUniverse GetUniverse() const { return m_universe; }

    // Kind 1.
    void SetFixture(const CPrxFixture& fixture);
    void SetFixture(const CPrxClipFixture& fixture);
    CPrxClipFixture GetFixture() const { return m_fixture; }

    // Kinds 4 to 7, from their proxies or as values.
    void SetCuelist(const CPrxCuelist& cuelist);
    void SetCuelist(const CPrxClipCuelist& cuelist);
    CPrxClipCuelist GetCuelist() const { return m_cuelist; }
    void SetCue(const CPrxCue& cue);
    void SetCue(const CPrxClipCue& cue);
    CPrxClipCue GetCue() const { return m_cue; }
    void SetStreamPreview(const CPrxProgrammerStream& stream);
    void SetStreamPreview(const CStreamPreview& preview);
    CStreamPreview GetStreamPreview() const { return m_preview; }
    void SetChangeLine(const CPrxCueChange& change);
    void SetChangeLine(const CChangeLine& line);
    CChangeLine GetChangeLine() const { return m_line; }
    const CChangeLine& PeekChangeLine() const { return m_line; }

    // Kinds 16 and 17.
    void SetAction(const CPrxClipAction& action);
    CPrxClipAction GetAction() const { return m_action; }
    const CPrxClipAction& PeekAction() const { return m_action; }
    void SetActionTask(const CPrxClipActionTask& task);
    CPrxClipActionTask GetActionTask() const { return m_actionTask; }
    const CPrxClipActionTask& PeekActionTask() const { return m_actionTask; }

    // Kind 18.
    void SetIpAddress(const CIpAddress& address);
    CIpAddress GetIpAddress() const { return m_ipAddress; }

    // Kind 19.
    void SetUnsigned(uint32_t number);
    uint32_t GetUnsigned() const { return m_number; }

    // Kinds 20, 21 and 25, from their proxies or as values.
    void SetPatternPage(const CPrxPatternPage& page);
    void SetPatternPage(const CPatternPageCopy& page);
    CPatternPageCopy GetPatternPage() const { return m_page; }
    void SetPattern(const CPrxPattern& pattern);
    void SetPattern(const CPatternCopy& pattern);
    CPatternCopy GetPattern() const { return m_pattern; }
    void SetLayer(const CPrxMatrixLayer& layer);
    void SetLayer(const CMatrixLayerCopy& layer);
    CMatrixLayerCopy GetLayer() const { return m_layer; }

    // The pattern and matrix proxies' names for the same.
    static CClipboardItem OfPatternPage(const CPatternPageCopy& page);
    static CClipboardItem OfPattern(const CPatternCopy& pattern);
    static CClipboardItem OfMatrixLayer(const CMatrixLayerCopy& layer);
    static CClipboardItem FromPatternPage(const CPrxPatternPage& page);
    static CClipboardItem FromPattern(const CPrxPattern& pattern);
    static CClipboardItem FromMatrixLayer(const CPrxMatrixLayer& layer);
    const CPatternPageCopy& GetPatternPageCopy() const { return m_page; }
    const CPatternCopy& GetPatternCopy() const { return m_pattern; }
    const CMatrixLayerCopy& GetMatrixLayerCopy() const { return m_layer; }

    // Kind 22: a pattern parameter's label and value.
    void SetParameter(const std::string& label, const CArgument& value);
    static CClipboardItem FromPatternParameter(const CPrxPatternParameter& parameter);
    std::string GetParameterLabel() const { return m_parameterLabel; }
    CArgument GetParameterValue() const { return m_parameterValue; }

    // Kind 23: no copy makes one; a controller port pasted as a connection.
    CUniverseAddress GetConnection() const { return m_connection; }

    // Kind 24.
    void SetText(const std::string& text);
    std::string GetText() const { return m_text; }

    // Kind 26.
    void SetFloat(float number);
    float GetFloat() const { return m_float; }

private:
    int32_t m_kind = ClipboardKind::Empty;
    CIpAddress m_ipAddress;
    CUniverseAddress m_connection;
    uint32_t m_number = 0;
    float m_float = 0.0f;
    std::string m_text;
    std::string m_parameterLabel;
    CArgument m_parameterValue;
    CBaseUniverse m_universe;
    CPrxClipFixture m_fixture;
    CPrxClipCuelist m_cuelist;
    CPrxClipCue m_cue;
    CStreamPreview m_preview;
    CChangeLine m_line;
    CPrxClipAction m_action;
    CPrxClipActionTask m_actionTask;
    CPatternPageCopy m_page;
    CPatternCopy m_pattern;
    CMatrixLayerCopy m_layer;
};
