// Transition tools:
//   qlcsaver --list-transitions
//       one line per catalogue entry: id, name, "available" or "not available"
//   qlcsaver --render-transition ID --from A --to B [--size WxH] [--seed S]
//            --progress P[,P...] --out DIR
//       one PNG per progress value, in the order given: DIR/frame-00000.png, ...
//   qlcsaver --transition-sheet OUT.png [--size WxH]
//       every available effect at 25, 50 and 75 %, labelled, on one sheet
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/ToolArguments.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"
#include "platform/gfx/Blit.h"
#include "platform/gfx/Scale.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/ui/screens/DisplayConnection.h"
#include "transitions/Catalogue.h"

namespace qlc {

namespace {

// Brings a picture to exactly w by h without regard to its proportions; one that already has that
// size is returned unscaled.
Bitmap Fit(const Bitmap& b, int w, int h)
{
    if (b.Width() == w && b.Height() == h)
        return b;
    return ScaleBitmapArea(b, w, h);
}

// Text needs a GUI application; tools run before the program creates one.
// They draw into files: off screen, also where the platform named is one
// whose display does not answer (the toolkit would end the process).
std::unique_ptr<QGuiApplication> EnsureGuiApplication()
{
    // Null means that an application already exists and the caller owns nothing. Otherwise the
    // caller must hold the result for as long as it draws text.
    if (QCoreApplication::instance())
        return nullptr;
    // The display is only tried when the environment names a platform. With the variable empty the
    // tool goes off screen straight away.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !ChooseDisplay().usable)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application refers to these for its whole life, which goes on after this function
    // returns, so they cannot be locals.
    static int argc = 1;
    static char name[] = "qlcsaver";
    static char* argv[] = { name, nullptr };
    PrepareToolkitRuntimeFolder();
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Copies row by row, since scanLine gives the start of each image row whatever the stride. The
// result owns its pixels and does not depend on the bitmap.
QImage ToImage(const Bitmap& b)
{
    QImage img(b.Width(), b.Height(), QImage::Format_RGB32);
    for (int y = 0; y < b.Height(); ++y)
        std::copy(b.Row(y), b.Row(y) + b.Width(), reinterpret_cast<Pixel*>(img.scanLine(y)));
    return img;
}

// Converts to 32 bits first, so that each row can be read as an array of Pixel whatever format the
// source had.
Bitmap FromImage(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    Bitmap b(img.width(), img.height());
    for (int y = 0; y < b.Height(); ++y) {
        const Pixel* row = reinterpret_cast<const Pixel*>(img.constScanLine(y));
        // Qt fills the unused top byte of RGB32 with 0xFF. The mask clears it, so white is stored
        // as 0x00FFFFFF.
        for (int x = 0; x < b.Width(); ++x)
            b.At(x, y) = row[x] & 0x00FFFFFFu;
    }
    return b;
}

// Two clearly different pictures for the sheet: a cool grid with an "A"
// and a warm pattern of rings with a "B".
void SamplePictures(int w, int h, Bitmap& a, Bitmap& b)
{
    QImage ia(w, h, QImage::Format_RGB32), ib(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At 160x120 the cells are 20 by 20 pixels, and the parity of column plus row picks
            // the shade of blue. The lower bound of 1 avoids a division by zero in pictures less
            // than 8 wide or 6 high.
            const bool grid = (x / std::max(w / 8, 1) + y / std::max(h / 6, 1)) % 2 == 0;
            ia.setPixel(x, y, qRgb(20, 40 + 120 * y / h, grid ? 200 : 140));
            const int dx = x - w / 2, dy = y - h / 2;
            // The distance from the centre is divided by the ring width, which is 12 pixels at a
            // height of 120. A point 30 pixels out lies in ring 2, which is even and gets the
            // shaded colour; odd rings are plain orange.
            const int ring = static_cast<int>(std::sqrt(double(dx * dx + dy * dy))) / std::max(h / 10, 1);
            ib.setPixel(x, y, ring % 2 ? qRgb(250, 170, 40) : qRgb(200, 60 + 100 * x / w, 30));
        }
    // The painter lives for one pass only, so it has finished with each image before FromImage
    // reads it below.
    for (QImage* img : { &ia, &ib }) {
        QPainter p(img);
        QFont f("DejaVu Sans");
        f.setPixelSize(std::max(h / 2, 8));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, img == &ia ? "A" : "B");
    }
    a = FromImage(ia);
    b = FromImage(ib);
}

int ListTransitions()
{
    // Ids start at 1 and index EffectList directly, so entry 0 is not listed and kEffectCount
    // itself is a valid id.
    for (int id = 1; id <= kEffectCount; ++id)
        PrintOutput("%d\t%s\t%s\n", id, EffectList[static_cast<size_t>(id)].Name,
            EffectAvailable(id) ? "available" : "not available");
    return 0;
}

// Returns the exit code for a bad command line, so that a caller can print the usage and leave in
// one statement.
int RenderUsage()
{
    PrintError("Usage: qlcsaver --render-transition ID --from A --to B [--size WxH] [--seed S]\n"
               "                --progress P[,P...] --out DIR\n");
    return 2;
}

} // namespace

int RunListTransitionsTool(const std::vector<std::string>&)
{
    return ListTransitions();
}

// Checks the whole command line before a picture is loaded or a folder created, so a bad argument
// leaves nothing behind. A bad argument returns 2; an effect that is not available, or a failure
// while rendering, returns 1.
int RunRenderTransitionTool(const std::vector<std::string>& args)
{
    // One flag serves all the lookups and is tested once after them. Only the size and the seed
    // may be absent without an error.
    bool missing = false;
    const auto idText = OptionValue(args, "--render-transition", missing);
    const auto from = OptionValue(args, "--from", missing);
    const auto to = OptionValue(args, "--to", missing);
    const auto sizeText = OptionValue(args, "--size", missing);
    const auto seedText = OptionValue(args, "--seed", missing);
    const auto progressText = OptionValue(args, "--progress", missing);
    const auto outDir = OptionValue(args, "--out", missing);
    if (missing || !idText || !from || !to || !progressText || !outDir)
        return RenderUsage();
    long long id = 0;
    if (!ParseInt(*idText, 1, kEffectCount, id)) {
        PrintError("qlcsaver: no transition effect with id '%s' (1 to %d)\n", idText->c_str(), kEffectCount);
        return 2;
    }
    if (!EffectAvailable(static_cast<int>(id))) {
        PrintError("qlcsaver: transition effect %lld \"%s\" is not available\n", id,
            EffectList[static_cast<size_t>(id)].Name);
        return 1;
    }
    int w = 0, h = 0;
    if (sizeText && !ParseSize(*sizeText, w, h)) {
        PrintError("qlcsaver: bad --size '%s' (WxH)\n", sizeText->c_str());
        return 2;
    }
    long long seed = 0;
    if (seedText && !ParseInt(*seedText, 0, 4294967295LL, seed)) {
        PrintError("qlcsaver: bad --seed '%s' (0 to 4294967295)\n", seedText->c_str());
        return 2;
    }
    std::vector<int> progress;
    {
        size_t start = 0;
        // For "0,50,100" the pieces start at 0, 2 and 5; the last one ends at the text's size, 8,
        // and start becomes 9, which ends the loop. Because of <=, a trailing comma still hands an
        // empty piece to ParseInt instead of being dropped.
        while (start <= progressText->size()) {
            size_t comma = progressText->find(',', start);
            if (comma == std::string::npos)
                comma = progressText->size();
            long long p = 0;
            if (!ParseInt(progressText->substr(start, comma - start), 0, 100, p)) {
                PrintError("qlcsaver: bad --progress '%s' (values 0 to 100)\n", progressText->c_str());
                return 2;
            }
            progress.push_back(static_cast<int>(p));
            start = comma + 1;
        }
    }
    try {
        Bitmap a = LoadPicture(*from);
        Bitmap b = LoadPicture(*to);
        // Without --size the first picture sets the size, and the second one is scaled to match
        // it.
        if (!sizeText) {
            w = a.Width();
            h = a.Height();
        }
        a = Fit(a, w, h);
        b = Fit(b, w, h);
        std::filesystem::create_directories(*outDir);
        // Without a seed the generator is randomized once, and the frames then draw on one
        // continuing sequence.
        if (!seedText)
            Randomize();
        for (size_t i = 0; i < progress.size(); ++i) {
            const int p = progress[i];
            // Reseeding before each frame gives every progress value the same random sequence, so
            // the frames fit together as stages of one run and a frame does not depend on those
            // before it.
            if (seedText)
                SetRandSeed(static_cast<uint32_t>(seed));
            // The effect draws into its frame, so each one starts from a new copy of the first
            // picture; reusing the last frame would pile one stage on another.
            Bitmap frame = a;
            RunEffect(static_cast<int>(id), frame, b, p);
            // The number is the position in the list, not the progress: "50,25" writes 50 % as
            // frame 0, and a repeated value gets a file of its own.
            const std::string path
                = (std::filesystem::path(*outDir) / FrameName(static_cast<int>(i))).string();
            SavePng(frame, path);
            PrintOutput("%s (progress %d)\n", path.c_str(), p);
        }
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 1;
    }
    return 0;
}

int RunTransitionSheetTool(const std::vector<std::string>& args)
{
    bool missing = false;
    const auto out = OptionValue(args, "--transition-sheet", missing);
    const auto sizeText = OptionValue(args, "--size", missing);
    if (missing || !out) {
        PrintError("Usage: qlcsaver --transition-sheet OUT.png [--size WxH]\n");
        return 2;
    }
    int w = 160, h = 120;
    // The limit applies to each small picture, not to the sheet, which holds three of them for
    // every effect.
    if (sizeText && (!ParseSize(*sizeText, w, h) || w > 1024 || h > 1024)) {
        PrintError("qlcsaver: bad --size '%s' (WxH, at most 1024x1024 per picture)\n", sizeText->c_str());
        return 2;
    }
    try {
        // Created before SamplePictures, which already draws text, and held until the sheet has
        // been saved.
        const auto app = EnsureGuiApplication();
        Bitmap a, b;
        SamplePictures(w, h, a, b);
        std::vector<int> ids;
        for (int id = 1; id <= kEffectCount; ++id)
            if (EffectAvailable(id))
                ids.push_back(id);
        const int gap = 6, label = 18;
        const int tileW = 3 * w + 2 * gap, tileH = label + h;
        // At 160x120 a tile is 492 wide and takes 504 with its gaps, so 2400 / 504 gives 4
        // columns. Pictures 1024 wide give 0 there, and the lower bound makes it 1. That bound
        // also keeps the divisions below valid when no effect is available.
        const int columns
            = std::max(1, std::min<int>(static_cast<int>(ids.size()), 2400 / (tileW + 2 * gap)));
        // Rounds up, so a partly filled last row gets its space: 10 effects in 4 columns give 13 /
        // 4 = 3 rows.
        const int rows = (static_cast<int>(ids.size()) + columns - 1) / columns;
        QImage sheet(
            columns * (tileW + 2 * gap) + 2 * gap, rows * (tileH + 2 * gap) + 2 * gap, QImage::Format_RGB32);
        sheet.fill(QColor(40, 40, 40));
        QPainter painter(&sheet);
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (size_t k = 0; k < ids.size(); ++k) {
            const int id = ids[k];
            // Tiles fill the sheet row by row. With 4 columns of the default size, k = 5 is column
            // 1 of row 1, so x0 = 12 + 504 = 516 and y0 = 12 + 150 = 162.
            const int x0 = 2 * gap + static_cast<int>(k % static_cast<size_t>(columns)) * (tileW + 2 * gap);
            const int y0 = 2 * gap + static_cast<int>(k / static_cast<size_t>(columns)) * (tileH + 2 * gap);
            // The name is filled in last, so a percent sign in it is not taken for a place marker.
            const QString text
                = QString("%1 %2").arg(id).arg(QString::fromUtf8(EffectList[static_cast<size_t>(id)].Name));
            painter.drawText(QRect(x0, y0, tileW, label), Qt::AlignLeft | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(text, Qt::ElideRight, tileW));
            for (int i = 0; i < 3; ++i) {
                // The same seed before each picture lets the three stages of an effect share their
                // random choices and makes the sheet repeatable.
                SetRandSeed(1);
                Bitmap frame = a;
                // The passes give 25, 50 and 75 %. The stages stand side by side, w + gap apart,
                // below the label.
                RunEffect(id, frame, b, 25 * (i + 1));
                painter.drawImage(x0 + i * (w + gap), y0 + label, ToImage(frame));
            }
        }
        // Painting has to be finished before the sheet's pixels are read for saving.
        painter.end();
        SavePng(FromImage(sheet), *out);
        PrintOutput("%s: %zu effects\n", out->c_str(), ids.size());
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace qlc
