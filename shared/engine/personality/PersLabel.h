#pragma once
#include <string>
#include <string_view>

// The label of a personality mode. A library holds the same few labels many
// thousand times over ("Standard", "Extended", "Mode 1" in every model), so
// every label of the same text points at one shared copy of it, counted by
// its holders and let go with the last of them; an empty label holds
// nothing. One pointer wide.
//
// Labels are made and let go on the loader threads and the engine thread at
// once: the shared copies are found, counted and let go under one lock. A
// label itself is used by one thread at a time, as the mode holding it is.
class CPersLabel
{
public:
    CPersLabel() = default;
    explicit CPersLabel(std::string_view text);
    CPersLabel(const CPersLabel& other);
    CPersLabel& operator=(const CPersLabel& other);
    ~CPersLabel();

    // The text; stays valid while this label holds it.
    const std::string& Get() const;
    void Set(std::string_view text);

    // How many distinct texts all labels share at the moment.
    static size_t CountShared();

    struct SShared;

private:
    const SShared* m_shared = nullptr;
};
