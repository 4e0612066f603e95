/*
 * Frees the SDL_mixer sample together with its owner; a null sample is skipped.
 */
#include "app/AudioOutSound.h"

#include <SDL_mixer.h>

CAudioOutSound::CAudioOutSound(Mix_Chunk* chunk, const std::string& name)
    : m_chunk(chunk)
    , m_name(name)
{
}

CAudioOutSound::~CAudioOutSound()
{
    if (m_chunk)
        Mix_FreeChunk(m_chunk);
}
