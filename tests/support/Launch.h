// A program started as a process of its own (CreateProcessW), its handles held by owners.
#pragma once
#include "winsys/Handles.h"
#include <windows.h>
#include <string>

namespace fixture {

struct Launched {
    winsys::unique_handle process, thread;
    DWORD id = 0;
    // Empty once the process is started, else what went wrong, naming the command.
    std::string fault;
};

// Runs command in folder ("" for this process's current folder) with startup's settings. The
// handles in startup's standard handles (STARTF_USESTDHANDLES) must be inheritable, and the
// process then inherits this one's inheritable handles, as CreateProcessW asks for them.
Launched Launch(std::wstring command, const std::wstring& folder, STARTUPINFOW startup = {sizeof(STARTUPINFOW)});

}  // namespace fixture
