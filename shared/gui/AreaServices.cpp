#include "gui/AreaServices.h"

#include <utility>

namespace {

std::function<void(const std::string&)>& SoundPlayer()
{
    static std::function<void(const std::string&)> player;
    return player;
}

std::function<void(int)>& CommandPoster()
{
    static std::function<void(int)> poster;
    return poster;
}

int g_edition = 0;

} // namespace

void CAreaServices::SetSoundPlayer(std::function<void(const std::string&)> player)
{
    SoundPlayer() = std::move(player);
}

void CAreaServices::PlaySound(const std::string& name)
{
    // Copied first: a player may replace itself while it runs.
    const auto player = SoundPlayer();
    if (player)
        player(name);
}

void CAreaServices::SetCommandPoster(std::function<void(int)> poster)
{
    CommandPoster() = std::move(poster);
}

void CAreaServices::PostCommand(int code)
{
    const auto poster = CommandPoster();
    if (poster)
        poster(code);
}

void CAreaServices::SetEditionNumber(int edition)
{
    g_edition = edition;
}

int CAreaServices::GetEditionNumber()
{
    return g_edition;
}
