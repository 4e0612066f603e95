/*
 * Checks a reference that points to a manufacturer, a model and a sub-fixture, and that counts as
 * different as soon as one pointer differs. FormatText takes labels and a sub-fixture number
 * instead of a reference, so the text form can be tested without library nodes. The pointer tests
 * begin with Full, which fills three fields and leaves the mode null.
 */
#include "utils/PersReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stand-ins for nodes of the library tree: only their addresses are used.
int g_nodes[8];

// The same type and index give the same address each time, so a test can rebuild an expected
// pointer instead of storing it. The result must not be dereferenced, as there is no T behind it.
template <typename T>
T* Node(int i)
{
    return reinterpret_cast<T*>(&g_nodes[i]);
}

CPersReference Full()
{
    // Each field gets a different slot, so a setter that writes to the wrong field would be seen.
    CPersReference reference;
    reference.SetManufacturer(Node<CPersManufacturer>(0));
    reference.SetModel(Node<CPersModel>(1));
    reference.SetSub(Node<CPersSub>(2));
    return reference;
}

} // namespace

TEST(PersReference, EmptyByDefaultAndAfterClear)
{
    const CPersReference empty;
    EXPECT_EQ(empty.GetManufacturer(), nullptr);
    EXPECT_EQ(empty.GetModel(), nullptr);
    EXPECT_EQ(empty.GetMode(), nullptr);
    EXPECT_EQ(empty.GetSub(), nullptr);

    CPersReference reference = Full();
    EXPECT_TRUE(reference.Differs(empty));
    reference.Clear();
    EXPECT_FALSE(reference.Differs(empty));
    EXPECT_EQ(reference.GetModel(), nullptr);
}

TEST(PersReference, SettersChangeOneFieldEach)
{
    const CPersReference reference = Full();
    EXPECT_EQ(reference.GetManufacturer(), Node<CPersManufacturer>(0));
    EXPECT_EQ(reference.GetModel(), Node<CPersModel>(1));
    // Setting the other three pointers must not fill in a mode.
    EXPECT_EQ(reference.GetMode(), nullptr);
    EXPECT_EQ(reference.GetSub(), Node<CPersSub>(2));

    CPersReference copy = reference;
    EXPECT_FALSE(copy.Differs(reference));
    // Null is an ordinary value for a setter: it empties this one field and leaves the model in
    // place.
    copy.SetSub(nullptr);
    EXPECT_TRUE(copy.Differs(reference));
    EXPECT_EQ(copy.GetModel(), Node<CPersModel>(1));
}

TEST(PersReference, DiffersWhenAnyPointerDiffers)
{
    const CPersReference base = Full();
    std::vector<CPersReference> others(3, base);
    others[0].SetManufacturer(Node<CPersManufacturer>(5));
    others[1].SetModel(nullptr);
    others[2].SetSub(Node<CPersSub>(6));
    // Both directions are checked, because the result must not depend on which side holds the null
    // or the changed pointer.
    for (size_t i = 0; i < others.size(); ++i) {
        EXPECT_TRUE(others[i].Differs(base)) << i;
        EXPECT_TRUE(base.Differs(others[i])) << i;
    }
}

TEST(PersReference, TextForm)
{
    const std::string acme = "Acme";
    const std::string spot = "Spot 575";
    const std::string mode = "16 channel";
    const std::string quoted = "Say \"hi\"";
    const std::string dash = "-";
    const std::string empty;
    struct Case {
        const char* name;
        // The labels are pointers so that a missing one (null) can be told from an empty one: null
        // gives a dash for model and mode, while an empty label gives empty quotes.
        const std::string* manufacturer;
        const std::string* model;
        const std::string* mode;
        int sub;
        std::string expected;
    };
    // A missing manufacturer leaves only the blank that follows it. Without a model the mode is
    // left out too, so "manufacturer only" has three pieces where a whole fixture has four. A sub
    // of -1 means that no sub-fixture is chosen. Labels are not escaped, so one that is itself "-"
    // looks the same as a missing one.
    const std::vector<Case> cases = {
        {"empty reference", nullptr, nullptr, nullptr, -1, " \"-\" \"-1\""},
        {"manufacturer only", &acme, nullptr, nullptr, -1, "\"Acme\" \"-\" \"-1\""},
        {"whole fixture without mode", &acme, &spot, nullptr, -1, "\"Acme\" \"Spot 575\" \"-\" \"-1\""},
        {"whole fixture in a mode", &acme, &spot, &mode, -1, "\"Acme\" \"Spot 575\" \"16 channel\" \"-1\""},
        {"sub-fixture", &acme, &spot, &mode, 3, "\"Acme\" \"Spot 575\" \"16 channel\" \"3\""},
        {"sub-fixture without mode", &acme, &spot, nullptr, 0, "\"Acme\" \"Spot 575\" \"-\" \"0\""},
        {"model without manufacturer", nullptr, &spot, nullptr, -1, " \"Spot 575\" \"-\" \"-1\""},
        {"labels copied unchanged", &quoted, &empty, &dash, 12, "\"Say \"hi\"\" \"\" \"-\" \"12\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPersReference::FormatText(c.manufacturer, c.model, c.mode, c.sub), c.expected) << c.name;
}
