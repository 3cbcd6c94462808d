// Any UTF-16 launcher path and any short form: the folder is the path up to
// its last backslash, and its ANSI spelling is its own when exact, else the
// short form's when that is exact, else its own strict one. Any registered
// command and any folder: the line is the command, the quoted project in the
// folder and the switches, byte for byte; a command names no program exactly
// when it holds nothing but blanks and tabs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher/launch_command.h"
#include "tests/kept_contract.h"
#include "tests/support/growing_text_std.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// ASCII is spelled exactly; anything else as a near '~', strictly as '?'.
AnsiSpelling SpellAsAscii(const WideText& text) {
  AnsiSpelling spelling{NarrowText(), true, NarrowText()};
  for (const wchar_t letter : text) {
    const bool ascii = letter >= 0 && letter < 0x80;
    spelling.Text += ascii ? static_cast<char>(letter) : '~';
    spelling.Strict += ascii ? static_cast<char>(letter) : '?';
    spelling.Exact = spelling.Exact && ascii;
  }
  if (spelling.Exact) spelling.Strict = NarrowText();
  return spelling;
}

std::wstring ConsumeWide(FuzzedDataProvider& input) {
  std::wstring text;
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  for (std::size_t at = 0; at < length && input.remaining_bytes() > 0; ++at)
    text += static_cast<wchar_t>(input.ConsumeIntegral<std::uint16_t>());
  return text;
}

void CheckAnsiFolder(FuzzedDataProvider& input) {
  const std::wstring path = ConsumeWide(input);
  const WideText shortForm = ToGrowing(ConsumeWide(input));
  const std::wstring folder = ToStd(LauncherFolder(ToGrowing(path)));
  if (path.find(L'\\') == std::wstring::npos) {
    Check(folder.empty());
  } else {
    Check(path.compare(0, folder.size(), folder) == 0);
    Check(folder.back() == L'\\');
    Check(path.find(L'\\', folder.size()) == std::wstring::npos);
  }
  int shortFormsAsked = 0;
  const auto shortPathOf = [&](const WideText& asked) -> const WideText& {
    Check(ToStd(asked) == folder);
    ++shortFormsAsked;
    return shortForm;
  };

  const AnsiSpelling spelled =
      AnsiLauncherFolder(ToGrowing(path), SpellAsAscii, shortPathOf);

  const AnsiSpelling own = SpellAsAscii(ToGrowing(folder));
  const AnsiSpelling viaShort = SpellAsAscii(shortForm);
  Check(shortFormsAsked == (own.Exact ? 0 : 1));
  if (own.Exact) {
    Check(spelled.Exact && spelled.Text == own.Text);
  } else if (!shortForm.empty() && viaShort.Exact) {
    Check(spelled.Exact && spelled.Text == viaShort.Text);
  } else {
    // Never a near spelling.
    Check(!spelled.Exact && spelled.Text == own.Strict);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data,
                                      std::size_t size) {
  FuzzedDataProvider input(data, size);
  CheckAnsiFolder(input);
  const std::string command = input.ConsumeRandomLengthString();
  Check(NamesNoProgram(ToGrowing(command)) ==
        (command.find_first_not_of(" \t") == std::string::npos));
  std::string folder = input.ConsumeRemainingBytesAsString();
  if (!folder.empty()) folder.back() = '\\';

  const std::string line =
      ToStd(ComposeCommandLine(ToGrowing(command), ToGrowing(folder)));
  const std::string tail = KEPT_PROJECT_FILE_NAME "\" " KEPT_LAUNCH_SWITCHES;
  Check(line.size() == command.size() + 2 + folder.size() + tail.size());
  Check(StartsWith(line, command + " \"" + folder));
  Check(line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
  return 0;
}
