#pragma once
#include <cstdint>

#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"

// What a show-control event is, or what an action waits for: a trigger type,
// a flank, a value (which input or which condition) and a specifier (where
// the event comes from, which an actionlist tests against its identifier).
// The data that engine triggers and their user-interface mirrors share; here
// each setter only stores.
class CBaseActionTrigger
{
public:
    // Type 0 "Unsigned", flank "Down", value "Unknown", specifier "Unsigned" 0.
    CBaseActionTrigger();
    CBaseActionTrigger(std::int32_t type, std::int32_t flank);
    CBaseActionTrigger(const CBaseActionTrigger&) = default;
    CBaseActionTrigger& operator=(const CBaseActionTrigger&) = default;
    virtual ~CBaseActionTrigger() = default;

    virtual void SetType(std::int32_t type)
    {
        m_type = type;
        Touch();
    }
    virtual void SetFlank(std::int32_t flank)
    {
        m_flank = flank;
        Touch();
    }
    virtual void SetValue(const CArgument& value)
    {
        m_value = value;
        Touch();
    }
    virtual void SetSpecifier(const CArgument& specifier) { m_specifier = specifier; }

    std::int32_t GetType() const { return m_type; }
    std::int32_t GetFlank() const { return m_flank; }
    CArgument GetValue() const { return m_value; }
    CArgument GetSpecifier() const { return m_specifier; }
    // The same without a copy, for the tests every event goes through.
    const CArgument& Value() const { return m_value; }
    const CArgument& Specifier() const { return m_specifier; }

    // Type, flank or value differ; the specifier takes no part.
    bool Differs(const CBaseActionTrigger& other) const;

    // A number no other trigger's type, flank and value have had: it changes
    // with each change of them, and a copy takes its original's. So an index
    // of triggers can tell it is still right without comparing them.
    std::uint64_t GetGeneration() const { return m_generation; }
    // The number the latest change of any trigger took.
    static std::uint64_t LatestGeneration();

protected:
    // Each change of type, flank or value calls this.
    void Touch();

    std::int32_t m_type = TriggerType::Unsigned;
    std::int32_t m_flank = TriggerFlank::Down;
    CArgument m_value;
    CArgument m_specifier;

private:
    std::uint64_t m_generation = 0;
};
