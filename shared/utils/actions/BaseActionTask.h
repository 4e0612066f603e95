#pragma once
#include <cstdint>

#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

// The data of one task of an action that the engine's task and its
// user-interface mirror share: the kind (what it acts on), the feature and
// the function, two arguments and the identifier (which instance).
class CBaseActionTask
{
public:
    // Feature 0, function 0, both arguments "Unknown", identifier "Unsigned" 0.
    explicit CBaseActionTask(std::int32_t kind)
        : m_kind(kind)
        , m_identifier(CArgument::CArgumentOfUnsigned(0))
    {
    }
    virtual ~CBaseActionTask() = default;

    // Stores a copy of the identifier and nothing else.
    virtual void StoreIdentifier(const CArgument& identifier) { m_identifier = identifier; }

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetFeature() const { return m_feature; }
    std::int32_t GetFunction() const { return m_function; }
    const CArgument& GetArgument1() const { return m_argument1; }
    const CArgument& GetArgument2() const { return m_argument2; }
    const CArgument& GetIdentifier() const { return m_identifier; }

protected:
    std::int32_t m_kind;
    std::int32_t m_feature = 0;
    std::int32_t m_function = 0;
    CArgument m_argument1;
    CArgument m_argument2;
    CArgument m_identifier;
};
