/*
 * Stands in for a real patch so that selection and programmer code can run against known fixtures.
 * RigPatch owns the fixtures, a RigFixture owns its sub-fixtures, and RigSelection merely borrows
 * pointers to either. List queries on the patch are answered from its vector of fixtures at the
 * moment of the call, so a change there shows at once, while the index stored in a fixture is a
 * copy that Renumber must bring back in step. Units record the wiggle and fixtures the highlight,
 * for the test to read back afterwards.
 */
#pragma once
// Fixtures, a patch and a selection made in the test: sub-fixtures whose
// units play the attributes asked for, a lookup over them in the orders the
// fixture manager keeps, and a plain list of selected items.
#include "../RecordingParent.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/programmer/SelectedItems.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/units/Unit.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace enginetest {

// Plays the attributes it was given; records highlight, wiggle and flips.
class RigUnit : public CUnit
{
public:
    RigUnit(CUnitOwner* owner, std::set<int32_t> plays) : CUnit(owner), m_plays(std::move(plays)) {}
    bool Supports(int32_t attribute) const override { return m_plays.count(attribute) != 0; }
    // Mirrors through the origin, so (10, -5) becomes (-10, 5) and flipping twice gives the first
    // position back.
    CCoordinate Flip(const CCoordinate& position) const override
    {
        return CCoordinate(-position.GetX(), -position.GetY());
    }
    void SetWiggle(bool wiggle) override { this->wiggle = wiggle; }
    bool wiggle = false;

private:
    std::set<int32_t> m_plays;
};

// A patched fixture or one of its sub-fixtures, with a stack and a unit for
// every attribute given. Every attribute goes to the unit of its kind's slot,
// so a rig unit stands in the slots of intensity and position.
class RigFixture : public CFixtureSub
{
public:
    RigFixture(CEnginePart* parent, RigFixture* owner, std::string label, std::set<int32_t> attributes)
        : CFixtureSub(owner, nullptr, CPersReference(), nullptr, nullptr), label(std::move(label))
    {
        // A sub-fixture is tied to its owner through the base constructor, so the parent passed
        // for it goes unused here.
        if (!owner)
            SetParent(parent);
        std::set<int32_t> position, intensity;
        // Attributes up to 2 go to the position unit and the rest to the intensity unit: {0, 3}
        // fills both slots with one attribute each, while {3} sets no position unit at all.
        for (int32_t attribute : attributes) {
            AddAttribute(attribute);
            (attribute <= 2 ? position : intensity).insert(attribute);
        }
        if (!position.empty())
            SetUnit(EUnitSlot::Position, std::make_unique<RigUnit>(this, position));
        if (!intensity.empty())
            SetUnit(EUnitSlot::Intensity, std::make_unique<RigUnit>(this, intensity));
        for (int32_t attribute : intensity)
            played.insert(attribute);
        for (int32_t attribute : position)
            played.insert(attribute);
    }
    // The label given to a sub-fixture is ignored, as the base class builds its name; the tests
    // expect "F2 - [01]" for the first one of F2.
    std::string GetLabel() override { return GetOwner() ? CFixtureSub::GetLabel() : label; }
    // A top-level fixture returns the number the patch stored, whereas a sub-fixture is looked up
    // in its owner on each call and so needs no renumbering.
    int32_t GetIndex() override
    {
        if (GetOwner())
            return GetOwner()->IndexOfSub(this);
        return index;
    }
    bool HasAttribute(int32_t attribute) override { return played.count(attribute) != 0; }
    // Matches by address. A sub-fixture gets -1 while its constructor runs, because AddFixture
    // puts it into subs only once it is built.
    int32_t IndexOfSub(const CFixtureSub* sub) const override
    {
        for (size_t i = 0; i < subs.size(); ++i)
            if (subs[i].get() == sub)
                return static_cast<int32_t>(i);
        return -1;
    }
    // Counts calls even when the state stays the same, so a test can tell one pass over the
    // fixtures from several.
    void SetHighlight(bool on) override
    {
        highlight = on;
        ++highlightCalls;
    }

    // The value in the programmer slot of the attribute's stack, or an
    // empty value with kind Unknown when the slot is empty.
    CArgument ProgrammerSlot(int32_t attribute) const
    {
        const CAttributeSources* stack = GetStacks().Find(attribute);
        const CSourceContribution* slot = stack ? stack->GetProgrammerSlot() : nullptr;
        return slot ? slot->value : CArgument();
    }
    // Separates an empty slot from one that holds an empty value, which ProgrammerSlot alone
    // cannot do.
    bool HasProgrammerSlot(int32_t attribute) const
    {
        const CAttributeSources* stack = GetStacks().Find(attribute);
        return stack && stack->GetProgrammerSlot();
    }
    // The cast relies on the constructor having put a RigUnit in this slot; a unit of another
    // class set there would make it invalid.
    RigUnit* PositionUnit() const { return static_cast<RigUnit*>(GetUnit(EUnitSlot::Position)); }

    std::string label;
    int32_t index = -1;
    std::set<int32_t> played;
    std::vector<std::unique_ptr<RigFixture>> subs;
    bool highlight = false;
    int highlightCalls = 0;
};

// The patch: fixtures in list order, each with its sub-fixtures.
class RigPatch : public CFixtureLookup
{
public:
    explicit RigPatch(CEnginePart* parent) : m_parent(parent) {}

    // The patch keeps ownership. The returned pointer stays good while more fixtures are added,
    // since the growing vector moves the owning pointers and not the fixtures.
    RigFixture* AddFixture(const std::string& label, std::set<int32_t> attributes, int subCount = 0,
                           std::set<int32_t> subAttributes = {})
    {
        fixtures.push_back(std::make_unique<RigFixture>(m_parent, nullptr, label, attributes));
        RigFixture* fixture = fixtures.back().get();
        fixture->index = static_cast<int32_t>(fixtures.size()) - 1;
        for (int i = 0; i < subCount; ++i)
            fixture->subs.push_back(std::make_unique<RigFixture>(m_parent, fixture, std::string(), subAttributes));
        return fixture;
    }
    // Both positions count from 0 and are not checked, unlike those of GetSub.
    RigFixture* Sub(int fixture, int sub) const { return fixtures[fixture]->subs[sub].get(); }
    RigFixture* Fixture(int fixture) const { return fixtures[fixture].get(); }
    // Takes a fixture out of the list (the caller keeps it alive).
    std::unique_ptr<RigFixture> Take(int position)
    {
        // Move the pointer out before erasing, or the erase would destroy the fixture. Its
        // sub-fixtures go with it and it keeps its old index; taking position 1 of three gives the
        // former third fixture index 1.
        std::unique_ptr<RigFixture> taken = std::move(fixtures[position]);
        fixtures.erase(fixtures.begin() + position);
        Renumber();
        return taken;
    }
    // Appends at the end, so a fixture that was taken out does not return to its former position.
    void Insert(std::unique_ptr<RigFixture> fixture)
    {
        fixtures.push_back(std::move(fixture));
        Renumber();
    }
    void Renumber()
    {
        for (size_t i = 0; i < fixtures.size(); ++i)
            fixtures[i]->index = static_cast<int32_t>(i);
    }

    int32_t GetCount() const override { return static_cast<int32_t>(fixtures.size()); }
    CFixtureSub* GetFixture(int32_t position) const override
    {
        return position >= 0 && position < GetCount() ? fixtures[position].get() : nullptr;
    }
    // Searches top-level fixtures alone: a sub-fixture gives -1, and GetSubCount and GetSub
    // therefore answer 0 and null for it.
    int32_t GetIndex(const CFixtureSub* fixture) const override
    {
        for (size_t i = 0; i < fixtures.size(); ++i)
            if (fixtures[i].get() == fixture)
                return static_cast<int32_t>(i);
        return -1;
    }
    int32_t GetSubCount(const CFixtureSub* fixture) const override
    {
        const int32_t index = GetIndex(fixture);
        return index < 0 ? 0 : static_cast<int32_t>(fixtures[index]->subs.size());
    }
    CFixtureSub* GetSub(const CFixtureSub* fixture, int32_t position) const override
    {
        const int32_t index = GetIndex(fixture);
        if (index < 0 || position < 0 || position >= GetSubCount(fixture))
            return nullptr;
        return fixtures[index]->subs[position].get();
    }
    // Builds the whole entry list again on each call, as do the two methods below, so looping over
    // positions costs quadratic time on a large patch.
    int32_t GetAllCount() const override { return static_cast<int32_t>(Entries().size()); }
    CFixtureSub* GetAllItem(int32_t position) const override
    {
        const std::vector<CFixtureSub*> entries = Entries();
        return position >= 0 && position < static_cast<int32_t>(entries.size()) ? entries[position] : nullptr;
    }
    int32_t GetAllIndex(const CFixtureSub* entry) const override
    {
        const std::vector<CFixtureSub*> entries = Entries();
        const auto found = std::find(entries.begin(), entries.end(), entry);
        return found == entries.end() ? -1 : static_cast<int32_t>(found - entries.begin());
    }
    // Looks through the top-level fixtures first, so one of them wins over a sub-fixture with the
    // same label even if that stands earlier in the patch. Case is ignored.
    CFixtureSub* FindByLabel(const std::string& label) const override
    {
        for (const auto& fixture : fixtures)
            if (CompareNoCase(fixture->GetLabel(), label) == 0)
                return fixture.get();
        for (const auto& fixture : fixtures)
            for (const auto& sub : fixture->subs)
                if (CompareNoCase(sub->GetLabel(), label) == 0)
                    return sub.get();
        return nullptr;
    }

    // Puts the sub-fixtures straight after their fixture. With F1, F2 with two sub-fixtures, and
    // F3, the entries are F1, F2, its two sub-fixtures and F3, so F3 is at 4 here but at 2 in the
    // fixture list.
    std::vector<CFixtureSub*> Entries() const
    {
        std::vector<CFixtureSub*> entries;
        for (const auto& fixture : fixtures) {
            entries.push_back(fixture.get());
            for (const auto& sub : fixture->subs)
                entries.push_back(sub.get());
        }
        return entries;
    }

    std::vector<std::unique_ptr<RigFixture>> fixtures;

private:
    CEnginePart* m_parent;
};

// A selection that is a plain list.
class RigSelection : public CSelectedItems
{
public:
    uint32_t GetCount() const override { return static_cast<uint32_t>(items.size()); }
    CFixtureSub* GetFixture(uint32_t position) const override
    {
        return position < items.size() ? items[position] : nullptr;
    }
    // Borrowed pointers in the order the test put them; neither duplicates nor nulls are filtered
    // out.
    std::vector<CFixtureSub*> items;
};

} // namespace enginetest
