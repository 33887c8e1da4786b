#pragma once
// Picture sprites: the common part (TAnimImgObject: the frame bitmaps, the
// file lookup, the key colour, the opacity and the pixel-combine rules), the
// still-picture sprite (TImgObject, settings type "IMG"), and the drawing of
// picture sprites into the engine's compose buffer (DrawSprites).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "animation/sprites/Sprite.h"
#include "platform/gfx/Bitmap32.h"

namespace qlc {

class TAnimImgObject : public TAnimObject {
public:
    // The word MirrorFrame is filled with before a mirrored draw, and the
    // GIF frame's never-painted background; such pixels are never drawn.
    static constexpr Color32 FillKey = 0x00112233u;

    TAnimImgObject();
    ~TAnimImgObject() override;

    // Work bitmap for drawing the sprite mirrored, the size of Frame.
    TBitmap32 MirrorFrame;
    // The sprite's current picture.
    TBitmap32 Frame;
    std::string Filename; // 8-bit text as stored
    Color32 TransparentKey = 0; // pixels of this exact word are not drawn
    bool Transparent = true;
    uint8_t TransparentType = 0;
    int32_t TransparentColor = 0; // 0x00BBGGRR; negative values name system colours

    // The master alpha for Opacity: round(Opacity x 2550 / 100), within 0..255.
    uint8_t OpacityAlpha() const;
    // Finding the file: true when a file exists at Filename, or at the common
    // folder's "images" subfolder + the file-name part of Filename (which
    // then becomes Filename).
    bool FindFile();
    // The path to open for Filename on this system (the stored 8-bit name, or
    // its UTF-8 form when only that exists).
    std::string FilePath() const;

    // Whether the combine rule of Frame leaves the source word out.
    virtual bool SkipsPixel(Color32 f) const = 0;

    // Fills MirrorFrame with Frame flipped left to right; pixels that Frame's
    // rule leaves out become FillKey. The caller holds Lock.
    void BuildMirrorFrame();

protected:
    // Gives bitmap the custom draw mode and this sprite's combine rule (the
    // mirror rule also leaves FillKey out).
    void SetCombine(TBitmap32& bitmap, bool mirror);
    void SetOpacity();
};

class TImgObject : public TAnimImgObject {
public:
    TImgObject();
    ~TImgObject() override;

    // Finds and loads the picture, then the base reset. A missing or
    // unreadable file ends the reset at once (the sprite draws nothing).
    void Reset() override;
    std::string SaveToText() override;
    void LoadFromText(std::string_view text) override;

    bool SkipsPixel(Color32 f) const override { return Transparent && f == TransparentKey; }

    // Loads the still picture at FilePath() into Frame and MirrorFrame.
    // Throws when the file cannot be decoded.
    void LoadPictureFile();
};

// The still-picture combine rule: F is left out when transparent and equal
// to key; otherwise each colour channel becomes (F x M + B x (255 - M)) div
// 255 and B's alpha byte becomes M.
void CombineStill(Color32 f, Color32& b, uint8_t m, bool transparent, Color32 key);
// A colour of the settings (0x00BBGGRR, system colours resolved) as the
// 32-bit word 0xFFRRGGBB.
Color32 SettingsColorToColor32(int32_t color);

// Picture sprites whose file is not where their settings say look for it in
// folder (the folder of the container's files) under its file-name part.
void RepairSpritePaths(TAnimObjects& sprites, const std::string& folder);

// Work storage of the sprite drawing: the resampled rows of a stretched
// sprite and the source columns each drawn column covers. Whoever draws owns
// one and draws with it on one thread at a time; it keeps its storage from
// frame to frame, so drawing allocates nothing once it has seen the largest
// sprite.
struct SpriteScratch {
    TBitmap32 Rows;
    std::vector<int> ColumnLo;
    std::vector<int> ColumnHi;
};

// Draws every visible picture sprite, in list order, into target, taking
// each sprite's lock while it handles that sprite.
void DrawSprites(TAnimObjects& sprites, TBitmap32& target, SpriteScratch& scratch);
// One sprite; the caller holds its lock.
void DrawSprite(TAnimObject& sprite, TBitmap32& target, SpriteScratch& scratch);
// The rectangle a sprite covers in pixels of the fitted picture.
Rect SpriteRect(const TAnimObject& sprite);

// The plain form of the drawing: through the bitmaps' combine callbacks.
namespace reference {
void DrawSprite(TAnimObject& sprite, TBitmap32& target);
void BuildMirrorFrame(TAnimImgObject& sprite);
} // namespace reference

} // namespace qlc
