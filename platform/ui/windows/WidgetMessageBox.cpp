#include "platform/ui/windows/WidgetMessageBox.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qlc {

namespace {

// The answer of a box closed without a button: Cancel, or No where there is
// no Cancel, or OK where that is the only button.
MessageBoxResult Unanswered(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::Ok:
        return MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo:
        return MessageBoxResult::No;
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::YesNoCancel:
        break;
    }
    return MessageBoxResult::Cancel;
}

// A box the program's end leaves unanswered: its message goes to standard
// error, where it is not lost.
MessageBoxResult LeftUnanswered(const MessageBoxRequest& request)
{
    StderrMessageBox().Show(request);
    return Unanswered(request.buttons);
}

} // namespace

MessageBoxResult WidgetMessageBox::Show(const MessageBoxRequest& request)
{
    if (!HasGuiApplication())
        return StderrMessageBox().Show(request);
    // The program is ending: no box waits for an answer.
    if (TApplication::Instance().TerminateRequested())
        return LeftUnanswered(request);
    QString text = QString::fromStdString(request.text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const std::string& caption = request.caption.empty() ? TApplication::Instance().Title() : request.caption;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case MessageBoxIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageBoxIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageBoxIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageBoxIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageBoxIcon::None:
        break;
    }
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    switch (request.buttons) {
    case MessageBoxButtons::Ok:
        buttons = QMessageBox::Ok;
        escape = QMessageBox::Ok;
        break;
    case MessageBoxButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MessageBoxButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case MessageBoxButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    box.setEscapeButton(escape);
    box.setWindowModality(Qt::ApplicationModal);
    // A termination closes every window, this box too.
    box.exec();
    if (TApplication::Instance().TerminateRequested())
        return LeftUnanswered(request);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return MessageBoxResult::Ok;
    case QMessageBox::Yes:
        return MessageBoxResult::Yes;
    case QMessageBox::No:
        return MessageBoxResult::No;
    case QMessageBox::Cancel:
        return MessageBoxResult::Cancel;
    default:
        break;
    }
    return Unanswered(request.buttons);
}

} // namespace qlc
