#pragma once
#include <cstdint>

// The settings of a playback that the engine playback and its mirror share:
// the kind of its bank, the functions of its four buttons, the bundle, the
// fader-start and background flags, the momentary flash and solo, and the
// values its cuelist is played with. Plain data.
class CBasePlayback
{
public:
    static constexpr int32_t kFader = 0;
    static constexpr int32_t kButton = 1;

    static constexpr float kDefaultSpeed = 0.5f;
    static constexpr float kDefaultAttack = 0.5f;
    static constexpr float kDefaultFxRate = 0.0f;

    explicit CBasePlayback(int32_t kind) : m_kind(kind), m_level(DefaultLevel(kind)) {}
    virtual ~CBasePlayback() = default;

    // A button starts at full level, a fader at zero.
    static float DefaultLevel(int32_t kind) { return kind == kFader ? 0.0f : 1.0f; }

    int32_t GetKind() const { return m_kind; }
    int32_t GetFunctionPrimary() const { return m_functionPrimary; }
    int32_t GetFunctionSecondary() const { return m_functionSecondary; }
    int32_t GetFunctionTertiary() const { return m_functionTertiary; }
    int32_t GetFunctionQuadruple() const { return m_functionQuadruple; }
    int32_t GetBundle() const { return m_bundle; }
    bool GetFaderStart() const { return m_faderStart; }
    bool GetBackground() const { return m_background; }
    bool GetFlash() const { return m_flash; }
    bool GetSolo() const { return m_solo; }
    float GetLevel() const { return m_level; }
    float GetSpeed() const { return m_speed; }
    float GetAttack() const { return m_attack; }
    float GetFxRate() const { return m_fxRate; }

protected:
    CBasePlayback(const CBasePlayback&) = default;
    CBasePlayback& operator=(const CBasePlayback&) = default;

    int32_t m_kind;
    int32_t m_functionPrimary = 0;   // "Flash"
    int32_t m_functionSecondary = 2; // "Go+"
    int32_t m_functionTertiary = 3;  // "Go-"
    int32_t m_functionQuadruple = 4; // "Release"
    int32_t m_bundle = 0;
    bool m_faderStart = false;
    bool m_background = false;
    bool m_flash = false;
    bool m_solo = false;
    float m_level;
    float m_speed = kDefaultSpeed;
    float m_attack = kDefaultAttack;
    float m_fxRate = kDefaultFxRate;
};
