#pragma once
#include <string>

// The name of the operating system the program runs on ("Linux"), as the
// application sets it at start, for the parts below it that tell it to
// peers; empty until it is set. Safe from any thread.
void SetOperatingSystemName(const std::string& name);
std::string GetOperatingSystemName();
