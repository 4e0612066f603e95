/*
 * Checks that an attribute query returns 0 and copies the value when found, and returns 1 when the
 * attribute or the element itself is missing.
 */
#include "utils/text/XmlAttributeText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

TEST(XmlAttributeText, CopiesAPresentAttributeAndLeavesTheTextOtherwise)
{
    TiXmlElement element("device");
    element.SetAttribute("input", "Port 1");
    element.SetAttribute("map", "");

    std::string text = "before";
    EXPECT_EQ(QueryXmlAttributeText(&element, "input", text), 0);
    EXPECT_EQ(text, "Port 1");
    EXPECT_EQ(QueryXmlAttributeText(&element, "map", text), 0);
    EXPECT_EQ(text, "");

    // A failed query that wrote anything would replace this marker.
    text = "kept";
    EXPECT_EQ(QueryXmlAttributeText(&element, "output", text), 1);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(QueryXmlAttributeText(nullptr, "input", text), 1);
    EXPECT_EQ(text, "kept");
}
