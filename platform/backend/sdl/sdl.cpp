#include "platform/backend/backend.h"
Backend* PlatCreateSdlBackend(const BackendOptions&) { return nullptr; }
