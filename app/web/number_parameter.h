// Moved below the web floor; kept so web code includes it where it always did.
#pragma once

#include "app/common/number_parameter.h"
