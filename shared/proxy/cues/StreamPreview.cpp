/*
 * Takes deep copies of a cue's or the programmer's stream and writes such a copy back as macros
 * for a cue's stream. Each From method replaces the lines held before, so one object can be filled
 * again and again. AddMacros reads the copy alone, so the source stream need not exist any more.
 */
#include "proxy/cues/StreamPreview.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueChangeRecord.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"

void CStreamPreview::FromCueStream(const CPrxCueStream& stream)
{
    m_label = stream.GetLabel();
    m_lines.clear();
    for (uint32_t i = 0; i < stream.GetCount(); ++i) {
        CChangeLine line;
        line.FromCueChange(*stream.GetChange(i));
        m_lines.push_back(line);
    }
}

void CStreamPreview::FromCueRecords(const std::string& label, const std::vector<CPrxCueChangeRecord>& records)
{
    m_label = label;
    m_lines.clear();
    for (const CPrxCueChangeRecord& record : records) {
        CChangeLine line;
        line.FromCueChangeRecord(record);
        m_lines.push_back(line);
    }
}

void CStreamPreview::FromProgrammerStream(const CPrxProgrammerStream& stream)
{
    // The caller can set a label beforehand for a stream without a fixture; the lines are replaced
    // either way.
    if (stream.GetFixture() != nullptr)
        m_label = stream.GetFixture()->GetLabel();
    m_lines.clear();
    for (uint32_t i = 0; i < stream.GetCount(); ++i) {
        CChangeLine line;
        line.FromProgrammerChange(*stream.GetChange(i));
        m_lines.push_back(line);
    }
}

void CStreamPreview::Assign(const CStreamPreview& other)
{
    if (&other == this)
        return;
    m_lines = other.m_lines;
    m_label = other.m_label;
}

CChangeLine CStreamPreview::GetLine(uint32_t index) const
{
    return index < m_lines.size() ? m_lines[index] : CChangeLine();
}

// One macro object is reused: the three indexes stay, while the command and values are set anew
// for each step. Two lines give the label, the add for change 0 and its details, then the add for
// change 1 and its details. The add has to precede the line's own macros, since they address the
// change it creates.
void CStreamPreview::AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue, int32_t stream) const
{
    CMacro macro(EObjectType::CueStream, ECommand::SetLabel);
    macro.SetIndex0(cuelist);
    macro.SetIndex1(cue);
    macro.SetIndex2(stream);
    macro.SetValue(CArgument::CArgumentOfString(m_label));
    batch.Add(macro);
    for (size_t j = 0; j < m_lines.size(); ++j) {
        const CChangeLine& line = m_lines[j];
        macro.SetCommand(ECommand::Add);
        macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(line.GetAttribute())));
        macro.SetValue2(line.GetValue());
        batch.Add(macro);
        line.AddMacros(batch, cuelist, cue, stream, static_cast<int32_t>(j));
    }
}
