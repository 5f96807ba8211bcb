#pragma once

#include "TraceWriter.h"

#include <string>

namespace GameHost
{
// The scenario's text as a JSON document. Anything but whitespace after the document, a NUL byte
// included, is malformed, and so is nesting deeper than MaxJsonDepth. A repeated key keeps its first
// place and its last value. Throws FScenarioError (with no place) whose message starts with
// "malformed JSON: " and names the line and column of the fault.
FJson ParseScenarioDocument(const std::string& Text);
} // namespace GameHost
