#pragma once
#include "proxy/Observer.h"
#include "proxy/Subject.h"

// An observer starts or stops watching a handful of subjects at once, as a
// window does when it is shown or hidden. A null subject (a proxy the hub
// does not have) is passed over.
namespace subject_lists {

template <class... Subjects>
void Observe(CObserver& observer, Subjects*... subjects)
{
    const auto one = [&observer](CSubject* subject) {
        if (subject)
            observer.Observe(subject);
    };
    (one(subjects), ...);
}

template <class... Subjects>
void Unobserve(CObserver& observer, Subjects*... subjects)
{
    const auto one = [&observer](CSubject* subject) {
        if (subject)
            observer.Unobserve(subject);
    };
    (one(subjects), ...);
}

} // namespace subject_lists
