// Sprite settings text: the list's section numbering, every key with its
// default, small ints kept as bytes, and writing the settings back.
#include <gtest/gtest.h>

#include "animation/sprites/GifSprite.h"
#include "animation/sprites/ImageSprite.h"
#include "animation/sprites/Sprite.h"

namespace qlc {
namespace {

TEST(SpriteSettings, TwoSectionsOfDifferentTypesEachReadTheirOwnSection)
{
    TAnimObjects list;
    // The lines end in \r\n, so the exact match on "a.bmp" further down also shows that no
    // carriage return stays at the end of a value.
    LoadFromText(list,
        "[Obj0]\r\nObjType=IMG\r\nPosLeft=11\r\nFilename=a.bmp\r\n"
        "[Obj1]\r\nObjType=GIF\r\nPosLeft=22\r\nFilename=b.gif\r\nAnimSpeed=15\r\n");
    // A wrong count has to end the test here, because the next lines index Items directly. The
    // same goes for the two null checks, since the casts give null when the class is not the
    // expected one.
    ASSERT_EQ(list.Count(), 2);
    auto* img = dynamic_cast<TImgObject*>(list.Items[0].get());
    auto* gif = dynamic_cast<TGifObject*>(list.Items[1].get());
    ASSERT_NE(img, nullptr);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(img->Index, 0);
    EXPECT_EQ(gif->Index, 1);
    EXPECT_EQ(img->PosLeft, 11);
    EXPECT_EQ(img->Filename, "a.bmp");
    EXPECT_EQ(gif->PosLeft, 22);
    EXPECT_EQ(gif->Filename, "b.gif");
    EXPECT_EQ(gif->AnimSpeed, 15);
}

// Index is the number in the section name, not the place in Items. The sprite of [Obj2] lands at
// position 1 once the TXT section is passed over, yet keeps Index 2.
TEST(SpriteSettings, UnknownTypeCreatesNothingAndLaterSectionsKeepTheirNumbers)
{
    TAnimObjects list;
    LoadFromText(list,
        "[Obj0]\nObjType=IMG\nPosTop=1\n"
        "[Obj1]\nObjType=TXT\nPosTop=2\n"
        "[Obj2]\nObjType=GIF\nPosTop=3\n");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items[0]->Index, 0);
    EXPECT_EQ(list.Items[0]->PosTop, 1);
    EXPECT_EQ(list.Items[1]->Index, 2);
    EXPECT_EQ(list.Items[1]->PosTop, 3);
    // Section() follows Index, so this sprite goes on using the name it was loaded under, although
    // it is the second item in the list.
    EXPECT_EQ(list.Items[1]->Section(), "Obj2");
}

TEST(SpriteSettings, SectionsAreFoundByNumberOnly)
{
    // Two sections, so only "Obj0" and "Obj1" are looked for: "Obj5" is lost.
    TAnimObjects list;
    LoadFromText(list, "[Obj0]\nObjType=IMG\n[Obj5]\nObjType=IMG\n");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items[0]->Index, 0);

    // Loading again clears the list first.
    LoadFromText(list, "[obj0]\nobjtype=GIF\n[OBJ1]\nObjType=img\n");
    // Section names, keys and type words all match in any letter case here: [OBJ1] is found as
    // section 1 and "img" gives a TImgObject. A list that was not cleared would count 3.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_NE(dynamic_cast<TGifObject*>(list.Items[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<TImgObject*>(list.Items[1].get()), nullptr);
}

TEST(SpriteSettings, TypeWordsChooseTheClassInAnyLetterCase)
{
    enum Kind { None, Gif, Img };
    // Spaces around the word are dropped but one inside it is not, so " GIF " matches and "IM G"
    // does not. The whole word has to match, which rules out "GIFS".
    const std::pair<const char*, Kind> cases[]
        = { { "GIF", Gif }, { "IMG", Img }, { "gif", Gif }, { "Img", Img }, { " GIF ", Gif }, { "iMg", Img },
              { "GIFS", None }, { "IM G", None }, { "", None }, { "TXT", None }, { "JPG", None } };
    for (const auto& [word, kind] : cases) {
        TAnimObjects list;
        LoadFromText(list, std::string("[Obj0]\nObjType=") + word + "\n");
        if (kind == None) {
            EXPECT_EQ(list.Count(), 0) << word;
            continue;
        }
        ASSERT_EQ(list.Count(), 1) << word;
        // Both casts are compared with kind, so a sprite of the wrong class fails twice: once for
        // the class it is and once for the class it should be.
        EXPECT_EQ(dynamic_cast<TGifObject*>(list.Items[0].get()) != nullptr, kind == Gif) << word;
        EXPECT_EQ(dynamic_cast<TImgObject*>(list.Items[0].get()) != nullptr, kind == Img) << word;
    }
}

// ObjType is the only key given, so every other value read here is a default. The loop checks
// those of the base class on an image and on a GIF alike; the ones that belong to a single class
// follow after it.
TEST(SpriteSettings, MissingKeysTakeTheirDefaults)
{
    TAnimObjects list;
    LoadFromText(list, "[Obj0]\nObjType=IMG\n[Obj1]\nObjType=GIF\n");
    ASSERT_EQ(list.Count(), 2);
    for (const auto& item : list.Items) {
        const TAnimObject& s = *item;
        EXPECT_EQ(s.Width, 0);
        EXPECT_EQ(s.Height, 0);
        EXPECT_TRUE(s.Scaled);
        EXPECT_EQ(s.WidthSize, 100);
        EXPECT_EQ(s.HeightSize, 100);
        // The extra parentheses are needed: without them the preprocessor would split the braces
        // at their commas and pass too many arguments to the macro.
        EXPECT_EQ(s.MoveAreaRect, (Rect { 0, 0, 0, 0 }));
        EXPECT_EQ(s.Speed, 10);
        EXPECT_EQ(s.InitialDir, 0);
        EXPECT_EQ(s.PosLeftType, 0);
        EXPECT_EQ(s.PosTopType, 0);
        EXPECT_EQ(s.PosLeft, 100);
        EXPECT_EQ(s.PosTop, 100);
        EXPECT_EQ(s.ObjFacing, 1);
        EXPECT_EQ(s.Opacity, 10);
        EXPECT_EQ(s.DisplaySec, 0);
        EXPECT_EQ(s.DisplayDurationType, 0);
        EXPECT_EQ(s.DisplayDurationSec, 60);
        EXPECT_EQ(s.DisplayDurationCycle, 10);
        EXPECT_EQ(s.Motion, 0);
        EXPECT_EQ(s.MotionSpeed, 10);
        EXPECT_EQ(s.MotionAreaType, 0);
        EXPECT_FALSE(s.DirFlip);
        EXPECT_TRUE(s.Redisplay);
        EXPECT_TRUE(s.ResetPos);
        EXPECT_TRUE(s.RestrictArea);
        EXPECT_EQ(s.MotionRate, 100);
        EXPECT_EQ(s.RoamRangeX, 500);
        EXPECT_EQ(s.RoamRangeY, 1000);
        EXPECT_FALSE(s.Running);
    }
    auto* img = dynamic_cast<TImgObject*>(list.Items[0].get());
    auto* gif = dynamic_cast<TGifObject*>(list.Items[1].get());
    EXPECT_EQ(img->Filename, "");
    EXPECT_TRUE(img->Transparent);
    // This default depends on the class: 1 for an image, but 0 for a GIF.
    EXPECT_EQ(img->TransparentType, 1);
    EXPECT_EQ(img->TransparentColor, 0);
    EXPECT_EQ(gif->AnimSpeed, 10);
    EXPECT_TRUE(gif->Transparent);
    EXPECT_EQ(gif->TransparentType, 0);
    EXPECT_FALSE(gif->RefreshFrame);
}

TEST(SpriteSettings, EveryKeyIsReadAndSmallIntsKeepTheirLowByte)
{
    TAnimObjects list;
    // Each value is chosen so that the stored result differs from the default in the test above. A
    // key that is not read therefore fails its check; ObjFacing=256, for one, must end as 0 and
    // not as the default 1.
    LoadFromText(list,
        "[Obj0]\nObjType=IMG\nWidth=31\nHeight=32\nScaled=0\nWidthSize=150\nHeightSize=50\n"
        "MoveAreaRectleft=1\nMoveAreaRecttop=2\nMoveAreaRectright=300\nMoveAreaRectbottom=200\n"
        "Speed=7\nInitialDir=262\nPosLeftType=-1\nPosTopType=3\nPosLeft=-5\nPosTop=12\nObjFacing=256\n"
        "Opacity=5\nDisplaySec=4\nDisplayDurationType=1\nDisplayDurationSec=9\nDIsplayDurationCycle=3\n"
        "Motion=265\nMotionSpeed=25\nMotionAreaType=1\nDirFlip=1\nRedisplay=0\nResetPos=0\nRestrictArea=0\n"
        "Transparent=0\nTransparentType=2\nTransparentColor=255\n");
    ASSERT_EQ(list.Count(), 1);
    // A cast to a reference throws when the class is wrong, so no null check is needed as it is
    // with the pointer form.
    const auto& s = dynamic_cast<TImgObject&>(*list.Items[0]);
    EXPECT_EQ(s.Width, 31);
    EXPECT_EQ(s.Height, 32);
    EXPECT_FALSE(s.Scaled);
    EXPECT_EQ(s.WidthSize, 150);
    EXPECT_EQ(s.HeightSize, 50);
    EXPECT_EQ(s.MoveAreaRect, (Rect { 1, 2, 300, 200 }));
    EXPECT_EQ(s.Speed, 7);
    EXPECT_EQ(s.InitialDir, 6); // 262 & 0xFF
    // -1 & 0xFF is 255: the byte is unsigned, so a negative type does not stay negative.
    EXPECT_EQ(s.PosLeftType, 255);
    EXPECT_EQ(s.PosTopType, 3);
    // The position is a full int, unlike the type fields, and so keeps its sign.
    EXPECT_EQ(s.PosLeft, -5);
    EXPECT_EQ(s.PosTop, 12);
    EXPECT_EQ(s.ObjFacing, 0); // 256 & 0xFF
    EXPECT_EQ(s.Opacity, 5);
    EXPECT_EQ(s.DisplaySec, 4);
    EXPECT_EQ(s.DisplayDurationType, 1);
    EXPECT_EQ(s.DisplayDurationSec, 9);
    EXPECT_EQ(s.DisplayDurationCycle, 3);
    EXPECT_EQ(s.Motion, 9); // 265 & 0xFF
    EXPECT_EQ(s.MotionSpeed, 25);
    EXPECT_EQ(s.MotionAreaType, 1);
    EXPECT_TRUE(s.DirFlip);
    EXPECT_FALSE(s.Redisplay);
    EXPECT_FALSE(s.ResetPos);
    EXPECT_FALSE(s.RestrictArea);
    EXPECT_FALSE(s.Transparent);
    EXPECT_EQ(s.TransparentType, 2);
    EXPECT_EQ(s.TransparentColor, 255);
}

TEST(SpriteSettings, SaveToTextWritesOnlyThisSpriteAndReadsBackTheSame)
{
    const std::string text
        = "[Obj0]\nObjType=IMG\nPosLeft=3\n"
          "[Obj1]\nObjType=GIF\nFilename=C:\\pics\\bird.gif\nAnimSpeed=15\nRefreshFrame=1\n"
          "TransparentType=2\nTransparentColor=65280\nMotion=7\nInitialDir=4\nDirFlip=1\n"
          "Opacity=6\nMoveAreaRectright=640\nDIsplayDurationCycle=4\nScaled=0\n";
    TAnimObjects list;
    LoadFromText(list, text);
    ASSERT_EQ(list.Count(), 2);
    // The second sprite is the one saved, so the checks also show that its section number survives
    // and that nothing of [Obj0] leaks into the text.
    const std::string saved = list.Items[1]->SaveToText();

    const IniFile ini = IniFile::FromText(saved);
    ASSERT_EQ(ini.ReadSections().size(), 1u);
    EXPECT_EQ(ini.ReadSections()[0], "Obj1");
    EXPECT_EQ(ini.ReadString("Obj1", "ObjType", ""), "GIF");
    // These three keys are not in the text that was loaded; saving adds them. Only their presence
    // is checked, not their values.
    EXPECT_TRUE(ini.ValueExists("Obj1", "Left"));
    EXPECT_TRUE(ini.ValueExists("Obj1", "Top"));
    EXPECT_TRUE(ini.ValueExists("Obj1", "InitialPos"));
    EXPECT_EQ(ini.ReadString("Obj1", "DIsplayDurationCycle", ""), "4");
    EXPECT_EQ(ini.ReadString("Obj1", "Scaled", ""), "0");

    // The section written back reads as the same sprite. Renumbered as
    // the only section, it is section 0 of a text of its own.
    std::string renumbered = saved;
    // Loaded as it stands, the saved text would give an empty list: with one section only "Obj0"
    // is looked for.
    renumbered.replace(renumbered.find("Obj1"), 4, "Obj0");
    TAnimObjects again;
    LoadFromText(again, renumbered);
    ASSERT_EQ(again.Count(), 1);
    const auto& a = dynamic_cast<TGifObject&>(*list.Items[1]);
    const auto& b = dynamic_cast<TGifObject&>(*again.Items[0]);
    EXPECT_EQ(b.Filename, a.Filename);
    EXPECT_EQ(b.AnimSpeed, 15);
    EXPECT_TRUE(b.RefreshFrame);
    EXPECT_EQ(b.TransparentType, 2);
    EXPECT_EQ(b.TransparentColor, 65280);
    EXPECT_EQ(b.Motion, 7);
    EXPECT_EQ(b.InitialDir, 4);
    EXPECT_TRUE(b.DirFlip);
    EXPECT_EQ(b.Opacity, 6);
    EXPECT_EQ(b.MoveAreaRect.right, 640);
    EXPECT_FALSE(b.Scaled);

    // The still sprite writes its own type word and keys.
    const IniFile img = IniFile::FromText(list.Items[0]->SaveToText());
    EXPECT_EQ(img.ReadString("Obj0", "ObjType", ""), "IMG");
    EXPECT_EQ(img.ReadString("Obj0", "PosLeft", ""), "3");
    // AnimSpeed belongs to the GIF class, so an image's text must not have it.
    EXPECT_FALSE(img.ValueExists("Obj0", "AnimSpeed"));
}

TEST(SpriteSettings, ScaledZeroIsStillDrawnScaled)
{
    TAnimObjects list;
    LoadFromText(list, "[Obj0]\nObjType=IMG\nScaled=0\n");
    TAnimObject& s = *list.Items[0];
    // No picture is loaded, so the frame size is set by hand. The scale is the display size over
    // the design size: 800 / 400 = 2 across and 600 / 300 = 2 down, which turns the 40 x 20 frame
    // into 80 x 40 despite Scaled=0.
    s.FrameWidth = 40;
    s.FrameHeight = 20;
    s.DesignWidth = 400;
    s.DesignHeight = 300;
    s.DisplayRect = Rect { 0, 0, 800, 600 };
    // The qualified name runs the base class's Reset even though the object is a TImgObject.
    s.TAnimObject::Reset();
    EXPECT_EQ(s.ScaleX, 2.0);
    const Rect r = SpriteRect(s);
    EXPECT_EQ(r.Width(), 80);
    EXPECT_EQ(r.Height(), 40);
}

TEST(SpriteSettings, TextWithoutSectionsGivesAnEmptyList)
{
    TAnimObjects list;
    LoadFromText(list, "");
    EXPECT_EQ(list.Count(), 0);
    // A key ahead of the first section header belongs to no section, so there is nothing to number
    // and no sprite is made.
    LoadFromText(list, "ObjType=IMG\n");
    EXPECT_EQ(list.Count(), 0);
}

// A description of more sprites than a container may start gives the first
// MaxSprites, each holding its own section only (not the whole text).
TEST(SpriteSettings, AtMostMaxSpritesEachWithItsOwnSection)
{
    std::string text;
    // PosLeft repeats the section number, which lets the loop below tell from the value alone
    // which section a sprite was read from.
    for (int i = 0; i < MaxSprites + 40; ++i)
        text += "[Obj" + std::to_string(i) + "]\r\nObjType=IMG\r\nPosLeft=" + std::to_string(i) + "\r\n";
    TAnimObjects list;
    LoadFromText(list, text);
    ASSERT_EQ(list.Count(), MaxSprites);
    for (int i = 0; i < MaxSprites; ++i) {
        const TAnimObject& sprite = *list.Items[static_cast<size_t>(i)];
        EXPECT_EQ(sprite.PosLeft, i);
        EXPECT_EQ(sprite.Settings.ReadSections(), std::vector<std::string> { sprite.Section() });
        // One section of this text takes 36 bytes with a three-digit number, so 64 leaves some
        // room but fails as soon as a sprite holds many sections.
        EXPECT_LT(sprite.Settings.Text().size(), 64u);
    }
}

} // namespace
} // namespace qlc
