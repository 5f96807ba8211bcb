#pragma once

// Everything in Core, for code that wants the whole layer in one include.
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/String.h"
#include "CoreTypes.h"
#include "Math/Axis.h"
#include "Math/Color.h"
#include "Math/MathUtility.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/StringConversion.h"
#include "Names/Name.h"
#include "Templates/EnumAsByte.h"
