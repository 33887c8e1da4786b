/*
 * Takes a described window from its text to its close. ShowDescribedWindow builds the window,
 * lists it as open, lets FormShow prepare it, blocks in ShowModal and hands over to FormClose,
 * which writes the settings back. The forms, the project, the first argument and the list of open
 * windows sit in one process-wide ConfigState, which the handlers consult when they run. Picture
 * changes from SelectPicture, the grids and the commands all meet in SelectPictureShown, which
 * clamps the index and refreshes the previews.
 */
#include "config_ui/window/ConfigWindow.h"

#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/UIDescription.h"
#include "config_ui/settings/UserSettings.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowLimits.h"
#include "config_ui/window/WindowReader.h"
#include "config_ui/window/actions/Actions.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/windows/MessageBox.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace qlc {

namespace {

// Shared by all open windows: a nested window replaces the same forms and project pointers. Both
// are borrowed and must outlive the windows that use them.
struct ConfigState {
    std::string firstArgument;
    TQLForms* forms = nullptr;
    TQLCProject* project = nullptr;
    // The window whose FormShow runs: errors of its grid's selection handler
    // belong to the component being prepared.
    TfmQLCOnfigWindow* preparing = nullptr;
    std::vector<TfmQLCOnfigWindow*> open;
};

ConfigState& State()
{
    static ConfigState state;
    return state;
}

// Keeps a window in the list of open windows while it is shown.
class OpenWindowEntry {
public:
    explicit OpenWindowEntry(TfmQLCOnfigWindow& window)
        : m_window(window)
    {
        State().open.push_back(&window);
    }
    // Runs also when FormShow or ShowModal throws, so the count that limits nesting stays right.
    ~OpenWindowEntry() { std::erase(State().open, &m_window); }
    OpenWindowEntry(const OpenWindowEntry&) = delete;
    OpenWindowEntry& operator=(const OpenWindowEntry&) = delete;

private:
    TfmQLCOnfigWindow& m_window;
};

const std::vector<std::string>& Pictures(const TQLCProject& project)
{
    return project.FileList.Files;
}

bool IsAnyOf(const TComponent& c, std::initializer_list<const char*> classes)
{
    for (const char* cls : classes)
        if (c.Is(cls))
            return true;
    return false;
}

// Goes by the object the component holds, not by its class name, so Preview() needs no null check
// where this is true.
bool IsPreview(const TComponent& c)
{
    return c.Preview() != nullptr;
}

// Previews already showing a file at their current size, in this FormShow:
// the same picture is not decoded again.
using ShownPictures = std::map<TQLPreview*, std::string>;

// Brings the preview to the control's size, then shows path. With a shown map, a preview whose
// entry already names path is left alone; with nullptr the file is shown again on each call.
void ShowInPreview(TComponent& c, const std::string& path, ShownPictures* shown)
{
    TQLPreview* preview = c.Preview();
    // The control's size now, also before its first resize is delivered.
    const Rect r = c.Bounds();
    // An empty control leaves the preview's size as it was. A new size makes the entry stale: a
    // 100x80 preview in a 120x90 control is resized and shown again even for the same path.
    if (r.Width() > 0 && r.Height() > 0
        && (r.Width() != preview->Width() || r.Height() != preview->Height())) {
        preview->SetSize(r.Width(), r.Height());
        if (shown)
            shown->erase(preview);
    }
    if (shown) {
        const auto it = shown->find(preview);
        if (it != shown->end() && it->second == path)
            return;
        // Dropped before ShowFile: if that throws, no entry claims a picture that was not shown,
        // and a later pass tries again.
        shown->erase(preview);
    }
    preview->ShowFile(path);
    if (shown)
        (*shown)[preview] = path;
}

void ApplyTagVisibility(TComponent& c)
{
    // Only bit 0 counts: Tag 3 shows the component, Tag 2 hides it.
    c.SetVisible((c.Tag & 1) != 0);
}

void SelectPictureShown(TfmQLCOnfigWindow& window, int32_t index, ShownPictures* shown)
{
    const TQLCProject* project = State().project;
    const int32_t count = project ? static_cast<int32_t>(Pictures(*project).size()) : 0;
    // With 5 pictures, index 7 becomes 4 and -3 becomes 0. With no pictures, index 0 first becomes
    // -1 and the next test brings it back to 0.
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    // Set before the previews load, so the window keeps the new index even when ShowFile throws.
    // Such an error also leaves the remaining previews unchanged.
    window.CurrentIndex = index;
    if (count == 0)
        return;
    const std::string& path = Pictures(*project)[static_cast<size_t>(index)];
    for (const auto& c : window.Components())
        if (IsPreview(*c))
            ShowInPreview(*c, path, shown);
}

// A shown window as its commands see it.
class ShownWindow final : public ActionWindow {
public:
    explicit ShownWindow(TfmQLCOnfigWindow& window)
        : m_window(window)
    {
    }
    TfmQLCOnfigWindow& Window() override { return m_window; }
    TQLForms* Forms() const override { return State().forms; }
    TQLCProject* Project() const override { return State().project; }
    int32_t CurrentIndex() const override { return m_window.CurrentIndex; }
    void SelectPicture(int32_t index) override { SelectPictureShown(m_window, index, nullptr); }
    void ShowWindow(const std::string& name) override
    {
        // Needs the forms and project that CreateDescribedWindow has set. Returns once the new
        // window has closed; whether its settings were saved is not passed on.
        ShowDescribedWindow(*State().forms, *State().project, name, &m_window);
    }
    TUserSettingsStore UserSettings() const override { return CurrentUserSettings(); }

private:
    TfmQLCOnfigWindow& m_window;
};

} // namespace

void SetConfigurationArgument(std::string firstArgument)
{
    State().firstArgument = std::move(firstArgument);
}

TQLForms* CurrentForms()
{
    return State().forms;
}

TQLCProject* CurrentProject()
{
    return State().project;
}

TUserSettingsStore CurrentUserSettings()
{
    return UserSettingsStoreFor(ProgramFilePath(), State().firstArgument);
}

std::unique_ptr<TfmQLCOnfigWindow> CreateDescribedWindow(
    TQLForms& forms, TQLCProject& project, const std::string& name)
{
    const TQLForm& form = forms.Find(Trim(name));
    WindowReadOptions options;
    options.gridPictures = Pictures(project).size();
    std::unique_ptr<TfmQLCOnfigWindow> window = ReadDescribedWindow(form, options);
    FillPlaceholders(*window, project);
    // Set only after the window was read and filled in: if a step above throws, the state still
    // points to the forms and project of the windows already open.
    State().forms = &forms;
    State().project = &project;
    // The project settings the commands use follow the user's choices.
    const TUserSettingsStore store = CurrentUserSettings();
    TUserSettings values;
    // When ReadUserSettings returns false, values is not used and the project keeps its settings.
    if (store.ReadUserSettings(project, values))
        ApplyUserSettings(values, project);
    return window;
}

bool ShowDescribedWindow(
    TQLForms& forms, TQLCProject& project, const std::string& name, TfmQLCOnfigWindow* owner)
{
    // A window that opens itself would stack one modal loop per click.
    if (State().open.size() >= kMaxNestedWindows)
        throw NestedWindowsError("The window \"" + Cp1252ToUtf8(Trim(name)) + "\" is not opened: "
            + std::to_string(kMaxNestedWindows) + " windows are open on top of each other already.");
    // Comes before the window is built, so the title stays changed even if the build throws.
    if (UpperCase(ExtractFileExt(ProgramFilePath())) == ".SCR" || State().firstArgument == "/C")
        TApplication::Instance().SetTitle(Cp1252ToUtf8(project.Setting.ProductName));
    std::unique_ptr<TfmQLCOnfigWindow> window = CreateDescribedWindow(forms, project, name);
    window->Owner = owner;
    // Declared after window and so destroyed before it: the list does not keep a pointer to a
    // freed window.
    const OpenWindowEntry entry(*window);
    FormShow(*window);
    window->ShowModal();
    return FormClose(*window);
}

const std::vector<TfmQLCOnfigWindow*>& OpenDescribedWindows()
{
    return State().open;
}

// Makes two passes over the components, then selects the current picture. The shown map spans all
// three steps. With 5 pictures and index 3, the first pass puts picture 0 in a preview, the second
// picture 3, and the last step finds 3 in place and loads nothing. With index 0, the later steps
// have nothing to load for that preview.
void FormShow(TfmQLCOnfigWindow& window)
{
    ConfigState& state = State();
    const TUserSettingsStore store = CurrentUserSettings();
    const std::vector<std::string> none;
    // Both branches are lvalues, so pictures refers to the project's own list without a copy; none
    // has to live as long as the reference.
    const std::vector<std::string>& pictures = state.project ? Pictures(*state.project) : none;
    const auto count = static_cast<int32_t>(pictures.size());

    int32_t index = 0;
    try {
        store.ReadSelectedIndex(index);
    } catch (const std::exception& e) {
        VerboseOnce(std::string("the selected picture could not be read: ") + e.what());
    }
    if (index > count)
        index = 0;
    window.CurrentIndex = index;

    ShownPictures shown;
    // Put back after the first pass, so a FormShow that runs inside another leaves the outer
    // window marked as preparing.
    TfmQLCOnfigWindow* const outer = state.preparing;
    state.preparing = &window;
    for (const auto& component : window.Components()) {
        TComponent& c = *component;
        try {
            if (c.Is("TEdit"))
                c.SetReadOnly(false);
            if (IsAnyOf(c,
                    { "TLabel", "TMyShape", "TPanel", "TMyBevel", "TImage", "TQLPreview", "TBitBtn",
                        "TMyButton" }))
                c.OnClick = [&window](TComponent& sender) {
                    // Built anew for each click. The captured window reference holds because the
                    // window owns the component and, with it, this handler.
                    ShownWindow shown(window);
                    RunAction(shown, sender);
                };
            if (c.Is("TPageControl"))
                c.Repaint();
            if (TQLThumbnail2* grid = c.Thumbnail()) {
                const Rect r = c.Bounds();
                if (r.Width() > 0 && r.Height() > 0)
                    grid->SetSize(r.Width(), r.Height());
                // The items go in first, since the check marks and the selected cell refer to
                // them. The handler is set before SelectIndex so that it is in place for that
                // selection.
                grid->SetItems(pictures);
                store.RestoreCheckedPictures(*grid);
                grid->OnSelectItem = [&window](TQLThumbnail2* sender, int item) {
                    // While the window is being prepared, an error goes up to the catch around
                    // this component and is logged. Later it is caught here and shown in a box.
                    if (State().preparing == &window) {
                        SelectFromGrid(window, sender, item);
                        return;
                    }
                    // A click: the grid's own handling must go on.
                    try {
                        SelectFromGrid(window, sender, item);
                    } catch (const std::exception& e) {
                        ShowErrorBox(ErrorText(e, "show the picture"));
                    }
                };
                c.Repaint();
                grid->SelectIndex(window.CurrentIndex);
            }
            if (IsPreview(c) && !pictures.empty())
                ShowInPreview(c, pictures.front(), &shown);
            // Tab sheets are left out, so their Tag does not decide their visibility.
            if (!c.Is("TTabSheet") && !c.Timer())
                ApplyTagVisibility(c);
        } catch (const std::exception& e) {
            VerboseOnce("preparing " + c.Name() + ": " + ErrorText(e, "prepare " + c.Name()));
        }
    }
    state.preparing = outer;

    for (const auto& component : window.Components()) {
        TComponent& c = *component;
        try {
            if (IsPreview(c) && window.CurrentIndex >= 0 && window.CurrentIndex < count)
                ShowInPreview(c, pictures[static_cast<size_t>(window.CurrentIndex)], &shown);
            if (c.Thumbnail())
                c.Repaint();
            if (c.IsControl() && !c.Is("TTabSheet"))
                ApplyTagVisibility(c);
        } catch (const std::exception& e) {
            VerboseOnce("showing " + c.Name() + ": " + ErrorText(e, "show " + c.Name()));
        }
    }
    try {
        // A preview whose ShowFile failed in the pass above has no entry in shown, so it is tried
        // once more here.
        SelectPictureShown(window, window.CurrentIndex, &shown);
    } catch (const std::exception& e) {
        VerboseOnce("showing the current picture: " + ErrorText(e, "show the current picture"));
    }
}

bool FormClose(TfmQLCOnfigWindow& window)
{
    const TUserSettingsStore store = CurrentUserSettings();
    // The window closes whatever fails; a save that fails is told once.
    std::string failure;
    try {
        // Each write has its own try, so a failure does not keep the later ones from running;
        // failure holds the first message.
        store.WriteSelectedIndex(window.CurrentIndex);
    } catch (const std::exception& e) {
        failure = ErrorText(e, "save the selected picture");
    }
    for (const auto& c : window.Components())
        if (const TQLThumbnail2* grid = c->Thumbnail()) {
            try {
                store.SaveUncheckedPictures(*grid);
            } catch (const std::exception& e) {
                if (failure.empty())
                    failure = ErrorText(e, "save the ticked pictures");
            }
        }
    if (failure.empty())
        return true;
    // Written before the box is tried, so the message is out even if the box cannot be shown.
    PrintError("qlcsaver: the settings were not saved: %s\n", failure.c_str());
    try {
        ShowErrorBox("The settings could not be saved:\r\n" + failure);
    } catch (const std::exception&) {
        // Told on standard error already.
    }
    return false;
}

void SelectPicture(TfmQLCOnfigWindow& window, int32_t index)
{
    // Passes no shown map, so the file is loaded again even when index is already current.
    SelectPictureShown(window, index, nullptr);
}

void SelectFromGrid(TfmQLCOnfigWindow& window, TQLThumbnail2* sender, int index)
{
    (void)sender;
    // The grid's index is clamped like any other: -1 would select picture 0.
    SelectPicture(window, index);
}

} // namespace qlc
