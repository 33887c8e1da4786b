#pragma once
// The few system settings the program reads or writes, behind a small typed
// interface so tests can substitute their own values.
#include <string>

namespace qlc {

class SystemSettings {
public:
    virtual ~SystemSettings() = default;
    // The program-files folder (without guarantee of a trailing separator).
    virtual std::string ProgramFilesDir() const = 0;
    // Whether the desktop asks for the screensaver password.
    virtual bool ScreenSaveUsePassword() const = 0;
    // The desktop's wallpaper tiling flag.
    virtual void SetTileWallpaper(const std::string& value) = 0;
    // True only on the old consumer Windows line; never on Linux.
    virtual bool IsWin95Family() const = 0;
};

// Linux: the program-files folder is $QLC_PROGRAM_FILES, else the installed
// data folder (PREFIX/share: /usr/share for the package, /usr/local/share
// for a build installed with the default prefix);
// there is no screensaver password of ours and no tiling flag to keep.
class LinuxSystemSettings final : public SystemSettings {
public:
    std::string ProgramFilesDir() const override;
    bool ScreenSaveUsePassword() const override { return false; }
    void SetTileWallpaper(const std::string& value) override { m_tile = value; }
    bool IsWin95Family() const override { return false; }
    const std::string& TileWallpaper() const { return m_tile; }

private:
    std::string m_tile;
};

// The process's settings object; tests may swap it.
SystemSettings& CurrentSystemSettings();
void SetCurrentSystemSettings(SystemSettings* settings); // nullptr restores the default

} // namespace qlc
