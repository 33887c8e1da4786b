/*
 * Builds two ready-made windows, a main one and an about box, for saver content that brings no
 * window description of its own. The entry point reads two settings as yes-or-no flags. Each
 * window is then produced in the same order: write the header, paint and embed a background, add
 * the controls, and pair controls with actions by name. The pictures contain the panels and strips
 * that the transparent labels sit on, so painting and layout must use the same coordinates. Texts
 * such as <ScreensaverName> are written as they stand, not replaced here.
 */
#include "tools/authoring/StandardWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config_ui/window/actions/Actions.h"
#include "package/PackageReader.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/Picture.h"
#include "tools/authoring/PaintColor.h"
#include "tools/authoring/WindowText.h"

namespace qlc::authoring {
namespace {

// ---- pictures ---------------------------------------------------------------

// Blends a pixel towards c by alpha/256.
Pixel Blend(Pixel p, Color c, int alpha)
{
    // Alpha 0 keeps the pixel and 256 gives c exactly. The division cuts towards zero, so a
    // channel does not overshoot: 0 towards 255 at alpha 34 becomes 8670 / 256 = 33.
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
    // Moves inwards until the point lies within the circle; the extra radius in the limit widens
    // the circle by about half a pixel. With radius 7 the limit is 56. In the outermost row dy is
    // 7, so inset 4 still fails (9 + 49 = 58) and inset 5 fits (4 + 49 = 53). The next rows give
    // 3, 2, 1, 1, 0 and 0.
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
            // A pixel is blended once, with either the rim or the tint, so the rim is not tinted
            // first. A rectangle one pixel high is rim only.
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
    // Drawn in this order, so the lower ridge comes last and covers the first. The index of a
    // ridge is also its index in tops.
    const Ridge ridges[] = { { { 96, 70, 112 }, height / 7, height / 16.0, 1.4, 0.7 },
        { { 44, 52, 78 }, height / 18, height / 24.0, 2.3, 2.1 } };
    std::vector<std::vector<int>> tops;
    for (const Ridge& ridge : ridges) {
        std::vector<int> top(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            // u makes one full turn over the width, so frequency counts waves across the picture.
            // The weights 0.65 and 0.35 add up to 1, which keeps the crest line within amplitude
            // rows of the base.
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
        // Squaring y holds the top colour longer: with a horizon of 126, row 63 is only 31 steps
        // out of 126 towards the warm colour, a quarter rather than half.
        const Color sky = Mix(skyTop, skyHorizon, y * y / std::max(1, horizon), horizon);
        for (int x = 0; x < width; ++x) {
            Color c = sky;
            const int dx = x - sunX, dy = y - sunY, d2 = dx * dx + dy * dy;
            // A solid disc, then a glow out to five radii. Distances are compared squared, so the
            // square root is taken only inside the glow.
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
    // Must run after the sky and hills are done, since each lake row copies from a finished row
    // the same distance above the horizon.
    for (int y = horizon; y < height; ++y) {
        Pixel* row = b.Row(y);
        const int depth = y - horizon;
        const Pixel* from = b.Row(std::clamp(horizon - 1 - depth, 0, horizon - 1));
        // The cast drops the fraction, so the ripple moves a row by -1, 0 or 1 pixel. The share of
        // water colour grows from 90 to just under 170 of 256, which makes the mirror image fade
        // with depth.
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
constexpr int kMainWidth = kStandardMainWidth, kMainHeight = kStandardMainHeight;
constexpr int kHeaderHeight = 36;
constexpr Rect kGridPanel { 8, 44, 252, 264 };
constexpr Rect kSidePanel { 258, 44, 392, 264 };
constexpr Rect kMemoPanel { 8, 268, 306, 316 };
constexpr int kSideLeft = 264, kSideWidth = 122;
constexpr int kStripHeight = 19;
// Previous and Next share the first strip; the others follow, one a strip.
constexpr int kPrevNextTop = 148, kStripStep = 23;
constexpr int kButtonLeft = 314, kButtonTop = 278, kButtonWidth = 78, kButtonHeight = 28;

constexpr int kAboutWidth = 300, kAboutHeight = 180;
constexpr Rect kAboutPanel { 14, 14, 286, 166 };

Bitmap PaintMainBackground(const std::vector<int>& stripTops)
{
    // Order matters, because each pane blends over what is already there: the strips lighten the
    // side panel only if they come after it.
    Bitmap b = PaintLandscape(kMainWidth, kMainHeight);
    Glass(b, { 0, 0, kMainWidth, kHeaderHeight }, kPanelTint, 180, kPanelTint, 180, 0);
    Glass(b, { 0, kHeaderHeight - 1, kMainWidth, kHeaderHeight }, kRim, 110, kRim, 110, 0);
    Glass(b, kGridPanel, kPanelTint, 150, kRim, 90, 7);
    Glass(b, kSidePanel, kPanelTint, 150, kRim, 90, 7);
    Glass(b, kMemoPanel, kPanelTint, 150, kRim, 90, 7);
    // Light strips under the click areas of the side panel.
    const int half = (kSideWidth - 4) / 2;
    // half is 59, which gives strips from 264 to 323 and from 327 to 386 with a gap of 4.
    // MainWindowBlock places the Previous and Next labels with the same formula, so change both
    // together.
    Glass(b, { kSideLeft, kPrevNextTop, kSideLeft + half, kPrevNextTop + kStripHeight }, kStrip, 34, kStrip,
        60, 4);
    Glass(b,
        { kSideLeft + kSideWidth - half, kPrevNextTop, kSideLeft + kSideWidth, kPrevNextTop + kStripHeight },
        kStrip, 34, kStrip, 60, 4);
    for (int top : stripTops)
        Glass(b, { kSideLeft, top, kSideLeft + kSideWidth, top + kStripHeight }, kStrip, 34, kStrip, 60, 4);
    return b;
}

Bitmap PaintAboutBackground()
{
    Bitmap b = PaintLandscape(kAboutWidth, kAboutHeight);
    Glass(b, kAboutPanel, kPanelTint, 170, kRim, 100, 8);
    // Lies under the lblClose label of AboutWindowBlock, which repeats 200, 136 and the width of
    // 76.
    Glass(b, { 200, 136, 276, 136 + kStripHeight }, kStrip, 34, kStrip, 60, 4);
    return b;
}

// A rounded button face: a vertical gradient from top to bottom with a rim;
// the corners outside the rounding are the transparent key colour, which the
// bottom-left pixel carries.
Bitmap PaintButtonFace(Color top, Color bottom, Color rim)
{
    const Color key { 255, 0, 255 };
    // The whole bitmap starts as key colour and each row paints only inside its inset. With radius
    // 9 the bottom row is indented by 6 pixels, so its leftmost pixel still carries the key. The
    // edge is not smoothed, as a mixed shade would no longer match the key.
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

// ---- window texts -----------------------------------------------------------

// The window's own properties, as the designer writes them for a fixed
// window with a close and a minimise button.
void WindowHeader(WindowText& w, const std::string& name, const std::string& caption, int width, int height)
{
    // Stays open on return: the caller adds the child controls and then calls End for it. Set
    // writes its value bare, as identifiers and sets need, while SetText puts it in quotes.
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
    // Written ahead of the labels in both windows, because in a form text later controls lie above
    // earlier ones. The callers paint the bitmap at the client size, so it needs no stretching.
    w.Object("imgBackground", "TImage");
    w.Geometry(0, 0, picture.Width(), picture.Height());
    w.Set("Align", "alClient");
    w.SetData("Picture.Data", PictureData("TJPEGImage", EncodeJpeg(picture, 92)));
    w.Set("Tag", 7);
    w.End();
}

// The place and look of one label. Values are given by position, so the field order must match the
// tables below. A negative fontHeight is the height of the characters in pixels, as form fonts
// count it.
struct ClickArea {
    std::string name;
    int left, top, width, height;
    std::string caption;
    std::string hint;
    int fontHeight;
    std::string fontStyle;
    std::string alignment;
};

// A transparent label over the background that runs an action when clicked.
void Label(WindowText& w, const ClickArea& a)
{
    w.Object(a.name, "TLabel");
    w.Geometry(a.left, a.top, a.width, a.height);
    w.Set("Cursor", "crHandPoint");
    if (!a.hint.empty())
        w.SetText("Hint", a.hint);
    w.Set("Alignment", a.alignment);
    w.SetBool("AutoSize", false);
    w.SetText("Caption", a.caption);
    w.Font("clWhite", a.fontHeight, a.fontStyle);
    w.Set("Layout", "tlCenter");
    w.SetBool("ParentFont", false);
    if (!a.hint.empty()) {
        w.SetBool("ParentShowHint", false);
        w.SetBool("ShowHint", true);
    }
    w.SetBool("Transparent", true);
    w.SetBool("WordWrap", true);
    // Each label names the same handler, so what a click does depends on the action table entry
    // that carries the label's name.
    w.Set("OnClick", "LabelClick");
    w.Set("Tag", 7);
    w.End();
}

// "<ScreensaverName> by <CompanyName>", or the name alone without a publisher.
std::string NameAndPublisher(const StandardWindowOptions& options)
{
    return options.publisher ? "<ScreensaverName> by <CompanyName>" : "<ScreensaverName>";
}

std::string MainWindowBlock(const StandardWindowOptions& options)
{
    // The side panel's strips below Previous and Next, top to bottom.
    struct Strip {
        const char* name;
        const char* caption;
        const char* hint;
        const char* fontStyle;
        int kind;
        const char* param1;
    };
    // One table feeds three places: the strips painted into the background, the labels and the
    // actions. A new entry needs no other code, but its strip must fit the panel.
    std::vector<Strip> strips = {
        { "lblShow", "Show picture", "Show the selected picture full screen", "[]", kPreviewSelectedFile,
            "" },
        { "lblWallpaper", "Set as wallpaper", "Use the selected picture as desktop wallpaper", "[]",
            kSetWallpaper, "" },
        { "lblWebsite", "Visit web site", "Open the web site in your browser", "[]", kOpenUrl, "<Website>" },
        { "lblOptions", "Settings...", "Change how the pictures are shown", "[fsBold]", kOpenSetting, "" },
    };
    // Has to happen before the tops are worked out, so that the strips below close the gap:
    // without a website, Settings moves from 240 up to 217.
    if (!options.website)
        std::erase_if(strips, [](const Strip& s) { return s.kind == kOpenUrl; });
    std::vector<int> stripTops;
    for (size_t i = 0; i < strips.size(); ++i)
        stripTops.push_back(kPrevNextTop + kStripStep * static_cast<int>(i + 1));

    WindowText w;
    WindowHeader(w, "MainWindow", "<ScreensaverName>", kMainWidth, kMainHeight);
    BackgroundImage(w, PaintMainBackground(stripTops));

    const int half = (kSideWidth - 4) / 2;
    // The escapes \xAB and \xBB are single bytes that Quoted writes as numbers, so the caption of
    // lblPrevious becomes #171' Previous'. The space after \xAB also ends the escape, which would
    // otherwise take in a hex digit that follows.
    std::vector<ClickArea> areas = {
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
    };
    for (size_t i = 0; i < strips.size(); ++i)
        areas.push_back({ strips[i].name, kSideLeft, stripTops[i], kSideWidth, kStripHeight,
            strips[i].caption, strips[i].hint, -11, strips[i].fontStyle, "taCenter" });
    for (const ClickArea& a : areas)
        Label(w, a);

    w.Object("Thumbnails", "TQLThumbnail2");
    // Four pixels smaller on each side than its panel, so the painted rim stays in view.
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
    // Runs from row 50 to 142 and so ends 6 pixels above the first strip.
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
    // The line break inside the first piece is written as #13#10, so it does not split a line of
    // the description.
    w.SetLongText(
        "Text", { NameAndPublisher(options) + ".\r\n", "Tick your favourite pictures and press Settings." });
    w.Set("Tag", 7);
    w.End();

    w.Object("btnClose", "TMyButton");
    w.Geometry(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    w.Set("Cursor", "crHandPoint");
    w.SetText("Caption", "Close");
    w.Font("clWhite", -12, "[fsBold]");
    w.SetBool("ParentFont", false);
    w.SetBool("ShowCaption", true);
    // The faces are stored as BMP because JPEG would alter the key colour in the corners. They are
    // painted at exactly the button's size.
    w.SetData("ButtonUp.Data",
        PictureData(
            "TBitmap", EncodeBmp(PaintButtonFace({ 92, 132, 196 }, { 40, 66, 122 }, { 200, 216, 240 }))));
    // The gradient is turned round, darker at the top, so the button looks pressed in.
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

    // The names tie actions to controls, so renaming a control means renaming it here too.
    // "AboutWindow" has to match the name AboutWindowBlock gives its window.
    std::vector<WindowAction> actions = {
        { "lblTitle", kShowWindow, "AboutWindow" },
        { "lblSettings", kOpenSetting, "" },
        { "lblAbout", kShowWindow, "AboutWindow" },
        { "lblClose", kCloseWindow, "" },
        { "lblPrevious", kPreviousPicture, "" },
        { "lblNext", kNextPicture, "" },
    };
    // Goes through the filtered strips, so no action is left for a label that was dropped.
    for (const Strip& strip : strips)
        actions.push_back({ strip.name, strip.kind, strip.param1 });
    actions.push_back({ "Preview", kPreviewSelectedFile, "" });
    actions.push_back({ "btnClose", kCloseWindow, "" });
    return WindowBlock(w, actions);
}

std::string AboutWindowBlock(const StandardWindowOptions& options)
{
    // Without a website, the address label and the two actions that open it are left out, which
    // leaves Close as the only action.
    WindowText w;
    WindowHeader(w, "AboutWindow", "About <ScreensaverName>", kAboutWidth, kAboutHeight);
    BackgroundImage(w, PaintAboutBackground());
    std::vector<ClickArea> areas = {
        { "lblName", 28, 26, 244, 44, NameAndPublisher(options), "", -16, "[fsBold]", "taCenter" },
    };
    if (options.website)
        areas.push_back({ "lblWebsite", 28, 84, 244, 20, "<Website>", "Visit the web site", -12,
            "[fsUnderline]", "taCenter" });
    areas.push_back({ "lblClose", 200, 136, 76, kStripHeight, "Close", "Close", -11, "[]", "taCenter" });
    for (const ClickArea& a : areas)
        Label(w, a);
    w.End();
    std::vector<WindowAction> actions;
    if (options.website) {
        actions.push_back({ "lblName", kOpenUrl, "<Website>" });
        actions.push_back({ "lblWebsite", kOpenUrl, "<Website>" });
    }
    actions.push_back({ "lblClose", kCloseWindow, "" });
    return WindowBlock(w, actions);
}

} // namespace

std::string StandardWindowDescription(const StandardWindowOptions& options)
{
    return DescriptionFile({ MainWindowBlock(options), AboutWindowBlock(options) });
}

bool AddBuiltInWindow(SaverContent& content)
{
    // Content with a description in either form is left untouched.
    if (!content.uiDescription.empty() || !content.uiDescriptionText.empty())
        return false;
    const IniFile settings = IniFile::FromText(content.settingsIni);
    StandardWindowOptions options;
    // Only the presence of a value counts, and blanks alone count as none. The value itself is not
    // copied into the windows, which hold <Website> and <CompanyName> instead.
    options.website = !Trim(settings.ReadString("General", "Website", "")).empty();
    options.publisher = !Trim(settings.ReadString("General", "Publisher", "")).empty();
    content.uiDescriptionText = StandardWindowDescription(options);
    // Replaces any earlier UI settings with a single entry that names the record.
    content.uiSettingsIni = std::string("[UI]\r\nUIFile=") + kUIRecordName + "\r\n";
    return true;
}

} // namespace qlc::authoring
