// Ends in the error box the ways start.exe can besides the registry error,
// for the tests to read the box: built and linked as start.exe is, with
// its error report, its replacements of the C++ library's helpers and its
// delay loads through the same helper.
//   error_report_probe MODE
// MODE: fault-in-library | fault-at-null | out-of-memory |
//       fault-out-of-memory | range-check | text-past-any-heap |
//       fault-in-report | faults-on-two-threads | stack-overflow |
//       stack-overflow-little-left | stack-guarantee
// stack-guarantee ends with the thread's stack guarantee as its exit code.
#include <windows.h>

#include <array>
#include <cstdint>
#include <new>

#include "launcher/exit_codes.h"
#include "lean_runtime/lean_program.h"
#include "platform/dll_search.h"
#include "platform/error_report_win.h"
#include "platform/handles_win.h"
#include "platform/kernel32_function_win.h"
#include "tests/wine/probe_support_win.h"
#include "text/growing_text.h"

namespace {

// Ends the probe when the heap could not be exhausted, so that no case
// passes on memory that was still there.
constexpr UINT ExitCodeHeapNotExhausted = 3;

using MoveMemoryFunction = void*(__cdecl*)(void*, const void*, std::size_t);

// A write through a null pointer inside a system library.
void FaultInALibrary() {
  const auto moveMemory =
      reinterpret_cast<MoveMemoryFunction>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "memmove")));
  static const char text[] = "text";
  if (moveMemory) moveMemory(nullptr, text, sizeof text);
}

// A call through a null pointer: no module holds the faulting address.
void FaultAtNull() {
  void (*volatile nowhere)() = nullptr;
  // cppcheck-suppress nullPointer
  nowhere();  // NOLINT(clang-analyzer-core.CallAndMessage): the fault
}

// The slot of the program's import of GetProcessHeap: every heap call of
// the program's own code (operator new and delete, the C++ library's)
// reads its heap through it, the system's libraries never do.
extern "C" HANDLE(WINAPI* processHeapImport)() __asm__(
    "__imp__GetProcessHeap@0");

// The heap the program's own code is given from now on.
HANDLE swappedInHeap = nullptr;
HANDLE WINAPI SwappedInHeap() { return swappedInHeap; }

// The largest the swapped-in heap may grow: it never takes more.
constexpr SIZE_T SwappedInHeapBytes = 1024 * 1024;

// Swaps a private heap of fixed size in for the program's own code and
// takes every block of it, large pieces first, until not even a small one
// is left; ends the probe if one still is. The system keeps its heap: the
// box needs it, and a heap exhausted for the whole process under Wine
// starves Wine's own half too. So any allocation left on the way to the
// box fails, and the box does not show.
void ExhaustTheHeap() {
  swappedInHeap = HeapCreate(0, SwappedInHeapBytes, SwappedInHeapBytes);
  DWORD protection = 0;
  if (!swappedInHeap ||
      !VirtualProtect(&processHeapImport, sizeof processHeapImport,
                      PAGE_READWRITE, &protection))
    ExitProcess(ExitCodeHeapNotExhausted);
  processHeapImport = SwappedInHeap;
  HANDLE heap = GetProcessHeap();
  // Never freed: the heap is to stay full.
  for (SIZE_T size = SwappedInHeapBytes; size >= 8; size /= 2)
    // cppcheck-suppress leakNoVarFunctionCall
    while (HeapAlloc(heap, 0, size)) {
    }
  const void* left = HeapAlloc(heap, 0, 1);
  if (heap != swappedInHeap || left) ExitProcess(ExitCodeHeapNotExhausted);
}

void RunOutOfMemory() {
  ExhaustTheHeap();
  char* volatile memory = new char;  // the failed allocation
  static_cast<void>(memory);
}

// A text asked to grow past what any heap holds: the room it asks for must
// be all of memory, never a count of bytes that wrapped around to a small
// one (this one's, doubled, would be 2 bytes).
void GrowATextPastAnyHeap() {
  WideText text(L"x");
  text.resize(WideText::npos / 2 + 1);
}

void FailARangeCheck() {
  const std::array<char, 1> one{};
  volatile std::size_t past = 5;
  // cppcheck-suppress containerOutOfBounds
  volatile char c = one.at(past);  // the failed check
  static_cast<void>(c);
}

// A report whose message cannot be read: the report itself faults.
void FaultInTheReport() {
  ReportFatalError(FaultErrorClass, reinterpret_cast<const char*>(1), nullptr);
}

DWORD WINAPI FaultWhenSet(void* start) {
  WaitForSingleObject(static_cast<HANDLE>(start), INFINITE);
  FaultAtNull();
  return 0;
}

// Two threads fault as nearly at once as they can be made to.
void FaultOnTwoThreads() {
  // Held until a report ends the process.
  const ThreadsAtOnce threads = StartTwoThreadsAtOnce(FaultWhenSet);
  static_cast<void>(threads);
  for (;;) Sleep(INFINITE);
}

volatile bool deeper = true;

// Ends only in the overflow; the frame's use keeps the calls from being
// turned into a loop.
__attribute__((noinline)) int Overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return (deeper ? Overflow(depth + 1) : 0) + frame[0];
}

// The stack the error report's filter is left after an overflow: less than
// a 32-bit filter was seen to get under Wine 10 on another machine (under
// 512 bytes), and less than making a thread there takes (about 500).
constexpr std::uintptr_t LeftForTheFilter = 256;

LPTOP_LEVEL_EXCEPTION_FILTER reportFault = nullptr;

// Runs the error report's filter for an overflow with only LeftForTheFilter
// bytes above the lowest the stack may reach (the thread's StackLimit,
// below which nothing is committed): a filter that needs more faults where
// there is no stack, and the process ends without the box. An overflow
// that left less than that already is handed on as it is.
LONG WINAPI WithLittleStackLeft(EXCEPTION_POINTERS* fault) {
  char* limit = nullptr;
  __asm__("mov %%fs:8, %0" : "=r"(limit));  // NT_TIB's StackLimit
  char* const top = limit + LeftForTheFilter;
  const auto* here = static_cast<const char*>(__builtin_frame_address(0));
  if (fault->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW ||
      here <= top)
    return reportFault(fault);
  // The filter never returns from an overflow.
  __asm__ volatile("mov %0, %%esp\n\tpush %1\n\tcall *%2"
                   :
                   : "r"(top), "r"(fault), "r"(reportFault)
                   : "memory");
  __builtin_unreachable();
}

using SetThreadStackGuaranteeFunction = BOOL(WINAPI*)(PULONG);

// The guarantee the start-up left this thread: asking for 0 bytes changes
// nothing and gives the current one. 0 where the system has no such call.
UINT StackGuarantee() {
  const auto guarantee = Kernel32Function<SetThreadStackGuaranteeFunction>(
      "SetThreadStackGuarantee");
  ULONG bytes = 0;
  if (!guarantee || !guarantee(&bytes)) return 0;
  return bytes;
}

}  // namespace

LEAN_PROGRAM_ENTRY LeanProgramStart() {
  ProtectDllSearch();
  ReportFaultsInTheErrorBox(ExitCodeFatalError);
  if (Asks(L"fault-in-library")) FaultInALibrary();
  if (Asks(L"fault-at-null")) FaultAtNull();
  if (Asks(L"out-of-memory")) RunOutOfMemory();
  if (Asks(L"fault-out-of-memory")) {
    ExhaustTheHeap();
    FaultAtNull();
  }
  if (Asks(L"range-check")) FailARangeCheck();
  if (Asks(L"text-past-any-heap")) GrowATextPastAnyHeap();
  if (Asks(L"fault-in-report")) FaultInTheReport();
  if (Asks(L"faults-on-two-threads")) FaultOnTwoThreads();
  if (Asks(L"stack-overflow")) Overflow(0);
  if (Asks(L"stack-overflow-little-left")) {
    reportFault = SetUnhandledExceptionFilter(WithLittleStackLeft);
    Overflow(0);
  }
  if (Asks(L"stack-guarantee")) ExitProcess(StackGuarantee());
  ExitProcess(0);  // nothing failed
}
