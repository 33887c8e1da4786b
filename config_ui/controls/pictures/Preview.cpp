// The preview's widget: a thin shell over TQLPreview. It keeps the model's
// size equal to its own and paints the model's picture: stretched over the
// control when Stretch is on, else centred or at the top-left corner.
#include "config_ui/controls/pictures/PicturePreview.h"
#include "platform/ui/widgets/ControlPainting.h"

#include <QPainter>
#include <QWidget>

namespace qlc {

namespace {

class PreviewWidget final : public QWidget {
public:
    PreviewWidget(TQLPreview& preview, QWidget* parent)
        : QWidget(parent)
        , m_preview(preview)
    {
        m_preview.OnChange = [this] { update(); };
    }
    ~PreviewWidget() override { m_preview.OnChange = nullptr; }

protected:
    void resizeEvent(QResizeEvent*) override { m_preview.SetSize(width(), height()); }

    void paintEvent(QPaintEvent*) override
    {
        const Bitmap& picture = m_preview.Picture();
        if (picture.Empty())
            return;
        QPainter p(this);
        const QImage image = ToQImage(picture);
        if (m_preview.Stretch)
            p.drawImage(rect(), image);
        else if (m_preview.Center)
            p.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
        else
            p.drawImage(0, 0, image);
    }

private:
    TQLPreview& m_preview;
};

} // namespace

QWidget* CreatePreviewWidget(TQLPreview& preview, QWidget* parent)
{
    return new PreviewWidget(preview, parent);
}

} // namespace qlc
