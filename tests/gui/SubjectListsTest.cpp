/*
 * Checks the helpers that make one observer watch or drop several subjects of different types in a
 * single call.
 */
#include "gui/SubjectLists.h"

#include <gtest/gtest.h>

namespace {

// A subject of a type of its own, as the proxies a window follows are.
class CNamedSubject : public CSubject
{
};

TEST(SubjectLists, EverySubjectThereIsWatchedOnceAndLetGoAgainAndANullOneIsPassedOver)
{
    CObserver observer;
    CSubject plain;
    CNamedSubject named;
    CNamedSubject* missing = nullptr;

    // The null pointer stands between two real subjects, so the one after it shows that the call
    // goes on past it.
    subject_lists::Observe(observer, &plain, missing, &named);
    EXPECT_TRUE(observer.IsObserving(&plain));
    EXPECT_TRUE(observer.IsObserving(&named));
    EXPECT_EQ(plain.GetObserverCount(), 1u);
    EXPECT_EQ(named.GetObserverCount(), 1u);

    // Only the subjects named are dropped; "plain" stays watched until its own call below.
    subject_lists::Unobserve(observer, missing, &named);
    EXPECT_TRUE(observer.IsObserving(&plain));
    EXPECT_FALSE(observer.IsObserving(&named));
    EXPECT_EQ(named.GetObserverCount(), 0u);

    subject_lists::Unobserve(observer, &plain);
    EXPECT_EQ(plain.GetObserverCount(), 0u);
}

} // namespace
