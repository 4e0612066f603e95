#pragma once
#include "proxy/cues/ChangeLine.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacroBatch;
class CPrxCueChangeRecord;
class CPrxCueStream;
class CPrxProgrammerStream;

// The value copy of a whole stream of a cue or of the programmer: the label
// of the fixture it stands for and its changes as change lines, in the
// stream's order. A copy is deep; no proxy is pointed at.
//
// User-interface thread only.
class CStreamPreview
{
public:
    CStreamPreview() = default;
    CStreamPreview(const std::string& label, const std::vector<CChangeLine>& lines) : m_lines(lines), m_label(label) {}

    // The label of the cuelist target at the stream's position, then one
    // line per change.
    void FromCueStream(const CPrxCueStream& stream);
    // The same from the records a cue keeps of a stream's changes.
    void FromCueRecords(const std::string& label, const std::vector<CPrxCueChangeRecord>& records);
    // The label of the stream's fixture (kept as it was when there is
    // none), then one line per change with its attribute, value and zero
    // times.
    void FromProgrammerStream(const CPrxProgrammerStream& stream);
    void Assign(const CStreamPreview& other);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_lines.size()); }
    // An empty line at or past the count.
    CChangeLine GetLine(uint32_t index) const;
    std::string GetLabel() const { return m_label; }
    const std::vector<CChangeLine>& GetLines() const { return m_lines; }

    // Appends to the forward list what gives the cue stream at (cuelist,
    // cue, stream), when it holds no changes yet, the preview's label and
    // changes: the label, then per line the stream's add of its attribute
    // and value and the line's four change macros at change index = the
    // line's position.
    void AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue, int32_t stream) const;

private:
    std::vector<CChangeLine> m_lines;
    std::string m_label;
};
