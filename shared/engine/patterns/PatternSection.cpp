/*
 * Wraps a pattern manager in the callbacks of a show-file section. Each lambda captures the bare
 * pointer, so the manager must not be null when a callback runs and must outlive the section and
 * its copies.
 */
#include "engine/patterns/PatternSection.h"

#include "engine/patterns/PatternManager.h"

CShowSection MakePatternSection(CPatternManager* manager)
{
    CShowSection section;
    section.read = [manager](const TiXmlElement& element) { manager->ReadXml(&element); };
    section.write = [manager](TiXmlElement& element) { manager->WriteXml(element); };
    section.isChanged = [manager] { return manager->IsModified(); };
    section.markChanged = [manager] { manager->SetModified(true); };
    section.clearChanged = [manager] { manager->SetModified(false); };
    section.reset = [manager] { manager->ResetToDefault(); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    return section;
}
