// The least a launcher can do: start the line it is given and wait for it,
// with the same creation flags as start.exe. The benchmark's bare yardstick.
#include <windows.h>

#include "bench/start_and_wait.h"
#include "lean_runtime/lean_program.h"
#include "text/program_arguments.h"

LEAN_PROGRAM_ENTRY LeanProgramStart() {
  char* line = GetCommandLineA();
  // CreateProcessA may write to the line, so it gets our own copy's tail.
  line += ArgumentsAfterProgram(line) - line;
  ExitProcess(static_cast<UINT>(StartAndWait(line)));
}
