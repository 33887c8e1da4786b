#pragma once
// What the window reader keeps while it builds a window: the classes a text
// may use as bits, and for each control (and the window) what it knows
// beside the widget. Included by the reader's own files only
// (config_ui/window/WindowReader.cpp and this folder); their .cpp files
// work on the widgets through platform/ui/widgets/ToolkitWidget.h.
#include "config_ui/forms/NamedConstants.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowLimits.h"
#include "config_ui/window/WindowReader.h"
#include "config_ui/window/reader/DesignScale.h"
#include "platform/ui/widgets/FontStyle.h"
#include "platform/ui/widgets/WidgetHandle.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlc::windowreader {

inline constexpr std::array<std::string_view, 19> kClassNames = { "TForm", "TEdit", "TfmQLCOnfigWindow",
    "TLabel", "TMyShape", "TButton", "TMyButton", "TPanel", "TShape", "TMyBevel", "TBitBtn", "TPageControl",
    "TImage", "TQLPreview", "TQLThumbnail2", "TMyMemo", "TCheckBox", "TTabSheet", "TTimer" };

// One bit per class, in the order of kClassNames.
enum ClassBit : uint32_t {
    kForm = 1u << 0,
    kEdit = 1u << 1,
    kWindow = 1u << 2,
    kLabel = 1u << 3,
    kMyShape = 1u << 4,
    kButton = 1u << 5,
    kMyButton = 1u << 6,
    kPanel = 1u << 7,
    kShape = 1u << 8,
    kMyBevel = 1u << 9,
    kBitBtn = 1u << 10,
    kPageControl = 1u << 11,
    kImage = 1u << 12,
    kPreview = 1u << 13,
    kThumbnail = 1u << 14,
    kMyMemo = 1u << 15,
    kCheckBox = 1u << 16,
    kTabSheet = 1u << 17,
    kTimer = 1u << 18,
};
inline constexpr uint32_t kAll = (1u << 19) - 1;
inline constexpr uint32_t kControls = kAll & ~kTimer;
inline constexpr uint32_t kForms = kForm | kWindow;
inline constexpr uint32_t kWinControls = kForm | kEdit | kWindow | kButton | kPanel | kBitBtn | kPageControl
    | kThumbnail | kMyMemo | kCheckBox | kTabSheet;
inline constexpr uint32_t kContainers = kForms | kPanel | kPageControl | kTabSheet;
inline constexpr uint32_t kShapes = kShape | kMyShape;
inline constexpr uint32_t kImages = kImage | kPreview;
inline constexpr uint32_t kCaptioned
    = kForms | kLabel | kButton | kMyButton | kPanel | kBitBtn | kCheckBox | kTabSheet;
inline constexpr uint32_t kColored
    = kForms | kEdit | kLabel | kPanel | kThumbnail | kMyMemo | kCheckBox | kPageControl | kTabSheet;
inline constexpr uint32_t kFonted = kForms | kEdit | kLabel | kButton | kMyButton | kPanel | kBitBtn
    | kPageControl | kThumbnail | kMyMemo | kCheckBox | kTabSheet;
inline constexpr uint32_t kHinted = kControls;

enum class AlignKind { None, Top, Bottom, Left, Right, Client, Custom };
enum AnchorBit : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

struct FontSpec {
    std::string name = TfmQLCOnfigWindow::DefaultFontName;
    int height = TfmQLCOnfigWindow::DefaultFontHeight;
    FontStyle style;
    int64_t color = SystemColorBase + 8; // window text
};

// Distances kept to the four sides.
struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ControlState;

// A property naming another control of the window, resolved once the whole
// window is read.
struct ControlReference {
    std::string name; // as written; empty when the property is not set
    int line = 0;
    ControlState* target = nullptr;
};

// What the reader knows of one control (or the window) beyond its widget.
struct ControlState {
    uint32_t cls = 0;
    WidgetHandle widget;
    ControlState* parent = nullptr;
    std::vector<ControlState*> children;
    TComponent* component = nullptr;

    Rect raw { 0, 0, 0, 0 }; // left, top, right, bottom as the text gives them, in design pixels
    Rect design { 0, 0, 0, 0 }; // the same in window pixels (raw at the window's design scale)
    bool boundsSet = false;
    AlignKind align = AlignKind::None;
    int anchors = akLeft | akTop;
    int designParentWidth = 0, designParentHeight = 0;

    bool showHint = false;
    bool parentShowHint = true;
    std::string hint;
    bool ownFont = false;
    FontSpec font;
    std::optional<int64_t> color;
    int tabOrder = -1;
    bool visible = true;

    // Class-specific looks the standard widgets draw from.
    std::string caption;
    bool autoSize = false;
    bool transparent = false;
    bool wordWrap = false;
    int alignment = 0; // 0 left, 1 right, 2 centre
    int layout = 0; // 0 top, 1 centre, 2 bottom
    bool showAccelChar = true;
    Bitmap picture;
    bool stretch = false;
    bool center = false;
    bool proportional = false;
    int bevelInner = 0, bevelOuter = 2; // 0 none, 1 lowered, 2 raised, 3 space
    int bevelWidth = 1, borderWidth = 0;
    bool showCaption = true; // a panel's ShowCaption
    int verticalAlignment = 2; // a panel's caption: 0 top, 1 bottom, 2 centre
    int ellipsis = 0; // a label's EllipsisPosition: 0 none, 1 path, 2 end, 3 word
    int numGlyphs = 1;
    int kind = 0; // a bitmap button's Kind: 0 custom, ... 6 close
    int32_t modalResult = 0; // buttons: a click closes the window when not 0
    bool isDefault = false; // Enter clicks it
    bool isCancel = false; // Escape clicks it
    int charCase = 0; // an edit's CharCase: 0 as typed, 1 upper case, 2 lower case
    bool numbersOnly = false;
    bool alphaBlend = false; // the window's AlphaBlend and AlphaBlendValue
    int alphaBlendValue = 255;

    // Layout: AlignWithMargins keeps Margins around an aligned control,
    // Padding keeps a container's aligned controls off its edges, and
    // Constraints bound the sizes layout gives a control (0: no bound).
    // All in window pixels.
    bool alignWithMargins = false;
    Edges margins { 3, 3, 3, 3 };
    Edges padding;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    std::string activePage;
    ControlReference focusControl; // a label's FocusControl
    ControlReference activeControl; // a window's ActiveControl
    bool borderSingle = true; // BorderStyle of edits, memos and grids
    bool ctl3d = true;
    bool layingOut = false; // its layout runs (the page control's own resize comes back to it)
};

class WidgetWindowHandle;

// The reader's state while it reads one window.
struct Reader {
    TfmQLCOnfigWindow& window;
    WidgetWindowHandle& handle;
    WidgetHandle root;
    std::vector<std::pair<WidgetHandle, int>> pendingTabOrders;
    DesignScale scale;
    // The window's pictures so far, and the pictures its grids will show.
    WindowPictureBudget budget;
    size_t gridPictures = 0;
};

// The window's frame around its client area when only the outer size is given.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 27;

// A fault of the text at a line: reading stops.
[[noreturn]] inline void Fail(int line, const std::string& fault)
{
    throw WindowReadError(line, fault);
}

} // namespace qlc::windowreader
