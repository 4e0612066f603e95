#pragma once
// A full application on SDL's dummy video and audio drivers, in a data
// folder of its own, and the events the tests push into its queue.
#include "app/App2.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

// A full application of the named edition on the dummy video driver, in its
// own data folder.
class CDummyAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = MakeTemporaryFolder("dummy-app-");
        m_env.emplace_back("HOME", m_root.string());
        m_env.emplace_back("XDG_DATA_HOME", m_root.string());
        m_env.emplace_back("XDG_CACHE_HOME", (m_root / "cache").string());
        m_env.emplace_back("SDL_VIDEODRIVER", "dummy");
        m_env.emplace_back("SDL_AUDIODRIVER", "dummy");
        m_env.emplace_back("STAGORIN_UPDATE_URL", "");
    }
    void TearDown() override
    {
        m_app.reset();
        m_env.clear();
        std::filesystem::remove_all(m_root);
    }

    CApp2& Start(const std::string& executable)
    {
        m_executable = executable;
        m_argv[0] = m_executable.data();
        m_argv[1] = nullptr;
        m_app = std::make_unique<CApp2>(CVersionNumber(1, 4, 39), 1, m_argv, std::string());
        return *m_app;
    }

    static void Push(const SDL_Event& event)
    {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        return event;
    }
    static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event event{};
        event.type = type;
        event.button.x = x;
        event.button.y = y;
        event.button.button = button;
        return event;
    }
    static SDL_Event Motion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    static SDL_Event User(int code)
    {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = code;
        return event;
    }

    std::filesystem::path m_root;
    // A deque, because a guard that a growing vector moves would restore the
    // old value as the moved-from copy goes.
    std::deque<CScopedEnv> m_env;
    std::string m_executable;
    char* m_argv[2] = {};
    std::unique_ptr<CApp2> m_app;
};
