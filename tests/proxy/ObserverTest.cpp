/*
 * Checks how subjects and observers are tied together, in which order notifications arrive and how
 * the tie ends when either side is destroyed. The recorders write into one shared journal, so a
 * test compares the order across observers as well as the numbers they hear. Hooks run inside a
 * notification and change the list of observers in the middle of a pass. Further tests count how
 * often a digest is computed and follow release listeners, which are added to the observer and not
 * to the subject.
 */
#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The number observers hear when their subject is destroyed. Sent by hand through Notify, it sets
// off the release listeners as well.
constexpr uint32_t kRelease = 6;

struct Journal
{
    std::vector<std::string> calls;
};

// The running count is the first word of the digest, so a second computation gives a digest that
// differs from the first.
class CountingSubject : public CSubject
{
public:
    int computed = 0;
    CDigest ComputeDigest() override
    {
        ++computed;
        uint32_t words[5] = {static_cast<uint32_t>(computed), 0, 0, 0, 0};
        return CDigest(words);
    }
};

class Recorder : public CObserver
{
public:
    Recorder(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    std::function<void(CSubject*, uint32_t)> onNotify;
    void OnNotify(CSubject* subject, uint32_t number) override
    {
        // Written before the hook runs, so the entry stands even when the hook detaches this very
        // observer.
        m_journal.calls.push_back(m_name + ":" + std::to_string(number));
        if (onNotify)
            onNotify(subject, number);
    }

private:
    std::string m_name;
    Journal& m_journal;
};

class ObserverPattern : public ::testing::Test
{
protected:
    // Declared before the recorders because they keep a reference to it and must be destroyed
    // first.
    Journal journal;
    Recorder a{"A", journal};
    Recorder b{"B", journal};
    Recorder c{"C", journal};
};

} // namespace

TEST_F(ObserverPattern, LastAttachedHearsFirstAndDigestGoesStale)
{
    CountingSubject subject;
    a.Observe(&subject);
    b.Observe(&subject);
    c.Observe(&subject);
    // Computing the digest ends the stale state, so the check after Notify shows what Notify
    // itself did.
    subject.GetDigest();
    ASSERT_FALSE(subject.IsStale());

    subject.Notify(3);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:3", "B:3", "A:3"}));
    EXPECT_TRUE(subject.IsStale());
}

TEST_F(ObserverPattern, ObservingTwiceMeansTwoNotificationsUntilOneUnobserve)
{
    CSubject subject;
    a.Observe(&subject);
    a.Observe(&subject);
    subject.Notify(4);
    EXPECT_EQ(journal.calls.size(), 2u);

    // One call takes away both entries, hence a count of 0 and not 1.
    a.Unobserve(&subject);
    journal.calls.clear();
    subject.Notify(4);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(subject.GetObserverCount(), 0u);
}

TEST_F(ObserverPattern, NullsChangeNothing)
{
    CSubject subject;
    subject.Attach(nullptr);
    subject.Detach(nullptr);
    a.Observe(nullptr);
    a.Unobserve(nullptr);
    EXPECT_EQ(subject.GetObserverCount(), 0u);
    subject.Notify(1);
    EXPECT_TRUE(journal.calls.empty());
}

// The pass runs C, B, A. B leaves in the middle of it, A is still reached, and A and C remain,
// hence the count of 2.
TEST_F(ObserverPattern, UnobservingDuringThePassStillReachesEarlierObservers)
{
    CSubject subject;
    a.Observe(&subject);
    b.Observe(&subject);
    c.Observe(&subject);
    b.onNotify = [this](CSubject* s, uint32_t) { b.Unobserve(s); };
    subject.Notify(7);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:7", "B:7", "A:7"}));
    EXPECT_EQ(subject.GetObserverCount(), 2u);
}

TEST_F(ObserverPattern, DetachingVisitedObserversDuringThePassSkipsNoOne)
{
    CSubject subject;
    a.Observe(&subject);
    b.Observe(&subject);
    c.Observe(&subject);
    // B removes C, which has already been visited; A must still be reached.
    b.onNotify = [this](CSubject* s, uint32_t) { c.Unobserve(s); };
    subject.Notify(7);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:7", "B:7", "A:7"}));
}

TEST_F(ObserverPattern, ObserverAttachedDuringThePassWaitsForTheNextOne)
{
    CSubject subject;
    a.Observe(&subject);
    a.onNotify = [this](CSubject* s, uint32_t) { b.Observe(s); };
    subject.Notify(2);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:2"}));
    // Without this the second pass would attach B once more. B, now the last attached, hears that
    // pass first.
    a.onNotify = nullptr;
    journal.calls.clear();
    subject.Notify(2);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:2", "A:2"}));
}

TEST_F(ObserverPattern, DestroyingASubjectReleasesItsObserversOnce)
{
    auto subject = std::make_unique<CSubject>();
    a.Observe(subject.get());
    b.Observe(subject.get());
    // Keeps the address for asking the observers once the subject is gone; the test must not
    // follow it.
    CSubject* raw = subject.get();
    subject.reset();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:6", "A:6"}));
    EXPECT_FALSE(a.IsObserving(raw));
    EXPECT_FALSE(b.IsObserving(raw));
}

TEST_F(ObserverPattern, DestroyingASubjectWithoutObserversSendsNothing)
{
    auto subject = std::make_unique<CSubject>();
    subject.reset();
    EXPECT_TRUE(journal.calls.empty());
}

// The release goes by the subject's own list, so an observer attached from the subject's side
// alone hears it too.
TEST_F(ObserverPattern, DestroyedSubjectAlsoDropsDirectlyAttachedObservers)
{
    auto subject = std::make_unique<CSubject>();
    subject->Attach(&a); // not recorded in A's own set
    subject.reset();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:6"}));
}

TEST_F(ObserverPattern, DestroyedObserverIsNoLongerReached)
{
    CSubject first;
    CSubject second;
    {
        // This observer dies while both subjects live on, so its end has to detach it from each of
        // them.
        Recorder temporary("T", journal);
        temporary.Observe(&first);
        temporary.Observe(&second);
    }
    EXPECT_EQ(first.GetObserverCount(), 0u);
    EXPECT_EQ(second.GetObserverCount(), 0u);
    first.Notify(kRelease);
    second.Notify(kRelease);
    EXPECT_TRUE(journal.calls.empty());
}

// The count stays 1 over two reads in a row, becomes 2 after a notification and 3 after
// Invalidate.
TEST(SubjectDigest, ComputedOncePerStaleness)
{
    CountingSubject subject;
    CDigest first = subject.GetDigest();
    CDigest again = subject.GetDigest();
    EXPECT_EQ(subject.computed, 1);
    EXPECT_TRUE(first.Equals(again));

    subject.Notify(3); // no observers, still marks stale
    EXPECT_TRUE(subject.IsStale());
    subject.GetDigest();
    EXPECT_EQ(subject.computed, 2);

    subject.Invalidate();
    subject.GetDigest();
    EXPECT_EQ(subject.computed, 3);
}

namespace {

// Hears releases after the observer's own handler, once however often it was added.
class ReleaseJournal : public CReleaseListener
{
public:
    explicit ReleaseJournal(Journal& journal) : m_journal(journal) {}
    void OnSubjectReleased(CObserver*, CSubject*) override { m_journal.calls.push_back("listener released"); }
    void OnObserverGone(CObserver*) override { m_journal.calls.push_back("listener gone"); }

private:
    Journal& m_journal;
};

class NotedObserver : public CObserver
{
public:
    explicit NotedObserver(Journal& journal) : m_journal(journal) {}
    void OnNotify(CSubject*, uint32_t n) override { m_journal.calls.push_back("notify " + std::to_string(n)); }

private:
    Journal& m_journal;
};

} // namespace

// The listener is declared outside the inner block, so it outlives the observer that calls it.
TEST(ReleaseListener, HearsOnlyReleasesAfterTheObserverAndOnce)
{
    Journal journal;
    ReleaseJournal listener(journal);
    {
        NotedObserver observer(journal);
        CSubject subject;
        observer.Observe(&subject);
        observer.AddReleaseListener(&listener);
        observer.AddReleaseListener(&listener);
        subject.Notify(3);
        // The subject is still alive here and the observer stays attached, which is why the next
        // release number reaches it again.
        subject.Notify(kRelease);
        EXPECT_EQ(journal.calls, (std::vector<std::string>{"notify 3", "notify 6", "listener released"}));
        journal.calls.clear();
        // One removal is enough although the listener was added twice.
        observer.RemoveReleaseListener(&listener);
        subject.Notify(kRelease);
        EXPECT_EQ(journal.calls, (std::vector<std::string>{"notify 6"}));
        observer.AddReleaseListener(&listener);
        journal.calls.clear();
    }
    // The subject went first (declared last), then the observer told the listener it went.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"notify 6", "listener released", "listener gone"}));
}
