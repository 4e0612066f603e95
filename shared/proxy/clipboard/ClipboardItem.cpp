/*
 * Fills clipboard items from live proxies or from ready-made copies. Most proxy overloads build a
 * copy and pass it to the value overload, which sets the kind and stores the slot, so both routes
 * end in the same state. The static makers start from an empty item and run one of these setters.
 * Since a setter leaves the other slots alone, kind and slot must change together for readers to
 * pick the right one.
 */
#include "proxy/clipboard/ClipboardItem.h"

#include "proxy/fixtures/PrxFixture.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"

void CClipboardItem::SetUniverse(const CBaseUniverse& universe)
{
    m_kind = ClipboardKind::Universe;
    // Stores what CBaseUniverseOfProxy returns, not the universe passed in, so the item holds just
    // what that conversion carries over.
    m_universe = CBaseUniverse::CBaseUniverseOfProxy(universe);
}

void CClipboardItem::SetFixture(const CPrxFixture& fixture)
{
    m_kind = ClipboardKind::Fixture;
    // Unlike the cue and cuelist setters, this fills the slot directly, without a temporary copy,
    // so it has to set the kind itself.
    m_fixture.FromFixture(fixture);
}

void CClipboardItem::SetFixture(const CPrxClipFixture& fixture)
{
    m_kind = ClipboardKind::Fixture;
    m_fixture.Assign(fixture);
}

void CClipboardItem::SetCuelist(const CPrxCuelist& cuelist)
{
    CPrxClipCuelist copy;
    copy.FromCuelist(cuelist);
    // Picks the overload for copies, which sets the kind; the same pattern serves cues, stream
    // previews and change lines.
    SetCuelist(copy);
}

void CClipboardItem::SetCuelist(const CPrxClipCuelist& cuelist)
{
    m_kind = ClipboardKind::Cuelist;
    m_cuelist.Assign(cuelist);
}

void CClipboardItem::SetCue(const CPrxCue& cue)
{
    CPrxClipCue copy;
    copy.FromCue(cue);
    SetCue(copy);
}

void CClipboardItem::SetCue(const CPrxClipCue& cue)
{
    m_kind = ClipboardKind::Cue;
    m_cue.Assign(cue);
}

void CClipboardItem::SetStreamPreview(const CPrxProgrammerStream& stream)
{
    CStreamPreview preview;
    preview.FromProgrammerStream(stream);
    SetStreamPreview(preview);
}

void CClipboardItem::SetStreamPreview(const CStreamPreview& preview)
{
    m_kind = ClipboardKind::StreamPreview;
    m_preview.Assign(preview);
}

void CClipboardItem::SetChangeLine(const CPrxCueChange& change)
{
    CChangeLine line;
    line.FromCueChange(change);
    SetChangeLine(line);
}

void CClipboardItem::SetChangeLine(const CChangeLine& line)
{
    m_kind = ClipboardKind::ChangeLine;
    m_line.Assign(line);
}

void CClipboardItem::SetAction(const CPrxClipAction& action)
{
    m_kind = ClipboardKind::Action;
    m_action = action;
}

void CClipboardItem::SetActionTask(const CPrxClipActionTask& task)
{
    m_kind = ClipboardKind::ActionTask;
    m_actionTask = task;
}

void CClipboardItem::SetIpAddress(const CIpAddress& address)
{
    m_kind = ClipboardKind::IpAddress;
    m_ipAddress = address;
}

void CClipboardItem::SetUnsigned(uint32_t number)
{
    m_kind = ClipboardKind::Unsigned;
    m_number = number;
}

void CClipboardItem::SetPatternPage(const CPrxPatternPage& page)
{
    CPatternPageCopy copy;
    copy.FromPage(page);
    SetPatternPage(copy);
}

void CClipboardItem::SetPatternPage(const CPatternPageCopy& page)
{
    m_kind = ClipboardKind::PatternPage;
    m_page = page;
}

void CClipboardItem::SetPattern(const CPrxPattern& pattern)
{
    // ToCopy returns a CPatternCopy, so this reaches the value overload and does not call itself.
    SetPattern(pattern.ToCopy());
}

void CClipboardItem::SetPattern(const CPatternCopy& pattern)
{
    m_kind = ClipboardKind::Pattern;
    m_pattern = pattern;
}

void CClipboardItem::SetLayer(const CPrxMatrixLayer& layer)
{
    CMatrixLayerCopy copy;
    // The label is handed over as a separate argument, read from the same layer.
    copy.FromProxy(layer, layer.GetLabel());
    SetLayer(copy);
}

void CClipboardItem::SetLayer(const CMatrixLayerCopy& layer)
{
    m_kind = ClipboardKind::MatrixLayer;
    m_layer = layer;
}

CClipboardItem CClipboardItem::OfPatternPage(const CPatternPageCopy& page)
{
    // A fresh item has kind Empty (27); the setter turns it into 20.
    CClipboardItem item;
    item.SetPatternPage(page);
    return item;
}

CClipboardItem CClipboardItem::OfPattern(const CPatternCopy& pattern)
{
    CClipboardItem item;
    item.SetPattern(pattern);
    return item;
}

CClipboardItem CClipboardItem::OfMatrixLayer(const CMatrixLayerCopy& layer)
{
    CClipboardItem item;
    item.SetLayer(layer);
    return item;
}

CClipboardItem CClipboardItem::FromPatternPage(const CPrxPatternPage& page)
{
    CClipboardItem item;
    item.SetPatternPage(page);
    return item;
}

CClipboardItem CClipboardItem::FromPattern(const CPrxPattern& pattern)
{
    CClipboardItem item;
    item.SetPattern(pattern);
    return item;
}

void CClipboardItem::SetParameter(const std::string& label, const CArgument& value)
{
    // The one kind here that fills two members. Both must be written together, or a label would be
    // paired with the value of an earlier parameter.
    m_kind = ClipboardKind::Parameter;
    m_parameterLabel = label;
    m_parameterValue = value;
}

CClipboardItem CClipboardItem::FromPatternParameter(const CPrxPatternParameter& parameter)
{
    CClipboardItem item;
    // Label and value are read once, at the time of copying; later changes to the parameter do not
    // reach the item.
    item.SetParameter(parameter.GetLabel(), parameter.GetValue());
    return item;
}

CClipboardItem CClipboardItem::FromMatrixLayer(const CPrxMatrixLayer& layer)
{
    CClipboardItem item;
    item.SetLayer(layer);
    return item;
}

void CClipboardItem::SetText(const std::string& text)
{
    m_kind = ClipboardKind::Text;
    m_text = text;
}

void CClipboardItem::SetFloat(float number)
{
    // On a reused item the older slots remain: after SetText("a") and then SetFloat(2), GetKind
    // gives 26 while GetText still returns "a".
    m_kind = ClipboardKind::Float;
    m_float = number;
}
