/*
 * Code under test reaches these objects through the link interfaces, while a test reads the
 * outcome from their public fields. The manager owns two lists of banks, each bank owns its
 * playbacks, and lookups walk down that chain by kind, index and position, answering null or -1
 * when nothing matches. Commands given to a playback add a line of text to its calls, so both the
 * requests and their order can be compared. Nothing is played: a level setter stores its value,
 * but the label, state and cue number stay as the test wrote them.
 */
#pragma once
// Test parts for the playback dashboards, the bank dashboards and the
// playback grids: playbacks that record what they are asked, banks of eight
// of them, and a playback manager holding banks of each kind. The engine
// events name playbacks and banks by their engine parts, as the real ones.
#include "GridDoubles.h"
#include "engine/EnginePart.h"
#include "engine/dashboards/DashboardLinks.h"

#include <memory>
#include <string>
#include <vector>

namespace playbacktest {

class FakeControlPlayback : public CEnginePart, public CPlaybackControlLink
{
public:
    explicit FakeControlPlayback(CEnginePart* parent) : CEnginePart(parent, 1003) {}
    void OnMacro(const CMacro&) override {}

    // CPlaybackLink
    std::string GetCuelistName() const override { return cuelistName; }
    // Stores and logs the name, so a rename can be read back and also checked in order against
    // other calls. The flag is ignored.
    void SetCuelistName(const std::string& name, bool) override
    {
        cuelistName = name;
        calls.push_back("name " + name);
    }
    void ClearCuelist() override { cuelist = nullptr; }
    void ResolveCuelist(bool) override {}
    void Refresh() override {}
    CCuelistLink* GetCuelist() const override { return cuelist; }

    // CPlaybackControlLink
    CPlayback* AsPlayback() override { return reinterpret_cast<CPlayback*>(this); }
    std::string GetLabel() const override { return label; }
    int32_t GetState() const override { return state; }
    CCueNumber GetCueNumber() const override { return cueNumber; }
    void Go() override { calls.push_back("go"); }
    void GoBack() override { calls.push_back("back"); }
    void Release() override { calls.push_back("release"); }
    // Logs just whether a cuelist was given; the cuelist field is of the link type and stays as
    // the test set it.
    void AssignCuelist(CCuelist* assigned) override
    {
        calls.push_back(std::string("assign ") + (assigned ? "cuelist" : "none"));
    }
    float GetLevel() const override { return levels[0]; }
    float GetSpeed() const override { return levels[1]; }
    float GetAttack() const override { return levels[2]; }
    float GetFxRate() const override { return levels[3]; }
    void SetLevel(float value) override { Level(0, value); }
    void SetSpeed(float value) override { Level(1, value); }
    void SetAttack(float value) override { Level(2, value); }
    void SetFxRate(float value) override { Level(3, value); }
    // The four buttons are logged as functions 1 to 4, while GetButtonFunction counts its buttons
    // from 0.
    void ButtonPrimary(bool down, bool shift) override { Button(1, down, shift); }
    void ButtonSecondary(bool down, bool shift) override { Button(2, down, shift); }
    void ButtonTertiary(bool down, bool shift) override { Button(3, down, shift); }
    void ButtonQuadruple(bool down, bool shift) override { Button(4, down, shift); }
    int32_t GetButtonFunction(int32_t button) const override
    {
        return button >= 0 && button < 4 ? functions[static_cast<size_t>(button)] : 0;
    }

    std::string label = "Playback";
    std::string cuelistName;
    int32_t state = 3;
    CCueNumber cueNumber;
    // Not owned: the test keeps the object alive for as long as it is set here.
    CCuelistLink* cuelist = nullptr;
    float levels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t functions[4] = {2, 0, 0, 0};
    std::vector<std::string> calls;

private:
    void Level(int level, float value)
    {
        // The index is the place in levels: 0 level, 1 speed, 2 attack, 3 effect rate.
        // SetSpeed(0.5f) logs "level 1 0.500000", as std::to_string writes six decimals.
        levels[level] = value;
        calls.push_back("level " + std::to_string(level) + " " + std::to_string(value));
    }
    void Button(int function, bool down, bool shift)
    {
        calls.push_back("function " + std::to_string(function) + (down ? " down" : " up") + (shift ? " shift" : ""));
    }
};

class FakeBank : public CEnginePart, public CPlaybackBankLink
{
public:
    explicit FakeBank(CEnginePart* parent, std::string name) : CEnginePart(parent, 1004), label(std::move(name))
    {
        for (int32_t i = 0; i < kPlaybackCount; ++i)
            playbacks.push_back(std::make_unique<FakeControlPlayback>(this));
    }
    void OnMacro(const CMacro&) override {}
    std::string GetLabel() const override { return label; }
    CPlaybackControlLink* GetPlayback(int32_t position) const override
    {
        return position >= 0 && position < kPlaybackCount ? playbacks[static_cast<size_t>(position)].get() : nullptr;
    }
    // Counted on the bank alone; its playbacks get no "release" line.
    void ReleaseForeground() override { ++releases; }

    std::string label;
    int releases = 0;
    std::vector<std::unique_ptr<FakeControlPlayback>> playbacks;
};

class FakeBanksManager : public CEnginePart, public CPlaybackBanksLink
{
public:
    explicit FakeBanksManager(CEnginePart* parent) : CEnginePart(parent, 1001) {}
    void OnMacro(const CMacro&) override {}

    CPlaybackLink* LinkOf(const CPlayback* handle) const override
    {
        // The handle is the playback's own address under another type, so it may be compared but
        // not dereferenced as a CPlayback. A playback in a bank that was taken out is no longer
        // found.
        for (const auto& list : banks)
            for (const auto& bank : list)
                for (const auto& playback : bank->playbacks)
                    if (playback->AsPlayback() == handle)
                        return playback.get();
        return nullptr;
    }
    int32_t GetBankCount(int32_t kind) const override { return static_cast<int32_t>(List(kind).size()); }
    CPlaybackBankLink* GetBank(int32_t kind, int32_t index) const override
    {
        const auto& list = List(kind);
        return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].get()
                                                                        : nullptr;
    }
    int32_t IndexOfBank(int32_t kind, const CPlaybackBankLink* bank) const override
    {
        const auto& list = List(kind);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == bank)
                return static_cast<int32_t>(i);
        return -1;
    }
    CPlaybackControlLink* GetPlayback(int32_t kind, int32_t number) const override
    {
        // Numbers run on through the banks of a kind: number 11 is position 3 of bank 1.
        CPlaybackBankLink* bank = number >= 0 ? GetBank(kind, number / 8) : nullptr;
        return bank ? bank->GetPlayback(number % 8) : nullptr;
    }

    // Adds banks named "<kind letter><n>" to the kind.
    void AddBanks(int32_t kind, int count)
    {
        // The name takes the list's size before the bank is added, so two banks are F0 and F1 and
        // a later call goes on with F2.
        for (int i = 0; i < count; ++i)
            List(kind).push_back(std::make_unique<FakeBank>(
                this, std::string(kind == 0 ? "F" : "B") + std::to_string(List(kind).size())));
    }
    // No range check: the index must be that of an existing bank.
    FakeBank& Bank(int32_t kind, int32_t index) { return *List(kind)[static_cast<size_t>(index)]; }
    // Takes the bank out of the list, keeping it alive for the caller.
    std::unique_ptr<FakeBank> Take(int32_t kind, int32_t index)
    {
        // Moved out before the erase, which would otherwise destroy the bank. The banks behind it
        // move down by one index.
        auto& list = List(kind);
        std::unique_ptr<FakeBank> bank = std::move(list[static_cast<size_t>(index)]);
        list.erase(list.begin() + index);
        return bank;
    }

    // Kind 0 has the first list; all other values share the second.
    std::vector<std::unique_ptr<FakeBank>>& List(int32_t kind) { return banks[kind == 0 ? 0 : 1]; }
    const std::vector<std::unique_ptr<FakeBank>>& List(int32_t kind) const { return banks[kind == 0 ? 0 : 1]; }

    // Held by pointer, so a bank keeps its address while its list grows or shrinks.
    std::vector<std::unique_ptr<FakeBank>> banks[2];
};

} // namespace playbacktest
