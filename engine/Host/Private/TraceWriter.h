#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace GameHost
{
using FJson = nlohmann::ordered_json;

// Writes a double as the shortest decimal that reads back to the same double, with ".0" on
// integral values so that it reads as a number with a fraction; NaN and the infinities as the
// strings "NaN", "Infinity" and "-Infinity".
std::string FormatDouble(double Value);

// One JSON value on one line, keys in insertion order, numbers as FormatDouble writes them.
std::string FormatJsonLine(const FJson& Value);

// JSON Lines output of a run.
class FTraceWriter
{
public:
    explicit FTraceWriter(std::ostream& Out) : Out(Out) {}

    void WriteRow(const FJson& Row) { Out << FormatJsonLine(Row) << '\n'; }
    bool Good() const { return Out.good(); }

private:
    std::ostream& Out;
};
} // namespace GameHost
