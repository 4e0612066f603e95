#pragma once
#include "engine/matrix/BaseMatrixMember.h"
#include "engine/matrix/MatrixCellLayout.h"
#include "proxy/Observer.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"
#include "utils/geometry/Point.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacro;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxMatrix;

// The user interface's mirror of one matrix member: its origin cell,
// rotation, fixture name and selected flag, and the fixture or sub-fixture
// proxy of that name. It lays its cells out by the same rules as the
// engine's member, so the map views show the cells the output drives.
//
// Observers hear NOTIFY_SELECTION, 191 (rotation), 253 and 254 (x, y), 265
// when the resolved fixture changed and NOTIFY_LABEL for the name.
//
// User-interface thread only.
class CPrxMatrixMember : public CSubject, public CBaseMatrixMember
{
public:
    static constexpr uint32_t kNotifyRotation = 191;
    static constexpr uint32_t kNotifyX = 253;
    static constexpr uint32_t kNotifyY = 254;
    static constexpr uint32_t kNotifyFixture = 265;

    CPrxMatrixMember(CPrxMatrix* matrix, CPrxFixtureManager* fixtures);
    ~CPrxMatrixMember() override;

    // A macro of object type MatrixMember addressed to this member.
    void Receive(const CMacro& macro);

    CPrxMatrix* GetMatrix() const { return m_matrix; }
    int32_t GetIndex() const;
    CPrxFixtureSub* GetFixture() const { return m_fixture; }

    // The number of cells the member covers: the sub-fixtures of a whole
    // fixture that has them, else 1.
    uint32_t GetCellCount() const;
    // How many cells wide the member's fixture lays its cells out before its
    // turn: the matrix width of its personality, 1 for a member of one cell.
    uint32_t GetCellsWide() const;
    // The matrix cell of the member's cell i.
    CPoint GetCellPosition(uint32_t cell) const;
    // Whether one of the member's cells lies at the cell; false while no
    // fixture is resolved.
    bool ContainsCell(const CPoint& cell) const;
    bool IsOriginAt(const CPoint& cell) const;
    // Every cell the member covers, in cell order; none while no fixture is
    // resolved.
    void AppendCells(std::vector<CPoint>& cells) const;

    // Looks the fixture up by the name again; 265 when it changed.
    void Resolve();
    // The fixture proxy is going: drops it when it is the resolved one and
    // notifies 265. The proxy is compared, never read.
    void ForgetFixture(const CSubject* fixture);

    // Each sends the change with its reverse; the Set operations nothing
    // when the value is the current one.
    void SetX(int32_t x);
    void SetY(int32_t y);
    void MoveX(int32_t dx);
    void MoveY(int32_t dy);
    void SetRotation(int32_t rotation);
    void SetSelected(bool selected);

    void ForgetMatrix() { m_matrix = nullptr; }

private:
    struct SLayout
    {
        bool cells = false; // false: the one cell at the origin
        uint32_t mapping = 0;
        SMatrixCellShape shape;
        uint32_t count = 1;
    };
    SLayout Layout() const;
    void SendChange(int32_t command, const CArgument& value, const CArgument& old);
    void Bind(CPrxFixtureSub* fixture);

    // Hears the resolved fixture's release, so that no destroyed fixture
    // proxy is ever kept.
    class CWatcher : public CObserver
    {
    public:
        explicit CWatcher(CPrxMatrixMember& member) : m_member(member) {}
        void OnNotify(CSubject* subject, uint32_t notification) override;

    private:
        CPrxMatrixMember& m_member;
    };

    CPrxMatrix* m_matrix;
    CPrxFixtureManager* m_fixtures;
    CPrxFixtureSub* m_fixture = nullptr;
    // The same proxy as the subject it is, taken while it is alive, so that
    // its release is matched without touching it.
    CSubject* m_fixtureSubject = nullptr;
    CWatcher m_watcher;
};
