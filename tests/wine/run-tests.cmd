@echo off
rem Runs every end-to-end test of start.exe in this folder, one program
rem after another, against the programs beside them, and prints each
rem result; the last line reads "N passed, M failed", and the exit code is
rem 1 when a test failed. Run it in an administrator console: the tests write
rem the machine-wide association of the environment. An association already
rem there is saved first and put back at the end.
rem   run-tests.cmd              every test
rem   run-tests.cmd /nodialogs   leaves out those that need a dialog on a
rem                              desktop (for a headless machine)
setlocal enabledelayedexpansion
cd /d "%~dp0"
set association=HKLM\SOFTWARE\Classes\OrlavinFile
set filter=
if /i not "%~1"=="/nodialogs" goto filtered
set "filter=--gtest_filter=-*Notice*:*ErrorBox*:*CtrlC*:*AssociationMissing*:*RegistryError*"
echo Left out, as this machine has no desktop to show a dialog on: every test
echo whose name holds Notice, ErrorBox, CtrlC, AssociationMissing or
echo RegistryError, those of the install notice and of the error box.
:filtered

reg add "%association%.RunnerCheck" /f >nul 2>&1
if errorlevel 1 goto notadministrator
reg delete "%association%.RunnerCheck" /f >nul 2>&1
set backup=%TEMP%\launcher-tests-association-%RANDOM%.reg
reg query "%association%" >nul 2>&1
if errorlevel 1 goto saved
reg export "%association%" "%backup%" /y >nul
if errorlevel 1 goto notsaved
echo The installed association is saved in %backup% until the end.
:saved

echo Started at %time%.
set passed=0
set failed=0
set tests=unit_tests open_command_lookup_wintest launcher_wintest
set tests=%tests% launcher_fault_wintest dll_search_wintest
set tests=%tests% debugger_line_wintest dll_search_protection_default_wintest
set tests=%tests% dll_search_protection_fallback_wintest error_report_wintest
for %%t in (%tests%) do call :run %%t

reg delete "%association%" /f >nul 2>&1
if not exist "%backup%" goto restored
reg import "%backup%" >nul 2>&1
if errorlevel 1 (
  echo The association could not be put back: import %backup% by hand.
) else (
  del "%backup%"
  echo The installed association is put back.
)
:restored
echo Ended at %time%.
echo %passed% passed, %failed% failed
if %failed% gtr 0 exit /b 1
exit /b 0

:run
echo == %1
if not exist "%~dp0%1.exe" (
  echo FAILED: %1 ^(missing from this folder^)
  set /a failed+=1
  goto :eof
)
"%~dp0%1.exe" %filter%
if errorlevel 1 (
  echo FAILED: %1
  set /a failed+=1
) else (
  echo ok: %1
  set /a passed+=1
)
goto :eof

:notadministrator
echo The tests write %association%: run this in an administrator console.
echo 0 passed, 1 failed
exit /b 1

:notsaved
echo The installed association could not be saved, so no test ran.
echo 0 passed, 1 failed
exit /b 1
