#pragma once

#include <string>

namespace GameHost
{
// The bytes of the scenario file at Path, read as they come (a pipe or a device as well as a
// file), at most MaxScenarioBytes of them. Throws FScenarioError (with no place) when the file
// cannot be read or is larger.
std::string ReadScenarioFile(const std::string& Path);
} // namespace GameHost
