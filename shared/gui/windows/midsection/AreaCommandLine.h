#pragma once
#include "gui/widgets/AreaBezel.h"

#include <cstdint>
#include <vector>

class CAreaLabel;
class CProxyStagorin;
class CPrxCommandLine;

// The command line's recent lines in a framed panel of the mid section, one
// row 20 pixels high every 21 pixels, the newest line in the bottom row.
class CAreaCommandLine : public CAreaBezel
{
public:
    CAreaCommandLine(CArea2* parent, CProxyStagorin* hub);
    static CAreaCommandLine* CreateInto(CArea2* parent, CProxyStagorin* hub);

    // Any notification of the command line fills the rows again.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // The frame is rebuilt and the rows made anew for the height.
    void Layout() override;
    // The client rectangle moved in by 3 pixels on every side.
    CRect GetContentRect() const override;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // The row counted from the top; null past the end.
    CAreaLabel* GetRow(int index) const;

private:
    void FillRows();

    CPrxCommandLine* m_commandLine;
    std::vector<CAreaLabel*> m_rows;
};
