// The table of built-in backends and the defaults for empty slots.
#include "platform/backend/backend.h"
#include "platform/backend/start.h"

const BackendEntry kBackends[] = {{nullptr, nullptr}};

void PlatFillBackendDefaults(Backend*) {}

bool PlatStartBackend(const char*, const BackendOptions&, std::string* error) {
    if (error) *error = "no backend is built in yet";
    return false;
}

int PlatStopBackend() { return 0; }
