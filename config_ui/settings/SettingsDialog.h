#pragma once
// The settings dialog: the user's choices over the packaged project settings
// (music, sound effects, display quality, picture size and order, duration,
// animation speed, a music list of their own), stored in the user settings
// file when the dialog is closed with "OK".
//
// TfmSettingWindow is the dialog; its widgets live in the .cpp. Controls are
// reached by their names (cbMusic, tbSpeed, lstMusic, ...) so that a caller
// or a test can fill and read them without a modal loop: put values in,
// set controls, Button1Click (what "OK" does), then SaveSettingWindow.
// EditUserSettings runs the whole thing modally.
#include "config_ui/settings/UserSettings.h"
#include "platform/gfx/Bitmap.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlc {

class TfmQLFormParent;
class TQLCProject;

// A text that is not a whole number where one is needed. The message is the
// platform's: "'abc' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's text to integer conversion; EConvertError when the text is
// not an integer.
int32_t StrToInt(const std::string& text);

// A duration entered outside the dialog's range: every idle step would
// change the picture at 0 seconds or less.
class EDurationOutOfRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// "'5' is not a duration from 10 to 999 seconds", with the text as entered.
std::string DurationOutOfRangeMessage(const std::string& text);

enum class TModalResult { None, Ok, Cancel };

class TfmSettingWindow {
public:
    // The seconds the up-down offers and a duration entered must lie in.
    static constexpr int DurationMin = 10;
    static constexpr int DurationMax = 999;

    // The height of the speed track bar's thumb.
    static constexpr int SpeedThumbLength = 15;

    // The music files "Add" offers.
    static constexpr const char* MusicFileFilter = "Music Files (*.mp3 *.wma *.mid *.wav *.ogg *.flac)";

    // Creates the dialog (hidden). owner: the window it is run from, which
    // it is shown on top of, or nullptr.
    explicit TfmSettingWindow(const TfmQLFormParent* owner = nullptr);
    ~TfmSettingWindow();
    TfmSettingWindow(const TfmSettingWindow&) = delete;
    TfmSettingWindow& operator=(const TfmSettingWindow&) = delete;

    // The music list handed in by the caller; FormShow shows it, "OK"
    // refills it from the list's rows.
    std::vector<std::string> MusicList;

    // Puts the values into the controls (and the music list into MusicList).
    // A duration of 1 to 999 shows as it is, also below the up-down's range;
    // any other shows inside the range.
    void PutValues(const TUserSettings& values);
    // The values of the controls and MusicList. EConvertError when the
    // duration text is not an integer; EDurationOutOfRange when it lies
    // outside DurationMin..DurationMax and is not the duration PutValues
    // showed. A list showing no choice gives the value PutValues gave it
    // (-1 without PutValues), so "OK" with nothing changed writes back what
    // was read.
    TUserSettings CollectValues() const;

    // Handlers, as the controls call them.
    void FormShow(); // rows of lstMusic from MusicList
    void Button1Click(); // "OK": MusicList from the rows, closes with Ok
    void Button2Click(); // "Cancel": closes with Cancel
    void Button3Click(); // "Add": a chosen file becomes a new row
    void Button4Click(); // "Remove": deletes the selected row
    void Label3Click(); // "Reset": speed position 10

    // Picks a music file for "Add": a path, or empty when none was chosen.
    // The native file-open dialog unless replaced.
    std::function<std::string()> ChooseMusicFile;

    // Shows the dialog modally (FormShow first); returns how it was closed.
    TModalResult ShowModal();
    // Shows it without waiting (FormShow first); Close hides it.
    void Show();
    void Close();
    bool Visible() const;
    TModalResult ModalResult() const { return m_modalResult; }

    // Controls by name. Bounds are in designer pixels in the coordinates of
    // the control's parent (the dialog, a page or the group box).
    bool HasControl(const std::string& name) const;
    std::string Caption(const std::string& name) const; // caption or text ("Settings" for the dialog)
    void SetText(const std::string& name, const std::string& text); // edits
    Rect Bounds(const std::string& name) const;
    std::string ParentName(const std::string& name) const;
    bool Enabled(const std::string& name) const;
    void SetEnabled(const std::string& name, bool on);
    bool IsShowing(const std::string& name) const; // visible and inside the client area
    bool Checked(const std::string& name) const; // check boxes
    void SetChecked(const std::string& name, bool on);
    int ItemIndex(const std::string& name) const; // drop-down lists, -1 none
    void SetItemIndex(const std::string& name, int index);
    std::vector<std::string> Items(const std::string& name) const;
    int Position(const std::string& name) const; // tbSpeed, UpDown1
    void SetPosition(const std::string& name, int position);
    // The thumb of tbSpeed where the style draws it, in the track bar's own
    // coordinates.
    Rect SpeedThumb() const;
    int ActivePage() const; // 0 or 1

    // The rows of lstMusic; SelectMusicRow(-1) selects none.
    std::vector<std::string> MusicRows() const;
    void SelectMusicRow(int row);
    int SelectedMusicRow() const;
    // The list view's settings, as shown: one column, its title, grid lines,
    // whole-row selection, read-only.
    struct ListViewLook {
        int Columns = 0;
        std::string ColumnTitle;
        bool GridLines = false;
        bool RowSelect = false;
        bool ReadOnly = false;
    };
    ListViewLook MusicListLook() const;

    int ClientWidth() const;
    int ClientHeight() const;
    // The client area as it is drawn now.
    Bitmap Render() const;

private:
    struct Widgets;
    // Widens what would cut its text (see the .cpp).
    static void FitTexts(Widgets& w);

    std::unique_ptr<Widgets> m_w;
    TModalResult m_modalResult = TModalResult::None;
};

// Collects the dialog's values and writes them to the store. On a duration
// that is not an integer, or one outside the range, its message is shown and
// nothing is written; on a file that cannot be saved its error is shown. True when the
// settings were written.
bool SaveSettingWindow(const TfmSettingWindow& dialog, const TUserSettingsStore& store);

// From open to save: reads the user settings ("OK" only when the file is in
// use), runs the dialog modally over owner, and saves when it was closed
// with "OK". True when the settings were written. The project is not
// changed.
bool EditUserSettings(
    const TUserSettingsStore& store, const TQLCProject& project, const TfmQLFormParent* owner);

} // namespace qlc
