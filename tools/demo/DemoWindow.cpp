// The demo's configuration window description "QLGUI.qui": a designed
// "MainWindow" (a painted landscape behind glass panels, a thumbnail grid, a
// preview, a memo, a picture button and transparent click areas) and a small
// "AboutWindow". The window texts are written the way a form designer saves
// them: designer properties, event bindings, and pictures as hex data blocks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config_ui/window/Actions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "tools/demo/Demo.h"
#include "tools/demo/DemoColor.h"

namespace qlc::demo {
namespace {

// ---- pictures ---------------------------------------------------------------

// Blends a pixel towards c by alpha/256.
Pixel Blend(Pixel p, Color c, int alpha)
{
    const Color o = FromPixel(p);
    return ToPixel({ o.r + (c.r - o.r) * alpha / 256, o.g + (c.g - o.g) * alpha / 256,
        o.b + (c.b - o.b) * alpha / 256 });
}

// How far row y of a rectangle with rounded corners of the given radius is
// indented at either end (0 away from the corners).
int CornerInset(const Rect& r, int y, int radius)
{
    const int fromEdge = std::min(y - r.top, r.bottom - 1 - y);
    if (radius <= 0 || fromEdge >= radius)
        return 0;
    const int dy = radius - fromEdge;
    int inset = 0;
    while (inset < radius && (radius - inset) * (radius - inset) + dy * dy > radius * radius + radius)
        ++inset;
    return inset;
}

// A pane of tinted glass: the rectangle blended towards tint, with a lighter
// rim of one pixel, and rounded corners.
void Glass(Bitmap& b, const Rect& r, Color tint, int alpha, Color rim, int rimAlpha, int radius)
{
    const Rect clip = Intersect(r, b.Bounds());
    for (int y = clip.top; y < clip.bottom; ++y) {
        const int inset = CornerInset(r, y, radius);
        const int left = std::max(clip.left, r.left + inset);
        const int right = std::min(clip.right, r.right - inset);
        Pixel* row = b.Row(y);
        const bool edgeRow = y == r.top || y == r.bottom - 1;
        for (int x = left; x < right; ++x) {
            const bool edge = edgeRow || x == left || x == right - 1;
            row[x] = edge ? Blend(row[x], rim, rimAlpha) : Blend(row[x], tint, alpha);
        }
    }
}

// An evening landscape: a sky from deep blue to a warm horizon with a low
// sun, two ridges of hills and a lake that mirrors them.
Bitmap PaintLandscape(int width, int height)
{
    Bitmap b(width, height);
    const int horizon = height * 70 / 100;
    const Color skyTop { 22, 32, 78 }, skyHorizon { 236, 156, 110 }, sun { 255, 236, 190 };
    const int sunX = width * 78 / 100, sunY = horizon - height / 9;
    const int sunR = std::max(4, height / 22);
    struct Ridge {
        Color color;
        int base; // rows above the horizon
        double amplitude, frequency, phase;
    };
    const Ridge ridges[] = { { { 96, 70, 112 }, height / 7, height / 16.0, 1.4, 0.7 },
        { { 44, 52, 78 }, height / 18, height / 24.0, 2.3, 2.1 } };
    std::vector<std::vector<int>> tops;
    for (const Ridge& ridge : ridges) {
        std::vector<int> top(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width * 6.2832;
            top[static_cast<size_t>(x)] = horizon - ridge.base
                - static_cast<int>(ridge.amplitude
                    * (0.65 * std::sin(u * ridge.frequency + ridge.phase)
                        + 0.35 * std::sin(u * ridge.frequency * 2.7 + 2 * ridge.phase)));
        }
        tops.push_back(std::move(top));
    }
    for (int y = 0; y < horizon; ++y) {
        Pixel* row = b.Row(y);
        const Color sky = Mix(skyTop, skyHorizon, y * y / std::max(1, horizon), horizon);
        for (int x = 0; x < width; ++x) {
            Color c = sky;
            const int dx = x - sunX, dy = y - sunY, d2 = dx * dx + dy * dy;
            if (d2 < sunR * sunR)
                c = sun;
            else if (d2 < 25 * sunR * sunR)
                c = Mix(sun, sky, static_cast<int>(std::sqrt(static_cast<double>(d2))) - sunR, 4 * sunR);
            for (size_t k = 0; k < tops.size(); ++k) {
                const int top = tops[k][static_cast<size_t>(x)];
                if (y >= top) {
                    const Color& h = ridges[k].color;
                    c = Mix({ h.r + 40, h.g + 30, h.b + 30 }, h, y - top, 24);
                }
            }
            row[x] = ToPixel(c);
        }
    }
    const Color water { 20, 34, 62 };
    for (int y = horizon; y < height; ++y) {
        Pixel* row = b.Row(y);
        const int depth = y - horizon;
        const Pixel* from = b.Row(std::clamp(horizon - 1 - depth, 0, horizon - 1));
        const int shift = static_cast<int>(2.0 * std::sin(depth * 0.5));
        const int tint = 90 + depth * 80 / std::max(1, height - horizon);
        for (int x = 0; x < width; ++x)
            row[x] = ToPixel(Mix(FromPixel(from[std::clamp(x + shift, 0, width - 1)]), water, tint, 256));
    }
    return b;
}

const Color kPanelTint { 10, 16, 34 };
const Color kRim { 255, 220, 170 };
const Color kStrip { 255, 255, 255 };

// Where the main window's parts sit, in client pixels; the background picture
// and the window text are laid out from the same numbers.
constexpr int kMainWidth = 400, kMainHeight = 319;
constexpr int kHeaderHeight = 36;
constexpr Rect kGridPanel { 8, 44, 252, 264 };
constexpr Rect kSidePanel { 258, 44, 392, 264 };
constexpr Rect kMemoPanel { 8, 268, 306, 316 };
constexpr int kSideLeft = 264, kSideWidth = 122;
constexpr int kStripHeight = 19;
constexpr int kPrevNextTop = 148, kShowTop = 171, kWallpaperTop = 194, kWebTop = 217, kSettingsTop = 240;
constexpr int kButtonLeft = 314, kButtonTop = 278, kButtonWidth = 78, kButtonHeight = 28;

constexpr int kAboutWidth = 300, kAboutHeight = 180;
constexpr Rect kAboutPanel { 14, 14, 286, 166 };

Bitmap PaintMainBackground()
{
    Bitmap b = PaintLandscape(kMainWidth, kMainHeight);
    Glass(b, { 0, 0, kMainWidth, kHeaderHeight }, kPanelTint, 180, kPanelTint, 180, 0);
    Glass(b, { 0, kHeaderHeight - 1, kMainWidth, kHeaderHeight }, kRim, 110, kRim, 110, 0);
    Glass(b, kGridPanel, kPanelTint, 150, kRim, 90, 7);
    Glass(b, kSidePanel, kPanelTint, 150, kRim, 90, 7);
    Glass(b, kMemoPanel, kPanelTint, 150, kRim, 90, 7);
    // Light strips under the click areas of the side panel.
    const int half = (kSideWidth - 4) / 2;
    Glass(b, { kSideLeft, kPrevNextTop, kSideLeft + half, kPrevNextTop + kStripHeight }, kStrip, 34, kStrip,
        60, 4);
    Glass(b,
        { kSideLeft + kSideWidth - half, kPrevNextTop, kSideLeft + kSideWidth, kPrevNextTop + kStripHeight },
        kStrip, 34, kStrip, 60, 4);
    for (int top : { kShowTop, kWallpaperTop, kWebTop, kSettingsTop })
        Glass(b, { kSideLeft, top, kSideLeft + kSideWidth, top + kStripHeight }, kStrip, 34, kStrip, 60, 4);
    return b;
}

Bitmap PaintAboutBackground()
{
    Bitmap b = PaintLandscape(kAboutWidth, kAboutHeight);
    Glass(b, kAboutPanel, kPanelTint, 170, kRim, 100, 8);
    Glass(b, { 200, 136, 276, 136 + kStripHeight }, kStrip, 34, kStrip, 60, 4);
    return b;
}

// A rounded button face: a vertical gradient from top to bottom with a rim;
// the corners outside the rounding are the transparent key colour, which the
// bottom-left pixel carries.
Bitmap PaintButtonFace(Color top, Color bottom, Color rim)
{
    const Color key { 255, 0, 255 };
    Bitmap b(kButtonWidth, kButtonHeight, ToPixel(key));
    const Rect r = b.Bounds();
    const int radius = 9;
    for (int y = 0; y < kButtonHeight; ++y) {
        const int inset = CornerInset(r, y, radius);
        const Pixel face = ToPixel(Mix(top, bottom, y, kButtonHeight - 1));
        Pixel* row = b.Row(y);
        const bool edgeRow = y == 0 || y == kButtonHeight - 1;
        for (int x = inset; x < kButtonWidth - inset; ++x)
            row[x] = edgeRow || x == inset || x == kButtonWidth - 1 - inset ? ToPixel(rim) : face;
    }
    return b;
}

// ---- window text --------------------------------------------------------------

// A string property value as a designer writes it: printable characters in
// quotes (a quote doubled), every other character as #code.
std::string Quoted(const std::string& text)
{
    std::string out;
    bool open = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            if (!open)
                out += '\'';
            open = true;
            out += ch == '\'' ? std::string("''") : std::string(1, ch);
        } else {
            if (open)
                out += '\'';
            open = false;
            out += '#' + std::to_string(c);
        }
    }
    if (open)
        out += '\'';
    return out.empty() ? "''" : out;
}

// Picture data as a designer stores it: the graphic class name with its
// length byte, then the file bytes behind a 32-bit little-endian count.
std::vector<uint8_t> PictureData(const std::string& graphicClass, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> data(1 + graphicClass.size() + 4 + file.size());
    auto at = data.begin();
    *at++ = static_cast<uint8_t>(graphicClass.size());
    at = std::copy(graphicClass.begin(), graphicClass.end(), at);
    const auto n = static_cast<uint32_t>(file.size());
    for (int shift = 0; shift < 32; shift += 8)
        *at++ = static_cast<uint8_t>(n >> shift);
    std::copy(file.begin(), file.end(), at);
    return data;
}

// Builds a window text line by line, indenting nested objects.
class WindowText {
public:
    void Object(const std::string& name, const std::string& cls)
    {
        Line("object " + name + ": " + cls);
        ++m_depth;
    }
    void End()
    {
        --m_depth;
        Line("end");
    }
    void Set(const std::string& property, const std::string& value) { Line(property + " = " + value); }
    void Set(const std::string& property, int value) { Set(property, std::to_string(value)); }
    void SetBool(const std::string& property, bool value) { Set(property, value ? "True" : "False"); }
    void SetText(const std::string& property, const std::string& text) { Set(property, Quoted(text)); }
    // A long text split into pieces joined by '+', one piece a line.
    void SetLongText(const std::string& property, const std::vector<std::string>& pieces)
    {
        Line(property + " = ");
        ++m_depth;
        for (size_t i = 0; i < pieces.size(); ++i)
            Line(Quoted(pieces[i]) + (i + 1 < pieces.size() ? " +" : ""));
        --m_depth;
    }
    // Binary data: 64 hex digits a line, the closing brace after the last.
    void SetData(const std::string& property, const std::vector<uint8_t>& bytes)
    {
        static const char digits[] = "0123456789ABCDEF";
        Line(property + " = {");
        ++m_depth;
        for (size_t at = 0; at < bytes.size(); at += 32) {
            std::string hex;
            for (size_t i = at; i < std::min(bytes.size(), at + 32); ++i) {
                hex += digits[bytes[i] >> 4];
                hex += digits[bytes[i] & 15];
            }
            Line(hex + (at + 32 >= bytes.size() ? "}" : ""));
        }
        if (bytes.empty())
            Line("}");
        --m_depth;
    }
    void Geometry(int left, int top, int width, int height)
    {
        Set("Left", left);
        Set("Top", top);
        Set("Width", width);
        Set("Height", height);
    }
    void Font(const std::string& color, int height, const std::string& style)
    {
        Set("Font.Charset", "ANSI_CHARSET");
        Set("Font.Color", color);
        Set("Font.Height", height);
        SetText("Font.Name", "Arial");
        Set("Font.Style", style);
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    void Line(const std::string& text) { m_lines.push_back(std::string(2 * m_depth, ' ') + text); }
    std::vector<std::string> m_lines;
    int m_depth = 0;
};

// The window's own properties, as the designer writes them for a fixed
// window with a close and a minimise button.
void WindowHeader(WindowText& w, const std::string& name, const std::string& caption, int width, int height)
{
    w.Object(name, "TfmForm");
    w.Set("Left", 192);
    w.Set("Top", 114);
    w.Set("BorderIcons", "[biSystemMenu, biMinimize]");
    w.Set("BorderStyle", "bsSingle");
    w.SetText("Caption", caption);
    w.Set("ClientHeight", height);
    w.Set("ClientWidth", width);
    w.Set("Color", "clBtnFace");
    w.Set("Font.Charset", "DEFAULT_CHARSET");
    w.Set("Font.Color", "clWindowText");
    w.Set("Font.Height", -11);
    w.SetText("Font.Name", "MS Sans Serif");
    w.Set("Font.Style", "[]");
    w.SetBool("OldCreateOrder", false);
    w.Set("Position", "poScreenCenter");
    w.SetBool("ShowHint", true);
    w.SetBool("Visible", true);
    w.Set("OnCreate", "FormCreate");
    w.SetBool("Sizeable", false);
    w.SetBool("NoFrame", false);
    w.SetBool("MaximizeButton", false);
    w.SetBool("MinimizeButton", true);
    w.SetBool("ShowButtons", true);
    w.SetBool("MaximizeOnShow", false);
    w.Set("Tag", 7);
    w.Set("PixelsPerInch", 96);
    w.Set("TextHeight", 13);
}

void BackgroundImage(WindowText& w, const Bitmap& picture)
{
    w.Object("imgBackground", "TImage");
    w.Geometry(0, 0, picture.Width(), picture.Height());
    w.Set("Align", "alClient");
    w.SetData("Picture.Data", PictureData("TJPEGImage", EncodeJpeg(picture, 92)));
    w.Set("Tag", 7);
    w.End();
}

struct ClickArea {
    const char* name;
    int left, top, width, height;
    const char* caption;
    const char* hint;
    int fontHeight;
    const char* fontStyle;
    const char* alignment;
};

// A transparent label over the background that runs an action when clicked.
void Label(WindowText& w, const ClickArea& a)
{
    w.Object(a.name, "TLabel");
    w.Geometry(a.left, a.top, a.width, a.height);
    w.Set("Cursor", "crHandPoint");
    if (*a.hint)
        w.SetText("Hint", a.hint);
    w.Set("Alignment", a.alignment);
    w.SetBool("AutoSize", false);
    w.SetText("Caption", a.caption);
    w.Font("clWhite", a.fontHeight, a.fontStyle);
    w.Set("Layout", "tlCenter");
    w.SetBool("ParentFont", false);
    if (*a.hint) {
        w.SetBool("ParentShowHint", false);
        w.SetBool("ShowHint", true);
    }
    w.SetBool("Transparent", true);
    w.SetBool("WordWrap", true);
    w.Set("OnClick", "LabelClick");
    w.Set("Tag", 7);
    w.End();
}

struct Action {
    const char* control;
    int kind;
    const char* param1;
};

// One window's block of the description: its text, its action table and the
// reserved block.
std::string WindowBlock(const WindowText& w, const std::vector<Action>& actions)
{
    std::string out = std::to_string(w.Lines().size()) + "\r\n";
    for (const std::string& line : w.Lines())
        out += line + "\r\n";
    out += std::to_string(1 + 5 * actions.size()) + "\r\n";
    out += std::to_string(actions.size()) + "\r\n";
    for (const Action& a : actions) {
        out += std::string(a.control) + "\r\n" + std::to_string(a.kind) + "\r\n";
        out += std::string(*a.param1 ? a.param1 : " ") + "\r\n \r\n \r\n";
    }
    return out + "1\r\nDummy\r\n";
}

std::string MainWindowBlock()
{
    WindowText w;
    WindowHeader(w, "MainWindow", "<ScreensaverName>", kMainWidth, kMainHeight);
    BackgroundImage(w, PaintMainBackground());

    const int half = (kSideWidth - 4) / 2;
    const ClickArea areas[] = {
        { "lblTitle", 12, 6, 230, 24, "<ScreensaverName>", "About this screensaver", -19, "[fsBold]",
            "taLeftJustify" },
        { "lblSettings", 250, 8, 62, 20, "Settings", "Change how the pictures are shown", -12, "[]",
            "taCenter" },
        { "lblAbout", 316, 8, 50, 20, "About", "About this screensaver", -12, "[]", "taCenter" },
        { "lblClose", 372, 6, 22, 24, "x", "Close", -16, "[fsBold]", "taCenter" },
        { "lblPrevious", kSideLeft, kPrevNextTop, half, kStripHeight, "\xAB Previous", "Previous picture",
            -11, "[]", "taCenter" },
        { "lblNext", kSideLeft + kSideWidth - half, kPrevNextTop, half, kStripHeight, "Next \xBB",
            "Next picture", -11, "[]", "taCenter" },
        { "lblShow", kSideLeft, kShowTop, kSideWidth, kStripHeight, "Show picture",
            "Show the selected picture full screen", -11, "[]", "taCenter" },
        { "lblWallpaper", kSideLeft, kWallpaperTop, kSideWidth, kStripHeight, "Set as wallpaper",
            "Use the selected picture as desktop wallpaper", -11, "[]", "taCenter" },
        { "lblWebsite", kSideLeft, kWebTop, kSideWidth, kStripHeight, "Visit web site",
            "Open the web site in your browser", -11, "[]", "taCenter" },
        { "lblOptions", kSideLeft, kSettingsTop, kSideWidth, kStripHeight, "Settings...",
            "Change how the pictures are shown", -11, "[fsBold]", "taCenter" },
    };
    for (const ClickArea& a : areas)
        Label(w, a);

    w.Object("Thumbnails", "TQLThumbnail2");
    w.Geometry(kGridPanel.left + 4, kGridPanel.top + 4, kGridPanel.Width() - 8, kGridPanel.Height() - 8);
    w.Set("BorderStyle", "bsNone");
    w.Set("Color", "$00382616");
    w.SetBool("Ctl3D", false);
    w.Set("DefaultColWidth", 100);
    w.Set("DefaultRowHeight", 110);
    w.Set("FixedCols", 0);
    w.Set("FixedRows", 0);
    w.Font("clWhite", -11, "[]");
    w.Set("Options", "[goFixedVertLine, goFixedHorzLine, goDrawFocusSelected]");
    w.SetBool("ParentCtl3D", false);
    w.SetBool("ParentFont", false);
    w.Set("TabOrder", 0);
    w.Set("Tag", 7);
    w.SetBool("ShowCheckBox", true);
    w.SetBool("ShowTitle", true);
    w.SetBool("MultiRows", true);
    w.Set("PictureWidth", 80);
    w.Set("PictureHeight", 60);
    w.End();

    w.Object("Preview", "TQLPreview");
    w.Geometry(kSideLeft, kSidePanel.top + 6, kSideWidth, 92);
    w.Set("Cursor", "crHandPoint");
    w.SetText("Hint", "Click to show the picture full screen");
    w.SetBool("ParentShowHint", false);
    w.SetBool("ShowHint", true);
    w.SetBool("Stretch", true);
    w.Set("OnClick", "PreviewClick");
    w.Set("Tag", 7);
    w.End();

    w.Object("Memo", "TMyMemo");
    w.Geometry(kMemoPanel.left + 6, kMemoPanel.top + 2, kMemoPanel.Width() - 12, kMemoPanel.Height() - 4);
    w.Set("TabStop", "False");
    w.Set("BorderStyle", "bsNone");
    w.Set("Color", "$00301E10");
    w.SetBool("Ctl3D", false);
    w.Font("$00D8ECFF", -11, "[]");
    w.SetBool("ParentCtl3D", false);
    w.SetBool("ParentFont", false);
    w.SetBool("ReadOnly", true);
    w.Set("TabOrder", 1);
    w.SetBool("WordWrap", true);
    w.SetLongText("Text",
        { "<ScreensaverName> by <CompanyName>.\r\n", "Tick your favourite pictures and press Settings." });
    w.Set("Tag", 7);
    w.End();

    w.Object("btnClose", "TMyButton");
    w.Geometry(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    w.Set("Cursor", "crHandPoint");
    w.SetText("Caption", "Close");
    w.Font("clWhite", -12, "[fsBold]");
    w.SetBool("ParentFont", false);
    w.SetBool("ShowCaption", true);
    w.SetData("ButtonUp.Data",
        PictureData(
            "TBitmap", EncodeBmp(PaintButtonFace({ 92, 132, 196 }, { 40, 66, 122 }, { 200, 216, 240 }))));
    w.SetData("ButtonDown.Data",
        PictureData(
            "TBitmap", EncodeBmp(PaintButtonFace({ 30, 50, 96 }, { 64, 96, 150 }, { 120, 140, 180 }))));
    w.SetData("ButtonOver.Data",
        PictureData(
            "TBitmap", EncodeBmp(PaintButtonFace({ 126, 170, 232 }, { 58, 92, 156 }, { 255, 230, 180 }))));
    w.SetBool("Transparent", true);
    w.Set("OnClick", "ButtonClick");
    w.Set("Tag", 7);
    w.End();
    w.End();

    const std::vector<Action> actions = {
        { "lblTitle", kShowWindow, "AboutWindow" },
        { "lblSettings", kOpenSetting, "" },
        { "lblAbout", kShowWindow, "AboutWindow" },
        { "lblClose", kCloseWindow, "" },
        { "lblPrevious", kPreviousPicture, "" },
        { "lblNext", kNextPicture, "" },
        { "lblShow", kPreviewSelectedFile, "" },
        { "lblWallpaper", kSetWallpaper, "" },
        { "lblWebsite", kOpenUrl, "<Website>" },
        { "lblOptions", kOpenSetting, "" },
        { "Preview", kPreviewSelectedFile, "" },
        { "btnClose", kCloseWindow, "" },
    };
    return WindowBlock(w, actions);
}

std::string AboutWindowBlock()
{
    WindowText w;
    WindowHeader(w, "AboutWindow", "About <ScreensaverName>", kAboutWidth, kAboutHeight);
    BackgroundImage(w, PaintAboutBackground());
    const ClickArea areas[] = {
        { "lblName", 28, 26, 244, 44, "<ScreensaverName> by <CompanyName>", "", -16, "[fsBold]", "taCenter" },
        { "lblWebsite", 28, 84, 244, 20, "<Website>", "Visit the web site", -12, "[fsUnderline]",
            "taCenter" },
        { "lblClose", 200, 136, 76, kStripHeight, "Close", "Close", -11, "[]", "taCenter" },
    };
    for (const ClickArea& a : areas)
        Label(w, a);
    w.End();
    const std::vector<Action> actions = {
        { "lblName", kOpenUrl, "<Website>" },
        { "lblWebsite", kOpenUrl, "<Website>" },
        { "lblClose", kCloseWindow, "" },
    };
    return WindowBlock(w, actions);
}

} // namespace

void AddDemoWindow(DemoProject& project)
{
    project.uiFile = "QLGUI.qui";
    WriteDemoFile(project, project.uiFile, "2\r\n" + MainWindowBlock() + AboutWindowBlock());
}

} // namespace qlc::demo
