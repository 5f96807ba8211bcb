/*
 * Turns JSON values into single lines of text with a fixed form for numbers. It walks objects and
 * arrays itself so that floating-point values at any depth go through FormatDouble, and leaves the
 * rest to the JSON library.
 */
#include "TraceWriter.h"

#include <charconv>
#include <cmath>

namespace GameHost
{
std::string FormatDouble(double Value)
{
    if (std::isnan(Value))
    {
        // JSON has no such numbers, so they are written as quoted strings.
        return "\"NaN\"";
    }
    if (std::isinf(Value))
    {
        return Value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    char Buffer[64];
    // Gives the shortest text that reads back as the same double.
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    std::string Text(Buffer, Result.ptr);
    // Keeps whole values recognisable as floating-point: 3 becomes "3.0", while "1e+30" stays as
    // it is.
    if (Text.find_first_of(".e") == std::string::npos)
    {
        Text += ".0";
    }
    return Text;
}

namespace
{
void AppendJson(std::string& Out, const FJson& Value)
{
    switch (Value.type())
    {
    case FJson::value_t::object:
    {
        Out += '{';
        bool bFirst = true;
        for (const auto& [Key, Member] : Value.items())
        {
            if (!bFirst)
            {
                Out += ", ";
            }
            bFirst = false;
            // The library does the quoting and escaping; invalid UTF-8 is replaced instead of
            // throwing.
            Out += FJson(Key).dump(-1, ' ', false, FJson::error_handler_t::replace);
            Out += ": ";
            AppendJson(Out, Member);
        }
        Out += '}';
        break;
    }
    case FJson::value_t::array:
    {
        Out += '[';
        bool bFirst = true;
        for (const FJson& Element : Value)
        {
            if (!bFirst)
            {
                Out += ", ";
            }
            bFirst = false;
            AppendJson(Out, Element);
        }
        Out += ']';
        break;
    }
    case FJson::value_t::number_float:
        Out += FormatDouble(Value.get<double>());
        break;
    default:
        Out += Value.dump(-1, ' ', false, FJson::error_handler_t::replace);
        break;
    }
}
} // namespace

std::string FormatJsonLine(const FJson& Value)
{
    std::string Out;
    AppendJson(Out, Value);
    return Out;
}
} // namespace GameHost
