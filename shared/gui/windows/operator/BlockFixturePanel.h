#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

class CPrxFixture;
class CPrxPersModel;

// A large pixel panel inside its fixture's block: one pixel per sub-fixture
// in its Colour RGB, laid out by the personality's matrix width, scaled over
// the whole area.
//
// User-interface thread only.
class CBlockFixturePanel : public CArea2
{
public:
    explicit CBlockFixturePanel(CArea2* parent);
    ~CBlockFixturePanel() override;

    void SetFixture(CPrxFixture* fixture);
    CPrxFixture* GetFixture() const { return m_fixture; }
    const CQuorvixImage& GetPicture() const { return m_picture; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Draw(CBaseImage& view) override;
    void OnVisibilityChanged() override;

private:
    void SetModel(CPrxPersModel* model);
    void Rebuild();
    void SetPixel(std::int32_t index, const CColourRgba& colour);

    CPrxFixture* m_fixture = nullptr;
    CPrxPersModel* m_model = nullptr;
    CWatchSet m_watch{8192};
    CQuorvixImage m_picture;
};
