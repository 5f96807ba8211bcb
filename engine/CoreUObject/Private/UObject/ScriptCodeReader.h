#pragma once

#include "CoreTypes.h"
#include "Names/Name.h"

#include <cstring>
#include <string_view>
#include <type_traits>

class UObject;

// Reads script code without ever reading past its end. The first fault (code cut short, a reference
// to nothing, a token out of place, nesting too deep) stops all further reading.
class FScriptCodeReader
{
public:
    // Deeper nesting of expressions than this is a fault, so that no code can exhaust the stack.
    static constexpr int32 MaxDepth = 64;

    FScriptCodeReader(const uint8* InCode, int32 InNum) : Code(InCode), End(InCode + (InNum > 0 ? InNum : 0))
    {
    }

    bool HasError() const { return bError; }
    bool AtEnd() const { return Code == End; }
    void Fail()
    {
        bError = true;
        Code = End;
    }

    // The next byte, not consumed; false at the end.
    bool Peek(uint8& OutByte) const
    {
        if (Code == End)
        {
            return false;
        }
        OutByte = *Code;
        return true;
    }

    template <typename T> bool Read(T& OutValue)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (size_t(End - Code) < sizeof(T))
        {
            Fail();
            return false;
        }
        std::memcpy(&OutValue, Code, sizeof(T));
        Code += sizeof(T);
        return true;
    }

    bool ReadName(FName& OutName)
    {
        int32 Length = 0;
        if (!Read(Length))
        {
            return false;
        }
        if (Length < 0 || size_t(End - Code) < size_t(Length))
        {
            Fail();
            return false;
        }
        OutName = FName(std::string_view(reinterpret_cast<const char*>(Code), size_t(Length)));
        Code += Length;
        return true;
    }

    // The object named by an object reference, null for a null or stale one.
    bool ReadObject(UObject*& OutObject);

    // Counts one level of nesting; false (and a fault) beyond MaxDepth.
    bool Enter()
    {
        if (++Depth > MaxDepth)
        {
            Fail();
            return false;
        }
        return true;
    }
    void Leave() { --Depth; }

private:
    const uint8* Code;
    const uint8* End;
    int32 Depth = 0;
    bool bError = false;
};
