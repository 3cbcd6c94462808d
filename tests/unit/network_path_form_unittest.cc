// The network-folder case's reading of the path a program on the share is
// given: only Wine's own form, and only under Wine, is taken for Wine 8's.
#include "tests/support/network_path_form.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"

// For the failure messages; found through the enum's namespace.
void PrintTo(OwnPathForm form, std::ostream* out) {
  *out << (form == OwnPathForm::AsStarted ? "AsStarted"
           : form == OwnPathForm::WithoutLeadingBackslashes
               ? "WithoutLeadingBackslashes"
               : "Wrong");
}

namespace {

constexpr char Started[] = "\\\\launcher-test\\courses\\Course\\probe.exe";
constexpr char WineForm[] = "UNC\\launcher-test\\courses\\Course\\probe.exe";

struct FormCase {
  const char* name;
  bool underWine;
  std::string given;
  std::string started;
  OwnPathForm form;
};

const FormCase FormCases[] = {
    {"AsStartedUnderWine", true, Started, Started, OwnPathForm::AsStarted},
    {"AsStartedOnWindows", false, Started, Started, OwnPathForm::AsStarted},
    {"WineFormUnderWine", true, WineForm, Started,
     OwnPathForm::WithoutLeadingBackslashes},
    // Windows never gives it: the case fails there.
    {"WineFormOnWindows", false, WineForm, Started, OwnPathForm::Wrong},
    {"AnotherShare", true, "UNC\\launcher-test\\other\\Course\\probe.exe",
     Started, OwnPathForm::Wrong},
    {"OneBackslashLeft", true, "\\launcher-test\\courses\\Course\\probe.exe",
     Started, OwnPathForm::Wrong},
    {"DriveForm", true, "Z:\\tmp\\Course\\probe.exe", Started,
     OwnPathForm::Wrong},
    {"NothingGiven", true, "", Started, OwnPathForm::Wrong},
    // Started by no network path, "UNC" before it is no form of it.
    {"StartedFromADrive", true, "UNC:\\Course\\probe.exe",
     "C:\\Course\\probe.exe", OwnPathForm::Wrong},
    {"StartedAsTwoBackslashes", true, "UNC\\", "\\\\", OwnPathForm::Wrong},
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class OwnPathFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(OwnPathFormTest, TakesOnlyWinesFormUnderWine) {
  const FormCase& c = GetParam();
  EXPECT_EQ(FormOfOwnPath(c.underWine, c.given, c.started), c.form);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnPathFormTest, testing::ValuesIn(FormCases),
                         CaseName());

}  // namespace
