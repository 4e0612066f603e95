/*
 * Shows the command line's text as a stack of labels. Layout throws the old labels away and makes
 * as many as the height holds, then FillRows writes the text into them; each notification of the
 * observed command line runs FillRows again. m_rows runs from top to bottom while line numbers
 * count from the bottom up. Without a hub the labels stay blank.
 */
#include "gui/windows/midsection/AreaCommandLine.h"

#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"

namespace {

constexpr std::int32_t kRowHeight = 20;
constexpr std::int32_t kFirstRowY = 10;

} // namespace

CAreaCommandLine::CAreaCommandLine(CArea2* parent, CProxyStagorin* hub)
    : CAreaBezel(parent, 200, 200)
    , m_commandLine(hub ? hub->GetCommandLine() : nullptr)
{
    SetName("CAreaCommandLine");
    if (m_commandLine)
        Observe(m_commandLine);
    FillRows();
}

CAreaCommandLine* CAreaCommandLine::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* area = new CAreaCommandLine(parent, hub);
    if (parent)
        parent->AddChild(area);
    return area;
}

CAreaLabel* CAreaCommandLine::GetRow(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[std::size_t(index)] : nullptr;
}

void CAreaCommandLine::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_commandLine && subject == m_commandLine)
        FillRows();
}

CRect CAreaCommandLine::GetContentRect() const
{
    CRect content = GetClientRect();
    for (int i = 0; i < 3; ++i)
        content.Inset(1);
    return content;
}

void CAreaCommandLine::Layout()
{
    CAreaBezel::Layout();
    // The labels are children of this area, so they are deleted through it before the vector drops
    // its pointers.
    for (CAreaLabel* row : m_rows)
        DeleteChild(row);
    m_rows.clear();
    const CRect content = GetContentRect();
    CRect row(content.GetX(), kFirstRowY, content.GetWidth(), kRowHeight);
    // A row must start more than its own height above the bottom edge. At a height of 200 the tops
    // run 10, 31, 52 and on to 178, which makes nine rows.
    while (row.GetY() < GetHeight() - kRowHeight) {
        CAreaLabel* label = CAreaLabel::CreateInto(this, false, false);
        label->SetRect(row);
        m_rows.push_back(label);
        row = CRect(row.GetX(), row.GetBottom() + 1, row.GetWidth(), kRowHeight);
    }
    // Rows made anew show the lines at once, not only after the next change
    // of the command line (a new display mode builds the screen again).
    FillRows();
}

void CAreaCommandLine::FillRows()
{
    std::uint32_t line = 0;
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row, ++line) {
        (*row)->SetAlignment(0);
        (*row)->SetText(m_commandLine ? m_commandLine->GetLine(line) : std::string(), false, false);
    }
}
