/*
 * Gives tests a recording substitute for the code that saves and loads the sections of a show. One
 * object attaches six callbacks per name to a CShowSections, and these share the event list and
 * the two maps, so a test can set content and marks, let the sections call in, and then check what
 * was done and in which order.
 */
#pragma once
#include "engine/files/ShowSections.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace filestest {

// Stands for the owners of the sections: each keeps one text attribute and
// records what was done to it.
class FakeOwners
{
public:
    explicit FakeOwners(CShowSections& sections, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            CShowSection calls;
            // The callbacks hold this object's address and a copy of the name, so the object must
            // stay where it is and outlive the last call the sections make.
            calls.empty = [this, name] { events.push_back("empty " + name); content.erase(name); };
            calls.read = [this, name](const TiXmlElement& element) {
                events.push_back("read " + name);
                const char* text = element.Attribute("text");
                content[name] = text ? text : "";
                // As the desk's owners do: what was read is unchanged.
                if (readClearsMark)
                    changed[name] = false;
            };
            calls.write = [this, name](TiXmlElement& element) {
                events.push_back("write " + name);
                // A name without content gets no attribute. Reading such an element back stores an
                // empty text, and from then on a write does set the attribute.
                if (content.count(name))
                    element.SetAttribute("text", content[name]);
                changed[name] = false;
            };
            calls.isChanged = [this, name] { ++asked; return changed[name]; };
            calls.markChanged = [this, name] { changed[name] = true; };
            calls.reset = [this, name] { events.push_back("reset " + name); content.erase(name); };
            EXPECT_TRUE(sections.Attach(name, calls)) << name;
        }
    }
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
        {
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e.substr(prefix.size()));
        }
        return out;
    }

    std::vector<std::string> events;
    std::map<std::string, std::string> content;
    std::map<std::string, bool> changed;
    // Whether a read clears the section's mark of a change.
    bool readClearsMark = false;
    int asked = 0;
};

inline const std::vector<std::string> kOwned = {"universes", "fixtures", "matrix", "palettes", "cuelists",
                                         "playbacks", "actions", "patterns", "groups"};

} // namespace filestest
