/*
 * Tests a set of subjects that one observer, the area, watches on the set's behalf. Add stores a
 * subject and registers the area with it, Remove and Clear undo both when given the area, and the
 * fill functions replace the content with what a container's getters return. The registration
 * belongs to the area and the subject, so the tests check the set's content and the observer
 * counts separately. A released subject leaves the sets without a call from the test. The small
 * classes below provide the getters that the fill templates call.
 */
#include "proxy/WatchSet.h"
#include "proxy/WatchSetFill.h"

#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

// The number a subject sends when it goes. Tests also send it by hand, from a subject that stays
// alive and can be inspected afterwards.
constexpr std::uint32_t kRelease = 6;

// An area as far as watch sets are concerned: it counts what it hears.
class Watcher : public CObserver
{
public:
    void OnNotify(CSubject* subject, std::uint32_t notification) override
    {
        heard.push_back(subject);
        numbers.push_back(notification);
    }
    std::vector<CSubject*> heard;
    std::vector<std::uint32_t> numbers;
};

// A container of subjects with a count and an indexed item, as the proxies
// offer them; the accessor names follow the proxy they stand for.
class Item : public CSubject
{
};

class List
{
public:
    explicit List(int n)
    {
        for (int i = 0; i < n; ++i)
            items.push_back(std::make_unique<Item>());
    }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(items.size()); }
    // An index past the end yields null here, while the getters of the containers below need a
    // valid index.
    Item* GetEntry(std::uint32_t i) const { return i < items.size() ? items[i].get() : nullptr; }
    // Held by pointer, so that an item keeps its address when the vector grows or entries are
    // erased; the sets identify subjects by address.
    std::vector<std::unique_ptr<Item>> items;
};

// Two and three levels: a group manager and a personality manager.
class Group : public CSubject
{
public:
    // Counts and indexes are int here and unsigned in List and Model, so the fill templates have
    // to compile with both.
    int GetCount() const { return static_cast<int>(members.size()); }
    Item* GetMember(int i) const { return members[i].get(); }
    std::vector<std::unique_ptr<Item>> members;
};

class GroupManager
{
public:
    int GetCount() const { return static_cast<int>(groups.size()); }
    Group* GetGroup(int i) const { return groups[i].get(); }
    std::vector<std::unique_ptr<Group>> groups;
};

class Model : public CSubject
{
public:
    std::uint32_t GetCountMode() const { return static_cast<std::uint32_t>(modes.size()); }
    Item* GetMode(std::uint32_t i) const { return modes[i].get(); }
    std::vector<std::unique_ptr<Item>> modes;
};

class Manufacturer : public CSubject
{
public:
    std::uint32_t GetCountModel() const { return static_cast<std::uint32_t>(models.size()); }
    Model* GetModel(std::uint32_t i) const { return models[i].get(); }
    std::vector<std::unique_ptr<Model>> models;
};

class PersManager
{
public:
    std::uint32_t GetCountManufacturer() const { return static_cast<std::uint32_t>(manufacturers.size()); }
    Manufacturer* GetManufacturer(std::uint32_t i) const { return manufacturers[i].get(); }
    std::vector<std::unique_ptr<Manufacturer>> manufacturers;
};

TEST(WatchSet, ASubjectAddedTwiceIsObservedOnce)
{
    Watcher area;
    Item item;
    CWatchSet set;
    set.Add(&area, &item);
    set.Add(&area, &item);
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_EQ(item.GetObserverCount(), 1u);
    // One notification arrives once. A second registration would have shown up here as 42 heard
    // twice.
    item.Notify(42);
    EXPECT_EQ(area.numbers, std::vector<std::uint32_t>{42});
}

TEST(WatchSet, NullAreaOrSubjectIsIgnored)
{
    Watcher area;
    Item item;
    CWatchSet set;
    set.Add(nullptr, &item);
    set.Add(&area, nullptr);
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_EQ(item.GetObserverCount(), 0u);
    // Observed directly, not through the set, so that there is something a Remove without an area
    // could wrongly end.
    area.Observe(&item);
    set.Remove(nullptr, &item);
    EXPECT_TRUE(area.IsObserving(&item)) << "Remove without an area does nothing";
}

TEST(WatchSet, TheLimitStopsInsertingAndObserving)
{
    Watcher area;
    // One item more than the limit: indexes 0 to 8191 are taken and the one at 8192 is refused.
    List list(CWatchSet::kDefaultLimit + 1);
    CWatchSet set;
    EXPECT_EQ(set.GetLimit(), 8192u);
    for (auto& item : list.items)
        set.Add(&area, item.get());
    EXPECT_EQ(set.GetCount(), 8192u);
    Item* last = list.items.back().get();
    // A refused subject must not be observed either, since the set could not end that observation
    // later.
    EXPECT_FALSE(set.Contains(last));
    EXPECT_FALSE(area.IsObserving(last));
    EXPECT_EQ(last->GetObserverCount(), 0u);
    EXPECT_TRUE(area.IsObserving(list.items[8191].get()));
}

TEST(WatchSet, ClearWithoutAnAreaEmptiesButDetachesNothing)
{
    Watcher area;
    List list(3);
    CWatchSet set;
    for (auto& item : list.items)
        set.Add(&area, item.get());
    // Without an area the set only forgets its subjects; the area stays registered with them.
    set.Clear(nullptr);
    EXPECT_EQ(set.GetCount(), 0u);
    for (auto& item : list.items) {
        EXPECT_TRUE(area.IsObserving(item.get()));
        EXPECT_EQ(item->GetObserverCount(), 1u);
    }
    // The set is already empty, so even with the area given there is no subject left to unobserve.
    set.Clear(&area);
    EXPECT_TRUE(area.IsObserving(list.items[0].get())) << "the set no longer knows them";
}

TEST(WatchSet, ClearWithTheAreaUnobservesEverySubject)
{
    Watcher area;
    List list(3);
    CWatchSet set;
    for (auto& item : list.items)
        set.Add(&area, item.get());
    set.Clear(&area);
    for (auto& item : list.items)
        EXPECT_EQ(item->GetObserverCount(), 0u);
}

TEST(WatchSet, RemovingAnAbsentSubjectStillUnobservesIt)
{
    Watcher area;
    Item held;
    Item other;
    CWatchSet set;
    set.Add(&area, &held);
    area.Observe(&other);
    // Remove ends the area's observation of whatever subject it is given, even one that the area
    // observed directly and the set never held.
    set.Remove(&area, &other);
    EXPECT_FALSE(area.IsObserving(&other));
    EXPECT_EQ(other.GetObserverCount(), 0u);
    EXPECT_TRUE(set.Contains(&held));
    set.Remove(&area, &held);
    EXPECT_FALSE(set.Contains(&held));
    EXPECT_EQ(held.GetObserverCount(), 0u);
}

TEST(WatchSet, ARefillObservesTheNewListAndDropsWhatLeftIt)
{
    Watcher area;
    List list(4);
    CWatchSet set;
    WatchSetFill::ObserveEntries(&area, &set, &list);
    ASSERT_EQ(set.GetCount(), 4u);

    // Two items leave the list (kept alive elsewhere), two new ones come.
    std::vector<std::unique_ptr<Item>> gone;
    // The removed items are kept alive, so their disappearance from the set must come from the
    // refill and not from their release.
    gone.push_back(std::move(list.items[1]));
    gone.push_back(std::move(list.items[3]));
    // Index 3 is erased before index 1, because erasing 1 first would shift the later entries.
    // Items 0 and 2 remain, and the two new ones make four again.
    list.items.erase(list.items.begin() + 3);
    list.items.erase(list.items.begin() + 1);
    list.items.push_back(std::make_unique<Item>());
    list.items.push_back(std::make_unique<Item>());

    WatchSetFill::ObserveEntries(&area, &set, &list);
    EXPECT_EQ(set.GetCount(), 4u);
    for (auto& item : list.items) {
        EXPECT_TRUE(set.Contains(item.get()));
        EXPECT_EQ(item->GetObserverCount(), 1u) << "observed exactly once";
    }
    for (auto& item : gone) {
        EXPECT_FALSE(set.Contains(item.get()));
        EXPECT_EQ(item->GetObserverCount(), 0u);
        EXPECT_FALSE(area.IsObserving(item.get()));
    }
}

TEST(WatchSet, ARefillLeavesOtherObservationsAlone)
{
    Watcher area;
    Item manager;
    List list(2);
    area.Observe(&manager);
    CWatchSet set;
    WatchSetFill::ObserveEntries(&area, &set, &list);
    // The second fill drops what the set holds before or while taking the list again. The manager
    // was observed outside the set and must keep its one observer through both.
    WatchSetFill::ObserveEntries(&area, &set, &list);
    EXPECT_TRUE(area.IsObserving(&manager));
    EXPECT_EQ(manager.GetObserverCount(), 1u);
}

TEST(WatchSet, ANullContainerLeavesTheSetAsItWas)
{
    Watcher area;
    List list(2);
    CWatchSet set;
    WatchSetFill::ObserveEntries(&area, &set, &list);
    // A null container is not treated as an empty one: the two items stay. The template argument
    // is spelled out because nullptr gives no type to deduce it from.
    WatchSetFill::ObserveEntries<List>(&area, &set, nullptr);
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_TRUE(area.IsObserving(list.items[0].get()));
    WatchSetFill::ObserveEntries<List>(&area, nullptr, &list);

    // The personality model's fill clears all the same.
    WatchSetFill::ObserveModes<Model>(&area, &set, nullptr);
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_FALSE(area.IsObserving(list.items[0].get()));
}

TEST(WatchSet, FillsWalkTwoAndThreeLevelsSkippingNullInnerContainers)
{
    Watcher area;
    GroupManager groups;
    // The groups get 0, 1 and 2 members, which makes 3 members in all and includes an empty group.
    for (int g = 0; g < 3; ++g) {
        groups.groups.push_back(std::make_unique<Group>());
        for (int m = 0; m < g; ++m)
            groups.groups.back()->members.push_back(std::make_unique<Item>());
    }
    CWatchSet set;
    WatchSetFill::ObserveGroupMembers(&area, &set, &groups);
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_FALSE(set.Contains(groups.groups[0].get())) << "members only, not the groups";
    // Refilling the same set exchanges the 3 members for the 3 groups. As both counts are equal,
    // only the checks of single subjects show that the content changed.
    WatchSetFill::ObserveGroups(&area, &set, &groups);
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_TRUE(set.Contains(groups.groups[2].get()));
    EXPECT_FALSE(area.IsObserving(groups.groups[2]->members[0].get()));

    PersManager pers;
    // Two manufacturers with two models each and three modes per model give 4 models and 2 * 2 * 3
    // = 12 modes.
    for (int f = 0; f < 2; ++f) {
        pers.manufacturers.push_back(std::make_unique<Manufacturer>());
        for (int m = 0; m < 2; ++m) {
            pers.manufacturers.back()->models.push_back(std::make_unique<Model>());
            for (int k = 0; k < 3; ++k)
                pers.manufacturers.back()->models.back()->modes.push_back(std::make_unique<Item>());
        }
    }
    CWatchSet modes;
    WatchSetFill::ObserveAllModes(&area, &modes, &pers);
    EXPECT_EQ(modes.GetCount(), 12u);
    CWatchSet models;
    WatchSetFill::ObserveAllModels(&area, &models, &pers);
    EXPECT_EQ(models.GetCount(), 4u);
    // A set is not tied to one kind of subject: the 4 models give way to the 3 modes of a single
    // model.
    WatchSetFill::ObserveModes(&area, &models, pers.manufacturers[1]->models[0].get());
    EXPECT_EQ(models.GetCount(), 3u);
}

// The fan dialog's fill: streams looked up per selected fixture, fixtures
// without a stream skipped.
struct Stream : CSubject
{
    int GetCount() const { return static_cast<int>(changes.size()); }
    Item* GetChange(int i) const { return changes[i].get(); }
    std::vector<std::unique_ptr<Item>> changes;
};
struct Programmer
{
    // Null for every fixture but one, which is the case the fill has to skip.
    Stream* FindStream(const Item* fixture) const { return fixture == withStream ? stream : nullptr; }
    const Item* withStream = nullptr;
    Stream* stream = nullptr;
};
struct Selection
{
    int GetCount() const { return static_cast<int>(fixtures.size()); }
    Item* GetFixture(int i) const { return fixtures[i]; }
    std::vector<Item*> fixtures;
};

TEST(WatchSet, SelectedChangesFollowTheStreamsOfTheSelectedFixtures)
{
    Watcher area;
    Item a, b;
    Stream stream;
    stream.changes.push_back(std::make_unique<Item>());
    stream.changes.push_back(std::make_unique<Item>());
    // Only b has a stream. The fill passes over a and takes the two changes of b's stream, so the
    // count is 2.
    Programmer programmer{&b, &stream};
    Selection selection{{&a, &b}};
    CWatchSet set;
    WatchSetFill::ObserveSelectedChanges(&area, &set, &programmer, &selection);
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_TRUE(set.Contains(stream.changes[1].get()));
    // Without a programmer no stream can be looked up, and the set keeps its content instead of
    // being emptied.
    WatchSetFill::ObserveSelectedChanges<Programmer, Selection>(&area, &set, nullptr, &selection);
    EXPECT_EQ(set.GetCount(), 2u);
}

TEST(WatchSet, AReleasedSubjectLeavesEverySetOfItsAreaAtOnce)
{
    Watcher area;
    CWatchSet first;
    CWatchSet second;
    auto item = std::make_unique<Item>();
    first.Add(&area, item.get());
    second.Add(&area, item.get());
    // Both sets share the area's one registration, so the release is heard once. The item itself
    // lives on, which allows its observer count to be read afterwards.
    item->Notify(kRelease);
    EXPECT_EQ(area.numbers, std::vector<std::uint32_t>{kRelease}) << "the area hears it first";
    EXPECT_FALSE(first.Contains(item.get()));
    EXPECT_FALSE(second.Contains(item.get()));
    EXPECT_EQ(item->GetObserverCount(), 0u);
}

TEST(WatchSet, AProxyMadeWhereAFreedOneWasIsObserved)
{
    Watcher area;
    CWatchSet set;
    // Room for one item, reused: the new item is built where the old one was.
    alignas(Item) unsigned char room[sizeof(Item)];
    Item* old = new (room) Item;
    set.Add(&area, old);
    // Ends the item but keeps its storage. If the address stayed in the set, adding the next item
    // built there would look like a duplicate and leave it unobserved.
    old->~Item();
    EXPECT_EQ(set.GetCount(), 0u) << "its release took it out";
    EXPECT_FALSE(set.Contains(reinterpret_cast<Item*>(room)));

    Item* fresh = new (room) Item;
    // The rest of the test means something only if both items really share one address.
    ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(old));
    set.Add(&area, fresh);
    EXPECT_TRUE(set.Contains(fresh));
    EXPECT_EQ(fresh->GetObserverCount(), 1u);
    fresh->Notify(7);
    EXPECT_EQ(area.numbers.back(), 7u);
    // An object built by placement new needs an explicit destructor call. It runs while the set
    // and the area still exist, so the second release is checked as well.
    fresh->~Item();
    EXPECT_EQ(set.GetCount(), 0u);
}

TEST(WatchSet, ASetAndItsAreaMayGoInEitherOrder)
{
    Item item;
    {
        auto set = std::make_unique<CWatchSet>();
        {
            Watcher area;
            // The area goes first here. Its end detaches it from the item, and the set, which
            // still exists, is then cleared without naming the area that is gone.
            set->Add(&area, &item);
        }
        EXPECT_EQ(item.GetObserverCount(), 0u);
        set->Clear(nullptr);
    }
    Watcher area;
    {
        CWatchSet set;
        // Here the set goes first. That does not end the area's observation, and with no set left
        // to react to the release, the area is still registered after it.
        set.Add(&area, &item);
    }
    item.Notify(kRelease); // the gone set is no longer told
    EXPECT_TRUE(area.IsObserving(&item));
}

} // namespace
