// The settings dialog in Qt widgets. Every control sits where the dialog's
// design puts it, in designer pixels (the toolkit scales them on
// high-density screens); the dialog keeps a fixed client area, so what the
// design places below it stays out of sight.
#include "config_ui/settings/SettingsDialog.h"

#include "package/SpeedTable.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/widgets/ControlPainting.h"
#include "platform/ui/windows/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace qlc {

int32_t StrToInt(const std::string& text)
{
    if (const auto value = IniFile::ParseInteger(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid integer value");
}

std::string DurationOutOfRangeMessage(const std::string& text)
{
    return "'" + text + "' is not a duration from " + std::to_string(TfmSettingWindow::DurationMin) + " to "
        + std::to_string(TfmSettingWindow::DurationMax) + " seconds";
}

namespace {

constexpr int kClientWidth = 364;
constexpr int kClientHeight = 297;
// The drop-down lists' column, and the pages' width inside the page
// control's frame as designed; a control that grows keeps this margin to
// the page's right edge.
constexpr int kListLeft = 141;
constexpr int kListWidth = 154;
constexpr int kPageWidth = 337;
constexpr int kPageMargin = 8;
constexpr int kDurationMin = TfmSettingWindow::DurationMin;
constexpr int kDurationMax = TfmSettingWindow::DurationMax;
constexpr int kTrackBarPageSize = 2;
// The edit holds three characters: a stored duration of 1 to 999 shows as it is.
constexpr int kDurationLargestShown = 999;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A row of the music list keeps the path's bytes as they are (a file name
// need not be UTF-8, and a list written on Windows holds 8-bit text), and
// shows them as text: UTF-8 as it is, anything else as Windows-1252.
void AddMusicRow(QTableWidget& list, const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path);
    const QString utf8 = QString::fromUtf8(bytes);
    const int row = list.rowCount();
    list.insertRow(row);
    auto* item = new QTableWidgetItem(utf8.toUtf8() == bytes ? utf8 : Q(Cp1252ToUtf8(path)));
    item->setData(Qt::UserRole, bytes);
    list.setItem(row, 0, item);
}

// Closing the dialog any other way than with a button counts as "Cancel".
class SettingDialog final : public QDialog {
public:
    std::function<void()> onCancel;

protected:
    void reject() override
    {
        if (onCancel)
            onCancel();
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (onCancel)
            onCancel();
    }
};

class ClickLabel final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && onClick)
            onClick();
        QLabel::mousePressEvent(e);
    }
};

// An up-down pair bound to an edit: each step starts from the number the
// edit shows, and the new position, kept inside the range, is shown in it.
class UpDown final : public QWidget {
public:
    UpDown(QWidget* parent, QLineEdit* buddy, int minimum, int maximum)
        : QWidget(parent)
        , m_buddy(buddy)
        , m_min(minimum)
        , m_max(maximum)
        , m_position(minimum)
    {
        m_up = new QToolButton(this);
        m_down = new QToolButton(this);
        m_up->setArrowType(Qt::UpArrow);
        m_down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : { m_up, m_down }) {
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
        }
        connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
        connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    }
    int Position() const { return m_position; }
    void SetPosition(int position)
    {
        m_position = std::clamp(position, m_min, m_max);
        m_buddy->setText(QString::number(m_position));
    }
    // Shows a number the edit can hold as it is, even outside the range
    // (the position stays inside it); any other is shown as SetPosition would.
    void ShowValue(int value, int largestShown)
    {
        if (value < 1 || value > largestShown) {
            SetPosition(value);
            return;
        }
        m_position = std::clamp(value, m_min, m_max);
        m_buddy->setText(QString::number(value));
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int half = height() / 2;
        m_up->setGeometry(0, 0, width(), half);
        m_down->setGeometry(0, half, width(), height() - half);
    }

private:
    void Step(int delta)
    {
        if (const auto shown = IniFile::ParseInteger(m_buddy->text().toStdString()))
            m_position = *shown;
        SetPosition(m_position + delta);
    }

    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min, m_max, m_position;
};

// A track bar's thumb: ThumbLength pixels across the groove (the thumb of
// a horizontal track bar stands upright) and about half as wide along it,
// whatever the style would make of it.
class TrackBarStyle final : public QProxyStyle {
public:
    explicit TrackBarStyle(QObject* owner) { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SliderThickness)
            return TfmSettingWindow::SpeedThumbLength;
        if (metric == PM_SliderLength)
            return (TfmSettingWindow::SpeedThumbLength + 1) / 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The speed track bar: the style's groove, and the thumb drawn as a raised
// face over the whole of its place, so that it shows at its full length.
class TrackBar final : public QSlider {
public:
    explicit TrackBar(QWidget* parent)
        : QSlider(Qt::Horizontal, parent)
    {
        setStyle(new TrackBarStyle(this));
    }
    // Where the thumb is, in the track bar's coordinates.
    QRect Thumb() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_SliderGroove;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
        const QRect t = Thumb();
        const QPalette& pal = palette();
        p.fillRect(t, pal.button());
        p.setPen(hasFocus() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Shadow));
        p.drawRect(t.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(t.left() + 1, t.top() + 1, t.right() - 1, t.top() + 1);
        p.drawLine(t.left() + 1, t.top() + 1, t.left() + 1, t.bottom() - 1);
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(t.left() + 1, t.bottom() - 1, t.right() - 1, t.bottom() - 1);
        p.drawLine(t.right() - 1, t.top() + 1, t.right() - 1, t.bottom() - 1);
    }
};

// The width a control needs to show its whole text in the font it has.
int TextWidthNeeded(QWidget* control)
{
    control->ensurePolished();
    return control->sizeHint().width();
}

} // namespace

struct TfmSettingWindow::Widgets {
    std::unique_ptr<SettingDialog> dialog;
    std::map<std::string, QWidget*> byName;
    QTabWidget* pages = nullptr;
    QTableWidget* music = nullptr;
    UpDown* upDown = nullptr;
    TrackBar* speed = nullptr;
    // The values PutValues showed: what "OK" keeps where a list shows no
    // choice, and the duration shown even where it lies outside the range.
    std::optional<TUserSettings> putValues;

    template <typename W> W* Add(W* w, const char* name)
    {
        w->setObjectName(name);
        byName[name] = w;
        return w;
    }
    QWidget* Find(const std::string& name) const
    {
        const auto it = byName.find(name);
        if (it == byName.end())
            throw std::invalid_argument("no control named " + name);
        return it->second;
    }
    template <typename W> W* As(const std::string& name) const
    {
        W* w = dynamic_cast<W*>(Find(name));
        if (!w)
            throw std::invalid_argument(name + " is not that kind of control");
        return w;
    }
};

TfmSettingWindow::TfmSettingWindow(const TfmQLFormParent* owner)
    : m_w(std::make_unique<Widgets>())
{
    Widgets& w = *m_w;
    w.dialog = std::make_unique<SettingDialog>();
    SettingDialog* d = w.dialog.get();
    w.Add(d, "fmSettingWindow");
    d->onCancel = [this] { Button2Click(); };
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    d->setWindowTitle("Settings");
    d->setFont(MakeFont("Tahoma", -11, {}));
    d->setFixedSize(kClientWidth, kClientHeight);
    if (owner)
        if (QWidget* active = QApplication::activeWindow()) {
            d->winId();
            if (d->windowHandle() && active->windowHandle())
                d->windowHandle()->setTransientParent(active->windowHandle());
        }

    auto place = [](QWidget* c, int left, int top, int width, int height) {
        c->setGeometry(left, top, width, height);
    };
    auto label = [&](QWidget* parent, const char* name, const char* text, int left, int top) {
        auto* l = w.Add(new QLabel(text, parent), name);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    auto check
        = [&](QWidget* parent, const char* name, const char* text, int left, int top, int width, bool hand) {
              auto* c = w.Add(new QCheckBox(text, parent), name);
              place(c, left, top, width, 17);
              if (hand)
                  c->setCursor(Qt::PointingHandCursor);
              return c;
          };
    auto combo = [&](QWidget* parent, const char* name, int left, int top,
                     std::initializer_list<const char*> items) {
        auto* c = w.Add(new QComboBox(parent), name);
        for (const char* item : items)
            c->addItem(item);
        place(c, left, top, kListWidth, 21);
        return c;
    };

    auto* ok = w.Add(new QPushButton("OK", d), "Button1");
    place(ok, 198, 264, 75, 25);
    auto* cancel = w.Add(new QPushButton("Cancel", d), "Button2");
    place(cancel, 278, 264, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, d, [this] { Button1Click(); });
    QObject::connect(cancel, &QPushButton::clicked, d, [this] { Button2Click(); });

    w.pages = w.Add(new QTabWidget(d), "PageControl1");
    place(w.pages, 8, 8, 345, 249);
    auto* page1 = w.Add(new QWidget, "TabSheet1");
    auto* page2 = w.Add(new QWidget, "TabSheet2");
    w.pages->addTab(page1, "Display Mode");
    w.pages->addTab(page2, "Background Music");
    w.pages->setCurrentIndex(0);

    // "Display Mode"
    check(page1, "cbMusic", "Enable Music", 29, 14, 93, true);
    check(page1, "cbSound", "Enable Sound Effects", 142, 14, 195, true);
    check(page1, "cbDirectX", "Use DirectX (Faster Animation)", 29, 40, 171, false);
    // The design leaves "Enable Transition" below the client area, where no
    // one can reach it; it sits here, beside the DirectX box.
    check(page1, "cbTransition", "Enable Transition", 210, 40, 120, true);
    label(page1, "lblImgQuality", "Direct X Quality", 29, 69);
    combo(page1, "cbImageQuality", 141, 67, { "Highest (Slower)", "Normal ", "Low (Faster)" });
    label(page1, "Label5", "Image Size", 29, 101);
    combo(page1, "cbImageSize", 141, 97, { "Original Size", "Stretch-Full", "Stretch-Proportional" });
    label(page1, "Label6", "Show Image", 30, 132);
    combo(page1, "cbShowImageMode", 141, 127,
        { "All images - Random", "All images - Sequential", "User's favorite (checked images) - Random",
            "Single - Selected Image" });
    label(page1, "lblDuration", "Image Duration", 30, 160);
    auto* duration = w.Add(new QLineEdit(page1), "txtDuration");
    duration->setMaxLength(3);
    place(duration, 140, 157, 27, 21);
    w.upDown = w.Add(new UpDown(page1, duration, kDurationMin, kDurationMax), "UpDown1");
    place(w.upDown, 167, 157, 16, 21);
    label(page1, "lblSec", "seconds", 196, 160);
    label(page1, "Label8", "Animation Speed", 30, 190);
    w.speed = w.Add(new TrackBar(page1), "tbSpeed");
    w.speed->setRange(0, MaxSpeedIndex);
    w.speed->setTickPosition(QSlider::NoTicks);
    // A track bar's steps: a line is one position, a page (Page Up, Page
    // Down, a click beside the thumb) two.
    w.speed->setSingleStep(1);
    w.speed->setPageStep(kTrackBarPageSize);
    w.speed->setCursor(Qt::PointingHandCursor);
    place(w.speed, 136, 189, 162, 20);

    // "Background Music"
    check(page2, "cbCustomMusic", "Use Custom Music", 7, 7, 114, true);
    check(page2, "cbShuffleMusic", "Shuffle Playlist", 137, 7, 97, false);
    w.music = w.Add(new QTableWidget(0, 1, page2), "lstMusic");
    w.music->setHorizontalHeaderLabels({ "File" });
    w.music->horizontalHeader()->setStretchLastSection(true);
    w.music->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w.music->horizontalHeader()->setSectionsClickable(false);
    w.music->verticalHeader()->setVisible(false);
    w.music->verticalHeader()->setDefaultSectionSize(17);
    w.music->setShowGrid(true);
    w.music->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.music->setSelectionMode(QAbstractItemView::SingleSelection);
    w.music->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.music->setWordWrap(false);
    w.music->setTextElideMode(Qt::ElideMiddle);
    place(w.music, 7, 32, 324, 157);
    auto* add = w.Add(new QPushButton("Add", page2), "Button3");
    place(add, 8, 195, 38, 21);
    auto* remove = w.Add(new QPushButton("Remove", page2), "Button4");
    place(remove, 50, 195, 49, 21);
    QObject::connect(add, &QPushButton::clicked, d, [this] { Button3Click(); });
    QObject::connect(remove, &QPushButton::clicked, d, [this] { Button4Click(); });

    // "Play Mode", as designed: below the client area, out of sight.
    auto* group = w.Add(new QGroupBox("Play Mode", d), "GroupBox1");
    place(group, 13, 334, 297, 114);
    auto* reset = w.Add(new ClickLabel("Reset", group), "Label3");
    {
        FontStyle underline;
        underline.underline = true;
        reset->setFont(MakeFont("MS Sans Serif", -11, underline));
        QPalette p = reset->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        reset->setPalette(p);
        reset->setCursor(Qt::PointingHandCursor);
        reset->move(237, 81);
        reset->adjustSize();
        reset->onClick = [this] { Label3Click(); };
    }

    FitTexts(w);

    ChooseMusicFile = [this] {
        const QString file = QFileDialog::getOpenFileName(
            m_w->dialog.get(), QString(), QString(), QString::fromLatin1(MusicFileFilter));
        return file.toStdString();
    };
}

TfmSettingWindow::~TfmSettingWindow() = default;

void TfmSettingWindow::FitTexts(Widgets& w)
{
    // The design's widths hold for its faces; the faces that stand in for
    // them here draw some texts wider ("User's favorite (checked images) -
    // Random" needs about 240 pixels in a 154-pixel list). A check box or a
    // drop-down list whose text would be cut grows to the right until it
    // fits, the lists together so that they stay one column, and the pages
    // and the dialog grow as much as the lists then need, with the buttons
    // kept at the right edge.
    for (const char* name :
        { "cbMusic", "cbSound", "cbDirectX", "cbTransition", "cbCustomMusic", "cbShuffleMusic" }) {
        QWidget* box = w.Find(name);
        box->resize(std::max(box->width(), TextWidthNeeded(box)), box->height());
    }
    const char* lists[] = { "cbImageQuality", "cbImageSize", "cbShowImageMode" };
    int listWidth = kListWidth;
    for (const char* name : lists)
        listWidth = std::max(listWidth, TextWidthNeeded(w.Find(name)));
    for (const char* name : lists)
        w.Find(name)->resize(listWidth, w.Find(name)->height());
    const int grow = std::max(0, kListLeft + listWidth + kPageMargin - kPageWidth);
    if (grow == 0)
        return;
    w.dialog->setFixedSize(kClientWidth + grow, kClientHeight);
    w.pages->resize(w.pages->width() + grow, w.pages->height());
    w.music->resize(w.music->width() + grow, w.music->height());
    for (const char* name : { "Button1", "Button2" })
        w.Find(name)->move(w.Find(name)->x() + grow, w.Find(name)->y());
}

void TfmSettingWindow::PutValues(const TUserSettings& u)
{
    SetItemIndex("cbImageSize", u.ImageSize);
    SetItemIndex("cbShowImageMode", u.ImageMode);
    SetPosition("tbSpeed", u.SpeedIndex);
    SetChecked("cbSound", u.Sound);
    SetChecked("cbMusic", u.Music);
    SetChecked("cbTransition", u.Transition);
    SetChecked("cbDirectX", u.DirectX);
    SetItemIndex("cbImageQuality", u.DirectXQuality);
    m_w->upDown->ShowValue(u.Duration, kDurationLargestShown);
    SetChecked("cbCustomMusic", u.CustomMusic);
    SetChecked("cbShuffleMusic", u.ShuffleMusic);
    MusicList = u.MusicList;
    m_w->putValues = u;
}

TUserSettings TfmSettingWindow::CollectValues() const
{
    const std::optional<TUserSettings>& put = m_w->putValues;
    // A list showing no choice (the stored value is none of its items)
    // keeps the value it was given.
    auto item = [&](const char* name, int32_t TUserSettings::*field) {
        const int index = ItemIndex(name);
        return index < 0 && put ? (*put).*field : index;
    };
    TUserSettings u;
    u.ImageSize = item("cbImageSize", &TUserSettings::ImageSize);
    u.ImageMode = item("cbShowImageMode", &TUserSettings::ImageMode);
    u.SpeedIndex = Position("tbSpeed");
    u.Duration = StrToInt(Caption("txtDuration"));
    // The range holds for what the user enters; a duration the dialog was
    // opened with and showed as it is stays when it is left alone.
    const bool asShown
        = put && put->Duration >= 1 && put->Duration <= kDurationLargestShown && u.Duration == put->Duration;
    if (!asShown && (u.Duration < kDurationMin || u.Duration > kDurationMax))
        throw EDurationOutOfRange(DurationOutOfRangeMessage(Caption("txtDuration")));
    u.DirectXQuality = item("cbImageQuality", &TUserSettings::DirectXQuality);
    u.Sound = Checked("cbSound");
    u.Music = Checked("cbMusic");
    u.Transition = Checked("cbTransition");
    u.DirectX = Checked("cbDirectX");
    u.CustomMusic = Checked("cbCustomMusic");
    u.ShuffleMusic = Checked("cbShuffleMusic");
    u.MusicList = MusicList;
    return u;
}

void TfmSettingWindow::FormShow()
{
    m_w->music->setRowCount(0);
    for (const auto& path : MusicList)
        AddMusicRow(*m_w->music, path);
}

void TfmSettingWindow::Button1Click()
{
    if (!Enabled("Button1"))
        return;
    MusicList = MusicRows();
    m_modalResult = TModalResult::Ok;
    m_w->dialog->hide();
}

void TfmSettingWindow::Button2Click()
{
    m_modalResult = TModalResult::Cancel;
    m_w->dialog->hide();
}

void TfmSettingWindow::Button3Click()
{
    if (!ChooseMusicFile)
        return;
    const std::string file = ChooseMusicFile();
    if (file.empty())
        return;
    AddMusicRow(*m_w->music, file);
}

void TfmSettingWindow::Button4Click()
{
    const int row = SelectedMusicRow();
    if (row >= 0)
        m_w->music->removeRow(row);
}

void TfmSettingWindow::Label3Click()
{
    SetPosition("tbSpeed", NominalSpeedIndex);
}

TModalResult TfmSettingWindow::ShowModal()
{
    m_modalResult = TModalResult::None;
    FormShow();
    QDialog* d = m_w->dialog.get();
    d->setWindowModality(Qt::ApplicationModal);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        d->move(g.center() - QPoint(d->width() / 2, d->height() / 2));
    }
    d->show();
    d->raise();
    d->activateWindow();
    TApplication& app = TApplication::Instance();
    app.RunModalLoop(
        [&] { return m_modalResult != TModalResult::None || !d->isVisible() || app.TerminateRequested(); });
    if (m_modalResult == TModalResult::None)
        m_modalResult = TModalResult::Cancel;
    d->hide();
    return m_modalResult;
}

void TfmSettingWindow::Show()
{
    m_modalResult = TModalResult::None;
    FormShow();
    QDialog* d = m_w->dialog.get();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        d->move(g.center() - QPoint(d->width() / 2, d->height() / 2));
    }
    d->show();
}

void TfmSettingWindow::Close()
{
    m_w->dialog->hide();
}

bool TfmSettingWindow::Visible() const
{
    return m_w->dialog->isVisible();
}

bool TfmSettingWindow::HasControl(const std::string& name) const
{
    return m_w->byName.count(name) != 0;
}

std::string TfmSettingWindow::Caption(const std::string& name) const
{
    QWidget* c = m_w->Find(name);
    if (auto* b = dynamic_cast<QAbstractButton*>(c))
        return b->text().toStdString();
    if (auto* l = dynamic_cast<QLabel*>(c))
        return l->text().toStdString();
    if (auto* e = dynamic_cast<QLineEdit*>(c))
        return e->text().toStdString();
    if (auto* g = dynamic_cast<QGroupBox*>(c))
        return g->title().toStdString();
    if (c == m_w->dialog.get())
        return c->windowTitle().toStdString();
    if (c->parentWidget() && c->parentWidget()->parentWidget() == m_w->pages) {
        const int i = m_w->pages->indexOf(c);
        return i >= 0 ? m_w->pages->tabText(i).toStdString() : std::string();
    }
    return {};
}

void TfmSettingWindow::SetText(const std::string& name, const std::string& text)
{
    m_w->As<QLineEdit>(name)->setText(Q(text));
}

Rect TfmSettingWindow::Bounds(const std::string& name) const
{
    const QRect g = m_w->Find(name)->geometry();
    return Rect { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() };
}

std::string TfmSettingWindow::ParentName(const std::string& name) const
{
    QWidget* c = m_w->Find(name);
    for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && m_w->byName.count(p->objectName().toStdString()))
            return p->objectName().toStdString();
    return {};
}

bool TfmSettingWindow::Enabled(const std::string& name) const
{
    return m_w->Find(name)->isEnabled();
}

void TfmSettingWindow::SetEnabled(const std::string& name, bool on)
{
    m_w->Find(name)->setEnabled(on);
}

bool TfmSettingWindow::IsShowing(const std::string& name) const
{
    QWidget* c = m_w->Find(name);
    QDialog* d = m_w->dialog.get();
    if (c == d)
        return true;
    if (!c->isVisibleTo(d))
        return false;
    const QRect inDialog(c->mapTo(d, QPoint(0, 0)), c->size());
    return d->rect().contains(inDialog);
}

bool TfmSettingWindow::Checked(const std::string& name) const
{
    return m_w->As<QCheckBox>(name)->isChecked();
}

void TfmSettingWindow::SetChecked(const std::string& name, bool on)
{
    m_w->As<QCheckBox>(name)->setChecked(on);
}

int TfmSettingWindow::ItemIndex(const std::string& name) const
{
    return m_w->As<QComboBox>(name)->currentIndex();
}

void TfmSettingWindow::SetItemIndex(const std::string& name, int index)
{
    // An index outside the items shows no selection.
    auto* c = m_w->As<QComboBox>(name);
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

std::vector<std::string> TfmSettingWindow::Items(const std::string& name) const
{
    auto* c = m_w->As<QComboBox>(name);
    std::vector<std::string> items;
    for (int i = 0; i < c->count(); ++i)
        items.push_back(c->itemText(i).toStdString());
    return items;
}

int TfmSettingWindow::Position(const std::string& name) const
{
    if (name == "UpDown1")
        return m_w->upDown->Position();
    return m_w->As<QSlider>(name)->value();
}

void TfmSettingWindow::SetPosition(const std::string& name, int position)
{
    if (name == "UpDown1")
        m_w->upDown->SetPosition(position);
    else
        m_w->As<QSlider>(name)->setValue(position);
}

Rect TfmSettingWindow::SpeedThumb() const
{
    const QRect r = m_w->speed->Thumb();
    return Rect { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

int TfmSettingWindow::ActivePage() const
{
    return m_w->pages->currentIndex();
}

std::vector<std::string> TfmSettingWindow::MusicRows() const
{
    std::vector<std::string> rows;
    for (int r = 0; r < m_w->music->rowCount(); ++r) {
        const QTableWidgetItem* item = m_w->music->item(r, 0);
        rows.push_back(item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string());
    }
    return rows;
}

void TfmSettingWindow::SelectMusicRow(int row)
{
    if (row < 0 || row >= m_w->music->rowCount())
        m_w->music->clearSelection();
    else
        m_w->music->selectRow(row);
}

int TfmSettingWindow::SelectedMusicRow() const
{
    const QModelIndexList rows = m_w->music->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

TfmSettingWindow::ListViewLook TfmSettingWindow::MusicListLook() const
{
    const QTableWidget* t = m_w->music;
    ListViewLook look;
    look.Columns = t->columnCount();
    if (const QTableWidgetItem* h = t->horizontalHeaderItem(0))
        look.ColumnTitle = h->text().toStdString();
    look.GridLines = t->showGrid();
    look.RowSelect = t->selectionBehavior() == QAbstractItemView::SelectRows;
    look.ReadOnly = t->editTriggers() == QAbstractItemView::NoEditTriggers;
    return look;
}

int TfmSettingWindow::ClientWidth() const
{
    return m_w->dialog->width();
}

int TfmSettingWindow::ClientHeight() const
{
    return m_w->dialog->height();
}

Bitmap TfmSettingWindow::Render() const
{
    QDialog* d = m_w->dialog.get();
    d->ensurePolished();
    return FromQImage(d->grab().toImage());
}

bool SaveSettingWindow(const TfmSettingWindow& dialog, const TUserSettingsStore& store)
{
    TUserSettings values;
    try {
        values = dialog.CollectValues();
    } catch (const EConvertError& e) {
        ShowErrorBox(e.what());
        return false;
    } catch (const EDurationOutOfRange& e) {
        ShowErrorBox(e.what());
        return false;
    }
    try {
        store.WriteUserSettings(values);
    } catch (const IniWriteError& e) {
        ShowErrorBox(e.what());
        return false;
    }
    return store.InUse();
}

bool EditUserSettings(
    const TUserSettingsStore& store, const TQLCProject& project, const TfmQLFormParent* owner)
{
    TfmSettingWindow dialog(owner);
    TUserSettings values;
    // With the file not in use the dialog can only be cancelled.
    dialog.SetEnabled("Button1", store.ReadUserSettings(project, values));
    dialog.PutValues(values);
    if (dialog.ShowModal() != TModalResult::Ok)
        return false;
    return SaveSettingWindow(dialog, store);
}

} // namespace qlc
