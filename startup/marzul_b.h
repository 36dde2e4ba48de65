// The start-up module: the shared values, the settings file, the window
// animation, the system flags and the program's entry procedure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

struct SaverStart;
struct DialogStart;

namespace Marzul_B {

// Shared values; they live as long as the program.
extern std::int16_t Density;
extern std::int32_t ZoomPercent;
extern std::int16_t AnimPointX;
extern std::int16_t AnimPointY;

// The switch letter of this program's command line (0 when there is none).
char16_t SwitchLetter();
// The arguments this program was started with.
std::u16string CommandLine();

// Settings file: Torvane.ini beside the program, or the per-user one in the
// user's application data where the program's folder cannot be written.
std::wstring SettingsPath();
// The file the density is read from: the per-user one when it holds the
// key, else the one beside the program.
std::wstring DensityFilePath();
std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::wstring& fileName);
// False when the system did not store the value.
bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::wstring& fileName);
// Writes the density's text to the per-user file when there is one, else
// beside the program, else to a new per-user file; the first that takes it.
void SaveDensity(const std::string& value);
void LoadDensity();

// Window animation and system flags.
void AnimateOpen(HWND window);
void AnimateClose(HWND window);
// `stopped` is a 16-bit Boolean: -1 when the saver has stopped, 0 when it runs.
void SetSaverRunning(std::int16_t stopped);
// Screen saving on until the user logs off.
void EnableScreenSaving();

// What the saver and the dialog are given of the shared values and
// procedures; `runMode`: started by the system (/s).
SaverStart ForSaver(bool runMode);
DialogStart ForDialog();
// The density's text as the settings file holds it now.
std::string StoredDensity();

// The entry procedure; returns the program's exit status.
int Main();

}  // namespace Marzul_B
