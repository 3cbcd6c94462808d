@echo off
rem Runs every end-to-end test of start.exe in this folder, one program
rem after another, against the programs beside them, and prints each
rem result in one line, "ok: NAME" or "FAILED: NAME (why)", after the time
rem it took ("time: N.N s"), with how many of its cases it skipped as they
rem cannot run on this system ("ok: NAME (N skipped, not passed)");
rem then how many of the listed programs ran, how many cases were skipped,
rem and last "N passed, M failed". The exit
rem code is 1 when a test failed or an association could not be put back
rem (counted as one more failure). A listed program missing from the
rem folder fails, and so does a test program in the folder that is not on
rem the list (NAME_wintest.exe), which would otherwise never run. A
rem program passes only when it ends with exit code
rem 0; any other code is shown in hex (a crash as c0000005). Each program
rem has LAUNCHER_TEST_TIME_LIMIT seconds (default 300), through
rem time_limit.exe beside it; at the limit it is ended, with all it started,
rem and counted as failed. Run it in an administrator console: the tests
rem write the environment's association, machine-wide and per user. An
rem association already there is saved first and put back at the end.
rem   run-tests.cmd              every test
rem   run-tests.cmd /nodialogs   leaves out the cases that show a dialog,
rem                              for a headless machine, and says how many
rem A case shows a dialog exactly when its name holds Notice or ErrorBox
rem (the launcher's two dialogs), as the patterns in dialogs below say; the
rem unit tests (whole below) show none and run whole. After a full run,
rem tests/wine/check-dialog-cases holds every case to that. The count of
rem those left out comes from each program's list of them, written for the
rem moment to the system's temporary folder (as each program's results,
rem below :skips says why).
rem The folder may hold any character: nothing here uses delayed expansion,
rem every path is quoted, and after the cd every path is relative but those
rem in %SystemRoot%\Temp (Wine's cmd expands a % in a variable's value
rem again, %~dp0 and %cd% included; a for variable it leaves alone).
setlocal enableextensions disabledelayedexpansion
for %%f in ("%~0") do cd /d "%%~dpf" >nul 2>&1
if not exist "%~nx0" cd /d "%~dp0" >nul 2>&1
if not exist "%~nx0" goto nofolder
rem The association's keys, from the tests' kept facts beside.
if not exist kept_contract.cmd goto nocontract
call kept_contract.cmd
set "machine=%kept_file_type_key_name%"
set "user=HKCU\%kept_file_type_key%"
set "limit=%LAUNCHER_TEST_TIME_LIMIT%"
if not defined limit set limit=300
set "dialogs=*Notice*:*ErrorBox*"
rem The program of the platform-free unit tests shows no dialog.
set "whole=unit_tests"
set filter=
if /i not "%~1"=="/nodialogs" goto filtered
set "filter=--gtest_filter=-%dialogs%"
echo Left out, as this machine has no desktop to show a dialog on: every case
echo of a test program whose name holds Notice or ErrorBox, the cases of the
echo install notice and of the error box.
:filtered
if not exist time_limit.exe goto nolimiter

reg add "%machine%.RunnerCheck" /f >nul 2>&1
if errorlevel 1 goto notadministrator
reg delete "%machine%.RunnerCheck" /f >nul 2>&1
set "saved=%TEMP%\launcher-tests-associations-%RANDOM%%RANDOM%"
mkdir "%saved%" >nul 2>&1
if not exist "%saved%\" goto notsaved
set unsaved=
call :save "%machine%" machine
call :save "%user%" user
if defined unsaved goto notsaved

echo Started at %time%; each program may take %limit% s.
set passed=0
set failed=0
set tests=unit_tests open_command_lookup_wintest launcher_wintest
set tests=%tests% launcher_fault_wintest dll_search_wintest
set tests=%tests% debugger_line_wintest dll_search_protection_default_wintest
set tests=%tests% dll_search_protection_fallback_wintest error_report_wintest
set tests=%tests% delay_load_wintest folder_spelling_wintest
set tests=%tests% machine_snapshot_wintest
set listed=0
set ran=0
set leftout=0
set skipped=0
set skippers=0
for %%t in (%tests%) do set /a listed+=1
for %%t in (%tests%) do call :run %%t
for %%f in (*_wintest.exe) do call :onthelist %%~nf
echo Ran %ran% of the %listed% programs listed.
if defined filter echo Left out %leftout% cases that show a dialog.
if %skipped% gtr 0 echo Skipped %skipped% cases in %skippers% programs: they cannot run on this system, and their [  SKIPPED ] lines say why. A skip is no pass.

set restored=yes
call :restore "%machine%" machine
call :restore "%user%" user
if "%restored%"=="yes" rd /s /q "%saved%" >nul 2>&1
if "%restored%"=="no" set /a failed+=1
echo Ended at %time%.
echo %passed% passed, %failed% failed
if %failed% gtr 0 exit /b 1
exit /b 0

rem Exports the key, when there is one, to the saved folder as NAME.reg;
rem sets unsaved when it cannot.
:save
reg query "%~1" >nul 2>&1
if errorlevel 1 goto :eof
reg export "%~1" "%saved%\%2.reg" /y >nul 2>&1
if errorlevel 1 set unsaved=yes
if not exist "%saved%\%2.reg" set unsaved=yes
if defined unsaved goto :eof
echo The installed association %1 is saved in "%saved%\%2.reg" until the end.
goto :eof

rem Removes what the tests left of the key and imports what was saved.
:restore
reg delete "%~1" /f >nul 2>&1
if not exist "%saved%\%2.reg" goto :eof
reg import "%saved%\%2.reg" >nul 2>&1
if errorlevel 1 goto notrestored
echo The installed association %1 is put back.
goto :eof
:notrestored
set restored=no
echo The association %1 could not be put back: import "%saved%\%2.reg" by hand.
goto :eof

:run
echo == %1
if exist "%1.exe" goto present
echo FAILED: %1 (missing from this folder)
set /a failed+=1
goto :eof
:present
set /a ran+=1
set arguments=
if not "%1"=="%whole%" set "arguments=%filter%"
if defined arguments call :leftout %1
set "results=%SystemRoot%\Temp\launcher-tests-%1.xml"
del "%results%" >nul 2>&1
.\time_limit.exe %limit% ".\%1.exe" %arguments% "--gtest_output=xml:%results%"
set code=%errorlevel%
call :skips %1
if "%code%"=="0" goto passed
call :hex %code%
if "%code%"=="258" (
  echo FAILED: %1 ^(time limit of %limit% s reached, exit code %hex%^)
) else (
  echo FAILED: %1 ^(exit code %hex%^)
)
set /a failed+=1
goto :eof
:passed
if %count% gtr 0 (
  echo ok: %1 ^(%count% skipped, not passed^)
) else (
  echo ok: %1
)
set /a passed+=1
goto :eof

rem Counts the cases the program skipped, from the results it wrote
rem (GoogleTest's XML: a skipped case has a "<skipped" line), and removes
rem them; none when it wrote none. They go to the system's own temporary
rem folder: GoogleTest's ANSI path of this folder may not name it, and it
rem writes them once every case has run, so no case sees them.
:skips
set count=0
if not exist "%results%" goto :eof
for /f "usebackq tokens=1" %%a in ("%results%") do if "%%a"=="<skipped" set /a count+=1
del "%results%" >nul 2>&1
set /a skipped+=count
if %count% gtr 0 set /a skippers+=1
goto :eof

rem Counts the cases of the program that the filter leaves out, from the
rem list it writes of those that show a dialog; one it cannot count fails.
:leftout
set "list=%SystemRoot%\Temp\launcher-tests-%1-leftout.xml"
del "%list%" >nul 2>&1
.\time_limit.exe %limit% ".\%1.exe" --gtest_list_tests "--gtest_filter=%dialogs%" "--gtest_output=xml:%list%" >nul 2>&1
if not exist "%list%" goto notcounted
set count=0
for /f "usebackq tokens=1" %%a in ("%list%") do if "%%a"=="<testcase" set /a count+=1
del "%list%" >nul 2>&1
echo Left out of %1: %count% cases that show a dialog.
set /a leftout+=count
goto :eof
:notcounted
echo FAILED: %1 (its cases that show a dialog could not be listed)
set /a failed+=1
goto :eof

rem A test program in the folder that the list leaves out fails: it did
rem not run.
:onthelist
for %%t in (%tests%) do if /i "%%t"=="%1" goto :eof
echo FAILED: %1 (in this folder but not on the list, so it did not run)
set /a failed+=1
goto :eof

rem The exit code as eight hex digits, as Windows writes a status: the
rem crash -1073741819 is c0000005.
:hex
set hex=
set digits=0123456789abcdef
for %%s in (28 24 20 16 12 8 4 0) do call :digit %1 %%s
goto :eof
:digit
set /a "nibble=(%1 >> %2) & 15"
call set "hex=%%hex%%%%digits:~%nibble%,1%%"
goto :eof

:nofolder
echo Cannot change to the folder of run-tests.cmd, so no test ran.
echo 0 passed, 1 failed
exit /b 1

:nocontract
echo kept_contract.cmd is missing from this folder, so no test ran.
echo 0 passed, 1 failed
exit /b 1

:nolimiter
echo time_limit.exe is missing from this folder, so no test ran.
echo 0 passed, 1 failed
exit /b 1

:notadministrator
echo The tests write %machine%: run this in an administrator console.
echo 0 passed, 1 failed
exit /b 1

:notsaved
echo The installed associations could not be saved in "%saved%", so no
echo test ran.
echo 0 passed, 1 failed
exit /b 1
