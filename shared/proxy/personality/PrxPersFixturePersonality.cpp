/*
 * Answers a fixture proxy's questions about its personality from a reference to the library
 * mirrors. The reference may be incomplete: BindModel and BindMode fill it in as mirrors appear,
 * and Forget takes out one that goes. Meanwhile the text reported by the engine stands in for the
 * reference's own. GetSubjects gives the mirrors currently referred to.
 */
#include "proxy/personality/PrxPersFixturePersonality.h"

#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxPersSub.h"
#include "utils/fixtures/AttributeFeatures.h"

CPrxPersFixturePersonality::CPrxPersFixturePersonality(const CPrxPersReference& reference, std::string text,
                                                       bool user)
    : m_reference(reference), m_text(std::move(text)), m_user(user)
{
}

std::unique_ptr<CPrxFixturePersonality> CPrxPersFixturePersonality::Clone() const
{
    return std::make_unique<CPrxPersFixturePersonality>(*this);
}

// Changes the sub-fixture on a copy and leaves this object as it was; the caller owns the copy.
std::unique_ptr<CPrxFixturePersonality> CPrxPersFixturePersonality::WithSub(int32_t position) const
{
    auto own = std::make_unique<CPrxPersFixturePersonality>(*this);
    own->m_reference.SetSubIndex(position);
    return own;
}

std::string CPrxPersFixturePersonality::GetText() const
{
    // Without its model mirror the reference would lose the names it was
    // read from; the engine's own text stands for it meanwhile.
    return m_reference.GetModel() ? m_reference.GetText() : m_text;
}

bool CPrxPersFixturePersonality::Differs(const CPrxFixturePersonality& other) const
{
    // GetText is compared rather than m_text, so each side counts with the text it currently
    // shows, whether that comes from its reference or from the engine.
    if (other.IsUser() != m_user || other.GetText() != GetText())
        return true;
    const auto* mirrored = dynamic_cast<const CPrxPersFixturePersonality*>(&other);
    // A personality of another class counts as different even when its text and user flag are
    // equal.
    return !mirrored || m_reference.Differs(mirrored->m_reference);
}

// Valid attributes run from 0 to Feature::kCount - 1; anything else has no feature.
bool CPrxPersFixturePersonality::HasFeature(int32_t attribute) const
{
    if (attribute < 0 || static_cast<uint32_t>(attribute) >= Feature::kCount)
        return false;
    return m_reference.HasFeature(static_cast<uint32_t>(attribute));
}

CArgument CPrxPersFixturePersonality::GetDefaultValue(int32_t attribute) const
{
    // An attribute out of range gives a default-constructed argument, so the reference is asked
    // for valid indexes alone.
    if (attribute < 0 || static_cast<uint32_t>(attribute) >= Feature::kCount)
        return CArgument();
    return m_reference.GetHomeValue(static_cast<uint32_t>(attribute));
}

bool CPrxPersFixturePersonality::BindModel(CPrxPersModel* model)
{
    // A model the reference does not accept leaves the sub-fixture untouched and returns false.
    if (!m_reference.ResolveModel(model))
        return false;
    // The sub-fixture named by position is found once the model is there.
    m_reference.SetSubIndex(m_reference.GetSubIndex());
    return true;
}

bool CPrxPersFixturePersonality::BindMode(CPrxPersMode* mode)
{
    return m_reference.ResolveMode(mode);
}

// The order is manufacturer, model, mode, sub-fixture. Mirrors not resolved are left out, so the
// list holds no null and may be empty.
std::vector<CSubject*> CPrxPersFixturePersonality::GetSubjects() const
{
    std::vector<CSubject*> subjects;
    if (CPrxPersManufacturer* manufacturer = m_reference.GetManufacturer())
        subjects.push_back(manufacturer);
    if (CPrxPersModel* model = m_reference.GetModel())
        subjects.push_back(model);
    if (CPrxPersMode* mode = m_reference.GetMode())
        subjects.push_back(mode);
    if (CPrxPersSub* sub = m_reference.GetSub())
        subjects.push_back(sub);
    return subjects;
}

void CPrxPersFixturePersonality::Forget(CSubject* subject)
{
    // If this takes the model out of the reference, GetText goes back to the reported text.
    m_reference.Forget(subject);
}
