#pragma once
#include <cstdlib>
#include <optional>
#include <string>

// Sets (or, with a null value, removes) an environment variable for the life
// of the object and restores what it was afterwards.
class CScopedEnv
{
public:
    CScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    CScopedEnv(const char* name, const std::string& value)
        : CScopedEnv(name, value.c_str())
    {
    }
    // A copy or a moved-from guard would restore the old value a second time,
    // undoing the setting while the real guard still lives.
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;
    ~CScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
