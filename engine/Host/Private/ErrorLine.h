#pragma once

#include <string>

namespace GameHost
{
// One line for standard error, "<Subject>: <Message>\n". Control characters and bytes that are not
// UTF-8 are written as escapes ("\u000a", "\xff"), so that what a file name or a scenario brings
// stays on one line and prints as text. The line is at most MaxErrorLineBytes before its newline:
// a Subject past a few hundred bytes is cut, then the Message to what is left, each cut marked
// with "...".
std::string FormatErrorLine(const std::string& Subject, const std::string& Message);
} // namespace GameHost
