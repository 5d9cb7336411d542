#pragma once
#include "platform/api/wintypes.h"
