#include "engine/personality/PersLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Texts no other test's modes hold, so that the count of shared texts moves
// only with the labels made here.
TEST(PersLabel, LabelsOfOneTextShareOneCopyAndEachChangesOnlyItself)
{
    const std::string standard = "Label test: Standard";
    const std::string extended = "Label test: Extended";
    const size_t before = CPersLabel::CountShared();
    {
        CPersLabel empty;
        EXPECT_EQ(empty.Get(), "");
        CPersLabel a(standard);
        CPersLabel b(std::string("Label test: Stand") + "ard");
        CPersLabel c = a;
        CPersLabel d;
        d = b;
        EXPECT_EQ(&a.Get(), &b.Get());
        EXPECT_EQ(&a.Get(), &c.Get());
        EXPECT_EQ(&a.Get(), &d.Get());
        EXPECT_EQ(CPersLabel::CountShared(), before + 1);

        b.Set(extended);
        EXPECT_EQ(a.Get(), standard);
        EXPECT_EQ(b.Get(), extended);
        EXPECT_EQ(c.Get(), standard);
        EXPECT_EQ(CPersLabel::CountShared(), before + 2);

        // Set to the text it shares already, to its own text, to empty.
        c.Set(a.Get());
        c.Set(c.Get());
        EXPECT_EQ(c.Get(), standard);
        a.Set("");
        c = empty;
        const CPersLabel& itself = d;
        d = itself;
        EXPECT_EQ(a.Get(), "");
        EXPECT_EQ(c.Get(), "");
        EXPECT_EQ(d.Get(), standard);
        d.Set(extended);
        // The first text is held by nobody now and went.
        EXPECT_EQ(CPersLabel::CountShared(), before + 1);

        // Any bytes, a text longer than a short string holds.
        const std::string odd(std::string("a\0b\xff\"", 5) + std::string(300, 'x'));
        CPersLabel e(odd);
        CPersLabel f(odd);
        EXPECT_EQ(e.Get(), odd);
        EXPECT_EQ(&e.Get(), &f.Get());
    }
    EXPECT_EQ(CPersLabel::CountShared(), before);
}

// Loader threads read libraries while the engine edits its models: labels
// made, copied and let go on several threads at once come out whole, and
// when all are gone nothing is left shared.
TEST(PersLabel, LabelsMadeAndLetGoOnManyThreadsLeaveNothingBehind)
{
    const size_t before = CPersLabel::CountShared();
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([t, &wrong] {
            std::vector<CPersLabel> held;
            for (int n = 0; n < 20000; ++n)
            {
                const std::string text = "Label test: Mode " + std::to_string((n * 7 + t) % 50);
                held.emplace_back(text);
                if (n % 3 == 0)
                    held.push_back(held[held.size() / 2]);
                if (n % 5 == 0)
                    held[static_cast<size_t>(n) % held.size()].Set("Label test: Other " + std::to_string(n % 11));
                if (held.size() > 500)
                    held.erase(held.begin(), held.begin() + 250);
                if (held.back().Get().rfind("Label test: ", 0) != 0)
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_EQ(CPersLabel::CountShared(), before);
}
