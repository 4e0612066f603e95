#pragma once
#include "proxy/fixtures/PrxFixturePersonality.h"
#include "proxy/personality/PrxPersReference.h"

#include <string>

// A fixture proxy's personality over the personality-library mirrors: a
// reference to the manufacturer, model, mode and sub-fixture mirrors, with
// the text and user flag the engine reported. While the model mirror is not
// there yet (its manufacturer not mirrored, or its mirror just went) the
// text reported is kept and given back unchanged, and BindModel and
// BindMode complete the reference as the mirrors appear.
//
// User-interface thread only.
class CPrxPersFixturePersonality : public CPrxFixturePersonality
{
public:
    CPrxPersFixturePersonality(const CPrxPersReference& reference, std::string text, bool user);

    const CPrxPersReference& GetReference() const { return m_reference; }

    std::unique_ptr<CPrxFixturePersonality> Clone() const override;
    std::unique_ptr<CPrxFixturePersonality> WithSub(int32_t position) const override;
    std::string GetText() const override;
    bool IsUser() const override { return m_user; }
    uint32_t GetChannelCount() const override { return m_reference.GetCountChannel(); }
    uint32_t GetCountSub() const override { return m_reference.GetCountSub(); }
    bool Differs(const CPrxFixturePersonality& other) const override;
    bool HasFeature(int32_t attribute) const override;
    CArgument GetDefaultValue(int32_t attribute) const override;
    bool BindModel(CPrxPersModel* model) override;
    bool BindMode(CPrxPersMode* mode) override;
    std::vector<CSubject*> GetSubjects() const override;
    void Forget(CSubject* subject) override;

private:
    CPrxPersReference m_reference;
    std::string m_text;
    bool m_user;
};
