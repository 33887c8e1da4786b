/*
 * Routes message boxes to one replaceable process-wide service. ShowMessageBox packs its arguments
 * into a request and hands it to the installed service, or to the standard-error one while the
 * pointer is null. The pointer is atomic, while the recording service guards its list and answer
 * with a mutex.
 */
#include "platform/ui/windows/MessageBox.h"

#include "platform/core/text/Log.h"

#include <atomic>
#include <cstdio>

namespace qlc {

namespace {

StderrMessageBox& DefaultService()
{
    static StderrMessageBox service;
    return service;
}

std::atomic<MessageBoxService*> g_service { nullptr };

MessageBoxResult FirstButton(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::Ok:
    case MessageBoxButtons::OkCancel:
        return MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo:
    case MessageBoxButtons::YesNoCancel:
        return MessageBoxResult::Yes;
    }
    return MessageBoxResult::Ok;
}

} // namespace

MessageBoxService& CurrentMessageBox()
{
    MessageBoxService* service = g_service.load();
    return service ? *service : DefaultService();
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service)
{
    // The previous pointer is null when the default was in use, and passing that null back
    // restores the default.
    return g_service.exchange(service);
}

MessageBoxResult ShowMessageBox(
    const std::string& text, MessageBoxIcon icon, MessageBoxButtons buttons, const std::string& caption)
{
    return CurrentMessageBox().Show(MessageBoxRequest { caption, text, icon, buttons });
}

MessageBoxResult StderrMessageBox::Show(const MessageBoxRequest& request)
{
    std::string text = request.text;
    // Erasing the \r leaves pos on the \n, where the next search starts: "a\r\nb" becomes "a\nb",
    // and a lone \r stays.
    for (size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos;)
        text.erase(pos, 1);
    if (!request.caption.empty())
        PrintError("%s: ", request.caption.c_str());
    PrintError("%s\n", text.c_str());
    return FirstButton(request.buttons);
}

MessageBoxResult RecordingMessageBox::Show(const MessageBoxRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back(request);
    return m_answer;
}

std::vector<MessageBoxRequest> RecordingMessageBox::Shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

void RecordingMessageBox::Clear()
{
    std::lock_guard lock(m_mutex);
    m_shown.clear();
}

void RecordingMessageBox::SetAnswer(MessageBoxResult answer)
{
    std::lock_guard lock(m_mutex);
    m_answer = answer;
}

} // namespace qlc
