#pragma once
#include <string>

struct Mix_Chunk;

// One sound of the user interface: the sample as SDL_mixer loaded it, owned,
// and the name by which the interface asks for it. The sample is null when
// the file could not be loaded.
class CAudioOutSound
{
public:
    CAudioOutSound(Mix_Chunk* chunk, const std::string& name);
    ~CAudioOutSound();

    CAudioOutSound(const CAudioOutSound&) = delete;
    CAudioOutSound& operator=(const CAudioOutSound&) = delete;

    Mix_Chunk* GetChunk() const { return m_chunk; }
    const std::string& GetName() const { return m_name; }

private:
    Mix_Chunk* m_chunk;
    std::string m_name;
};
