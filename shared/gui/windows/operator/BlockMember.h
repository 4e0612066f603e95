#pragma once
#include "gui/Area2.h"

class CProxyStagorin;
class CPrxFixture;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxGroupMember;

// One member of a group inside the group's block: the icon of the class of
// the fixture or sub-fixture its label names. A member naming a sub-fixture
// that does not exist yet watches the fixture before " - [" until it does.
//
// User-interface thread only.
class CBlockMember : public CArea2
{
public:
    CBlockMember(CArea2* parent, CProxyStagorin* hub);

    void SetMember(CPrxGroupMember* member);
    CPrxGroupMember* GetMember() const { return m_member; }
    CPrxFixtureSub* GetFixture() const { return m_fixture; }
    CPrxFixture* GetFallback() const { return m_fallback; }
    const CQuorvixImage& GetIcon() const { return m_icon; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnPointerMove(const CPoint& point) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    void FindFixture();
    void SetFixture(CPrxFixtureSub* fixture);
    void SetFallback(CPrxFixture* fallback);

    CQuorvixImage m_icon;
    CPrxGroupMember* m_member = nullptr;
    CPrxFixtureManager* m_fixtures;
    CPrxFixture* m_fallback = nullptr;
    CPrxFixtureSub* m_fixture = nullptr;
};
