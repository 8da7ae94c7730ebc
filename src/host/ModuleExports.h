#pragma once
// The module's exports, with C linkage so the host finds them by their plain names.
extern "C" {
// handle: the host's open sql::Connection*. The first and third arguments are not used.
void DBSync(void* unused1, void* handle, void* unused3);
// modal: a Boolean in the low byte. The first argument is not used.
void Ex_F_ProducaoAutomatizada(void* unused, int modal);
void LibExit();
}

namespace host {
// Creates the module's global objects when the application object exists; done at load when it
// can be, else at the first export call.
void ensureLoaded();
}  // namespace host
