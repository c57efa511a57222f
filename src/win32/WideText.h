// The window's texts cross to the system through the conversions the whole program uses there.
#pragma once

#include "forms/win32/WideText.h"
