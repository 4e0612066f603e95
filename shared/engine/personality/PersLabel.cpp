#include "engine/personality/PersLabel.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_set>

// A shared copy is a node of the pool's set itself: one allocation a text.
// Its count changes under the pool's lock only.
struct CPersLabel::SShared
{
    std::string text;
    mutable size_t holders = 0;
};

namespace
{
// The shared copies, found by their text.
struct SHashText
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    size_t operator()(const CPersLabel::SShared& shared) const { return (*this)(std::string_view(shared.text)); }
};

struct SSameText
{
    using is_transparent = void;
    static std::string_view Text(std::string_view text) { return text; }
    static std::string_view Text(const CPersLabel::SShared& shared) { return shared.text; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        return Text(a) == Text(b);
    }
};

struct SPool
{
    std::mutex lock;
    // Nodes stay where they are when the set grows: labels point at them.
    std::unordered_set<CPersLabel::SShared, SHashText, SSameText> shared;
};

// Never destroyed: labels of objects that outlive the program's statics let
// their copies go into it still.
SPool& Pool()
{
    static SPool* const pool = new SPool;
    return *pool;
}

const CPersLabel::SShared* Acquire(std::string_view text)
{
    if (text.empty())
        return nullptr;
    SPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto found = pool.shared.find(text);
    if (found == pool.shared.end())
        found = pool.shared.insert(CPersLabel::SShared{std::string(text), 0}).first;
    ++found->holders;
    return &*found;
}

const CPersLabel::SShared* AcquireAgain(const CPersLabel::SShared* shared)
{
    if (!shared)
        return nullptr;
    SPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    ++shared->holders;
    return shared;
}

void Release(const CPersLabel::SShared* shared)
{
    if (!shared)
        return;
    SPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (--shared->holders == 0)
        pool.shared.erase(pool.shared.find(std::string_view(shared->text)));
}
} // namespace

CPersLabel::CPersLabel(std::string_view text) : m_shared(Acquire(text))
{
}

CPersLabel::CPersLabel(const CPersLabel& other) : m_shared(AcquireAgain(other.m_shared))
{
}

CPersLabel& CPersLabel::operator=(const CPersLabel& other)
{
    if (other.m_shared != m_shared)
    {
        const SShared* taken = AcquireAgain(other.m_shared);
        Release(m_shared);
        m_shared = taken;
    }
    return *this;
}

CPersLabel::~CPersLabel()
{
    Release(m_shared);
}

const std::string& CPersLabel::Get() const
{
    static const std::string kEmpty;
    return m_shared ? m_shared->text : kEmpty;
}

void CPersLabel::Set(std::string_view text)
{
    if (text == Get())
        return;
    const SShared* taken = Acquire(text);
    Release(m_shared);
    m_shared = taken;
}

size_t CPersLabel::CountShared()
{
    SPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.shared.size();
}
